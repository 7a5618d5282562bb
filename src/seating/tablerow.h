#pragma once
// A row of `tables` and its twelve seat slots: the one set of rules by which every seating,
// receipt and import operation reads and writes seats and their counters.
//
// A row is a single-table game (single true, tournament id 0) or one table of a tournament. Only
// the seats 1 to no_of_players are in play; the slots above exist, are cleared at creation and
// are ignored by the seat choosers. The counters move in the same statement as the slot they
// count, so a caller's write session keeps them together with its journal row.

#include "database/writelock.h"
#include "database/writeoperation.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QTime>

#include <array>
#include <optional>

constexpr int MaxSeats = 12;

// The column names of seat slot n (1 to 12); any other n throws.
namespace seatcolumn {
QString pid(int n);      // seat_N_pid: the player's id, 0 = nobody
QString pname(int n);    // seat_N_pname: first name, one blank, last name
QString txid(int n);     // seat_N_txid: the receipt number of the entry that holds the seat
QString pnumber(int n);  // seat_N_pnumber: the player number as text
QString use(int n);      // use_seat_N: false = reserved
}  // namespace seatcolumn

struct SeatSlot {
    qint64 playerId = 0;
    QString playerName;
    qint64 receiptNumber = 0;
    QString playerNumber = QStringLiteral("0");  // a Null reads as "0"
    bool usable = true;  // a Null reads as usable: only a stored false reserves a seat

    bool isOccupied() const { return playerId > 0; }
    bool isReserved() const { return !usable; }
    // Only a vacant seat is chosen by automatic seating.
    bool isVacant() const { return playerId == 0 && usable; }
    // Counted in no_seats_used; a seat both occupied and reserved counts once.
    bool isUsed() const { return isOccupied() || isReserved(); }
    // "", "0" and any text whose value is 0 mean the player has no number.
    bool hasPlayerNumber() const;
};

struct TableRow {
    qint64 id = 0;
    QString name;
    QString sort;
    qint64 tournamentId = 0;
    QString eventName;
    QDate date;
    QTime time;
    bool single = false;
    bool singleStart = false;  // a single table: true = closed
    Currency singleBuyIn;
    Currency singleAdminFee;
    Currency singleOtherFee;
    bool singleDuplicate = false;
    int noOfPlayers = 0;  // seats in play
    int noSeated = 0;
    std::optional<int> noSeatsUsed;  // single tables leave it Null
    double points = 0;
    std::array<SeatSlot, MaxSeats> seats;

    const SeatSlot &seat(int n) const { return seats.at(n - 1); }
    // no_seats_used with a Null read as 0.
    int seatsUsed() const { return noSeatsUsed.value_or(0); }
    // A single table takes no more players.
    bool isFull() const { return noSeated >= noOfPlayers; }
    // A tournament table is a candidate for automatic seating.
    bool hasRoom() const { return seatsUsed() < noOfPlayers; }
    // The seat among all twelve that the player holds, or 0.
    int seatOf(qint64 playerId) const;
};

// The ordering value of a table name: the trimmed name right-aligned in fifty "0" characters,
// so that names of digits sort by their values ("7" before "12").
QString TableSortKey(const QString &name);

// The table with this id, or none.
std::optional<TableRow> ReadTable(db::Connection &connection, qint64 id);
// The table on the current row of a query that selects the row's every column.
TableRow TableFrom(const db::Query &row);
// How a list of tables is ordered: by their sort values (a tournament's tables), or by their start,
// date then time (the single tables of a day).
enum class TableOrder { BySort, ByStart };
// The tables matching the condition, in the order asked for.
QList<TableRow> ReadTables(db::Connection &connection, const db::Condition &where,
                           TableOrder order = TableOrder::BySort);
// The tables of a tournament, in the order of their sort values.
QList<TableRow> ReadTournamentTables(db::Connection &connection, qint64 tournamentId);

// Creates a row of either kind from the row's identity and game data (the id, counters and seats
// are not read): every slot cleared and usable, no_seated 0; a single table also stores its fees
// and duplicate switch and leaves no_seats_used Null, a tournament table stores no_seats_used 0
// and its points. The sort value is made from the name. Answers the new id.
qint64 InsertTable(WriteSession &session, const TableRow &table);

// No seat 1 to 12 holds a player (reserved seats do not count): the condition under which a table
// row may be deleted.
db::Condition NoPlayerSeated();

