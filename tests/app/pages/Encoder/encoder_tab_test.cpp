// The encoder tabs of the main window against fake encoders: the window's Refresh and
// Confirm byte for byte, the controls' handlers writing their fields, the files, the
// defaults and the 4-in-1 encoder's lamps.
#include "pages/Encoder/Encoder4in1Tab.h"
#include "pages/Encoder/EncoderTab.h"
#include "pages/Encoder/EncoderTabs.h"

#include "Encoder/EncoderConfigFile.h"
#include "app/mainwindow/MainWindowFixture.h"
#include "app/pages/Qam/PollChecks.h"
#include "mainwindow/StatusThreadHook.h"
#include "status/StatusHost.h"
#include "support/DeviceMarker.h"
#include "z/bytes.h"
#include "z/ctrls/LedColor.h"
#include "z/ctrls/RadioGroup.h"
#include "z/ctrls/StatusLamp.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using namespace mwtest;

void PutLe32At(Bytes& b, size_t at, uint32_t v) { PutLe32(b.data() + at, v); }

void Text(Bytes& b, const char* text)
{
    const size_t n = std::strlen(text);
    b.push_back(uint8_t(n));
    b.insert(b.end(), text, text + n);
    b.insert(b.end(), 20 - n, ' ');
}

// A single-channel reply that every control can show as it is: a Confirm after it sends
// it back one byte on, with only the command byte, byte 57 and the dropped byte 110
// differing.
Bytes SingleReply()
{
    Bytes b;
    for (uint32_t v : { 0x100u, 0x101u, 0x102u, 0x103u, 2u, 1u, 2u, 0xDEADBEEFu, 0u, 32000u, 256u, 3u, 5u, 8000u })
        AppendLe32(b, v);
    b.push_back(0x77);
    b.push_back(150);
    for (uint8_t v : { 10, 20, 30, 0x85, 40, 50, 60, 70 })
        b.push_back(v);
    b.push_back(1);
    Text(b, "Hello");
    Text(b, "ABC");
    b.push_back(0);
    b.push_back(0xAA);
    b.push_back(1);
    b.push_back(0x5C);
    return b;
}

Bytes SentForReply(const Bytes& reply)
{
    Bytes sent { 0x06 };
    sent.insert(sent.end(), reply.begin(), reply.begin() + 110);
    sent[57] = 0;
    sent.push_back(reply[111]);
    sent.push_back(reply[112]);
    return sent;
}

// A 4-in-1 record the tabs show unchanged.
Bytes FourReply()
{
    Bytes b { 0x33 };
    for (uint32_t c = 0; c < 4; ++c) {
        const uint32_t pid = 0x100 + 0x10 * c;
        for (uint32_t v : { pid, pid + 1, pid + 2, pid + 3, c % 3, c, c == 1 ? 0u : 1u, 32000u, 64u + 32 * c, 2u, 2u,
                            5000u + c })
            AppendLe32(b, v);
        for (uint8_t v : { uint8_t(10 + c), uint8_t(20 + c), uint8_t(30 + c), uint8_t(0x81 + c) })
            b.push_back(v);
        b.push_back(c == 2 ? 0 : 1);  // multiplexed
        b.push_back(1);               // SDT
        Text(b, c == 3 ? "" : "Prov");
        Text(b, "Name");
    }
    for (uint8_t v : { 0x99, 1, 27, 0x88 })
        b.push_back(v);
    AppendLe16(b, uint16_t(0x1234));  // original network
    AppendLe16(b, uint16_t(0xABC));   // TS id
    for (uint16_t v : { 0x10, 0x20, 0x30, 0x40 })
        AppendLe16(b, v);
    for (uint8_t v : { 0, 1, 1, 0, 3, 2, 1, 0 })
        b.push_back(v);
    AppendLe16(b, uint16_t(500));
    b.push_back(0xAB);
    b.push_back(0xCD);
    return b;
}

// The encoders' own datagrams (the window's requests begin 47).
std::vector<Bytes> EncoderDatagrams(const std::vector<devsim::Datagram>& received)
{
    std::vector<Bytes> own;
    for (const auto& d : received)
        if (!d.bytes.empty() && d.bytes[0] != 0x47)
            own.push_back(d.bytes);
    return own;
}

class EncoderTabs : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        BuiltInTabFactories().Encoder = CreateEncoderTabs;
        Start();
        single = dynamic_cast<TEncoderTab*>(form->BuiltInTab(1));
        four = dynamic_cast<TEncoder4in1Tab*>(form->BuiltInTab(9));
        ASSERT_TRUE(single && four);
    }
    TDevTreeItem* Select(FakeDevice& dev, int type, bool online)
    {
        TDevTreeItem* node = AddDevice(nullptr, type, dev.Ip(), dev.Port());
        if (online)
            MarkOnline(node);
        Click(node);
        // The window's own version query of the selection is not the tabs' concern.
        seams.messages.clear();
        return node;
    }
    // The encoder datagrams that reached the device, once n of them have come: all of them,
    // so one more is seen. The cap only turns a lost request into a failure.
    std::vector<Bytes> WaitEncoderDatagrams(const FakeDevice& dev, size_t n)
    {
        const QDeadlineTimer cap(60000);
        std::vector<Bytes> got = EncoderDatagrams(polltest::ReceivedSoFar(dev));
        while (got.size() < n && !cap.hasExpired()) {
            dev.WaitForCount(dev.ReceivedCount() + 1, 10);
            got = EncoderDatagrams(polltest::ReceivedSoFar(dev));
        }
        return got;
    }
    Bytes SingleRecord() const
    {
        const EncoderBytes b = EncodeEncoderParams(single->Params);
        return Bytes(b.begin(), b.end());
    }
    Bytes FourRecord() const
    {
        const Encoder4in1Bytes b = EncodeEncoder4in1Params(four->Params);
        return Bytes(b.begin(), b.end());
    }
    QString TempFile(const char* name) const { return QDir::current().filePath(QLatin1String(name)); }

    TEncoderTab* single = nullptr;
    TEncoder4in1Tab* four = nullptr;
};

