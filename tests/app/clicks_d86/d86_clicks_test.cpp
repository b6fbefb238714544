// The IP QAM modulator's multiplexer (0x86) in the whole window, pressed as the operator
// presses it: real mouse clicks through the window system on the shown main window, which
// move the keyboard focus as a mouse does. Parse acts on the slot list the operator last
// clicked, though its own button takes the focus; after a click on another control it does
// nothing. The transparent-transmission list's Add opens empty and sends only what the
// operator typed, on 0x86 and on the IP gateway multiplexer (0x69), which share its dialog.
#include "app/mainwindow/MainWindowFixture.h"
#include "common/Partial/D86/D86MuxDevice.h"
#include "support/DeviceMarker.h"
#include "support/OperatorClick.h"
#include "support/PostInput.h"

#include "Partial/D69/D69Frame.h"
#include "Partial/D86/D86Frame.h"
#include "Partial/D86/D86MulFrame.h"
#include "Partial/D86/D86ParamFrame.h"
#include "platform/gui/DeviceCall.h"
#include "Progress/Progress.h"
#include "TransparentTransmit/TransparentTransmitDialogs.h"
#include "TransparentTransmit/TransparentTransmitFrame.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::Hex;
using mwtest::TreeFile;
using mwtest::TreeRecord;
using mwtest::WriteFile;

// The operator brings the sheet of a tab widget to the front with a click on its tab.
void ClickTab(QTabWidget* tabs, QWidget* sheet)
{
    const int index = tabs->indexOf(sheet);
    ASSERT_GE(index, 0);
    OperatorClick(tabs->tabBar(), tabs->tabBar()->tabRect(index).center());
    ASSERT_EQ(tabs->currentWidget(), sheet);
}

