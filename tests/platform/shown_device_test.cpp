// A page goes back to its look as made when the device it shows changes: what a read of the
// previous device put into any control is gone, the page's handlers do not run for it, and
// controls that show no device's data keep what they hold.
#include "platform/gui/ShownDevice.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A page as a device page is made: a few of each control, some with values of their own.
struct Page {
    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    QLineEdit* edit = new QLineEdit(QStringLiteral("made"), root.get());
    QLineEdit* blank = new QLineEdit(root.get());
    QComboBox* fixedList = new QComboBox(root.get());
    QComboBox* readList = new QComboBox(root.get());
    QComboBox* typed = new QComboBox(root.get());
    QCheckBox* check = new QCheckBox(root.get());
    QRadioButton* radioA = new QRadioButton(root.get());
    QRadioButton* radioB = new QRadioButton(root.get());
    QButtonGroup* group = new QButtonGroup(root.get());
    QRadioButton* groupA = new QRadioButton(root.get());
    QRadioButton* groupB = new QRadioButton(root.get());
    QSlider* slider = new QSlider(root.get());
    QSpinBox* spin = new QSpinBox(root.get());
    QLabel* caption = new QLabel(QStringLiteral("Frequency"), root.get());
    QLabel* reading = new QLabel(QStringLiteral("--"), root.get());
    QProgressBar* bar = new QProgressBar(root.get());
    QTableWidget* table = new QTableWidget(2, 2, root.get());
    QTreeWidget* tree = new QTreeWidget(root.get());
    QListWidget* list = new QListWidget(root.get());
    QTreeWidget* channels = new QTreeWidget(root.get());
    QLineEdit* setting = new QLineEdit(QStringLiteral("COM1"), root.get());
    int handled = 0;

    Page()
    {
        fixedList->addItems({ QStringLiteral("QPSK"), QStringLiteral("16QAM"), QStringLiteral("64QAM") });
        fixedList->setCurrentIndex(1);
        typed->setEditable(true);
        typed->addItems({ QStringLiteral("1"), QStringLiteral("2") });
        typed->setEditText(QStringLiteral("7"));
        radioA->setChecked(true);
        group->addButton(groupA);
        group->addButton(groupB);
        slider->setRange(0, 100);
        slider->setValue(10);
        spin->setRange(0, 50);
        spin->setValue(5);
        bar->setValue(0);
        table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Channel 1")));
        auto* flag = new QTableWidgetItem(QString());
        flag->setCheckState(Qt::Unchecked);
        table->setItem(0, 1, flag);
        table->setItem(1, 0, new QTableWidgetItem(QStringLiteral("Channel 2")));
        for (const char* channel : { "CH1", "CH2" })
            new QTreeWidgetItem(channels, { QString::fromLatin1(channel) });
        KeepAcrossDevices(setting);
        for (QLineEdit* e : { edit, blank, setting })
            QObject::connect(e, &QLineEdit::textChanged, [this] { ++handled; });
        for (QComboBox* c : { fixedList, readList, typed })
            QObject::connect(c, &QComboBox::currentIndexChanged, [this] { ++handled; });
        for (QAbstractButton* b : std::initializer_list<QAbstractButton*> { check, radioA, radioB, groupA, groupB })
            QObject::connect(b, &QAbstractButton::toggled, [this] { ++handled; });
        QObject::connect(slider, &QSlider::valueChanged, [this] { ++handled; });
        QObject::connect(table, &QTableWidget::itemChanged, [this] { ++handled; });
    }

    // What a read of a device puts into the page.
    void Read()
    {
        edit->setText(QStringLiteral("471.25"));
        blank->setText(QStringLiteral("6875"));
        fixedList->setCurrentIndex(2);
        readList->addItems({ QStringLiteral("CCTV-1"), QStringLiteral("CCTV-2") });
        readList->setCurrentIndex(1);
        typed->setEditText(QStringLiteral("9"));
        check->setChecked(true);
        radioB->setChecked(true);
        groupB->setChecked(true);
        slider->setRange(0, 1000);
        slider->setValue(700);
        spin->setValue(40);
        reading->setText(QStringLiteral("16.5 dB"));
        bar->setValue(80);
        table->item(0, 0)->setText(QStringLiteral("PID 100"));
        table->item(0, 1)->setCheckState(Qt::Checked);
        table->setRowCount(4);
        table->setItem(3, 0, new QTableWidgetItem(QStringLiteral("PID 300")));
        new QTreeWidgetItem(tree, { QStringLiteral("Program 1") });
        list->addItem(QStringLiteral("0x0100"));
        new QTreeWidgetItem(channels->topLevelItem(0), { QStringLiteral("Program 1") });
        channels->topLevelItem(1)->setText(0, QStringLiteral("CH2 2 programs"));
        new QTreeWidgetItem(channels, { QStringLiteral("CH3") });
        setting->setText(QStringLiteral("COM2"));
        handled = 0;
    }
};

