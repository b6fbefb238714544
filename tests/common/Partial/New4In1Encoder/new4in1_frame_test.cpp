#include "Partial/New4In1Encoder/New4In1EncoderFrame.h"
#include "support/BadAnswers.h"

#include "Monitor1Out/OutputMonitorFrame.h"
#include "Partial/New4In1Encoder/New4In1ChParamFrame.h"
#include "common/Partial/D66/H264PageTest.h"
#include "common/Partial/D66/PageLook.h"
#include "common/Partial/QpskToTransMux/EmptiedField.h"
#include "devsim/FakeDevice.h"
#include "devsim/Gate.h"
#include "support/DeviceMarker.h"
#include "support/EscapeScript.h"
#include "records/New4In1Encoder/New4In1TestBytes.h"
#include "support/DialogSeams.h"
#include "support/FindByLabel.h"
#include "support/PostInput.h"
#include "support/RecordPageFixture.h"
#include "z/ctrls/ExtrScrollBar.h"
#include "z/ctrls/IPEdit.h"
#include "z/ctrls/InputValue.h"
#include "z/ctrls/ProgramTree.h"
#include "z/devnode.h"
#include "z/uitext.h"
#include "support/PageInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace new4in1test;
using devsim::FakeDevice;
using devsim::RecordStore;

const Bytes kGet = Hex("47 57 03");
const Bytes kSetHeader = Hex("47 57 04");

std::string HexOf(const Bytes& bytes) { return devsim::ToHex(bytes); }
std::string SetOf(const Bytes& block) { return HexOf(Concat({ kSetHeader, block })); }

using h264test::PollShown;
using h264test::Silent;

// The page's address points at one fake encoder (Get, monitor and multiplex go there);
// the tree's selected device answers at another port (Set goes there).
class New4In1Page : public ::testing::Test {
protected:
    New4In1Page()
    {
        SetLanguage(kLangEnglish);
        m_oldProvider = SetSelectedDeviceProvider(&m_selected);
        m_selected.Select(kNew4In1Type, "127.0.0.1", m_selectedDev.Port());
        m_pageStore.Install(m_pageDev, kGet, kSetHeader);
        m_selectedStore.Install(m_selectedDev, kGet, kSetHeader);
        // As the main window makes a page: its controls, then the device it shows.
        m_page.SetAddress("127.0.0.1", 0);
        m_page.InitFrame();
        m_page.SetAddress("127.0.0.1", m_pageDev.Port());
    }
    ~New4In1Page() override
    {
        JoinDevicePolls();
        SetSelectedDeviceProvider(m_oldProvider);
    }

    void GetBlock(const Bytes& block)
    {
        m_pageStore.SetRecord(block);
        m_page.btnGetClick();
        ASSERT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
        devicemarker::WaitUntilAnswered(m_pageDev);
        m_pageDev.ClearReceived();
    }
    std::vector<std::string> SetSends()
    {
        m_selectedDev.ClearReceived();
        m_page.btnSetClick();
        return devsim::SeenHex(m_selectedDev, 0);
    }

    FakeDevice m_pageDev;
    FakeDevice m_selectedDev;
    RecordStore m_pageStore { Block() };
    RecordStore m_selectedStore { Bytes(420, 0x33) };
    FixedSelectedDevice m_selected;
    ISelectedDevice* m_oldProvider = nullptr;
    DialogSeams m_seams;
    QWidget m_owner;
    TfmNew4In1Encoder m_page { &m_owner };
};

TEST_F(New4In1Page, InitFrameBuildsTabsChannelsAndTreesWithoutTouchingTheDevice)
{
    EXPECT_EQ(m_page.GetDevType(), 0x57);
    EXPECT_EQ(m_page.pgc->tabText(0), "Encoder Part");
    EXPECT_EQ(m_page.pgc->tabText(1), "Multiplex Part");
    EXPECT_EQ(m_page.pgc->tabText(2), "Realtime Monitor");
    EXPECT_EQ(m_page.pgcEncoder->currentWidget(), m_page.tabCommon);
    const QStringList sheets = { "General Parameters", "Channel 1", "Channel 2", "Channel 3", "Channel 4" };
    for (int i = 0; i < sheets.size(); ++i)
        EXPECT_EQ(m_page.pgcEncoder->tabText(i), sheets[i]);
    EXPECT_EQ(m_page.lblSystemCountRate->text(), "System Count Rate(Mbps)");
    EXPECT_EQ(m_page.lblorg_network_id->text(), "Original Network ID(0x)");
    EXPECT_EQ(m_page.chkSDT_insert->text(), "SDT ");
    EXPECT_EQ(m_page.btnPsiEditor->text(), "PSI/SI Editor");
    EXPECT_EQ(m_page.btnSelectPrg->text(), "Select Program >");
    EXPECT_EQ(m_page.btnUnSelect->text(), "Cancel Program");
    ASSERT_NE(m_page.IPEdit, nullptr);
    EXPECT_EQ(m_page.IPEdit->parentWidget(), m_page.pnlIp);

    TfmNew4In1ChParam* ch = m_page.fmNew4In1ChParam3;
    EXPECT_EQ(ch->pgcParam->currentWidget(), ch->tabVideo);
    EXPECT_EQ(ch->lblSystemBitRate->text(), "Bit Rate(Kbps)    ");
    EXPECT_EQ(ch->lblAudioLayer->text(), "Audio Layer  ");
    EXPECT_EQ(ch->chkBroadcast->text(), "Video Multiplexing Availability");
    EXPECT_EQ(ch->cbResolution->count(), 5);
    EXPECT_EQ(ch->cbAudioBitRate->count(), 10);
    EXPECT_EQ(ch->cbAudioLayer->itemText(0), "Layer1");
    EXPECT_EQ(ch->cbAudioLayer->itemData(0).toInt(), 3);
    for (QComboBox* list : { ch->cbVideoFieldMode, ch->cbResolution, ch->cbAudioBitRate, ch->cbAudioSamplingFreq,
                             ch->cbAudioLayer, ch->cbAudioESMode })
        EXPECT_EQ(list->currentIndex(), 0) << list->objectName().toStdString();
    EXPECT_TRUE(ch->rbCBR->isChecked());
    const struct {
        TExtrScrollBar* slider;
        int min;
        int max;
    } sliders[] = { { ch->scbVideoBrightness, 0, 255 }, { ch->scbVideoContrast, 0, 255 },
                    { ch->scbVideoSaturation, 0, 255 }, { ch->scbVideoHue, -127, 127 },
                    { ch->scbAudio_gain, -11, 11 } };
    for (const auto& s : sliders) {
        ASSERT_NE(s.slider, nullptr);
        EXPECT_EQ(s.slider->GetMin(), s.min) << s.slider->objectName().toStdString();
        EXPECT_EQ(s.slider->GetMax(), s.max) << s.slider->objectName().toStdString();
    }

    // Both trees: a root with five empty channel nodes.
    for (QTreeWidget* tree : { m_page.tvInputProgram, m_page.tvOut1Program }) {
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        ASSERT_EQ(tree->topLevelItem(0)->childCount(), 5);
        EXPECT_EQ(tree->topLevelItem(0)->child(4)->text(0), "CH5");
    }
    EXPECT_EQ(m_page.tvInputProgram->topLevelItem(0)->text(0), "Input Program Information");
    EXPECT_EQ(UnnamedControls(&m_page), QStringList());
    EXPECT_TRUE(Silent(m_pageDev));
    EXPECT_TRUE(Silent(m_selectedDev));
}

