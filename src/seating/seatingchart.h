#pragma once
// What the multi-table seating chart shows of a tournament, read in three queries whatever the
// number of tables: the tournament's settings, every table row, and the journal's entries by
// player and table, from which the stale seats are found (a player in a seat that no entry of
// the tournament holds). The chart repairs stale seats when it sees them.

#include "database/database.h"
#include "database/writeoperation.h"
#include "seating/tablerow.h"

#include <QList>
#include <QString>

// One row of a table's seat grid: a seat that holds a player or may be sold, or a reserved seat.
struct ChartSeatRow {
    enum class Mark { Plain, Reserved, NoPlayerNumber };

    int seat = 0;
    qint64 receiptNumber = 0;  // seat_N_txid; 0 for a reserved seat
    QString playerName;        // "Reserved" for a reserved seat
    QString playerNumber;      // seat_N_pnumber ("0" for a Null); empty for a reserved seat
    Mark mark = Mark::Plain;   // how the name cell is coloured

    bool operator==(const ChartSeatRow &) const = default;
};

// The rows of a table's seat grid, seats 1 to no_of_players (at most 12) in seat order. A seat
// with a player shows the player even when it is reserved; a seat without one shows "Reserved"
// when it is reserved, else an empty row that a move can target.
QList<ChartSeatRow> SeatGridRows(const TableRow &table);

// A seat that holds a player without an entry: no receipt number, or no journal row of the
// tournament for this player at this table (a row of any type counts).
struct StaleSeat {
    qint64 tableId = 0;
    int seat = 0;
    qint64 playerId = 0;
    qint64 receiptNumber = 0;

    bool operator==(const StaleSeat &) const = default;
};

struct ChartData {
    bool found = false;  // the tournament exists
    bool closed = false;
    int seatsPerTable = 0;
    QString type;
    bool allowRebuy = false;
    bool allowAddon = false;
    QList<TableRow> tables;  // in the order of their sort values
    QList<StaleSeat> staleSeats;
    QList<qint64> oversizedTables;  // tables whose no_of_players is above 12

    // Whether the repair has anything to do.
    bool needsRepair() const { return !staleSeats.isEmpty() || !oversizedTables.isEmpty(); }
};

// The chart of the tournament as the database holds it; nothing is written.
ChartData ReadChart(db::Connection &connection, qint64 tournamentId);

// What the repair cleared, to be shown without reading the chart again.
struct ChartRepair {
    QList<StaleSeat> clearedSeats;
};
enum class ChartRepairRefusal {};
using ChartRepairOutcome = WriteOutcome<ChartRepair, ChartRepairRefusal>;

// Clears the player of every stale seat that is still stale in the write session (its player id
// and name, stepping the table's counters down; the receipt and player numbers and the reservation
// stay), brings a no_of_players above 12 down to 12 and recounts the tournament's no_seats_used.
// Takes the write lock with one short try: when another
// workstation holds it, answers NotLocked without a question, and the chart's next refresh tries
// again.
ChartRepairOutcome RepairChart(qint64 tournamentId, const ChartData &chart);

// The chart as the repair left it: the cleared seats hold no player.
void ApplyRepair(ChartData &chart, const ChartRepair &repair);
