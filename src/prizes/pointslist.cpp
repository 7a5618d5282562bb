/*
 * Reads and changes a tournament's points list in the `points` table. Each change runs as a lambda
 * inside a write session through runPointsChange, which requires Supervisor level. The lambda
 * re-reads what it depends on inside that session: awards through anyAwarded, or the row and the
 * list sum inside one UPDATE. Every row inserted here comes from addOpenPlace, so it starts open,
 * with player_id 0.
 */
#include "prizes/pointslist.h"

namespace {

const QString pointsTable = QStringLiteral("points");

// True once any place of the tournament has a player; clearing or replacing the list is refused
// then.
bool anyAwarded(db::Connection &connection, qint64 tournamentId)
{
    return connection
        .scalar(QStringLiteral("SELECT COUNT(*) FROM points WHERE tournament_id = ? AND player_id <> 0"), {tournamentId})
        .toLongLong() > 0;
}

// player_id 0 is what every check in this file treats as an open place.
void addOpenPlace(WriteSession &session, const PointsTournament &tournament, qint64 place, qint64 points,
                  qint64 totalPool)
{
    db::Connection &connection = session.connection();
    connection.insert(pointsTable, db::Row()
                                       .set(QStringLiteral("tournament_id"), tournament.id)
                                       .set(QStringLiteral("event_name"), tournament.eventName)
                                       .set(QStringLiteral("place"), place)
                                       .set(QStringLiteral("points"), points)
                                       .set(QStringLiteral("total_pool"), totalPool)
                                       .set(QStringLiteral("player_id"), 0)
                                       .set(QStringLiteral("player_name"), QStringLiteral(""))
                                       .set(QStringLiteral("transaction_no"), 0));
}

using Outcome = WriteOutcome<Nothing, PointsRefusal>;
using Step = WriteStep<Nothing, PointsRefusal>;

// Runs the change in a write session once the caller may keep points lists.
Outcome runPointsChange(const Actor &actor, const std::function<Step(WriteSession &)> &change,
                        LockWait wait = LockWait::AskToRetry)
{
    // Anyone below Supervisor is refused with NotAllowed. Only SavePointsPlace overrides the
    // AskToRetry lock wait, and it uses TryOnce instead.
    return RunWriteAs<Nothing, PointsRefusal>(
        actor, AccessLevel::Supervisor, QStringLiteral("change points lists"), PointsRefusal::NotAllowed,
        change, wait);
}

}  // namespace

PointsTournament LoadPointsTournament(db::Connection &connection, qint64 tournamentId)
{
    PointsTournament t;
    // A tournament whose total_points is 0 or below reads like a missing one: found stays false
    // and every field keeps its default.
    db::Query row = connection.select(QStringLiteral("SELECT event_name, tables, seats_per_table, no_of_entries, "
                                                     "total_points FROM tournament WHERE id = ? AND total_points > 0"),
                                      {tournamentId});
    if (!row.next())
        return t;
    t.found = true;
    t.id = tournamentId;
    t.eventName = row.text(QStringLiteral("event_name"));
    t.tables = row.integer(QStringLiteral("tables"));
    t.seatsPerTable = row.integer(QStringLiteral("seats_per_table"));
    t.entries = row.integer(QStringLiteral("no_of_entries"));
    t.totalPoints = row.integer(QStringLiteral("total_points"));
    return t;
}

QList<PointsPlace> LoadPointsPlaces(db::Connection &connection, qint64 tournamentId)
{
    db::Query q = connection.select(QStringLiteral("SELECT id, place, points, player_id FROM points "
                                                   "WHERE tournament_id = ? ORDER BY place, id"),
                                    {tournamentId});
    QList<PointsPlace> places;
    while (q.next()) {
        PointsPlace p;
        p.id = q.integer(QStringLiteral("id"));
        p.place = q.integer(QStringLiteral("place"));
        p.points = q.integer(QStringLiteral("points"));
        p.playerId = q.integer(QStringLiteral("player_id"));
        places << p;
    }
    return places;
}

qint64 PointsBalance(qint64 totalPoints, const QList<PointsPlace> &places)
{
    // A total of 1000 less places of 500, 300 and 0 gives 200; nothing stops the balance going
    // below 0.
    qint64 balance = totalPoints;
    for (const PointsPlace &p : places)
        balance -= p.points;
    return balance;
}