// The operator opens a slot list with a click and closes its popup with Escape, choosing
// nothing: the list keeps the input the output's read showed, and has the focus.
void ClickSlotList(QComboBox* list)
{
    OperatorClick(list);
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr) << "the slot list opened no popup";
    QTest::keyClick(popup->windowHandle(), Qt::Key_Escape);
    for (int i = 0; i < 50 && QApplication::activePopupWidget(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    ASSERT_EQ(QApplication::focusWidget(), list);
}

// What reached the device with this command byte, as hexadecimal texts; the record is then
// emptied.
std::vector<std::string> Taken(devsim::FakeDevice& dev, uint8_t command)
{
    std::vector<std::string> seen;
    for (const Bytes& b : devicemarker::SentBeforeMarker(dev, Bytes { 0x47, 0x86, command }))
        seen.push_back(devsim::ToHex(b));
    dev.ClearReceived();
    return seen;
}

// What the operator types into the entry dialog before OK: input channel (or source), old
// PID, new PID.
struct Typed {
    const char* input;
    const char* oldPid;
    const char* newPid;
};

// The operator presses Add with a real click and answers the entry dialog with what they
// type; what it showed as it opened (input, old PID, new PID).
QStringList AddTyping(DialogSeams& seams, QPushButton* add, const Typed& typed)
{
    QStringList shown;
    seams.modal = [&](QDialog* d) {
        auto* dialog = static_cast<TfrmTransparentTransmitTpl*>(d);
        shown = { dialog->edtInChId->text(), dialog->edtOldPid->text(), dialog->edtNewPid->text() };
        dialog->edtInChId->setText(typed.input);
        dialog->edtOldPid->setText(typed.oldPid);
        dialog->edtNewPid->setText(typed.newPid);
        return int(QDialog::Accepted);
    };
    OperatorClick(add);
    seams.modal = nullptr;
    return shown;
}

// The window with every page, the operator's clicks taken wherever they land.
class Clicks : public mwtest::EveryPageWindow {
private:
    NoClickGuard m_noGuard;
};

// One 0x86 device: a fake that answers as the device does, card 1's output 1 holding slot 1
// on input 3 (two programs found in it), slot 2 on input `second`, slot 3 unbound.
struct QamDevice {
    QamDevice(const std::string& ip, uint8_t second)
        : dev(ip)
    {
        mux.With(1, [second](FakeD86Mux::Card& c) {
            c.mode = 1;
            c.bindings = { 3, second, 15 };
            c.inputs[3] = { D86Program(0x10, "One"), D86Program(0x11, "Two") };
            c.inputs[second] = { D86Program(0xC0, "Second") };
            c.outputs = { D86Program(0x10, "One") };
        });
        // Three cards of twelve outputs.
        mux.With([](FakeD86Mux& m) { m.layout = Bytes(kD86LayoutReplySize, 0); });
    }
    devsim::FakeDevice dev;
    FakeD86Mux mux { dev };
};

class D86Clicks : public Clicks {
protected:
    // The console on a tree of the 0x86 devices, each found present; the first shown and
    // selected.
    void StartOnTheDevice()
    {
        QByteArray records;
        for (const QamDevice* d : { &a, &b })
            records += TreeRecord(0x86, "QAM", QByteArray::fromStdString(d->dev.Ip()), d->dev.Port(), 0);
        StartWithHall(records, 2, QSize(1600, 1000));
        if (HasFatalFailure())
            return;
        Select(0);
    }

    // The operator selects the device in the tree.
    void Select(int i)
    {
        OperatorClickItem(form->TreeView1, form->TreeView1->topLevelItem(0)->child(i));
        page = dynamic_cast<TfmD86*>(form->MadeDevicePage(0x86));
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->fmD86Param1, nullptr);
        card = page->fmD86Param1;
        mul = card->fmD86Mul1;
        ASSERT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        devicemarker::Forget(a.dev);
        devicemarker::Forget(b.dev);
    }

    // The operator shows card 1's multiplexer, which reads output 1.
    void ShowTheMultiplexer(const char* second = "CH12")
    {
        ClickTab(card->PageControl1, card->tabMul);
        ASSERT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        ASSERT_EQ(mul->cbChSel[0]->currentText(), "CH03");
        ASSERT_EQ(mul->cbChSel[1]->currentText(), second);
        devicemarker::Forget(a.dev);
        devicemarker::Forget(b.dev);
    }

    QamDevice a { "127.0.0.61", 12 };
    QamDevice b { "127.0.0.62", 7 };
    devsim::FakeDevice& dev = a.dev;
    TfmD86* page = nullptr;
    TfmD86Param* card = nullptr;
    TfmD86Mul* mul = nullptr;
};