TEST_F(New4In1Page, GetShowsTheCommonPartAndEveryChannel)
{
    m_page.btnGetClick();
    EXPECT_EQ(devsim::SeenHex(m_pageDev, 0), std::vector<std::string> { "47 57 03" });
    EXPECT_TRUE(m_seams.messages.isEmpty());

    EXPECT_EQ(m_page.IPEdit->GetIP(), 0xC0A8010Au);
    EXPECT_EQ(m_page.edtPort->text(), "1234");
    EXPECT_EQ(m_page.edtSystemCountRate->text(), "19.393");
    EXPECT_EQ(m_page.edtorg_network_id->text(), "1234");
    EXPECT_EQ(m_page.edttrans_stream_id->text(), "ABCD");
    EXPECT_TRUE(m_page.chkOut_Enable->isChecked());
    EXPECT_FALSE(m_page.chkSDT_insert->isChecked());

    const TfmNew4In1ChParam* ch = m_page.fmNew4In1ChParam1;
    EXPECT_EQ(ch->edtSystemBitRate->text(), "4000");
    EXPECT_EQ(ch->edtVideoPID->text(), "100");
    EXPECT_EQ(ch->edtAudioPID->text(), "101");
    EXPECT_EQ(ch->edtPMTPID->text(), "20");
    EXPECT_EQ(ch->edtPCRPID->text(), "1FFF");
    EXPECT_EQ(ch->cbAudioBitRate->currentText(), "192");
    EXPECT_EQ(ch->cbAudioSamplingFreq->currentText(), "44.1K");
    EXPECT_EQ(ch->cbVideoFieldMode->currentText(), "PAL");
    EXPECT_EQ(ch->cbResolution->currentText(), "3/4D1");
    EXPECT_EQ(ch->cbAudioLayer->currentText(), "Layer2");
    EXPECT_EQ(ch->cbAudioESMode->currentText(), "Single Channel");
    EXPECT_TRUE(ch->chkBroadcast->isChecked());
    EXPECT_TRUE(ch->chkMuxer->isChecked());
    EXPECT_TRUE(ch->rbVBR->isChecked());
    EXPECT_EQ(ch->scbVideoBrightness->GetPosition(), 128);
    EXPECT_EQ(ch->scbVideoContrast->GetPosition(), 200);
    EXPECT_EQ(ch->scbVideoSaturation->GetPosition(), 16);
    EXPECT_EQ(ch->scbVideoHue->GetPosition(), -5);
    EXPECT_EQ(ch->scbAudio_gain->GetPosition(), -11);
    EXPECT_EQ(ch->edtprovider_name->text(), "Kvetra Networks");
    EXPECT_EQ(ch->edtprogram_name->text(), "News");
    EXPECT_EQ(m_page.fmNew4In1ChParam2->scbVideoHue->GetPosition(), 5);
    EXPECT_EQ(m_page.fmNew4In1ChParam4->scbAudio_gain->GetPosition(), 11);
    // Channel 3 is all zero: codes its lists do not hold show no item.
    EXPECT_EQ(m_page.fmNew4In1ChParam3->cbAudioBitRate->currentIndex(), -1);
    EXPECT_EQ(m_page.fmNew4In1ChParam3->cbVideoFieldMode->currentText(), "Auto");
    EXPECT_TRUE(m_page.fmNew4In1ChParam3->rbCBR->isChecked());
}

