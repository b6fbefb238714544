// The "AC Table" dialogs: rows, the entry dialog's checks, the duplicate check and the
// table file through the file dialogs.
#include "AccessCriteria/AcTableDialogs.h"
#include "AccessCriteria/AcTablePage.h"

#include "ctrls/TestKeys.h"
#include "support/DialogSeams.h"
#include "z/uitext.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <deque>

namespace {

struct Typed {
    QString index;
    QString data;
};

class AcDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetLanguage(kLangEnglish); }
    void SetUp() override
    {
        CreateAcTableDialogs();
        AboutBox10->ClearRows();
        // The entry dialog is answered with the next typed entry; OK is pressed as the
        // operator would, so its checks run.
        seams.modal = [this](QDialog* d) {
            auto* entry = qobject_cast<TAboutBox11*>(d);
            if (!entry || typed.empty())
                return int(QDialog::Rejected);
            entry->Edit2->setText(typed.front().index);
            entry->Edit3->setText(typed.front().data);
            typed.pop_front();
            entry->BitBtn1->click();
            return entry->result();
        };
    }
    QStringList Numbers() const
    {
        QStringList n;
        for (const AcTableEntry& row : AboutBox10->Rows())
            n << row.Number;
        return n;
    }
    void Select(int row)
    {
        AboutBox10->ListView1->clearSelection();
        if (row >= 0)
            AboutBox10->ListView1->topLevelItem(row)->setSelected(true);
    }

    DialogSeams seams;
    std::deque<Typed> typed;
};

TEST_F(AcDialogs, AddedRowsCarryTheirPositionsAndDeleteRenumbers)
{
    typed = { { "A", "00" }, { "B", "11" }, { "C", "22" } };
    for (int i = 0; i < 3; ++i)
        AboutBox10->btnAddClick();
    EXPECT_EQ(AboutBox10->Rows(), (AcTableRows { { "0", "A", "00" }, { "1", "B", "11" }, { "2", "C", "22" } }));
    Select(1);
    AboutBox10->btnDeleteClick();
    EXPECT_EQ(AboutBox10->Rows(), (AcTableRows { { "0", "A", "00" }, { "1", "C", "22" } }));

    // Cancelled: no row.
    AboutBox10->btnAddClick();
    EXPECT_EQ(AboutBox10->RowCount(), 2);

    Select(-1);
    AboutBox10->btnDeleteClick();
    EXPECT_EQ(AboutBox10->RowCount(), 0);
    AboutBox10->btnDeleteClick();
    EXPECT_EQ(seams.messages, QStringList { "Data Null" });
}

TEST_F(AcDialogs, EditChangesTheSelectedOrElseTheLastRow)
{
    AboutBox10->btnEditClick();
    EXPECT_EQ(seams.messages, QStringList { "Data Null" });
    AboutBox10->AddRow({ "0", "A", "00" });
    AboutBox10->AddRow({ "7", "B", "11" });
    Select(-1);
    typed = { { "Z", "FF" } };
    AboutBox10->btnEditClick();
    EXPECT_EQ(AboutBox10->Rows()[1], (AcTableEntry { "7", "Z", "FF" }));
    Select(0);
    typed = { { "Y", "EE" } };
    AboutBox10->btnEditClick();
    EXPECT_EQ(AboutBox10->Rows()[0], (AcTableEntry { "0", "Y", "EE" }));
}

TEST_F(AcDialogs, TheEntryDialogRefusesEmptyAndOddEntries)
{
    TAboutBox11* e = AboutBox11;
    const struct {
        const char* index;
        const char* data;
        const char* message;
    } cases[] = {
        { "1111", "ABC", "The Length Of Data Can Not Be Odd" },
        { "", "AB", "Please Input Value" },
        { "1111", "", "Please Input Value" },
        { "\xE4\xB8\xAD", "AB", "The AC Index holds characters that cannot be stored" },
        { "\xC3\xA9", "AB", nullptr },   // Latin-1 is one byte a character
        { "1111", "ABCD", nullptr },
    };
    for (const auto& c : cases) {
        seams.messages.clear();
        e->BitBtn1->setEnabled(true);
        e->Edit2->setText(QString::fromUtf8(c.index));
        e->Edit3->setText(c.data);
        e->BitBtn1Click();
        EXPECT_EQ(seams.messages, c.message ? QStringList { c.message } : QStringList()) << c.data;
        EXPECT_EQ(e->BitBtn1->isEnabled(), c.message != nullptr) << c.data;
    }
    e->Edit3->clear();
    testkeys::Type(e->Edit3, "0aZ-F9");
    EXPECT_EQ(e->Edit3->text(), "0aF9");
    e->Edit3->setText("0A\r\n0B");
    EXPECT_EQ(e->Edit3->text(), "0A0B");
}