// --- single-channel encoder ----------------------------------------------------------------

TEST_F(EncoderTabs, SelectionRefreshesAndConfirmSendsTheRecordBack)
{
    FakeDevice dev;
    const Bytes reply = SingleReply();
    dev.OnPrefix(Bytes { 0x05 }, reply);
    Select(dev, 1, false);
    EXPECT_EQ(CurrentSheet()->objectName(), "tabEncoder");
    EXPECT_FALSE(form->BitBtn1->isHidden());
    ASSERT_EQ(EncoderDatagrams(polltest::ReceivedSoFar(dev)), std::vector<Bytes> { Bytes { 0x05 } });

    // The controls show the reply.
    EXPECT_EQ(single->PidEdit[kPidVideo]->text(), "101");
    EXPECT_EQ(single->PidLabel[kPidVideo]->text(), "257");
    EXPECT_EQ(single->Edit16->text(), "8000");
    EXPECT_TRUE(single->RadioButton5->isChecked());   // PAL
    EXPECT_TRUE(single->RadioButton8->isChecked());   // broadcast
    EXPECT_TRUE(single->Gop[2]->isChecked());
    EXPECT_TRUE(single->RadioButton16->isChecked());  // 32 kHz
    EXPECT_TRUE(single->RadioButton19->isChecked());  // 256 kbit/s
    EXPECT_TRUE(single->RadioButton9->isChecked());   // layer 1
    EXPECT_TRUE(single->RadioButton31->isChecked());  // balanced
    EXPECT_EQ(single->TrackBar1->value(), 3);
    EXPECT_EQ(single->TrackBar2->value(), 1);
    EXPECT_EQ(single->ScrollBar[3]->value(), -5);
    EXPECT_EQ(single->PictureEdit[3]->text(), "-5");
    EXPECT_TRUE(single->RadioButton3->isChecked());
    EXPECT_FALSE(single->ScrollBar[0]->isEnabled());
    EXPECT_TRUE(single->ScrollBar[4]->isEnabled());
    EXPECT_EQ(single->Edit9->text(), "Hello");
    EXPECT_EQ(single->Edit10->text(), "ABC");
    EXPECT_EQ(single->rgEncoderBitrateCtrlMode->ItemIndex(), 1);

    form->BitBtn2Click();
    const auto sent = WaitEncoderDatagrams(dev, 2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(devsim::ToHex(sent[1]), devsim::ToHex(SentForReply(reply)));
    EXPECT_TRUE(seams.messages.isEmpty());
}

TEST_F(EncoderTabs, AShortOrMissingReplyChangesNothingAndAnotherDevicesRecordIsNotSent)
{
    FakeDevice first;
    first.OnPrefix(Bytes { 0x05 }, SingleReply());
    const QString asMade = single->Edit16->text();
    Select(first, 1, false);
    const Bytes before = SingleRecord();

    FakeDevice second("127.0.0.2");
    Bytes shortReply = SingleReply();
    PutLe32At(shortReply, 52, 3000);
    shortReply.pop_back();  // 112 bytes
    second.OnPrefix(Bytes { 0x05 }, shortReply);
    Select(second, 1, false);
    ASSERT_EQ(WaitEncoderDatagrams(second, 1).size(), 1u);
    // Nothing of the first encoder stays behind the page shown for the second, nor on it,
    // and nothing of the short reply came in.
    const EncoderBytes made = EncodeEncoderParams(EncoderParams {});
    EXPECT_NE(SingleRecord(), before);
    EXPECT_EQ(SingleRecord(), Bytes(made.begin(), made.end()));
    EXPECT_EQ(single->Edit16->text(), asMade);

    // Nothing of the second encoder's is behind the page: Confirm refuses, once.
    form->BitBtn2Click();
    EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() });
    EXPECT_LT(polltest::SentSoFar(second), 2u);

    // The defaults are no device's either, until the Factory Setting sends them.
    seams.messages.clear();
    ASSERT_TRUE(single->SetEncoderDefaults());
    form->BitBtn2Click();
    EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() });
    EXPECT_LT(polltest::SentSoFar(second), 2u);
    seams.messages.clear();
    single->FactorySetting();
    EXPECT_EQ(WaitEncoderDatagrams(second, 2).size(), 2u);
    EXPECT_TRUE(seams.messages.isEmpty());
    // Taken by the device, they are its own: a Confirm sends them again.
    form->BitBtn2Click();
    EXPECT_EQ(WaitEncoderDatagrams(second, 3).size(), 3u);
    EXPECT_TRUE(seams.messages.isEmpty());
}

// The defaults are the same whichever encoder they go to: nothing of a record read before
// (its reserved bytes, its rate control) is among them, neither on the encoder that was read
// nor on the next one, never read.
TEST_F(EncoderTabs, FactorySettingSendsTheDefaults)
{
    Bytes expected { 0x06 };
    for (uint32_t v : { 0x20u, 0x21u, 0x22u, 0x23u, 0u, 0u, 3u, 0u, 1u, 48000u, 384u, 2u, 0u, 6000u })
        AppendLe32(expected, v);
    for (uint8_t v : { 0, 12, 88, 145, 137, 0, 135, 120, 130, 127, 1 })
        expected.push_back(v);
    for (int block = 0; block < 2; ++block) {
        expected.push_back(0);
        expected.insert(expected.end(), 20, ' ');
    }
    for (uint8_t v : { 1, 0, 0 })
        expected.push_back(v);
    FakeDevice read;
    read.OnPrefix(Bytes { 0x05 }, SingleReply());  // reserved bytes DE AD BE EF and 5C, VBR
    FakeDevice next("127.0.0.2");
    const struct {
        const char* what;
        FakeDevice* dev;
    } cases[] = { { "an encoder read", &read }, { "the next one, never read", &next } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Select(*c.dev, 1, false);
        single->FactorySetting();
        const auto sent = WaitEncoderDatagrams(*c.dev, 2);
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(devsim::ToHex(sent[1]), devsim::ToHex(expected));
        // "Layer2" stands for the stored 2; the byte kept for the device is 1 in the record.
        EXPECT_TRUE(single->RadioButton10->isChecked());
        EXPECT_EQ(single->rgEncoderBitrateCtrlMode->ItemIndex(), 0);
        EXPECT_EQ(single->Params.Reserved57, 0);
        EXPECT_EQ(single->PidLabel[kPidPcr]->text(), "35");
        EXPECT_FALSE(single->ScrollBar[5]->isEnabled());
        EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    }
}

