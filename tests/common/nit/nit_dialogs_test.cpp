// The NIT entry dialog and the "NIT Operate" dialog: what they let the operator type,
// what they keep between uses, and how the operate dialog reports a confirmation.
#include "nit_common.h"

#include "NITFrame/NITFrame.h"
#include "NitEntryDialog/NitEditingForm.h"
#include "NitOperateDialog/NitOperateDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

using NitDialogTest = NitFixture;

TEST_F(NitDialogTest, EntryDialogFiltersNumberKeysOnly)
{
    TfrmNitEditing dialog;
    dialog.edtFreq->clear();
    TypeKeys(dialog.edtFreq, "4a7-4. 5.x");
    EXPECT_EQ(dialog.edtFreq->text(), "474.5.");
    dialog.edtSymbol_rate->clear();
    TypeKeys(dialog.edtSymbol_rate, "6,875");
    EXPECT_EQ(dialog.edtSymbol_rate->text(), "6875");
    // The id edits take any text.
    TypeKeys(dialog.edtTs_Id, "zz-1");
    EXPECT_EQ(dialog.edtTs_Id->text(), "zz-1");

    struct Key {
        char typed;
        bool passes;
    } keys[] = { { '0', true }, { '9', true }, { '.', true }, { 8, true }, { 22, true }, { 3, true },
                 { 'a', false }, { '-', false }, { ' ', false }, { 1, false } };
    for (const Key& k : keys) {
        char c = k.typed;
        dialog.edtFreqKeyPress(dialog.edtFreq, c);
        EXPECT_EQ(c != 0, k.passes) << int(k.typed);
    }
}

TEST_F(NitDialogTest, EntryDialogStartsEachAddEmptyAndResetsItsLists)
{
    TfrmNitEditing* dialog = NitEditingForm();
    EXPECT_EQ(dialog, NitEditingForm());
    dialog->NitEditingForSatellite();
    dialog->LocaliseNitEditing();
    EXPECT_EQ(dialog->windowTitle(), "NIT Operation");
    EXPECT_EQ(dialog->lblTs_Id->text(), "TS ID 0x      ");
    EXPECT_EQ(dialog->lblRf_Unit->text(), "Ghz");
    EXPECT_FALSE(dialog->cbPolarization->isHidden());
    EXPECT_EQ(dialog->cbModu->count(), 1);
    EXPECT_EQ(dialog->cbPolarization->currentText(), "linear - horizontal");
    EXPECT_EQ(dialog->cbPolarization->currentData().toInt(), 0);

    TfmNIT frame;
    frame.cbReplaceNitTable->setChecked(true);
    seams.modal = [](QDialog* d) {
        auto* f = static_cast<TfrmNitEditing*>(d);
        f->edtTs_Id->setText("12");
        f->edtFreq->setText("650");
        f->cbModu->setCurrentIndex(4);
        return int(QDialog::Accepted);
    };
    frame.btnQam_AddClick();
    EXPECT_EQ(frame.lvCable->topLevelItem(0)->text(4), "256 QAM");

    // The next add shows none of the texts of the last one, the list back on its first entry.
    QString shownTs, shownFreq, shownModulation, shownUnit;
    seams.modal = [&](QDialog* d) {
        auto* f = static_cast<TfrmNitEditing*>(d);
        shownTs = f->edtTs_Id->text();
        shownFreq = f->edtFreq->text();
        shownModulation = f->cbModu->currentText();
        shownUnit = f->lblRf_Unit->text();
        EXPECT_EQ(f->cbModu->currentData().toInt(), 1);
        EXPECT_TRUE(f->cbPolarization->isHidden());
        return int(QDialog::Rejected);
    };
    frame.btnQam_AddClick();
    EXPECT_EQ(shownTs, "");
    EXPECT_EQ(shownFreq, "");
    EXPECT_EQ(shownModulation, "16 QAM");
    EXPECT_EQ(shownUnit, "Mhz");
    EXPECT_EQ(frame.lvCable->topLevelItemCount(), 1);  // cancelled: no row

    EXPECT_EQ(ValueOfName("128 QAM", CableModulationTable, TableCount(CableModulationTable)), 4);
    EXPECT_EQ(ValueOfName("64QAM", CableModulationTable, TableCount(CableModulationTable)), -1);
    EXPECT_EQ(NameOfValue(3, PolarizationTable, TableCount(PolarizationTable)), "circular - right");
    EXPECT_EQ(NameOfValue(9, PolarizationTable, TableCount(PolarizationTable)), "");
}