TEST_F(New4In1Page, UnchangedSetWritesTheBlockAsReadToTheSelectedPort)
{
    GetBlock(Block());
    EXPECT_EQ(SetSends(), std::vector<std::string> { SetOf(Block()) });
    EXPECT_TRUE(Silent(m_pageDev));  // no read-back
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

// The block carries the device's reserved bytes and the name bytes it keeps: it goes only
// to the device it was read from.
TEST(New4In1Writes, SetCarriesOnlyWhatAReadOfThisDeviceGave)
{
    recordguard::ExpectOnlyThisDevicesReadTravels({ .name = "4-in-1 encoder",
                                                    .create = CreateNew4In1EncoderFrame,
                                                    .type = kNew4In1Type,
                                                    .get = kGet,
                                                    .setHeader = kSetHeader,
                                                    .recordA = Bytes(420, 0x00),
                                                    .recordB = Block() },
                                                  true);
}

TEST_F(New4In1Page, SetCarriesTheEditsInTheirWireForms)
{
    GetBlock(Block());
    m_page.edtSystemCountRate->setText("19.3939");
    m_page.IPEdit->SetIP(0x0A000001);
    m_page.edtPort->setText("5000");
    m_page.edtorg_network_id->setText("0x20");
    m_page.chkSDT_insert->setChecked(true);
    m_page.fmNew4In1ChParam1->scbVideoHue->SetPosition(-127);
    Choose(m_page.fmNew4In1ChParam1->cbAudioSamplingFreq, "32K");
    m_page.fmNew4In1ChParam2->scbAudio_gain->SetPosition(-11);
    m_page.fmNew4In1ChParam2->scbVideoHue->SetPosition(-5);
    m_page.fmNew4In1ChParam3->scbVideoHue->SetPosition(5);
    m_page.fmNew4In1ChParam3->rbVBR->setChecked(true);
    m_page.fmNew4In1ChParam4->edtPCRPID->setText("1f");

    Bytes expected = Block();
    expected = Patched(expected, 56, Hex("FF"));            // ch1 hue -127
    expected = Patched(expected, 24, Hex("00 7D 00 00"));   // ch1 32000 Hz
    expected = Patched(expected, 156, Hex("85"));           // ch2 hue -5
    expected = Patched(expected, 199, Hex("F5"));           // ch2 gain -11
    expected = Patched(expected, 252, Hex("01"));           // ch3 VBR
    expected = Patched(expected, 256, Hex("05"));           // ch3 hue 5
    expected = Patched(expected, 316, Hex("1F 00 00 00"));  // ch4 PCR
    expected = Patched(expected, 400, Hex("0A 00 00 01 88 13 00 00 C1 4B 00 00 20 00"));
    expected = Patched(expected, 417, Hex("01"));
    // 19.3939 Mbit/s: 19393 kbit/s, the rest cut.
    expected = Patched(expected, 408, Hex("C1 4B 00 00"));
    EXPECT_EQ(SetSends(), std::vector<std::string> { SetOf(expected) });
    EXPECT_TRUE(m_seams.messages.isEmpty());

    // What the device then reports shows in Mbit/s to the kbit/s.
    GetBlock(expected);
    EXPECT_EQ(m_page.edtSystemCountRate->text(), "19.393");
}

TEST_F(New4In1Page, CodesNoListHoldsGoBackAsTheyCame)
{
    // Sampling 22050 Hz, bit rate 100 kbit/s, layer 1 and resolution 3 on channel 1.
    Bytes block = Patched(Block(), 24, Hex("22 56 00 00"));
    block = Patched(block, 20, Hex("64 00 00 00"));
    block = Patched(block, 36, Hex("03 00 00 00"));
    GetBlock(block);
    const TfmNew4In1ChParam* ch = m_page.fmNew4In1ChParam1;
    EXPECT_EQ(ch->cbAudioSamplingFreq->currentIndex(), -1);
    EXPECT_EQ(ch->cbAudioBitRate->currentIndex(), -1);
    EXPECT_EQ(ch->cbResolution->currentIndex(), -1);
    EXPECT_EQ(SetSends(), std::vector<std::string> { SetOf(block) });

    // The operator's choice replaces a kept code.
    Choose(m_page.fmNew4In1ChParam1->cbAudioSamplingFreq, "48K");
    EXPECT_EQ(SetSends(), std::vector<std::string> { SetOf(Patched(block, 24, Hex("80 BB 00 00"))) });

    // A non-zero code of a choice shown on (broadcast 2, multiplexed 3, VBR 2, IP out 5) goes back as it
    // came, not as a 1 put in its place; the operator's off is a 0.
    block = Patched(Block(), 32, Hex("02 00 00 00"));
    block = Patched(block, 48, Hex("03 00 00 00"));
    block = Patched(block, 52, Hex("02"));
    block = Patched(block, 416, Hex("05"));   // IP out
    GetBlock(block);
    ASSERT_TRUE(m_page.chkOut_Enable->isChecked());
    ASSERT_TRUE(ch->rbVBR->isChecked());
    ASSERT_TRUE(ch->chkBroadcast->isChecked());
    ASSERT_TRUE(ch->chkMuxer->isChecked());
    EXPECT_EQ(SetSends(), std::vector<std::string> { SetOf(block) });
    m_page.fmNew4In1ChParam1->rbCBR->setChecked(true);
    m_page.fmNew4In1ChParam1->chkMuxer->setChecked(false);
    block = Patched(block, 48, Hex("00 00 00 00"));
    EXPECT_EQ(SetSends(), std::vector<std::string> { SetOf(Patched(block, 52, Hex("00"))) });
}

TEST_F(New4In1Page, NamesFillTheirFieldsAndALongerNameIsRefused)
{
    GetBlock(Block());
    TfmNew4In1ChParam* ch = m_page.fmNew4In1ChParam2;
    ch->edtprovider_name->setText("Twenty-one characters");
    ch->edtprogram_name->clear();
    const std::string full = "Twenty-one characters";
    Bytes expected = Patched(Block(), 157, Bytes(full.begin(), full.end()));
    expected = Patched(expected, 178, Bytes(21, 0));
    EXPECT_EQ(SetSends(), std::vector<std::string> { SetOf(expected) });
    EXPECT_TRUE(m_seams.messages.isEmpty());

    ch->edtprovider_name->setText("Twenty-five characters...");
    m_selectedDev.ClearReceived();
    m_page.btnSetClick();
    ASSERT_EQ(m_seams.messages.size(), 1);
    EXPECT_TRUE(m_seams.messages[0].contains("too long")) << m_seams.messages[0].toStdString();
    EXPECT_TRUE(Silent(m_selectedDev));
}

TEST_F(New4In1Page, ATextThatDoesNotConvertSendsNothingAndLeavesTheBlock)
{
    GetBlock(Block());
    m_page.edtSystemCountRate->setText("25");
    m_page.fmNew4In1ChParam1->edtSystemBitRate->setText("5000");
    m_page.fmNew4In1ChParam4->edtVideoPID->setText("xyz");
    m_page.btnSetClick();
    EXPECT_EQ(m_seams.messages.size(), 1);
    EXPECT_TRUE(Silent(m_selectedDev));
    // Nothing converted before the typo reached the block.
    EXPECT_EQ(m_page.Params().SystemCountRate, 19393u);
    EXPECT_EQ(m_page.Params().Ch[0].SystemBitRate, 4000u);

    const struct {
        const char* name;
        QLineEdit* edit;
    } typos[] = { { "port", m_page.edtPort }, { "count rate", m_page.edtSystemCountRate },
                  { "network id", m_page.edtorg_network_id },
                  { "channel bit rate", m_page.fmNew4In1ChParam2->edtSystemBitRate } };
    m_page.fmNew4In1ChParam4->edtVideoPID->setText("100");
    for (const auto& t : typos) {
        SCOPED_TRACE(t.name);
        const QString before = t.edit->text();
        t.edit->setText("1,5");
        m_seams.messages.clear();
        m_page.btnSetClick();
        EXPECT_EQ(m_seams.messages.size(), 1);
        EXPECT_TRUE(Silent(m_selectedDev));
        t.edit->setText(before);
    }

    // The output address half-typed is no address: its own error, and nothing is sent
    // (number fields left empty: AnEmptyFieldIsRefusedByItsNameWhenTheOperatorClicksSet).
    QLineEdit* lastOctet = m_page.IPEdit->FieldEdit(3);
    const QString before = lastOctet->text();
    lastOctet->clear();
    m_seams.messages.clear();
    m_page.btnSetClick();
    EXPECT_EQ(m_seams.messages, QStringList { m_page.IPEdit->NotWholeText() });
    EXPECT_TRUE(Silent(m_selectedDev));
    lastOctet->setText(before);
}

// A number field left empty is no zero: Set sends nothing and the one box names the field,
// a channel's by its channel (the four sheets share their labels). Pressed as the operator
// presses it: the field emptied with the keys, then a mouse click on Set that takes the
// focus from it, so the field's exit check runs on the way. A typed field then goes out
// through its exit check, the rest as read.
TEST_F(New4In1Page, AnEmptyFieldIsRefusedByItsNameWhenTheOperatorClicksSet)
{
    GetBlock(Block());
    m_owner.resize(1200, 900);
    m_page.resize(1200, 900);
    m_owner.show();
    const struct {
        QWidget* sheet;              // of the encoder's tabs
        TfmNew4In1ChParam* channel;  // its system tab shown, when a channel's
        QLineEdit* edit;
        const char* name;
    } fields[] = {
        { m_page.tabCommon, nullptr, m_page.edtPort, "Port" },
        { m_page.tabCommon, nullptr, m_page.edtSystemCountRate, "System Count Rate(Mbps)" },
        { m_page.tabCommon, nullptr, m_page.edtorg_network_id, "Original Network ID(0x)" },
        { m_page.tabCommon, nullptr, m_page.edttrans_stream_id, "Transport Stream ID(0x)" },
        { m_page.tabCH[0], m_page.fmNew4In1ChParam1, m_page.fmNew4In1ChParam1->edtAudioPID, "Channel 1 Audio PID(0x)" },
        { m_page.tabCH[1], m_page.fmNew4In1ChParam2, m_page.fmNew4In1ChParam2->edtPCRPID, "Channel 2 PCR PID" },
        { m_page.tabCH[1], m_page.fmNew4In1ChParam2, m_page.fmNew4In1ChParam2->edtSystemBitRate,
          "Channel 2 Bit Rate(Kbps)" },
        { m_page.tabCH[2], m_page.fmNew4In1ChParam3, m_page.fmNew4In1ChParam3->edtPMTPID, "Channel 3 PMT PID" },
        { m_page.tabCH[3], m_page.fmNew4In1ChParam4, m_page.fmNew4In1ChParam4->edtVideoPID, "Channel 4 Video PID(0x)" },
    };
    const auto show = [this](QWidget* sheet, TfmNew4In1ChParam* channel) {
        m_page.pgcEncoder->setCurrentWidget(sheet);
        if (channel)
            channel->pgcParam->setCurrentWidget(channel->tabSystem);
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.name);
        show(f.sheet, f.channel);
        const QString shown = f.edit->text();
        ASSERT_FALSE(shown.isEmpty());
        m_selectedDev.ClearReceived();
        EXPECT_EQ(emptiedfield::EmptyAndClick(f.edit, m_page.btnSet, m_seams.messages), emptiedfield::Refusal(f.name));
        EXPECT_TRUE(Silent(m_selectedDev));
        f.edit->setText(shown);
    }

    // Channel 2's bit rate typed: 2500 kbit/s at its slice's start.
    show(m_page.tabCH[1], m_page.fmNew4In1ChParam2);
    m_selectedDev.ClearReceived();
    EXPECT_EQ(emptiedfield::TypeAndClick(m_page.fmNew4In1ChParam2->edtSystemBitRate, QStringLiteral("2500"),
                                         m_page.btnSet, m_seams.messages),
              "");
    EXPECT_EQ(devsim::SeenHex(m_selectedDev, 0), std::vector<std::string> { SetOf(Patched(Block(), 100, Hex("C4 09 00 00"))) });
}