TEST_F(EncoderTabs, PictureAndBitRateEditsGoThroughTheirBars)
{
    FakeDevice dev;
    Select(dev, 1, false);
    single->SetEncoderDefaults();
    const struct {
        QLineEdit* edit;
        QScrollBar* bar;
        const char* text;
        int bar_;
        const char* shown;
        uint32_t stored;
        const char* message;
    } cases[] = {
        { single->PictureEdit[0], single->ScrollBar[0], "300", 255, "255", 255, nullptr },
        { single->PictureEdit[1], single->ScrollBar[1], "", 0, "0", 0, nullptr },
        { single->PictureEdit[3], single->ScrollBar[3], "-5", -5, "-5", 0x85, nullptr },
        { single->PictureEdit[3], single->ScrollBar[3], "-128", -128, "-128", 0x00, nullptr },
        { single->PictureEdit[3], single->ScrollBar[3], "-", -128, "-", 0x00, "非法输入" },
        { single->PictureEdit[3], single->ScrollBar[3], "1-2-", -128, "1-2-", 0x00, "非法输入" },
        { single->Edit16, single->ScrollBar9, "20000", 15000, "15000", 15000, nullptr },
        { single->Edit16, single->ScrollBar9, "500", 15000, "500", 1000, nullptr },
        { single->Edit16, single->ScrollBar9, "", 1000, "1000", 1000, nullptr },
    };
    for (const auto& c : cases) {
        seams.messages.clear();
        c.edit->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(c.bar->value(), c.bar_) << c.text;
        EXPECT_EQ(c.edit->text(), QString::fromUtf8(c.shown)) << c.text;
        const uint32_t stored = c.edit == single->Edit16 ? single->Params.BitRate
            : c.edit == single->PictureEdit[0]          ? single->Params.Picture[0]
            : c.edit == single->PictureEdit[1]          ? single->Params.Picture[1]
                                                        : single->Params.Picture[3];
        EXPECT_EQ(stored, c.stored) << c.text;
        EXPECT_EQ(seams.messages, c.message ? QStringList { QString::fromUtf8(c.message) } : QStringList {}) << c.text;
    }
    // A hue byte 0x80 reads as 128: the bar stops at 127 and the record then holds 127.
    single->ScrollBar[3]->setValue(EncoderHueOf(0x80));
    EXPECT_EQ(single->PictureEdit[3]->text(), "127");
    EXPECT_EQ(single->Params.Picture[3], 127);
}

TEST_F(EncoderTabs, ControlsWriteTheirFields)
{
    FakeDevice dev;
    Select(dev, 1, false);
    single->SetEncoderDefaults();
    EncoderParams& p = single->Params;
    single->RadioButton6->setChecked(true);
    EXPECT_EQ(p.VideoFormat, 1u);
    single->Gop[0]->setChecked(true);
    EXPECT_EQ(p.Gop, 0u);
    single->TrackBar1->setValue(4);
    EXPECT_EQ(p.Resolution, 6u);
    single->RadioButton11->setChecked(true);
    EXPECT_EQ(p.SamplingFreq, 44100u);
    single->RadioButton31->setChecked(true);
    EXPECT_EQ(p.AudioInterface, 0);
    single->RadioButton2->setChecked(true);
    EXPECT_EQ(p.VideoInput, 68);
    single->TrackBar2->setValue(3);
    EXPECT_EQ(p.AudioMode, 3u);
    EXPECT_FALSE(single->RadioButton20->isEnabled());
    EXPECT_EQ(p.AudioBitRate, 384u);  // a disabled choice keeps its value
    single->Edit9->setText(QStringLiteral("CCTV"));
    EXPECT_EQ(p.Provider[0], 4);
    EXPECT_EQ(p.Provider[1], 'C');
    EXPECT_EQ(p.Provider[20], ' ');
    single->RadioButton22->setChecked(true);
    EXPECT_EQ(p.Sdt, 0);
    EXPECT_EQ(single->Edit9->text(), "");
    EXPECT_EQ(p.Provider[0], 0);
    EXPECT_FALSE(single->Edit9->isEnabled());
    single->RadioButton21->setChecked(true);
    EXPECT_EQ(single->Edit9->text(), "");
    EXPECT_TRUE(single->Edit9->isEnabled());
}

