// The console as an operator meets it: a tree holding one device of every kind, each
// answered by a fake device of its own. Selecting the devices in turn shows each kind's
// page, and the page's first read reaches the selected device. A device that does not
// answer, or answers wrongly, costs the operator no box on its selection: a box there
// would hold the next click on the tree.
#include "support/EveryKindWindow.h"

#include "DEVFRAME/DevRegistry.h"
#include "dialogs/DeviceDialogs.h"
#include "DEVFRAME/DeviceTimeouts.h"
#include "platform/core/Registry.h"
#include "mainwindow/BuiltInTab.h"
#include "mainwindow/SelectionKinds.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"
#include "platform/gui/ObjectChain.h"
#include "support/EveryKind.h"
#include "support/PostInput.h"
#include "support/Prefix.h"
#include "z/udp.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QStackedWidget>
#include <QThread>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <set>

namespace mwtest {
namespace {

using devsim::ToHex;
using everykind::Answers;
using everykind::Describe;
using everykind::DeviceKind;
using everykind::KindDevice;
using everykind::kKinds;
using everykind::IsVersionQuery;

// The requests from `from` on, without the window's version queries.
std::vector<Bytes> PageRequests(const std::vector<Bytes>& all, size_t from)
{
    std::vector<Bytes> page;
    for (size_t i = from; i < all.size(); ++i)
        if (!IsVersionQuery(all[i]))
            page.push_back(all[i]);
    return page;
}

class Console : public EveryKindWindow {
protected:

    // The i-th device is selected and its page shows.
    bool Shown(size_t i) const
    {
        return form->SelectedNode() == Node(i) && CurrentSheet()
            && CurrentSheet()->objectName().toStdString() == kKinds[i].sheet;
    }
    size_t IndexOfType(int treeType) const
    {
        for (size_t i = 0; i < std::size(kKinds); ++i)
            if (kKinds[i].treeType == treeType)
                return i;
        return 0;
    }

    // The tree types whose page this console has (made now when it was not yet).
    bool HasPage(int type) const { return form->MakeDevicePage(type); }

    // Selects the i-th device, checks that its page shows and that the page's first read
    // reaches the device, pressing the row's button first where the operator reads.
    void SelectAndCheck(size_t i)
    {
        const DeviceKind& k = kKinds[i];
        KindDevice& dev = *devices[i];
        const qsizetype messagesBefore = seams.messages.size();
        Click(Node(i));
        ASSERT_NE(CurrentSheet(), nullptr);
        EXPECT_EQ(CurrentSheet()->objectName().toStdString(), k.sheet);
        EXPECT_TRUE(VisibleSheets().contains(k.sheet)) << VisibleSheets().join(' ').toStdString();
        if (!k.firstRead) {
            // The page took the line address: a text it cannot use would show "Choose Error".
            EXPECT_EQ(seams.messages.mid(messagesBefore), QStringList {});
            return;
        }

        // The window refines a shared tree type by two probes before anything else.
        size_t selectionStart = 0;
        if (k.probe) {
            const std::vector<Bytes> all = dev.Requests();
            ASSERT_GE(all.size(), 2u);
            EXPECT_EQ(all[0], Hex(k.probe));
            EXPECT_EQ(all[1], Hex(k.probe));
            selectionStart = 2;
        }

        size_t pressedAt = selectionStart;
        if (k.press) {
            // The encoder tabs are read with the window's own Refresh, beside the sheet (the
            // window's dialogs have buttons of that name too, hidden).
            QList<QAbstractButton*> buttons = CurrentSheet()->findChildren<QAbstractButton*>(k.press);
            if (buttons.isEmpty())
                for (QAbstractButton* b : form->findChildren<QAbstractButton*>(k.press))
                    if (b->isVisible())
                        buttons.push_back(b);
            ASSERT_EQ(buttons.size(), 1) << k.press;
            ASSERT_TRUE(buttons.front()->isEnabled()) << k.press;
            pressedAt = dev.Count();
            buttons.front()->click();
        }
        ASSERT_TRUE(RunUntil([&] { return !PageRequests(dev.Requests(), pressedAt).empty(); }))
            << "nothing reached the device";
        const std::vector<Bytes> all = dev.Requests();
        // The first request of the page at all: a page that reads by itself on activation
        // where its kind does not would show here.
        const Bytes first = PageRequests(all, selectionStart).front();
        const Prefix firstRead(k.firstRead);
        EXPECT_TRUE(firstRead.Matches(first)) << ToHex(first) << ", expected " << k.firstRead;
        if (k.press) {
            const Bytes afterPress = PageRequests(all, pressedAt).front();
            EXPECT_TRUE(firstRead.Matches(afterPress)) << ToHex(afterPress);
        }
    }

