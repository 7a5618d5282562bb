#pragma once
// The work behind the tournament tables screen: adding tables and seats to a tournament, closing
// it, deleting an empty table. Each command checks the caller's access, then in one write session
// reads again what it depends on (the tournament still there and open, the name still free, the
// table still empty, the seat limit) and writes every row it changes. No message box but the lock's.

#include "database/writelock.h"
#include "database/writeoperation.h"
#include "values/currency.h"

#include <QString>
#include <QStringList>

#include <optional>

struct TournamentRecord;

// The most seats a tournament table has.
constexpr int MaxSeatsPerTable = 12;

enum class TablesRefusal {
    NotAllowed,     // the caller's access level does not allow it
    Gone,           // the tournament (or the table) no longer exists
    Closed,         // the tournament is closed
    NameUsed,       // the tournament already has a table of that name
    SeatLimit,      // the tables would have more than 12 seats
    PlayersSeated,  // a player sits at the table
    Occupied,       // the seat clicked holds a player
};

using TablesOutcome = WriteOutcome<Nothing, TablesRefusal>;

// Table names as typed, separated by commas: trimmed, runs of commas made one, one comma dropped
// at each end. Empty pieces between commas stay ("5, ,6" keeps three pieces).
QString CleanTableList(const QString &typed);

// Adds a table of this name (trimmed) to the tournament: the tournament's tables count and the new
// row, with every slot cleared and the tournament's seats per table, event, date, time and points.
TablesOutcome AddTournamentTable(const Actor &actor, qint64 tournamentId, const QString &name);

// What became of the names of one input of several tables.
struct TablesAdded {
    QStringList added;     // stored, in input order
    QStringList used;      // names the tournament already has, passed over
    QStringList notAdded;  // the name whose write stopped the input (in doubt when that write is Unknown), and
                           // every name after it
    TablesOutcome stop;    // that write's outcome; Done when every name was tried
    // Why the lock could not be taken, as the lock tells it but without its closing "No data was
    // updated", which stopLists() replaces; empty when it was not taken because the user declined
    // to wait.
    QString lockFailure;

    // For the message of what stopped the input: the tables added, the one in doubt, and those not
    // added; after a failure before any was added, "No data was updated" ends it.
    QString stopLists() const;
};

// Adds a table of each name as AddTournamentTable does, each in a write session of its own, in
// input order; empty names are skipped, names in use passed over, and any other outcome but Done
// stops the rest. A failure of the lock is not told but handed back (lockFailure); the lock's
// question is still asked.
TablesAdded AddTournamentTables(const Actor &actor, qint64 tournamentId, const QStringList &names);

// The same inside the caller's write session, with the name as given; answers the new row's id.
qint64 InsertTournamentTable(WriteSession &session, const TournamentRecord &tournament, const QString &name);

// Adds seats to the tournament's seats per table and to every one of its tables, unless that
// makes more than 12, and recounts no_seats_used over the seats now in play.
TablesOutcome AddSeatsToTables(const Actor &actor, qint64 tournamentId, int seats);

// Closes the tournament; in a style that squares fees on close, its fee total is squared too.
// Answers the amount added to the fees.
using CloseOutcome = WriteOutcome<Currency, TablesRefusal>;
CloseOutcome CloseTournament(const Actor &actor, qint64 tournamentId, const QString &systemStyle);

// The tournament's table of this name, compared as typed, or none.
std::optional<qint64> FindTournamentTable(db::Connection &connection, qint64 tournamentId, const QString &name);

// Deletes the table while no seat holds a player (reserved seats do not count), and lowers the
// tournament's tables count with it.
TablesOutcome DeleteTournamentTable(const Actor &actor, qint64 tournamentId, qint64 tableId);