TEST_F(EncoderTabs, PidEditsFollowTheirRules)
{
    FakeDevice dev;
    Select(dev, 1, false);
    single->SetEncoderDefaults();
    EncoderParams& p = single->Params;
    const struct {
        int kind;
        const char* text;
        uint32_t pmt, video, audio, pcr;
        const char* label;
    } steps[] = {
        { kPidPmt, "1FFD", 0x1FFD, 0x21, 0x22, 0x23, "8189" },
        { kPidPmt, "1FFE", 0x20, 0x21, 0x22, 0x23, "8189" },  // fallback, label not changed
        { kPidPcr, "1F", 0x20, 0x21, 0x22, 0x23, "31" },
        { kPidAudio, "40", 0x20, 0x21, 0x40, 0x23, "64" },
        { kPidVideo, "40", 0x20, 0x21, 0x40, 0x23, "64" },    // the last audio PID: kept
        { kPidVideo, "41", 0x20, 0x41, 0x40, 0x23, "65" },
        { kPidPmt, "", 0x20, 0x41, 0x40, 0x23, "" },
    };
    for (const auto& s : steps) {
        single->PidEdit[s.kind]->setText(QLatin1String(s.text));
        EXPECT_EQ(p.PmtPid, s.pmt) << s.text;
        EXPECT_EQ(p.VideoPid, s.video) << s.text;
        EXPECT_EQ(p.AudioPid, s.audio) << s.text;
        EXPECT_EQ(p.PcrPid, s.pcr) << s.text;
        EXPECT_EQ(single->PidLabel[s.kind]->text(), QLatin1String(s.label)) << s.text;
    }
    // An edit left "0" gets its default text when another PID edit changes.
    single->PidEdit[kPidPcr]->setText(QStringLiteral("0"));
    single->PidEdit[kPidAudio]->setText(QStringLiteral("50"));
    EXPECT_EQ(single->PidEdit[kPidPcr]->text(), "23");
    EXPECT_EQ(p.PcrPid, 0x23u);
}

TEST_F(EncoderTabs, SingleFilesSaveAndLoadByteForByte)
{
    FakeDevice dev;
    const Bytes reply = SingleReply();
    dev.OnPrefix(Bytes { 0x05 }, reply);
    Select(dev, 1, false);
    seams.files = { TempFile("single.bin") };
    form->btnSaveDevCfgClick();
    Bytes expected = SentForReply(reply);
    expected[0] = 1;
    expected[57] = 0x77;  // the record keeps what the device gave; only a write clears it
    const QByteArray saved = ReadFile(TempFile("single.bin"));
    EXPECT_EQ(devsim::ToHex(Bytes(saved.begin(), saved.end())), devsim::ToHex(expected));

    // Loaded into another device: shown and sent.
    FakeDevice other("127.0.0.2");
    Select(other, 1, false);
    single->SetEncoderDefaults();
    seams.files = { TempFile("single.bin") };
    form->btnLoadDevCfgClick();
    const auto sent = WaitEncoderDatagrams(other, 2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(devsim::ToHex(sent[1]), devsim::ToHex(SentForReply(reply)));
    EXPECT_EQ(single->Edit9->text(), "Hello");

    // Not a whole file of this encoder: nothing changes, nothing is sent, and the operator
    // is told once.
    WriteFile(TempFile("short.bin"), saved.left(112));
    WriteFile(TempFile("long.bin"), saved + QByteArray(1, '\0'));
    WriteFile(TempFile("four.bin"), QByteArray(1, '\x09') + saved.mid(1));
    WriteFile(TempFile("empty.bin"), QByteArray());
    single->SetEncoderDefaults();
    const Bytes before = SingleRecord();
    for (const char* name : { "short.bin", "long.bin", "four.bin", "empty.bin" }) {
        seams.messages.clear();
        seams.files = { TempFile(name) };
        form->btnLoadDevCfgClick();
        EXPECT_EQ(SingleRecord(), before) << name;
        EXPECT_EQ(seams.messages, QStringList { "Operation failed" }) << name;
    }
    EXPECT_LT(polltest::SentSoFar(other), 3u);
    seams.messages.clear();

    seams.files = { TempFile("none/x.bin") };
    form->btnLoadDevCfgClick();
    seams.files = { TempFile("none/x.bin") };
    form->btnSaveDevCfgClick();
    EXPECT_EQ(seams.messages, (QStringList { "文件打开失败.", "文件保存失败." }));
}

// Both encoders: A read by its Refresh, or given a file the operator loaded for it; then B,
// whose read gives no record (silent, the request echoed, one byte short); then A met again
// after it fell silent. B and A met again show nothing of A's earlier showing, the controls
// A's read disabled enabled again as made; Confirm sends B nothing, and A nothing of its
// earlier showing: each says to read the device first.
TEST_F(EncoderTabs, AConfirmCarriesNothingOfAnotherDevicesOrAnEarlierShowing)
{
    Bytes singleFile = SentForReply(SingleReply());
    singleFile[0] = kEncoderFileMark;
    Bytes fourFile = FourReply();
    fourFile[0] = kEncoder4in1FileMark;
    Bytes singleShort = SingleReply();
    singleShort.pop_back();
    Bytes fourShort = FourReply();
    fourShort.pop_back();
    const struct {
        const char* what;
        int type;
        Bytes request;
        Bytes reply;
        Bytes file;    // loaded on A in place of A's read when not empty
        Bytes answer;  // B's answer to its read; empty: silence
    } cases[] = {
        { "single, read, B silent", 1, Bytes { 0x05 }, SingleReply(), {}, {} },
        { "single, file, B echoing", 1, Bytes { 0x05 }, SingleReply(), singleFile, Bytes { 0x05 } },
        { "single, read, B one byte short", 1, Bytes { 0x05 }, SingleReply(), {}, singleShort },
        { "4-in-1, read, B silent", 9, Bytes { 0x01 }, FourReply(), {}, {} },
        { "4-in-1, file, B one byte short", 9, Bytes { 0x01 }, FourReply(), fourFile, fourShort },
        { "4-in-1, read, B echoing", 9, Bytes { 0x01 }, FourReply(), {}, Bytes { 0x01 } },
    };
    // The page of A's kind as it was made: the picture rows of the single encoder enabled
    // (A's YPbPr input disabled the first four), no name, no PID; the 4-in-1's output ids
    // empty as made, channel 4's rates as stereo has them (A's channel 4 is mono).
    const auto expectNothingOfA = [this](int type) {
        if (type == 1) {
            for (int i = 0; i < 4; ++i) {
                EXPECT_TRUE(single->ScrollBar[i]->isEnabled()) << "picture row " << i;
                EXPECT_TRUE(single->PictureEdit[i]->isEnabled()) << "picture row " << i;
            }
            EXPECT_EQ(single->Edit9->text(), QString());
            EXPECT_EQ(single->PidEdit[kPidVideo]->text(), QString());
            EXPECT_FALSE(single->RadioButton3->isChecked());
        } else {
            EXPECT_EQ(four->edtTs_Id->text(), "");
            EXPECT_EQ(four->edtOriginal_Network_Id->text(), "");
            EXPECT_FALSE(four->Ch[3].AudioRate[0]->isEnabled());
            EXPECT_TRUE(four->Ch[3].AudioRate[5]->isEnabled());
            EXPECT_EQ(four->Ch[0].Provider->text(), QString());
        }
    };
    int host = 60;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDevice a("127.0.0." + std::to_string(host++));
        if (c.file.empty())
            a.OnPrefix(c.request, c.reply);
        TDevTreeItem* nodeA = Select(a, c.type, true);
        if (!c.file.empty()) {
            WriteFile(TempFile("loaded.bin"), QByteArray(reinterpret_cast<const char*>(c.file.data()),
                                                         qsizetype(c.file.size())));
            seams.files = { TempFile("loaded.bin") };
            form->btnLoadDevCfgClick();
            // The load itself confirms the file to A.
            ASSERT_EQ(WaitEncoderDatagrams(a, 2).size(), 2u);
            ASSERT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        }
        if (c.type == 1)
            ASSERT_FALSE(single->ScrollBar[0]->isEnabled());
        else
            ASSERT_EQ(four->edtTs_Id->text(), "ABC");

        FakeDevice b("127.0.0." + std::to_string(host++));
        if (!c.answer.empty())
            b.OnPrefix(c.request, c.answer);
        Select(b, c.type, true);
        {
            SCOPED_TRACE("B");
            expectNothingOfA(c.type);
        }
        form->BitBtn2Click();
        EXPECT_EQ(EncoderDatagrams(polltest::ReceivedSoFar(b)), std::vector<Bytes> { c.request }) << "the Refresh alone";
        EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() });

        a.ClearRules();
        Click(nodeA);
        {
            SCOPED_TRACE("A met again");
            expectNothingOfA(c.type);
        }
        devicemarker::Forget(a);
        seams.messages.clear();
        form->BitBtn2Click();
        EXPECT_EQ(EncoderDatagrams(polltest::ReceivedSoFar(a)), std::vector<Bytes> {});
        EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() });
    }
}