TEST_F(New4In1Page, FailedGetShowsOneMessageAndChangesNothing)
{
    const Bytes block = Block();
    const struct {
        const char* name;
        bool silent;
        Bytes reply;
    } cases[] = {
        { "no reply", true, {} },
        { "another command", false, Concat({ Hex("47 57 04"), block }) },
        { "block cut short", false, Concat({ kGet, Bytes(block.begin(), block.end() - 1) }) },
    };
    GetBlock(Block());
    m_page.edtPort->setText("999");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_pageDev.ClearRules();
        if (!c.silent)
            m_pageDev.OnPrefix(kGet, c.reply);
        m_seams.messages.clear();
        m_page.btnGetClick();
        EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
        EXPECT_EQ(m_page.edtPort->text(), "999");
        EXPECT_EQ(m_page.fmNew4In1ChParam1->edtprogram_name->text(), "News");
    }
    EXPECT_EQ(SetSends(), std::vector<std::string> { SetOf(Patched(Block(), 404, Hex("E7 03 00 00"))) });
}

TEST_F(New4In1Page, SetThatTheDeviceDoesNotTakeShowsTheFailureOnce)
{
    GetBlock(Block());
    m_selectedDev.ClearRules();
    m_selectedDev.OnPrefix(kSetHeader, Hex("47 57 03"));
    EXPECT_EQ(SetSends(), std::vector<std::string> { SetOf(Block()) });
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
}

// The page holds the block as the device has it: a Set the device did not take changes
// nothing held. Channel 1's broadcast reads 01 01 01 01 (ticked); the operator unticks it
// and sets, ticks it again and sets to a device that answers. Only where the first Set was
// taken (the device then holds 0) does the tick write 1; otherwise the field goes back as
// read.
TEST_F(New4In1Page, ASetTheDeviceDidNotTakeChangesNothingTheNextSetSends)
{
    const Bytes read = Patched(Block(), 32, Hex("01 01 01 01"));
    const struct {
        const char* name;
        std::function<void()> answer;  // how the selected device meets the first Set
        bool taken;
        Bytes second;
    } cases[] = {
        { "silent", [this] { m_selectedDev.ClearRules(); }, false, Hex("01 01 01 01") },
        { "answers another command",
          [this] {
              m_selectedDev.ClearRules();
              m_selectedDev.OnPrefix(kSetHeader, kGet);
          },
          false, Hex("01 01 01 01") },
        { "takes it", [] {}, true, Hex("01 00 00 00") },
    };
    TfmNew4In1ChParam* ch = m_page.fmNew4In1ChParam1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_selectedDev.ClearRules();
        m_selectedStore.Install(m_selectedDev, kGet, kSetHeader);
        GetBlock(read);
        ASSERT_TRUE(ch->chkBroadcast->isChecked());

        ch->chkBroadcast->click();
        c.answer();
        EXPECT_EQ(SetSends(), std::vector<std::string> { SetOf(Patched(read, 32, Hex("00 00 00 00"))) });
        EXPECT_EQ(m_seams.messages, c.taken ? QStringList {} : QStringList { "Operation failed" });
        m_seams.messages.clear();

        ch->chkBroadcast->click();
        m_selectedDev.ClearRules();
        m_selectedStore.Install(m_selectedDev, kGet, kSetHeader);
        EXPECT_EQ(SetSends(), std::vector<std::string> { SetOf(Patched(read, 32, c.second)) });
        EXPECT_EQ(m_selectedStore.Record(), Patched(read, 32, c.second));
        EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    }
}

