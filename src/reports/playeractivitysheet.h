#pragma once
// The player activity workbook: for each chosen player, in the order they were chosen, a row of
// their register details followed by their journal rows, newest first (the first shares the
// player's row), with the game, whether it was a single table or a tournament, and the amount or,
// for a prize, the prize; one empty row after a player who has journal rows.

#include "database/database.h"

#include <QList>
#include <QString>

class Workbook;

// A chosen player as the screen's list shows them.
struct ChosenPlayer {
    qint64 id = 0;
    QString playerNumber, lastName, firstName, nickname;
};

void WritePlayerActivitySheet(Workbook &book, db::Connection &connection, const QList<ChosenPlayer> &players);