// Parse asks the device to parse the input of the slot list the operator clicked, clicked
// as the operator clicks it (the button takes the focus), again and again; a click on
// another control of the page first leaves Parse without a slot: nothing is sent or said.
TEST_F(D86Clicks, ParseActsOnTheSlotListTheOperatorClicked)
{
    StartOnTheDevice();
    ShowTheMultiplexer();
    if (HasFatalFailure())
        return;
    const struct {
        const char* what;
        std::function<void()> before;
        std::vector<std::string> parsed;
    } cases[] = {
        { "slot 1 clicked", [this] { ClickSlotList(mul->cbChSel[0]); }, { "47 86 15 01 03" } },
        { "Parse clicked again", [] {}, { "47 86 15 01 03" } },
        { "slot 2 clicked", [this] { ClickSlotList(mul->cbChSel[1]); }, { "47 86 15 01 0C" } },
        { "the output tree clicked", [this] { OperatorClick(mul->tvOut->viewport(), QPoint(8, 8)); }, {} },
        { "slot 1, then a program of the input tree clicked",
          [this] {
              ClickSlotList(mul->cbChSel[0]);
              QTreeWidgetItem* program = mul->TreeView1->topLevelItem(0)->child(1);
              ASSERT_NE(program, nullptr);
              OperatorClickItem(mul->TreeView1, program);
          },
          {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        if (HasFatalFailure())
            return;
        devicemarker::Forget(dev);
        OperatorClick(mul->btnParse);
        EXPECT_EQ(Taken(dev, kD86CmdParseInput), c.parsed);
        EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        seams.messages.clear();
    }
}

// The slot chosen belongs to the device shown: the next device, shown and read, has none
// chosen until the operator clicks one of its slot lists, and no Parse reaches either device.
TEST_F(D86Clicks, ADeviceShownAfterAnotherHasNoSlotChosen)
{
    StartOnTheDevice();
    ShowTheMultiplexer();
    if (HasFatalFailure())
        return;
    ClickSlotList(mul->cbChSel[1]);
    OperatorClick(mul->btnParse);
    EXPECT_EQ(Taken(a.dev, kD86CmdParseInput), (std::vector<std::string> { "47 86 15 01 0C" }));

    Select(1);
    ShowTheMultiplexer("CH07");
    if (HasFatalFailure())
        return;
    OperatorClick(mul->btnParse);
    EXPECT_TRUE(Taken(a.dev, kD86CmdParseInput).empty());
    EXPECT_TRUE(Taken(b.dev, kD86CmdParseInput).empty());
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();

    ClickSlotList(mul->cbChSel[1]);
    OperatorClick(mul->btnParse);
    EXPECT_EQ(Taken(b.dev, kD86CmdParseInput), (std::vector<std::string> { "47 86 15 01 07" }));
}

// Parse waits for the device under the progress dialog, which says what it waits for: its
// title names the input, its text the card, the input and the device. A device that does not
// answer is said once, when the wait ends; nothing else is asked.
TEST_F(D86Clicks, ParseSaysWhatItWaitsForAndThatNobodyAnswered)
{
    StartOnTheDevice();
    ShowTheMultiplexer();
    if (HasFatalFailure())
        return;
    TfrmProgress* dialog = frmProgress;
    ASSERT_NE(dialog, nullptr);
    a.mux.Silence(kD86CmdParseInput);
    // Long enough to look at the dialog; the device's own wait is ten seconds.
    mul->ParseTimeoutMs = 1500;
    ClickSlotList(mul->cbChSel[0]);
    devicemarker::Forget(dev);
    const auto parseReached = [this] {
        for (const devsim::Datagram& d : dev.Received())
            if (devsim::StartsWith(d.bytes, Bytes { 0x47, 0x86, kD86CmdParseInput }))
                return true;
        return false;
    };
    QString title;
    QString text;
    OperatorScript op;
    op.When([&] { return parseReached() && dialog->isVisible(); },
            [&] {
                title = dialog->windowTitle();
                text = dialog->lblText->text();
            });
    OperatorClick(mul->btnParse);
    EXPECT_TRUE(op.Done());
    EXPECT_EQ(title, QStringLiteral("Parse CH03"));
    EXPECT_EQ(text, QStringLiteral("Card 1, CH03: the device looks for the input's programs. ")
                        + DeviceWaitText(QString::fromStdString(dev.Ip())));
    EXPECT_TRUE(text.contains(QString::fromStdString(dev.Ip()))) << text.toStdString();
    EXPECT_FALSE(dialog->isVisible());
    const std::vector<std::string> asked = devicemarker::SentHexBeforeMarker(dev);
    EXPECT_EQ(asked, std::vector<std::string> { "47 86 15 01 03" });
    EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
}

// A new transparent entry opens empty: OK on it as it opens sends nothing and names the
// source; OK once the operator typed the source and both PIDs sends them byte for byte.
TEST_F(D86Clicks, AnAddedTransparentEntryGoesOutOnlyAsTheOperatorTypedIt)
{
    StartOnTheDevice();
    ShowTheMultiplexer();
    if (HasFatalFailure())
        return;
    ClickTab(mul->PageControl1, mul->tabTransparentTransmit);
    devicemarker::Forget(dev);
    const struct {
        const char* what;
        Typed typed;
        QString said;
        std::vector<std::string> sent;
    } cases[] = {
        { "OK as it opens", { "", "", "" }, "Source: nothing is entered. Enter a value.", {} },
        { "a PID left empty", { "3", "0100", "" }, "New PID(0x): nothing is entered. Enter a value.", {} },
        { "all typed", { "3", "0100", "0200" }, "", { "47 86 11 01 01 03 01 00 02 00" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AddTyping(seams, mul->fmTransparentTransmit1->btnAdd, c.typed), (QStringList { "", "", "" }));
        EXPECT_EQ(Taken(dev, kD86CmdAddTransparent), c.sent);
        EXPECT_EQ(seams.messages, c.said.isEmpty() ? QStringList {} : QStringList { c.said });
        seams.messages.clear();
    }
    QTreeWidget* rows = mul->fmTransparentTransmit1->lvTransparentTransmit;
    ASSERT_EQ(rows->topLevelItemCount(), 1);
    EXPECT_EQ(rows->topLevelItem(0)->text(1) + " " + rows->topLevelItem(0)->text(2), "0x0100 0x0200");
}

// The IP gateway multiplexer (0x69) opens the same dialog for its list's own Add: empty, OK
// as it opens adds no row and names the input channel; typed, the row takes what was typed,
// and Modify shows the row's own values.
class D69Clicks : public Clicks {};

TEST_F(D69Clicks, AnAddedTransparentRowTakesOnlyWhatTheOperatorTyped)
{
    devsim::FakeDevice dev { "127.0.0.63" };
    WriteFile("InfoTree.bin", TreeFile(TreeRecord(kFreqPointType, "Hall", "", 0, 1)
                                       + TreeRecord(0x69, "Gateway", QByteArray::fromStdString(dev.Ip()), dev.Port(), 0)));
    Start();
    form->resize(1600, 1000);
    form->show();
    auto* node = static_cast<TDevTreeItem*>(form->TreeView1->topLevelItem(0)->child(0));
    MarkOnline(node);
    form->TreeView1->expandAll();
    OperatorClickItem(form->TreeView1, node);
    auto* page = dynamic_cast<TfmD69*>(form->MadeDevicePage(0x69));
    ASSERT_NE(page, nullptr);
    ClickTab(page->pgcIpDecoder, page->tabTransparentTransmit);
    TfmTransparentTransmit* list = page->fmTransparentTransmit1;
    QTreeWidget* rows = list->lvTransparentTransmit;
    ASSERT_EQ(rows->topLevelItemCount(), 0);

    const struct {
        const char* what;
        Typed typed;
        QString said;
    } cases[] = {
        { "OK as it opens", { "", "", "" }, "Input Channel: nothing is entered. Enter a value." },
        { "a PID left empty", { "3", "", "0200" }, "Old PID(0x): nothing is entered. Enter a value." },
        { "all typed", { "3", "0100", "0200" }, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AddTyping(seams, list->btnAdd, c.typed), (QStringList { "", "", "" }));
        EXPECT_EQ(seams.messages, c.said.isEmpty() ? QStringList {} : QStringList { c.said });
        EXPECT_EQ(rows->topLevelItemCount(), c.said.isEmpty() ? 1 : 0);
        seams.messages.clear();
    }
    ASSERT_EQ(rows->topLevelItemCount(), 1);
    EXPECT_EQ(rows->topLevelItem(0)->text(0) + " " + rows->topLevelItem(0)->text(1) + " " + rows->topLevelItem(0)->text(2),
              "3 0x0100 0x0200");

    QStringList modified;
    seams.modal = [&](QDialog* d) {
        auto* dialog = static_cast<TfrmTransparentTransmitTpl*>(d);
        modified = { dialog->edtInChId->text(), dialog->edtOldPid->text(), dialog->edtNewPid->text() };
        return int(QDialog::Rejected);
    };
    OperatorClickItem(rows, rows->topLevelItem(0));
    OperatorClick(list->btnModify);
    EXPECT_EQ(modified, (QStringList { "3", "0100", "0200" }));
    // The dialog's answers send nothing on this page: the table goes with Set.
    EXPECT_TRUE(devicemarker::SentBeforeMarker(dev, Hex("47 69")).empty());
}

} // namespace
