#pragma once
// What the prize, points and score screens share around their lists and grids.

#include "database/database.h"

class QLineEdit;
class QListWidget;
class QTableWidget;
class QWidget;

// Fills the list afresh with the games the statement reads (id, date, time and the name and
// price columns) as event lines, the id as item data; in the statement's order, or reversed.
// Nothing is selected and no selection signal is sent while it fills.
void FillGameList(QListWidget *list, db::Connection &connection, const db::Condition &statement,
                  const QString &nameColumn, const QString &priceColumn, bool reversed = false);

// A grid edited only through its cell editor: one cell current at a time, no row headers.
void PrepareEditedGrid(QTableWidget *grid);

// The open tournaments that keep a prize list (chip-count events have none), oldest first;
// pointsOnly: only those with a points total. Past ones hidden (HideTourny) from yesterday on,
// whose places are still paid the day after.
db::Condition TournamentGamesStatement(bool pointsOnly);

// The tournament a screen shows when it becomes active: a handed-over one, else the one it showed,
// else the default tournament.
qint64 HandedOverTournament(qint64 shown);

// Chooses the tournament in the filled list: a handed-over one (HandOverSelection) that is not
// listed is refused with "Cannot edit the selected tournament." and the default tournament taken
// instead; when the tournament is not listed, the first entry. Empties HandOverSelection and
// answers the tournament the list shows selected; with nothing listed, the tournament meant.
qint64 ChooseTournament(QListWidget *list, qint64 tournamentId, QWidget *owner);

// The count typed into the places box when it is more than the list's and the user confirms
// "Are you sure you want to increase the number\nof places in the <listName> from n to m?";
// otherwise 0, and a smaller or unconfirmed count puts the list's own back into the box.
qint64 ConfirmedPlaceCount(QLineEdit *box, qint64 placeCount, const QString &listName, QWidget *owner);
