#pragma once
// The cash drawer's ledger: every money movement at the desks is posted to the open cash-drawer
// period, the banking row with the highest id.

#include "database/database.h"
#include "values/currency.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

class WriteSession;

// A period's row as a drawer close completes it, stamped at: the deposit counted (as bank_amount
// and drawer), the float at 0, the balance, the comment and who closed it. It leaves the debit and
// credit, which the postings sum, as they are.
db::Row BankingPeriodRow(const QDateTime &at, Currency deposit, Currency balance, const QString &comment,
                         qint64 staffId, const QString &staffName);

// The row of a new open period, stamped at: every sum at 0, no comment and no staff.
db::Row NewBankingPeriodRow(const QDateTime &at);

// Posts an amount to the open period as one of the session's rows, committed or rolled back with
// the sale: a positive amount adds to its credit, a negative one adds its size to its debit, 0
// does nothing. The first posting into an empty ledger opens the first period, stamped Now().
void AddToBanking(WriteSession &session, Currency amount);
