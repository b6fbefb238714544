// What reaches a device that fails the console: the real window on a tree holding one device
// of every kind, every device silent, then answering short (its request echoed, nothing
// more), then answering wrong (another command's answer). No read can succeed, so no page
// holds a byte that came from its device. The operator selects each device and presses each
// of its page's write buttons with a real click (after typing a number into every empty
// edit, so that no button stops at an empty field), and:
//   - no write reaches the device but one made only of what the page shows (the row names
//     each such write and says why its bytes are the operator's);
//   - nothing follows a failed step: no write after a read in the same action (every read
//     fails), one step at most against a silent device, one write at most against a device
//     that refuses writes;
//   - one message box at most per click or tab chosen; none from the selection of a silent
//     device, one at most from a selection that got wrong answers.
// Every read button of every kind, pressed on a device that has gone silent, says once that
// the read failed. Every click is the operator's: through the window system at the button's
// place on the shown window, so the focus moves as with the mouse and a button no click can
// reach is named.
// The pages' clocks do not tick here: a monitor or lamp poll is no step of an action, and
// a tick landing inside a click (as it may on a loaded machine) would be counted as one.
#include "support/EveryKindWrites.h"

#include "platform/gui/ShownDevice.h"
#include "Partial/D78/D78Frame.h"
#include "z/ctrls/ExtrScrollBar.h"
#include "z/ctrls/IPEdit.h"
#include "z/ctrls/InputValue.h"
#include "z/ctrls/RadioGroup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>

#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>

namespace mwtest {
namespace {

using namespace kindwrites;

struct Case {
    Answers answers;
    int treeType;
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s_Type%02X", NameOf(info.param.answers), info.param.treeType);
    return text;
}

std::vector<Case> AllCases()
{
    std::vector<Case> cases;
    for (Answers answers : { Answers::Silent, Answers::Echo, Answers::Wrong })
        for (const KindWrites& row : kWrites)
            cases.push_back({ answers, row.treeType });
    return cases;
}

class WritesOfEveryKind : public EveryKindClicks, public ::testing::WithParamInterface<Case> {
protected:
    void TearDown() override
    {
        m_clocks.reset();  // before the window it watches goes
        EveryKindClicks::TearDown();
    }

    // The window on a device of every kind answering as the case says, wide enough for
    // every sheet's tabs to show side by side, the pages' clocks held; then the case's device
    // selected (the window's probes, the page's own reads). Its page's sheet, and its row in
    // `row`; null, with the failure recorded, where the case cannot go on.
    QWidget* StartAndSelect(const Case& c, const KindWrites** row)
    {
        const auto found = std::find_if(kWrites.begin(), kWrites.end(),
                                        [&](const KindWrites& r) { return r.treeType == c.treeType; });
        if (found == kWrites.end()) {
            ADD_FAILURE() << "no row for tree type " << c.treeType;
            return nullptr;
        }
        *row = &*found;
        StartWithEveryKind(c.answers, QSize(2400, 1200));
        if (HasFatalFailure())
            return nullptr;
        m_clocks.emplace(form->PageControl1);
        const size_t i = IndexOf(c.treeType);
        PostOperatorClickItem(form->TreeView1, Node(i));
        Settle();
        QWidget* sheet = CurrentSheet();
        if (!sheet || sheet->objectName() != kKinds[i].sheet) {
            ADD_FAILURE() << "the page did not show";
            return nullptr;
        }
        devices[i]->AnswerProbe(false);
        return sheet;
    }

    // The checks of one operator action that sent `sent` and showed `boxes` boxes.
    void CheckAction(const std::string& action, const KindWrites& row, const WriteButton* button,
                     const std::vector<Bytes>& sent, qsizetype boxes, Answers answers)
    {
        const std::vector<Prefix> reads = Prefixes(row.reads);
        const std::vector<Prefix> polls = Prefixes(row.polls);
        const std::vector<Prefix> allowed = Prefixes(button ? button->mayWrite : std::string());
        // A write the device never answers (it takes it, or restarts) fails no step.
        const bool awaited = !button || button->answered;
        int steps = 0;
        int writes = 0;
        bool readBefore = false;
        std::vector<Bytes> unshown;
        std::vector<Bytes> afterRead;
        for (const Bytes& d : sent) {
            if (MatchesAny(polls, d))
                continue;
            ++steps;
            if (MatchesAny(reads, d)) {
                readBefore = true;
                continue;
            }
            if (awaited)
                ++writes;
            else
                --steps;
            if (!MatchesAny(allowed, d))
                unshown.push_back(d);
            if (readBefore)
                afterRead.push_back(d);
        }
        const std::string where = action + ", the device " + NameOf(answers) + "; sent:" + AllShown(sent);
        EXPECT_TRUE(unshown.empty()) << where << "\n  writes of bytes the page does not show:" << AllShown(unshown);
        EXPECT_TRUE(afterRead.empty()) << where << "\n  writes after a read that failed:" << AllShown(afterRead);
        if (answers == Answers::Silent) {
            EXPECT_LE(steps, 1) << where << "\n  went on after a step the device did not answer";
        }
        if (answers == Answers::Wrong) {
            EXPECT_LE(writes, 1) << where << "\n  went on after a write the device refused";
        }
        EXPECT_LE(boxes, 1) << where << "\n  boxes: "
                            << seams.messages.mid(seams.messages.size() - boxes).join(" | ").toStdString();
    }