// One entry dialog serves the NIT editors of every device. After an entry of one device's
// list was changed in it, an Add in another device's editor (cable or satellite) starts
// with no text of that entry; the entry changed again shows its own texts.
TEST_F(NitDialogTest, AnAddShowsNoEntryOfAnotherList)
{
    TfmNIT first;
    TfmNIT second;
    first.cbReplaceNitTable->setChecked(true);
    seams.modal = [](QDialog* d) {
        auto* f = static_cast<TfrmNitEditing*>(d);
        f->edtTs_Id->setText("12");
        f->edtOriginal_Network_Id->setText("34");
        f->edtFreq->setText("650");
        f->edtSymbol_rate->setText("6.9");
        return int(QDialog::Accepted);
    };
    first.btnQam_AddClick();
    ASSERT_EQ(first.lvCable->topLevelItemCount(), 1);
    // The row changed in the dialog: the dialog holds its texts now.
    ClickRow(first.lvCable, 0);
    QStringList loaded;
    seams.modal = [&loaded](QDialog* d) {
        auto* f = static_cast<TfrmNitEditing*>(d);
        loaded = { f->edtTs_Id->text(), f->edtOriginal_Network_Id->text(), f->edtFreq->text(), f->edtSymbol_rate->text() };
        return int(QDialog::Rejected);
    };
    first.btnModifyClick();
    ASSERT_EQ(loaded, (QStringList { "12", "34", "650", "6.9" }));

    for (bool satellite : { false, true }) {
        SCOPED_TRACE(satellite ? "satellite" : "cable");
        loaded.clear();
        satellite ? second.btnQPSK_AddClick() : second.btnQam_AddClick();
        EXPECT_EQ(loaded, (QStringList { "", "", "", "" }));
        EXPECT_EQ(second.lvCable->topLevelItemCount() + second.lvSatellite->topLevelItemCount(), 0);
    }
    ClickRow(first.lvCable, 0);
    first.btnModifyClick();
    EXPECT_EQ(loaded, (QStringList { "12", "34", "650", "6.9" }));
}

TEST_F(NitDialogTest, OperateDialogConfirmsByItsDisabledOkButton)
{
    TAboutBox4* box = AboutBox4Form();
    EXPECT_EQ(box, AboutBox4Form());
    EXPECT_EQ(box->windowTitle(), "NIT Operate");
    EXPECT_EQ(box->ComboBox1->currentText(), "64QAM");
    EXPECT_EQ(box->ComboBox1->count(), 6);
    EXPECT_EQ(box->Edit3->text(), "100");
    EXPECT_EQ(box->Edit4->text(), "6.875");

    // The host's protocol: enable OK, show, read the button afterwards.
    seams.modal = [](QDialog* d) {
        auto* b = static_cast<TAboutBox4*>(d);
        b->Edit1->setText("1");
        b->BitBtn1->click();
        return d->result();
    };
    box->BitBtn1->setEnabled(true);
    ExecModal(box);
    EXPECT_FALSE(box->BitBtn1->isEnabled());  // confirmed, and stays so until re-enabled

    // Cancel, or the close box, leaves it enabled: the host treats that as cancelled.
    for (bool viaCancel : { true, false }) {
        seams.modal = [viaCancel](QDialog* d) {
            auto* b = static_cast<TAboutBox4*>(d);
            if (viaCancel)
                b->BitBtn2->click();
            else
                b->close();
            return d->result();
        };
        box->BitBtn1->setEnabled(true);
        ExecModal(box);
        EXPECT_TRUE(box->BitBtn1->isEnabled()) << viaCancel;
    }
}

TEST_F(NitDialogTest, OperateDialogKeyFilters)
{
    TAboutBox4 box;
    struct Case {
        QLineEdit* edit;
        const char* typed;
        const char* kept;
    } cases[] = {
        { box.Edit1, "12.a3", "123" },
        { box.Edit2, "4-5 6", "456" },
        { box.Edit3, "47.4.", "47.4." },
        { box.Edit4, "6.8x75", "6.875" },
    };
    for (const Case& c : cases) {
        c.edit->clear();
        TypeKeys(c.edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.kept)) << c.typed;
    }
    char key = 22;  // Ctrl+V passes, so pasted text is not filtered
    box.Edit1KeyPress(box.Edit1, key);
    EXPECT_EQ(key, 22);
}

} // namespace