// --- 4-in-1 encoder ----------------------------------------------------------------------

// A code read that no button of its set stands for shows none of them, whatever the read
// before showed, and an unchanged Confirm writes it back as read: the page never shows a
// choice that is not the one it sends.
TEST_F(EncoderTabs, ACodeNoButtonStandsForTicksNoneAndGoesBackAsRead)
{
    using Buttons = std::vector<QRadioButton*>;
    const auto noneTicked = [](const Buttons& buttons) {
        return std::none_of(buttons.begin(), buttons.end(), [](const QRadioButton* b) { return b->isChecked(); });
    };
    {
        SCOPED_TRACE("single channel");
        FakeDevice dev;
        dev.OnPrefix(Bytes { 0x05 }, SingleReply());
        Select(dev, 1, false);
        ASSERT_TRUE(single->RadioButton9->isChecked());
        Bytes odd = SingleReply();
        odd[24] = 9;    // GOP
        odd[32] = 5;    // broadcast
        odd[44] = 7;    // audio layer
        odd[109] = 4;   // audio interface
        dev.ClearRules();
        dev.OnPrefix(Bytes { 0x05 }, odd);
        form->BitBtn1Click();
        ASSERT_EQ(WaitEncoderDatagrams(dev, 2).size(), 2u);
        const std::pair<const char*, Buttons> sets[] = {
            { "GOP", { single->Gop[0], single->Gop[1], single->Gop[2], single->Gop[3] } },
            { "broadcast", { single->RadioButton7, single->RadioButton8 } },
            { "audio layer", { single->RadioButton9, single->RadioButton10 } },
            { "audio interface", { single->RadioButton31, single->RadioButton32 } },
        };
        for (const auto& [what, buttons] : sets)
            EXPECT_TRUE(noneTicked(buttons)) << what;
        form->BitBtn2Click();
        const auto sent = WaitEncoderDatagrams(dev, 3);
        ASSERT_EQ(sent.size(), 3u);
        EXPECT_EQ(devsim::ToHex(sent[2]), devsim::ToHex(SentForReply(odd)));
    }
    {
        SCOPED_TRACE("4-in-1");
        FakeDevice dev("127.0.0.2");
        dev.OnPrefix(Bytes { 0x01 }, FourReply());
        Select(dev, 9, true);
        ASSERT_TRUE(four->Ch[0].Gop[3]->isChecked());
        Bytes odd = FourReply();
        odd[1 + 24] = 5;   // channel 1's broadcast
        odd[1 + 36] = 7;   // its audio layer
        odd[1 + 52] = 9;   // its multiplexing
        odd[401] = 5;      // its bit-rate control
        odd[405] = 9;      // its GOP
        dev.ClearRules();
        dev.OnPrefix(Bytes { 0x01 }, odd);
        form->BitBtn1Click();
        ASSERT_EQ(WaitEncoderDatagrams(dev, 2).size(), 2u);
        const TEncoder4in1ChannelPage& ch = four->Ch[0];
        const std::pair<const char*, Buttons> sets[] = {
            { "broadcast", { ch.Video, ch.Broadcast } },
            { "audio layer", { ch.Layer1, ch.Layer2 } },
            { "multiplexing", { four->MuxYes[0], four->MuxNo[0] } },
            { "GOP", { ch.Gop[0], ch.Gop[1], ch.Gop[2], ch.Gop[3] } },
        };
        for (const auto& [what, buttons] : sets)
            EXPECT_TRUE(noneTicked(buttons)) << what;
        EXPECT_EQ(ch.RateControl->ItemIndex(), -1) << "bit-rate control";
        form->BitBtn2Click();
        const auto sent = WaitEncoderDatagrams(dev, 3);
        ASSERT_EQ(sent.size(), 3u);
        Bytes expected = odd;
        expected[0] = 0x02;
        expected[385] = 0;
        EXPECT_EQ(devsim::ToHex(sent[2]), devsim::ToHex(expected));
    }
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
}