    // The page met again: a device of another kind shown between, then the case's device
    // selected again (its page's own reads go as the device now answers).
    void MeetAgain(const Case& c, QWidget* sheet)
    {
        const size_t i = IndexOf(c.treeType);
        const size_t between = IndexOf(c.treeType == 0x61 ? 0x62 : 0x61);
        const auto showing = [sheet] {
            for (const QWidget* w : sheet->findChildren<QWidget*>())
                if (const ShownDevice d = ShownDeviceOf(w); !d.ip.empty())
                    return std::optional<uint64_t>(d.showing);
            return std::optional<uint64_t>();
        };
        const std::optional<uint64_t> before = showing();
        // It shows its page and asks nothing more at once.
        devices[between]->SetAnswers(Answers::Echo);
        PostOperatorClickItem(form->TreeView1, Node(between));
        Settle();
        devices[i]->AnswerProbe(true);
        PostOperatorClickItem(form->TreeView1, Node(i));
        Settle();
        devices[i]->AnswerProbe(false);
        ASSERT_EQ(CurrentSheet(), sheet) << "the page did not show again";
        ASSERT_TRUE(before && showing() && *showing() != *before) << "the page was not met again";
    }

private:
    std::optional<PageClocksStopped> m_clocks;
};

TEST_P(WritesOfEveryKind, NothingUnreadIsWrittenAndEachClickShowsOneBoxAtMost)
{
    const Case c = GetParam();
    const KindWrites* row = nullptr;
    QWidget* sheet = StartAndSelect(c, &row);
    if (!sheet)
        return;
    const DeviceKind& kind = kKinds[IndexOf(c.treeType)];
    KindDevice& device = *devices[IndexOf(c.treeType)];
    // What the selection sent: the window's probes, the page's reads.
    {
        std::vector<Bytes> sent = TakeSent(device);
        // The window's type probes are its own.
        if (kind.probe) {
            ASSERT_GE(sent.size(), 2u);
            sent.erase(sent.begin(), sent.begin() + 2);
        }
        // A silent device shows the selection nothing at all; a wrong answer, one box.
        CheckAction("the selection", *row, nullptr, sent, seams.messages.size(), c.answers);
        if (c.answers == Answers::Silent) {
            EXPECT_TRUE(seams.messages.isEmpty()) << "boxes from the selection of a silent device: "
                                                  << seams.messages.join(" | ").toStdString();
        }
    }

    for (const WriteButton& b : row->buttons) {
        SCOPED_TRACE(b.path);
        // The tabs clicked on the way are actions of their own.
        qsizetype before = seams.messages.size();
        bool clicked = false;
        QAbstractButton* button = ShowButton(sheet, b.path, &clicked);
        ASSERT_NE(button, nullptr) << "no button " << b.path;
        if (BringToFront(button) || clicked)
            CheckAction(std::string("the tabs before ") + b.path, *row, nullptr, TakeSent(device),
                        seams.messages.size() - before, c.answers);
        ASSERT_TRUE(button->isVisible()) << b.path << " is not shown";
        FillEmptyEdits(sheet);

        before = seams.messages.size();
        const std::string action = std::string("a click on ") + b.path + (button->isEnabled() ? "" : " (disabled)");
        PostOperatorClick(button);
        Settle();
        CheckAction(action, *row, &b, TakeSent(device), seams.messages.size() - before, c.answers);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, WritesOfEveryKind, ::testing::ValuesIn(AllCases()), CaseName);

// --- a write takes only what its controls show -------------------------------------------

// The inputs of a page the operator gives a write its values with, by the way each shows a
// value: edits, lists (combo boxes and radio groups), radio sets, address edits and check
// boxes. A spin box and a slider always show a value (the edit beside a slider shows its
// position), and a table's rows are the list as it stands.
enum class InputKind { Edit, List, RadioSet, Address, Box };

const char* NameOf(InputKind k)
{
    switch (k) {
    case InputKind::Edit:
        return "edit";
    case InputKind::List:
        return "list";
    case InputKind::RadioSet:
        return "radio set";
    case InputKind::Address:
        return "address edit";
    case InputKind::Box:
        return "check box";
    }
    return "?";
}

// One input as the page shows it now; it can be given another value, be emptied (show no
// value) and be put back as it was. Its handlers do not run for any of these. A check box
// shows ticked or not whatever it holds: it shows no value while neither a read of the
// device nor the operator's click since the page showed the device gave it one, and only
// a new showing of the page takes that back (it has no `empty`).
struct Input {
    std::string name;  // its place on the sheet, one name for one input
    InputKind kind;
    bool none;  // it shows no value now
    QPointer<QWidget> control;
    std::function<void()> other;
    std::function<void()> empty;
    std::function<void()> back;
};

bool WithinKind(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const TIPEdit*>(p) || qobject_cast<const QAbstractSpinBox*>(p)
            || qobject_cast<const QComboBox*>(p) || qobject_cast<const TRadioGroup*>(p)
            || qobject_cast<const TExtrScrollBar*>(p))
            return true;
    return false;
}

// The page keeps the control from view on its sheet, or does not offer the sheet it is on
// (a sheet behind another tab is in view once its tab is clicked).
bool KeptFromView(const QWidget* w, const QWidget* sheet)
{
    for (const QWidget* p = w; p && p != sheet; p = p->parentWidget()) {
        const QWidget* stack = p->parentWidget();
        const auto* tabs = qobject_cast<const QTabWidget*>(stack ? stack->parentWidget() : nullptr);
        if (tabs && tabs->indexOf(const_cast<QWidget*>(p)) >= 0) {
            if (!tabs->isTabVisible(tabs->indexOf(const_cast<QWidget*>(p))))
                return true;
        } else if (p->isHidden()) {
            return true;
        }
    }
    return false;
}

// A value unlike the edit's: the number after it, or the text with its first character
// another (an edit may take no more characters than it shows).
QString OtherText(const QString& text)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    if (ok)
        return QString::number(n + 1);
    const double d = text.trimmed().toDouble(&ok);
    if (ok)
        return QString::number(d + 1);
    if (text.isEmpty())
        return QStringLiteral("1");
    return (text.front() == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A')) + text.mid(1);
}

std::vector<Input> InputsOf(QWidget* sheet, InputKind kind)
{
    std::vector<Input> inputs;
    const auto operable = [](const QWidget* w) { return w->isEnabled(); };
    switch (kind) {
    case InputKind::Edit:
        for (QLineEdit* e : sheet->findChildren<QLineEdit*>()) {
            if (!operable(e) || e->isReadOnly() || WithinKind(e))
                continue;
            const QString was = e->text();
            const auto set = [e](const QString& t) {
                const QSignalBlocker hold(e);
                e->setText(t);
            };
            inputs.push_back({ PathIn(e, sheet), kind, was.isEmpty(), e, [set, was] { set(OtherText(was)); },
                               [set] { set(QString()); }, [set, was] { set(was); } });
        }
        break;
    case InputKind::List:
        for (QComboBox* c : sheet->findChildren<QComboBox*>()) {
            if (!operable(c) || c->count() < 2 || WithinKind(c))
                continue;
            const int was = c->currentIndex();
            const QString text = c->currentText();
            const auto set = [c](int i) {
                const QSignalBlocker hold(c);
                c->setCurrentIndex(i);
            };
            inputs.push_back({ PathIn(c, sheet), kind, was < 0, c,
                               [set, c, was] { set(was < 0 ? 0 : (was + 1) % c->count()); }, [set] { set(-1); },
                               [set, c, was, text] {
                                   set(was);
                                   if (c->isEditable()) {
                                       const QSignalBlocker hold(c);
                                       c->setEditText(text);
                                   }
                               } });
        }
        for (TRadioGroup* g : sheet->findChildren<TRadioGroup*>()) {
            if (!operable(g) || g->Count() < 2)
                continue;
            const int was = g->ItemIndex();
            const auto set = [g](int i) {
                const QSignalBlocker hold(g);
                std::vector<std::unique_ptr<QSignalBlocker>> buttons;
                for (int b = 0; b < g->Count(); ++b)
                    buttons.push_back(std::make_unique<QSignalBlocker>(g->Button(b)));
                g->SetItemIndex(i);
            };
            inputs.push_back({ PathIn(g, sheet), kind, was < 0, g,
                               [set, g, was] { set(was < 0 ? 0 : (was + 1) % g->Count()); }, [set] { set(-1); },
                               [set, was] { set(was); } });
        }
        break;
    case InputKind::RadioSet: {
        // The buttons of one set: one button group, or else one parent.
        std::map<const QObject*, std::vector<QRadioButton*>> sets;
        std::vector<const QObject*> order;
        for (QRadioButton* r : sheet->findChildren<QRadioButton*>()) {
            if (!operable(r) || WithinKind(r))
                continue;
            const QObject* owner = r->group() ? static_cast<const QObject*>(r->group())
                                 : r->autoExclusive() ? static_cast<const QObject*>(r->parentWidget())
                                                      : nullptr;
            if (!owner)
                continue;
            if (!sets.count(owner))
                order.push_back(owner);
            sets[owner].push_back(r);
        }
        for (const QObject* owner : order) {
            const std::vector<QRadioButton*>& buttons = sets[owner];
            if (buttons.size() < 2)
                continue;
            std::vector<bool> was;
            int ticked = -1;
            for (size_t i = 0; i < buttons.size(); ++i) {
                was.push_back(buttons[i]->isChecked());
                if (was.back())
                    ticked = int(i);
            }
            // Ticks exactly what `on` says, whatever the set would allow.
            const auto set = [buttons](const std::vector<bool>& on) {
                QButtonGroup* group = buttons.front()->group();
                const bool exclusive = group && group->exclusive();
                if (group)
                    group->setExclusive(false);
                for (size_t i = 0; i < buttons.size(); ++i) {
                    const QSignalBlocker hold(buttons[i]);
                    const bool auto_ = buttons[i]->autoExclusive();
                    buttons[i]->setAutoExclusive(false);
                    buttons[i]->setChecked(on[i]);
                    buttons[i]->setAutoExclusive(auto_);
                }
                if (group)
                    group->setExclusive(exclusive);
            };
            std::vector<bool> other(buttons.size(), false);
            other[size_t(ticked + 1) % buttons.size()] = true;
            inputs.push_back({ PathIn(buttons.front(), sheet) + " (a set of " + std::to_string(buttons.size()) + ")",
                               kind, ticked < 0, buttons.front(), [set, other] { set(other); },
                               [set, n = buttons.size()] { set(std::vector<bool>(n, false)); },
                               [set, was] { set(was); } });
        }
        break;
    }
    case InputKind::Address:
        for (TIPEdit* a : sheet->findChildren<TIPEdit*>()) {
            if (!operable(a))
                continue;
            const std::optional<uint32_t> was = a->WholeIP();
            const auto quiet = [a](const std::function<void()>& f) {
                std::vector<std::unique_ptr<QSignalBlocker>> held;
                held.push_back(std::make_unique<QSignalBlocker>(a));
                for (QLineEdit* e : a->findChildren<QLineEdit*>())
                    held.push_back(std::make_unique<QSignalBlocker>(e));
                f();
            };
            inputs.push_back({ PathIn(a, sheet), kind, !was, a,
                               [a, quiet, was] { quiet([&] { a->ShowWhole(was ? *was + 1 : 0x0A000102u); }); },
                               [a, quiet] { quiet([&] { a->Clear(); }); },
                               [a, quiet, was] {
                                   quiet([&] {
                                       if (was)
                                           a->ShowWhole(*was);
                                       else
                                           a->Clear();
                                   });
                               } });
        }
        break;
    case InputKind::Box:
        // The boxes the operator can click: enabled and not kept from view.
        for (QCheckBox* b : sheet->findChildren<QCheckBox*>()) {
            if (!operable(b) || WithinKind(b) || KeptFromView(b, sheet))
                continue;
            const bool was = b->isChecked();
            const auto set = [b](bool on) {
                const QSignalBlocker hold(b);
                b->setChecked(on);
            };
            inputs.push_back({ PathIn(b, sheet), kind, false, b, [set, was] { set(!was); }, nullptr,
                               [set, was] { set(was); } });
        }
        break;
    }
    return inputs;
}

constexpr InputKind kInputKinds[] = { InputKind::Edit, InputKind::List, InputKind::RadioSet, InputKind::Address,
                                      InputKind::Box };

// Every input of the sheet, each of its own name (a second one of the same place numbered).
std::vector<Input> InputsOf(QWidget* sheet)
{
    std::vector<Input> all;
    for (InputKind kind : kInputKinds)
        for (Input& in : InputsOf(sheet, kind))
            all.push_back(std::move(in));
    std::map<std::string, int> seen;
    for (Input& in : all)
        if (const int n = ++seen[in.name]; n > 1)
            in.name += " #" + std::to_string(n);
    return all;
}

const Input* InputNamed(const std::vector<Input>& inputs, const std::string& name)
{
    const auto found = std::find_if(inputs.begin(), inputs.end(), [&](const Input& in) { return in.name == name; });
    return found == inputs.end() ? nullptr : &*found;
}

// An input a write takes: another value shown in it changes what the write sends.
struct Taken {
    std::string name;
    InputKind kind;
    std::vector<Bytes> withOther;  // what the write sent with the other value
    // An edit the write takes letters from as a text (a name, a password): the empty text
    // is a text too.
    bool text = false;
};

// What one write button sent with every input showing a value, and the inputs it takes.
struct Measured {
    const WriteButton* button;
    std::vector<Bytes> asShown;
    std::vector<Taken> taken;
};

// A write button the proof could not press, or that sent nothing with every input
// showing a value (so no input of it was emptied): its path and why.
struct NotChecked {
    int treeType;
    Answers answers;
    std::string path;
    std::string why;
    std::string said = {};  // the box it showed, printed only
    friend bool operator==(const NotChecked& a, const NotChecked& b)
    {
        return a.treeType == b.treeType && a.answers == b.answers && a.path == b.path && a.why == b.why;
    }
    friend void PrintTo(const NotChecked& n, std::ostream* os) { *os << n.path << ": " << n.why; }
};

// Why a button is not checked (WhyNotPressed gives the others: hidden, its sheet not
// offered, no click reaching it).
constexpr const char* kDisabled = "disabled";
constexpr const char* kSendsNothing = "sends nothing with every input showing a value";

// Every write button WritesTakeWhatIsShown takes no input from, by kind and by how its
// device answers (Echo: never read, answering short). A button that joins this list is one
// whose inputs the proof stopped checking; one that leaves it is checked now.
// clang-format off
const std::vector<NotChecked> kNotChecked = {
    { 0x01, Answers::Echo, "window/BitBtn2", kSendsNothing },
    { 0x02, Answers::Echo, "TabSheet36/btnWritePidFilterTable", kDisabled },
    { 0x02, Answers::Echo, "TabSheet35/BitBtn14", kSendsNothing },
    { 0x02, Answers::Echo, "TabSheet34/BitBtn88", kDisabled },
    { 0x02, Answers::Full, "TabSheet36/btnWritePidFilterTable", kDisabled },
    { 0x02, Answers::Full, "TabSheet35/BitBtn14", kSendsNothing },
    { 0x02, Answers::Full, "TabSheet34/BitBtn88", kDisabled },
    { 0x02, Answers::Full, "TabSheet32/BitBtn19", kSendsNothing },
    { 0x03, Answers::Echo, "tabProgramOrder/btnSet", kSendsNothing },
    { 0x03, Answers::Echo, "tabNitParse/btnSet", kSendsNothing },
    { 0x03, Answers::Echo, "tabPidFilter/BitBtn43", kDisabled },
    { 0x03, Answers::Echo, "tabNitParameters/btnSend", kDisabled },
    { 0x03, Answers::Echo, "tabParameters/BitBtn35", kSendsNothing },
    { 0x03, Answers::Full, "tabProgramOrder/btnSet", kSendsNothing },
    { 0x03, Answers::Full, "tabNitParse/btnSet", kSendsNothing },
    { 0x03, Answers::Full, "tabPidFilter/BitBtn43", kSendsNothing },
    { 0x03, Answers::Full, "tabNitParameters/btnSend", kDisabled },
    { 0x04, Answers::Echo, "tabNit/btnSend", kDisabled },
    { 0x04, Answers::Full, "tabNit/btnSend", kDisabled },
    { 0x06, Answers::Echo, "BitBtn40", kSendsNothing },
    { 0x08, Answers::Echo, "BitBtn21", kSendsNothing },
    { 0x09, Answers::Echo, "window/BitBtn2", kSendsNothing },
    { 0x0B, Answers::Echo, "tbsNitTable/btnSend", kDisabled },
    { 0x0B, Answers::Echo, "tbsPidTransparentTransport/btnSetTransparentTransmitTable", kSendsNothing },
    { 0x0B, Answers::Full, "tbsNitTable/btnSend", kDisabled },
    { 0x0C, Answers::Echo, "TabSheet51/BitBtn77", kSendsNothing },
    { 0x0C, Answers::Echo, "TabSheet50/BitBtn68", kDisabled },
    { 0x0C, Answers::Full, "TabSheet51/BitBtn77", kSendsNothing },
    { 0x0C, Answers::Full, "TabSheet50/BitBtn68", kDisabled },
    { 0x0C, Answers::Full, "TabSheet48/BitBtn67", kSendsNothing },
    { 0x0D, Answers::Echo, "TabSheet2/TabSheet34/btnSend", kDisabled },
    { 0x0D, Answers::Echo, "TabSheet2/TabSheet35/btnSetTransparentTransmitTable", kSendsNothing },
    { 0x0D, Answers::Echo, "TabSheet2/TabSheet52/btnWritePidFilterTable", kSendsNothing },
    { 0x0D, Answers::Echo, "tabEn/btnSet", kSendsNothing },
    { 0x0D, Answers::Full, "TabSheet2/TabSheet34/btnSend", kDisabled },
    { 0x0D, Answers::Full, "TabSheet2/TabSheet52/btnWritePidFilterTable", kSendsNothing },
    { 0x0E, Answers::Echo, "tabParams/btnSet", kSendsNothing },
    { 0x0F, Answers::Echo, "tbsNitTable/btnSend", kDisabled },
    { 0x0F, Answers::Echo, "tbsPidTransparentTransport/btnSetTransparentTransmitTable", kSendsNothing },
    { 0x0F, Answers::Full, "tbsNitTable/btnSend", kDisabled },
    { 0x10, Answers::Echo, "TabProgram_order/btnSet", kSendsNothing },
    { 0x10, Answers::Echo, "tabTransparentTransmit/btnSetTransparentTransmitTable", kSendsNothing },
    { 0x10, Answers::Echo, "tabPidFilter/btnWritePidFilterTable", kDisabled },
    { 0x10, Answers::Echo, "tabNitParameters/btnSend", kDisabled },
    { 0x10, Answers::Echo, "tabParameters/btnSetInput", kSendsNothing },
    { 0x10, Answers::Full, "tabPidFilter/btnWritePidFilterTable", kDisabled },
    { 0x10, Answers::Full, "tabNitParameters/btnSend", kDisabled },
    { 0x10, Answers::Full, "tabParameters/btnSetInput", kSendsNothing },
    { 0x12, Answers::Echo, "btnSet", kSendsNothing },
    { 0x13, Answers::Echo, "btnSet", kSendsNothing },
    { 0x13, Answers::Echo, "btnSubmit", kSendsNothing },
    { 0x14, Answers::Echo, "btnSet", kSendsNothing },
    { 0x15, Answers::Echo, "btnSet", kSendsNothing },
    { 0x17, Answers::Echo, "TabProgram_order/btnSet", kSendsNothing },
    { 0x17, Answers::Echo, "tabTransparentTransmit/btnSetTransparentTransmitTable", kSendsNothing },
    { 0x17, Answers::Echo, "tabPidFilter/btnWritePidFilterTable", kDisabled },
    { 0x17, Answers::Echo, "tabNitParameters/btnSend", kDisabled },
    { 0x17, Answers::Echo, "tabParameters/btnSet", kSendsNothing },
    { 0x17, Answers::Full, "tabPidFilter/btnWritePidFilterTable", kDisabled },
    { 0x17, Answers::Full, "tabNitParameters/btnSend", kDisabled },
    { 0x51, Answers::Echo, "btnSet", kSendsNothing },
    { 0x57, Answers::Echo, "tabEncoder/btnSet", kSendsNothing },
    { 0x59, Answers::Echo, "tabIpSetting/btnSetIps", kSendsNothing },
    { 0x59, Answers::Echo, "btnSet", kDisabled },
    { 0x59, Answers::Full, "btnSet", kDisabled },
    { 0x60, Answers::Echo, "tbsNitTable/btnSend", kDisabled },
    { 0x60, Answers::Echo, "tbsPidTransparentTransport/btnSetTransparentTransmitTable", kSendsNothing },
    { 0x60, Answers::Full, "tbsNitTable/btnSend", kDisabled },
    { 0x60, Answers::Full, "tbsChunnelData/btnSet", kSendsNothing },
    { 0x61, Answers::Echo, "btnSet", kSendsNothing },
    { 0x62, Answers::Echo, "btnSet", kSendsNothing },
    { 0x63, Answers::Echo, "btnSet", kSendsNothing },
    { 0x66, Answers::Echo, "btnSet", kSendsNothing },
    { 0x67, Answers::Echo, "tabIpSetting/btnSetIps", kSendsNothing },
    { 0x67, Answers::Echo, "btnSet", kDisabled },
    { 0x67, Answers::Full, "btnSet", kDisabled },
    { 0x68, Answers::Echo, "btnSet", kSendsNothing },
    { 0x69, Answers::Echo, "tabNitParameters/btnSend", kDisabled },
    { 0x69, Answers::Echo, "tabTransparentTransmit/btnSetTransparentTransmitTable", kSendsNothing },
    { 0x69, Answers::Echo, "tbsRemoteParameters/btnPidMappingSet", kSendsNothing },
    { 0x69, Answers::Echo, "tbsRemoteParameters/btnSetOutputStream", kSendsNothing },
    { 0x69, Answers::Echo, "tbsRemoteParameters/btnSetStreamId", kSendsNothing },
    { 0x69, Answers::Echo, "tbsRemoteParameters/btnSdtInsertSet", kSendsNothing },
    { 0x69, Answers::Echo, "tbsRemoteParameters/btnNitInsertSet", kSendsNothing },
    { 0x69, Answers::Echo, "tabIpSetting/btnSetIps", kSendsNothing },
    { 0x69, Answers::Full, "tabNitParameters/btnSend", kDisabled },
    { 0x69, Answers::Full, "tabTransparentTransmit/btnSetTransparentTransmitTable", kSendsNothing },
    { 0x69, Answers::Full, "tbsRemoteParameters/btnPidMappingSet", kSendsNothing },
    { 0x69, Answers::Full, "tbsRemoteParameters/btnSetOutputStream", kSendsNothing },
    { 0x69, Answers::Full, "tbsRemoteParameters/btnSetStreamId", kSendsNothing },
    { 0x69, Answers::Full, "tbsRemoteParameters/btnSdtInsertSet", kSendsNothing },
    { 0x69, Answers::Full, "tbsRemoteParameters/btnNitInsertSet", kSendsNothing },
    { 0x70, Answers::Echo, "btnConfirm", kSendsNothing },
    { 0x70, Answers::Full, "btnConfirm", kSendsNothing },
    { 0x71, Answers::Echo, "btnSet", kSendsNothing },
    { 0x72, Answers::Echo, "tabIpSetting/btnSet", kSendsNothing },
    { 0x73, Answers::Echo, "btnSet", kSendsNothing },
    { 0x75, Answers::Echo, "btnSet", kSendsNothing },
    { 0x76, Answers::Echo, "btnSet", kSendsNothing },
    { 0x77, Answers::Echo, "btnSet", kSendsNothing },
    { 0x78, Answers::Echo, "btnSet", kSendsNothing },
    { 0x78, Answers::Echo, "btnsearch", kSendsNothing },
    { 0x78, Answers::Echo, "btnreset", kSendsNothing },
    { 0x79, Answers::Echo, "tbsNitTable/btnSend", kDisabled },
    { 0x79, Answers::Echo, "tbsPidTransparentTransport/btnSetTransparentTransmitTable", kSendsNothing },
    { 0x79, Answers::Full, "tbsNitTable/btnSend", kDisabled },
    { 0x79, Answers::Full, "tbsChunnelData/btnSet", kSendsNothing },
    { 0x83, Answers::Echo, "tabTransparentTransmit/btn_tt_set", kSendsNothing },
    { 0x83, Answers::Echo, "tabParams/btnSet", kSendsNothing },
    { 0x83, Answers::Full, "tabTransparentTransmit/btn_tt_set", kSendsNothing },
    { 0x85, Answers::Echo, "TabProgram_order/btnSet", kSendsNothing },
    { 0x85, Answers::Echo, "tabTransparentTransmit/btnSetTransparentTransmitTable", kSendsNothing },
    { 0x85, Answers::Echo, "tabPidFilter/btnWritePidFilterTable", kDisabled },
    { 0x85, Answers::Echo, "tabNitParameters/btnSend", kDisabled },
    { 0x85, Answers::Echo, "tabParameters/btnSetInput", kSendsNothing },
    { 0x85, Answers::Full, "tabPidFilter/btnWritePidFilterTable", kDisabled },
    { 0x85, Answers::Full, "tabNitParameters/btnSend", kDisabled },
    { 0x85, Answers::Full, "tabParameters/btnSetInput", kSendsNothing },
    { 0x86, Answers::Echo, "tabParams/btnSet", kSendsNothing },
    { 0x86, Answers::Echo, "tabCard1/tabCh/btnSet", kSendsNothing },
    { 0x86, Answers::Echo, "tabCard1/tabMul/tabParams/btnSetParams", kSendsNothing },
    { 0x86, Answers::Echo, "tabCard1/tabIp/btnSet", kSendsNothing },
    { 0x87, Answers::Echo, "btnSet", kSendsNothing },
    { 0x88, Answers::Echo, "tabNIt/btnSend", kDisabled },
    { 0x88, Answers::Echo, "tabPidFilter/tabCh1/btnWritePidFilterTable", kSendsNothing },
    { 0x88, Answers::Echo, "tabPidFilter/tabCh4/btnWritePidFilterTable", kSendsNothing },
    { 0x88, Answers::Echo, "tabParameters/btnSet", kSendsNothing },
    { 0x88, Answers::Full, "tabNIt/btnSend", kDisabled },
    { 0x88, Answers::Full, "tabPidFilter/tabCh1/btnWritePidFilterTable", kSendsNothing },
    { 0x88, Answers::Full, "tabPidFilter/tabCh4/btnWritePidFilterTable", kSendsNothing },
};
// clang-format on

class WritesTakeWhatIsShown : public WritesOfEveryKind {
protected:
    // The operator gives the page's inputs values, the write button in front after:
    //   - every input that shows no value one, kinds `choices` says (edits and addresses
    //     always, lists and radio sets on a device never read): a number typed, an address
    //     typed, the first entry of a list chosen, the first button of a set ticked;
    //   - every input that shows what the page made it with or what a failed read left, no
    //     value of the device until read or given (its value mark says so), the value it
    //     shows: the entry shown chosen again with the arrow keys, the button ticked clicked
    //     again, the text shown typed again (not a control that writes as it is worked);
    //   - with `boxes`, every check box but those named in `left` clicked, and again where
    //     the click turned it: each box then shows what it showed (where the page lets it),
    //     as the operator's value.
    // Those behind other sheets first, then those beside the button, once it is in front (a
    // read that showing a sheet starts and that fails leaves its inputs no value). Giving
    // writes nothing.
    void GiveEveryInput(QWidget* sheet, QAbstractButton* button, bool choices, bool boxes,
                        const std::set<std::string>& left, const KindWrites& row, KindDevice& device)
    {
        TakeSent(device);
        const auto kindGiven = [choices](InputKind kind) {
            return kind != InputKind::Box && (choices || kind == InputKind::Edit || kind == InputKind::Address);
        };
        for (InputKind kind : kInputKinds)
            if (kindGiven(kind))
                for (const Input& in : InputsOf(sheet, kind))
                    if (in.none)
                        in.other();
        std::vector<const QWidget*> writesWhenWorked;
        for (const OtherControl& o : OtherControlsOf(row.treeType))
            if (const QAbstractButton* b = FindButton(sheet, o.path))
                writesWhenWorked.push_back(b);
        const auto given = [&](const Input& in) {
            if (in.kind == InputKind::Box)
                return boxes && !left.count(in.name);
            return !KeptFromView(in.control, sheet) && !IsValue(in)
                   && std::none_of(writesWhenWorked.begin(), writesWhenWorked.end(),
                                   [&](const QWidget* w) { return IsInside(w, in.control); });
        };
        BringToFront(button);
        std::vector<const Input*> behind;
        std::vector<const Input*> beside;
        const std::vector<Input> inputs = InputsOf(sheet);
        for (const Input& in : inputs)
            if (in.control && given(in))
                (in.control->isVisible() ? beside : behind).push_back(&in);
        const auto give = [this](const Input* in) {
            if (in->kind == InputKind::Box)
                ClickBox(*in);
            else if (!IsValue(*in))
                GiveAsShown(*in);
        };
        for (const Input* in : behind)
            give(in);
        BringToFront(button);
        for (const Input* in : beside)
            give(in);
        const std::vector<Prefix> reads = Prefixes(row.reads);
        const std::vector<Prefix> polls = Prefixes(row.polls);
        for (const Bytes& d : TakeSent(device))
            EXPECT_TRUE(MatchesAny(reads, d) || MatchesAny(polls, d)) << "giving the inputs values wrote " << Shown(d);
        if (boxes)
            m_boxesClicked = true;
    }

