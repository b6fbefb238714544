#include "platform/gui/DeviceCall.h"
#include "Partial/HdEncoder/HdEncoderFrame.h"

#include "common/Partial/IpEncoder/EncoderTestSupport.h"

#include "DEVFRAME/DevRegistry.h"
#include "devsim/FakeDevice.h"
#include "support/DeviceMarker.h"
#include "support/DialogSeams.h"
#include "support/GivenUpWrites.h"
#include "support/LabelledControls.h"
#include "support/PostInput.h"
#include "z/ctrls/ExtrScrollBar.h"
#include "z/ctrls/IPEdit.h"
#include "z/ctrls/RadioGroup.h"
#include "z/devnode.h"
#include "z/uitext.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace encodertest;

Bytes LittleEndian32(int value)
{
    const auto v = uint32_t(value);
    return { uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24) };
}

Bytes Name(const std::string& text) { return encodertest::Name(text, 21); }

// Bytes 20 to 103 of both records: VBR, 10000 kbit/s, 384, 48 KHz, layer2, dual channel,
// 128/127/254, hue -5, broadcast, "ZM", "News", PIDs 100/101/102/1FFF, reserved A5 5A.
const Bytes kMiddle = Concat({ Hex("01 00 00 00 10 27 00 00 05 00 00 00 00 00 00 00 01 00 00 00 02 00 00 00"
                                   "80 7F FE FB 01 00 00 00"),
                               Name("ZM"), Name("News"), Hex("00 01 01 01 02 01 FF 1F A5 5A") });
// HDMI, port HDMI, 720P, NTSC, reserved C1 C2, program 258; 192.168.1.10, port 5000,
// TSID 0xABCD, IP out, E1 1 and 3, 99999 kbit/s, ONID 0x1234.
const Bytes kHdRecord = Concat({ Hex("04 00 00 00 03 00 00 00 01 00 00 00 02 00 00 00 C1 C2 02 01"), kMiddle,
                                 Hex("C0 A8 01 0A 88 13 CD AB 01 00 00 00 01 00 00 00 00 00 00 00 01 00 00 00"
                                     "00 00 00 00 9F 86 01 00 34 12 00 00") });
// SDI HD, SDICH1, 1080I, PAL, reserved D1..D4; TSID 2, 20000 kbit/s.
const Bytes kD77Record = Concat({ Hex("03 00 00 00 05 00 00 00 00 00 00 00 01 00 00 00 D1 D2 D3 D4"), kMiddle,
                                  Hex("02 00 20 4E 00 00") });
const Bytes kOutput1 = Hex("C0 A8 01 0A 88 13 00 00 00 00 00 00");  // 192.168.1.10:5000, on
const Bytes kOutput2 = Hex("E1 00 00 05 89 13 00 00 07 00 00 00");  // 225.0.0.5:5001, off (code 7)

std::vector<QString> Texts(const TRadioGroup* group)
{
    std::vector<QString> texts;
    for (int i = 0; i < group->Count(); ++i)
        texts.push_back(group->Item(i));
    return texts;
}

std::vector<QString> Texts(const QComboBox* list)
{
    std::vector<QString> texts;
    for (int i = 0; i < list->count(); ++i)
        texts.push_back(list->itemText(i));
    return texts;
}

// The operator clicks an item of a radio group.
void Click(TRadioGroup* group, const QString& text)
{
    for (int i = 0; i < group->Count(); ++i) {
        if (group->Item(i) == text) {
            group->Button(i)->click();
            return;
        }
    }
    FAIL() << text.toStdString();
}

// Every request goes to the selected device; the page's own port stays silent.
class HdPage : public SelectedDeviceTest {
protected:
    void Start(TfmHigh_definition_encoder* page, const Bytes& record)
    {
        SetLanguage(kLangEnglish);
        m_page.reset(page);
        m_type = uint8_t(page->Model().Layout->Type);
        m_selected.Select(m_type, "127.0.0.1", m_dev.Port());
        m_store = std::make_unique<RecordStore>(record);
        Answer(Hex("FB FF FF FF"));
        // As the main window makes a page: its controls, then the device it shows.
        m_page->SetAddress("127.0.0.1", 0);
        m_page->InitFrame();
        m_page->SetAddress("127.0.0.1", m_ownPort.Port());
    }

    // The device answers every request: the record from its store, the gain given (four
    // bytes), TTL 32, byte parameter 1, the two outputs.
    void Answer(const Bytes& gain)
    {
        m_dev.ClearRules();
        m_store->Install(m_dev, Cmd(0x01), Cmd(0x02));
        m_dev.OnPrefix(Cmd(0x03), Concat({ Cmd(0x03), gain }));
        m_dev.OnPrefix(Cmd(0x08), Concat({ Cmd(0x08), Hex("20") }));  // TTL 32
        m_dev.OnPrefix(Cmd(0x05), Concat({ Cmd(0x05), Hex("01") }));  // byte parameter 1
        m_dev.OnPrefix(Hex("47 77 0A 01"), Concat({ Hex("47 77 0A 01"), kOutput1 }));
        m_dev.OnPrefix(Hex("47 77 0A 02"), Concat({ Hex("47 77 0A 02"), kOutput2 }));
        // Side writes are answered with their own header, an output's with its number.
        for (uint8_t command : { 0x04, 0x06, 0x09 })
            m_dev.OnPrefix(Cmd(command), Cmd(command));
        for (const char* output : { "47 77 0B 01", "47 77 0B 02" })
            m_dev.OnPrefix(Hex(output), Hex(output));
    }

