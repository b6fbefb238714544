// The IP gateway multiplexer's page (type 0x69) against a fake device: its 13-entry IP
// input read, the remote parameters, PID mapping, the transparent tables of 13 channels,
// the NIT and the rate chart, and its creation on its sheet.
#include "Partial/D69/D69Frame.h"
#include "support/PageInput.h"
#include "common/Partial/D88/PollChecks.h"
#include "Gateway/GatewayModel.h"
#include "Gateway/GatewayRateChart.h"

#include "NITFrame/NITFrame.h"
#include "TransparentTransmit/TransparentTransmitFrame.h"
#include "DEVFRAME/RecordExchange.h"
#include "common/Partial/D67/DecoderPageChecks.h"
#include "support/FindByLabel.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/IPEdit.h"
#include "z/ctrls/ProgramTree.h"
#include "z/uitext.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::Concat;
using devsim::Datagram;
using devsim::Hex;
using devsim::Reply;
using namespace decoderpage;

// Adds the canned answers that several tests need. Writes are refused until the page has read its
// device, so most write tests first run a read through these helpers or their own rules, then
// forget its requests.
class D69Page : public PageTest<TfmD69> {
protected:
    // Echoes the header of every write it takes.
    void AnswerWrites(const char* prefix, size_t echoed)
    {
        // `echoed` is the length of the header that a command's answer repeats: 3 for the command
        // alone, 4 with an input number, 5 with a channel and an entry count. The datagram must be
        // at least that long.
        dev.OnPrefix(Hex(prefix), [echoed](const Datagram& d) {
            return std::vector<Reply> { Reply { Bytes(d.bytes.begin(), d.bytes.begin() + long(echoed)) } };
        });
    }
    // Transparent tables that hold no entry but on `channel`, which holds `entries` (5
    // bytes each).
    void AnswerTransparentReads(uint8_t channel = 0, const Bytes& entries = {})
    {
        // The entries are captured by value, because the rule outlives this call. The count is the
        // byte length divided by 5, so 24 entries in 120 bytes are answered with count 0x18.
        dev.OnPrefix(Hex("47 69 10"), [channel, entries](const Datagram& d) {
            const uint8_t ch = d.bytes.at(3);
            const uint8_t count = ch == channel ? uint8_t(entries.size() / 5) : 0;
            return std::vector<Reply> { Reply { Concat({ Bytes { 0x47, 0x69, 0x10, ch, count },
                                                         ch == channel ? entries : Bytes {} }) } };
        });
    }
    // The operator reads them.
    void ReadTransparentTables(uint8_t channel = 0, const Bytes& entries = {})
    {
        // The rule must stand before the click, since the read runs through all channels and gives
        // up on a device that stays silent.
        AnswerTransparentReads(channel, entries);
        page->fmTransparentTransmit1->btnGetTransparentTransmitTable->click();
        // A failed ASSERT leaves only this helper. Callers that must not go on after it wrap the
        // call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        // Waits before forgetting, so that no request of the read is counted among the writes a
        // test looks at next.
        devicemarker::WaitUntilAnswered(dev);
        dev.ClearReceived();
    }
};

TEST_F(D69Page, TreesNameTheIpAndAsiInputsAndTwelveOutputs)
{
    QTreeWidgetItem* in = page->tvInputProgram->topLevelItem(0);
    ASSERT_EQ(in->childCount(), 13);
    EXPECT_EQ(in->child(0)->text(0), "IP CH1");
    EXPECT_EQ(in->child(11)->text(0), "IP CH12");
    EXPECT_EQ(in->child(12)->text(0), "ASI CH1");
    // The ASI input carries on the numbering of the twelve IP inputs: its label says CH1, but its
    // channel number is 13.
    EXPECT_EQ(GetChNo(in->child(12)), 13);
    QTreeWidgetItem* out = page->tvOut1Program->topLevelItem(0);
    ASSERT_EQ(out->childCount(), 12);
    EXPECT_EQ(out->child(11)->text(0), "CH12");
    // Activation reads nothing: the operator reads with Get.
    page->SetActive(true);
    EXPECT_TRUE(NothingArrived(dev));
    EXPECT_EQ(page->tvInputProgram->topLevelItem(0)->childCount(), 13);
    page->SetActive(false);
}

