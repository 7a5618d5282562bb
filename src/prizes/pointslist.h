#pragma once
// The points list of a points tournament (one with total_points above 0): one `points` row per
// place with the points it earns, never more in all than the tournament's total. A place is
// awarded while its player_id is not 0; an awarded place keeps its place and points.
//
// Every change is a write operation of the Points screen (level 2) that re-checks awards in its
// session; a grid edit stores one row only while it is open and the list stays within the total,
// so two workstations editing one list can neither change an award nor take it above the total.

#include "database/database.h"
#include "database/writeoperation.h"

#include <QList>
#include <QString>

// What the Points screen shows of a tournament.
struct PointsTournament {
    bool found = false;
    qint64 id = 0;
    QString eventName;
    qint64 tables = 0;
    qint64 seatsPerTable = 0;
    qint64 entries = 0;
    qint64 totalPoints = 0;

    qint64 seatsAvailable() const { return tables * seatsPerTable - entries; }
};

// The tournament while it is a points event.
PointsTournament LoadPointsTournament(db::Connection &connection, qint64 tournamentId);

// One row of `points`.
struct PointsPlace {
    qint64 id = 0;
    qint64 place = 0;
    qint64 points = 0;
    qint64 playerId = 0;

    bool isAwarded() const { return playerId != 0; }
};

// The tournament's places in place order.
QList<PointsPlace> LoadPointsPlaces(db::Connection &connection, qint64 tournamentId);

// The points total less the points of the places.
qint64 PointsBalance(qint64 totalPoints, const QList<PointsPlace> &places);

enum class PointsRefusal { None, NotAllowed, Awarded, Gone };

// A place edited in the grid.
struct PointsPlaceSave {
    Actor actor;
    qint64 tournamentId = 0;
    PointsPlace place;
};

// Stores the place number and points of an open row, trying the lock once (LockWait::TryOnce):
// NotLocked while another workstation holds it. Gone when the row is gone or awarded, or when
// its points would take the list above the tournament's total (lowering them never does).
WriteOutcome<Nothing, PointsRefusal> SavePointsPlace(const PointsPlaceSave &save);

// Appends open places with 0 points after the list's last until it holds `places` rows.
WriteOutcome<Nothing, PointsRefusal> AddPointsPlaces(const Actor &actor, const PointsTournament &tournament,
                                                     qint64 places);
// Deletes the list while no place is awarded.
WriteOutcome<Nothing, PointsRefusal> ClearPointsList(const Actor &actor, qint64 tournamentId);
// Replaces the list by places 1..n with the points given while no place is awarded; every row
// carries the list's sum as its total_pool.
WriteOutcome<Nothing, PointsRefusal> ApplyPointsList(const Actor &actor, const PointsTournament &tournament,
                                                     const QList<qint64> &points);
// Sets the tournament's points total.
WriteOutcome<Nothing, PointsRefusal> SetTournamentPointsTotal(const Actor &actor, qint64 tournamentId, qint64 total);

// The refusals' texts.
QString PointsClearRefusedText();  // "Cannot clear list because a points have been given."
QString PointsApplyRefusedText();  // "Cannot apply points because points have been given."
