// The workbook reports at size, on SQLite and, when KIVOR_TEST_PG describes a server, on
// PostgreSQL: a generated database of 100,000 players and 1,000,000 journal rows over four years
// (buy-ins, rebuys, add-ons, prizes, cancellations and chip counts under seven payment types, one
// of them Null), a tournament of 600 tables of 10 seats with its players' receipts and chip
// counts, and a cash-drawer period closed every day. Timed: the player list of that tournament and
// each financial report over a year. Each time is set against the report's bare work: its
// statements run into the workbook layer without saving, plus libxlsxwriter writing the same cells
// directly.
//
//     build/bench/bench_reports

#include "benchtables.h"
#include "support/xlsxreader.h"

#include "core/workbook.h"
#include "reports/financial.h"
#include "reports/playerlist.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <xlsxwriter.h>

#include <cstdio>
#include <functional>

using namespace benchtables;
using testsupport::Median;

namespace {

constexpr int Players = 100000;
constexpr int JournalRows = 1000000;
constexpr int Days = 1461;
constexpr int Repeats = 5;

// Engine-specific pieces of the generating statements: the date i days before today and a time of
// day of s seconds.
struct Generated {
    QString daysAgo;
    QString secondsOfDay;
};

Generated pieces(const db::Connection &c, const QString &days, const QString &seconds)
{
    if (c.engine() == db::Engine::SQLite)
        return {QStringLiteral("date('now', 'localtime', '-' || (%1) || ' days')").arg(days),
                QStringLiteral("time((%1), 'unixepoch')").arg(seconds)};
    return {QStringLiteral("(CURRENT_DATE - (%1)::integer)").arg(days),
            QStringLiteral("(TIME '00:00' + (%1) * INTERVAL '1 second')").arg(seconds)};
}

QString numbers(int count)
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(count);
}

qint64 generate(db::Connection &c)
{
    c.execUnprepared(numbers(Players) + QStringLiteral(
        "INSERT INTO players (player_number, first_name, last_name, nickname, street, suburb, email, mobile, dob) "
        "SELECT i, 'First' || (i % 977), 'Last' || i, 'nick' || i, (i % 400) || ' High Street', 'Town ' || (i % 250), "
        "'p' || i || '@example.com', '07' || (700000000 + i), NULL FROM n"));
    const Generated journal = pieces(c, QStringLiteral("i % %1").arg(Days), QStringLiteral("(i * 37) % 86400"));
    c.execUnprepared(numbers(JournalRows) + QStringLiteral(
        "INSERT INTO transactions (transaction_no, event_name, tournament_id, player_id, amount, admin_fee, other_fee, "
        "type, payment_type, date, time) SELECT i, 'Event ' || (i % 500), 100000 + i % 500, 1 + i % %1, "
        "(i % 500) * 10000, (i % 7) * 10000, (i % 3) * 10000, "
        "CASE i % 20 WHEN 14 THEN 'Player Rebuy' WHEN 15 THEN 'Player Addon' WHEN 16 THEN 'Prize' "
        "WHEN 17 THEN 'Cancelled Receipt' WHEN 18 THEN 'Chip Count' WHEN 19 THEN 'Rebuy' ELSE 'Receipt' END, "
        "CASE i % 7 WHEN 0 THEN 'Cash' WHEN 1 THEN 'Card' WHEN 2 THEN 'Voucher' WHEN 3 THEN 'Cheque' "
        "WHEN 4 THEN 'Import' WHEN 5 THEN NULL ELSE 'O''Brien' END, %2, %3 FROM n")
                         .arg(Players)
                         .arg(journal.daysAgo, journal.secondsOfDay));
    const Generated banking = pieces(c, QStringLiteral("i"), QStringLiteral("64800 + i % 3600"));
    c.execUnprepared(numbers(Days) + QStringLiteral(
        "INSERT INTO banking (bdate, btime, bank_amount, float, drawer, debit, credit, balance, comment, staff_id, "
        "staff_name) SELECT %1, %2, (i % 90) * 100000, 0, 0, 0, 0, (i % 11) * 10000, "
        "CASE i % 3 WHEN 0 THEN NULL ELSE 'Closed ' || i END, 1, 'Administrator' FROM n")
                         .arg(banking.daysAgo, banking.secondsOfDay));

    const qint64 tournament = AddTournament(c, db::Row().set(QStringLiteral("type"), QStringLiteral("Chip Count")));
    for (int t = 1; t <= Tables; ++t) {
        const qint64 table = AddTable(c, tournament, t);
        db::Row seats;
        for (int s = 1; s <= Seats; ++s)
            seats.set(db::SeatColumn(s, QStringLiteral("pid")), (t - 1) * Seats + s);
        c.update(QStringLiteral("tables"), seats, QStringLiteral("id = ?"), {table});
    }
    const Generated entry = pieces(c, QStringLiteral("0"), QStringLiteral("43200 + id"));
    for (const char *type : {"Receipt", "Chip Count"})
        c.exec(QStringLiteral("INSERT INTO transactions (tournament_id, player_id, type, amount, chip_count, date, time) "
                              "SELECT ?, id, ?, 1000000, 20000 + id, %1, %2 FROM players WHERE id <= ?")
                   .arg(entry.daysAgo, entry.secondsOfDay),
               {tournament, QString::fromLatin1(type), Tables * Seats});
    c.execUnprepared(QStringLiteral("ANALYZE"));
    return tournament;
}

