#pragma once
// The sync file that venues exchange through the shared folder: named "kv-<venue>-dd-mm-yyyy.txt",
// written in Windows-1252 with CR LF line ends, a sequence of records, each a marker line
// ("<player>" or "<fpp>") and a data line of fields joined by "^". Other venues read and write
// this format, so it stays as it is; a value can never break it because "^", CR and LF inside a
// value are written as blanks.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The longest file name the import log holds.
constexpr int SyncFileNameLimit = 50;

// The day's file name of a venue: "kv-Harbour-05-03-2009.txt".
QString SyncFileName(const QString &venue, const QDate &day);

// Why the venue name cannot name a sync file ("" when it can): empty, holding "/", "\", ".." or a
// control character, or too long for the import log once made into a file name.
QString SyncVenueProblem(const QString &venue);

// Whether a name is a sync file's: "kv-*.txt", capitals or not, as the shared folder lists them.
bool IsSyncFileName(const QString &name);
// The venue part of a sync file's name: between "kv-" and the date ("-dd-mm-yyyy.txt"), or up to
// ".txt" when the name carries no date.
QString SyncFileVenue(const QString &name);
// The day a sync file's name carries; invalid when it carries none.
QDate SyncFileDay(const QString &name);

struct SyncPlayer {
    QString number, firstName, lastName, street, suburb, mobile, email, phone, postcode, oldNumber;
};

struct SyncPoints {
    QString number;
    qint64 points = 0;
};

// The lines of the records, in the order given: player records first, then points records.
QStringList SyncFileLines(const QList<SyncPlayer> &players, const QList<SyncPoints> &points);
// The players' values that the file cannot carry whole: "4711: First Name".
QStringList UnwritableSyncValues(const QList<SyncPlayer> &players);

// A record read from a file: its kind, the fields of its data line and the data line's number.
struct SyncRecord {
    enum class Kind { Player, Points };
    Kind kind = Kind::Player;
    QStringList fields;
    int line = 0;
};

// A record passed over: the number of its line and why.
struct PassedOver {
    int line = 0;
    QString reason;
};

struct SyncFileContents {
    QList<SyncRecord> records;
    QList<PassedOver> passedOver;
};

// Whether the file's text has arrived whole: empty, or ending in a line break. A file still being
// copied into the shared folder ends in the middle of a line.
bool IsCompleteSyncFile(const QString &text);

// The records of a file's text. Lines other than markers are passed over without a word; a marker
// without its data line (at the end, or followed by another marker), an empty data line, one
// holding a control character, one with too few or too many fields (a player has nine or ten,
// points two; a value never holds "^") and a record repeated word for word are listed.
SyncFileContents ReadSyncFile(const QString &text);
