// The window's dialogs: none is made at start, by the first showing or by the close; the
// first use makes one dialog, a child of the window, set up as the start once set it up
// (its callbacks into the window, the captions of the first showing), and every later use
// finds the same one.
#include "app/mainwindow/MainWindowFixture.h"

#include "Progress/Progress.h"
#include "dialogs/DeviceDialogs.h"
#include "dialogs/TAboutBox8.h"
#include "dialogs/TfrmOptions.h"
#include "mainwindow/StatusBar.h"
#include "support/PostInput.h"
#include "users/TAboutBox12.h"
#include "z/ctrls/IPEdit.h"
#include "z/ctrls/ListHelpers.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace mwtest {
namespace {

using WindowDialogs = MainWindow;

// How many dialogs of each of the window's kinds are children of the window, by class.
std::map<std::string, qsizetype> DialogsOf(const QWidget* window)
{
    return {
        { "TAboutBox", window->findChildren<TAboutBox*>().size() },
        { "TAboutBox1", window->findChildren<TAboutBox1*>().size() },
        { "TAboutBox2", window->findChildren<TAboutBox2*>().size() },
        { "TfrmModifIp", window->findChildren<TfrmModifIp*>().size() },
        { "TAboutBox8", window->findChildren<TAboutBox8*>().size() },
        { "TfrmOptions", window->findChildren<TfrmOptions*>().size() },
        { "TAboutBox12", window->findChildren<TAboutBox12*>().size() },
    };
}

std::map<std::string, qsizetype> NoDialogs()
{
    return { { "TAboutBox", 0 },   { "TAboutBox1", 0 },  { "TAboutBox2", 0 },  { "TfrmModifIp", 0 },
             { "TAboutBox8", 0 },  { "TfrmOptions", 0 }, { "TAboutBox12", 0 } };
}

TEST_F(WindowDialogs, NoneIsMadeAtStartTheFirstShowingOrTheClose)
{
    Start();  // signed in automatically, as the program starts
    EXPECT_EQ(DialogsOf(form.get()), NoDialogs()) << "made with the window";
    form->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(DialogsOf(form.get()), NoDialogs()) << "made by the first showing";
    // The progress dialog is the pages' to reach at any time: it is there from the start.
    ASSERT_NE(frmProgress, nullptr);
    EXPECT_EQ(frmProgress->parent(), form.get());
    // Asking whether there is a User Setting dialog makes none.
    EXPECT_TRUE(static_cast<bool>(form->AboutBox12));
    EXPECT_TRUE(static_cast<bool>(form->frmModifIp));
    EXPECT_EQ(DialogsOf(form.get()), NoDialogs());

    form->close();
    EXPECT_EQ(DialogsOf(form.get()), NoDialogs()) << "made by the close";
    EXPECT_EQ(seams.modalCount, 0);
}

TEST_F(WindowDialogs, WithoutASignInThereIsNoUserSettingDialog)
{
    form = std::make_unique<TForm1>(nullptr);
    form->show();
    EXPECT_FALSE(static_cast<bool>(form->AboutBox12));
    form->N31->trigger();
    EXPECT_EQ(seams.modalCount, 0) << "User Setting shows nothing";
    EXPECT_TRUE(form->findChildren<TAboutBox12*>().isEmpty());
    // The other dialogs are there to be made.
    EXPECT_TRUE(static_cast<bool>(form->AboutBox8));
    form->N34->trigger();
    EXPECT_EQ(seams.modalCount, 1);
    EXPECT_EQ(form->findChildren<TAboutBox8*>().size(), 1);
}

// Modif Ip from the menu: the dialog the command opens is the window's one, and it works
// against a device; the next command opens the same dialog, as it was left.
TEST_F(WindowDialogs, ModifIpIsMadeByItsFirstCommandAndKept)
{
    devsim::FakeDevice device;
    device.OnPrefix(Hex("47 16"), Hex("47 16 00"));
    Start();
    form->show();
    std::vector<QDialog*> opened;
    seams.modal = [&](QDialog* d) {
        opened.push_back(d);
        auto* dialog = qobject_cast<TfrmModifIp*>(d);
        if (dialog && opened.size() == 1) {
            dialog->edtOldIp->SetIP(0x7F000001u);  // the fake device
            dialog->edtNewIp->SetIP(0xC0A80014u);  // 192.168.0.20
            dialog->edtPort->setText(QString::number(device.Port()));
            dialog->btnModify->click();
        }
        return int(QDialog::Rejected);
    };
    EXPECT_TRUE(form->findChildren<TfrmModifIp*>().isEmpty());
    form->mnuModifIp->trigger();

    ASSERT_EQ(opened.size(), 1u);
    auto* dialog = qobject_cast<TfrmModifIp*>(opened[0]);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parent(), form.get());
    EXPECT_EQ(form->findChild<TfrmModifIp*>(), dialog);
    EXPECT_EQ(form->findChild<TfrmModifIp*>(QStringLiteral("frmModifIp")), dialog);
    const auto got = device.Received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(devsim::ToHex(got[0].bytes), devsim::ToHex(Hex("47 16 14 00 A8 C0")));
    EXPECT_EQ(dialog->edtOldIp->GetIP(), 0xC0A80014u) << "the acknowledged address moved into the old one";
    EXPECT_TRUE(seams.messages.isEmpty());

