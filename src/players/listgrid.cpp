/*
 * Configures a table view as a read-only list. It attaches the model, lets the user pick whole
 * rows one at a time, hides the row headings, and starts every column at one width given in twips.
 */
#include "players/listgrid.h"

#include "core/twips.h"

#include <QHeaderView>
#include <QTableView>

void SetUpListGrid(QTableView *grid, QAbstractItemModel *rows, int columnWidthTwips)
{
    grid->setModel(rows);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    QHeaderView *headings = grid->horizontalHeader();
    headings->setSectionsClickable(true);
    headings->setStretchLastSection(true);
    headings->setDefaultSectionSize(TwipsToPixels(columnWidthTwips));
}
