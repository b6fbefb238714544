// A page goes back to its look as made when the device it shows changes: what a read of the
// previous device put into any control is gone, the page's handlers do not run for it, and
// controls that show no device's data keep what they hold.
#include "platform/gui/ShownDevice.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QCoreApplication>
#include <QAbstractButton>
#include <QTabBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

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

class NotReadLookTest : public ::testing::Test {
protected:
    Page page;
};

TEST_F(NotReadLookTest, EveryControlGoesBackToItsLookAsMadeWithoutItsHandlers)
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

// A dialog the page opens, made after the page first showed a device (on the page, or on a
// sheet made with it), is no part of its look: whatever it held, its edits and boxes are
// empty on the next device.
TEST_F(NotReadLookTest, ADialogThePageOpensIsEmptiedOnTheNextDevice)
{
    for (const bool onALateSheet : { false, true }) {
        SCOPED_TRACE(onALateSheet ? "on a sheet made with it" : "on the page");
        Page shown;
        QWidget* root = shown.root.get();
        ASSERT_TRUE(ShowDevice(root, ::ShownDevice { "10.0.0.5", 5000, 0x59 }));
        auto* dialog = new QDialog(onALateSheet ? new QWidget(root) : root);
        auto* pid = new QLineEdit(dialog);
        auto* pass = new QCheckBox(dialog);
        pid->setText(QStringLiteral("0x0100"));
        pass->setChecked(true);
        QCoreApplication::processEvents();
        ASSERT_TRUE(ShowDevice(root, ::ShownDevice { "10.0.0.6", 5000, 0x59 }));
        EXPECT_EQ(pid->text(), QString());
        EXPECT_FALSE(pass->isChecked());
    }
}

// A sheet the page builds after it first showed a device (when the sheet is first shown, or
// when a read says how many there are), with no word to the framework: it is taken into the
// page's look as made, either once the event that made it has been handled or when the page
// asks which device it shows before it puts the device's values in. On the next device it
// shows what it showed as made, whatever a read put in between, and so does a row a read
// builds on it, made and then filled.
TEST_F(NotReadLookTest, ASheetMadeAfterTheFirstDeviceGoesBackToItsOwnLookAsMade)
{
    enum class Taken { OnceTheEventIsHandled, WhenThePageAsksForItsDevice, AheadOfAReplyWaiting };
    for (const Taken taken :
         { Taken::OnceTheEventIsHandled, Taken::WhenThePageAsksForItsDevice, Taken::AheadOfAReplyWaiting }) {
        SCOPED_TRACE(taken == Taken::OnceTheEventIsHandled         ? "taken once the event is handled"
                     : taken == Taken::WhenThePageAsksForItsDevice ? "taken when the page asks for its device"
                                                                   : "taken ahead of a reply already waiting");
        Page shown;
        QWidget* root = shown.root.get();
        ASSERT_TRUE(ShowDevice(root, ::ShownDevice { "10.0.0.5", 5000, 0x59 }));
        // What a read of the device shows on the sheet; its reply may wait in the queue
        // already as the sheet is made.
        std::function<void()> read;
        if (taken == Taken::AheadOfAReplyWaiting)
            QMetaObject::invokeMethod(root, [&read] { read(); }, Qt::QueuedConnection);

        auto* sheet = new QWidget(root);
        auto* level = new QLineEdit(QStringLiteral("0"), sheet);
        auto* blank = new QLineEdit(sheet);
        auto* stereo = new QRadioButton(sheet);
        auto* left = new QRadioButton(sheet);
        stereo->setChecked(true);
        auto* rates = new QComboBox(sheet);
        rates->addItems({ QStringLiteral("6.875"), QStringLiteral("5.217") });
        rates->setCurrentIndex(1);
        auto* slider = new QSlider(sheet);
        slider->setRange(0, 15);
        slider->setValue(3);
        auto* spin = new QSpinBox(sheet);
        spin->setRange(0, 9);
        spin->setValue(2);
        auto* reading = new QLabel(QStringLiteral("--"), sheet);
        auto* check = new QCheckBox(sheet);
        check->setChecked(true);
        auto* programs = new QTreeWidget(sheet);
        auto* channel = new QTreeWidgetItem(programs, { QStringLiteral("CH1") });
        QLineEdit* row = nullptr;
        read = [&] {
            level->setText(QStringLiteral("12"));
            blank->setText(QStringLiteral("300"));
            left->setChecked(true);
            rates->setCurrentIndex(0);
            slider->setValue(9);
            spin->setValue(7);
            reading->setText(QStringLiteral("16.5 dB"));
            check->setChecked(false);
            new QTreeWidgetItem(channel, { QStringLiteral("Program 1") });
            channel->setText(0, QStringLiteral("CH1 1 program"));
            channel->setExpanded(true);
            // A row the read builds on the sheet, made and then filled.
            row = new QLineEdit(sheet);
            ShownDeviceOf(sheet);
            row->setText(QStringLiteral("188"));
        };
        if (taken == Taken::OnceTheEventIsHandled) {
            QCoreApplication::processEvents();
            read();
        } else if (taken == Taken::WhenThePageAsksForItsDevice) {
            if (ShownDeviceOf(sheet).ip == "10.0.0.5")
                read();
        }
        QCoreApplication::processEvents();
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(slider->value(), 9) << "the read did not come";
        shown.handled = 0;

        ASSERT_TRUE(ShowDevice(root, ::ShownDevice { "10.0.0.6", 5000, 0x59 }));
        const struct {
            const char* control;
            QString shown;
            QString asMade;
        } cases[] = {
            { "edit made with a value", level->text(), QStringLiteral("0") },
            { "edit made empty", blank->text(), QString() },
            { "radio ticked as made", QString::number(stereo->isChecked()), QStringLiteral("1") },
            { "radio a read ticked", QString::number(left->isChecked()), QStringLiteral("0") },
            { "list", rates->currentText(), QStringLiteral("5.217") },
            { "slider", QString::number(slider->value()), QStringLiteral("3") },
            { "spin box", QString::number(spin->value()), QStringLiteral("2") },
            { "reading", reading->text(), QStringLiteral("--") },
            { "check box", QString::number(check->isChecked()), QStringLiteral("1") },
            { "tree row", channel->text(0), QStringLiteral("CH1") },
            { "tree row folded", QString::number(channel->isExpanded()), QStringLiteral("0") },
            { "rows under it", QString::number(channel->childCount()), QStringLiteral("0") },
            { "row a read built", row->text(), QString() },
        };
        for (const auto& c : cases)
            EXPECT_EQ(c.shown.toStdString(), c.asMade.toStdString()) << c.control;
        EXPECT_EQ(shown.handled, 0);
        // The page's own controls still go back too.
        EXPECT_EQ(shown.edit->text(), QStringLiteral("made"));
    }
}

