#pragma once
// One place row of a game's prize list (`prizes`) or points list (`points`), as the payments read
// and mark it. A place is open while its player_id is 0 or Null (rows written by other systems
// may leave it Null); giving it writes the player and the receipt number in one conditional
// statement, so a place is given once even when two workstations give it at the same moment;
// cancelling the receipt opens it again.

#include "database/writelock.h"
#include "values/currency.h"

#include <QString>

#include <optional>

enum class PlaceList { Prizes, Points };

struct PlaceRow {
    qint64 id = 0;
    qint64 place = 0;
    Currency amount;    // a prize row's
    qint64 points = 0;  // a points row's
    bool open = false;
};

// The row with this id, or none.
std::optional<PlaceRow> ReadPlace(db::Connection &connection, PlaceList list, qint64 id);
// The first row, in the order of their ids, of this place in the tournament's list, or none.
std::optional<PlaceRow> ReadTournamentPlace(db::Connection &connection, PlaceList list, qint64 tournamentId,
                                            qint64 place);

// Gives the place to the player while it is still open; false when it was given meanwhile (or
// the row is gone): nothing is written then.
bool GivePlaceRow(WriteSession &session, PlaceList list, qint64 id, qint64 playerId, const QString &playerName,
                  qint64 receiptNo);
// Opens again the first place of the list, in the order of their ids, given with the receipt; a
// list without such a place is left as it is.
void ReopenPlaceRow(WriteSession &session, PlaceList list, qint64 receiptNo);
