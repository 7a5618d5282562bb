#pragma once
// The player register in and out as comma-separated text. The export writes every numbered player
// to "kivor.csv" in the layout of the system style; the import adds or updates players from a file
// in the import layout of the style: Domestic files are keyed by player number, international
// files add a player per line with the next free number. An export of the same style imported
// again is known by its header line: the lines after it are read in the export's layout. Nothing
// here shows a message but the write lock's own question.

#include "values/actor.h"

#include <QString>
#include <QStringList>

#include <functional>

// The register's export and import need level 3.
inline constexpr AccessLevel PlayerExchangeLevel = AccessLevel::Administrator;

// A count as the screen shows it: digit groups, and nothing at all for 0.
QString CountText(qint64 count);

struct PlayerExport {
    Actor actor;
    bool international = false;  // "VELD" or "INTSLOTS"
    QString playerNumberCaption;
    QString nicknameCaption;
};

struct PlayerExportResult {
    bool refused = false;  // the access level does not allow it
    qint64 read = 0;       // every player read, also those left out for want of a positive number
    QStringList unwritable;  // the values written with "?" for what the file cannot carry: "4711: First Name"
    QString failure;       // why the file could not be read or written
};

// Writes the file whole, in Windows-1252 with CR LF line ends: the header, then one line per
// player whose number is a positive number.
PlayerExportResult ExportPlayers(const PlayerExport &settings, const QString &path);

struct PlayerImport {
    Actor actor;
    bool international = false;
    int linesPerWrite = 250;  // lines written in one write operation
};

struct PlayerImportResult {
    bool refused = false;    // the access level does not allow it
    qint64 imported = 0;     // rows written
    qint64 lastPlayerId = 0; // the row written last, 0 when none
    QStringList passedOver;  // "line 3: ..." for every line that could not be read
    QStringList shortLines;  // "line 4: stored with 5 fields, the rest left empty"
    QString failure;         // why the run stopped early (a database failure, the lock declined), naming the line
};

// Called after each write operation with the lines done so far.
using ImportProgress = std::function<void(qint64 linesDone)>;

// The players a file's lines (as SplitLines gives them) offer: every line but the export's header.
qint64 PlayersToImport(const QStringList &lines, bool international);

// Imports the lines of a file (as SplitLines gives them).
PlayerImportResult ImportPlayers(const PlayerImport &settings, const QStringList &lines,
                                 const ImportProgress &progress = {});
