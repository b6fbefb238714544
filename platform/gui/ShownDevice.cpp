#include "platform/gui/ShownDevice.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScrollBar>
#include <QTabBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QThread>
#include <QTreeWidget>

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

const char* const kLookName = "zmtNotReadLook";
const char* const kHeldName = "zmtHeldForDevice";
const char* const kShownName = "zmtShownDevice";

// The controls marked to show no device's data (KeepAcrossDevices), each with everything
// inside it. A set, not a property: the look walk asks it of every control and its parents.
// Read and written on the user-interface thread only.
std::unordered_set<const QObject*>& KeptAcrossDevices()
{
    static std::unordered_set<const QObject*> kept;
    return kept;
}

class HeldRegistry;
// Every owner's registry, in the order they were made: forgetting a page's values looks
// at these, not at every control of the page. Read and written on the user-interface
// thread only.
std::vector<HeldRegistry*>& AllRegistries()
{
    static std::vector<HeldRegistry*> all;
    return all;
}

// The values an owner holds for the device shown.
class HeldRegistry : public QObject {
public:
    explicit HeldRegistry(QObject* owner)
        : QObject(owner)
    {
        setObjectName(QLatin1String(kHeldName));
        AllRegistries().push_back(this);
    }
    ~HeldRegistry() override
    {
        auto& all = AllRegistries();
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }
    std::vector<HeldForDevice*> held;
};

// The device a page shows, and which showing of the page it is.
class ShownState : public QObject {
public:
    explicit ShownState(QObject* root)
        : QObject(root)
    {
        setObjectName(QLatin1String(kShownName));
    }
    ShownDevice device;
    bool shows = false;
    std::uint64_t windowSelection = 0;  // the window's selection the page last showed in
};

// Counts what the window showed: each move of its selection, each change of the node shown
// (NewWindowShowing). Read and written on the user-interface thread only, as every page is.
std::uint64_t g_windowSelection = 0;

template <typename T>
T* OwnPart(const QObject* root, const char* name)
{
    return dynamic_cast<T*>(root->findChild<QObject*>(QLatin1String(name), Qt::FindDirectChildrenOnly));
}

// One cell of a table, or one item of a list or combo, as made.
struct Cell {
    int row = 0;
    int column = 0;
    QString text;
    QVariant data;  // the check state of a cell or item, the code of a combo item
};

// A tree item and the items under it, as made.
struct ItemLook {
    QStringList texts;
    std::vector<QVariant> checks;
    bool expanded = false;
    std::vector<ItemLook> children;
};

// One control as made.
struct Shown {
    QPointer<QWidget> control;
    QString path;        // the names from the page down, for a control made anew in its place
    QByteArray kind;     // its class
    bool named = false;  // only a named control can be told by its place
    bool hidden = false;
    // Taken as it was made in a page already on screen, not shown yet: its layout shows it
    // in a moment (a sheet built as it is first shown). It counts as shown: put back only
    // when a read hid it.
    bool showPending = false;
    bool enabled = true; // not disabled by itself (a parent may still disable it)
    QVariant value;      // the control's own value (text, index, state, number)
    QString editText;    // an editable list's text
    int minimum = 0;     // a slider's or spin box's range
    int maximum = 0;
    int rows = 0;        // a table's size, a list's or combo's item count
    int columns = 0;
    std::vector<Cell> cells;
    std::vector<ItemLook> items;  // a tree's
    std::vector<bool> tabs;       // a tab widget's tabs offered
};

class NotReadLook;
// Every page that keeps a look, with it. Read and written on the user-interface thread only.
std::unordered_map<const QObject*, NotReadLook*>& LookRoots()
{
    static std::unordered_map<const QObject*, NotReadLook*> roots;
    return roots;
}

// Set while a control made inside a page that keeps a look waits to be taken into it. Atomic
// only so that a look-up of the device shown from another thread reads it without a race:
// the controls themselves are taken on the user-interface thread.
std::atomic<bool> g_madeWaiting { false };

void WatchMadeControls();

class NotReadLook : public QObject {
public:
    explicit NotReadLook(QWidget* root)
        : QObject(root)
        , m_root(root)
    {
        setObjectName(QLatin1String(kLookName));
        LookRoots()[root] = this;
        WatchMadeControls();
    }
    ~NotReadLook() override
    {
        const auto it = LookRoots().find(m_root);
        if (it != LookRoots().end() && it->second == this)
            LookRoots().erase(it);
    }
    std::vector<Shown> controls;
    // Controls made inside the page since the look was taken, not taken into it yet.
    std::vector<QPointer<QWidget>> made;

private:
    const QObject* m_root;
};

