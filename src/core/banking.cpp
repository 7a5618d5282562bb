#include "core/banking.h"

#include "core/database.h"
#include "core/writelock.h"

#include <QDateTime>

namespace {

void post(db::Connection &connection, Currency amount)
{
    QVariant open = connection.scalar(QStringLiteral("SELECT max(id) FROM banking"));
    if (open.isNull()) {
        const QDateTime now = QDateTime::currentDateTime();
        const QTime time = now.time();
        open = connection.insert(QStringLiteral("banking"),
                                 db::Row()
                                     .set(QStringLiteral("bdate"), now.date())
                                     .set(QStringLiteral("btime"), QTime(time.hour(), time.minute(), time.second()))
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
    // The sum is taken by the engine, so a posting outside a session cannot lose another's.
    const QString column = amount.ticks() < 0 ? QStringLiteral("debit") : QStringLiteral("credit");
    const Currency size = amount.ticks() < 0 ? -amount : amount;
    connection.exec(QStringLiteral("UPDATE banking SET %1 = COALESCE(%1, 0) + ? WHERE id = ?").arg(db::Identifier(column)),
                    {QVariant::fromValue(size), open});
}

}  // namespace

void AddToBanking(Currency amount)
{
    if (amount.isZero())
        return;
    if (WriteSession *session = WriteSession::current()) {
        post(session->connection(), amount);
        return;
    }
    db::Connection connection;
    db::Transaction transaction(connection);
    post(connection, amount);
    transaction.commit();
}

qint32 CountTransactions()
{
    db::Connection connection;
    return static_cast<qint32>(connection.scalar(QStringLiteral("SELECT count(*) FROM transactions")).toLongLong());
}