    Bytes Cmd(uint8_t command) const { return Bytes { 0x47, m_type, command }; }
    bool IsD77() const { return m_page->Model().TwoIpOutputs; }
    // Gain, TTL and the record; the two-output encoder adds the byte parameter and two outputs.
    size_t GetCount() const { return IsD77() ? 6 : 3; }

    void GetRecord(const Bytes& record)
    {
        m_store->SetRecord(record);
        devicemarker::Forget(m_dev);
        m_page->btnGetClick();
        ASSERT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
        // Forgotten once answered.
        ASSERT_EQ(Seen(m_dev, GetCount()).size(), GetCount());
        m_dev.ClearReceived();
    }

    std::vector<std::string> SetAndSeen(size_t count)
    {
        m_dev.ClearReceived();
        m_page->btnSetClick();
        return Seen(m_dev, count);
    }

    std::string SetOf(const Bytes& record) const { return HexOf(Concat({ Cmd(0x02), record })); }
    // What a Set sends when the TTL and gain stay as the device gave them (32 and -5).
    std::vector<std::string> SetWithSidesAsRead(const std::string& set) const
    {
        return { set, HexOf(Concat({ Cmd(0x09), Hex("20") })), HexOf(Concat({ Cmd(0x04), Hex("FB FF FF FF") })) };
    }

    void ExpectSetOnlyAfterAReadOfThisDevice(const Bytes& record)
    {
        SelectedDeviceTest::ExpectSetOnlyAfterAReadOfThisDevice(
            *m_page, m_type, [this] { m_page->btnGetClick(); }, [this] { m_page->btnSetClick(); },
            [this, record] { GetRecord(record); }, { &m_dev });
    }

    FakeDevice m_dev;
    FakeDevice m_ownPort;
    std::unique_ptr<RecordStore> m_store;
    std::unique_ptr<TfmHigh_definition_encoder> m_page;
    uint8_t m_type = 0;
};

class HdEncoderPage : public HdPage {
protected:
    HdEncoderPage() { Start(new TfmHigh_definition_encoder(&m_owner), kHdRecord); }
    TfmHigh_definition_encoder& page() { return *m_page; }
};

class D77Page : public HdPage {
protected:
    D77Page() { Start(new TfmD77(&m_owner), kD77Record); }
    TfmHigh_definition_encoder& page() { return *m_page; }
};

TEST_F(HdEncoderPage, InitFrameLeavesTheDesignStateAndTouchesNoDevice)
{
    EXPECT_EQ(page().GetDevType(), 97);
    EXPECT_EQ(page().pgcParam->tabText(0), "Video Parameters");
    EXPECT_EQ(page().pgcParam->tabText(2), "System Parameters");
    EXPECT_EQ(page().pgcParam->currentWidget(), page().tabVideo);
    EXPECT_EQ(Texts(page().rgVideoInputMode),
              (std::vector<QString> { "CVBS", "SVideo", "YPbPr", "SDI HD", "HDMI", "SDI SD" }));
    EXPECT_EQ(Texts(page().rgVideoFieldMode), (std::vector<QString> { "PAL", "NTSC" }));
    EXPECT_EQ(Texts(page().cbAudioInputPort),
              (std::vector<QString> { "RCA", "XLR", "AES/EBC", "HDMI", "SDICH0", "SDICH1" }));
    EXPECT_EQ(page().rgVideoInputMode->ItemIndex(), 0);
    EXPECT_EQ(page().rgResolution->ItemIndex(), 0);
    // The rules have not run: CVBS is chosen and the resolution is still enabled.
    EXPECT_TRUE(page().rgResolution->isEnabled());
    EXPECT_FALSE(page().cbAudioLayer->isEnabled());
    EXPECT_EQ(page().scbVideoBrightness->GetMax(), 254);
    EXPECT_EQ(page().scbVideoHue->GetMin(), -128);
    EXPECT_EQ(page().scbOutput_stream->GetMax(), 99999);
    EXPECT_EQ(page().scbVideo_stream->GetMax(), 20000);
    EXPECT_TRUE(page().pnlOutput_stream->isHidden());
    EXPECT_TRUE(page().chkEnableInsertNIT->isHidden());
    EXPECT_EQ(page().lblVideo_stream->text(), "Video Bitrate(Kbps)  ");
    EXPECT_EQ(UnnamedControls(m_page.get()), QStringList());
    EXPECT_EQ(Settled(m_dev), 0u);
}

