// A page shows one device. The real window on a tree of three devices of one kind: A
// answers every read, B and C answer alike (nothing, their requests echoed short, or another
// command's answer). The operator first meets the page on C (never read) and works each of
// its controls that write: what reaches C is what the page sends for a device it knows
// nothing of. Then the operator selects A and presses every button that reads, so the page
// holds what A gave (it must then show it: a read the page refused proves nothing); then
// selects B, and:
//   - the page shows what it showed on C: nothing of A stays (edits, lists, boxes, tables,
//     labels);
//   - each control that writes (the write buttons, and the boxes, lists, page commands and
//     toolbar commands that write, kOtherControls), worked as the operator works it, sends B
//     exactly the writes it sent C and shows the same boxes: not one byte of A goes to B.
// And the page met again on A before A's own read comes shows and sends what it did on C:
// nothing under a read mark of the look that was put back.
#include "support/EveryKindWrites.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QDir>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>

#include <functional>
#include <map>
#include <set>

namespace mwtest {
namespace {

using namespace kindwrites;

// What the page shows, control by control (the values of each control's path, in order), the
// device's own address written as "<ip>" wherever it stands.
using Look = std::map<std::string, std::vector<std::string>>;

Look LookOf(QWidget* sheet, const std::string& ip)
{
    Look look;
    const QString address = QString::fromStdString(ip);
    const auto add = [&](QWidget* w, const QString& value) {
        QString path;
        for (QWidget* p = w; p && p != sheet; p = p->parentWidget())
            path.prepend(p->objectName() + QLatin1Char('/'));
        QString shown = value;
        shown.replace(address, QStringLiteral("<ip>"));
        look[path.toStdString()].push_back(shown.toStdString());
    };
    const std::function<void(QWidget*, QTreeWidgetItem*)> addItem = [&](QWidget* tree, QTreeWidgetItem* item) {
        QStringList texts;
        for (int c = 0; c < item->columnCount(); ++c)
            texts << item->text(c);
        add(tree, QStringLiteral("item ") + texts.join(QLatin1Char('|')));
        for (int i = 0; i < item->childCount(); ++i)
            addItem(tree, item->child(i));
    };
    for (QWidget* w : sheet->findChildren<QWidget*>()) {
        if (w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            if (!qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
                add(w, edit->text());
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            add(w, combo->currentText());
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (button->isCheckable())
                add(w, button->isChecked() ? QStringLiteral("on") : QStringLiteral("off"));
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            add(w, QStringLiteral("label ") + label->text());
        } else if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
            if (!w->parentWidget() || !w->parentWidget()->objectName().startsWith(QLatin1String("qt_")))
                add(w, QString::number(slider->value()));
        } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
            add(w, spin->text());
        } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c)
                    if (const QTableWidgetItem* item = table->item(r, c))
                        add(w, QStringLiteral("cell %1,%2 ").arg(r).arg(c) + item->text()
                                   + (item->data(Qt::CheckStateRole).isValid()
                                          ? QStringLiteral(" check %1").arg(item->data(Qt::CheckStateRole).toInt())
                                          : QString()));
        } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                addItem(w, tree->topLevelItem(i));
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            for (int i = 0; i < list->count(); ++i)
                add(w, QStringLiteral("row ") + list->item(i)->text()
                           + QStringLiteral(" check %1").arg(int(list->item(i)->checkState())));
        }
    }
    return look;
}

std::string Joined(const std::vector<std::string>& values)
{
    std::string text;
    for (const std::string& v : values)
        text += (text.empty() ? "" : " | ") + v;
    return text.empty() ? "(nothing)" : text;
}

