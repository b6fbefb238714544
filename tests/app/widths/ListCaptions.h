#pragma once
// The window's two lists at the screen scale of the test program: every caption of the
// report list and of the device information list shows whole in its column, and so do
// the widest entries they usually hold (any address, the devices' alarm texts, the date
// and time, a kind's long name, the information rows' captions and values), in both
// interface languages, and still when the room the other columns leave the last one is
// short of what it needs. "Whole" is the style's own measure: the header's label rectangle
// holds the caption's advance, and Qt's fitting width of a column (what a double click
// on its edge would give it) is no wider than the column.
#include "app/mainwindow/MainWindowFixture.h"

#include "status/WarningText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionHeader>

#include <algorithm>

namespace mwtest {

class ListCaptions : public MainWindow {
protected:
    void TearDown() override
    {
        MainWindow::TearDown();
        SetLanguage(kLangEnglish);
    }

    // Qt's width for the rows' cells of a column (public in the item view).
    static int RowsWidth(const QAbstractItemView* list, int column) { return list->sizeHintForColumn(column); }

    static void ExpectCaptionsWhole(QTreeWidget* list, const char* when)
    {
        SCOPED_TRACE(when);
        const QHeaderView* header = list->header();
        const QFontMetrics metrics(header->font());
        for (int c = 0; c < list->columnCount(); ++c) {
            const QString caption = list->headerItem()->text(c);
            SCOPED_TRACE(list->objectName().toStdString() + " column " + std::to_string(c) + " \""
                         + caption.toStdString() + "\"");
            QStyleOptionHeader opt;
            opt.initFrom(header);
            opt.rect = QRect(header->sectionViewportPosition(c), 0, header->sectionSize(c), header->height());
            opt.section = c;
            opt.text = caption;
            opt.orientation = Qt::Horizontal;
            const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, header);
            EXPECT_GE(label.width(), metrics.horizontalAdvance(caption)) << "section " << header->sectionSize(c);
            EXPECT_GE(header->sectionSize(c), RowsWidth(list, c)) << "the rows' texts are cut";
        }
    }

    // The width of `list` at which the room its other columns leave is half what its last
    // column needs: a last column stretched to the list's edge would be cut there.
    static int WidthHalvingTheLastColumn(const QTreeWidget* list)
    {
        const QHeaderView* header = list->header();
        const int last = header->count() - 1;
        int others = 0;
        for (int c = 0; c < last; ++c)
            others += header->sectionSize(c);
        const int need = std::max(header->sectionSizeHint(last), RowsWidth(list, last));
        return others + need / 2;
    }

    // Both lists at the width WidthHalvingTheLastColumn gives: the report list as the
    // window is widened or narrowed, the information list as the operator moves the
    // splitter beside it.
    void GiveBothListsTheWidthHalvingTheirLastColumns()
    {
        QTreeWidget* reports = form->ListView2;
        const int reportsWidth = WidthHalvingTheLastColumn(reports);
        form->resize(form->width() + reportsWidth - reports->viewport()->width(), form->height());
        QCoreApplication::processEvents();
        ASSERT_EQ(reports->viewport()->width(), reportsWidth);

        QTreeWidget* info = form->ListView3;
        auto* panes = qobject_cast<QSplitter*>(form->LeftPanel->parentWidget());
        ASSERT_NE(panes, nullptr);
        QList<int> sizes = panes->sizes();
        const int grow = WidthHalvingTheLastColumn(info) - info->viewport()->width();
        sizes[0] += grow;
        sizes[1] -= grow;
        panes->setSizes(sizes);
        QCoreApplication::processEvents();
        ASSERT_EQ(info->viewport()->width(), WidthHalvingTheLastColumn(info));
    }

    // Both lists at this program's scale, in each language: as the window shows them at
    // start, with the widest entries in their rows, and at widths where the room left for
    // the last column is short.
    void ExpectListCaptionsWholeAt(qreal scale)
    {
        ASSERT_EQ(qApp->devicePixelRatio(), scale) << "the screen is at the scale under test";
        for (int language : { kLangEnglish, kLangChinese }) {
            SCOPED_TRACE(language == kLangEnglish ? "English" : "Chinese");
            SetLanguage(language);
            LoadDevTypeNames();
            Start();
            form->show();
            QCoreApplication::processEvents();
            ExpectCaptionsWhole(form->ListView2, "at start");
            ExpectCaptionsWhole(form->ListView3, "at start");

            // What the lists usually show: a report of every kind, with every alarm text
            // among them, at the widest address; the information rows' values of a device
            // of the kind with the longest name.
            QStringList messages { UiTextTable[UT_Online], UiTextTable[UT_Offline] };
            for (const WarningTextRow& row : WarningTextTable)
                messages << QString::fromLatin1(row.Text);
            ASSERT_LT(messages.size(), kDevTypeNameCount) << "every alarm text is in a report";
            int longest = 1;
            for (int code = 1; code < kDevTypeNameCount; ++code) {
                form->AddLogEntry(kImageOnline, "255.255.255.255", code, messages[code % messages.size()]);
                if (DevTypeName(code).size() > DevTypeName(longest).size())
                    longest = code;
            }
            const QString values[] = { DevTypeName(longest), "255.255.255.255", "ZMT V10.88.888",
                                       "HW 8.88.88 2028-12-28", "SW 8.88.88 2028-12-28" };
            for (int row = 0; row < 5; ++row)
                form->ListView3->topLevelItem(row)->setText(1, values[row]);
            QCoreApplication::processEvents();
            ExpectCaptionsWhole(form->ListView2, "with the widest entries");
            ExpectCaptionsWhole(form->ListView3, "with the widest entries");

            ASSERT_NO_FATAL_FAILURE(GiveBothListsTheWidthHalvingTheirLastColumns());
            ExpectCaptionsWhole(form->ListView2, "short of room for the last column");
            ExpectCaptionsWhole(form->ListView3, "short of room for the last column");
            Close();
        }
    }
};

} // namespace mwtest
