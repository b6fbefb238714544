#include "D86MuxDevice.h"
#include "common/Partial/D88/PollChecks.h"
#include "support/EscapeScript.h"
#include "D86TestHost.h"

#include "Partial/D86/D86MulFrame.h"
#include "Partial/D86/D86ParamFrame.h"
#include "ProgramOrderFrame/ProgramInfoDialog.h"
#include "TransparentTransmit/TransparentTransmitDialogs.h"
#include "TransparentTransmit/TransparentTransmitFrame.h"

#include "support/FindByLabel.h"
#include "z/ctrls/Chosen.h"
#include "support/PostInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include "platform/gui/EditWidth.h"
#include "support/EditRoom.h"

#include <functional>
#include <set>

#include <string>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::Concat;
using devsim::Hex;

QStringList Texts(QTreeWidgetItem* parent)
{
    QStringList out;
    for (int i = 0; i < parent->childCount(); ++i)
        out << parent->child(i)->text(0);
    return out;
}

QStringList TopTexts(QTreeWidget* tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out << tree->topLevelItem(i)->text(0);
    return out;
}

void Pick(QComboBox* list, const QString& text)
{
    const int index = list->findText(text);
    ASSERT_GE(index, 0);
    list->setCurrentIndex(index);
    emit list->activated(index);
}

// What the multiplexer of each card holds, every card its own. Card 2's is what most tests
// below look at; the others differ from it in every part, so a card that shows or writes
// another card's data fails.
FakeD86Mux::Card CardData(int card)
{
    FakeD86Mux::Card c;
    switch (card) {
    case 1:
        c.mode = 1;
        c.bindings = { 7, 15, 15 };
        c.inputs[7] = { D86Program(0x70, "Seven", { { 0x701, 2 } }) };
        c.selected[{ 1, 1 }] = 1;
        c.outputs = { D86Program(0x70, "Seven", { { 0x701, 2 } }), D86Program(0x71, "Extra") };
        c.transparent[1] = Hex("01 07 00 07 01");
        c.ts = Hex("00 00 00 71 00 00 00 11 00 00 00 01 00 00 00 00");
        break;
    case 2:
        c.mode = 2;
        c.bindings = { 3, 15, 0 };
        c.inputs[3] = { D86Program(0x10, "One", { { 0x201, 2 }, { 0x202, 4 } }), D86Program(0x11, "Two") };
        c.inputs[5] = {};
        c.selected[{ 1, 2 }] = 1;
        c.outputs = { D86Program(0x10, "One", { { 0x201, 2 } }) };
        c.ts = Hex("00 00 00 72 00 00 00 12 00 00 00 00 00 00 00 01");
        break;
    default:
        c.mode = 0;
        c.bindings = { 15, 12, 15 };
        c.inputs[12] = { D86Program(0xC0, "Twelve"), D86Program(0xC1, "Twelve B"), D86Program(0xC2, "Twelve C") };
        c.selected[{ 2, 3 }] = 1;
        c.outputs = { D86Program(0xC2, "Twelve C", { { 0xC01, 4 } }, 0x300, 0x301) };
        c.transparent[3] = Hex("01 03 00 03 01");
        c.ts = Hex("00 00 00 73 00 00 00 13 00 00 00 01 00 00 00 01");
        break;
    }
    return c;
}

class D86MulPage : public ::testing::Test {
protected:
    D86MulPage()
    {
        mul = Wire(card, 2);
        for (int k = 1; k <= kD86Cards; ++k)
            mux.With(k, [k](FakeD86Mux::Card& c) { c = CardData(k); });
    }

    // The card's views as the device page gives them, on output 5; its multiplexer view.
    TfmD86Mul* Wire(TfmD86Param& view, int number)
    {
        view.Link.CardNo = number;
        view.Link.GetIp = [] { return std::string("127.0.0.1"); };
        view.Link.GetPort = [this] { return port != 0 ? port : int(dev.Port()); };
        view.Link.GetMain = [this] { return &reports; };
        view.InitFrame();
        // The card shows the device as the device page would (the card stands for it).
        ShowDevice(&view, ShownDevice { "127.0.0.1", int(dev.Port()), kD86Type });
        view.TabSet1->setCurrentIndex(4);   // OUT05
        TfmD86Mul* m = view.fmD86Mul1;
        m->ReplyTimeoutMs = 300;
        m->ListTimeoutMs = 300;
        m->ParseTimeoutMs = 300;
        return m;
    }

    // The requests seen so far once `count` came, as hexadecimal texts.
    std::vector<std::string> Seen(size_t count) { return devsim::SeenHex(dev, count); }
    // The requests with this command byte, of everything sent before now.
    std::vector<std::string> SeenCommand(uint8_t command)
    {
        std::vector<std::string> seen;
        for (const auto& d : devicemarker::ReceivedBeforeMarker(dev, [](const auto& arrived) { return RunUntil(arrived); }))
            if (d.bytes.size() > 2 && d.bytes[2] == command)
                seen.push_back(devsim::ToHex(d.bytes));
        return seen;
    }

    EnglishTexts english;
    devsim::FakeDevice dev;
    FakeD86Mux mux { dev };
    DialogSeams seams;
    D86ReportList reports;
    TfmD86Param card;
    TfmD86Mul* mul = nullptr;
    int port = 0;   // the device page's port once it shows another device; 0: dev's
};

TEST_F(D86MulPage, RefreshShowsModeBindingsAndBothTrees)
{
    EXPECT_EQ(mul->gbChOut->title(), "CH05");
    mul->Refresh();
    EXPECT_TRUE(seams.messages.isEmpty());
    // Mode 2 is not multiplexing, but not 0 either.
    EXPECT_TRUE(mul->rbPassthrough->isChecked());
    EXPECT_TRUE(mul->chkMul_->isChecked());
    EXPECT_EQ(mul->cbChSel[0]->currentText(), "CH03");
    EXPECT_EQ(mul->cbChSel[1]->currentText(), "NO");
    EXPECT_EQ(mul->cbChSel[2]->currentText(), "NO");
    QTreeWidgetItem* slot1 = mul->TreeView1->topLevelItem(0);
    EXPECT_EQ(Texts(slot1), (QStringList { "Program 16 One", "Program 17 Two ->" }));
    EXPECT_EQ(Texts(slot1->child(0)), (QStringList { "Prg Num: 0x0010", "Prg Name: One", "PmtPid: 0x0100",
                                                     "Pcr_Pid: 0x0101",
                                                     QString::fromStdString(StreamTypeText(2)) + " 0x0201",
                                                     QString::fromStdString(StreamTypeText(4)) + " 0x0202" }));
    EXPECT_EQ(mul->TreeView1->topLevelItem(1)->childCount(), 0);
    EXPECT_EQ(mul->TreeView1->topLevelItem(2)->childCount(), 0);
    EXPECT_EQ(TopTexts(mul->tvOut), (QStringList { "Program 16 One" }));
    EXPECT_EQ(mul->lblTotal->text(), "Total:1");
    // Everything went to card 2, the output's requests to output 5, and only input 3 was read.
    for (const std::string& request : Seen(1)) {
        EXPECT_EQ(request.substr(9, 2), "02") << request;
        if (request.substr(6, 2) != "16" && request.substr(6, 2) != "17") {
            EXPECT_EQ(request.substr(12, 2), "05") << request;
        }
    }
    EXPECT_EQ(SeenCommand(kD86CmdInputPrgCount), (std::vector<std::string> { "47 86 16 02 03" }));
    EXPECT_EQ(SeenCommand(kD86CmdProgramSelected), (std::vector<std::string> { "47 86 1A 02 05 01 01", "47 86 1A 02 05 01 02" }));
}

