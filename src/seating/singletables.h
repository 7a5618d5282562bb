#pragma once
// The work behind the single-table setup and chart: the gaming day's single tables, adding a table,
// adding a seat, closing and reopening a table (with the frequent-player fee squaring), deleting an
// empty one. Each command checks the caller's access, then in one write session reads again what it
// depends on and writes only while that still holds. No message box but the lock's.

#include "database/database.h"
#include "database/writeoperation.h"
#include "seating/tablerow.h"
#include "values/currency.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

// The single tables the setup lists at most.
constexpr int MaxListedSingleTables = 501;

// The event name of every single table.
inline const QString SingleTableEvent = QStringLiteral("SIT-&-GO");

struct SingleTableLine {
    qint64 id = 0;
    QString name;
    QDate date;
    QTime time;
    Currency buyIn;
    bool closed = false;
};

// The single tables the setup lists at the moment: those of its gaming day, open and closed; in the
// "INTSLOTS" style the open ones dated from the gaming day on, from 06:00, instead. The latest date
// first and, within a date, the earliest time first; at most MaxListedSingleTables.
QList<SingleTableLine> ListedSingleTables(db::Connection &connection, const QString &systemStyle,
                                          const QDateTime &now);

// The single tables of a gaming day for the chart, by date and time; closed ones only when asked.
QList<TableRow> SingleTablesOfDay(db::Connection &connection, QDate gamingDay, bool withClosed);

// Whether an open single table of this name stands in the gaming day.
bool OpenSingleTableNamed(db::Connection &connection, const QString &name, QDate gamingDay);

// A new single table as its fields were filled.
struct NewSingleTable {
    QString name;  // trimmed by the operation
    QDate date;
    QTime time;
    Currency entryCost;
    Currency adminFee;
    Currency otherFee;
    int seats = 0;
    bool allowDuplicates = false;
};

// The problems of a new table's fields, in the order the user reads them, each a "- " line: no name,
// fees above a paid entry cost (both compared in whole units, halves to even), no seats, more than 12.
QStringList SingleTableProblems(const NewSingleTable &table);

enum class SingleTableRefusal {
    NotAllowed,     // the caller's access level does not allow it
    Invalid,        // the new table's fields have problems (the lines say which)
    Gone,           // the table no longer exists
    Closed,         // the table is closed
    SeatLimit,      // the table has 12 seats
    PlayersSeated,  // a player sits at the table
};

// Adds the single table: open, every slot cleared. Answers its id.
WriteOutcome<qint64, SingleTableRefusal> AddSingleTable(const Actor &actor, const NewSingleTable &table);

// Adds one seat to the table while it is open and has fewer than 12.
WriteOutcome<Nothing, SingleTableRefusal> AddSeatToSingleTable(const Actor &actor, qint64 tableId);

// Closes or reopens the table. Closing in a style that squares fees on close squares the fee total
// of the table's receipts too. Answers the amount added to the fees.
WriteOutcome<Currency, SingleTableRefusal> SetSingleTableClosed(const Actor &actor, qint64 tableId, bool closed,
                                                                const QString &systemStyle);

// Deletes the table while no seat holds a player.
WriteOutcome<Nothing, SingleTableRefusal> DeleteSingleTable(const Actor &actor, qint64 tableId);
