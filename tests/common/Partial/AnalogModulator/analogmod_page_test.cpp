#include "Partial/AnalogModulator/AnalogModulatorFrame.h"

#include "FakeAnalogModulator.h"
#include "common/Partial/D78/PollWhileClicking.h"
#include "ctrls/TestKeys.h"
#include "platform/core/Registry.h"
#include "support/DialogSeams.h"
#include "support/FindByLabel.h"
#include "z/uitext.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

using devsim::Bytes;
using devsim::Hex;

const Bytes kChannelAlarms = Hex("00 00 B8 15 21 01 09 14 00 00");  // 471.25 MHz, 16.5 dB, low, 9, 20 kHz, no video
const Bytes kChannelQuiet = Hex("00 00 B8 15 20 00 00 09 03 55");   // 16 dB, normal, -8 dB, 9 kHz, 85.3 %
const Bytes kDeviceData = Hex("00 00 00 00 00 00 33 38 2E 30 30 00 00 B8 15 00 00 D2 F0");
const Bytes kVersionData = Hex("00 56 31 2E 30 32 2E 30 33");
const Bytes kEquipmentData = Hex("00 41 4E 41 4C 4F 47 2D 4D 4F 44 2D 30 30 30 31 00");
const Bytes kSmcData = Hex("00 00 03");
const Bytes kSerialData = Hex("00 31 32 33 34 35 36 37 38 39 30 31 32 33 34 35 36");
const Bytes kDateData = Hex("00 32 30 30 34 2D 31 31 2D 31 34");
const uint8_t kPeriodicOrder[] = { kAmReadChannel, kAmReadDevice, kAmReadVersion, kAmReadEquipment,
                                   kAmReadSmcType,  kAmReadSerial, kAmReadDate };

Bytes Request(uint16_t address, uint8_t command, const Bytes& payload = {})
{
    const AnalogModSerialFrame frame = MakeAnalogModFrame(address, command, payload);
    return Bytes(frame.View().begin(), frame.View().end());
}

class Journal : public TMainInterface {
public:
    void ShowDevText(const QString& text) override { texts << text; }
    void FrameNotify(TfmDev*, int, int) override {}
    void AddLogEntry(int, const QString&, int, const QString&) override {}
    QStringList texts;
};

class AnalogModPage : public ::testing::Test {
protected:
    AnalogModPage()
    {
        SetLanguage(kLangEnglish);
        Registry ports(QString::fromLatin1(kSerialPortsKey));
        ports.WriteString("COM1", QString::fromStdString(m_dev.Path()));
        ports.WriteString("COM2", m_missing.path() + "/ttyNone");
        ports.Flush();
        Registry settings("AnalogModulator");
        settings.DeleteValue("AttLo");
        settings.DeleteValue("AttHi");
        settings.Flush();
        CreateAnalogModDialogs();
        AboutBox6->RadioButton1->setChecked(true);
        for (auto [command, data] : { std::pair { kAmReadChannel, kChannelAlarms }, { kAmReadDevice, kDeviceData },
                                      { kAmReadVersion, kVersionData }, { kAmReadEquipment, kEquipmentData },
                                      { kAmReadSmcType, kSmcData }, { kAmReadSerial, kSerialData },
                                      { kAmReadDate, kDateData } })
            m_dev.SetData(command, data);
        // Replies end the reads by the gap after them; the totals leave a loaded machine time.
        m_page.ReadTimeouts = { 30, 30, 5000 };
        m_page.ShortReadTimeouts = { 20, 20, 5000 };
        m_page.InitFrame();
        m_page.SetMainInterface(&m_journal);
        m_page.SetAddress("1", 0);
    }

    // The operator types this text into the entry dialog and presses OK.
    void Enter(const QString& text)
    {
        m_seams.modal = [text](QDialog* d) {
            d->setResult(QDialog::Rejected);
            if (auto* box = qobject_cast<TAboutBox7*>(d)) {
                box->FormShow();
                testkeys::Type(box->Edit1, text);
                box->BitBtn1Click();
            }
            return d->result();
        };
    }

    // The periodic read, and the window runs until what it read was shown.
    void ReadAll()
    {
        m_page.ReadAllParameters();
        ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(&m_page); }));
    }

    static bool Red(const QLabel* label) { return label->palette().color(QPalette::WindowText) == QColor(Qt::red); }

    QTemporaryDir m_missing;
    FakeAnalogModulator m_dev;
    DialogSeams m_seams;
    Journal m_journal;
    TfmAnalogModulator m_page;
};