// The device's table has 13 entries, but the tab shows and writes only the first 12. The test
// holds the read to the full length and the writes to the shorter one.
TEST_F(D69Page, ThirteenInputsAreReadTwelveShownAndWritten)
{
    // 13 entries of 8 bytes, 104 in all, each laid out as address, port, multicast flag and one
    // last byte, with address and port low byte first.
    Bytes inputs(13 * 8, 0);
    for (int n = 0; n < 13; ++n) {
        inputs[size_t(n * 8)] = uint8_t(n + 1);
        inputs[size_t(n * 8 + 3)] = 239;
        inputs[size_t(n * 8 + 4)] = 0x50; inputs[size_t(n * 8 + 5)] = 0xC3; // 50000
        inputs[size_t(n * 8 + 6)] = 1;
        // An odd value on purpose: the write must return this byte exactly as it was read, which
        // the comparison of entry 12 below checks.
        inputs[size_t(n * 8 + 7)] = 0x77;
    }
    dev.OnPrefix(Hex("47 69 01"), Concat({ Hex("47 69 01"), inputs }));
    AnswerWrites("47 69 02", 4);
    page->tabIpSetting->btnGetIpsClick();
    EXPECT_TRUE(seams.messages.isEmpty());
    // Entry 12 holds the bytes 0C 00 00 EF, which read low byte first give 0xEF00000C, or
    // 239.0.0.12.
    EXPECT_EQ(page->tabIpSetting->IpEdit[11]->GetIP(), 0xEF00000Cu);
    EXPECT_EQ(page->tabIpSetting->edtPort[11]->text(), "50000");
    // Without this the read request would be counted as a thirteenth datagram among the writes.
    devicemarker::WaitUntilAnswered(dev);
    dev.ClearReceived();
    page->tabIpSetting->btnSetIpsClick();
    const std::vector<Bytes> writes = SentBeforeMarker(dev);
    ASSERT_EQ(writes.size(), 12u);
    for (size_t n = 0; n < writes.size(); ++n)
        EXPECT_EQ(Bytes(writes[n].begin(), writes[n].begin() + 4), (Bytes { 0x47, 0x69, 0x02, uint8_t(n + 1) })) << n;
    // Entry 12 starts at 11 * 8 = 88 and ends before 96; its write carries those 8 bytes unchanged
    // behind the input number 0x0C.
    EXPECT_EQ(writes[11], Concat({ Hex("47 69 02 0C"), Bytes(inputs.begin() + 88, inputs.begin() + 96) }));
    EXPECT_TRUE(seams.messages.isEmpty());

    // A reply of only twelve entries is not the device's table.
    dev.ClearRules();
    // 96 bytes would fill all twelve rows on show, yet the read fails because 104 are expected.
    dev.OnPrefix(Hex("47 69 01"), Concat({ Hex("47 69 01"), Bytes(inputs.begin(), inputs.begin() + 96) }));
    page->tabIpSetting->btnGetIpsClick();
    EXPECT_EQ(seams.messages, QStringList { UiTextTable[UT_OperationFailed] });
}

// The four values travel as 32-bit numbers, low byte first: rate, TS ID, SDT and NIT. The rate is
// in kbit/s on the wire and in Mbit/s in the edit, so 0x9470 = 38000 shows as 38.
TEST_F(D69Page, RemoteParametersShowInMbitsAndGoBackAsKbits)
{
    // 38000 kbit/s, TS ID 7, SDT on (2), NIT off.
    dev.OnPrefix(Hex("47 69 0C"), Hex("47 69 0C 70 94 00 00 07 00 00 00 02 00 00 00 00 00 00 00"));
    AnswerWrites("47 69 0D", 3);
    // Any of the four Get buttons fills all four groups.
    for (QPushButton* get : { page->btnGetOutputStream, page->btnGetStreamId, page->btnSdtInsertGet,
                              page->btnNitInsertGet }) {
        // Each pass first puts every group into a state the reply contradicts. A Get button that
        // filled only its own group would leave one of these behind and fail.
        page->edtOutput_stream->clear();
        page->edtStreamId->clear();
        page->rbSDT_InsertDisable->setChecked(true);
        page->rbCh_NitInsertEn->setChecked(true);
        get->click();
        EXPECT_EQ(page->edtOutput_stream->text(), "38") << get->objectName().toStdString();
        EXPECT_EQ(page->edtStreamId->text(), "7");
        EXPECT_TRUE(page->rbSDT_Insert->isChecked());
        EXPECT_TRUE(page->rbCh_NitInsertDi->isChecked());
    }
    // 54.5 becomes 54500 = 0xD4E4, sent as E4 D4 00 00. The SDT value was read as 2 but goes back
    // as 1: the ticked button is what is sent, not the number read.
    const struct {
        const char* typed;
        const char* sent;
    } cases[] = {
        { "38", "47 69 0D 70 94 00 00 07 00 00 00 01 00 00 00 00 00 00 00" },
        { "54.5", "47 69 0D E4 D4 00 00 07 00 00 00 01 00 00 00 00 00 00 00" },
    };
    for (const auto& c : cases) {
        devicemarker::WaitUntilAnswered(dev);
        dev.ClearReceived();
        page->edtOutput_stream->setText(c.typed);
        page->btnSetStreamId->click();
        EXPECT_EQ(SentBeforeMarker(dev), std::vector<Bytes> { Hex(c.sent) }) << c.typed;
    }
    EXPECT_TRUE(seams.messages.isEmpty());

    // A text that is no number sends nothing.
    dev.ClearReceived();
    // The text is checked before anything is sent, so the operator gets one message and the device
    // keeps all four parameters.
    page->edtOutput_stream->setText("fast");
    page->btnSetOutputStream->click();
    EXPECT_TRUE(NothingArrived(dev));
    EXPECT_EQ(seams.messages.size(), 1);
}

