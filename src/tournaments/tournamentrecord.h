#pragma once
// A tournament's row and the work behind the tournament dialog: reading the row, the lists the
// dialog offers, the field locks, the checks, and the save under the write lock with the copy
// onto the tournament's buy-in rows and the reopening of its linked tournament. No screen is
// needed: the dialog hands its entries over as plain values and shows what comes back.

#include "database/writelock.h"
#include "database/writeoperation.h"
#include "values/currency.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

// The three kinds of tournament; only a chip-count event behaves differently elsewhere.
namespace tournamenttype {
inline const QString Cash = QStringLiteral("Cash");
inline const QString Satellite = QStringLiteral("Satellite");
inline const QString ChipCount = QStringLiteral("Chip Count");
}  // namespace tournamenttype

// A tournament row. A new record holds the defaults of a new tournament except its date, venue
// and points series, which the dialog fills.
struct TournamentRecord {
    qint64 id = 0;
    QString eventName;  // as typed, blanks kept
    QDate date;
    QTime time = QTime(18, 0);
    QString venue;
    qint64 venueId = 0;  // read only: the rebuy and chip-count rows carry it
    QString type = tournamenttype::Cash;
    int tables = 0;
    int seatsPerTable = 8;
    Currency buyIn, adminFee, otherFee;        // entry cost and the fees within it
    Currency reBuy, rebuyAdmin, rebuyOther;    // a rebuy
    Currency addon, addonAdmin, addonOther;    // an add-on
    Currency prizeGuarantee, prizeContribution;
    bool allowRebuy = false;  // Null reads false
    int reBuyRound = 0;       // most rebuys per player; 0 = unlimited
    bool allowAddon = false;  // Null reads false
    int addonNo = 0;          // most add-ons per player; 0 = unlimited
    bool nonCash = true;
    bool duplicate = false;
    bool printReceipt = true;
    bool manualSeating = false;
    qint64 points = 0;       // entry points
    qint64 totalPoints = 0;  // above 0: a points tournament
    qint64 pointstype = 0;   // the points series
    Currency totalCollected;
    int noOfEntries = 0;
    bool closed = false;  // Null reads as closed
    qint64 flightId = 0;  // the linked tournament; 0 = none
};

// The tournament with this id, or none.
std::optional<TournamentRecord> ReadTournament(db::Connection &connection, qint64 id);
// The tournament on the current row of a query that selects the row's every column.
TournamentRecord TournamentFrom(const db::Query &row);

// The venues the tournaments name, each once.
QStringList TournamentVenues(db::Connection &connection);
// The points series: id and name, in the order of their ids.
QList<QPair<qint64, QString>> PointsSeries(db::Connection &connection);

// What rows that already exist lock in the dialog: buy-ins lock the entry cost and its fees,
// rebuys "Allow rebuy", add-ons "Allow add-on" (any of the three the type), tables the seats per
// table. Cancelled buy-ins lock nothing.
struct TournamentLocks {
    bool hasReceipts = false;
    bool hasRebuys = false;
    bool hasAddons = false;
    bool hasTables = false;
};
TournamentLocks ReadTournamentLocks(db::Connection &connection, qint64 tournamentId);

// A price of 0 carries no fees: its admin and other fee become 0.
void ZeroFeesOfZeroPrices(TournamentRecord &tournament);

// The checks of the dialog, in their order; each failing check gives one line beginning "- ".
QStringList ValidateTournament(const TournamentRecord &tournament);

struct TournamentSave {
    Actor actor;  // 2 may add and edit tournaments
    bool adding = false;
    TournamentRecord entries;  // on an edit, entries.id is the row edited
    bool closedAtOpening = false;
};

// Why a save was refused. Invalid: the refusal's lines are the checks' lines.
enum class TournamentRefusal { NotAllowed, Invalid, Gone };

struct StoredTournament {
    qint64 id = 0;
    bool flightReopened = false;  // the linked tournament was opened again
};

using TournamentSaveResult = WriteOutcome<StoredTournament, TournamentRefusal>;

// Checks the caller's access and the entries, then in one write session stores the row (an edit
// keeps the tables count, and keeps the seats per table once the tournament has a table, as
// another workstation may have added tables or seats meanwhile), reopens the linked tournament
// when a closed tournament was opened again, copies the name, date, time, entry points and points
// series onto the tournament's buy-in rows, and commits. Shows no message box but the lock's own.
TournamentSaveResult SaveTournamentRecord(const TournamentSave &save);

// Sets the closed flag of a linked tournament; true only when the row exists and its flag changed
// (a Null flag is left alone).
bool SetFlightClosed(WriteSession &session, qint64 flightId, bool closed);

