#pragma once
// Linked tournaments ("flights"): a named group of tournaments that the desks treat as one event.
// The link is tournament.flight_id (0 = none). Reading the open flights and a flight's tournaments,
// and the commands of the linked-tournaments screen, each in one write session. No screen needed.

#include "database/database.h"
#include "database/writeoperation.h"
#include "tournaments/opentournaments.h"

#include <QList>
#include <QString>

struct FlightLine {
    qint64 id = 0;
    QString name;
};

// The open flights by name.
QList<FlightLine> OpenFlights(db::Connection &connection);
// The flight's name; empty when the flight is gone.
QString FlightName(db::Connection &connection, qint64 flightId);
// The open tournaments of the flight by date and time (past ones hidden as HideTourny says).
QList<OpenTournament> FlightTournaments(db::Connection &connection, qint64 flightId);
// The names of the flights of the open tournaments dated on the current gaming day or later, each
// once, in the order of the tournaments' dates.
QStringList FlightNamesOfComingTournaments(db::Connection &connection);

// Gone: the flight or the tournament is no longer there (or no longer linked as shown).
// AlreadyLinked: the tournament was linked to a flight meanwhile.
enum class FlightRefusal { NotAllowed, Invalid, Gone, AlreadyLinked };

using FlightResult = WriteOutcome<Nothing, FlightRefusal>;
using FlightAdded = WriteOutcome<qint64, FlightRefusal>;  // the new flight's id

// Each checks the caller's access (level 2) and runs in one write session.
// Adds an open flight with the name trimmed, and answers its id; an empty name is refused as Invalid.
FlightAdded AddFlight(const Actor &actor, const QString &name);
// Links the tournament while it still belongs to no flight and the flight still exists.
FlightResult LinkTournamentToFlight(const Actor &actor, qint64 flightId, qint64 tournamentId);
// Unlinks the tournament while it is still linked to this flight; the tournament stays.
FlightResult UnlinkTournamentFromFlight(const Actor &actor, qint64 flightId, qint64 tournamentId);
// Closes the flight and every tournament linked to it, which stay linked.
FlightResult CloseFlight(const Actor &actor, qint64 flightId);
// Unlinks every tournament of the flight, then removes the flight.
FlightResult DeleteFlight(const Actor &actor, qint64 flightId);
