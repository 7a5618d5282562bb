#pragma once
// What the tournament tables screen's status panel shows of a tournament, read in a fixed handful
// of queries whatever the number of its tables.

#include "database/database.h"
#include "values/currency.h"

#include <QString>

struct TournamentStatus {
    bool found = false;  // the tournament row was read
    QString eventName;
    int tables = 0;
    int seatsPerTable = 0;
    int entries = 0;
    bool closed = true;  // a tournament that cannot be read is treated as closed
    Currency totalCollected;
    int rebuys = 0;  // a player's one each, the counted ones by their count
    Currency rebuyMoney;
    int addons = 0;  // the same
    Currency addonMoney;
    int reserved = 0;  // slots 1 to 12 of every table row of the tournament

    int seatsAvailable() const { return tables * seatsPerTable - entries - reserved; }
};

TournamentStatus ReadTournamentStatus(db::Connection &connection, qint64 tournamentId);
