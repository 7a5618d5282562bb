/*
 * Turns a row of the `transactions` journal into a StoredReceipt for the slips printed after a
 * sale. StoredReceiptOf copies the columns by name: fractional counts are rounded half to even,
 * and the player number becomes plain digits. ReadStoredReceipt selects the row of a receipt
 * number, passes it to StoredReceiptOf, and answers none when no row has that number.
 */
#include "receipts/storedreceipt.h"

#include "core/currency.h"

#include <cmath>

namespace {

// A whole number column; a fraction is rounded half to even.
qint64 wholeOf(const db::Query &row, const QString &column)
{
    // Half to even sends 2.5 to 2 and 3.5 to 4, so exact halves do not all drift upward.
    return RoundHalfEven(row.number(column));
}

// A number column as plain digits, or the empty text when it holds nothing.
QString numberText(const db::Query &row, const QString &column)
{
    // A null column gives the empty text, so a slip with no player number prints nothing rather
    // than "0".
    if (row.isNull(column))
        return QString();
    const double value = row.number(column);
    // A whole value goes through qint64 because QString::number(double) uses six significant
    // digits by default: 1234567.0 would print as "1.23457e+06" instead of "1234567".
    return value == std::trunc(value) ? QString::number(static_cast<qint64>(value)) : QString::number(value);
}

}  // namespace

StoredReceipt StoredReceiptOf(const db::Query &row)
{
    StoredReceipt r;
    r.receiptNo = row.integer(QStringLiteral("transaction_no"));
    r.type = row.text(QStringLiteral("type"));
    r.tournamentId = row.integer(QStringLiteral("tournament_id"));
    r.eventName = row.text(QStringLiteral("event_name"));
    r.venue = row.text(QStringLiteral("venue_name"));
    r.eventDate = row.date(QStringLiteral("event_date"));
    r.eventTime = row.time(QStringLiteral("event_time"));
    r.tableName = row.text(QStringLiteral("table_name"));
    r.seatNo = static_cast<int>(row.integer(QStringLiteral("seat")));
    r.amount = row.money(QStringLiteral("amount"));
    r.adminFee = row.money(QStringLiteral("admin_fee"));
    r.otherFee = row.money(QStringLiteral("other_fee"));
    r.chipCount = wholeOf(row, QStringLiteral("chip_count"));
    r.fppPoints = row.integer(QStringLiteral("fpp_points"));
    const Currency freeroll = row.money(QStringLiteral("freeroll_used"));
    // The freeroll balance is a money column cut to whole units, half to even, like the counts
    // above.
    r.fppBalance = freeroll.toWholeRounded(Rounding::HalfEven);
    // A paid prize leaves freeroll_used empty: its points still print.
    r.prizePoints = wholeOf(row, QStringLiteral("points")) + r.fppBalance;
    r.place = row.integer(QStringLiteral("place"));
    r.playerName = row.text(QStringLiteral("player_name"));
    r.playerNumber = numberText(row, QStringLiteral("player_number"));
    r.staffName = row.text(QStringLiteral("staff_name"));
    return r;
}

std::optional<StoredReceipt> ReadStoredReceipt(db::Connection &connection, qint64 receiptNo)
{
    // ORDER BY id with LIMIT 1 keeps only the row stored first when several rows share the number.
    db::Query q = connection.select(
        QStringLiteral("SELECT * FROM transactions WHERE transaction_no = ? ORDER BY id LIMIT 1"), {receiptNo});
    // No matching row answers nullopt, so callers can tell an unknown receipt number from a real
    // one.
    if (!q.next())
        return std::nullopt;
    return StoredReceiptOf(q);
}
