#pragma once
// What is written to a journal row after it was written: the seat its player moves to and the
// cancellation's own marks. And the one look-up of a player's row of a type in a game, in the
// order and under the game's condition the caller asks for.

#include "database/database.h"
#include "values/actor.h"

#include <QString>

#include <optional>

class WriteSession;
struct JournalType;
struct StoredReceipt;

// Which of the player's rows is read when there are several.
enum class RowOrder {
    FirstWritten,   // the lowest id
    LatestReceipt,  // the highest receipt number
};

// A player's row as the desks read it: its receipt and its table and seat.
struct PlayerRow {
    qint64 receiptNo = 0;
    qint64 tableId = 0;
    QString tableName;
    int seat = 0;
};

// The player's row of the type under the game's condition (on the journal's columns), or none.
std::optional<PlayerRow> ReadPlayerRow(db::Connection &connection, qint64 playerId, const JournalType &type,
                                       const db::Condition &game, RowOrder order);

// Makes the receipt's rows name the table and seat its player now holds.
void MoveJournalSeat(WriteSession &session, qint64 receiptNo, qint64 tableId, const QString &tableName, int seat);

// Gives the row its cancelled type and description, stamped now by the actor, with its points, its
// points earned and their value, and its qualifier at 0; a prize keeps its points, rounded, in the
// column its slip reads them from. False when the row is gone or no longer of its type.
bool MarkJournalRowCancelled(WriteSession &session, const StoredReceipt &row, const JournalType &type,
                             const Actor &actor, double points);
