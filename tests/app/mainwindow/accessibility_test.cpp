// Every edit, list and button of the main window can be reached by a text, as an operator
// with a screen reader reaches it: toolbar buttons by their captions, the lists by names.
#include "MainWindowFixture.h"

#include "log/TReportList.h"
#include "support/FindByLabel.h"

#include <QPushButton>
#include <QToolButton>

namespace mwtest {
namespace {

TEST_F(MainWindow, EveryControlOfTheWindowIsReachableByAText)
{
    Start();
    form->show();
    // An encoder shows the Refresh and Confirm buttons below the tabs as well.
    Click(AddDevice(AddFreqPointNode(), 1, "10.0.0.1", 2007));
    ASSERT_TRUE(form->BitBtn1->isVisible());
    EXPECT_EQ(UnnamedControls(form.get()), QStringList {});

    const struct {
        const char* text;
        QWidget* control;
    } named[] = {
        { "Equipment Tree", form->TreeView1 },   { "Info Box", form->ListView3 },
        { "Alarm Box", form->ListView2 },        { "Remote  Load", form->SpeedButton3 },
        { "Remote Save", form->SpeedButton4 },   { "Factory Setting", form->SpeedButton8 },
        { "Restart", form->SpeedButton7 },       { "Local Save", form->btnSaveDevCfg },
        { "Local Load", form->btnLoadDevCfg },   { "Undo", form->btnUndo },
        { "Redo", form->btnRedo },               { "Refresh", form->BitBtn1 },
        { "Confirm", form->BitBtn2 },            { "Exit", form->SpeedButton5 },
    };
    for (const auto& n : named)
        EXPECT_EQ(FindByLabel(form.get(), n.text), n.control) << n.text;
}

} // namespace
} // namespace mwtest
