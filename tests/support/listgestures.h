#pragma once
// Driving a list of items as a user does: a press on one item dragged onto another and released
// there, and a Ctrl+click.

#include <QListWidget>
#include <QTest>

namespace testsupport {

inline QPoint ItemCentre(const QListWidget &list, int row)
{
    return list.visualItemRect(list.item(row)).center();
}

// The mouse pressed on one item, moved onto the other with the button held, and released there.
inline void DragAcross(QListWidget &list, int fromRow, int toRow)
{
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, ItemCentre(list, fromRow));
    QTest::mouseMove(list.viewport(), ItemCentre(list, toRow));
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, ItemCentre(list, toRow));
}

inline void CtrlClick(QListWidget &list, int row)
{
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, ItemCentre(list, row));
}

}  // namespace testsupport
