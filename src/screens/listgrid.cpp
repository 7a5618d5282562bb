/*
 * Sets up a list grid and reads or sets its single highlighted row. The grid selects whole rows
 * one at a time, with no editing. StandAtFirstRow makes row 0 the current row, and HighlightedRow
 * reads the highlight back. Row height follows the font, and column widths are given in twips.
 */
#include "screens/listgrid.h"

#include "formkit/twips.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

void SetUpListGrid(QTableView *grid, QAbstractItemModel *rows, int columnWidthTwips)
{
    grid->setModel(rows);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(true);
    grid->setWordWrap(false);
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->hide();
    // Each row is 6 pixels taller than the font height.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    QHeaderView *headings = grid->horizontalHeader();
    headings->setSectionsClickable(true);
    headings->setStretchLastSection(true);
    headings->setDefaultSectionSize(TwipsToPixels(columnWidthTwips));
}

void StandAtFirstRow(QTableView *grid)
{
    grid->clearSelection();
    const QAbstractItemModel *rows = grid->model();
    // With no model or no rows, the selection is only cleared and nothing becomes current.
    if (rows && rows->rowCount() > 0)
        grid->selectionModel()->setCurrentIndex(rows->index(0, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int HighlightedRow(const QTableView *grid)
{
    const QModelIndexList highlighted = grid->selectionModel()->selectedRows();
    // selectedRows lists only rows that are fully selected. With single selection there is at most
    // one.
    return highlighted.isEmpty() ? -1 : highlighted.constFirst().row();
}
