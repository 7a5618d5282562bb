// The workbook reports at size, on SQLite and, when KIVOR_TEST_PG describes a server, on
// PostgreSQL: a generated database of 100,000 players and 1,000,000 journal rows over four years
// (buy-ins, rebuys, add-ons, prizes, cancellations and chip counts under seven payment types, one
// of them Null; every fifth row a single table's with a heat score; ten staff members with
// 100,000 rows each since their last cleared report), a tournament of 600 tables of 10 seats with
// its players' receipts and chip counts, and a cash-drawer period closed every day. Timed: the
// player list of that tournament, each financial report over a year, the player activity sheet of
// 1,000 chosen players, the slots totals over a year, Select ALL on the whole register, a staff
// member's activity collection and a drawer close. Each sheet's time is set against the report's
// bare work: its statements run into the workbook layer without saving, plus libxlsxwriter writing
// the same cells directly.
//
//     build/test/bench/bench_reports

#include "benchjournal.h"

#include "formkit/dialogs.h"
#include "reports/drawercount.h"
#include "reports/fReportPlayerActivity.h"
#include "reports/financial.h"
#include "reports/playeractivitysheet.h"
#include "reports/playerlist.h"
#include "reports/slotstotals.h"
#include "reports/staffactivity.h"

using namespace benchtables;
using benchjournal::MeasureWorkbook;

