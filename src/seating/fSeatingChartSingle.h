#pragma once
// "Single-table Seating": the live picture of one gaming day's single tables. Each table has a
// header (name, start time, entry cost; coloured open or closed) and a grid of its seats. A right
// click on a header or on an occupied seat shows the main window's pop-up for it; the chart itself
// only reads. It rebuilds itself every RefreshInterval milliseconds while it is the screen the
// user works in.

#include "screens/screens.h"

#include <QDate>
#include <QList>
#include <QWidget>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;
class ScrolledWindow;
struct TableRow;

class fSeatingChartSingle : public QWidget, public ActivatedScreen {
    Q_OBJECT
public:
    explicit fSeatingChartSingle(QWidget *parent = nullptr);

    void ScreenActivated() override;

    // Rebuilds every header and grid; scrollToTop false keeps the scroll position.
    void BuildSingleChart(bool scrollToTop);
    // Whether the picker's date differs from the one the chart shows.
    bool DateChanged() const;
    // A mouse button released over grid index at the row (-1: below the last seat).
    void SeatClicked(int index, int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                     const QPoint &globalPos);
    // A right click on header index.
    void ShowSingleTablePopup(int index, const QPoint &globalPos);

    QGroupBox *FramePlus2;
    QLabel *Label1;  // "Date:"
    QDateEdit *DTPicker1;
    QCheckBox *Check1;  // "Show Closed"
    QLabel *l1, *l3, *l4;  // "Legend:", "OPEN", "CLOSED"
    QPushButton *Command3, *Command1, *Command2;  // "&Add Table", "&Refresh", "&Cancel"
    QWidget *picContainer;
    ScrolledWindow *ScrollableContainer1;
    // Element 0 of each is the hidden template; table i has the header Label[i] and the grid List[i].
    QList<QLabel *> Label;
    QList<QTableWidget *> List;
    QTimer *Timer1;

    int TableCount = 0;
    bool AutoRefresh = false;
    int HighlightTable = -1;  // the grid whose seat is highlighted; -1 none
    int HighlightRow = 0;
    QDate ShownDate;  // the date of the last build

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void addTable(int index, int columns, const TableRow &table);
    void unloadTables();
    void clearHighlight();
    void highlight(int index, int row);
    void restoreScroll(int horizontal, int vertical);
    void timerTick();
    void pickerEvent();
    void layOut();
};