TEST_F(D69Page, ShortRemoteReplyOrUnansweredWriteIsAFailure)
{
    // Recognisable values that the short reply must leave alone: 38 in the first edit would mean
    // that part of a failed read had been shown.
    page->edtOutput_stream->setText("12");
    page->edtStreamId->setText("1");
    // 18 bytes: the NIT field lacks its last byte.
    dev.OnPrefix(Hex("47 69 0C"), Hex("47 69 0C 70 94 00 00 07 00 00 00 02 00 00 00 00 00 00"));
    dev.OnPrefix(Hex("47 69 0D"), Hex("47 69 0E"));
    page->btnGetOutputStream->click();
    EXPECT_EQ(page->edtOutput_stream->text(), "12");
    EXPECT_EQ(seams.messages, QStringList { UiTextTable[UT_OperationFailed] });

    // Read whole, then written and answered with another command.
    dev.ClearRules();
    // This time the read has to succeed, since a Set without one is refused before it sends
    // anything and the wrong answer below would never be met.
    dev.OnPrefix(Hex("47 69 0C"), Hex("47 69 0C 70 94 00 00 07 00 00 00 02 00 00 00 00 00 00 00"));
    dev.OnPrefix(Hex("47 69 0D"), Hex("47 69 0E"));
    page->btnGetOutputStream->click();
    // Clears the messages so that the one expected next can only come from the write.
    seams.messages.clear();
    page->btnSetOutputStream->click();
    // The write 47 69 0D was answered with 47 69 0E. An answer that does not repeat the command
    // counts as a failure, even though something arrived.
    EXPECT_EQ(seams.messages, QStringList { UiTextTable[UT_OperationFailed] });
}

// Each remote Set writes what the page shows of a device: a page that never read this
// device, or read another one, writes nothing.
TEST_F(D69Page, RemoteSettingsGoOnlyToTheDeviceTheyWereReadFrom)
{
    dev.OnPrefix(Hex("47 69 0C"), Hex("47 69 0C 70 94 00 00 07 00 00 00 02 00 00 00 00 00 00 00"));
    dev.OnPrefix(Hex("47 69 07"), Hex("47 69 07 01"));
    AnswerWrites("47 69 0D", 3);
    AnswerWrites("47 69 08", 3);
    // Each case pairs a Get and a Set of the same group. `written` holds only the three command
    // bytes, as the values themselves are checked in other tests.
    const struct {
        const char* name;
        QPushButton* get;
        QPushButton* set;
        const char* written;
    } cases[] = {
        { "remote parameters", page->btnGetStreamId, page->btnSdtInsertSet, "47 69 0D" },
        { "PID mapping", page->btnPidMappingGet, page->btnPidMappingSet, "47 69 08" },
    };
    devsim::FakeDevice other;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Valid numbers, so that a refusal cannot come from an edit that does not parse.
        page->edtOutput_stream->setText("12");
        page->edtStreamId->setText("1");
        page->SetAddress(dev.Ip().c_str(), dev.Port());
        seams.messages.clear();
        // In the second pass the remote parameters have already been read from this device, but
        // the PID mapping has not, so its Set must still be refused.
        c.set->click();
        EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() });
        EXPECT_TRUE(NothingArrived(dev));

        // A read that succeeds, followed by a change of address: what was read here must not be
        // written to the other device.
        c.get->click();
        devicemarker::WaitUntilAnswered(dev);
        dev.ClearReceived();
        page->SetAddress(other.Ip().c_str(), other.Port());
        seams.messages.clear();
        // The refusal is the same as for a page that never read anything, and `other` must not
        // receive a single datagram.
        c.set->click();
        EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() });
        EXPECT_TRUE(NothingArrived(other));

        // Back on the device they came from, the page shows it as not read until it is
        // read again; then they go.
        page->SetAddress(dev.Ip().c_str(), dev.Port());
        c.get->click();
        devicemarker::WaitUntilAnswered(dev);
        dev.ClearReceived();
        seams.messages.clear();
        c.set->click();
        EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        // One click, one write. Only its first three bytes are compared, since the two groups
        // carry different values after them.
        const std::vector<Bytes> sent = SentBeforeMarker(dev);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(Bytes(sent[0].begin(), sent[0].begin() + 3), Hex(c.written));
        // The next pass begins by expecting silence from this device, so this write must be
        // forgotten first.
        dev.ClearReceived();
    }
}