TEST_F(HdEncoderPage, GetOfHdmiShowsTheRecordAndTheRulesOfItsInput)
{
    m_page->btnGetClick();
    EXPECT_EQ(Seen(m_dev, 3), (std::vector<std::string> { "47 61 03", "47 61 08", "47 61 01" }));
    EXPECT_EQ(Settled(m_ownPort), 0u);
    EXPECT_TRUE(m_seams.messages.isEmpty());

    EXPECT_EQ(page().rgVideoInputMode->ItemIndex(), 4);
    EXPECT_EQ(Texts(page().cbAudioInputPort), (std::vector<QString> { "RCA", "XLR", "AES/EBC", "HDMI" }));
    EXPECT_EQ(page().cbAudioInputPort->currentText(), "HDMI");
    EXPECT_FALSE(page().rgResolution->isEnabled());
    EXPECT_FALSE(page().rgVideoFieldMode->isEnabled());
    EXPECT_EQ(page().rgVideoFieldMode->title(), "field frequency");
    EXPECT_EQ(Texts(page().rgVideoFieldMode), (std::vector<QString> { "50Hz", "60Hz" }));
    EXPECT_EQ(page().rgVideoFieldMode->ItemIndex(), 1);
    EXPECT_FALSE(page().pnlVideoBrightness->isEnabled());
    EXPECT_FALSE(page().lblVideoHue->isEnabled());
    EXPECT_TRUE(page().cbAudioBitRate->isEnabled());
    EXPECT_FALSE(page().cbAudioSamplingFreq->isEnabled());

    EXPECT_EQ(page().edtPMTPID->text(), "100");
    EXPECT_EQ(page().edtPCRPID->text(), "1FFF");
    EXPECT_EQ(page().edtTrans_stream_id->text(), "ABCD");
    EXPECT_EQ(page().edtOrg_network_id->text(), "1234");
    EXPECT_EQ(page().edtPrg_number->text(), "258");
    EXPECT_EQ(page().edtPort->text(), "5000");
    EXPECT_EQ(page().edtprovider_name->text(), "ZM");
    EXPECT_EQ(page().ipEdit->GetIP(), 0xC0A8010Au);
    EXPECT_TRUE(page().chkOut_Enable->isChecked());
    EXPECT_TRUE(page().chkChannelOut[0]->isChecked());
    EXPECT_FALSE(page().chkChannelOut[1]->isChecked());
    EXPECT_TRUE(page().chkChannelOut[2]->isChecked());
    EXPECT_EQ(page().scbVideoHue->GetPosition(), -5);
    EXPECT_EQ(page().scbVideoSaturation->GetPosition(), 254);
    EXPECT_EQ(page().scbOutput_stream->GetPosition(), 99999);
    EXPECT_EQ(page().scbVideo_stream->GetPosition(), 10000);
    EXPECT_EQ(page().scbAudio_gain->GetPosition(), -5);
    EXPECT_EQ(page().CsedtTTL->value(), 32);
    EXPECT_EQ(page().cbAudioBitRate->currentText(), "384");
    EXPECT_EQ(page().rgBitrateCtrlMode->ItemIndex(), 1);
}

TEST_F(HdEncoderPage, UnchangedSetWritesWhatWasReadAtTheSelectedPort)
{
    GetRecord(kHdRecord);
    EXPECT_EQ(SetAndSeen(3), (std::vector<std::string> { SetOf(kHdRecord), "47 61 09 20", "47 61 04 FB FF FF FF" }));
    EXPECT_EQ(Settled(m_ownPort), 0u);
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

TEST_F(HdEncoderPage, SideValuesTravelInTheirOwnMessages)
{
    GetRecord(kHdRecord);
    page().scbAudio_gain->SetPosition(-11);
    page().CsedtTTL->setValue(64);
    EXPECT_EQ(SetAndSeen(3), (std::vector<std::string> { SetOf(kHdRecord), "47 61 09 40", "47 61 04 F5 FF FF FF" }));
}

TEST_F(HdEncoderPage, SideValuesThatWereNotReadAreNotWritten)
{
    GetRecord(kHdRecord);
    // Neither the gain nor the time-to-live answers with its value; the record does.
    m_dev.ClearRules();
    m_store->Install(m_dev, Cmd(0x01), Cmd(0x02));
    m_dev.OnPrefix(Cmd(0x03), Cmd(0x07));
    m_dev.OnPrefix(Cmd(0x08), Cmd(0x07));
    m_dev.OnPrefix(Cmd(0x04), Cmd(0x04));
    m_dev.OnPrefix(Cmd(0x09), Cmd(0x09));
    m_dev.ClearReceived();
    m_owner.show();
    m_page->btnGetClick();
    EXPECT_TRUE(m_seams.messages.isEmpty());
    // Neither shows what the earlier read brought.
    QLineEdit* gain = page().scbAudio_gain->Edit;
    EXPECT_EQ(gain->text(), "");
    EXPECT_TRUE(page().CsedtTTL->text().trimmed().isEmpty()) << page().CsedtTTL->text().toStdString();
    // Shown and laid out, or left by the operator, the gain stays blank and no box shows.
    auto* tabs = m_page->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(page().pnlAudio_gain))
            tabs->setCurrentIndex(i);
    ASSERT_TRUE(RunUntil([&] { return page().pnlAudio_gain->isVisible(); }));
    page().pnlAudio_gain->resize(page().pnlAudio_gain->size() + QSize(10, 0));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(gain->text(), "");
    gain->setFocus(Qt::TabFocusReason);
    page().btnGet->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(gain->text(), "");
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    EXPECT_EQ(SetAndSeen(1), std::vector<std::string> { SetOf(kHdRecord) });
    EXPECT_EQ(Settled(m_dev), 1u) << "a side value was written";
    // What was left out is said.
    EXPECT_EQ(m_seams.messages, QStringList { ReadTheDeviceFirstText() });

    // Once the operator sets them, they go, and nothing is said.
    m_seams.messages.clear();
    page().CsedtTTL->setValue(64);
    page().scbAudio_gain->ScrollBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_NE(gain->text(), "");
    EXPECT_EQ(SetAndSeen(3), (std::vector<std::string> { SetOf(kHdRecord), "47 61 09 40",
                                                         HexOf(Concat({ Cmd(0x04), LittleEndian32(
                                                                 page().scbAudio_gain->GetPosition()) })) }));
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
}

