#include "Partial/EnMul/EnMulFrame.h"
#include "Partial/EnMul/EnParamsFrame.h"

#include "PidFilterFrame/PidFilterFrame.h"
#include "devsim/FakeDevice.h"
#include "support/DeviceMarker.h"
#include "support/DialogSeams.h"
#include "support/FindByLabel.h"
#include "z/ctrls/ExtrScrollBar.h"
#include "z/ctrls/LedColor.h"
#include "z/ctrls/RadioGroup.h"
#include "z/ctrls/StatusLamp.h"
#include "z/devnode.h"
#include "z/uitext.h"
#include "support/PageInput.h"
#include "support/PostInput.h"
#include "platform/gui/DevicePoll.h"

#include <QCheckBox>
#include <QPushButton>
#include <QComboBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::FakeDevice;
using devsim::Hex;
using devsim::RecordStore;

const Bytes kGet = Hex("47 48 04");
const Bytes kSet = Hex("47 48 05");

// One channel's coding part: 5000 kbit/s, 720*576, max 10000, PIDs 122/121/123, sharpness
// 2, audio 128kps, GOP_3_B, MPEG-2, 16:9, ASP, PAL_B, VBR, 25 fps, 48KHz, AAC MPEG2,
// reserved bytes the device's own.
const Bytes kCoding = Hex("88 13 00 00 D0 02 00 00 40 02 00 00 10 27 00 00 22 01 21 01 23 01"
                          "02 07 04 00 03 02 05 00 19 09 08 AA BB CC");
// Picture part: 16, 32, 48, hue -10, provider "ABC".
const Bytes kPicture = Hex("10 20 30 F6 41 42 43 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");

Bytes Record()
{
    Bytes b;
    for (int n = 0; n < 4; ++n)
        b.insert(b.end(), kPicture.begin(), kPicture.end());
    for (int n = 0; n < 4; ++n)
        b.insert(b.end(), kCoding.begin(), kCoding.end());
    const Bytes tail = Hex("F0 D2 00 00 34 12 78 56 01 DE AD BE");
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}

constexpr size_t kCoding1 = 96;  // channel 1's coding part in the record

// Runs the event loop until `done` holds (false if it never does).
template <typename Done>
bool WaitUntil(Done done)
{
    for (int n = 0; n < 2000 && !done(); ++n) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return done();
}

class EnMulPage : public ::testing::Test {
protected:
    EnMulPage()
    {
        SetLanguage(kLangEnglish);
        m_old = SetSelectedDeviceProvider(&m_selected);
        m_store.Install(m_dev, kGet, kSet);
        m_dev.OnPrefix(Hex("47 48 15"), Hex("47 48 15 01 00 01 00"));
        m_dev.OnPrefix(Hex("47 48 14"), Hex("47 48 14"));
        m_page.InitFrame();
        Select(m_dev);
    }
    ~EnMulPage() override
    {
        JoinDevicePolls();
        SetSelectedDeviceProvider(m_old);
    }

    // The operator selects `dev` in the tree: as the window does, the page's sheet shows
    // it (another device: the look as made, and nothing the page held of the one before),
    // then the page takes its address.
    void Select(const FakeDevice& dev)
    {
        m_selected.Select(kEnMulTreeType, dev.Ip(), dev.Port());
        ShowDevice(&m_owner, ShownDevice { dev.Ip(), dev.Port(), kEnMulTreeType });
        m_page.SetAddress(QString::fromStdString(dev.Ip()));
    }
    // What reached the device before now.
    static std::vector<Bytes> Sent(const FakeDevice& dev)
    {
        std::vector<Bytes> sent;
        for (const auto& d : devicemarker::ReceivedBeforeMarker(dev))
            sent.push_back(d.bytes);
        return sent;
    }
    // Forgets what reached the device so far, once the device answered it.
    static void ForgetSent(FakeDevice& dev)
    {
        devicemarker::WaitUntilAnswered(dev);
        dev.ClearReceived();
    }
    void Get(const Bytes& record)
    {
        m_store.SetRecord(record);
        m_page.btnGetClick();
        ASSERT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
        ForgetSent(m_dev);
    }
    // The record a Confirm wrote.
    Bytes Confirm()
    {
        const int before = m_store.Writes();
        m_page.btnSetClick();
        devicemarker::WaitUntilAnswered(m_dev);
        EXPECT_EQ(m_store.Writes(), before + 1);
        return m_store.Record();
    }
    TfmEnParams* Channel(int n) { return m_page.fmEnParams[size_t(n - 1)]; }

