// Add Equipment as the operator opens it on the console with every page built: each kind it
// offers reads differently, so choosing by name always picks the kind meant.
#include "app/mainwindow/MainWindowFixture.h"

#include "dialogs/DeviceDialogs.h"
#include "mainwindow/BuiltInTabs.h"
#include "mainwindow/InlinePages.h"
#include "support/PostInput.h"

#include <QComboBox>
#include <QDialog>

#include <map>

namespace mwtest {
namespace {

using AddEquipmentNames = EveryPageWindow;

TEST_F(AddEquipmentNames, EveryOfferedKindHasANameOfItsOwn)
{
    Start();
    form->show();
    QTreeWidgetItem* hall = AddFreqPointNode("Hall");
    Click(hall);

    // The kinds as the open dialog lists them: name (as the operator compares them, case
    // aside) -> the type codes listed under it.
    std::map<QString, std::vector<int>> kinds;
    int listed = 0;
    seams.modal = [&](QDialog* d) {
        const auto* add = qobject_cast<TAboutBox1*>(d);
        if (!add)
            return int(QDialog::Rejected);
        listed = add->ComboBox1->count();
        for (int i = 0; i < add->ComboBox1->count(); ++i)
            kinds[add->ComboBox1->itemText(i).trimmed().toCaseFolded()].push_back(add->ComboBox1->itemData(i).toInt());
        return int(QDialog::Rejected);
    };
    PostClick(form->SpeedButton6);
    ASSERT_TRUE(RunUntil([&] { return seams.modalCount == 1; }));

    ASSERT_EQ(listed, GetDevCount());
    for (const auto& [name, types] : kinds)
        EXPECT_EQ(types.size(), 1u) << "\"" << name.toStdString() << "\" names " << types.size() << " kinds";
    // The kinds that once shared a name are all offered, each under its own.
    const auto nameOf = [&](int type) {
        for (const auto& [name, types] : kinds)
            if (std::find(types.begin(), types.end(), type) != types.end())
                return name;
        return QString();
    };
    for (const int type : { 2, 12, 18, 0x51 })
        EXPECT_FALSE(nameOf(type).isEmpty()) << "type " << type << " is offered";
    EXPECT_NE(nameOf(2), nameOf(12));
    EXPECT_NE(nameOf(18), nameOf(0x51));
    EXPECT_EQ(hall->childCount(), 0) << "the dialog was cancelled";
}

} // namespace
} // namespace mwtest
