// Every edit, list and button of the section editors and the descriptor dialog can be
// reached by the text the operator reads beside it.
#include "CA_SectionForm/CA_SectionForm.h"
#include "EditDescForm/EditDescForm.h"
#include "PmtSecForm/PmtSecForm.h"
#include "support/LabelledControls.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

TEST(PsiLabels, EveryControlIsNamedByWhatTheOperatorReads)
{
    std::vector<LabelledEditor> editors;

    auto* pmt = new TfrmPmtSec;
    editors.push_back({ "PMT editor", std::unique_ptr<QWidget>(pmt),
                        { { "PMT", pmt->tvCat }, { "Add Descriptor", pmt->btnAddDes } } });

    auto* cat = new TfrmCA_SectionForm;
    editors.push_back({ "CAT editor", std::unique_ptr<QWidget>(cat), { { "CAT", cat->tvCat } } });

    auto* desc = new TfrmEditDesc;
    editors.push_back({ "descriptor dialog", std::unique_ptr<QWidget>(desc),
                        { { "CA PID(0x)", desc->edtCA_PID }, { "descriptor length", desc->edtDescriptor_length } } });

    ExpectEveryControlNamed(editors);
}

} // namespace