    FakeDevice m_dev;
    RecordStore m_store { Record() };
    FixedSelectedDevice m_selected;
    ISelectedDevice* m_old = nullptr;
    DialogSeams m_seams;
    QWidget m_owner;
    TfmEn_Mul m_page { &m_owner };
};

TEST_F(EnMulPage, InitFrameShowsTheDefaultsAndNamesEveryControl)
{
    TfmEnParams* c = Channel(1);
    EXPECT_EQ(c->cbSRC_TV_STANDARD->currentText(), "PAL_B");
    EXPECT_EQ(c->rgVID_ENC_STANDARD->ItemIndex(), 0);
    EXPECT_EQ(c->rgGOP_B_PICTURE_NUM->Item(c->rgGOP_B_PICTURE_NUM->ItemIndex()), "GOP_3_B");
    EXPECT_EQ(c->rgAUDIO_BITRATE->Item(c->rgAUDIO_BITRATE->ItemIndex()), "80kps");
    EXPECT_EQ(c->cbVID_BITRATE->count(), 152);
    EXPECT_EQ(c->cbVID_BITRATE->currentText(), "19\tMbps");
    EXPECT_FALSE(c->cbVID_MAX_BITRATE->isEnabled());
    EXPECT_FALSE(c->rgMP4_PROFILE->isEnabled());
    EXPECT_EQ(c->rgMP4_PROFILE->Item(c->rgMP4_PROFILE->ItemIndex()), "ASP");
    EXPECT_EQ(c->cbVID_DIS_WIDTH->currentText(), "720*576");
    EXPECT_EQ(c->scbVideoHue->GetMin(), -127);
    EXPECT_EQ(c->scbVideoHue->GetMax(), 128);
    EXPECT_EQ(m_page.PageControl3->tabText(0), "Encode Channel1");
    EXPECT_TRUE(UnnamedControls(&m_page).isEmpty()) << UnnamedControls(&m_page).join(',').toStdString();
}

TEST_F(EnMulPage, GetShowsTheRecordAndAnUnchangedConfirmWritesItBack)
{
    Get(Record());
    TfmEnParams* c = Channel(1);
    EXPECT_EQ(c->cbSRC_TV_STANDARD->currentText(), "PAL_B");
    EXPECT_EQ(c->cbVID_BITRATE->currentText(), "5\tMbps");
    EXPECT_EQ(c->cbVID_ASPECT_RATIO->currentText(), "16:9");
    EXPECT_TRUE(c->cbVID_MAX_BITRATE->isEnabled());   // VBR
    EXPECT_EQ(c->cbVID_MAX_BITRATE->currentText(), "10\tMbps");
    EXPECT_EQ(c->edtOUT_VIDEO_PID->text(), "0121");
    EXPECT_EQ(c->edtProvider->text(), "ABC");
    EXPECT_EQ(c->scbVideoHue->GetPosition(), -10);
    EXPECT_EQ(m_page.edtbOutput_stream->text(), "54");
    EXPECT_EQ(m_page.edtStreamId->text(), "5678");
    EXPECT_EQ(m_page.edtOrgNetworkId->text(), "1234");
    EXPECT_EQ(m_page.rgNitInsert->ItemIndex(), 0);
    EXPECT_TRUE(c->chkAuto->isChecked());
    EXPECT_FALSE(Channel(2)->chkAuto->isChecked());
    EXPECT_TRUE(Channel(3)->chkAuto->isChecked());

    EXPECT_EQ(devsim::ToHex(Confirm()), devsim::ToHex(Record()));
    const auto sent = Sent(m_dev);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].size(), 255u);
}

TEST_F(EnMulPage, OutputRateIsSentInKbitTruncated)
{
    Get(Record());
    const std::pair<const char*, Bytes> cases[] = {
        { "38.5", Hex("64 96 00 00") }, { "54.0004", Hex("F0 D2 00 00") }, { "1.001", Hex("E9 03 00 00") },
    };
    for (const auto& [text, bytes] : cases) {
        m_page.edtbOutput_stream->setText(text);
        const Bytes written = Confirm();
        EXPECT_EQ(Bytes(written.begin() + 240, written.begin() + 244), bytes) << text;
    }
    m_store.SetRecord(Patched(Record(), 240, Hex("64 96 00 00")));
    m_page.btnGetClick();
    EXPECT_EQ(m_page.edtbOutput_stream->text(), "38.5");
}

