/*
 * Builds the list and its six buttons and connects four of them, leaving the Get and Set clicks to
 * the host. Add and Modify reach the derived class's overrides, while Delete and Clear act on the
 * rows directly. The tree is the only place this frame keeps anything, so removing a row needs no
 * other bookkeeping.
 */
#include "TransparentTransmit/EntryListFrame.h"

#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/uitext.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TEntryListFrame::TEntryListFrame(QWidget* owner, const char* name, int columns)
    : QFrame(owner)
{
    setObjectName(name);
    lvTransparentTransmit = Named(new QTreeWidget(this), "lvTransparentTransmit");
    lvTransparentTransmit->setColumnCount(columns);
    lvTransparentTransmit->setRootIsDecorated(false);
    lvTransparentTransmit->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvTransparentTransmit->setSelectionMode(QAbstractItemView::SingleSelection);
    // Typing into a cell would change its text but not the entry behind the row, so editing in
    // place is off.
    lvTransparentTransmit->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvTransparentTransmit->setStyleSheet("QTreeView::item { border: 1px solid #d0d0d0; }"); // grid lines
    btnAdd = Named(new QPushButton(this), "btnAdd");
    btnDel = Named(new QPushButton(this), "btnDel");
    btnModify = Named(new QPushButton(this), "btnModify");
    btnClear = Named(new QPushButton(this), "btnClear");
    btnGetTransparentTransmitTable = Named(new QPushButton(this), "btnGetTransparentTransmitTable");
    btnSetTransparentTransmitTable = Named(new QPushButton(this), "btnSetTransparentTransmitTable");

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : { btnAdd, btnDel, btnModify, btnClear, btnGetTransparentTransmitTable,
                            btnSetTransparentTransmitTable })
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvTransparentTransmit);
    layout->addLayout(buttons);

    // The handler is pure virtual in this class, so it must not run during construction; a click
    // comes once the derived object is complete.
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnDel, &QPushButton::clicked, this, &TEntryListFrame::btnDelClick);
    connect(btnModify, &QPushButton::clicked, this, [this] { btnModifyClick(); });
    connect(btnClear, &QPushButton::clicked, this, &TEntryListFrame::btnClearClick);
    // Comes after all six buttons exist, since it writes to each of them.
    LocaliseButtons();
}

void TEntryListFrame::btnDelClick()
{
    // Destroying a QTreeWidgetItem also takes it out of its tree, so there is no separate removal
    // step; deleting a null pointer does nothing.
    delete FirstSelectedRow(lvTransparentTransmit);
}

void TEntryListFrame::btnClearClick()
{
    // Removes the rows but keeps the header, so the column captions need not be set again.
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
