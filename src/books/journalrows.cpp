/*
 * Reads and rewrites a player's rows in the transactions table. ReadPlayerRow fetches one row of a
 * player and type, picking which one by RowOrder under a condition the caller supplies.
 * MoveJournalSeat and MarkJournalRowCancelled write through the session's connection: the first
 * moves every row of a receipt to a new table and seat, the second turns one row into its
 * cancelled form.
 */
#include "books/journalrows.h"

#include "database/wallclock.h"
#include "database/writelock.h"
#include "journal/journal.h"
#include "values/currency.h"

std::optional<PlayerRow> ReadPlayerRow(db::Connection &c, qint64 playerId, const JournalType &type,
                                       const db::Condition &game, RowOrder order)
{
    // Each order is a statement of its own, so no text but the game's condition is put into it.
    const QString statement =
        order == RowOrder::FirstWritten
            ? QStringLiteral("SELECT transaction_no, table_id, table_name, seat FROM transactions "
                             "WHERE player_id = ? AND type = ? AND %1 ORDER BY id LIMIT 1")
            : QStringLiteral("SELECT transaction_no, table_id, table_name, seat FROM transactions "
                             "WHERE player_id = ? AND type = ? AND %1 ORDER BY transaction_no DESC LIMIT 1");
    // The player and the stored type bind the first two placeholders and the game's own values
    // follow, matching the order in which the ? marks appear, since %1 comes after them.
    db::Query q = c.select(statement.arg(game.sql), QVariantList{playerId, type.stored} + game.params);
    if (!q.next())
        return std::nullopt;
    return PlayerRow{q.integer(QStringLiteral("transaction_no")), q.integer(QStringLiteral("table_id")),
                     q.text(QStringLiteral("table_name")), static_cast<int>(q.integer(QStringLiteral("seat")))};
}

void MoveJournalSeat(WriteSession &session, qint64 receiptNo, qint64 tableId, const QString &tableName, int seat)
{
    // Updates every row carrying this receipt number, not just one of them.
    session.connection().exec(
        QStringLiteral("UPDATE transactions SET table_id = ?, table_name = ?, seat = ? WHERE transaction_no = ?"),
        {tableId, tableName, seat, receiptNo});
}

bool MarkJournalRowCancelled(WriteSession &session, const StoredReceipt &row, const JournalType &type,
                             const Actor &actor, double points)
{
    db::Row marks;
    marks.set(QStringLiteral("staff_id"), actor.staffId).set(QStringLiteral("staff_name"), actor.staffName);
    // StampNow fills the date and time columns with the current moment.
    marks = StampNow(marks, QStringLiteral("date"), QStringLiteral("time"));
    marks.set(QStringLiteral("type"), type.cancelled).set(QStringLiteral("description"), type.cancelledDescription);
    // Only a prize keeps its points: they are rounded by RoundHalfEven and written as whole
    // currency units to freeroll_used.
    if (type.takes.prize)
        marks.set(QStringLiteral("freeroll_used"), Currency::fromWhole(RoundHalfEven(points)));
    marks.set(QStringLiteral("points"), 0)
        .set(QStringLiteral("fpp_points"), 0)
        .set(QStringLiteral("fpp_fee"), Currency())
        .set(QStringLiteral("qualifier_id"), 0);
    // Matching on the type read earlier as well as the id means a row already cancelled or deleted
    // by someone else updates nothing, and false is answered; exactly one changed row answers
    // true.
    return session.connection().update(QStringLiteral("transactions"), marks, QStringLiteral("id = ? AND type = ?"),
                                       {row.rowId, row.type}) == 1;
}