TEST_F(EnMulPage, CodesNoItemCarriesGoBackAsRead)
{
    // Video standard 0, 50 fps with MPEG-4, aspect 9, audio format 3, size 100*100,
    // bit rate 5001, hue -128.
    Bytes record = Patched(Record(), kCoding1 + 25, Hex("01"));   // MPEG-4
    record = Patched(record, kCoding1 + 28, Hex("00"));
    record = Patched(record, kCoding1 + 30, Hex("32"));
    record = Patched(record, kCoding1 + 26, Hex("09"));
    record = Patched(record, kCoding1 + 32, Hex("03"));
    record = Patched(record, kCoding1 + 4, Hex("64 00 00 00 64 00 00 00"));
    record = Patched(record, kCoding1, Hex("89 13 00 00"));
    record = Patched(record, 3, Hex("80"));
    Get(record);
    TfmEnParams* c = Channel(1);
    EXPECT_EQ(c->cbSRC_TV_STANDARD->currentIndex(), -1);
    EXPECT_EQ(c->cbVID_FRAME_RATE->currentIndex(), -1);
    EXPECT_EQ(c->cbVID_ASPECT_RATIO->currentIndex(), -1);
    EXPECT_EQ(c->cbVID_DIS_WIDTH->currentIndex(), -1);
    EXPECT_EQ(c->rgAUDIO_FORMAT->ItemIndex(), -1);
    EXPECT_TRUE(c->rgMP4_PROFILE->isEnabled());
    EXPECT_EQ(c->scbVideoHue->GetPosition(), -127);
    EXPECT_EQ(devsim::ToHex(Confirm()), devsim::ToHex(record));
}

TEST_F(EnMulPage, ChangingStandardsRebuildsTheVideoLists)
{
    Get(Record());
    TfmEnParams* c = Channel(1);
    c->cbSRC_TV_STANDARD->setCurrentIndex(0);   // NTSC_M
    emit c->cbSRC_TV_STANDARD->activated(0);
    EXPECT_EQ(c->cbVID_FRAME_RATE->currentText(), "30fps");
    EXPECT_EQ(c->cbVID_FRAME_RATE->count(), 1);
    EXPECT_EQ(c->cbVID_DIS_WIDTH->currentText(), "176*120");
    c->rgVID_ENC_STANDARD->SetItemIndex(1);     // MPEG-4
    c->rgVID_ENC_STANDARD->OnClick(c->rgVID_ENC_STANDARD);
    EXPECT_EQ(c->cbVID_FRAME_RATE->count(), 4);
    EXPECT_EQ(c->cbVID_ASPECT_RATIO->count(), 5);
    EXPECT_TRUE(c->rgMP4_PROFILE->isEnabled());
    const Bytes written = Confirm();
    EXPECT_EQ(written[kCoding1 + 28], 1);       // NTSC_M
    EXPECT_EQ(written[kCoding1 + 25], 1);
    EXPECT_EQ(written[kCoding1 + 30], 30);
    EXPECT_EQ(Bytes(written.begin() + long(kCoding1) + 4, written.begin() + long(kCoding1) + 12),
              Hex("B0 00 00 00 78 00 00 00"));
    EXPECT_EQ(written[kCoding1 + 26], 1);
}

