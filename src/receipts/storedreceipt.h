#pragma once
// Reading a journal row of `transactions` for the slips printed from it after its sale: the
// cancellation slip and the copy.

#include "core/database.h"
#include "receipts/receiptslip.h"

#include <optional>

// The columns the slips print, as the row holds them (a row read with every column).
StoredReceipt StoredReceiptOf(const db::Query &row);

// The row of a receipt number; where several rows carry the number (an import can give several
// rows one number), the one stored first.
std::optional<StoredReceipt> ReadStoredReceipt(db::Connection &connection, qint64 receiptNo);
