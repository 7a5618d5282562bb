#pragma once
// What the results desk lists: the games in which a player may still be awarded a place, and the
// open places of the chosen game. It only reads; paying is prizes/prizepayment.h.

#include "database/database.h"
#include "values/currency.h"

#include <QList>
#include <QString>

// One entry of a game list: its text and the tournament's or the single table's id.
struct DeskGame {
    QString text;
    qint64 id = 0;
};

// The tournaments the player bought into that still have a place for him: he holds no prize there
// while a prize place is open, or no points while a points place is open. Those that qualify by a
// prize come first, in the order of his buy-ins; those that qualify by points only follow.
QList<DeskGame> PlayerTournaments(db::Connection &connection, qint64 playerId);
// The single tables with an open prize place at which the player bought in, once each. Whether he
// already holds a prize there is asked when he is paid.
QList<DeskGame> PlayerSingleTables(db::Connection &connection, qint64 playerId);

// Why no game of the player is listed.
enum class UnlistedGames {
    NoPool,       // no game he bought into has a prize or points list
    PaidToHim,    // he holds a prize or points in every game that has one
    NoPlaceOpen,  // otherwise: no game that has one has a place left for him
};
UnlistedGames WhyNoGameListed(db::Connection &connection, qint64 playerId);

// One entry of the place list: the place and the open row it was listed from.
struct DeskPlace {
    qint64 place = 0;
    qint64 prizeId = 0;   // a prize row's entry
    qint64 pointsId = 0;  // a points row's entry
};

// The open places of a tournament, highest first: the longer of the open prize and points lists
// (the prize list on a tie) whole, then the other unless its highest place is already listed.
QList<DeskPlace> TournamentPlaces(db::Connection &connection, qint64 tournamentId);
// The open prize places of a single table, highest first.
QList<DeskPlace> SingleTablePlaces(db::Connection &connection, qint64 tableId);

// What a chosen entry pays: its own row, and in a tournament the open row of the other kind at
// the same place. Places may repeat, so a row is never found by its place among paid ones.
struct ChosenPlace {
    qint64 prizeId = 0;
    Currency amount;
    qint64 pointsId = 0;
    qint64 points = 0;
};
ChosenPlace ChoosePlace(db::Connection &connection, qint64 tournamentId, const DeskPlace &entry);
