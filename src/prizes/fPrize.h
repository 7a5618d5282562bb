#pragma once
// "Results": the desk at which a place of a game is awarded to a player. The cashier finds the
// player by number (or picks him), chooses one of his tournaments or single tables that still has
// an open place, chooses the place and pays it (prizes/prizepayment.h); the prize slip is printed
// with the drawer kick and the desk cleared. A seat pop-up hands the receipt of the seat's
// buy-in over in HandOverSelection: the desk then loads that player and that game by itself.
// "&Edit Prize Pool" hands the chosen game to its prize-pool screen, for those who keep prize lists.

#include "desk/deskplayer.h"
#include "desk/deskscreen.h"
#include "prizes/resultsdesk.h"
#include "values/currency.h"
#include "values/handover.h"

#include <QList>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class fPrize : public DeskScreen, public DeskPlayerControls {
    Q_OBJECT
public:
    explicit fPrize(QWidget *parent = nullptr);

    void UpdateDisplay();
    void ClearDisplay();
    void ProcessPrize();

    // The chosen game and place.
    qint64 GameTournamentId = 0;
    qint64 GameTableId = 0;
    bool IsSingleTable = false;
    qint64 PrizePlaceId = 0;
    qint64 PointsPlaceId = 0;

    QGroupBox *FramePlus4;  // "Results"
    DeskPlayerPanels *player;  // the number box, OK, Search, the name and Player Activity
    QComboBox *cMultiTable, *cSingleTable;
    QLabel *lHead, *Label12, *Label6, *lCash, *Label4, *lPoints;
    QComboBox *Combo1;
    QPushButton *cClear, *cReceipt, *cEditPrizePool;

protected:
    // Every activation: cleared, then a handed-over receipt number taken.
    void Activated() override;

private:
    void buildControls();
    void resetChoice();
    void forgetGames();
    void gameChosen(bool singleTable);
    void showPlaces(const QString &head, const QList<DeskPlace> &places);
    void placeChosen();
    void editPrizePool();
    void takeHandOver();
    // The player's games listed, the game given chosen where it is one of them.
    void showPlayerGames(const HandOver &game);

    QList<DeskPlace> m_places;  // Combo1's entries
};
