/*
 * Drives the output page of a simulated D86 card through its buttons and edits, and checks both
 * the datagrams that reach a fake device and what the page then shows. A fixture seeds card 2 with
 * three group records. Get reads them into the controls, Set writes them back twice over, and a
 * status poll fills lamps and rates separately. Set depends on an earlier complete read from the
 * device now shown, so most cases read first, clear the received list and only then act. The
 * remaining cases cover silent or wrong answers, Escape, an address change and a hidden third
 * group.
 */
#include "D86TestHost.h"

#include "DEVFRAME/RecordExchange.h"

#include "support/EscapeScript.h"
#include "support/FindByLabel.h"
#include "support/PostInput.h"
#include "z/ctrls/LedColor.h"
#include "z/ctrls/StatusLamp.h"
#include "z/uitext.h"
#include "support/PageInput.h"
#include "common/Partial/D88/PollChecks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::Concat;
using devsim::FakeDevice;
using devsim::Hex;
using Group = TfmChannel_cfg_frame_InOne_Part;

// 64QAM, 6.875 Msym/s, 860 MHz, 8 MHz, roll-off 0.15, switches 1 0 1 0, gains 0 1 2 32.
const Bytes kGroup = Be32s({ 2, 6875, 860000, 8000, 2, 1, 0, 1, 0, 0, 1, 2, 32 });
// Differs from the other two records in the first three fields, so a mixed-up group shows at once:
// 256QAM, 6.9 Msym/s, 474 MHz, 6 MHz, roll-off 0.12, switches 0 1 0 1.
const Bytes kGroup2 = Be32s({ 4, 6900, 474000, 6000, 0, 0, 1, 0, 1, 3, 4, 5, 6 });
// The frequency is not a whole number of MHz on purpose: 123456 must show as 123.456, and 5217 as
// 5.217, with no digit lost on the way back.
const Bytes kGroup3 = Be32s({ 0, 5217, 123456, 8000, 3, 1, 1, 1, 1, 0, 0, 0, 0 });

// Builds the hex text of one Set: command byte 02, then card and group, then the thirteen fields
// as given. SetOf(2, 1, kGroup) begins "47 86 02 02 01". A Get has the same five-byte header with
// 01 as its third byte and no record.
std::string SetOf(int card, int group, const Bytes& record)
{
    return devsim::ToHex(Concat({ Bytes { 0x47, 0x86, 0x02, uint8_t(card), uint8_t(group) }, record }));
}

// A Set of the card's three groups, `first` as group 1 and the others as the case's device
// held them: the page writes them all, twice.
std::vector<std::string> GroupSetWith(const Bytes& first)
{
    // Card 2 is fixed here because the fixture's card is number 2. Groups 2 and 3 are the seeded
    // records, so this helper fits only cases that leave those two groups unedited.
    const std::vector<std::string> once { SetOf(2, 1, first), SetOf(2, 2, kGroup2), SetOf(2, 3, kGroup3) };
    std::vector<std::string> sets = once;
    // The second pass follows the complete first one: the order is 1, 2, 3, 1, 2, 3 and not 1, 1,
    // 2, 2, 3, 3.
    sets.insert(sets.end(), once.begin(), once.end());
    return sets;
}

// Pairs the text of a list entry with the code stored behind it, in list order, so one comparison
// covers wording, code, order and count. An entry without a numeric code would come out as 0,
// because toInt() gives 0 for it.
std::vector<std::pair<QString, int>> Items(const QComboBox* list)
{
    std::vector<std::pair<QString, int>> items;
    for (int i = 0; i < list->count(); ++i)
        items.emplace_back(list->itemText(i), list->itemData(i).toInt());
    return items;
}

// Fixture for card 2 with its three groups already loaded into the fake card but not yet read by
// the page. A test that needs filled controls has to call GetAll() itself.
class D86Outputs : public D86CardTest<2> {
protected:
    D86Outputs()
    {
        m_card.SetGroup(1, kGroup);
        m_card.SetGroup(2, kGroup2);
        m_card.SetGroup(3, kGroup3);
        // Short, so the cases with an unanswered request end quickly. Tests that wait for Escape
        // or for slow answers raise it themselves.
        m_out->ReplyTimeoutMs = 200;
    }