// What the sheets show as made (each list's first entry, CBR, the boxes unticked, the
// sliders' positions) is no value of the device shown: each is one once a read of this
// device filled it or the operator gave it, and is none again when the page meets another
// device. A Set that would carry one that neither gave sends nothing and says why.
TEST_F(New4In1Page, WhatTheSheetsShowAsMadeIsNoValueUntilReadOrGiven)
{
    const auto channels = { m_page.fmNew4In1ChParam1, m_page.fmNew4In1ChParam2, m_page.fmNew4In1ChParam3,
                            m_page.fmNew4In1ChParam4 };
    const auto inputs = [&] {
        std::vector<QWidget*> all = { m_page.chkOut_Enable, m_page.chkSDT_insert };
        for (const TfmNew4In1ChParam* ch : channels)
            for (QWidget* input : ch->MadeInputs())
                all.push_back(input);
        return all;
    };
    const auto expectValues = [&](bool values, const char* when) {
        SCOPED_TRACE(when);
        for (QWidget* input : inputs()) {
            EXPECT_TRUE(InputHoldsValueMark(input)) << input->objectName().toStdString();
            EXPECT_EQ(InputIsValue(input), values) << input->objectName().toStdString();
        }
    };
    // The look as made stays.
    EXPECT_EQ(m_page.fmNew4In1ChParam2->cbResolution->currentIndex(), 0);
    EXPECT_TRUE(m_page.fmNew4In1ChParam2->rbCBR->isChecked());
    // 19 inputs a sheet: six lists, the rate pair, two boxes, five sliders' bars and edits.
    EXPECT_EQ(inputs().size(), 2u + 4u * 19u);
    expectValues(false, "as made");

    GetBlock(Block());
    expectValues(true, "read");
    EXPECT_EQ(SetSends(), std::vector<std::string> { SetOf(Block()) });

    // One input no read gave (as a read that failed leaves it): the Set is refused until the
    // operator gives it.
    const struct {
        const char* name;
        std::vector<QWidget*> forgotten;
        std::function<void()> give;
        Bytes block;
    } cases[] = {
        { "a list", { m_page.fmNew4In1ChParam2->cbResolution },
          [this] { Choose(m_page.fmNew4In1ChParam2->cbResolution, "D1"); }, Patched(Block(), 100 + 36, Hex("00")) },
        { "the rate mode", { m_page.fmNew4In1ChParam3->Panel1 }, [this] { m_page.fmNew4In1ChParam3->rbVBR->click(); },
          Patched(Block(), 252, Hex("01")) },
        { "a box", { m_page.chkSDT_insert }, [this] { m_page.chkSDT_insert->click(); }, Patched(Block(), 417, Hex("01")) },
        { "a slider",
          { m_page.fmNew4In1ChParam1->scbVideoHue->ScrollBar, m_page.fmNew4In1ChParam1->scbVideoHue->Edit },
          [this] { m_page.fmNew4In1ChParam1->scbVideoHue->ScrollBar->triggerAction(QAbstractSlider::SliderSingleStepAdd); },
          Patched(Block(), 56, Hex("84")) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GetBlock(Block());
        for (QWidget* input : c.forgotten)
            ForgetInputValue(input);
        m_seams.messages.clear();
        m_selectedDev.ClearReceived();
        m_page.btnSetClick();
        EXPECT_EQ(m_seams.messages, QStringList { ReadTheDeviceFirstText() });
        EXPECT_TRUE(Silent(m_selectedDev));
        m_seams.messages.clear();
        c.give();
        EXPECT_EQ(SetSends(), std::vector<std::string> { SetOf(c.block) });
        EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    }

    // Another device shown, then this one again: nothing is a value until read again.
    FakeDevice other("127.0.0.2");
    m_selected.Select(kNew4In1Type, other.Ip(), other.Port());
    m_page.SetAddress(other.Ip().c_str(), other.Port());
    expectValues(false, "another device shown");
    m_selected.Select(kNew4In1Type, "127.0.0.1", m_selectedDev.Port());
    m_page.SetAddress("127.0.0.1", m_pageDev.Port());
    expectValues(false, "met again");
    GetBlock(Block());
    expectValues(true, "read again");
}

TEST_F(New4In1Page, ExitChecksHoldTheEditsToTheDeviceLimits)
{
    const struct {
        const char* name;
        QLineEdit* edit;
        const char* typed;
        const char* shown;
    } cases[] = {
        { "bit rate high", m_page.fmNew4In1ChParam1->edtSystemBitRate, "12000", "10000" },
        { "bit rate low", m_page.fmNew4In1ChParam2->edtSystemBitRate, "999", "1000" },
        { "bit rate cut", m_page.fmNew4In1ChParam4->edtSystemBitRate, "2500.9", "2500" },
        { "PID high", m_page.fmNew4In1ChParam1->edtVideoPID, "2000", "1FFF" },
        { "PID in range", m_page.fmNew4In1ChParam2->edtAudioPID, "1f", "1f" },
        { "PID prefixed", m_page.fmNew4In1ChParam3->edtPMTPID, "0x100", "0x100" },
        { "PID empty", m_page.fmNew4In1ChParam4->edtPCRPID, "", "" },
        { "port high", m_page.edtPort, "70000", "65535" },
        { "port low", m_page.edtPort, "-1", "0" },
        { "port cut", m_page.edtPort, "80.9", "80" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.edit->setText(c.typed);
        LeaveEdit(c.edit);
        EXPECT_EQ(c.edit->text(), c.shown);
    }
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

TEST_F(New4In1Page, MonitorPollsOnlyWhileItsTabIsShown)
{
    m_pageDev.OnPrefix(Hex("47 57 10"), Hex("47 57 10 05 27 10"));
    m_page.SetActive(true);
    EXPECT_TRUE(m_page.Timer1->isActive());
    m_page.Timer1->stop();  // the test ticks by hand

    // Another tab shown: no request.
    m_page.Timer1Timer();
    EXPECT_TRUE(Silent(m_pageDev));

    m_page.pgc->setCurrentWidget(m_page.tabMonitor);
    m_page.Timer1Timer();
    ASSERT_TRUE(PollShown(&m_page));
    EXPECT_EQ(devsim::SeenHex(m_pageDev, 0), std::vector<std::string> { "47 57 10" });
    EXPECT_EQ(m_page.fmMonitor->edtCurPrgCount->text(), " Current Program Count: 5");
    EXPECT_EQ(m_page.fmMonitor->edtCurStream->text(), " Current Bitrate: 15.040Mbps");

    // A reply without its rate counts as none: an empty output, no message.
    m_pageDev.ClearRules();
    m_pageDev.ClearReceived();
    m_pageDev.OnPrefix(Hex("47 57 10"), Hex("47 57 10 05"));
    m_page.Timer1Timer();
    ASSERT_TRUE(PollShown(&m_page));
    EXPECT_EQ(devsim::SeenHex(m_pageDev, 0), std::vector<std::string> { "47 57 10" });
    EXPECT_EQ(m_page.fmMonitor->edtCurPrgCount->text(), " Current Program Count: 0");
    EXPECT_EQ(m_page.fmMonitor->edtCurStream->text(), " Current Bitrate: 0.000Mbps");
    EXPECT_TRUE(m_seams.messages.isEmpty());
    ASSERT_GT(m_page.fmMonitor->Series1->count(), 0);
    EXPECT_EQ(m_page.fmMonitor->Series1->points().back().y(), 0);

    // Showing the tab again starts the chart afresh: 25 blank points.
    m_page.pgc->setCurrentWidget(m_page.tabEncoder);
    m_page.pgc->setCurrentWidget(m_page.tabMonitor);
    ASSERT_EQ(m_page.fmMonitor->Series1->count(), 25);
    for (const QPointF& point : m_page.fmMonitor->Series1->points())
        EXPECT_EQ(point.y(), -100);
    m_page.SetActive(false);
}

TEST_F(New4In1Page, ImportConfigThatCannotReadItsFileSendsNothing)
{
    m_page.ImportConfig(QStringLiteral("/nonexistent/encoder.bin"));
    EXPECT_EQ(m_seams.messages.size(), 1);
    EXPECT_TRUE(Silent(m_pageDev));
}

TEST_F(New4In1Page, FactorySettingReadsTheBlock)
{
    m_page.FactorySetting();
    EXPECT_EQ(devsim::SeenHex(m_pageDev, 0), std::vector<std::string> { "47 57 03" });
    EXPECT_EQ(m_page.edtPort->text(), "1234");
}

// The monitor of a device that stays silent to it: the poll waits in the background while
// every Get click is taken and sends its request, and the page is never disabled for it.
// What a poll brings after the page was given another address is not shown.
TEST_F(New4In1Page, ASilentMonitorTakesEveryGetClickAndAStaleReadingIsNotShown)
{
    // The handler's own state: the device outlives this body.
    struct Held {
        devsim::Gate gate;
        std::atomic<bool> gated { false };
    };
    const auto held = std::make_shared<Held>();
    m_pageDev.OnPrefix(Hex("47 57 10"), [held](const devsim::Datagram&) -> std::vector<devsim::Reply> {
        if (!held->gated)
            return {};
        held->gate.Wait();
        return { devsim::Reply(Hex("47 57 10 05 27 10")) };
    });
    m_owner.show();
    m_page.pgc->setCurrentWidget(m_page.tabMonitor);
    m_page.Timer1->setInterval(5);
    m_page.SetActive(true);
    int disabledWhileNoCall = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!DeviceCallInFlight(&m_page) && !m_page.isEnabled())
            ++disabledWhileNoCall;
    });
    watch.start(1);
    for (size_t i = 1; i <= 20; ++i) {
        ASSERT_TRUE(RunUntil([&] { return DevicePollInFlight(&m_page); })) << "click " << i;
        PostClick(m_page.btnGet);
        ASSERT_TRUE(RunUntil([&] {
            return devsim::Sent(m_pageDev, kGet).size() == i && !DeviceCallInFlight(&m_page);
        })) << "click " << i;
    }
    watch.stop();
    EXPECT_EQ(disabledWhileNoCall, 0);
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    EXPECT_EQ(m_page.edtPort->text(), "1234");
    const std::vector<std::string> sent = devsim::SeenHex(m_pageDev, 0);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), HexOf(kGet)), 20) << "one Get per click";

    // A reading held back until the page shows another device is dropped. One tick starts
    // the poll: a timer left running would poll the new device as soon as the held one was
    // called off.
    m_page.SetActive(false);
    JoinDevicePolls();
    const QString before = m_page.fmMonitor->edtCurPrgCount->text();
    FakeDevice other;
    // The requests of the polls so far are behind the marker, so the one held is the next.
    devicemarker::WaitUntilAnswered(m_pageDev);
    m_pageDev.ClearReceived();
    held->gated = true;
    m_page.Timer1Timer();
    ASSERT_TRUE(RunUntil([&] { return m_pageDev.ReceivedCount() >= 1; }));
    m_page.SetAddress("127.0.0.1", other.Port());
    held->gate.open = true;
    // The held reading has left the device once the marker sent after it has arrived; a
    // poll of the page that still stood would take it, and stands until it is shown.
    devicemarker::WaitUntilAnswered(m_pageDev);
    ASSERT_TRUE(RunUntil([&] { return !DevicePollInFlight(&m_page); }));
    EXPECT_EQ(m_page.fmMonitor->edtCurPrgCount->text(), before);
    // The reading itself would have shown, and differs from what was shown.
    m_page.SetAddress("127.0.0.1", m_pageDev.Port());
    m_page.Timer1Timer();
    ASSERT_TRUE(PollShown(&m_page));
    EXPECT_EQ(m_page.fmMonitor->edtCurPrgCount->text(), " Current Program Count: 5");
    EXPECT_NE(m_page.fmMonitor->edtCurPrgCount->text(), before);
}

