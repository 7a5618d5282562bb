// The points leaderboard at size, on SQLite and, when KIVOR_TEST_PG describes a server, on
// PostgreSQL, over the generated journal of 100,000 players and 1,000,000 rows whose points lie in
// three series. Timed over the last year, of every series and of one: the workbook against its bare
// work (its statements into the workbook layer without saving, plus libxlsxwriter writing the same
// cells directly), and the full-screen display's fill against reading the leaderboard alone.
//
//     build/test/bench/bench_leaderboard

#include "benchjournal.h"

#include "prizes/fDisplayLeaderboard.h"
#include "prizes/leaderboard.h"

#include <QLabel>

using namespace benchtables;
using testsupport::Median;

namespace {

// The median time of filling the display against reading its players alone.
void measureDisplay(const char *engine, const char *caption, const LeaderboardChoice &choice)
{
    fDisplayLeaderboard display([choice] { return choice; });
    display.resize(1920, 1080);
    QList<double> fills, loads;
    qsizetype players = 0;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        display.FillLeaderboardDisplay();
        fills << benchjournal::ElapsedMs(clock);

        clock.restart();
        db::Connection c;
        players = LoadLeaderboard(c, choice).size();
        loads << benchjournal::ElapsedMs(clock);
    }
    std::printf("%-9s %-28s %7lld players  fill %8.1f ms  (reading the leaderboard %.1f ms)  ratio %.2f  leader %s\n",
                engine, caption, static_cast<long long>(players), Median(fills), Median(loads),
                Median(fills) / Median(loads), qPrintable(display.lblPoints[0]->text().trimmed()));
    std::fflush(stdout);
}

void benchmark(db::Engine engine, const char *name)
{
    const auto database = benchjournal::StartJournalDatabase(engine, name);
    const QDate to = QDate::currentDate();
    const QDate from = to.addDays(-364);
    const LeaderboardChoice all{-1, QStringLiteral("All"), from, to};
    const LeaderboardChoice series{2, QStringLiteral("Points Series 2"), from, to};
    for (const auto &[caption, choice] : {std::pair{"Leaderboard (year, all)", all},
                                          std::pair{"Leaderboard (year, series)", series}})
        benchjournal::MeasureWorkbook(
            name, caption, [&](Workbook &book, db::Connection &c) { WriteLeaderboardSheet(book, c, choice); });
    measureDisplay(name, "display (year, all)", all);
    measureDisplay(name, "display (year, series)", series);
}

}  // namespace

int main(int argc, char *argv[])
{
    return RunOnEngines(argc, argv, benchmark);
}
