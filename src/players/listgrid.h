#pragma once
// The grid of a list screen over its snapshot: whole rows selected one at a time, nothing edited in
// place, and the column headings clickable for sorting.

class QAbstractItemModel;
class QTableView;

void SetUpListGrid(QTableView *grid, QAbstractItemModel *rows, int columnWidthTwips);
