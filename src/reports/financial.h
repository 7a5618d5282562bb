#pragma once
// The financial workbooks over a range of days: the Daily Summary (takings of buy-ins, rebuys and
// add-ons, counted ones too, their fees, prizes and cancelled receipts per gaming day), the Receipts Report (receipts per gaming day, one column per
// payment type) and Banking (the cash-drawer periods dated in the range). A gaming day runs from
// 06:00 to 06:00 the next morning; every day of the range has its row, also one without rows.

#include "database/database.h"

#include <QDate>
#include <QList>
#include <QString>

class Workbook;

void WriteDailySummary(Workbook &book, db::Connection &connection, QDate from, QDate to);
void WriteReceipts(Workbook &book, db::Connection &connection, QDate from, QDate to);
void WriteBanking(Workbook &book, db::Connection &connection, QDate from, QDate to);

// A payment type of the receipts; a receipt without one has its own, headed "0".
struct PaymentType {
    QString text;
    bool isNull = false;
    QString heading() const { return isNull ? QStringLiteral("0") : text; }
    bool operator==(const PaymentType &) const = default;
};

// The rows of the gaming days from first to last, both included: those that db::GamingDay of one of
// these days chooses.
db::Condition GamingDays(QDate first, QDate last);
// The gaming day of a journal row (its date and time columns) as a date, in the engine's words;
// for rows that GamingDays chose it names the day whose db::GamingDay condition the row meets.
QString GamingDayOf(const db::Dialect &dialect);

// The statements of the Daily Summary's sums (gd, type, amount, admin_fee, other_fee) and of the
// Receipts Report's (gd, payment_type, amount) over the gaming days from to to.
db::Condition DailySummarySums(const db::Dialect &dialect, QDate from, QDate to);
db::Condition ReceiptSums(const db::Dialect &dialect, QDate from, QDate to);

