/*
 * Drives one page class, TfmD71, as its 0x71 and 0x73 variants against two fake devices, and
 * checks both the datagrams sent and what the page then shows. The fake at the selected port
 * serves the 448-byte block (command 01 reads, 02 writes) and, for 0x71, the four channel gains.
 * The fake at the page's own port serves the 0x73 side values and the rate poll, command 03. Tests
 * usually start with Get(), which loads the page and empties both logs, so that what is logged
 * next comes from the step under test. The reply rules can be replaced mid-test to imitate a
 * device that is silent, refuses a command or answers too briefly.
 */
#include "Partial/D71/D71Frame.h"


#include "DEVFRAME/DevRegistry.h"
#include "common/Partial/D66/H264PageTest.h"
#include "devsim/FakeDevice.h"
#include "records/D71/D71TestBytes.h"
#include "support/DeviceMarker.h"
#include "support/DialogSeams.h"
#include "support/FindByLabel.h"
#include "support/PostInput.h"
#include "z/ctrls/ExtrScrollBar.h"
#include "z/ctrls/IPEdit.h"
#include "z/ctrls/RadioGroup.h"
#include "z/devnode.h"
#include "z/uitext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QValueAxis>
#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

namespace {

using namespace h264test;
using devsim::FakeDevice;
using devsim::RecordStore;

// Gains of the 0x71 channels: 1, -5, 0, 11 (at the selected port). The 0x73 side values
// at the page's port: ASI 3, filter 0, gain -4.
void AnswerSideValues(FakeDevice& selected, FakeDevice& page, uint8_t type, bool skipChannel2 = false,
                      bool skipAsi = false)
{
    if (type == kD71Type) {
        // Gains travel as 32-bit little-endian two's complement: FB FF FF FF is 0xFFFFFFFB, so -5,
        // and 0B 00 00 00 is 11.
        const char* gains[] = { "01 00 00 00", "FB FF FF FF", "00 00 00 00", "0B 00 00 00" };
        for (int c = 1; c <= 4; ++c) {
            // The channel number, counted from 1, is part of the request prefix, so each channel
            // has its own rule and one can be spoiled without the others.
            const Bytes request = Concat({ Hex("47 71 08"), Bytes { uint8_t(c) } });
            // A skipped value gets a reply that is not its own.
            if (skipChannel2 && c == 2)
                selected.OnPrefix(request, Hex("47 71 07 02 00 00 00 00"));
            else
                selected.OnPrefix(request, Concat({ request, Hex(gains[c - 1]) }));
            // A write is acknowledged with command and channel alone; the prefix rule matches
            // whatever gain follows them.
            const Bytes set = Concat({ Hex("47 71 09"), Bytes { uint8_t(c) } });
            selected.OnPrefix(set, set);
        }
        // For 0x71 the page's own port gets no side-value rules, since its gains are asked at the
        // selected port.
        return;
    }
    // The spoiled ASI reply carries 05, the write command, where the read's 04 is expected. A
    // reply does arrive, which is a different case from silence.
    page.OnPrefix(Hex("47 73 04"), skipAsi ? Hex("47 73 05 03") : Hex("47 73 04 03"));
    page.OnPrefix(Hex("47 73 06"), Hex("47 73 06 00"));
    page.OnPrefix(Hex("47 73 08"), Hex("47 73 08 FC FF FF FF"));
    for (const char* set : { "47 73 05", "47 73 07", "47 73 09" })
        page.OnPrefix(Hex(set), Hex(set));
}

// Runs each TEST_P once per device type. Both fakes, the page and the dialog seam are members, so
// every test starts with fresh rules, logs and messages.
class D71Page : public ::testing::TestWithParam<uint8_t> {
protected:
    D71Page()
    {
        // The language is set before InitFrame() because the tests compare English captions. The
        // rules are also in place before InitFrame(), so a stray request would be answered and
        // still show up in the logs.
        SetLanguage(kLangEnglish);
        m_oldProvider = SetSelectedDeviceProvider(&m_selected);
        m_selected.Select(T(), "127.0.0.1", m_selectedDev.Port());
        Answer();
        m_page.SetAddress("127.0.0.1", m_pageDev.Port());
        m_page.InitFrame();
    }
    ~D71Page() override
    {
        // Polls are joined while the page and the fakes still exist, as members are destroyed
        // after this body. The old provider goes back because m_selected dies with the fixture.
        JoinDevicePolls();
        SetSelectedDeviceProvider(m_oldProvider);
    }