TEST_F(HdEncoderPage, ThePortListFollowsTheVideoInputAndUnknownPortsAreKept)
{
    // CVBS with the SDI port 4: no list item, the port goes back as read.
    const Bytes cvbs = Patched(kHdRecord, 0, Hex("00 00 00 00 04"));
    GetRecord(cvbs);
    EXPECT_EQ(Texts(page().cbAudioInputPort), (std::vector<QString> { "RCA", "XLR", "AES/EBC" }));
    EXPECT_EQ(page().cbAudioInputPort->currentIndex(), -1);
    EXPECT_FALSE(page().rgResolution->isEnabled());
    EXPECT_TRUE(page().rgVideoFieldMode->isEnabled());
    EXPECT_EQ(page().rgVideoFieldMode->title(), "Video Field Mode");
    EXPECT_EQ(SetAndSeen(3), SetWithSidesAsRead(SetOf(cvbs)));

    // Codes no group knows: the groups show nothing and the codes go back.
    const Bytes odd = Patched(Patched(kHdRecord, 0, Hex("09 00 00 00 07")), 8, Hex("08 00 00 00 03"));
    GetRecord(odd);
    EXPECT_EQ(page().rgVideoInputMode->ItemIndex(), -1);
    EXPECT_EQ(page().rgResolution->ItemIndex(), -1);
    EXPECT_EQ(page().rgVideoFieldMode->ItemIndex(), -1);
    EXPECT_EQ(page().cbAudioInputPort->currentIndex(), -1);
    EXPECT_EQ(SetAndSeen(3), SetWithSidesAsRead(SetOf(odd)));
}

TEST_F(HdEncoderPage, ClicksApplyTheRules)
{
    GetRecord(Patched(kHdRecord, 0, Hex("00 00 00 00 00 00 00 00 03")));  // CVBS, RCA, 480I
    Click(page().rgVideoInputMode, "YPbPr");
    EXPECT_EQ(page().rgResolution->Item(page().rgResolution->ItemIndex()), "1080I");
    EXPECT_FALSE(FindRadioButtonByObject(page().rgResolution, 2)->isEnabled());
    EXPECT_FALSE(FindRadioButtonByObject(page().rgResolution, 3)->isEnabled());
    EXPECT_TRUE(FindRadioButtonByObject(page().rgResolution, 0)->isEnabled());
    EXPECT_EQ(FindRadioButtonByObject(page().rgResolution, 7), nullptr);
    EXPECT_EQ(page().rgVideoFieldMode->title(), "field frequency");
    EXPECT_FALSE(page().pnlVideoHue->isEnabled());

    Click(page().rgVideoInputMode, "SDI SD");
    EXPECT_EQ(page().cbAudioInputPort->currentText(), "SDICH1");
    Click(page().rgVideoInputMode, "HDMI");
    EXPECT_EQ(page().cbAudioInputPort->currentText(), "HDMI");
    const std::vector<std::string> seen = SetAndSeen(3);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].substr(0, 23), "47 61 02 04 00 00 00 03");
    EXPECT_EQ(seen, SetWithSidesAsRead(seen[0]));

    // SDI HD with 576I: the group keeps its own caption and items, and is disabled.
    GetRecord(Patched(kHdRecord, 0, Hex("00 00 00 00 00 00 00 00 02")));  // CVBS, 576I
    Click(page().rgVideoInputMode, "SDI HD");
    EXPECT_EQ(page().rgVideoFieldMode->title(), "Video Field Mode");
    EXPECT_EQ(Texts(page().rgVideoFieldMode), (std::vector<QString> { "PAL", "NTSC" }));
    EXPECT_FALSE(page().rgVideoFieldMode->isEnabled());
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

