/*
 * Read-only queries for the results desk. A player's games come from his receipt rows in
 * transactions, and a game counts only if it has prizes or points rows. An open place is a row
 * whose player_id is 0. Names of tables and columns are built into the SQL through db::Identifier,
 * and values are always bound as placeholders. PlayerTournaments reads all of its buy-ins before
 * it runs any check, because the checks use the same connection. ChoosePlace turns a listed place
 * into the rows that will be paid.
 */
#include "prizes/resultsdesk.h"

#include "journal/journal.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

#include <QSet>

#include <optional>

namespace {

// Whether the game has a row of the table held by the player (0: an open row), or any row at all.
bool anyRow(db::Connection &c, const QString &table, const QString &gameColumn, qint64 gameId,
            std::optional<qint64> playerId)
{
    // With no playerId every row of the game counts. With 0, only open rows count. With any other
    // id, only that player's rows count.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + db::Identifier(table) + QStringLiteral(" WHERE ") +
                  db::Identifier(gameColumn) + QStringLiteral(" = ?");
    QVariantList values{gameId};
    if (playerId) {
        sql += QStringLiteral(" AND player_id = ?");
        values << *playerId;
    }
    return c.scalar(sql, values).toLongLong() > 0;
}

// The games of one kind the player bought into, once each.
QList<qint64> gamesBoughtInto(db::Connection &c, qint64 playerId, bool singleTables)
{
    // A single-table buy-in is a receipt with tournament_id 0 whose game is table_id. A tournament
    // buy-in is a receipt with a non-zero tournament_id. DISTINCT returns each game once, and with
    // no ORDER BY the order is left to the engine.
    db::Query q = c.select(singleTables ? QStringLiteral("SELECT DISTINCT table_id AS game FROM transactions "
                                                         "WHERE tournament_id = 0 AND player_id = ? AND type = ?")
                                        : QStringLiteral("SELECT DISTINCT tournament_id AS game FROM transactions "
                                                         "WHERE tournament_id <> 0 AND player_id = ? AND type = ?"),
                           {playerId, journal::Receipt().stored});
    QList<qint64> games;
    while (q.next())
        games << q.integer(QStringLiteral("game"));
    return games;
}

// The player holds nothing of the table's kind in the tournament while a place of it is open.
bool placeOpenFor(db::Connection &c, const QString &table, qint64 tournamentId, qint64 playerId)
{
    const QString game = QStringLiteral("tournament_id");
    // Example: if the player already holds a prizes row of the tournament, this is false even when
    // open prize rows remain. If he holds none and one row has player_id 0, it is true.
    return !anyRow(c, table, game, tournamentId, playerId) && anyRow(c, table, game, tournamentId, 0);
}

// The open places of a table's rows of the tournament, highest first.
QList<DeskPlace> openPlaces(db::Connection &c, const QString &table, const QString &gameColumn, qint64 gameId)
{
    // Ordering by id within a place keeps repeated places in row order.
    db::Query q = c.select(QStringLiteral("SELECT id, place FROM ") + db::Identifier(table) + QStringLiteral(" WHERE ") +
                               db::Identifier(gameColumn) + QStringLiteral(" = ? AND player_id = 0 ORDER BY place DESC, id"),
                           {gameId});
    // Only the table named prizes fills prizeId. Every other table name fills pointsId.
    const bool prize = table == QLatin1String("prizes");
    QList<DeskPlace> places;
    while (q.next()) {
        DeskPlace p;
        p.place = q.integer(QStringLiteral("place"));
        (prize ? p.prizeId : p.pointsId) = q.integer(QStringLiteral("id"));
        places << p;
    }
    return places;
}

// The first open row of the tournament at the place; 0 when there is none.
qint64 openRowAt(db::Connection &c, const QString &table, qint64 tournamentId, qint64 place)
{
    // ORDER BY id with LIMIT 1 picks the lowest id among the open rows at the place, so a repeated
    // place resolves to its oldest open row.
    return c.scalar(QStringLiteral("SELECT id FROM ") + db::Identifier(table) +
                        QStringLiteral(" WHERE tournament_id = ? AND place = ? AND player_id = 0 ORDER BY id LIMIT 1"),
                    {tournamentId, place})
        .toLongLong();
}

}  // namespace

QList<DeskGame> PlayerTournaments(db::Connection &c, qint64 playerId)
{
    // The buy-ins are read whole first: the checks query the same connection.
    QList<DeskGame> boughtInto;
    {
        // Ordering by id keeps the buy-in order, and this order becomes the order of the list
        // returned.
        db::Query buyIns = c.select(QStringLiteral("SELECT tournament_id, event_name, event_date, event_time "
                                                   "FROM transactions WHERE tournament_id <> 0 AND player_id = ? "
                                                   "AND type = ? ORDER BY id"),
                                    {playerId, journal::Receipt().stored});
        // Only the first receipt of each tournament is kept, so a player who bought in twice is
        // listed once.
        QSet<qint64> seen;
        while (buyIns.next()) {
            const qint64 id = buyIns.integer(QStringLiteral("tournament_id"));
            if (seen.contains(id))
                continue;
            seen.insert(id);
            boughtInto << DeskGame{buyIns.text(QStringLiteral("event_name")).trimmed() + QStringLiteral(" - ") +
                                       FormatShortDate(buyIns.date(QStringLiteral("event_date")), false) + u' ' +
                                       FormatTime(buyIns.time(QStringLiteral("event_time"))),
                                   id};
        }
    }
    // The prize check runs first. A tournament that qualifies both ways is listed only in byPrize,
    // and the points check runs only when the prize check fails.
    QList<DeskGame> byPrize, byPointsOnly;
    for (const DeskGame &game : boughtInto) {
        if (placeOpenFor(c, QStringLiteral("prizes"), game.id, playerId))
            byPrize << game;
        else if (placeOpenFor(c, QStringLiteral("points"), game.id, playerId))
            byPointsOnly << game;
    }
    // Games that qualify by a prize come first, then games that qualify by points only, each group
    // in buy-in order.
    return byPrize + byPointsOnly;
}

