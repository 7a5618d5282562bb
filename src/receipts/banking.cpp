/*
 * Posts money to the banking table. Each non-zero amount is added to the debit or credit sum of
 * the open period, which is the row with the highest id. The very first posting creates that row
 * with every sum at zero. All postings go through the caller's write session. Counting
 * transactions is done separately, on the read connection.
 */
#include "receipts/banking.h"

#include "database/database.h"
#include "database/wallclock.h"
#include "database/writelock.h"

namespace {

// A new period: a row with every sum at 0.
qint64 openPeriod(db::Connection &connection)
{
    // Stamped with the current date and time. The returned insert id is what post uses as the
    // period to update.
    return connection.insert(QStringLiteral("banking"),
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

void post(WriteSession &session, Currency amount)
{
    db::Connection &connection = session.connection();
    // The sum is taken by the engine, so no posting can lose another's.
    const QString column = amount.ticks() < 0 ? QStringLiteral("debit") : QStringLiteral("credit");
    // Example: -50 adds 50 to debit, and 50 adds 50 to credit, so both sums stay non-negative.
    const QVariant size = QVariant::fromValue(amount.ticks() < 0 ? -amount : amount);
    const auto addTo = [&](const db::Condition &period) {
        // The exec result is the number of rows updated. The first placeholder is the amount,
        // followed by any parameters of the period condition.
        return connection.exec(QStringLiteral("UPDATE banking SET %1 = COALESCE(%1, 0) + ? WHERE id = %2")
                                   .arg(db::Identifier(column), period.sql),
                               QVariantList{size} + period.params);
    };
    // The open period is the row with the highest id; the first posting of all opens one.
    if (addTo({QStringLiteral("(SELECT max(id) FROM banking)"), {}}) == 0)
        addTo({QStringLiteral("?"), {openPeriod(connection)}});
}

}  // namespace

void AddToBanking(WriteSession &session, Currency amount)
{
    // A zero amount posts nothing and opens no period.
    if (!amount.isZero())
        post(session, amount);
}

qint32 CountTransactions()
{
    // This reads outside any write session, so it counts rows committed before the call.
    db::Connection &connection = db::ReadConnection();
    return static_cast<qint32>(connection.scalar(QStringLiteral("SELECT count(*) FROM transactions")).toLongLong());
}