// The output's settings on the General page: the Insert SDT pair, the four multiplexing
// pairs, the rate and the two ids, as the operator reads them.
QStringList GeneralShown(const TEncoder4in1Tab& four)
{
    QStringList shown;
    for (QRadioButton* b : { four.RadioButton29, four.RadioButton30, four.MuxYes[0], four.MuxNo[0], four.MuxYes[1],
                             four.MuxNo[1], four.MuxYes[2], four.MuxNo[2], four.MuxYes[3], four.MuxNo[3] })
        if (b->isChecked())
            shown << b->objectName();
    for (QLineEdit* e : { four.Edit21, four.edtTs_Id, four.edtOriginal_Network_Id })
        shown << e->objectName() + "=" + e->text();
    return shown;
}

// A 4-in-1 encoder never read shows no choice and no number of its output: no Insert SDT or
// multiplexing button ticked, the rate and the ids empty, on the first encoder the tab meets
// and on one met after an encoder read; the read shows what the encoder gave.
TEST_F(EncoderTabs, FourInOneNeverReadShowsNoOutputSettings)
{
    const QStringList notRead { "Edit21=", "edtTs_Id=", "edtOriginal_Network_Id=" };
    FakeDevice first;
    Select(first, 9, false);
    EXPECT_EQ(GeneralShown(*four), notRead) << "the first encoder the tab meets";

    FakeDevice read("127.0.0.2");
    read.OnPrefix(Bytes { 0x01 }, FourReply());
    Select(read, 9, true);
    ASSERT_EQ(WaitEncoderDatagrams(read, 1).size(), 1u);
    EXPECT_EQ(GeneralShown(*four),
              QStringList({ "RadioButton29", "RadioButton35", "RadioButton33", "RadioButton38", "RadioButton39",
                            "Edit21=27.5", "edtTs_Id=ABC", "edtOriginal_Network_Id=1234" }));

    FakeDevice after("127.0.0.3");
    Select(after, 9, false);
    EXPECT_EQ(GeneralShown(*four), notRead) << "an encoder met after one read";
    EXPECT_EQ(four->Params.RateMbps, 27) << "the record's default, no device's, is not shown";
}

TEST_F(EncoderTabs, FourInOneSelectionShowsDefaultsWithRedLampsAndRefreshesWhenOnline)
{
    FakeDevice offline;
    Select(offline, 9, false);
    EXPECT_EQ(CurrentSheet()->objectName(), "tabEncoder4in1_General");
    for (TYesNoShape* lamp : four->Shape)
        EXPECT_EQ(lamp->BrushColor(), QColor(kLedRed));
    EXPECT_TRUE(EncoderDatagrams(polltest::ReceivedSoFar(offline)).empty());
    EXPECT_EQ(four->Params.RateMbps, 27);
    EXPECT_EQ(four->Params.Ch[2].PmtPid, 0x28u);
    EXPECT_EQ(four->Params.Ch[2].AudioPid, 0x2Au);
    EXPECT_EQ(four->Ch[2].Pid[kPidAudio]->text(), "2a");
    EXPECT_EQ(four->Params.ProgramNumber[3], 4);
    EXPECT_EQ(four->Params.Ch[1].Provider[0], 0);
    EXPECT_EQ(four->Params.Ch[1].Provider[20], ' ');

    FakeDevice online("127.0.0.2");
    online.OnPrefix(Bytes { 0x01 }, FourReply());
    Select(online, 9, true);
    EXPECT_EQ(devsim::ToHex(EncoderDatagrams(polltest::ReceivedSoFar(online)).at(0)), "01");
    EXPECT_EQ(four->Edit21->text(), "27.5");
    EXPECT_EQ(four->edtTs_Id->text(), "ABC");
    EXPECT_TRUE(four->MuxNo[2]->isChecked());
    EXPECT_TRUE(four->Ch[0].AudioRate[1]->isChecked());  // 64 kbit/s
    EXPECT_EQ(four->Ch[0].Picture[3].Bar->value(), -1);
    EXPECT_EQ(FourRecord(), FourReply());
}

TEST_F(EncoderTabs, FourInOneRecordReadThenConfirmedGoesBackWithOnlyTwoBytesChanged)
{
    FakeDevice dev;
    dev.OnPrefix(Bytes { 0x01 }, FourReply());
    Select(dev, 9, true);
    form->BitBtn2Click();
    const auto sent = WaitEncoderDatagrams(dev, 2);
    ASSERT_EQ(sent.size(), 2u);
    Bytes expected = FourReply();
    expected[0] = 0x02;
    expected[385] = 0;
    EXPECT_EQ(devsim::ToHex(sent[1]), devsim::ToHex(expected));

    // A reply one byte short counts as none.
    Bytes changed = FourReply();
    changed[387] = 40;
    changed.pop_back();
    dev.ClearRules();
    dev.OnPrefix(Bytes { 0x01 }, changed);
    const Bytes before = FourRecord();
    form->BitBtn1Click();
    ASSERT_EQ(WaitEncoderDatagrams(dev, 3).size(), 3u);  // the selection's Refresh, Confirm, this Refresh
    EXPECT_EQ(FourRecord(), before);
    EXPECT_EQ(four->Edit21->text(), "27.5");
}

