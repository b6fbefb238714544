// Every edit, list and button of the sign-in form, the User Setting dialog, the Options
// form and the small dialogs is found by the text of its label, the way a screen reader
// or a keyboard user reaches it.
#include "dialogs/DeviceDialogs.h"
#include "dialogs/TAboutBox5.h"
#include "dialogs/TAboutBox8.h"
#include "dialogs/TfrmOptions.h"
#include "support/FindByLabel.h"
#include "users/TAboutBox12.h"
#include "users/TForm7.h"
#include "z/ctrls/IPEdit.h"
#include "z/devtypes.h"
#include "z/uitext.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

using Controls = std::map<QString, QStringList>;  // label text -> controls, by objectName

bool IsControl(const QWidget* w)
{
    // The fields inside a combo box or an address edit are parts of that one control.
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const TIPEdit*>(p))
            return false;
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractButton*>(w) || qobject_cast<const TIPEdit*>(w);
}

// The text by which assistive tools present a control: the label that labels it, else its
// own accessible name (a button's text, or a name given to it). A combo box's name is its
// current entry on this platform, so its label is what identifies it.
QString LabelOf(QWidget* w)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    if (!a)
        return QString();
    for (const auto& [label, relation] : a->relations(QAccessible::Label))
        if (label)
            return label->text(QAccessible::Name).trimmed();
    return a->text(QAccessible::Name).trimmed();
}

// Every control the operator can see in the dialog, under the text that presents it.
Controls ControlsByName(QWidget* dialog)
{
    Controls found;
    for (QWidget* w : dialog->findChildren<QWidget*>())
        if (IsControl(w) && w->isVisibleTo(dialog))
            found[LabelOf(w)] << w->objectName();
    for (auto& [name, list] : found)
        list.sort();
    return found;
}

}

TEST(Accessibility, EveryControlIsFoundByItsLabel)
{
    SetLanguage(kLangEnglish);
    LoadDevTypeNames();
    InitDevTypes();
    QFile::remove(QDir::current().filePath("Info1.bin"));
    TForm7 signIn;

    struct Case {
        const char* dialog;
        std::function<std::unique_ptr<QWidget>()> make;
        Controls expected;
    } cases[] = {
        { "sign-in", [] { return std::make_unique<TForm7>(); },
          { { "UserName:", { "ComboBox1" } }, { "PassWord", { "Edit1" } }, { "Auto Register", { "CheckBox1" } },
            { "OK", { "BitBtn1" } }, { "Cancel", { "BitBtn2" } } } },
        { "User Setting", [&signIn] { return std::make_unique<TAboutBox12>(&signIn); },
          { { "User Name", { "Edit5" } }, { "Pass Word", { "Edit2" } }, { "Edit Information", { "CheckBox1" } },
            { "Choose User", { "ComboBox1" } }, { "User Level", { "ComboBox3" } },
            { "New UserName", { "Edit1" } }, { "New PassWord", { "Edit3", "Edit4" } }, { "Add", { "BitBtn3" } },
            { "Edit", { "BitBtn4" } }, { "Cancel", { "BitBtn2", "BitBtn5" } }, { "Confirm", { "BitBtn1" } },
            { "Auto Register", { "CheckBox2" } } } },
        { "Options", [] { return std::make_unique<TfrmOptions>(); },
          { { "software title", { "edtSoftTitle" } }, { "software Image", { "edtSoftImgFilename" } },
            { "Browse", { "SpeedButton1" } }, { "Registry Save", { "chkIsRegistrySave" } }, { "OK", { "btnOK" } },
            { "Cancel", { "btnCancel" } } } },
        { "PID Pass", [] { return std::make_unique<TAboutBox5>(); },
          { { "CH Number", { "Edit1" } }, { "Old  PID 0x", { "Edit2" } }, { "New PID 0x", { "Edit3" } },
            { "OK", { "BitBtn1" } }, { "Cancel", { "BitBtn2" } } } },
        { "About", [] { return std::make_unique<TAboutBox8>(); }, { { "OK", { "btnOK" } } } },
        { "Add Equipment", [] { return std::make_unique<TAboutBox1>(); },
          { { "Equipment Type", { "ComboBox1" } }, { "Equipment Name", { "Edit1" } }, { "IP Address", { "Edit2" } },
            { "Port", { "edtPort" } }, { "OK", { "btnOk" } }, { "Cancel", { "btnCancel" } } } },
        { "Edit Equipment", [] { return std::make_unique<TAboutBox2>(); },
          { { "Equipment Type", { "ComboBox1" } }, { "Equipment Name", { "Edit1" } }, { "IP Address", { "Edit2" } },
            { "Port", { "edtPort" } }, { "OK", { "btnOk" } }, { "Cancel", { "btnCancel" } } } },
        { "Add Freq Point", [] { return std::make_unique<TAboutBox>(); },
          { { "Frequency Point Name", { "edtFreqPoint" } }, { "OK", { "BitBtn1" } }, { "Cancel", { "BitBtn2" } } } },
        { "Modif Ip", [] { return std::make_unique<TfrmModifIp>(); },
          { { "Old Ip", { "edtOldIp" } }, { "New Ip", { "edtNewIp" } }, { "Port", { "edtPort" } },
            { "Modify", { "btnModify" } } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        const std::unique_ptr<QWidget> dialog = c.make();
        const Controls found = ControlsByName(dialog.get());
        for (const auto& [name, list] : found)
            EXPECT_TRUE(c.expected.count(name)) << "\"" << name.toStdString() << "\": " << list.join(' ').toStdString();
        for (const auto& [name, list] : c.expected)
            EXPECT_EQ(found.count(name) ? found.at(name) : QStringList(), list) << name.toStdString();
    }
}

// The address label of the analog modulator's kind names the same edit.
TEST(Accessibility, TheAddressEditFollowsItsLabel)
{
    SetLanguage(kLangEnglish);
    LoadDevTypeNames();
    InitDevTypes();
    TAboutBox1 add;
    const int at = add.ComboBox1->findData(kAnalogModulatorType);
    ASSERT_GE(at, 0);
    add.ComboBox1->setCurrentIndex(at);
    emit add.ComboBox1->activated(at);
    EXPECT_EQ(ControlsByName(&add)["SMC ADDRESS"], QStringList({ "Edit2" }));
}

// Each field of the Modif Ip address edits is reached under its edit's name and number.
TEST(Accessibility, TheAddressFieldsCarryTheirEditsName)
{
    TfrmModifIp dialog;
    dialog.show();
    for (int field = 0; field < 4; ++field) {
        const QString number = QString::number(field + 1);
        EXPECT_EQ(FindByLabel(&dialog, "Old Ip " + number), dialog.edtOldIp->FieldEdit(field));
        EXPECT_EQ(FindByLabel(&dialog, "New Ip " + number), dialog.edtNewIp->FieldEdit(field));
    }
    EXPECT_TRUE(UnnamedControls(&dialog).isEmpty()) << UnnamedControls(&dialog).join(' ').toStdString();
}