// A read whole (PID mapping "Yes", 24 rows of transparent PIDs on channel 4), then B shown
// (silent, or answering short), then A again: the page shows A as not read (no choice, no
// row), and no Set sends anything until A is read again, neither a "No" A never chose nor
// thirteen emptied tables; B gets nothing either.
TEST_F(D69Page, BackOnADeviceAfterAnotherNothingIsWrittenUntilItIsReadAgain)
{
    dev.OnPrefix(Hex("47 69 07"), Hex("47 69 07 01"));
    dev.OnPrefix(Hex("47 69 0C"), Hex("47 69 0C 70 94 00 00 07 00 00 00 02 00 00 00 00 00 00 00"));
    AnswerWrites("47 69 08", 3);
    AnswerWrites("47 69 09", 5);
    AnswerWrites("47 69 0D", 3);
    // 24 rows of 5 bytes: output mask 3, old PID 0x0100 + i and new PID 0x0200 + i, both PIDs high
    // byte first.
    Bytes rows;
    for (uint8_t i = 0; i < 24; ++i)
        rows = Concat({ rows, Bytes { 0x03, 0x01, i, 0x02, i } });
    // Reads all three groups from A. The transparent tables come last because that helper also
    // forgets the requests received, which leaves A's record empty for the silence checked later.
    const auto readA = [this, &rows] {
        seams.messages.clear();
        page->btnPidMappingGet->click();
        page->btnGetStreamId->click();
        ReadTransparentTables(4, rows);
        ASSERT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    };
    // Every Set is tried on both devices. Each must refuse by itself, as each group has a read of
    // its own.
    const struct {
        const char* name;
        QPushButton* set;
    } sets[] = {
        { "PID mapping", page->btnPidMappingSet },
        { "remote parameters", page->btnSetStreamId },
        { "transparent tables", page->fmTransparentTransmit1->btnSetTransparentTransmitTable },
    };
    const struct {
        const char* name;
        std::function<void(devsim::FakeDevice&)> answer;
    } others[] = {
        { "B silent", [](devsim::FakeDevice&) {} },
        { "B answering short",
          [](devsim::FakeDevice& b) {
              // Each answer repeats the right command but stops before its data is complete: no
              // mapping byte, 2 of 16 parameter bytes, no channel or count.
              b.OnPrefix(Hex("47 69 07"), Hex("47 69 07"));
              b.OnPrefix(Hex("47 69 0C"), Hex("47 69 0C 70 94"));
              b.OnPrefix(Hex("47 69 10"), Hex("47 69 10"));
          } },
    };
    for (const auto& other : others) {
        SCOPED_TRACE(other.name);
        // The lambda's own ASSERT only leaves the lambda; this macro ends the test if A was not
        // read whole.
        ASSERT_NO_FATAL_FAILURE(readA());
        ASSERT_TRUE(page->rbPidMap->isChecked());
        ASSERT_EQ(page->fmTransparentTransmit1->lvTransparentTransmit->topLevelItemCount(), 24);

        // A new device for each pass, so that B starts with no rules and no record from the pass
        // before.
        devsim::FakeDevice b;
        other.answer(b);
        page->SetAddress(b.Ip().c_str(), b.Port());
        // The reads from B are expected to fail. They must neither count as a read of B nor keep
        // the one of A valid.
        page->btnPidMappingGet->click();
        page->btnGetStreamId->click();
        page->fmTransparentTransmit1->btnGetTransparentTransmitTable->click();
        // Drops the three reads' requests, so that the silence checked below is about the Sets
        // alone.
        devicemarker::Forget(b);
        for (const auto& set : sets) {
            seams.messages.clear();
            set.set->click();
            EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() }) << set.name << " on B";
        }
        EXPECT_TRUE(NothingArrived(b));

        page->SetAddress(dev.Ip().c_str(), dev.Port());
        // Neither button is ticked: a ticked "No" would look like a setting that was read from A.
        EXPECT_FALSE(page->rbPidMap->isChecked());
        EXPECT_FALSE(page->rbPidNotMap->isChecked());
        EXPECT_EQ(page->edtStreamId->text(), "");
        EXPECT_EQ(page->fmTransparentTransmit1->lvTransparentTransmit->topLevelItemCount(), 0);
        for (const auto& set : sets) {
            seams.messages.clear();
            set.set->click();
            EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() }) << set.name << " on A again";
        }
        // Nothing has been forgotten on A since readA, so this also shows that changing the
        // address back starts no read by itself.
        EXPECT_TRUE(NothingArrived(dev));
        EXPECT_TRUE(NothingArrived(b));
    }

    // Read again, A takes its own choice and its own tables back.
    ASSERT_NO_FATAL_FAILURE(readA());
    page->btnPidMappingSet->click();
    page->fmTransparentTransmit1->btnSetTransparentTransmitTable->click();
    const std::vector<Bytes> sent = SentBeforeMarker(dev);
    // One PID mapping write and 13 table writes. As the mapping comes first, sent[n] is the table
    // of channel n.
    ASSERT_EQ(sent.size(), 14u);
    EXPECT_EQ(sent[0], Hex("47 69 08 01"));
    // Channel 4 gets its 24 rows back (count 0x18) with their masks; channel 1, which held none,
    // is written with count 0.
    EXPECT_EQ(sent[4], Concat({ Hex("47 69 09 04 18"), rows }));
    EXPECT_EQ(sent[1], Hex("47 69 09 01 00"));
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
}