    // The input's value mark, where the page gave it one, says it is a value of the device
    // shown (a radio set's mark may be on the set around its buttons).
    static bool IsValue(const Input& in)
    {
        return InputIsValue(in.control)
               && (in.kind != InputKind::RadioSet || InputIsValue(in.control->parentWidget()));
    }

    // The operator gives the input the value it shows, as an operator does.
    void GiveAsShown(const Input& in)
    {
        QWidget* w = in.control;
        BringToFront(w);
        if (!w->isVisible() || !w->isEnabled())
            return;
        if (auto* list = qobject_cast<QComboBox*>(w)) {
            // Away and back: each move is the operator's choice, and the last is the entry shown.
            const bool last = list->currentIndex() + 1 >= list->count();
            list->setFocus();
            PostKey(list, last ? Qt::Key_Up : Qt::Key_Down);
            PostKey(list, last ? Qt::Key_Down : Qt::Key_Up);
        } else if (auto* group = qobject_cast<TRadioGroup*>(w)) {
            if (QAbstractButton* ticked = group->Button(std::max(0, group->ItemIndex())))
                PostOperatorClick(ticked);
        } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            // The set's ticked button (its first button stands for the set).
            QAbstractButton* ticked = radio;
            for (QRadioButton* r : radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
                if (r->isChecked() && r->group() == radio->group())
                    ticked = r;
            PostOperatorClick(ticked);
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            const QString text = edit->text();
            edit->setFocus();
            edit->selectAll();
            for (const QChar ch : text)
                PostKey(edit, ch.isLetterOrNumber() ? int(ch.toUpper().unicode()) : int(Qt::Key_unknown), QString(ch));
        }
        Settle();
        EXPECT_TRUE(!in.control || IsValue(in)) << in.name << " is no value after the operator gave it the value it shows";
    }