// Every card's view shows its own card's multiplexer and writes to it alone: each card of
// the device holds other data, and after the writes the other cards hold what they held.
TEST_F(D86MulPage, EachCardShowsAndWritesItsOwnMultiplexer)
{
    const struct {
        int card;
        bool multiplexing;
        bool mux;
        QStringList sources;
        std::array<QStringList, 3> slotPrograms;   // the programs under each slot
        QStringList outputs;
        QStringList transparent;   // slot, old and new PID of each row
        QString streamId;
        QString networkId;
        const char* bind;          // Bind Source CH with the third list on CH14
        const char* transport;     // Set with the stream id typed as 1A2C
    } cases[] = {
        { 1, true, true, { "CH07", "NO", "NO" }, { QStringList { "Program 112 Seven ->" }, {}, {} },
          { "Program 112 Seven", "Program 113 Extra" }, { "1 0x0700 0x0701" }, "71", "11", "47 86 0A 01 05 07 0F 0E",
          "47 86 0F 01 05 00 00 1A 2C 00 00 00 11 00 00 00 01 00 00 00 00" },
        { 2, false, true, { "CH03", "NO", "NO" }, { QStringList { "Program 16 One", "Program 17 Two ->" }, {}, {} },
          { "Program 16 One" }, {}, "72", "12", "47 86 0A 02 05 03 0F 0E",
          "47 86 0F 02 05 00 00 1A 2C 00 00 00 12 00 00 00 00 00 00 00 01" },
        { 3, false, false, { "NO", "CH12", "NO" },
          { QStringList {}, { "Program 192 Twelve", "Program 193 Twelve B", "Program 194 Twelve C ->" }, {} },
          { "Program 194 Twelve C" }, { "3 0x0300 0x0301" }, "73", "13", "47 86 0A 03 05 0F 0C 0E",
          "47 86 0F 03 05 00 00 1A 2C 00 00 00 13 00 00 00 01 00 00 00 01" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        for (int k = 1; k <= kD86Cards; ++k)
            mux.With(k, [k](FakeD86Mux::Card& held) { held = CardData(k); });
        TfmD86Param view;
        TfmD86Mul* m = Wire(view, c.card);
        dev.ClearReceived();
        m->Refresh();
        m->btnGetParams->click();
        m->PageControl1->setCurrentWidget(m->tabTransparentTransmit);
        ASSERT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        EXPECT_EQ(m->rbMultiplexing->isChecked(), c.multiplexing);
        EXPECT_EQ(m->chkMul_->isChecked(), c.mux);
        EXPECT_EQ((QStringList { m->cbChSel[0]->currentText(), m->cbChSel[1]->currentText(), m->cbChSel[2]->currentText() }),
                  c.sources);
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_EQ(Texts(m->TreeView1->topLevelItem(slot)), c.slotPrograms[size_t(slot)]) << "slot " << slot + 1;
        EXPECT_EQ(TopTexts(m->tvOut), c.outputs);
        QStringList rows;
        const QTreeWidget* list = m->fmTransparentTransmit1->lvTransparentTransmit;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows << list->topLevelItem(i)->text(0) + " " + list->topLevelItem(i)->text(1) + " " + list->topLevelItem(i)->text(2);
        EXPECT_EQ(rows, c.transparent);
        EXPECT_EQ(m->edtStreamId->text(), c.streamId);
        EXPECT_EQ(m->edtOrgNetworkId->text(), c.networkId);
        for (const std::string& request : devsim::HexTexts(devicemarker::ReceivedBeforeMarker(dev))) {
            EXPECT_EQ(request.substr(9, 2), devsim::ToHex(Bytes { uint8_t(c.card) })) << request;
        }

        // The writes: the bindings, the transport parameters, the first program of the
        // output confirmed unchanged.
        m->PageControl1->setCurrentWidget(m->tabMul);
        m->cbChSel[2]->setCurrentIndex(m->cbChSel[2]->findText("CH14"));
        dev.ClearReceived();
        m->Button1->click();
        m->edtStreamId->setText("1a2c");
        m->btnSetParams->click();
        seams.modal = [](QDialog*) { return int(QDialog::Accepted); };
        m->tvOut->setCurrentItem(m->tvOut->topLevelItem(0));
        m->btnModifPrg->click();
        seams.modal = nullptr;
        // The modify, then the output's programs read again.
        const FakeD86Mux::Card own = CardData(c.card);
        const uint8_t number = uint8_t(c.card);
        std::vector<std::string> written { c.bind, c.transport,
                                           devsim::ToHex(Concat({ Bytes { 0x47, 0x86, 0x0E, number, 0x05, 0x01 }, own.outputs.front() })),
                                           devsim::ToHex(Bytes { 0x47, 0x86, 0x13, number, 0x05 }) };
        for (size_t i = 1; i <= own.outputs.size(); ++i)
            written.push_back(devsim::ToHex(Bytes { 0x47, 0x86, 0x14, number, 0x05, uint8_t(i) }));
        EXPECT_EQ(devsim::HexTexts(devicemarker::ReceivedBeforeMarker(dev)), written);
        EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        for (int k = 1; k <= kD86Cards; ++k) {
            SCOPED_TRACE(testing::Message() << "held by card " << k);
            const FakeD86Mux::Card held = mux.Of(k);
            FakeD86Mux::Card expected = CardData(k);
            if (k == c.card) {
                expected.bindings[2] = 14;
                expected.ts[2] = 0x1A;
                expected.ts[3] = 0x2C;
            }
            EXPECT_EQ(held.bindings, expected.bindings);
            EXPECT_EQ(devsim::ToHex(held.ts), devsim::ToHex(expected.ts));
            EXPECT_EQ(held.outputs, expected.outputs);
        }
    }
}

TEST_F(D86MulPage, AFailedReadStopsTheRefreshWithOneMessageAndAddsNoZeroRecord)
{
    // A device that fails on the second program of input 3.
    mux.With(2, [](FakeD86Mux::Card& c) { c.inputs[3][1] = Bytes(10, 0); });
    mul->Refresh();
    EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
    EXPECT_EQ(mul->cbChSel[0]->currentText(), "CH03");
    EXPECT_EQ(mul->TreeView1->topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(mul->tvOut->topLevelItemCount(), 0);

    // A silent binding read keeps the lists, so Bind Source CH writes what they showed.
    seams.messages.clear();
    mux.Silence(kD86CmdGetSources);
    mul->Refresh();
    EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
    EXPECT_EQ(mul->cbChSel[0]->currentText(), "CH03");
    dev.ClearReceived();
    mul->Button1Click();
    EXPECT_EQ(Seen(1), (std::vector<std::string> { "47 86 0A 02 05 03 0F 0F" }));
}

TEST_F(D86MulPage, PickingAnInputBindsOnlyASlotTheDeviceHoldsUnbound)
{
    struct Case {
        uint8_t deviceSlot2;
        bool expectBind;
    };
    for (const Case c : { Case { 15, true }, Case { 7, false } }) {
        mux.With(2, [&](FakeD86Mux::Card& held) { held.bindings = { 3, c.deviceSlot2, 0 }; });
        dev.ClearReceived();
        Pick(mul->cbChSel[1], "CH05");
        const auto binds = SeenCommand(kD86CmdSetSources);
        if (c.expectBind)
            EXPECT_EQ(binds, (std::vector<std::string> { "47 86 0A 02 05 03 05 00" }));
        else
            EXPECT_TRUE(binds.empty());
        // Input 5 holds no programs yet: the device is asked to parse it.
        EXPECT_EQ(SeenCommand(kD86CmdParseInput), (std::vector<std::string> { "47 86 15 02 05" }));
    }
    EXPECT_TRUE(seams.messages.isEmpty());
}

TEST_F(D86MulPage, BindSourceSendsTheThreeListsWithNoAs15)
{
    mul->Refresh();
    for (auto [slot, text] : { std::pair { 0, "CH01" }, std::pair { 1, "NO" }, std::pair { 2, "CH14" } })
        mul->cbChSel[size_t(slot)]->setCurrentIndex(mul->cbChSel[size_t(slot)]->findText(text));
    dev.ClearReceived();
    mul->Button1->click();
    EXPECT_EQ(Seen(1), (std::vector<std::string> { "47 86 0A 02 05 01 0F 0E" }));
}

// Before the output is read, the multiplexer sheet shows no mode, no SDT or NIT choice, no
// TS or network id and no binding of the device: Bind Source CH and a program's selection
// (both write all three slots) and the mode write send nothing and say why, so a slot the
// page never read is not unbound on the device. After the output's read, each goes out as
// the sheet shows it.
TEST_F(D86MulPage, NothingTheOutputDidNotShowIsWritten)
{
    mux.With(2, [](FakeD86Mux::Card& c) { c.bindings = { 3, 12, 0 }; });
    for (QRadioButton* choice : { mul->rbPassthrough, mul->rbMultiplexing, mul->rbSDT_Send, mul->rbSDT_Not_Send,
                                  mul->rbNitInsertEn, mul->rbNitInsertDi })
        EXPECT_FALSE(choice->isChecked()) << choice->objectName().toStdString();
    for (QLineEdit* id : { mul->edtStreamId, mul->edtOrgNetworkId })
        EXPECT_EQ(id->text(), "") << id->objectName().toStdString();
    // The operator picks the input slot 1 already has: its programs show, nothing is bound.
    Pick(mul->cbChSel[0], "CH03");
    ASSERT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    ASSERT_EQ(mul->TreeView1->topLevelItem(0)->childCount(), 2);
    mul->TreeView1->setCurrentItem(mul->TreeView1->topLevelItem(0)->child(0));
    const struct {
        const char* write;
        std::function<void()> press;
        QString said;
    } writes[] = {
        { "Bind Source CH", [this] { mul->Button1->click(); }, ReadTheDeviceFirstText() },
        { "Select Program", [this] { mul->btnSel->click(); }, ReadTheDeviceFirstText() },
        { "Mux mode", [this] { mul->chkMul_->click(); }, NoChoiceText("CH05 Passthrough/Multiplexing") },
        { "Transport parameters", [this] { mul->btnSetParams->click(); }, ReadTheDeviceFirstText() },
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.write);
        dev.ClearReceived();
        seams.messages.clear();
        w.press();
        EXPECT_EQ(seams.messages, QStringList { w.said });
        EXPECT_TRUE(NothingArrived(dev));
    }
    EXPECT_EQ(mux.Of(2).bindings, (std::array<uint8_t, 3> { 3, 12, 0 }));

    // Read, each goes out as shown.
    seams.messages.clear();
    mul->Refresh();
    mul->btnGetParams->click();
    ASSERT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    dev.ClearReceived();
    mul->Button1->click();
    mul->chkMul_->click();
    mul->btnSetParams->click();
    EXPECT_EQ(Seen(3), (std::vector<std::string> { "47 86 0A 02 05 03 0C 0F", "47 86 08 02 05 00",
                                                   "47 86 0F 02 05 00 00 00 72 00 00 00 12 00 00 00 00 00 00 00 01" }));
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();

    // Read, and then neither SDT choice shown: the transport write names the field.
    for (QRadioButton* choice : { mul->rbSDT_Send, mul->rbSDT_Not_Send }) {
        choice->setAutoExclusive(false);
        choice->setChecked(false);
        choice->setAutoExclusive(true);
    }
    dev.ClearReceived();
    seams.messages.clear();
    mul->btnSetParams->click();
    EXPECT_EQ(seams.messages, QStringList { NoChoiceText("SDT") });
    EXPECT_TRUE(NothingArrived(dev));
}

// Parse asks for the input the focused slot list shows. As made the list shows "NO", which
// is no binding the output's read gave: nothing is sent and the operator is told to read
// the device first. After the read the slot's input goes; shown on another output, the
// list stands for nothing again until that output is read.
TEST_F(D86MulPage, ParseTakesOnlyTheInputTheOutputsReadShowsInTheSlot)
{
    card.show();
    card.activateWindow();
    QCoreApplication::processEvents();
    const auto parseSlot1 = [this] {
        mul->cbChSel[0]->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), mul->cbChSel[0]);
        devicemarker::Forget(dev);
        seams.messages.clear();
        mul->btnParseClick();
    };
    const struct {
        const char* what;
        std::function<void()> before;
        std::vector<std::string> parsed;  // empty: nothing sent, "Read the device first." said
    } cases[] = {
        { "never read", [] {}, {} },
        { "read", [this] { mul->Refresh(); }, { "47 86 15 02 03" } },
        { "read, then another output shown", [this] { card.TabSet1->setCurrentIndex(2); }, {} },
        { "that output read", [this] { mul->Refresh(); }, { "47 86 15 02 03" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        ASSERT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        parseSlot1();
        EXPECT_EQ(SeenCommand(kD86CmdParseInput), c.parsed);
        EXPECT_EQ(seams.messages, c.parsed.empty() ? QStringList { ReadTheDeviceFirstText() } : QStringList {});
        seams.messages.clear();
    }
}

// A slot whose read shows "NO" (unbound, 0 or 15, or a binding the list does not know) has no
// input of the card to parse: Parse sends nothing and says which slot shows none, never that
// an exchange failed.
TEST_F(D86MulPage, ParseOnASlotBoundToNoInputNamesTheSlotAndSendsNothing)
{
    card.resize(800, 600);
    card.PageControl1->setCurrentWidget(card.tabMul);
    card.show();
    card.activateWindow();
    QCoreApplication::processEvents();
    const struct {
        uint8_t read;      // what the device holds for slot 2
        const char* shown;
        std::vector<std::string> parsed;  // empty: nothing sent, the slot named
    } cases[] = {
        { 12, "CH12", { "47 86 15 02 0C" } },
        { 0, "NO", {} },
        { 15, "NO", {} },
        { 0x20, "NO", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.read));
        mux.With(2, [&](FakeD86Mux::Card& held) { held.bindings = { 3, c.read, 0 }; });
        mul->Refresh();
        ASSERT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        EXPECT_EQ(mul->cbChSel[1]->currentText(), c.shown);
        mul->cbChSel[1]->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), mul->cbChSel[1]);
        devicemarker::Forget(dev);
        mul->btnParseClick();
        EXPECT_EQ(SeenCommand(kD86CmdParseInput), c.parsed);
        EXPECT_EQ(seams.messages, c.parsed.empty() ? QStringList { NoChoiceText("Source 2") } : QStringList {});
        seams.messages.clear();
    }
}

