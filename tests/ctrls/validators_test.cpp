// Edit validators: decimal clamping with a step, hexadecimal clamping, key filtering, and
// their binding to the exit and key-press events of an edit.
#include "ctrls/TestKeys.h"
#include "z/ctrls/Validators.h"

#include <QLineEdit>
#include <climits>
#include <gtest/gtest.h>

namespace {

struct FloatCase {
    double min, max, step;
    const char* typed;
    const char* shown;
};

TEST(ClampFloatEdit, ShowsTheClampedSteppedValue)
{
    const FloatCase cases[] = {
        // cut down (not rounded) to the step
        { 0, 100, 0.5, "12.74", "12.5" }, { 0, 100, 0.5, "7.8", "7.5" },
        { 0, 10000, 0.01, "1234.567", "1234.56" }, { 0, 16, 0.1, "3.27", "3.2" },
        { 110, 870, 0.000001, "474.0000015", "474.000001" },
        { 1000, 10000, 1, "2500.9", "2500" }, { 0, 65535, 1, "80.9", "80" },
        { 0, 100, 0.1, "0.3", "0.3" }, { 0, 100, 1, " 42 ", "42" },
        // limits are shown as they are, without the step
        { 0, 100, 0.5, "100.3", "100" }, { 0, 100, 0.5, "-1", "0" },
        { 1000, 10000, 1, "12000", "10000" }, { 1000, 10000, 1, "999", "1000" },
        { 0, 65535, 1, "70000", "65535" }, { 0, 65535, 1, "-1", "0" },
        { 0.5, 10, 0.3, "20", "10" }, { 0.5, 10, 0.3, "0.1", "0.5" },
        // a text that is no number ends as the stepped minimum
        { 0, 100, 0.5, "abc", "0" }, { 0.5, 10, 1, "abc", "0" },
        { 1000, 10000, 1, "", "1000" }, { 1000, 10000, 1, "12a", "1000" },
        { 0, 100, 1, "inf", "0" }, { 0, 100, 1, "nan", "0" },
    };
    for (const FloatCase& c : cases) {
        QLineEdit edit;
        edit.setText(QString::fromUtf8(c.typed));
        ClampFloatEdit(&edit, c.min, c.max, c.step);
        EXPECT_EQ(edit.text().toStdString(), c.shown) << "typed '" << c.typed << "' into " << c.min << ".." << c.max;
    }
}

TEST(RoundToStep, TruncatesTowardZeroAfterTheSmallAddition)
{
    EXPECT_DOUBLE_EQ(RoundToStep(0.3, 0.1), 0.1 * 3);
    EXPECT_DOUBLE_EQ(RoundToStep(-0.25, 0.1), 0.1 * -2);
    EXPECT_DOUBLE_EQ(RoundToStep(7.99, 1), 7);
}

TEST(RoundToStep, UnusableStepsAndHugeQuotientsStayDefined)
{
    EXPECT_DOUBLE_EQ(RoundToStep(12.34, 0), 12.34);
    EXPECT_DOUBLE_EQ(RoundToStep(12.34, -1), 12.34);
    EXPECT_DOUBLE_EQ(RoundToStep(1e12, 1), double(INT_MAX));
    EXPECT_DOUBLE_EQ(RoundToStep(-1e12, 1), double(INT_MIN));
}

struct HexCase {
    int min, max;
    const char* typed;
    const char* shown;
};

TEST(ClampHexEdit, ReplacesOnlyOutOfRangeValues)
{
    const HexCase cases[] = {
        { 0x20, 0x1FFE, "1fff", "1FFE" }, { 0x20, 0x1FFE, "10", "0020" },
        { 0x20, 0x1FFE, "xyz", "0020" }, { 0x20, 0x1FFE, "100", "100" },
        { 0, 0x1FFF, "2000", "1FFF" }, { 0, 0x1FFF, "q", "0000" },
        { 0, 0x1FFF, "1f", "1f" }, { 0, 0x1FFF, "0x100", "0x100" },
        { 0, 0x1FFF, "", "" }, { 0, 0x1FFF, "0001", "0001" },
        { 0, 0x1FFF, " 1f ", " 1f " }, { 0, 0x1FFF, "0x", "0000" },
        // more than four digits when the limit needs them
        { 0x10000, 0x12345, "5", "10000" }, { 0, 0x12345, "FFFFF", "12345" },
    };
    for (const HexCase& c : cases) {
        QLineEdit edit;
        edit.setText(QString::fromUtf8(c.typed));
        ClampHexEdit(&edit, c.min, c.max);
        EXPECT_EQ(edit.text().toStdString(), c.shown) << "typed '" << c.typed << "'";
    }
}

TEST(ExitValidators, ClampWhenTheOperatorLeavesTheEdit)
{
    const TExit_Value10_Limit bitRate(1000, 10000, 1);
    const TExit_Value16_Limit pid(0, 0x1FFF);
    QLineEdit rateEdit, pidEdit, otherPid;
    bitRate.Install(&rateEdit);
    pid.Install(&pidEdit);
    pid.Install(&otherPid); // one object serves several edits

    rateEdit.setText("12000");
    pidEdit.setText("2000");
    otherPid.setText("3fff");
    EXPECT_EQ(rateEdit.text(), "12000") << "a text the program writes is not checked";

    testkeys::FocusOut(&rateEdit);
    testkeys::FocusOut(&pidEdit);
    testkeys::FocusOut(&otherPid, Qt::MouseFocusReason);
    EXPECT_EQ(rateEdit.text(), "10000");
    EXPECT_EQ(pidEdit.text(), "1FFF");
    EXPECT_EQ(otherPid.text(), "1FFF");
}

TEST(ExitValidators, AnotherWindowTakingTheFocusIsNotAnExit)
{
    const TExit_Value10_Limit limit(0, 100, 1);
    QLineEdit edit;
    limit.Install(&edit);
    edit.setText("500");
    testkeys::FocusOut(&edit, Qt::ActiveWindowFocusReason);
    testkeys::FocusOut(&edit, Qt::PopupFocusReason);
    EXPECT_EQ(edit.text(), "500");
}

TEST(ExitValidators, InstallingReplacesTheEditsExitHandler)
{
    QLineEdit edit;
    TExit_Value10_Limit(0, 10, 1).Install(&edit);
    BindExit(&edit, PortEditExit);
    edit.setText("70000");
    testkeys::FocusOut(&edit);
    EXPECT_EQ(edit.text(), "65535");

    BindExit(&edit, nullptr);
    edit.setText("70000");
    testkeys::FocusOut(&edit);
    EXPECT_EQ(edit.text(), "70000");
}

TEST(ExitValidators, EventDataStubIsOneObject)
{
    EXPECT_NE(EventDataStub(), nullptr);
    EXPECT_EQ(EventDataStub(), EventDataStub());
}

struct KeyCase {
    int key;
    const char* text;
    Qt::KeyboardModifiers mods;
    int expected;
};

TEST(KeyChar, MapsKeysToTheCharactersTheFiltersSee)
{
    const KeyCase cases[] = {
        { Qt::Key_A, "a", Qt::NoModifier, 'a' },
        { Qt::Key_A, "A", Qt::ShiftModifier, 'A' },
        { Qt::Key_Period, ".", Qt::NoModifier, '.' },
        { Qt::Key_Backspace, "\b", Qt::NoModifier, 8 },
        { Qt::Key_V, "\x16", Qt::ControlModifier, 22 },
        { Qt::Key_C, "\x03", Qt::ControlModifier, 3 },
        { Qt::Key_Left, "", Qt::NoModifier, -1 },
        { Qt::Key_Delete, "\x7f", Qt::NoModifier, -1 },
        { Qt::Key_Return, "\r", Qt::NoModifier, -1 },
        { Qt::Key_Tab, "\t", Qt::NoModifier, -1 },
        { Qt::Key_unknown, "\xe4\xb8\xad", Qt::NoModifier, 0x7F }, // a character beyond Latin-1
    };
    for (const KeyCase& c : cases) {
        QKeyEvent e(QEvent::KeyPress, c.key, c.mods, QString::fromUtf8(c.text));
        EXPECT_EQ(KeyCharOf(&e), c.expected) << "key " << c.key;
    }
}

TEST(KeyPressValidator, KeepsHexDigitsUpperCasedAndBackspace)
{
    const TKeyPress_Value16_Limit hex;
    QLineEdit edit;
    hex.Install(&edit);
    testkeys::Type(&edit, "1aG2-f x9");
    EXPECT_EQ(edit.text(), "1A2F9");
    testkeys::Press(&edit, Qt::Key_Backspace, "\b");
    EXPECT_EQ(edit.text(), "1A2F");
    testkeys::Press(&edit, Qt::Key_Left);
    testkeys::Type(&edit, "b");
    EXPECT_EQ(edit.text(), "1A2BF") << "keys that type nothing still move the cursor";
}

TEST(KeyPressValidator, FilterMayBeReplacedOrRemoved)
{
    QLineEdit edit;
    TKeyPress_Value16_Limit().Install(&edit);
    BindKeyPress(&edit, [](QObject*, char& key) {
        if (key == 'x')
            key = 0;
    });
    testkeys::Type(&edit, "axz");
    EXPECT_EQ(edit.text(), "az");
    BindKeyPress(&edit, nullptr);
    testkeys::Type(&edit, "x");
    EXPECT_EQ(edit.text(), "azx");
}

} // namespace