    // The operator clicks the box on its square (a box takes a click on its square or its
    // text only), and once more where the first click turned it (a page may turn a box back
    // itself, or refuse the click).
    void ClickBox(const Input& in)
    {
        BringToFront(in.control);
        // (A click on another box may have disabled it.)
        if (!in.control->isVisible() || !in.control->isEnabled())
            return;
        auto* box = static_cast<QCheckBox*>(in.control.data());
        const int side = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box);
        const QPoint square(side / 2 + 1, box->height() / 2);
        const bool was = box->isChecked();
        for (int i = 0; i < 2 && (i == 0 || box->isChecked() != was); ++i) {
            PostOperatorClick(box, square);
            Settle();
        }
    }

    // The page met again: a device of another kind shown between, then the case's device
    // selected again. It shows the device as not read, and no write of this showing has
    // gone yet.
    void ShowAgain(const Case& c, QWidget* sheet)
    {
        MeetAgain(c, sheet);
        if (HasFatalFailure())
            return;
        ++m_showings;
        m_boxesClicked = false;
    }

    // A showing where no write has gone yet, as the operator meets it: the page met again,
    // and a device that answers read with every button that reads. (The boxes are clicked
    // as the write buttons are made ready.)
    void NewShowing(const Case& c, QWidget* sheet, const KindWrites& row, KindDevice& device,
                    const std::vector<QPointer<QAbstractButton>>& readButtons)
    {
        ShowAgain(c, sheet);
        if (HasFatalFailure())
            return;
        if (c.answers == Answers::Full)
            PressReadButtons(readButtons);
        TakeSent(device);
    }

