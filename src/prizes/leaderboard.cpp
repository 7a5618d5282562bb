/*
 * Builds the points leaderboard from the journal. countedRows limits every figure to receipt and
 * prize rows within the date range, and to one series unless all series are chosen. The sheet
 * writes each player's total and one column per day with points. LoadLeaderboard returns names and
 * totals from highest to lowest. The ticker joins the places after the board's rows in threes.
 * Totals are whole points, and reading stops at the first total that rounds to 0, so that total
 * and every lower one are left out.
 */
#include "prizes/leaderboard.h"

#include "journal/journal.h"
#include "output/workbook.h"
#include "values/currency.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

#include <QHash>
#include <QMap>

namespace {

// The rows every figure counts, as a condition on `transactions` (alias t).
db::Condition countedRows(const LeaderboardChoice &choice)
{
    // Both ends of the date range are included.
    db::Condition rows{QStringLiteral("t.type IN (?, ?) AND t.event_date >= ? AND t.event_date <= ?"),
                       {journal::Receipt().stored, journal::Prize().stored, choice.from, choice.to}};
    if (!choice.allSeries()) {
        rows.sql += QStringLiteral(" AND t.pointstype = ?");
        rows.params << choice.seriesId;
    }
    return rows;
}

QString sheetTitle(const LeaderboardChoice &choice)
{
    const QString period = choice.from.toString(DatePickerFormat()) + QStringLiteral(" - ") +
                           choice.to.toString(DatePickerFormat());
    if (choice.allSeries())
        return QStringLiteral("Leaderboard  ") + period;
    return choice.seriesName + QStringLiteral("  (") + period + QLatin1Char(')');
}

qint64 wholePoints(const QVariant &sum)
{
    // A NULL sum converts to 0.0 and so counts as no points.
    return RoundHalfEven(sum.toDouble());
}

// Journal rows whose names one statement reads.
constexpr qsizetype NameBatch = 500;

// The player names on the journal rows of the ids.
QHash<qint64, QString> namesOnRows(db::Connection &connection, const QList<qint64> &rowIds)
{
    QHash<qint64, QString> names;
    // The ids are read in slices of NameBatch with one placeholder each; for example, 1200 ids
    // take three statements of 500, 500 and 200.
    for (qsizetype from = 0; from < rowIds.size(); from += NameBatch) {
        const QList<qint64> ids = rowIds.mid(from, NameBatch);
        const db::Condition batch{QStringLiteral("id IN (%1)").arg(QStringList(ids.size(), QStringLiteral("?")).join(u',')),
                                  QVariantList(ids.cbegin(), ids.cend())};
        db::Query q = connection.select(
            QStringLiteral("SELECT id, player_name FROM transactions WHERE %1").arg(batch.sql), batch.params);
        while (q.next())
            names.insert(q.integer(QStringLiteral("id")), q.text(QStringLiteral("player_name")));
    }
    return names;
}

}  // namespace

