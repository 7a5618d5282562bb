#include "books/totalsteps.h"

#include "database/writelock.h"

QVariant StepTotals(WriteSession &session, const QString &table, qint64 id, const db::Row &stamps,
                    const QList<TotalStep> &totals, TotalsDirection direction, const QString &returned)
{
    // Built from checked column names and fixed texts only, every amount bound; "id = id" opens
    // the list so each assignment brings its own comma.
    QString sql = QStringLiteral("UPDATE %1 SET id = id").arg(db::Identifier(table));
    QVariantList params;
    for (const auto &[column, value] : stamps.fields()) {
        sql += QStringLiteral(", %1 = ?").arg(db::Identifier(column));
        params << value;
    }
    for (const TotalStep &total : totals) {
        if (!total.amount.isValid())
            continue;
        sql += direction == TotalsDirection::Add ? QStringLiteral(", %1 = COALESCE(%1, 0) + ?").arg(db::Identifier(total.column))
                                                 : QStringLiteral(", %1 = COALESCE(%1, 0) - ?").arg(db::Identifier(total.column));
        params << total.amount;
    }
    sql += QStringLiteral(" WHERE id = ? RETURNING %1").arg(db::Identifier(returned));
    return session.connection().scalar(sql, params << id);
}