TEST(New4In1Factory, TheMainWindowsFactoryBuildsThePageForType87)
{
    QWidget owner;
    TfmDev* page = CreateNew4In1EncoderFrame(&owner);
    ASSERT_NE(page, nullptr);
    EXPECT_NE(qobject_cast<TfmNew4In1Encoder*>(page), nullptr);
    EXPECT_EQ(page->GetDevType(), 87);
    EXPECT_EQ(page->parentWidget(), &owner);
}

// --- the multiplex tab against a fake encoder ------------------------------------------

PrgInfo Program(int channel, int index)
{
    PrgInfo p {};
    p.PmtPid = uint16_t(0x100 * channel + index);
    p.PcrPid = uint16_t(0x1000 + index);
    p.ProgramNumber = uint32_t(10 * channel + index);
    p.StreamCount = 1;
    p.StreamType[0] = 2;
    p.StreamPid[0] = p.PcrPid;
    std::snprintf(p.Name, sizeof p.Name, "Prg%d-%d", channel, index);
    return p;
}

// A 4-in-1 encoder's multiplex side: channel 2 carries five programs, the others none;
// both lists carry every program with its selection byte from the table (the page shows
// the selected ones in the output tree).
class FakeMultiplexer {
public:
    explicit FakeMultiplexer(FakeDevice& dev) { Serve(dev); }
    // Answers what no rule of the device answers (again after the rules were cleared).
    void Serve(FakeDevice& dev)
    {
        dev.SetFallback([this](const devsim::Datagram& d) { return Answer(d.bytes); });
    }
    Bytes Table() const
    {
        std::lock_guard lock(m_mutex);
        return m_table;
    }
    void SetNextSegment(uint8_t segment)
    {
        std::lock_guard lock(m_mutex);
        m_nextSegment = segment;
    }
    // From now on this command (e.g. 0x01, the selection get), and only this one, gets
    // this reply.
    void Replace(uint8_t command, Bytes reply)
    {
        std::lock_guard lock(m_mutex);
        m_replaced.clear();
        m_replaced[command] = std::move(reply);
    }
    // From now on this command goes unanswered.
    void Silence(uint8_t command)
    {
        std::lock_guard lock(m_mutex);
        m_silenced = command;
    }

private:
    std::vector<devsim::Reply> Answer(const Bytes& request)
    {
        std::lock_guard lock(m_mutex);
        // Configuration upload: the device asks for segment 0, then for the segment after
        // the one it got (`m_nextSegment`; 1 ends a one-chunk upload).
        const Bytes token = Hex("00 00 00 2A");
        if (request.size() > 2 && request[0] == 0x47 && request[1] == 0xB1)
            return { devsim::Reply(Concat({ Hex("00 00"), token })) };
        if (!request.empty() && request[0] == 0x01)
            return { devsim::Reply(Concat({ Hex("00"), Bytes { m_nextSegment }, token })) };
        if (request.size() < 3 || request[0] != 0x47 || request[1] != 0x57 || request[2] == m_silenced)
            return {};
        if (const auto it = m_replaced.find(request[2]); it != m_replaced.end())
            return { devsim::Reply(it->second) };
        switch (request[2]) {
        case 0x06:
            return { devsim::Reply(List(request)) };
        case 0x08:
            if (request.size() >= 5 && request[4] == 0x01)
                return { devsim::Reply(Bytes(request.begin(), request.begin() + 5)) };
            return { devsim::Reply(List(request)) };
        case 0x01:
            return { devsim::Reply(Concat({ Hex("47 57 01 02 00 01 00 A0 00"), m_table })) };
        case 0x02:
            m_table.assign(request.begin() + 9, request.end());
            return { devsim::Reply(Hex("47 57 02 02 00")) };
        case 0x07:
            return { devsim::Reply(Bytes(request.begin(), request.begin() + 4)) };
        }
        return {};
    }
    Bytes List(const Bytes& request) const
    {
        const int channel = request[3];
        Bytes programs;
        int count = 0;
        for (int i = 0; channel == 2 && i < 5; ++i) {
            PrgInfo p = Program(channel, i);
            p.Selected = m_table[size_t(32 + i)];
            uint8_t text[512];
            const int n = BuildPrgTlv(p, text, sizeof text);
            programs.insert(programs.end(), text, text + n);
            ++count;
        }
        return Concat({ Bytes(request.begin(), request.begin() + 4),
                        Bytes { uint8_t(programs.size() >> 8), uint8_t(programs.size()), 0, uint8_t(count) },
                        programs });
    }

    mutable std::mutex m_mutex;
    uint8_t m_nextSegment = 1;
    Bytes m_table = Bytes(160, 0);
    std::map<uint8_t, Bytes> m_replaced;
    int m_silenced = -1;
};

class New4In1Multiplex : public New4In1Page {
protected:
    New4In1Multiplex() { m_page.pgc->setCurrentWidget(m_page.tabMul); }

    QTreeWidgetItem* InputChannel(int channel) { return FindChNode(m_page.tvInputProgram, channel); }
    QTreeWidgetItem* OutputChannel(int channel) { return FindChNode(m_page.tvOut1Program, channel); }
    void RefreshInput(int channel)
    {
        m_page.tvInputProgram->setCurrentItem(InputChannel(channel));
        m_page.btnRefreshInput->click();
        devicemarker::WaitUntilAnswered(m_pageDev);
        m_pageDev.ClearReceived();
    }
    static std::vector<std::string> OutputRefresh()
    {
        return { "47 57 08 01 00", "47 57 08 02 00", "47 57 08 03 00", "47 57 08 04 00", "47 57 08 05 00" };
    }
    std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& rest)
    {
        first.insert(first.end(), rest.begin(), rest.end());
        return first;
    }

    FakeMultiplexer m_mux { m_pageDev };
};

