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
        if (!c.accepted)
            EXPECT_EQ(seams.messages.last(),
                      QStringLiteral("Output A: nothing is chosen. Choose a value, or read the device first."))
                << "a name given by the write is the one told";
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
