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

#include "benchjournal.h"

#include "reports/financial.h"
#include "reports/playerlist.h"

using namespace benchtables;
using benchjournal::MeasureWorkbook;

namespace {

// The tournament of Tables tables of Seats seats, its seats taken by the first players with their
// receipts and chip counts today; answers its id.
qint64 generateTournament(db::Connection &c)
{
    const qint64 tournament = AddTournament(c, db::Row().set(QStringLiteral("type"), QStringLiteral("Chip Count")));
    for (int t = 1; t <= Tables; ++t) {
        const qint64 table = AddTable(c, tournament, t);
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

void benchmark(db::Engine engine, const char *name)
{
    qint64 tournament = 0;
    const auto database = benchjournal::StartJournalDatabase(
        engine, name, [&](db::Connection &c) { tournament = generateTournament(c); });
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
}

}  // namespace

int main(int argc, char *argv[])
{
    return RunOnEngines(argc, argv, benchmark);
}
