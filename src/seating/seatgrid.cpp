/*
 * Paints a seat list as fixed-height rows. Each row has a seat-number cell and a name cell, with
 * the name tinted by its mark or the whole row highlighted. Rows are numbered from 1. Mouse
 * releases and double clicks are turned into row numbers through RowAt and sent out as signals.
 * focusLost is emitted except when a pop-up or another window takes the focus.
 */
#include "seating/seatgrid.h"

#include "formkit/twips.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int RowHeightTwips = 270;
constexpr int SeatColumnTwips = 300;

const QColor ReservedColour(255, 192, 192);
const QColor NoNumberColour(192, 192, 255);

int rowHeight()
{
    return TwipsToPixels(RowHeightTwips);
}

}  // namespace

SeatGrid::SeatGrid(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    // paintEvent fills the whole rect white, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool SeatGrid::SetRows(const QList<ChartSeatRow> &rows)
{
    // Equal rows skip the repaint, and false tells the caller nothing changed.
    if (rows == m_rows)
        return false;
    m_rows = rows;
    update();
    return true;
}

const ChartSeatRow *SeatGrid::SeatRow(int row) const
{
    // Row 0 and rows past the end give null, as does any row when the list is empty.
    return row >= 1 && row <= m_rows.size() ? &m_rows[row - 1] : nullptr;
}

QString SeatGrid::TextMatrix(int row, int column) const
{
    const ChartSeatRow *seat = SeatRow(row);
    if (!seat)
        return QString();
    // Columns 0 and 3 are answered here even though paintEvent draws only the seat and the name.
    switch (column) {
    case 0: return QString::number(seat->receiptNumber);
    case 1: return QString::number(seat->seat);
    case 2: return seat->playerName;
    case 3: return seat->playerNumber;
    default: return QString();
    }
}

int SeatGrid::RowAt(int y) const
{
    // The y >= 0 test matters because integer division truncates toward zero: with 18-pixel rows,
    // y = -5 would give row 1. With 18-pixel rows, y = 40 gives 40 / 18 + 1 = 3.
    const int row = y / rowHeight() + 1;  // row 0 has no height
    return y >= 0 && row < RowCount() ? row : -1;
}

QRect SeatGrid::RowRect(int row) const
{
    // A row below 1 gets zero height, so it covers no pixels.
    return QRect(0, (row - 1) * rowHeight(), width(), row >= 1 ? rowHeight() : 0);
}

void SeatGrid::SetHighlightRow(int row)
{
    if (row == m_highlight)
        return;
    m_highlight = row;
    update();
}

void SeatGrid::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const int seatWidth = TwipsToPixels(SeatColumnTwips);
    const int margin = TwipsToPixels(30);
    for (int row = 1; row <= m_rows.size(); ++row) {
        const ChartSeatRow &seat = m_rows[row - 1];
        const QRect line = RowRect(row);
        const QRect seatCell(0, line.top(), seatWidth, line.height());
        const QRect nameCell(seatWidth, line.top(), width() - seatWidth, line.height());
        const bool highlighted = row == m_highlight;
        // A highlight covers both cells and overrides the mark. A mark tints only the name cell.
        if (highlighted) {
            painter.fillRect(seatCell.united(nameCell), palette().color(QPalette::Highlight));
        } else if (seat.mark != ChartSeatRow::Mark::Plain) {
            painter.fillRect(nameCell, seat.mark == ChartSeatRow::Mark::Reserved ? ReservedColour : NoNumberColour);
        }
        painter.setPen(highlighted ? palette().color(QPalette::HighlightedText) : QColor(Qt::black));
        painter.drawText(seatCell.adjusted(margin, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QString::number(seat.seat));
        painter.drawText(nameCell.adjusted(margin, 0, -margin, 0), Qt::AlignLeft | Qt::AlignVCenter, seat.playerName);
    }
}

void SeatGrid::mouseReleaseEvent(QMouseEvent *event)
{
    Q_EMIT mouseReleased(event->button(), event->modifiers(), RowAt(event->position().toPoint().y()));
}

void SeatGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_EMIT doubleClicked(RowAt(event->position().toPoint().y()));
}

void SeatGrid::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // A pop-up menu or a message box over the chart leaves the focus where it was.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        Q_EMIT focusLost();
}
