/*
 * Squares a closed game's frequent-player fees. One aggregate query sums the fees of the game's
 * receipt rows and finds their lowest transaction number. The shortfall to the next multiple of
 * five is then added to the fee of a single row with that number, all on the session's connection.
 */
#include "seating/feesquaring.h"

#include "journal/journal.h"
#include "values/texthelpers.h"

namespace {

// The journal column that names the game.
QString gameColumn(ClosedGame game)
{
    // Tournament receipts are matched on tournament_id and single-table receipts on table_id.
    return game == ClosedGame::Tournament ? QStringLiteral("tournament_id") : QStringLiteral("table_id");
}

}  // namespace

bool SquaresFeesOnClose(const QString &systemStyle)
{
    return systemStyle == QLatin1String("OTHER");
}

Currency SquareFrequentPlayerFees(WriteSession &session, ClosedGame game, qint64 id)
{
    db::Connection &connection = session.connection();
    db::Query receipts = connection.select(
        QStringLiteral("SELECT sum(COALESCE(fpp_fee, 0)) AS fpp_bal, min(transaction_no) AS first_receipt, "
                       "count(*) AS receipts FROM transactions WHERE type = ? AND %1 = ?")
            .arg(db::Identifier(gameColumn(game))),
        {journal::Receipt().stored, id});
    // With no receipt rows the sum would be Null, so it returns a zero amount before reading it.
    if (!receipts.next() || receipts.integer(QStringLiteral("receipts")) == 0)
        return {};
    const Currency total = receipts.money(QStringLiteral("fpp_bal"));
    // For example, a fee total of 12 gives 15 - 12 = 3 to add. A total of 15 gives 0, and no row
    // is written.
    const Currency remainder = RoundUpToFive(total) - total;
    if (remainder.isZero())
        return {};
    // Several rows may share the lowest number (imported rows carry none): the lowest id among them.
    const QVariant rowId = connection.scalar(
        QStringLiteral("SELECT min(id) FROM transactions WHERE type = ? AND %1 = ? AND "
                       "COALESCE(transaction_no, 0) = COALESCE(?, 0)")
            .arg(db::Identifier(gameColumn(game))),
        {journal::Receipt().stored, id, receipts.value(QStringLiteral("first_receipt"))});
    // The remainder is added to the row's existing fee, with a Null fee read as 0, so the game's
    // total lands exactly on the multiple.
    connection.exec(QStringLiteral("UPDATE transactions SET fpp_fee = COALESCE(fpp_fee, 0) + ? WHERE id = ?"),
                    {QVariant::fromValue(remainder), rowId});
    return remainder;
}
