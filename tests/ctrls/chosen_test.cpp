// A choice is a value only when one is shown: a radio set with none ticked or a list with no
// item chosen gives a write nothing to send, and the operator is told which field wants one.
#include "support/DialogSeams.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/RadioGroup.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// An output's SDT pair as the pages make it: two radio buttons in a titled group.
struct FlagPair {
    QWidget form;
    QGroupBox* group = new QGroupBox(QStringLiteral("SDT Insert:"), &form);
    QRadioButton* on = new QRadioButton(QStringLiteral("Enable"), group);
    QRadioButton* off = new QRadioButton(QStringLiteral("Disable"), group);
};

} // namespace

TEST(Chosen, ARadioSetWithNoneTickedIsNoValue)
{
    DialogSeams seams;
    FlagPair pair;
    const QString refused = QStringLiteral("SDT Insert: nothing is chosen. Choose a value, or read the device first.");
    // (ticked: -1 none, 0 on, 1 off) -> the value, or refused with the group's name.
    struct Case {
        int ticked;
        bool accepted;
        bool value;
    } const cases[] = { { -1, false, false }, { 0, true, true }, { 1, true, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticked);
        pair.on->setAutoExclusive(false);
        pair.off->setAutoExclusive(false);
        pair.on->setChecked(c.ticked == 0);
        pair.off->setChecked(c.ticked == 1);
        pair.on->setAutoExclusive(true);
        pair.off->setAutoExclusive(true);
        seams.messages.clear();

        bool flag = !c.value;  // whatever it held, unchanged when refused
        const bool before = flag;
        EXPECT_EQ(TickedFlagOrShow(pair.on, pair.off, &flag), c.accepted);
        EXPECT_EQ(flag, c.accepted ? c.value : before);
        EXPECT_EQ(seams.messages, c.accepted ? QStringList() : QStringList { refused });

        int index = 7;
        EXPECT_EQ(TickedIndexOrShow({ pair.on, pair.off }, &index, QStringLiteral("Output A")), c.accepted);
        EXPECT_EQ(index, c.accepted ? c.ticked : 7);
        if (!c.accepted) {
            ASSERT_FALSE(seams.messages.isEmpty()) << "a refusal said nothing";
            EXPECT_EQ(seams.messages.last(),
                      QStringLiteral("Output A: nothing is chosen. Choose a value, or read the device first."))
                << "a name given by the write is the one told";
        }
    }
}

TEST(Chosen, AListOrRadioGroupShowingNoItemIsNoValue)
{
    DialogSeams seams;
    QWidget form;
    auto* layout = new QFormLayout(&form);
    auto* list = new QComboBox;
    list->addItems({ QStringLiteral("QPSK"), QStringLiteral("16QAM"), QStringLiteral("64QAM") });
    layout->addRow(QStringLiteral("&Constellation:"), list);
    auto* group = new TRadioGroup;
    group->setTitle(QStringLiteral("Mode"));
    group->Add(QStringLiteral("2K"));
    group->Add(QStringLiteral("8K"));
    layout->addRow(group);

    for (int index : { -1, 0, 2 }) {
        SCOPED_TRACE(index);
        list->setCurrentIndex(index);
        group->SetItemIndex(index > 1 ? 1 : index);
        seams.messages.clear();
        int value = 9;
        EXPECT_EQ(ChosenIndexOrShow(list, &value), index >= 0);
        EXPECT_EQ(value, index >= 0 ? index : 9);
        int mode = 9;
        EXPECT_EQ(ChosenIndexOrShow(group, &mode), index >= 0);
        EXPECT_EQ(mode, index >= 0 ? std::min(index, 1) : 9);
        if (index < 0)
            EXPECT_EQ(seams.messages,
                      QStringList({ QStringLiteral("Constellation: nothing is chosen. Choose a value, or read the device first."),
                                    QStringLiteral("Mode: nothing is chosen. Choose a value, or read the device first.") }));
        else
            EXPECT_TRUE(seams.messages.isEmpty());
    }
}

namespace {

// One field in each of the shapes a page gives it, each with three choices standing for
// the codes 5, 7 and 9, or for their places 0, 1 and 2.
struct Fields {
    QWidget form;
    QComboBox* valued = new QComboBox(&form);
    QComboBox* placed = new QComboBox(&form);
    TRadioGroup* valuedGroup = new TRadioGroup(&form);
    TRadioGroup* placedGroup = new TRadioGroup(&form);
    QGroupBox* box = new QGroupBox(QStringLiteral("Inversion"), &form);
    QRadioButton* buttons[3] = { new QRadioButton(QStringLiteral("Yes"), box), new QRadioButton(QStringLiteral("No"), box),
                                 new QRadioButton(QStringLiteral("Auto"), box) };

