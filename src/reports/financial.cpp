/*
 * Writes three money sheets over a range of days, from the journal and the banking table. A gaming
 * day runs from 06:00 to 06:00 the next morning. GamingDays selects the journal rows of a range of
 * gaming days, GamingDayOf labels each row with its gaming day, and gamingDayRows joins both into
 * an inner statement that DailySummarySums and ReceiptSums group by day. The summary and receipts
 * writers write one row per calendar day, including days without rows, and end with total rows.
 * Banking lists its rows as they are instead.
 */
#include "reports/financial.h"

#include "journal/journal.h"
#include "output/workbook.h"
#include "values/mMain.h"

#include <QHash>
#include <QMap>

#include <algorithm>

namespace {

// The first data row. Every day row, sum range and number format counts from it.
constexpr int FirstRow = 4;

QString sheetDateFormat()
{
    // A DayMonthOrder of "dd/MM" would give "dd/MM/yyyy".
    return mMain::DayMonthOrder + QStringLiteral("/yyyy");
}

// The journal's rows of the gaming days as (gd, ...): the inner statement that the sums group.
db::Condition gamingDayRows(const db::Dialect &dialect, QDate from, QDate to, const db::Condition &kind)
{
    const db::Condition days = GamingDays(from, to);
    // GamingDayOf holds no placeholders, so this condition carries no parameters.
    const db::Condition gamingDay{GamingDayOf(dialect), {}};
    // The parameters must follow the placeholders' order in the text, so kind's come before the
    // days' because %2 precedes %3. The multi-argument arg fills all three in one pass, so a % in
    // the inserted SQL is not read as a marker.
    return {QStringLiteral("SELECT %1 AS gd, type, payment_type, amount, admin_fee, other_fee FROM transactions "
                           "WHERE %2 AND %3")
                .arg(gamingDay.sql, kind.sql, days.sql),
            kind.params + days.params};
}

// Writes one row per day from from to to, starting at FirstRow; answers the last row.
template <typename WriteDay>
int writeDays(Workbook &book, QDate from, QDate to, WriteDay writeDay)
{
    // Starting one row above FirstRow puts the first day on FirstRow: three days give rows 4, 5
    // and 6 and answer 6. If from is after to, no row is written and FirstRow - 1 comes back.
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
    // The plain range of dates first lets SQLite read one stretch of the date index; the rest
    // trims its two ends to the gaming days' hours.
    const QTime six(6, 0);
    // Trace for first = last = D: dates D and D+1 pass the range, then D's rows from 06:00 on and
    // D+1's rows before 06:00 are kept, which is exactly gaming day D. The six parameters line up
    // with the placeholders in order.
    return {QStringLiteral("date >= ? AND date <= ? AND ((date <= ? AND time >= ?) OR (date >= ? AND time < ?))"),
            {first, last.addDays(1), last, six, first.addDays(1), six}};
}

// A row before 06:00 belongs to the previous day's gaming day. On SQLite the text comparison works
// because times are zero-padded, so '05:59:59' sorts before '06:00:00'.
QString GamingDayOf(const db::Dialect &dialect)
{
    // Times of day are stored to the second on both engines ("06:00:00").
    if (dialect.engine() == db::Engine::SQLite)
        return QStringLiteral("(CASE WHEN time < '06:00:00' THEN date(date, '-1 day') ELSE date END)");
    return QStringLiteral("(CASE WHEN time < TIME '06:00' THEN date - 1 ELSE date END)");
}

db::Condition DailySummarySums(const db::Dialect &dialect, QDate from, QDate to)
{
    const db::Condition rows = gamingDayRows(
        dialect, from, to, TypeIn(TakingsTypes() + QStringList{journal::Prize().stored, journal::Receipt().cancelled}));
    // COALESCE turns a sum of only null values into 0, and the cast gives one integer type on both
    // engines.
    return {QStringLiteral("SELECT gd, type, CAST(COALESCE(SUM(amount), 0) AS BIGINT) AS amount, "
                           "CAST(COALESCE(SUM(admin_fee), 0) AS BIGINT) AS admin_fee, "
                           "CAST(COALESCE(SUM(other_fee), 0) AS BIGINT) AS other_fee "
                           "FROM (%1) j GROUP BY gd, type")
                .arg(rows.sql),
            rows.params};
}

db::Condition ReceiptSums(const db::Dialect &dialect, QDate from, QDate to)
{
    const db::Condition rows =
        gamingDayRows(dialect, from, to, {QStringLiteral("type = ?"), {journal::Receipt().stored}});
    return {QStringLiteral("SELECT gd, payment_type, CAST(COALESCE(SUM(amount), 0) AS BIGINT) AS amount "
                           "FROM (%1) j GROUP BY gd, payment_type")
                .arg(rows.sql),
            rows.params};
}

void WriteDailySummary(Workbook &book, db::Connection &c, QDate from, QDate to)
{
    // A To before From yields a one-day sheet for From.
    to = std::max(from, to);
    WriteTitleAndHeaders(book, QStringLiteral("Daily Summary Report"),
                         {QStringLiteral("Date"), QStringLiteral("Receipts"), QStringLiteral("Admin"),
                          QStringLiteral("Other"), QStringLiteral("Prizes"), QStringLiteral("Cancelled")},
                         6);
    const QStringList &takings = TakingsTypes();
    const QString prize = journal::Prize().stored;
    const db::Condition statement = DailySummarySums(c.dialect(), from, to);
    db::Query q = c.select(statement.sql, statement.params);
    QHash<QDate, DaySums> sums;
    while (q.next()) {
        DaySums &day = sums[q.date(QStringLiteral("gd"))];
        const QString type = q.text(QStringLiteral("type"));
        const Currency amount = q.money(QStringLiteral("amount"));
        // The statement reads only takings, prize and cancelled-receipt types, so the last branch
        // receives only cancelled receipts.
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
        // A day with no journal rows gets a default DaySums.
        const DaySums daySums = sums.value(day);
        const Currency values[] = {daySums.receipts, daySums.admin, daySums.other, daySums.prizes, daySums.cancelled};
        for (int i = 0; i < 5; ++i)
            book.writeMoney(row, 2 + i, values[i]);
    });
    for (int column = 2; column <= 6; ++column) {
        // The totals row sits right below the last day, and the money format covers it too.
        book.writeSum(last + 1, column, FirstRow, last);
        book.setNumberFormat(column, FirstRow, last + 1, MoneyNumberFormat());
    }
    book.autoFitColumns(1, 6);
}

