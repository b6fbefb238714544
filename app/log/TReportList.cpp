/*
 * Shows reports as rows of a five-column list, each new one added at the bottom, and also writes
 * them to the log file when one was given. AddLogEntry brings a report onto this object's thread,
 * where AddEntryHere builds the row and the log line. Deleting or clearing reports touches only
 * the list, never the log.
 */
#include "log/TReportList.h"

#include "log/ListColumns.h"
#include "log/TLogFile.h"
#include "z/ctrls/HeaderHints.h"
#include "z/devtypes.h"
#include "z/uitext.h"

#include <QMenu>
#include <QThread>
#include <QTreeWidget>

namespace {
constexpr int kImageRole = Qt::UserRole + 1;
}

TReportList::TReportList(QWidget* parent, TLogFile* log)
    : QObject(parent)
    , m_log(log)
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    ListView2 = new QTreeWidget(parent);
    ListView2->setObjectName(QStringLiteral("ListView2"));
    ListView2->setColumnCount(5);
    ListView2->setRootIsDecorated(false);
    ListView2->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView2->setContextMenuPolicy(Qt::CustomContextMenu);
    ListView2->setAccessibleName(UiTextTable[UT_AlarmBox]);
    // The captions from the start, so that the header is measured for them rather than
    // for the column numbers it would show until the window's first showing.
    InitColumns();
    MeasureHeaderInItsFont(ListView2);
    KeepColumnsWide(ListView2);

    PopupMenu2 = new QMenu(ListView2);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    ActDeleteReport = PopupMenu2->addAction(QStringLiteral("Delete Report"), this, &TReportList::DeleteReport);
    ActClearReport = PopupMenu2->addAction(QStringLiteral("Clear Report"), this, &TReportList::ClearReport);
    ActRefreshReport = PopupMenu2->addAction(QStringLiteral("Refresh Report"), this, &TReportList::RefreshReportRequested);
    // For a scroll area Qt gives this position relative to the viewport; mapping it from the list
    // itself would shift the menu by the header's height.
    connect(ListView2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu2->popup(ListView2->viewport()->mapToGlobal(pos)); });
}

void TReportList::InitColumns()
{
    // The order must match the column numbers that AddEntryHere fills.
    ListView2->setHeaderLabels({ UiTextTable[UT_EquipmentName], UiTextTable[UT_IpAddress], UiTextTable[UT_EquipmentType],
                                 UiTextTable[UT_ErrorInformations], UiTextTable[UT_SystemTime] });
}

void TReportList::AddLogEntry(int imageIndex, const QString& ipText, int devType, const QString& message)
{
    // Widgets may be touched only on their own thread, so a call from another one is queued and
    // returns before the row exists.
    if (QThread::currentThread() == thread()) {
        AddEntryHere(imageIndex, ipText, devType, message);
        return;
    }
    // The capture copies the strings, since the caller's references may be gone when the queued
    // call runs. With this as context, Qt drops the call if the object is destroyed first.
    QMetaObject::invokeMethod(
        this, [=, this] { AddEntryHere(imageIndex, ipText, devType, message); }, Qt::QueuedConnection);
}

void TReportList::AddEntryHere(int imageIndex, const QString& ipText, int devType, const QString& message)
{
    // Type 0 without an address marks a report about the program's files; type 0 with an address
    // still goes through DevTypeName.
    const QString name = devType == 0 && ipText.isEmpty() ? FileReportTypeText() : DevTypeName(devType);
    auto* row = new QTreeWidgetItem(ListView2);
    row->setText(0, name);
    row->setText(1, ipText);
    row->setText(2, name);
    row->setText(3, message);
    row->setText(4, ReportDateTimeText(m_clock()));
    row->setData(0, kImageRole, imageIndex);
    // An index outside the image list leaves the row without an icon, while the number itself is
    // kept under kImageRole.
    if (imageIndex >= 0 && imageIndex < m_images.size())
        row->setIcon(0, m_images.at(imageIndex));
    if (m_log) {
        // The line reads the clock again, as the row did.
        const QByteArray line = ReportLogLine(ipText, name, message, ReportDateTimeText(m_clock()));
        m_log->Write(line.constData(), line.size());
    }
}

void TReportList::DeleteReport()
{
    // Without a selection the last row goes, which is the newest; an empty list is left alone.
    // Deleting an item also takes it out of its tree.
    const QList<QTreeWidgetItem*> selected = ListView2->selectedItems();
    if (!selected.isEmpty())
        delete selected.first();
    else if (ListView2->topLevelItemCount() > 0)
        delete ListView2->topLevelItem(ListView2->topLevelItemCount() - 1);
}

void TReportList::ClearReport()
{
    ListView2->clear();
}

void TReportList::SetImageList(const QList<QIcon>& icons)
{
    // Takes effect for rows added from now on; existing rows keep their icons.
    m_images = icons;
}

void TReportList::SetClock(std::function<QDateTime()> clock)
{
    // The clock must be callable, because AddEntryHere calls it unchecked and an empty
    // std::function throws.
    m_clock = std::move(clock);
}
