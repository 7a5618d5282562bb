#pragma once
// What the benchmarks of the journal's workbooks share: a generated database of 100,000 players
// and 1,000,000 journal rows over four years (buy-ins, rebuys, add-ons, prizes, cancellations and
// chip counts under seven payment types, one of them Null, with points in three series) and a
// cash-drawer period closed every day; and the measure of a workbook against its bare work: its
// statements run into the workbook layer without saving, plus libxlsxwriter writing the same cells
// directly.

#include "benchtables.h"
#include "support/xlsxreader.h"

#include "output/workbook.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <tuple>
#include <vector>

namespace benchjournal {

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

inline Generated Pieces(const db::Connection &c, const QString &days, const QString &seconds)
{
    if (c.engine() == db::Engine::SQLite)
        return {QStringLiteral("date('now', 'localtime', '-' || (%1) || ' days')").arg(days),
                QStringLiteral("time((%1), 'unixepoch')").arg(seconds)};
    return {QStringLiteral("(CURRENT_DATE - (%1)::integer)").arg(days),
            QStringLiteral("(TIME '00:00' + (%1) * INTERVAL '1 second')").arg(seconds)};
}

inline QString Numbers(int count)
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(count);
}

inline void GenerateJournal(db::Connection &c)
{
    const db::FixtureWrites fixture;
    c.execUnprepared(Numbers(Players) + QStringLiteral(
        "INSERT INTO players (player_number, first_name, last_name, nickname, street, suburb, email, mobile, dob) "
        "SELECT i, 'First' || (i % 977), 'Last' || i, 'nick' || i, (i % 400) || ' High Street', 'Town ' || (i % 250), "
        "'p' || i || '@example.com', '07' || (700000000 + i), NULL FROM n"));
    const Generated journal = Pieces(c, QStringLiteral("i % %1").arg(Days), QStringLiteral("(i * 37) % 86400"));
    c.execUnprepared(Numbers(JournalRows) + QStringLiteral(
        "INSERT INTO transactions (transaction_no, event_name, tournament_id, player_id, amount, admin_fee, other_fee, "
        "type, payment_type, date, time, event_date, points, pointstype) SELECT i, 'Event ' || (i % 500), "
        "100000 + i % 500, 1 + i % %1, (i % 500) * 10000, (i % 7) * 10000, (i % 3) * 10000, "
        "CASE i % 20 WHEN 14 THEN 'Player Rebuy' WHEN 15 THEN 'Player Addon' WHEN 16 THEN 'Prize' "
        "WHEN 17 THEN 'Cancelled Receipt' WHEN 18 THEN 'Chip Count' WHEN 19 THEN 'Rebuy' ELSE 'Receipt' END, "
        "CASE i % 7 WHEN 0 THEN 'Cash' WHEN 1 THEN 'Card' WHEN 2 THEN 'Voucher' WHEN 3 THEN 'Cheque' "
        "WHEN 4 THEN 'Import' WHEN 5 THEN NULL ELSE 'O''Brien' END, %2, %3, %2, i % 40, 1 + i % 3 FROM n")
                         .arg(Players)
                         .arg(journal.daysAgo, journal.secondsOfDay));
    const Generated banking = Pieces(c, QStringLiteral("i"), QStringLiteral("64800 + i % 3600"));
    c.execUnprepared(Numbers(Days) + QStringLiteral(
        "INSERT INTO banking (bdate, btime, bank_amount, float, drawer, debit, credit, balance, comment, staff_id, "
        "staff_name) SELECT %1, %2, (i % 90) * 100000, 0, 0, 0, 0, (i % 11) * 10000, "
        "CASE i % 3 WHEN 0 THEN NULL ELSE 'Closed ' || i END, 1, 'Administrator' FROM n")
                         .arg(banking.daysAgo, banking.secondsOfDay));
}

