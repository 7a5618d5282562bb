#pragma once
// A tournament's qualifiers: the players who won their entry elsewhere, each row marked used when
// his entry is sold and unused again when that receipt is cancelled. Every statement on the
// qualifiers table is here; the sale's check reads the used mark inside its own read of the event.

#include "database/database.h"

#include <QHash>
#include <QList>
#include <QString>

class WriteSession;

// One qualifier as the receipt desk lists them.
struct QualifierRow {
    qint64 id = 0;
    QString firstName;
    QString lastName;
    qint64 playerId = 0;  // 0 when the row names no player of the register
};

struct QualifierCounts {
    int total = 0;
    int unused = 0;  // used false or Null
};

// The first qualifier (lowest id) of each player of the tournament, by player id.
QHash<qint64, qint64> FirstQualifierOfEachPlayer(db::Connection &connection, qint64 tournamentId);
// Whether the tournament has a qualifier of this first and last name, compared ignoring case.
bool HasQualifierNamed(db::Connection &connection, qint64 tournamentId, const QString &firstName,
                       const QString &lastName);
// Whether the tournament has any qualifier.
bool HasQualifiers(db::Connection &connection, qint64 tournamentId);
// The tournament's qualifiers not yet used whose first name followed by last name contains the
// text in any case (every one for an empty text), by last name.
QList<QualifierRow> UnusedQualifiers(db::Connection &connection, qint64 tournamentId, const QString &nameContains);
// The player of the qualifier; 0 when it has none or is gone.
qint64 QualifierPlayer(db::Connection &connection, qint64 qualifierId);
QualifierCounts CountQualifiers(db::Connection &connection, qint64 tournamentId);

// Adds an unused qualifier to the tournament.
void InsertQualifier(WriteSession &session, qint64 tournamentId, const QString &firstName, const QString &lastName,
                     qint64 playerId);
// Marks the qualifier used by a sale, or unused by its cancellation.
void MarkQualifierUsed(WriteSession &session, qint64 qualifierId, bool used);
void DeleteTournamentQualifiers(WriteSession &session, qint64 tournamentId);
