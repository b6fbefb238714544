/*
 * Keeps the buttons, their values and the button group's ids in step: entry i is m_buttons[i],
 * m_objects[i] and id i. Add appends to all three and Clear empties them together, so an index
 * means the same entry everywhere.
 */
#include "z/ctrls/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

TRadioGroup::TRadioGroup(QWidget* parent)
    : QGroupBox(parent)
    , m_group(new QButtonGroup(this))
    , m_layout(new QGridLayout(this))
{
    m_group->setExclusive(true);
    // idClicked comes from a click, not from setChecked, so SetItemIndex does not run OnClick.
    connect(m_group, &QButtonGroup::idClicked, this, [this] {
        if (OnClick)
            OnClick(this);
    });
}

void TRadioGroup::Clear()
{
    for (QRadioButton* b : m_buttons) {
        m_group->removeButton(b);
        delete b;
    }
    m_buttons.clear();
    m_objects.clear();
}

int TRadioGroup::Add(const QString& text, int object)
{
    auto* b = new QRadioButton(text, this);
    const int index = Count();
    b->setObjectName(QStringLiteral("Item%1").arg(index));
    // With the index as id, checkedId() is directly the chosen entry, or -1 for none.
    m_group->addButton(b, index);
    m_buttons.push_back(b);
    m_objects.push_back(object);
    // Fills row by row: with 3 columns, entry 4 goes to row 1, column 1.
    m_layout->addWidget(b, index / m_columns, index % m_columns);
    return index;
}

QString TRadioGroup::Item(int index) const
{
    return index >= 0 && index < Count() ? m_buttons[size_t(index)]->text() : QString();
}

int TRadioGroup::Object(int index) const
{
    return index >= 0 && index < Count() ? m_objects[size_t(index)] : 0;
}

int TRadioGroup::ItemIndex() const
{
    return m_group->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    if (index >= 0 && index < Count()) {
        m_buttons[size_t(index)]->setChecked(true);
        return;
    }
    // An exclusive group cannot uncheck its last button by itself.
    if (QAbstractButton* b = m_group->checkedButton()) {
        m_group->setExclusive(false);
        b->setChecked(false);
        m_group->setExclusive(true);
    }
}

void TRadioGroup::SetColumns(int columns)
{
    m_columns = columns < 1 ? 1 : columns;
    Relayout();
}

QRadioButton* TRadioGroup::Button(int index) const
{
    return index >= 0 && index < Count() ? m_buttons[size_t(index)] : nullptr;
}

void TRadioGroup::Relayout()
{
    // The buttons leave the grid first, so none keeps its cell from the old column count.
    for (QRadioButton* b : m_buttons)
        m_layout->removeWidget(b);
    for (int i = 0; i < Count(); ++i)
        m_layout->addWidget(m_buttons[size_t(i)], i / m_columns, i % m_columns);
}
