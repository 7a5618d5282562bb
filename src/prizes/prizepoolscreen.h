#pragma once
// What the two prize-pool screens share: the list of games on the left, the Status panel that each
// fills with its own lines, the Payout panel with the balance and the percent left, and the Prizes
// panel with the grid of places, its cell editor and the buttons "&OK" (more places), "&Auto" and
// "&Clear List". Every accepted edit is stored at once (prizes/prizepool.h).

#include "formkit/formkit.h"
#include "prizes/gridsaves.h"
#include "prizes/prizepool.h"
#include "screens/screens.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

// A money figure of the Status panel: the currency symbol and whole units with separators.
QString StatusMoney(Currency amount);

class PrizePoolScreen : public QWidget, public ActivatedScreen {
    Q_OBJECT
public:
    void AddPrizePlaces();
    void ClearPrizeList();

    PrizeGame Game;
    PrizeGrid Grid;
    int RoundingStep = 0;  // 10 or 100 while the automatic split rounds the amounts

    QGroupBox *Frame1;
    QListWidget *GameList;
    QGroupBox *StatusPanel;
    QLabel *Label19;  // the heading of the Status panel
    QLabel *Label11, *Label2;
    QTableWidget *GridView;
    QLineEdit *Text1;
    QLineEdit *Text2;
    QPushButton *Command1, *Command2, *Command3;

protected:
    // placeEditable: whether a typed Place is stored (a single table's places keep their numbers).
    PrizePoolScreen(const QString &name, const QString &caption, const QString &panelCaption, const char *listName,
                    bool placeEditable);

    // The game highlighted in the list; 0: none, and the screen holds none.
    virtual void GameChosen(qint64 id) = 0;
    // "&Auto".
    virtual void ApplySplit() = 0;

    // A caption and its value label on a line of the Status panel; the caption gets captionName.
    QLabel *StatusLine(const char *name, const QString &caption, int row, const char *captionName = "");
    // Fills the list afresh with the games the statement reads (id, date, time and the name and
    // price columns) as event lines, the id as item data; in the statement's order, or reversed.
    void FillGames(const QString &statement, const QVariantList &params, const QString &nameColumn,
                   const QString &priceColumn, bool reversed);
    // Before a game is read the screen holds none, so that no button acts on the game shown before
    // when the read fails.
    void ForgetGame();
    // The game's places read afresh into the grid with the pool; from then on the screen holds the game.
    void ShowPlaces(db::Connection &connection, const PrizeGame &game, Currency pool);
    // The questions before a split replaces the list: refused with the no-balance message while
    // the pool is 0, on Cancel of the confirmation, and while a place is paid.
    bool SplitMayReplaceList();
    // The game is shown again after a change of its list.
    virtual void Recalculate() = 0;
    // Before the places are read afresh or the list acted on: false while a typed edit cannot be
    // saved yet (see UnsavedGridEdits), and the caller stops.
    bool EditsSaved();

    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The game highlighted in the list (0: none) chosen, once no typed edit waits.
    void showGame(qint64 id);
    void showGrid();
    void showBalance();
    void applyEdit(int row, int column, const QString &text);
    // The whole grid in one save (see UnsavedGridEdits); places paid meanwhile are told and shown.
    WriteStatus saveGrid(const PrizeGridSave &grid);
    UnsavedGridEdits<PrizeGridSave> m_unsavedGrid{[this](const PrizeGridSave &grid) { return saveGrid(grid); }};

    bool m_placeEditable;
    QList<QLabel *> m_statusValues;  // the Status panel's figures, made by StatusLine
};
