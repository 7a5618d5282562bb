/*
 * Posts money amounts to the banking table and counts the transactions. AddToBanking passes only
 * non-zero amounts to post, which adds the amount's size to the debit column when it is negative
 * or to the credit column when it is positive. The posting lands on the banking row with the
 * highest id, and an empty table first gets a row stamped with the current date and time and zero
 * amounts. Writes use the caller's WriteSession connection, while CountTransactions uses the read
 * connection.
 */
#include "core/banking.h"

#include "core/database.h"
#include "core/wallclock.h"
#include "core/writelock.h"

namespace {

void post(WriteSession &session, Currency amount)
{
    db::Connection &connection = session.connection();
    // Every posting goes to the row with the highest id; max(id) is Null only when the table has
    // no rows.
    QVariant open = connection.scalar(QStringLiteral("SELECT max(id) FROM banking"));
    if (open.isNull()) {
        open = connection.insert(QStringLiteral("banking"),
                                 StampNow(db::Row(), QStringLiteral("bdate"), QStringLiteral("btime"))
                                     .set(QStringLiteral("bank_amount"), Currency())
                                     .set(QStringLiteral("float"), Currency())
                                     .set(QStringLiteral("drawer"), Currency())
                                     .set(QStringLiteral("debit"), Currency())
                                     .set(QStringLiteral("credit"), Currency())
                                     .set(QStringLiteral("balance"), Currency())
                                     .set(QStringLiteral("comment"), QStringLiteral(""))
                                     .set(QStringLiteral("staff_id"), 0)
                                     .set(QStringLiteral("staff_name"), QStringLiteral("")));
    }
    // The sum is taken by the engine, so no posting can lose another's.
    const QString column = amount.ticks() < 0 ? QStringLiteral("debit") : QStringLiteral("credit");
    // The size is the amount without its sign: -25 is added to debit as 25.
    const Currency size = amount.ticks() < 0 ? -amount : amount;
    // COALESCE treats a Null column as 0, so the first posting to it stores the amount instead of
    // leaving Null.
    connection.exec(QStringLiteral("UPDATE banking SET %1 = COALESCE(%1, 0) + ? WHERE id = ?").arg(db::Identifier(column)),
                    {QVariant::fromValue(size), open});
}

}  // namespace

void AddToBanking(WriteSession &session, Currency amount)
{
    if (!amount.isZero())
        post(session, amount);
}

qint32 CountTransactions()
{
    db::Connection &connection = db::ReadConnection();
    return static_cast<qint32>(connection.scalar(QStringLiteral("SELECT count(*) FROM transactions")).toLongLong());
}
