#pragma once
// The buy-in sale behind the desk's Pay button: the seat and entry checks, the table and seat
// choice, and the sale itself in one write session (receipt number, seat slot, player, tournament,
// journal row, qualifier and the ledger posting). No screen is needed: the desk hands over what it
// shows as plain values, asks the questions the checks find before the sale, and prints and shows
// what a committed sale hands back.

#include "database/database.h"
#include "database/writeoperation.h"
#include "desk/receiptslip.h"
#include "values/currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <variant>

// What the cashier chose on the desk, and the site's settings the sale needs.
struct BuyInSale {
    Actor actor;                  // 1 may sell
    qint64 tournamentId = 0;      // the tournament sold, or the desk's last one for a single table
    qint64 singleTableId = 0;     // the single table sold; 0 = a tournament sale
    Currency entryCost;           // the listed price: the stored one in whole units
    bool duplicatesAllowed = false;
    bool payWithPoints = false;   // "Use FPP" ticked
    qint64 playerId = 0;
    QString playerName;           // first name, one blank, last name, as the desk shows it
    QString playerNumber;         // the number box's text
    qint64 qualifierId = 0;       // 0 = none
    QString paymentType;          // the caption of the chosen payment option, markers removed
    // Manual seating: the table and seat the cashier picked; 0 = the sale chooses.
    qint64 chosenTableId = 0;
    int chosenSeat = 0;

    // The site's settings.
    QString venueName;
    bool useFpp = false;
    Currency fppPercent;
    Currency fppValue;
    bool stopSingleTableDuplicate = false;

    bool isSingleTableSale() const { return singleTableId != 0; }
    // What the player pays, worked out afresh for every Pay: nothing when paid with points.
    Currency saleAmount() const { return payWithPoints ? Currency() : entryCost; }
    // The player number "1" stands for a walk-in: no entry check applies to it.
    bool skipsEntryChecks() const { return playerNumber == QLatin1String("1"); }
};

struct TableRow;

// The seat of an automatic choice on the table: up to as many random draws as the table has seats,
// then the first vacant seat in order; 0 when no seat is vacant.
int PickVacantSeat(const TableRow &table);

// The sale's settings from the shared variables, for the desk.
void FillBuyInSettings(BuyInSale &sale);

// The guards of Pay, in order: the message of the first that fails, or empty.
QString BuyInGuardMessage(bool eventChosen, qint64 playerId, bool eventListsEnabled);

// Whether the chosen event has a free seat, read without writing: the message that stops the
// sale ("No tables have been setup for this tournament", "No seats are available" with the
// reserved seats), or empty.
QString CheckBuyInSeats(db::Connection &connection, const BuyInSale &sale);

// The player's earlier entries that stand against this one, in the order they are asked about:
// the same event ("Player is already seated." with the table and seat), a single table earlier
// the same calendar day while the site forbids it, and each tournament of the same flight. With
// duplicates off the first one refuses the sale; with duplicates on each is a question. Empty for
// the player number "1".
QStringList EntryFindings(db::Connection &connection, const BuyInSale &sale);
// A finding asked as a question, with OK and Cancel.
QString EntryQuestion(const QString &finding);

// Whether a points payment is offered: a point value above 0 and a balance that covers the price.
bool PointsCover(qint64 balance, Currency price, Currency fppValue);

// The points a sale earns or pays (negative) and the money value of points earned.
struct FppOutcome {
    qint64 points = 0;
    Currency fee;
};
FppOutcome ComputeFpp(const BuyInSale &sale);

// Why a sale was refused. The seat refusals are told under the desk's caption "Receipt".
enum class BuyInRefusal {
    NotAllowed,
    Guard,          // a guard of Pay failed
    EventClosed,    // the tournament or single table was closed or removed
    AlreadyEntered, // an entry check found an earlier entry (duplicates off)
    QualifierUsed,
    PointsShort,    // the balance no longer covers a points payment
    PlayerGone,
    SeatTaken,      // "Seat has just been sold! Please try again."
    LastSeatSold,   // "Last seat has just been sold!"
    NoSeat,         // "Could not allocate a seat! Please try again."
};

// What a committed sale hands back: its slip, which also gives the seat message (a single table's
// event name is "SIT-&-GO"), and the seat's table.
struct SoldBuyIn : BuyInSlip {
    qint64 tableId = 0;
    bool manualSeating = false;
    bool slipWanted = true;  // a single table, or a tournament that prints receipts
};

using BuyInResult = WriteOutcome<SoldBuyIn, BuyInRefusal>;

// Sells the entry. Checks the caller's access, then in one write session checks again what the
// desk checked (event still open, qualifier unused, points still enough, and with duplicates off
// the earlier entries), chooses the table and seat (or re-checks the picked one), takes the
// receipt number and writes every row and the ledger posting, and commits. The seat writers keep
// the tables' used-seat counts; the sale recounts them only when they say the tournament has no
// room or the chosen table's count differs from its seats. Shows no message box but the lock's own.
BuyInResult SellBuyIn(const BuyInSale &sale);

struct TournamentRecord;

// Where an entry is sold and how it is booked. The desk's sale takes every default; the
// registration import names its differences.
struct EntryBooking {
    const TournamentRecord *tournament = nullptr;  // none: a single-table entry
    const TableRow *table = nullptr;
    int seat = 0;
    // The drawer takes the money of a desk sale; imported entries were paid elsewhere.
    bool postToDrawer = true;
    // An imported entry is booked on the tournament's day and time, when it was played, not
    // when the file was read.
    bool onEventDay = false;
};

enum class EntryRefusal { SeatTaken, PlayerGone };

struct SoldEntry {
    qint64 receiptNo = 0;
    qint64 fppBalance = 0;  // the player's balance after the sale
};

// Sells the entry in the session, on rows the caller has checked: takes the receipt number and
// the seat (refused when another took it meanwhile), adds to the player's and the tournament's
// totals, writes the "Receipt" row, marks the qualifier used and posts the money to the drawer.
std::variant<SoldEntry, EntryRefusal> SellEntry(WriteSession &session, const BuyInSale &sale,
                                                const EntryBooking &booking);

// The seat allocation message shown instead of a slip when receipts are not printed.
QString SeatAllocationMessage(const QString &playerName, const QString &tableName, int seatNo);
