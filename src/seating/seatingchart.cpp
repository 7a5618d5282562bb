/*
 * Builds the data of the multi-table seating chart and repairs the stale seats it finds. ReadChart
 * reads the tournament, its non-single tables and the distinct (player, table) pairs of its
 * journal, then marks each occupied seat with receipt 0 or with no such pair as stale, and each
 * table whose no_of_players exceeds MaxSeats as oversized. RepairChart takes that ChartData into a
 * write session, checks each stale seat again against the current row before clearing it, and
 * ApplyRepair then copies the cleared seats into the in-memory chart so it need not be read again.
 * SeatGridRows turns one table into grid rows and does not depend on the repair.
 */
#include "seating/seatingchart.h"

#include "tournaments/tournamentrecord.h"

#include <QSet>

namespace {

// A player's entries at a table of the tournament, as the stale test looks them up.
using Entry = QPair<qint64, qint64>;  // player id, table id

// One query for the whole tournament, so the stale test asks no query per seat; DISTINCT keeps a
// single pair per player and table however many journal rows they have.
QSet<Entry> readEntries(db::Connection &connection, qint64 tournamentId)
{
    db::Query q = connection.select(
        QStringLiteral("SELECT DISTINCT player_id, table_id FROM transactions WHERE tournament_id = ?"), {tournamentId});
    QSet<Entry> entries;
    while (q.next())
        entries.insert({q.integer(QStringLiteral("player_id")), q.integer(QStringLiteral("table_id"))});
    return entries;
}

// The per-seat form of the lookup, used inside the write session, where the pairs ReadChart read
// may be out of date; a row of any type makes the answer true.
bool hasEntry(db::Connection &connection, qint64 tournamentId, qint64 playerId, qint64 tableId)
{
    return connection
        .scalar(QStringLiteral("SELECT 1 FROM transactions WHERE tournament_id = ? AND player_id = ? AND table_id = ? "
                               "LIMIT 1"),
                {tournamentId, playerId, tableId})
        .isValid();
}

int seatsInPlay(const TableRow &table)
{
    // Clamped so that seat(n) is only asked for seats 1 to MaxSeats: a negative no_of_players
    // gives no seats, one above MaxSeats gives MaxSeats.
    return qBound(0, table.noOfPlayers, MaxSeats);
}

// The stale seat n of the table, or none.
std::optional<StaleSeat> staleSeat(const TableRow &table, int n, const std::function<bool(qint64)> &playerHasEntry)
{
    const SeatSlot &slot = table.seat(n);
    if (!slot.isOccupied())
        return std::nullopt;
    // A receipt number of 0 makes the seat stale without asking playerHasEntry; otherwise the
    // caller's lookup decides, so ReadChart and RepairChart share one rule with different sources.
    if (slot.receiptNumber != 0 && playerHasEntry(slot.playerId))
        return std::nullopt;
    // Player id and receipt number are kept so RepairChart can compare the whole snapshot with ==
    // later.
    return StaleSeat{table.id, n, slot.playerId, slot.receiptNumber};
}

}  // namespace

QList<ChartSeatRow> SeatGridRows(const TableRow &table)
{
    QList<ChartSeatRow> rows;
    for (int n = 1; n <= seatsInPlay(table); ++n) {
        const SeatSlot &slot = table.seat(n);
        ChartSeatRow row;
        row.seat = n;
        // An occupied seat shows its player even when it is reserved; an empty seat that is not
        // reserved copies whatever the slot holds and stays a row a move can target.
        if (slot.isOccupied() || !slot.isReserved()) {
            row.receiptNumber = slot.receiptNumber;
            row.playerName = slot.playerName;
            row.playerNumber = slot.playerNumber;
            // Only a seat with a player can be marked for a missing player number.
            if (slot.isOccupied() && !slot.hasPlayerNumber())
                row.mark = ChartSeatRow::Mark::NoPlayerNumber;
        } else {
            row.playerName = QStringLiteral("Reserved");
            row.mark = ChartSeatRow::Mark::Reserved;
        }
        rows << row;
    }
    return rows;
}

