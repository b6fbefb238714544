/*
 * Checks the modulator page's entry and port dialogs without a device, by calling their click
 * handlers directly. CreateAnalogModDialogs fills the shared pointers AboutBox7 and AboutBox6, and
 * the tests then work on those objects. A dialog can outlive one test, so each helper or loop
 * first sets the state its checks depend on. DialogSeams collects the messages, so a refused entry
 * is judged by its text as well as by the dialog's result.
 */
#include "Partial/AnalogModulator/AnalogModulatorFrame.h"

#include "ctrls/TestKeys.h"
#include "support/DialogSeams.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

const QString kFormat = QString::fromUtf8("Input Error\uFF0CExample(2001/01/01)");
const QString kMonth = QString::fromUtf8("Input Month Error\uFF0CExample(2001/01/01)");
const QString kDay = QString::fromUtf8("Input Day Error\uFF0CExample(2001/01/01)");
// A conversion error: the text the class library's number parser gives.
const QString kNotANumber = QStringLiteral("*");

class EntryDialog : public ::testing::Test {
protected:
    EntryDialog()
    {
        // Must come before AboutBox7 is read, as this call is what provides the dialog.
        CreateAnalogModDialogs();
        m_box = AboutBox7;
    }
    // OK on the entry: whether the dialog closed as confirmed, and what it said.
    bool Ok(int type, const QString& entry)
    {
        m_seams.messages.clear();
        m_box->EntryType = type;
        m_box->BitBtn2->setEnabled(true);
        // Otherwise an acceptance left by the previous entry would make a refused one look
        // accepted.
        m_box->setResult(QDialog::Rejected);
        // QLineEdit cuts setText to its maximum length, so a limit left by an earlier test could
        // shorten the entry. setText also bypasses the key filter, which lets 1.5 reach the check
        // of type 1 although its point cannot be typed.
        m_box->Edit1->setMaxLength(32767);
        m_box->Edit1->setText(entry);
        m_box->BitBtn1Click();
        return m_box->result() == QDialog::Accepted;
    }

    DialogSeams m_seams;
    TAboutBox7* m_box = nullptr;
};