NotReadLook* LookOf(const QWidget* root)
{
    const auto it = LookRoots().find(root);
    return it == LookRoots().end() ? nullptr : it->second;
}

// Controls of Qt's own making inside another (a spin box's edit, a scroll area's bars and
// viewport) are that control's; only what the page made is looked at.
bool IsPageControl(const QWidget* w, const QWidget* root)
{
    if (w->objectName().startsWith(QLatin1String("qt_")))
        return false;
    // An editable list's own edit and popup are the list's: it puts its text back itself. A
    // tab bar's scroll arrows are the bar's: it enables them for the tabs out of sight.
    for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QTabBar*>(p))
            return false;
    if (qobject_cast<const QScrollBar*>(w) && w->parentWidget()
        && w->parentWidget()->objectName().startsWith(QLatin1String("qt_scrollarea")))
        return false;
    for (const QWidget* p = w; p && p != root; p = p->parentWidget())
        if (KeptAcrossDevices().count(p))
            return false;
    return true;
}

// The page controls (IsPageControl) inside `w`, in the order findChildren gives them: each
// before what it holds. What IsPageControl asks of a control's parents is carried down the
// one walk instead of asked again for every control (a walk back runs several times in one
// selection). `inListOrBar`: below `w` everything is a list's or a tab bar's; `kept`: `w`
// or a parent below the page is kept across devices.
void CollectPageControls(const QWidget* w, bool inListOrBar, bool kept, std::vector<QWidget*>& found)
{
    const bool scrollArea = w->objectName().startsWith(QLatin1String("qt_scrollarea"));
    for (QObject* o : w->children()) {
        if (!o->isWidgetType())
            continue;
        auto* c = static_cast<QWidget*>(o);
        const bool childKept = kept || KeptAcrossDevices().count(c) > 0;
        if (!inListOrBar && !childKept && !c->objectName().startsWith(QLatin1String("qt_"))
            && !(scrollArea && qobject_cast<const QScrollBar*>(c)))
            found.push_back(c);
        CollectPageControls(c, inListOrBar || qobject_cast<const QComboBox*>(c) || qobject_cast<const QTabBar*>(c),
                            childKept, found);
    }
}

std::vector<QWidget*> PageControls(QWidget* root)
{
    std::vector<QWidget*> found;
    CollectPageControls(root, false, false, found);
    return found;
}

QString PathOf(const QWidget* w, const QWidget* root)
{
    QString path;
    for (const QWidget* p = w; p && p != root; p = p->parentWidget())
        path.prepend(p->objectName() + QLatin1Char('/'));
    return path;
}

// A stacked widget (a tab widget's pages) shows and hides its pages itself.
bool HidesItself(const QWidget* w)
{
    return qobject_cast<const QStackedWidget*>(w->parentWidget()) != nullptr;
}

ItemLook TakeItem(const QTreeWidgetItem* item)
{
    ItemLook look;
    for (int c = 0; c < item->columnCount(); ++c) {
        look.texts << item->text(c);
        look.checks.push_back(item->data(c, Qt::CheckStateRole));
    }
    look.expanded = item->isExpanded();
    for (int i = 0; i < item->childCount(); ++i)
        look.children.push_back(TakeItem(item->child(i)));
    return look;
}

