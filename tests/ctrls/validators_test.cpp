// Edit validators: decimal clamping with a step, hexadecimal clamping, key filtering, and
// their binding to the exit and key-press events of an edit.
#include "ctrls/TestKeys.h"
#include "support/DialogSeams.h"
#include "z/ctrls/Validators.h"

#include <QLineEdit>
#include <climits>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The operator replaces what the edit shows by `typed`, key by key.
void TypeOver(QLineEdit* edit, const char* typed)
{
    // Selecting all makes the first typed key replace the old text. An empty string has no such
    // key, so Backspace deletes the selection instead. Typing, unlike setText, marks the edit as
    // modified, which separates the operator's text from the program's.
    edit->selectAll();
    if (*typed)
        testkeys::Type(edit, QString::fromUtf8(typed));
    else
        testkeys::Press(edit, Qt::Key_Backspace, "\b");
}

struct FloatCase {
    double min, max, step;
    const char* typed;
    const char* shown;
};

TEST(ClampFloatEdit, ShowsTheClampedSteppedValue)
{
    // 12.74 with step 0.5 is 25.48 steps, cut to 25, so 12.5 is shown. In doubles 0.3 / 0.1 falls
    // just short of 3, so a bare cut would show 0.2. The limits are not multiples of every step:
    // 10 cut to steps of 0.3 would give 9.9, and 0.5 would give 0.3, which is below the minimum.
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
        { 950.1, 2150, 0.01, "900", "950.1" },
    };
    DialogSeams seams;
    for (const FloatCase& c : cases) {
        QLineEdit edit;
        // No case expects 5000, so an edit that was left alone or set back to its earlier text
        // fails the comparison.
        edit.setText("5000");
        TypeOver(&edit, c.typed);
        ClampFloatEdit(&edit, c.min, c.max, c.step);
        EXPECT_EQ(edit.text().toStdString(), c.shown) << "typed '" << c.typed << "' into " << c.min << ".." << c.max;
    }
    // Clamping is silent. The seams live across the whole loop, so a message from any one case
    // fails here.
    EXPECT_TRUE(seams.messages.isEmpty());
}