TEST_F(AcDialogs, ConfirmLooksForEqualEntriesAmongAllRows)
{
    const struct {
        const char* what;
        AcTableRows rows;
        int duplicateOf;   // -1: confirmed
    } cases[] = {
        { "last equals the first", { { "0", "A", "00" }, { "1", "B", "11" }, { "2", "A", "00" } }, 0 },
        { "two earlier rows equal", { { "0", "A", "00" }, { "1", "A", "00" }, { "2", "B", "11" } }, 0 },
        { "same index, other data", { { "0", "A", "00" }, { "1", "A", "01" } }, -1 },
        { "empty", {}, -1 },
    };
    for (const auto& c : cases) {
        AboutBox10->ClearRows();
        for (const AcTableEntry& row : c.rows)
            AboutBox10->AddRow(row);
        seams.messages.clear();
        AboutBox10->btnConfirm->show();
        AboutBox10->btnConfirmClick();
        if (c.duplicateOf < 0) {
            EXPECT_TRUE(AboutBox10->btnConfirm->isHidden()) << c.what;
            EXPECT_TRUE(seams.messages.isEmpty()) << c.what;
        } else {
            EXPECT_FALSE(AboutBox10->btnConfirm->isHidden()) << c.what;
            EXPECT_EQ(seams.messages, QStringList { "AC Data basic property" }) << c.what;
            EXPECT_TRUE(AboutBox10->ListView1->topLevelItem(c.duplicateOf)->isSelected()) << c.what;
        }
    }
}