// `made`: taken as the control was just made, after the page's look.
Shown Take(QWidget* w, const QWidget* root, bool made = false)
{
    Shown s;
    s.control = w;
    s.path = PathOf(w, root);
    s.kind = w->metaObject()->className();
    s.named = !w->objectName().isEmpty();
    s.hidden = w->isHidden();
    if (made && s.hidden && !w->testAttribute(Qt::WA_WState_ExplicitShowHide)) {
        s.hidden = false;
        s.showPending = true;
    }
    s.enabled = !w->testAttribute(Qt::WA_ForceDisabled);
    if (dynamic_cast<NotReadControl*>(w))
        return s;
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        s.value = edit->text();
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(w)) {
        s.value = text->toPlainText();
    } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
        s.value = rich->toPlainText();
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        s.value = combo->currentIndex();
        s.editText = combo->currentText();
        s.rows = combo->count();
        for (int i = 0; i < s.rows; ++i)
            s.cells.push_back({ i, 0, combo->itemText(i), combo->itemData(i) });
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (button->isCheckable())
            s.value = button->isChecked();
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
        s.value = slider->value();
        s.minimum = slider->minimum();
        s.maximum = slider->maximum();
    } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        s.value = spin->value();
        s.minimum = spin->minimum();
        s.maximum = spin->maximum();
    } else if (auto* real = qobject_cast<QDoubleSpinBox*>(w)) {
        s.value = real->value();
    } else if (auto* date = qobject_cast<QDateTimeEdit*>(w)) {
        s.value = date->dateTime();
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        s.value = label->text();
    } else if (auto* bar = qobject_cast<QProgressBar*>(w)) {
        s.value = bar->value();
    } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
        s.rows = table->rowCount();
        s.columns = table->columnCount();
        for (int r = 0; r < s.rows; ++r)
            for (int c = 0; c < s.columns; ++c)
                if (const QTableWidgetItem* item = table->item(r, c))
                    s.cells.push_back({ r, c, item->text(), item->data(Qt::CheckStateRole) });
    } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            s.items.push_back(TakeItem(tree->topLevelItem(i)));
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        s.rows = list->count();
        for (int r = 0; r < s.rows; ++r)
            s.cells.push_back({ r, 0, list->item(r)->text(), list->item(r)->data(Qt::CheckStateRole) });
    } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        for (int i = 0; i < tabs->count(); ++i)
            s.tabs.push_back(tabs->isTabVisible(i));
    } else {
        const QMetaProperty p = w->metaObject()->userProperty();
        if (p.isValid() && p.isWritable())
            s.value = p.read(w);
    }
    return s;
}

void UncheckExclusive(QAbstractButton* button)
{
    if (QButtonGroup* group = button->group(); group && group->exclusive()) {
        group->setExclusive(false);
        button->setChecked(false);
        group->setExclusive(true);
    } else if (button->autoExclusive()) {
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    } else {
        button->setChecked(false);
    }
}

void SetChecked(QAbstractButton* button, bool checked)
{
    if (button->isChecked() == checked)
        return;
    if (checked)
        button->setChecked(true);
    else
        UncheckExclusive(button);
}

void RestoreTable(QTableWidget* table, const Shown& s)
{
    if (table->columnCount() != s.columns)
        table->setColumnCount(s.columns);
    if (table->rowCount() != s.rows)
        table->setRowCount(s.rows);
    std::size_t next = 0;
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c < s.columns; ++c) {
            const Cell* made = next < s.cells.size() && s.cells[next].row == r && s.cells[next].column == c
                ? &s.cells[next++]
                : nullptr;
            QTableWidgetItem* item = table->item(r, c);
            if (!item)
                continue;
            if (item->text() != (made ? made->text : QString()))
                item->setText(made ? made->text : QString());
            if (made && made->data.isValid())
                item->setData(Qt::CheckStateRole, made->data);
            else if (item->data(Qt::CheckStateRole).isValid())
                item->setData(Qt::CheckStateRole, Qt::Unchecked);
        }
}

// An item as made keeps its texts and is expanded or folded as made; items a read put under
// it go.
void RestoreItem(QTreeWidgetItem* item, const ItemLook& look)
{
    for (int c = 0; c < look.texts.size(); ++c) {
        if (item->text(c) != look.texts[c])
            item->setText(c, look.texts[c]);
        if (look.checks[std::size_t(c)].isValid())
            item->setData(c, Qt::CheckStateRole, look.checks[std::size_t(c)]);
    }
    while (item->childCount() > int(look.children.size()))
        delete item->takeChild(item->childCount() - 1);
    for (int i = 0; i < item->childCount(); ++i)
        RestoreItem(item->child(i), look.children[std::size_t(i)]);
    if (item->isExpanded() != look.expanded)
        item->setExpanded(look.expanded);
}

// The items as made keep their place and texts; items a read added, at any depth, go.
void RestoreTree(QTreeWidget* tree, const Shown& s)
{
    if (s.items.empty()) {
        tree->clear();
        return;
    }
    while (tree->topLevelItemCount() > int(s.items.size()))
        delete tree->takeTopLevelItem(tree->topLevelItemCount() - 1);
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        RestoreItem(tree->topLevelItem(i), s.items[std::size_t(i)]);
}

void RestoreList(QListWidget* list, const Shown& s)
{
    while (list->count() > s.rows)
        delete list->takeItem(list->count() - 1);
    for (const Cell& cell : s.cells)
        if (QListWidgetItem* item = list->item(cell.row)) {
            item->setText(cell.text);
            if (cell.data.isValid())
                item->setData(Qt::CheckStateRole, cell.data);
        }
}

