/*
 * Lets an operator type one CA descriptor in a modal dialog, and gives the section editors a
 * common form with a tree and descriptor buttons. EditDescForm hands out one shared dialog; its
 * Edit loads the fields, runs the dialog, and copies values back only after OK and a successful
 * conversion. While it is open, key handlers filter typing and the length is worked out from the
 * private data. TSectionEditorForm connects its tree and buttons to methods, several of them
 * virtual, so a derived editor supplies the content. The row helpers turn a descriptor's values
 * into tree text.
 */
#include "EditDescForm/EditDescForm.h"

#include "platform/gui/EditWidth.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/Validators.h"
#include "z/program.h"
#include "z/psi.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmEditDesc* frmEditDesc = nullptr;

// Creates the dialog on the first call and returns the same object afterwards. It has no parent,
// so closing or destroying an editor window does not destroy it, and its edits keep their texts
// between uses.
TfrmEditDesc* EditDescForm()
{
    if (!frmEditDesc)
        frmEditDesc = new TfrmEditDesc();
    return frmEditDesc;
}

QString HexRow(const char* name, int value)
{
    // The cast matches %X, which takes an unsigned value: 0x1FFF under the name CA_PID gives
    // "CA_PID:0x1FFF", and a negative value would show as its two's complement bits.
    return QString::asprintf("%s:0x%X", name, unsigned(value));
}

QStringList CaDescriptorRows(int tag, int length, int systemId, int pid, const QString& privateText)
{
    // The private data is appended as the text it already is, so its leading zeros survive, unlike
    // those of the four numbers.
    return { HexRow("descriptor_tag", tag), HexRow("descriptor_length", length),
             HexRow("CA_system_ID", systemId), HexRow("CA_PID", pid), "Private Data Byte:" + privateText };
}

namespace {
QString HexText(int value)
{
    // Gives bare digits, because the dialog's labels already carry the "(0x)" prefix.
    return QString::asprintf("%X", unsigned(value));
}
}

// --- descriptor dialog ---------------------------------------------------------------------

