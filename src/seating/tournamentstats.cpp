/*
 * Gathers what the tournament info view shows of one tournament. ReadTournamentStats fills a
 * single TournamentStats from seat counts, rebuys and add-ons, the tournament row, receipts
 * grouped by payment type, and qualifier counts. Only the tournament row sets found, so a
 * tournament whose row is gone still answers every count. TallyPaymentType merges payment types
 * that differ only in case or surrounding blanks, and keeps the spelling it met first.
 */
#include "seating/tournamentstats.h"

#include "journal/journal.h"
#include "seating/tablerow.h"
#include "tournaments/qualifiers.h"

namespace {

// Receipts grouped by their exact payment type, each group in the order of its first row.
void tallyReceipts(db::Connection &connection, qint64 tournamentId, TournamentStats &stats)
{
    // Grouping is by the exact text and ordered by each group's lowest id, so spellings such as
    // "cash" and "Cash " come back as separate rows in first-receipt order for the tally to merge.
    // NULL types are dropped here, and empty ones in TallyPaymentType.
    db::Query q = connection.select(QStringLiteral("SELECT payment_type, count(*) AS receipts FROM transactions "
                                                   "WHERE tournament_id = ? AND type = ? AND payment_type IS NOT NULL "
                                                   "GROUP BY payment_type ORDER BY min(id)"),
                                    {tournamentId, journal::Receipt().stored});
    while (q.next())
        TallyPaymentType(stats.receipts, q.text(QStringLiteral("payment_type")),
                         static_cast<int>(q.integer(QStringLiteral("receipts"))));
}

}  // namespace

void TallyPaymentType(QList<PaymentTypeCount> &tally, const QString &paymentType, int count)
{
    if (paymentType.isEmpty())
        return;
    // Each call searches the tally in turn: with " cash" already counted at 3, adding "CASH" with
    // 2 matches the key "CASH" and leaves one entry, " cash", at 5.
    const QString key = paymentType.trimmed().toUpper();
    for (PaymentTypeCount &entry : tally) {
        if (entry.paymentType.trimmed().toUpper() == key) {
            entry.count += count;
            return;
        }
    }
    tally.append({paymentType, count});
}

TournamentStats ReadTournamentStats(db::Connection &connection, qint64 tournamentId)
{
    TournamentStats stats;
    const SeatCounts seats = CountTournamentSeats(connection, tournamentId);
    stats.occupied = seats.occupied;
    stats.reserved = seats.reserved;
    const RebuysSold sold = ReadRebuysSold(connection, tournamentId);
    stats.rebuys = sold.rebuys;
    stats.addons = sold.addons;
    db::Query t = connection.select(QStringLiteral("SELECT event_name, date, time, buy_in, tables, seats_per_table, "
                                                   "closed FROM tournament WHERE id = ?"),
                                    {tournamentId});
    // Without a row the tournament fields keep their defaults (found false, no tables), while the
    // counts read before and after are still filled in.
    if (t.next()) {
        stats.found = true;
        stats.eventName = t.text(QStringLiteral("event_name"));
        stats.date = t.date(QStringLiteral("date"));
        stats.time = t.time(QStringLiteral("time"));
        stats.buyIn = t.money(QStringLiteral("buy_in"));
        stats.tables = static_cast<int>(t.integer(QStringLiteral("tables")));
        stats.seatsPerTable = static_cast<int>(t.integer(QStringLiteral("seats_per_table")));
        stats.closed = t.boolean(QStringLiteral("closed"));
    }
    tallyReceipts(connection, tournamentId, stats);
    const QualifierCounts qualifiers = CountQualifiers(connection, tournamentId);
    stats.qualifiers = qualifiers.total;
    stats.noShows = qualifiers.unused;
    return stats;
}
