#pragma once
// "Multi-table Seating": every table of one tournament as a header above a grid of its seats,
// kept current while the chart is the active window. From it the director reaches the desks of a
// seat and of a table through the main window's pop-ups, moves, swaps and busts players, searches
// for a player, and opens Tournament Info, the Seating Matrix and the tables screen.

#include "screens/screens.h"
#include "seating/seatingchart.h"
#include "values/mMain.h"

#include <QList>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;
class ScrolledWindow;
class SeatGrid;

class fSeatingChartMulti : public QWidget, public ActivatedScreen, public MultiSeatingChart {
    Q_OBJECT
public:
    explicit fSeatingChartMulti(QWidget *parent = nullptr);

    void ScreenActivated() override;
    void MovePlayer(int tableIndex, const QString &playerName, int receiptNumber, int seatNumber,
                    const QString &playerNumber) override;
    void Bust(int tableIndex, int seatNumber) override;

    void FillChartTournamentCombo();
    // Runs BuildMultiChart at the next turn of the event loop; the requests of one turn make one
    // rebuild, with the argument of the last.
    void RequestRebuild(bool scrollToTop);
    // Shows the chart's tournament as the database holds it now. Only the tables that changed are
    // drawn again.
    void BuildMultiChart(bool scrollToTop);
    void SetMovePointer(bool normal);
    void SearchSeatedPlayer();
    void ShowMultiTablePopup(int tableIndex);
    void Command1_Click();

    // The number of tables shown: headers and grids 1 to TableCount.
    int TableCount() const { return static_cast<int>(Label.size()) - 1; }

    qint64 ChartTournamentId = 0;
    bool AutoRefresh = false;
    bool PendingScrollToTop = false;
    bool TournamentClosed = false;
    int SeatsPerTable = 0;
    QString TournamentType;
    int HighlightTable = -1;
    int HighlightRow = 0;
    bool MoveByDoubleClick = false;
    // The pending move: the first seat of a move; none while MoveSourceTableId is 0.
    QString MoveSourceTable;
    int MoveSourceSeat = 0;
    QString MoveSourceName;
    qint64 MoveSourceReceipt = 0;
    qint64 MoveSourceTableId = 0;
    QString MoveSourceNumber;

    QGroupBox *FramePlus2;
    QLabel *lblTourny;
    QComboBox *cMultitable;
    QCheckBox *Check1;
    QPushButton *Command6, *Command5, *Command3, *Command4, *Command2, *Command1;
    QWidget *picContainer;
    ScrolledWindow *ScrollableContainer1;
    QList<QLabel *> Label;   // element 0: the invisible template header
    QList<SeatGrid *> List;  // element 0: the invisible template grid
    QLabel *l2;
    QTimer *Timer1;
    QTimer *Timer2;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void layOut();
    void tournamentChosen();
    void listAllClicked();
    void timer2Tick();
    void startAutoRefresh();
    void showTournament(const ChartData &chart);
    void showTables(const QList<TableRow> &tables);
    void addTable();
    void removeTablesFrom(int index);
    bool placeTable(int index, int columns);
    int chartColumns() const;
    void setHighlight(int table, int row);
    void clearHighlight();
    void seatReleased(int tableIndex, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int row);
    void showSeatPopup(int tableIndex, const ChartSeatRow &seat);
    void seatDoubleClicked(int tableIndex, int row);
    void seatFocusLost(int tableIndex);
    void forgetPendingMove();
    void openTablesScreen(HandOver::Action action, bool hideSeatingMatrix);

    // The connection the refreshes read on while the chart is in front: opening one for every
    // refresh would cost more than the reading on a server.
    db::Connection &readConnection();
    std::optional<db::Connection> m_connection;
    db::ConnectionSettings m_connectionSettings;

    QList<TableRow> m_tables;  // the tables shown, entry i - 1 for chart position i
    bool m_allowRebuy = false;
    bool m_allowAddon = false;
    bool m_searching = false;
    bool m_rebuildHeld = false;  // a rebuild was requested while the search held them off
    // A rebuild is reading: it may wait on the server while the program draws, and one asked for
    // meanwhile runs after it, not inside its wait.
    bool m_building = false;
};
