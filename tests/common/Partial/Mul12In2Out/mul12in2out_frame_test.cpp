// The twelve-input IP multiplexer's page (type 0x60) against a fake device: routing through
// the selection table, the output parameters and IP outputs it sends, and the monitor.
#include "Partial/Mul12In2Out/Mul12In2OutFrame.h"

#include "devsim/FakeDevice.h"
#include "platform/gui/DevicePoll.h"
#include "support/DeviceMarker.h"
#include "support/DialogSeams.h"
#include "support/FindByLabel.h"
#include "support/PostInput.h"
#include "z/ctrls/IPEdit.h"
#include "z/ctrls/ProgramTree.h"
#include "z/devnode.h"
#include "z/uitext.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

using devsim::Bytes;
using devsim::Concat;
using devsim::FakeDevice;
using devsim::Hex;

// One program, "ABC", in the list of channel ch (single-datagram form).
Bytes InputList(uint8_t type, uint8_t command, uint8_t ch)
{
    return Concat({ Bytes { 0x47, type, command, ch }, Hex("00 00 00 01"),
                    Hex("A0 00 19 00 00 00 20 00 01 01 00  A1 06 02 01 00 04 01 01  A2 03 41 42 43  A5 02 01 00") });
}

class Mul12Page : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetLanguage(kLangEnglish); }
    void SetUp() override
    {
        m_old = SetSelectedDeviceProvider(&sel);
        sel.Select(0x60, dev.Ip(), dev.Port());
        page.reset(static_cast<TfmMul12In2Out*>(CreateMul12In2OutFrame(nullptr)));
        page->SetAddress(dev.Ip().c_str(), dev.Port());
        page->InitFrame();
        page->SetActive(true);
    }
    void TearDown() override
    {
        page.reset();
        SetSelectedDeviceProvider(m_old);
    }

    // Channel ch's input list read into the input tree; its first program node.
    QTreeWidgetItem* ReadInput(int ch)
    {
        dev.OnPrefix(Bytes { 0x47, 0x60, 0x03, uint8_t(ch) }, InputList(0x60, 0x03, uint8_t(ch)));
        page->tvInputProgram->setCurrentItem(FindChNode(page->tvInputProgram, ch));
        page->btnRefreshInput->click();
        QTreeWidgetItem* channel = FindChNode(page->tvInputProgram, ch);
        return channel && channel->childCount() > 0 ? channel->child(0) : nullptr;
    }

    void ServeTable(const Bytes& table)
    {
        const Bytes head = Hex("47 60 04 06 00 00 64 01 02");
        dev.OnPrefix(Hex("47 60 04 00 00"), [head, table](const devsim::Datagram&) {
            const std::size_t cut = std::min<std::size_t>(1000, table.size());
            return std::vector<devsim::Reply> { Concat({ head, Bytes(table.begin(), table.begin() + cut) }),
                                                Concat({ head, Bytes(table.begin() + cut, table.end()) }) };
        });
    }

    // The requests of one command (byte 2) of all that reached the device before now.
    std::vector<Bytes> Sent(uint8_t command) const
    {
        std::vector<Bytes> out;
        for (Bytes& b : devicemarker::SentBeforeMarker(dev))
            if (b.size() > 2 && b[2] == command)
                out.push_back(std::move(b));
        return out;
    }

    FakeDevice dev;
    FixedSelectedDevice sel;
    DialogSeams seams;
    std::unique_ptr<TfmMul12In2Out> page;

private:
    ISelectedDevice* m_old = nullptr;
};

TEST_F(Mul12Page, MadeForType96WithEveryControlNamedAndTwelveChannels)
{
    EXPECT_EQ(page->GetDevType(), 96);
    EXPECT_EQ(UnnamedControls(page.get()), QStringList());
    for (QTreeWidget* tree : { page->tvInputProgram, page->tvOut1Program, page->tvOut2Program }) {
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        EXPECT_EQ(tree->topLevelItem(0)->childCount(), 12);
    }
    // Nothing the device has not given: the rates and TS IDs start empty.
    for (QLineEdit* edit : { page->edtbOutput_stream_A, page->edtbOutput_stream_B, page->edtStreamId_A,
                             page->edtStreamId_B })
        EXPECT_EQ(edit->text(), QString()) << edit->objectName().toStdString();
}

