/*
 * Writes size hints into a tree list's header item and keeps them current until a double click. A
 * helper object listens to the header's model, the header and its viewport; what it hears leads
 * either to Measure, which computes and stores the hints, or to HandBack, which stops listening
 * and clears them. Storing a hint makes the model report a header change of its own, so both paths
 * guard against answering their own writes.
 */
#include "z/ctrls/HeaderHints.h"

#include <QEvent>
#include <QHeaderView>
#include <QIcon>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionHeaderV2>
#include <QTreeWidget>

QSize HeaderSectionSizeInItsFont(const QHeaderView* header, int logicalIndex)
{
    // The style option QHeaderView builds to measure a section, but for the font.
    const QAbstractItemModel* model = header->model();
    const Qt::Orientation orientation = header->orientation();
    QStyleOptionHeaderV2 opt;
    opt.initFrom(header);
    opt.state = QStyle::State_None | QStyle::State_Raised;
    if (orientation == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    if (header->isEnabled())
        opt.state |= QStyle::State_Enabled;
    opt.orientation = orientation;
    opt.textElideMode = header->textElideMode();
    opt.section = logicalIndex;
    const QVariant font = model->headerData(logicalIndex, orientation, Qt::FontRole);
    // A font the model gives for this one section wins over the header's font.
    opt.fontMetrics = QFontMetrics(font.isValid() && font.canConvert<QFont>() ? qvariant_cast<QFont>(font) : header->font());
    opt.text = model->headerData(logicalIndex, orientation, Qt::DisplayRole).toString();
    const QVariant decoration = model->headerData(logicalIndex, orientation, Qt::DecorationRole);
    opt.icon = qvariant_cast<QIcon>(decoration);
    if (opt.icon.isNull())
        opt.icon = qvariant_cast<QPixmap>(decoration);
    if (header->isSortIndicatorShown())
        opt.sortIndicator = QStyleOptionHeader::SortDown;
    return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header);
}

namespace {

// Keeps the hints of one list's header; a child of the header, so it goes with it.
class HeaderHints : public QObject {
public:
    explicit HeaderHints(QTreeWidget* list)
        : QObject(list->header())
        , m_list(list)
        , m_header(list->header())
    {
        // setSizeHint in Measure raises headerDataChanged too; without the m_setting test every
        // stored hint would start another measuring.
        connect(m_header->model(), &QAbstractItemModel::headerDataChanged, this,
                [this](Qt::Orientation orientation, int first, int last) {
                    if (orientation == Qt::Horizontal && !m_setting)
                        Measure(first, last);
                });
        // Font and style changes arrive at the header, mouse events at its viewport, so both are
        // watched.
        m_header->installEventFilter(this);
        m_header->viewport()->installEventFilter(this);
        Measure(0, m_list->columnCount() - 1);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
            if (watched == m_header)
                Measure(0, m_list->columnCount() - 1);
            break;
        case QEvent::MouseButtonDblClick:
            if (watched == m_header->viewport())
                HandBack();
            break;
        default:
            break;
        }
        // Nothing is swallowed: the double click goes on to the header, which by then finds no
        // hints.
        return false;
    }

private:
    void Measure(int first, int last)
    {
        const QScopedValueRollback<bool> setting(m_setting, true);
        QTreeWidgetItem* item = m_list->headerItem();
        for (int column = first; column <= last && column < m_list->columnCount(); ++column)
            item->setSizeHint(column, HeaderSectionSizeInItsFont(m_header, column));
    }

    // From now on the header measures its sections itself, as it would have all along.
    void HandBack()
    {
        // Listening must end before the hints are cleared: m_setting is false here, so setData
        // below would otherwise lead to Measure and bring them back.
        m_header->removeEventFilter(this);
        m_header->viewport()->removeEventFilter(this);
        disconnect(m_header->model(), nullptr, this, nullptr);
        QTreeWidgetItem* item = m_list->headerItem();
        for (int column = 0; column < m_list->columnCount(); ++column)
            item->setData(column, Qt::SizeHintRole, QVariant());
        // HandBack runs inside this object's own eventFilter, so the deletion waits for the event
        // loop.
        deleteLater();
    }

    QTreeWidget* m_list;
    QHeaderView* m_header;
    bool m_setting = false;
};

} // namespace

void MeasureHeaderInItsFont(QTreeWidget* list)
{
    // Not kept anywhere: the header is its parent and deletes it, unless HandBack does so first.
    new HeaderHints(list);
}