    // The write button in front and every input that shows no value given one (on a device
    // read, only edits and addresses: a list or radio set that shows no entry there stands
    // for a code the device gave; on a device never read, every box clicked but those
    // `left`, again whenever a sheet was brought to the front, and with `clickBoxes` in any
    // case: a press the page refused may have read the device, failed, and left its boxes
    // no value). Null, the failure recorded, where there is no button.
    QAbstractButton* Ready(QWidget* sheet, const WriteButton& b, const Case& c, const KindWrites& row,
                           KindDevice& device, const std::set<std::string>& left = {}, bool clickBoxes = false)
    {
        bool clicked = false;
        QAbstractButton* button = ShowButton(sheet, b.path, &clicked);
        if (!button) {
            ADD_FAILURE() << "no button " << b.path;
            return nullptr;
        }
        clicked = BringToFront(button) || clicked;
        GiveEveryInput(sheet, button, c.answers != Answers::Full,
                       c.answers != Answers::Full && (clicked || clickBoxes || !m_boxesClicked), left, row, device);
        return button;
    }

    // The writes of one click on the button, reads and polls left out (a write the row names
    // for the button is one, even where a read begins alike), and the boxes it showed.
    std::pair<std::vector<Bytes>, qsizetype> Press(QAbstractButton* button, const KindWrites& row, KindDevice& device,
                                                   const WriteButton& named)
    {
        EXPECT_TRUE(button->isVisible() && button->isEnabled()) << named.path << " cannot be pressed";
        const qsizetype before = seams.messages.size();
        TakeSent(device);
        PostOperatorClick(button);
        Settle();
        const std::vector<Prefix> reads = Prefixes(row.reads);
        const std::vector<Prefix> polls = Prefixes(row.polls);
        const std::vector<Prefix> itsWrites = Prefixes(named.mayWrite);
        std::vector<Bytes> writes;
        for (Bytes& d : TakeSent(device))
            if (MatchesAny(itsWrites, d) || (!MatchesAny(reads, d) && !MatchesAny(polls, d)))
                writes.push_back(std::move(d));
        return { writes, seams.messages.size() - before };
    }

