#include "seating/tournamentstatus.h"

#include "journal/journal.h"
#include "seating/tablerow.h"

namespace {

void readTournamentRow(db::Connection &connection, qint64 tournamentId, TournamentStatus &status)
{
    db::Query q = connection.select(QStringLiteral("SELECT event_name, tables, seats_per_table, no_of_entries, closed, "
                                                   "total_collected FROM tournament WHERE id = ?"),
                                    {tournamentId});
    if (!q.next())
        return;
    status.found = true;
    status.eventName = q.text(QStringLiteral("event_name"));
    status.tables = static_cast<int>(q.integer(QStringLiteral("tables")));
    status.seatsPerTable = static_cast<int>(q.integer(QStringLiteral("seats_per_table")));
    status.entries = static_cast<int>(q.integer(QStringLiteral("no_of_entries")));
    status.closed = q.isNull(QStringLiteral("closed")) || q.boolean(QStringLiteral("closed"));  // as the tournament dialog reads it
    status.totalCollected = q.money(QStringLiteral("total_collected"));
}

// The rebuy and add-on rows and their money, in one query.
void readRebuysAndAddons(db::Connection &connection, qint64 tournamentId, TournamentStatus &status)
{
    db::Query q = connection.select(QStringLiteral("SELECT type, count(*) AS sold, "
                                                   "CAST(COALESCE(sum(amount), 0) AS BIGINT) AS money "
                                                   "FROM transactions WHERE tournament_id = ? AND type IN (?, ?) "
                                                   "GROUP BY type"),
                                    {tournamentId, journal::PlayerRebuy().stored, journal::PlayerAddon().stored});
    while (q.next()) {
        const bool rebuys = q.text(QStringLiteral("type")) == journal::PlayerRebuy().stored;
        (rebuys ? status.rebuys : status.addons) = static_cast<int>(q.integer(QStringLiteral("sold")));
        (rebuys ? status.rebuyMoney : status.addonMoney) = q.money(QStringLiteral("money"));
    }
}

}  // namespace

TournamentStatus ReadTournamentStatus(db::Connection &connection, qint64 tournamentId)
{
    TournamentStatus status;
    readTournamentRow(connection, tournamentId, status);
    readRebuysAndAddons(connection, tournamentId, status);
    status.reserved = CountTournamentSeats(connection, tournamentId).reserved;
    return status;
}
