/*
 * Rows of a report list and bytes of its log file are checked against each other here. The fixture
 * writes a log that already holds one line, opens it through TLogFile and hands it to a
 * TReportList with a fixed clock, so row texts and file contents can be compared exactly, time
 * included. A report goes in through AddLogEntry and comes out twice, as a tree row and as a
 * tab-separated line ending in CR LF. The tests at the end do without the fixture and cover a log
 * that cannot be opened and the default path.
 */
#include "log/TLogFile.h"
#include "log/TReportList.h"
#include "z/devtypes.h"
#include "z/uitext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest.h>
#include <thread>

namespace {
// A file that cannot be opened gives an empty array, the same as an empty file. The size taken
// before WriteProgramLogLine is therefore 0 when the default log does not exist yet, and the text
// after it is still just the new line.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The names come from the device-type table.
const bool kTablesLoaded = [] {
    // The language is set before the names are loaded, and the expected texts below are the
    // English ones. As the initialiser of a namespace constant this runs before the tests start.
    SetLanguage(kLangEnglish);
    LoadDevTypeNames();
    return true;
}();

// The order of the members matters: they are initialised from top to bottom, so logPath must stand
// before log, and window and log before list, which takes pointers to both. Destruction runs the
// other way, so the list goes before the log and the window it points to.
class Reports : public ::testing::Test {
protected:
    // The clock returns the member now instead of the real time, which is why Stamp() gives
    // exactly the text found in the rows and the file.
    void SetUp() override { list.SetClock([this] { return now; }); }
    QString Stamp() const { return ReportDateTimeText(now); }

    QString logPath = QDir::currentPath() + "/console.log";
    QWidget window;
    QDateTime now { QDate(2024, 3, 5), QTime(13, 7, 9) };
    // The file is written and closed before TLogFile opens it. The earlier line must still be
    // there in the comparisons below, which shows that opening appends and does not truncate.
    std::unique_ptr<TLogFile> log = [this] {
        QFile::remove(logPath);
        QFile f(logPath);
        f.open(QIODevice::WriteOnly);
        f.write("earlier line\r\n");  // a log of an earlier run
        f.close();
        return std::make_unique<TLogFile>(logPath);
    }();
    TReportList list { &window, log.get() };
};
}

TEST_F(Reports, OneReportIsOneRowAndOneAppendedLine)
{
    list.InitColumns();
    EXPECT_EQ(list.ListView2->headerItem()->text(3), "ErrorInformations");
    // Type code 2 gives the text of both column 0 and column 2. The file line carries it once, in
    // the order address, type name, message, time.
    list.AddLogEntry(47, "192.168.1.20", 2, "Online");
    ASSERT_EQ(list.ListView2->topLevelItemCount(), 1);
    QTreeWidgetItem* row = list.ListView2->topLevelItem(0);
    EXPECT_EQ(row->text(0), "Single Output Multiplexer");
    EXPECT_EQ(row->text(1), "192.168.1.20");
    EXPECT_EQ(row->text(2), "Single Output Multiplexer");
    EXPECT_EQ(row->text(3), "Online");
    EXPECT_EQ(row->text(4), Stamp());
    EXPECT_EQ(ReadFile(logPath),
              "earlier line\r\n192.168.1.20\tSingle Output Multiplexer\tOnline\t" + Stamp().toUtf8() + "\r\n");
}

TEST_F(Reports, ControlCharactersNeverSplitALine)
{
    // Each control character turns into one space, so CR LF becomes two and the text keeps its
    // length. Tabs and line ends separate fields and lines in the file; left in a message, they
    // would shift the fields or start a new line.
    list.AddLogEntry(0, "10.0.0.1\n", 0x30, "Alarm:\r\nfan\tstopped\x1b");
    EXPECT_EQ(ReadFile(logPath), "earlier line\r\n10.0.0.1 \tUnknown\tAlarm:  fan stopped \t" + Stamp().toUtf8() + "\r\n");
}

// The console's own reports about its files concern no device: they carry no address and
// the type code 0, and read "File" where a device's report names its type. A device's
// report keeps its type's name, "Unknown" for a code without a device of its own.
TEST_F(Reports, ReportsOfTheConsolesFilesReadFile)
{
    const QString stamp = Stamp();
    const struct {
        const char* what;
        QString ip;
        int devType;
        const char* shown;
    } cases[] = {
        { "the tree file", "", 0, "File" },
        { "a device of type 0", "10.0.0.1", 0, "Unknown" },
        { "no address, a device's type", "", 2, "Single Output Multiplexer" },
    };
    // The cases write to one log, so the expected text grows by a line per case and is compared
    // once after the loop.
    QByteArray expected = "earlier line\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        list.AddLogEntry(-1, c.ip, c.devType, "The device tree could not be written");
        // New rows are added at the end, so the last one belongs to this case. With an empty list
        // the index would be -1 and the item null, which the assertion catches before it is used.
        QTreeWidgetItem* row = list.ListView2->topLevelItem(list.ListView2->topLevelItemCount() - 1);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(0), c.shown);
        EXPECT_EQ(row->text(2), c.shown);
        expected += c.ip.toUtf8() + '\t' + c.shown + "\tThe device tree could not be written\t" + stamp.toUtf8() + "\r\n";
    }
    EXPECT_EQ(ReadFile(logPath), expected);

    // A line written where no report list is at hand (the user file at the sign-in).
    const qsizetype before = ReadFile(TLogFile::DefaultPath()).size();
    WriteProgramLogLine("The user file could not be written");
    const QByteArray line = ReadFile(TLogFile::DefaultPath()).mid(before);
    EXPECT_TRUE(line.startsWith("\tFile\tThe user file could not be written\t")) << line.constData();
}