TEST_F(EnMulPage, ProviderOfTwentyCharactersIsShownWholeAndWrittenUnterminated)
{
    const Bytes name = Hex("41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54");
    const Bytes record = Patched(Record(), 4, name);
    Get(record);
    EXPECT_EQ(Channel(1)->edtProvider->text(), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(devsim::ToHex(Confirm()), devsim::ToHex(record));
    Channel(1)->edtProvider->setText("XY");
    const Bytes written = Confirm();
    EXPECT_EQ(Bytes(written.begin() + 4, written.begin() + 24), Patched(Bytes(20, 0), 0, Hex("58 59")));
}

TEST_F(EnMulPage, NitInsertionShowsEnableForAnyNonZeroByteAndWritesOne)
{
    Get(Patched(Record(), 248, Hex("02")));
    EXPECT_EQ(m_page.rgNitInsert->ItemIndex(), 0);
    EXPECT_EQ(Confirm()[248], 1);
    m_page.rgNitInsert->SetItemIndex(1);
    EXPECT_EQ(Confirm()[248], 0);

    // A group that shows no choice is no value: Confirm sends nothing (no Disable in its
    // place) and a box names the field.
    m_page.rgNitInsert->SetItemIndex(-1);
    ASSERT_EQ(m_page.rgNitInsert->ItemIndex(), -1);
    ForgetSent(m_dev);
    m_seams.messages.clear();
    m_page.btnSetClick();
    EXPECT_TRUE(devicemarker::NothingReached(m_dev));
    ASSERT_EQ(m_seams.messages.size(), 1);
    EXPECT_TRUE(m_seams.messages[0].contains("nothing is chosen")) << m_seams.messages[0].toStdString();
}

TEST_F(EnMulPage, BadTextsSendNothing)
{
    Get(Record());
    // An empty field is no number either: it is never written as zero.
    const std::pair<QLineEdit*, const char*> cases[] = {
        { m_page.edtbOutput_stream, "5x" },   { m_page.edtStreamId, "XYZ" },
        { m_page.edtOrgNetworkId, "10000" },  { Channel(2)->edtOUT_AUDIO_PID, "G1" },
        { m_page.edtbOutput_stream, "" },     { m_page.edtStreamId, "" },
        { m_page.edtOrgNetworkId, " " },      { Channel(2)->edtOUT_AUDIO_PID, "" },
        { Channel(4)->edtOUT_VIDEO_PID, "" }, { Channel(3)->edtOUT_PCR_PID, "" },
    };
    for (const auto& [edit, text] : cases) {
        const QString before = edit->text();
        edit->setText(text);
        m_seams.messages.clear();
        m_page.btnSetClick();
        EXPECT_EQ(m_seams.messages.size(), 1) << text;
        edit->setText(before);
    }
    EXPECT_TRUE(devicemarker::NothingReached(m_dev));
    EXPECT_EQ(m_store.Writes(), 0);
}

TEST_F(EnMulPage, UnansweredGetChangesNothingAndKeepsTheAutoBoxes)
{
    Get(Record());
    m_page.edtStreamId->setText("0001");
    m_dev.ClearRules();
    m_page.btnGetClick();
    EXPECT_EQ(m_seams.messages.size(), 1);
    EXPECT_EQ(m_page.edtStreamId->text(), "0001");
    EXPECT_TRUE(Channel(1)->chkAuto->isChecked());
    EXPECT_TRUE(Channel(3)->chkAuto->isChecked());
}

TEST_F(EnMulPage, AutoClickSendsAllFourFlagsThenReadsAgain)
{
    Get(Record());
    Channel(2)->chkAuto->click();
    const auto sent = Sent(m_dev);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], Hex("47 48 14 01 01 01 00"));
    EXPECT_EQ(sent[1], kGet);
    EXPECT_EQ(sent[2], Hex("47 48 15"));
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

TEST_F(EnMulPage, AutoClickBeforeAnyFlagReadSendsNothing)
{
    Channel(1)->chkAuto->click();
    EXPECT_TRUE(devicemarker::NothingReached(m_dev));
    EXPECT_EQ(m_seams.messages.size(), 1);
    EXPECT_FALSE(Channel(1)->chkAuto->isChecked());
}

TEST_F(EnMulPage, AlarmLampsFollowTheReply)
{
    auto colour = [this](int n) { return m_page.Shape[size_t(n)]->BrushColor(); };
    const Bytes codes = Hex("00 00 48 03 05 00 00 00 07 00");
    m_page.ShowAlarmLamps(codes.data(), int(codes.size()));
    EXPECT_EQ(colour(0), QColor(kLedGreen));
    EXPECT_EQ(colour(1), QColor(kLedRed));
    EXPECT_EQ(colour(2), QColor(kLedGreen));
    EXPECT_EQ(colour(3), QColor(kLedGreen));

    const Bytes none = Hex("00 00 48 00");
    m_page.ShowAlarmLamps(none.data(), int(none.size()));
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(colour(n), QColor(kLedGreen)) << n;

    // More codes announced than came: only those present count.
    const Bytes cut = Hex("00 00 48 05 07 00 04");
    m_page.ShowAlarmLamps(cut.data(), int(cut.size()));
    EXPECT_EQ(colour(3), QColor(kLedRed));
    EXPECT_EQ(colour(0), QColor(kLedGreen));

    m_page.Offline();
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(colour(n), QColor(kLedRed)) << n;
    EXPECT_FALSE(m_page.IsOnline());
    m_page.Online();
    EXPECT_TRUE(m_page.IsOnline());
}

