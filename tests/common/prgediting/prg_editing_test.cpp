/*
 * Checks the program editing dialog by itself, with no device behind it: its English captions, the
 * four-character limit on its two PID edits, and that the edits can be reached through the label
 * text before them in both interface languages.
 */
#include "PrgEditing/TfrmPrgEditing.h"
#include "support/FindByLabel.h"
#include "z/uitext.h"

#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

TEST(PrgEditing, CaptionsFromTheInterfaceTextsAndFourDigitPids)
{
    SetLanguage(kLangEnglish);
    TfrmPrgEditing prg;
    EXPECT_EQ(prg.objectName(), "frmPrgEditing");
    EXPECT_EQ(prg.windowTitle(), "Edit Program Info");
    EXPECT_EQ(prg.lblPrgName->text(), "Program Name");
    EXPECT_EQ(prg.lblPrgNum->text(), "Program Num");
    EXPECT_EQ(prg.edtPmtPid->maxLength(), 4);
    EXPECT_EQ(prg.edtPcr_Pid->maxLength(), 4);
}

// The operator (and a screen reader) finds each edit by the text in front of it, in both
// interface languages.
TEST(PrgEditing, EveryEditFoundByItsLabel)
{
    for (const int language : { kLangEnglish, kLangChinese }) {
        SetLanguage(language);
        // The dialog is built after the language is set, and the expected texts are looked up
        // after that too, so both sides of the comparison follow the same switch.
        TfrmPrgEditing prg;
        const std::pair<QString, QLineEdit*> reach[] = {
            { UiTextTable[UT_ProgramName], prg.edtPrgName },
            { UiTextTable[UT_ProgramNum], prg.edtPrgNum },
            { QStringLiteral("PMT_PID:0x"), prg.edtPmtPid },
            { QStringLiteral("PCR_PID:0x"), prg.edtPcr_Pid },
            { QStringLiteral("ECM1 PID:0x"), prg.Edit13 },
            { QStringLiteral("ECM2 PID:0x"), prg.Edit14 },
        };
        for (const auto& [text, edit] : reach)
            EXPECT_EQ(FindByLabel(&prg, text), edit) << language << ": " << text.toStdString();
    }
    // The language outlives this test, so English is put back for whatever runs next.
    SetLanguage(kLangEnglish);
}
