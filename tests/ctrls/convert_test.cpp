// The class library's number conversions of the controls and the way their errors reach
// the operator.
#include "z/ctrls/Convert.h"

#include "support/DialogSeams.h"
#include "z/program.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

#include <cmath>
#include <limits>

namespace {

// Puts texts through the number conversions in three layers: functions that throw EConvertError,
// OrShow functions that show the same message and return false, and edit readers that also name
// the field when nothing was entered. A table of inputs drives most tests, and outputs are often
// preloaded with a marker value so that a stray write, or a missing one, shows. The ConvertOrShow
// fixture gathers the shown messages, and comparing the whole list catches an extra message as
// well as a missing one. Scaled unit fields are checked in both directions and then as a round
// trip.
TEST(StrToInt, DecimalAndPrefixedHexadecimal)
{
    // Decimal rows reach both limits of int. The prefixes $, 0x, 0X and a bare x all select base
    // 16, and a sign stands before the prefix, so "-$10" gives -16.
    struct Case {
        const char* text;
        int value;
    } const cases[] = {
        { "0", 0 },
        { " 42 ", 42 },
        { "+7", 7 },
        { "-15", -15 },
        { "2147483647", 2147483647 },
        { "-2147483648", std::numeric_limits<int>::min() },
        { "$1F", 0x1F },
        { "0x1fff", 0x1FFF },
        { "0X10", 16 },
        { "x10", 16 },
        { "-$10", -16 },
        { "0xFFFFFFFF", -1 },     // hexadecimal texts use all 32 bits
        { "007", 7 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrToInt(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(StrToInt, AnyOtherTextRaisesTheIntegerError)
{
    // 2147483648 and -2147483649 lie one past each end of int and 0x100000000 needs 33 bits, so
    // overflow must raise rather than wrap. A prefix without digits is refused, and so is a sign
    // after the prefix.
    for (const char* text : { "", "  ", "-", "$", "0x", "12a", "1 2", "2147483648", "-2147483649", "0x100000000",
                              "1.5", "ten", "0x-1" }) {
        try {
            StrToInt(QString::fromLatin1(text));
            ADD_FAILURE() << '"' << text << "\" converted";
        } catch (const EConvertError& error) {
            // The message quotes the text untrimmed: two blanks appear as two blanks between the
            // quotes, although blanks around a valid number are accepted.
            EXPECT_EQ(std::string(error.what()), "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

// A hexadecimal field reads as HexStrToInt reads it, but an empty one is no zero.
TEST(HexFieldToInt, AnEmptyFieldIsNoNumber)
{
    // Digits are base 16 with or without a prefix, and eight of them fill all 32 bits, so
    // "ffffffff" becomes -1.
    struct Case {
        const char* text;
        int value;
    } const cases[] = { { "1FFF", 0x1FFF }, { " 0x10 ", 0x10 }, { "0", 0 }, { "ffffffff", -1 } };
    for (const Case& c : cases)
        EXPECT_EQ(HexFieldToInt(QString::fromLatin1(c.text)), c.value) << c.text;
    // HexStrToInt turns a null string into 0 without throwing, so the refusal of empty text has to
    // stay in HexFieldToInt; moved into HexStrToInt, it would break this line.
    EXPECT_EQ(HexStrToInt(QString()), 0) << "the library's own reading is unchanged";
    for (const char* text : { "", "   ", "12G", "0x" }) {
        try {
            HexFieldToInt(QString::fromLatin1(text));
            ADD_FAILURE() << '"' << text << "\" converted";
        } catch (const EConvertError& error) {
            EXPECT_EQ(std::string(error.what()), "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

TEST(StrToFloat, DecimalFractionsWithThePoint)
{
    // These values all have exact binary forms (6.875 is 55/8), which is why plain equality on
    // doubles works below. A row such as 0.1 would depend on how the expected literal and the
    // conversion round.
    struct Case {
        const char* text;
        double value;
    } const cases[] = {
        { "6.875", 6.875 }, { " 27.5 ", 27.5 }, { "-1", -1 }, { "+0.5", 0.5 }, { "1e3", 1000 },
        { "2150", 2150 },   { ".25", 0.25 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StrToFloat(QString::fromLatin1(c.text)), c.value) << c.text;
        // No row expects -99, so a match afterwards proves that TryStrToFloat wrote its result.
        double tried = -99;
        EXPECT_TRUE(TryStrToFloat(QString::fromLatin1(c.text), &tried)) << c.text;
        EXPECT_EQ(tried, c.value) << c.text;
    }
}

TEST(StrToFloat, NoNumberRaisesTheFloatingPointErrorAndTryLeavesTheValue)
{
    // The decimal comma is refused, as are the words for infinity and NaN. "1e999" has valid
    // syntax but exceeds the largest double, about 1.8e308. The prefixes 0x and $ belong to the
    // integer conversion alone.
    for (const char* text : { "", "27,5", "fast", "1.2.3", "inf", "-inf", "nan", "1e999", "0x10", "$5" }) {
        double tried = 12.5;
        EXPECT_FALSE(TryStrToFloat(QString::fromLatin1(text), &tried)) << text;
        EXPECT_EQ(tried, 12.5) << text;
        try {
            StrToFloat(QString::fromLatin1(text));
            ADD_FAILURE() << '"' << text << "\" converted";
        } catch (const EConvertError& error) {
            EXPECT_EQ(std::string(error.what()), "'" + std::string(text) + "' is not a valid floating point value");
        }
    }
}

class ConvertOrShow : public ::testing::Test {
protected:
    // Declared before m_page and therefore destroyed after it. Each test gets a fresh fixture, so
    // the message list starts empty.
    DialogSeams m_seams;
    // Layouts and edits that the tests create with new end up below this page, which deletes them
    // with itself.
    QWidget m_page;
};

TEST_F(ConvertOrShow, FloatShowsTheErrorOnceAndKeepsTheValue)
{
    double value = 3;
    EXPECT_TRUE(StrToFloatOrShow(&m_page, " 1.25", &value));
    EXPECT_EQ(value, 1.25);
    EXPECT_TRUE(m_seams.messages.isEmpty());

    EXPECT_FALSE(StrToFloatOrShow(&m_page, "1,25", &value));
    EXPECT_EQ(value, 1.25);
    EXPECT_EQ(m_seams.messages, QStringList { "'1,25' is not a valid floating point value" });
}

TEST_F(ConvertOrShow, UnitsAreTheScaledFieldOfTheText)
{
    // The field is the shown number times unitsPerShown, rounded: 27.5 * 1000 = 27500. 1.001 has
    // no exact binary form, so its product can land just under 1001, and cutting off the fraction
    // would then give 1000. 2150000000 is above INT_MAX but fits uint32_t.
    struct Case {
        const char* text;
        double unitsPerShown;
        uint32_t field;
    } const cases[] = {
        { "27.5", 1000, 27500 },
        { "1.001", 1000, 1001 },
        { "2150", 1000000, 2150000000u },
        { "31.5", 10, 315 },
        { " 0.5 ", 10, 5 },
    };
    for (const Case& c : cases) {
        uint32_t field = 7;
        EXPECT_TRUE(ReadUnitsOrShow(&m_page, QString::fromLatin1(c.text), { c.unitsPerShown }, &field)) << c.text;
        EXPECT_EQ(field, c.field) << c.text;
    }
    EXPECT_TRUE(m_seams.messages.isEmpty());

    // A typo never becomes a value: the field keeps what it had and the operator is told.
    uint32_t field = 7;
    EXPECT_FALSE(ReadUnitsOrShow(&m_page, "fast", { 1000 }, &field));
    EXPECT_EQ(field, 7u);
    EXPECT_EQ(m_seams.messages, QStringList { "'fast' is not a valid floating point value" });
}

TEST(ShowUnits, ShowsTheFieldInTheOperatorsUnits)
{
    // The reverse direction divides and drops trailing zeros: 45000 / 1000 shows "45". The last
    // row needs ten significant digits, so a format limited to six would lose units.
    struct Case {
        uint32_t field;
        double unitsPerShown;
        const char* shown;
    } const cases[] = {
        { 27500, 1000, "27.5" },
        { 1001, 1000, "1.001" },
        { 45000, 1000, "45" },
        { 2150000000u, 1000000, "2150" }, // above the signed range
        { 950100000, 1000000, "950.1" },
        { 315, 10, "31.5" },
        { 0, 10, "0" },
        { 0xFFFFFFFFu, 1000000, "4294.967295" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShowUnits(c.field, { c.unitsPerShown }), c.shown) << c.field;
}

// Whatever a device sends, the operator's Set sends back unless the operator changed it.
TEST_F(ConvertOrShow, AFieldShownAndReadBackIsTheSameField)
{
    for (const double unitsPerShown : { 10.0, 1000.0, 1000000.0 }) {
        // The counter is 64 bits wide because a uint32_t could never exceed 0xFFFFFFFF and the
        // loop would not end. The odd step 65521 varies the last decimal digits and gives 65552
        // values per scale, each also mirrored from the top.
        for (uint64_t units = 0; units <= 0xFFFFFFFFu; units += 65521) {
            // From both ends of the field's range.
            for (const uint32_t sent : { uint32_t(units), uint32_t(0xFFFFFFFFu - units) }) {
                uint32_t field = 0;
                // ASSERT stops at the first mismatch; EXPECT could report one failure for each of
                // the many thousands of values.
                ASSERT_TRUE(ReadUnitsOrShow(&m_page, ShowUnits(sent, { unitsPerShown }), { unitsPerShown }, &field));
                ASSERT_EQ(field, sent) << sent << " per " << unitsPerShown;
            }
        }
    }
}

TEST_F(ConvertOrShow, IntOrShowStaysDecimal)
{
    int value = 5;
    EXPECT_TRUE(StrToIntOrShow(&m_page, " 2007 ", &value));
    EXPECT_EQ(value, 2007);
    // StrToInt reads this same text as 16, so the decimal-only rule belongs to the OrShow
    // function.
    EXPECT_FALSE(StrToIntOrShow(&m_page, "0x10", &value));
    EXPECT_EQ(value, 2007);
    EXPECT_EQ(m_seams.messages, QStringList { "'0x10' is not a valid integer value" });
}

// A number field a write takes: left empty (or blank) it names the field, as a choice not
// made does; a text that is no number keeps its conversion error; a number is read as the
// conversion of its kind reads it.
TEST_F(ConvertOrShow, AnEmptyEditNamesItsFieldAndOtherTextKeepsTheConversionError)
{
    auto* layout = new QFormLayout(&m_page);
    auto* labelled = new QLineEdit;
    // addRow makes a label whose buddy is the edit. The expected name "TS ID" is that label's text
    // without the mnemonic ampersand and the colon.
    layout->addRow(QStringLiteral("&TS ID:"), labelled);
    auto* group = new QGroupBox(QStringLiteral("Output Rate"));
    // This edit has no label of its own, so its name must come from the title of the group box
    // that is its parent.
    auto* grouped = new QLineEdit(group);
    layout->addRow(group);
    const auto empty = [](const char* field) {
        return QStringList { QStringLiteral("%1: nothing is entered. Enter a value, or read the device first.")
                                 .arg(QLatin1String(field)) };
    };
    using Read = std::function<bool(const QLineEdit*, const QString&)>;
    int i = 0;
    double d = 0;
    uint32_t units = 0;
    // Each row wraps one edit reader behind a common signature, with a text it accepts, one it
    // refuses and the refusal's message. The integer and hexadecimal rows both write to i.
    const struct {
        const char* kind;
        Read read;
        const char* good;
        const char* bad;
        const char* badText;
    } kinds[] = {
        { "integer", [&](const QLineEdit* e, const QString& f) { return EditIntOrShow(e, &i, f); }, " 42", "4x",
          "'4x' is not a valid integer value" },
        { "float", [&](const QLineEdit* e, const QString& f) { return EditFloatOrShow(e, &d, f); }, "38.5", "38,5",
          "'38,5' is not a valid floating point value" },
        { "hexadecimal", [&](const QLineEdit* e, const QString& f) { return EditHexOrShow(e, &i, f); }, "1FF", "1G",
          "'1G' is not a valid integer value" },
        { "units", [&](const QLineEdit* e, const QString& f) { return EditUnitsOrShow(e, { 1000 }, &units, f); },
          "27.5", "fast", "'fast' is not a valid floating point value" },
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        const struct {
            const char* name;
            QLineEdit* edit;
            QString field;
            const char* told;
        } fields[] = {
            { "by its label", labelled, QString(), "TS ID" },
            { "by its group", grouped, QString(), "Output Rate" },
            { "by the write", grouped, QStringLiteral("A Channel Bit Rate"), "A Channel Bit Rate" },
        };
        for (const auto& f : fields) {
            SCOPED_TRACE(f.name);
            for (const char* blank : { "", "   " }) {
                m_seams.messages.clear();
                f.edit->setText(QLatin1String(blank));
                EXPECT_FALSE(k.read(f.edit, f.field));
                EXPECT_EQ(m_seams.messages, empty(f.told));
            }
            // Text that is present but no number gets the plain conversion message, without the
            // field's name, even when the caller passed one.
            m_seams.messages.clear();
            f.edit->setText(QLatin1String(k.bad));
            EXPECT_FALSE(k.read(f.edit, f.field));
            EXPECT_EQ(m_seams.messages, QStringList { QLatin1String(k.badText) });
            m_seams.messages.clear();
            f.edit->setText(QLatin1String(k.good));
            EXPECT_TRUE(k.read(f.edit, f.field));
            EXPECT_TRUE(m_seams.messages.isEmpty());
        }
    }
    // The hexadecimal row runs after the integer row, so its 0x1FF replaces the 42 read earlier;
    // swapping the rows would change this value.
    EXPECT_EQ(i, 0x1FF);
    EXPECT_EQ(d, 38.5);
    EXPECT_EQ(units, 27500u);
}

// A field whose label other groups share is named by its group, then its label; a field
// named by its group alone, or outside any group, by its own name once.
TEST_F(ConvertOrShow, AGroupedFieldIsNamedByItsGroupThenItsLabel)
{
    auto* layout = new QFormLayout(&m_page);
    auto* outside = new QLineEdit;
    layout->addRow(QStringLiteral("&Port:"), outside);
    auto* tuner = new QGroupBox(QStringLiteral("Tuner 2"));
    auto* inner = new QFormLayout(tuner);
    auto* labelled = new QLineEdit;
    inner->addRow(QStringLiteral("LNB Freq (MHz):"), labelled);
    auto* unlabelled = new QLineEdit;
    // A row added without label text leaves the edit with no label, so only the group's title
    // remains to name it.
    inner->addRow(unlabelled);
    layout->addRow(tuner);
    EXPECT_EQ(GroupedFieldName(labelled), "Tuner 2 LNB Freq (MHz)");
    EXPECT_EQ(GroupedFieldName(unlabelled), "Tuner 2");
    EXPECT_EQ(GroupedFieldName(outside), "Port");
}

} // namespace
