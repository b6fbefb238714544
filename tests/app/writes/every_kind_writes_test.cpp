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
// The pages' clocks do not tick here: a monitor or lamp poll is no step of an action, and
// a tick landing inside a click (as it may on a loaded machine) would be counted as one.
#include "support/EveryKindWrites.h"

#include "z/ctrls/IPEdit.h"
#include "z/ctrls/RadioGroup.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QRadioButton>
#include <QSignalBlocker>

#include <functional>
#include <map>
#include <optional>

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
        PostTreeClick(form->TreeView1, Node(i));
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
        PostClick(button);
        Settle();
        CheckAction(action, *row, &b, TakeSent(device), seams.messages.size() - before, c.answers);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryKind, WritesOfEveryKind, ::testing::ValuesIn(AllCases()), CaseName);

// --- a write takes only what its controls show -------------------------------------------

// The inputs of a page the operator gives a write its values with, by the way each shows a
// value: edits, lists (combo boxes and radio groups), radio sets, address edits. A check box
// and a spin box always show one, and a table's rows are the list as it stands.
enum class InputKind { Edit, List, RadioSet, Address };

const char* NameOf(InputKind k)
{
    switch (k) {
    case InputKind::Edit:
        return "edits";
    case InputKind::List:
        return "lists";
    case InputKind::RadioSet:
        return "radio sets";
    case InputKind::Address:
        return "address edits";
    }
    return "?";
}

// One input as the page shows it now; it can be given another value, be emptied (show no
// value) and be put back as it was. Its handlers do not run for any of these.
struct Input {
    std::string name;
    bool none;  // it shows no value now
    std::function<void()> other;
    std::function<void()> empty;
    std::function<void()> back;
};

bool WithinKind(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const TIPEdit*>(p) || qobject_cast<const QAbstractSpinBox*>(p)
            || qobject_cast<const QComboBox*>(p) || qobject_cast<const TRadioGroup*>(p))
            return true;
    return false;
}

std::string NameIn(const QWidget* w, const QWidget* sheet)
{
    std::string path;
    for (const QWidget* p = w; p && p != sheet; p = p->parentWidget())
        path = p->objectName().toStdString() + (path.empty() ? "" : "/") + path;
    return path;
}

