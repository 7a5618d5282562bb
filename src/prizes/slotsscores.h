#pragma once
// Slots scores: in a slots tournament each heat is a single-table game, and every player who
// bought into it gets a typed score, kept in the chip_count of the player's receipt row. The
// ranking numbers the places by score, equal scores sharing a place; it is written into a
// workbook or printed on the receipt printer as a "SLOTS TOURNAMENT" slip.

#include "database/database.h"
#include "database/writeoperation.h"

#include <QDate>
#include <QList>
#include <QString>

class Workbook;

// The heats offered: open single tables dated after three days before today, at 06:00 or later,
// the newest date first and within a date the earliest first, at most 1001.
db::Condition SlotsGamesStatement(const QDate &today);

// The heading of a heat: its name, " - ", its date and its time ("S1 - 7/3/25 20:00"); empty when
// the table is gone.
QString SlotsGameCaption(db::Connection &connection, qint64 tableId);

// One player of a heat: the receipt row and its score.
struct SlotsScore {
    qint64 receiptId = 0;
    qint64 seat = 0;
    QString playerName;
    QString playerNumber;
    double score = 0;
    qint64 place = 0;  // ranked lists only
};

// The heat's receipts in seat order.
QList<SlotsScore> LoadSlotsScores(db::Connection &connection, qint64 tableId);
// The heat's receipts by score, highest first (equal scores by seat), each with its place: a
// score other than the one before takes the next place, so 900, 750, 750, 0 are places 1, 2, 2,
// 3, and scores of 0 at the top are place 0.
QList<SlotsScore> RankSlotsScores(db::Connection &connection, qint64 tableId);

// A score as the grid shows it ("1500", "12.5").
QString ScoreText(double score);

enum class SlotsRefusal { None, NotAllowed, ReceiptGone };

// A score typed for one receipt of the heat.
struct SlotsScoreSave {
    Actor actor;  // the scores need level 2
    qint64 tableId = 0;
    qint64 receiptId = 0;
    double score = 0;
};

// Stores the score, trying the lock once (LockWait::TryOnce): NotLocked while another
// workstation holds it.
WriteOutcome<Nothing, SlotsRefusal> SaveSlotsScore(const SlotsScoreSave &save);
// Stores 0 as every score of the heat.
WriteOutcome<Nothing, SlotsRefusal> ClearSlotsScores(const Actor &actor, qint64 tableId);

// The ranking in a workbook: the caption in A1, the headers in row 3, a player a row from row 4.
void WriteSlotsScoresSheet(Workbook &book, db::Connection &connection, qint64 tableId, const QString &caption);

// Prints the ranking on the current printer as the slip; PrintError when the printer fails. A
// ranking longer than the slip goes on on further slips.
void PrintSlotsScores(const QString &caption, const QList<SlotsScore> &ranked);