// Add opens the entry dialog empty, whatever the entry starts from (slot 1, PIDs 0001): OK
// with a field left empty sends nothing and names the field; a source beyond the output's
// three sends nothing either and says so. Once the operator gave the source and both PIDs,
// they go out byte for byte and the row shows them.
TEST_F(D86MulPage, AnAddedTransparentEntryTakesOnlyWhatTheOperatorGave)
{
    mul->PageControl1->setCurrentWidget(mul->tabTransparentTransmit);
    QTreeWidget* rows = mul->fmTransparentTransmit1->lvTransparentTransmit;
    ASSERT_EQ(rows->topLevelItemCount(), 0);
    const struct {
        const char* what;
        const char* slot;
        const char* oldPid;
        const char* newPid;
        const char* said;  // empty: sent and added
        std::vector<std::string> sent;
    } cases[] = {
        { "nothing typed", "", "", "", "Source: nothing is entered. Enter a value.", {} },
        { "old PID left empty", "2", "", "0200", "Old PID(0x): nothing is entered. Enter a value.", {} },
        { "new PID left empty", "2", "0100", "", "New PID(0x): nothing is entered. Enter a value.", {} },
        { "a fourth source", "4", "0100", "0200", "Source out of range 1..3", {} },
        { "all given", "3", "1FFF", "21", "", { "47 86 11 02 05 03 1F FF 00 21" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        seams.messages.clear();
        QStringList shown;
        seams.modal = [&](QDialog* d) {
            auto* dialog = static_cast<TfrmTransparentTransmitTpl*>(d);
            shown = { dialog->edtInChId->text(), dialog->edtOutChId->currentText(), dialog->edtOldPid->text(),
                      dialog->edtNewPid->text() };
            dialog->edtInChId->setText(c.slot);
            dialog->edtOldPid->setText(c.oldPid);
            dialog->edtNewPid->setText(c.newPid);
            return int(QDialog::Accepted);
        };
        devicemarker::Forget(dev);
        mul->fmTransparentTransmit1->btnAdd->click();
        // Only the output, which the page gives and the operator cannot change, shows.
        EXPECT_EQ(shown, (QStringList { "", "5", "", "" }));
        EXPECT_EQ(SeenCommand(kD86CmdAddTransparent), c.sent);
        if (*c.said) {
            EXPECT_EQ(seams.messages, QStringList { c.said });
            EXPECT_EQ(rows->topLevelItemCount(), 0);
        } else {
            EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
            ASSERT_EQ(rows->topLevelItemCount(), 1);
            EXPECT_EQ(rows->topLevelItem(0)->text(1) + " " + rows->topLevelItem(0)->text(2), "0x1FFF 0x0021");
        }
    }

    // Modify shows the row's own values.
    QStringList modified;
    seams.modal = [&](QDialog* d) {
        auto* dialog = static_cast<TfrmTransparentTransmitTpl*>(d);
        modified = { dialog->edtInChId->text(), dialog->edtOldPid->text(), dialog->edtNewPid->text() };
        return int(QDialog::Rejected);
    };
    rows->setCurrentItem(rows->topLevelItem(0));
    devicemarker::Forget(dev);
    mul->fmTransparentTransmit1->btnModify->click();
    EXPECT_EQ(modified, (QStringList { "3", "1FFF", "0021" }));
    EXPECT_TRUE(SeenCommand(kD86CmdAddTransparent).empty());
}

TEST_F(D86MulPage, SelectingAProgramBindsSelectsAndMarksIt)
{
    mul->Refresh();
    QTreeWidgetItem* second = mul->TreeView1->topLevelItem(0)->child(0)->child(2);   // a line below program 1
    mul->TreeView1->setCurrentItem(second);
    dev.ClearReceived();
    mul->btnSel->click();
    // The sources, the selection, then the output's program list read again.
    EXPECT_EQ(Seen(4), (std::vector<std::string> { "47 86 0A 02 05 03 0F 0F", "47 86 0C 02 05 01 01", "47 86 13 02 05",
                                                   "47 86 14 02 05 01" }));
    EXPECT_EQ(mul->TreeView1->topLevelItem(0)->child(0)->text(0), "Program 16 One ->");
    // The next program of the slot is chosen.
    EXPECT_EQ(mul->TreeView1->currentItem(), mul->TreeView1->topLevelItem(0)->child(1));
}

// Refresh Out whose count comes (three programs) and whose program read does not: the
// output tree and its total stay as they were, on an output never read (nothing, not a
// total of 0) and on one read before; the operator is told the read failed.
TEST_F(D86MulPage, ARefreshOutThatFailsPartWayLeavesTheOutputAsItWas)
{
    for (const bool readBefore : { false, true }) {
        SCOPED_TRACE(readBefore ? "read before" : "never read");
        mux.With(2, [](FakeD86Mux::Card& c) {
            c = CardData(2);
            c.outputs = { D86Program(0x10, "One"), D86Program(0x11, "Two"), D86Program(0x12, "Three") };
        });
        mux.With([](FakeD86Mux& s) { s.silent.clear(); });
        if (readBefore) {
            mux.With(2, [](FakeD86Mux::Card& c) { c.outputs.resize(1); });
            mul->btnRefreshOut->click();
            ASSERT_EQ(TopTexts(mul->tvOut), QStringList { "Program 16 One" });
            mux.With(2, [](FakeD86Mux::Card& c) {
                c.outputs.push_back(D86Program(0x11, "Two"));
                c.outputs.push_back(D86Program(0x12, "Three"));
            });
        }
        const QStringList treeBefore = TopTexts(mul->tvOut);
        const QString totalBefore = mul->lblTotal->text();
        mux.Silence(kD86CmdOutputProgram);
        seams.messages.clear();
        dev.ClearReceived();

        mul->btnRefreshOut->click();
        EXPECT_EQ(SeenCommand(kD86CmdOutputPrgCount), std::vector<std::string> { "47 86 13 02 05" });
        EXPECT_EQ(TopTexts(mul->tvOut), treeBefore);
        EXPECT_EQ(mul->lblTotal->text(), totalBefore);
        EXPECT_NE(mul->lblTotal->text(), "Total:0");
        EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
    }
}

TEST_F(D86MulPage, RemovingTheOnlyProgramEmptiesTheOutput)
{
    mul->Refresh();
    mul->tvOut->setCurrentItem(mul->tvOut->topLevelItem(0)->child(1));
    dev.ClearReceived();
    mul->btnUnSel->click();
    EXPECT_EQ(SeenCommand(kD86CmdRemoveProgram), (std::vector<std::string> { "47 86 0D 02 05 01" }));
    EXPECT_EQ(mul->tvOut->topLevelItemCount(), 0);
    EXPECT_EQ(mul->lblTotal->text(), "Total:0");
    EXPECT_EQ(mul->tvOut->currentItem(), nullptr);
}

TEST_F(D86MulPage, ModifyGoesOutOnlyOnOkAndFromAWholeCopy)
{
    mul->Refresh();
    mul->tvOut->setCurrentItem(mul->tvOut->topLevelItem(0));
    const Bytes original = D86Program(0x10, "One", { { 0x201, 2 } });

    // Cancelled: nothing sent.
    dev.ClearReceived();
    mul->btnModifPrg->click();
    EXPECT_TRUE(NothingArrived(dev));

    // Unchanged and confirmed: the record goes back byte for byte.
    QStringList rows;
    seams.modal = [&](QDialog* d) {
        auto* box = static_cast<TAboutBox13*>(d);
        rows.clear();
        for (int i = 0; i < box->lvPrgInfo->topLevelItemCount(); ++i)
            rows << box->lvPrgInfo->topLevelItem(i)->text(0) + "|" + box->lvPrgInfo->topLevelItem(i)->text(1) + "|"
                    + box->lvPrgInfo->topLevelItem(i)->text(2);
        return int(QDialog::Accepted);
    };
    mul->btnModifPrg->click();
    EXPECT_EQ(rows, (QStringList { "Program Name||One", "service name||svc", "Program Num||0010", "PmtPid||0100",
                                   "PcrPid||0101", "VideoPid|0002|0201" }));
    EXPECT_EQ(SeenCommand(kD86CmdModifyProgram),
              (std::vector<std::string> { devsim::ToHex(Concat({ Hex("47 86 0E 02 05 01"), original })) }));

    // A PID that is no number, or a name longer than its field: nothing sent, the node
    // keeps its record.
    for (auto [row, column, text] : { std::tuple { 3, 2, QStringLiteral("12G") },
                                      std::tuple { 0, 2, QString(40, QLatin1Char('x')) } }) {
        seams.modal = [row = row, column = column, text = text](QDialog* d) {
            static_cast<TAboutBox13*>(d)->lvPrgInfo->topLevelItem(row)->setText(column, text);
            return int(QDialog::Accepted);
        };
        dev.ClearReceived();
        seams.messages.clear();
        mul->tvOut->setCurrentItem(mul->tvOut->topLevelItem(0));
        mul->btnModifPrg->click();
        EXPECT_TRUE(NothingArrived(dev));
        EXPECT_EQ(seams.messages.size(), 1);
        const D86ProgramBytes kept = EncodeD86ProgramRecord(D86ProgramNodeOf(mul->tvOut->topLevelItem(0))->Record);
        EXPECT_EQ(Bytes(kept.begin(), kept.end()), original);
    }

    // An edited PMT PID goes out in place, the rest as read.
    seams.modal = [](QDialog* d) {
        static_cast<TAboutBox13*>(d)->lvPrgInfo->topLevelItem(3)->setText(2, "1FF");
        return int(QDialog::Accepted);
    };
    dev.ClearReceived();
    mul->tvOut->setCurrentItem(mul->tvOut->topLevelItem(0));
    mul->btnModifPrg->click();
    Bytes expected = original;
    expected[4] = 0, expected[5] = 0, expected[6] = 0x01, expected[7] = 0xFF;
    EXPECT_EQ(SeenCommand(kD86CmdModifyProgram),
              (std::vector<std::string> { devsim::ToHex(Concat({ Hex("47 86 0E 02 05 01"), expected })) }));
}

TEST_F(D86MulPage, ASilentDeviceIsAskedOnceByEachListReadAndReportedAtMostOnce)
{
    const struct {
        const char* what;
        uint8_t silent;
        std::function<void(TfmD86Mul*)> act;
        int messages;
    } cases[] = {
        { "transparent list", kD86CmdGetTransparent,
          [](TfmD86Mul* m) { m->PageControl1->setCurrentWidget(m->tabTransparentTransmit); }, 0 },
        { "refresh of the inputs", kD86CmdInputPrgCount, [](TfmD86Mul* m) { m->btnRefreashInput->click(); }, 1 },
        { "refresh of the output", kD86CmdGetOutputMode, [](TfmD86Mul* m) { m->Refresh(); }, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mul->PageControl1->setCurrentWidget(mul->tabMul);
        mux.With([](FakeD86Mux& s) { s.silent.clear(); });
        seams.messages.clear();
        mul->Refresh();
        ASSERT_TRUE(seams.messages.isEmpty());
        mux.With([&](FakeD86Mux& s) { s.silent = { c.silent }; });
        dev.ClearReceived();
        seams.messages.clear();
        c.act(mul);
        EXPECT_EQ(SeenCommand(c.silent).size(), 1u);
        EXPECT_EQ(seams.messages.size(), c.messages) << seams.messages.join('|').toStdString();
    }
}

// Everything the multiplexer of an output shows, tab by tab, as one list of texts.
QStringList ShownOn(TfmD86Mul* m)
{
    QStringList shown;
    for (QComboBox* list : m->cbChSel)
        shown << "slot " + list->currentText();
    for (QTreeWidgetItemIterator it(m->TreeView1); *it; ++it)
        shown << "in " + (*it)->text(0);
    for (QTreeWidgetItemIterator it(m->tvOut); *it; ++it)
        shown << "out " + (*it)->text(0);
    shown << m->lblTotal->text();
    for (QRadioButton* r : { m->rbPassthrough, m->rbMultiplexing, m->rbSDT_Send, m->rbSDT_Not_Send, m->rbNitInsertEn,
                             m->rbNitInsertDi })
        shown << r->objectName() + (r->isChecked() ? " ticked" : "");
    QTreeWidget* rows = m->fmTransparentTransmit1->lvTransparentTransmit;
    for (int i = 0; i < rows->topLevelItemCount(); ++i)
        shown << "pass " + rows->topLevelItem(i)->text(0) + " " + rows->topLevelItem(i)->text(1) + " "
                     + rows->topLevelItem(i)->text(2);
    shown << "ts " + m->edtStreamId->text() << "network " + m->edtOrgNetworkId->text();
    return shown;
}

// Each read the operator presses on the output's multiplexer, the device falling silent
// after a whole read: one box says the read failed, nothing is asked after the first request
// the device left without a reply, and the page shows what it showed. Showing the transparent
// tab reads as its Get does, but says nothing: the operator only chose a tab.
TEST_F(D86MulPage, EveryReadPressedOnASilentDeviceSaysSoOnceAndKeepsThePage)
{
    card.resize(800, 600);
    card.PageControl1->setCurrentWidget(card.tabMul);
    card.show();
    card.activateWindow();
    QCoreApplication::processEvents();
    mux.With(2, [](FakeD86Mux::Card& c) {
        c.transparent[1] = Hex("01 00 21 00 22");
        c.transparent[3] = Hex("02 00 31 00 32 00 33 00 34");
    });
    mul->Refresh();
    mul->fmTransparentTransmit1btnGetTransparentTransmitTableClick();
    mul->btnGetParams->click();
    ASSERT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    const QStringList shown = ShownOn(mul);
    ASSERT_TRUE(shown.contains("pass 3 0x0033 0x0034"));
    ASSERT_TRUE(shown.contains("in Program 17 Two ->"));
    ASSERT_TRUE(shown.contains("ts 72"));

    const struct {
        const char* what;
        std::set<uint8_t> silent;   // none: every command
        std::function<void()> press;
        std::vector<std::string> asked;
        int said;                   // boxes: "Operation failed"
    } cases[] = {
        { "Refresh Input", {}, [this] { mul->btnRefreashInput->click(); }, { "47 86 16 02 03" }, 1 },
        { "Refresh Input, the first program's mark unanswered", { kD86CmdProgramSelected },
          [this] { mul->btnRefreashInput->click(); }, { "47 86 16 02 03", "47 86 17 02 03 01", "47 86 1A 02 05 01 01" }, 1 },
        { "Refresh Out", {}, [this] { mul->btnRefreshOut->click(); }, { "47 86 13 02 05" }, 1 },
        { "the output's refresh", {}, [this] { mul->Refresh(); }, { "47 86 07 02 05" }, 1 },
        { "the output's refresh, the first program's mark unanswered", { kD86CmdProgramSelected },
          [this] { mul->Refresh(); },
          { "47 86 07 02 05", "47 86 09 02 05", "47 86 16 02 03", "47 86 17 02 03 01", "47 86 1A 02 05 01 01" }, 1 },
        { "Parse", {},
          [this] {
              mul->cbChSel[0]->setFocus();
              QCoreApplication::processEvents();
              ASSERT_EQ(QApplication::focusWidget(), mul->cbChSel[0]);
              mul->btnParseClick();
          },
          { "47 86 15 02 03" }, 1 },
        { "the transparent list's Get", {}, [this] { mul->fmTransparentTransmit1->btnGetTransparentTransmitTable->click(); },
          { "47 86 10 02 05 01" }, 1 },
        { "the transparent tab shown", {},
          [this] {
              mul->PageControl1->setCurrentWidget(mul->tabMul);
              mul->PageControl1->setCurrentWidget(mul->tabTransparentTransmit);
          },
          { "47 86 10 02 05 01" }, 0 },
        { "the parameters' Get", {}, [this] { mul->btnGetParams->click(); }, { "47 86 0B 02 05" }, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mux.With([](FakeD86Mux& s) { s.silent.clear(); });
        if (c.silent.empty())
            mux.SilenceAll();
        else
            mux.With([&](FakeD86Mux& s) { s.silent = c.silent; });
        devicemarker::Forget(dev);
        seams.messages.clear();
        c.press();
        std::vector<std::string> asked;
        for (const auto& d : devicemarker::ReceivedBeforeMarker(dev, [](const auto& arrived) { return RunUntil(arrived); }))
            asked.push_back(devsim::ToHex(d.bytes));
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(seams.messages, c.said ? QStringList { "Operation failed" } : QStringList {});
        EXPECT_EQ(ShownOn(mul), shown);
    }
}

// The slot lists name the inputs Refresh Input reads. Lists that show no read of this output
// (as made, or after another output was chosen) name none: the device is not asked, and the
// operator reads why. Once the output is read, its inputs are read again.
TEST_F(D86MulPage, RefreshInputWithoutTheOutputsBindingsAsksNothingAndSaysSo)
{
    const struct {
        const char* what;
        std::function<void()> before;
        std::vector<std::string> asked;   // empty: "Read the device first." said
    } cases[] = {
        { "never read", [] {}, {} },
        { "the output read", [this] { mul->Refresh(); },
          { "47 86 16 02 03", "47 86 17 02 03 01", "47 86 1A 02 05 01 01", "47 86 17 02 03 02", "47 86 1A 02 05 01 02" } },
        { "another output chosen", [this] { card.TabSet1->setCurrentIndex(2); }, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        ASSERT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        devicemarker::Forget(dev);
        mul->btnRefreashInput->click();
        std::vector<std::string> asked;
        for (const auto& d : devicemarker::ReceivedBeforeMarker(dev, [](const auto& arrived) { return RunUntil(arrived); }))
            asked.push_back(devsim::ToHex(d.bytes));
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(seams.messages, c.asked.empty() ? QStringList { ReadTheDeviceFirstText() } : QStringList {});
        seams.messages.clear();
    }
}

// The transparent PIDs read belong to the output they were read for: once another output is
// chosen its list shows none of them, also when its own read gets no answer.
TEST_F(D86MulPage, NoTransparentRowOfOneOutputShowsForAnother)
{
    mux.With(2, [](FakeD86Mux::Card& c) { c.transparent[2] = Hex("01 00 21 00 22"); });
    mul->fmTransparentTransmit1btnGetTransparentTransmitTableClick();
    QTreeWidget* rows = mul->fmTransparentTransmit1->lvTransparentTransmit;
    ASSERT_EQ(rows->topLevelItemCount(), 1);
    card.TabSet1->setCurrentIndex(2);
    EXPECT_EQ(rows->topLevelItemCount(), 0);
    mux.SilenceAll();
    mul->fmTransparentTransmit1btnGetTransparentTransmitTableClick();
    EXPECT_EQ(rows->topLevelItemCount(), 0);
    EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
}

TEST_F(D86MulPage, TheTransportIdEditsShowTheWidestIdWhole)
{
    card.resize(card.minimumSizeHint());
    card.show();
    card.PageControl1->setCurrentWidget(card.tabMul);
    mul->PageControl1->setCurrentWidget(mul->tabParams);
    QCoreApplication::processEvents();
    for (QLineEdit* edit : { mul->edtStreamId, mul->edtOrgNetworkId }) {
        SCOPED_TRACE(edit->objectName().toStdString());
        edit->setText("65535");
        EXPECT_GE(TextRoom(edit), edit->fontMetrics().horizontalAdvance(edit->text()));
    }
}

TEST_F(D86MulPage, TransparentListAddModifyAndDelete)
{
    mux.With(2, [](FakeD86Mux::Card& c) { c.transparent[2] = Hex("02 01 00 02 00 01 01 01 01"); });
    mul->PageControl1->setCurrentWidget(mul->tabTransparentTransmit);
    QTreeWidget* rows = mul->fmTransparentTransmit1->lvTransparentTransmit;
    ASSERT_EQ(rows->topLevelItemCount(), 2);
    EXPECT_EQ(rows->topLevelItem(0)->text(0) + " " + rows->topLevelItem(0)->text(1) + " " + rows->topLevelItem(0)->text(2),
              "2 0x0100 0x0200");
    EXPECT_EQ(rows->topLevelItem(1)->text(1) + " " + rows->topLevelItem(1)->text(2), "0x0101 0x0101");
    EXPECT_EQ(SeenCommand(kD86CmdGetTransparent),
              (std::vector<std::string> { "47 86 10 02 05 01", "47 86 10 02 05 02", "47 86 10 02 05 03" }));

    auto fill = [this](const char* slot, const char* oldPid, const char* newPid) {
        seams.modal = [=](QDialog* d) {
            auto* dialog = static_cast<TfrmTransparentTransmitTpl*>(d);
            EXPECT_EQ(dialog->edtOutChId->currentText(), "5");
            EXPECT_FALSE(dialog->edtOutChId->isEnabled());
            dialog->edtInChId->setText(slot);
            dialog->edtOldPid->setText(oldPid);
            dialog->edtNewPid->setText(newPid);
            return int(QDialog::Accepted);
        };
    };
    dev.ClearReceived();
    fill("3", "100", "200");
    mul->fmTransparentTransmit1->btnAdd->click();
    EXPECT_EQ(Seen(1), (std::vector<std::string> { "47 86 11 02 05 03 01 00 02 00" }));
    ASSERT_EQ(rows->topLevelItemCount(), 3);

    // A cancelled modify sends nothing; a confirmed one deletes the old entry, then adds.
    rows->setCurrentItem(rows->topLevelItem(0));
    seams.modal = nullptr;
    dev.ClearReceived();
    mul->fmTransparentTransmit1->btnModify->click();
    EXPECT_TRUE(NothingArrived(dev));
    fill("2", "100", "300");
    mul->fmTransparentTransmit1->btnModify->click();
    EXPECT_EQ(Seen(2), (std::vector<std::string> { "47 86 12 02 05 02 01 00 02 00", "47 86 11 02 05 02 01 00 03 00" }));
    const uint16_t newPid = TransparentEntryOf(rows->topLevelItem(0))->NewPid;
    EXPECT_EQ(newPid, 0x300);

    dev.ClearReceived();
    mul->fmTransparentTransmit1->btnDel->click();
    EXPECT_EQ(Seen(1), (std::vector<std::string> { "47 86 12 02 05 02 01 00 03 00" }));
    EXPECT_EQ(rows->topLevelItemCount(), 2);
    EXPECT_TRUE(seams.messages.isEmpty());

    // A delete the device does not confirm keeps the row and says so once.
    mux.Silence(kD86CmdDeleteTransparent);
    rows->setCurrentItem(rows->topLevelItem(0));
    mul->fmTransparentTransmit1->btnDel->click();
    EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
    EXPECT_EQ(rows->topLevelItemCount(), 2);
}

// The device took the old entry's delete and leaves the new one's add unanswered; the
// operator gives the wait up with Escape. The device has lost the entry: the report list
// says so, no box follows, and the row keeps what it showed.
TEST_F(D86MulPage, AModifyGivenUpAfterTheDeleteIsWrittenDownWithoutABox)
{
    mux.With(2, [](FakeD86Mux::Card& c) { c.transparent[2] = Hex("01 01 00 02 00"); });
    card.resize(800, 600);
    card.show();
    card.PageControl1->setCurrentWidget(card.tabMul);
    mul->PageControl1->setCurrentWidget(mul->tabTransparentTransmit);
    QTreeWidget* rows = mul->fmTransparentTransmit1->lvTransparentTransmit;
    ASSERT_EQ(rows->topLevelItemCount(), 1);
    rows->setCurrentItem(rows->topLevelItem(0));
    mux.Silence(kD86CmdAddTransparent);
    mul->ListTimeoutMs = 60000;
    seams.modal = [](QDialog* d) {
        auto* dialog = static_cast<TfrmTransparentTransmitTpl*>(d);
        dialog->edtInChId->setText("2");
        dialog->edtOldPid->setText("100");
        dialog->edtNewPid->setText("300");
        return int(QDialog::Accepted);
    };
    dev.ClearReceived();
    ASSERT_TRUE(EscapeTheWait(mul, { .start = mul->fmTransparentTransmit1->btnModify,
                                     .requestReached =
                                         [this] { return devsim::Sent(dev, Bytes { 0x47, 0x86, kD86CmdAddTransparent }).size() == 1; },
                                     .escapeAt = mul })
                    .escaped);
    EXPECT_EQ(reports.lines, QStringList { "127.0.0.1 86 Modify given up after step 1 of 2" });
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    EXPECT_EQ(Seen(2), (std::vector<std::string> { "47 86 12 02 05 02 01 00 02 00", "47 86 11 02 05 02 01 00 03 00" }));
    EXPECT_EQ(ArrivedBeforeMarker(dev), 2u);
    EXPECT_EQ(TransparentEntryOf(rows->topLevelItem(0))->NewPid, 0x200);
    EXPECT_TRUE(RunUntil([] { return !DeviceCallsCancelled(); }));
}

TEST_F(D86MulPage, TransportParametersGetAndSet)
{
    mux.With(2, [](FakeD86Mux::Card& c) { c.ts = Hex("00 00 1A 2B 00 00 00 0C 00 00 00 02 00 00 00 01"); });
    mul->btnGetParams->click();
    EXPECT_EQ(mul->edtStreamId->text(), "1A2B");
    EXPECT_EQ(mul->edtOrgNetworkId->text(), "C");
    EXPECT_TRUE(mul->rbSDT_Not_Send->isChecked());
    EXPECT_TRUE(mul->rbNitInsertEn->isChecked());

    // SDT 2 goes back as read; the typed id goes out.
    mul->edtStreamId->setText("1a2c");
    dev.ClearReceived();
    mul->btnSetParams->click();
    EXPECT_EQ(Seen(1), (std::vector<std::string> { "47 86 0F 02 05 00 00 1A 2C 00 00 00 0C 00 00 00 02 00 00 00 01" }));

    // A text that is no number: the conversion error, nothing sent.
    mul->edtStreamId->setText("xyz");
    dev.ClearReceived();
    mul->btnSetParams->click();
    EXPECT_TRUE(NothingArrived(dev));
    EXPECT_EQ(seams.messages.size(), 1);

    // After a failed read nothing is written.
    seams.messages.clear();
    mux.Silence(kD86CmdGetTransport);
    mul->edtStreamId->setText("1");
    mul->btnGetParams->click();
    EXPECT_EQ(mul->edtStreamId->text(), "1");
    mul->btnSetParams->click();
    EXPECT_EQ(seams.messages, (QStringList { "Operation failed", ReadTheDeviceFirstText() }));
    EXPECT_TRUE(SeenCommand(kD86CmdSetTransport).empty());

    // Read, then the device page shows another device: what was read is not its.
    mux.With([](FakeD86Mux& s) { s.silent.clear(); });
    seams.messages.clear();
    mul->btnGetParams->click();
    ASSERT_TRUE(seams.messages.isEmpty());
    devsim::FakeDevice other;
    port = other.Port();
    ShowDevice(&card, ShownDevice { "127.0.0.1", port, kD86Type });
    mul->btnSetParams->click();
    EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() });
    EXPECT_TRUE(NothingArrived(other));
}

TEST_F(D86MulPage, SlotListsSitOverTheirRootsAndEveryControlIsNamed)
{
    card.resize(800, 600);
    card.PageControl1->setCurrentWidget(card.tabMul);
    card.show();
    QCoreApplication::processEvents();
    mul->TreeView1CustomDraw();
    const QRect root = mul->TreeView1->visualItemRect(mul->TreeView1->topLevelItem(1));
    const QPoint at = mul->TreeView1->viewport()->mapTo(mul->tabMul, root.topLeft());
    EXPECT_EQ(mul->cbChSel[1]->y(), at.y());
    EXPECT_TRUE(mul->cbChSel[1]->isVisible());
    EXPECT_TRUE(UnnamedControls(&card).isEmpty()) << UnnamedControls(&card).join(", ").toStdString();
}

// A rectangle as "x,y wxh", for a failure's text.
std::string Where(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// A row's rectangle in the coordinates of `in`.
QRect RowIn(QTreeWidget* tree, QTreeWidgetItem* item, QWidget* in)
{
    const QRect row = tree->visualItemRect(item);
    return QRect(tree->viewport()->mapTo(in, row.topLeft()), row.size());
}

// The shown controls beside `tree` on `tab` that lie over `rect` (in the tab's coordinates).
QStringList ControlsOver(QWidget* tab, QWidget* tree, const QRect& rect)
{
    QStringList over;
    for (QWidget* w : tab->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != tree && w->isVisible() && w->geometry().intersects(rect))
            over << w->objectName();
    return over;
}

// A left click at a point of the screen, as the window system gives it; a click that
// opened a list's drop-down lands nowhere else, and the drop-down goes.
void ClickAt(QWidget* window, const QPoint& global)
{
    PostClickAt(window, global);
    QCoreApplication::processEvents();
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

// Each slot list lies on its root's row, above the programs of its slot; no control of the
// tab lies over another, and every program row shows whole and takes the operator's click.
TEST_F(D86MulPage, NoControlOfTheMuxTabCoversAnotherOrAProgramRow)
{
    // More programs under the first slot than the view holds: reaching the others scrolls
    // the first root, and its list, out of view.
    mux.With(2, [](FakeD86Mux::Card& c) {
        c.bindings = { 3, 5, 7 };
        for (uint32_t n = 0; n < 40; ++n)
            c.inputs[3].push_back(D86Program(0x300 + n, "Three"));
        c.inputs[5] = { D86Program(0x50, "Five"), D86Program(0x51, "Five B") };
        c.inputs[7] = { D86Program(0x70, "Seven") };
    });
    card.PageControl1->setCurrentWidget(card.tabMul);
    mul->Refresh();
    ASSERT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    QWidget* tab = mul->tabMul;
    for (const QSize size : { card.minimumSizeHint(), card.minimumSizeHint() + QSize(400, 300) }) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        card.resize(size);
        card.show();
        QCoreApplication::processEvents();

        // The first program row of each slot, and of the output.
        std::vector<std::pair<QTreeWidget*, QTreeWidgetItem*>> rows;
        for (int k = 0; k < 3; ++k)
            rows.emplace_back(mul->TreeView1, mul->TreeView1->topLevelItem(k)->child(0));
        rows.emplace_back(mul->tvOut, mul->tvOut->topLevelItem(0));
        for (const auto& [tree, first] : rows) {
            ASSERT_NE(first, nullptr);
            SCOPED_TRACE(first->text(0).toStdString());
            tree->scrollToItem(first);
            QCoreApplication::processEvents();

            // The tab's controls, pairwise: a slot list lies within its root's row in the
            // input tree's view, anything else lies clear of the others.
            const QList<QWidget*> shown = [&] {
                QList<QWidget*> out;
                for (QWidget* w : tab->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    if (w->isVisible())
                        out << w;
                return out;
            }();
            for (int k = 0; k < 3; ++k) {
                QComboBox* list = mul->cbChSel[size_t(k)];
                if (!list->isVisible())
                    continue;
                const QRect root = RowIn(mul->TreeView1, mul->TreeView1->topLevelItem(k), tab);
                const QRect inputView(mul->TreeView1->viewport()->mapTo(tab, QPoint(0, 0)),
                                      mul->TreeView1->viewport()->size());
                EXPECT_TRUE(root.contains(list->geometry()) && inputView.contains(list->geometry()))
                    << list->objectName().toStdString() << " " << Where(list->geometry()) << " root row " << Where(root);
            }
            for (qsizetype i = 0; i < shown.size(); ++i)
                for (qsizetype j = i + 1; j < shown.size(); ++j) {
                    QWidget* a = shown[i];
                    QWidget* b = shown[j];
                    const bool slotOverInput = (a == mul->TreeView1 && b->objectName().startsWith("cbChSel"))
                        || (b == mul->TreeView1 && a->objectName().startsWith("cbChSel"));
                    if (!slotOverInput) {
                        EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                            << a->objectName().toStdString() << " " << Where(a->geometry()) << " meets "
                            << b->objectName().toStdString() << " " << Where(b->geometry());
                    }
                }

            // The first program row, and every other program row in view, shows whole and
            // nothing lies over it.
            const QRect firstRow = tree->visualItemRect(first);
            EXPECT_TRUE(tree->viewport()->rect().contains(firstRow)) << Where(firstRow) << " in " << Where(tree->viewport()->rect());
            const QRect view(tree->viewport()->mapTo(tab, QPoint(0, 0)), tree->viewport()->size());
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                if (tree == mul->TreeView1 && !(*it)->parent())
                    continue;   // a root: its slot list lies over its text
                const QRect shownPart = RowIn(tree, *it, tab) & view;
                if (!shownPart.isEmpty()) {
                    EXPECT_TRUE(ControlsOver(tab, tree, shownPart).isEmpty())
                        << (*it)->text(0).toStdString() << " " << Where(shownPart) << " under "
                        << ControlsOver(tab, tree, shownPart).join(", ").toStdString();
                }
            }

            // The operator's click in the middle of its text selects it.
            tree->setCurrentItem(nullptr);
            const QPoint text(firstRow.left() + tree->fontMetrics().horizontalAdvance(first->text(0)) / 2,
                              firstRow.center().y());
            ClickAt(card.window(), tree->viewport()->mapToGlobal(text));
            EXPECT_EQ(tree->currentItem(), first) << "current: "
                                                  << (tree->currentItem() ? tree->currentItem()->text(0).toStdString() : "none");
        }
    }
}

} // namespace