    // Groups are numbered from 1 in the datagrams and captions but stored from 0, so G(3) is
    // Groups[2]. There is no range check: g must be 1 to 3.
    Group* G(int g) const { return m_out->Groups[size_t(g - 1)]; }
    // One status poll, to its end.
    void Poll()
    {
        // The call returns before the answer is shown, because a poll's result reaches the page
        // through the event loop. Checking a label without the wait below would read the old text.
        m_out->RefreshStatus();
        ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(m_out); }));
    }

    // Reads the three groups and leaves an empty received list, so a later count holds only what
    // the test sends next. The message list must be empty on entry, since an old message fails the
    // first assertion. A failed ASSERT leaves only this helper, not the calling test.
    void GetAll()
    {
        devicemarker::Forget(m_dev);
        m_out->btnGetClick();
        ASSERT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
        // Forgotten once answered.
        ASSERT_EQ(Seen(3).size(), 3u);
        m_dev.ClearReceived();
    }

    // Set by its default initialiser, which runs before the constructor body; the body can
    // therefore already use it for the timeout.
    TfmD86channel_cfg_frame_InOne* m_out = m_host.outputs;
};

// Checks the page as made, before any device data. The captions depend on the card number: card 2
// starts at caption index 3, which is CH13-CH16.
TEST_F(D86Outputs, InitialisationCaptionsTheCardsGroupsAndFillsTheListsWithoutSending)
{
    EXPECT_EQ(m_out->GroupBox1->title(), "CH13-CH16");
    EXPECT_EQ(m_out->GroupBox2->title(), "CH17-CH20");
    EXPECT_EQ(m_out->GroupBox3->title(), "CH21-CH24");
    for (int card = 1; card <= 3; ++card) {
        TfmD86channel_cfg_frame_InOne page;
        // The card number has to be in place before InitFrame(), because the captions and the
        // groups' own card numbers checked below follow from it.
        page.Link.CardNo = card;
        page.InitFrame();
        // Three captions belong to a card: card 1 uses indexes 0 to 2, card 2 uses 3 to 5 and card
        // 3 uses 6 to 8.
        const int first = 3 * (card - 1);
        EXPECT_EQ(page.GroupBox1->title(), kD86GroupCaptions[first]) << card;
        EXPECT_EQ(page.GroupBox3->title(), kD86GroupCaptions[first + 2]) << card;
        for (int g = 1; g <= 3; ++g) {
            EXPECT_EQ(page.Groups[size_t(g - 1)]->GroupNo, g);
            EXPECT_EQ(page.Groups[size_t(g - 1)]->Link.CardNo, card);
        }
    }

    using Rows = std::vector<std::pair<QString, int>>;
    // The expected gain list has 33 entries, where code n stands for -0.5 x n dB: code 3 is "-1.5"
    // and code 32 is "-16". Zero is added by hand because -0.5 * 0 is a negative zero and would
    // print as "-0".
    Rows gains { { "0", 0 } };
    for (int n = 1; n <= 32; ++n)
        gains.emplace_back(QString::number(-0.5 * n, 'g', 15), n);
    EXPECT_EQ(gains[3].first, "-1.5");
    EXPECT_EQ(gains.back().first, "-16");
    for (int g = 1; g <= 3; ++g) {
        SCOPED_TRACE(g);
        Group* group = G(g);
        EXPECT_EQ(group->lblCons->text(), "Constellation");
        EXPECT_EQ(group->lblsymbol_rate->text(), "Symbol Rate");
        EXPECT_EQ(group->lblfrequency->text(), "Start Freq");
        EXPECT_EQ(group->lblbandwith->text(), "Bandwith");
        EXPECT_EQ(group->lblsrrc->text(), "Roll off factor");
        EXPECT_EQ(Items(group->cbCons),
                  (Rows { { "16QAM", 0 }, { "32QAM", 1 }, { "64QAM", 2 }, { "128QAM", 3 }, { "256QAM", 4 } }));
        EXPECT_EQ(Items(group->cbbandwith), (Rows { { "6MHz", 6000 }, { "8MHz", 8000 } }));
        EXPECT_EQ(Items(group->cbsrrc), (Rows { { "0.12", 0 }, { "0.13", 1 }, { "0.15", 2 }, { "0.18", 3 } }));
        // No choice before a read: no code of any device.
        for (QComboBox* list : { group->cbCons, group->cbbandwith, group->cbsrrc })
            EXPECT_EQ(list->currentIndex(), -1);
        for (int i = 0; i < 4; ++i) {
            // Unlike the three lists above, a gain list starts on an entry, "0", even though
            // nothing has been read.
            EXPECT_EQ(Items(group->cbout_gain[size_t(i)]), gains);
            EXPECT_EQ(group->cbout_gain[size_t(i)]->currentText(), "0");
            EXPECT_FALSE(group->chk_output_switch[size_t(i)]->isChecked());
            EXPECT_EQ(group->lblFrequency[size_t(i)]->text(), "0");
            EXPECT_EQ(group->lblValidRate[size_t(i)]->text(), "0");
            EXPECT_EQ(group->shpOverflow[size_t(i)]->parentWidget(), group->PnlInStatus);
        }
        EXPECT_TRUE(group->edtsymbol_rate->text().isEmpty());
        // isHidden() reports a label's own hidden state. isVisible() would be false for all the
        // controls here, since the test never shows the window.
        EXPECT_TRUE(group->lblAll_stream_rate->isHidden());
        EXPECT_TRUE(group->lblout_gain[0]->isHidden());
    }
    EXPECT_TRUE(Silent());
}

