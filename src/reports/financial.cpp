#include "reports/financial.h"

#include "core/mMain.h"
#include "core/workbook.h"
#include "receipts/journal.h"
#include "reports/reportscreen.h"

#include <QHash>
#include <QMap>

#include <algorithm>

namespace {

constexpr int FirstRow = 4;

QString sheetDateFormat()
{
    return mMain::DayMonthOrder + QStringLiteral("/yyyy");
}

// The journal's rows of the gaming days as (gd, ...): the inner statement that the sums group.
db::Condition gamingDayRows(const db::Dialect &dialect, QDate from, QDate to, const db::Condition &kind)
{
    const db::Condition days = GamingDays(from, to);
    const db::Condition gamingDay{GamingDayOf(dialect), {}};
    return {QStringLiteral("SELECT %1 AS gd, type, payment_type, amount, admin_fee, other_fee FROM transactions "
                           "WHERE %2 AND %3")
                .arg(gamingDay.sql, kind.sql, days.sql),
            kind.params + days.params};
}

// Writes one row per day from from to to, starting at FirstRow; answers the last row.
template <typename WriteDay>
int writeDays(Workbook &book, QDate from, QDate to, WriteDay writeDay)
{
    int row = FirstRow - 1;
    for (QDate day = from; day <= to; day = day.addDays(1)) {
        ++row;
        book.writeDate(row, 1, day, sheetDateFormat());
        writeDay(row, day);
    }
    return row;
}

struct DaySums {
    Currency receipts, admin, other, prizes, cancelled;
};

}  // namespace

db::Condition GamingDays(QDate first, QDate last)
{
    const QTime six(6, 0);
    return {QStringLiteral("((date >= ? AND date <= ? AND time >= ?) OR (date >= ? AND date <= ? AND time < ?))"),
            {first, last, six, first.addDays(1), last.addDays(1), six}};
}

QString GamingDayOf(const db::Dialect &dialect)
{
    // Times of day are stored to the second on both engines ("06:00:00").
    if (dialect.engine() == db::Engine::SQLite)
        return QStringLiteral("(CASE WHEN time < '06:00:00' THEN date(date, '-1 day') ELSE date END)");
    return QStringLiteral("(CASE WHEN time < TIME '06:00' THEN date - 1 ELSE date END)");
}

void WriteDailySummary(Workbook &book, db::Connection &c, QDate from, QDate to)
{
    to = std::max(from, to);
    WriteTitleAndHeaders(book, QStringLiteral("Daily Summary Report"),
                         {QStringLiteral("Date"), QStringLiteral("Receipts"), QStringLiteral("Admin"),
                          QStringLiteral("Other"), QStringLiteral("Prizes"), QStringLiteral("Cancelled")},
                         6);
    const QStringList takings{journal::Receipt().stored, journal::PlayerRebuy().stored, journal::PlayerAddon().stored};
    const QString prize = journal::Prize().stored;
    const QString cancelled = journal::Receipt().cancelled;
    const db::Condition rows = gamingDayRows(c.dialect(), from, to,
                                             {QStringLiteral("type IN (?, ?, ?, ?, ?)"),
                                              {takings[0], takings[1], takings[2], prize, cancelled}});
    db::Query q = c.select(QStringLiteral("SELECT gd, type, CAST(COALESCE(SUM(amount), 0) AS BIGINT) AS amount, "
                                          "CAST(COALESCE(SUM(admin_fee), 0) AS BIGINT) AS admin_fee, "
                                          "CAST(COALESCE(SUM(other_fee), 0) AS BIGINT) AS other_fee "
                                          "FROM (%1) j GROUP BY gd, type")
                               .arg(rows.sql),
                           rows.params);
    QHash<QDate, DaySums> sums;
    while (q.next()) {
        DaySums &day = sums[q.date(QStringLiteral("gd"))];
        const QString type = q.text(QStringLiteral("type"));
        const Currency amount = q.money(QStringLiteral("amount"));
        if (takings.contains(type)) {
            day.receipts += amount;
            day.admin += q.money(QStringLiteral("admin_fee"));
            day.other += q.money(QStringLiteral("other_fee"));
        } else if (type == prize) {
            day.prizes += amount;
        } else {
            day.cancelled += amount;
        }
    }

    const int last = writeDays(book, from, to, [&](int row, QDate day) {
        const DaySums daySums = sums.value(day);
        const Currency values[] = {daySums.receipts, daySums.admin, daySums.other, daySums.prizes, daySums.cancelled};
        for (int i = 0; i < 5; ++i)
            book.writeMoney(row, 2 + i, values[i]);
    });
    for (int column = 2; column <= 6; ++column) {
        book.writeSum(last + 1, column, FirstRow, last);
        book.setNumberFormat(column, FirstRow, last + 1, MoneyNumberFormat());
    }
    book.autoFitColumns(1, 6);
}