// The entry that takes a seat.
struct SeatHolder {
    qint64 playerId = 0;
    QString playerName;
    qint64 receiptNumber = 0;
    QString playerNumber;
};

// The assignments that keep a table's counters right when seat n gains (step 1) or loses (step -1)
// its player, for an UPDATE of that row that does not change the seat's use_seat_N: no_seated moves
// by the step, and a tournament table's no_seats_used as well where the recount counts the seat as
// it changes (among the tournament's seats per table, and not reserved, as a reserved seat counts
// whoever sits there). A single table's no_seats_used stays Null. Every writer of a seat slot
// steps the counters with these, in the statement that writes the slot.
db::Condition SeatCountSteps(int seat, int step);

// Writes the holder into seat n while nobody sits there, and steps the counters up. False when
// the seat was taken meanwhile or the table is gone: nothing is written.
bool TakeSeat(WriteSession &session, qint64 tableId, int seat, const SeatHolder &holder);

// How a seat is freed: a cancellation keeps the slot's player number, a bust blanks it.
enum class SeatRelease { Cancellation, Bust };

// Clears seat n while it still holds this player and receipt number, and steps the counters
// down. False when the seat holds something else by now: nothing is written.
bool FreeSeat(WriteSession &session, qint64 tableId, int seat, qint64 playerId, qint64 receiptNumber,
              SeatRelease release);

// The seats 1 to seatCount of the table that are occupied or reserved: its no_seats_used as the
// recount makes it.
int CountUsedSeats(const TableRow &table, int seatCount);

// The one recount of no_seats_used: for every table of the tournament, the seats 1 to seatCount
// that are occupied or reserved. A row is written only where the count differs from the stored
// value (a Null read as 0). Answers how many rows were written. The seat writers keep the counts
// as they go, so this is a repair step: of the chart, the tables screen, and of a sale that finds
// the counts saying no room or disagreeing with the seats.
int ResyncSeatsUsed(WriteSession &session, qint64 tournamentId, int seatCount);

// The recount of both counters of every tournament table whose counters disagree with its seats,
// which an earlier version could leave so: no_seats_used as ResyncSeatsUsed makes it, and no_seated
// as the seats 1 to 12 that hold a player. Single tables keep theirs. Answers how many rows were
// written; none on a sound database.
int RecountTournamentTables(WriteSession &session);
enum class RecountRefusal {};
using RecountOutcome = WriteOutcome<int, RecountRefusal>;
// RecountTournamentTables in a write session of its own, run at every start after the schema
// upgrade. Housekeeping: one short try of the lock (LockWait::TryOnce), and when another
// workstation holds it the next start recounts.
RecountOutcome RecountSeatCounters();

// Whether a tournament has a table with a seat among its seats per table that is neither occupied
// nor reserved, counted from the slots without writing.
enum class TournamentRoom { NoTables, Full, Room };
TournamentRoom RoomInTournament(db::Connection &connection, qint64 tournamentId);

// The seats of a tournament's tables as the counts show them: a seat whose use_seat_N is false is
// reserved, whoever sits there; any other seat is occupied when a player holds it.
struct SeatCounts {
    int reserved = 0;
    int occupied = 0;
};
// The counts over the slots 1 to seatCount of every table row of the tournament, in one query.
SeatCounts CountTournamentSeats(db::Connection &connection, qint64 tournamentId, int seatCount = MaxSeats);

// The single tables of a gaming day: dated that day from 06:00, or the next day before 06:00.
db::Condition SingleTablesOfGamingDay(QDate day);
// The single tables that the "INTSLOTS" style offers instead: dated from the gaming day on, from
// 06:00, so the evening's tables stay until 06:00.
db::Condition SlotsStyleSingleTables(QDate gamingDay);

// Where a player sits: the first of the tables, in the order of their ids, that holds him, and
// his first seat there.
struct PlayerSeat {
    qint64 tableId = 0;
    QString tableName;
    int seat = 0;
};

// The seats of these players among the tables the condition picks (a tournament's, or one single
// table), read from only those rows that hold one of them. A long list goes in batches, so that
// the twelve bound values a player needs stay far below either engine's limit.
QHash<qint64, PlayerSeat> FindPlayerSeats(db::Connection &connection, const db::Condition &tables,
                                          const QList<qint64> &playerIds);
