/*
 * Lays out the edits for a program's name, number and PIDs above a two-column table that starts
 * without rows. The code here only builds the controls and sets their captions: it neither fills
 * them nor checks what is typed, and OK and Cancel just end the dialog as accepted or rejected.
 */
#include "dialogs/TfrmPrgEditing.h"

#include "z/uitext.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The default of 32767 is QLineEdit's own limit, so leaving out maxLength adds no restriction. The
// parent owns the edit and deletes it.
QLineEdit* NewEdit(QWidget* parent, const char* name, int maxLength = 32767)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    return e;
}
}

TfrmPrgEditing::TfrmPrgEditing(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrgEditing"));
    edtPrgName = NewEdit(this, "edtPrgName");
    edtPrgNum = NewEdit(this, "edtPrgNum");
    // Four characters hold a PID such as 1FFF; the "0x" stands in the row's label and is not part
    // of the text. Only the length is limited, not the characters.
    edtPmtPid = NewEdit(this, "edtPmtPid", 4);
    edtPcr_Pid = NewEdit(this, "edtPcr_Pid", 4);
    Edit13 = NewEdit(this, "Edit13");
    Edit14 = NewEdit(this, "Edit14");
    lblPrgName = new QLabel(this);
    lblPrgNum = new QLabel(this);

    sgPids = new QTableWidget(0, 2, this);
    sgPids->setObjectName(QStringLiteral("sgPids"));
    sgPids->horizontalHeader()->hide();
    sgPids->verticalHeader()->hide();
    // With all triggers on, a cell opens for editing as soon as it becomes the current one,
    // without a double click.
    sgPids->setEditTriggers(QAbstractItemView::AllEditTriggers);

    auto* form = new QFormLayout;
    form->addRow(lblPrgName, edtPrgName);
    form->addRow(lblPrgNum, edtPrgNum);
    form->addRow(QStringLiteral("PMT_PID:0x   "), edtPmtPid);
    form->addRow(QStringLiteral("PCR_PID:0x   "), edtPcr_Pid);
    form->addRow(QStringLiteral("ECM1 PID:0x   "), Edit13);
    form->addRow(QStringLiteral("ECM2 PID:0x   "), Edit14);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(sgPids);
    layout->addLayout(buttons);
    // Fills the labels made above, which have no text until then.
    FormCreate();
}

void TfrmPrgEditing::FormCreate()
{
    setWindowTitle(UiTextTable[UT_EditProgramInfo]);
    lblPrgName->setText(UiTextTable[UT_ProgramName]);
    lblPrgNum->setText(UiTextTable[UT_ProgramNum]);
}
