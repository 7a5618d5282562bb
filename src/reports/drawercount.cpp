/*
 * Closes the open cash-drawer period. CloseDrawerPeriod first checks the actor's level and the
 * count, without writing anything. It then runs closeInSession in one write session: this rereads
 * the open period, refuses if it differs from the one the screen loaded, completes that row with
 * the deposit, balance and comment, and appends a fresh open row. ReadOpenDrawerPeriod treats the
 * highest-id banking row as the open one. PrintBankDeposit prints afterwards and swallows printer
 * errors.
 */
#include "reports/drawercount.h"

#include "books/banking.h"
#include "database/wallclock.h"
#include "output/printing.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

namespace {

// The empty string leaves a blank line between the explanation and the request to save again.
QStringList PeriodMovedLines()
{
    return {QStringLiteral("The cash drawer has changed since this count was opened."),
            QStringLiteral("The figures shown are now the drawer's."), QStringLiteral(""),
            QStringLiteral("Please check the count and save again.")};
}

using CloseStep = WriteStep<ClosedDrawer, DrawerCloseRefusal>;

CloseStep closeInSession(WriteSession &session, const DrawerClose &close)
{
    db::Connection &c = session.connection();
    const std::optional<DrawerPeriod> open = ReadOpenDrawerPeriod(c);
    // The defaulted comparison covers id, credit and debit. A posting made meanwhile changes a
    // figure, and a close elsewhere appends a row with a new id; either one refuses here.
    if (!open || *open != close.loaded)
        return Refusal<DrawerCloseRefusal>{DrawerCloseRefusal::PeriodMoved, PeriodMovedLines()};
    // The balance is taken from the period just reread. For example, a deposit of 500 against
    // credit 600 and debit 80 (total 520) gives -20.
    const Currency balance = close.deposit - open->total();
    const QDateTime now = Now();
    // The comment is cut to DrawerCommentLength characters before it is stored.
    db::Row closed = BankingPeriodRow(now, close.deposit, balance, close.comment.left(DrawerCommentLength),
                                      close.actor.staffId, close.actor.staffName);
    // The update has to touch exactly one row; any other count is treated as the period having
    // moved under this close.
    if (c.update(QStringLiteral("banking"), closed, QStringLiteral("id = ?"), {open->id}) != 1)
        return Refusal<DrawerCloseRefusal>{DrawerCloseRefusal::PeriodMoved, PeriodMovedLines()};
    // The new row is inserted after the update, so it gets the higher id and becomes what
    // ReadOpenDrawerPeriod returns next.
    c.insert(QStringLiteral("banking"), NewBankingPeriodRow(now));
    return ClosedDrawer{close.deposit, balance, now};
}

}  // namespace

std::optional<DrawerPeriod> ReadOpenDrawerPeriod(db::Connection &c)
{
    // The subquery picks the largest id, so only the latest ledger row is read.
    db::Query q = c.select(QStringLiteral("SELECT id, credit, debit FROM banking WHERE id = (SELECT max(id) FROM banking)"));
    if (!q.next())
        return std::nullopt;
    return DrawerPeriod{q.integer(QStringLiteral("id")), q.money(QStringLiteral("credit")), q.money(QStringLiteral("debit"))};
}

Currency CountedDeposit(const QString &notes, const QString &coin)
{
    // Each box is parsed separately and the two are added, so an unreadable box counts as nothing
    // and does not spoil the other.
    return Currency::fromTyped(notes) + Currency::fromTyped(coin);
}

QStringList DrawerCountProblem(Currency deposit, Currency balance, const QString &comment)
{
    // An empty count is reported first, even when the balance would also need an explanation.
    if (deposit.isZero())
        return {QStringLiteral("You have not entered any amounts for notes"),
                QStringLiteral("or coin so there is nothing to deposit.")};
    // isEmpty means a comment of blanks is accepted as an explanation.
    if (!balance.isZero() && comment.isEmpty())
        return {QStringLiteral("You must enter an explanation why the cash"),
                QStringLiteral("drawer does not balance with the computer.")};
    // This check is reached only when the balance is zero or a comment exists. For example, a
    // deposit of -50 against a period total of -50 balances, yet still asks for a comment.
    if (deposit < Currency() && comment.isEmpty())
        return {QStringLiteral("You must enter an explanation why the cash"),
                QStringLiteral("amount entered needs to be negative.")};
    return {};
}

DrawerCloseResult CloseDrawerPeriod(const DrawerClose &close)
{
    // RequireLevel returns the refusal text when the actor is below cashier level; nothing is read
    // or written in that case.
    if (auto refusal = RequireLevel(close.actor, AccessLevel::Cashier, QStringLiteral("close the cash drawer")))
        return DrawerCloseResult::refused(DrawerCloseRefusal::NotAllowed, {*refusal});
    // This balance uses the period as the screen loaded it. closeInSession recomputes the balance
    // from the reread period, which must be equal for the close to go ahead.
    const QStringList problem =
        DrawerCountProblem(close.deposit, close.deposit - close.loaded.total(), close.comment);
    if (!problem.isEmpty())
        return DrawerCloseResult::refused(DrawerCloseRefusal::CountProblem, problem);
    // The lambda captures close by reference and runs inside RunWrite, which turns a Refusal or a
    // ClosedDrawer into the outcome.
    return RunWrite<ClosedDrawer, DrawerCloseRefusal>(
        [&close](WriteSession &session) { return closeInSession(session, close); });
}

void PrintBankDeposit(Currency deposit, const QDateTime &closedAt)
{
    try {
        // The receipt printer is selected before the document opens, so the slip never goes to the
        // default printer.
        SelectReceiptPrinter();
        PrintDocument slip(QStringLiteral("Bank deposit"));
        slip.beginReceiptPage();
        slip.setFontName(QStringLiteral("Arial"));
        slip.setCurrentY(141.75);
        slip.setFontBold(true);
        slip.setFontSize(12);
        slip.setCurrentX(0);
        // Twenty-three dashes form the rule printed above and below the deposit.
        const QString rule(23, u'-');
        slip.linePrint(rule);
        slip.linePrint(QStringLiteral("BANK DEPOSIT"));
        slip.linePrint(RegionalMoneyText(deposit));
        slip.linePrint();
        slip.setFontSize(10);
        slip.linePrint(FormatShortDate(closedAt.date()) + QStringLiteral(" - ") +
                       FormatTime(closedAt.time()));
        slip.setFontSize(12);
        slip.linePrint(rule);
        // endDoc ends the page and the job. A PrintError from any earlier step skips it, and the
        // handler below absorbs the error.
        slip.endDoc();
    } catch (const PrintError &) {
        // The period is closed and committed; the cashier is told the deposit on screen.
    }
}
