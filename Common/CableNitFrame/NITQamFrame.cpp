/*
 * Edits a cable NIT whose version number the operator sets, and builds its section or packets from
 * the controls. BuildCableNitPackets goes through BuildCableNitSection, which checks that network
 * and version were given, reads the version, advances the field and leaves the rest to
 * BuildFromControls. The replace checkbox switches the list and its buttons on and off.
 */
#include "CableNitFrame/NITQamFrame.h"

#include "platform/gui/EditWidth.h"
#include "NitEntryDialog/NitEditingForm.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/InputValue.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <stdexcept>

TfmQamNIT::TfmQamNIT(QWidget* parent)
    : TNitEditorBase(parent, "fmQamNIT", "btnSave")
{
    // The base class's button under this frame's name; it has to be set before the connect below
    // uses it.
    btnSave = m_save;
    lblD43Version_number = Named(new QLabel(QStringLiteral("Version number"), gbNitParameters),
                                 "lblD43Version_number");
    edtD43Version_number = Named(new QLineEdit(QStringLiteral("1"), gbNitParameters), "edtD43Version_number");
    // The five bits of a table version.
    SetWidestText(edtD43Version_number, QStringLiteral("31"));
    lblD43Version_number->setBuddy(edtD43Version_number);
    m_params->addWidget(lblD43Version_number, 3, 0);
    m_params->addWidget(edtD43Version_number, 3, 1);
    // "1" is no version of any device's NIT: only the operator gives one (neither a read nor
    // a NIT file holds it).
    HoldInputValue(edtD43Version_number);

    connect(cbReplaceNitTable, &QCheckBox::toggled, this, [this] { cbReplaceNitTableClick(); });
    connect(btnModify, &QPushButton::clicked, this, [this] { btnModifyClick(); });
    connect(btnDel, &QPushButton::clicked, this, [this] { btnDelClick(); });
    connect(btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });
    connect(btnRead, &QPushButton::clicked, this, [this] { btnReadClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    // toggled fires only on a change, so one direct call brings the controls in line with the
    // checkbox at the start.
    cbReplaceNitTableClick();
}

void TfmQamNIT::LocaliseCableNit()
{
    LocaliseCommon();
}

void TfmQamNIT::ReadRows(NitContent* content) const
{
    ReadCableRows(content);
}

bool TfmQamNIT::VersionGivenOrAsk()
{
    return EditsGivenOrAsk({ edtD43Version_number });
}

int TfmQamNIT::BuildCableNitSection(uint8_t* out)
{
    // A network or version nobody gave stops the build before the version moves on.
    if (!HeaderGivenOrRefuse() || !VersionGivenOrAsk())
        return -1;
    int version = 0;
    try {
        // Only the low byte counts: 300 builds with version 44, and the field then shows 45.
        version = StrToInt(edtD43Version_number->text()) & 0xFF;
    } catch (const std::invalid_argument& e) {
        // The field has not been advanced yet, so the text that failed stays there to be
        // corrected.
        ShowConvertError(this, e);
        return -1;
    }
    // The next build uses the next version, also when this one stops on a later text.
    edtD43Version_number->setText(QString::number(version + 1));
    return BuildFromControls(version, out);
}

int TfmQamNIT::BuildCableNitPackets(uint8_t* out)
{
    // As the section comes from BuildCableNitSection, building packets makes the same checks and
    // advances the version too.
    return PacketsOf([this](uint8_t* section) { return BuildCableNitSection(section); }, out);
}

void TfmQamNIT::btnModifyClick()
{
    NitEditingForm()->LocaliseNitEditing();
    // Without a row there is nothing to modify, and the press has no further effect.
    if (QTreeWidgetItem* row = FirstSelectedRow(lvCable))
        ModifyRow(row, false);
}

void TfmQamNIT::btnDelClick()
{
    // Deleting the item also removes it from the list. One row goes per press, and a null pointer
    // is harmless.
    delete FirstSelectedRow(lvCable);
}

void TfmQamNIT::btnClearClick()
{
    lvCable->clear();
}

void TfmQamNIT::btnSaveClick()
{
    SaveToFile(false);
}

void TfmQamNIT::btnReadClick()
{
    NitContent content;
    // The controls are filled only after a successful open; otherwise they keep what they show.
    if (OpenNitFile(this, false, &content))
        ShowFileContent(content);
}

void TfmQamNIT::cbReplaceNitTableClick()
{
    const bool on = cbReplaceNitTable->isChecked();
    // The checkbox itself is not in this list, so it can be ticked again after it has switched the
    // others off.
    for (QWidget* w : std::initializer_list<QWidget*> { lvCable, gbButtons, btnRead, btnSave, btnQam_Add, btnModify,
                                                        btnDel, btnClear, btnSend })
        w->setEnabled(on);
}