TEST_F(EncoderTabs, FourInOneConfirmConvertsEverySixEditFirst)
{
    FakeDevice dev;
    dev.OnPrefix(Bytes { 0x01 }, FourReply());
    Select(dev, 9, true);
    ASSERT_EQ(WaitEncoderDatagrams(dev, 1).size(), 1u);
    four->edtTs_Id->setText(QStringLiteral("1FFFF"));
    four->Ch[2].ProgramNumber->setText(QString());
    const uint16_t tsId = four->Params.TsId;
    form->BitBtn2Click();
    ASSERT_EQ(seams.messages.size(), 1);
    EXPECT_TRUE(seams.messages.front().endsWith(": nothing is entered. Enter a value, or read the device first."))
        << seams.messages.front().toStdString();
    EXPECT_EQ(four->Params.TsId, tsId);  // nothing converted before the bad one is kept
    EXPECT_EQ(EncoderDatagrams(polltest::ReceivedSoFar(dev)).size(), 1u) << "the Refresh alone";

    seams.messages.clear();
    four->Ch[2].ProgramNumber->setText(QStringLiteral("7"));
    form->BitBtn2Click();
    const auto sent = WaitEncoderDatagrams(dev, 2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1][391], 0xFF);
    EXPECT_EQ(sent[1][392], 0xFF);
    EXPECT_EQ(sent[1][397], 7);
    EXPECT_TRUE(seams.messages.isEmpty());

    // An emptied rate is no number: it is refused, never sent as the rate held before or 0.
    four->Edit21->clear();
    form->BitBtn2Click();
    EXPECT_EQ(seams.messages,
              QStringList { "System Output Rate: nothing is entered. Enter a value, or read the device first." });
    EXPECT_EQ(EncoderDatagrams(polltest::ReceivedSoFar(dev)).size(), 2u) << "nothing after the Confirm before";
}

// The defaults a selection shows are no device's: before a Refresh of this encoder (or a
// file) gave the bytes no control shows, Confirm sends nothing and says so, once; and a
// record read from one encoder does not go to another.
TEST_F(EncoderTabs, FourInOneConfirmSendsOnlyARecordReadFromThisEncoder)
{
    FakeDevice offline;
    Select(offline, 9, false);
    form->BitBtn2Click();
    EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() });
    EXPECT_TRUE(EncoderDatagrams(polltest::ReceivedSoFar(offline)).empty());

    FakeDevice read("127.0.0.2");
    read.OnPrefix(Bytes { 0x01 }, FourReply());
    Select(read, 9, true);
    ASSERT_EQ(WaitEncoderDatagrams(read, 1).size(), 1u);
    FakeDevice silent("127.0.0.3");
    Select(silent, 9, true);  // the defaults again, and a Refresh that gets no answer
    ASSERT_EQ(WaitEncoderDatagrams(silent, 1).size(), 1u);
    seams.messages.clear();
    form->BitBtn2Click();
    EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() });
    EXPECT_EQ(EncoderDatagrams(polltest::ReceivedSoFar(silent)).size(), 1u) << "the Refresh alone";
}

TEST_F(EncoderTabs, FourInOneRateAndChannelControlsWriteTheirFields)
{
    FakeDevice dev;
    Select(dev, 9, false);
    Encoder4in1Params& p = four->Params;
    const struct {
        const char* text;
        uint8_t mbps;
        uint16_t thousandths;
    } rates[] = { { "27.5", 27, 500 }, { "0.125", 0, 125 }, { "27.9996", 27, 1000 }, { "-1", 27, 1000 }, { "", 27, 1000 } };
    for (const auto& r : rates) {
        four->Edit21->setText(QLatin1String(r.text));
        EXPECT_EQ(p.RateMbps, r.mbps) << r.text;
        EXPECT_EQ(p.RateThousandths, r.thousandths) << r.text;
    }
    EXPECT_EQ(four->Edit21->text(), "") << "an empty rate stays empty: no number is put in";

    TEncoder4in1ChannelPage& ch = four->Ch[1];
    Encoder4in1Channel& rec = p.Ch[1];
    ch.BitRate.Edit->setText(QStringLiteral("0"));
    EXPECT_EQ(rec.BitRate, 1u);
    EXPECT_EQ(ch.BitRate.Bar->value(), 6000);
    ch.Picture[3].Edit->setText(QStringLiteral("-5"));
    EXPECT_EQ(rec.Picture[3], 0x85);
    ch.Picture[3].Edit->setText(QStringLiteral("--"));
    EXPECT_EQ(seams.messages.value(0), "Illegal Input");
    ch.AudioRate[5]->setChecked(true);
    ch.AudioMode->setValue(3);
    EXPECT_FALSE(ch.AudioRate[5]->isEnabled());
    EXPECT_TRUE(ch.AudioRate[0]->isEnabled());
    EXPECT_EQ(rec.AudioBitRate, 384u);
    ch.Gop[2]->setChecked(true);
    EXPECT_EQ(p.Gop[1], 2);
    ch.Resolution->setValue(3);
    EXPECT_EQ(rec.Resolution, 5u);
    four->MuxNo[3]->setChecked(true);
    EXPECT_EQ(p.Ch[3].Multiplexed, 0);
    four->RadioButton30->setChecked(true);
    EXPECT_EQ(p.InsertSdt, 0);
    ch.SdtOff->setChecked(true);
    EXPECT_EQ(rec.Sdt, 0);
    EXPECT_FALSE(ch.Provider->isEnabled());
}

