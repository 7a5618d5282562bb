#pragma once
// Driving the grid of a list screen or picker as a user does: reading a column as shown,
// clicking rows and column headings, the task pane's items, and typing into an edited grid.

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace testsupport {

// The texts of one column as shown, top to bottom.
inline QStringList ShownColumn(const QTableView *grid, int column)
{
    QStringList texts;
    const QAbstractItemModel *model = grid->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

// A double-click as the window system delivers it: press, release, double-click, release.
inline void DoubleClick(QWidget *widget, QPoint point)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, point);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, point);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, point);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, point);
}

inline QPoint HeadingPoint(const QTableView *grid, int column)
{
    const QHeaderView *header = grid->horizontalHeader();
    return QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
}

inline void ClickHeading(QTableView *grid, int column, bool twice = false)
{
    QWidget *headings = grid->horizontalHeader()->viewport();
    if (twice)
        DoubleClick(headings, HeadingPoint(grid, column));
    else
        QTest::mouseClick(headings, Qt::LeftButton, {}, HeadingPoint(grid, column));
}

inline void ClickRow(QTableView *grid, int row, bool twice = false)
{
    const QPoint centre = grid->visualRect(grid->model()->index(row, 0)).center();
    if (twice)
        DoubleClick(grid->viewport(), centre);
    else
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
}

// A click on the task pane's item of this key ("add", "edit", "delete").
inline void ClickTask(QWidget &screen, const char *key)
{
    QTest::mouseClick(screen.findChild<QToolButton *>(QString::fromLatin1(key)), Qt::LeftButton);
}

// The grid's window made the active one, as a user's click does, with the grid's focus on the cell
// given: the keys typed next go where the window system sends them. False when the window could
// not be made active.
[[nodiscard]] inline bool FocusCell(QTableWidget *grid, int row, int column)
{
    QApplication::setActiveWindow(grid->window());
    if (!QTest::qWaitForWindowActive(grid->window()))
        return false;
    grid->setFocus();
    grid->setCurrentCell(row, column);
    return true;
}

// Enter, the keys and Enter, each to the widget that has the focus: an edit typed in the current
// cell of an edited grid, as a user goes down a column.
inline void EnterInCell(const QString &keys)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), keys);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

}  // namespace testsupport