void RestoreCombo(QComboBox* combo, const Shown& s)
{
    // A list made with items of its own (a list that a mode read from the device refills)
    // gets them back; a list filled later (from a read, or on first use) keeps its items
    // but shows no choice: a choice it shows would be taken for this device's.
    if (s.rows > 0) {
        bool same = combo->count() == s.rows;
        for (int i = 0; same && i < s.rows; ++i)
            same = combo->itemText(i) == s.cells[std::size_t(i)].text
                && combo->itemData(i) == s.cells[std::size_t(i)].data;
        if (!same) {
            combo->clear();
            for (const Cell& item : s.cells)
                combo->addItem(item.text, item.data);
        }
    }
    combo->setCurrentIndex(combo->count() == s.rows ? s.value.toInt() : -1);
    if (combo->isEditable() && combo->currentText() != s.editText)
        combo->setEditText(s.editText);
}

// Puts `w` back to the look `s` (taken of `w`, or of the control `w` was made in place of).
void Restore(QWidget* w, const Shown& s)
{
    const QSignalBlocker hold(w);
    const bool leftToQt = s.showPending && !w->testAttribute(Qt::WA_WState_ExplicitShowHide);
    if (!HidesItself(w) && !leftToQt && w->isHidden() != s.hidden)
        w->setHidden(s.hidden);
    // A read that disabled a control (a group the device's mode has no use for) or enabled
    // one made disabled left a state the page's own handlers would have set from that read.
    if (w->testAttribute(Qt::WA_ForceDisabled) == s.enabled)
        w->setEnabled(s.enabled);
    if (auto* own = dynamic_cast<NotReadControl*>(w)) {
        own->ShowNotRead();
        return;
    }
    // Only what differs from the look is set: a control left as it was costs nothing.
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (edit->text() != s.value.toString())
            edit->setText(s.value.toString());
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(w)) {
        if (text->toPlainText() != s.value.toString())
            text->setPlainText(s.value.toString());
    } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
        if (rich->toPlainText() != s.value.toString())
            rich->setPlainText(s.value.toString());
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        RestoreCombo(combo, s);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (button->isCheckable() && s.value.isValid())
            SetChecked(button, s.value.toBool());
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
        slider->setRange(s.minimum, s.maximum);
        slider->setValue(s.value.toInt());
    } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        spin->setRange(s.minimum, s.maximum);
        spin->setValue(s.value.toInt());
    } else if (auto* real = qobject_cast<QDoubleSpinBox*>(w)) {
        real->setValue(s.value.toDouble());
    } else if (auto* date = qobject_cast<QDateTimeEdit*>(w)) {
        if (date->dateTime() != s.value.toDateTime())
            date->setDateTime(s.value.toDateTime());
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->text() != s.value.toString())
            label->setText(s.value.toString());
    } else if (auto* bar = qobject_cast<QProgressBar*>(w)) {
        bar->setValue(s.value.toInt());
    } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
        RestoreTable(table, s);
    } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
        RestoreTree(tree, s);
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        RestoreList(list, s);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        for (int i = 0; i < tabs->count() && i < int(s.tabs.size()); ++i)
            if (tabs->isTabVisible(i) != s.tabs[std::size_t(i)])
                tabs->setTabVisible(i, s.tabs[std::size_t(i)]);
    } else if (s.value.isValid()) {
        const QMetaProperty p = w->metaObject()->userProperty();
        if (p.isValid() && p.isWritable())
            p.write(w, s.value);
    }
}

// A control made after the look was kept, with nothing made in its place (a row of edits a
// read built): nothing of it is the next device's.
void Empty(QWidget* w)
{
    const QSignalBlocker hold(w);
    if (auto* own = dynamic_cast<NotReadControl*>(w))
        own->ShowNotRead();
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->clear();
    else if (auto* text = qobject_cast<QPlainTextEdit*>(w))
        text->clear();
    else if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isCheckable())
        SetChecked(button, false);
}

bool IsView(const QWidget* w)
{
    return qobject_cast<const QAbstractItemView*>(w) != nullptr;
}

// Inside a control that goes back itself, with everything in it (NotReadControl), below
// `root`.
bool InsideOwnControl(const QWidget* w, const QWidget* root)
{
    for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget())
        if (dynamic_cast<const NotReadControl*>(p))
            return true;
    return false;
}

