#pragma once
// Editor of the CA descriptors of a scrambler's conditional access table. The tree is the
// working copy: the section model changes only when the operator presses OK, and is then
// rebuilt from the tree. The scrambler tab reads into the model, shows the form and
// writes the model back after OK.
#include "EditDescForm/EditDescForm.h"
#include "z/psi_sections.h"

#include <QTreeWidgetItem>

// Every node of the CAT tree is one of these: a field code and its value.
class TCatItem : public QTreeWidgetItem {
public:
    enum Code : int32_t {
        TableId = 1,
        SectionLength = 4,
        SectionNumber = 8,
        LastSectionNumber = 9,
        DescriptorTag = 10,
        DescriptorLength = 11,
        CaSystemId = 12,
        CaPid = 13,
        PrivateData = 14,
        Descriptor = 15,
    };
    TCatItem(int32_t code, int32_t value) : FieldCode(code), Value(value) {}

    int32_t FieldCode;
    int32_t Value;
};

// A descriptor node: the fields that reach the model when the operator confirms. Its
// descriptor length always follows from the private-data text.
class TCatDescriptor : public TCatItem {
public:
    TCatDescriptor() : TCatItem(Descriptor, 0) {}

    QString PrivateText; // hexadecimal digit pairs
    int32_t descriptor_tag = 0;
    int32_t descriptor_length = 0;
    int32_t CA_system_ID = 0;
    int32_t CA_PID = 0;
};

class TfrmCA_SectionForm : public TSectionEditorForm {
    Q_OBJECT

public:
    explicit TfrmCA_SectionForm(QWidget* parent = nullptr);

    TCA_section Cat;

    void FormCreate();
    void FormShow() override;
    void btnAddDesClick() override;
    void btnDelClick() override;
    void btnEditDescClick() override;
    void OKBtnClick();

protected:
    bool IsDescriptorNode(const QTreeWidgetItem* item) const override;
    void OkPressed() override;

private:
    void AddDescriptorNode(TCatDescriptor* node);
    void FillFieldRows(TCatDescriptor* node);
};

// The program's CAT editor, made with the program's dialogs.
extern TfrmCA_SectionForm* frmCA_SectionForm;
