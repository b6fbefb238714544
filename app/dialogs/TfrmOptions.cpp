/*
 * Builds the options form and leaves the entered values in its public controls; nothing here
 * stores or applies them. The constructor creates and lays out the controls, then has FormCreate
 * supply the texts. OK and Cancel merely end the dialog as accepted or rejected, and the browse
 * button copies a picked path into the file edit.
 */
#include "dialogs/TfrmOptions.h"

#include "platform/gui/Dialogs.h"
#include "z/uitext.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TfrmOptions::TfrmOptions(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOptions"));
    edtSoftTitle = new QLineEdit(this);
    edtSoftTitle->setObjectName(QStringLiteral("edtSoftTitle"));
    edtSoftImgFilename = new QLineEdit(this);
    edtSoftImgFilename->setObjectName(QStringLiteral("edtSoftImgFilename"));
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    chkIsRegistrySave = new QCheckBox(this);
    chkIsRegistrySave->setObjectName(QStringLiteral("chkIsRegistrySave"));
    // The button shows only three dots, so assistive tools need a spoken name for it.
    SpeedButton1->setAccessibleName(QStringLiteral("Browse"));
    SpeedButton1->setToolTip(QStringLiteral("Browse"));
    lblSoftTitle = new QLabel(this);
    // The buddy ties the caption to its edit, so a mnemonic in the caption would move the focus
    // there.
    lblSoftTitle->setBuddy(edtSoftTitle);
    lblSoftImg = new QLabel(this);
    lblSoftImg->setBuddy(edtSoftImgFilename);
    btnOK = new QPushButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));  // Escape rejects the dialog

    auto* grid = new QGridLayout;
    grid->addWidget(lblSoftTitle, 0, 0);
    // Spans two columns so that its right edge lines up with the browse button in the row below.
    grid->addWidget(edtSoftTitle, 0, 1, 1, 2);
    grid->addWidget(lblSoftImg, 1, 0);
    grid->addWidget(edtSoftImgFilename, 1, 1);
    grid->addWidget(SpeedButton1, 1, 2);
    grid->addWidget(chkIsRegistrySave, 2, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmOptions::SpeedButton1Click);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Has to come after the controls are created, since FormCreate writes through their pointers.
    FormCreate();
}

void TfrmOptions::FormCreate()
{
    setWindowTitle(QStringLiteral("Options"));
    chkIsRegistrySave->setText(QStringLiteral("Registry Save"));
    lblSoftTitle->setText(QStringLiteral("software title"));
    lblSoftImg->setText(QStringLiteral("software Image"));
    btnOK->setText(UiTextTable[UT_Ok]);
    btnCancel->setText(UiTextTable[UT_Cancel]);
}

void TfrmOptions::SpeedButton1Click()
{
    // The logo loader reads bitmaps and JPEG pictures; nothing else is offered.
    const QString file = GetOpenFileName(this, QString(), QStringLiteral("Bitmaps and JPEG pictures (*.bmp *.jpg *.jpeg)"));
    // An empty name means that nothing was picked, and the path already in the edit stays. The
    // picker's filter does not bind the edit itself, which also takes typed text.
    if (!file.isEmpty())
        edtSoftImgFilename->setText(file);
}