TEST_F(D69Page, PidMappingReadAndWritten)
{
    dev.OnPrefix(Hex("47 69 07"), Hex("47 69 07 00"));
    AnswerWrites("47 69 08", 3);
    // Ticked to the opposite of the device's answer 00, so that the read has to change it.
    page->rbPidMap->setChecked(true);
    page->btnPidMappingGetClick();
    EXPECT_TRUE(page->rbPidNotMap->isChecked());
    page->rbPidMap->setChecked(true);
    page->btnPidMappingSetClick();
    page->rbPidNotMap->setChecked(true);
    page->btnPidMappingSetClick();
    // The filter on the command leaves out the read request, which is still in the device's
    // record.
    EXPECT_EQ(SentBeforeMarker(dev, Hex("47 69 08")), (std::vector<Bytes> { Hex("47 69 08 01"), Hex("47 69 08 00") }));
    EXPECT_TRUE(seams.messages.isEmpty());

    // A reply without the mapping byte shows nothing and fails.
    dev.ClearRules();
    dev.OnPrefix(Hex("47 69 07"), Hex("47 69 07"));
    page->btnPidMappingGetClick();
    // The button stays as the last Set left it, since a failed read must not change the choice on
    // show.
    EXPECT_TRUE(page->rbPidNotMap->isChecked());
    EXPECT_EQ(seams.messages, QStringList { UiTextTable[UT_OperationFailed] });
}

