// An input of any kind (list, edit, spin box, slider, radio set) is a value once a read of
// the device shown filled it or the operator gave it since the page showed that device; what
// the page shows as made, or what its own code put there, is none, and the routines a write
// takes its choices and numbers through refuse it with the one text.
#include "z/ctrls/InputValue.h"

#include "TestKeys.h"
#include "platform/gui/ShownDevice.h"
#include "support/DialogSeams.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/RadioGroup.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

const ShownDevice kA { "10.0.0.1", 5000, 3 };
const ShownDevice kB { "10.0.0.2", 5000, 3 };
const QString kReadFirst = QStringLiteral("Read the device first.");

// A page with one input of each kind, each given its mark as made and showing a value as
// made: the list its first entry, the edit and spin box a number, the slider a position,
// the radio set its first button.
struct Page {
    Page()
    {
        auto* layout = new QVBoxLayout(&page);
        list = new QComboBox(&page);
        list->addItems({ QStringLiteral("Disable"), QStringLiteral("Port 1"), QStringLiteral("Port 2") });
        list->setCurrentIndex(0);
        edit = new QLineEdit(QStringLiteral("1000"), &page);
        spin = new QSpinBox(&page);
        spin->setRange(0, 100);
        spin->setValue(10);
        slider = new QSlider(Qt::Horizontal, &page);
        slider->setRange(0, 100);
        slider->setValue(50);
        group = new TRadioGroup(&page);
        group->Add(QStringLiteral("QAM16"), 0);
        group->Add(QStringLiteral("QAM64"), 2);
        group->SetItemIndex(0);
        for (QWidget* w : Inputs()) {
            layout->addWidget(w);
            HoldInputValue(w);
        }
    }
    std::vector<QWidget*> Inputs() const { return { list, edit, spin, slider, group }; }
    ShownDevice Shown() const { return ShownDeviceOf(&page); }

    QWidget page;
    QComboBox* list = nullptr;
    QLineEdit* edit = nullptr;
    QSpinBox* spin = nullptr;
    QSlider* slider = nullptr;
    TRadioGroup* group = nullptr;
};

struct Kind {
    const char* name;
    std::function<QWidget*(Page&)> input;
    // The page's own code puts something else in (no operator, no read).
    std::function<void(Page&)> byCode;
    // The operator gives it, with the keyboard or a click.
    std::function<void(Page&)> byOperator;
};

const Kind kKinds[] = {
    { "list", [](Page& p) -> QWidget* { return p.list; },
      [](Page& p) { p.list->setCurrentIndex(2); },
      [](Page& p) { testkeys::Press(p.list, p.list->currentIndex() + 1 < p.list->count() ? Qt::Key_Down : Qt::Key_Up); } },
    { "edit", [](Page& p) -> QWidget* { return p.edit; },
      [](Page& p) { p.edit->setText(QStringLiteral("2000")); },
      [](Page& p) { testkeys::Type(p.edit, QStringLiteral("5")); } },
    { "spin box stepped", [](Page& p) -> QWidget* { return p.spin; },
      [](Page& p) { p.spin->setValue(20); },
      [](Page& p) { testkeys::Press(p.spin, Qt::Key_Up); } },
    { "spin box typed", [](Page& p) -> QWidget* { return p.spin; },
      [](Page& p) { p.spin->setValue(20); },
      [](Page& p) {
          p.spin->findChild<QLineEdit*>()->selectAll();
          testkeys::Type(p.spin->findChild<QLineEdit*>(), QStringLiteral("7"));
      } },
    { "slider", [](Page& p) -> QWidget* { return p.slider; },
      [](Page& p) { p.slider->setValue(80); },
      [](Page& p) { testkeys::Press(p.slider, Qt::Key_Right); } },
    { "radio set", [](Page& p) -> QWidget* { return p.group; },
      [](Page& p) { p.group->SetItemIndex(1); },
      [](Page& p) { p.group->Button(1)->click(); } },
};