TEST_F(EntryDialog, OkChecksTheEntryByItsType)
{
    // Limits are inclusive: type 3 takes 16 and refuses 16.5. Type 6 takes the size of a negative
    // value, 8 to 22. Type 2 accepts 4.7.1, so its OK does not parse the number, while type 3
    // refuses 1.2.3. A date needs two equal separators and two-digit parts before its month and
    // day are checked.
    const struct {
        int type;
        QString entry;
        QString message;  // empty: accepted
    } cases[] = {
        { 2, "", "Please Input Parameters Value" },
        { 7, "", "Please Input Parameters Value" },
        { 1, "0", "" },
        { 1, "255", "" },
        { 1, "256", "Input Value (0--255)" },
        { 1, "1.5", kNotANumber },
        { 2, "4.7.1", "" },
        { 4, "999", "" },
        { 3, "16", "" },
        { 3, "0", "" },
        { 3, "16.5", "Input Value (0--16)" },
        { 3, "1.2.3", kNotANumber },
        { 5, "100", "" },
        { 5, "101", "Input Value (0--100)" },
        { 6, "8", "" },
        { 6, "22", "" },
        { 6, "7.5", "Input Value -(8--22)" },
        { 6, "22.5", "Input Value -(8--22)" },
        { 7, "ABCDEFGHIJKLMNOP", "" },
        { 7, QString::fromUtf8("12\u00E9"), "Input ASCII Characters Only" },
        { 8, "2004/11/14", "" },
        { 8, "2004-11-14", "" },
        { 8, "2004/11-14", kFormat },
        { 8, "2004/11/1", kFormat },
        { 8, "2004/13/01", kMonth },
        { 8, "2004/00/01", kMonth },
        { 8, "2004/01/32", kDay },
        { 8, "2004/01/00", kDay },
        { 8, "2004/1a/01", kNotANumber },
        { 8, QString::fromUtf8("20\u00E94/11/14"), "Input ASCII Characters Only" },
    };
    for (const auto& c : cases) {
        const bool accepted = Ok(c.type, c.entry);
        const std::string what = std::to_string(c.type) + " " + c.entry.toStdString();
        EXPECT_EQ(accepted, c.message.isEmpty()) << what;
        if (c.message.isEmpty()) {
            EXPECT_TRUE(m_seams.messages.isEmpty()) << what;
        } else {
            // Fatal, because messages[0] is read next.
            ASSERT_EQ(m_seams.messages.size(), 1) << what;
            if (c.message != kNotANumber)
                EXPECT_EQ(m_seams.messages[0], c.message) << what;
            else
                EXPECT_TRUE(m_seams.messages[0].contains("not a valid")) << what;
        }
    }
    // A kind the dialog does not know neither checks nor closes.
    EXPECT_FALSE(Ok(9, "5"));
    // Ok empties the list first, so this speaks for the type 9 call alone.
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

TEST_F(EntryDialog, KeysAreFilteredAndDecimalEntriesTakeOneDecimal)
{
    // With 8.55 the second decimal is dropped, while 1234 has no point and stays whole. Type 2
    // keeps both decimals of 471.25. Mixed date separators can be typed; only OK refuses them.
    const struct {
        int type;
        QString typed;
        QString shown;
    } cases[] = {
        { 1, "a1.2-", "12" },
        { 2, "47x1.25", "471.25" },
        { 3, "8.55", "8.5" },
        { 3, "12.55", "12.5" },
        { 3, "1234", "1234" },
        { 6, "22.55", "22.5" },
        { 8, "2004/11-14x", "2004/11-14" },
        { 7, "ABCDEFGHIJKLMNOPQ7", "ABCDEFGHIJKLMNOP" },
    };
    for (const auto& c : cases) {
        m_box->EntryType = c.type;
        m_box->Edit1->clear();
        // The dialog is never shown here, so its show handler is run by hand, after EntryType is
        // set.
        m_box->FormShow();
        testkeys::Type(m_box->Edit1, c.typed);
        EXPECT_EQ(m_box->Edit1->text(), c.shown) << c.type << " " << c.typed.toStdString();
    }
}

TEST_F(EntryDialog, EveryWayOutButOkIsACancel)
{
    for (const bool byClose : { false, true }) {
        // Enabled anew on each pass, so that finding it disabled below proves this way out did it.
        m_box->BitBtn2->setEnabled(true);
        // open() returns at once, where exec() would block the test.
        m_box->open();
        if (byClose)
            m_box->close();  // the window system's close command
        else
            m_box->BitBtn2Click();
        EXPECT_FALSE(m_box->BitBtn2->isEnabled()) << byClose;
        EXPECT_EQ(m_box->result(), QDialog::Rejected) << byClose;
        EXPECT_FALSE(m_box->isVisible());
    }
    EXPECT_EQ(m_box->windowTitle(), "Setting Parameters");
    EXPECT_EQ(m_box->BitBtn1->text(), "OK");
    EXPECT_EQ(m_box->BitBtn2->text(), "Cancel");
}

TEST(PortDialog, OffersTheTwoPortsAndKeepsTheChoice)
{
    CreateAnalogModDialogs();
    TAboutBox6* box = AboutBox6;
    EXPECT_EQ(box->windowTitle(), "COM");
    EXPECT_EQ(box->RadioButton1->text(), "COM1   ");
    EXPECT_EQ(box->Label1->text(), "BitRate    9600     ");
    EXPECT_EQ(box->Label5->text(), "Stop          1     ");
    box->RadioButton1->setChecked(true);
    EXPECT_EQ(box->PortName(), "COM1");
    box->RadioButton2->setChecked(true);
    box->BitBtn1Click();
    EXPECT_EQ(box->result(), QDialog::Accepted);
    // A second call must keep the existing dialog and its choice, here COM2.
    CreateAnalogModDialogs();
    EXPECT_EQ(AboutBox6, box);
    EXPECT_EQ(AboutBox6->PortName(), "COM2");
    // The dialog outlives this test, so the choice goes back to COM1.
    box->RadioButton1->setChecked(true);
}

} // namespace