    form->mnuModifIp->trigger();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], dialog) << "one dialog, kept";
    EXPECT_EQ(dialog->edtOldIp->GetIP(), 0xC0A80014u);
    EXPECT_EQ(form->findChildren<TfrmModifIp*>().size(), 1);
    // Only what was used was made.
    std::map<std::string, qsizetype> expected = NoDialogs();
    expected["TfrmModifIp"] = 1;
    EXPECT_EQ(DialogsOf(form.get()), expected);
}

// Add Equipment made by its first command still tells the window which address its kind
// takes: choosing the analog modulator renames the information list's address row.
TEST_F(WindowDialogs, AddEquipmentMadeWhenFirstUsedRenamesTheAddressRow)
{
    Start();
    form->show();
    QTreeWidgetItem* hall = AddFreqPointNode("Hall");
    Click(hall);
    int listed = -1;
    QString captionWhileOpen;
    seams.modal = [&](QDialog* d) {
        auto* add = qobject_cast<TAboutBox1*>(d);
        if (!add)
            return int(QDialog::Rejected);
        listed = add->ComboBox1->count();
        const int index = IndexOfObject(add->ComboBox1, kAnalogModulatorType);
        if (index < 0)
            return int(QDialog::Rejected);
        add->ComboBox1->setCurrentIndex(index);
        emit add->ComboBox1->activated(index);
        captionWhileOpen = form->InfoCaption(TForm1::RowIpAddress);
        return int(QDialog::Rejected);
    };
    EXPECT_EQ(form->InfoCaption(TForm1::RowIpAddress), UiTextTable[UT_IpAddress]);
    EXPECT_TRUE(form->findChildren<TAboutBox1*>().isEmpty());
    PostClick(form->SpeedButton6);
    ASSERT_TRUE(RunUntil([&] { return seams.modalCount == 1; }));

    EXPECT_EQ(listed, GetDevCount()) << "the kinds offered from the start";
    ASSERT_NE(UiTextTable[UT_SmcAddress], UiTextTable[UT_IpAddress]);
    EXPECT_EQ(captionWhileOpen.toStdString(), UiTextTable[UT_SmcAddress].toStdString());
    EXPECT_EQ(form->findChildren<TAboutBox1*>().size(), 1);
    EXPECT_EQ(hall->childCount(), 0) << "the dialog was cancelled";
}

// User Setting made by its command reports to the window's status bar.
TEST_F(WindowDialogs, UserSettingMadeWhenFirstUsedWritesTheStatusBar)
{
    Start();
    form->show();
    form->StatusBar1->SetPanelText(2, QStringLiteral("-"));
    QDialog* shown = nullptr;
    seams.modal = [&](QDialog* d) {
        shown = d;
        if (auto* box = qobject_cast<TAboutBox12*>(d))
            box->BitBtn1->click();  // Confirm
        return int(QDialog::Accepted);
    };
    EXPECT_TRUE(form->findChildren<TAboutBox12*>().isEmpty());
    form->N31->trigger();
    ASSERT_NE(qobject_cast<TAboutBox12*>(shown), nullptr);
    EXPECT_EQ(shown->parent(), form.get());
    EXPECT_TRUE(form->StatusBar1->PanelText(2).startsWith(QStringLiteral("Auto Register")))
        << form->StatusBar1->PanelText(2).toStdString();
    form->N31->trigger();
    EXPECT_EQ(form->findChildren<TAboutBox12*>().size(), 1);
}

// Add Freq Point carries the captions of the first showing whether it is made before the
// window is shown or after.
TEST_F(WindowDialogs, AddFreqPointHasTheFirstShowingsCaptionsWheneverMade)
{
    const std::string title = UiTextTable[UT_AddFreqPoint].toStdString();
    const std::string label = (UiTextTable[UT_FreqPoint] + QStringLiteral("Name")).toStdString();
    const auto captions = [](const TAboutBox* box) {
        return std::make_pair(box->windowTitle().toStdString(), box->Label1->text().toStdString());
    };
    std::vector<std::pair<std::string, std::string>> seen;
    seams.modal = [&](QDialog* d) {
        if (auto* box = qobject_cast<TAboutBox*>(d))
            seen.push_back(captions(box));
        return int(QDialog::Rejected);
    };

    // Made after the first showing.
    Start();
    form->show();
    form->SpeedButton1->click();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_pair(title, label));
    Close();

    // Made before it: the showing gives it its captions.
    seen.clear();
    Start();
    form->AddFreqPoint();
    ASSERT_EQ(seen.size(), 1u);
    auto* box = form->findChild<TAboutBox*>();
    ASSERT_NE(box, nullptr);
    form->show();
    EXPECT_EQ(captions(box), std::make_pair(title, label));
    form->AddFreqPoint();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], std::make_pair(title, label));
    EXPECT_EQ(form->findChildren<TAboutBox*>().size(), 1);
}

} // namespace
} // namespace mwtest