// The controls whose values differ between the two looks. A control `a` does not have (made
// when its sheet was first shown, or by a read) counts when it shows anything but blanks
// and captions.
std::string Differences(const Look& a, const Look& b)
{
    std::string text;
    std::set<std::string> paths;
    for (const auto& [path, values] : a)
        paths.insert(path);
    for (const auto& [path, values] : b) {
        const bool blank = std::all_of(values.begin(), values.end(), [](const std::string& v) {
            return v.empty() || v == "off" || v == "0" || v.rfind("label ", 0) == 0;
        });
        if (a.count(path) || !blank)
            paths.insert(path);
    }
    for (const std::string& path : paths) {
        const auto x = a.find(path);
        const auto y = b.find(path);
        const std::vector<std::string> none;
        const std::vector<std::string>& vx = x == a.end() ? none : x->second;
        const std::vector<std::string>& vy = y == b.end() ? none : y->second;
        if (vx != vy)
            text += "\n    " + path + ": " + Joined(vx) + "  ->  " + Joined(vy);
    }
    return text;
}

// A button the operator presses to read the device: named or captioned so.
bool Reads(const QAbstractButton* b)
{
    static const QRegularExpression kRead(QStringLiteral("^(btn|BitBtn)?_?(get|refresh|read|query)"),
                                          QRegularExpression::CaseInsensitiveOption);
    return kRead.match(b->objectName()).hasMatch() || kRead.match(b->text().trimmed()).hasMatch();
}

// The devices B and C answer alike in one case; A answers every read in full.
struct Case {
    int treeType;
    Answers others;
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    char text[32];
    std::snprintf(text, sizeof text, "Type%02X_%s", info.param.treeType, NameOf(info.param.others));
    return text;
}

std::string KindName(const ::testing::TestParamInfo<int>& info)
{
    char text[16];
    std::snprintf(text, sizeof text, "Type%02X", info.param);
    return text;
}

std::vector<int> KindsWithWrites()
{
    std::vector<int> types;
    for (const KindWrites& row : kWrites)
        if (!row.buttons.empty() || std::any_of(kOtherControls.begin(), kOtherControls.end(), [&](const OtherControl& c) {
                return c.treeType == row.treeType;
            }))
            types.push_back(row.treeType);
    return types;
}

std::vector<Case> KindsByAnswers()
{
    std::vector<Case> cases;
    for (int type : KindsWithWrites())
        for (Answers others : { Answers::Silent, Answers::Echo, Answers::Wrong })
            cases.push_back({ type, others });
    return cases;
}

// A control that writes, as the operator works it.
struct Control {
    std::string path;
    Works how;
};

// What one control sent and showed.
struct Worked {
    bool shown = false;  // shown and enabled, so the operator could work it
    std::vector<Bytes> writes;
    QStringList boxes;   // the device's address written as "<ip>"
};

class OneDeviceAtATime : public EveryKindClicks {
protected:
    // The console on a tree of three devices of the kind: A answers everything, B and C as
    // `others` says; the window shown wide enough for every sheet's tabs.
    void StartWithThree(const DeviceKind& kind, Answers others)
    {
        QByteArray records;
        const char* names[] = { "A", "B", "C" };
        const Answers answers[] = { Answers::Full, others, others };
        for (int n = 0; n < 3; ++n) {
            devices.push_back(std::make_unique<KindDevice>("127.0.0." + std::to_string(20 + n), kind, answers[n]));
            const devsim::FakeDevice& d = devices.back()->fake;
            records += TreeRecord(kind.treeType, names[n], QByteArray::fromStdString(d.Ip()), d.Port(), 0);
        }
        WriteFile("InfoTree.bin", TreeFile(TreeRecord(kFreqPointType, "Hall", "", 0, 3) + records));
        WriteFile(LocalLoadPath(), LocalLoadFile());
        Start();
        form->resize(2400, 1200);
        form->show();
        QTreeWidgetItem* hall = form->TreeView1->topLevelItem(0);
        ASSERT_NE(hall, nullptr);
        ASSERT_EQ(hall->childCount(), 3);
        for (int i = 0; i < 3; ++i)
            MarkOnline(static_cast<TDevTreeItem*>(hall->child(i)));
        form->TreeView1->expandAll();
    }

    static QString LocalLoadPath() { return QDir::current().filePath(QStringLiteral("LocalLoad.cfg")); }

