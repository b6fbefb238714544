// A check box is a value once a read of the device shown filled it or the operator clicked
// it since the page showed that device; a flag field shown in a box goes back as read while
// the box shows it so.
#include "z/ctrls/BoxValue.h"

#include "platform/gui/ShownDevice.h"
#include "support/DialogSeams.h"

#include <QCheckBox>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>

namespace {

const ShownDevice kA { "10.0.0.1", 5000, 0x79 };
const ShownDevice kB { "10.0.0.2", 5000, 0x79 };

// A page with a row of three boxes, each given its mark as made; the first is ticked as made.
struct Page {
    Page()
    {
        auto* layout = new QVBoxLayout(&page);
        for (QCheckBox*& box : row) {
            box = new QCheckBox(&page);
            HoldBoxValue(box);
            layout->addWidget(box);
        }
        row[0]->setChecked(true);
    }
    // The device the page shows, with its showing now.
    ShownDevice Shown() const { return ShownDeviceOf(&page); }
    QWidget page;
    std::array<QCheckBox*, 3> row {};
};

const QString kReadFirst = QStringLiteral("Read the device first.");

// What makes a box a value and what takes it back: each step on the page, then whether each
// box of the row is a value.
TEST(BoxValue, ABoxIsAValueOnlyOnceReadOrClickedForTheDeviceShown)
{
    DialogSeams seams;
    Page p;
    const auto values = [&p] {
        return std::array<bool, 3> { BoxIsValue(p.row[0]), BoxIsValue(p.row[1]), BoxIsValue(p.row[2]) };
    };
    using Values = std::array<bool, 3>;

    // As made, whatever it shows, and clicked before any device is shown: no value of the
    // first device shown.
    p.row[2]->click();
    ShowDevice(&p.page, kA);
    EXPECT_EQ(values(), (Values { false, false, false }));
    // A state set by the page's code is no click.
    p.row[1]->setChecked(true);
    EXPECT_EQ(values(), (Values { false, false, false }));

    // Read: shown and a value; a failed read after it leaves the box as it was, no value.
    ShowBoxRead(p.row[0], false, p.Shown());
    ShowBoxRead(p.row[1], false, p.Shown());
    EXPECT_FALSE(p.row[0]->isChecked());
    EXPECT_EQ(values(), (Values { true, true, false }));
    ForgetBoxValue(p.row[1]);
    EXPECT_FALSE(p.row[1]->isChecked());
    EXPECT_EQ(values(), (Values { true, false, false }));
    // Clicked by the operator: a value, ticked or not.
    p.row[2]->click();
    p.row[1]->click();
    p.row[1]->click();
    EXPECT_EQ(values(), (Values { true, true, true }));

    // Another device shown: every mark goes, read or clicked.
    ShowDevice(&p.page, kB);
    EXPECT_EQ(values(), (Values { false, false, false }));
    // A read of A that ends while the page shows B shows nothing and marks nothing.
    const bool was = p.row[0]->isChecked();
    ShowBoxRead(p.row[0], !was, kA);
    EXPECT_EQ(p.row[0]->isChecked(), was);
    EXPECT_EQ(values(), (Values { false, false, false }));
    ShowBoxRead(p.row[0], true, p.Shown());
    EXPECT_EQ(values(), (Values { true, false, false }));

    // B met again in a later showing of the window: as never read.
    NewWindowShowing();
    ShowDevice(&p.page, kB);
    EXPECT_EQ(values(), (Values { false, false, false }));
}

// A write asks for one box or a row: every box must be a value, else it is refused once
// with the one text, whichever box is missing.
TEST(BoxValue, AWriteOfABoxOrARowNoReadOrClickGaveIsRefused)
{
    DialogSeams seams;
    Page p;
    ShowDevice(&p.page, kA);
    struct Case {
        const char* name;
        std::array<int, 3> how;  // per box: 0 left as made, 1 read, 2 clicked
        bool accepted;
    } const cases[] = {
        { "none read or clicked", { 0, 0, 0 }, false },
        { "one clicked", { 0, 2, 0 }, false },
        { "two read, the last left", { 1, 1, 0 }, false },
        { "all read", { 1, 1, 1 }, true },
        { "all clicked", { 2, 2, 2 }, true },
        { "read and clicked", { 1, 2, 1 }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowDevice(&p.page, kB);   // each case from a device never read
        ShowDevice(&p.page, kA);
        for (int i = 0; i < 3; ++i) {
            if (c.how[std::size_t(i)] == 1)
                ShowBoxRead(p.row[std::size_t(i)], i == 0, p.Shown());
            else if (c.how[std::size_t(i)] == 2)
                p.row[std::size_t(i)]->click();
        }
        seams.messages.clear();
        EXPECT_EQ(BoxesOrRefuse(p.row), c.accepted);
        EXPECT_EQ(seams.messages, c.accepted ? QStringList() : QStringList { kReadFirst });
        seams.messages.clear();
        EXPECT_EQ(BoxesOrRefuse({ p.row[1] }), c.how[1] != 0);
        EXPECT_EQ(seams.messages.size(), c.how[1] != 0 ? 0 : 1);
    }
}

// A write a click starts (a box that writes as it is turned) finds the box a value: the mark
// is given before the page binds its own handler.
TEST(BoxValue, AWriteTheClickStartsFindsTheBoxAValue)
{
    DialogSeams seams;
    QWidget page;
    auto* box = new QCheckBox(&page);
    HoldBoxValue(box);
    bool accepted = false;
    QObject::connect(box, &QCheckBox::clicked, &page, [&] { accepted = BoxesOrRefuse({ box }); });
    ShowDevice(&page, kA);
    box->click();
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(seams.messages.isEmpty());
}

// A flag field shown in a box: which codes tick it, and what goes back for each state.
TEST(BoxCode, TheCodeReadGoesBackWhileTheBoxShowsItSo)
{
    constexpr BoxCodes exactlyOne {};                 // ticked exactly for 1
    constexpr BoxCodes inverted { 0, 1, false };      // a "disabled" field: ticked for 0
    constexpr BoxCodes twin { 2, 5, false };          // on and off codes of their own
    struct Case {
        const char* name;
        BoxCodes codes;
        uint32_t read;
        bool shownTicked;
        uint32_t leftAlone;   // what goes back with the box as shown
        uint32_t turned;      // and with the box turned
    } const cases[] = {
        { "1 of exactly one", exactlyOne, 1, true, 1, 0 },
        { "0 of exactly one", exactlyOne, 0, false, 0, 1 },
        { "2 of exactly one: no state stands for it", exactlyOne, 2, false, 2, 1 },
        { "2 of any but zero", kBoxTickedUnlessZero, 2, true, 2, 0 },
        { "0 of any but zero", kBoxTickedUnlessZero, 0, false, 0, 1 },
        { "1 of any but zero", kBoxTickedUnlessZero, 1, true, 1, 0 },
        { "0 of inverted", inverted, 0, true, 0, 1 },
        { "1 of inverted", inverted, 1, false, 1, 0 },
        { "7 of inverted", inverted, 7, false, 7, 0 },
        { "2 of a twin's", twin, 2, true, 2, 5 },
        { "5 of a twin's", twin, 5, false, 5, 2 },
        { "0 of a twin's", twin, 0, false, 0, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QCheckBox box;
        box.setChecked(!c.shownTicked);
        ShowBoxCode(&box, c.read, c.codes);
        EXPECT_EQ(box.isChecked(), c.shownTicked);
        EXPECT_EQ(BoxTicksFor(c.read, c.codes), c.shownTicked);
        EXPECT_EQ(BoxCode(&box, c.read, c.codes), c.leftAlone);
        box.click();
        EXPECT_EQ(BoxCode(&box, c.read, c.codes), c.turned);
        box.click();
        EXPECT_EQ(BoxCode(&box, c.read, c.codes), c.leftAlone) << "turned back, the code read goes back";
    }
}

} // namespace