QList<DeskGame> PlayerSingleTables(db::Connection &c, qint64 playerId)
{
    QList<DeskGame> games;
    QSet<qint64> seen;
    // The subquery keeps only tables that have a prizes row with player_id 0. Whether the player
    // already holds one of their prizes is not asked here.
    db::Query buyIns = c.select(
        QStringLiteral("SELECT table_id, table_name, event_time, amount FROM transactions WHERE tournament_id = 0 "
                       "AND player_id = ? AND type = ? AND table_id IN (SELECT single_table_id FROM prizes "
                       "WHERE single_table_id <> 0 AND player_id = 0) ORDER BY id"),
        {playerId, journal::Receipt().stored});
    while (buyIns.next()) {
        const qint64 id = buyIns.integer(QStringLiteral("table_id"));
        if (seen.contains(id))
            continue;
        seen.insert(id);
        // The amount shown is from the first receipt kept for the table, because of ORDER BY id
        // and the seen set.
        games << DeskGame{buyIns.text(QStringLiteral("table_name")).trimmed() + QStringLiteral(" - ") +
                              FormatTime(buyIns.time(QStringLiteral("event_time"))) + QStringLiteral(" - ") +
                              mMain::CurrencySymbol + buyIns.money(QStringLiteral("amount")).format(QStringLiteral("####0")),
                          id};
    }
    return games;
}

UnlistedGames WhyNoGameListed(db::Connection &c, qint64 playerId)
{
    struct Kind {
        bool singleTables;
        QString gameColumn;
        QStringList tables;
    };
    // Tournaments are looked up in both prizes and points by tournament_id. Single tables are
    // looked up only in prizes, matching their table_id against single_table_id.
    const Kind kinds[] = {{false, QStringLiteral("tournament_id"), {QStringLiteral("prizes"), QStringLiteral("points")}},
                          {true, QStringLiteral("single_table_id"), {QStringLiteral("prizes")}}};
    bool pooled = false;
    for (const Kind &kind : kinds) {
        for (const qint64 game : gamesBoughtInto(c, playerId, kind.singleTables)) {
            const auto any = [&](std::optional<qint64> holder) {
                return std::any_of(kind.tables.cbegin(), kind.tables.cend(), [&](const QString &table) {
                    return anyRow(c, table, kind.gameColumn, game, holder);
                });
            };
            // A game with no row in any of its kind's tables has no pool and decides nothing.
            if (!any(std::nullopt))
                continue;
            pooled = true;
            // The first pooled game in which the player holds no row returns NoPlaceOpen at once,
            // even if other games are left to check.
            if (!any(playerId))
                return UnlistedGames::NoPlaceOpen;
        }
    }
    // Example: two pooled games, and the player holds a row in each: PaidToHim. No pooled game at
    // all: NoPool.
    return pooled ? UnlistedGames::PaidToHim : UnlistedGames::NoPool;
}

QList<DeskPlace> TournamentPlaces(db::Connection &c, qint64 tournamentId)
{
    const QString game = QStringLiteral("tournament_id");
    const QList<DeskPlace> prizes = openPlaces(c, QStringLiteral("prizes"), game, tournamentId);
    const QList<DeskPlace> points = openPlaces(c, QStringLiteral("points"), game, tournamentId);
    // The longer list goes first, and prizes go first on a tie. Example: three open prize places
    // and five open points places put the points list first.
    const bool prizesFirst = prizes.size() >= points.size();
    QList<DeskPlace> places = prizesFirst ? prizes : points;
    const QList<DeskPlace> &other = prizesFirst ? points : prizes;
    // Only the other list's highest place is compared. If it matches, all of the other list is
    // left out. Example: prizes 3,2,1 and points 10,9 give 3,2,1,10,9.
    const bool listed = !other.isEmpty() && std::any_of(places.cbegin(), places.cend(), [&](const DeskPlace &p) {
        return p.place == other.first().place;
    });
    if (!listed)
        places += other;
    return places;
}

QList<DeskPlace> SingleTablePlaces(db::Connection &c, qint64 tableId)
{
    return openPlaces(c, QStringLiteral("prizes"), QStringLiteral("single_table_id"), tableId);
}

ChosenPlace ChoosePlace(db::Connection &c, qint64 tournamentId, const DeskPlace &entry)
{
    ChosenPlace chosen;
    chosen.prizeId = entry.prizeId;
    chosen.pointsId = entry.pointsId;
    // A tournamentId of 0 means a single table, which has no points rows, so the other kind is not
    // looked up.
    if (tournamentId != 0) {
        // An entry listed from the points list has prizeId 0, so the open prize row at the same
        // place is looked up, and the same holds the other way round.
        if (chosen.prizeId == 0)
            chosen.prizeId = openRowAt(c, QStringLiteral("prizes"), tournamentId, entry.place);
        if (chosen.pointsId == 0)
            chosen.pointsId = openRowAt(c, QStringLiteral("points"), tournamentId, entry.place);
    }
    // A row id of 0 leaves its amount or points at their defaults.
    if (chosen.prizeId != 0)
        chosen.amount = Currency::fromTicks(
            c.scalar(QStringLiteral("SELECT amount FROM prizes WHERE id = ?"), {chosen.prizeId}).toLongLong());
    if (chosen.pointsId != 0)
        chosen.points = c.scalar(QStringLiteral("SELECT points FROM points WHERE id = ?"), {chosen.pointsId}).toLongLong();
    return chosen;
}
