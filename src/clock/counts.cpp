#include "clock/counts.h"

#include "database/database.h"
#include "journal/journal.h"

namespace pendax {

TournamentCounts ReadTournamentCounts(qint32 tournamentId)
{
    db::Connection &connection = db::ReadConnection();
    const QVariant seatsValue =
        connection.scalar(QStringLiteral("SELECT seats_per_table FROM tournament WHERE id = ?"), {tournamentId});
    if (!seatsValue.isValid())
        throw db::DbError(QStringLiteral("Tournament %1 does not exist.").arg(tournamentId));
    if (seatsValue.isNull())
        throw db::DbError(QStringLiteral("Tournament %1 has no seats per table.").arg(tournamentId));
    const int seats = seatsValue.toInt();

    QStringList seatColumns;
    for (int s = 1; s <= seats; ++s)
        seatColumns << QStringLiteral("b.") + db::SeatColumn(s, QStringLiteral("pid"));
    // One joined query instead of one per receipt; a receipt whose table row is missing still fails.
    QString sql = QStringLiteral("SELECT t.player_id, t.table_id, b.id AS found_table");
    if (!seatColumns.isEmpty())
        sql += QStringLiteral(", ") + seatColumns.join(QStringLiteral(", "));
    sql += QStringLiteral(" FROM transactions t LEFT JOIN tables b ON b.id = t.table_id"
                          " WHERE t.tournament_id = ? AND t.type = ?");
    db::Query receipts = connection.select(sql, {tournamentId, QStringLiteral("Receipt")});

    TournamentCounts counts;
    while (receipts.next()) {
        ++counts.entries;
        if (receipts.value(1).isNull() || receipts.value(2).isNull())
            throw db::DbError(QStringLiteral("A receipt of tournament %1 names no existing table.").arg(tournamentId));
        const QVariant player = receipts.value(0);
        if (player.isNull())
            continue;
        for (int s = 0; s < seats; ++s) {
            const QVariant seated = receipts.value(3 + s);
            if (!seated.isNull() && seated.toLongLong() == player.toLongLong()) {
                ++counts.players;
                break;
            }
        }
    }
    const RebuysSold sold = ReadRebuysSold(connection, tournamentId);
    counts.rebuys = sold.rebuys;
    counts.addons = sold.addons;
    return counts;
}

}  // namespace pendax