    // Selects the device and waits for the page's own reads to end.
    QWidget* Select(size_t i, const DeviceKind& kind)
    {
        devices[i]->AnswerProbe(true);
        PostTreeClick(form->TreeView1, Node(i));
        Settle();
        EXPECT_TRUE(CurrentSheet() && CurrentSheet()->objectName() == kind.sheet) << "the page did not show";
        devices[i]->AnswerProbe(false);
        return CurrentSheet();
    }

    // Every control of the kind that writes: its write buttons, then the others.
    // (A command that ends when the device does not echo it is worked where the device
    // answers: on a silent one it is its two bytes alone, wherever it is worked.)
    static std::vector<Control> ControlsOf(const KindWrites& row, Answers answers)
    {
        std::vector<Control> controls;
        for (const WriteButton& b : row.buttons)
            controls.push_back({ b.path, Works::Click });
        for (const OtherControl& c : OtherControlsOf(row.treeType))
            if (!(c.endsUnechoed && answers == Answers::Silent))
                controls.push_back({ c.path, c.how });
        return controls;
    }

    // The control of the path: on the sheet (the sheets named on the way brought to the
    // front), or the window's own.
    QWidget* ShowControl(QWidget* sheet, const std::string& path)
    {
        const std::vector<std::string> parts = PathParts(path);
        const QString name = QString::fromStdString(parts.back());
        if (parts.size() == 2 && parts.front() == "window")
            return form->findChild<QWidget*>(name);
        bool clicked = false;
        if (QAbstractButton* button = ShowButton(sheet, path, &clicked)) {
            BringToFront(button);
            return button;
        }
        QWidget* inside = sheet;
        for (size_t p = 0; p + 1 < parts.size() && inside; ++p)
            inside = inside->findChild<QWidget*>(QString::fromStdString(parts[p]));
        const QList<QWidget*> found = inside ? inside->findChildren<QWidget*>(name) : QList<QWidget*>();
        if (found.size() != 1)
            return nullptr;
        BringToFront(found.front());
        return found.front();
    }

    // The writes and boxes of the operator working the control on the device shown (every
    // empty edit given a number first); reads and polls left out.
    Worked Work(QWidget* sheet, const KindWrites& row, const Control& control, KindDevice& device)
    {
        Worked worked;
        QWidget* w = ShowControl(sheet, control.path);
        EXPECT_NE(w, nullptr) << "no control " << control.path;
        if (!w)
            return worked;
        const bool window = control.path.rfind("window/", 0) == 0;
        // A write button is clicked as it stands (a disabled one takes no click); another
        // control, only where the operator can work it.
        worked.shown = w->isVisible() && w->isEnabled();
        if (control.how != Works::Click || window) {
            if (!worked.shown)
                return worked;
        }
        // Every empty edit gets a number, as in the writes suite; an address edit's fields
        // stay as they are: the page makes them when first needed, on C at the click itself,
        // where no number could be typed first.
        for (QLineEdit* edit : sheet->findChildren<QLineEdit*>())
            if (edit->isEnabled() && !edit->isReadOnly() && edit->text().isEmpty()
                && !qobject_cast<QAbstractSpinBox*>(edit->parentWidget())
                && !(edit->parentWidget() && edit->parentWidget()->inherits("TIPEdit")))
                edit->setText(QStringLiteral("1"));
        TakeSent(device);
        const qsizetype before = seams.messages.size();
        switch (control.how) {
        case Works::Click:
            PostClick(w);
            break;
        case Works::PickNext:
            w->setFocus();
            PostKey(w, Qt::Key_Down);
            break;
        case Works::LoadFile:
            seams.files.push_back(LocalLoadPath());
            PostClick(w);
            break;
        }
        Settle();
        seams.files.clear();
        const std::vector<Prefix> reads = Prefixes(row.reads);
        const std::vector<Prefix> polls = Prefixes(row.polls);
        for (Bytes& d : TakeSent(device))
            if (!MatchesAny(reads, d) && !MatchesAny(polls, d))
                worked.writes.push_back(std::move(d));
        for (qsizetype i = before; i < seams.messages.size(); ++i)
            worked.boxes << QString(seams.messages[i]).replace(QString::fromStdString(device.fake.Ip()), QStringLiteral("<ip>"));
        return worked;
    }

