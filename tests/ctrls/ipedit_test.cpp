// The IPv4 address edit: value layout, per-field ranges, the notifications an
// operator's typing produces, and the names under which a screen reader reaches it.
#include "ctrls/TestKeys.h"
#include "support/DialogSeams.h"
#include "support/FindByLabel.h"
#include "z/ctrls/IPEdit.h"
#include "platform/gui/EditWidth.h"

#include <QAccessible>
#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <optional>
#include <tuple>
#include <vector>

namespace {

QStringList Shown(const TIPEdit& ip)
{
    QStringList texts;
    for (int i = 0; i < 4; ++i)
        texts << ip.FieldEdit(i)->text();
    return texts;
}

struct Recorder {
    int changes = 0;
    std::vector<std::pair<int, int>> fieldChanges;
    explicit Recorder(TIPEdit& ip)
    {
        ip.OnChange = [this](QObject*) { ++changes; };
        ip.OnFieldChange = [this](QObject*, uint8_t field, uint8_t value) { fieldChanges.emplace_back(field, value); };
    }
};

// Made, the control shows no address (as after another device was shown): 0.0.0.0 there
// would read as an address.
TEST(IPEdit, NewControlShowsNoAddress)
{
    TIPEdit ip;
    EXPECT_EQ(ip.GetIP(), 0u);
    EXPECT_EQ(Shown(ip), QStringList({ "", "", "", "" }));
    EXPECT_TRUE(ip.GetBlank());
    EXPECT_FALSE(ip.WholeIP().has_value());
    EXPECT_EQ(ip.size(), QSize(152, 25));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ip.GetFieldRange(i), FieldRange(0, 255));
}

TEST(IPEdit, FirstFieldIsTheMostSignificantByte)
{
    TIPEdit ip;
    Recorder rec(ip);
    ip.SetIP(0xC0A8000Au);
    EXPECT_EQ(Shown(ip), QStringList({ "192", "168", "0", "10" }));
    EXPECT_EQ(ip.Field0(), 192);
    EXPECT_EQ(ip.Field1(), 168);
    EXPECT_EQ(ip.Field3(), 10);
    EXPECT_EQ(ip.GetIP(), 0xC0A8000Au);
    EXPECT_EQ(rec.changes, 1);

    ip.SetIP(0xC0A8000Au);
    EXPECT_EQ(rec.changes, 1) << "setting the address it shows changes nothing";
    EXPECT_TRUE(rec.fieldChanges.empty()) << "only the operator's typing reports a field";

    ip.SetField(2, 7);
    EXPECT_EQ(ip.GetIP(), 0xC0A8070Au);
    EXPECT_EQ(rec.changes, 2);
    EXPECT_EQ(ip.GetField(4), 0);
    EXPECT_EQ(ip.GetField(-1), 0);
}

TEST(IPEdit, ClearEmptiesTheFieldsButKeepsTheStoredValues)
{
    TIPEdit ip;
    ip.SetIP(0x0A000001u);
    ip.Clear();
    EXPECT_TRUE(ip.GetBlank());
    EXPECT_EQ(ip.GetIP(), 0u) << "blank fields count as 0";
    EXPECT_EQ(ip.Field0(), 10);
    EXPECT_EQ(ip.Field3(), 1);
    ip.SetIP(0x0A000001u); // the fields show 0 now, so this is a change
    EXPECT_EQ(Shown(ip), QStringList({ "10", "0", "0", "1" }));
}