TEST_F(New4In1Multiplex, LocalLoadUploadsThenReadsTheBlockAndTheOutput)
{
    const QString file = QDir::currentPath() + "/new4in1-config.bin";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("\x10\x20\x30\x40\x50", 5));
    f.close();

    m_page.ImportConfig(file);
    const std::vector<std::string> expected = Then(
        { "47 B1 02 58 00 00 00 05", "01 00 00 00 2A 10 20 30 40 50", "02 00 00 00 2A", "47 57 03" }, OutputRefresh());
    EXPECT_EQ(devsim::SeenHex(m_pageDev, 0), expected);
    EXPECT_EQ(m_page.edtPort->text(), "1234");
    EXPECT_TRUE(m_seams.messages.isEmpty());

    // An upload the device breaks off (it skips the second of two segments) is shown
    // once; nothing is read.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(700, 0x11));
    f.close();
    m_mux.SetNextSegment(2);
    m_pageDev.ClearReceived();
    m_page.ImportConfig(file);
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    const std::vector<std::string> sent = devsim::SeenHex(m_pageDev, 0);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], "47 B1 02 58 00 00 02 BC");
    for (size_t i = 0; i < sent.size(); ++i)
        EXPECT_NE(sent[i].substr(0, 5), "47 57") << i;
    QFile::remove(file);
}

// A device silent to the lists: Refresh Output asks the first channel only, every channel
// keeps what it showed and no box shows. A Local Load whose block read goes unanswered
// shows that once and asks for no list.
TEST_F(New4In1Multiplex, ASilentDeviceIsAskedForOneListOnly)
{
    RefreshInput(2);
    m_page.tvInputProgram->setCurrentItem(InputChannel(2)->child(0));
    m_page.btnSelectPrg->click();
    ASSERT_EQ(OutputChannel(2)->childCount(), 1);

    m_mux.Silence(0x08);
    m_page.ListTimeoutMs = 50;
    devicemarker::WaitUntilAnswered(m_pageDev);
    m_pageDev.ClearReceived();
    m_page.btnRefreshOut->click();
    EXPECT_EQ(devsim::SeenHex(m_pageDev, 0), std::vector<std::string> { "47 57 08 01 00" });
    EXPECT_EQ(OutputChannel(2)->childCount(), 1);
    // The operator pressed it: the list that did not come is said, once.
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    m_seams.messages.clear();

    const QString file = QDir::currentPath() + "/new4in1-silent.bin";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("\x10\x20", 2));
    f.close();
    // The block goes unanswered, the upload is answered.
    m_pageDev.ClearRules();
    m_mux.Serve(m_pageDev);
    m_pageDev.ClearReceived();
    m_page.ImportConfig(file);
    EXPECT_EQ(devsim::SeenHex(m_pageDev, 0),
              (std::vector<std::string> { "47 B1 02 58 00 00 00 02", "01 00 00 00 2A 10 20", "02 00 00 00 2A", "47 57 03" }));
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    QFile::remove(file);
}

// A list the device leaves unanswered waits its whole time-out under the progress dialog;
// Escape gives it up at once: nothing more is asked, no box shows, the channel keeps its
// programs.
TEST_F(New4In1Multiplex, EscapeGivesUpASilentListRead)
{
    RefreshInput(2);
    ASSERT_EQ(InputChannel(2)->childCount(), 5);
    m_mux.Silence(0x06);
    m_owner.show();
    m_page.tvInputProgram->setCurrentItem(InputChannel(2));
    ASSERT_TRUE(EscapeTheWait(&m_page, { .start = m_page.btnRefreshInput,
                                         .requestReached = [this] { return m_pageDev.ReceivedCount() == 1; },
                                         .escapeAt = m_page.tvInputProgram })
                    .escaped);
    EXPECT_EQ(devsim::SeenHex(m_pageDev, 0), std::vector<std::string> { "47 57 06 02" });
    EXPECT_TRUE(m_seams.messages.isEmpty());
    EXPECT_EQ(InputChannel(2)->childCount(), 5);
}

// A's block and channel 2's five programs read, then encoder B shown (silent, answering
// short, or answering another command), then A again: each time every control is as
// before any read, and a refresh of the channel that fails shows none of A's programs
// under it (a channel whose list cannot be read shows what it held of the device shown:
// nothing); Set sends nothing.
TEST_F(New4In1Multiplex, NothingOfTheEncoderShownBeforeShowsOnTheNextNorOnItselfMetAgain)
{
    m_page.ListTimeoutMs = 50;
    const std::map<std::string, std::string> notRead = pagelook::ShownValues(&m_page);
    const int pagePort = m_pageDev.Port();
    const std::vector<badanswers::OtherDevice> others = badanswers::OtherDevicesFailing(600);
    const auto refreshFails = [this](const char* when) {
        SCOPED_TRACE(when);
        m_page.tvInputProgram->setCurrentItem(InputChannel(2));
        m_page.btnRefreshInput->click();
        EXPECT_EQ(InputChannel(2)->childCount(), 0);
        EXPECT_EQ(m_page.tvOut1Program->findItems(QStringLiteral("Prg"), Qt::MatchContains | Qt::MatchRecursive).size(), 0);
    };
    for (const auto& other : others) {
        SCOPED_TRACE(other.name);
        m_selected.Select(kNew4In1Type, "127.0.0.1", m_selectedDev.Port());
        m_page.SetAddress("127.0.0.1", pagePort);
        m_seams.messages.clear();
        GetBlock(Block());
        RefreshInput(2);
        ASSERT_EQ(InputChannel(2)->childCount(), 5);

        FakeDevice b("127.0.0.2");
        if (other.answer)
            b.SetFallback(other.answer);
        m_selected.Select(kNew4In1Type, b.Ip(), b.Port());
        m_page.SetAddress(b.Ip().c_str(), b.Port());
        pagelook::ExpectShows(&m_page, notRead);
        refreshFails("B's list");
        m_seams.messages.clear();
        m_page.btnGetClick();
        EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
        devicemarker::Forget(b);
        m_seams.messages.clear();
        m_page.btnSetClick();
        EXPECT_EQ(m_seams.messages, QStringList { ReadTheDeviceFirstText() });
        EXPECT_TRUE(Silent(b));

        m_selected.Select(kNew4In1Type, "127.0.0.1", m_selectedDev.Port());
        m_page.SetAddress("127.0.0.1", pagePort);
        pagelook::ExpectShows(&m_page, notRead);
        m_seams.messages.clear();
        m_page.btnSetClick();
        EXPECT_EQ(m_seams.messages, QStringList { ReadTheDeviceFirstText() });
        EXPECT_TRUE(Silent(m_selectedDev));
        EXPECT_TRUE(Silent(m_pageDev));
        // Even with A's list unanswered now, none of A's earlier programs come back.
        m_mux.Silence(0x06);
        refreshFails("A's list unanswered");
        m_mux.Silence(0xFF);  // a command the page never sends: every list answered again
        m_pageDev.ClearReceived();
    }
}