ChartData ReadChart(db::Connection &connection, qint64 tournamentId)
{
    ChartData chart;
    const std::optional<TournamentRecord> tournament = ReadTournament(connection, tournamentId);
    // An unknown tournament gives found false and empty lists, so needsRepair() is false.
    if (!tournament)
        return chart;
    chart.found = true;
    chart.closed = tournament->closed;
    chart.seatsPerTable = tournament->seatsPerTable;
    chart.type = tournament->type;
    chart.allowRebuy = tournament->allowRebuy;
    chart.allowAddon = tournament->allowAddon;
    chart.tables = ReadTables(connection, {QStringLiteral("tournament_id = ? AND single = ?"), {tournamentId, false}});
    const QSet<Entry> entries = readEntries(connection, tournamentId);
    for (const TableRow &table : std::as_const(chart.tables)) {
        // Recorded before the seat loop, which still scans only the clamped count of seats.
        if (table.noOfPlayers > MaxSeats)
            chart.oversizedTables << table.id;
        const auto playerHasEntry = [&](qint64 playerId) { return entries.contains({playerId, table.id}); };
        for (int n = 1; n <= seatsInPlay(table); ++n)
            if (const std::optional<StaleSeat> stale = staleSeat(table, n, playerHasEntry))
                chart.staleSeats << *stale;
    }
    return chart;
}

ChartRepairOutcome RepairChart(qint64 tournamentId, const ChartData &chart)
{
    return RunWrite<ChartRepair, ChartRepairRefusal>(
        [&](WriteSession &session) -> WriteStep<ChartRepair, ChartRepairRefusal> {
            db::Connection &c = session.connection();
            ChartRepair repair;
            for (const StaleSeat &seen : chart.staleSeats) {
                // Only a seat that is still the same stale seat: one put right meanwhile stays.
                const std::optional<TableRow> table = ReadTable(c, seen.tableId);
                if (!table)
                    continue;
                const auto playerHasEntry = [&](qint64 playerId) {
                    return hasEntry(c, tournamentId, playerId, seen.tableId);
                };
                // The seat is reread in the session and compared as a whole: a different player or
                // receipt, a new entry, or an emptied seat makes it differ and the seat is left
                // alone.
                if (staleSeat(*table, seen.seat, playerHasEntry) != seen)
                    continue;
                const db::Condition steps = SeatCountSteps(seen.seat, -1);
                // The WHERE on the player id keeps the update from touching a seat that changed
                // after the reread; receipt and player number columns are not written.
                const int cleared = c.exec(
                    QStringLiteral("UPDATE tables SET %1 = ?, %2 = ?, %3 WHERE id = ? AND %1 = ?")
                        .arg(db::Identifier(seatcolumn::pid(seen.seat)), db::Identifier(seatcolumn::pname(seen.seat)),
                             steps.sql),
                    QVariantList{0, QStringLiteral("")} + steps.params + QVariantList{seen.tableId, seen.playerId});
                // Only a seat whose update hit exactly one row is reported, so ApplyRepair clears
                // no seat the database still holds.
                if (cleared == 1)
                    repair.clearedSeats << seen;
            }
            for (const qint64 tableId : chart.oversizedTables)
                c.exec(QStringLiteral("UPDATE tables SET no_of_players = ? WHERE id = ? AND no_of_players > ?"),
                       {MaxSeats, tableId, MaxSeats});
            // Runs after the seat updates, so no_seats_used counts the cleared seats.
            ResyncSeatsUsed(session, tournamentId, chart.seatsPerTable);
            return repair;
        },
        LockWait::TryOnce);
}

// Indexes seats by seat - 1; only player id and name are cleared, matching the columns the repair
// wrote.
void ApplyRepair(ChartData &chart, const ChartRepair &repair)
{
    for (TableRow &table : chart.tables) {
        for (const StaleSeat &cleared : repair.clearedSeats) {
            if (cleared.tableId != table.id)
                continue;
            SeatSlot &slot = table.seats[cleared.seat - 1];
            slot.playerId = 0;
            slot.playerName.clear();
        }
    }
}