// A database of the engine with a director logged in, the settings the reports read, the journal
// and then the caller's further rows, analysed as a working database is after its maintenance.
inline std::unique_ptr<testsupport::TestDatabase> StartJournalDatabase(
    db::Engine engine, const char *name, const std::function<void(db::Connection &)> &furtherRows = {})
{
    auto database = benchtables::StartDatabase(engine);
    mMain::SystemStyle = QStringLiteral("OTHER");
    mMain::CurrencySymbol = QStringLiteral("$");
    mMain::DayMonthOrder = QStringLiteral("dd/mm");
    mMain::PlayerNumberCaption = QStringLiteral("Player number");
    mMain::NicknameCaption = QStringLiteral("Nickname");
    mMain::MobileCaption = QStringLiteral("Mobile");
    db::Connection c;
    QElapsedTimer clock;
    clock.start();
    GenerateJournal(c);
    if (furtherRows)
        furtherRows(c);
    // A journal of years has long been vacuumed by the server, its pages marked all-visible, so
    // PostgreSQL can answer from an index alone; a table filled a moment ago has not.
    testsupport::Fixture(c).execUnprepared(engine == db::Engine::PostgreSQL ? QStringLiteral("VACUUM ANALYZE")
                                                                            : QStringLiteral("ANALYZE"));
    std::printf("%-9s generated in %.1f s\n", name, clock.elapsed() / 1000.0);
    return database;
}

inline double ElapsedMs(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6;
}

// libxlsxwriter writing the cells of a saved sheet row by row, as the report would without the
// layer.
inline double WriteDirectly(const testsupport::XlsxSheet &sheet)
{
    struct Placed {
        lxw_row_t row;
        lxw_col_t column;
        const testsupport::SheetCell *cell;
    };
    std::vector<Placed> cells;
    cells.reserve(sheet.cells.size());
    for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it) {
        const QByteArray reference = it.key().toLatin1();
        cells.push_back({lxw_name_to_row(reference.constData()), lxw_name_to_col(reference.constData()), &it.value()});
    }
    std::sort(cells.begin(), cells.end(), [](const Placed &a, const Placed &b) {
        return std::tie(a.row, a.column) < std::tie(b.row, b.column);
    });

    QElapsedTimer clock;
    clock.start();
    const QByteArray path = QFile::encodeName(QDir::temp().filePath(QStringLiteral("bench-journal-direct.xlsx")));
    lxw_workbook *book = workbook_new(path.constData());
    lxw_worksheet *out = workbook_add_worksheet(book, nullptr);
    for (const Placed &placed : cells) {
        const testsupport::SheetCell &cell = *placed.cell;
        switch (cell.kind) {
        case testsupport::SheetCell::Kind::Text:
            worksheet_write_string(out, placed.row, placed.column, cell.text.toUtf8().constData(), nullptr);
            break;
        case testsupport::SheetCell::Kind::Number:
            worksheet_write_number(out, placed.row, placed.column, cell.number, nullptr);
            break;
        case testsupport::SheetCell::Kind::Formula:
            worksheet_write_formula(out, placed.row, placed.column, ('=' + cell.text).toUtf8().constData(), nullptr);
            break;
        }
    }
    workbook_close(book);
    const double ms = ElapsedMs(clock);
    QFile::remove(QString::fromLocal8Bit(path));
    return ms;
}

// Prints the median time of the workbook written and saved, its bare work and their ratio.
inline void MeasureWorkbook(const char *engine, const char *report,
                            const std::function<void(Workbook &, db::Connection &)> &write)
{
    using testsupport::Median;
    QList<double> full, queries, direct;
    int cells = 0;
    for (int run = 0; run < Repeats; ++run) {
        QElapsedTimer clock;
        clock.start();
        Workbook book(QStringLiteral("bench-journal"));
        {
            db::Connection c;
            write(book, c);
        }
        const QString path = book.save();
        full << ElapsedMs(clock);

        clock.restart();
        Workbook unsaved(QStringLiteral("bench-journal"));
        {
            db::Connection c;
            write(unsaved, c);
        }
        queries << ElapsedMs(clock);

        const testsupport::XlsxSheet sheet(path);
        cells = int(sheet.cells.size());
        direct << WriteDirectly(sheet);
        QFile::remove(path);
    }
    const double bare = Median(queries) + Median(direct);
    std::printf("%-9s %-28s %7d cells  %8.1f ms  (statements %.1f ms + direct writing %.1f ms)  ratio %.2f\n", engine,
                report, cells, Median(full), Median(queries), Median(direct), Median(full) / bare);
    std::fflush(stdout);
}

}  // namespace benchjournal