// A control made after the look that the look takes in: one of the page's own, not a window
// the page opens (a dialog empties its edits each time the page meets another device) nor
// inside one, and not inside a control that goes back itself.
bool TakenIn(const QWidget* w, const QWidget* root)
{
    if (!IsPageControl(w, root) || InsideOwnControl(w, root))
        return false;
    for (const QWidget* p = w; p && p != root; p = p->parentWidget())
        if (p->isWindow())
            return false;
    return true;
}

// Takes the controls made inside `root` since its look was kept into the look, each with
// everything inside it, as they stand now. A control the look already holds (one moved
// within the page) keeps the look it was taken with; a named control made in place of one
// of the look that is gone (the same class under the same names) is left to take that one's
// look when the page goes back.
void TakeInMade(const QWidget* root, NotReadLook* look)
{
    std::vector<QPointer<QWidget>> made;
    made.swap(look->made);
    std::unordered_set<const QWidget*> known;
    std::set<std::pair<QString, QByteArray>> gone;
    for (const Shown& s : look->controls) {
        if (s.control)
            known.insert(s.control);
        else if (s.named)
            gone.emplace(s.path, s.kind);
    }
    for (const QPointer<QWidget>& m : made) {
        QWidget* top = m.data();
        if (!top || known.count(top) || !root->isAncestorOf(top))
            continue;
        std::vector<QWidget*> subtree { top };
        for (QWidget* w : top->findChildren<QWidget*>())
            subtree.push_back(w);
        for (QWidget* w : subtree) {
            if (!known.insert(w).second || !TakenIn(w, root))
                continue;
            if (!w->objectName().isEmpty() && gone.count({ PathOf(w, root), w->metaObject()->className() }))
                continue;
            look->controls.push_back(Take(w, root, true));
        }
    }
}

// Every control made inside a page that keeps a look and not taken into it yet is taken now.
void TakeInAllMade()
{
    if (!g_madeWaiting.exchange(false, std::memory_order_relaxed))
        return;
    // Taking one look in makes no control, so the roots stand still meanwhile.
    std::vector<std::pair<const QWidget*, NotReadLook*>> waiting;
    for (const auto& [root, look] : LookRoots())
        if (!look->made.empty())
            waiting.emplace_back(static_cast<const QWidget*>(root), look);
    for (const auto& [root, look] : waiting)
        TakeInMade(root, look);
}

bool OnUserInterfaceThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Notices the controls made inside a page that keeps a look (each child widget added, made
// there or moved in), and takes them into the look once the event that made them has been
// handled, or sooner when a page asks which device it shows (ShownDeviceOf) or is put back
// to its not-read look.
class MadeControlsWatch : public QObject {
public:
    MadeControlsWatch()
        : QObject(QCoreApplication::instance())
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ChildAdded)
            return false;
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (!child->isWidgetType() || LookRoots().empty())
            return false;
        const auto& roots = LookRoots();
        for (const QObject* o = watched; o; o = o->parent()) {
            const auto it = roots.find(o);
            if (it == roots.end())
                continue;
            // The control is not made whole yet (only its QWidget is): it is taken later.
            it->second->made.emplace_back(static_cast<QWidget*>(child));
            Wake();
        }
        return false;
    }

    bool event(QEvent* event) override
    {
        if (event->type() != TakeInEvent())
            return QObject::event(event);
        m_posted = false;
        TakeInAllMade();
        return true;
    }

private:
    static QEvent::Type TakeInEvent()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

    void Wake()
    {
        g_madeWaiting.store(true, std::memory_order_relaxed);
        if (m_posted)
            return;
        m_posted = true;
        // Ahead of the events already waiting (a reply of the device among them): the
        // controls are taken before anything of a device can reach them from the loop.
        QCoreApplication::postEvent(this, new QEvent(TakeInEvent()), Qt::HighEventPriority);
    }

    bool m_posted = false;
};

void WatchMadeControls()
{
    static QPointer<MadeControlsWatch> watch;
    if (!watch && OnUserInterfaceThread())
        watch = new MadeControlsWatch;
}

} // namespace

void KeepNotReadLook(QWidget* root)
{
    delete LookOf(root);
    auto* look = new NotReadLook(root);
    for (QWidget* w : PageControls(root))
        look->controls.push_back(Take(w, root));
}

bool HasNotReadLook(const QWidget* root)
{
    return LookOf(root) != nullptr;
}

