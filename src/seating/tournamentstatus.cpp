/*
 * Reads the figures for the tables screen's status panel. The tournament row comes through
 * readTournamentRow; rebuys and add-ons with their money, and the reserved seat count, come from
 * the shared table-row readers.
 */
#include "seating/tournamentstatus.h"

#include "journal/journal.h"
#include "seating/tablerow.h"

namespace {

void readTournamentRow(db::Connection &connection, qint64 tournamentId, TournamentStatus &status)
{
    db::Query q = connection.select(QStringLiteral("SELECT event_name, tables, seats_per_table, no_of_entries, closed, "
                                                   "total_collected FROM tournament WHERE id = ?"),
                                    {tournamentId});
    // With no row, found stays false and closed keeps its default of true.
    if (!q.next())
        return;
    status.found = true;
    status.eventName = q.text(QStringLiteral("event_name"));
    status.tables = static_cast<int>(q.integer(QStringLiteral("tables")));
    status.seatsPerTable = static_cast<int>(q.integer(QStringLiteral("seats_per_table")));
    status.entries = static_cast<int>(q.integer(QStringLiteral("no_of_entries")));
    // A NULL closed counts as closed, so only an explicit false leaves the tournament open.
    status.closed = q.isNull(QStringLiteral("closed")) || q.boolean(QStringLiteral("closed"));  // as the tournament dialog reads it
    status.totalCollected = q.money(QStringLiteral("total_collected"));
}

}  // namespace

TournamentStatus ReadTournamentStatus(db::Connection &connection, qint64 tournamentId)
{
    TournamentStatus status;
    readTournamentRow(connection, tournamentId, status);
    const RebuysSold sold = ReadRebuysSold(connection, tournamentId);
    status.rebuys = sold.rebuys;
    status.rebuyMoney = sold.rebuyMoney;
    status.addons = sold.addons;
    status.addonMoney = sold.addonMoney;
    // Only reserved is taken; seatsAvailable subtracts entries, not occupied seats.
    status.reserved = CountTournamentSeats(connection, tournamentId).reserved;
    return status;
}