double elapsedMs(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6;
}

// libxlsxwriter writing the cells of a saved sheet, as the report would without the layer.
double writeDirectly(const testsupport::XlsxSheet &sheet)
{
    QElapsedTimer clock;
    clock.start();
    const QByteArray path = QFile::encodeName(QDir::temp().filePath(QStringLiteral("bench-reports-direct.xlsx")));
    lxw_workbook *book = workbook_new(path.constData());
    lxw_worksheet *out = workbook_add_worksheet(book, nullptr);
    for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it) {
        const QByteArray reference = it.key().toLatin1();
        const lxw_row_t row = lxw_name_to_row(reference.constData());
        const lxw_col_t column = lxw_name_to_col(reference.constData());
        const testsupport::SheetCell &cell = it.value();
        switch (cell.kind) {
        case testsupport::SheetCell::Kind::Text:
            worksheet_write_string(out, row, column, cell.text.toUtf8().constData(), nullptr);
            break;
        case testsupport::SheetCell::Kind::Number:
            worksheet_write_number(out, row, column, cell.number, nullptr);
            break;
        case testsupport::SheetCell::Kind::Formula:
            worksheet_write_formula(out, row, column, ('=' + cell.text).toUtf8().constData(), nullptr);
            break;
        }
    }
    workbook_close(book);
    const double ms = elapsedMs(clock);
    QFile::remove(QString::fromLocal8Bit(path));
    return ms;
}

void measure(const char *engine, const char *report, const std::function<void(Workbook &, db::Connection &)> &write)
{
    QList<double> full, queries, direct;
    int cells = 0;
    for (int run = 0; run < Repeats; ++run) {
        QElapsedTimer clock;
        clock.start();
        Workbook book(QStringLiteral("bench-reports"));
        {
            db::Connection c;
            write(book, c);
        }
        const QString path = book.save();
        full << elapsedMs(clock);

        clock.restart();
        Workbook unsaved(QStringLiteral("bench-reports"));
        {
            db::Connection c;
            write(unsaved, c);
        }
        queries << elapsedMs(clock);

        const testsupport::XlsxSheet sheet(path);
        cells = int(sheet.cells.size());
        direct << writeDirectly(sheet);
        QFile::remove(path);
    }
    const double bare = Median(queries) + Median(direct);
    std::printf("%-9s %-28s %7d cells  %8.1f ms  (statements %.1f ms + direct writing %.1f ms)  ratio %.2f\n", engine,
                report, cells, Median(full), Median(queries), Median(direct), Median(full) / bare);
    std::fflush(stdout);
}

void benchmark(db::Engine engine, const char *name)
{
    const auto database = StartDatabase(engine);
    mMain::SystemStyle = QStringLiteral("OTHER");
    mMain::CurrencySymbol = QStringLiteral("$");
    mMain::DayMonthOrder = QStringLiteral("dd/mm");
    mMain::PlayerNumberCaption = QStringLiteral("Player number");
    mMain::NicknameCaption = QStringLiteral("Nickname");
    mMain::MobileCaption = QStringLiteral("Mobile");
    qint64 tournament = 0;
    {
        db::Connection c;
        QElapsedTimer clock;
        clock.start();
        tournament = generate(c);
        std::printf("%-9s generated in %.1f s\n", name, clock.elapsed() / 1000.0);
    }
    const QDate to = QDate::currentDate();
    const QDate from = to.addDays(-364);
    measure(name, "player list (600 x 10)", [&](Workbook &book, db::Connection &c) {
        WriteTournamentPlayerList(book, c, {QStringLiteral("Bench Main Event   [C-Count]"), tournament});
    });
    measure(name, "Daily Summary Report (year)", [&](Workbook &book, db::Connection &c) { WriteDailySummary(book, c, from, to); });
    measure(name, "Receipts Report (year)", [&](Workbook &book, db::Connection &c) { WriteReceipts(book, c, from, to); });
    measure(name, "Banking (year)", [&](Workbook &book, db::Connection &c) { WriteBanking(book, c, from, to); });
}

}  // namespace

int main(int argc, char *argv[])
{
    return RunOnEngines(argc, argv, benchmark);
}