// Neither button of a pair ticked, as a page shows it before any read.
void ShowNoChoice(QRadioButton* a, QRadioButton* b)
{
    for (QRadioButton* button : { a, b }) {
        // Qt does not let the ticked button of an exclusive pair be unticked by setChecked(false).
        // Exclusivity is switched off for that step, then restored so that later ticks behave as
        // usual.
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
}

// Every write that takes a choice of a pair of buttons sends what the pair shows: with this
// device read and then neither button ticked, it sends nothing and names the field; with a
// choice ticked, that choice goes out.
TEST_F(D69Page, AChoiceThePageDoesNotShowIsNeverSent)
{
    // Everything is 0 but byte 6, so all inputs read as multicast and the "on" button of input 1
    // is ticked after the read.
    Bytes inputs(13 * 8, 0);
    for (int n = 0; n < 13; ++n)
        inputs[size_t(n * 8 + 6)] = 1;
    dev.OnPrefix(Hex("47 69 01"), Concat({ Hex("47 69 01"), inputs }));
    dev.OnPrefix(Hex("47 69 07"), Hex("47 69 07 01"));
    dev.OnPrefix(Hex("47 69 0C"), Hex("47 69 0C 70 94 00 00 07 00 00 00 01 00 00 00 01 00 00 00"));
    AnswerWrites("47 69 02", 4);
    AnswerWrites("47 69 08", 3);
    AnswerWrites("47 69 0D", 3);
    TGatewayIpTab* ips = page->tabIpSetting;
    // In the SDT and NIT cases a single field changes to 0 and the other keeps the 1 that was
    // read, so a write that mixed up the two would show. In the IP case byte 6 turns to 0 for
    // unicast.
    const struct {
        const char* field;
        std::function<void()> read;
        QRadioButton* on;
        QRadioButton* off;
        std::function<void()> set;
        Bytes sent;   // the first write once "off" is ticked
    } cases[] = {
        { "Pid Mapping", [&] { page->btnPidMappingGetClick(); }, page->rbPidMap, page->rbPidNotMap,
          [&] { page->btnPidMappingSet->click(); }, Hex("47 69 08 00") },
        { "SDT", [&] { page->btnSdtInsertGet->click(); }, page->rbSDT_Insert, page->rbSDT_InsertDisable,
          [&] { page->btnSdtInsertSet->click(); }, Hex("47 69 0D 70 94 00 00 07 00 00 00 00 00 00 00 01 00 00 00") },
        { "NIT Insert", [&] { page->btnNitInsertGet->click(); }, page->rbCh_NitInsertEn, page->rbCh_NitInsertDi,
          [&] { page->btnNitInsertSet->click(); }, Hex("47 69 0D 70 94 00 00 07 00 00 00 01 00 00 00 00 00 00 00") },
        { "IP 1 Unicast/Multicast", [&] { ips->btnGetIpsClick(); }, ips->rbMulticast[0], ips->rbUnicast[0],
          [&] { ips->btnSetIps->click(); }, Concat({ Hex("47 69 02 01"), Bytes(inputs.begin(), inputs.begin() + 6), Hex("00 00") }) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        seams.messages.clear();
        c.read();
        // Proves that the read took effect. Otherwise the refusal below could be about a missing
        // read and not about the missing choice.
        ASSERT_TRUE(c.on->isChecked());
        devicemarker::WaitUntilAnswered(dev);
        dev.ClearReceived();
        // Done after the read, because the read ticks one of the buttons.
        ShowNoChoice(c.on, c.off);
        c.set();
        EXPECT_EQ(seams.messages, QStringList { NoChoiceText(c.field) });
        EXPECT_TRUE(NothingArrived(dev));

        seams.messages.clear();
        c.off->setChecked(true);
        c.set();
        const std::vector<Bytes> sent = SentBeforeMarker(dev);
        ASSERT_FALSE(sent.empty());
        // Only the first datagram is compared: the IP Set goes on to write the other inputs, while
        // the other cases send just one.
        EXPECT_EQ(sent.front(), c.sent);
        EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        // The radios of the other pairs stay as the reads left them.
        c.on->setChecked(true);
    }
}

TEST_F(D69Page, TransparentWriteSendsEveryChannel)
{
    AnswerWrites("47 69 09", 5);
    // An empty but complete read, without which the Set would be refused.
    ReadTransparentTables();
    TransparentTransmitEntry a;
    // Both rows belong to input channel 3 and have output mask 1; they differ in their PIDs, the
    // second using 0x1FFF, the highest 13-bit PID.
    a.InputChannel = 3; a.OutputChannel = 1; a.OldPid = 0x100; a.NewPid = 0x200;
    TransparentTransmitEntry b = a;
    b.OldPid = 0x1FFF; b.NewPid = 0x0021;
    page->fmTransparentTransmit1->AddEntryRow(a);
    page->fmTransparentTransmit1->AddEntryRow(b);
    page->fmTransparentTransmit1->btnSetTransparentTransmitTable->click();
    const std::vector<Bytes> sent = SentBeforeMarker(dev);
    ASSERT_EQ(sent.size(), 13u);
    for (int ch = 1; ch <= 13; ++ch) {
        // Behind the channel come the count and 5 bytes for each row: mask, old PID, new PID, both
        // high byte first. Channels without rows are still written, with count 0, which empties
        // their tables on the device.
        const Bytes expected = ch == 3 ? Hex("47 69 09 03 02 01 01 00 02 00 01 1F FF 00 21")
                                       : Bytes { 0x47, 0x69, 0x09, uint8_t(ch), 0x00 };
        EXPECT_EQ(sent[size_t(ch - 1)], expected) << ch;
    }
    // The page's own copy of the table follows what was written.
    EXPECT_EQ(page->PidPass(3).Count, 2);
    EXPECT_TRUE(seams.messages.isEmpty());
}

TEST_F(D69Page, TransparentRowsTheTablesCannotHoldSendNothing)
{
    AnswerWrites("47 69 09", 5);
    // The read comes first so that the refusals below are about the rows and not about an unread
    // device.
    ReadTransparentTables();
    TransparentTransmitEntry e;
    // The tables cover channels 1 to 13, so there is none for this row to go to.
    e.InputChannel = 14;
    page->fmTransparentTransmit1->AddEntryRow(e);
    page->fmTransparentTransmit1btnSetTransparentTransmitTableClick();
    // Removes the bad row, so that the second refusal can only come from the number of rows.
    page->fmTransparentTransmit1->btnClearClick();
    e.InputChannel = 2;
    // 65 rows on one valid channel, more than its table takes. The rows are checked before the
    // first write, so not even the tables that would fit are sent.
    for (int i = 0; i < 65; ++i) {
        e.OldPid = uint16_t(i);
        page->fmTransparentTransmit1->AddEntryRow(e);
    }
    page->fmTransparentTransmit1btnSetTransparentTransmitTableClick();
    EXPECT_TRUE(NothingArrived(dev));
    // One message for each refused Set.
    EXPECT_EQ(seams.messages.size(), 2);
}

// The rows carry output masks the list does not show: they go only to the device whose
// tables were all read.
TEST_F(D69Page, TransparentTablesAreWrittenOnlyOverAWholeReadOfThisDevice)
{
    AnswerWrites("47 69 09", 5);
    // Never read.
    page->fmTransparentTransmit1->btnSetTransparentTransmitTable->click();
    EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() });
    EXPECT_TRUE(NothingArrived(dev));

    // Read from another device (this one's rows, shown at another address).
    seams.messages.clear();
    // The read succeeds here, so only the change of address can be the reason for the refusal that
    // follows.
    ReadTransparentTables(4, Hex("03 01 00 01 01"));
    devsim::FakeDevice other;
    page->SetAddress(other.Ip().c_str(), other.Port());
    page->fmTransparentTransmit1->btnSetTransparentTransmitTable->click();
    EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() });
    EXPECT_TRUE(NothingArrived(other));

    // Read again, but channel 9 answered wrongly: its table would be written back empty.
    page->SetAddress(dev.Ip().c_str(), dev.Port());
    seams.messages.clear();
    dev.ClearRules();
    // ClearRules also dropped the answer to writes. It is put back so that a write sent by mistake
    // would be answered like any other.
    AnswerWrites("47 69 09", 5);
    // Channel 9 is answered with the header of channel 8. The reply is well formed, but it is not
    // the answer to this request.
    dev.OnPrefix(Hex("47 69 10 09"), Hex("47 69 10 08 00"));
    AnswerTransparentReads(4, Hex("03 01 00 01 01"));
    page->fmTransparentTransmit1->btnGetTransparentTransmitTable->click();
    EXPECT_EQ(seams.messages, QStringList { UiTextTable[UT_OperationFailed] });
    // The row of channel 4 is still shown: a failure on one channel does not hide what the others
    // answered.
    EXPECT_EQ(page->fmTransparentTransmit1->lvTransparentTransmit->topLevelItemCount(), 1);
    devicemarker::WaitUntilAnswered(dev);
    dev.ClearReceived();
    seams.messages.clear();
    page->fmTransparentTransmit1->btnSetTransparentTransmitTable->click();
    // Rows on show are not enough: with one of 13 channels missing, the Set stays refused.
    EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() });
    EXPECT_TRUE(NothingArrived(dev));
}

