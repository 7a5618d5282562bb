#pragma once
// "Multi / Seats & Tables": the child window in which the director lays out a tournament's tables.
// Two views share it: the tables view (the open tournaments, the status panel of the one chosen,
// adding tables) and the Seating Matrix, in which seats are reserved. Senders hand a table action
// on a tournament over in HandOverSelection: add tables, add a seat, close, rearrange (the Seating
// Matrix), or delete with the table name to offer.

#include "screens/screens.h"
#include "seating/tournamentstatus.h"
#include "seating/tournamenttables.h"

#include <QList>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTimer;

class fAddTablesMulti : public QWidget, public ActivatedScreen {
    Q_OBJECT
public:
    explicit fAddTablesMulti(QWidget *parent = nullptr);

    // Every activation: the list and the status anew, then the handed-over action, if any.
    void ScreenActivated() override;

    // Each false when it could not read (the failure shown).
    bool FillList();
    bool ShowTournamentStatus();
    void AddTablesFromList();
    void AddSeatToEachTable();
    void CloseTournament();
    // Asks for the table to delete, offering the name given.
    void DeleteTournamentTable(const QString &offeredName = {});
    void ShowSeatingMatrix();
    void RefreshSeatingMatrix(bool scrollToTop);
    void FillSeatingMatrix(bool scrollToTop);
    // A click on the matrix's cell at the row and column (row 0 the seat numbers, column 0 the
    // table names).
    void ToggleSeatReservation(int row, int column);
    void CancelSeatingMatrix();

    qint64 SelectedTournamentId = 0;
    bool OpenedForMatrix = false;  // loaded for the matrix: its Cancel closes the screen
    QList<qint64> MatrixTableIds;  // entry k: the table of matrix row k (entry 0 unused)

    // The tables view.
    QGroupBox *FramePlus3;
    QListWidget *lstMultitable;
    QGroupBox *FramePlus1;  // "Status"
    QLabel *Label17, *Label26, *Label13, *Label14, *Label8, *Label9, *Label25, *Label2, *Label1, *Label16, *Label3,
        *Label10;
    QPushButton *Command2, *Command4, *Command3, *Command5, *Command6;
    QGroupBox *fMulti;  // "Add New Tables"
    QLineEdit *Text4;
    QPushButton *Command1;
    // The Seating Matrix view.
    QGroupBox *fraSeatingMatrix;
    QLabel *Label18;
    QTableWidget *flxSeatGrid;
    QWidget *FramePlus2;  // the legend
    QLabel *Label20, *Label22, *Label24;  // vacant, reserved, occupied
    QPushButton *Command8, *Command7, *cmdCancelSeatingMatrix;
    QTimer *Timer2;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildTablesView();
    void buildStatusPanel();
    void buildSeatingMatrix();
    // The list and the chosen tournament read anew; false when either could not be (the failure
    // shown once, and no tournament shown).
    bool readTournaments();
    void dispatchHandOver();
    void showTablesView();
    bool selectTournament(qint64 id);
    // The panel shows no tournament, and no command acts on the one shown before.
    void forgetTournament();
    void showStatus();
    QString shownTitle() const;
    bool confirmAddSeat();
    void addSeatToEachTable();
    int shownSeatsPerTable() const;
    // The shown tournament's tables into the grid below its seat numbers, and the legend's counts.
    void fillMatrixRows(int seats);
    void timerTick();
    void startTimer2();
    void layOut();
    // Says what a refused or failed command needs said; true when it was done.
    template <typename Value>
    bool reportOutcome(const WriteOutcome<Value, TablesRefusal> &outcome);
    void showRefusal(const Refusal<TablesRefusal> &refusal);
    // What a refusal tells; empty for one refused without a word.
    static QString refusalText(const Refusal<TablesRefusal> &refusal);
    // Whatever stopped a list of names before its end: why, the tables added and those not added.
    void tellWhereTheListStopped(const TablesAdded &result);

    // The tournament the status panel shows, as read (found); none until the chosen one is read.
    qint64 m_shownId = 0;
    TournamentStatus m_shown;
};
