/*
 * Writes the player activity sheet: each chosen player's register details, then that player's
 * journal rows, newest first. The journal is read BatchSize players per statement. readJournal
 * maps a batch's rows by player id, and the writer walks the batch in the given order, looking
 * each player up. Money formatting is set once at the end, over the rows that got journal lines.
 */
#include "reports/playeractivitysheet.h"

#include "journal/journal.h"
#include "output/workbook.h"
#include "values/mMain.h"

#include <QHash>

#include <algorithm>

namespace {

// Row of the first player; the money format range also starts here.
constexpr int FirstRow = 5;
// Players whose journal rows one statement reads.
constexpr int BatchSize = 500;

struct JournalLine {
    QDate date;
    bool single = false;
    QString game;
    bool prize = false;
    Currency amount;
};

// The journal rows of a batch of players, each player's newest first.
QHash<qint64, QList<JournalLine>> readJournal(db::Connection &c, const QList<ChosenPlayer> &players, qsizetype from,
                                              qsizetype count)
{
    QStringList marks;
    db::Condition batch;
    // One placeholder and one bound id per player of the batch; e.g. from 500 with count 200 binds
    // players 500 to 699.
    for (qsizetype i = from; i < from + count; ++i) {
        marks << QStringLiteral("?");
        batch.params << players[i].id;
    }
    batch.sql = QStringLiteral("player_id IN (%1)").arg(marks.join(u','));
    db::Query q = c.select(QStringLiteral("SELECT player_id, date, tournament_id, table_name, event_name, type, amount "
                                          "FROM transactions WHERE %1 ORDER BY player_id, date DESC, time DESC, id DESC")
                               .arg(batch.sql),
                           batch.params);
    QHash<qint64, QList<JournalLine>> journal;
    QSqlQuery &raw = q.raw();
    while (raw.next()) {
        const QVariant tournament = raw.value(2);
        // A tournament id of 0 marks a single-table row, whose game is the table name (column 3);
        // a Null or any other id counts as a tournament, shows Multi and takes the event name
        // (column 4).
        const bool single = !tournament.isNull() && tournament.toLongLong() == 0;
        journal[raw.value(0).toLongLong()].append({q.date(QStringLiteral("date")), single,
                                                   raw.value(single ? 3 : 4).toString(),
                                                   raw.value(5).toString() == journal::Prize().stored,
                                                   q.money(QStringLiteral("amount"))});
    }
    return journal;
}

}  // namespace

void WritePlayerActivitySheet(Workbook &book, db::Connection &c, const QList<ChosenPlayer> &players)
{
    WriteTitleAndHeaders(book, QStringLiteral("Player Activity"),
                         {QStringLiteral("Player No"), QStringLiteral("Last Name"), QStringLiteral("First Name"),
                          mMain::NicknameCaption, QStringLiteral("Date"), QStringLiteral("Game"), QStringLiteral("Type"),
                          QStringLiteral("Amount"), QStringLiteral("Prize")},
                         9);
    const QString dateFormat = mMain::DayMonthOrder + QStringLiteral("/yyyy");
    int row = FirstRow;
    int lastJournalRow = 0;
    for (qsizetype batch = 0; batch < players.size(); batch += BatchSize) {
        // The last batch takes what is left: for 1200 players the batches start at 0, 500 and 1000
        // with counts 500, 500 and 200.
        const qsizetype count = std::min<qsizetype>(BatchSize, players.size() - batch);
        const QHash<qint64, QList<JournalLine>> journal = readJournal(c, players, batch, count);
        for (qsizetype i = batch; i < batch + count; ++i) {
            const ChosenPlayer &player = players[i];
            book.writeText(row, 1, player.playerNumber);
            book.writeText(row, 2, player.lastName);
            book.writeText(row, 3, player.firstName);
            book.writeText(row, 4, player.nickname);
            // A player without journal rows gets an empty list, so only the details row is
            // written.
            const QList<JournalLine> lines = journal.value(player.id);
            // E.g. a player on row 5 with two lines fills rows 5 and 6; row becomes 7, and the
            // step after the loop leaves 7 empty and starts the next player on 8.
            for (const JournalLine &line : lines) {
                if (line.date.isValid())
                    book.writeDate(row, 5, line.date, dateFormat);
                book.writeText(row, 6, line.game);
                book.writeText(row, 7, line.single ? QStringLiteral("Single") : QStringLiteral("Multi"));
                // A prize's amount goes in the Prize column, any other in Amount.
                book.writeMoney(row, line.prize ? 9 : 8, line.amount);
                lastJournalRow = row;
                ++row;
            }
            // An empty row after the last journal row; a player without any keeps the row.
            ++row;
        }
    }
    // Only when some line was written; otherwise lastJournalRow stays 0 and no range is formatted.
    if (lastJournalRow >= FirstRow)
        for (int column = 7; column <= 9; ++column)
            book.setNumberFormat(column, FirstRow, lastJournalRow, MoneyNumberFormat());
    book.autoFitColumns(1, 6);
}