namespace {

// The tournament of Tables tables of Seats seats, its seats taken by the first players with their
// receipts and chip counts today; answers its id.
qint64 generateTournament(WriteSession &session)
{
    db::Connection &c = session.connection();
    const qint64 tournament = AddTournament(c, db::Row().set(QStringLiteral("type"), QStringLiteral("Chip Count")));
    for (int t = 1; t <= Tables; ++t) {
        const qint64 table = AddTable(session, tournament, t);
        db::Row seats;
        for (int s = 1; s <= Seats; ++s)
            seats.set(db::SeatColumn(s, QStringLiteral("pid")), (t - 1) * Seats + s);
        c.update(QStringLiteral("tables"), seats, QStringLiteral("id = ?"), {table});
    }
    const benchjournal::Generated entry = benchjournal::Pieces(c, QStringLiteral("0"), QStringLiteral("43200 + id"));
    for (const char *type : {"Receipt", "Chip Count"})
        c.exec(QStringLiteral("INSERT INTO transactions (tournament_id, player_id, type, amount, chip_count, date, time) "
                              "SELECT ?, id, ?, 1000000, 20000 + id, %1, %2 FROM players WHERE id <= ?")
                   .arg(entry.daysAgo, entry.secondsOfDay),
               {tournament, QString::fromLatin1(type), Tables * Seats});
    return tournament;
}

// Single tables' receipts with their heat scores; ten staff members, each with a report cleared
// before the first of their rows.
void generateStaffAndScores(db::Connection &c)
{
    testsupport::Fixture(c).exec(QStringLiteral("UPDATE transactions SET tournament_id = 0, table_name = 'Table ' || (id % 40), "
                          "chip_count = (id % 1000) + 0.5 WHERE id % 5 = 0"));
    testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE transactions SET staff_id = 1 + id % 10"));
    const benchjournal::Generated marker =
        benchjournal::Pieces(c, QString::number(benchjournal::Days + 1), QStringLiteral("0"));
    testsupport::Fixture(c).exec(QStringLiteral("INSERT INTO transactions (event_name, staff_id, staff_name, date, time) "
                            "SELECT '<STAFF REPORT>', id, 'Staff', %1, %2 FROM players WHERE id <= 10")
                 .arg(marker.daysAgo, marker.secondsOfDay));
}

// Median milliseconds of the runs of a step, each after its own preparation.
double timed(const std::function<void()> &prepare, const std::function<void()> &step)
{
    QList<double> runs;
    for (int run = 0; run < benchjournal::Repeats; ++run) {
        prepare();
        QElapsedTimer clock;
        clock.start();
        step();
        runs << benchjournal::ElapsedMs(clock);
    }
    return testsupport::Median(runs);
}

void measureSelectAll(const char *engine)
{
    DialogScript dialogs;
    fReportPlayerActivity screen;
    const double ms = timed([&] { screen.ClearAll(); }, [&] { screen.SelectAll(); });
    std::printf("%-9s %-28s %7lld players  %8.1f ms\n", engine, "Select ALL (register)",
                static_cast<long long>(screen.ChosenPlayers().size()), ms);
}

void measureStaffCollection(const char *engine)
{
    StaffActivity activity;
    const QDateTime now = QDateTime::currentDateTime();
    const double full = timed([] {}, [&] {
        db::Connection c;
        activity = CollectStaffActivity(c, 1, now);
    });
    const double bare = timed([] {}, [&] {
        db::Connection c;
        db::Query q = c.select(QStringLiteral("SELECT tournament_id, event_name, table_name, type, amount, payment_type "
                                              "FROM transactions WHERE staff_id = ? ORDER BY date, time, id"),
                               {1});
        while (q.raw().next()) {
        }
    });
    int entries = 0;
    for (const QList<ActivityTotal> *list : {&activity.events, &activity.tables})
        for (const ActivityTotal &total : *list)
            entries += total.count;
    std::printf("%-9s %-28s %7d entries  %8.1f ms  (bare statement %.1f ms)  ratio %.2f\n", engine,
                "staff collection (100,000)", entries, full, bare, full / bare);
}

void measureDrawerClose(const char *engine)
{
    int closed = 0;
    const double ms = timed([] {}, [&] {
        db::Connection c;
        const DrawerPeriod period = *ReadOpenDrawerPeriod(c);
        closed += CloseDrawerPeriod({{AccessLevel::Cashier, 1, QStringLiteral("Bench")}, period, Currency::fromWhole(100), QStringLiteral("bench")})
                      .done();
    });
    std::printf("%-9s %-28s %7d closed   %8.1f ms\n", engine, "drawer close", closed, ms);
}

void benchmark(db::Engine engine, const char *name)
{
    qint64 tournament = 0;
    const auto database = benchjournal::StartJournalDatabase(engine, name, [&](db::Connection &c) {
        generateStaffAndScores(c);
        tournament = testsupport::InWriteSession([&](WriteSession &session) { return generateTournament(session); });
    });
    const QDate to = QDate::currentDate();
    const QDate from = to.addDays(-364);
    MeasureWorkbook(name, "player list (600 x 10)", [&](Workbook &book, db::Connection &c) {
        WriteTournamentPlayerList(book, c, {QStringLiteral("Bench Main Event   [C-Count]"), tournament});
    });
    MeasureWorkbook(name, "Daily Summary Report (year)",
                    [&](Workbook &book, db::Connection &c) { WriteDailySummary(book, c, from, to); });
    MeasureWorkbook(name, "Receipts Report (year)",
                    [&](Workbook &book, db::Connection &c) { WriteReceipts(book, c, from, to); });
    MeasureWorkbook(name, "Banking (year)",
                    [&](Workbook &book, db::Connection &c) { WriteBanking(book, c, from, to); });
    QList<ChosenPlayer> chosen;
    for (qint64 id = 1; id <= benchjournal::Players; id += benchjournal::Players / 1000)
        chosen.append({id, QString::number(id), QStringLiteral("Last%1").arg(id), QStringLiteral("First"), QString()});
    MeasureWorkbook(name, "player activity (1,000)",
                    [&](Workbook &book, db::Connection &c) { WritePlayerActivitySheet(book, c, chosen); });
    MeasureWorkbook(name, "slots totals (year)",
                    [&](Workbook &book, db::Connection &c) { WriteSlotsTotalsSheet(book, c, from, to); });
    measureSelectAll(name);
    measureStaffCollection(name);
    measureDrawerClose(name);
}

}  // namespace

int main(int argc, char *argv[])
{
    return RunOnEngines(argc, argv, benchmark);
}
