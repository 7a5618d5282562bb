#pragma once
// The three imports that apply a file to one tournament: registrations seat players and book
// their buy-ins, qualifiers fill the tournament's qualifier list, results pay places. The lines go
// in batches, each one write operation, and each line of a batch is whole or absent: a line that
// cannot be applied is rejected with a reason and takes back only what it had begun to write, its
// receipt number included. The rejects go to the report "reject.csv". Nothing here shows a
// message but the write lock's own question.

#include "database/writelock.h"
#include "values/actor.h"
#include "values/currency.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The tournament imports need level 3.
inline constexpr AccessLevel TournamentImportLevel = AccessLevel::Administrator;

struct TournamentImportSettings {
    Actor actor;
    QString venueName;
    bool useFpp = false;
    Currency fppPercent;
    Currency fppValue;
    // A batch holds the write lock the other workstations wait for: it ends after this many lines,
    // or once it has held the lock this long, whichever comes first; it writes one line at least.
    int linesPerWrite = 250;
    int batchMilliseconds = 500;
};

// The settings from the logged-in user and the configuration.
TournamentImportSettings TournamentImportSettingsFromState();

struct ImportReject {
    QStringList fields;  // the rejected text: the whole line, or the name alone
    QString reason;
};

struct TournamentImportResult {
    bool refused = false;    // the access level does not allow it
    qint64 applied = 0;
    QList<ImportReject> rejects;
    QString failure;         // why the run stopped early (a database failure, the lock declined), naming the line
    qint64 lastPlayerId = 0; // the player of the last line applied
};

// Called after each batch with the index of the next line.
using LineProgress = std::function<void(qsizetype index)>;

// The lines are the file's, each cut into its fields.
TournamentImportResult ImportRegistrations(const TournamentImportSettings &settings, qint64 tournamentId,
                                           const QList<QStringList> &lines, const LineProgress &progress = {});
TournamentImportResult ImportQualifiers(const TournamentImportSettings &settings, qint64 tournamentId,
                                        const QList<QStringList> &lines, const LineProgress &progress = {});
TournamentImportResult ImportResults(const TournamentImportSettings &settings, qint64 tournamentId,
                                     const QList<QStringList> &lines, const LineProgress &progress = {});

// Adds a player of the import to the register; answers the new id.
qint64 AddImportedPlayer(WriteSession &session, const QString &first, const QString &last,
                         const QString &playerNumber);

// One cell of the reject report: quoted when it holds a comma or a quote, with an apostrophe in
// front when it begins as a spreadsheet formula does ("=", "+", "-", "@"), and "?" for a control
// character other than tab, CR and LF.
QString RejectCell(const QString &text);

// Writes the report whole: the title, the tournament, an empty line, the header, one line per
// reject (its fields and the reason), and an empty line; in Windows-1252 with CR LF line ends, or
// in UTF-8 with a byte-order mark when a character does not fit the code page. Throws
// std::runtime_error.
void RejectReport(const QString &path, const QString &title, const QString &tournament, const QString &header,
                  const QList<ImportReject> &rejects);