Outcome SavePointsPlace(const PointsPlaceSave &save)
{
    const PointsPlace &place = save.place;
    const qint64 tournamentId = save.tournamentId;
    return runPointsChange(
        save.actor,
        [&](WriteSession &session) -> Step {
            // The check and the store are one UPDATE, and the two place.points parameters feed the
            // lowering test and the sum test. Example: total 1000, the other rows at 700, this row
            // now at 200. Then 300 passes (300 + 700 = 1000), 350 fails both tests (350 > 200 and
            // 1050 > 1000), and 150 always passes by lowering.
            db::Connection &c = session.connection();
            // The row still open, and the list within the total with the new points.
            if (c.exec(QStringLiteral("UPDATE points SET place = ?, points = ? WHERE id = ? AND tournament_id = ? "
                                      "AND player_id = 0 AND (? <= points OR ? + (SELECT COALESCE(SUM(o.points), 0) "
                                      "FROM points o WHERE o.tournament_id = ? AND o.id <> ?) <= "
                                      "(SELECT t.total_points FROM tournament t WHERE t.id = ?))"),
                       {place.place, place.points, place.id, tournamentId, place.points, place.points, tournamentId,
                        place.id, tournamentId}) != 1)
                return Refusal<PointsRefusal>{PointsRefusal::Gone, {}};
            // Exactly one row changed. A deleted, an awarded and an over-total row all give the
            // same Gone above.
            return Nothing{};
        },
        LockWait::TryOnce);
}

Outcome AddPointsPlaces(const Actor &actor, const PointsTournament &tournament, qint64 places)
{
    return runPointsChange(actor, [&](WriteSession &session) -> Step {
        db::Connection &c = session.connection();
        // Counts rows rather than reading the highest place. With 3 rows and places 5 it adds
        // places 4 and 5; with places 3 or fewer it adds nothing.
        const qint64 count =
            c.scalar(QStringLiteral("SELECT COUNT(*) FROM points WHERE tournament_id = ?"), {tournament.id}).toLongLong();
        for (qint64 place = count + 1; place <= places; ++place)
            addOpenPlace(session, tournament, place, 0, tournament.totalPoints);
        return Nothing{};
    });
}

Outcome ClearPointsList(const Actor &actor, qint64 tournamentId)
{
    return runPointsChange(actor, [&](WriteSession &session) -> Step {
        db::Connection &c = session.connection();
        // Read inside the session, so an award given since the list was last read still blocks the
        // delete.
        if (anyAwarded(c, tournamentId))
            return Refusal<PointsRefusal>{PointsRefusal::Awarded, {PointsClearRefusedText()}};
        c.exec(QStringLiteral("DELETE FROM points WHERE tournament_id = ?"), {tournamentId});
        return Nothing{};
    });
}

Outcome ApplyPointsList(const Actor &actor, const PointsTournament &tournament, const QList<qint64> &points)
{
    // Summed once, before the session. Points 500, 300 and 200 give every new row total_pool 1000,
    // whatever total_points holds.
    qint64 sum = 0;
    for (qint64 p : points)
        sum += p;
    return runPointsChange(actor, [&](WriteSession &session) -> Step {
        db::Connection &c = session.connection();
        if (anyAwarded(c, tournament.id))
            return Refusal<PointsRefusal>{PointsRefusal::Awarded, {PointsApplyRefusedText()}};
        // The old rows go first, so the new places run 1..n in the order of the given list.
        c.exec(QStringLiteral("DELETE FROM points WHERE tournament_id = ?"), {tournament.id});
        for (qsizetype i = 0; i < points.size(); ++i)
            addOpenPlace(session, tournament, i + 1, points.at(i), sum);
        return Nothing{};
    });
}

Outcome SetTournamentPointsTotal(const Actor &actor, qint64 tournamentId, qint64 total)
{
    return runPointsChange(actor, [&](WriteSession &session) -> Step {
        db::Connection &c = session.connection();
        // An update that touches no row means the tournament is gone.
        if (c.update(QStringLiteral("tournament"), db::Row().set(QStringLiteral("total_points"), total),
                     QStringLiteral("id = ?"), {tournamentId}) != 1)
            return Refusal<PointsRefusal>{PointsRefusal::Gone, {}};
        return Nothing{};
    });
}

QString PointsClearRefusedText()
{
    return QStringLiteral("Cannot clear list because a points have been given.");
}

QString PointsApplyRefusedText()
{
    return QStringLiteral("Cannot apply points because points have been given.");
}
