#pragma once
// The one statement that moves running totals: a sale adds to them and its cancellation takes
// the same amounts back, column by column from one list, so neither side can forget a column.

#include "database/database.h"

#include <QList>
#include <QString>
#include <QVariant>

class WriteSession;

enum class TotalsDirection { Add, TakeBack };

// One running total and the amount it moves by; an invalid amount leaves the column as it is.
struct TotalStep {
    QString column;
    QVariant amount;
};

// Sets the stamps and moves the totals of the row with this id in one statement (an empty total
// counts as 0); answers the returned column after the change, invalid when the row is gone.
QVariant StepTotals(WriteSession &session, const QString &table, qint64 id, const db::Row &stamps,
                    const QList<TotalStep> &totals, TotalsDirection direction, const QString &returned);