    void ClickThroughPolls(size_t from, size_t to);
    void SelectEachKindToTheEndOfItsReads(size_t from, size_t to, qsizetype boxes);
    void SelectEachKindOfHalf(Answers answers, int half);
    void CommandsAfterTheAnalogModulator(int half);

    // How many boxes, file dialogs and modal dialogs the seams answered so far; none came up
    // since `from`.
    struct DialogCount {
        qsizetype messages = 0;
        size_t files = 0;
        int modals = 0;
    };
    DialogCount DialogsSoFar() const { return { seams.messages.size(), seams.fileRequests.size(), seams.modalCount }; }
    void ExpectNoDialogSince(const DialogCount& from) const
    {
        EXPECT_EQ(seams.messages.size(), from.messages)
            << "boxes: " << seams.messages.mid(from.messages).join(" | ").toStdString();
        EXPECT_EQ(seams.fileRequests.size(), from.files) << "a file dialog came up";
        EXPECT_EQ(seams.modalCount, from.modals) << "a modal dialog came up";
    }

};

// The kinds run through here are the kinds the window shows something for: a tab, by its
// table of kinds, or a page it makes for the type. A kind the window learns is met here,
// and a row here names a kind the window shows.
TEST_F(Console, TheKindsRunThroughAreTheKindsTheWindowShows)
{
    Start();
    std::set<int> shown = everykind::TypesShowingATab();
    for (int type = 0; type < 256; ++type)
        if (form->DevicePage(type))
            shown.insert(type);
    std::set<int> rows;
    for (const DeviceKind& kind : kKinds)
        EXPECT_TRUE(rows.insert(kind.treeType).second) << "two rows for " << Describe(kind);
    EXPECT_EQ(rows, shown);
}

TEST_F(Console, EveryKindShowsItsPageAndItsFirstReadReachesTheDevice)
{
    StartWithEveryKind();
    if (HasFatalFailure())
        return;
    for (size_t i = 0; i < std::size(kKinds); ++i) {
        SCOPED_TRACE(Describe(kKinds[i]));
        SelectAndCheck(i);
    }
}

// Every device silent to the pages' requests (a firewall, a device rebooting): each
// selection is taken at the first click on the tree, whatever the page shown before waits
// for (its reads are given up), and the console runs through every kind in turn.
TEST_F(Console, WithEveryDeviceSilentEachSelectionIsTakenAtTheFirstClick)
{
    StartWithEveryKind(Answers::Silent);
    if (HasFatalFailure())
        return;
    const size_t n = std::size(kKinds);
    std::vector<int> clicks(n, 0);
    OperatorScript op;
    for (size_t i = 0; i < n; ++i)
        op.When([this, i] { return i == 0 || Shown(i - 1); },
                [this, i, &clicks] {
                    ++clicks[i];
                    PostTreeClick(form->TreeView1, Node(i));
                });
    ASSERT_TRUE(RunUntil([&] { return op.Done() && Shown(n - 1); }, 110000))
        << "stuck after " << Describe(kKinds[op.StepsTaken() - 1]);
    for (size_t i = 0; i < n; ++i)
        EXPECT_EQ(clicks[i], 1) << Describe(kKinds[i]);
    ExpectNoDialogSince({});
}

// Each kind of [from, to) selected in turn, and its page's own reads (on selection, not
// the operator's) left to run to their end: no file dialog or modal dialog comes up, and
// at most `boxes` message boxes per selection.
void Console::SelectEachKindToTheEndOfItsReads(size_t from, size_t to, qsizetype boxes)
{
    for (size_t i = from; i < to; ++i) {
        SCOPED_TRACE(Describe(kKinds[i]));
        const DialogCount before = DialogsSoFar();
        PostTreeClick(form->TreeView1, Node(i));
        ASSERT_TRUE(RunUntil([&] { return Shown(i) && !AnyDeviceCallInFlight(); }, 110000));
        // What the selection left for the event loop runs too.
        QCoreApplication::processEvents();
        ASSERT_TRUE(RunUntil([] { return !AnyDeviceCallInFlight(); }, 110000));
        EXPECT_LE(seams.messages.size() - before.messages, boxes)
            << "boxes: " << seams.messages.mid(before.messages).join(" | ").toStdString();
        EXPECT_EQ(seams.fileRequests.size(), before.files) << "a file dialog came up";
        EXPECT_EQ(seams.modalCount, before.modals) << "a modal dialog came up";
    }
}

// The devices answer as `answers` says, and the kinds of one half are selected; a silent
// device's selection shows no box, one that answered short or wrong one at most.
void Console::SelectEachKindOfHalf(Answers answers, int half)
{
    if (answers == Answers::Silent) {
        // The time-outs the console stores, as short as they go: the silent reads run out soon.
        Registry reg;
        for (DeviceTimeout t : kAllDeviceTimeouts)
            reg.WriteInteger(QString::fromLatin1(DeviceTimeoutSettingName(t)), 1000);
        reg.Flush();
    }
    StartWithEveryKind(answers);
    if (HasFatalFailure())
        return;
    const size_t middle = std::size(kKinds) / 2;
    SelectEachKindToTheEndOfItsReads(half == 0 ? 0 : middle, half == 0 ? middle : std::size(kKinds),
                                     answers == Answers::Silent ? 0 : 1);
}

TEST_F(Console, NoSelectionOfASilentDeviceOfTheFirstHalfShowsABox) { SelectEachKindOfHalf(Answers::Silent, 0); }
TEST_F(Console, NoSelectionOfASilentDeviceOfTheSecondHalfShowsABox) { SelectEachKindOfHalf(Answers::Silent, 1); }
TEST_F(Console, ASelectionOfADeviceAnsweringShortOfTheFirstHalfShowsOneBoxAtMost)
{
    SelectEachKindOfHalf(Answers::Echo, 0);
}
TEST_F(Console, ASelectionOfADeviceAnsweringShortOfTheSecondHalfShowsOneBoxAtMost)
{
    SelectEachKindOfHalf(Answers::Echo, 1);
}
TEST_F(Console, ASelectionOfADeviceAnsweringWrongOfTheFirstHalfShowsOneBoxAtMost)
{
    SelectEachKindOfHalf(Answers::Wrong, 0);
}
TEST_F(Console, ASelectionOfADeviceAnsweringWrongOfTheSecondHalfShowsOneBoxAtMost)
{
    SelectEachKindOfHalf(Answers::Wrong, 1);
}

// The toolbar's and the menus' commands that go to a device, as the window leaves them:
// each one's name, whether it is enabled, and its tooltip.
std::vector<std::string> DeviceCommandStates(const TForm1& form)
{
    std::vector<std::string> states;
    for (const QToolButton* b : { form.SpeedButton3, form.SpeedButton4, form.SpeedButton8, form.SpeedButton7 })
        states.push_back(b->objectName().toStdString() + (b->isEnabled() ? " on: " : " off: ")
                         + b->toolTip().toStdString());
    for (const QAction* a : { form.N2, form.N3, form.N4, form.N19 })
        states.push_back(a->objectName().toStdString() + (a->isEnabled() ? " on: " : " off: ")
                         + a->toolTip().toStdString());
    return states;
}

// The Analog Modulator greys the commands that go to a device over the network. The kind
// shown after it gets its commands as its own selection gives them from what the Analog
// Modulator's selection set, the same as after a kind of the network whose selection sets
// the same (a page the window registers: the same steps but the address caption): none
// stays greyed, none keeps the serial line's tooltip. Each kind of one half is selected
// after such a kind, and after the Analog Modulator, each time from the kind before it in
// the table.
void Console::CommandsAfterTheAnalogModulator(int half)
{
    const size_t analog = IndexOfType(kAnalogModulatorType);
    ASSERT_EQ(kKinds[analog].treeType, kAnalogModulatorType);
    const SelectionKind* analogRow = SelectionKindOf(kAnalogModulatorType);
    ASSERT_NE(analogRow, nullptr);
    const auto withoutCaption = [](const SelectionKind& kind) {
        std::vector<SelectStep> steps;
        for (SelectStep step : kind.steps)
            if (step != SelectStep::IpCaption)
                steps.push_back(step);
        return steps;
    };
    ASSERT_EQ(withoutCaption(*analogRow), withoutCaption(RegisteredPageKind()))
        << "the Analog Modulator's selection no longer sets the commands as a registered page's does";
    // Two kinds of registered pages: the one not being compared stands in for the Analog
    // Modulator.
    std::vector<size_t> registered;
    for (size_t i = 0; i < std::size(kKinds) && registered.size() < 2; ++i)
        if (!SelectionKindOf(kKinds[i].treeType) && !kKinds[i].lineAddress)
            registered.push_back(i);
    ASSERT_EQ(registered.size(), 2u);

    StartWithEveryKind();
    if (HasFatalFailure())
        return;
    const auto select = [&](size_t i) {
        Click(Node(i));
        ASSERT_TRUE(Shown(i));
        ASSERT_TRUE(RunUntil([] { return !AnyDeviceCallInFlight(); }, 110000));
        QCoreApplication::processEvents();
    };
    const size_t n = std::size(kKinds);
    const size_t middle = n / 2;
    int compared = 0;
    for (size_t i = half == 0 ? 0 : middle; i < (half == 0 ? middle : n); ++i) {
        if (i == analog)
            continue;
        SCOPED_TRACE(Describe(kKinds[i]));
        const size_t standIn = registered[0] == i ? registered[1] : registered[0];
        size_t before = (i + n - 1) % n;
        if (before == analog)
            before = (before + n - 1) % n;
        select(before);
        select(standIn);
        select(i);
        const std::vector<std::string> afterNetwork = DeviceCommandStates(*form);
        select(before);
        select(analog);
        for (const std::string& state : DeviceCommandStates(*form))
            EXPECT_NE(state.find(" off: Not for the Analog Modulator"), std::string::npos) << state;
        select(i);
        EXPECT_EQ(DeviceCommandStates(*form), afterNetwork);
        ++compared;
    }
    EXPECT_GE(compared, int(middle) - 1);
}

TEST_F(Console, TheFirstHalfOfTheKindsGetsItsOwnCommandsAfterTheAnalogModulator)
{
    CommandsAfterTheAnalogModulator(0);
}
TEST_F(Console, TheSecondHalfOfTheKindsGetsItsOwnCommandsAfterTheAnalogModulator)
{
    CommandsAfterTheAnalogModulator(1);
}

// Each selection, the first of its kind (the page is made) and a later one (the page is
// kept), leaves its page laid out when the click's handling returns: no layout request of
// the window is left for a later turn of the loop, where each would paint the page again.
TEST_F(Console, EachSelectionLeavesItsPageLaidOutWhenTheClickReturns)
{
    StartWithEveryKind();
    if (HasFatalFailure())
        return;
    // Layout requests of the window's widgets delivered while it counts.
    struct LayoutRequests : QObject {
        QWidget* window = nullptr;
        int count = 0;
        bool eventFilter(QObject* receiver, QEvent* e) override
        {
            if ((e->type() == QEvent::LayoutRequest || e->type() == QEvent::PolishRequest) && receiver->isWidgetType()
                && static_cast<QWidget*>(receiver)->window() == window)
                ++count;
            return false;
        }
    } left;
    left.window = form.get();
    // Connected after the window's own handler: runs as soon as the selection returns, and
    // delivers whatever layout requests it left.
    int handled = 0;
    QObject::connect(form->TreeView1, &QTreeWidget::itemClicked, form.get(), [&] {
        ++handled;
        qApp->installEventFilter(&left);
        for (int round = 0; round < 4; ++round) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        }
        qApp->removeEventFilter(&left);
    });
    QTreeWidgetItem* hall = form->TreeView1->topLevelItem(0);
    for (size_t i = 0; i < std::size(kKinds); ++i) {
        SCOPED_TRACE(Describe(kKinds[i]));
        for (const char* when : { "first", "later" }) {
            for (QTreeWidgetItem* node : { static_cast<QTreeWidgetItem*>(Node(i)), hall }) {
                const int handledBefore = handled;
                left.count = 0;
                PostTreeClick(form->TreeView1, node);
                ASSERT_TRUE(RunUntil([&] { return handled > handledBefore && !AnyDeviceCallInFlight(); }, 110000));
                if (node != hall) {
                    EXPECT_TRUE(Shown(i)) << when;
                    EXPECT_EQ(left.count, 0) << when << " selection: layout requests left for the loop";
                }
            }
        }
    }
}

// A page's reads when it is shown are one sequence: however many calls it makes, the page
// is made busy (disabled) once per selection, and is live again when the selection is done.
// Each round of disabling and enabling would re-style every control of the page.
TEST_F(Console, EachSelectionMakesItsPageBusyOnceHoweverManyCallsItsReadsTake)
{
    // Short answers: a read that got one goes on with the next (no read is silent).
    StartWithEveryKind(Answers::Echo);
    if (HasFatalFailure())
        return;
    // The parts of the window that a call makes busy: the device pages, and the sheets of
    // the window's own tabs.
    struct Disables : QObject {
        QWidget* pages = nullptr;
        std::map<QWidget*, int> count;
        bool eventFilter(QObject* receiver, QEvent* e) override
        {
            if (e->type() != QEvent::EnabledChange || !receiver->isWidgetType())
                return false;
            auto* w = static_cast<QWidget*>(receiver);
            QWidget* stack = w->parentWidget();
            const bool sheet = qobject_cast<QStackedWidget*>(stack) && stack->parentWidget() == pages;
            const bool scope = sheet || w->property(kBusyScopeProperty).toBool();
            if (scope && !w->isEnabled() && IsInside(w, pages))
                ++count[w];
            return false;
        }
    } disables;
    disables.pages = form->PageControl1;
    qApp->installEventFilter(&disables);
    int severalTimes = 0;
    for (size_t i = 0; i < std::size(kKinds); ++i) {
        SCOPED_TRACE(Describe(kKinds[i]));
        for (const char* when : { "first", "later" }) {
            for (QTreeWidgetItem* node : { static_cast<QTreeWidgetItem*>(Node(i)), form->TreeView1->topLevelItem(0) }) {
                disables.count.clear();
                const size_t before = devices[i]->Count();
                PostTreeClick(form->TreeView1, node);
                ASSERT_TRUE(RunUntil([&] { return form->SelectedNode() == node && !AnyDeviceCallInFlight(); }, 110000));
                QCoreApplication::processEvents();
                if (node == form->TreeView1->topLevelItem(0))
                    continue;
                ASSERT_TRUE(Shown(i)) << when;
                for (const auto& [w, n] : disables.count)
                    EXPECT_LE(n, 1) << when << " selection: " << w->objectName().toStdString() << " disabled " << n
                                    << " times";
                EXPECT_TRUE(CurrentSheet()->isEnabled()) << when;
                if (devices[i]->Count() - before > 2)
                    ++severalTimes;
            }
        }
    }
    qApp->removeEventFilter(&disables);
    // The table holds pages that read several times when they are shown.
    EXPECT_GT(severalTimes, 0);
}

// A page is painted once, as its selection leaves it; but a selection that waits for a
// silent device paints the new page while it waits, not the page shown before it.
TEST_F(Console, ASelectionWaitingForASilentDevicePaintsItsPageWhileItWaits)
{
    StartWithEveryKind(Answers::Silent);
    if (HasFatalFailure())
        return;
    // A kind whose page reads by itself when selected.
    size_t i = 0;
    while (i < std::size(kKinds) && (!kKinds[i].firstRead || kKinds[i].press || kKinds[i].probe))
        ++i;
    ASSERT_LT(i, std::size(kKinds));
    SCOPED_TRACE(Describe(kKinds[i]));
    struct PaintWatch : QObject {
        QString sheet;
        bool paintedWhileWaiting = false;
        bool eventFilter(QObject* receiver, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && AnyDeviceCallInFlight())
                for (QObject* o = receiver; o && !paintedWhileWaiting; o = o->parent())
                    paintedWhileWaiting = o->objectName() == sheet;
            return false;
        }
    } watch;
    watch.sheet = QString::fromLatin1(kKinds[i].sheet);
    qApp->installEventFilter(&watch);
    OperatorScript op;
    op.When([] { return true; }, [&] { PostTreeClick(form->TreeView1, Node(i)); })
        .When([&] { return watch.paintedWhileWaiting; }, [&] { PostKey(form->TreeView1, Qt::Key_Escape); });
    // The read waits until the Escape ends it, however slowly the machine runs.
    SetReplyWaitFloorMs(60000);
    const bool done = RunUntil([&] { return op.Done() && Shown(i) && !AnyDeviceCallInFlight(); }, 110000);
    SetReplyWaitFloorMs(0);
    qApp->removeEventFilter(&watch);
    EXPECT_TRUE(done);
    EXPECT_TRUE(watch.paintedWhileWaiting) << "the page was not painted while its read waited";
}

