#include "PrgEditing/TfrmPrgEditing.h"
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