void WriteReceipts(Workbook &book, db::Connection &c, QDate from, QDate to)
{
    to = std::max(from, to);
    // The sums name the payment types too: one reading of the journal gives the columns and their cells.
    struct TypeSum {
        QDate day;
        PaymentType type;
        Currency amount;
    };
    QList<TypeSum> read;
    QList<PaymentType> types;
    const db::Condition statement = ReceiptSums(c.dialect(), from, to);
    db::Query q = c.select(statement.sql, statement.params);
    while (q.next()) {
        const PaymentType type{q.text(QStringLiteral("payment_type")), q.isNull(QStringLiteral("payment_type"))};
        if (!types.contains(type))
            types.append(type);
        read.append({q.date(QStringLiteral("gd")), type, q.money(QStringLiteral("amount"))});
    }
    // Columns follow heading order, not the order first read. With equal headings, the null type,
    // whose !isNull is false, comes first.
    std::sort(types.begin(), types.end(), [](const PaymentType &a, const PaymentType &b) {
        return std::pair(a.heading(), !a.isNull) < std::pair(b.heading(), !b.isNull);
    });
    QStringList headers{QStringLiteral("Date")};
    for (const PaymentType &type : types)
        headers << type.heading();
    // lastColumn counts Date plus one column per type. With no receipts it is 1, so only the dates
    // are written.
    const int lastColumn = int(headers.size());
    WriteTitleAndHeaders(book, QStringLiteral("Receipts Report"), headers, lastColumn);

    // The sums by day and by the type's column.
    QHash<QDate, QMap<int, Currency>> sums;
    for (const TypeSum &sum : read)
        sums[sum.day][int(types.indexOf(sum.type)) + 2] += sum.amount;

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
    // Rows are listed as they are, not one per day. A null btime sorts after the day's timed rows,
    // and id keeps equal times in a fixed order.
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
            // Seconds are dropped; a null btime leaves this cell empty.
            book.writeTime(row, 2, QTime(time.hour(), time.minute()), QStringLiteral("h:mm"));
        }
        book.writeMoney(row, 3, q.money(QStringLiteral("bank_amount")));
        book.writeMoney(row, 4, q.money(QStringLiteral("balance")));
        book.writeText(row, 5, q.text(QStringLiteral("comment")));
    }
    int formatted = row;
    // Only the Deposit column gets a total, and only when at least one row was written. With no
    // rows, formatted stays below FirstRow and nothing is formatted.
    if (row >= FirstRow)
        book.writeSum(++formatted, 3, FirstRow, row);
    if (formatted >= FirstRow) {
        book.setNumberFormat(3, FirstRow, formatted, MoneyNumberFormat());
        book.setNumberFormat(4, FirstRow, formatted, MoneyNumberFormat());
    }
    book.autoFitColumns(1, 5);
}