// An address that goes to a device is read whole or not at all: an empty or half-typed
// address is refused with the field's own error, where GetIP would read its blanks as 0.
TEST(IPEdit, OnlyAWholeAddressIsRead)
{
    DialogSeams seams;
    QWidget form;
    auto* layout = new QFormLayout(&form);
    auto* ip = new TIPEdit;
    layout->addRow(QStringLiteral("Service Address:"), ip);
    ip->SetFieldRange(3, FieldRange(1, 254));

    ip->SetIP(0xC0A80001u);
    EXPECT_TRUE(ip->IsWhole());
    EXPECT_EQ(ip->WholeIP(), std::optional<uint32_t>(0xC0A80001u));

    // (field texts, whole address when whole): a field beyond its range is held to it, as
    // leaving the field would hold it.
    struct Case {
        QStringList fields;
        std::optional<uint32_t> whole;
        const char* error;
    } const cases[] = {
        { { "10", "0", "0", "7" }, 0x0A000007u, nullptr },
        { { "10", "0", "0", "0" }, 0x0A000001u, nullptr },
        { { "10", "0", "0", "999" }, 0x0A0000FEu, nullptr },
        { { "", "", "", "" }, std::nullopt, "Service Address: no address typed. Type all four numbers, 0 to 255 each." },
        { { "192", "168", "", "" },
          std::nullopt,
          "Service Address: '192.168..' is not a whole address. Type all four numbers, 0 to 255 each." },
        { { "", "0", "0", "1" },
          std::nullopt,
          "Service Address: '.0.0.1' is not a whole address. Type all four numbers, 0 to 255 each." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields.join('.').toStdString());
        for (int i = 0; i < 4; ++i)
            ip->FieldEdit(i)->setText(c.fields[i]);
        EXPECT_EQ(ip->IsWhole(), c.whole.has_value());
        EXPECT_EQ(ip->WholeIP(), c.whole);
        seams.messages.clear();
        uint32_t value = 0x01020304u;
        EXPECT_EQ(ip->WholeIPOrShow(&value), c.whole.has_value());
        if (c.whole) {
            EXPECT_EQ(value, *c.whole);
            EXPECT_TRUE(seams.messages.isEmpty());
        } else {
            EXPECT_EQ(value, 0x01020304u) << "a refused address leaves the value alone";
            EXPECT_EQ(seams.messages, QStringList { QString::fromLatin1(c.error) });
        }
    }

    // Another device shown: the fields are empty, and so the address is no address.
    ip->SetIP(0x0A000001u);
    ip->ShowNotRead();
    EXPECT_EQ(ip->WholeIP(), std::nullopt);
    EXPECT_EQ(ip->GetIP(), 0u) << "GetIP keeps its old reading for the callers that want it";

    // Nameless, the error still says what it is.
    TIPEdit alone;
    alone.Clear();
    EXPECT_EQ(alone.NotWholeText(), "Address: no address typed. Type all four numbers, 0 to 255 each.");
}

TEST(IPEdit, InvalidOrUnchangedRangesAreIgnored)
{
    TIPEdit ip;
    ip.SetFieldRange(0, FieldRange(10, 5));
    EXPECT_EQ(ip.GetFieldRange(0), FieldRange(0, 255));
    ip.SetFieldRange(0, FieldRange(1, 223));
    EXPECT_EQ(ip.GetFieldRange(0), FieldRange(1, 223));
    EXPECT_EQ(FieldRange(1, 223), 0xDF01);
    ip.SetFieldRange(7, FieldRange(1, 2));
    EXPECT_EQ(ip.GetFieldRange(7), 0);
}

TEST(IPEdit, TypingReportsTheFieldAndHoldsItToItsRange)
{
    TIPEdit ip;
    ip.SetFieldRange(0, FieldRange(1, 223));
    ip.SetFieldRange(3, FieldRange(10, 20));
    Recorder rec(ip);

    // (field, typed, finished by, shown, reported value)
    const std::vector<std::tuple<int, QString, QString, QString, int>> cases = {
        { 0, "250", "", "223", 223 }, // three digits finish the field
        { 0, "0", ".", "1", 1 },      // a dot finishes it
        { 1, "300", "", "255", 255 },
        { 2, "7", "\r", "7", 7 },     // Enter finishes it
        { 3, "5", "\r", "10", 10 },
        { 3, "99", "\r", "20", 20 },
    };
    for (const auto& [field, typed, finish, shown, reported] : cases) {
        QLineEdit* e = ip.FieldEdit(field);
        e->clear();
        rec.fieldChanges.clear();
        const int changesBefore = rec.changes;
        testkeys::Type(e, typed);
        if (finish == ".")
            testkeys::Type(e, ".");
        else if (finish == "\r")
            testkeys::Enter(e);
        EXPECT_EQ(e->text(), shown) << "typed " << typed.toStdString();
        ASSERT_FALSE(rec.fieldChanges.empty()) << "typed " << typed.toStdString();
        EXPECT_EQ(rec.fieldChanges.back(), std::make_pair(field, reported));
        EXPECT_EQ(ip.GetField(field), reported);
        EXPECT_GT(rec.changes, changesBefore);
    }
    EXPECT_EQ(ip.GetIP(), uint32_t(1 << 24 | 255 << 16 | 7 << 8 | 20));
}

TEST(IPEdit, FieldsTakeDigitsOnly)
{
    TIPEdit ip;
    QLineEdit* e = ip.FieldEdit(1);
    e->clear();
    testkeys::Type(e, "a-4 x");
    EXPECT_EQ(e->text(), "4");
}

TEST(IPEdit, KeepsItsOwnFontWhenTheFormChangesFont)
{
    QWidget form;
    auto* ip = new TIPEdit(&form);
    const QFont before = ip->font();
    QFont big = form.font();
    big.setPointSize(before.pointSize() + 9);
    big.setBold(true);
    form.setFont(big);
    EXPECT_EQ(ip->font(), before);
}