TEST_F(Reports, DateTimeTextFollowsTheSystemFormatsWithoutZone)
{
    const QString date = QLocale::system().toString(QDate(2024, 3, 5), QLocale::ShortFormat);
    // At midnight the text is the date alone, without a time.
    EXPECT_EQ(ReportDateTimeText(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), date);
    const QString text = ReportDateTimeText(QDateTime(QDate(2024, 3, 5), QTime(13, 7, 9)));
    EXPECT_TRUE(text.startsWith(date + " ")) << text.toStdString();
    // Only minutes and seconds are checked, because the system format may write the hour as 13 or
    // as 1.
    EXPECT_TRUE(text.contains(":07:09")) << text.toStdString();
    EXPECT_FALSE(text.contains(QDateTime::currentDateTime().timeZoneAbbreviation())) << text.toStdString();
}

TEST_F(Reports, PopupCommandsChangeOnlyTheList)
{
    for (const char* m : { "one", "two", "three" })
        list.AddLogEntry(0, "1.1.1.1", 2, m);
    // The log is captured after the three reports and compared again at the end, so a command that
    // wrote to or shortened the file would show.
    const QByteArray logged = ReadFile(logPath);

    list.ActDeleteReport->trigger();  // nothing selected: the last row goes
    ASSERT_EQ(list.ListView2->topLevelItemCount(), 2);
    EXPECT_EQ(list.ListView2->topLevelItem(1)->text(3), "two");

    // The first row, "one", is selected while "two" is the last. That "two" remains shows that a
    // selection takes precedence over the last row.
    list.ListView2->topLevelItem(0)->setSelected(true);
    list.ActDeleteReport->trigger();
    ASSERT_EQ(list.ListView2->topLevelItemCount(), 1);
    EXPECT_EQ(list.ListView2->topLevelItem(0)->text(3), "two");

    int refreshes = 0;
    QObject::connect(&list, &TReportList::RefreshReportRequested, [&] { ++refreshes; });
    list.ActRefreshReport->trigger();
    EXPECT_EQ(refreshes, 1);

    list.ActClearReport->trigger();
    list.ActDeleteReport->trigger();  // an empty list stays empty
    EXPECT_EQ(list.ListView2->topLevelItemCount(), 0);
    EXPECT_EQ(ReadFile(logPath), logged);
}

TEST_F(Reports, ReportsFromAnotherThreadArriveInOrderOnTheWindowThread)
{
    std::thread worker([this] {
        for (int i = 0; i < 20; ++i)
            list.AddLogEntry(48, "10.0.0.9", 2, QString::number(i));
    });
    // The worker has made all 20 calls by now, but no events have been processed on this thread.
    // The rows are still waiting and appear only with processEvents() below.
    worker.join();
    EXPECT_EQ(list.ListView2->topLevelItemCount(), 0) << "rows are added only on the window thread";
    QCoreApplication::processEvents();
    ASSERT_EQ(list.ListView2->topLevelItemCount(), 20);
    const QList<QByteArray> lines = ReadFile(logPath).split('\n');
    ASSERT_EQ(lines.size(), 22);  // earlier line, 20 reports, empty rest after the last CR LF
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(list.ListView2->topLevelItem(i)->text(3), QString::number(i));
        // Splitting at the line feed leaves the CR on the time, the last field, so field 2 is the
        // bare message. Index i + 1 skips the earlier line.
        EXPECT_EQ(lines[i + 1].split('\t').value(2), QByteArray::number(i));
    }
}

TEST(LogFile, AnUnopenableLogLosesOnlyTheLines)
{
    // The folder does not exist, so opening fails. The list is still given this log and must add
    // its row although the line cannot be written.
    TLogFile log(QDir::currentPath() + "/no/such/folder/x.log");
    EXPECT_FALSE(log.IsOpen());
    EXPECT_FALSE(log.Write("x", 1));
    QWidget window;
    TReportList list(&window, &log);
    list.AddLogEntry(0, "1.2.3.4", 2, "Offline");
    EXPECT_EQ(list.ListView2->topLevelItemCount(), 1);
}

TEST(LogFile, NamedAfterTheProgram)
{
    EXPECT_EQ(TLogFile::DefaultPath(), QCoreApplication::applicationDirPath() + "/t_app_files.log");
}