TEST_F(AnalogModPage, PeriodicReadAsksEverythingAtTheDevicesAddressAndShowsItWithRangeColours)
{
    ReadAll();
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    std::vector<Bytes> expected;
    for (uint8_t command : kPeriodicOrder)
        expected.push_back(Request(1, command));
    EXPECT_EQ(m_dev.Requests(7), expected);

    EXPECT_EQ(m_page.Label117->text(), "471.25 MHz");
    EXPECT_EQ(m_page.Label55->text(), "471.25 MHz");
    EXPECT_EQ(m_page.Label120->text(), "16.5 dB");
    EXPECT_EQ(m_page.Label107->text(), "16.5 dB");
    EXPECT_EQ(m_page.Label121->text(), "Low");
    EXPECT_EQ(m_page.Label123->text(), "-12.5 dB");
    EXPECT_EQ(m_page.Label110->text(), "-12.5 dB");
    EXPECT_EQ(m_page.Label125->text(), "20 KHz");
    EXPECT_EQ(m_page.Label109->text(), "20 KHz");
    EXPECT_EQ(m_page.Label127->text(), "No Signal & Input");
    for (const QLabel* l : { m_page.Label120, m_page.Label121, m_page.Label125, m_page.Label127 })
        EXPECT_TRUE(Red(l)) << l->objectName().toStdString();
    EXPECT_EQ(m_page.Label132->text(), "IF_Str   38.00 MHz");
    EXPECT_EQ(m_page.Label131->text(), "VideoCarrier   471.25 MHz");
    EXPECT_EQ(m_page.Label133->text(), "AudioCarrier   540 MHz");
    EXPECT_EQ(m_page.Label128->text(), "V1.02.03");
    EXPECT_EQ(m_page.Label130->text(), "ANALOG-MOD-0001");
    EXPECT_EQ(m_page.Label129->text(), "3");
    EXPECT_EQ(m_page.Label146->text(), "1234567890123456");
    EXPECT_EQ(m_page.Label143->text(), "1234567890123456");
    EXPECT_EQ(m_page.Label148->text(), "2004/11/14");
    EXPECT_EQ(m_page.Label144->text(), "2004/11/14");
    EXPECT_EQ(m_page.Label49->text(), "COM1");
    EXPECT_EQ(m_page.Label48->text(), "1");

    // Inside the range, and a picture coming in: the window's text colour again.
    m_dev.SetData(kAmReadChannel, kChannelQuiet);
    ReadAll();
    EXPECT_EQ(m_page.Label120->text(), "16 dB");
    EXPECT_EQ(m_page.Label121->text(), "Normal");
    EXPECT_EQ(m_page.Label123->text(), "-8 dB");
    EXPECT_EQ(m_page.Label125->text(), "9 KHz");
    EXPECT_EQ(m_page.Label127->text(), "85.3 %");
    for (const QLabel* l : { m_page.Label120, m_page.Label121, m_page.Label125, m_page.Label127 })
        EXPECT_FALSE(Red(l)) << l->objectName().toStdString();

    // The ranges are the operator's: 9 kHz is out of 10..16, and an emptied edit sets no bound.
    m_page.edtAudioLo->setValue(10);
    m_page.edtAttHi->findChild<QLineEdit*>()->clear();
    ReadAll();
    EXPECT_TRUE(Red(m_page.Label125));
    EXPECT_FALSE(Red(m_page.Label120));
}

