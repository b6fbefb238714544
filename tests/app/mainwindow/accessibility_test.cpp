// Every edit, list and button of the main window can be reached by a text, as an operator
// with a screen reader reaches it: toolbar buttons by their captions, the lists by names.
#include "MainWindowFixture.h"

#include "log/TReportList.h"
#include "support/FindByLabel.h"

#include <QPushButton>
#include <QToolBar>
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

    // The dialogs the window owns have buttons of the same captions; the window's own
    // controls are found among its own.
    QWidget* toolbar = form->findChild<QToolBar*>("ToolBar1");
    QWidget* body = form->centralWidget();
    ASSERT_NE(toolbar, nullptr);
    const struct {
        QWidget* root;
        const char* text;
        QWidget* control;
    } named[] = {
        { body, "Equipment Tree", form->TreeView1 },  { body, "Info Box", form->ListView3 },
        { body, "Alarm Box", form->ListView2 },       { body, "Refresh", form->BitBtn1 },
        { body, "Confirm", form->BitBtn2 },           { toolbar, "AddFreqPoint", form->SpeedButton1 },
        { toolbar, "Add Equipment", form->SpeedButton6 }, { toolbar, "Modify Property", form->SpeedButton11 },
        { toolbar, "Delete", form->SpeedButton2 },    { toolbar, "Remote  Load", form->SpeedButton3 },
        { toolbar, "Remote Save", form->SpeedButton4 }, { toolbar, "Factory Setting", form->SpeedButton8 },
        { toolbar, "Restart", form->SpeedButton7 },   { toolbar, "Local Save", form->btnSaveDevCfg },
        { toolbar, "Local Load", form->btnLoadDevCfg }, { toolbar, "Undo", form->btnUndo },
        { toolbar, "Redo", form->btnRedo },           { toolbar, "Exit", form->SpeedButton5 },
    };
    for (const auto& n : named)
        EXPECT_EQ(FindByLabel(n.root, n.text), n.control) << n.text;
}

} // namespace
} // namespace mwtest
