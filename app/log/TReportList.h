#pragma once
// The report list ("Alarm Box", `ListView2`) and its log: every report becomes one row
// and one line of the log file, in that order. The main window's TMainInterface
// AddLogEntry delegates here. Reports may come from any thread (the status thread
// reports too); they are carried to the user-interface thread, where both the row and
// the line are added, so rows and lines keep one order.
#include <QDateTime>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QTreeWidget;
class QWidget;
class TLogFile;

class TReportList : public QObject {
    Q_OBJECT
public:
    // Creates `ListView2` (a flat five-column list) and its popup menu `PopupMenu2` as
    // children of `parent`. `log` may be null (no log file). The columns are kept wide
    // enough for their captions and for every report's texts.
    TReportList(QWidget* parent, TLogFile* log);

    // The column captions from the interface texts: set when the list is made, and again
    // when the main window is first shown.
    void InitColumns();

    // One report: a row (image, caption = the type's name from the device-type table, IP
    // text, type name, message, date-time) and one log line with the same four fields. A
    // failed log write is ignored. A report without an address and with the type code 0,
    // which no device has, is one of the console's own about its files (the tree, the user
    // file, the settings): its caption and type read FileReportTypeText, not a type name.
    void AddLogEntry(int imageIndex, const QString& ipText, int devType, const QString& message);

    // Popup menu commands; none touches the log file.
    void DeleteReport();  // the selected row, else the last row
    void ClearReport();

    // The main window's small image list; report images are indexes into it.
    void SetImageList(const QList<QIcon>& icons);
    // Source of "now" (tests fix it).
    void SetClock(std::function<QDateTime()> clock);

    QTreeWidget* ListView2 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* ActDeleteReport = nullptr;
    QAction* ActClearReport = nullptr;
    QAction* ActRefreshReport = nullptr;

signals:
    // "Refresh Report": the status thread should report every present alarm again.
    void RefreshReportRequested();

private:
    void AddEntryHere(int imageIndex, const QString& ipText, int devType, const QString& message);

    TLogFile* m_log;
    QList<QIcon> m_images;
    std::function<QDateTime()> m_clock;
};