TEST_F(New4In1Multiplex, RefreshInputListsTheChannelsPrograms)
{
    RefreshInput(2);
    QTreeWidgetItem* channel = InputChannel(2);
    EXPECT_EQ(channel->text(0), "CH2 Program Count5");
    ASSERT_EQ(channel->childCount(), 5);
    EXPECT_EQ(channel->child(3)->text(0), "Program 4 Prg2-3");
    EXPECT_EQ(GetNodeImage(channel->child(3)), 6);

    // With the root selected nothing is asked.
    m_page.tvInputProgram->setCurrentItem(m_page.tvInputProgram->topLevelItem(0));
    m_page.btnRefreshInput->click();
    EXPECT_TRUE(Silent(m_pageDev));
}

TEST_F(New4In1Multiplex, SelectingAProgramSetsItsTableByteAppliesAndRereadsTheOutput)
{
    RefreshInput(2);
    m_page.tvInputProgram->setCurrentItem(InputChannel(2)->child(3));
    m_page.btnSelectPrg->click();

    Bytes table(160, 0);
    table[35] = 1;
    const std::vector<std::string> expected =
        Then({ "47 57 01 02 00", HexOf(Concat({ Hex("47 57 02 02 00 01 00 A0 00"), table })), "47 57 08 02 01" },
             OutputRefresh());
    EXPECT_EQ(devsim::SeenHex(m_pageDev, 0), expected);
    EXPECT_TRUE(m_seams.messages.isEmpty());
    EXPECT_EQ(m_mux.Table(), table);
    EXPECT_EQ(GetNodeImage(InputChannel(2)->child(3)), 4);
    // The input tree moves on to the next program.
    EXPECT_EQ(m_page.tvInputProgram->currentItem(), InputChannel(2)->child(4));
    ASSERT_EQ(OutputChannel(2)->childCount(), 1);
    EXPECT_EQ(OutputChannel(2)->child(0)->text(0), "Program 4 Prg2-3");

    // And out again from the output tree.
    m_pageDev.ClearReceived();
    m_page.tvOut1Program->setCurrentItem(OutputChannel(2)->child(0));
    m_page.btnUnSelect->click();
    const std::vector<std::string> back =
        Then({ "47 57 01 02 00", HexOf(Concat({ Hex("47 57 02 02 00 01 00 A0 00"), Bytes(160, 0) })),
               "47 57 08 02 01" },
             OutputRefresh());
    EXPECT_EQ(devsim::SeenHex(m_pageDev, 0), back);
    EXPECT_EQ(OutputChannel(2)->childCount(), 0);
    EXPECT_EQ(GetNodeImage(InputChannel(2)->child(3)), 6);
}

TEST_F(New4In1Multiplex, ASelectionThatCannotBeReadOrWrittenStopsWithOneMessage)
{
    const struct {
        const char* name;
        uint8_t command;
        Bytes reply;
        std::vector<std::string> sent;
    } cases[] = {
        { "9-byte selection reply", 0x01, Hex("47 57 01 02 00 01 00 A0 00"), { "47 57 01 02 00" } },
        { "selection of another id", 0x01, Concat({ Hex("47 57 01 03 00 01 00 A0 00"), Bytes(160, 0) }),
          { "47 57 01 02 00" } },
        { "write not echoed", 0x02, Hex("47 57 01 02 00"),
          { "47 57 01 02 00", HexOf(Concat({ Hex("47 57 02 02 00 01 00 A0 00"), Bytes(35, 0), Hex("01"),
                                             Bytes(124, 0) })) } },
    };
    RefreshInput(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_mux.Replace(c.command, c.reply);
        m_pageDev.ClearReceived();
        m_seams.messages.clear();
        m_page.tvInputProgram->setCurrentItem(InputChannel(2)->child(3));
        m_page.btnSelectPrg->click();
        EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
        EXPECT_EQ(devsim::SeenHex(m_pageDev, 0), c.sent) << "went on after the failure";
        EXPECT_EQ(GetNodeImage(InputChannel(2)->child(3)), 6);
    }
}

TEST_F(New4In1Multiplex, AnApplyTheDeviceDoesNotTakeIsShownOnceAndNothingIsReread)
{
    m_mux.Replace(0x08, Hex("47 57 08 03"));  // every 08 gets another channel's echo
    RefreshInput(2);
    m_page.tvInputProgram->setCurrentItem(InputChannel(2)->child(1));
    m_page.btnSelectPrg->click();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    const std::vector<std::string> sent = devsim::SeenHex(m_pageDev, 0);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent.back(), "47 57 08 02 01");
}

TEST_F(New4In1Multiplex, ModifyProgramSendsTheEditedProgramAndRereadsTheOutput)
{
    // Program index 3 of channel 2 in the output.
    RefreshInput(2);
    m_page.tvInputProgram->setCurrentItem(InputChannel(2)->child(3));
    m_page.btnSelectPrg->click();
    ASSERT_EQ(OutputChannel(2)->childCount(), 1);
    devicemarker::WaitUntilAnswered(m_pageDev);
    m_pageDev.ClearReceived();

    // With a channel node selected: a warning and nothing sent.
    m_page.tvOut1Program->setCurrentItem(OutputChannel(2));
    m_page.btnModifPrg->click();
    EXPECT_EQ(m_seams.messages, QStringList { "Please Select Program Number" });
    EXPECT_TRUE(Silent(m_pageDev));

    // The operator confirms the program information dialog unchanged.
    m_seams.messages.clear();
    m_seams.modal = [](QDialog*) { return int(QDialog::Accepted); };
    m_page.tvOut1Program->setCurrentItem(OutputChannel(2)->child(0));
    m_page.btnModifPrg->click();
    EXPECT_EQ(m_seams.modalCount, 1);
    PrgInfo program = Program(2, 3);
    program.Selected = 1;
    uint8_t text[512];
    const int n = BuildPrgTlv(program, text, sizeof text);
    const Bytes modify = Concat({ Hex("47 57 07 02"), Bytes { uint8_t((n + 2) >> 8), uint8_t(n + 2), 0, 4 },
                                  Bytes(text, text + n), Hex("FF FF FF FF") });
    const std::vector<std::string> expected = Then({ HexOf(modify) }, OutputRefresh());
    EXPECT_EQ(devsim::SeenHex(m_pageDev, 0), expected);
    EXPECT_TRUE(m_seams.messages.isEmpty());

    // A device that does not take it: one message, no refresh.
    m_mux.Replace(0x07, Hex("47 57 08 02"));
    m_pageDev.ClearReceived();
    m_page.tvOut1Program->setCurrentItem(OutputChannel(2)->child(0));
    m_page.btnModifPrg->click();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    EXPECT_EQ(devsim::SeenHex(m_pageDev, 0), std::vector<std::string> { HexOf(modify) });
}

TEST_F(New4In1Multiplex, ALongOutputListIsRefusedAndTheChannelKeepsItsPrograms)
{
    RefreshInput(2);
    m_page.tvInputProgram->setCurrentItem(InputChannel(2)->child(0));
    m_page.btnSelectPrg->click();
    ASSERT_EQ(OutputChannel(2)->childCount(), 1);

    m_mux.Replace(0x08, Concat({ Hex("47 57 08 02 00 00 00 00"), Bytes(2041, 0) }));
    m_page.btnRefreshOut->click();
    EXPECT_EQ(OutputChannel(2)->childCount(), 1);
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
}

} // namespace