TEST_F(Mul12Page, RoutingProgramOneOfChannelThreeToBWritesByte256AndRefreshesBothOutputs)
{
    QTreeWidgetItem* program = ReadInput(3);
    ASSERT_NE(program, nullptr);
    ServeTable(Bytes(1536, 0));
    dev.OnPrefix(Hex("47 60 08 03"), InputList(0x60, 0x08, 3));
    page->tvInputProgram->setCurrentItem(program);
    dev.ClearReceived();
    page->btnSelectChbPrg->click();

    const auto writes = Sent(0x05);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].size(), 1009u);
    EXPECT_EQ(writes[1].size(), 545u);
    EXPECT_EQ(writes[0][9 + 256], 2);
    EXPECT_EQ(std::count(writes[0].begin() + 9, writes[0].end(), 0), 999);
    EXPECT_EQ(Sent(0x08).front(), Hex("47 60 08 03 01"));
    program = FindChNode(page->tvInputProgram, 3)->child(0);
    EXPECT_TRUE(program->text(0).endsWith("-->B")) << program->text(0).toStdString();
    EXPECT_EQ(GetNodeImage(program), 4);
    EXPECT_TRUE(seams.messages.isEmpty());
}

TEST_F(Mul12Page, ShortOrMissingTableSendsNothingAndSaysSoOnce)
{
    QTreeWidgetItem* program = ReadInput(3);
    ASSERT_NE(program, nullptr);
    const QString before = program->text(0);
    ServeTable(Bytes(1535, 0));
    page->tvInputProgram->setCurrentItem(program);
    dev.ClearReceived();
    page->btnSelectChaPrg->click();
    EXPECT_TRUE(Sent(0x05).empty());
    EXPECT_EQ(seams.messages.size(), 1);
    EXPECT_EQ(FindChNode(page->tvInputProgram, 3)->child(0)->text(0), before);
}

TEST_F(Mul12Page, ParameterSetsSendTheTypedValues)
{
    dev.OnPrefix(Hex("47 60 02"), [](const devsim::Datagram& d) {
        return std::vector<devsim::Reply> { Bytes(d.bytes.begin(), d.bytes.begin() + 5) };
    });
    page->edtbOutput_stream_A->setText("38.015");
    page->btnSet_Output_stream_A->click();
    page->edtStreamId_B->setText("257");
    page->btnSetStreamId_B->click();
    EXPECT_EQ(devicemarker::SentBeforeMarker(dev), (std::vector<Bytes> {
                                                        Hex("47 60 02 01 00 01 00 04 00 7F 94 00 00 00"),  // 38015
                                                        Hex("47 60 02 04 00 01 00 04 00 01 01 00 00 00") }));

    dev.ClearReceived();
    page->edtbOutput_stream_A->setText("3x");
    page->btnSet_Output_stream_A->click();
    EXPECT_TRUE(devicemarker::NothingReached(dev));
}

TEST_F(Mul12Page, IpOutputsSetSendsSixConfirmedValuesInOrder)
{
    dev.OnPrefix(Hex("47 60 02"), [](const devsim::Datagram& d) {
        return std::vector<devsim::Reply> { Bytes(d.bytes.begin(), d.bytes.begin() + 5) };
    });
    // The operator turns output A on, and B on and off again: both switches are theirs.
    page->chbEnableAIpOut->click();
    page->chbEnableBIpOut->click();
    page->chbEnableBIpOut->click();
    page->ipA->SetIP(0xC0A8010A);
    page->ipB->SetIP(0xEF000001);
    page->edtAPort->setText("1234");
    page->edtBPort->setText("5678");
    page->btnSet->click();
    const auto sets = Sent(0x02);
    ASSERT_EQ(sets.size(), 6u);
    EXPECT_EQ(sets[0], Hex("47 60 02 0D 00 01 00 01 00 01"));
    EXPECT_EQ(sets[1], Hex("47 60 02 10 00 01 00 01 00 00"));
    EXPECT_EQ(sets[2], Concat({ Hex("47 60 02 0E 00 01 00 10 00"), Bytes { '1', '9', '2', '.', '1', '6', '8', '.', '0',
                                                                             '0', '1', '.', '0', '1', '0', 0 } }));
    EXPECT_EQ(sets[4], Hex("47 60 02 0F 00 01 00 04 00 D2 04 00 00"));
    EXPECT_TRUE(seams.messages.isEmpty());

    // A set the device does not confirm stops the rest and is said once.
    dev.ClearRules();
    dev.ClearReceived();
    page->btnSet->click();
    EXPECT_EQ(Sent(0x02).size(), 1u);
    EXPECT_EQ(seams.messages.size(), 1);
}