class ShownDevice : public ::testing::Test {
protected:
    Page page;
};

TEST_F(ShownDevice, EveryControlGoesBackToItsLookAsMadeWithoutItsHandlers)
{
    KeepNotReadLook(page.root.get());
    ASSERT_TRUE(HasNotReadLook(page.root.get()));
    page.Read();
    ShowNotRead(page.root.get());

    struct Case {
        const char* control;
        std::function<QString()> shown;
        QString asMade;
    };
    const Case cases[] = {
        { "edit", [&] { return page.edit->text(); }, QStringLiteral("made") },
        { "empty edit", [&] { return page.blank->text(); }, QString() },
        { "fixed list", [&] { return page.fixedList->currentText(); }, QStringLiteral("16QAM") },
        // A list a read filled shows no choice: its items are the other device's.
        { "list a read filled", [&] { return QString::number(page.readList->currentIndex()); }, QStringLiteral("-1") },
        { "editable list", [&] { return page.typed->currentText(); }, QStringLiteral("7") },
        { "check box", [&] { return QString::number(page.check->isChecked()); }, QStringLiteral("0") },
        { "radio button", [&] { return QString::number(page.radioA->isChecked()); }, QStringLiteral("1") },
        { "other radio button", [&] { return QString::number(page.radioB->isChecked()); }, QStringLiteral("0") },
        // An exclusive group that had no choice as made has none again.
        { "group", [&] { return QString::number(page.group->checkedId()); }, QStringLiteral("-1") },
        { "slider", [&] { return QStringLiteral("%1 of %2").arg(page.slider->value()).arg(page.slider->maximum()); },
          QStringLiteral("10 of 100") },
        { "spin box", [&] { return QString::number(page.spin->value()); }, QStringLiteral("5") },
        { "caption", [&] { return page.caption->text(); }, QStringLiteral("Frequency") },
        { "reading", [&] { return page.reading->text(); }, QStringLiteral("--") },
        { "progress", [&] { return QString::number(page.bar->value()); }, QStringLiteral("0") },
        { "table rows", [&] { return QString::number(page.table->rowCount()); }, QStringLiteral("2") },
        { "table cell", [&] { return page.table->item(0, 0)->text(); }, QStringLiteral("Channel 1") },
        { "table check", [&] { return QString::number(int(page.table->item(0, 1)->checkState())); },
          QString::number(int(Qt::Unchecked)) },
        { "tree", [&] { return QString::number(page.tree->topLevelItemCount()); }, QStringLiteral("0") },
        { "list", [&] { return QString::number(page.list->count()); }, QStringLiteral("0") },
        // A tree made with a row per channel keeps its rows as made, without what a read
        // put under them or beside them.
        { "channel rows", [&] { return QString::number(page.channels->topLevelItemCount()); }, QStringLiteral("2") },
        { "rows under a channel", [&] { return QString::number(page.channels->topLevelItem(0)->childCount()); },
          QStringLiteral("0") },
        { "channel row", [&] { return page.channels->topLevelItem(1)->text(0); }, QStringLiteral("CH2") },
        // A program setting is no device's.
        { "setting", [&] { return page.setting->text(); }, QStringLiteral("COM2") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shown().toStdString(), c.asMade.toStdString()) << c.control;
    EXPECT_EQ(page.handled, 0) << "a handler of the page ran for it";
}

TEST_F(ShownDevice, ControlsMadeAfterTheLookAreEmptied)
{
    KeepNotReadLook(page.root.get());
    // A row of controls a read built.
    auto* made = new QLineEdit(QStringLiteral("1200"), page.root.get());
    auto* box = new QCheckBox(page.root.get());
    box->setChecked(true);
    ShowNotRead(page.root.get());
    EXPECT_EQ(made->text(), QString());
    EXPECT_FALSE(box->isChecked());
}

TEST_F(ShownDevice, NothingChangesWithoutALook)
{
    page.Read();
    ShowNotRead(page.root.get());
    EXPECT_FALSE(HasNotReadLook(page.root.get()));
    EXPECT_EQ(page.edit->text(), QStringLiteral("471.25"));
    EXPECT_EQ(page.tree->topLevelItemCount(), 1);
}

// A view whose items are held elsewhere too empties itself, holders and all.
TEST_F(ShownDevice, AViewThatOwnsMoreThanItsItemsEmptiesItself)
{
    struct HeldTree : QTreeWidget, NotReadControl {
        using QTreeWidget::QTreeWidget;
        std::vector<QTreeWidgetItem*> held;
        void ShowNotRead() override
        {
            held.clear();
            clear();
        }
    };
    auto* tree = new HeldTree(page.root.get());
    KeepNotReadLook(page.root.get());
    tree->held.push_back(new QTreeWidgetItem(tree, { QStringLiteral("Program 1") }));
    ShowNotRead(page.root.get());
    EXPECT_TRUE(tree->held.empty());
    EXPECT_EQ(tree->topLevelItemCount(), 0);
}

} // namespace