// A page that polls a silent device (its poll timers made quick): twenty clicks on the
// tree, between it and a page that reads nothing by itself, are each taken, while the
// page's polls are out.
// (The kinds in two halves, each a test of its own.)
void Console::ClickThroughPolls(size_t from, size_t to)
{
    StartWithEveryKind(Answers::Silent);
    if (HasFatalFailure())
        return;
    const size_t quiet = IndexOfType(0x62);  // reads only when the operator asks
    int polled = 0;
    for (size_t i = from; i < to; ++i) {
        if (i == quiet || !kKinds[i].firstRead)
            continue;
        SCOPED_TRACE(Describe(kKinds[i]));
        // Selected, its own reads at selection given up with Escape, its poll timers made
        // quick: a page whose poll does not run on the sheet it opens with is left out.
        QWidget* sheet = nullptr;
        int looks = 0;
        bool polling = false;
        OperatorScript select;
        select.When([] { return true; }, [&] { PostTreeClick(form->TreeView1, Node(i)); })
            .When([&] { return Shown(i); },
                  [&] {
                      sheet = CurrentSheet();
                      for (QTimer* t : sheet->findChildren<QTimer*>())
                          if (t->interval() >= 100)
                              t->setInterval(20);
                      PostKey(form->TreeView1, Qt::Key_Escape);
                  })
            .When([&] { return DevicePollInFlight(sheet) || ++looks > 100; },
                  [&] { polling = DevicePollInFlight(sheet); });
        ASSERT_TRUE(RunUntil([&] { return select.Done(); }, 110000));
        if (!polling)
            continue;
        ++polled;
        int taken = 0;
        OperatorScript op;
        for (int c = 0; c < 20; ++c) {
            const size_t target = c % 2 == 0 ? quiet : i;
            op.When([this, c, i, quiet] { return Shown(c % 2 == 0 ? i : quiet); },
                    [this, target, &taken] {
                        ++taken;
                        PostTreeClick(form->TreeView1, Node(target));
                    });
        }
        // The page's own reads at its last selection are given up, as they were at the first.
        op.When([this, i] { return Shown(i); }, [this] { PostKey(form->TreeView1, Qt::Key_Escape); });
        ASSERT_TRUE(RunUntil([&] { return op.Done() && Shown(i); }, 110000));
        EXPECT_EQ(taken, 20);
    }
    EXPECT_GT(polled, 0) << "no page polled its device";
}

