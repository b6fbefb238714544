#pragma once
// The log file: the program's path with ".log" in place of its extension, opened once
// and only ever appended to, one tab-separated line per report. A file that cannot be
// opened makes every write fail quietly; the reports still reach the report list.
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <mutex>

class TLogFile {
public:
    // Opens (creating when missing, never truncating) the file for appending.
    explicit TLogFile(const QString& path);
    ~TLogFile();
    TLogFile(const TLogFile&) = delete;
    TLogFile& operator=(const TLogFile&) = delete;

    // True when every byte was written.
    bool Write(const char* bytes, qint64 count);
    bool IsOpen() const { return m_file.isOpen(); }
    QString Path() const { return m_file.fileName(); }

    // The program file's full path with its extension replaced by ".log".
    static QString DefaultPath();

private:
    std::mutex m_mutex;
    QFile m_file;
};

// The date and time as a report shows it: the system's short date format and long time
// format; a moment exactly at midnight shows the date alone.
QString ReportDateTimeText(const QDateTime& when);

// One log line: IP text, TAB, device-type name, TAB, message, TAB, date-time text, CR LF,
// as 8-bit (UTF-8) text. A control character inside a field (a line break in a message,
// a TAB) is written as a blank, so one report stays one line of four fields.
QByteArray ReportLogLine(const QString& ipText, const QString& typeName, const QString& message,
                         const QString& dateTimeText);

// The device-type text of the console's own reports about its files (the tree, the user
// file, the settings), which concern no device: "File", in place of a type name.
QString FileReportTypeText();

// The program's log file (DefaultPath), opened when first used and kept to the end.
TLogFile& ProgramLogFile();
// A line of the program's own about its files (no device's) into that file, for what
// happens where no report list is at hand (the sign-in, before the main window exists);
// its type field is FileReportTypeText.
void WriteProgramLogLine(const QString& message);