    // Each control worked on the device shown.
    std::map<std::string, Worked> WorkEach(QWidget* sheet, const KindWrites& row, KindDevice& device, Answers answers)
    {
        std::map<std::string, Worked> all;
        for (const Control& c : ControlsOf(row, answers))
            all[c.path] = Work(sheet, row, c, device);
        return all;
    }

    // What each control did on the device shown, against what it did on C.
    void ExpectAsOnC(const std::map<std::string, Worked>& onC, const std::map<std::string, Worked>& here,
                     const char* device)
    {
        for (const auto& [path, c] : onC) {
            const Worked& h = here.at(path);
            EXPECT_EQ(h.shown, c.shown) << path << (c.shown ? " could be worked on C, not on " : " could not be worked on C, but on ")
                                        << device;
            EXPECT_EQ(h.writes, c.writes) << "worked " << path << "\n  sent to " << device << ":" << AllShown(h.writes)
                                          << "\n  sent to C, never read:" << AllShown(c.writes);
            EXPECT_EQ(h.boxes, c.boxes) << "worked " << path << "\n  boxes on " << device << ": "
                                        << h.boxes.join(" | ").toStdString()
                                        << "\n  boxes on C: " << c.boxes.join(" | ").toStdString();
        }
    }

    // Every sheet that holds the control is offered (a page may keep a sheet from view).
    static bool Offered(QWidget* control)
    {
        for (QWidget* w = control; w; w = w->parentWidget()) {
            QWidget* stack = w->parentWidget();
            auto* tabs = qobject_cast<QTabWidget*>(stack ? stack->parentWidget() : nullptr);
            if (tabs && tabs->indexOf(w) >= 0 && !tabs->isTabVisible(tabs->indexOf(w)))
                return false;
        }
        return true;
    }

    // The operator reads the device shown with every button that reads, each on its sheet;
    // the window's Refresh too, where it shows.
    void PressEveryRead(QWidget* sheet)
    {
        std::vector<QPointer<QAbstractButton>> buttons;
        for (QAbstractButton* b : sheet->findChildren<QAbstractButton*>())
            if (Reads(b))
                buttons.push_back(b);
        if (form->BitBtn1->isVisible())
            buttons.push_back(form->BitBtn1);
        for (const QPointer<QAbstractButton>& b : buttons) {
            if (!b || !Offered(b))
                continue;
            BringToFront(b);
            if (!b->isVisible() || !b->isEnabled())
                continue;
            PostClick(b);
            Settle();
        }
    }

    // A, read with every button that reads: the page then shows what A gave, unlike on C.
    // (A page that took none of A's answers would prove nothing of what it forgets: every
    // kind's reads take A's answers, EveryKind.h cutting them to the room a kind's reads
    // have.)
    void ReadA(QWidget* sheet, const Look& lookOfC, const char* when)
    {
        PressEveryRead(sheet);
        EXPECT_FALSE(Differences(lookOfC, LookOf(sheet, devices[0]->fake.Ip())).empty())
            << when << " the page shows nothing of A's reads: A looks as C, never read";
    }
};

class EveryKindByAnswers : public OneDeviceAtATime, public ::testing::WithParamInterface<Case> {};
class EveryKindMetAgain : public OneDeviceAtATime, public ::testing::WithParamInterface<int> {};

const KindWrites* RowOf(int type)
{
    const auto row = std::find_if(kWrites.begin(), kWrites.end(), [&](const KindWrites& r) { return r.treeType == type; });
    return row == kWrites.end() ? nullptr : &*row;
}