TfrmEditDesc::TfrmEditDesc(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEditDesc"));
    lblDescriptor_tag = Named(new QLabel(this), "lblDescriptor_tag");
    lblDescriptor_length = Named(new QLabel(this), "lblDescriptor_length");
    lblCA_system_ID = Named(new QLabel(this), "lblCA_system_ID");
    lblCA_PID = Named(new QLabel(this), "lblCA_PID");
    lblPrivateDataByte = Named(new QLabel(this), "lblPrivateDataByte");
    edtDescriptor_tag = Named(new QLineEdit(this), "edtDescriptor_tag");
    edtDescriptor_length = Named(new QLineEdit(this), "edtDescriptor_length");
    edtCA_system_ID = Named(new QLineEdit(this), "edtCA_system_ID");
    edtCA_PID = Named(new QLineEdit(this), "edtCA_PID");
    edtPrivateDataByte = Named(new QLineEdit(this), "edtPrivateDataByte");
    btnOk = Named(new QPushButton(this), "btnOk");
    btnCancel = Named(new QPushButton(this), "btnCancel");

    // The length always follows from the private data.
    edtDescriptor_length->setEnabled(false);
    // Each sample is the largest value of its field: one byte for the tag and length, 16 bits for
    // the system ID, 13 bits for the PID.
    const std::pair<QLineEdit*, const char*> widest[] = {
        { edtDescriptor_tag, "FF" }, { edtDescriptor_length, "255" }, { edtCA_system_ID, "FFFF" }, { edtCA_PID, "1FFF" },
    };
    for (const auto& [edit, text] : widest)
        SetWidestText(edit, QString::fromLatin1(text));
    // More digits than a descriptor's length byte can count are not taken at all.
    edtPrivateDataByte->setMaxLength(kMaxPrivateDataDigits);
    btnOk->setDefault(true);

    lblDescriptor_tag->setBuddy(edtDescriptor_tag);
    lblDescriptor_length->setBuddy(edtDescriptor_length);
    lblCA_system_ID->setBuddy(edtCA_system_ID);
    lblCA_PID->setBuddy(edtCA_PID);
    lblPrivateDataByte->setBuddy(edtPrivateDataByte);

    auto* fields = new QFormLayout;
    fields->addRow(lblDescriptor_tag, edtDescriptor_tag);
    fields->addRow(lblDescriptor_length, edtDescriptor_length);
    fields->addRow(lblCA_system_ID, edtCA_system_ID);
    fields->addRow(lblCA_PID, edtCA_PID);
    fields->addRow(lblPrivateDataByte, edtPrivateDataByte);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // The three number fields share one handler. It receives the key by reference, so what it
    // stores there replaces the key that was typed.
    for (QLineEdit* edit : { edtDescriptor_tag, edtCA_system_ID, edtCA_PID })
        BindKeyPress(edit, [this](QObject* sender, char& key) { edtCA_PIDKeyPress(sender, key); });
    BindKeyPress(edtPrivateDataByte, [this](QObject* sender, char& key) { edtPrivateDataByteKeyPress(sender, key); });
    // Every change the operator makes (keys and pasting alike) renews the length.
    connect(edtPrivateDataByte, &QLineEdit::textEdited, this, [this] { edtPrivateDataByteKeyUp(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Runs last because it sets texts on labels and buttons that must already exist.
    FormCreate();
}

void TfrmEditDesc::FormCreate()
{
    setWindowTitle(QStringLiteral("Edit Descriptor"));
    btnCancel->setText(QStringLiteral("Cancel"));
    btnOk->setText(QStringLiteral("OK"));
    lblDescriptor_tag->setText(QStringLiteral("descriptor tag(0x)"));
    lblDescriptor_length->setText(QStringLiteral("descriptor length"));
    lblCA_system_ID->setText(QStringLiteral("CA system ID(0x)"));
    lblCA_PID->setText(QStringLiteral("CA PID(0x)"));
    lblPrivateDataByte->setText(QStringLiteral("private data byte(0x)"));
}

// Completes a half-typed last byte before closing: "ABC" becomes "ABC0". The limit of 502 digits
// is even, so an odd text has at most 501 and the added zero always fits. The length edit needs no
// update, since it was already rounded up while typing.
void TfrmEditDesc::btnOkClick()
{
    const QString text = edtPrivateDataByte->text();
    if (text.size() % 2 != 0)
        edtPrivateDataByte->setText(text + QLatin1Char('0'));
    accept();
}

void TfrmEditDesc::edtCA_PIDKeyPress(QObject*, char& key)
{
    key = HexKeyFilter(key);
}

void TfrmEditDesc::edtPrivateDataByteKeyPress(QObject*, char& key)
{
    key = HexKeyFilter(key);
}

// Counts an odd last digit as a whole byte, in step with the padding done on OK. The 4 stands for
// the two bytes of system ID and two of PID that precede the private data. Five digits give (5 +
// 1) / 2 + 4 = 7, and the full 502 give 255, the most a length byte holds.
void TfrmEditDesc::edtPrivateDataByteKeyUp()
{
    const int digits = int(edtPrivateDataByte->text().size());
    edtDescriptor_length->setText(QString::number((digits + 1) / 2 + 4));
}

// Works in three stages: fill the edits, run the dialog, convert the texts. The length edit is for
// display and is never read back; CaDescriptorRows takes a length from its caller.
bool TfrmEditDesc::Edit(TDescFields* fields, bool isNew)
{
    if (isNew) {
        // The shared dialog still holds the previous descriptor's texts, so each edit must be set
        // or cleared. Clearing from code does not emit textEdited, so the length stays empty until
        // the operator edits the private data.
        edtDescriptor_tag->setText(QStringLiteral("9"));
        edtDescriptor_length->clear();
        edtCA_system_ID->clear();
        edtCA_PID->clear();
        edtPrivateDataByte->clear();
    } else {
        edtDescriptor_tag->setText(HexText(fields->Tag));
        // No rounding is needed here because PrivateText holds whole digit pairs: 6 digits are 3
        // bytes, shown as 7.
        edtDescriptor_length->setText(QString::number(fields->PrivateText.size() / 2 + 4));
        edtCA_system_ID->setText(HexText(fields->SystemId));
        edtCA_PID->setText(HexText(fields->Pid));
        edtPrivateDataByte->setText(fields->PrivateText);
    }
    // Clears the result left by the previous showing of this reused dialog.
    setResult(0);
    if (ExecModal(this) != QDialog::Accepted)
        return false;

    // Conversion goes into a local copy, so a bad PID after a good tag leaves the caller's fields
    // wholly unchanged.
    TDescFields typed;
    try {
        // A field left empty (a new descriptor's are) is no number: never a 0 the operator
        // did not type.
        typed.Tag = HexFieldToInt(edtDescriptor_tag->text());
        typed.SystemId = HexFieldToInt(edtCA_system_ID->text());
        typed.Pid = HexFieldToInt(edtCA_PID->text());
    } catch (const EConvertError& error) {
        ShowConvertError(this, error);
        return false;
    }
    typed.PrivateText = edtPrivateDataByte->text().left(kMaxPrivateDataDigits);
    *fields = typed;
    return true;
}

// --- the section editors' form ---------------------------------------------------------------

TSectionEditorForm::TSectionEditorForm(QWidget* parent)
    : QDialog(parent)
{
    tvCat = Named(new QTreeWidget(this), "tvCat");
    btnAddDes = Named(new QPushButton(this), "btnAddDes");
    btnDel = Named(new QPushButton(this), "btnDel");
    btnEditDesc = Named(new QPushButton(this), "btnEditDesc");
    OKBtn = Named(new QPushButton(this), "OKBtn");
    CancelBtn = Named(new QPushButton(this), "CancelBtn");

    tvCat->setHeaderHidden(true);
    tvCat->setColumnCount(1);
    OKBtn->setDefault(true);
    // Nothing is selected in the new tree; tvCatChange turns these two on once a descriptor
    // becomes current.
    btnDel->setEnabled(false);
    btnEditDesc->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAddDes);
    buttons->addWidget(btnDel);
    buttons->addWidget(btnEditDesc);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tvCat);
    layout->addLayout(buttons);
    resize(460, 420);

    // The lambdas call virtual methods when the signal arrives, not during construction, so they
    // reach the derived editor's versions.
    connect(tvCat, &QTreeWidget::currentItemChanged, this, [this] { tvCatChange(); });
    connect(btnAddDes, &QPushButton::clicked, this, [this] { btnAddDesClick(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(btnEditDesc, &QPushButton::clicked, this, [this] { btnEditDescClick(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OkPressed(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// The constructor leaves the buttons without text, so this has to be called before the form is
// shown. The title also serves as the tree's accessible name, as its header is hidden.
void TSectionEditorForm::SetCaptions(const QString& title)
{
    setWindowTitle(title);
    tvCat->setAccessibleName(title);
    btnAddDes->setText(QStringLiteral("Add Descriptor"));
    btnDel->setText(QStringLiteral("Delete descriptor"));
    btnEditDesc->setText(QStringLiteral("Edit Descriptor"));
    OKBtn->setText(QStringLiteral("OK"));
    CancelBtn->setText(QStringLiteral("Cancel"));
}

void TSectionEditorForm::tvCatChange()
{
    // The current item is null when the tree is empty or being cleared, so an IsDescriptorNode
    // implementation must accept null.
    const bool descriptor = IsDescriptorNode(tvCat->currentItem());
    btnDel->setEnabled(descriptor);
    btnEditDesc->setEnabled(descriptor);
}

void TSectionEditorForm::OkPressed()
{
    accept();
}

void TSectionEditorForm::showEvent(QShowEvent* event)
{
    // The base class handles the event first, then FormShow fills the tree.
    QDialog::showEvent(event);
    // A window brought back from the task bar keeps its tree; only a new showing reloads.
    if (!event->spontaneous())
        FormShow();
}
