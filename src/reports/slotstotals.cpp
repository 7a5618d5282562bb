/*
 * Ranks players by the summed chip counts of their single-table receipts over a date range and
 * writes the ranking as a two-column sheet. addUpScores sums per player in one pass. RankByKeys
 * sorts through fixed-width string keys with QuickSortIndex, and WriteSlotsTotalsSheet lists the
 * result from the top.
 */
#include "reports/slotstotals.h"

#include "formkit/lists.h"
#include "journal/journal.h"
#include "output/workbook.h"
#include "values/currency.h"
#include "values/texthelpers.h"

#include <algorithm>

namespace {

constexpr int HeaderRow = 4;
constexpr qint64 KeySpan = 10000000000;  // ten digits

QList<SlotsTotal> addUpScores(db::Connection &c, QDate from, QDate to)
{
    // Both dates are included; ordering by player_id keeps each player's rows together, which the
    // grouping below relies on.
    db::Query q = c.select(QStringLiteral("SELECT player_id, player_name, chip_count FROM transactions "
                                          "WHERE type = ? AND tournament_id = 0 AND date >= ? AND date <= ? "
                                          "ORDER BY player_id, id"),
                           {journal::Receipt().stored, from, to});
    QList<SlotsTotal> players;
    qint64 lastId = 0;
    QSqlQuery &raw = q.raw();
    while (raw.next()) {
        const qint64 id = raw.value(0).toLongLong();
        const double score = raw.value(2).toDouble();  // a Null score counts 0
        // The isEmpty test starts the first group even when the first id equals the initial lastId
        // of 0; the name comes from a player's first row.
        if (players.isEmpty() || id != lastId) {
            lastId = id;
            players.append({raw.value(1).toString(), RoundHalfEven(score)});
        } else {
            SlotsTotal &player = players.last();
            // Rounded after each addition, not once at the end.
            player.total = RoundHalfEven(score + double(player.total));
        }
    }
    return players;
}

}  // namespace

QString SlotsTotalKey(qint64 total)
{
    // Totals beyond ten digits share the bound's key. 42 gives 0000000042, and -42 gives - and
    // 9999999958. Under a character comparison, negatives therefore come first, and -100
    // (9999999900) precedes -42.
    const qint64 bounded = std::clamp(total, -(KeySpan - 1), KeySpan - 1);
    if (bounded < 0)
        return QStringLiteral("-") + QString::number(KeySpan + bounded).rightJustified(10, u'0');
    return QString::number(bounded).rightJustified(10, u'0');
}

QList<SlotsTotal> RankByKeys(const QList<SlotsTotal> &players)
{
    const int count = int(players.size());
    // A placeholder at 0, so player n sits at key and index n.
    QStringList keys{QString()};  // the lists count from 1
    QList<qint32> index{0};
    for (int n = 1; n <= count; ++n) {
        keys << SlotsTotalKey(players[n - 1].total);
        index << n;
    }
    QuickSortIndex(keys, index, count);
    QList<SlotsTotal> ranked;
    ranked.reserve(count);
    // Read from the last sorted position down, so the entry sorted last ranks first.
    for (int position = count; position >= 1; --position)
        ranked.append(players[index[position] - 1]);
    return ranked;
}

QList<SlotsTotal> RankSlotsTotals(db::Connection &connection, QDate from, QDate to)
{
    return RankByKeys(addUpScores(connection, from, to));
}

void WriteSlotsTotalsSheet(Workbook &book, db::Connection &connection, QDate from, QDate to)
{
    const QString dateFormat = DatePickerFormat();
    book.writeText(1, 1, QStringLiteral("Slots Totals"));
    book.writeText(2, 1, QStringLiteral("From: ") + from.toString(dateFormat) + QStringLiteral("  To: ") + to.toString(dateFormat));
    book.writeText(HeaderRow, 1, QStringLiteral("Name"));
    book.writeText(HeaderRow, 2, QStringLiteral("Total"));
    book.emphasise(1, 1, 1);
    book.emphasise(2, 1, 1);
    book.emphasise(HeaderRow, 1, 2);
    int row = HeaderRow;
    for (const SlotsTotal &player : RankSlotsTotals(connection, from, to)) {
        ++row;
        book.writeText(row, 1, player.name);
        book.writeNumber(row, 2, double(player.total));
    }
    // Whole-number format from the header row to the last total.
    book.setNumberFormat(2, HeaderRow, row, QStringLiteral("0"));
    book.autoFitColumns(1, 2);
}