TEST_F(EnMulPage, MonitorShowsTheRateAndKeepsTheMaximum)
{
    m_dev.OnPrefix(Hex("47 48 10 00"), Hex("47 48 10 03 00 6A"));   // 106 x 188 / 128 = 155 kbit/s
    m_page.pgcMul->setCurrentWidget(m_page.tabMonitor);
    EXPECT_TRUE(m_page.Timer1->isActive());
    m_page.Timer1->stop();
    m_page.Online();
    m_page.UpdateMonitor();
    ASSERT_TRUE(WaitUntil([this] { return m_page.edtCurPrgCount->text() == " Current Program Count: 3"; }));
    EXPECT_EQ(m_page.edtCurStream->text(), " Current Bitrate: 0.155Mbps");
    // The one tick measured, in whole Mbit/s.
    ASSERT_EQ(m_page.Series1->count(), 1);
    EXPECT_EQ(m_page.Series1->at(0).y(), 0);

    ASSERT_TRUE(WaitUntil([this] { return !DevicePollInFlight(&m_page); }));
    m_page.Offline();
    ForgetSent(m_dev);
    m_page.UpdateMonitor();
    EXPECT_FALSE(DevicePollInFlight(&m_page));
    EXPECT_TRUE(devicemarker::NothingReached(m_dev));
    EXPECT_EQ(m_page.edtCurStream->text(), " Current Bitrate: 0.000Mbps");
    EXPECT_EQ(m_page.MaxRate(), 155);
    EXPECT_EQ(m_page.edtMaxStream->text(), " Max Bitrate: 0.155Mbps");
    m_page.pgcMul->setCurrentWidget(m_page.TabSheet52);
    EXPECT_FALSE(m_page.Timer1->isActive());
}

// The monitor polls a device that never answers it, with a long wait and a quick timer:
// the operator's Get goes through every time and the poll never makes the page busy.
TEST_F(EnMulPage, ASilentMonitorPollNeverHoldsUpTheOperatorsGet)
{
    m_page.RealtimeTimeoutMs = 10000;
    m_page.Timer1->setInterval(5);
    m_page.Online();
    m_page.pgcEnMul->setCurrentWidget(m_page.tabEn);
    m_owner.show();
    m_page.pgcMul->setCurrentWidget(m_page.tabMonitor);
    for (size_t n = 1; n <= 20; ++n) {
        // A poll waits for its answer; the page takes the click all the same. (The Get gives
        // the poll up, and the next tick asks again.)
        ASSERT_TRUE(WaitUntil([this] { return DevicePollInFlight(&m_page); })) << n;
        EXPECT_TRUE(m_page.isEnabled()) << n;
        EXPECT_FALSE(DeviceCallInFlight(&m_page)) << n;
        PostClick(m_page.btnGet);
        ASSERT_TRUE(WaitUntil([this, n] { return devsim::Sent(m_dev, kGet).size() == n && !DeviceCallInFlight(&m_page); }))
            << n;
    }
    // No click asked twice: the last one's request was its only one.
    const std::vector<Bytes> sent = Sent(m_dev);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), kGet), 20);
    EXPECT_FALSE(devsim::Sent(m_dev, Hex("47 48 10 00")).empty());
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    m_page.Timer1->stop();
    JoinDevicePolls();
}