// An address left empty or half typed is no address: Set sends nothing, and the operator
// reads the field's own error, never a 0.0.0.0 written in its place.
TEST_F(Mul12Page, AnIpOutputAddressEmptyOrHalfTypedSendsNothing)
{
    page->chbEnableAIpOut->click();
    page->chbEnableBIpOut->click();
    page->edtAPort->setText("1234");
    page->edtBPort->setText("5678");
    page->ipA->SetIP(0xC0A8010A);
    const struct {
        const char* name;
        TIPEdit* edit;
        int emptied;   // fields emptied, from the last
    } cases[] = { { "B never typed", page->ipB, 4 }, { "A half typed", page->ipA, 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page->ipB->SetIP(0xEF000001);
        page->ipA->SetIP(0xC0A8010A);
        for (int f = 4 - c.emptied; f < 4; ++f)
            c.edit->FieldEdit(f)->clear();
        seams.messages.clear();
        page->btnSet->click();
        EXPECT_EQ(seams.messages, QStringList { c.edit->NotWholeText() });
        EXPECT_TRUE(devicemarker::NothingReached(dev));
    }
}

TEST_F(Mul12Page, MonitorShowsRatesOfRaw1000And2000)
{
    dev.OnPrefix(Hex("47 10 00 00"), Hex("47 10 03 04 03 E8 07 D0"));
    page->PageControl1->setCurrentWidget(page->tbsRealTimeData);
    page->MonitorTick();
    ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(page.get()); }));
    EXPECT_TRUE(page->edtCurStream1->text().contains("11.744")) << page->edtCurStream1->text().toStdString();
    EXPECT_TRUE(page->edtCurStream2->text().contains("23.496")) << page->edtCurStream2->text().toStdString();
    EXPECT_TRUE(page->edtCurPrgCount1->text().contains("3"));
    EXPECT_GE(page->MaxRateB(), 2937);

    // Not on the other sheets.
    dev.ClearReceived();
    page->PageControl1->setCurrentWidget(page->tbsPidTransparentTransport);
    page->MonitorTick();
    // A poll started would stand until its answer came, or have sent before the marker.
    EXPECT_FALSE(DevicePollInFlight(page.get()));
    EXPECT_TRUE(devicemarker::NothingReached(dev));
}

// The highest rates are those of the device shown: B, never read, shows none of A's, and
// once its own readings come, its own maxima below A's.
TEST_F(Mul12Page, TheMaximumRatesAreTheDeviceShowns)
{
    const auto poll = [this] {
        page->MonitorTick();
        ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(page.get()); }));
    };
    dev.OnPrefix(Hex("47 10 00 00"), Hex("47 10 03 04 0B B8 0F A0"));   // 3000 and 4000
    page->PageControl1->setCurrentWidget(page->tbsRealTimeData);
    poll();
    ASSERT_GT(page->MaxRateA(), 0);
    ASSERT_GT(page->MaxRateB(), page->MaxRateA());
    const QString maxA = page->edtMaxStream1->text();
    const QString maxB = page->edtMaxStream2->text();

    FakeDevice b;
    b.OnPrefix(Hex("47 10 00 00"), Hex("47 10 01 02 03 E8 07 D0"));   // 1000 and 2000
    sel.Select(0x60, b.Ip(), b.Port());
    page->SetAddress(b.Ip().c_str(), b.Port());
    EXPECT_EQ(page->MaxRateA(), 0);
    EXPECT_EQ(page->MaxRateB(), 0);
    EXPECT_NE(page->edtMaxStream1->text(), maxA);
    EXPECT_NE(page->edtMaxStream2->text(), maxB);
    poll();
    EXPECT_TRUE(page->edtMaxStream1->text().contains("11.744")) << page->edtMaxStream1->text().toStdString();
    EXPECT_TRUE(page->edtMaxStream2->text().contains("23.496")) << page->edtMaxStream2->text().toStdString();
}

TEST_F(Mul12Page, PidPassListOfChannelTwelveGoesBackAsTwelveTables)
{
    dev.SetFallback([](const devsim::Datagram& d) {
        if (d.bytes.size() == 4 && d.bytes[2] == 0x13) {
            Bytes reply = d.bytes;
            reply = d.bytes[3] == 12 ? Concat({ reply, Hex("01 03 00 00 01 00 02 00") }) : Concat({ reply, Hex("00") });
            return std::vector<devsim::Reply> { reply };
        }
        return std::vector<devsim::Reply> {};
    });
    page->btnGetTransparentTransmitTable->click();
    ASSERT_EQ(page->lvTransparentTransmit->topLevelItemCount(), 1);
    EXPECT_EQ(page->lvTransparentTransmit->topLevelItem(0)->text(0), "0x000C");
    dev.ClearReceived();
    page->btnSetTransparentTransmitTable->click();
    const auto writes = devicemarker::SentBeforeMarker(dev);   // the tables and nothing else
    ASSERT_EQ(writes.size(), 12u);
    for (uint8_t ch = 1; ch <= 12; ++ch) {
        const Bytes& table = writes[ch - 1u];
        ASSERT_GE(table.size(), 4u);
        EXPECT_EQ(Bytes(table.begin(), table.begin() + 4), (Bytes { 0x47, 0x60, 0x12, ch }));
    }
    EXPECT_EQ(writes[6], Hex("47 60 12 07 00"));
    EXPECT_EQ(writes[11], Hex("47 60 12 0C 01 03 00 00 01 00 02 00"));
}

