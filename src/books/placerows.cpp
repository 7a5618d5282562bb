/*
 * Reads and marks single rows of the prizes or points table, chosen by PlaceList. Both readers go
 * through readFirstPlace, which fills the list's table and value column into one statement around
 * the caller's condition. GivePlaceRow and ReopenPlaceRow write the same three holder columns
 * built by holder. Giving is conditional on the place still being open, and reopening clears the
 * holder, so that place can be given again.
 */
#include "books/placerows.h"

namespace {

QString tableOf(PlaceList list)
{
    return list == PlaceList::Prizes ? QStringLiteral("prizes") : QStringLiteral("points");
}

// What a place of the list gives: a prize row's amount, a points row's points.
QString valueOf(PlaceList list)
{
    return list == PlaceList::Prizes ? QStringLiteral("amount") : QStringLiteral("points");
}

std::optional<PlaceRow> readFirstPlace(db::Connection &c, PlaceList list, const db::Condition &where)
{
    // Table and column names pass through db::Identifier; only the condition's SQL is inserted as
    // text, and its values are bound.
    db::Query q = c.select(QStringLiteral("SELECT id, place, player_id, %1 FROM %2 WHERE %3 ORDER BY id LIMIT 1")
                               .arg(db::Identifier(valueOf(list)), db::Identifier(tableOf(list)), where.sql),
                           where.params);
    if (!q.next())
        return std::nullopt;
    PlaceRow row;
    row.id = q.integer(QStringLiteral("id"));
    row.place = q.integer(QStringLiteral("place"));
    row.open = q.integer(QStringLiteral("player_id")) == 0;  // a Null reads as 0
    // Only the list's own value field is filled; the other keeps its default of 0.
    if (list == PlaceList::Prizes)
        row.amount = q.money(QStringLiteral("amount"));
    else
        row.points = q.integer(QStringLiteral("points"));
    return row;
}

// The place's holder: the player, the name and the receipt that gave it, or none.
db::Row holder(qint64 playerId, const QString &playerName, qint64 receiptNo)
{
    return db::Row()
        .set(QStringLiteral("player_id"), playerId)
        .set(QStringLiteral("player_name"), playerName)
        .set(QStringLiteral("transaction_no"), receiptNo);
}

}  // namespace

std::optional<PlaceRow> ReadPlace(db::Connection &c, PlaceList list, qint64 id)
{
    return readFirstPlace(c, list, {QStringLiteral("id = ?"), {id}});
}

std::optional<PlaceRow> ReadTournamentPlace(db::Connection &c, PlaceList list, qint64 tournamentId, qint64 place)
{
    return readFirstPlace(c, list, {QStringLiteral("tournament_id = ? AND place = ?"), {tournamentId, place}});
}

bool GivePlaceRow(WriteSession &session, PlaceList list, qint64 id, qint64 playerId, const QString &playerName,
                  qint64 receiptNo)
{
    db::Connection &c = session.connection();
    // COALESCE treats Null and 0 alike as open, and the check sits in the same UPDATE, so when two
    // workstations give one place, the second finds player_id already set, changes 0 rows and
    // answers false.
    return c.update(tableOf(list), holder(playerId, playerName, receiptNo), QStringLiteral("id = ? AND COALESCE(player_id, 0) = 0"),
                    {id}) == 1;
}

void ReopenPlaceRow(WriteSession &session, PlaceList list, qint64 receiptNo)
{
    db::Connection &c = session.connection();
    // Only the first row by id is looked up, even when the receipt holds several places of this
    // list.
    const QVariant place = c.scalar(QStringLiteral("SELECT id FROM %1 WHERE transaction_no = ? ORDER BY id LIMIT 1")
                                        .arg(db::Identifier(tableOf(list))),
                                    {receiptNo});
    // No matching row gives an invalid value, and then nothing is written.
    if (place.isValid())
        c.update(tableOf(list), holder(0, QStringLiteral(""), 0), QStringLiteral("id = ?"), {place});
}