TEST_F(AnalogModPage, AFirstReplyThatDoesNotCountClearsTheReadingsOnceAndShowsNothing)
{
    ReadAll();
    ASSERT_EQ(m_page.Label117->text(), "471.25 MHz");
    const Bytes good = FakeAnalogModulator::ReadReply(1, kAmReadChannel, kChannelAlarms);
    Bytes badCrc = good;
    badCrc.back() ^= 0xFF;
    const struct {
        const char* what;
        Bytes reply;
    } cases[] = {
        { "bad CRC", badCrc },
        { "short", Bytes(good.begin(), good.end() - 1) },
        { "another command", FakeAnalogModulator::ReadReply(1, kAmReadDevice, kDeviceData) },
    };
    for (const auto& c : cases) {
        m_dev.Replace(kAmReadChannel, { c.reply });
        m_dev.Line().ClearReceived();
        ReadAll();
        EXPECT_EQ(m_page.GetReadFailCount(), 1) << c.what;
        EXPECT_EQ(m_page.Label117->text(), "") << c.what;
        EXPECT_EQ(m_page.Label48->text(), "") << c.what;
        EXPECT_EQ(m_page.Label131->text(), "VideoCarrier") << c.what;
        EXPECT_EQ(m_page.Label132->text(), "IF_Str") << c.what;
        EXPECT_EQ(m_page.Label133->text(), "AudioCarrier") << c.what;
        EXPECT_EQ(m_dev.Requests(1).size(), 1u) << c.what;

        // Only the first failure clears.
        m_page.Label117->setText("kept");
        ReadAll();
        EXPECT_EQ(m_page.GetReadFailCount(), 2) << c.what;
        EXPECT_EQ(m_page.Label117->text(), "kept") << c.what;

        m_dev.ClearReplaced();
        ReadAll();
        EXPECT_EQ(m_page.GetReadFailCount(), 0) << c.what;
        EXPECT_EQ(m_page.Label117->text(), "471.25 MHz") << c.what;
    }
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

// Bytes that wait on the line when a request goes out are no answer to it: noise, the rest
// of a flood behind an earlier reply, or the late reply of a read called off. They are
// dropped, and the request reads what the device answers it.
TEST_F(AnalogModPage, BytesWaitingBeforeARequestAreDroppedNotRead)
{
    Bytes flood = FakeAnalogModulator::ReadReply(1, kAmReadVersion, kVersionData);
    flood.insert(flood.end(), 80, 0x00);
    Bytes stale = FakeAnalogModulator::ReadReply(1, kAmReadChannel, kChannelQuiet);
    const struct {
        const char* what;
        Bytes before;                // on the line before the read
        uint8_t command;             // whose reply it replaces, or 0
        devsim::SerialReply reply;
    } cases[] = {
        { "noise, more than a reply's room", Bytes(40, 0x10), 0, {} },
        { "a late channel reply of the same address", stale, 0, {} },
        // Later than the version request's own read ends, as a line at 9600 baud brings it.
        { "a flood behind the version reply", {}, kAmReadVersion, { flood, 200 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_dev.ClearReplaced();
        if (c.command)
            m_dev.Replace(c.command, c.reply);
        m_page.Label117->clear();
        m_page.Label148->clear();
        if (!c.before.empty())
            m_dev.Line().Inject(c.before);
        m_dev.Line().ClearReceived();
        ReadAll();
        EXPECT_EQ(m_dev.Requests(7).size(), 7u);
        EXPECT_EQ(m_page.Label120->text(), "16.5 dB");
        EXPECT_EQ(m_page.Label128->text(), "V1.02.03");
        EXPECT_EQ(m_page.Label148->text(), "2004/11/14");
        EXPECT_EQ(m_page.GetReadFailCount(), 0);
    }
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

// Several modulators share the line. Another address chosen, the page shows nothing of the
// first one (its look as made, the operator's ranges kept), and the next read takes only
// what comes from the address it asked: a late answer of the first one, left on the line
// before the request or coming in place of the answer, is not shown as the second's.
TEST_F(AnalogModPage, TheFirstModulatorsLateAnswerIsNotTheNextAddresssReading)
{
    const std::map<uint8_t, Bytes> second {
        { kAmReadChannel, Hex("00 00 C3 50 10 00 04 05 03 E8") },  // 500 MHz, 8 dB, -10 dB, 5 kHz, 100 %
        { kAmReadDevice, kDeviceData },
        { kAmReadVersion, kVersionData },
        { kAmReadEquipment, Hex("00 53 45 43 4F 4E 44 2D 4D 4F 44 55 4C 41 54 52 00") },  // SECOND-MODULATR
        { kAmReadSmcType, kSmcData },
        { kAmReadSerial, Hex("00 36 35 34 33 32 31 30 39 38 37 36 35 34 33 32 31") },
        { kAmReadDate, Hex("00 32 30 31 30 2F 30 32 2F 30 33") },
    };
    const struct {
        const char* what;
        bool leftBefore;  // the first's answer waits on the line before the read; else it
                          // comes in place of the second's
    } cases[] = { { "left on the line", true }, { "in place of the answer", false } };
    TfmAnalogModulator made;
    made.InitFrame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_page.SetAddress("1", 0);
        m_dev.Line().SetHandler([second, leftBefore = c.leftBefore](const Bytes& request) -> devsim::SerialReply {
            const uint16_t address = uint16_t(request[2] | request[3] << 8);
            const uint8_t command = request[4];
            if (address == 1 || !leftBefore) {
                static const std::map<uint8_t, Bytes> firstData {
                    { kAmReadChannel, kChannelAlarms }, { kAmReadDevice, kDeviceData }, { kAmReadVersion, kVersionData },
                    { kAmReadEquipment, kEquipmentData }, { kAmReadSmcType, kSmcData }, { kAmReadSerial, kSerialData },
                    { kAmReadDate, kDateData } };
                return { FakeAnalogModulator::ReadReply(1, command, firstData.at(command)) };
            }
            return { FakeAnalogModulator::ReadReply(address, command, second.at(command)) };
        });
        ReadAll();
        ASSERT_EQ(m_page.Label117->text(), "471.25 MHz");
        ASSERT_EQ(m_page.Label48->text(), "1");
        m_page.edtAttLo->setValue(3);
        m_page.edtAudioHi->setValue(12);

        m_page.SetAddress("2", 0);
        for (const QLabel* label : made.findChildren<QLabel*>())
            EXPECT_EQ(m_page.findChild<QLabel*>(label->objectName())->text(), label->text())
                << label->objectName().toStdString();
        EXPECT_EQ(m_page.edtAttLo->value(), 3);
        EXPECT_EQ(m_page.edtAudioHi->value(), 12);

        if (c.leftBefore)
            m_dev.Line().Inject(FakeAnalogModulator::ReadReply(1, kAmReadChannel, kChannelAlarms));
        m_dev.Line().ClearReceived();
        ReadAll();
        for (const Bytes& request : m_dev.Requests(c.leftBefore ? 7 : 1))
            EXPECT_EQ(request[2], 2) << devsim::ToHex(request);
        EXPECT_NE(m_page.Label117->text(), "471.25 MHz");
        EXPECT_NE(m_page.Label130->text(), "ANALOG-MOD-0001");
        EXPECT_NE(m_page.Label146->text(), "1234567890123456");
        if (c.leftBefore) {
            EXPECT_EQ(m_page.Label117->text(), "500 MHz");
            EXPECT_EQ(m_page.Label120->text(), "8 dB");
            EXPECT_EQ(m_page.Label130->text(), "SECOND-MODULATR");
            EXPECT_EQ(m_page.Label146->text(), "6543210987654321");
            EXPECT_EQ(m_page.Label148->text(), "2010/02/03");
            EXPECT_EQ(m_page.Label48->text(), "2");
        } else {
            EXPECT_EQ(m_page.GetReadFailCount(), 1);
            EXPECT_EQ(m_page.Label117->text(), "");
            EXPECT_EQ(m_page.Label48->text(), "");
            EXPECT_EQ(m_dev.Line().Received().size(), 1u);
        }
    }
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

TEST_F(AnalogModPage, ALaterReplyThatDoesNotCountKeepsItsLabelsAndTheReadGoesOn)
{
    m_page.Label131->setText("kept");
    Bytes bad = FakeAnalogModulator::ReadReply(1, kAmReadDevice, kDeviceData);
    bad[bad.size() - 2] ^= 0x01;
    m_dev.Replace(kAmReadDevice, { bad });
    ReadAll();
    EXPECT_EQ(m_page.Label131->text(), "kept");
    EXPECT_EQ(m_page.Label128->text(), "V1.02.03");
    EXPECT_EQ(m_page.Label48->text(), "1");
    EXPECT_EQ(m_page.GetReadFailCount(), 0);
}

TEST_F(AnalogModPage, SetCommandsSendTheirFrameShowTheirResultAndReadBack)
{
    struct Case {
        void (TfmAnalogModulator::*click)();
        QString entry;
        Bytes frame;
        QLabel* TfmAnalogModulator::*label;
        QString shown;
        uint8_t readBack;
    };
    const Case cases[] = {
        { &TfmAnalogModulator::SpeedButton12Click, "471.25", Hex("10 01 01 00 91 00 00 B8 15 10 03 5E D2"),
          &TfmAnalogModulator::Label55, "471.25 MHz", kAmReadChannel },
        { &TfmAnalogModulator::SpeedButton13Click, "3.3", Request(1, kAmWriteAttenuation, Hex("06")),
          &TfmAnalogModulator::Label107, "3.3 dB", kAmReadChannel },
        { &TfmAnalogModulator::SpeedButton15Click, "20", Request(1, kAmWriteAudio, Hex("14")),
          &TfmAnalogModulator::Label109, "20 KHz", kAmReadChannel },
        { &TfmAnalogModulator::SpeedButton16Click, "12.5", Request(1, kAmWriteAvRatio, Hex("09")),
          &TfmAnalogModulator::Label110, "-12.5 dB", kAmReadChannel },
        { &TfmAnalogModulator::SpeedButton16Click, "8", Request(1, kAmWriteAvRatio, Hex("00")),
          &TfmAnalogModulator::Label110, "-8 dB", kAmReadChannel },
        { &TfmAnalogModulator::SpeedButton18Click, "123",
          Request(1, kAmWriteSerial, Hex("31 32 33 30 30 30 30 30 30 30 30 30 30 30 30 30")),
          &TfmAnalogModulator::Label143, "123", kAmReadSerial },
        { &TfmAnalogModulator::SpeedButton19Click, "2004-11-14",
          Request(1, kAmWriteDate, Hex("32 30 30 34 2D 31 31 2D 31 34")), &TfmAnalogModulator::Label144, "2004-11-14",
          kAmReadSerial },
    };
    for (const Case& c : cases) {
        m_dev.Line().ClearReceived();
        m_page.ClearReadings();
        Enter(c.entry);
        (m_page.*c.click)();
        EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
        const uint8_t second = c.readBack == kAmReadChannel ? kAmReadDevice : kAmReadDate;
        EXPECT_EQ(m_dev.Requests(3), (std::vector<Bytes> { c.frame, Request(1, c.readBack), Request(1, second) }))
            << c.entry.toStdString();
        EXPECT_EQ((m_page.*c.label)->text(), c.shown);
        if (c.readBack == kAmReadChannel) {
            // Shown in the read group only, without colours.
            EXPECT_EQ(m_page.Label117->text(), "471.25 MHz");
            EXPECT_EQ(m_page.Label125->text(), "20 KHz");
            EXPECT_EQ(m_page.Label131->text(), "VideoCarrier   471.25 MHz");
            EXPECT_FALSE(Red(m_page.Label120));
        } else {
            EXPECT_EQ(m_page.Label146->text(), "1234567890123456");
            EXPECT_EQ(m_page.Label148->text(), "2004/11/14");
        }
    }
}

TEST_F(AnalogModPage, AnUnacknowledgedWriteEmptiesItsLabelAndSaysSoOnce)
{
    m_dev.SetAcknowledge(false);
    m_page.Label55->setText("471.25 MHz");
    Enter("500");
    m_page.SpeedButton12Click();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    EXPECT_EQ(m_page.Label55->text(), "");
    EXPECT_EQ(m_dev.Requests(1).size(), 1u);

    m_seams.messages.clear();
    Enter("7");
    m_page.SpeedButton9Click();
    EXPECT_EQ(m_seams.messages, QStringList { "Setting Error" });
    EXPECT_EQ(m_page.Label48->text(), "");
    EXPECT_EQ(m_page.GetDeviceAddress(), 1);
    EXPECT_TRUE(m_journal.texts.isEmpty());
}

TEST_F(AnalogModPage, AReadBackThatFailsSaysToReadFalseForTheFirstRequestOnly)
{
    m_dev.Replace(kAmReadChannel, { Hex("10 02 01 00 04") });
    Enter("3");
    m_page.SpeedButton13Click();
    EXPECT_EQ(m_seams.messages, QStringList { "To Read False." });
    EXPECT_EQ(m_dev.Requests(2).size(), 2u);
    EXPECT_EQ(m_page.Label107->text(), "3 dB");

    // The second read-back may fail quietly.
    m_seams.messages.clear();
    m_dev.ClearReplaced();
    m_dev.Replace(kAmReadDate, { Hex("10 02") });
    Enter("99");
    m_page.SpeedButton18Click();
    EXPECT_TRUE(m_seams.messages.isEmpty());
    EXPECT_EQ(m_page.Label146->text(), "1234567890123456");
}

TEST_F(AnalogModPage, AnAcknowledgedAddressChangeMovesThePageToTheNewAddress)
{
    Enter("7");
    m_page.SpeedButton9Click();
    EXPECT_EQ(m_dev.Requests(1)[0], Hex("10 01 01 00 48 07 00 10 03 BF E6"));
    EXPECT_EQ(m_journal.texts, QStringList { "7" });
    EXPECT_EQ(m_page.GetDeviceAddress(), 7);

    m_dev.Line().ClearReceived();
    ReadAll();
    EXPECT_EQ(m_dev.Requests(7)[0], Request(7, kAmReadChannel));
    EXPECT_EQ(m_page.Label48->text(), "7");

    // Selecting the node again gives the page its stored address.
    m_page.SetAddress("1", 0);
    EXPECT_EQ(m_page.GetDeviceAddress(), 1);
    m_page.SetAddress("10.0.0.1", 0);
    EXPECT_EQ(m_page.GetDeviceAddress(), 1);
    EXPECT_EQ(m_seams.messages.size(), 1);
}

TEST_F(AnalogModPage, EntriesThatDoNotConvertOrFitSendNothing)
{
    const struct {
        void (TfmAnalogModulator::*click)();
        QString entry;
    } cases[] = {
        { &TfmAnalogModulator::SpeedButton12Click, "471.2.5" },
        { &TfmAnalogModulator::SpeedButton12Click, "42949672.96" },
        { &TfmAnalogModulator::SpeedButton18Click, QString::fromUtf8("12\u00E9") },
    };
    for (const auto& c : cases) {
        m_seams.messages.clear();
        Enter(c.entry);
        (m_page.*c.click)();
        EXPECT_FALSE(m_seams.messages.isEmpty()) << c.entry.toStdString();
    }
    // The window system's close command is a cancel, whatever the showing returned.
    m_seams.modal = [](QDialog* d) {
        d->open();
        d->close();
        return int(QDialog::Accepted);
    };
    m_page.SpeedButton13Click();
    EXPECT_FALSE(AboutBox7->isVisible());
    // The periodic read is the first thing on the line.
    ReadAll();
    EXPECT_EQ(m_dev.Requests(7)[0], Request(1, kAmReadChannel));
}

TEST_F(AnalogModPage, APortThatDoesNotOpenIsShownToTheOperatorOnlyAfterACommand)
{
    QTemporaryDir dir;
    QFile plain(dir.path() + "/plain");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const struct {
        QString path;
        QString title;
    } cases[] = { { dir.path() + "/ttyNone", "Comm Error" }, { plain.fileName(), "Set Error" } };
    for (const auto& c : cases) {
        Registry ports(QString::fromLatin1(kSerialPortsKey));
        ports.WriteString("COM1", c.path);
        ports.Flush();
        m_seams.messages.clear();
        m_page.Label107->setText("kept");
        ReadAll();
        EXPECT_TRUE(m_seams.messages.isEmpty());
        Enter("3");
        m_page.SpeedButton13Click();
        EXPECT_EQ(m_seams.messages, QStringList { "communication port error!" }) << c.title.toStdString();
        EXPECT_EQ(m_page.Label107->text(), "kept");
    }
    // Back on the device's line, the periodic read is the first thing on it.
    Registry ports(QString::fromLatin1(kSerialPortsKey));
    ports.WriteString("COM1", QString::fromStdString(m_dev.Path()));
    ports.Flush();
    ReadAll();
    EXPECT_EQ(m_dev.Requests(7)[0], Request(1, kAmReadChannel));
}

TEST_F(AnalogModPage, ThePortDialogsChoiceIsShownAndUsedForTheNextOpening)
{
    m_seams.modal = [](QDialog* d) {
        if (auto* box = qobject_cast<TAboutBox6*>(d))
            box->RadioButton2->setChecked(true);
        return int(QDialog::Accepted);
    };
    m_page.SpeedButton17Click();
    EXPECT_EQ(m_page.Label49->text(), "COM2");
    // COM2 leads nowhere here; COM1 was the device.
    ReadAll();

    Registry ports(QString::fromLatin1(kSerialPortsKey));
    ports.WriteString("COM2", QString::fromStdString(m_dev.Path()));
    ports.Flush();
    m_page.Label49->clear();
    ReadAll();
    EXPECT_EQ(m_page.Label49->text(), "COM2");
    // The read over COM2 is the first thing the device was asked.
    EXPECT_EQ(m_dev.Requests(7)[0], Request(1, kAmReadChannel));
}

TEST_F(AnalogModPage, ATickWhileACommandHasThePortSendsNothing)
{
    m_dev.SetDelayMs(300);
    Enter("3");
    bool ticked = false;
    QTimer::singleShot(50, &m_page, [&] {
        ticked = true;
        m_page.Timer1Timer();
        EXPECT_FALSE(DevicePollInFlight(&m_page));
        EXPECT_EQ(m_page.ProbeDevice("1", 0), false);
    });
    m_page.SpeedButton13Click();
    EXPECT_TRUE(ticked);
    EXPECT_EQ(m_dev.Requests(3).size(), 3u);
    EXPECT_EQ(m_dev.Line().Received()[0], Request(1, kAmWriteAttenuation, Hex("06")));
    // The next periodic read follows the command's three requests directly.
    m_dev.SetDelayMs(0);
    ReadAll();
    EXPECT_EQ(m_dev.Requests(10)[3], Request(1, kAmReadChannel));
}

// Keeps the modulator silent except while the page is busy with an operator call: the
// page is disabled before the call's first byte leaves, and the periodic read never
// disables it.
class SilentToThePoll : public QObject {
public:
    explicit SilentToThePoll(FakeAnalogModulator* dev)
        : m_dev(dev)
    {
        m_dev->SetSilent(true);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange)
            m_dev->SetSilent(static_cast<QWidget*>(watched)->isEnabled());
        return false;
    }

private:
    FakeAnalogModulator* m_dev;
};

// The periodic read waits for a silent modulator in the background: every set command
// the operator clicks is taken, has the line to itself and is read back, and the read
// never disables the page.
TEST_F(AnalogModPage, SetCommandsAreTakenWhileThePeriodicReadWaitsForASilentDevice)
{
    m_page.ShortReadTimeouts = { 20, 20, 600000 };   // only a click ends the read's wait
    SilentToThePoll silence(&m_dev);
    m_page.installEventFilter(&silence);
    const Bytes frame = Request(1, kAmWriteAttenuation, Hex("06"));
    const auto count = [this](const Bytes& request) {
        const std::vector<Bytes> seen = m_dev.Line().Received();
        return std::size_t(std::count(seen.begin(), seen.end(), request));
    };
    Enter("3");
    QToolButton* button = m_page.SpeedButton13;
    const ClicksWhilePolling r = ClickWhilePolling(
        &m_page, button, [this] { m_page.Timer1Timer(); return DevicePollInFlight(&m_page); },
        [&] { return count(Request(1, kAmReadChannel)); }, [&] { return count(frame); });
    m_page.removeEventFilter(&silence);
    JoinDevicePolls();
    EXPECT_EQ(r.taken, 20);
    EXPECT_EQ(r.disabledByPoll, 0);
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    EXPECT_EQ(m_page.Label107->text(), "3 dB");
    // Every request on the line is whole: the read and the commands never wrote at once.
    const std::vector<Bytes> known = { frame, Request(1, kAmReadChannel), Request(1, kAmReadDevice) };
    for (const Bytes& request : m_dev.Line().Received())
        EXPECT_NE(std::find(known.begin(), known.end(), request), known.end()) << devsim::ToHex(request);
}

// What the periodic read brings after the page was given another address is not shown.
TEST_F(AnalogModPage, AReadThatComesAfterTheAddressChangedIsNotShown)
{
    // The modulator as the fixture sets it up, but its answer to the first channel read
    // waits until the test lets it go. The handler's own state: the line outlives this body.
    const auto held = std::make_shared<HeldAnswer>();
    const std::map<uint8_t, Bytes> data { { kAmReadChannel, kChannelAlarms }, { kAmReadDevice, kDeviceData },
                                          { kAmReadVersion, kVersionData },   { kAmReadEquipment, kEquipmentData },
                                          { kAmReadSmcType, kSmcData },       { kAmReadSerial, kSerialData },
                                          { kAmReadDate, kDateData } };
    m_dev.Line().SetHandler([held, data](const Bytes& request) -> devsim::SerialReply {
        if (request.size() < kAmFrameOverhead)
            return {};
        const uint8_t command = request[4];
        const auto d = data.find(command);
        if (d == data.end())
            return {};
        if (command == kAmReadChannel)
            held->WaitIfFirst();
        return { FakeAnalogModulator::ReadReply(uint16_t(request[2] | request[3] << 8), command, d->second) };
    });
    m_page.ShortReadTimeouts = { 20, 20, 600000 };   // the held read waits for the answer, however late
    m_dev.Line().ClearReceived();
    m_page.Timer1Timer();
    ASSERT_TRUE(DevicePollInFlight(&m_page));
    ASSERT_TRUE(RunUntil([held] { return held->asked.load(); }));
    m_page.SetAddress("2", 0);
    held->gate.open = true;
    // The line's device writes a request down once its answer is on the line: then the held
    // answer has gone to the page's end, and a read that still stood would take it. It
    // stands until what it read is shown.
    ASSERT_TRUE(m_dev.Line().WaitForCount(1, 60000));
    ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(&m_page); }));
    EXPECT_TRUE(m_page.Label117->text().isEmpty());
    EXPECT_TRUE(m_page.Label48->text().isEmpty());
    JoinDevicePolls();
    // The held answer is one the read takes, and it fills both labels: the address once the
    // channel read is taken, the frequency once its reading decodes.
    const Bytes stale = FakeAnalogModulator::ReadReply(1, kAmReadChannel, kChannelAlarms);
    EXPECT_TRUE(AnalogModReplyAccepted(stale, kAmReadChannel));
    AnalogModChannel channel;
    EXPECT_TRUE(DecodeAnalogModChannel(stale, &channel));
}

