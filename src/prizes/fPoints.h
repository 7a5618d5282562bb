#pragma once
// "Points": the points list of one points tournament. Places are added with "&OK" and their
// points typed in the grid, each accepted edit stored at once and capped so the list never
// exceeds the tournament's total; "&Auto" replaces the list by a structure of the points template
// for a number of players, and "&Clear List" empties it while no place is awarded. An awarded
// place is shown but cannot be edited. Senders may hand a tournament over in HandOverSelection.

#include "formkit/formkit.h"
#include "prizes/gridsaves.h"
#include "prizes/pointslist.h"
#include "screens/screens.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

class fPoints : public QWidget, public ActivatedScreen {
    Q_OBJECT
public:
    fPoints();

    void ScreenActivated() override;
    void FillList();
    void ShowPointsList();
    void AddPointsPlaces();
    void ClearPointsList();
    void ApplyPointsTemplate();
    // The balance recomputed from the grid, then the row stored.
    void UpdateGridAmts(int row);
    // Stores the grid's row (see UnsavedGridEdits); when the database refuses it, the list is shown
    // as stored.
    void SaveGrid(int row);

    qint64 TournamentId = 0;
    PointsTournament Tournament;
    QList<PointsPlace> Places;
    qint64 Balance = 0;

    QGroupBox *FramePlus4;
    QListWidget *lstMultitable;
    QLabel *Label19, *Label13, *Label14, *Label15, *Label8, *Label11, *Label2;
    QTableWidget *Grid;
    QLineEdit *Text1, *Text2;
    QPushButton *Command1, *Command2, *Command3;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    WriteStatus savePlace(const PointsPlaceSave &place);
    UnsavedGridEdits<PointsPlaceSave> m_unsavedPlaces{[this](const PointsPlaceSave &place) { return savePlace(place); }};
    // Before the list is read afresh or acted on: false while a typed edit cannot be saved yet.
    bool editsSaved();
    // The tournament highlighted in the list (0: none) shown, once no typed edit waits.
    void showTournament(qint64 id);

    void showStatus();
    void showGrid();
    void showBalance();
    void applyEdit(int row, int column, const QString &text);
    // Asks whether the total should follow a smaller list and sets it when told to.
    void adjustTotal(qint64 listTotal);
};
