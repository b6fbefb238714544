/*
 * Runs the four-channel encoder page, once per twin, against two fake devices and compares the
 * exact datagrams it sends with what its controls show. The fixture points the page's own address
 * at one device and the tree's selection at the other, so each test can also see that a command
 * went to the right port. Most tests first read the block through Get, change controls or the
 * device's answers, then press Set and compare the bytes sent with a patched copy of the block.
 * Answer rules must be in place before the click they serve, and messages must be empty before Get
 * is called.
 */
#include "Partial/D66/D66EncoderFrame.h"

#include "DEVFRAME/DevRegistry.h"
#include "Monitor1Out/OutputMonitorFrame.h"
#include "common/Partial/D66/H264PageTest.h"
#include "devsim/FakeDevice.h"
#include "records/D66/H264TestBytes.h"
#include "support/DeviceMarker.h"
#include "support/DialogSeams.h"
#include "support/FindByLabel.h"
#include "support/PostInput.h"
#include "z/ctrls/ExtrScrollBar.h"
#include "z/ctrls/IPEdit.h"
#include "z/ctrls/ProgramTree.h"
#include "z/ctrls/RadioGroup.h"
#include "z/devnode.h"
#include "z/program.h"
#include "z/uitext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace h264test;
using devsim::FakeDevice;
using devsim::RecordStore;

// The page's address points at one fake encoder (monitor and multiplex go there); the
// tree's selected device answers at another port (Get, Set and the time-to-live).
class D66Page : public ::testing::TestWithParam<uint8_t> {
protected:
    // The members, the page among them, are already built when this body runs. The language, the
    // provider and the answer rules therefore have to be set here before InitFrame.
    D66Page()
    {
        SetLanguage(kLangEnglish);
        m_oldProvider = SetSelectedDeviceProvider(&m_selected);
        m_selected.Select(T(), "127.0.0.1", m_selectedDev.Port());
        // The time-to-live is read with 08 and written with 09. The answer to 08 carries 0x40, so
        // a good Get shows 64 and an unchanged Set sends 09 40.
        m_selectedDev.OnPrefix(Cmd(T(), "08"), Cmd(T(), "08 40"));
        m_selectedDev.OnPrefix(Cmd(T(), "09"), Cmd(T(), "09"));
        // Each store answers 01 with its record and takes 02 as a new one. The two records differ,
        // so a block read from the wrong port would show other values than the tests expect.
        m_selectedStore.Install(m_selectedDev, Cmd(T(), "01"), Cmd(T(), "02"));
        m_pageStore.Install(m_pageDev, Cmd(T(), "01"), Cmd(T(), "02"));
        m_page.SetAddress("127.0.0.1", m_pageDev.Port());
        m_page.InitFrame();
    }
    ~D66Page() override
    {
        // A poll still out ends before its device and page go.
        JoinDevicePolls();
        // The provider set in the constructor is a member of this fixture and dies with it, so the
        // earlier one has to be put back before the members go.
        SetSelectedDeviceProvider(m_oldProvider);
    }

    static uint8_t T() { return GetParam(); }
    std::string S(const char* rest) const { return HexOf(Cmd(T(), rest)); }
    // The hex of a whole block write: 47, the type, 02, then the 435 bytes of the block.
    std::string SetOf(const Bytes& block) const { return HexOf(Concat({ Cmd(T(), "02"), block })); }