    void Answer(bool skipChannel2 = false, bool skipAsi = false)
    {
        // Old rules are dropped first, so a test can call this again to bring a silenced device
        // back. skipChannel2 has an effect for 0x71 only and skipAsi for 0x73 only.
        m_selectedDev.ClearRules();
        m_pageDev.ClearRules();
        AnswerSideValues(m_selectedDev, m_pageDev, T(), skipChannel2, skipAsi);
        m_selectedStore.Install(m_selectedDev, Cmd(T(), "01"), Cmd(T(), "02"));
        m_pageStore.Install(m_pageDev, Cmd(T(), "01"), Cmd(T(), "02"));
    }

    static uint8_t T() { return GetParam(); }
    static bool Spts71() { return T() == kD71Type; }
    // The complete expected block write in hex: the type's 02 command followed by the 448 bytes.
    std::string SetOf(const Bytes& block) const { return HexOf(Concat({ Cmd(T(), "02"), block })); }

    void Get()
    {
        m_page.btnGetClick();
        // An ASSERT in a helper leaves the helper, not the calling test, so after a failure here
        // the test goes on with uncleared logs.
        ASSERT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
        // Both devices must have finished answering before the logs are cleared; otherwise a late
        // entry from the read would be counted as part of the next step.
        devicemarker::WaitUntilAnswered(m_selectedDev);
        devicemarker::WaitUntilAnswered(m_pageDev);
        m_selectedDev.ClearReceived();
        m_pageDev.ClearReceived();
    }
    TfmD71Ch* Ch(int n) const
    {
        // Channels are numbered from 1 as on the tabs, so n must be 1 to 4; Ch(3) is all[2].
        TfmD71Ch* const all[] = { m_page.fmD66EncoderCh1, m_page.fmD66EncoderCh2, m_page.fmD66EncoderCh3,
                                  m_page.fmD66EncoderCh4 };
        return all[n - 1];
    }
    static QString Chosen(const TRadioGroup* group)
    {
        // A negative index means nothing is chosen and gives an empty string, which no expected
        // caption equals.
        return group->ItemIndex() < 0 ? QString() : group->Item(group->ItemIndex());
    }