TEST_F(AcDialogs, SaveAndOpenGoThroughTheTableFile)
{
    AboutBox10->btnSaveClick();
    EXPECT_EQ(seams.messages, QStringList { "No Data To Save" });

    const QString path = QDir::current().filePath("table.bin");
    AboutBox10->AddRow({ "0", "1111", "0A0B" });
    seams.files = { path };
    AboutBox10->btnSaveClick();
    ASSERT_EQ(seams.fileRequests.size(), 1u);
    EXPECT_TRUE(seams.fileRequests[0].save);
    EXPECT_EQ(seams.fileRequests[0].dir, QDir::currentPath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray expected("0229ADD6-266C-4D4B-A1EC-8FCC586CE2BE");
    expected.append('\0');
    expected.append(QByteArray::fromHex("01000000" "01000000"));
    expected.append('0');
    expected.append(QByteArray::fromHex("0C000000"));
    expected.append("1111\r\n0A0B\r\n");
    EXPECT_EQ(f.readAll(), expected);
    f.close();

    AboutBox10->AddRow({ "1", "X", "FF" });
    seams.files = { path };
    AboutBox10->btnOpenClick();
    EXPECT_EQ(AboutBox10->Rows(), (AcTableRows { { "0", "1111", "0A0B" } }));

    // A file that is neither: the list is emptied first and stays so.
    QFile other(QDir::current().filePath("other.bin"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(QByteArray(8196, 'x'));
    other.close();
    seams.messages.clear();
    seams.files = { other.fileName() };
    AboutBox10->btnOpenClick();
    EXPECT_EQ(AboutBox10->RowCount(), 0);
    EXPECT_EQ(seams.messages, QStringList { "File Type Error" });

    seams.messages.clear();
    seams.files = { QDir::current().filePath("missing.bin") };
    AboutBox10->btnOpenClick();
    EXPECT_EQ(seams.messages, QStringList { "Open File Error" });
}

TEST_F(AcDialogs, ARowTheFileWouldChangeIsNotSaved)
{
    const QString path = QDir::current().filePath("kept.bin");
    AboutBox10->AddRow({ "0", "1111", "0A0B" });
    seams.files = { path };
    AboutBox10->btnSaveClick();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray before = saved.readAll();
    saved.close();

    // An index read from a device may hold a line break: saved, it would open as two lines.
    const struct {
        AcTableEntry row;
        const char* message;
    } cases[] = {
        { { "1", "a\nb", "AB" }, "Row 1 cannot be saved: its AC Index holds a line break. Nothing was saved." },
        { { "2", "a", "A\rB" }, "Row 2 cannot be saved: its AC Data holds a line break. Nothing was saved." },
    };
    for (const auto& c : cases) {
        AboutBox10->ClearRows();
        AboutBox10->AddRow({ "0", "X", "00" });
        AboutBox10->AddRow(c.row);
        seams.messages.clear();
        seams.fileRequests.clear();
        seams.files = { path };
        AboutBox10->btnSaveClick();
        EXPECT_EQ(seams.messages, QStringList { c.message });
        EXPECT_TRUE(seams.fileRequests.empty());   // no file is asked for
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), before);
        saved.close();
    }
}

// The rows replace the whole table of the device they are written to: they go only to the
// device whose whole table they are (edited since by the operator), never to another one,
// nor over a table read with gaps or not read at all.
TEST_F(AcDialogs, TheRowsGoOnlyToTheDeviceWhoseWholeTableTheyAre)
{
    const ShownDevice a { "127.0.0.1", 5000 };
    const ShownDevice b { "127.0.0.2", 5000 };
    const PacketRunRead whole { PacketRunResult::Complete, { 0x00, 0x01, 0x41, 0x01, 0x0A }, false };
    const PacketRunRead gaps { PacketRunResult::Partial, { 0x00, 0x01, 0x41, 0x01, 0x0A }, false };
    const PacketRunRead broken { PacketRunResult::Complete, { 0x00, 0x01, 0x41, 0x05, 0x0A }, false };
    const PacketRunRead none { PacketRunResult::Empty, {}, false };
    QWidget page;
    QComboBox list;
    QComboBox* const lists[] = { &list };
    const struct {
        const char* what;
        std::function<void()> before;   // after a whole read of A
        ShownDevice to;
        bool written;
    } cases[] = {
        { "to the device read", [] {}, a, true },
        { "to another device", [] {}, b, false },
        { "an empty table read whole", [&] { ShowAcTableRead(&page, a, none, lists); }, a, true },
        { "the operator's rows over the table read",
          [] { AboutBox10->AddRow({ "1", "B", "0C" }); }, a, true },
        { "a read with gaps", [&] { ShowAcTableRead(&page, a, gaps, lists); }, a, false },
        { "a read that does not hold together", [&] { ShowAcTableRead(&page, a, broken, lists, false); }, a, false },
        { "another device's table read since", [&] { ShowAcTableRead(&page, b, whole, lists); }, a, false },
        { "emptied for another device", [&] { ClearAcTable(&page, lists); }, a, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearAcTable(&page, lists);
        ASSERT_TRUE(ShowAcTableRead(&page, a, whole, lists));
        c.before();
        const AcTableRows rows = AboutBox10->Rows();
        seams.messages.clear();
        std::vector<std::vector<AcBlockEntry>> sent;
        const bool written = WriteAcTableFromDialog(&page, c.to, lists, [&sent](const std::vector<AcBlockEntry>& e) {
            sent.push_back(e);
            return ExchangeResult { ExchangeStatus::Sent, 0 };
        });
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(sent.size(), c.written ? 1u : 0u);
        EXPECT_EQ(seams.messages, c.written ? QStringList() : QStringList { "Read the device first." });
        if (c.written) {
            ASSERT_EQ(sent[0].size(), size_t(rows.size()));
            EXPECT_EQ(list.count(), rows.size());
        }
    }
}

// The one dialog shows the rows of the page that opens it, in the showing of the device it
// shows: a page that opens it after another page read a table, or after it showed another
// device, finds no row of that table, and Confirm writes nothing; the page that read the
// table finds its rows again while it shows that device.
TEST_F(AcDialogs, TheDialogShowsOnlyTheRowsOfThePageAndShowingThatOpensIt)
{
    const ShownDevice a { "127.0.0.1", 5000, 0x70 };
    const ShownDevice c { "127.0.0.3", 5000, 0x70 };
    const PacketRunRead whole { PacketRunResult::Complete, { 0x00, 0x01, 0x41, 0x01, 0x0A }, false };
    QWidget reader;
    QWidget other;
    QComboBox readerList(&reader);
    QComboBox otherList(&other);
    QComboBox* const readerLists[] = { &readerList };
    QComboBox* const otherLists[] = { &otherList };
    TAcTableShown readerTable(&reader, readerLists);
    TAcTableShown otherTable(&other, otherLists);
    ShowDevice(&reader, a);
    ShowDevice(&other, c);
    ASSERT_TRUE(ShowAcTableRead(&reader, ShownDeviceOf(&reader), whole, readerLists));
    ASSERT_EQ(AboutBox10->RowCount(), 1);

    // What the dialog shows when it is up, and whether Confirm was pressed in it.
    int rowsShown = -1;
    seams.modal = [&rowsShown](QDialog* d) {
        auto* box = qobject_cast<TAboutBox10*>(d);
        if (!box)
            return int(QDialog::Rejected);
        rowsShown = box->RowCount();
        box->btnConfirmClick();
        return box->result();
    };
    const auto write = [](QWidget* page, AcIndexLists lists, int* sent) {
        return WriteAcTableFromDialog(page, ShownDeviceOf(page), lists, [sent](const std::vector<AcBlockEntry>&) {
            ++*sent;
            return ExchangeResult { ExchangeStatus::Sent, 0 };
        });
    };

    // Another page, on a device it never read.
    int sent = 0;
    ASSERT_TRUE(ConfirmAcTable(&other));
    EXPECT_EQ(rowsShown, 0);
    EXPECT_FALSE(write(&other, otherLists, &sent));
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() });

    // Once the other page took the dialog, the reader finds its table there after it read
    // it again.
    ASSERT_TRUE(ShowAcTableRead(&reader, ShownDeviceOf(&reader), whole, readerLists));
    ASSERT_TRUE(ConfirmAcTable(&reader));
    EXPECT_EQ(rowsShown, 1);
    EXPECT_TRUE(write(&reader, readerLists, &sent));
    EXPECT_EQ(sent, 1);

    // The reader met again, after another device: no row, and no write, of its earlier
    // showing; its index list is emptied with its look.
    ShowDevice(&reader, c);
    ShowDevice(&reader, a);
    EXPECT_EQ(readerList.count(), 0);
    seams.messages.clear();
    ASSERT_TRUE(ConfirmAcTable(&reader));
    EXPECT_EQ(rowsShown, 0);
    EXPECT_FALSE(write(&reader, readerLists, &sent));
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() });
}

} // namespace