    size_t Showings() const { return m_showings; }

private:
    size_t m_showings = 1;
    bool m_boxesClicked = false;
};

// The boxes of a button's write among `boxes`.
size_t TakenAmong(const Measured& m, const std::set<std::string>& boxes)
{
    return size_t(std::count_if(m.taken.begin(), m.taken.end(), [&](const Taken& t) {
        return t.kind == InputKind::Box && boxes.count(t.name);
    }));
}

// Where `sent` parts from `shown`: the first datagram and byte that differ.
std::string Difference(const std::vector<Bytes>& sent, const std::vector<Bytes>& shown)
{
    for (size_t i = 0; i < std::min(sent.size(), shown.size()); ++i) {
        const auto [a, b] = std::mismatch(sent[i].begin(), sent[i].end(), shown[i].begin(), shown[i].end());
        if (a == sent[i].end() && b == shown[i].end())
            continue;
        const size_t at = size_t(a - sent[i].begin());
        const auto around = [at](const Bytes& d) {
            const size_t from = at < 4 ? 0 : at - 4;
            return ToHex(Bytes(d.begin() + long(std::min(from, d.size())),
                               d.begin() + long(std::min(at + 8, d.size()))));
        };
        return "\n  datagram " + std::to_string(i + 1) + " differs from byte " + std::to_string(at) + ": "
               + around(sent[i]) + " where it was " + around(shown[i]);
    }
    return sent.size() == shown.size() ? std::string() : "\n  another number of datagrams";
}

std::string NamesOf(const std::vector<NotChecked>& list)
{
    std::string text;
    for (const NotChecked& n : list)
        text += "\n    " + n.path + ": " + n.why + (n.said.empty() ? "" : " (\"" + n.said + "\")");
    return text.empty() ? " none" : text;
}

// Each write button takes only what its controls show, on the first device of its page:
// never read, answering short (each request echoed, nothing more), and read with every
// button that reads (found by what they send), answering in full. With every input showing
// a value (on the device never read the operator gives each one: a number, an address, the
// first entry of a list or set, a click on each box; and on either device, each input the
// page shows as made or as a failed read left it the value it shows, chosen or typed again),
// a button that sends nothing says why.
// For one that sends, each input it takes (another value in it changes what it sends) is
// emptied on its own, every other input showing its value, on a showing of the page where
// no write has gone yet; so are all inputs of each way of showing a value it takes one of,
// together. The button then sends nothing and says why. A choice not made, an edit left
// empty, an address not whole, or a box neither read from this device nor clicked since
// the page showed it never becomes a byte; only a list or radio set of a device read that
// shows no entry sends the code read back unchanged, and an edit the write takes letters
// from as a text may send the empty text. Every button that could not be pressed, or sent
// nothing as shown, is named, and listed in kNotChecked.
TEST_P(WritesTakeWhatIsShown, AWriteThatTakesAnInputShowingNoValueSendsNothingAndSaysWhy)
{
    const Case c = GetParam();
    const bool read = c.answers == Answers::Full;
    const KindWrites* row = nullptr;
    QWidget* sheet = StartAndSelect(c, &row);
    if (!sheet)
        return;
    KindDevice& device = *devices[IndexOf(c.treeType)];
    // The decoder's search goes on polling a device that answers every poll: one poll here.
    if (auto* decoder = sheet->findChild<TfmD78*>())
        decoder->SearchLimitMs = 0;

    // The buttons that read, found on a showing of their own.
    std::vector<QPointer<QAbstractButton>> readButtons;
    std::vector<std::pair<std::string, std::string>> notReading;
    if (read) {
        readButtons = FindReadButtons(sheet, *row, device, &notReading);
        ShowAgain(c, sheet);
        if (HasFatalFailure())
            return;
    }

    // What each button sends with every input showing a value, and the inputs it takes.
    std::vector<Measured> measured;
    std::vector<NotChecked> notChecked;
    std::map<const WriteButton*, std::map<InputKind, std::vector<std::string>>> inputsOfKind;
    for (const WriteButton& b : row->buttons) {
        SCOPED_TRACE(b.path);
        // The device read afresh for each button: what the page holds is what it gave.
        if (read)
            PressReadButtons(readButtons);
        QAbstractButton* button = Ready(sheet, b, c, *row, device);
        ASSERT_NE(button, nullptr);
        if (const std::string why = WhyNotPressed(button); !why.empty()) {
            notChecked.push_back({ c.treeType, c.answers, b.path, why });
            continue;
        }
        const auto [asShown, boxesAsShown] = Press(button, *row, device, b);
        if (asShown.empty()) {
            EXPECT_GE(boxesAsShown, 1) << b.path << " sent nothing and said nothing";
            notChecked.push_back({ c.treeType, c.answers, b.path, kSendsNothing,
                                   boxesAsShown > 0 ? seams.messages.last().toStdString() : std::string() });
            continue;
        }
        Measured m { &b, asShown, {} };
        const std::vector<Input> inputs = InputsOf(sheet);
        for (const Input& in : inputs) {
            if (in.empty)
                inputsOfKind[&b][in.kind].push_back(in.name);
            // A list or set of a device read showing no entry stands for a code no entry
            // stands for; another written, the writes after would carry that one.
            if (in.none)
                continue;
            in.other();
            std::vector<Bytes> withOther = Press(button, *row, device, b).first;
            in.back();
            if (withOther == asShown)
                continue;
            Taken t { in.name, in.kind, std::move(withOther) };
            if (auto* edit = qobject_cast<QLineEdit*>(in.control.data())) {
                // Letters no number is made of: a write that takes them takes a text, and
                // sends it.
                {
                    const QSignalBlocker hold(edit);
                    edit->setText(QStringLiteral("Zz"));
                }
                const std::vector<Bytes> withLetters = Press(button, *row, device, b).first;
                in.back();
                t.text = !withLetters.empty();
                const bool lettersSent = std::any_of(withLetters.begin(), withLetters.end(), [](const Bytes& d) {
                    const Bytes letters { 'Z', 'z' };
                    return std::search(d.begin(), d.end(), letters.begin(), letters.end()) != d.end();
                });
                EXPECT_TRUE(withLetters.empty() || lettersSent)
                    << "with the letters Zz in " << in.name << ", " << b.path
                    << " sent no text:" << AllShown(withLetters);
            }
            m.taken.push_back(std::move(t));
        }
        // Every input of one way of showing a value given another value, and where that
        // changes what the button sends, all of them emptied, on this showing: nothing is
        // sent, or (a list or set) each write as shown or as with the other values, a code
        // the device holds, read or last written.
        for (InputKind kind : kInputKinds) {
            if (kind == InputKind::Box)
                continue;
            SCOPED_TRACE(std::string("every ") + NameOf(kind));
            std::vector<const Input*> ofKind;
            for (const Input& in : inputs)
                if (in.kind == kind)
                    ofKind.push_back(&in);
            if (ofKind.empty())
                continue;
            for (const Input* in : ofKind)
                in->other();
            const std::vector<Bytes> withOthers = Press(button, *row, device, b).first;
            if (withOthers != asShown) {
                for (const Input* in : ofKind)
                    in->empty();
                const auto [sent, boxes] = Press(button, *row, device, b);
                bool codesKept = (kind == InputKind::List || kind == InputKind::RadioSet)
                                 && sent.size() == asShown.size() && sent.size() == withOthers.size();
                for (size_t w = 0; codesKept && w < sent.size(); ++w)
                    codesKept = sent[w] == asShown[w] || sent[w] == withOthers[w];
                EXPECT_TRUE((sent.empty() && boxes >= 1) || codesKept)
                    << "with every " << NameOf(kind) << " showing no value, " << b.path << " sent:" << AllShown(sent)
                    << (sent.empty() ? "\n  and said nothing" : "") << "\n  as shown it sent:" << AllShown(asShown)
                    << "\n  with other values:" << AllShown(withOthers) << Difference(sent, asShown);
            }
            for (const Input* in : ofKind)
                in->back();
        }
        measured.push_back(std::move(m));
    }

    // What one press meets: one input the button takes emptied, every input of one way of
    // showing a value it takes one of emptied, or (on a device never read) one box it takes
    // left unclicked since the page showed the device. The boxes left stay so for their
    // showing: the box checks are grouped in showings, each button of a showing meeting one
    // box of its own left (group 0 leaves none).
    struct Check {
        const Measured* m;
        std::vector<std::string> names;  // the inputs emptied
        InputKind kind;
        std::string what;
        const Taken* one = nullptr;
        size_t group = 0;
    };
    std::vector<Check> checks;
    std::vector<std::set<std::string>> left(1);
    size_t texts = 0;
    for (const Measured& m : measured) {
        std::set<InputKind> kinds;
        for (const Taken& t : m.taken) {
            if (t.kind == InputKind::Box)
                continue;
            kinds.insert(t.kind);
            if (t.text)
                ++texts;
            else
                checks.push_back({ &m, { t.name }, t.kind, t.name + " (" + NameOf(t.kind) + ")", &t });
        }
        for (InputKind kind : kinds)
            checks.push_back({ &m, inputsOfKind[m.button][kind], kind, std::string("every ") + NameOf(kind) });
    }
    if (!read)
        for (const Measured& m : measured)
            for (const Taken& t : m.taken) {
                if (t.kind != InputKind::Box)
                    continue;
                size_t g = 1;
                for (; g < left.size(); ++g) {
                    std::set<std::string> with = left[g];
                    with.insert(t.name);
                    bool fits = TakenAmong(m, with) == 1;
                    for (const Check& other : checks)
                        if (other.group == g)
                            fits = fits && TakenAmong(*other.m, with) == 1;
                    if (fits)
                        break;
                }
                if (g == left.size())
                    left.emplace_back();
                left[g].insert(t.name);
                checks.push_back({ &m, {}, t.kind, t.name + " (a check box)", &t, g });
            }
    std::stable_sort(checks.begin(), checks.end(), [](const Check& a, const Check& b) { return a.group < b.group; });

    // Each check on a showing where no write has gone yet (a press that sent nothing leaves
    // it so). Before a showing is left, each button pressed on it is pressed once more with
    // every input showing a value and every box clicked: it sends again, so the refusals on
    // the showing were the emptied inputs' and the boxes left's, not those of a page that
    // had come to refuse everything.
    std::vector<const Measured*> pressedHere;
    const auto leaveShowing = [&] {
        for (const Measured* m : pressedHere) {
            SCOPED_TRACE(m->button->path + ", every input showing a value again");
            QAbstractButton* button = Ready(sheet, *m->button, c, *row, device, {}, true);
            ASSERT_NE(button, nullptr);
            const auto [sent, boxes] = Press(button, *row, device, *m->button);
            EXPECT_FALSE(sent.empty()) << m->button->path << " with every input showing a value again sent nothing"
                                       << (boxes > 0 ? " and said: " + seams.messages.last().toStdString() : "")
                                       << "\n  as shown it sent:" << AllShown(m->asShown);
        }
        pressedHere.clear();
    };
    const auto expectNothingSent = [&](const Check& k, const std::vector<Bytes>& sent, qsizetype boxes) {
        // Of a device read, a list or set showing no entry sends the code read back.
        const bool codeKept =
            read && (k.kind == InputKind::List || k.kind == InputKind::RadioSet) && sent == k.m->asShown;
        EXPECT_TRUE((sent.empty() && boxes >= 1) || codeKept)
            << "with " << k.what << " showing no value"
            << (k.kind == InputKind::Box ? " (neither read nor clicked since the page showed the device)" : "")
            << ", " << k.m->button->path << " sent:" << AllShown(sent) << (sent.empty() ? "\n  and said nothing" : "")
            << "\n  as shown it sent:" << AllShown(k.m->asShown)
            << (k.one ? "\n  with another value:" + AllShown(k.one->withOther) : std::string())
            << Difference(sent, k.m->asShown);
    };
    size_t emptied = 0;
    size_t boxesLeft = 0;
    bool fresh = false;
    for (size_t i = 0; i < checks.size(); ++i) {
        const Check& k = checks[i];
        SCOPED_TRACE(k.m->button->path + ", " + k.what + (k.kind == InputKind::Box ? " left unclicked" : " emptied"));
        if (!fresh || (i > 0 && checks[i - 1].group != k.group)) {
            leaveShowing();
            ASSERT_FALSE(HasFatalFailure());
            NewShowing(c, sheet, *row, device, readButtons);
            ASSERT_FALSE(HasFatalFailure());
            fresh = true;
        }
        QAbstractButton* button = Ready(sheet, *k.m->button, c, *row, device, left[k.group], true);
        ASSERT_NE(button, nullptr);
        const std::vector<Input> inputs = InputsOf(sheet);
        std::vector<const Input*> these;
        for (const std::string& name : k.names)
            if (const Input* in = InputNamed(inputs, name))
                these.push_back(in);
            else
                ADD_FAILURE() << name << " is not there on the page shown again";
        for (const Input* in : these)
            in->empty();
        const auto [sent, boxes] = Press(button, *row, device, *k.m->button);
        for (const Input* in : these)
            in->back();
        if (std::find(pressedHere.begin(), pressedHere.end(), k.m) == pressedHere.end())
            pressedHere.push_back(k.m);
        (k.kind == InputKind::Box ? boxesLeft : emptied) += k.one != nullptr;
        fresh = sent.empty();
        expectNothingSent(k, sent, boxes);
    }
    leaveShowing();

    std::string reads;
    for (const QPointer<QAbstractButton>& b : readButtons)
        reads += "\n    " + (b == form->BitBtn1 ? std::string("window/BitBtn1") : PathIn(b, sheet));
    std::string notReads;
    for (const auto& [path, why] : notReading)
        notReads += "\n    " + path + ": " + why;
    std::printf("%s, the device %s: %zu write buttons pressed, %zu inputs emptied on their own (%zu texts left), "
                "%zu boxes left unclicked, %zu showings\n  not checked:%s\n",
                everykind::Describe(kKinds[IndexOf(c.treeType)]).c_str(), kindwrites::NameOf(c.answers),
                measured.size(), emptied, texts, boxesLeft, Showings(), NamesOf(notChecked).c_str());
    if (read)
        std::printf("  read with:%s\n  other buttons:%s\n", reads.empty() ? " none" : reads.c_str(),
                    notReads.empty() ? " none" : notReads.c_str());
    std::vector<NotChecked> expected;
    std::copy_if(kNotChecked.begin(), kNotChecked.end(), std::back_inserter(expected),
                 [&](const NotChecked& n) { return n.treeType == c.treeType && n.answers == c.answers; });
    EXPECT_EQ(notChecked, expected) << "the write buttons not checked:" << NamesOf(notChecked)
                                    << "\n  as kNotChecked lists them:" << NamesOf(expected);
}

std::vector<Case> ShortAndFullCases()
{
    std::vector<Case> cases;
    for (const KindWrites& row : kWrites)
        if (!row.buttons.empty())
            for (Answers answers : { Answers::Echo, Answers::Full })
                cases.push_back({ answers, row.treeType });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, WritesTakeWhatIsShown, ::testing::ValuesIn(ShortAndFullCases()), CaseName);

// --- nothing shown as made is sent -------------------------------------------------------

// A write button that another control of its page enables: the operator works that one
// first.
enum class Enables {
    Click,  // a click on a button
    Tick,   // a click on a box's square, where it is not ticked
};
struct Enabler {
    int treeType;
    std::string button;  // the write button, as WriteButton::path
    std::string by;      // the control that enables it, a path of the same form
    Enables how = Enables::Click;
};

// clang-format off
const std::vector<Enabler> kEnablers = {
    // "Select PID" fills the filter's list, then "PID Filter" sends it.
    { 0x03, "tabPidFilter/BitBtn43", "tabPidFilter/BitBtn44" },
    // A NIT sheet offers its Send once "Replace NIT" is ticked.
    { 0x03, "tabNitParameters/btnSend", "tabNitParameters/cbReplaceNitTable", Enables::Tick },
    { 0x04, "tabNit/btnSend", "tabNit/cbReplaceNitTable", Enables::Tick },
    { 0x0B, "tbsNitTable/btnSend", "tbsNitTable/cbReplaceNitTable", Enables::Tick },
    { 0x0D, "TabSheet2/TabSheet34/btnSend", "TabSheet2/TabSheet34/cbReplaceNitTable", Enables::Tick },
    { 0x0F, "tbsNitTable/btnSend", "tbsNitTable/cbReplaceNitTable", Enables::Tick },
    { 0x10, "tabNitParameters/btnSend", "tabNitParameters/cbReplaceNitTable", Enables::Tick },
    { 0x17, "tabNitParameters/btnSend", "tabNitParameters/cbReplaceNitTable", Enables::Tick },
    { 0x60, "tbsNitTable/btnSend", "tbsNitTable/cbReplaceNitTable", Enables::Tick },
    { 0x69, "tabNitParameters/btnSend", "tabNitParameters/cbReplaceNitTable", Enables::Tick },
    { 0x79, "tbsNitTable/btnSend", "tbsNitTable/cbReplaceNitTable", Enables::Tick },
    { 0x85, "tabNitParameters/btnSend", "tabNitParameters/cbReplaceNitTable", Enables::Tick },
    { 0x88, "tabNIt/btnSend", "tabNIt/cbReplaceNitTable", Enables::Tick },
};
// clang-format on

// A write that carries no input at all (a bare command), which may go to a device never
// read: its button, its bytes whole, and why nothing of it is a value of the device.
struct BareWrite {
    int treeType;
    std::string path;
    std::string bytes;
    std::string why;
    friend bool operator==(const BareWrite& a, const BareWrite& b)
    {
        return a.treeType == b.treeType && a.path == b.path && a.bytes == b.bytes;
    }
    friend void PrintTo(const BareWrite& w, std::ostream* os) { *os << w.path << ": " << w.bytes; }
};

// The rows of a table of named exceptions that belong to one tree type, in table order.
template <typename Row>
std::vector<Row> RowsOfKind(const std::vector<Row>& table, int treeType)
{
    std::vector<Row> rows;
    std::copy_if(table.begin(), table.end(), std::back_inserter(rows),
                 [treeType](const Row& r) { return r.treeType == treeType; });
    return rows;
}

// clang-format off
const std::vector<BareWrite> kBareWrites = {
    { 0x78, "btnSave", "47 09", "the command alone: the device stores what it holds" },
    { 0x83, "tabLayer/btnParse", "47 83 10",
      "the command alone: the device parses the layer it holds (the layer goes with its own radio set)" },
    { 0x88, "tabPidFilter/tabCh2/btnPsiParser2", "47 88 01 01", "the command and its button's channel: parse channel 2" },
    { 0x88, "tabPidFilter/tabCh3/btnPsiParser3", "47 88 01 02", "the command and its button's channel: parse channel 3" },
    { 0x88, "tabPidFilter/tabCh4/btnPsiParser4", "47 88 01 03", "the command and its button's channel: parse channel 4" },
};
// clang-format on

// A write button of a kind the proof cannot press on a device never read, and why.
struct Unpressed {
    int treeType;
    std::string path;
    std::string why;
    friend bool operator==(const Unpressed& a, const Unpressed& b)
    {
        return a.treeType == b.treeType && a.path == b.path && a.why == b.why;
    }
    friend void PrintTo(const Unpressed& u, std::ostream* os) { *os << u.path << ": " << u.why; }
};

// clang-format off
const std::vector<Unpressed> kUnpressed = {
    // The multiplexer's PID filter is not read or written from its tab.
    { 0x02, "TabSheet36/btnWritePidFilterTable", kDisabled },
    // The NIT Send of the eight-input and teletext multiplexers is offered once the list
    // holds a row, which only the operator gives (added in a dialog, or read from a file).
    { 0x02, "TabSheet34/BitBtn88", kDisabled },
    { 0x0C, "TabSheet50/BitBtn68", kDisabled },
    // These pages' PID filter is not read or written from the page.
    { 0x10, "tabPidFilter/btnWritePidFilterTable", kDisabled },
    { 0x17, "tabPidFilter/btnWritePidFilterTable", kDisabled },
    { 0x85, "tabPidFilter/btnWritePidFilterTable", kDisabled },
    // The gateways' Set has nothing of its own to send: each part has its own Set.
    { 0x59, "btnSet", kDisabled },
    { 0x67, "btnSet", kDisabled },
};
// clang-format on

class NothingAsMadeIsSent : public WritesOfEveryKind {
protected:
    // The write buttons of the kind's page: its row's, and its own controls that write
    // beside them (a check or radio button among those is an input: never worked here).
    static std::vector<std::string> WriteButtonsOf(const KindWrites& row)
    {
        std::vector<std::string> paths;
        for (const WriteButton& b : row.buttons)
            paths.push_back(b.path);
        for (const OtherControl& o : kOtherControls)
            if (o.treeType == row.treeType && o.how == Works::Click)
                paths.push_back(o.path);
        return paths;
    }