TEST(IPEdit, EnterAndExitFollowTheFocusOfTheWholeControl)
{
    QWidget form;
    auto* ip = new TIPEdit(&form);
    auto* other = new QLineEdit(&form);
    other->move(0, 40);
    form.show();
    form.activateWindow();
    QApplication::setActiveWindow(&form);
    int enters = 0, exits = 0;
    ip->OnEnter = [&](QObject*) { ++enters; };
    ip->OnExit = [&](QObject*) { ++exits; };

    other->setFocus();
    QApplication::processEvents();
    if (!other->hasFocus())
        GTEST_SKIP() << "this platform gives no keyboard focus to the test window";
    ip->SetFieldFocus(0);
    ip->SetFieldFocus(2); // moving inside the control is neither
    QApplication::processEvents();
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
}

// What a screen reader says for each field of the control.
QStringList SpokenFieldNames(const TIPEdit& ip)
{
    QStringList names;
    for (int i = 0; i < 4; ++i) {
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(ip.FieldEdit(i));
        names << (field ? field->text(QAccessible::Name) : QStringLiteral("(none)"));
    }
    return names;
}

QStringList Numbered(const QString& name)
{
    return { name + " 1", name + " 2", name + " 3", name + " 4" };
}

// The fields are reached under the control's own name, or its label's, and a number.
TEST(IPEdit, FieldsAreNamedAfterTheControlOrItsLabel)
{
    QWidget form;
    auto* layout = new QFormLayout(&form);
    auto* gateway = new TIPEdit;
    layout->addRow(QStringLiteral("&Gateway:  "), gateway);  // the row's label is its buddy
    auto* panel = new QWidget;
    auto* onPanel = new TIPEdit(panel);  // away from its label, named by the page
    onPanel->setAccessibleName(QStringLiteral("Old Ip"));
    layout->addRow(QStringLiteral("Old Ip"), panel);
    auto* nameless = new TIPEdit;
    layout->addRow(nameless);
    form.show();

    EXPECT_EQ(SpokenFieldNames(*gateway), Numbered("Gateway"));
    EXPECT_EQ(SpokenFieldNames(*onPanel), Numbered("Old Ip"));
    EXPECT_EQ(UnnamedControls(&form), QStringList({ "Field0", "Field1", "Field2", "Field3" }))
        << "only the control that nothing names leaves its fields unnamed";

    // Named later, the fields follow once the control is shown again.
    nameless->setAccessibleName(QStringLiteral("Mask"));
    nameless->hide();
    nameless->show();
    EXPECT_EQ(SpokenFieldNames(*nameless), Numbered("Mask"));
    EXPECT_TRUE(UnnamedControls(&form).isEmpty());
}

// A control set in a panel of its own takes its name from the label beside the panel, and
// from the label nearest to it when labels elsewhere in the window name it too.
TEST(IPEdit, FieldsAreNamedAfterTheNearestLabelOutsideTheirPanel)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    auto* label = new QLabel(QStringLiteral("&Address:"));
    auto* panel = new QWidget;
    auto* address = new TIPEdit(panel);
    label->setBuddy(address);
    row->addWidget(label);
    row->addWidget(panel);
    auto* farLabel = new QLabel(QStringLiteral("Elsewhere"));
    farLabel->setBuddy(address);
    layout->addWidget(farLabel);
    layout->addWidget(page);
    form.show();

    EXPECT_EQ(SpokenFieldNames(*address), Numbered("Address"));
}

TEST(IPEdit, FieldsFollowARenameWhenTheFocusComesIn)
{
    QWidget form;
    auto* ip = new TIPEdit(&form);
    ip->setAccessibleName(QStringLiteral("Old Ip"));
    auto* other = new QLineEdit(&form);
    other->move(0, 40);
    form.show();
    form.activateWindow();
    QApplication::setActiveWindow(&form);
    other->setFocus();
    QApplication::processEvents();
    if (!other->hasFocus())
        GTEST_SKIP() << "this platform gives no keyboard focus to the test window";

    ip->setAccessibleName(QStringLiteral("New Ip"));
    ip->SetFieldFocus(1);
    QApplication::processEvents();
    EXPECT_EQ(SpokenFieldNames(*ip), Numbered("New Ip"));
}

// Each field is wide enough for "255", and the four of them still fit the control's own
// size, so the panels that hold it need not grow.
TEST(IPEditWidth, FieldsTakeAByteWholeWithinTheControl)
{
    TIPEdit ip;
    for (int i = 0; i < 4; ++i) {
        QLineEdit* field = ip.FieldEdit(i);
        EXPECT_EQ(WidestText(field), "255") << i;
        EXPECT_GT(field->minimumWidth(), field->fontMetrics().horizontalAdvance(QStringLiteral("255"))) << i;
    }
    EXPECT_LE(ip.minimumSizeHint().width(), 152);
    EXPECT_EQ(ip.width(), 152);
}

} // namespace
