/*
 * Keeps and reports the scores of a slots heat. A heat's players are its receipt rows in
 * transactions: rows of the receipt type, with tournament_id 0 and the heat's table_id. Both the
 * seat-ordered list and the ranked list come from one query helper. The ranking adds places by
 * comparing scores after scaling and rounding. Scores are written into chip_count through a write
 * session that needs the Supervisor level. The ranking is written to a workbook sheet or printed
 * as a slip on the receipt page, with the Seat, Place and Score figures right-aligned to fixed
 * column edges.
 */
#include "prizes/slotsscores.h"

#include "journal/journal.h"
#include "output/printing.h"
#include "output/workbook.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

namespace {

// The slip: its top, its rule and the right edges of its Seat, Place and Score columns.
constexpr double SlipTop = 141.75;
constexpr double RuleEnd = 4252.5;
// columnsLine subtracts each figure's width from its edge, so the figures end at these positions.
constexpr double ColumnEdges[3] = {2154.6, 3118.5, 4082.4};

using Step = WriteStep<Nothing, SlotsRefusal>;

// Runs the change in a write session once the caller may keep scores.
WriteOutcome<Nothing, SlotsRefusal> runScoresChange(const Actor &actor, const std::function<Step(WriteSession &)> &change,
                                                    LockWait wait = LockWait::AskToRetry)
{
    // The scores need the Supervisor level. SlotsRefusal::NotAllowed is the refusal handed to
    // RunWriteAs for a caller who does not have it.
    return RunWriteAs<Nothing, SlotsRefusal>(
        actor, AccessLevel::Supervisor, QStringLiteral("change scores"), SlotsRefusal::NotAllowed,
        change, wait);
}

SlotsScore readScore(const db::Query &q)
{
    SlotsScore s;
    s.receiptId = q.integer(QStringLiteral("id"));
    s.seat = q.integer(QStringLiteral("seat"));
    s.playerName = q.text(QStringLiteral("player_name"));
    s.playerNumber = q.text(QStringLiteral("player_number"));
    // The query reads the score through COALESCE, so a receipt with no chip_count reads as 0.
    s.score = q.number(QStringLiteral("score"));
    return s;
}

// The heat's receipts by seat, or by score when ranked.
QList<SlotsScore> loadScores(db::Connection &connection, qint64 tableId, bool byScore)
{
    // The trailing space is needed because the ORDER BY clause is appended straight after it.
    const QString columns = QStringLiteral("SELECT id, seat, player_name, player_number, COALESCE(chip_count, 0) AS score "
                                           "FROM transactions WHERE table_id = ? AND type = ? AND tournament_id = 0 ");
    // Ranked order breaks equal scores by seat and then by id. Seat order breaks equal seats by
    // id.
    db::Query q = connection.select(columns + (byScore ? QStringLiteral("ORDER BY COALESCE(chip_count, 0) DESC, seat, id")
                                                       : QStringLiteral("ORDER BY seat, id")),
                                    {tableId, journal::Receipt().stored});
    QList<SlotsScore> scores;
    while (q.next())
        scores << readScore(q);
    return scores;
}

void centred(PrintDocument &doc, const QString &text)
{
    doc.setCurrentX((PrintDocument::ReceiptPageWidth - doc.textWidth(text)) / 2);
    doc.linePrint(text);
}

// The text at the left margin, then the three figures right-aligned to their column edges.
void columnsLine(PrintDocument &doc, const QString &first, const QStringList &figures)
{
    doc.setCurrentX(0);
    doc.continuingPrint(first);
    for (int i = 0; i < 3; ++i) {
        doc.setCurrentX(ColumnEdges[i] - doc.textWidth(figures.at(i)));
        doc.continuingPrint(figures.at(i));
    }
    doc.linePrint();
}

void rule(PrintDocument &doc)
{
    doc.drawRule(0, doc.currentY(), RuleEnd, doc.currentY());
}

}  // namespace

db::Condition SlotsGamesStatement(const QDate &today)
{
    return {QStringLiteral("SELECT id, name, date, time, single_buy_in FROM tables WHERE single = ? "
                           "AND single_start = ? AND date > ? AND time >= ? ORDER BY date DESC, time, id LIMIT 1001"),
            {true, false, today.addDays(-3), QTime(6, 0)}};
}

QString SlotsGameCaption(db::Connection &connection, qint64 tableId)
{
    db::Query q = connection.select(QStringLiteral("SELECT name, date, time FROM tables WHERE id = ?"), {tableId});
    if (!q.next())
        return QString();
    return q.text(QStringLiteral("name")) + QStringLiteral(" - ") + FormatShortDate(q.date(QStringLiteral("date")), false) +
           QLatin1Char(' ') + FormatTime(q.time(QStringLiteral("time")));
}

QList<SlotsScore> LoadSlotsScores(db::Connection &connection, qint64 tableId)
{
    return loadScores(connection, tableId, false);
}

