// A page shows one device. The real window on a tree of three devices of one kind: A
// answers every read, B and C answer nothing. The operator first meets the page on C (never
// read) and presses each of its write buttons: what reaches C is what the page sends for a
// device it knows nothing of. Then the operator selects A and presses every button that
// reads, so the page holds what A gave; then selects B, and:
//   - the page shows what it showed on C: nothing of A stays (edits, lists, boxes, tables,
//     labels);
//   - each write button, pressed with a real click, sends B exactly the writes it sent C:
//     not one byte of A goes to B.
// Every kind with a write button has its case.
#include "support/EveryKindWrites.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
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

std::string CaseName(const ::testing::TestParamInfo<int>& info)
{
    char text[16];
    std::snprintf(text, sizeof text, "Type%02X", info.param);
    return text;
}

std::vector<int> KindsWithWrites()
{
    std::vector<int> types;
    for (const KindWrites& row : kWrites)
        if (!row.buttons.empty())
            types.push_back(row.treeType);
    return types;
}

class OneDeviceAtATime : public EveryKindClicks, public ::testing::WithParamInterface<int> {
protected:
    // The console on a tree of three devices of the kind: A answers everything, B and C
    // nothing; the window shown wide enough for every sheet's tabs.
    void StartWithThree(const DeviceKind& kind)
    {
        QByteArray records;
        const char* names[] = { "A", "B", "C" };
        const Answers answers[] = { Answers::Full, Answers::Silent, Answers::Silent };
        for (int n = 0; n < 3; ++n) {
            devices.push_back(std::make_unique<KindDevice>("127.0.0." + std::to_string(20 + n), kind, answers[n]));
            const devsim::FakeDevice& d = devices.back()->fake;
            records += TreeRecord(kind.treeType, names[n], QByteArray::fromStdString(d.Ip()), d.Port(), 0);
        }
        WriteFile("InfoTree.bin", TreeFile(TreeRecord(kFreqPointType, "Hall", "", 0, 3) + records));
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

    // Selects the device and waits for the page's own reads to end.
    QWidget* Select(size_t i, const DeviceKind& kind)
    {
        PostTreeClick(form->TreeView1, Node(i));
        Settle();
        EXPECT_TRUE(CurrentSheet() && CurrentSheet()->objectName() == kind.sheet) << "the page did not show";
        devices[i]->AnswerProbe(false);
        return CurrentSheet();
    }

    // The writes of a click on the button of the path (the tabs on the way clicked first),
    // after every empty edit got a number; reads and polls left out.
    std::vector<Bytes> WritesOfClick(QWidget* sheet, const KindWrites& row, const WriteButton& b, KindDevice& device)
    {
        bool clicked = false;
        QAbstractButton* button = ShowButton(sheet, b.path, &clicked);
        EXPECT_NE(button, nullptr) << "no button " << b.path;
        if (!button)
            return {};
        BringToFront(button);
        // Every empty edit gets a number, as in the writes suite; an address edit's fields
        // stay as they are: the page makes them when first needed, on C at the click itself,
        // where no number could be typed first.
        for (QLineEdit* edit : sheet->findChildren<QLineEdit*>())
            if (edit->isEnabled() && !edit->isReadOnly() && edit->text().isEmpty()
                && !qobject_cast<QAbstractSpinBox*>(edit->parentWidget())
                && !(edit->parentWidget() && edit->parentWidget()->inherits("TIPEdit")))
                edit->setText(QStringLiteral("1"));
        TakeSent(device);
        PostClick(button);
        Settle();
        std::vector<Bytes> writes;
        const std::vector<Prefix> reads = Prefixes(row.reads);
        const std::vector<Prefix> polls = Prefixes(row.polls);
        for (Bytes& d : TakeSent(device))
            if (!MatchesAny(reads, d) && !MatchesAny(polls, d))
                writes.push_back(std::move(d));
        return writes;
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
};

TEST_P(OneDeviceAtATime, NothingReadFromOneDeviceIsShownOrWrittenOnTheNext)
{
    const int type = GetParam();
    const auto row = std::find_if(kWrites.begin(), kWrites.end(), [&](const KindWrites& r) { return r.treeType == type; });
    ASSERT_NE(row, kWrites.end());
    const DeviceKind* kind = everykind::KindOfType(type);
    ASSERT_NE(kind, nullptr);
    StartWithThree(*kind);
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
    std::map<std::string, std::vector<Bytes>> writesToC;
    for (const WriteButton& button : row->buttons)
        writesToC[button.path] = WritesOfClick(sheet, *row, button, c);

    // A, read with every button that reads.
    sheet = Select(0, *kind);
    ASSERT_NE(sheet, nullptr);
    PressEveryRead(sheet);
    const size_t requestsToA = a.Count();

    // B shows nothing of A, and gets nothing of A.
    sheet = Select(1, *kind);
    ASSERT_NE(sheet, nullptr);
    const std::string shownOfA = Differences(lookOfC, LookOf(sheet, b.fake.Ip()));
    EXPECT_TRUE(shownOfA.empty()) << "shown on B unlike on C (C -> B):" << shownOfA;
    for (const WriteButton& button : row->buttons) {
        SCOPED_TRACE(button.path);
        const std::vector<Bytes> writesToB = WritesOfClick(sheet, *row, button, b);
        EXPECT_EQ(writesToB, writesToC[button.path])
            << "a click on " << button.path << "\n  sent to B:" << AllShown(writesToB)
            << "\n  sent to C, never read:" << AllShown(writesToC[button.path]);
    }
    EXPECT_EQ(a.Count(), requestsToA) << "the page went on talking to A after B was selected";
}

INSTANTIATE_TEST_SUITE_P(EveryKind, OneDeviceAtATime, ::testing::ValuesIn(KindsWithWrites()), CaseName);

} // namespace
} // namespace mwtest
