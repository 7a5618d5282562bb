#pragma once
// A table's seat grid on the multi-table seating chart. Four columns: the receipt number (no
// width), the seat number, the name (as wide as the grid, so that the fourth column, the player
// number, lies out of view). Row 0 has no height and holds the cursor while nothing is
// highlighted; rows 1 onwards are the listed seats, and one empty row follows them. The grid
// draws itself: a chart of 600 tables holds 600 of them, and a refresh that changes nothing
// repaints none.

#include "seating/seatingchart.h"

#include <QWidget>

class SeatGrid : public QWidget {
    Q_OBJECT
public:
    explicit SeatGrid(QWidget *parent = nullptr);

    // Shows the rows; answers whether anything changed.
    bool SetRows(const QList<ChartSeatRow> &rows);
    const QList<ChartSeatRow> &SeatRows() const { return m_rows; }
    // Row 0, the listed seats and the empty row after them.
    int RowCount() const { return static_cast<int>(m_rows.size()) + 2; }
    // A cell's text: column 0 the receipt number, 1 the seat, 2 the name, 3 the player number;
    // empty in row 0 and the last row.
    QString TextMatrix(int row, int column) const;
    // The listed seat of a row, or none.
    const ChartSeatRow *SeatRow(int row) const;
    // The row at a height within the grid, or -1 below the last row.
    int RowAt(int y) const;
    // Where a row lies, for clicks.
    QRect RowRect(int row) const;
    // Selects the seat and name cells of the row; row 0 shows nothing selected.
    void SetHighlightRow(int row);
    int HighlightRow() const { return m_highlight; }

Q_SIGNALS:
    // A mouse button was released over the row (-1 below the last row).
    void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int row);
    void doubleClicked(int row);
    void focusLost();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QList<ChartSeatRow> m_rows;
    int m_highlight = 0;
};
