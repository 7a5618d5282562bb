#pragma once
// The in-place editor of the prize, points and score grids: a borderless text box laid over the
// current cell on double-click or Enter. Each change of its text (the cell's own text placed into
// it on opening included) is handed to the screen at once, which stores it. Enter and Down leave
// it one row down, Up one row up, Right and Left one column over when the caret stands at that
// end of the text; losing the focus hides it. Hidden (by a key or by a screen reading its grid
// afresh), it gives the focus back to the grid with the current cell where it stood. The grid's
// arrow keys move the current cell within the data rows and the columns up to lastColumn; Delete
// empties the current cell.

#include <QObject>

#include <functional>

class QLineEdit;
class QTableWidget;

class GridCellEditor : public QObject {
    Q_OBJECT
public:
    // editable: whether a cell may be opened and emptied; every cell when not given.
    GridCellEditor(QTableWidget *grid, int lastColumn, std::function<bool(int row, int column)> editable = {});

    // The editor's text box ("Text1"), at most 12 characters.
    QLineEdit *box() const { return m_box; }
    // Only a number can be typed: digits, one "." and a leading "-" ("1,500" cannot be).
    void takeNumbersOnly();

Q_SIGNALS:
    // The editor's text changed while it lies over the cell.
    void edited(int row, int column, const QString &text);
    // Delete emptied the cell on the screen.
    void emptied(int row, int column);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void open();
    void close(int rowStep, int columnStep);
    void moveCell(int rowStep, int columnStep);
    bool gridKey(int key);
    bool editorKey(int key);
    bool editable(int row, int column) const;

    QTableWidget *m_grid;
    QLineEdit *m_box;
    int m_lastColumn;
    std::function<bool(int, int)> m_editable;
};
