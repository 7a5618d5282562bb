#pragma once
// The grid of a list screen or picker over its snapshot: whole rows selected one at a time,
// nothing edited in place, and the column headings clickable for sorting.

class QAbstractItemModel;
class QTableView;

void SetUpListGrid(QTableView *grid, QAbstractItemModel *rows, int columnWidthTwips);
// As a freshly read list: the first row (if any) the current one and highlighted, so that what
// acts on the highlighted row acts on the row shown chosen.
void StandAtFirstRow(QTableView *grid);
// The highlighted row (a grid of one highlight at a time); -1 when none is.
int HighlightedRow(const QTableView *grid);
