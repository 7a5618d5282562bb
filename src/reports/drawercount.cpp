#include "reports/drawercount.h"

#include "database/wallclock.h"
#include "output/printing.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

#include <QLocale>

namespace {

QStringList PeriodMovedLines()
{
    return {QStringLiteral("The cash drawer has changed since this count was opened."),
            QStringLiteral("The figures shown are now the drawer's."), QStringLiteral(""),
            QStringLiteral("Please check the count and save again.")};
}

db::Row periodRow(const QDateTime &at, Currency deposit, Currency balance, const QString &comment, qint64 staffId,
                  const QString &staffName)
{
    return db::Row()
        .set(QStringLiteral("bdate"), at.date())
        .set(QStringLiteral("btime"), at.time())
        .set(QStringLiteral("bank_amount"), deposit)
        .set(QStringLiteral("float"), Currency())
        .set(QStringLiteral("drawer"), deposit)
        .set(QStringLiteral("balance"), balance)
        .set(QStringLiteral("comment"), comment)
        .set(QStringLiteral("staff_id"), staffId)
        .set(QStringLiteral("staff_name"), staffName);
}

using CloseStep = WriteStep<ClosedDrawer, DrawerCloseRefusal>;

CloseStep closeInSession(WriteSession &session, const DrawerClose &close)
{
    db::Connection &c = session.connection();
    const std::optional<DrawerPeriod> open = ReadOpenDrawerPeriod(c);
    if (!open || *open != close.loaded)
        return Refusal<DrawerCloseRefusal>{DrawerCloseRefusal::PeriodMoved, PeriodMovedLines()};
    const Currency balance = close.deposit - open->total();
    const QDateTime now = Now();
    db::Row closed = periodRow(now, close.deposit, balance, close.comment.left(DrawerCommentLength), close.actor.staffId,
                               close.actor.staffName);
    if (c.update(QStringLiteral("banking"), closed, QStringLiteral("id = ?"), {open->id}) != 1)
        return Refusal<DrawerCloseRefusal>{DrawerCloseRefusal::PeriodMoved, PeriodMovedLines()};
    c.insert(QStringLiteral("banking"), periodRow(now, Currency(), Currency(), QStringLiteral(""), 0, QStringLiteral(""))
                                            .set(QStringLiteral("debit"), Currency())
                                            .set(QStringLiteral("credit"), Currency()));
    return ClosedDrawer{close.deposit, balance, now};
}

}  // namespace

std::optional<DrawerPeriod> ReadOpenDrawerPeriod(db::Connection &c)
{
    db::Query q = c.select(QStringLiteral("SELECT id, credit, debit FROM banking WHERE id = (SELECT max(id) FROM banking)"));
    if (!q.next())
        return std::nullopt;
    return DrawerPeriod{q.integer(QStringLiteral("id")), q.money(QStringLiteral("credit")), q.money(QStringLiteral("debit"))};
}

Currency CountedDeposit(const QString &notes, const QString &coin)
{
    return Currency::fromTyped(notes) + Currency::fromTyped(coin);
}

QStringList DrawerCountProblem(Currency deposit, Currency balance, const QString &comment)
{
    if (deposit.isZero())
        return {QStringLiteral("You have not entered any amounts for notes"),
                QStringLiteral("or coin so there is nothing to deposit.")};
    if (!balance.isZero() && comment.isEmpty())
        return {QStringLiteral("You must enter an explanation why the cash"),
                QStringLiteral("drawer does not balance with the computer.")};
    if (deposit < Currency() && comment.isEmpty())
        return {QStringLiteral("You must enter an explanation why the cash"),
                QStringLiteral("amount entered needs to be negative.")};
    return {};
}

DrawerCloseResult CloseDrawerPeriod(const DrawerClose &close)
{
    if (auto refusal = RequireLevel(close.actor, AccessLevel::Cashier, QStringLiteral("close the cash drawer")))
        return DrawerCloseResult::refused(DrawerCloseRefusal::NotAllowed, {*refusal});
    const QStringList problem =
        DrawerCountProblem(close.deposit, close.deposit - close.loaded.total(), close.comment);
    if (!problem.isEmpty())
        return DrawerCloseResult::refused(DrawerCloseRefusal::CountProblem, problem);
    return RunWrite<ClosedDrawer, DrawerCloseRefusal>(
        [&close](WriteSession &session) { return closeInSession(session, close); });
}

QString RegionalMoneyText(Currency amount)
{
    const QLocale locale;
    const Currency size = amount < Currency() ? -amount : amount;
    // The figures are laid out exactly, then put where the locale puts the figures of zero.
    QString figures = size.format(QStringLiteral("###,##0.00"));
    figures.replace(u',', u'\x1f').replace(u'.', locale.decimalPoint()).replace(QChar(u'\x1f'), locale.groupSeparator());
    const QString zero = locale.toString(0.0, 'f', 2);
    QString text = locale.toCurrencyString(0.0, QString(), 2);
    const qsizetype at = text.indexOf(zero);
    text = at < 0 ? figures : text.replace(at, zero.size(), figures);
    return amount < Currency() ? locale.negativeSign() + text : text;
}

void PrintBankDeposit(Currency deposit, const QDateTime &closedAt)
{
    try {
        SelectReceiptPrinter();
        PrintDocument slip(QStringLiteral("Bank deposit"));
        slip.beginReceiptPage();
        slip.setFontName(QStringLiteral("Arial"));
        slip.setCurrentY(141.75);
        slip.setFontBold(true);
        slip.setFontSize(12);
        slip.setCurrentX(0);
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
        slip.endDoc();
    } catch (const PrintError &) {
        // The period is closed and committed; the cashier is told the deposit on screen.
    }
}