// The reads of a selection stop at the first request the device leaves unanswered (one
// wait, and the trees keep what they showed), and none of them shows a box however it
// fails: the selection reads quietly. The operator's own read of the same tells it once.
TEST_F(EnMulPage, TheReadsOfASelectionAreQuietAndStopAtTheFirstUnansweredOne)
{
    m_page.InputListTimeoutMs = 200;
    QTreeWidgetItem* ch1 = m_page.tvInputProgram->topLevelItem(0)->child(0);
    new QTreeWidgetItem(ch1, QStringList { "shown before" });
    const Bytes record = Record();
    const Bytes shortRecord(record.begin(), record.end() - 1);
    const auto answersGet = [this] {
        m_store.Install(m_dev, kGet, kSet);
        m_dev.OnPrefix(Hex("47 48 15"), Hex("47 48 15 01 00 01 00"));
    };
    const struct {
        const char* what;
        std::function<void()> rules;
        std::vector<Bytes> sent;            // empty: not looked at
        void (TfmEn_Mul::*operatorRead)();  // the operator's read that meets the failure
    } cases[] = {
        { "silent to Get", [] {}, { kGet }, &TfmEn_Mul::btnGetClick },
        { "Get answered short", [&] { m_dev.OnPrefix(kGet, devsim::Concat({ kGet, shortRecord })); }, {},
          &TfmEn_Mul::btnGetClick },
        { "Get answered with another command", [&] { m_dev.OnPrefix(kGet, devsim::Concat({ kSet, Record() })); }, {},
          &TfmEn_Mul::btnGetClick },
        { "silent to the first input list", answersGet, { kGet, Hex("47 48 15"), Hex("47 48 03 01") },
          &TfmEn_Mul::RefreshAllInputs },
        { "input lists answered with another command",
          [&] {
              answersGet();
              m_dev.OnPrefix(Hex("47 48 03"), Hex("47 48 04 01 00 00 00 00"));
          },
          {}, &TfmEn_Mul::RefreshAllInputs },
    };
    for (const auto& c : cases) {
        m_dev.ClearRules();
        c.rules();
        ForgetSent(m_dev);
        m_seams.messages.clear();
        m_page.ReadSelectedDevice();
        if (!c.sent.empty()) {
            EXPECT_EQ(Sent(m_dev), c.sent) << c.what;
            ASSERT_EQ(ch1->childCount(), 1) << c.what;
            EXPECT_EQ(ch1->child(0)->text(0), "shown before") << c.what;
        }
        EXPECT_TRUE(m_seams.messages.isEmpty()) << c.what << ": " << m_seams.messages.join('|').toStdString();

        (m_page.*c.operatorRead)();
        EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" }) << c.what << ", read by the operator";
    }

    // Refresh of all inputs alone, silent: one list asked, one box.
    m_dev.ClearRules();
    ForgetSent(m_dev);
    m_seams.messages.clear();
    m_page.RefreshAllInputs();
    EXPECT_EQ(Sent(m_dev), std::vector<Bytes> { Hex("47 48 03 01") });
    EXPECT_EQ(m_seams.messages.size(), 1);
}

// Confirm sends the whole record, reserved bytes and fields no control shows included:
// only to the device whose Get gave it. Another device's record, or none, sends nothing
// and the operator is told once; once this device's Get came, Confirm sends its bytes.
TEST_F(EnMulPage, ConfirmGoesOnlyToTheDeviceWhoseGetGaveTheRecord)
{
    FakeDevice b("127.0.0.2");
    const Bytes recordB = Patched(Patched(Record(), 244, Hex("21 43 65 87")), 249, Hex("01 02 03"));
    RecordStore storeB { recordB };
    const struct {
        const char* what;
        std::function<void()> rules;  // how B answers its Get; null: B is never read
    } cases[] = {
        { "B's Get unanswered", [] {} },
        { "B's Get answered short",
          [&] { b.OnPrefix(kGet, devsim::Concat({ kGet, Bytes(recordB.begin(), recordB.end() - 1) })); } },
        { "B never read", nullptr },
    };
    for (const auto& c : cases) {
        Select(m_dev);
        Get(Record());

        b.ClearRules();
        Select(b);
        if (c.rules) {
            c.rules();
            m_page.btnGetClick();
        }
        ForgetSent(m_dev);
        ForgetSent(b);
        m_seams.messages.clear();
        m_page.btnSetClick();
        EXPECT_TRUE(devicemarker::NothingReached(b)) << c.what;
        EXPECT_TRUE(devicemarker::NothingReached(m_dev)) << c.what;
        EXPECT_EQ(m_seams.messages, QStringList { "Read the device first." }) << c.what;

        b.ClearRules();
        storeB.Install(b, kGet, kSet);
        b.OnPrefix(Hex("47 48 15"), Hex("47 48 15 00 00 00 00"));
        m_seams.messages.clear();
        m_page.btnGetClick();
        const int before = storeB.Writes();
        m_page.btnSetClick();
        devicemarker::WaitUntilAnswered(b);
        EXPECT_TRUE(m_seams.messages.isEmpty()) << c.what << ": " << m_seams.messages.join('|').toStdString();
        EXPECT_EQ(storeB.Writes(), before + 1) << c.what;
        EXPECT_EQ(devsim::ToHex(storeB.Record()), devsim::ToHex(recordB)) << c.what;
    }
}

