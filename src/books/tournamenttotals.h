#pragma once
// A tournament's running totals: what an entry, a rebuy or add-on and a chip count add to them, and
// beside it what the cancellation takes back.

#include "values/currency.h"

class WriteSession;

// What a row adds to its tournament: the money collected (a chip count's chips) and, for a row
// that takes a seat, one entry.
struct TournamentTotals {
    Currency collected;
    bool entry = false;
};

// Adds the row to the tournament's totals; false when the tournament is gone.
bool AddTournamentTotals(WriteSession &session, qint64 tournamentId, const TournamentTotals &totals);
// Takes the row back from the tournament's totals; false when the tournament is gone.
bool TakeBackTournamentTotals(WriteSession &session, qint64 tournamentId, const TournamentTotals &totals);