// Unlike silence, a wrong answer does not end the read: channels 5 and 6 fail, yet channel 13 is
// still asked and shown.
TEST_F(D69Page, TransparentReadTakesEachChannelsOwnReplyOnly)
{
    std::mutex mutex;
    dev.SetFallback([](const Datagram& d) -> std::vector<Reply> {
        const Bytes& r = d.bytes;
        // Takes only a read request of exactly 4 bytes, command and channel; anything else gets no
        // answer.
        if (r.size() != 4 || r[0] != 0x47 || r[1] != 0x69 || r[2] != 0x10)
            return {};
        switch (r[3]) {
        case 4: return { Reply { Hex("47 69 10 04 01 03 01 00 01 01") } };
        // Channel 5 answers with channel 4's reply: no rows of it.
        case 5: return { Reply { Hex("47 69 10 04 01 03 01 00 01 01") } };
        // Channel 6 counts 65 entries.
        case 6: return { Reply { Concat({ Hex("47 69 10 06 41"), Bytes(65 * 5, 0) }) } };
        // Two entries: mask 1 with PIDs 0x0030 to 0x0031, and mask 2 with 0x0040 to 0x0041.
        case 13: return { Reply { Hex("47 69 10 0D 02 01 00 30 00 31 02 00 40 00 41") } };
        default: return { Reply { Bytes { 0x47, 0x69, 0x10, r[3], 0x00 } } };
        }
    });
    page->fmTransparentTransmit1->btnGetTransparentTransmitTable->click();
    QTreeWidget* rows = page->fmTransparentTransmit1->lvTransparentTransmit;
    // One row from channel 4 and two from channel 13. A fourth would mean that the reply sent for
    // channel 5 had been taken as its own.
    ASSERT_EQ(rows->topLevelItemCount(), 3);
    EXPECT_EQ(rows->topLevelItem(0)->text(0), "4");
    EXPECT_EQ(rows->topLevelItem(1)->text(0), "13");
    EXPECT_EQ(rows->topLevelItem(1)->text(1), "0x0030");
    EXPECT_EQ(rows->topLevelItem(1)->text(2), "0x0031");
    EXPECT_EQ(rows->topLevelItem(2)->text(0), "13");
    // Copied to a local first, because EXPECT_EQ takes its arguments by reference and a packed
    // field cannot be bound to one.
    const int32_t outputMask = TransparentEntryOf(rows->topLevelItem(2))->OutputChannel; // a packed field
    EXPECT_EQ(outputMask, 2);
    EXPECT_EQ(page->PidPass(13).Count, 2);
    EXPECT_EQ(page->PidPass(5).Count, 0);
    // Two channels failed, but the operator is told once for the whole read.
    EXPECT_EQ(seams.messages, QStringList { UiTextTable[UT_OperationFailed] });
}