// The round trip without edits: the records must return byte for byte. The values are stored in
// thousandths of the shown unit, so 6875 shows as 6.875 and 860000 as 860, and gain code 32 as
// -16.
TEST_F(D86Outputs, GetShowsEachGroupAndAnUnchangedSetSendsItBackInSixDatagrams)
{
    m_out->btnGetClick();
    EXPECT_TRUE(m_seams.messages.isEmpty());
    EXPECT_EQ(Seen(3), (std::vector<std::string> { "47 86 01 02 01", "47 86 01 02 02", "47 86 01 02 03" }));

    Group* g1 = G(1);
    EXPECT_EQ(g1->cbCons->currentText(), "64QAM");
    EXPECT_EQ(g1->edtsymbol_rate->text(), "6.875");
    EXPECT_EQ(g1->edtfrequency->text(), "860");
    EXPECT_EQ(g1->cbbandwith->currentText(), "8MHz");
    EXPECT_EQ(g1->cbsrrc->currentText(), "0.15");
    EXPECT_TRUE(g1->chk_output_switch[0]->isChecked());
    EXPECT_FALSE(g1->chk_output_switch[1]->isChecked());
    EXPECT_TRUE(g1->chk_output_switch[2]->isChecked());
    EXPECT_FALSE(g1->chk_output_switch[3]->isChecked());
    EXPECT_EQ(g1->cbout_gain[0]->currentText(), "0");
    EXPECT_EQ(g1->cbout_gain[1]->currentText(), "-0.5");
    EXPECT_EQ(g1->cbout_gain[2]->currentText(), "-1");
    EXPECT_EQ(g1->cbout_gain[3]->currentText(), "-16");
    EXPECT_EQ(G(2)->cbCons->currentText(), "256QAM");
    EXPECT_EQ(G(2)->edtfrequency->text(), "474");
    EXPECT_EQ(G(3)->edtsymbol_rate->text(), "5.217");
    EXPECT_EQ(G(3)->edtfrequency->text(), "123.456");

    // Drops the three Get requests, so that the six datagrams expected next are the Set's alone.
    m_dev.ClearReceived();
    m_out->btnSetClick();
    EXPECT_TRUE(m_seams.messages.isEmpty());
    EXPECT_EQ(Seen(6), (std::vector<std::string> { SetOf(2, 1, kGroup), SetOf(2, 2, kGroup2), SetOf(2, 3, kGroup3),
                                                   SetOf(2, 1, kGroup), SetOf(2, 2, kGroup2), SetOf(2, 3, kGroup3) }));
}