    // Brings the page to the state most tests start from, with the selected device's block shown.
    // A failed ASSERT here ends only this helper and the calling test runs on. A message left by
    // an earlier step fails it too, so clear the messages first.
    void Get()
    {
        devicemarker::Forget(m_selectedDev);
        m_page.btnGetClick();
        ASSERT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
        // Forgotten once answered.
        ASSERT_EQ(Seen(m_selectedDev, 2).size(), 2u);
        // Leaves the list empty, so the two datagrams of this read do not count in what the test
        // looks at next.
        m_selectedDev.ClearReceived();
    }
    // Presses Set and returns what reached the selected device once `count` datagrams came. The
    // default of 2 fits a full Set, the time-to-live and then the block; a Set that stops early
    // needs Settled or Silent instead.
    std::vector<std::string> SetSends(size_t count = 2)
    {
        m_selectedDev.ClearReceived();
        m_page.btnSetClick();
        return Seen(m_selectedDev, count);
    }
    // Channels count from 1 here, while Params().Ch counts from 0: Ch(2) shows what Params().Ch[1]
    // holds. n must be 1 to 4.
    TfmD66EncoderCh* Ch(int n) const
    {
        const TfmD66EncoderCh* all[] = { m_page.fmD66EncoderCh1, m_page.fmD66EncoderCh2, m_page.fmD66EncoderCh3,
                                         m_page.fmD66EncoderCh4 };
        return const_cast<TfmD66EncoderCh*>(all[n - 1]);
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // page goes before its owner, the seams, the stores and the devices it talks to.
    FakeDevice m_pageDev;
    FakeDevice m_selectedDev;
    RecordStore m_selectedStore { D66Block() };
    RecordStore m_pageStore { Bytes(435, 0x33) };
    FixedSelectedDevice m_selected;
    ISelectedDevice* m_oldProvider = nullptr;
    DialogSeams m_seams;
    QWidget m_owner;
    TfmD66Encoder m_page { &m_owner, D66TwinOf(GetParam()) };
};

// Each TEST_P below runs once with either type, and the suffix D66 or D87 in the test's name tells
// which twin failed.
INSTANTIATE_TEST_SUITE_P(Twins, D66Page, ::testing::Values(uint8_t(kD66Type), uint8_t(kD87Type)),
                         [](const auto& info) { return info.param == kD66Type ? "D66" : "D87"; });

TEST_P(D66Page, InitFrameBuildsTheTwinsTabsAndChannelsWithoutTouchingTheDevice)
{
    // True for the D66 twin, false for the D87 one; the expectations that differ between the two
    // hang on it.
    const bool sd = T() == kD66Type;
    EXPECT_EQ(m_page.GetDevType(), T());
    const QStringList tabs = { "General Parameters", "Channel 1", "Channel 2", "Channel 3", "Channel 4",
                               sd ? "Mux " : "Mux", "Realtime Monitor" };
    ASSERT_EQ(m_page.pgc->count(), tabs.size());
    for (int i = 0; i < tabs.size(); ++i)
        EXPECT_EQ(m_page.pgc->tabText(i), tabs[i]);
    EXPECT_EQ(m_page.pgc->currentWidget(), m_page.tabCommon);
    EXPECT_EQ(m_page.lblIp->text(), sd ? "IP Address" : "Output Ip Address");
    EXPECT_EQ(m_page.lblOutput_stream->text(), "Output Bitrate(Kbps)    ");
    EXPECT_EQ(m_page.chkIp_out_enable->text(), "IP Output Enable");
    EXPECT_EQ(m_page.Label1->text(), "IP TTL");
    EXPECT_EQ(m_page.btnPsiEditor->text(), "PSI/SI Editor");
    EXPECT_EQ(m_page.btnSelectPrg->text(), "Select Program >");
    ASSERT_NE(m_page.scbOutput_stream, nullptr);
    EXPECT_EQ(m_page.scbOutput_stream->GetMax(), sd ? 299000 : 99999);
    EXPECT_EQ(m_page.CsedtTTL->maximum(), 255);
    ASSERT_NE(m_page.IPEdit, nullptr);
    EXPECT_EQ(m_page.IPEdit->parentWidget(), m_page.pnlIp);
    // isHidden is asked because the page is never shown in this test, so isVisible would be false
    // for visible controls as well. The hidden box still stands for a field of the block, as the
    // tests that tick it show.
    EXPECT_TRUE(m_page.chkSDT_insert->isHidden());

    TfmD66EncoderCh* ch = Ch(2);
    EXPECT_EQ(ch->pgcParam->currentWidget(), ch->tabVideo);
    EXPECT_EQ(ch->lblVideo_stream->text(), "Video Bitrate(Kbps)    ");
    EXPECT_EQ(ch->lblVideoPID->text(), "Video PID(0x)");
    EXPECT_EQ(ch->chkMux_flag->text(), "Channel Multiplexing Enable");
    const QStringList inputs = sd ? QStringList { "CVBS", "SDI" } : QStringList { "HDMI" };
    const QStringList fields = sd ? QStringList { "AUTO", "PAL", "NTSC" } : QStringList { "50Hz", "60Hz" };
    const QStringList resolutions = sd ? QStringList { "576I", "480I" } : QStringList { "1080I", "720P" };
    const struct {
        TRadioGroup* group;
        QStringList items;
    } groups[] = { { ch->rgVideoInputMode, inputs }, { ch->rgVideoFieldMode, fields },
                   { ch->rgResolution, resolutions }, { ch->rgBitrateCtrlMode, { "CBR", "VBR" } } };
    for (const auto& g : groups) {
        // Stops the test on a wrong count, so Item is not asked for an entry the group does not
        // have.
        ASSERT_EQ(g.group->Count(), g.items.size()) << g.group->objectName().toStdString();
        for (int i = 0; i < g.items.size(); ++i)
            EXPECT_EQ(g.group->Item(i), g.items[i]);
        EXPECT_EQ(g.group->ItemIndex(), 0);
    }
    EXPECT_EQ(ch->cbAudioSamplingFreq->count(), sd ? 1 : 3);
    EXPECT_EQ(ch->cbAudioBitRate->itemText(5), "384 Kbps");
    const struct {
        TExtrScrollBar* slider;
        const char* name;
        int min;
        int max;
    } sliders[] = { { ch->scbVideoBrightness, "scbVideoBrightness", 0, 255 },
                    { ch->scbVideoHue, "scbVideoHue", -128, 127 },
                    { ch->scbVideo_stream, "scbVideo_stream", 0, 20000 } };
    // Hue is the signed one of these ranges. It travels as one two's complement byte, so -128 goes
    // out as 80 and -1 as FF.
    for (const auto& s : sliders) {
        ASSERT_NE(s.slider, nullptr);
        EXPECT_EQ(s.slider->objectName(), s.name);
        EXPECT_EQ(s.slider->GetMin(), s.min);
        EXPECT_EQ(s.slider->GetMax(), s.max);
    }
    // The twin's state at creation.
    EXPECT_EQ(ch->pnlVideoHue->isHidden(), !sd);
    // What is hidden or disabled here is still filled by a read: the hue of the D87 twin and the
    // audio layer of both are checked after Get below.
    EXPECT_EQ(ch->cbAudioInputPort->isHidden(), !sd);
    EXPECT_EQ(ch->rgVideoInputMode->isEnabled(), sd);
    EXPECT_EQ(ch->rgVideoFieldMode->isEnabled(), sd);
    EXPECT_FALSE(ch->cbAudioLayer->isEnabled());
    EXPECT_EQ(ch->cbAudioBitRate->isEnabled(), !sd);

    EXPECT_EQ(UnnamedControls(&m_page), QStringList());
    // Building the page sends nothing to either port; the first datagram comes with a click or a
    // monitor tick.
    EXPECT_TRUE(Silent(m_pageDev));
    EXPECT_TRUE(Silent(m_selectedDev));
}

TEST_P(D66Page, GetReadsTheTimeToLiveAndTheBlockAtTheSelectedPort)
{
    m_page.btnGetClick();
    // The order is part of the check: the time-to-live is asked first, then the block, both at the
    // selected device.
    EXPECT_EQ(Seen(m_selectedDev, 2), (std::vector<std::string> { S("08"), S("01") }));
    EXPECT_TRUE(Silent(m_pageDev));
    EXPECT_TRUE(m_seams.messages.isEmpty());

    EXPECT_EQ(m_page.CsedtTTL->value(), 64);
    EXPECT_EQ(m_page.scbOutput_stream->GetPosition(), 19393);
    EXPECT_EQ(m_page.IPEdit->GetIP(), 0xC0A8010Au);
    EXPECT_EQ(m_page.edtPort->text(), "50000");
    // The ids and PIDs are shown in hexadecimal without a prefix, while the port and the program
    // number are decimal.
    EXPECT_EQ(m_page.edtorg_network_id->text(), "1234");
    EXPECT_EQ(m_page.edtTrans_stream_id->text(), "ABCD");
    EXPECT_TRUE(m_page.chkIp_out_enable->isChecked());
    EXPECT_FALSE(m_page.chkSDT_insert->isChecked());

    const TfmD66EncoderCh* ch = Ch(1);
    EXPECT_EQ(ch->edtPrg_number->text(), "1001");
    EXPECT_EQ(ch->edtPMTPID->text(), "20");
    EXPECT_EQ(ch->edtVideoPID->text(), "100");
    EXPECT_EQ(ch->edtAudioPID->text(), "101");
    EXPECT_EQ(ch->edtPCRPID->text(), "1FFF");
    EXPECT_EQ(ch->edtprovider_name->text(), "Kvetra Networks");
    EXPECT_EQ(ch->edtprogram_name->text(), "News");
    EXPECT_TRUE(ch->chkMux_flag->isChecked());
    EXPECT_EQ(ch->rgBitrateCtrlMode->Item(ch->rgBitrateCtrlMode->ItemIndex()), "VBR");
    EXPECT_EQ(ch->cbAudioBitRate->currentText(), "128 Kbps");
    EXPECT_EQ(ch->cbAudioLayer->currentText(), "layer2");
    EXPECT_EQ(ch->cbAudioESMode->currentText(), "Dual Channel");
    EXPECT_EQ(ch->scbVideoBrightness->GetPosition(), 0x80);
    EXPECT_EQ(ch->scbVideoContrast->GetPosition(), 0xC8);
    EXPECT_EQ(ch->scbVideoHue->GetPosition(), -10);
    // The lowest value a signed byte holds; read as unsigned it would be 128, outside the slider's
    // range.
    EXPECT_EQ(Ch(2)->scbVideoHue->GetPosition(), -128);
    EXPECT_EQ(ch->scbVideo_stream->GetPosition(), 5000);
    EXPECT_FALSE(Ch(3)->chkMux_flag->isChecked());
    if (T() == kD66Type) {
        // SDI, 576I, PAL: either input fixes the resolution, which still shows the code
        // read; the field mode shows the code read, not its first entry.
        EXPECT_EQ(ch->rgVideoInputMode->Item(ch->rgVideoInputMode->ItemIndex()), "SDI");
        EXPECT_FALSE(ch->rgResolution->isEnabled());
        EXPECT_EQ(ch->rgResolution->Item(ch->rgResolution->ItemIndex()), "576I");
        EXPECT_EQ(ch->rgVideoFieldMode->Item(ch->rgVideoFieldMode->ItemIndex()), "PAL");
        EXPECT_TRUE(ch->rgVideoFieldMode->isEnabled());
        EXPECT_FALSE(Ch(3)->rgResolution->isEnabled());
    } else {
        // Input 3 and resolution 2 are no codes of the HD twin: nothing shown, kept.
        EXPECT_EQ(ch->rgVideoInputMode->ItemIndex(), -1);
        EXPECT_EQ(ch->rgResolution->ItemIndex(), -1);
        // The field mode read (1) is shown, not the first entry.
        EXPECT_EQ(ch->rgVideoFieldMode->Item(ch->rgVideoFieldMode->ItemIndex()), "60Hz");
        EXPECT_FALSE(ch->rgVideoFieldMode->isEnabled());
    }
}

TEST_P(D66Page, UnchangedSetWritesTheTimeToLiveAndTheRecordReadToTheSelectedPort)
{
    Get();
    // Also covers the fields that no control can show for this twin: they have to come back byte
    // for byte from the block that was read.
    EXPECT_EQ(SetSends(), (std::vector<std::string> { S("09 40"), SetOf(D66Block()) }));
    EXPECT_EQ(m_selectedStore.Record(), D66Block());
    EXPECT_TRUE(Silent(m_pageDev));
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

// The block is four channel parts of 104 bytes, then the common fields from offset 416. Channel
// 2's hue is thus at 104 + 47 and channel 4's name at 312 + 48. Each edit below has one patch in
// the expected block, and the rest must stay as read.
TEST_P(D66Page, EditedFieldsChangeOnlyTheirBytes)
{
    Get();
    Ch(1)->scbVideoHue->SetPosition(-128);
    Ch(2)->scbVideoHue->SetPosition(-1);
    Ch(1)->edtPrg_number->setText("65535");
    Ch(4)->edtprovider_name->setText("ABCDEFGHIJKLMNOPQRSTU");  // 21: no terminator
    Ch(4)->chkMux_flag->setChecked(false);
    m_page.edtPort->setText("1234");
    m_page.chkSDT_insert->setChecked(true);
    m_page.chkIp_out_enable->setChecked(false);
    // The time-to-live is not in the block. It travels in its own command, so this edit shows as
    // 09 FF and patches nothing below.
    m_page.CsedtTTL->setValue(255);
    m_page.scbOutput_stream->SetPosition(1000);

    Bytes expected = D66Block();
    expected = Patched(expected, 47, { 0x80 });
    expected = Patched(expected, 104 + 47, { 0xFF });
    expected = Patched(expected, 18, { 0xFF, 0xFF });
    const Bytes name = Hex("41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54 55");
    expected = Patched(expected, 312 + 48, name);
    expected = Patched(expected, 312 + 100, { 0 });
    // Numbers go low byte first: 1000 is 0x3E8, sent as E8 03 00 00. The four bytes after it are
    // the IP-output field, where 1 means off, so unticking the box writes 01 00 00 00.
    expected = Patched(expected, 416, Hex("E8 03 00 00  01 00 00 00"));
    // 1234 is 0x04D2, low byte first.
    expected = Patched(expected, 428, Hex("D2 04"));
    // The SDT field also says what is off, so ticking its box writes 0.
    expected = Patched(expected, 434, { 0 });
    EXPECT_EQ(SetSends(), (std::vector<std::string> { S("09 FF"), SetOf(expected) }));
    EXPECT_TRUE(m_seams.messages.isEmpty());

    // Read back, the 21-byte name is whole.
    m_selectedStore.SetRecord(expected);
    Get();
    EXPECT_EQ(Ch(4)->edtprovider_name->text(), "ABCDEFGHIJKLMNOPQRSTU");
    EXPECT_EQ(Ch(1)->scbVideoHue->GetPosition(), -128);
}

// One bad field at a time: each case puts the old text back before the next. The input is checked
// before the first datagram goes out, so even the time-to-live stays unsent. The limits are tried
// just past their end, such as 65536 for a port and 22 characters for a name that holds 21.
TEST_P(D66Page, ValuesTheirFieldCannotHoldAreRefusedAndNothingIsSent)
{
    Get();
    const struct {
        const char* name;
        QLineEdit* edit;
        const char* typed;
    } cases[] = {
        { "port", m_page.edtPort, "65536" },
        { "port not a number", m_page.edtPort, "12a" },
        { "program number", Ch(2)->edtPrg_number, "70000" },
        { "program number negative", Ch(2)->edtPrg_number, "-1" },
        { "PID", Ch(3)->edtVideoPID, "12345" },
        { "PID not hexadecimal", Ch(3)->edtPCRPID, "1G" },
        { "network id", m_page.edtorg_network_id, "10000" },
        { "name", Ch(1)->edtprogram_name, "ABCDEFGHIJKLMNOPQRSTUV" },
        // Left empty: no zero in its place.
        { "PID left empty", Ch(3)->edtVideoPID, "" },
        { "network id left empty", m_page.edtorg_network_id, " " },
        { "output address half-typed", m_page.IPEdit->FieldEdit(2), "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = c.edit->text();
        c.edit->setText(c.typed);
        m_seams.messages.clear();
        m_selectedDev.ClearReceived();
        m_page.btnSetClick();
        EXPECT_EQ(m_seams.messages.size(), 1);
        // Silent also waits for the marker, so a datagram still on its way would be seen.
        EXPECT_TRUE(Silent(m_selectedDev));
        c.edit->setText(before);
    }
    // Channel 2's number is still the one read, though 70000 and -1 were typed for it and refused.
    EXPECT_EQ(m_page.Params().Ch[1].ProgramNumber, 1001);
    // The address edit names itself in its error.
    m_page.IPEdit->Clear();
    m_seams.messages.clear();
    m_page.btnSetClick();
    EXPECT_EQ(m_seams.messages, QStringList { m_page.IPEdit->NotWholeText() });
    EXPECT_TRUE(Silent(m_selectedDev));
}

TEST_P(D66Page, ATimeToLiveThatCannotBeReadIsNeitherShownNorWritten)
{
    // A reply that is not the time-to-live's.
    m_selectedDev.ClearRules();
    // The device answers, but with 07 where 08 was asked. That counts as a time-to-live that could
    // not be read and Get goes on to the block, while silence ends the whole read, as a later test
    // shows.
    m_selectedDev.OnPrefix(Cmd(T(), "08"), Cmd(T(), "07 40"));
    m_selectedDev.OnPrefix(Cmd(T(), "09"), Cmd(T(), "09"));
    // ClearRules dropped the store's answers as well, so they have to be installed again or the
    // block would go unanswered.
    m_selectedStore.Install(m_selectedDev, Cmd(T(), "01"), Cmd(T(), "02"));
    // What an earlier read (or the operator) left there is not shown as this read's.
    m_page.CsedtTTL->setValue(7);
    Get();
    // The text is compared because value() gives a number even while the box shows blank.
    EXPECT_TRUE(m_page.CsedtTTL->text().trimmed().isEmpty()) << m_page.CsedtTTL->text().toStdString();
    EXPECT_EQ(m_page.edtPort->text(), "50000");
    m_selectedDev.ClearReceived();
    m_page.btnSetClick();
    // Settled is used to show that the block came alone: Seen with a count of 1 could return
    // before a second datagram arrived.
    EXPECT_EQ(Settled(m_selectedDev), 1u);
    EXPECT_EQ(HexOf(m_selectedDev.Received()[0].bytes), SetOf(D66Block()));
    // What was left out is said.
    EXPECT_EQ(m_seams.messages, QStringList { ReadTheDeviceFirstText() });
    // The operator's own value is written, and nothing is said.
    m_seams.messages.clear();
    m_page.CsedtTTL->setValue(9);
    EXPECT_EQ(SetSends(), (std::vector<std::string> { S("09 09"), SetOf(D66Block()) }));
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
}

// The page takes a read whole or not at all. In each case the device answers the time-to-live with
// 5, yet the box stays at 64 because the block that follows fails.
TEST_P(D66Page, AGetThatFailsShowsOneMessageAndChangesNothing)
{
    Get();
    const struct {
        const char* name;
        Bytes reply;
    } cases[] = {
        { "wrong echo", Concat({ Cmd(T(), "02"), Bytes(435, 0) }) },
        { "short", Concat({ Cmd(T(), "01"), Bytes(434, 0) }) },
        { "silence", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_selectedDev.ClearRules();
        // A new value, 5 instead of 64, so that a time-to-live shown too early would be noticed.
        m_selectedDev.OnPrefix(Cmd(T(), "08"), Cmd(T(), "08 05"));
        if (!c.reply.empty())
            m_selectedDev.OnPrefix(Cmd(T(), "01"), c.reply);
        m_seams.messages.clear();
        m_page.btnGetClick();
        EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
        EXPECT_EQ(m_page.CsedtTTL->value(), 64);
        EXPECT_EQ(m_page.edtPort->text(), "50000");
        EXPECT_EQ(m_page.Params().OutPort, 50000);
    }
}

// Set stops at the first command that fails: without the time-to-live's echo the block is not
// sent. Either way one message is shown, not one per command.
TEST_P(D66Page, ASetTheDeviceDoesNotTakeIsShownOnce)
{
    Get();
    const struct {
        const char* name;
        bool ttlAnswers;
        bool blockAnswers;
        std::vector<std::string> sent;
    } cases[] = {
        // The block is not sent after a time-to-live the device did not take.
        { "time-to-live", false, true, { S("09 40") } },
        { "block", true, false, { S("09 40"), SetOf(D66Block()) } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_selectedDev.ClearRules();
        if (c.ttlAnswers)
            m_selectedDev.OnPrefix(Cmd(T(), "09"), Cmd(T(), "09"));
        if (c.blockAnswers)
            m_selectedDev.OnPrefix(Cmd(T(), "02"), Cmd(T(), "02"));
        // The other one gets another command's reply.
        m_selectedDev.SetFallback([](const devsim::Datagram&) { return std::vector<devsim::Reply> { Hex("47 00 00") }; });
        m_seams.messages.clear();
        m_selectedDev.ClearReceived();
        m_page.btnSetClick();
        // The marker is left out of the list, so an extra datagram after the expected ones makes
        // the comparison fail.
        EXPECT_EQ(devsim::HexTexts(devicemarker::ReceivedBeforeMarker(m_selectedDev)), c.sent);
        EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    }
}

// The page holds the block as the device has it: a Set the device did not take changes
// nothing held. Channel 1's multiplex flag reads 01 01 01 01 (ticked); the operator unticks
// it and sets, ticks it again and sets to a device that answers. Only where the first Set
// was taken (the device then holds 0) does the tick write 1; otherwise the field goes back
// as read.
TEST_P(D66Page, ASetTheDeviceDidNotTakeChangesNothingTheNextSetSends)
{
    const Bytes read = Patched(D66Block(), 100, Hex("01 01 01 01"));
    // Answers only the time-to-live commands. After it the block goes unanswered until the store
    // is installed or a rule for 02 is added, so it must run before either, since it clears the
    // rules.
    const auto answer = [this] {
        m_selectedDev.ClearRules();
        m_selectedDev.OnPrefix(Cmd(T(), "08"), Cmd(T(), "08 40"));
        m_selectedDev.OnPrefix(Cmd(T(), "09"), Cmd(T(), "09"));
    };
    const struct {
        const char* name;
        bool blockSilent;
        bool blockTaken;
        // The multiplex field as the second Set has to send it.
        Bytes second;
    } cases[] = {
        { "silent to the block", true, false, Hex("01 01 01 01") },
        { "answers the block with another command", false, false, Hex("01 01 01 01") },
        { "takes it", false, true, Hex("01 00 00 00") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answer();
        m_selectedStore.Install(m_selectedDev, Cmd(T(), "01"), Cmd(T(), "02"));
        m_selectedStore.SetRecord(read);
        Get();
        ASSERT_TRUE(Ch(1)->chkMux_flag->isChecked());

        Ch(1)->chkMux_flag->click();
        if (!c.blockTaken) {
            answer();
            // The echo of 01 for a 02: an answer comes, but it does not confirm the write.
            if (!c.blockSilent)
                m_selectedDev.OnPrefix(Cmd(T(), "02"), Cmd(T(), "01"));
        }
        // The first Set sends the unticked flag in each case; whether the page then holds that 0
        // depends on the answer.
        EXPECT_EQ(SetSends(), (std::vector<std::string> { S("09 40"), SetOf(Patched(read, 100, Hex("00 00 00 00"))) }));
        EXPECT_EQ(m_seams.messages, c.blockTaken ? QStringList {} : QStringList { "Operation failed" });
        m_seams.messages.clear();

        Ch(1)->chkMux_flag->click();
        answer();
        m_selectedStore.Install(m_selectedDev, Cmd(T(), "01"), Cmd(T(), "02"));
        EXPECT_EQ(SetSends(), (std::vector<std::string> { S("09 40"), SetOf(Patched(read, 100, c.second)) }));
        EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    }
}

TEST_P(D66Page, CodesNoEntryHoldsGoBackAsTheyCame)
{
    // Resolution 0 and field mode 7 on channel 1; audio bit rate 9 on channel 2.
    Bytes block = Patched(D66Block(), 8, { 0x00 });
    // Offsets 8 and 12 lie in channel 1's part; 104 + 28 is the audio bit rate in channel 2's.
    block = Patched(block, 12, { 0x07 });
    block = Patched(block, 104 + 28, { 0x09 });
    m_selectedStore.SetRecord(block);
    Get();
    EXPECT_EQ(Ch(1)->rgVideoFieldMode->ItemIndex(), -1);
    EXPECT_EQ(Ch(2)->cbAudioBitRate->currentIndex(), -1);
    // Only the D66 twin has no entry for resolution 0. Its entries stand for the codes 2 and 3,
    // those of the D87 twin for 0 and 1.
    if (T() == kD66Type) {
        EXPECT_EQ(Ch(1)->rgResolution->ItemIndex(), -1);
    }
    EXPECT_EQ(SetSends(), (std::vector<std::string> { S("09 40"), SetOf(block) }));

    // The operator's choice changes the code.
    Ch(1)->rgResolution->SetItemIndex(1);
    // The second entry is code 3 on the D66 twin and 1 on the other. Field mode 7 and bit rate 9
    // still go back untouched, since only the resolution was chosen.
    Bytes chosen = Patched(block, 8, { T() == kD66Type ? uint8_t(3) : uint8_t(1) });
    EXPECT_EQ(SetSends(), (std::vector<std::string> { S("09 40"), SetOf(chosen) }));
}

// The flags the boxes show: channel 1's multiplex flag ticks for any code but 0, the SDT and
// IP-output fields say what is off and tick for 0. A code no state of its box stands for
// shows as the rule says and goes back as it came while the box shows it so; turned, the
// box sends its state's code.
TEST_P(D66Page, FlagCodesNoBoxStateStandsForGoBackAsTheyCame)
{
    // 2 is not 0, so the multiplex box is ticked; 5 and 7 are not 0 either, but their fields say
    // what is off, so those boxes are clear.
    Bytes block = Patched(D66Block(), 100, Hex("02 00 00 00"));
    block = Patched(block, 420, Hex("05 00 00 00"));
    block = Patched(block, 434, { 0x07 });
    m_selectedStore.SetRecord(block);
    Get();
    EXPECT_TRUE(Ch(1)->chkMux_flag->isChecked());
    EXPECT_FALSE(m_page.chkIp_out_enable->isChecked());
    EXPECT_FALSE(m_page.chkSDT_insert->isChecked());
    EXPECT_EQ(SetSends(), (std::vector<std::string> { S("09 40"), SetOf(block) }));

    Ch(1)->chkMux_flag->click();
    m_page.chkIp_out_enable->click();
    m_page.chkSDT_insert->click();
    // The three fields end at 0 for opposite reasons: the multiplex box was unticked, the other
    // two were ticked.
    Bytes turned = Patched(block, 100, Hex("00 00 00 00"));
    turned = Patched(turned, 420, Hex("00 00 00 00"));
    turned = Patched(turned, 434, { 0x00 });
    EXPECT_EQ(SetSends(), (std::vector<std::string> { S("09 40"), SetOf(turned) }));
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
}

TEST_P(D66Page, MonitorAsksThePagesPortWhileItsTabIsShown)
{
    // The answer carries 2 programs and 0x007D, which is 125. The bitrate shown follows as 125 x
    // 188 x 8 = 188000 bits, or 0.188 Mbps.
    m_pageDev.OnPrefix(Cmd(T(), "03"), Cmd(T(), "03 02 00 7D"));
    m_page.MonitorTick();
    EXPECT_TRUE(Silent(m_pageDev));

    m_page.pgc->setCurrentWidget(m_page.tabMonitor);
    m_page.MonitorTick();
    // The poll ends only while events run, so the labels cannot be compared before this wait.
    ASSERT_TRUE(PollShown(&m_page));
    EXPECT_EQ(Seen(m_pageDev), std::vector<std::string> { S("03") });
    EXPECT_TRUE(Silent(m_selectedDev));
    EXPECT_EQ(m_page.fmMonitor->edtCurPrgCount->text(), " Current Program Count: 2");
    EXPECT_EQ(m_page.fmMonitor->edtCurStream->text(), " Current Bitrate: 0.188Mbps");

    // A reply that is not the monitor's shows an empty output, no message.
    m_pageDev.ClearRules();
    m_pageDev.ClearReceived();
    m_pageDev.OnPrefix(Cmd(T(), "03"), Cmd(T(), "01 02 00 7D"));
    m_page.MonitorTick();
    ASSERT_TRUE(PollShown(&m_page));
    EXPECT_EQ(Seen(m_pageDev), std::vector<std::string> { S("03") });
    // The count of 2 from the poll before must not stay: an answer that does not fit clears the
    // output.
    EXPECT_EQ(m_page.fmMonitor->edtCurPrgCount->text(), " Current Program Count: 0");
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

TEST_P(D66Page, FactorySettingReadsTheDevice)
{
    m_page.FactorySetting();
    // The same two reads as Get, and no write before them.
    EXPECT_EQ(Seen(m_selectedDev, 2), (std::vector<std::string> { S("08"), S("01") }));
    EXPECT_EQ(m_page.edtPort->text(), "50000");
}

// A device silent to Get: the time-to-live goes unanswered, the block is not asked, the
// failure shows once and the page keeps what it showed. Silent to Set: the block is not sent
// after the time-to-live.
TEST_P(D66Page, ASilentDeviceIsAskedOnceAndShowsOneFailure)
{
    Get();
    m_selectedDev.ClearRules();
    m_page.btnGetClick();
    // Only 08 was sent. With no answer to it the read ends there, unlike an answer of the wrong
    // kind, after which the block is still asked.
    EXPECT_EQ(Settled(m_selectedDev), 1u);
    EXPECT_EQ(HexOf(m_selectedDev.Received()[0].bytes), S("08"));
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    EXPECT_EQ(m_page.CsedtTTL->value(), 64);
    EXPECT_EQ(m_page.edtPort->text(), "50000");

    m_selectedDev.ClearReceived();
    m_seams.messages.clear();
    m_page.btnSetClick();
    EXPECT_EQ(Settled(m_selectedDev), 1u);
    EXPECT_EQ(HexOf(m_selectedDev.Received()[0].bytes), S("09 40"));
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
}

// --- the multiplex tab speaks the twin's commands at the page's port ----------------------

PrgInfo Program(int channel, int index)
{
    // The values follow from both numbers, so that programs can be told apart: Program(1, 1) has
    // PMT PID 0x101, PCR PID 0x1001, number 11 and the name Prg1-1. Its single stream shares the
    // PCR PID.
    PrgInfo p {};
    p.PmtPid = uint16_t(0x100 * channel + index);
    p.PcrPid = uint16_t(0x1000 + index);
    p.ProgramNumber = uint32_t(10 * channel + index);
    p.StreamCount = 1;
    p.StreamType[0] = 0x1B;
    p.StreamPid[0] = p.PcrPid;
    std::snprintf(p.Name, sizeof p.Name, "Prg%d-%d", channel, index);
    return p;
}

TEST_P(D66Page, SelectingAProgramWritesTheTwinsSelectionTableToThePagesPort)
{
    const uint8_t t = T();
    m_pageDev.ClearRules();
    // Input list of channel 1: two programs; the selection table empty; everything else
    // echoed.
    m_pageDev.SetFallback([t](const devsim::Datagram& d) -> std::vector<devsim::Reply> {
        const Bytes& r = d.bytes;
        // Commands of another type get no answer, so a page that used the wrong twin's type would
        // fail here. The size check also covers the reads of r[2] and r[3] below.
        if (r.size() < 4 || r[0] != 0x47 || r[1] != t)
            return {};
        // Two kinds of list request: 56 for an input and 58 with flag 0 for an output. A 58 with
        // flag 1 falls through and is only echoed.
        if (r[2] == 0x56 || (r[2] == 0x58 && r.size() > 4 && r[4] == 0)) {
            Bytes programs;
            // Input 1 alone has programs; the other lists come back valid but empty, with length 0
            // and count 0.
            const int count = (r[2] == 0x56 && r[3] == 1) ? 2 : 0;
            for (int i = 0; i < count; ++i) {
                uint8_t text[512];
                const int n = BuildPrgTlv(Program(1, i), text, sizeof text);
                programs.insert(programs.end(), text, text + n);
            }
            // The head is the first four bytes of the request, the length of the programs in two
            // bytes, high byte first, a 0 and the count.
            return { devsim::Reply(Concat({ Bytes(r.begin(), r.begin() + 4),
                                            Bytes { uint8_t(programs.size() >> 8), uint8_t(programs.size()), 0,
                                                    uint8_t(count) },
                                            programs })) };
        }
        if (r[2] == 0x51)
            return { devsim::Reply(Concat({ Cmd(t, "51 02 00 01 00 A0 00"), Bytes(160, 0) })) };
        if ((r[2] == 0x52 || r[2] == 0x58) && r.size() >= 5)
            return { devsim::Reply(Bytes(r.begin(), r.begin() + 5)) };
        return { devsim::Reply(Bytes(r.begin(), r.begin() + 4)) };
    });
    m_page.pgc->setCurrentWidget(m_page.tabMul);
    m_page.tvInputProgram->setCurrentItem(FindChNode(m_page.tvInputProgram, 1));
    m_page.btnRefreshInput->click();
    // The test stops here if the list was not filled, since child(1) below would be null.
    ASSERT_EQ(FindChNode(m_page.tvInputProgram, 1)->childCount(), 2);
    // Drops the refresh's own traffic, so the comparison below starts with the click on the select
    // button.
    m_pageDev.ClearReceived();

    m_page.tvInputProgram->setCurrentItem(FindChNode(m_page.tvInputProgram, 1)->child(1));
    m_page.btnSelectPrg->click();
    // The table was read as 160 zeros, which is the A0 in its head. Choosing the second program of
    // channel 1 sets byte 1 and the whole table is written back.
    Bytes table(160, 0);
    table[1] = 1;
    // The table read and written, the output's list asked with flag 1, then every output's
    // list read back.
    std::vector<std::string> expected { S("51 02 00"), HexOf(Concat({ Cmd(t, "52 02 00 01 00 A0 00"), table })),
                                        S("58 01 01") };
    // The five outputs are read back in order, each with flag 0, even though the selection was
    // made for one.
    for (const char* output : { "58 01 00", "58 02 00", "58 03 00", "58 04 00", "58 05 00" })
        expected.push_back(S(output));
    EXPECT_EQ(Seen(m_pageDev, expected.size()), expected);
    EXPECT_TRUE(Silent(m_selectedDev));
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

// Needs neither device nor fixture: it registers both pages, then builds each through the factory
// found under its type and checks that the page reports that same type.
TEST(D66Registration, TheRegistryBuildsBothTwins)
{
    RegisterD66EncoderFrame();
    RegisterD87Frame();
    const struct {
        int type;
        const char* name;
    } cases[] = { { 0x66, "H.264 Encoder 4In1" }, { 0x87, "HE-87" } };
    for (const auto& c : cases) {
        const DevInfoEntry* entry = FindDevInfo(c.type);
        ASSERT_NE(entry, nullptr) << c.type;
        EXPECT_EQ(entry->Name, c.name);
        ASSERT_NE(entry->Factory, nullptr);
        // Owns the page the factory makes, so the page is deleted with it at the end of each
        // round.
        QWidget owner;
        TfmDev* page = entry->Factory(&owner);
        ASSERT_NE(qobject_cast<TfmD66Encoder*>(page), nullptr);
        EXPECT_EQ(page->GetDevType(), c.type);
        EXPECT_EQ(page->parentWidget(), &owner);
    }
}

} // namespace