    static const Enabler* EnablerOf(int treeType, const std::string& path)
    {
        const auto e = std::find_if(kEnablers.begin(), kEnablers.end(),
                                    [&](const Enabler& n) { return n.treeType == treeType && n.button == path; });
        return e == kEnablers.end() ? nullptr : &*e;
    }

    // The requests of one action that are no read or poll of the page (a request of the
    // row's writes is one even where a read begins alike).
    static std::vector<Bytes> WritesAmong(const std::vector<Bytes>& sent, const KindWrites& row)
    {
        const std::vector<Prefix> reads = Prefixes(row.reads);
        const std::vector<Prefix> polls = Prefixes(row.polls);
        std::string writeList;
        for (const WriteButton& w : row.buttons)
            writeList += (writeList.empty() || w.mayWrite.empty() ? "" : "|") + w.mayWrite;
        const std::vector<Prefix> writes = Prefixes(writeList);
        std::vector<Bytes> out;
        for (const Bytes& d : sent)
            if (MatchesAny(writes, d) || (!MatchesAny(reads, d) && !MatchesAny(polls, d)))
                out.push_back(d);
        return out;
    }

    // The operator works the control that enables a write button: null when it was there
    // to work, or why not.
    std::optional<std::string> Enable(QWidget* sheet, const Enabler& e)
    {
        bool clicked = false;
        QAbstractButton* by = ShowButton(sheet, e.by, &clicked);
        if (!by)
            return "no " + e.by;
        BringToFront(by);
        // A box is clicked on its square (it takes a click on its square or its text only).
        const int side = by->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, by);
        const QPoint at = e.how == Enables::Tick ? QPoint(side / 2 + 1, by->height() / 2) : by->rect().center();
        if (const std::string why = WhyNotPressed(by, at); !why.empty())
            return e.by + ": " + why;
        if (e.how == Enables::Tick && by->isChecked())
            return std::nullopt;
        PostOperatorClick(by, at);
        Settle();
        return std::nullopt;
    }
};

std::string HexOf(const std::vector<Bytes>& writes)
{
    std::string text;
    for (const Bytes& d : writes)
        text += (text.empty() ? "" : " | ") + Shown(d);
    return text;
}

