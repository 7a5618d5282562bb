#pragma once
// The counts of a tournament read from the manager's database (which the clock never writes).

#include <QtGlobal>

namespace pendax {

struct TournamentCounts {
    int players = 0;  // receipts whose player still sits at the table the receipt names
    int entries = 0;  // "Receipt" rows; cancelled receipts carry another type
    int rebuys = 0;   // a player's rebuy rows one each, the counted ones by their count
    int addons = 0;   // the same of the add-ons
};

// Reads the counts through db::ConnectionString. Throws db::DbError when the tournament row is
// missing or has no seats_per_table, a receipt names no table or a table row that does not exist,
// or the database cannot be read.
TournamentCounts ReadTournamentCounts(qint32 tournamentId);

}  // namespace pendax
