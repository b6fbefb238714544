#include "TransparentTransmit/EntryListFrame.h"

#include "z/uitext.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QPushButton* NewButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    return button;
}

} // namespace

TEntryListFrame::TEntryListFrame(QWidget* owner, const char* name, int columns)
    : QFrame(owner)
{
    setObjectName(name);
    lvTransparentTransmit = new QTreeWidget(this);
    lvTransparentTransmit->setObjectName("lvTransparentTransmit");
    lvTransparentTransmit->setColumnCount(columns);
    lvTransparentTransmit->setRootIsDecorated(false);
    lvTransparentTransmit->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvTransparentTransmit->setSelectionMode(QAbstractItemView::SingleSelection);
    lvTransparentTransmit->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvTransparentTransmit->setStyleSheet("QTreeView::item { border: 1px solid #d0d0d0; }"); // grid lines
    btnAdd = NewButton(this, "btnAdd");
    btnDel = NewButton(this, "btnDel");
    btnModify = NewButton(this, "btnModify");
    btnClear = NewButton(this, "btnClear");
    btnGetTransparentTransmitTable = NewButton(this, "btnGetTransparentTransmitTable");
    btnSetTransparentTransmitTable = NewButton(this, "btnSetTransparentTransmitTable");

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : { btnAdd, btnDel, btnModify, btnClear, btnGetTransparentTransmitTable,
                            btnSetTransparentTransmitTable })
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvTransparentTransmit);
    layout->addLayout(buttons);

    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnDel, &QPushButton::clicked, this, &TEntryListFrame::btnDelClick);
    connect(btnModify, &QPushButton::clicked, this, [this] { btnModifyClick(); });
    connect(btnClear, &QPushButton::clicked, this, &TEntryListFrame::btnClearClick);
    LocaliseButtons();
}

QTreeWidgetItem* TEntryListFrame::SelectedRow() const
{
    const QList<QTreeWidgetItem*> rows = lvTransparentTransmit->selectedItems();
    return rows.isEmpty() ? nullptr : rows.first();
}

void TEntryListFrame::btnDelClick()
{
    delete SelectedRow();
}

void TEntryListFrame::btnClearClick()
{
    lvTransparentTransmit->clear();
}

void TEntryListFrame::LocaliseButtons()
{
    btnAdd->setText(UiTextTable[UT_Add]);
    btnDel->setText(UiTextTable[UT_Delete]);
    btnModify->setText(UiTextTable[UT_Modify]);
    btnClear->setText(UiTextTable[UT_Clear]);
    btnGetTransparentTransmitTable->setText(UiTextTable[UT_Get]);
    btnSetTransparentTransmitTable->setText(UiTextTable[UT_Set]);
}
