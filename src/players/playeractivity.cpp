/*
 * Reads a player's name and their journal rows of the four activity types, newest first. Each row
 * becomes a date, a game label, a type and an amount.
 */
#include "players/playeractivity.h"

#include "journal/journal.h"

const QStringList &ActivityTypes()
{
    // Built once from the journal's stored type names. The query below has exactly four
    // placeholders, one for each of these four.
    static const QStringList types{journal::Receipt().stored, journal::Prize().stored, journal::PlayerRebuy().stored,
                                   journal::PlayerAddon().stored};
    return types;
}

PlayerActivity ReadPlayerActivity(db::Connection &connection, qint64 playerId, const QString &systemStyle)
{
    PlayerActivity activity;
    db::Query player =
        connection.select(QStringLiteral("SELECT first_name, last_name FROM players WHERE id = ?"), {playerId});
    if (player.next())
        activity.playerName = player.text(QStringLiteral("first_name")) + u' ' + player.text(QStringLiteral("last_name"));

    const db::Dialect &dialect = connection.dialect();
    QVariantList params{playerId};
    for (const QString &type : ActivityTypes())
        params << type;
    // The dialect writes the date and time terms so that rows without them sort after the dated
    // ones. id DESC then orders rows that share a date and time.
    db::Query rows = connection.select(
        QStringLiteral("SELECT date, type, tournament_id, table_name, event_name, amount FROM transactions "
                       "WHERE player_id = ? AND type IN (?, ?, ?, ?) ORDER BY %1, %2, id DESC")
            .arg(dialect.orderNullsLast(QStringLiteral("date"), true),
                 dialect.orderNullsLast(QStringLiteral("time"), true)),
        params);
    const bool slots = systemStyle == QLatin1String("INTSLOTS");
    while (rows.next()) {
        ActivityRow row;
        row.date = rows.date(QStringLiteral("date"));
        row.type = rows.text(QStringLiteral("type"));
        row.amount = rows.money(QStringLiteral("amount"));
        // A tournament id of 0 marks a single-table game, which is labelled with its table name
        // instead of an event.
        if (rows.integer(QStringLiteral("tournament_id")) == 0) {
            row.game = rows.text(QStringLiteral("table_name"));
            if (!slots)
                row.game += QStringLiteral(" (Sit-N-Go)");
        } else {
            row.game = rows.text(QStringLiteral("event_name"));
        }
        activity.rows << row;
    }
    return activity;
}