    Fields()
    {
        valued->setAccessibleName(QStringLiteral("Port"));
        placed->setAccessibleName(QStringLiteral("QAM Mode"));
        valuedGroup->setTitle(QStringLiteral("Encode Mode"));
        placedGroup->setTitle(QStringLiteral("Bitrate Ctrl Mode"));
        const int codes[3] = { 5, 7, 9 };
        for (int i = 0; i < 3; ++i) {
            const QString text = QStringLiteral("entry %1").arg(i);
            valued->addItem(text, codes[i]);
            placed->addItem(text);
            valuedGroup->Add(text, codes[i]);
            placedGroup->Add(text);
        }
    }

    // Each shape, the name its refusal gives, and the code of its choice `index`.
    struct Shape {
        const char* what;
        Choice field;
        QString name;
        bool byPlace;
    };
    std::vector<Shape> Shapes() const
    {
        return { { "list of values", Choice::Values(valued), QStringLiteral("Port"), false },
                 { "list of places", Choice::Places(placed), QStringLiteral("QAM Mode"), true },
                 { "radio group of values", Choice::Values(valuedGroup), QStringLiteral("Encode Mode"), false },
                 { "radio group of places", Choice::Places(placedGroup), QStringLiteral("Bitrate Ctrl Mode"), true },
                 { "radio buttons", Choice::Buttons({ { buttons[0], 5 }, { buttons[1], 7 }, { buttons[2], 9 } }),
                   QStringLiteral("Inversion"), false } };
    }

    // Shows choice `index` (-1: none) in every field.
    void Show(int index)
    {
        valued->setCurrentIndex(index);
        placed->setCurrentIndex(index);
        valuedGroup->SetItemIndex(index);
        placedGroup->SetItemIndex(index);
        for (int i = 0; i < 3; ++i) {
            buttons[i]->setAutoExclusive(false);
            buttons[i]->setChecked(i == index);
            buttons[i]->setAutoExclusive(true);
        }
    }

    void Enable(bool enabled)
    {
        for (QWidget* w : std::initializer_list<QWidget*> { valued, placed, valuedGroup, placedGroup, box })
            w->setEnabled(enabled);
    }
};

const QString kReadFirst = QStringLiteral("Read the device first.");

} // namespace

// The code a write sends for a field: the choice it shows (never the first entry for none),
// else the code this device's read gave it, else nothing, and the operator is told which
// field wants a value, or to read the device where the field offers nothing to choose.
TEST(Chosen, AWriteSendsTheChoiceShownElseTheCodeReadElseNothing)
{
    DialogSeams seams;
    Fields f;
    const struct Case {
        int shown;                // choice shown, -1 none
        std::optional<int> read;  // the code this device's read gave
        bool offered;             // the operator can choose in the field
        std::optional<int> sent;  // of a field of values; places send the index
    } cases[] = {
        { 0, std::nullopt, true, 5 },      { 2, 42, true, 9 },
        { -1, 42, true, 42 },              { -1, 0, true, 0 },
        { -1, std::nullopt, true, {} },    { -1, std::nullopt, false, {} },
        { 1, std::nullopt, false, 7 },
    };
    for (const Case& c : cases) {
        f.Show(c.shown);
        f.Enable(c.offered);
        for (const Fields::Shape& s : f.Shapes()) {
            SCOPED_TRACE(::testing::Message() << s.what << ", shown " << c.shown << ", read "
                                              << (c.read ? std::to_string(*c.read) : "none") << ", offered " << c.offered);
            std::optional<int> expected = c.sent;
            if (s.byPlace && c.shown >= 0)
                expected = c.shown;
            EXPECT_EQ(ChoiceCode(s.field, c.read), expected);

            seams.messages.clear();
            int code = -99;
            EXPECT_EQ(ChoiceCodeOrShow(s.field, c.read, &code), expected.has_value());
            EXPECT_EQ(code, expected.value_or(-99)) << "a refused write leaves the code as it was";
            if (expected)
                EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
            else
                EXPECT_EQ(seams.messages, QStringList { c.offered ? NoChoiceText(s.name) : kReadFirst });

            // A field no read gives a code to: only the choice shown counts, and none names
            // the field, a name given by the write first.
            seams.messages.clear();
            code = -99;
            const bool shown = c.shown >= 0;
            EXPECT_EQ(ChoiceCodeOrShow(s.field, &code, QStringLiteral("Output B")), shown);
            EXPECT_EQ(code, shown ? *(s.byPlace ? std::optional<int>(c.shown) : c.sent) : -99);
            EXPECT_EQ(seams.messages, shown ? QStringList() : QStringList { NoChoiceText(QStringLiteral("Output B")) });
        }
    }
}