void WriteLeaderboardSheet(Workbook &book, db::Connection &connection, const LeaderboardChoice &choice)
{
    const db::Condition rows = countedRows(choice);
    // A day's points per player, and the days that hold any.
    QHash<qint64, QHash<QDate, qint64>> byDay;
    QMap<QDate, int> dayColumns;
    {
        db::Query q = connection.select(
            QStringLiteral("SELECT t.player_id, t.event_date, SUM(t.points) FROM transactions t WHERE ") + rows.sql +
                QStringLiteral(" GROUP BY t.player_id, t.event_date"),
            rows.params);
        while (q.next()) {
            const qint64 points = wholePoints(q.value(2));
            // A day whose sum rounds to 0 gets no cell, and it gets no column unless some other
            // player scored that day.
            if (points == 0)
                continue;
            const QDate day = q.value(1).toDate();
            byDay[q.value(0).toLongLong()].insert(day, points);
            dayColumns.insert(day, 0);
        }
    }
    // Day columns start after the four fixed columns, and QMap keeps the days ascending. Points on
    // the 1st and the 3rd give columns 5 and 6, so lastColumn is 6. With no days, lastColumn is 4.
    int column = 5;
    for (auto day = dayColumns.begin(); day != dayColumns.end(); ++day) {
        day.value() = column;
        book.writeText(3, column++, day.key().toString(QStringLiteral("MM/dd/yyyy")));
    }
    const int lastColumn = column - 1;
    WriteTitleAndHeaders(book, sheetTitle(choice),
                         {QStringLiteral("Last Name"), QStringLiteral("First Name"),
                          ProperCaseKeepCapitals(mMain::PlayerNumberCaption), QStringLiteral("Points")},
                         std::max(4, lastColumn));

    db::Query q = connection.select(
        QStringLiteral("SELECT p.id, p.last_name, p.first_name, p.player_number, s.total FROM "
                       "(SELECT t.player_id, COALESCE(SUM(t.points), 0) AS total FROM transactions t WHERE ") +
            rows.sql +
            QStringLiteral(" GROUP BY t.player_id) s JOIN players p ON p.id = s.player_id "
                           "ORDER BY s.total DESC, p.id"),
        rows.params);
    // Player rows start below the header row 3.
    int row = 4;
    while (q.next()) {
        const qint64 total = wholePoints(q.value(QStringLiteral("total")));
        if (total == 0)
            break;
        book.writeText(row, 1, q.text(QStringLiteral("last_name")));
        book.writeText(row, 2, q.text(QStringLiteral("first_name")));
        book.writeText(row, 3, q.text(QStringLiteral("player_number")));
        book.writeNumber(row, 4, static_cast<double>(total));
        // A player with no counted day gets an empty hash, and so no day cells.
        const QHash<QDate, qint64> days = byDay.value(q.integer(QStringLiteral("id")));
        for (auto day = days.cbegin(); day != days.cend(); ++day)
            book.writeNumber(row, dayColumns.value(day.key()), static_cast<double>(day.value()));
        ++row;
    }
    book.setColumnWidth(1, 2, 20);
    book.setColumnWidth(4, 4, 10);
    // Day columns are only sized when at least one day exists.
    if (lastColumn >= 5)
        book.setColumnWidth(5, lastColumn, 10);
}

QList<LeaderboardEntry> LoadLeaderboard(db::Connection &connection, const LeaderboardChoice &choice)
{
    const db::Condition rows = countedRows(choice);
    // The latest row's name is read apart, for the few players gone from the register: joining
    // the whole journal for it cost more than the totals themselves.
    db::Query q = connection.select(
        QStringLiteral("SELECT p.id AS registered_id, ") +
            connection.dialect().concat(
                {QStringLiteral("p.first_name"), QStringLiteral("' '"), QStringLiteral("p.last_name")}) +
            QStringLiteral(" AS name, s.total, s.last_id FROM "
                           "(SELECT t.player_id, COALESCE(SUM(t.points), 0) AS total, MAX(t.id) AS last_id "
                           "FROM transactions t WHERE ") +
            rows.sql +
            QStringLiteral(" GROUP BY t.player_id) s LEFT JOIN players p ON p.id = s.player_id "
                           "ORDER BY s.total DESC, s.player_id"),
        rows.params);
    QList<LeaderboardEntry> entries;
    QHash<qint64, qsizetype> goneByLastRow;  // the entries of players gone from the register
    while (q.next()) {
        const qint64 total = wholePoints(q.value(QStringLiteral("total")));
        if (total == 0)
            break;
        if (q.isNull(QStringLiteral("registered_id")))
            goneByLastRow.insert(q.integer(QStringLiteral("last_id")), entries.size());
        entries << LeaderboardEntry{q.text(QStringLiteral("name")), total};
    }
    const QHash<qint64, QString> names = namesOnRows(connection, goneByLastRow.keys());
    for (auto gone = goneByLastRow.cbegin(); gone != goneByLastRow.cend(); ++gone)
        entries[gone.value()].name = names.value(gone.key());
    return entries;
}

QString LeaderboardPoints(qint64 total)
{
    return Currency::fromWhole(total).format(QStringLiteral("###,###"));
}

QStringList LeaderboardTickerTexts(const QList<LeaderboardEntry> &entries)
{
    QStringList texts;
    // The places already shown on the board are skipped, and place numbers stay one-based across
    // the whole list.
    for (qsizetype i = LeaderboardRows; i < entries.size(); ++i) {
        const qint64 place = i + 1;
        const QString entry = QString::number(place) + OrdinalSuffix(place) + QStringLiteral("  ") +
                              entries.at(i).name.toUpper() + QStringLiteral("  ") +
                              LeaderboardPoints(entries.at(i).total) + QStringLiteral(" Points");
        // A new text starts every third entry after LeaderboardRows; seven such entries give texts
        // of 3, 3 and 1.
        if ((i - LeaderboardRows) % 3 == 0)
            texts << entry;
        else
            texts.last() += QStringLiteral("  -  ") + entry;
    }
    return texts;
}