void ShowNotRead(QWidget* root)
{
    // Controls made since the look, as they stand, go into it before it is put back.
    TakeInAllMade();
    // What the page holds behind its controls goes first: a control put back may show
    // from it.
    ForgetHeldValues(root);
    if (auto* state = OwnPart<ShownState>(root, kShownName))
        ++state->device.showing;
    NotReadLook* look = LookOf(root);
    if (!look)
        return;
    // Held for the whole walk: putting one control back may move another (a radio button
    // checked unchecks its neighbour), and no handler of the page may run for either. (A
    // control may go with a view emptied on the way: each is held through a guard.)
    const std::vector<QWidget*> controls = PageControls(root);
    struct Held {
        QPointer<QWidget> control;
        bool wasBlocked;
    };
    std::vector<Held> held;
    held.reserve(controls.size());
    for (QWidget* w : controls)
        held.push_back({ w, w->blockSignals(true) });
    const struct Release {
        std::vector<Held>& held;
        ~Release()
        {
            for (const Held& h : held)
                if (h.control)
                    h.control->blockSignals(h.wasBlocked);
        }
    } release { held };

    // Views first: emptying one may take controls inside it (cell widgets) away.
    for (bool views : { true, false })
        for (const Shown& s : look->controls)
            if (s.control && IsView(s.control) == views)
                Restore(s.control, s);

    // Controls made since and not taken into the look: one made in place of a control of the
    // page (the same class under the same names, the one it replaced gone) looks as that one
    // did; one inside a control that goes back itself goes back with it; any other (in a
    // dialog the page opened) is emptied.
    std::unordered_set<const QWidget*> known;
    std::map<std::pair<QString, QByteArray>, const Shown*> gone;
    for (const Shown& s : look->controls) {
        if (s.control)
            known.insert(s.control);
        else if (s.named)
            gone.emplace(std::make_pair(s.path, s.kind), &s);
    }
    for (const Held& h : held) {
        if (!h.control || known.count(h.control) || InsideOwnControl(h.control, root))
            continue;
        const auto replaced = gone.find({ PathOf(h.control, root), h.control->metaObject()->className() });
        if (replaced != gone.end())
            Restore(h.control, *replaced->second);
        else
            Empty(h.control);
    }
}

void KeepAcrossDevices(QWidget* control)
{
    if (control && KeptAcrossDevices().insert(control).second)
        QObject::connect(control, &QObject::destroyed, [](QObject* gone) { KeptAcrossDevices().erase(gone); });
}

bool ShowDevice(QWidget* root, const ShownDevice& device)
{
    auto* state = OwnPart<ShownState>(root, kShownName);
    if (!state)
        state = new ShownState(root);
    const std::uint64_t lastSelection = state->windowSelection;
    state->windowSelection = g_windowSelection;
    if (!state->shows) {
        state->shows = true;
        state->device = device;
        state->device.showing = 1;
        if (!HasNotReadLook(root))
            KeepNotReadLook(root);
        return true;
    }
    if (state->device.SameDevice(device) && lastSelection == g_windowSelection)
        return false;
    ShowNotRead(root);
    const std::uint64_t showing = state->device.showing;
    state->device = device;
    state->device.showing = showing;
    return true;
}

void NewWindowShowing()
{
    ++g_windowSelection;
}

ShownDevice ShownDeviceOf(const QObject* w)
{
    // A page asks before it shows a value of its device: controls it made since its look go
    // into the look first, as made.
    if (g_madeWaiting.load(std::memory_order_relaxed) && OnUserInterfaceThread())
        TakeInAllMade();
    for (const QObject* o = w; o; o = o->parent())
        if (const auto* state = OwnPart<ShownState>(o, kShownName); state && state->shows)
            return state->device;
    return {};
}

HeldForDevice::HeldForDevice(QObject* owner)
{
    if (!owner)
        return;
    auto* registry = OwnPart<HeldRegistry>(owner, kHeldName);
    if (!registry)
        registry = new HeldRegistry(owner);
    registry->held.push_back(this);
    m_registry = registry;
}

HeldForDevice::~HeldForDevice()
{
    if (auto* registry = static_cast<HeldRegistry*>(m_registry.data())) {
        auto& held = registry->held;
        held.erase(std::remove(held.begin(), held.end(), this), held.end());
    }
}

void ForgetHeldValues(QObject* root)
{
    std::vector<HeldForDevice*> all;
    for (const HeldRegistry* registry : AllRegistries()) {
        const QObject* p = registry->parent();
        while (p && p != root)
            p = p->parent();
        if (p)
            all.insert(all.end(), registry->held.begin(), registry->held.end());
    }
    for (HeldForDevice* h : all)
        h->ForgetDevice();
}