QList<PaymentType> ReceiptPaymentTypes(db::Connection &c, QDate from, QDate to)
{
    const db::Condition days = GamingDays(from, to);
    db::Query q = c.select(QStringLiteral("SELECT DISTINCT payment_type FROM transactions WHERE type = ? AND %1")
                               .arg(days.sql),
                           QVariantList{journal::Receipt().stored} + days.params);
    QList<PaymentType> types;
    while (q.next())
        types.append({q.text(QStringLiteral("payment_type")), q.isNull(QStringLiteral("payment_type"))});
    std::sort(types.begin(), types.end(), [](const PaymentType &a, const PaymentType &b) {
        return std::pair(a.heading(), !a.isNull) < std::pair(b.heading(), !b.isNull);
    });
    return types;
}

void WriteReceipts(Workbook &book, db::Connection &c, QDate from, QDate to)
{
    to = std::max(from, to);
    const QList<PaymentType> types = ReceiptPaymentTypes(c, from, to);
    QStringList headers{QStringLiteral("Date")};
    for (const PaymentType &type : types)
        headers << type.heading();
    const int lastColumn = int(headers.size());
    WriteTitleAndHeaders(book, QStringLiteral("Receipts Report"), headers, lastColumn);

    const db::Condition rows =
        gamingDayRows(c.dialect(), from, to, {QStringLiteral("type = ?"), {journal::Receipt().stored}});
    db::Query q = c.select(QStringLiteral("SELECT gd, payment_type, CAST(COALESCE(SUM(amount), 0) AS BIGINT) AS amount "
                                          "FROM (%1) j GROUP BY gd, payment_type")
                               .arg(rows.sql),
                           rows.params);
    // The sums by day and by the type's column.
    QHash<QDate, QMap<int, Currency>> sums;
    while (q.next()) {
        const PaymentType type{q.text(QStringLiteral("payment_type")), q.isNull(QStringLiteral("payment_type"))};
        const qsizetype column = types.indexOf(type);
        if (column >= 0)
            sums[q.date(QStringLiteral("gd"))][int(column) + 2] += q.money(QStringLiteral("amount"));
    }

    const int last = writeDays(book, from, to, [&](int row, QDate day) {
        const QMap<int, Currency> daySums = sums.value(day);
        for (int column = 2; column <= lastColumn; ++column)
            book.writeMoney(row, column, daySums.value(column));
    });
    // One empty row between the days and their totals.
    for (int column = 2; column <= lastColumn; ++column) {
        book.writeSum(last + 2, column, FirstRow, last);
        book.setNumberFormat(column, FirstRow, last + 2, MoneyNumberFormat());
    }
    book.autoFitColumns(1, lastColumn);
}

void WriteBanking(Workbook &book, db::Connection &c, QDate from, QDate to)
{
    to = std::max(from, to);
    WriteTitleAndHeaders(book, QStringLiteral("Banking"),
                         {QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Deposit"),
                          QStringLiteral("Balance"), QStringLiteral("Comment")},
                         5);
    db::Query q = c.select(QStringLiteral("SELECT bdate, btime, bank_amount, balance, comment FROM banking "
                                          "WHERE bdate >= ? AND bdate <= ? ORDER BY bdate, %1, id")
                               .arg(c.dialect().orderNullsLast(QStringLiteral("btime"))),
                           {from, to});
    int row = FirstRow - 1;
    while (q.next()) {
        ++row;
        book.writeDate(row, 1, q.date(QStringLiteral("bdate")), sheetDateFormat());
        if (!q.isNull(QStringLiteral("btime"))) {
            const QTime time = q.time(QStringLiteral("btime"));
            book.writeTime(row, 2, QTime(time.hour(), time.minute()), QStringLiteral("h:mm"));
        }
        book.writeMoney(row, 3, q.money(QStringLiteral("bank_amount")));
        book.writeMoney(row, 4, q.money(QStringLiteral("balance")));
        book.writeText(row, 5, q.text(QStringLiteral("comment")));
    }
    int formatted = row;
    if (row >= FirstRow)
        book.writeSum(++formatted, 3, FirstRow, row);
    if (formatted >= FirstRow) {
        book.setNumberFormat(3, FirstRow, formatted, MoneyNumberFormat());
        book.setNumberFormat(4, FirstRow, formatted, MoneyNumberFormat());
    }
    book.autoFitColumns(1, 5);
}
