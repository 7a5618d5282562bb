/*
 * Reads flights and their tournaments straight from a connection, and runs each flight change as
 * one lambda handed to runFlightCommand, which checks the Supervisor level before the write
 * session opens. The link lives only in tournament.flight_id, so linking, unlinking, closing and
 * deleting each work on tournament rows through that column. Each command answers Gone when the
 * row it needs no longer matches.
 */
#include "tournaments/flights.h"

#include "tournaments/opentournaments.h"

#include <type_traits>

namespace {

using Step = WriteStep<Nothing, FlightRefusal>;

// An empty line gives a refusal with no message lines rather than one blank line; in this file
// only AlreadyLinked passes a line.
Refusal<FlightRefusal> refusal(FlightRefusal reason, const QString &line = QString())
{
    return {reason, line.isEmpty() ? QStringList() : QStringList{line}};
}

bool flightExists(db::Connection &c, qint64 flightId)
{
    // A found row gives a valid QVariant and no row an invalid one, so validity alone tells
    // whether the flight exists; whether it is closed is not checked.
    return c.scalar(QStringLiteral("SELECT 1 FROM flights WHERE id = ?"), {flightId}).isValid();
}

// Runs the command in a write session once the caller may manage linked tournaments.
template <typename Value = Nothing>
WriteOutcome<Value, FlightRefusal> runFlightCommand(
    const Actor &actor,
    const std::type_identity_t<std::function<WriteStep<Value, FlightRefusal>(WriteSession &)>> &command)
{
    // std::type_identity_t keeps Value from being deduced from the lambda, so callers that name no
    // type get Nothing, while AddFlight names qint64 to answer the new id.
    return RunWriteAs<Value, FlightRefusal>(actor, AccessLevel::Supervisor, QStringLiteral("change linked tournaments"),
                                            FlightRefusal::NotAllowed, command);
}

}  // namespace

QList<FlightLine> OpenFlights(db::Connection &connection)
{
    QList<FlightLine> flights;
    // Only flights not closed; ordering by name then id keeps flights of equal names in a fixed
    // order.
    db::Query q = connection.select(QStringLiteral("SELECT id, name FROM flights WHERE closed = ? ORDER BY name, id"),
                                    {false});
    while (q.next())
        flights.append({q.integer(QStringLiteral("id")), q.text(QStringLiteral("name"))});
    return flights;
}

QString FlightName(db::Connection &connection, qint64 flightId)
{
    return connection.scalar(QStringLiteral("SELECT name FROM flights WHERE id = ?"), {flightId}).toString();
}

QList<OpenTournament> FlightTournaments(db::Connection &connection, qint64 flightId)
{
    OpenTournamentFilter filter;
    filter.flightId = flightId;
    filter.order = OpenTournamentFilter::Order::ByDateAndTime;
    return ReadOpenTournaments(connection, filter);
}

QStringList FlightNamesOfComingTournaments(db::Connection &connection)
{
    const db::Condition open = OpenTournaments(true);
    // flight_id > 0 leaves out unlinked tournaments, and the date, time order gives each flight
    // the place of its earliest coming tournament. Example: tournaments on the 3rd (flight 7), the
    // 4th (flight 2) and the 5th (flight 7) give 7, 2.
    db::Query q = connection.select(QStringLiteral("SELECT flight_id FROM tournament WHERE %1 AND flight_id > 0 "
                                                   "ORDER BY date, time, id")
                                        .arg(open.sql),
                                    open.params);
    QList<qint64> flights;
    while (q.next())
        if (const qint64 id = q.integer(QStringLiteral("flight_id")); !flights.contains(id))
            flights << id;
    QStringList names;
    // A flight id left in tournament rows after its flight row is gone is skipped, so no empty
    // name is listed.
    for (const qint64 id : flights)
        if (flightExists(connection, id))
            names << FlightName(connection, id);
    return names;
}

FlightAdded AddFlight(const Actor &actor, const QString &name)
{
    const QString trimmed = name.trimmed();
    // The empty name is refused before the access check, so a caller below the level still gets
    // Invalid for it.
    if (trimmed.isEmpty())
        return FlightAdded::refused(FlightRefusal::Invalid, {QStringLiteral("- No name has been entered")});
    return runFlightCommand<qint64>(actor, [&trimmed](WriteSession &session) -> WriteStep<qint64, FlightRefusal> {
        const db::Row flight = db::Row().set(QStringLiteral("name"), trimmed).set(QStringLiteral("closed"), false);
        // insert answers the new row's id, which becomes the step's value.
        return session.connection().insert(QStringLiteral("flights"), flight);
    });
}

FlightResult LinkTournamentToFlight(const Actor &actor, qint64 flightId, qint64 tournamentId)
{
    return runFlightCommand(actor, [flightId, tournamentId](WriteSession &session) -> Step {
        db::Connection &c = session.connection();
        if (!flightExists(c, flightId))
            return refusal(FlightRefusal::Gone);
        // COALESCE makes a Null flight_id read as 0, unlinked, while a missing tournament row
        // still gives an invalid QVariant.
        const QVariant linkedTo =
            c.scalar(QStringLiteral("SELECT COALESCE(flight_id, 0) FROM tournament WHERE id = ?"), {tournamentId});
        if (!linkedTo.isValid())
            return refusal(FlightRefusal::Gone);
        // A link to any flight, this one included, counts as already linked.
        if (linkedTo.toLongLong() != 0)
            return refusal(FlightRefusal::AlreadyLinked,
                           QStringLiteral("The tournament has already been linked to a Linked Tournament."));
        c.exec(QStringLiteral("UPDATE tournament SET flight_id = ? WHERE id = ?"), {flightId, tournamentId});
        return Nothing();
    });
}

FlightResult UnlinkTournamentFromFlight(const Actor &actor, qint64 flightId, qint64 tournamentId)
{
    return runFlightCommand(actor, [flightId, tournamentId](WriteSession &session) -> Step {
        db::Connection &c = session.connection();
        // The flight_id in the WHERE makes one statement both check and change the link: a
        // tournament that is gone, unlinked or linked to another flight updates no row and is
        // refused as Gone.
        if (c.exec(QStringLiteral("UPDATE tournament SET flight_id = ? WHERE id = ? AND flight_id = ?"),
                   {0, tournamentId, flightId}) != 1)
            return refusal(FlightRefusal::Gone);
        return Nothing();
    });
}

FlightResult CloseFlight(const Actor &actor, qint64 flightId)
{
    return runFlightCommand(actor, [flightId](WriteSession &session) -> Step {
        db::Connection &c = session.connection();
        // The tournaments are closed only after one flight row was updated.
        if (c.exec(QStringLiteral("UPDATE flights SET closed = ? WHERE id = ?"), {true, flightId}) != 1)
            return refusal(FlightRefusal::Gone);
        c.exec(QStringLiteral("UPDATE tournament SET closed = ? WHERE flight_id = ?"), {true, flightId});
        return Nothing();
    });
}

FlightResult DeleteFlight(const Actor &actor, qint64 flightId)
{
    return runFlightCommand(actor, [flightId](WriteSession &session) -> Step {
        db::Connection &c = session.connection();
        // Tournaments are unlinked first; when no flight has that id, the delete then removes
        // nothing and the command is refused as Gone.
        c.exec(QStringLiteral("UPDATE tournament SET flight_id = ? WHERE flight_id = ?"), {0, flightId});
        if (c.exec(QStringLiteral("DELETE FROM flights WHERE id = ?"), {flightId}) != 1)
            return refusal(FlightRefusal::Gone);
        return Nothing();
    });
}
