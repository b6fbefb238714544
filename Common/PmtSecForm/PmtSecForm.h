#pragma once
// Editor of the program-level CA descriptors of one PMT read from a scrambler. The form
// owns the section model; the scrambler tab reads into it, shows the form and writes the
// model back when the form closes with OK. Changes reach the model at once; descriptors
// of other tags and the elementary-stream loop are carried through unchanged.
#include "EditDescForm/EditDescForm.h"
#include "z/psi_sections.h"

class TfrmPmtSec : public TSectionEditorForm {
    Q_OBJECT

public:
    // What a tree node stands for (its Qt::UserRole data): a header row, a field row
    // under a descriptor, or the address of the model's descriptor item (above 1000).
    static constexpr quintptr kHeaderRow = 0;
    static constexpr quintptr kFieldRow = 16;

    explicit TfrmPmtSec(QWidget* parent = nullptr);

    CPmt Pmt;

    void FormCreate();
    void FormShow() override;
    void btnAddDesClick() override;
    void btnDelClick() override;
    void btnEditDescClick() override;

    // The descriptor item of a descriptor node, else null.
    TTSDescItem* DescriptorOf(const QTreeWidgetItem* item) const;

protected:
    bool IsDescriptorNode(const QTreeWidgetItem* item) const override;

private:
    QTreeWidgetItem* AddDescriptorNode(TTSDescItem* item);
    void FillFieldRows(QTreeWidgetItem* node, const TTSDescItem& item);
};

// The program's PMT editor, made with the program's dialogs.
extern TfrmPmtSec* frmPmtSec;