// On a device never read (every device silent, so every read fails and the page holds
// nothing of its device), with every input as the page made it (nothing typed, chosen or
// clicked), the operator presses each write button of the page on one showing, a button
// another control enables after that control (kEnablers). A write that carries an input is
// never sent: the button sends nothing and says why. Only a write made of no input at all
// goes (kBareWrites, byte for byte); a button that cannot be pressed is named (kUnpressed).
TEST_P(NothingAsMadeIsSent, OnADeviceNeverReadNoWriteCarriesAnInputAsMade)
{
    const Case c = GetParam();
    const KindWrites* row = nullptr;
    QWidget* sheet = StartAndSelect(c, &row);
    if (!sheet)
        return;
    KindDevice& device = *devices[IndexOf(c.treeType)];
    std::vector<BareWrite> bare;
    std::vector<Unpressed> unpressed;
    std::string report;
    for (const std::string& path : WriteButtonsOf(*row)) {
        SCOPED_TRACE(path);
        bool clicked = false;
        QAbstractButton* button = ShowButton(sheet, path, &clicked);
        ASSERT_NE(button, nullptr) << "no button " << path;
        if (button->isCheckable())
            continue;
        BringToFront(button);
        std::optional<std::string> notEnabled;
        if (const Enabler* e = EnablerOf(c.treeType, path); e && !WhyNotPressed(button).empty()) {
            TakeSent(device);
            const qsizetype before = seams.messages.size();
            notEnabled = Enable(sheet, *e);
            if (!notEnabled) {
                const std::vector<Bytes> wrote = WritesAmong(TakeSent(device), *row);
                EXPECT_TRUE(wrote.empty()) << "working " << e->by << " wrote: " << HexOf(wrote);
                EXPECT_EQ(seams.messages.size(), before)
                    << "working " << e->by << " said: " << seams.messages.mid(before).join(" | ").toStdString();
            }
            BringToFront(button);
        }
        if (const std::string why = WhyNotPressed(button); !why.empty()) {
            unpressed.push_back({ c.treeType, path, notEnabled ? why + " (" + *notEnabled + ")" : why });
            continue;
        }
        TakeSent(device);
        const qsizetype before = seams.messages.size();
        PostOperatorClick(button);
        Settle();
        const std::vector<Bytes> writes = WritesAmong(TakeSent(device), *row);
        const QStringList said = seams.messages.mid(before);
        std::vector<Bytes> asMade;
        for (const Bytes& d : writes) {
            const auto listed = std::find(kBareWrites.begin(), kBareWrites.end(),
                                          BareWrite { c.treeType, path, ToHex(d), {} });
            if (listed != kBareWrites.end())
                bare.push_back(*listed);
            else
                asMade.push_back(d);
        }
        EXPECT_TRUE(asMade.empty()) << everykind::Describe(kKinds[IndexOf(c.treeType)]) << ", " << path
                                    << " sent what the page shows as made: " << HexOf(asMade);
        if (writes.empty()) {
            EXPECT_FALSE(said.isEmpty()) << path << " sent nothing and said nothing";
        }
        report += "\n    " + path + ": " + (writes.empty() ? std::string("sent nothing") : "sent " + HexOf(writes))
                  + (said.isEmpty() ? std::string(", said nothing") : ", said \"" + said.join("\" | \"").toStdString() + "\"");
    }
    std::printf("%s, never read:%s\n", everykind::Describe(kKinds[IndexOf(c.treeType)]).c_str(),
                report.empty() ? " no write button" : report.c_str());

    const std::vector<BareWrite> expectedBare = RowsOfKind(kBareWrites, c.treeType);
    EXPECT_EQ(bare, expectedBare) << "the writes of no input that went, as kBareWrites lists them";
    const std::vector<Unpressed> expectedUnpressed = RowsOfKind(kUnpressed, c.treeType);
    EXPECT_EQ(unpressed, expectedUnpressed) << "the write buttons not pressed, as kUnpressed lists them";
}

std::vector<Case> NeverReadCases()
{
    std::vector<Case> cases;
    for (const KindWrites& row : kWrites)
        if (!row.buttons.empty())
            cases.push_back({ Answers::Silent, row.treeType });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, NothingAsMadeIsSent, ::testing::ValuesIn(NeverReadCases()), CaseName);

// --- a read the operator asks for that gets no answer says so ----------------------------

// A button that reads that the operator cannot press on a silent device, and why.
struct ReadNotPressed {
    int treeType;
    std::string path;
    std::string why;
    friend bool operator==(const ReadNotPressed& a, const ReadNotPressed& b)
    {
        return a.treeType == b.treeType && a.path == b.path && a.why == b.why;
    }
    friend void PrintTo(const ReadNotPressed& r, std::ostream* os) { *os << r.path << ": " << r.why; }
};

// Every button that reads that cannot be pressed once its device has gone silent. (None:
// a read is offered whatever the device did last.)
const std::vector<ReadNotPressed> kReadsNotPressed = {};

// Reads that read what another read of the page shows: on a page met again, before that read,
// they ask nothing and say so, once.
struct ReadAfterARead {
    int treeType;
    const char* button; // objectName
    const char* said;
    const char* why;
};
const ReadAfterARead kReadsAfterARead[] = {
    { 0x86, "btnRefreashInput", "Read the device first.",
      "reads the inputs the slot lists show, which the output's read fills" },
};
const ReadAfterARead* ReadAfterAReadOf(int treeType, const QAbstractButton* b)
{
    for (const ReadAfterARead& r : kReadsAfterARead)
        if (r.treeType == treeType && b->objectName() == QLatin1String(r.button))
            return &r;
    return nullptr;
}

class ReadsOfEveryKind : public WritesOfEveryKind {};

// The operator presses every button of the page that reads (found by what it sends to a
// device that answers in full: every button that sends only the page's reads, and every
// button named or captioned as a read that sends no write), after the device went silent
// and the page was met again, each with a click on its place on the window. Each press
// asks the device (a read was pressed), asks nothing after the first request that got no
// answer, and says once that it failed: one box, neither none (a read failed in silence,
// the operator left to think the page shows the device) nor two. A button named for the
// page's first read is among those found, so the proof meets the page's reads; one that
// cannot be pressed is named in kReadsNotPressed.
TEST_P(ReadsOfEveryKind, EachReadPressedOnASilentDeviceSaysOnceThatItFailed)
{
    const Case c = GetParam();
    const KindWrites* row = nullptr;
    QWidget* sheet = StartAndSelect(c, &row);
    if (!sheet)
        return;
    const DeviceKind& kind = kKinds[IndexOf(c.treeType)];
    KindDevice& device = *devices[IndexOf(c.treeType)];
    ShortenLongWaits(c.treeType, sheet);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::pair<std::string, std::string>> notReading;
    const std::vector<QPointer<QAbstractButton>> readButtons = FindReadButtons(sheet, *row, device, &notReading);
    const auto pathOf = [&](const QAbstractButton* b) {
        return b == form->BitBtn1 ? std::string("window/BitBtn1") : PathIn(b, sheet);
    };
    if (kind.press) {
        const bool found = std::any_of(readButtons.begin(), readButtons.end(), [&](const QPointer<QAbstractButton>& b) {
            return b && b->objectName() == QLatin1String(kind.press);
        });
        EXPECT_TRUE(found) << kind.press << ", which reads the device first, is not found among the reads";
    }

    device.SetAnswers(Answers::Silent);
    MeetAgain(c, sheet);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<Prefix> polls = Prefixes(row->polls);
    std::vector<ReadNotPressed> notPressed;
    std::string report;
    for (const QPointer<QAbstractButton>& b : readButtons) {
        ASSERT_TRUE(b) << "a button that reads went away";
        const std::string path = pathOf(b);
        SCOPED_TRACE(path);
        if (b != form->BitBtn1)
            BringToFront(b);
        if (const std::string why = WhyNotPressed(b); !why.empty()) {
            notPressed.push_back({ c.treeType, path, why });
            continue;
        }
        TakeSent(device);
        const qsizetype before = seams.messages.size();
        PostOperatorClick(b);
        Settle();
        std::vector<Bytes> asked;
        for (Bytes& d : TakeSent(device))
            if (!MatchesAny(polls, d))
                asked.push_back(std::move(d));
        const QStringList said = seams.messages.mid(before);
        if (const ReadAfterARead* r = ReadAfterAReadOf(c.treeType, b)) {
            EXPECT_TRUE(asked.empty()) << path << " (" << r->why << ") asked" << AllShown(asked);
            EXPECT_EQ(said, QStringList { QString::fromLatin1(r->said) }) << path << " (" << r->why << ")";
            report += "\n    " + path + ": asked nothing\n      said \"" + said.join("\" | \"").toStdString() + "\"";
            continue;
        }
        EXPECT_FALSE(asked.empty()) << path << " asked the silent device nothing";
        EXPECT_LE(asked.size(), 1u) << path << " asked more after a request that got no answer:" << AllShown(asked);
        EXPECT_EQ(said.size(), 1) << everykind::Describe(kind) << ", " << path << " on a silent device "
                                  << (said.isEmpty() ? std::string("said nothing: the read failed in silence")
                                                     : "said it " + std::to_string(said.size()) + " times: "
                                                           + said.join(" | ").toStdString());
        report += "\n    " + path + ": asked" + AllShown(asked) + "\n      said "
                  + (said.isEmpty() ? std::string("nothing") : "\"" + said.join("\" | \"").toStdString() + "\"");
    }
    std::string others;
    for (const auto& [path, why] : notReading)
        others += "\n    " + path + ": " + why;
    std::printf("%s, reads pressed on a silent device:%s\n  other buttons:%s\n", everykind::Describe(kind).c_str(),
                report.empty() ? " none" : report.c_str(), others.empty() ? " none" : others.c_str());

    const std::vector<ReadNotPressed> expected = RowsOfKind(kReadsNotPressed, c.treeType);
    EXPECT_EQ(notPressed, expected) << "the reads not pressed on a silent device, as kReadsNotPressed lists them";
}

// Every kind on the network (the analog modulator's reads go on the serial line, with its
// clock).
std::vector<Case> ReadCases()
{
    std::vector<Case> cases;
    for (const KindWrites& row : kWrites)
        if (const DeviceKind* kind = everykind::KindOfType(row.treeType); kind && !kind->lineAddress)
            cases.push_back({ Answers::Full, row.treeType });
    return cases;
}

// (The device answers in full until it goes silent: the case is named by its kind alone.)
std::string ReadCaseName(const ::testing::TestParamInfo<Case>& info)
{
    char text[16];
    std::snprintf(text, sizeof text, "Type%02X", info.param.treeType);
    return text;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ReadsOfEveryKind, ::testing::ValuesIn(ReadCases()), ReadCaseName);

// Every kind of the console has its row here, and each row's buttons are a page's.
TEST(WritesOfEveryKindTable, EveryKindHasItsRow)
{
    for (const DeviceKind& k : kKinds) {
        const bool listed = std::any_of(kWrites.begin(), kWrites.end(),
                                        [&](const KindWrites& r) { return r.treeType == k.treeType; });
        EXPECT_TRUE(listed) << everykind::Describe(k) << " has no row";
    }
}

} // namespace
} // namespace mwtest
