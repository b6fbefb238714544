/*
 * Widens a tree view's columns to fit their captions and cells, first for what is already there
 * and then whenever the model reports a change. Both measuring lambdas go through widen, which
 * only ever enlarges a section. The model is fetched once, so the view must have it before the
 * call, and a model set later would not be followed.
 */
#include "log/ListColumns.h"

#include <QHeaderView>
#include <QTreeView>

void KeepColumnsWide(QTreeView* list)
{
    QHeaderView* header = list->header();
    QAbstractItemModel* model = list->model();
    header->setStretchLastSection(false);

    const auto widen = [header](int column, int width) {
        if (header->sectionSize(column) < width)
            header->resizeSection(column, width);
    };
    // The widths Qt fits a column to when the operator double-clicks its edge: the
    // header's measure of the caption, the delegate's of a cell.
    const auto fitCaptions = [header, widen](Qt::Orientation orientation, int first, int last) {
        // Vertical header changes arrive through the same signal, with row numbers that must not
        // be taken for columns.
        if (orientation == Qt::Horizontal)
            for (int column = first; column <= last; ++column)
                widen(column, header->sectionSizeHint(column));
    };
    const auto fitCells = [list, widen](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
        for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
            for (int column = topLeft.column(); column <= bottomRight.column(); ++column)
                widen(column, list->sizeHintForIndex(topLeft.sibling(row, column)).width());
    };
    // With the list as context object the connections end when it is destroyed, so the captured
    // pointers are not used afterwards.
    QObject::connect(model, &QAbstractItemModel::headerDataChanged, list, fitCaptions);
    QObject::connect(model, &QAbstractItemModel::dataChanged, list, fitCells);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, list,
                     [model, fitCells](const QModelIndex& parent, int first, int last) {
                         const int lastColumn = model->columnCount(parent) - 1;
                         fitCells(model->index(first, 0, parent), model->index(last, lastColumn, parent));
                     });

    fitCaptions(Qt::Horizontal, 0, header->count() - 1);
    // An empty model has no valid corner indexes to measure between.
    if (model->rowCount() > 0)
        fitCells(model->index(0, 0), model->index(model->rowCount() - 1, model->columnCount() - 1));
}