TEST_F(D69Page, TransparentReadAsksASilentDeviceOnceAndSaysSoOnce)
{
    page->fmTransparentTransmit1->btnGetTransparentTransmitTable->click();
    EXPECT_EQ(seams.messages, QStringList { UiTextTable[UT_OperationFailed] });
    // Only channel 1 was asked. Without any answer the read stops there, so the operator does not
    // wait out a timeout for each of 13 channels.
    EXPECT_EQ(SentBeforeMarker(dev), std::vector<Bytes> { Hex("47 69 10 01") });
    EXPECT_EQ(page->fmTransparentTransmit1->lvTransparentTransmit->topLevelItemCount(), 0);
}

TEST_F(D69Page, NitGoesAsPacketsBehindItsCount)
{
    dev.OnPrefix(Hex("47 69 0E"), Hex("47 69 0E"));
    // setChecked does not emit clicked, so the handler that a real click would run is called
    // directly.
    page->fmNIT1->cbReplaceNitTable->setChecked(true);
    page->fmNIT1->cbReplaceNitTableClick();
    TypeOver(page->fmNIT1->edtNetworkId, QStringLiteral("1"));
    TypeOver(page->fmNIT1->edtNetworkName, QStringLiteral("DTV"));
    page->fmNIT1->edtDescriptor_tag->setText("80");
    page->fmNIT1->edtDescriptor_Content->setText("AB");
    page->fmNIT1->btnSend->click();
    const std::vector<Bytes> sends = SentBeforeMarker(dev);
    ASSERT_EQ(sends.size(), 1u) << seams.messages.join('|').toStdString();
    const Bytes& sent = sends[0];
    // The header is the three command bytes and a packet count; at least one 188-byte transport
    // stream packet must follow.
    ASSERT_GE(sent.size(), 4u + 188u);
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 3), Hex("47 69 0E"));
    // The length must agree with the count in byte 3: two packets, for example, make 4 + 376 = 380
    // bytes.
    EXPECT_EQ(sent.size(), 4u + 188u * sent[3]);
    EXPECT_EQ(sent[4], 0x47); // the first packet's sync byte
    EXPECT_TRUE(seams.messages.isEmpty());

    // No answer: the send failed.
    dev.ClearRules();
    // The form is unchanged and was sent without a message before, so the failure can only come
    // from the missing answer.
    page->fmNIT1->btnSend->click();
    EXPECT_EQ(seams.messages, QStringList { UiTextTable[UT_OperationFailed] });
}

TEST_F(D69Page, ChartTakesChannelsFromNumber15AndTheTotalFrom27)
{
    // 27 numbers of 4 bytes, low byte first. Each holds its own position, so a value on the chart
    // tells which number it was taken from.
    Bytes numbers(27 * 4, 0);
    for (int n = 0; n < 27; ++n)
        numbers[size_t(n * 4)] = uint8_t(n + 1); // number n+1 = n+1 kbit/s... scaled below
    // Makes the total 0x751B = 29979, which shows as 29.979; a read of its lowest byte alone would
    // give 0.027.
    numbers[26 * 4 + 1] = 0x75; // number 27: 0x7500 + 27
    dev.OnPrefix(Hex("47 69 12"), Concat({ Hex("47 69 12"), numbers }));
    // The monitor tab is not in front yet, so this tick must not ask the device for anything.
    page->MonitorTick();
    EXPECT_TRUE(NothingArrived(dev)); // only while the chart is shown
    page->pgcIpDecoder->setCurrentWidget(page->tabMonitor);
    decoderpage::TickToTheEnd(page.get());
    const QLineSeries* total = page->Chart1->Series(0);
    EXPECT_DOUBLE_EQ(total->at(total->count() - 1).y(), (0x7500 + 27) * 0.001);
    // Channel n is number n + 14: channel 1 takes number 15, at byte offset 56, and channel 12
    // takes number 26, right before the total.
    const QLineSeries* ch1 = page->Chart1->Series(1);
    EXPECT_DOUBLE_EQ(ch1->at(ch1->count() - 1).y(), 15 * 0.001);
    const QLineSeries* ch12 = page->Chart1->Series(12);
    EXPECT_DOUBLE_EQ(ch12->at(ch12->count() - 1).y(), 26 * 0.001);
}

TEST_F(D69Page, CreatedForItsTypeOnItsSheet)
{
    CreatedPage created;
    // 105 is 0x69. The macro ends the test if the page was not made, since the next line uses
    // created.made.
    ASSERT_NO_FATAL_FAILURE(ExpectCreatedForItsTypeOnItsSheet(RegisterD69Frame, 105, "IP GateWay Mux", &created));
    EXPECT_EQ(UnnamedControls(created.made), QStringList());
}

} // namespace