// A typo never becomes a value: the edit shows again what it showed before the operator
// typed (what the program wrote there last), and the conversion error is shown once.
TEST(ExitValidators, ATextThatIsNoNumberGetsBackWhatTheEditShowedBefore)
{
    // Either range would turn the typo into its minimum (950.1, 0020) had it been taken.
    const auto decimal = [](QLineEdit* edit) { ClampFloatEdit(edit, 950.1, 2150, 0.01); };
    const auto hex = [](QLineEdit* edit) { ClampHexEdit(edit, 0x20, 0x1FFE); };
    const struct {
        std::function<void(QLineEdit*)> check;
        const char* before;  // written by the program
        const char* typed;   // then typed over it by the operator
        const char* message;
    } cases[] = {
        { decimal, "2150", "1,3", "'1,3' is not a valid floating point value" },
        { decimal, "27.5", "abc", "'abc' is not a valid floating point value" },
        { decimal, "1000", "12a", "'12a' is not a valid floating point value" },
        { decimal, "42", "inf", "'inf' is not a valid floating point value" },
        { decimal, "42", "nan", "'nan' is not a valid floating point value" },
        { decimal, "42", "", "'' is not a valid floating point value" },
        { decimal, "", "x", "'x' is not a valid floating point value" },  // never filled: stays empty
        { hex, "0100", "xyz", "'xyz' is not a valid integer value" },
        { hex, "1FFE", "0x", "'0x' is not a valid integer value" },
        { hex, "20", "12g", "'12g' is not a valid integer value" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // New seams for each case, so the list compared below holds the messages of this case
        // alone.
        DialogSeams seams;
        QLineEdit edit;
        edit.setText(QString::fromUtf8(c.before));
        TypeOver(&edit, c.typed);
        c.check(&edit);
        EXPECT_EQ(edit.text().toStdString(), c.before);
        EXPECT_EQ(seams.messages, QStringList { QString::fromUtf8(c.message) });
        // The restored text counts as the program's again, so the modified mark left by the typing
        // has to be gone.
        EXPECT_FALSE(edit.isModified());
    }
}

TEST(ExitValidators, ATypoGoesBackToTheLastValueShownInOneChange)
{
    DialogSeams seams;
    const TExit_Value10_Limit rf(950.1, 2150, 0.01);
    QLineEdit edit;
    rf.Install(&edit);
    edit.setText("1500");
    // 1234.567 is cut to 123456 steps of 0.01. The exit check writes 1234.56 itself, and that
    // text, not the earlier 1500, is what a later typo must go back to.
    TypeOver(&edit, "1234.567");
    testkeys::FocusOut(&edit);
    ASSERT_EQ(edit.text(), "1234.56");
    ASSERT_TRUE(seams.messages.isEmpty());

    // Typed in several strokes, corrections included: what the validator showed last
    // comes back, and the page's change handlers see one change, not the steps between.
    edit.end(false);
    // The 7 is typed and deleted again, so the text briefly equals the last valid one while the
    // edit already counts as modified. The value to go back to must survive this.
    testkeys::Type(&edit, "7");
    testkeys::Press(&edit, Qt::Key_Backspace, "\b");
    testkeys::Type(&edit, ",8");
    ASSERT_EQ(edit.text(), "1234.56,8");
    QStringList changes;
    // Connected only after the typing, so the list holds just the changes made by the exit check.
    QObject::connect(&edit, &QLineEdit::textChanged, [&changes](const QString& text) { changes << text; });
    testkeys::FocusOut(&edit);
    EXPECT_EQ(edit.text(), "1234.56");
    EXPECT_EQ(changes, QStringList { "1234.56" });
    EXPECT_EQ(seams.messages, QStringList { "'1234.56,8' is not a valid floating point value" });
}

TEST(ExitValidators, ANonNumberTheProgramWroteIsShownAndLeftAlone)
{
    // Nothing was typed, so there is nothing to go back to; it still never becomes the
    // minimum.
    DialogSeams seams;
    QLineEdit edit;
    edit.setText("abc");
    // The text is not a number and the minimum is 0, so a text taken as a value would show as 0
    // here.
    ClampFloatEdit(&edit, 0, 100, 1);
    EXPECT_EQ(edit.text(), "abc");
    EXPECT_EQ(seams.messages.size(), 1);
}

TEST(RoundToStep, TruncatesTowardZeroAfterTheSmallAddition)
{
    // The quotient 0.3 / 0.1 is slightly under 3 in doubles. Without the small addition before the
    // cut the result would be two steps, 0.2.
    EXPECT_DOUBLE_EQ(RoundToStep(0.3, 0.1), 0.1 * 3);
    // -2.5 steps become -2, toward zero; rounding down would give -3.
    EXPECT_DOUBLE_EQ(RoundToStep(-0.25, 0.1), 0.1 * -2);
    // The addition must stay small: 7.99 is still cut to 7 and not lifted to 8.
    EXPECT_DOUBLE_EQ(RoundToStep(7.99, 1), 7);
}

TEST(RoundToStep, UnusableStepsAndHugeQuotientsStayDefined)
{
    // A step of zero or below cannot divide the value, so the value comes back unchanged.
    EXPECT_DOUBLE_EQ(RoundToStep(12.34, 0), 12.34);
    EXPECT_DOUBLE_EQ(RoundToStep(12.34, -1), 12.34);
    // 1e12 steps do not fit an int, and converting such a double to int is undefined in C++. The
    // step count therefore stops at INT_MAX or INT_MIN, and with a step of 1 that count is also
    // the result.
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
    // A value in range keeps the operator's spelling: case, 0x prefix, leading zeros and blanks.
    // Only a replaced value is written anew, in upper case and with at least four digits, so 10
    // under the minimum 0x20 becomes 0020. An empty text stays empty without a message, unlike in
    // the decimal check.
    const HexCase cases[] = {
        { 0x20, 0x1FFE, "1fff", "1FFE" }, { 0x20, 0x1FFE, "10", "0020" },
        { 0x20, 0x1FFE, "100", "100" },
        { 0, 0x1FFF, "2000", "1FFF" },
        { 0, 0x1FFF, "1f", "1f" }, { 0, 0x1FFF, "0x100", "0x100" },
        { 0, 0x1FFF, "", "" }, { 0, 0x1FFF, "0001", "0001" },
        { 0, 0x1FFF, " 1f ", " 1f " },
        // more than four digits when the limit needs them
        { 0x10000, 0x12345, "5", "10000" }, { 0, 0x12345, "FFFFF", "12345" },
    };
    DialogSeams seams;
    for (const HexCase& c : cases) {
        QLineEdit edit;
        edit.setText("0100");
        TypeOver(&edit, c.typed);
        ClampHexEdit(&edit, c.min, c.max);
        EXPECT_EQ(edit.text().toStdString(), c.shown) << "typed '" << c.typed << "'";
    }
    EXPECT_TRUE(seams.messages.isEmpty());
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
    // Writing the text raises no exit event, so the value over the limit stays until the focus
    // leaves the edit.
    EXPECT_EQ(rateEdit.text(), "12000") << "a text the program writes is not checked";

    testkeys::FocusOut(&rateEdit);
    testkeys::FocusOut(&pidEdit);
    // Leaving with the mouse must trigger the same check as leaving with the reason FocusOut uses
    // by default.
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
    // The operator has not moved on to another control in either case, so the entry may be
    // unfinished. 500 is over the limit of 100, so a check that ran here would show as 100.
    testkeys::FocusOut(&edit, Qt::ActiveWindowFocusReason);
    testkeys::FocusOut(&edit, Qt::PopupFocusReason);
    EXPECT_EQ(edit.text(), "500");
}

TEST(ExitValidators, InstallingReplacesTheEditsExitHandler)
{
    QLineEdit edit;
    TExit_Value10_Limit(0, 10, 1).Install(&edit);
    // The new handler takes the place of the first one instead of joining it. If both ran, the
    // limit of 10 would show in the result; 65535 shows that only this one did.
    BindExit(&edit, PortEditExit);
    edit.setText("70000");
    testkeys::FocusOut(&edit);
    EXPECT_EQ(edit.text(), "65535");

    // A null handler removes the check, so 70000 stays as written.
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
    // Of the nine keys, G, the minus sign, the blank and x are dropped, while a and f arrive in
    // upper case, which leaves 1A2F9.
    testkeys::Type(&edit, "1aG2-f x9");
    EXPECT_EQ(edit.text(), "1A2F9");
    testkeys::Press(&edit, Qt::Key_Backspace, "\b");
    EXPECT_EQ(edit.text(), "1A2F");
    // Left moves the cursor in front of the F, so the b that follows goes in there as B.
    testkeys::Press(&edit, Qt::Key_Left);
    testkeys::Type(&edit, "b");
    EXPECT_EQ(edit.text(), "1A2BF") << "keys that type nothing still move the cursor";
}

TEST(KeyPressValidator, FilterMayBeReplacedOrRemoved)
{
    QLineEdit edit;
    TKeyPress_Value16_Limit().Install(&edit);
    BindKeyPress(&edit, [](QObject*, char& key) {
        // A filter gets the character by reference and drops the key by setting it to 0.
        if (key == 'x')
            key = 0;
    });
    testkeys::Type(&edit, "axz");
    // The z gets through and the a stays in lower case, so the hexadecimal filter no longer runs
    // beside the new one.
    EXPECT_EQ(edit.text(), "az");
    BindKeyPress(&edit, nullptr);
    testkeys::Type(&edit, "x");
    EXPECT_EQ(edit.text(), "azx");
}

TEST(KeySets, LetThroughTheKeysOfTheirSetAndBackspace)
{
    // A set judges single characters, not the form of the number, so the second dot of 1.2.
    // passes. It does not change case either: kKeysHex keeps the f that TKeyPress_Value16_Limit
    // would turn into F.
    const struct {
        unsigned keys;
        const char* typed;
        const char* shown;
    } cases[] = {
        { kKeysDigits, "12a3.-", "123" },
        { kKeysDigits | kKeysDot, "1.2x.", "1.2." },
        { kKeysHex, "1fZg9A.", "1f9A" },
        { kKeysAny, "x-y.", "x-y." },
    };
    for (const auto& c : cases) {
        QLineEdit edit;
        BindKeySet(&edit, c.keys);
        testkeys::Type(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.text().toStdString(), c.shown) << c.typed;
        testkeys::Press(&edit, Qt::Key_Backspace, "\b");
        EXPECT_EQ(edit.text().size(), qsizetype(std::strlen(c.shown)) - 1) << "backspace always passes: " << c.typed;
    }
    // Ctrl+C and Ctrl+V only where the set holds them.
    EXPECT_TRUE(KeyInSet(3, kKeysDigits | kKeysClipboard));
    // 3 and 22 are the characters that Ctrl+C and Ctrl+V arrive as. They depend on kKeysClipboard
    // alone, whatever else is in the set.
    EXPECT_TRUE(KeyInSet(22, kKeysHex | kKeysClipboard));
    EXPECT_FALSE(KeyInSet(22, kKeysDigits | kKeysHex | kKeysDot));
    EXPECT_FALSE(KeyInSet(3, kKeysDigits));
    EXPECT_FALSE(KeyInSet(0x7F, kKeysHex | kKeysDot | kKeysClipboard));   // a character beyond Latin-1
}

TEST(KeySets, ATypingLimitHoldsWhatIsTypedNotWhatTheProgramWrites)
{
    QLineEdit edit;
    // The limit of four drops the 5 and the 6 as they are typed.
    BindKeySet(&edit, kKeysDigits, 4);
    testkeys::Type(&edit, "123456");
    EXPECT_EQ(edit.text(), "1234");
    // A longer value the program shows stays whole; the operator cannot add to it.
    edit.setText("12345");
    testkeys::Type(&edit, "6");
    EXPECT_EQ(edit.text(), "12345");
    // Backspace must pass even at or over the limit, or a text that is too long could not be
    // shortened by key.
    testkeys::Press(&edit, Qt::Key_Backspace, "\b");
    EXPECT_EQ(edit.text(), "1234");
    // Typing over a selection replaces it.
    edit.selectAll();
    // The text is at its limit of four, but all of it is selected. The selected characters must
    // not count, or the 9 would be refused.
    testkeys::Type(&edit, "9");
    EXPECT_EQ(edit.text(), "9");
}

} // namespace