// Every output parameter's Set takes its value from what the page shows. On a device never
// read, and after its read failed (no answer, or one cut short), the rate and TS ID edits
// are empty and neither insertion button is ticked: Set sends nothing and a box says what is
// missing. Once read, the unchanged Set writes back what the device gave.
TEST_F(Mul12Page, AnOutputParameterNoReadGaveIsNeverSent)
{
    // The device's values, by parameter: rates in kbit/s, the flags one byte.
    const std::map<uint8_t, Bytes> values = {
        { 1, Hex("64 96 00 00") }, { 2, Hex("E9 03 00 00") }, { 3, Hex("2A 00 00 00") }, { 4, Hex("01 01 00 00") },
        { 9, Hex("01") },          { 10, Hex("00") },         { 11, Hex("00") },         { 12, Hex("01") },
    };
    const auto whole = [&values](const devsim::Datagram& d) {
        const Bytes& b = d.bytes;
        if (b.size() == 5 && b[2] == 0x01 && values.count(b[3]))
            return std::vector<devsim::Reply> { Concat({ b, Hex("01 00"), Bytes { uint8_t(values.at(b[3]).size()), 0 },
                                                         values.at(b[3]) }) };
        if (b.size() > 5 && b[2] == 0x02)
            return std::vector<devsim::Reply> { Bytes(b.begin(), b.begin() + 5) };
        return std::vector<devsim::Reply> {};
    };
    const auto silent = [](const devsim::Datagram&) { return std::vector<devsim::Reply> {}; };
    const auto cut = [](const devsim::Datagram& d) { return std::vector<devsim::Reply> { d.bytes }; };
    const struct {
        const char* what;
        const char* get;
        const char* set;
        const char* sent;   // the unchanged Set after a whole read
    } writes[] = {
        { "rate A", "btnGet_Output_stream_A", "btnSet_Output_stream_A", "47 60 02 01 00 01 00 04 00 64 96 00 00 00" },
        { "rate B", "btnGet_Output_stream_B", "btnSet_Output_stream_B", "47 60 02 02 00 01 00 04 00 E9 03 00 00 00" },
        { "TS ID A", "btnGetStreamId_A", "btnSetStreamId_A", "47 60 02 03 00 01 00 04 00 2A 00 00 00 00" },
        { "TS ID B", "btnGetStreamId_B", "btnSetStreamId_B", "47 60 02 04 00 01 00 04 00 01 01 00 00 00" },
        { "NIT A", "btnChANitInsertGet", "btnChANitInsertSet", "47 60 02 09 00 01 00 01 00 01 00" },
        { "NIT B", "btnChBNitInsertGet", "btnChBNitInsertSet", "47 60 02 0A 00 01 00 01 00 00 00" },
        { "SDT A", "btnChASdtInsertGet", "btnChASdtInsertSet", "47 60 02 0B 00 01 00 01 00 00 00" },
        { "SDT B", "btnChBSdtInsertGet", "btnChBSdtInsertSet", "47 60 02 0C 00 01 00 01 00 01 00" },
    };
    const struct {
        const char* what;
        std::function<std::vector<devsim::Reply>(const devsim::Datagram&)> answer;   // none: not read
    } unread[] = { { "never read", {} }, { "read unanswered", silent }, { "read cut short", cut } };
    const auto button = [this](const char* name) { return page->findChild<QPushButton*>(QLatin1String(name)); };
    // A page made anew for each case: the device it shows never read.
    const auto freshPage = [this] {
        page.reset(static_cast<TfmMul12In2Out*>(CreateMul12In2OutFrame(nullptr)));
        page->SetAddress(dev.Ip().c_str(), dev.Port());
        page->InitFrame();
        page->SetActive(true);
    };
    for (const auto& w : writes) {
        for (const auto& u : unread) {
            SCOPED_TRACE(std::string(w.what) + ", " + u.what);
            freshPage();
            dev.SetFallback(u.answer ? u.answer : silent);
            seams.messages.clear();
            if (u.answer)
                button(w.get)->click();
            devicemarker::Forget(dev);
            button(w.set)->click();
            EXPECT_TRUE(devicemarker::NothingReached(dev));
            EXPECT_EQ(seams.messages.size(), u.answer ? 2 : 1) << seams.messages.join('|').toStdString();
            EXPECT_FALSE(seams.messages.value(u.answer ? 1 : 0).isEmpty());
        }
        SCOPED_TRACE(w.what);
        freshPage();
        dev.SetFallback(whole);
        seams.messages.clear();
        button(w.get)->click();
        devicemarker::Forget(dev);
        button(w.set)->click();
        EXPECT_EQ(devicemarker::SentBeforeMarker(dev), std::vector<Bytes> { Hex(w.sent) });
        EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    }
    dev.SetFallback({});
}

} // namespace