// A value unlike the edit's: the number after it, or the text with a digit more.
QString OtherText(const QString& text)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    if (ok)
        return QString::number(n + 1);
    const double d = text.trimmed().toDouble(&ok);
    if (ok)
        return QString::number(d + 1);
    return text + QLatin1Char('1');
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
            inputs.push_back({ NameIn(e, sheet), was.isEmpty(), [set, was] { set(OtherText(was)); }, [set] { set(QString()); },
                               [set, was] { set(was); } });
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
            inputs.push_back({ NameIn(c, sheet), was < 0, [set, c, was] { set(was < 0 ? 0 : (was + 1) % c->count()); },
                               [set] { set(-1); },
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
            inputs.push_back({ NameIn(g, sheet), was < 0, [set, g, was] { set(was < 0 ? 0 : (was + 1) % g->Count()); },
                               [set] { set(-1); }, [set, was] { set(was); } });
        }
        break;
    case InputKind::RadioSet: {
        // The buttons of one set: one button group, or else one parent.
        std::map<const QObject*, std::vector<QRadioButton*>> sets;
        for (QRadioButton* r : sheet->findChildren<QRadioButton*>()) {
            if (!operable(r) || WithinKind(r))
                continue;
            if (r->group())
                sets[r->group()].push_back(r);
            else if (r->autoExclusive())
                sets[r->parentWidget()].push_back(r);
        }
        for (const auto& [owner, buttons] : sets) {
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
            inputs.push_back({ NameIn(buttons.front(), sheet) + " (a set of " + std::to_string(buttons.size()) + ")",
                               ticked < 0,
                               [set, other] { set(other); },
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
            inputs.push_back({ NameIn(a, sheet), !was,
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
    }
    return inputs;
}

constexpr InputKind kInputKinds[] = { InputKind::Edit, InputKind::List, InputKind::RadioSet, InputKind::Address };

class WritesTakeWhatIsShown : public WritesOfEveryKind {
protected:
    // The operator gives every input of the page that shows no value one: a number typed,
    // an address typed, and with `choices` the first entry of a list chosen, the first button
    // of a set ticked.
    static void FillEveryInput(QWidget* sheet, bool choices)
    {
        for (InputKind kind : kInputKinds)
            if (choices || kind == InputKind::Edit || kind == InputKind::Address)
                for (const Input& in : InputsOf(sheet, kind))
                    if (in.none)
                        in.other();
    }

    // The writes of one click on the button, reads and polls left out (a write the row names
    // for the button is one, even where a read begins alike), and the boxes it showed.
    std::pair<std::vector<Bytes>, qsizetype> Press(QAbstractButton* button, const KindWrites& row, KindDevice& device,
                                                   const WriteButton& named)
    {
        const qsizetype before = seams.messages.size();
        TakeSent(device);
        PostClick(button);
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
};

// Each write button takes only what its controls show, on the first device of its page:
// never read, answering short (each request echoed, nothing more), and read with every
// button that reads, answering in full. The operator gives every input that shows no value
// one first (on the device read, only edits and addresses: a list or radio set that shows no
// entry there stands for a code the device gave). A button that then sends nothing says why.
// For one that sends, for each way a page shows a value (edits, lists, radio sets, address
// edits): where giving every such input of the page another value changes what it sends,
// it takes one of them, and with all of them showing no value it sends nothing and says
// why. A choice not made, an edit left empty or an address not whole never becomes a byte;
// only a list or radio set that shows no entry for a code the device holds (read or last
// written) sends that code back unchanged.
TEST_P(WritesTakeWhatIsShown, AWriteThatTakesAnInputShowingNoValueSendsNothingAndSaysWhy)
{
    const Case c = GetParam();
    const KindWrites* row = nullptr;
    QWidget* sheet = StartAndSelect(c, &row);
    if (!sheet)
        return;
    KindDevice& device = *devices[IndexOf(c.treeType)];
    for (const WriteButton& b : row->buttons) {
        SCOPED_TRACE(b.path);
        // The device read afresh for each button: what the page holds is what it gave.
        if (c.answers == Answers::Full)
            PressEveryReadButton(sheet);
        bool clicked = false;
        QAbstractButton* button = ShowButton(sheet, b.path, &clicked);
        ASSERT_NE(button, nullptr) << "no button " << b.path;
        BringToFront(button);
        // On a device read, a list or radio set showing no entry stands for a code the
        // device gave that no entry stands for: it is left so.
        FillEveryInput(sheet, c.answers != Answers::Full);
        if (!button->isVisible() || !button->isEnabled())
            continue;  // the operator cannot press it here
        const auto [asShown, boxesAsShown] = Press(button, *row, device, b);
        if (asShown.empty()) {
            // A button that sends nothing says why.
            EXPECT_GE(boxesAsShown, 1) << b.path << " sent nothing and said nothing";
            continue;
        }
        for (InputKind kind : kInputKinds) {
            SCOPED_TRACE(NameOf(kind));
            const std::vector<Input> inputs = InputsOf(sheet, kind);
            if (inputs.empty())
                continue;
            for (const Input& in : inputs)
                in.other();
            const std::vector<Bytes> withOthers = Press(button, *row, device, b).first;
            if (withOthers != asShown) {
                for (const Input& in : inputs)
                    in.empty();
                const auto [sent, boxes] = Press(button, *row, device, b);
                std::string names;
                for (const Input& in : inputs)
                    names += "\n    " + in.name;
                // A list or radio set that shows no entry for a code the device holds sends
                // that code back as it stands: the code read (as when the page was pressed as
                // read), or the code last written.
                // (Each write of the click on its own: one may keep the code read, another
                // the code written.)
                bool codesKept = (kind == InputKind::List || kind == InputKind::RadioSet)
                                 && sent.size() == asShown.size() && sent.size() == withOthers.size();
                for (size_t w = 0; codesKept && w < sent.size(); ++w)
                    codesKept = sent[w] == asShown[w] || sent[w] == withOthers[w];
                EXPECT_TRUE(sent.empty() || codesKept)
                    << "with the page's " << NameOf(kind) << " showing no value, " << b.path
                    << " sent:" << AllShown(sent) << "\n  as shown it sent:" << AllShown(asShown)
                    << "\n  with other values:" << AllShown(withOthers) << "\n  the inputs emptied:" << names;
                if (sent.empty()) {
                    EXPECT_GE(boxes, 1) << b.path << ", with the page's " << NameOf(kind)
                                        << " showing no value, showed no box to say why";
                }
            }
            for (const Input& in : inputs)
                in.back();
        }
    }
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