// A control the look holds keeps the look it was taken with when the page moves it into a
// sheet made later, whatever a read put in it.
TEST_F(NotReadLookTest, AControlMovedIntoALateSheetKeepsItsLook)
{
    QWidget* root = page.root.get();
    ASSERT_TRUE(ShowDevice(root, ::ShownDevice { "10.0.0.5", 5000, 0x59 }));
    page.Read();
    auto* sheet = new QWidget(root);
    page.edit->setParent(sheet);
    QCoreApplication::processEvents();
    ASSERT_TRUE(ShowDevice(root, ::ShownDevice { "10.0.0.6", 5000, 0x59 }));
    EXPECT_EQ(page.edit->text(), QStringLiteral("made"));
}

// A control that goes back itself (an address edit keeping its fields) made after the page
// first showed a device, and shown a device's value at once: it empties itself, fields and
// all, and the page puts nothing of the value back into its fields. A sheet made inside a
// card that keeps a look of its own goes back with the card, as made.
TEST_F(NotReadLookTest, WhatIsMadeInsideAControlThatGoesBackItselfGoesBackWithIt)
{
    struct AddressEdit : QFrame, NotReadControl {
        explicit AddressEdit(QWidget* parent)
            : QFrame(parent)
        {
            field->setObjectName(QStringLiteral("Field0"));
        }
        QLineEdit* field = new QLineEdit(this);
        void ShowNotRead() override { field->clear(); }
    };
    struct Card : QWidget, NotReadControl {
        using QWidget::QWidget;
        void ShowNotRead() override { ::ShowNotRead(this); }
    };
    QWidget* root = page.root.get();
    auto* card = new Card(root);
    ASSERT_TRUE(ShowDevice(root, ::ShownDevice { "10.0.0.5", 5000, 0x86 }));
    KeepNotReadLook(card);

    auto* address = new AddressEdit(root);
    address->field->setText(QStringLiteral("192"));
    auto* sheet = new QWidget(card);
    auto* streamId = new QLineEdit(QStringLiteral("0"), sheet);
    QCoreApplication::processEvents();
    streamId->setText(QStringLiteral("7"));

    ASSERT_TRUE(ShowDevice(root, ::ShownDevice { "10.0.0.6", 5000, 0x86 }));
    EXPECT_EQ(address->field->text(), QString());
    EXPECT_EQ(streamId->text(), QStringLiteral("0"));
    streamId->setText(QStringLiteral("7"));
    ShowNotRead(card);
    EXPECT_EQ(streamId->text(), QStringLiteral("0"));
}