// A reading that comes after the page was given another device's address is not shown.
TEST_F(EnMulPage, AReadingOfTheDeviceShownBeforeIsNotShown)
{
    auto gate = std::make_shared<std::atomic<bool>>(false);
    m_dev.OnPrefix(Hex("47 48 10 00"), [gate](const devsim::Datagram&) {
        for (int n = 0; n < 5000 && !*gate; ++n)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return std::vector<devsim::Reply> { devsim::Reply(Hex("47 48 10 07 00 6A")) };
    });
    m_page.RealtimeTimeoutMs = 10000;
    m_page.Online();
    m_page.pgcMul->setCurrentWidget(m_page.tabMonitor);
    m_page.Timer1->stop();
    const QString before = m_page.edtCurPrgCount->text();
    m_page.UpdateMonitor();
    ASSERT_TRUE(m_dev.WaitForCount(1, 5000));
    const FakeDevice b("127.0.0.2");
    Select(b);
    *gate = true;
    ASSERT_TRUE(WaitUntil([this] { return !DevicePollInFlight(&m_page); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_page.edtCurPrgCount->text(), before);
    EXPECT_NE(m_page.edtCurPrgCount->text(), " Current Program Count: 7");
    JoinDevicePolls();
}

TEST_F(EnMulPage, PidFilterReadNeedsItsEchoAndWritesTheListBack)
{
    m_dev.OnPrefix(Hex("47 48 11 00"), Hex("47 48 11 00 02 00 00 10 00 01 00 11 01"));
    m_dev.OnPrefix(Hex("47 48 11 01"), Hex("47 48 11 01"));
    m_page.frPidFilter1btnGetPidFilterTableClick();
    EXPECT_TRUE(m_seams.messages.isEmpty());
    EXPECT_EQ(m_page.frPidFilter1->cklbPidFilter->count(), 2);
    m_page.frPidFilter1btnWritePidFilterTableClick();
    const auto sent = Sent(m_dev);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].size(), 1024u);
    EXPECT_EQ(Bytes(sent[1].begin(), sent[1].begin() + 4), Hex("47 48 11 01"));

    m_dev.ClearRules();
    m_page.frPidFilter1btnGetPidFilterTableClick();
    EXPECT_EQ(m_seams.messages.size(), 1);
    EXPECT_EQ(m_page.frPidFilter1->cklbPidFilter->count(), 2);
}

// Back on a device after another, the page shows it as not read and writes as not read:
// the record, the Auto flags, the PID filter and the pass list read before B was shown
// went with the look (B, silent, gave nothing). Each write sends nothing, to A or to B,
// and says why; the boxes A's read ticked are clear again.
TEST_F(EnMulPage, BackOnADeviceAfterAnotherEveryWriteWaitsForItsOwnRead)
{
    m_dev.OnPrefix(Hex("47 48 11 00"), Hex("47 48 11 00 02 00 00 10 00 01 00 11 01"));
    m_dev.OnPrefix(Hex("47 48 11 01"), Hex("47 48 11 01"));
    m_dev.OnPrefix(Hex("47 48 13"), [](const devsim::Datagram& d) {
        return std::vector<devsim::Reply> { devsim::Reply(Bytes { 0x47, 0x48, 0x13, d.bytes.at(3), 1, 0, 0x40, 0, 0x41 }) };
    });
    m_dev.OnPrefix(Hex("47 48 12"), [](const devsim::Datagram& d) {
        return std::vector<devsim::Reply> { devsim::Reply(Bytes(d.bytes.begin(), d.bytes.begin() + 4)) };
    });
    FakeDevice b("127.0.0.2");
    const struct {
        const char* what;
        std::function<void()> press;
    } writes[] = {
        { "Confirm", [this] { m_page.btnSetClick(); } },
        { "an Auto box", [this] { Channel(2)->chkAuto->click(); } },
        { "the PID filter's Setting", [this] { m_page.frPidFilter1btnWritePidFilterTableClick(); } },
        { "Transparent", [this] { m_page.btnSetTransparentTransmitTableClick(); } },
    };
    for (const auto& w : writes) {
        Select(m_dev);
        Get(Record());
        m_page.frPidFilter1btnGetPidFilterTableClick();
        m_page.btnGetTransparentTransmitTableClick();
        ASSERT_TRUE(m_seams.messages.isEmpty()) << w.what << ": " << m_seams.messages.join('|').toStdString();
        ASSERT_TRUE(Channel(1)->chkAuto->isChecked()) << w.what;
        ASSERT_EQ(m_page.edtStreamId->text(), "5678") << w.what;
        ASSERT_EQ(m_page.lvTransparentTransmit->topLevelItemCount(), kEnMulInputChannels) << w.what;

        Select(b);
        Select(m_dev);
        EXPECT_FALSE(Channel(1)->chkAuto->isChecked()) << w.what;
        EXPECT_NE(m_page.edtStreamId->text(), "5678") << w.what;
        EXPECT_EQ(m_page.lvTransparentTransmit->topLevelItemCount(), 0) << w.what;
        ForgetSent(m_dev);
        w.press();
        EXPECT_TRUE(devicemarker::NothingReached(m_dev)) << w.what;
        EXPECT_TRUE(devicemarker::NothingReached(b)) << w.what;
        EXPECT_EQ(m_seams.messages, QStringList { "Read the device first." }) << w.what;
        m_seams.messages.clear();
    }
}

