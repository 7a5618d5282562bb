#pragma once
// The prize list of a game (a multi-table tournament or a single table): the pool worked out from
// the journal, the places in `prizes`, and the arithmetic of the prize grid. The screens only show
// what these hand back and pass on what was typed.
//
// A place is paid while its player_id is not 0. Every change is a write operation of the prize
// pool screens (level 2). Clearing the list and the automatic split re-check for paid places in
// their session, so a prize paid on another workstation meanwhile is never deleted; the grid is
// saved in one session, and a place paid since the grid read it is left as it is.

#include "database/database.h"
#include "database/writeoperation.h"
#include "values/actor.h"
#include "values/currency.h"

#include <QList>
#include <QTime>
#include <QString>

// The level that keeps prize lists (that of the prize-pool menu items): every change of a list,
// and the results desk's way to the prize-pool screens, need it.
inline constexpr AccessLevel PrizeListLevel = AccessLevel::Supervisor;

// The game a prize list belongs to: a tournament (tournamentId) or a single table (singleTableId).
struct PrizeGame {
    qint64 tournamentId = 0;
    qint64 singleTableId = 0;
    QString eventName;
    QString tableName;  // the single table's name; empty for a tournament

    bool isSingleTable() const { return singleTableId != 0; }
    bool isChosen() const { return tournamentId != 0 || singleTableId != 0; }
};

// One row of `prizes`.
struct PrizePlace {
    qint64 id = 0;
    qint64 place = 0;
    Currency amount;
    Currency percent;
    qint64 playerId = 0;
    QString playerName;
    qint64 transactionNo = 0;

    bool isPaid() const { return playerId != 0; }
};

// The status panel and pool of a tournament.
struct TournamentPool {
    bool found = false;
    QString eventName;
    qint64 tables = 0;
    qint64 seatsPerTable = 0;
    qint64 entries = 0;
    Currency totalCollected;
    Currency guarantee;
    Currency contribution;    // Null counts as 0
    Currency fppDeduction;    // only in the style "OTHER"
    Currency netEntries;      // receipts, rebuys and add-ons (counted ones too) net of their fees
    Currency shortfall;       // what the guarantee tops up; 0 when it does not
    Currency pool;            // what the places share

    qint64 seatsAvailable() const { return tables * seatsPerTable - entries; }
};

TournamentPool CalculateTournamentPool(db::Connection &connection, qint64 tournamentId, const QString &systemStyle);

// The status panel and pool of a single table: its receipts net of their fees, less the
// frequent-player deduction; no rebuys, add-ons, contribution or guarantee.
struct SingleTablePool {
    bool found = false;
    QString name;
    QString eventName;
    QTime time;
    qint64 seats = 0;
    qint64 entries = 0;
    Currency buyIn;
    Currency pool;

    qint64 seatsAvailable() const { return seats - entries; }
    Currency totalCollected() const { return buyIn * entries; }
};

SingleTablePool CalculateSingleTablePool(db::Connection &connection, qint64 tableId, const QString &systemStyle);

// The fixed split of a single table: 50, 30 and 20 percent above 6 entries, else 65 and 35.
QList<Currency> SingleTableSplit(qint64 entries);

// A percentage of a total, rounded half up to two decimals; 0 when the total is 0.
Currency PercentOf(Currency total, Currency amount);
// The prize of a percentage of the pool: whole units, rounded half up.
Currency PrizeOfPercent(Currency pool, Currency percent);
// An amount rounded half up to a multiple of step (10 or 100); other steps keep it.
Currency RoundToStep(Currency amount, int step);

// The places of a game in place order.
QList<PrizePlace> LoadPrizePlaces(db::Connection &connection, const PrizeGame &game);

// The grid's figures: the places with the pool's balance and the percentage left.
struct PrizeGrid {
    Currency pool;
    QList<PrizePlace> places;
    Currency balance() const;
    Currency percentLeft() const { return PercentOf(pool, balance()); }
    // An amount was edited: every percentage follows its amount.
    void percentsFromAmounts();
    // A percentage was edited (or the split wrote them): every amount follows its percentage,
    // rounded to step when it is 10 or 100, and then the percentages follow the rounded amounts.
    void amountsFromPercents(int step = 0);
    // The automatic split's remainder: a negative balance, or any balance with no step, goes onto
    // the last place (amount and percentage), so the balance ends at 0.
    void settleRemainder(int step);
    // The largest an edited cell may take: what is left plus the cell's own value.
    Currency amountCap(int row) const { return balance() + places.at(row).amount; }
    Currency percentCap(int row) const { return percentLeft() + places.at(row).percent; }
};

enum class PrizeListRefusal { None, NotAllowed, PrizeGiven, NoPlaces };

// The prize grid as edited, its places with the player each had when the grid read them.
struct PrizeGridSave {
    Actor actor;
    PrizeGame game;
    QList<PrizePlace> places;
};

// Stores place, amount and percent of each place by its row id (single tables: amount and percent)
// in one session, trying the lock once (LockWait::TryOnce): NotLocked while another workstation
// holds it. A place whose player is no longer the one the grid read (paid since) is left as it is;
// the value lists the numbers of those places.
WriteOutcome<QList<qint64>, PrizeListRefusal> SavePrizeGrid(const PrizeGridSave &save);

// Appends open places after the game's last one until it has `places` rows.
WriteOutcome<Nothing, PrizeListRefusal> AddPrizePlaces(const Actor &actor, const PrizeGame &game, Currency pool,
                                                       qint64 places);
// Deletes the game's places while none is paid.
WriteOutcome<Nothing, PrizeListRefusal> ClearPrizeList(const Actor &actor, const PrizeGame &game);
// What the split does with the balance its whole amounts leave: a tournament's goes onto the last
// place (see PrizeGrid::settleRemainder), a single table's stays shown as the balance.
enum class Remainder { OnLastPlace, LeftShown };

// Replaces the game's places by the split of the percentages: places 1..n with their amounts of
// the pool rounded to step (0, 10 or 100) and the remainder as told; refused while a place is paid.
WriteOutcome<Nothing, PrizeListRefusal> ApplyPrizeSplit(const Actor &actor, const PrizeGame &game, Currency pool,
                                                        const QList<Currency> &percents, int step,
                                                        Remainder remainder = Remainder::OnLastPlace);

// The line telling of places left as they were because they were paid meanwhile.
QString PaidMeanwhileText(const QList<qint64> &places);
// The refusals' texts.
QString ClearRefusedText();   // "Cannot clear list because a prize has been given."
QString SplitRefusedText();   // "Cannot apply prize pool because a prize has been given."
