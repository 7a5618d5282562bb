#pragma once
// The open tournaments that the tournament pickers and lists offer: one reading with a filter that
// names how each list differs, and one filler of the lists.

#include "database/database.h"
#include "values/currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <functional>

class QComboBox;
class QListWidget;

// Tournaments not closed and, when past ones are hidden (HideTourny), dated `from` or later. A
// tournament whose closed flag is Null counts as closed, as the tournament dialog shows it.
db::Condition OpenTournaments(bool hidePast, const QDate &from);
// The same from the current gaming day: the lists' bound, so that the evening's tournament is still
// offered after midnight, until 06:00.
db::Condition OpenTournaments(bool hidePast);

// Which open tournaments a list offers, and in which order.
struct OpenTournamentFilter {
    // Which past tournaments stay out.
    enum class Past {
        AsSet,          // as HideTourny says
        Shown,          // none
        Hidden,         // those dated before the gaming day, whatever HideTourny says (the bulk rebuy screen)
        BeforeYesterday // as HideTourny says, but yesterday's stay in: a game that ran past midnight
                        // still has its results entered (the prize and points lists)
    };
    enum class Kind {
        Any,
        ChipCount,             // the chip-count events only
        NotChipCount,          // the typed ones that are no chip-count event
        NotChipCountOrUntyped  // the same, and those without a type (the prize and points lists)
    };
    Past past = Past::AsSet;
    Kind kind = Kind::Any;
    qint64 flightId = 0;          // 0: any; otherwise the flight's tournaments only
    qint64 tournamentId = 0;      // 0: any; otherwise this one only, when it is open
    bool withPointsOnly = false;  // only those that give points
    db::Condition also;           // a further condition of the list's own; empty: none
    bool closedToo = false;       // every tournament, whatever its date (the seating chart's "all")
    enum class Order { ByDate, ByDateAndTime, LatestFirst };
    Order order = Order::ByDate;  // ByDate: by date and id
};

// A tournament as the lists show it.
struct OpenTournament {
    qint64 id = 0;
    QString eventName;
    QDate date;
    QTime time;
    Currency buyIn;
};

// The statement that reads the filter's tournaments (id, event_name, date, time, buy_in).
db::Condition OpenTournamentsStatement(const OpenTournamentFilter &filter);
QList<OpenTournament> ReadOpenTournaments(db::Connection &connection, const OpenTournamentFilter &filter);

// A list line of a tournament.
using TournamentLine = std::function<QString(const OpenTournament &)>;
// The event name trimmed, " - ", the date and the time: the seating chart's and the rebuy desks'.
QString NameDateTimeLine(const OpenTournament &t);

// Fills the list with one item per tournament, its text as the line gives it and its item data the
// id, without the list's signals and redraws meanwhile. A combo box has nothing chosen afterwards;
// a list box gets the items added after those it holds.
void FillTournamentList(QComboBox *list, const QList<OpenTournament> &tournaments, const TournamentLine &line);
void FillTournamentList(QListWidget *list, const QList<OpenTournament> &tournaments, const TournamentLine &line);
