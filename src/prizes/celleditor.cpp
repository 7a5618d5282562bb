/*
 * Filters key and focus events of both the grid and a hidden line edit laid in its viewport. Grid
 * keys open the editor, empty a cell or move the current cell. Editor keys close it and step to a
 * neighbouring cell. Every text change while the box shows is signalled with the current cell's
 * row and column, so the screen updates its own data as the user types rather than on close.
 */
#include "prizes/celleditor.h"

#include "formkit/textfilter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableWidget>

GridCellEditor::GridCellEditor(QTableWidget *grid, int lastColumn, std::function<bool(int, int)> editable)
    : QObject(grid), m_grid(grid), m_lastColumn(lastColumn), m_editable(std::move(editable))
{
    // The box is a child of the viewport, so the cell rectangles from visualRect place it directly
    // over the cell.
    m_box = new QLineEdit(grid->viewport());
    m_box->setObjectName(QStringLiteral("Text1"));
    m_box->setFrame(false);
    m_box->setMaxLength(12);
    DropControlCharacters(m_box);
    m_box->hide();
    m_box->installEventFilter(this);
    grid->installEventFilter(this);
    // open works on the grid's current index, not on the clicked cell the signal carries.
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { open(); });
    connect(m_box, &QLineEdit::textChanged, this, [this](const QString &text) {
        const int row = m_grid->currentRow();
        // open shows the box before it sets the text, so the cell's own text is emitted too. Text
        // set while the box is hidden is not emitted.
        if (m_box->isVisible() && row >= 0)
            Q_EMIT edited(row, m_grid->currentColumn(), text);
    });
}

void GridCellEditor::takeNumbersOnly()
{
    // An empty text, a lone "-" or a trailing "." all match the pattern, so partial numbers can be
    // typed on the way to a full one.
    m_box->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*(\\.[0-9]*)?")), m_box));
}

bool GridCellEditor::editable(int row, int column) const
{
    // A negative row or column (no current cell) is never editable; without a predicate every real
    // cell is.
    return row >= 0 && column >= 0 && (!m_editable || m_editable(row, column));
}

void GridCellEditor::open()
{
    const QModelIndex index = m_grid->currentIndex();
    if (!index.isValid() || !editable(index.row(), index.column()))
        return;
    m_box->setGeometry(m_grid->visualRect(index));
    m_box->show();
    m_box->raise();
    // item() is dereferenced unchecked, so every editable cell must hold an item.
    m_box->setText(m_grid->item(index.row(), index.column())->text());
    m_box->selectAll();
    m_box->setFocus();
}

void GridCellEditor::close(int rowStep, int columnStep)
{
    m_box->hide();
    moveCell(rowStep, columnStep);
    m_grid->setFocus();
}

void GridCellEditor::moveCell(int rowStep, int columnStep)
{
    // The row is clamped to the existing rows and the column to 0..lastColumn. For example, Down
    // on the last of 5 rows gives 5, which clamps back to 4. With no rows the row clamps to 0.
    const int row = std::clamp(m_grid->currentRow() + rowStep, 0, std::max(0, m_grid->rowCount() - 1));
    const int column = std::clamp(m_grid->currentColumn() + columnStep, 0, m_lastColumn);
    m_grid->setCurrentCell(row, column);
}

bool GridCellEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == m_grid)
            return gridKey(key);
        if (watched == m_box)
            return editorKey(key);
    }
    // Losing the focus hides the box without moving the cell; its text has already gone out
    // through edited.
    if (watched == m_box && event->type() == QEvent::FocusOut)
        m_box->hide();
    // Qt hands the focus of a hidden box on through its parents, which the grid takes as Tab and
    // moves its current cell: the grid takes the focus first, so the cell stays where it stood.
    if (watched == m_box && event->type() == QEvent::Hide && m_box->hasFocus())
        m_grid->setFocus();
    return QObject::eventFilter(watched, event);
}

bool GridCellEditor::gridKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    // Handled keys return true, so the grid's own key handling does not act on them as well.
    case Qt::Key_Enter: open(); return true;
    case Qt::Key_Delete: {
        QTableWidgetItem *item = m_grid->currentItem();
        if (item && editable(item->row(), item->column())) {
            item->setText(QString());
            // The box is not involved here, so edited does not fire; emptied is the screen's only
            // notice.
            Q_EMIT emptied(item->row(), item->column());
        }
        return true;
    }
    case Qt::Key_Down: moveCell(1, 0); return true;
    case Qt::Key_Up: moveCell(-1, 0); return true;
    case Qt::Key_Right: moveCell(0, 1); return true;
    case Qt::Key_Left: moveCell(0, -1); return true;
    default: return false;
    }
}

bool GridCellEditor::editorKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    // On the last row the clamp in moveCell keeps the current cell where it is.
    case Qt::Key_Down: close(1, 0); return true;
    case Qt::Key_Up: close(-1, 0); return true;
    case Qt::Key_Right:
        // Returning false lets the line edit move the caret; the editor closes only when the caret
        // already stands at the end.
        if (m_box->cursorPosition() != m_box->text().size())
            return false;
        close(0, 1);
        return true;
    case Qt::Key_Left:
        // Same rule for Left: the editor closes only when the caret is at the start, otherwise the
        // line edit moves the caret.
        if (m_box->cursorPosition() != 0)
            return false;
        close(0, -1);
        return true;
    default: return false;
    }
}