// Follows operator input into the record fields. The switches go from 1 0 1 0 to 1 1 0 0, and the
// gain "-2.5" becomes code 5.
TEST_F(D86Outputs, OperatorsEditsTravelTruncatedAndInTheirFields)
{
    GetAll();
    // One digit more than the field can hold: 6.8755 gives 6875.5 thousandths, and 6875 is sent.
    // Rounding would send 6876.
    G(1)->edtsymbol_rate->setText("6.8755");
    G(1)->edtfrequency->setText("474.25");
    Choose(G(1)->cbCons, "256QAM");
    Choose(G(1)->cbbandwith, "6MHz");
    Choose(G(1)->cbsrrc, "0.18");
    G(1)->chk_output_switch[1]->setChecked(true);
    G(1)->chk_output_switch[2]->setChecked(false);
    Choose(G(1)->cbout_gain[3], "-2.5");
    m_out->btnSetClick();
    const Bytes edited = Be32s({ 4, 6875, 474250, 6000, 3, 1, 1, 0, 0, 0, 1, 2, 5 });
    EXPECT_EQ(Seen(6), GroupSetWith(edited));
    // The card also stored the record, so the edit arrived as a complete group and not only as
    // matching text.
    EXPECT_EQ(m_card.Group(1), edited);
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

// A code with no matching list entry leaves the list without a selection, and a switch field ticks
// its box only for the value 1. What cannot be shown must still go back as read; otherwise a Set
// would silently change settings the operator never touched.
TEST_F(D86Outputs, CodesTheListsDoNotKnowAreKeptUntilTheOperatorChooses)
{
    // Constellation 9, bandwidth 7000, roll-off 4, switch fields 2 and 7, gain code 40.
    const Bytes odd = Be32s({ 9, 6875, 860000, 7000, 4, 2, 0, 7, 1, 40, 0, 0, 33 });
    // Has to precede the read: the page learns the odd codes only from the card's answer.
    m_card.SetGroup(1, odd);
    GetAll();
    for (QComboBox* list : { G(1)->cbCons, G(1)->cbbandwith, G(1)->cbsrrc, G(1)->cbout_gain[0], G(1)->cbout_gain[3] }) {
        EXPECT_EQ(list->currentIndex(), -1) << list->objectName().toStdString();
    }
    EXPECT_FALSE(G(1)->chk_output_switch[0]->isChecked());
    EXPECT_FALSE(G(1)->chk_output_switch[2]->isChecked());
    EXPECT_TRUE(G(1)->chk_output_switch[3]->isChecked());

    m_out->btnSetClick();
    EXPECT_EQ(Seen(6), GroupSetWith(odd));

    m_dev.ClearReceived();
    Choose(G(1)->cbout_gain[0], "0");
    Choose(G(1)->cbCons, "16QAM");
    G(1)->chk_output_switch[0]->setChecked(true);   // the operator turns output 1 on
    G(1)->chk_output_switch[2]->setChecked(true);
    G(1)->chk_output_switch[2]->setChecked(false);  // and output 3 on and off again: as shown
    m_out->btnSetClick();
    // Four of the thirteen fields are involved. Constellation 9 becomes 0, switch 1 goes from 2 to
    // 1 and gain 1 from 40 to 0, while switch 3 keeps its 7 because its box ended as it was shown.
    // Bandwidth 7000, roll-off 4 and gain code 33 were not touched and stay.
    EXPECT_EQ(Seen(6), GroupSetWith(Be32s({ 0, 6875, 860000, 7000, 4, 1, 0, 7, 1, 0, 0, 0, 33 })));
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

// A wrong answer for one group does not end the Get, unlike silence, but it does withdraw
// permission to Set until all groups have been read again.
TEST_F(D86Outputs, AGroupThatFailsKeepsItsControlsAndSetIsRefusedUntilAFullRead)
{
    GetAll();
    G(2)->edtfrequency->setText("500");
    // The records of groups 1 and 3 are swapped, so new text in those groups can come only from
    // the second Get. Group 2 carries a typed 500, which shows that its controls were left alone.
    m_card.SetGroup(1, kGroup3);
    m_card.SetGroup(3, kGroup);
    m_card.WrongEcho(kD86CmdGetQamOut, 2);
    m_out->btnGetClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    EXPECT_EQ(Seen(3).size(), 3u) << "the groups after a failed one are read all the same";
    EXPECT_EQ(G(1)->edtfrequency->text(), "123.456");
    EXPECT_EQ(G(2)->edtfrequency->text(), "500");
    EXPECT_EQ(G(3)->edtfrequency->text(), "860");

    // Group 2 does not hold what the device has: nothing is written.
    m_dev.ClearReceived();
    m_seams.messages.clear();
    m_out->btnSetClick();
    EXPECT_EQ(m_seams.messages, QStringList { ReadTheDeviceFirstText() });
    EXPECT_TRUE(Silent());

    // Ends the wrong echo. Without this the read below would fail again and Set would stay
    // refused.
    m_card.Behave();
    m_seams.messages.clear();
    GetAll();
    m_out->btnSetClick();
    EXPECT_EQ(Seen(6).size(), 6u);
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

TEST_F(D86Outputs, AnEightOutputLayoutNeitherReadsNorWritesTheHiddenGroup)
{
    // The device has no third group and never answers for it.
    m_card.Silence(kD86CmdGetQamOut, 3);
    // A Set sent to group 3 would run into the timeout and show a message, so the empty message
    // list below also speaks for the group being skipped.
    m_card.Silence(kD86CmdSetQamOut, 3);
    // Hiding the box is what makes this an eight-output page. The window itself is never shown
    // here, so groups 1 and 2 are read although they are not visible on screen either.
    m_out->GroupBox3->hide();
    m_out->btnGetClick();
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    EXPECT_EQ(Seen(2), (std::vector<std::string> { "47 86 01 02 01", "47 86 01 02 02" }));
    // A request for group 3 would bring the total to three.
    EXPECT_LT(ArrivedBeforeMarker(m_dev), 3u);
    EXPECT_EQ(G(2)->edtfrequency->text(), "474");

    m_dev.ClearReceived();
    G(1)->edtfrequency->setText("500");
    m_out->btnSetClick();
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    const std::string one = SetOf(2, 1, Be32s({ 2, 6875, 500000, 8000, 2, 1, 0, 1, 0, 0, 1, 2, 32 }));
    const std::string two = SetOf(2, 2, kGroup2);
    // The double write stays, with two groups in place of three: 1, 2, 1, 2.
    EXPECT_EQ(Seen(4), (std::vector<std::string> { one, two, one, two }));
    EXPECT_LT(ArrivedBeforeMarker(m_dev), 5u);
    EXPECT_EQ(m_card.Group(3), kGroup3);
}

// No answer at all ends the Get at the first group. The page neither spends a timeout on each
// remaining group nor repeats the message.
TEST_F(D86Outputs, ASilentDeviceIsAskedForTheFirstGroupOnlyAndReportedOnce)
{
    m_card.Silence(kD86CmdGetQamOut, 1);
    m_card.Silence(kD86CmdGetQamOut, 2);
    m_card.Silence(kD86CmdGetQamOut, 3);
    m_out->btnGetClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    EXPECT_EQ(Seen(1), std::vector<std::string> { "47 86 01 02 01" });
    EXPECT_LT(ArrivedBeforeMarker(m_dev), 2u);
}

TEST_F(D86Outputs, EscapeEndsAGetFromASilentDeviceWithNothingMoreSentAndNoMessage)
{
    m_host.show();
    m_card.Silence(kD86CmdGetQamOut, 1);
    // Far longer than the test should run, so it is Escape and not the timeout that ends the wait.
    m_out->ReplyTimeoutMs = 60000;
    const EscapeRun run = EscapeTheWait(m_out, { .start = m_out->btnGet,
                                                 .requestReached = [this] { return m_dev.ReceivedCount() >= 1; },
                                                 .escapeAt = m_out });
    EXPECT_TRUE(run.escaped);
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    EXPECT_EQ(Seen(1), std::vector<std::string> { "47 86 01 02 01" });
    EXPECT_LT(ArrivedBeforeMarker(m_dev), 2u);
    EXPECT_EQ(G(1)->edtfrequency->text(), "");
    // Back in the event loop the cancel is over: later messages show again.
    EXPECT_TRUE(RunUntil([] { return !DeviceCallsCancelled(); }));
}

// The device takes groups 1 and 2 and leaves group 3 unanswered; the operator gives the
// wait up with Escape. The device now holds part of the Set: the report list says which
// device, which command and how far it got, and no box follows.
TEST_F(D86Outputs, ASetGivenUpPartWayIsWrittenDownInTheReportListWithoutABox)
{
    D86ReportList reports;
    m_host.main = &reports;
    m_host.show();
    // The read comes before the silence and the long timeout. It also empties the received list,
    // so the count of three that triggers Escape below counts Set datagrams only.
    GetAll();
    m_card.Silence(kD86CmdSetQamOut, 3);
    m_out->ReplyTimeoutMs = 60000;
    G(1)->edtfrequency->setText("500");
    ASSERT_TRUE(EscapeTheWait(m_out, { .start = m_out->btnSet,
                                       .requestReached = [this] { return m_dev.ReceivedCount() >= 3; },
                                       .escapeAt = m_out })
                    .escaped);
    // Three groups written twice make six steps. Groups 1 and 2 were answered and the third send
    // was not, so the last completed step is 2.
    EXPECT_EQ(reports.lines, QStringList { "127.0.0.1 86 Set given up after step 2 of 6" });
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    const Bytes edited = Be32s({ 2, 6875, 500000, 8000, 2, 1, 0, 1, 0, 0, 1, 2, 32 });
    EXPECT_EQ(Seen(3), (std::vector<std::string> { SetOf(2, 1, edited), SetOf(2, 2, kGroup2), SetOf(2, 3, kGroup3) }));
    // Three datagrams went out, the last one unanswered; nothing of the second pass may follow
    // once the wait is given up.
    EXPECT_EQ(ArrivedBeforeMarker(m_dev), 3u);
    EXPECT_TRUE(RunUntil([] { return !DeviceCallsCancelled(); }));
}

// Fixes the order of Set's checks: empty edits are named first, in group order, and only when the
// fields are filled does the missing read count. The last part repeats the refusal after a change
// of address.
TEST_F(D86Outputs, SetBeforeAnyGetSendsNothing)
{
    // Empty edits: the first is named by its group and label.
    m_out->btnSetClick();
    EXPECT_EQ(m_seams.messages,
              QStringList { "CH13-CH16 Symbol Rate: nothing is entered. Enter a value, or read the device first." });
    EXPECT_TRUE(Silent());
    // Each group's own: the second group's frequency left empty.
    for (int g = 1; g <= 3; ++g) {
        G(g)->edtsymbol_rate->setText("6.875");
        // Only group 2 lacks a frequency, so the message must carry that group's caption,
        // CH17-CH20, and not the first one's.
        G(g)->edtfrequency->setText(g == 2 ? "" : "474");
    }
    m_seams.messages.clear();
    m_out->btnSetClick();
    EXPECT_EQ(m_seams.messages,
              QStringList { "CH17-CH20 Start Freq: nothing is entered. Enter a value, or read the device first." });
    EXPECT_TRUE(Silent());

    // Typed in, but the device was never read.
    m_seams.messages.clear();
    for (int g = 1; g <= 3; ++g) {
        G(g)->edtsymbol_rate->setText("6.875");
        G(g)->edtfrequency->setText("474");
    }
    m_out->btnSetClick();
    EXPECT_EQ(m_seams.messages, QStringList { ReadTheDeviceFirstText() });
    EXPECT_TRUE(Silent());

    // Read from this card at another address: none of its groups is shown for the device
    // shown now, and what the operator types there still needs a read of it.
    m_seams.messages.clear();
    GetAll();
    FakeDevice other;
    // The same card number on the other device, so the address is the only thing that differs.
    FakeD86Card otherCard(other, 2);
    // The change of address empties the edits. They are filled again below, because an empty edit
    // would be reported before the missing read is.
    m_host.SetAddress("127.0.0.1", other.Port());
    for (int g = 1; g <= 3; ++g) {
        EXPECT_EQ(G(g)->edtsymbol_rate->text(), "") << g;
        EXPECT_EQ(G(g)->edtfrequency->text(), "") << g;
        G(g)->edtsymbol_rate->setText("6.875");
        G(g)->edtfrequency->setText("474");
    }
    m_out->btnSetClick();
    EXPECT_EQ(m_seams.messages, QStringList { ReadTheDeviceFirstText() });
    EXPECT_TRUE(NothingArrived(other));
}

// All groups are converted before the first one is sent. Group 1 has a valid edit here, and if
// conversion and sending alternated, the card would already hold 500 MHz when the typo in group 3
// was found.
TEST_F(D86Outputs, ATypoInTheLastGroupStopsSetBeforeAnyGroupIsSent)
{
    GetAll();
    G(1)->edtfrequency->setText("500");
    G(3)->edtsymbol_rate->setText("6,875");
    m_out->btnSetClick();
    EXPECT_EQ(m_seams.messages, QStringList { "'6,875' is not a valid floating point value" });
    EXPECT_TRUE(Silent());
    EXPECT_EQ(m_card.Group(1), kGroup);
}

// A failed send ends the Set whether the answer was wrong or missing. A Get, by contrast, goes on
// after a wrong answer.
TEST_F(D86Outputs, ASetStopsAtTheFirstSendTheDeviceDidNotTake)
{
    GetAll();
    const struct {
        const char* name;
        int group;
        bool silent;
        size_t sent;   // groups 1, 2, 3 then 1, 2, 3 again, up to the one not taken
    } cases[] = {
        { "group 2 answered with another header", 2, false, 2 },
        { "group 3 not answered", 3, true, 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the fault of the previous case, which would otherwise stop the second case at
        // group 2.
        m_card.Behave();
        if (c.silent)
            m_card.Silence(kD86CmdSetQamOut, c.group, 1);
        else
            m_card.WrongEcho(kD86CmdSetQamOut, c.group);
        m_dev.ClearReceived();
        m_seams.messages.clear();
        // No new read is made between the cases: the groups still count as read after a Set that
        // failed.
        m_out->btnSetClick();
        EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
        EXPECT_EQ(Seen(c.sent).size(), c.sent);
        EXPECT_EQ(ArrivedBeforeMarker(m_dev), c.sent);
    }
}

// The reply is a four-byte header followed by entries of four 32-bit values: frequency, overflow
// flag, rate and one more that is 0 here. Entry k belongs to group k / 4 + 1, output k % 4 + 1,
// with integer division.
TEST_F(D86Outputs, StatusShowsFrequencyOverflowAndRateOfTheEntriesTheReplyHolds)
{
    Bytes table;
    // Makes each entry recognisable by its numbers: k = 6 gives 866000, flag 0 and 38506, shown as
    // 866MHz and 38.506Mbps. Odd entries have the overflow flag set.
    for (uint32_t k = 0; k < 12; ++k)
        table = Concat({ table, Be32s({ 860000 + 1000 * k, k % 2, 38500 + k, 0 }) });
    m_card.SetStatusReply(kD86CmdOutputStatus, Concat({ Hex("47 86 06 02"), table }));
    m_host.outputs->GroupBox3->hide();
    Poll();
    EXPECT_EQ(Seen(1), std::vector<std::string> { "47 86 06 02" });
    EXPECT_EQ(G(1)->lblFrequency[0]->text(), "860MHz");
    EXPECT_EQ(G(1)->lblValidRate[0]->text(), "38.5Mbps");
    EXPECT_EQ(G(1)->shpOverflow[0]->BrushColor(), QColor(kLedSilver));
    EXPECT_EQ(G(1)->shpOverflow[1]->BrushColor(), QColor(kLedRed));
    // Entry 6 is group 2, output 3.
    EXPECT_EQ(G(2)->lblFrequency[2]->text(), "866MHz");
    EXPECT_EQ(G(2)->lblValidRate[2]->text(), "38.506Mbps");
    // The hidden group is updated too.
    EXPECT_EQ(G(3)->lblFrequency[3]->text(), "871MHz");

    // A reply of five and a half entries: outputs 1 to 5 change, the others stay.
    m_card.SetStatusReply(kD86CmdOutputStatus,
                          Concat({ Hex("47 86 06 02"), Be32s({ 100, 1, 2000, 0, 100, 1, 2000, 0, 100, 1, 2000, 0,
                                                               100, 1, 2000, 0, 100, 1, 2000, 0, 100, 1 }) }));
    Poll();
    // The received list is not emptied in this test, so the count includes the first poll.
    EXPECT_TRUE(m_dev.WaitForCount(2, 1000));
    EXPECT_EQ(G(1)->lblFrequency[3]->text(), "0.1MHz");
    EXPECT_EQ(G(2)->lblFrequency[0]->text(), "0.1MHz");
    EXPECT_EQ(G(2)->lblValidRate[0]->text(), "2Mbps");
    // Entry 5 is the incomplete one. Its frequency of 100 did arrive, but the output keeps 865MHz
    // because only complete entries are taken.
    EXPECT_EQ(G(2)->lblFrequency[1]->text(), "865MHz");
    EXPECT_EQ(G(2)->shpOverflow[1]->BrushColor(), QColor(kLedRed));

    // Another card's echo is no status.
    m_card.SetStatusReply(kD86CmdOutputStatus, Concat({ Hex("47 86 06 01"), Be32s({ 5, 0, 5, 0 }) }));
    Poll();
    EXPECT_TRUE(m_dev.WaitForCount(3, 1000));
    // Had the reply for card 1 been accepted, its frequency of 5 would have replaced the 0.1MHz
    // here. It is dropped without a message.
    EXPECT_EQ(G(1)->lblFrequency[0]->text(), "0.1MHz");
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

TEST_F(D86Outputs, EveryRequestGoesToTheAddressTheHostHasNow)
{
    FakeDevice other;
    FakeD86Card otherCard(other, 2);
    // Group 1 here holds the 474 MHz record, whereas the first device has 860 MHz there, so the
    // text shows which of the two answered.
    otherCard.SetGroup(1, kGroup2);
    m_host.SetAddress("127.0.0.1", other.Port());
    m_out->btnGetClick();
    EXPECT_TRUE(other.WaitForCount(3, 1000));
    EXPECT_TRUE(Silent());
    EXPECT_EQ(G(1)->edtfrequency->text(), "474");
}

TEST_F(D86Outputs, ASlowDeviceKeepsTheWindowRunningAndAPollWaits)
{
    m_host.show();
    // Raised from the fixture's 200 ms, so that a slow answer counts as an answer and not as
    // silence.
    m_out->ReplyTimeoutMs = 3000;
    m_dev.SetFallback([](const devsim::Datagram& d) {
        // Repeats the request's five header bytes, so the answer fits whichever group was asked.
        // All groups receive the same record, which is why group 3 ends on 860 and not on its
        // seeded 123.456.
        Bytes reply = Concat({ Bytes(d.bytes.begin(), d.bytes.begin() + 5), kGroup });
        return std::vector<devsim::Reply> { devsim::Reply(reply, {}, false, 300) };
    });
    // The first tick during the wait polls the status and clicks Set: neither goes out.
    OtherWindowTicker ticker(m_out, [this] {
        m_out->RefreshStatus();
        PostClick(m_out->btnSet);
    });
    m_out->btnGetClick();
    ticker.Stop();
    // Lets a click that is still queued be delivered before the datagrams are counted; a Set it
    // started would then be noticed.
    QCoreApplication::processEvents();
    EXPECT_GE(ticker.TicksWhileWaiting(), 1);
    EXPECT_EQ(Seen(3), (std::vector<std::string> { "47 86 01 02 01", "47 86 01 02 02", "47 86 01 02 03" }));
    // Three Gets are allowed. A status request or a Set slipping out during the wait would be the
    // fourth.
    EXPECT_LT(ArrivedBeforeMarker(m_dev), 4u);
    EXPECT_EQ(G(3)->edtfrequency->text(), "860");
}

// Needs no device, so it builds a page of its own outside the fixture. The language is set before
// InitFrame() because the lookups below go by the English label texts.
TEST(D86OutputLabels, EveryControlIsReachedByTheTextBesideIt)
{
    SetLanguage(kLangEnglish);
    auto page = std::make_unique<TfmD86channel_cfg_frame_InOne>();
    page->InitFrame();
    TfmChannel_cfg_frame_InOne_Part* group = page->Groups[0];
    // One group: the other two carry the same texts.
    EXPECT_EQ(UnnamedControls(page.get()), QStringList());
    EXPECT_EQ(FindByLabel(group, "Constellation"), group->cbCons);
    EXPECT_EQ(FindByLabel(group, "Symbol Rate"), group->edtsymbol_rate);
    EXPECT_EQ(FindByLabel(group, "Start Freq"), group->edtfrequency);
    // The labels count outputs from 1 and the arrays from 0: Ch3 is index 2, and Ch4 below is
    // index 3.
    EXPECT_EQ(FindByLabel(group, "Ch3 Out gain(dB)"), group->cbout_gain[2]);
    EXPECT_EQ(FindByLabel(group, "Ch4 output on"), group->chk_output_switch[3]);
    EXPECT_EQ(FindByLabel(page.get(), "Get"), page->btnGet);
}

} // namespace