    FakeDevice m_pageDev;
    FakeDevice m_selectedDev;
    RecordStore m_selectedStore { D71Block() };
    // The page's port holds a different block, all 0x33, so a block read from the wrong port would
    // show in the fields.
    RecordStore m_pageStore { Bytes(448, 0x33) };
    FixedSelectedDevice m_selected;
    ISelectedDevice* m_oldProvider = nullptr;
    DialogSeams m_seams;
    // Declared before m_page and so destroyed after it. The page takes itself out of its parent
    // when it dies; in the other order the owner would try to delete a member.
    QWidget m_owner;
    TfmD71 m_page { &m_owner, D71TwinOf(GetParam()) };
};

// The generator puts D71 or D73 in the test names in place of a bare index.
INSTANTIATE_TEST_SUITE_P(Twins, D71Page, ::testing::Values(uint8_t(kD71Type), uint8_t(kD73Type)),
                         [](const auto& info) { return info.param == kD71Type ? "D71" : "D73"; });

TEST_P(D71Page, InitFrameBuildsTheTwinsTabsAndChannelsWithoutTouchingTheDevice)
{
    EXPECT_EQ(m_page.GetDevType(), T());
    const QStringList tabs = { "General Parameters", "Channel 1", "Channel 2", "Channel 3", "Channel 4",
                               "Realtime Monitor" };
    // The count is asserted before the loop, so that tabText() is not asked for tabs that do not
    // exist.
    ASSERT_EQ(m_page.pgc->count(), tabs.size());
    for (int i = 0; i < tabs.size(); ++i)
        EXPECT_EQ(m_page.pgc->tabText(i), tabs[i]);
    // The general tab is hidden for 0x71 but not removed, so the channel tabs keep the same
    // indexes in both variants.
    EXPECT_EQ(m_page.pgc->isTabVisible(0), !Spts71());
    EXPECT_EQ(m_page.pgc->currentWidget(), Spts71() ? m_page.tabCH[0] : m_page.tabCommon);
    EXPECT_EQ(m_page.cbAsiNumber->count(), 4);
    EXPECT_EQ(m_page.cbAsiNumber->currentText(), "1");
    EXPECT_EQ(m_page.Series[4]->name(), Spts71() ? "Total " : "ASI ");
    EXPECT_EQ(m_page.Series[0]->name(), "Channel 1");
    EXPECT_EQ(m_page.AxisLeft->min(), -5);
    EXPECT_EQ(m_page.AxisLeft->max(), 160);
    // The gain control lives in one place per variant: on the page for 0x73, on the channel frames
    // for 0x71 (checked on channel 3 below).
    EXPECT_EQ(m_page.scbAudio_gain != nullptr, !Spts71());
    EXPECT_EQ(m_page.chkFilterNullPkt->text(), Spts71() ? "" : "Filter Null Pkt");

    TfmD71Ch* ch = Ch(3);
    EXPECT_EQ(ch->rgVideoInputMode->Count(), 5);
    EXPECT_EQ(ch->rgVideoFieldMode->Count(), Spts71() ? 2 : 3);
    EXPECT_EQ(ch->rgResolution->Item(2), Spts71() ? "576I" : "SIF");
    EXPECT_EQ(ch->cbAudioBitRate->count(), Spts71() ? 6 : 10);
    EXPECT_EQ(ch->cbAudioSamplingFreq->count(), Spts71() ? 1 : 3);
    EXPECT_EQ(ch->cbAudioInputPort->itemText(2), "AES/EBC");
    ASSERT_NE(ch->scbVideo_stream, nullptr);
    EXPECT_EQ(ch->scbVideo_stream->objectName(), Spts71() ? "scbVideo_stream" : "scbChannelBitrate");
    EXPECT_EQ(ch->lblVideo_stream->text(), Spts71() ? "Video Bitrate(Kbps)    " : "Bitrate(Kbps)    ");
    EXPECT_EQ(ch->lblVideoPID->text(), "Video:");
    EXPECT_EQ(ch->scbAudio_gain != nullptr, Spts71());
    // These are the states before any input mode is clicked: 0x73 starts with the input mode
    // disabled and the audio bit rate enabled, 0x71 the other way round.
    EXPECT_EQ(ch->rgVideoInputMode->isEnabled(), Spts71());
    EXPECT_FALSE(ch->cbAudioInputPort->isEnabled());
    EXPECT_EQ(ch->cbAudioBitRate->isEnabled(), !Spts71());
    ASSERT_NE(ch->IPEdit, nullptr);

    EXPECT_EQ(UnnamedControls(&m_page), QStringList());
    EXPECT_TRUE(Silent(m_pageDev));
    EXPECT_TRUE(Silent(m_selectedDev));
}

TEST_P(D71Page, GetReadsTheBlockAtTheSelectedPortAndTheSideValuesWhereTheyLive)
{
    m_page.btnGetClick();
    EXPECT_TRUE(m_seams.messages.isEmpty());
    if (Spts71()) {
        // The order counts: 0x71 asks the four gains before the block, so a failing gain read ends
        // the Get before the block is requested.
        EXPECT_EQ(devsim::SeenHex(m_selectedDev, 0), (std::vector<std::string> { "47 71 08 01", "47 71 08 02", "47 71 08 03",
                                                                        "47 71 08 04", "47 71 01" }));
        EXPECT_TRUE(Silent(m_pageDev));
        EXPECT_EQ(Ch(1)->scbAudio_gain->GetPosition(), 1);
        EXPECT_EQ(Ch(2)->scbAudio_gain->GetPosition(), -5);
        EXPECT_EQ(Ch(4)->scbAudio_gain->GetPosition(), 11);
    } else {
        EXPECT_EQ(devsim::SeenHex(m_selectedDev, 0), std::vector<std::string> { "47 73 01" });
        // The 0x73 splits its Get: the block comes from the selected port and the three side
        // values from the page's own port.
        EXPECT_EQ(devsim::SeenHex(m_pageDev, 0), (std::vector<std::string> { "47 73 04", "47 73 06", "47 73 08" }));
        EXPECT_EQ(m_page.cbAsiNumber->currentText(), "3");
        EXPECT_FALSE(m_page.chkFilterNullPkt->isChecked());
        EXPECT_EQ(m_page.scbAudio_gain->GetPosition(), -4);
    }
    TfmD71Ch* ch = Ch(1);
    EXPECT_EQ(ch->edtPMTPID->text(), "20");
    // PIDs and ids are shown as hex digits, the port below in decimal.
    EXPECT_EQ(ch->edtPCRPID->text(), "1FFF");
    EXPECT_EQ(ch->edtprovider_name->text(), "Kvetra Networks");
    EXPECT_EQ(ch->edtorg_network_id->text(), "1234");
    EXPECT_EQ(ch->edtTrans_stream_id->text(), "ABCD");
    EXPECT_EQ(ch->edtPort->text(), "50000");
    EXPECT_EQ(ch->IPEdit->GetIP(), 0xC0A8010Bu);
    EXPECT_EQ(ch->scbVideoHue->GetPosition(), -10);
    // The hue is one signed byte, and -128 is the lowest value it can hold.
    EXPECT_EQ(Ch(2)->scbVideoHue->GetPosition(), -128);
    EXPECT_EQ(ch->scbVideo_stream->GetPosition(), 5000);
    EXPECT_EQ(Chosen(ch->rgVideoInputMode), "SDI");
    // Both variants read the same block, but their lists differ: the third resolution is 576I on
    // 0x71 and SIF on 0x73.
    EXPECT_EQ(Chosen(ch->rgResolution), Spts71() ? "576I" : "SIF");
    EXPECT_EQ(Chosen(ch->rgVideoFieldMode), "PAL");
    EXPECT_EQ(ch->cbAudioBitRate->currentText(), Spts71() ? "128" : "96");
    // The output flag: 1, 0, 2 on channels 1, 2, 4; 0x73 reads it inverted.
    EXPECT_EQ(Ch(1)->chkIp_out_enable->isChecked(), Spts71());
    EXPECT_EQ(Ch(2)->chkIp_out_enable->isChecked(), !Spts71());
    // Code 2 leaves the box unticked in both variants, as 0x71 ticks it for 1 and 0x73 for 0.
    EXPECT_FALSE(Ch(4)->chkIp_out_enable->isChecked());
}

// The block must come back byte for byte, including codes the controls cannot express, such as the
// output flag 2 of channel 4, which looks the same as "off" in its box.
TEST_P(D71Page, UnchangedSetWritesTheRecordReadAndTheSideValuesBack)
{
    Get();
    m_page.btnSetClick();
    EXPECT_TRUE(m_seams.messages.isEmpty());
    if (Spts71()) {
        // On 0x71 the block is written first and the gains follow in channel order.
        const std::vector<std::string> unchanged { SetOf(D71Block()), "47 71 09 01 01 00 00 00",
                                                   "47 71 09 02 FB FF FF FF", "47 71 09 03 00 00 00 00",
                                                   "47 71 09 04 0B 00 00 00" };
        EXPECT_EQ(devsim::SeenHex(m_selectedDev, 0), unchanged);
        EXPECT_TRUE(Silent(m_pageDev));
        // The ASI choice of the hidden tab stays in the page.
        m_page.cbAsiNumber->setCurrentIndex(2);
        m_selectedDev.ClearReceived();
        m_page.btnSetClick();
        EXPECT_EQ(devsim::SeenHex(m_selectedDev, 0), unchanged);
        EXPECT_TRUE(Silent(m_pageDev));
        // ASI codes start at 1, so index 2 is code 3. The page keeps the choice, yet neither
        // device is sent it.
        EXPECT_EQ(m_page.AsiCode(), 3);
    } else {
        EXPECT_EQ(devsim::SeenHex(m_pageDev, 0),
                  (std::vector<std::string> { "47 73 05 03", "47 73 07 00", "47 73 09 FC FF FF FF" }));
        EXPECT_EQ(devsim::SeenHex(m_selectedDev, 0), std::vector<std::string> { SetOf(D71Block()) });
    }
    EXPECT_EQ(m_selectedStore.Record(), D71Block());
}

TEST_P(D71Page, ASideValueThatCannotBeReadIsNotWrittenBack)
{
    Answer(true, true);  // no gain of channel 2 (0x71), no ASI number (0x73)
    // Get() asserts that no message appeared, so a side value with a mismatched reply is passed
    // over quietly during the read and is reported only by the Set.
    Get();
    m_page.btnSetClick();
    // What was left out is said.
    EXPECT_EQ(m_seams.messages, QStringList { ReadTheDeviceFirstText() });
    m_seams.messages.clear();
    if (Spts71()) {
        EXPECT_EQ(devsim::SeenHex(m_selectedDev, 0),
                  (std::vector<std::string> { SetOf(D71Block()), "47 71 09 01 01 00 00 00", "47 71 09 03 00 00 00 00",
                                              "47 71 09 04 0B 00 00 00" }));
        // Not the channel before it either.
        EXPECT_EQ(Ch(2)->scbAudio_gain->GetPosition(), 0);
        // The operator's own value is written, and nothing is said.
        Ch(2)->scbAudio_gain->SetPosition(3);
        m_selectedDev.ClearReceived();
        m_page.btnSetClick();
        const std::vector<std::string> sent = devsim::SeenHex(m_selectedDev, 0);
        // Five datagrams again: the block at index 0, then the gains, which puts channel 2 at
        // index 2.
        ASSERT_EQ(sent.size(), 5u);
        EXPECT_EQ(sent[2], "47 71 09 02 03 00 00 00");
        EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    } else {
        // The box shows its initial 1, not a value from the device. The Set below therefore leaves
        // out 47 73 05 and starts with the filter.
        EXPECT_EQ(m_page.cbAsiNumber->currentText(), "1");
        EXPECT_EQ(devsim::SeenHex(m_pageDev, 0), (std::vector<std::string> { "47 73 07 00", "47 73 09 FC FF FF FF" }));
        EXPECT_EQ(devsim::SeenHex(m_selectedDev, 0), std::vector<std::string> { SetOf(D71Block()) });
    }
}

TEST_P(D71Page, EditedFieldsChangeOnlyTheirBytes)
{
    Get();
    Ch(1)->chkIp_out_enable->setChecked(!Ch(1)->chkIp_out_enable->isChecked());
    Ch(2)->chkIp_out_enable->setChecked(!Ch(2)->chkIp_out_enable->isChecked());
    Ch(3)->scbVideoHue->SetPosition(-1);
    Ch(3)->edtPort->setText("1234");
    Ch(1)->edtprogram_name->setText("ABCDEFGHIJKLMNOPQRSTU");
    // The block is four channel records of 112 bytes, so channel n starts at (n - 1) * 112:
    // channel 2 at 112, channel 3 at 224. The second number in the offsets below is the place
    // inside the record.
    Bytes expected = D71Block();
    // Flags 1 and 0 toggled: 0x71 unticks channel 1 (writes 0) and ticks channel 2 (1);
    // 0x73, reading them inverted, ticks channel 1 (0) and unticks channel 2 (1).
    expected = Patched(expected, 108, { 0 });
    expected = Patched(expected, 112 + 108, { 1 });
    // Hue -1 as a signed byte is 0xFF.
    expected = Patched(expected, 224 + 47, { 0xFF });
    // The port is 16-bit little-endian: 1234 is 0x04D2, stored as D2 04.
    expected = Patched(expected, 224 + 102, Hex("D2 04"));
    // The name A to U has 21 letters and replaces the 21 bytes 69 to 89 of the first record.
    expected = Patched(expected, 69, Hex("41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54 55"));
    m_page.btnSetClick();
    const std::vector<std::string> sent = devsim::SeenHex(m_selectedDev, 0);
    ASSERT_EQ(sent.size(), Spts71() ? 5u : 1u);
    EXPECT_EQ(sent[0], SetOf(expected));
    EXPECT_TRUE(m_seams.messages.isEmpty());

    // Fields too wide for their bytes are refused and nothing is sent.
    const struct {
        const char* name;
        QLineEdit* edit;
        const char* typed;
    } refused[] = { { "port", Ch(2)->edtPort, "65536" },
                    { "PID", Ch(2)->edtVideoPID, "12345" },
                    { "stream id", Ch(4)->edtTrans_stream_id, "1FFFF" },
                    { "name", Ch(4)->edtprovider_name, "ABCDEFGHIJKLMNOPQRSTUV" } };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        // The old text is put back at the end of each round, so the next case is refused for its
        // own field and not for this one.
        const QString before = c.edit->text();
        c.edit->setText(c.typed);
        m_seams.messages.clear();
        devicemarker::WaitUntilAnswered(m_selectedDev);
        devicemarker::WaitUntilAnswered(m_pageDev);
        m_selectedDev.ClearReceived();
        m_pageDev.ClearReceived();
        m_page.btnSetClick();
        EXPECT_EQ(m_seams.messages.size(), 1);
        // Neither device may see anything: the fields are checked before the first write, so a
        // refused value on one channel also holds back the side values.
        EXPECT_TRUE(Silent(m_selectedDev));
        EXPECT_TRUE(Silent(m_pageDev));
        c.edit->setText(before);
    }
}

