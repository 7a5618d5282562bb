#pragma once
// The cash drawer's ledger: every money movement at the desks is posted to the open cash-drawer
// period, the banking row with the highest id.

#include "values/currency.h"

#include <QtGlobal>

class WriteSession;

// Posts an amount to the open period as one of the session's rows, committed or rolled back with
// the sale: a positive amount adds to its credit, a negative one adds its size to its debit, 0
// does nothing. The first posting into an empty ledger opens the first period, stamped Now().
void AddToBanking(WriteSession &session, Currency amount);

// The number of rows of the journal, every type included.
qint32 CountTransactions();