TEST_F(AnalogModPage, ProbeAsksTheAddressAtTheStartOfTheText)
{
    EXPECT_TRUE(m_page.ProbeDevice("5 modulator", 0));
    EXPECT_EQ(m_dev.Requests(1)[0], Request(5, kAmReadChannel));
    EXPECT_EQ(m_page.Label117->text(), "");

    // The one silence of the suite: the probe's short time-outs run out.
    m_dev.SetSilent(true);
    m_page.ShortReadTimeouts = kAmShortReadTimeouts;
    EXPECT_FALSE(m_page.ProbeDevice("x", 0));
    EXPECT_EQ(m_dev.Requests(2)[1], Request(0, kAmReadChannel));
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

TEST_F(AnalogModPage, TheAttenuationRangeIsReadFromAndWrittenToTheSettings)
{
    EXPECT_EQ(m_page.edtAttLo->value(), 0);
    EXPECT_EQ(m_page.edtAttHi->value(), 16);
    {
        Registry settings("AnalogModulator");
        EXPECT_EQ(settings.ReadInteger("AttLo"), 0);
        EXPECT_EQ(settings.ReadInteger("AttHi"), 16);
        settings.WriteInteger("AttLo", 2);
        settings.WriteInteger("AttHi", 12);
    }
    TfmAnalogModulator other;
    other.InitFrame();
    EXPECT_EQ(other.edtAttLo->value(), 2);
    EXPECT_EQ(other.edtAttHi->value(), 12);

    other.edtAttLo->setValue(-3);
    other.edtAttHi->findChild<QLineEdit*>()->clear();
    other.SaveSettings();
    Registry settings("AnalogModulator");
    EXPECT_EQ(settings.ReadInteger("AttLo"), -3);
    EXPECT_EQ(settings.ReadInteger("AttHi"), 12);
}

TEST(AnalogModFactory, MakesThePageWithItsCaptionsAndNamedControls)
{
    QWidget owner;
    std::unique_ptr<TfmDev> made(CreateAnalogModulatorFrame(&owner));
    auto* page = dynamic_cast<TfmAnalogModulator*>(made.get());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->GetDevType(), 0);
    EXPECT_EQ(page->parentWidget(), &owner);
    EXPECT_EQ(page->Timer1->interval(), 5000);
    page->InitFrame();
    EXPECT_EQ(page->GroupBox29->title(), "Setting Parameters");
    EXPECT_EQ(page->GroupBox35->title(), "Read Parameters");
    EXPECT_EQ(page->SpeedButton9->text(), "Address ID");
    EXPECT_EQ(page->SpeedButton17->text(), "COM");
    EXPECT_EQ(page->Label131->text(), "VideoCarrier  ");
    EXPECT_FALSE(page->SpeedButton14->isVisibleTo(page));
    EXPECT_TRUE(page->Label48->text().isEmpty());
    EXPECT_TRUE(UnnamedControls(page).isEmpty()) << UnnamedControls(page).join(',').toStdString();
}

} // namespace
