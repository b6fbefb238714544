/*
 * Edits the rows of a two-column list through two line edits. The list holds the data: a click
 * copies the row's texts into the edits, and finishing an edit writes its text back to the
 * selected row. OK first writes back what is still pending, then closes the dialog. The texts
 * aren't checked here; ModifyCaList converts them after OK.
 */
#include "ModifyCa/ModifyCaForm.h"

#include "platform/gui/EditWidth.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/uitext.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

TfrmMoodifyCA::TfrmMoodifyCA(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("frmMoodifyCA");
    lvCa = Named(new QTreeWidget(this), "lvCa");
    lvCa->setColumnCount(2);
    lvCa->setHeaderLabels({ "EMM PID", "CA SYSTEM ID" });
    lvCa->setRootIsDecorated(false);
    lvCa->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvCa->setSelectionMode(QAbstractItemView::SingleSelection);
    lvCa->setStyleSheet("QTreeView::item { border: 1px solid #d0d0d0; }"); // grid lines

    lblEmmPid = Named(new QLabel("EMM PID", this), "lblEmmPid");
    edtEmmPid = Named(new QLineEdit(this), "edtEmmPid");
    lblCaSystemId = Named(new QLabel("CA SYSTEM ID", this), "lblCaSystemId");
    edtCaSystemId = Named(new QLineEdit(this), "edtCaSystemId");
    SetWidestText(edtEmmPid, QStringLiteral("1FFF"));
    SetWidestText(edtCaSystemId, QStringLiteral("FFFF"));
    btnOk = Named(new QPushButton(this), "btnOk");
    // Enter in an edit also presses the default button, so it finishes the edit and closes the
    // dialog.
    btnOk->setDefault(true);
    btnCancel = Named(new QPushButton(this), "btnCancel");

    lblEmmPid->setBuddy(edtEmmPid);
    lblCaSystemId->setBuddy(edtCaSystemId);

    auto* edits = new QGridLayout;
    edits->addWidget(lblEmmPid, 0, 0);
    edits->addWidget(edtEmmPid, 0, 1);
    edits->addWidget(lblCaSystemId, 1, 0);
    edits->addWidget(edtCaSystemId, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvCa);
    layout->addLayout(edits);
    layout->addLayout(buttons);

    connect(lvCa, &QTreeWidget::itemClicked, this, [this] { lvCaClick(); });
    // Clicking another row takes the focus from the edit before the selection moves, so the typed
    // text still goes to the old row.
    connect(edtEmmPid, &QLineEdit::editingFinished, this, &TfrmMoodifyCA::edtEmmPidExit);
    connect(edtCaSystemId, &QLineEdit::editingFinished, this, &TfrmMoodifyCA::edtCaSystemIdExit);
    connect(btnOk, &QPushButton::clicked, this, &TfrmMoodifyCA::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because FormCreate uses the buttons and the list, which are null until created
    // above.
    FormCreate();
}

void TfrmMoodifyCA::FormCreate()
{
    setWindowTitle(UiTextTable[UT_ModifyCa]);
    btnOk->setText(UiTextTable[UT_Ok]);
    btnCancel->setText(UiTextTable[UT_Cancel]);
    lvCa->setAccessibleName(QStringLiteral("CA List"));
}

void TfrmMoodifyCA::lvCaClick()
{
    QTreeWidgetItem* row = FirstSelectedRow(lvCa);
    if (!row)
        return;
    // setText also clears the edit's modified flag, so btnOkClick doesn't take a text copied from
    // the row for a typed one. Without a selected row the edits keep their texts.
    edtEmmPid->setText(row->text(0));
    edtCaSystemId->setText(row->text(1));
}

void TfrmMoodifyCA::edtEmmPidExit()
{
    if (QTreeWidgetItem* row = FirstSelectedRow(lvCa))
        row->setText(0, edtEmmPid->text());
    // Marks the text as dealt with, so that btnOkClick doesn't write it again. With no row
    // selected it reaches no row.
    edtEmmPid->setModified(false);
}

void TfrmMoodifyCA::edtCaSystemIdExit()
{
    if (QTreeWidgetItem* row = FirstSelectedRow(lvCa))
        row->setText(1, edtCaSystemId->text());
    edtCaSystemId->setModified(false);
}

void TfrmMoodifyCA::btnOkClick()
{
    // A value typed just before OK belongs to the selected row, as when the edit loses the
    // focus to the button; it must not depend on where the focus went.
    if (edtEmmPid->isModified())
        edtEmmPidExit();
    if (edtCaSystemId->isModified())
        edtCaSystemIdExit();
    // Must follow the writes above, since the caller reads the rows once the dialog is accepted.
    accept();
}