TEST_P(EveryKindByAnswers, NothingReadFromOneDeviceIsShownOrWrittenOnTheNext)
{
    const Case param = GetParam();
    const KindWrites* row = RowOf(param.treeType);
    ASSERT_NE(row, nullptr);
    const DeviceKind* kind = everykind::KindOfType(param.treeType);
    ASSERT_NE(kind, nullptr);
    StartWithThree(*kind, param.others);
    if (HasFatalFailure())
        return;
    const PageClocksStopped clocks(form->PageControl1);
    KindDevice& a = *devices[0];
    KindDevice& b = *devices[1];
    KindDevice& c = *devices[2];

    // C: the page as it meets a device it knows nothing of.
    QWidget* sheet = Select(2, *kind);
    ASSERT_NE(sheet, nullptr);
    const Look lookOfC = LookOf(sheet, c.fake.Ip());
    const std::map<std::string, Worked> onC = WorkEach(sheet, *row, c, param.others);

    // A, read with every button that reads.
    sheet = Select(0, *kind);
    ASSERT_NE(sheet, nullptr);
    ReadA(sheet, lookOfC, "after A's reads");
    const size_t requestsToA = a.Count();

    // B shows nothing of A, and gets nothing of A.
    sheet = Select(1, *kind);
    ASSERT_NE(sheet, nullptr);
    const std::string shownOfA = Differences(lookOfC, LookOf(sheet, b.fake.Ip()));
    EXPECT_TRUE(shownOfA.empty()) << "shown on B unlike on C (C -> B):" << shownOfA;
    ExpectAsOnC(onC, WorkEach(sheet, *row, b, param.others), "B");
    EXPECT_EQ(a.Count(), requestsToA) << "the page went on talking to A after B was selected";
}

INSTANTIATE_TEST_SUITE_P(EveryKind, EveryKindByAnswers, ::testing::ValuesIn(KindsByAnswers()), CaseName);

// A met again: C, then A read, then B, then A selected again with A answering as C does,
// its request echoed (so that the selection's own reads bring nothing, and a write goes
// exactly as far as it went on C). The page shows A as it showed C, never read, and each
// control sends A what it sent C: a record, list or mark of A's earlier showing was
// forgotten with that look, so a write that needs a read says "Read the device first." and
// sends nothing. Then A answers in full again, and its own read shows once more.
TEST_P(EveryKindMetAgain, ADeviceMetAgainIsNotReadUntilItsOwnReadComes)
{
    const int type = GetParam();
    const KindWrites* row = RowOf(type);
    ASSERT_NE(row, nullptr);
    const DeviceKind* kind = everykind::KindOfType(type);
    ASSERT_NE(kind, nullptr);
    StartWithThree(*kind, Answers::Echo);
    if (HasFatalFailure())
        return;
    const PageClocksStopped clocks(form->PageControl1);
    KindDevice& a = *devices[0];
    KindDevice& c = *devices[2];

    QWidget* sheet = Select(2, *kind);
    ASSERT_NE(sheet, nullptr);
    const Look lookOfC = LookOf(sheet, c.fake.Ip());
    const std::map<std::string, Worked> onC = WorkEach(sheet, *row, c, Answers::Echo);

    sheet = Select(0, *kind);
    ASSERT_NE(sheet, nullptr);
    ReadA(sheet, lookOfC, "after A's first reads");
    ASSERT_NE(Select(1, *kind), nullptr);

    a.SetAnswers(Answers::Echo);
    sheet = Select(0, *kind);
    ASSERT_NE(sheet, nullptr);
    const std::string shownOfA = Differences(lookOfC, LookOf(sheet, a.fake.Ip()));
    EXPECT_TRUE(shownOfA.empty()) << "shown on A met again, before its read, unlike on C (C -> A):" << shownOfA;
    ExpectAsOnC(onC, WorkEach(sheet, *row, a, Answers::Echo), "A met again");

    a.SetAnswers(Answers::Full);
    ReadA(sheet, lookOfC, "after A's own read came again");
}

INSTANTIATE_TEST_SUITE_P(EveryKind, EveryKindMetAgain, ::testing::ValuesIn(KindsWithWrites()), KindName);



} // namespace
} // namespace mwtest
