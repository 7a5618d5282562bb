#pragma once
// A player's running totals: what an entry and a prize add to them, and beside each what the
// cancellation takes back. The stamps of the player's last game and last prize are written with
// the sale; a cancellation leaves them as they are.

#include "values/currency.h"

#include <QDate>

#include <optional>

class WriteSession;

// What an entry adds to its player: the money paid, the tournament's points (none leaves the
// column as it is) and the points earned or paid (below 0).
struct EntryTotals {
    Currency buyIns;
    std::optional<double> points;
    qint64 fpp = 0;
};

// The player's last game as the sale stamps it: a tournament or a single table, its id, the day
// and the listed price.
struct LastGame {
    bool tournament = true;
    qint64 id = 0;
    QDate date;
    Currency buyIn;
};

// Adds the entry to the player's totals and stamps the last game; answers the points balance
// after it, none when the player is gone.
std::optional<qint64> AddEntryTotals(WriteSession &session, qint64 playerId, const EntryTotals &totals,
                                     const LastGame &game);
// Takes the entry back from the player's totals; false when the player is gone.
bool TakeBackEntryTotals(WriteSession &session, qint64 playerId, const EntryTotals &totals);

// What a prize adds to its player: the money and the points of the place.
struct PrizeTotals {
    Currency prizes;
    double points = 0;
};

// Adds the prize to the player's totals and stamps it as the player's last prize, won today in
// the tournament (0: a single table); false when the player is gone.
bool AddPrizeTotals(WriteSession &session, qint64 playerId, const PrizeTotals &totals, qint64 tournamentId);
// Takes the prize back from the player's totals; false when the player is gone.
bool TakeBackPrizeTotals(WriteSession &session, qint64 playerId, const PrizeTotals &totals);
