#include "books/totalsteps.h"

#include "database/writelock.h"

QVariant StepTotals(WriteSession &session, const QString &table, qint64 id, const db::Row &stamps,
                    const QList<TotalStep> &totals, TotalsDirection direction, const QString &returned)
{
    QStringList assignments;
    QVariantList params;
    for (const auto &[column, value] : stamps.fields()) {
        assignments << db::Identifier(column) + QStringLiteral(" = ?");
        params << value;
    }
    const QString sign = direction == TotalsDirection::Add ? QStringLiteral("+") : QStringLiteral("-");
    for (const TotalStep &total : totals) {
        if (!total.amount.isValid())
            continue;
        assignments << QStringLiteral("%1 = COALESCE(%1, 0) %2 ?").arg(db::Identifier(total.column), sign);
        params << total.amount;
    }
    return session.connection().scalar(QStringLiteral("UPDATE %1 SET %2 WHERE id = ? RETURNING %3")
                                           .arg(db::Identifier(table), assignments.join(QStringLiteral(", ")),
                                                db::Identifier(returned)),
                                       params << id);
}
