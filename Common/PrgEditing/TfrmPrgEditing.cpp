/*
 * Builds the dialog for one program's name, number and PIDs, with a two-column table below them.
 * The constructor creates the widgets, lays them out, connects the buttons and calls FormCreate
 * last for the translated texts. No values are filled in or checked here; OK and Cancel only end
 * the dialog with their result.
 */
#include "PrgEditing/TfrmPrgEditing.h"

#include "platform/gui/EditWidth.h"
#include "z/ctrls/Named.h"
#include "z/uitext.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>


TfrmPrgEditing::TfrmPrgEditing(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrgEditing"));
    edtPrgName = Named(new QLineEdit(this), "edtPrgName");
    edtPrgNum = Named(new QLineEdit(this), "edtPrgNum");
    edtPmtPid = Named(new QLineEdit(this), "edtPmtPid");
    edtPcr_Pid = Named(new QLineEdit(this), "edtPcr_Pid");
    // Four hexadecimal digits are enough for the highest 13-bit PID, 1FFF.
    for (QLineEdit* pid : { edtPmtPid, edtPcr_Pid })
        pid->setMaxLength(4);
    Edit13 = Named(new QLineEdit(this), "Edit13");
    Edit14 = Named(new QLineEdit(this), "Edit14");
    // The program number and the PIDs are 16-bit values in hexadecimal.
    for (QLineEdit* number : { edtPrgNum, edtPmtPid, edtPcr_Pid, Edit13, Edit14 })
        SetWidestText(number, HexDigitRuns(4));
    lblPrgName = new QLabel(this);
    lblPrgNum = new QLabel(this);
    // Set by hand because addRow with a label widget sets no buddy; the rows given a string below
    // get a label with its buddy from QFormLayout.
    lblPrgName->setBuddy(edtPrgName);
    lblPrgNum->setBuddy(edtPrgNum);

    // Starts with no rows, so rows must be inserted before setItem has any effect.
    sgPids = Named(new QTableWidget(0, 2, this), "sgPids");
    sgPids->horizontalHeader()->hide();
    sgPids->verticalHeader()->hide();
    // Includes the change of the current cell, so a cell opens for editing as soon as it is
    // reached, without a double click.
    sgPids->setEditTriggers(QAbstractItemView::AllEditTriggers);

    auto* form = new QFormLayout;
    form->addRow(lblPrgName, edtPrgName);
    form->addRow(lblPrgNum, edtPrgNum);
    form->addRow(QStringLiteral("PMT_PID:0x   "), edtPmtPid);
    form->addRow(QStringLiteral("PCR_PID:0x   "), edtPcr_Pid);
    form->addRow(QStringLiteral("ECM1 PID:0x   "), Edit13);
    form->addRow(QStringLiteral("ECM2 PID:0x   "), Edit14);

    btnOK = Named(new QPushButton(QStringLiteral("OK"), this), "btnOK");
    btnCancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel");
    // Connected straight to accept, so the dialog closes whatever the fields hold.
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
    // Must come after the labels are created, since FormCreate writes to both of them.
    FormCreate();
}

void TfrmPrgEditing::FormCreate()
{
    setWindowTitle(UiTextTable[UT_EditProgramInfo]);
    lblPrgName->setText(UiTextTable[UT_ProgramName]);
    lblPrgNum->setText(UiTextTable[UT_ProgramNum]);
}
