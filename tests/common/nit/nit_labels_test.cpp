// Every edit, list and button of the NIT editors and their dialogs can be reached by the
// text the operator reads beside it, once the captions are set.
#include "CableNitFrame/NITQamFrame.h"
#include "NITFrame/NITFrame.h"
#include "NitEntryDialog/NitEditingForm.h"
#include "NitOperateDialog/NitOperateDialog.h"
#include "NitTreeFrame/NitTreeFrame.h"
#include "support/LabelledControls.h"
#include "z/uitext.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

TEST(NitLabels, EveryControlIsNamedByWhatTheOperatorReads)
{
    SetLanguage(kLangEnglish);
    std::vector<LabelledEditor> editors;

    auto* nit = new TfmNIT;
    nit->LocaliseNit();
    editors.push_back({ "NIT frame", std::unique_ptr<QWidget>(nit),
                        { { "network ID", nit->edtNetworkId },
                          { "descriptor Info 0x", nit->edtDescriptor_Content },
                          { "Satellite Transport Streams", nit->lvSatellite } } });

    auto* cable = new TfmQamNIT;
    cable->LocaliseCableNit();
    editors.push_back({ "cable NIT frame", std::unique_ptr<QWidget>(cable),
                        { { "Version number", cable->edtD43Version_number },
                          { "Cable Transport Streams", cable->lvCable } } });

    auto* tree = new TfmNitTree;
    tree->InitNitTree();
    editors.push_back(
        { "NIT tree", std::unique_ptr<QWidget>(tree), { { "Value", tree->edtValue }, { "NIT", tree->NitTree } } });

    // The satellite form shows every control the dialog has.
    auto* entry = new TfrmNitEditing;
    entry->NitEditingForSatellite();
    entry->LocaliseNitEditing();
    editors.push_back({ "NIT entry dialog", std::unique_ptr<QWidget>(entry),
                        { { "TS ID 0x", entry->edtTs_Id }, { "Polarization", entry->cbPolarization } } });

    auto* operate = new TAboutBox4;
    editors.push_back({ "NIT Operate dialog", std::unique_ptr<QWidget>(operate),
                        { { "Symbol_Rate", operate->Edit4 }, { "Parameters", operate->ComboBox1 } } });

    ExpectEveryControlNamed(editors);
}

} // namespace