TEST_F(EncoderTabs, FourInOnePidEditsFollowTheirRules)
{
    FakeDevice dev;
    Select(dev, 9, false);
    // Channel 2 as the defaults left it: PIDs 24 to 27, nothing typed yet.
    TEncoder4in1ChannelPage& ch = four->Ch[1];
    Encoder4in1Channel& rec = four->Params.Ch[1];
    const struct {
        int kind;
        const char* text;
        uint32_t stored;
        const char* label;
    } steps[] = {
        { kPidAudio, "1FFE", 0x1FFE, "8190" },
        { kPidVideo, "1FFE", 0x25, "8190" },  // the last audio PID: kept, the label shows it
        { kPidVideo, "1FFF", 0x21, "8191" },
        { kPidPcr, "1FFE", 0x23, "8190" },
        { kPidPmt, "1FFE", 0x20, "36" },      // the label keeps the last value taken
        { kPidVideo, "", 0x21, "" },          // the fallback, not the channel's initial 0x25
        { kPidAudio, "30", 0x30, "48" },      // and the emptied video edit gets "21"
        { kPidVideo, "30", 0x21, "48" },
    };
    uint32_t* fields[kPidKinds] = { &rec.PmtPid, &rec.VideoPid, &rec.AudioPid, &rec.PcrPid };
    for (const auto& s : steps) {
        ch.Pid[s.kind]->setText(QLatin1String(s.text));
        EXPECT_EQ(*fields[s.kind], s.stored) << s.kind << " " << s.text;
        EXPECT_EQ(ch.PidLabel[s.kind]->text(), QLatin1String(s.label)) << s.kind << " " << s.text;
    }
    // An emptied edit is refilled with the first channel's text when another one changes.
    EXPECT_EQ(ch.Pid[kPidVideo]->text(), "30");
    ch.Pid[kPidPcr]->setText(QStringLiteral("0"));
    ch.Pid[kPidPmt]->setText(QString());
    EXPECT_EQ(ch.Pid[kPidPcr]->text(), "23");
    EXPECT_EQ(rec.PcrPid, 0x23u);
    EXPECT_EQ(rec.PmtPid, 0x20u);
}

TEST_F(EncoderTabs, FourInOneFilesSaveAndLoadByteForByte)
{
    FakeDevice dev;
    dev.OnPrefix(Bytes { 0x01 }, FourReply());
    Select(dev, 9, true);
    seams.files = { TempFile("four.bin") };
    form->btnSaveDevCfgClick();
    Bytes expected = FourReply();
    expected[0] = 9;
    const QByteArray saved = ReadFile(TempFile("four.bin"));
    EXPECT_EQ(devsim::ToHex(Bytes(saved.begin(), saved.end())), devsim::ToHex(expected));
    EXPECT_EQ(four->Params.Command, 9);

    FakeDevice other("127.0.0.2");
    Select(other, 9, false);
    const Bytes defaults = FourRecord();
    WriteFile(TempFile("four412.bin"), saved.left(412));
    WriteFile(TempFile("four414.bin"), saved + QByteArray(1, '\0'));
    WriteFile(TempFile("single.bin"), QByteArray(1, '\x01') + saved.mid(1));
    WriteFile(TempFile("empty.bin"), QByteArray());
    for (const char* name : { "four412.bin", "four414.bin", "single.bin", "empty.bin" }) {
        seams.messages.clear();
        seams.files = { TempFile(name) };
        form->btnLoadDevCfgClick();
        EXPECT_EQ(FourRecord(), defaults) << name;
        EXPECT_EQ(seams.messages, QStringList { "Operation failed" }) << name;
    }
    EXPECT_TRUE(EncoderDatagrams(polltest::ReceivedSoFar(other)).empty());
    seams.messages.clear();

    seams.files = { TempFile("four.bin") };
    form->btnLoadDevCfgClick();
    const auto sent = WaitEncoderDatagrams(other, 1);
    ASSERT_EQ(sent.size(), 1u);
    expected[0] = 0x02;
    expected[385] = 0;
    EXPECT_EQ(devsim::ToHex(sent[0]), devsim::ToHex(expected));
    EXPECT_EQ(four->Ch[0].Provider->text(), "Prov");
    EXPECT_TRUE(seams.messages.isEmpty());
}

TEST_F(EncoderTabs, CustomerVariantHidesResolutionAndRateControl)
{
    four->FormShow();  // the delivered resource reads "Customer"
    EXPECT_FALSE(four->Ch[0].Resolution->isHidden());
    four->ApplyCustomerVariant(QStringLiteral("Customer1"));
    for (const TEncoder4in1ChannelPage& ch : four->Ch) {
        EXPECT_TRUE(ch.Resolution->isHidden());
        EXPECT_TRUE(ch.RateControl->isHidden());
        for (QLabel* label : ch.ResolutionLabels)
            EXPECT_TRUE(label->isHidden());
    }
    EXPECT_EQ(four->Ch[3].ResolutionLabels[5]->objectName(), "Label180");
}

TEST_F(EncoderTabs, AnAlarmPollPaintsTheFourLamps)
{
    FakeDevice dev;
    dev.OnPrefix(Bytes { 0x01 }, FourReply());
    // The alarm list of kind 70 with channel 2's alarm (code 5).
    dev.OnPrefix(Hex("47 95"), Hex("47 95 46 01 05 00"));
    const StatusThreadFactory old = SetStatusThreadFactory({});
    InstallStatusThread();
    // The thread takes up the nodes after the tree's first one.
    Click(AddDevice(AddFreqPointNode(), 9, dev.Ip(), dev.Port()));
    for (TYesNoShape* lamp : four->Shape)
        ASSERT_EQ(lamp->BrushColor(), QColor(kLedRed));
    // The status thread starts with the window's first showing; the poll's findings reach
    // the lamps in one step on the user-interface thread.
    form->FormShow();
    while (four->Shape[0]->BrushColor() != QColor(kLedGreen))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const QColor expected[4] = { kLedGreen, kLedRed, kLedGreen, kLedGreen };
    for (int lamp = 0; lamp < 4; ++lamp)
        EXPECT_EQ(four->Shape[lamp]->BrushColor(), expected[lamp]) << lamp;
    Close();
    GetDevMange().Remove(dev.Ip().c_str(), 9);
    SetStatusThreadFactory(old);
}

} // namespace