// A's read of an MPEG-4 channel enabled channel 2's profile radios; on B, never read, they
// are disabled again as the page made them.
TEST_F(EnMulPage, ControlsAReadEnabledAreDisabledAgainOnTheNextDevice)
{
    constexpr size_t kCoding2 = kCoding1 + 36;
    Get(Patched(Record(), kCoding2 + 25, Hex("01")));   // channel 2: MPEG-4
    ASSERT_TRUE(Channel(2)->rgMP4_PROFILE->isEnabled());
    ASSERT_TRUE(Channel(2)->cbVID_MAX_BITRATE->isEnabled());   // VBR

    const FakeDevice b("127.0.0.2");
    Select(b);
    EXPECT_FALSE(Channel(2)->rgMP4_PROFILE->isEnabled());
    EXPECT_FALSE(Channel(2)->cbVID_MAX_BITRATE->isEnabled());
}

// The monitor's maximum is the device's shown: B, never read before, shows none of A's,
// nor A's curve; B's own readings raise B's maximum from nothing.
TEST_F(EnMulPage, TheMaximumRateOfADeviceIsNeverShownForAnother)
{
    m_dev.OnPrefix(Hex("47 48 10 00"), Hex("47 48 10 03 00 6A"));   // 155 kbit/s
    FakeDevice b("127.0.0.2");
    b.OnPrefix(Hex("47 48 10 00"), Hex("47 48 10 01 00 10"));        // 23 kbit/s
    m_page.pgcMul->setCurrentWidget(m_page.tabMonitor);
    m_page.Timer1->stop();
    m_page.Online();
    m_page.UpdateMonitor();
    ASSERT_TRUE(WaitUntil([this] { return m_page.edtMaxStream->text() == " Max Bitrate: 0.155Mbps"; }));
    ASSERT_TRUE(WaitUntil([this] { return !DevicePollInFlight(&m_page); }));
    ASSERT_EQ(m_page.Series1->at(m_page.Series1->count() - 1).y(), 0);

    Select(b);
    EXPECT_EQ(m_page.MaxRate(), 0);
    EXPECT_FALSE(m_page.edtMaxStream->text().contains("0.155")) << m_page.edtMaxStream->text().toStdString();
    EXPECT_EQ(m_page.Series1->count(), 0);

    m_page.UpdateMonitor();
    ASSERT_TRUE(WaitUntil([this] { return m_page.edtCurStream->text() == " Current Bitrate: 0.023Mbps"; }));
    EXPECT_EQ(m_page.edtMaxStream->text(), " Max Bitrate: 0.023Mbps");
    EXPECT_EQ(m_page.MaxRate(), 23);
    // B's curve starts with B's rate alone.
    ASSERT_EQ(m_page.Series1->count(), 1);
    EXPECT_EQ(m_page.Series1->at(0).y(), 0);
    JoinDevicePolls();
}

} // namespace