TEST_F(HdEncoderPage, EditsTravelInTheirFieldsAndTooWideValuesAreRefused)
{
    GetRecord(kHdRecord);
    page().scbVideoHue->SetPosition(-128);
    page().edtPrg_number->setText("65535");
    page().chkChannelOut[3]->setChecked(true);
    page().edtprogram_name->setText(QString(21, 'Q'));
    Bytes expected = Patched(kHdRecord, 47, Hex("80"));
    expected = Patched(expected, 18, Hex("FF FF"));
    expected = Patched(expected, 128, Hex("01 00 00 00"));
    expected = Patched(expected, 73, Bytes(21, 'Q'));
    EXPECT_EQ(SetAndSeen(3), SetWithSidesAsRead(SetOf(expected)));

    struct Case {
        const char* edit;
        const char* text;
        const char* message;
    } const cases[] = {
        { "edtPrg_number", "70000", "'70000' is out of range for Program Number (0 to 65535)" },
        { "edtPort", "65536", "'65536' is out of range for Port (0 to 65535)" },
        { "edtVideoPID", "10000", "'10000' is out of range for Video PID(0x) (0 to 65535)" },
        { "edtprovider_name", "ABCDEFGHIJKLMNOPQRSTUV",
          "Provider Name: the text is 22 bytes long; the device stores at most 21" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        m_seams.messages.clear();
        GetRecord(kHdRecord);
        m_page->findChild<QLineEdit*>(c.edit)->setText(c.text);
        m_page->btnSetClick();
        EXPECT_EQ(m_seams.messages, QStringList { c.message });
        EXPECT_EQ(Settled(m_dev), 0u);
    }
}

TEST_F(HdEncoderPage, FailuresShowOneMessage)
{
    GetRecord(kHdRecord);
    page().edtPort->setText("7");
    // The record does not come: nothing changes, the side values neither.
    m_dev.ClearRules();
    m_dev.OnPrefix(Cmd(0x03), Concat({ Cmd(0x03), Hex("01 00 00 00") }));
    m_dev.OnPrefix(Cmd(0x08), Concat({ Cmd(0x08), Hex("07") }));
    m_dev.OnPrefix(Cmd(0x01), Concat({ Cmd(0x01), Bytes(kHdRecord.begin(), kHdRecord.end() - 1) }));
    m_page->btnGetClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    EXPECT_EQ(page().edtPort->text(), "7");
    EXPECT_EQ(page().scbAudio_gain->GetPosition(), -5);
    EXPECT_EQ(page().CsedtTTL->value(), 32);

    // The record is not taken: the side messages are not sent.
    m_seams.messages.clear();
    m_dev.ClearRules();
    m_dev.OnPrefix(Cmd(0x02), Cmd(0x01));
    EXPECT_EQ(SetAndSeen(1), std::vector<std::string> { SetOf(Patched(kHdRecord, 108, Hex("07 00"))) });
    EXPECT_EQ(Settled(m_dev), 1u);
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
}

// An edit the record needs left empty is refused naming its field; nothing is sent.
TEST_F(HdEncoderPage, AnEditLeftEmptyIsRefusedNamingItsField)
{
    const std::pair<const char*, const char*> cases[] = {
        { "edtVideoPID", "Video PID(0x)" }, { "edtPMTPID", "PMT PID" },
        { "edtOrg_network_id", "Original Network ID(0x)" }, { "edtPort", "Port" },
        { "edtPrg_number", "Program Number" },
    };
    for (const auto& [name, field] : cases) {
        SCOPED_TRACE(name);
        m_seams.messages.clear();
        GetRecord(kHdRecord);
        m_page->findChild<QLineEdit*>(name)->clear();
        m_page->btnSetClick();
        EXPECT_EQ(m_seams.messages,
                  QStringList { QString(field) + ": nothing is entered. Enter a value, or read the device first." });
        EXPECT_EQ(Settled(m_dev), 0u);
    }
}

// The page holds the record and the gain as the device has them: a Set the device did not
// take changes nothing held. Broadcast 01 01 01 01 and a gain of 20 (the slider shows its
// end, 11) are read; the operator unticks the box, moves the gain to 5 and sets; ticks the
// box again, moves the gain back to 11 and sets to a device that answers. What the device
// still holds goes back, and only what it took is replaced by the operator's choice.
TEST_F(HdEncoderPage, ASetTheDeviceDidNotTakeChangesNothingTheNextSetSends)
{
    const Bytes read = Patched(kHdRecord, 48, Hex("01 01 01 01"));
    const std::string ttl = "47 61 09 20";
    struct Case {
        const char* name;
        std::function<void()> answer;  // how the device meets the first Set
        size_t firstSent;                     // the writes of the first Set that went out
        const char* message;
        Bytes broadcast, gain;                // what the second Set carries
    } const cases[] = {
        { "silent", [this] { m_dev.ClearRules(); }, 1, "Operation failed", Hex("01 01 01 01"),
          Hex("14 00 00 00") },
        { "takes the record, not the gain",
          [this] {
              m_dev.ClearRules();
              m_store->Install(m_dev, Cmd(0x01), Cmd(0x02));
              m_dev.OnPrefix(Cmd(0x09), Cmd(0x09));
          },
          3, "Operation failed", Hex("01 00 00 00"), Hex("14 00 00 00") },
        { "takes everything", [] {}, 3, nullptr, Hex("01 00 00 00"), Hex("0B 00 00 00") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Answer(Hex("14 00 00 00"));
        m_seams.messages.clear();
        GetRecord(read);
        ASSERT_TRUE(page().chkBroadcast->isChecked());
        ASSERT_EQ(page().scbAudio_gain->GetPosition(), 11);

        page().chkBroadcast->click();
        page().scbAudio_gain->SetPosition(5);
        c.answer();
        const std::vector<std::string> first = { SetOf(Patched(read, 48, Hex("00 00 00 00"))), ttl,
                                                 "47 61 04 05 00 00 00" };
        EXPECT_EQ(SetAndSeen(c.firstSent), std::vector<std::string>(first.begin(), first.begin() + c.firstSent));
        EXPECT_EQ(m_seams.messages, c.message ? QStringList { c.message } : QStringList {});
        m_seams.messages.clear();

        page().chkBroadcast->click();
        page().scbAudio_gain->SetPosition(11);
        Answer(Hex("14 00 00 00"));
        EXPECT_EQ(SetAndSeen(3), (std::vector<std::string> { SetOf(Patched(read, 48, c.broadcast)), ttl,
                                                             HexOf(Concat({ Cmd(0x04), c.gain })) }));
        EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    }
}

// A device that does not answer at all: Get asks for the gain only, shows the failure
// once and the page keeps what it showed.
TEST_F(HdEncoderPage, ASilentDeviceIsAskedOnceAndShowsOneFailure)
{
    GetRecord(kHdRecord);
    m_dev.ClearRules();
    m_page->btnGetClick();
    EXPECT_EQ(Settled(m_dev), 1u);
    EXPECT_EQ(HexOf(m_dev.Received()[0].bytes), "47 61 03");
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    EXPECT_EQ(page().edtPort->text(), "5000");
    EXPECT_EQ(page().scbAudio_gain->GetPosition(), -5);
    EXPECT_EQ(page().CsedtTTL->value(), 32);
}

TEST_F(HdEncoderPage, SetSendsOnlyARecordReadFromTheDeviceShown) { ExpectSetOnlyAfterAReadOfThisDevice(kHdRecord); }
TEST_F(D77Page, SetSendsOnlyARecordReadFromTheDeviceShown) { ExpectSetOnlyAfterAReadOfThisDevice(kD77Record); }

// Escape while the device waits to take the time-to-live: no box, nothing more, and the
// report list says the Set stopped after the record.
TEST_F(HdEncoderPage, ASetGivenUpAtTheTimeToLiveLeavesALineAndNoBox)
{
    GetRecord(kHdRecord);
    givenup::ReportLines report;
    m_page->SetMainInterface(&report);
    m_owner.show();
    m_dev.ClearRules();
    m_store->Install(m_dev, Cmd(0x01), Cmd(0x02));  // the record is taken, 47 61 09 is not answered
    m_dev.ClearReceived();
    givenup::EscapeAtStep(page().btnSet, m_dev, Cmd(0x09), [this] { m_page->btnSetClick(); });
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    EXPECT_EQ(report.messages, QStringList { "Set given up after step 1 of 3" });
    EXPECT_EQ(Settled(m_dev), 2u) << "the record and the time-to-live, not the gain";
    m_page->SetMainInterface(nullptr);
}

TEST_F(D77Page, GetReadsEverySideValueThenTheRecord)
{
    m_page->btnGetClick();
    EXPECT_EQ(Seen(m_dev, 6), (std::vector<std::string> { "47 77 03", "47 77 05", "47 77 08", "47 77 0A 01",
                                                           "47 77 0A 02", "47 77 01" }));
    EXPECT_TRUE(m_seams.messages.isEmpty());
    EXPECT_EQ(page().ipEdit_n[0]->GetIP(), 0xC0A8010Au);
    EXPECT_EQ(page().edtPort_n[0]->text(), "5000");
    EXPECT_TRUE(page().chkEnableOut_n[0]->isChecked());
    EXPECT_EQ(page().ipEdit_n[1]->GetIP(), 0xE1000005u);
    EXPECT_EQ(page().edtPort_n[1]->text(), "5001");
    EXPECT_FALSE(page().chkEnableOut_n[1]->isChecked());
    EXPECT_EQ(page().rgVideoInputMode->ItemIndex(), 3);
    EXPECT_EQ(page().cbAudioInputPort->currentText(), "SDICH1");
    // SDI HD at 1080I runs at a field frequency.
    EXPECT_EQ(page().rgVideoFieldMode->title(), "field frequency");
    EXPECT_EQ(page().edtTrans_stream_id->text(), "2");
    EXPECT_EQ(page().edtprogram_name->text(), "News");
}

TEST_F(D77Page, UnchangedSetWritesEverythingAsRead)
{
    GetRecord(kD77Record);
    EXPECT_EQ(SetAndSeen(6), (std::vector<std::string> { SetOf(kD77Record), "47 77 09 20", "47 77 04 FB FF FF FF",
                                                         "47 77 06 01", HexOf(Concat({ Hex("47 77 0B 01"), kOutput1 })),
                                                         HexOf(Concat({ Hex("47 77 0B 02"), kOutput2 })) }));
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

TEST_F(D77Page, OutputsFollowTheirControls)
{
    GetRecord(kD77Record);
    page().chkEnableOut_n[0]->setChecked(false);
    page().chkEnableOut_n[1]->setChecked(true);
    page().edtPort_n[1]->setText("6000");
    auto seen = SetAndSeen(6);
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[4], "47 77 0B 01 C0 A8 01 0A 88 13 00 00 01 00 00 00");
    EXPECT_EQ(seen[5], "47 77 0B 02 E1 00 00 05 70 17 00 00 00 00 00 00");

    // Unticking output 2 turns it off.
    page().chkEnableOut_n[1]->setChecked(false);
    seen = SetAndSeen(6);
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[5], "47 77 0B 02 E1 00 00 05 70 17 00 00 01 00 00 00");
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

TEST_F(D77Page, AnOutputThatWasNotReadIsNotWritten)
{
    GetRecord(kD77Record);
    m_dev.ClearRules();
    m_store->Install(m_dev, Cmd(0x01), Cmd(0x02));
    for (uint8_t command : { 0x04, 0x06, 0x09 })
        m_dev.OnPrefix(Cmd(command), Cmd(command));
    for (const char* output : { "47 77 0B 01", "47 77 0B 02" })
        m_dev.OnPrefix(Hex(output), Hex(output));
    m_dev.OnPrefix(Cmd(0x03), Concat({ Cmd(0x03), Hex("FB FF FF FF") }));
    m_dev.OnPrefix(Cmd(0x08), Concat({ Cmd(0x08), Hex("20") }));
    m_dev.OnPrefix(Hex("47 77 0A 01"), Concat({ Hex("47 77 0A 01"), kOutput1 }));
    // Output 2 answers with another output's header; the byte parameter answers too short.
    m_dev.OnPrefix(Hex("47 77 0A 02"), Concat({ Hex("47 77 0A 01"), kOutput2 }));
    m_dev.OnPrefix(Cmd(0x05), Cmd(0x05));
    m_dev.ClearReceived();
    m_page->btnGetClick();
    EXPECT_TRUE(m_seams.messages.isEmpty());
    // Output 2 shows blank, not what the earlier read brought.
    EXPECT_TRUE(page().ipEdit_n[1]->GetBlank());
    EXPECT_EQ(page().edtPort_n[1]->text(), "");
    EXPECT_FALSE(page().chkEnableOut_n[1]->isChecked());
    EXPECT_EQ(SetAndSeen(4), (std::vector<std::string> { SetOf(kD77Record), "47 77 09 20", "47 77 04 FB FF FF FF",
                                                         HexOf(Concat({ Hex("47 77 0B 01"), kOutput1 })) }));
    EXPECT_EQ(Settled(m_dev), 4u) << "output 2 or the byte parameter was written";
    // The byte parameter is shown nowhere: the Set that leaves it out says so.
    EXPECT_EQ(m_seams.messages, QStringList { "Read the device first." });

    // A port the operator types for output 2 with its address left empty: an empty address
    // is no 0.0.0.0. The address's own error, and nothing is sent.
    page().edtPort_n[1]->setText("5002");
    m_seams.messages.clear();
    m_dev.ClearReceived();
    m_page->btnSetClick();
    EXPECT_TRUE(Silent(m_dev));
    EXPECT_EQ(m_seams.messages, QStringList { page().ipEdit_n[1]->NotWholeText() });

    // With an address too, its switch is still no value: neither a read of output 2 nor the
    // operator gave it. Nothing is sent.
    page().ipEdit_n[1]->SetIP(0xEF010203);
    m_seams.messages.clear();
    m_dev.ClearReceived();
    m_page->btnSetClick();
    EXPECT_TRUE(Silent(m_dev));
    EXPECT_EQ(m_seams.messages, QStringList { "Read the device first." });

    // The operator turns the switch on and off again: the output is the operator's own, and
    // it goes.
    page().chkEnableOut_n[1]->click();
    page().chkEnableOut_n[1]->click();
    m_seams.messages.clear();
    const auto seen = SetAndSeen(5);
    ASSERT_EQ(seen.size(), 5u);
    // Nothing of the earlier read goes with it: unticked is off.
    EXPECT_EQ(seen[4], "47 77 0B 02 EF 01 02 03 8A 13 00 00 01 00 00 00");
}

// The two-output encoder's device falls silent after its first outputs' read: output 2 and
// the record are not asked, the failure shows once.
TEST_F(D77Page, ASilentDeviceIsAskedNoFurther)
{
    GetRecord(kD77Record);
    m_dev.ClearRules();
    m_dev.OnPrefix(Cmd(0x03), Concat({ Cmd(0x03), Hex("FB FF FF FF") }));
    m_dev.OnPrefix(Cmd(0x05), Concat({ Cmd(0x05), Hex("01") }));
    m_dev.OnPrefix(Cmd(0x08), Concat({ Cmd(0x08), Hex("20") }));
    m_dev.OnPrefix(Hex("47 77 0A 01"), Concat({ Hex("47 77 0A 01"), kOutput1 }));
    m_page->btnGetClick();
    EXPECT_EQ(Settled(m_dev), 5u);
    EXPECT_EQ(HexOf(m_dev.Received()[4].bytes), "47 77 0A 02");
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    EXPECT_EQ(page().edtPort_n[1]->text(), "5001");
}

// The page read encoder A and is then given encoder B, which answers nothing or only
// echoes: nothing of A shows, choosing an input shows none of A's audio port, and Set,
// pressed as the operator presses it, sends B nothing.
TEST_F(D77Page, NothingOfTheEncoderShownBeforeStaysOrIsWrittenToTheNext)
{
    // The operator's clicks here each come after the wait before them: none is a click meant
    // for the busy bar's Cancel, which the page drops for a moment after the bar goes.
    const NoClickGuard noGuard;
    m_page->resize(m_page->sizeHint());
    m_owner.resize(m_page->size());
    m_owner.show();
    const struct {
        const char* what;
        bool echoes;
    } cases[] = { { "silent", false }, { "echoes every request", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_seams.messages.clear();
        m_selected.Select(m_type, "127.0.0.1", m_dev.Port());
        m_page->SetAddress("127.0.0.1", m_ownPort.Port());
        GetRecord(kD77Record);
        ASSERT_EQ(page().edtPort_n[0]->text(), "5000");
        ASSERT_EQ(page().cbAudioInputPort->currentText(), "SDICH1");

        FakeDevice b("127.0.0.2");
        if (c.echoes)
            b.SetFallback([](const devsim::Datagram& d) { return std::vector<devsim::Reply> { devsim::Reply(d.bytes) }; });
        m_selected.Select(m_type, b.Ip(), b.Port());
        m_page->SetAddress(b.Ip().c_str(), b.Port());
        m_seams.messages.clear();
        for (QLineEdit* edit : { page().edtTrans_stream_id, page().edtprogram_name, page().edtPort_n[0],
                                 page().edtPort_n[1], page().edtVideoPID })
            EXPECT_EQ(edit->text(), "") << edit->objectName().toStdString();
        EXPECT_NE(page().cbAudioInputPort->currentText(), "SDICH1");
        // The operator chooses the input with the space bar.
        PostKey(page().rgVideoInputMode->Button(kHdInputSdiHd), Qt::Key_Space, QStringLiteral(" "));
        ASSERT_TRUE(RunUntil([&] { return page().rgVideoInputMode->ItemIndex() == kHdInputSdiHd; }));
        EXPECT_NE(page().cbAudioInputPort->currentText(), "SDICH1");

        PostClick(page().btnSet);
        ASSERT_TRUE(RunUntil([this] { return !m_seams.messages.isEmpty(); }));
        EXPECT_EQ(m_seams.messages, QStringList { "Read the device first." });
        EXPECT_TRUE(devicemarker::NothingReached(b));
    }
}

TEST_F(D77Page, FormDiffersFromTheHdEncoders)
{
    EXPECT_EQ(page().GetDevType(), 0x77);
    EXPECT_EQ(page().btnPsiEditor, nullptr);
    EXPECT_EQ(page().gbE1Out, nullptr);
    EXPECT_EQ(page().edtPort, nullptr);
    EXPECT_TRUE(page().edtOrg_network_id->isHidden());
    EXPECT_EQ(page().edtOrg_network_id->objectName(), "edtorg_network_id");
    EXPECT_TRUE(page().edtPrg_number->isHidden());
    EXPECT_EQ(page().lblPort_n[0]->text(), "Port 1");
    EXPECT_EQ(page().chkEnableOut_n[1]->text(), "IP Out");
    EXPECT_EQ(page().chkNullPktFilter->text(), "Null Pkt Filter");
    EXPECT_EQ(page().lblAudio_gain->text(), "Audio Gain");
    EXPECT_EQ(UnnamedControls(m_page.get()), QStringList());

    // Clicking HDMI chooses no port; YPbPr at 480I still moves to 1080I.
    Click(page().rgVideoInputMode, "HDMI");
    EXPECT_EQ(page().cbAudioInputPort->currentText(), "RCA");
    page().rgResolution->SetItemIndex(3);
    Click(page().rgVideoInputMode, "YPbPr");
    EXPECT_EQ(page().rgResolution->ItemIndex(), 0);
}

TEST_F(D77Page, TabsShowTheirImagesAndFactorySettingReadsTheDevice)
{
    TImageList images;
    for (int i = 0; i < 13; ++i) {
        QPixmap pixmap(4, 4);
        pixmap.fill(QColor(i * 10, 0, 0));
        images.append(QIcon(pixmap));
    }
    m_page->SetImages(&images);
    for (int tab = 0; tab < 3; ++tab)
        EXPECT_EQ(page().pgcParam->tabIcon(tab).pixmap(4, 4).toImage().pixelColor(0, 0), QColor((10 + tab) * 10, 0, 0));

    m_page->FactorySetting();
    EXPECT_EQ(Seen(m_dev, 6).back(), "47 77 01");
    EXPECT_EQ(page().edtTrans_stream_id->text(), "2");
}

TEST(D77Chinese, FieldFrequencyAndCaptionsFollowTheLanguage)
{
    SetLanguage(kLangChinese);
    TfmD77 page;
    page.InitFrame();
    EXPECT_EQ(page.chkEnableOut_n[0]->text(), "IP1 输出");
    EXPECT_EQ(page.lblPort_n[1]->text(), "端口2");
    EXPECT_EQ(page.chkNullPktFilter->text(), "空包过滤");
    Click(page.rgVideoInputMode, "YPbPr");
    EXPECT_EQ(page.rgVideoFieldMode->title(), "场频");
    EXPECT_EQ(Texts(page.rgVideoFieldMode), (std::vector<QString> { "50Hz", "60Hz" }));
    SetLanguage(kLangEnglish);
}

TEST(HdRegistration, TheTwoOutputEncoderRegistersUnder0x77)
{
    SetLanguage(kLangEnglish);
    RegisterD77Frame();
    const DevInfoEntry* entry = FindDevInfo(0x77);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->Name.endsWith(" High Definition Encoder")) << entry->Name.toStdString();
    QWidget owner;
    TfmDev* page = entry->Factory(&owner);
    ASSERT_NE(qobject_cast<TfmD77*>(page), nullptr);
    EXPECT_EQ(page->parentWidget(), &owner);
    TfmDev* hd = CreateHigh_definition_encoderFrame(&owner);
    ASSERT_NE(qobject_cast<TfmHigh_definition_encoder*>(hd), nullptr);
    EXPECT_EQ(qobject_cast<TfmD77*>(hd), nullptr);
    EXPECT_EQ(hd->GetDevType(), 97);
}

} // namespace
