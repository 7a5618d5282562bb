#pragma once
// Closing the open cash-drawer period: the cashier's count of notes and coin is set against what
// the desks posted into the period (receipts less refunds and payouts); a difference needs an
// explanation. The close completes the period's row (deposit, balance, comment, who closed it and
// when) and appends the next open period, in one write session that first reads the open period
// again: a posting made meanwhile, or a close by another workstation, refuses the save so that
// nothing posted is left out of the stored balance and no period is closed twice. The deposit slip
// is printed after the commit.

#include "database/database.h"
#include "database/writeoperation.h"
#include "values/currency.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The open period as the count screen shows it: the ledger row with the highest id.
struct DrawerPeriod {
    qint64 id = 0;
    Currency credit;
    Currency debit;
    Currency total() const { return credit - debit; }
    bool operator==(const DrawerPeriod &) const = default;
};

// None when the ledger has no row yet.
std::optional<DrawerPeriod> ReadOpenDrawerPeriod(db::Connection &connection);

// The deposit of a count: the leading numbers of the notes and the coin as typed ("12-5" counts
// 12, "0.20" 20 cents, "-" and "" count 0).
Currency CountedDeposit(const QString &notes, const QString &coin);

// The comment box holds at most this many characters.
inline constexpr int DrawerCommentLength = 200;

// The message of the first check that the count fails, in the order the cashier meets them (no
// amount, an unexplained difference, an unexplained negative count); empty when it passes. A
// comment of blanks counts as an explanation.
QStringList DrawerCountProblem(Currency deposit, Currency balance, const QString &comment);

struct DrawerClose {
    Actor actor;  // 1 may close the drawer
    DrawerPeriod loaded;  // the period as the screen showed it
    Currency deposit;
    QString comment;
};

enum class DrawerCloseRefusal {
    NotAllowed,
    CountProblem,  // one of the count's checks failed
    PeriodMoved,   // the open period took postings, or was closed, since the screen read it
};

// What a committed close hands back for the slip and the closing message.
struct ClosedDrawer {
    Currency deposit;
    Currency balance;
    QDateTime closedAt;
};

using DrawerCloseResult = WriteOutcome<ClosedDrawer, DrawerCloseRefusal>;

DrawerCloseResult CloseDrawerPeriod(const DrawerClose &close);

// The "BANK DEPOSIT" slip on the receipt printer. It never goes to another printer, and a
// failure at any step is silent: the period is closed and the cashier is told the deposit anyway.
void PrintBankDeposit(Currency deposit, const QDateTime &closedAt);