TEST_P(D71Page, AGetThatFailsShowsOneMessageAndChangesNothing)
{
    Get();
    m_selectedDev.ClearRules();
    // The block reply has 447 bytes, one too few. That decides the 0x73 case; on 0x71 the gains
    // are asked first and, with the rules cleared, the first one already goes unanswered.
    m_selectedDev.OnPrefix(Cmd(T(), "01"), Concat({ Cmd(T(), "01"), Bytes(447, 0) }));
    m_page.btnGetClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    EXPECT_EQ(Ch(1)->edtPort->text(), "50000");
    // Both the field and the held parameters must keep the earlier value, since the next Set is
    // built from what is held.
    EXPECT_EQ(m_page.Params().Ch[0].OutPort, 50000);
    if (Spts71()) {
        EXPECT_EQ(Ch(2)->scbAudio_gain->GetPosition(), -5);
    }
}

TEST_P(D71Page, ASetTheDeviceDoesNotTakeIsShownOnce)
{
    Get();
    // Every write answered by another command's reply.
    for (FakeDevice* dev : { &m_selectedDev, &m_pageDev }) {
        dev->ClearRules();
        // With the rules gone the fallback answers everything, so replies do arrive but match no
        // command the page sent.
        dev->SetFallback([](const devsim::Datagram&) { return std::vector<devsim::Reply> { Hex("47 00 00") }; });
    }
    m_page.btnSetClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    // Nothing follows the first write the device did not take: the block on 0x71, the ASI
    // number on 0x73.
    FakeDevice& first = Spts71() ? m_selectedDev : m_pageDev;
    const std::vector<std::string> sent = devsim::SeenHex(first, 0);
    ASSERT_EQ(sent.size(), 1u);
    // Eight characters are three bytes, "47 71 02", so the command is compared and not the data
    // after it.
    EXPECT_EQ(sent[0].substr(0, 8), Spts71() ? "47 71 02" : "47 73 05");
    // The other device gets nothing. For 0x73 this shows that the block is held back once the ASI
    // number has been refused.
    EXPECT_EQ(Settled(Spts71() ? m_pageDev : m_selectedDev), 0u);
}

