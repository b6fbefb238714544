/*
 * Turns reports into single lines of text and appends them to a log file. ReportDateTimeText and
 * ReportLogLine make the bytes, and TLogFile::Write puts them out under a mutex, so lines from
 * different threads do not mix. WriteProgramLogLine runs that whole path on the one shared file.
 */
#include "log/TLogFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

TLogFile::TLogFile(const QString& path)
    : m_file(path)
{
    // Append keeps what is there and puts every write at the end; unbuffered so that a
    // line is in the file as soon as Write returns.
    m_file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered);
}

TLogFile::~TLogFile() = default;

bool TLogFile::Write(const char* bytes, qint64 count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_file.isOpen() || count < 0)
        return false;
    // A short write counts as failure too, although part of the line may then be in the file.
    return m_file.write(bytes, count) == count;
}

QString TLogFile::DefaultPath()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    // completeBaseName drops only the last suffix: "tool.v2.exe" gives "tool.v2.log".
    return program.absolutePath() + QLatin1Char('/') + program.completeBaseName() + QStringLiteral(".log");
}

QString ReportDateTimeText(const QDateTime& when)
{
    const QLocale locale = QLocale::system();
    const QString date = locale.toString(when.date(), QLocale::ShortFormat);
    if (when.time() == QTime(0, 0))
        return date;
    // The desktop's long time format has no time zone; Qt's adds one.
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
    QString format = locale.timeFormat(QLocale::LongFormat);
    // "HH:mm:ss t" becomes "HH:mm:ss"; trimmed() below also covers a zone that stood in front.
    format.remove(zone);
    return date + QLatin1Char(' ') + locale.toString(when.time(), format.trimmed());
}

QByteArray ReportLogLine(const QString& ipText, const QString& typeName, const QString& message,
                         const QString& dateTimeText)
{
    auto field = [](const QString& text) {
        // Bytes of multi-byte UTF-8 characters are 0x80 or above and pass untouched. The uchar
        // casts matter: as signed char they would be negative and turn into blanks.
        QByteArray b = text.toUtf8();
        for (char& c : b)
            if (uchar(c) < 0x20 || uchar(c) == 0x7F)
                c = ' ';
        return b;
    };
    return field(ipText) + '\t' + field(typeName) + '\t' + field(message) + '\t' + field(dateTimeText) + "\r\n";
}

QString FileReportTypeText()
{
    return QStringLiteral("File");
}

TLogFile& ProgramLogFile()
{
    static TLogFile log(TLogFile::DefaultPath());
    return log;
}

void WriteProgramLogLine(const QString& message)
{
    const QByteArray line =
        ReportLogLine(QString(), FileReportTypeText(), message, ReportDateTimeText(QDateTime::currentDateTime()));
    ProgramLogFile().Write(line.constData(), line.size());
}