QList<SlotsScore> RankSlotsScores(db::Connection &connection, qint64 tableId)
{
    QList<SlotsScore> ranked = loadScores(connection, tableId, true);
    // Scores compare as the four-decimal values they are shown as.
    qint64 previous = 0;
    // Both start at 0, so leading scores that round to 0 keep place 0. For example, a heat where
    // every score is 0 has every player at place 0.
    qint64 place = 0;
    for (SlotsScore &s : ranked) {
        // Scores that are equal after scaling by Currency::Scale and rounding share a place, even
        // if the doubles differ slightly.
        const qint64 score = qRound64(s.score * Currency::Scale);
        if (score != previous)
            ++place;
        previous = score;
        s.place = place;
    }
    return ranked;
}

QString ScoreText(double score)
{
    // Up to 15 significant digits with trailing zeros dropped: 1500 gives "1500" and 12.5 gives
    // "12.5".
    return QString::number(score, 'g', 15);
}

WriteOutcome<Nothing, SlotsRefusal> SaveSlotsScore(const SlotsScoreSave &save)
{
    return runScoresChange(
        save.actor,
        [&save](WriteSession &session) -> Step {
            db::Connection &c = session.connection();
            // The update matches on receipt, heat, type and tournament_id 0. If any count other
            // than one row is updated, the score is refused as ReceiptGone with its message.
            if (c.update(QStringLiteral("transactions"), db::Row().set(QStringLiteral("chip_count"), save.score),
                         QStringLiteral("id = ? AND table_id = ? AND type = ? AND tournament_id = 0"),
                         {save.receiptId, save.tableId, journal::Receipt().stored}) != 1)
                return Refusal<SlotsRefusal>{SlotsRefusal::ReceiptGone,
                                             {QStringLiteral("The score was not stored: this receipt has been cancelled.")}};
            return Nothing{};
        },
        LockWait::TryOnce);
}

WriteOutcome<Nothing, SlotsRefusal> ClearSlotsScores(const Actor &actor, qint64 tableId)
{
    return runScoresChange(actor, [tableId](WriteSession &session) -> Step {
        db::Connection &c = session.connection();
        // The number of rows updated is not checked, so a heat with no receipts still succeeds.
        // This call uses the default AskToRetry wait.
        c.update(QStringLiteral("transactions"), db::Row().set(QStringLiteral("chip_count"), 0.0),
                 QStringLiteral("table_id = ? AND type = ? AND tournament_id = 0"), {tableId, journal::Receipt().stored});
        return Nothing{};
    });
}

void WriteSlotsScoresSheet(Workbook &book, db::Connection &connection, qint64 tableId, const QString &caption)
{
    // The headers fill five columns, and the data starts in row 4. Seat and place are written as
    // numbers, and the score as the raw double.
    WriteTitleAndHeaders(book, caption,
                         {QStringLiteral("Name"), mMain::PlayerNumberCaption, QStringLiteral("Seat"),
                          QStringLiteral("Place"), QStringLiteral("Score")},
                         5);
    int row = 4;
    for (const SlotsScore &s : RankSlotsScores(connection, tableId)) {
        book.writeText(row, 1, s.playerName);
        book.writeText(row, 2, s.playerNumber);
        book.writeNumber(row, 3, static_cast<double>(s.seat));
        book.writeNumber(row, 4, static_cast<double>(s.place));
        book.writeNumber(row, 5, s.score);
        ++row;
    }
    book.autoFitColumns(1, 5);
}

void PrintSlotsScores(const QString &caption, const QList<SlotsScore> &ranked)
{
    PrintDocument doc(QStringLiteral("Slots Tournament"));
    doc.beginReceiptPage();
    doc.setFontName(QStringLiteral("Arial"));
    doc.setCurrentY(SlipTop);
    doc.setFontBold(true);
    doc.setFontSize(12);
    centred(doc, QStringLiteral("SLOTS TOURNAMENT"));
    doc.setFontSize(10);
    centred(doc, caption);
    doc.linePrint();
    doc.linePrint(QStringLiteral("Player Name"));
    columnsLine(doc, mMain::PlayerNumberCaption, {QStringLiteral("Seat"), QStringLiteral("Place"), QStringLiteral("Score")});
    rule(doc);
    doc.linePrint();
    for (const SlotsScore &s : ranked) {
        // A player's two lines stay on one slip.
        if (doc.currentY() + 3 * doc.lineHeight() > PrintDocument::ReceiptPageHeight) {
            doc.newPage();
            doc.setCurrentY(SlipTop);
        }
        doc.linePrint(s.playerName);
        columnsLine(doc, s.playerNumber,
                    {QString::number(s.seat), QString::number(s.place),
                     Currency::fromTicks(qRound64(s.score * Currency::Scale)).format(QStringLiteral("###,##0"))});
    }
    // A closing rule and two blank lines follow the last player before the document ends.
    rule(doc);
    doc.linePrint();
    doc.linePrint();
    doc.endDoc();
}
