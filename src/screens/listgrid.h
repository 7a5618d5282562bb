#pragma once
// The grid of a list screen or picker over its snapshot: whole rows selected one at a time,
// nothing edited in place, and the column headings clickable for sorting.

class QAbstractItemModel;
class QTableView;

void SetUpListGrid(QTableView *grid, QAbstractItemModel *rows, int columnWidthTwips);
// As a freshly read list: nothing selected, and the first row (if any) the current one.
void StandAtFirstRow(QTableView *grid);