// What makes an input a value and what takes it back, for every kind of input.
TEST(InputValue, AnInputIsAValueOnlyOnceReadOrGivenForTheDeviceShown)
{
    DialogSeams seams;
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        Page p;
        QWidget* in = k.input(p);
        // Given before any device is shown: no value of the first device shown.
        k.byOperator(p);
        QApplication::processEvents();
        ShowDevice(&p.page, kA);
        EXPECT_FALSE(InputIsValue(in)) << "as made";
        // What the page's own code puts in is no value either, not even right after the
        // operator pressed a key elsewhere.
        k.byCode(p);
        QApplication::processEvents();
        EXPECT_FALSE(InputIsValue(in)) << "set by the page's code";

        // Given by the operator: a value.
        k.byOperator(p);
        QApplication::processEvents();
        EXPECT_TRUE(InputIsValue(in)) << "given by the operator";

        // Another device: gone. A read of A ending while B shows marks nothing; B's read does.
        ShowDevice(&p.page, kB);
        EXPECT_FALSE(InputIsValue(in)) << "after another device";
        MarkInputRead(in, kA);
        EXPECT_FALSE(InputIsValue(in)) << "read of a device no longer shown";
        MarkInputRead(in, p.Shown());
        EXPECT_TRUE(InputIsValue(in)) << "read";
        // A failed read after it: no value.
        ForgetInputValue(in);
        EXPECT_FALSE(InputIsValue(in)) << "after a failed read";
        MarkInputRead(in, p.Shown());

        // B met again in a later showing of the window: as never read.
        NewWindowShowing();
        ShowDevice(&p.page, kB);
        EXPECT_FALSE(InputIsValue(in)) << "met again";
    }
}

// The routines a write takes an input through refuse it as made with the one text, and
// take it once read or given; an input without a mark keeps its own rule.
TEST(InputValue, TheWriteRoutinesRefuseWhatThePageShowsAsMade)
{
    DialogSeams seams;
    Page p;
    ShowDevice(&p.page, kA);

    struct Take {
        const char* name;
        std::function<bool(Page&)> take;
    } const takes[] = {
        { "ChosenIndexOrShow(list)", [](Page& q) { int v = -1; return ChosenIndexOrShow(q.list, &v); } },
        { "ChosenIndexOrShow(group)", [](Page& q) { int v = -1; return ChosenIndexOrShow(q.group, &v); } },
        { "ChoiceCodeOrShow(list)", [](Page& q) { int v = -1; return ChoiceCodeOrShow(Choice::Places(q.list), &v); } },
        { "ChoiceCodeOrShow(group, no read)",
          [](Page& q) { int v = -1; return ChoiceCodeOrShow(Choice::Values(q.group), std::nullopt, &v); } },
        { "EditIntOrShow", [](Page& q) { int v = -1; return EditIntOrShow(q.edit, &v); } },
        { "InputsOrRefuse(spin, slider)", [](Page& q) { return InputsOrRefuse({ q.spin, q.slider }); } },
    };
    for (const Take& t : takes) {
        SCOPED_TRACE(t.name);
        seams.messages.clear();
        EXPECT_FALSE(t.take(p)) << "as made";
        EXPECT_EQ(seams.messages, QStringList { kReadFirst });
    }

    // A list or edit no read fills asks the operator to give it instead, by the field's
    // name, and never to read the device.
    seams.messages.clear();
    int preset = -1;
    EXPECT_FALSE(OperatorChoiceOrShow(p.list, &preset));
    EXPECT_FALSE(EditsGivenOrAsk({ p.edit }));
    EXPECT_EQ(seams.messages,
              (QStringList { OperatorChoiceText(QString()), OperatorEntryText(ChoiceFieldName(p.edit)) }));
    for (const QString& said : seams.messages)
        EXPECT_FALSE(said.contains(QStringLiteral("read"), Qt::CaseInsensitive)) << said.toStdString();
    EXPECT_EQ(preset, -1);

    // Read: each is taken, with what it shows, and nothing is said.
    for (QWidget* w : p.Inputs())
        MarkInputRead(w, p.Shown());
    seams.messages.clear();
    for (const Take& t : takes)
        EXPECT_TRUE(t.take(p)) << t.name << " after a read";
    int code = -1;
    ASSERT_TRUE(ChoiceCodeOrShow(Choice::Values(p.group), std::nullopt, &code));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(OperatorChoiceOrShow(p.list, &preset));
    EXPECT_EQ(preset, 0);
    EXPECT_TRUE(seams.messages.isEmpty());

    // As made again, a read code held for the device stands in for the list's as-made entry.
    ShowDevice(&p.page, kB);
    ASSERT_TRUE(ChoiceCodeOrShow(Choice::Values(p.group), std::optional<int>(2), &code));
    EXPECT_EQ(code, 2);
    EXPECT_EQ(ChosenIndex(p.list), std::nullopt);

    // Inputs without a mark are values as they stand (an empty edit keeps its own refusal).
    QLineEdit plain(QStringLiteral("12"), &p.page);
    QComboBox plainList(&p.page);
    plainList.addItem(QStringLiteral("x"));
    int v = -1;
    EXPECT_TRUE(EditIntOrShow(&plain, &v));
    EXPECT_EQ(v, 12);
    EXPECT_EQ(ChosenIndex(&plainList), std::optional<int>(0));
    EXPECT_TRUE(InputsOrRefuse({ &plain, &plainList }));
}

} // namespace