// The page holds the block as the device has it: a Set the device did not take changes
// nothing held. Channel 1's IP output flag reads 7, a code no state of its box stands for
// (unticked). The operator ticks it and sets, unticks it again and sets to a device that
// answers: the 7 the device still holds goes back, unless the device took the tick (then
// the untick writes the off code).
TEST_P(D71Page, ASetTheDeviceDidNotTakeChangesNothingTheNextSetSends)
{
    const Bytes read = Patched(D71Block(), 108, Hex("07 00 00 00"));
    // The flag is four bytes wide and inverted between the variants: ticked is 1 on 0x71 and 0 on
    // 0x73.
    const Bytes on = Spts71() ? Hex("01 00 00 00") : Hex("00 00 00 00");
    const Bytes off = Spts71() ? Hex("00 00 00 00") : Hex("01 00 00 00");
    const struct {
        const char* name;
        std::function<void()> answer;  // how the selected device meets the first block
        bool taken;
    } cases[] = {
        { "silent", [this] { m_selectedDev.ClearRules(); }, false },
        { "answers another command",
          [this] {
              m_selectedDev.ClearRules();
              m_selectedDev.OnPrefix(Cmd(T(), "02"), Cmd(T(), "01"));
          },
          false },
        { "takes it", [] {}, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round restores the rules and the record, because the round before changed the rules
        // and its writes may have changed the stored block.
        Answer();
        m_selectedStore.SetRecord(read);
        Get();
        ASSERT_FALSE(Ch(1)->chkIp_out_enable->isChecked());

        Ch(1)->chkIp_out_enable->click();
        // The behaviour is switched after the read and the click, so the Set is the first to meet
        // it. On 0x73 the page's port still answers, which lets the side values through to the
        // block write.
        c.answer();
        m_page.btnSetClick();
        std::vector<std::string> sent = devsim::SeenHex(m_selectedDev, 0);
        ASSERT_FALSE(sent.empty());
        // The tick is sent in every case; the cases differ in whether the page then takes it as
        // held.
        EXPECT_EQ(sent[0], SetOf(Patched(read, 108, on)));
        EXPECT_EQ(m_seams.messages, c.taken ? QStringList {} : QStringList { "Operation failed" });
        m_seams.messages.clear();
        devicemarker::WaitUntilAnswered(m_pageDev);
        m_selectedDev.ClearReceived();
        m_pageDev.ClearReceived();

        Ch(1)->chkIp_out_enable->click();
        Answer();
        m_page.btnSetClick();
        sent = devsim::SeenHex(m_selectedDev, 0);
        ASSERT_EQ(sent.size(), Spts71() ? 5u : 1u);
        // The box is unticked again, which is also how 7 reads. If the tick was not taken, 7 is
        // still held and goes back unchanged; if it was, the held code is "on" and the untick
        // writes "off".
        EXPECT_EQ(sent[0], SetOf(Patched(read, 108, c.taken ? off : Hex("07 00 00 00"))));
        EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
        devicemarker::WaitUntilAnswered(m_pageDev);
        m_selectedDev.ClearReceived();
        m_pageDev.ClearReceived();
    }
}

TEST_P(D71Page, MonitorChartsTheFiveRatesInMbps)
{
    // Five 32-bit little-endian rates in Kbps, four channels and then the total or ASI rate. DC 05
    // 00 00 is 0x05DC, 1500 Kbps, shown as 1.5 Mbps; 10 27 00 00 is 10000, shown as 10.
    m_pageDev.OnPrefix(Cmd(T(), "03"),
                       Concat({ Cmd(T(), "03"), Hex("DC 05 00 00  E8 03 00 00  00 00 00 00  01 00 00 00  10 27 00 00") }));
    m_page.MonitorTick();
    // While another tab is in front a tick sends no request.
    EXPECT_TRUE(Silent(m_pageDev));

    m_page.pgc->setCurrentWidget(m_page.tabMonitor);
    // Opening the tab fills each checked series with 25 placeholder points at -100, far below the
    // axis minimum of -5 set by InitFrame(), so they are not seen. The axis maximum drops from 160
    // to 70.
    ASSERT_EQ(m_page.Series[0]->count(), 25);
    EXPECT_EQ(m_page.Series[0]->at(0).y(), -100);
    EXPECT_EQ(m_page.AxisLeft->max(), 70);
    m_page.MonitorTick();
    // The tick's result is not there at once; labels and points are read only after PollShown()
    // has returned true.
    ASSERT_TRUE(PollShown(&m_page));
    EXPECT_EQ(devsim::SeenHex(m_pageDev, 0), std::vector<std::string> { HexOf(Cmd(T(), "03")) });
    EXPECT_TRUE(Silent(m_selectedDev));
    EXPECT_EQ(m_page.lblCh1->text(), "Channel 1 1.5Mbps");
    EXPECT_EQ(m_page.lblCh2->text(), "Channel 2 1Mbps");
    EXPECT_EQ(m_page.lblCh4->text(), "Channel 4 0.001Mbps");
    EXPECT_EQ(m_page.lblTotal->text(), Spts71() ? "Total 10Mbps" : "ASI 10Mbps");
    ASSERT_EQ(m_page.Series[0]->count(), 25);
    // The new point takes x 25 and the count stays 25, so the oldest point has gone. The next tick
    // adds x 26.
    EXPECT_EQ(m_page.Series[0]->at(24), QPointF(25, 1.5));
    EXPECT_EQ(m_page.Series[4]->at(24).y(), 10);

    // A reply short of a rate: zeros, no message.
    m_pageDev.ClearRules();
    // 19 bytes are one short of five rates. They are all 1, so a partly decoded reply would show a
    // non-zero rate instead of the expected 0.
    m_pageDev.OnPrefix(Cmd(T(), "03"), Concat({ Cmd(T(), "03"), Bytes(19, 1) }));
    m_page.MonitorTick();
    ASSERT_TRUE(PollShown(&m_page));
    EXPECT_EQ(m_page.lblCh1->text(), "Channel 1 0Mbps");
    EXPECT_EQ(m_page.Series[0]->at(24), QPointF(26, 0));
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

TEST_P(D71Page, TheInputDecidesWhatCanBeChosen)
{
    TfmD71Ch* ch = Ch(1);
    // Real clicks run the same handlers as an operator's, but Qt ignores click() on a disabled
    // button. That is why groups are enabled by hand before some clicks.
    const auto click = [](TRadioGroup* group, int index) { group->Button(index)->click(); };
    // YPbPr with the fourth resolution chosen: the first is chosen, the SD ones disabled.
    ch->rgVideoInputMode->setEnabled(true);
    click(ch->rgResolution, 3);
    click(ch->rgVideoInputMode, 2);
    EXPECT_EQ(ch->rgResolution->ItemIndex(), 0);
    EXPECT_FALSE(ch->rgResolution->Button(2)->isEnabled());
    EXPECT_FALSE(ch->rgResolution->Button(3)->isEnabled());
    EXPECT_EQ(ch->rgVideoFieldMode->title(), "field frequency");
    // Counting from the end suits both variants: 0x71 has two field modes and 0x73 three, so
    // Count() - 2 is index 0 or 1.
    EXPECT_EQ(ch->rgVideoFieldMode->Item(ch->rgVideoFieldMode->Count() - 2), "50Hz");
    EXPECT_FALSE(ch->pnlVideoHue->isEnabled());
    // SDI with an SD resolution: the field modes keep their names but are disabled.
    click(ch->rgVideoInputMode, 3);
    // SDI has left the resolution disabled, so it is enabled for the click; the check below shows
    // the page disabling it again.
    ch->rgResolution->setEnabled(true);
    click(ch->rgResolution, 2);
    EXPECT_EQ(ch->rgVideoFieldMode->Item(ch->rgVideoFieldMode->Count() - 2), "PAL");
    EXPECT_FALSE(ch->rgVideoFieldMode->isEnabled());
    EXPECT_FALSE(ch->rgResolution->isEnabled());
    EXPECT_FALSE(ch->cbAudioBitRate->isEnabled());
    // HDMI: only the audio bit rate of the audio controls.
    click(ch->rgVideoInputMode, 4);
    EXPECT_TRUE(ch->cbAudioBitRate->isEnabled());
    EXPECT_FALSE(ch->cbAudioSamplingFreq->isEnabled());
    EXPECT_FALSE(ch->cbAudioInputPort->isEnabled());
    // CVBS: everything but the resolution.
    click(ch->rgVideoInputMode, 0);
    EXPECT_FALSE(ch->rgResolution->isEnabled());
    EXPECT_TRUE(ch->rgVideoFieldMode->isEnabled());
    EXPECT_TRUE(ch->pnlVideoHue->isEnabled());
    EXPECT_TRUE(ch->cbAudioSamplingFreq->isEnabled());
    EXPECT_FALSE(ch->cbAudioInputPort->isEnabled());
    // The 0x71 never enables its audio layer.
    EXPECT_EQ(ch->cbAudioLayer->isEnabled(), !Spts71());
    // A record shown leaves the enabled states alone; its codes all go back.
    Get();
    EXPECT_FALSE(ch->rgResolution->isEnabled());
}

// A device that falls silent: the reads stop at the first request it leaves unanswered,
// the failure shows once and the page keeps what it showed; a silent Set sends nothing
// after the first write.
TEST_P(D71Page, ASilentDeviceIsAskedNoFurtherAndShowsOneFailure)
{
    Get();
    // A changed record makes it visible whether the page took the new block or kept the old one.
    m_selectedStore.SetRecord(Bytes(448, 0x44));
    m_selectedDev.ClearRules();
    m_pageDev.ClearRules();
    if (Spts71()) {
        m_page.btnGetClick();
        EXPECT_EQ(devsim::SeenHex(m_selectedDev, 0), std::vector<std::string> { "47 71 08 01" });
    } else {
        // The block comes, then the device falls silent: the ASI number is the last asked.
        m_selectedStore.Install(m_selectedDev, Cmd(T(), "01"), Cmd(T(), "02"));
        m_page.btnGetClick();
        EXPECT_EQ(devsim::SeenHex(m_pageDev, 0), std::vector<std::string> { "47 73 04" });
        // The ASI number still shows the 3 read earlier, but its latest read failed, so the Set
        // below does not write it.
        EXPECT_EQ(m_page.cbAsiNumber->currentText(), "3");
        EXPECT_FALSE(m_page.chkFilterNullPkt->isChecked());
        EXPECT_EQ(m_page.scbAudio_gain->GetPosition(), -4);
        m_selectedDev.ClearRules();
    }
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    const D71Bytes shown = EncodeD71Params(m_page.Params());
    // The 0x71 stopped at the first gain and never asked for the block, so it keeps the old one.
    // The 0x73 had already received the new block and holds it, although its side values failed.
    EXPECT_EQ(Bytes(shown.begin(), shown.end()), Spts71() ? D71Block() : Bytes(448, 0x44));

    devicemarker::WaitUntilAnswered(m_selectedDev);
    devicemarker::WaitUntilAnswered(m_pageDev);
    m_selectedDev.ClearReceived();
    m_pageDev.ClearReceived();
    m_seams.messages.clear();
    m_page.btnSetClick();
    FakeDevice& first = Spts71() ? m_selectedDev : m_pageDev;
    const std::vector<std::string> sent = devsim::SeenHex(first, 0);
    ASSERT_EQ(sent.size(), 1u);
    // 0x73: the ASI number went unanswered, so the filter is the first side value written.
    EXPECT_EQ(sent[0].substr(0, 8), Spts71() ? "47 71 02" : "47 73 07");
    EXPECT_EQ(Settled(Spts71() ? m_pageDev : m_selectedDev), 0u);
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
}

TEST(D71Registration, TheRegistryBuildsBothTwins)
{
    // The entries are registered here by explicit calls, and the lookup goes by numeric type.
    RegisterD71Frame();
    RegisterD73Frame();
    const struct {
        int type;
        const char* name;
    } cases[] = { { 0x71, "H.264 Encoder 4In1 (SPTS)" }, { 0x73, "New 4in1 Encoder(SPTS)" } };
    for (const auto& c : cases) {
        const DevInfoEntry* entry = FindDevInfo(c.type);
        ASSERT_NE(entry, nullptr) << c.type;
        EXPECT_EQ(entry->Name, c.name);
        // The owner sits on the stack and becomes the page's parent, so it deletes the page at the
        // end of each round and the test must not.
        QWidget owner;
        TfmDev* page = entry->Factory(&owner);
        ASSERT_NE(qobject_cast<TfmD71*>(page), nullptr);
        EXPECT_EQ(page->GetDevType(), c.type);
        EXPECT_EQ(page->parentWidget(), &owner);
    }
}

} // namespace
