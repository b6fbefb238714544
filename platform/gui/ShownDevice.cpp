#include "platform/gui/ShownDevice.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QButtonGroup>
#include <QComboBox>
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
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include <unordered_set>
#include <vector>

namespace {

const char* const kKeepAcrossDevices = "zmtKeepAcrossDevices";
const char* const kLookName = "zmtNotReadLook";

// One table cell as made.
struct Cell {
    int row = 0;
    int column = 0;
    QString text;
    QVariant check;  // the check state, for a cell that has one
};

// One control as made.
struct Shown {
    QPointer<QWidget> control;
    QVariant value;      // the control's own value (text, index, state, number)
    QString editText;    // an editable list's text
    int minimum = 0;     // a slider's or spin box's range
    int maximum = 0;
    int rows = 0;        // a table's size, or a view's item count
    int columns = 0;
    std::vector<Cell> cells;
};

class NotReadLook : public QObject {
public:
    explicit NotReadLook(QWidget* root)
        : QObject(root)
    {
        setObjectName(QLatin1String(kLookName));
    }
    std::vector<Shown> controls;

};

NotReadLook* LookOf(const QWidget* root)
{
    return root->findChild<NotReadLook*>(QLatin1String(kLookName), Qt::FindDirectChildrenOnly);
}

// Controls of Qt's own making inside another (a spin box's edit, a scroll area's bars and
// viewport) are that control's; only what the page made is looked at.
bool IsPageControl(const QWidget* w, const QWidget* root)
{
    if (w->objectName().startsWith(QLatin1String("qt_")))
        return false;
    if (qobject_cast<const QScrollBar*>(w) && w->parentWidget()
        && w->parentWidget()->objectName().startsWith(QLatin1String("qt_scrollarea")))
        return false;
    for (const QWidget* p = w; p && p != root; p = p->parentWidget())
        if (p->property(kKeepAcrossDevices).toBool())
            return false;
    return true;
}

std::vector<QWidget*> PageControls(QWidget* root)
{
    std::vector<QWidget*> found;
    const QList<QWidget*> all = root->findChildren<QWidget*>();
    for (QWidget* w : all)
        if (IsPageControl(w, root))
            found.push_back(w);
    return found;
}

QVariant UserValue(const QWidget* w)
{
    const QMetaProperty p = w->metaObject()->userProperty();
    return p.isValid() && p.isWritable() ? p.read(w) : QVariant();
}

Shown Take(QWidget* w)
{
    Shown s;
    s.control = w;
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
                if (const QTableWidgetItem* item = table->item(r, c)) {
                    const QVariant check = item->data(Qt::CheckStateRole);
                    s.cells.push_back({ r, c, item->text(), check });
                }
    } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
        s.rows = tree->topLevelItemCount();
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        s.rows = list->count();
    } else {
        s.value = UserValue(w);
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

void EmptyView(QAbstractItemView* view)
{
    if (auto* own = dynamic_cast<NotReadView*>(view)) {
        own->ShowNotRead();
        return;
    }
    if (auto* tree = qobject_cast<QTreeWidget*>(view))
        tree->clear();
    else if (auto* list = qobject_cast<QListWidget*>(view))
        list->clear();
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
            item->setText(made ? made->text : QString());
            if (made && made->check.isValid())
                item->setData(Qt::CheckStateRole, made->check);
            else if (item->data(Qt::CheckStateRole).isValid())
                item->setData(Qt::CheckStateRole, Qt::Unchecked);
        }
}

void Restore(const Shown& s)
{
    QWidget* w = s.control;
    const QSignalBlocker hold(w);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(s.value.toString());
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(w)) {
        text->setPlainText(s.value.toString());
    } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
        rich->setPlainText(s.value.toString());
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // A list filled later (from a read, or on first use) keeps its items but shows no
        // choice: a choice it shows would be taken for this device's.
        combo->setCurrentIndex(combo->count() == s.rows ? s.value.toInt() : -1);
        if (combo->isEditable())
            combo->setEditText(s.editText);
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
        date->setDateTime(s.value.toDateTime());
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->text() != s.value.toString())
            label->setText(s.value.toString());
    } else if (auto* bar = qobject_cast<QProgressBar*>(w)) {
        bar->setValue(s.value.toInt());
    } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
        RestoreTable(table, s);
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
        if (s.rows == 0)
            EmptyView(view);
    } else if (s.value.isValid()) {
        const QMetaProperty p = w->metaObject()->userProperty();
        if (p.isValid() && p.isWritable())
            p.write(w, s.value);
    }
}

// A control made after the look was kept (a row of edits a read built): nothing of it is
// the next device's.
void Empty(QWidget* w)
{
    const QSignalBlocker hold(w);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->clear();
    else if (auto* text = qobject_cast<QPlainTextEdit*>(w))
        text->clear();
    else if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isCheckable())
        SetChecked(button, false);
}

} // namespace

void KeepNotReadLook(QWidget* root)
{
    delete LookOf(root);
    auto* look = new NotReadLook(root);
    for (QWidget* w : PageControls(root))
        look->controls.push_back(Take(w));
}

bool HasNotReadLook(const QWidget* root)
{
    return LookOf(root) != nullptr;
}

void ShowNotRead(QWidget* root)
{
    NotReadLook* look = LookOf(root);
    if (!look)
        return;
    // Held for the whole walk: putting one control back may move another (a radio button
    // checked unchecks its neighbour), and no handler of the page may run for either.
    // (A control may go with a view emptied on the way: each is held through a guard.)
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
    for (const Shown& s : look->controls)
        if (s.control && qobject_cast<QAbstractItemView*>(s.control.data()))
            Restore(s);
    for (const Shown& s : look->controls)
        if (s.control && !qobject_cast<QAbstractItemView*>(s.control.data()))
            Restore(s);
    std::unordered_set<const QWidget*> known;
    for (const Shown& s : look->controls)
        if (s.control)
            known.insert(s.control);
    for (const Held& h : held)
        if (h.control && !known.count(h.control))
            Empty(h.control);
}

void KeepAcrossDevices(QWidget* control)
{
    control->setProperty(kKeepAcrossDevices, true);
}
