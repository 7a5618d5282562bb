#pragma once
// Deleting a tournament with everything recorded for it.

#include "database/writeoperation.h"

enum class TournamentRefusal { NotAllowed, Gone };
using TournamentDeleteResult = WriteOutcome<Nothing, TournamentRefusal>;

// Deletes the tournament and its qualifiers, journal rows of every type, tables, prizes and points
// in one write operation: every row or none, and no buy-in is written in between. Rows of
// single-table games (tournament id 0) are never touched. Refused below the Tournament Director's
// level (the level that opens the tournament list), and when the tournament no longer exists
// (another workstation deleted it).
TournamentDeleteResult DeleteTournamentRecord(const Actor &actor, qint64 tournamentId);