// A sheet built as the operator first brings it to the front: the page is on screen, and its
// layout shows the controls just after they are made. They stay shown on the next device,
// and one a read hid comes back.
TEST_F(NotReadLookTest, ASheetMadeOnScreenStaysShown)
{
    QWidget* root = page.root.get();
    root->show();
    ASSERT_TRUE(ShowDevice(root, ::ShownDevice { "10.0.0.5", 5000, 0x59 }));
    auto* sheet = new QWidget(root);
    sheet->show();
    auto* layout = new QVBoxLayout(sheet);
    auto* volume = new QLineEdit(QStringLiteral("0"), sheet);
    auto* pid = new QLineEdit(sheet);
    auto* hiddenAsMade = new QLineEdit(sheet);
    hiddenAsMade->setHidden(true);
    for (QLineEdit* e : { volume, pid, hiddenAsMade })
        layout->addWidget(e);
    QCoreApplication::processEvents();
    ASSERT_TRUE(volume->isVisible());

    pid->setHidden(true);
    hiddenAsMade->setHidden(false);
    ASSERT_TRUE(ShowDevice(root, ::ShownDevice { "10.0.0.6", 5000, 0x59 }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(volume->isVisible());
    EXPECT_TRUE(pid->isVisible()) << "hidden by a read";
    EXPECT_FALSE(hiddenAsMade->isVisible());
}

// A tree's items fold and unfold as made: a read that expanded a channel's row to show what
// it read under it leaves no row of the next device unfolded, and a row made unfolded stays
// so.
TEST_F(NotReadLookTest, TreeItemsAreExpandedOrFoldedAsMade)
{
    QWidget* root = page.root.get();
    auto* tree = new QTreeWidget(root);
    auto* inputs = new QTreeWidgetItem(tree, { QStringLiteral("Input") });
    auto* outputs = new QTreeWidgetItem(tree, { QStringLiteral("Output") });
    for (QTreeWidgetItem* top : { inputs, outputs })
        for (const char* channel : { "CH1", "CH2" })
            new QTreeWidgetItem(top, { QString::fromLatin1(channel) });
    outputs->setExpanded(true);
    ASSERT_TRUE(ShowDevice(root, ::ShownDevice { "10.0.0.5", 5000, 13 }));

    QTreeWidgetItem* channel = inputs->child(1);
    new QTreeWidgetItem(channel, { QStringLiteral("Program 1") });
    inputs->setExpanded(true);
    channel->setExpanded(true);
    outputs->setExpanded(false);
    ASSERT_TRUE(ShowDevice(root, ::ShownDevice { "10.0.0.6", 5000, 13 }));

    EXPECT_FALSE(inputs->isExpanded());
    EXPECT_FALSE(channel->isExpanded());
    EXPECT_TRUE(outputs->isExpanded()) << "unfolded as made";
    EXPECT_EQ(channel->childCount(), 0);
}

TEST_F(NotReadLookTest, NothingChangesWithoutALook)
{
    page.Read();
    ShowNotRead(page.root.get());
    EXPECT_FALSE(HasNotReadLook(page.root.get()));
    EXPECT_EQ(page.edit->text(), QStringLiteral("471.25"));
    EXPECT_EQ(page.tree->topLevelItemCount(), 1);
}

// A view whose items are held elsewhere too empties itself, holders and all.
TEST_F(NotReadLookTest, AViewThatOwnsMoreThanItsItemsEmptiesItself)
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

// What a read did beyond values: showed or hid controls and tabs, made a control anew in
// place of one of the page, refilled a list the page made with items of its own, ticked
// cells, typed into an editable list, enabled or disabled controls. Each goes back.
TEST_F(NotReadLookTest, WhatAReadDidToTheControlsThemselvesGoesBack)
{
    QWidget* root = page.root.get();
    auto* shownAsMade = new QLineEdit(root);
    auto* hiddenAsMade = new QLineEdit(root);
    hiddenAsMade->setHidden(true);
    auto* sheets = new QTabWidget(root);
    for (const char* caption : { "Input", "Output", "NIT" })
        sheets->addTab(new QWidget, QString::fromLatin1(caption));
    sheets->setTabVisible(2, false);
    auto* frame = new QWidget(root);
    frame->setObjectName(QStringLiteral("frRate"));
    auto* rate = new QLineEdit(QStringLiteral("38.0"), frame);
    rate->setObjectName(QStringLiteral("edtRate"));
    auto* modes = new QComboBox(root);
    modes->addItems({ QStringLiteral("MPEG-2"), QStringLiteral("H.264"), QStringLiteral("HEVC") });
    modes->setCurrentIndex(1);
    auto* cells = new QTableWidget(1, 2, root);
    auto* ticked = new QTableWidgetItem;
    ticked->setCheckState(Qt::Checked);
    cells->setItem(0, 0, ticked);
    cells->setItem(0, 1, new QTableWidgetItem(QStringLiteral("plain")));
    auto* disabledAsMade = new QCheckBox(root);
    disabledAsMade->setEnabled(false);
    auto* enabledAsMade = new QSpinBox(root);
    auto* group = new QWidget(root);
    auto* inGroup = new QLineEdit(group);

    KeepNotReadLook(root);

    shownAsMade->setHidden(true);
    hiddenAsMade->setHidden(false);
    sheets->setTabVisible(0, false);
    sheets->setTabVisible(2, true);
    delete rate;
    auto* rateAnew = new QLineEdit(QStringLiteral("52.5"), frame);
    rateAnew->setObjectName(QStringLiteral("edtRate"));
    modes->clear();
    modes->addItems({ QStringLiteral("AAC"), QStringLiteral("MP2") });
    modes->setCurrentIndex(0);
    ticked->setCheckState(Qt::Unchecked);
    cells->item(0, 1)->setCheckState(Qt::Checked);
    page.typed->setCurrentIndex(1);
    page.typed->setEditText(QStringLiteral("11"));
    disabledAsMade->setEnabled(true);
    enabledAsMade->setEnabled(false);
    group->setEnabled(false);

    ShowNotRead(root);

    EXPECT_FALSE(shownAsMade->isHidden());
    EXPECT_TRUE(hiddenAsMade->isHidden());
    EXPECT_TRUE(sheets->isTabVisible(0));
    EXPECT_TRUE(sheets->isTabVisible(1));
    EXPECT_FALSE(sheets->isTabVisible(2));
    EXPECT_EQ(rateAnew->text(), QStringLiteral("38.0")) << "the control made in place of the page's";
    ASSERT_EQ(modes->count(), 3);
    EXPECT_EQ(modes->itemText(2), QStringLiteral("HEVC"));
    EXPECT_EQ(modes->currentText(), QStringLiteral("H.264"));
    EXPECT_EQ(ticked->checkState(), Qt::Checked);
    EXPECT_EQ(cells->item(0, 1)->checkState(), Qt::Unchecked) << "a cell a read ticked";
    EXPECT_EQ(page.typed->currentText(), QStringLiteral("7"));
    EXPECT_FALSE(disabledAsMade->isEnabled());
    EXPECT_TRUE(enabledAsMade->isEnabled());
    EXPECT_TRUE(group->isEnabled());
    EXPECT_TRUE(inGroup->isEnabled());
}

// A page's sheets in a stacked widget show and hide themselves as the stack turns: the walk
// leaves that to the stack.
TEST_F(NotReadLookTest, AStackKeepsShowingItsCurrentSheet)
{
    QWidget* root = page.root.get();
    auto* stack = new QStackedWidget(root);
    auto* first = new QWidget;
    auto* second = new QWidget;
    stack->addWidget(first);
    stack->addWidget(second);
    root->show();
    KeepNotReadLook(root);
    stack->setCurrentIndex(1);
    ShowNotRead(root);
    EXPECT_EQ(stack->currentWidget()->isHidden(), false);
}

// A tab bar too narrow for its tabs enables its own scroll arrows for the tabs out of sight:
// another device shown never puts them back to how they stood before the first one.
TEST_F(NotReadLookTest, ATabBarsScrollArrowsAreTheBars)
{
    QWidget* root = page.root.get();
    auto* sheets = new QTabWidget(root);
    sheets->setUsesScrollButtons(true);
    for (int i = 0; i < 12; ++i)
        sheets->addTab(new QWidget, QStringLiteral("Sheet number %1").arg(i));
    sheets->resize(200, 100);
    root->show();
    KeepNotReadLook(root);
    const QList<QAbstractButton*> arrows = sheets->tabBar()->findChildren<QAbstractButton*>();
    ASSERT_FALSE(arrows.isEmpty());
    // The bar scrolled to its last tab: the arrow back is the one enabled now.
    sheets->setCurrentIndex(11);
    QCoreApplication::processEvents();
    std::vector<bool> enabled;
    for (QAbstractButton* arrow : arrows)
        enabled.push_back(arrow->isEnabled());
    ShowNotRead(root);
    for (int i = 0; i < arrows.size(); ++i)
        EXPECT_EQ(arrows[i]->isEnabled(), enabled[size_t(i)]) << arrows[i]->objectName().toStdString();
    EXPECT_NE(std::count(enabled.begin(), enabled.end(), true), 0) << "no arrow was enabled: the case shows nothing";
}

// Values held behind the controls (a record read, a list kept, a maximum seen), registered
// with the page or any control inside it, are forgotten with the look, and only those.
TEST_F(NotReadLookTest, ValuesHeldForTheDeviceAreForgottenWithTheLook)
{
    struct Held : HeldForDevice {
        using HeldForDevice::HeldForDevice;
        int value = 0;
        void ForgetDevice() override { value = 0; }
    };
    QWidget* root = page.root.get();
    Held onPage(root);
    Held inControl(page.table);
    QWidget elsewhere;
    Held outside(&elsewhere);
    Held ownerless(nullptr);
    auto gone = std::make_unique<Held>(page.list);
    for (Held* h : { &onPage, &inControl, &outside, &ownerless, gone.get() })
        h->value = 45;
    gone.reset(); // a holder that went first is no longer asked

    ShowNotRead(root); // also without a look kept
    EXPECT_EQ(onPage.value, 0);
    EXPECT_EQ(inControl.value, 0);
    EXPECT_EQ(outside.value, 45);
    EXPECT_EQ(ownerless.value, 45);
}

// The device a page shows: the first keeps the look; another puts it back, with a new
// showing; the same one again changes nothing. A control inside the page names the page's.
TEST_F(NotReadLookTest, ShowDeviceTellsShowingsApart)
{
    QWidget* root = page.root.get();
    const ::ShownDevice a { "10.0.0.5", 5000, 3 };
    const ::ShownDevice b { "10.0.0.6", 5000, 3 };
    EXPECT_EQ(ShownDeviceOf(page.edit).ip, std::string());

    EXPECT_TRUE(ShowDevice(root, a));
    EXPECT_TRUE(HasNotReadLook(root));
    const ::ShownDevice first = ShownDeviceOf(page.edit);
    EXPECT_TRUE(first.SameDevice(a));

    page.Read();
    EXPECT_FALSE(ShowDevice(root, a));
    EXPECT_EQ(ShownDeviceOf(page.edit), first);
    EXPECT_EQ(page.edit->text(), QStringLiteral("471.25")) << "the same device keeps what it showed";

    EXPECT_TRUE(ShowDevice(root, b));
    EXPECT_EQ(page.edit->text(), QStringLiteral("made"));
    EXPECT_TRUE(ShowDevice(root, a));
    const ::ShownDevice again = ShownDeviceOf(page.edit);
    EXPECT_TRUE(again.SameDevice(first));
    EXPECT_NE(again, first) << "A met again is another showing";

    // The same address as another kind is another device.
    EXPECT_TRUE(ShowDevice(root, ::ShownDevice { a.ip, a.port, 4 }));
}

// The window counts its showings: a page that shows the same device again in a later
// showing (another page of another kind was shown between, or the node changed) is met
// again and shows nothing of its earlier showing; in the same showing it keeps what it read.
TEST_F(NotReadLookTest, APageMetInALaterShowingOfTheWindowIsMetAgain)
{
    QWidget* root = page.root.get();
    const ::ShownDevice a { "10.0.0.5", 5000, 0x69 };
    ASSERT_TRUE(ShowDevice(root, a));
    page.Read();
    EXPECT_FALSE(ShowDevice(root, a)) << "asked again in the same showing";
    EXPECT_EQ(page.edit->text(), QStringLiteral("471.25"));
    const ::ShownDevice before = ShownDeviceOf(page.edit);

    NewWindowShowing(); // the window showed a device of another kind on another page
    NewWindowShowing(); // and came back
    page.handled = 0;
    EXPECT_TRUE(ShowDevice(root, a));
    EXPECT_EQ(page.edit->text(), QStringLiteral("made"));
    EXPECT_EQ(page.handled, 0) << "no handler ran for the look put back";
    EXPECT_NE(ShownDeviceOf(page.edit), before) << "another showing of the same device";

    page.Read();
    EXPECT_FALSE(ShowDevice(root, a)) << "one showing is met once";
    EXPECT_EQ(page.edit->text(), QStringLiteral("471.25"));
}

} // namespace
