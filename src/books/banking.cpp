#include "books/banking.h"

#include "database/database.h"
#include "database/wallclock.h"
#include "database/writelock.h"

namespace {

// A new period: a row with every sum at 0.
qint64 openPeriod(db::Connection &connection)
{
    return connection.insert(QStringLiteral("banking"), NewBankingPeriodRow(Now()));
}

void post(WriteSession &session, Currency amount)
{
    db::Connection &connection = session.connection();
    // The sum is taken by the engine, so no posting can lose another's.
    const QString column = amount.ticks() < 0 ? QStringLiteral("debit") : QStringLiteral("credit");
    const QVariant size = QVariant::fromValue(amount.ticks() < 0 ? -amount : amount);
    const auto addTo = [&](const db::Condition &period) {
        return connection.exec(QStringLiteral("UPDATE banking SET %1 = COALESCE(%1, 0) + ? WHERE id = %2")
                                   .arg(db::Identifier(column), period.sql),
                               QVariantList{size} + period.params);
    };
    // The open period is the row with the highest id; the first posting of all opens one.
    if (addTo({QStringLiteral("(SELECT max(id) FROM banking)"), {}}) == 0)
        addTo({QStringLiteral("?"), {openPeriod(connection)}});
}

}  // namespace

db::Row BankingPeriodRow(const QDateTime &at, Currency deposit, Currency balance, const QString &comment,
                         qint64 staffId, const QString &staffName)
{
    return db::Row()
        .set(QStringLiteral("bdate"), at.date())
        .set(QStringLiteral("btime"), at.time())
        .set(QStringLiteral("bank_amount"), deposit)
        .set(QStringLiteral("float"), Currency())
        .set(QStringLiteral("drawer"), deposit)
        .set(QStringLiteral("balance"), balance)
        .set(QStringLiteral("comment"), comment)
        .set(QStringLiteral("staff_id"), staffId)
        .set(QStringLiteral("staff_name"), staffName);
}

db::Row NewBankingPeriodRow(const QDateTime &at)
{
    return BankingPeriodRow(at, Currency(), Currency(), QStringLiteral(""), 0, QStringLiteral(""))
        .set(QStringLiteral("debit"), Currency())
        .set(QStringLiteral("credit"), Currency());
}

void AddToBanking(WriteSession &session, Currency amount)
{
    if (!amount.isZero())
        post(session, amount);
}