TEST_F(Console, ClicksOnTheTreeAreTakenWhilePollsWaitForSilentDevicesOfTheFirstHalf)
{
    ClickThroughPolls(0, std::size(kKinds) / 2);
}

TEST_F(Console, ClicksOnTheTreeAreTakenWhilePollsWaitForSilentDevicesOfTheSecondHalf)
{
    ClickThroughPolls(std::size(kKinds) / 2, std::size(kKinds));
}

// The pages that show a stored time-out in a box of their own, and the setting each shows
// (in seconds).
const struct {
    int treeType;
    const char* edit;
    DeviceTimeout timeout;
} kTimeoutEdits[] = {
    { 2, "edtOut2MuxTimeout", DeviceTimeout::Out2Mux },
    { 12, "edtText2OutMuxTimeout", DeviceTimeout::Out2TextMux },
    { 8, "edtScramblerParseTimeout", DeviceTimeout::ScramblerParse },
    { 11, "edtMuxTimeout", DeviceTimeout::Out4Mux },
    { 15, "edtMuxTimeout", DeviceTimeout::Out4Mux },
    { 0x60, "edtMuxTimeout", DeviceTimeout::Out4Mux },
    { 16, "edtTransMux_Timeout", DeviceTimeout::TransMux },
};

// No page exists before its kind is first selected; each is made then, with what the start
// set up (the stored time-outs, the page's own set-up, its caption), shows as a page made
// at start would, and is kept: a later selection of its kind shows the same sheet.
TEST_F(Console, EachPageIsMadeAtItsFirstSelectionWithTheSettingsOfTheStart)
{
    {
        Registry reg;
        int seconds = 21;
        for (const auto& e : kTimeoutEdits)
            reg.WriteInteger(QString::fromLatin1(DeviceTimeoutSettingName(e.timeout)), 1000 * seconds++);
        reg.Flush();
    }
    StartWithEveryKind();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(form->PageControl1->count(), 1) << "nothing but the Freq Point tab at start";
    for (const DeviceKind& k : kKinds)
        EXPECT_EQ(form->PageControl1->findChild<QWidget*>(k.sheet), nullptr) << Describe(k);

    std::map<std::string, QWidget*> sheets;
    int timeoutBoxes = 0;
    // A page wider than those before it takes its room from the window, never from the tree
    // the operator clicks next.
    const int treeWidth = form->TreeView1->width();
    for (size_t i = 0; i < std::size(kKinds); ++i) {
        const DeviceKind& k = kKinds[i];
        SCOPED_TRACE(Describe(k));
        EXPECT_EQ(form->TreeView1->width(), treeWidth);
        const int before = form->PageControl1->count();
        // Made already when its tab is made with another kind's (the encoders, the
        // four-output multiplexer and ASI splitter).
        QWidget* existing = form->PageControl1->findChild<QWidget*>(k.sheet);
        // Taken once the reads the page before started on its own selection have ended.
        Click(Node(i));
        ASSERT_TRUE(RunUntil([&] { return Shown(i); }));
        QWidget* sheet = CurrentSheet();
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(sheet->objectName().toStdString(), k.sheet);
        EXPECT_TRUE(VisibleSheets().contains(k.sheet));
        EXPECT_EQ(form->PageControl1->tabText(form->PageControl1->indexOf(sheet)), DevTypeName(k.treeType));
        if (existing) {
            // Nothing new is made for it.
            EXPECT_EQ(existing, sheet);
            EXPECT_EQ(form->PageControl1->count(), before);
        } else {
            EXPECT_GT(form->PageControl1->count(), before);
        }
        sheets[k.sheet] = sheet;
        for (const auto& e : kTimeoutEdits) {
            if (e.treeType != k.treeType)
                continue;
            const QList<QLineEdit*> edits = sheet->findChildren<QLineEdit*>(e.edit);
            ASSERT_EQ(edits.size(), 1) << e.edit;
            ++timeoutBoxes;
            EXPECT_EQ(edits.front()->text(), QString::number(DeviceTimeoutMs(e.timeout) / 1000)) << e.edit;
            EXPECT_GE(DeviceTimeoutMs(e.timeout), 21000) << e.edit << ": the stored value, not the default";
        }
    }
    EXPECT_EQ(timeoutBoxes, int(std::size(kTimeoutEdits)));

    // Selected again after every other kind: the page made the first time is the one shown.
    const int made = form->PageControl1->count();
    for (size_t i = 0; i < std::size(kKinds); ++i) {
        SCOPED_TRACE(Describe(kKinds[i]));
        Click(Node(i));
        ASSERT_TRUE(RunUntil([&] { return Shown(i); }));
        EXPECT_EQ(CurrentSheet(), sheets[kKinds[i].sheet]);
    }
    EXPECT_EQ(form->PageControl1->count(), made);
}

// The table keeps up with the console: every kind it lists is one Add Equipment offers,
// and every kind offered has its page and its row.
TEST_F(Console, EveryOfferedKindHasItsPageAndItsRow)
{
    Start();
    std::set<int> offered;
    for (int i = 0; i < GetDevCount(); ++i)
        offered.insert(GetDevType(i));
    std::set<int> listed;
    for (const DeviceKind& k : kKinds) {
        listed.insert(k.treeType);
        EXPECT_TRUE(offered.count(k.treeType)) << Describe(k) << " is not offered";
    }
    // A kind without a page is not offered at all.
    for (int type : offered) {
        EXPECT_TRUE(HasPage(type)) << "tree type " << type << " is offered but has no page";
        EXPECT_TRUE(listed.count(type)) << "tree type " << type << " has no row";
    }
}

} // namespace
} // namespace mwtest
