#pragma once
// The venue data sync: venues that each run their own database exchange players and frequent-
// player points through one shared folder. A run fetches the other venues' sync files that this
// database has not imported, writes this venue's file of the day (the players changed since the
// last sync and the points earned since the last file) into the shared folder, imports the fetched
// files and stamps the day. The dialog fDataSync chooses the folder and shows what comes back;
// nothing here shows a message but the write lock's own question.
//
// No file is signed (other venues send no signatures): whoever may write into the shared folder
// is trusted to speak for a venue.

#include "database/database.h"
#include "database/writeoperation.h"
#include "exchange/syncfile.h"
#include "formkit/dialogs.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct SyncSettings {
    Actor actor;  // the sync needs level 3
    QString venue;
    QString filesFolder;  // ending in "/": the fetched files go into its "in", this venue's into "out"
    QString syncFolder;   // the shared folder, ending in "/"
    QDate today;  // the day the run names its file after and stamps
};

// The settings of a run into the shared folder, from the logged-in user and the configuration.
SyncSettings SyncSettingsFromState(const QString &syncFolder);

// Shown while the run works: "Processing.... Data-out: Players (123)".
using SyncProgress = std::function<void(const QString &)>;

struct SyncMessage {
    QString text;
    MsgIcon icon = MsgIcon::Exclamation;
};

struct DataSyncResult {
    QList<SyncMessage> messages;  // what went wrong, in order
    bool completed = false;       // the run reached its end: "DataSync completed"
    QStringList notes;            // the files and records passed over, by file and line
    QStringList unwritable;       // the values sent with "?" for what the file cannot carry
    std::optional<SyncMessage> notStamped;  // why the day was not stamped, told after the notes
};

// The whole run.
DataSyncResult RunDataSync(const SyncSettings &settings, const SyncProgress &progress = {});

// The other venues' sync files in the shared folder that this database has not imported yet,
// copied into the "in" folder, oldest day first. Only regular files are taken: a symbolic link or
// anything else named like a sync file is listed and left. A file whose copy in "in" has its size
// and time is not copied again. Notes name those that could not be fetched.
struct InFiles {
    QStringList names;
    QStringList notes;
};
InFiles GetInFiles(const SyncSettings &settings);

// The date of the last sync; invalid when the database was never synced.
QDate ReadLastSyncDate(db::Connection &connection);

enum class OutgoingStatus {
    Sent,           // written, copied and the points mark moved on
    AlreadySent,    // the day's file went out before: nothing written
    NothingToSend,  // no record: no file, and the points mark moved on
    NotCopied,      // not written or not copied: nothing stamped, the next run tries again
    Stopped,        // the database failed or the lock was refused: the run stops
};

struct OutgoingOutcome {
    OutgoingStatus status = OutgoingStatus::Stopped;
    QString problem;  // what to tell the user; empty when the lock has told them
    QStringList unwritable;  // Sent: the values written with "?" for what the file cannot carry
};

// Writes the day's file into "out" and copies it into the shared folder: the players changed on or
// after the last sync day (every one on a first sync) but not those the sync itself wrote, and per
// player the net points of the journal rows above the mark of the last file (ids read under the
// write lock, so no row written meanwhile is missed or sent twice).
OutgoingOutcome DataOut(const SyncSettings &settings, const QDate &lastSync, const SyncProgress &progress = {});

struct IncomingOutcome {
    QStringList notes;  // the records and files passed over
    bool stopped = false;  // the rest was left: the lock was refused, or a file's write not confirmed
    QString problem;       // what to tell the user of the stop; empty when the lock has told them
};

// Imports the fetched files, each with its import_log row in one write operation: a file that
// fails is rolled back, left unlogged for the next run; so is a file that ends in the middle of a
// line, which is listed as cut short once the day it names is over.
IncomingOutcome DataIn(const SyncSettings &settings, const QStringList &names, const SyncProgress &progress);

// Why one file was not imported.
enum class SyncFileRefusal { AlreadyImported };

// Applies one file's records and logs it, in one write operation. Done: the notes of the records
// passed over.
WriteOutcome<QStringList, SyncFileRefusal> ImportSyncFile(const SyncSettings &settings, const QString &name,
                                                          const SyncFileContents &contents,
                                                          const SyncProgress &progress = {},
                                                          const QString &position = QStringLiteral("1/1"));
