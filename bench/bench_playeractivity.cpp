// "Player Activity" at size: the dialog opened, filled and shown for a player with 10,000 journal
// rows among 1,000,000, on SQLite and, when KIVOR_TEST_PG describes a server, on PostgreSQL.
//
//     build/test/bench/bench_playeractivity

#include "support/benchfigures.h"
#include "support/testdb.h"

#include "players/fPlayerActivity.h"
#include "players/playeractivity.h"
#include "values/mMain.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>

#include <algorithm>
#include <cstdio>

using namespace testsupport;

namespace {

constexpr int JournalRows = 1000000;
constexpr int Players = 100;  // each has JournalRows / Players rows
constexpr int Runs = 9;

// The journal written by the engine itself: row i belongs to player i % Players + 1, its type
// cycles through listed and unlisted kinds, its date over eight years and its time over the day.
void fillJournal(db::Connection &c)
{
    const db::FixtureWrites fixture;
    const bool sqlite = c.engine() == db::Engine::SQLite;
    const QString date = sqlite ? QStringLiteral("date('2020-01-01', '+' || (i % 3000) || ' days')")
                                : QStringLiteral("DATE '2020-01-01' + (i % 3000)");
    const QString time = sqlite ? QStringLiteral("time(i % 86400, 'unixepoch')")
                                : QStringLiteral("TIME '00:00' + (i % 86400) * INTERVAL '1 second'");
    c.execUnprepared(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "INSERT INTO transactions (player_id, type, tournament_id, event_name, table_name, amount, "
                          "date, time) SELECT i % %2 + 1, CASE (i / %2) % 8 WHEN 0 THEN 'Receipt' WHEN 1 THEN 'Prize' "
                          "WHEN 2 THEN 'Player Rebuy' WHEN 3 THEN 'Player Addon' WHEN 4 THEN 'Chip Count' "
                          "WHEN 5 THEN 'Cancelled Receipt' WHEN 6 THEN 'Rebuy' ELSE 'Points' END, i % 3, "
                          "'Weekly Deepstack', 'Table 7', (i % 500) * 10000, %3, %4 FROM n")
               .arg(JournalRows)
               .arg(Players)
               .arg(date, time));
    // The planner's statistics, as a working database has them after its background maintenance.
    c.execUnprepared(QStringLiteral("ANALYZE transactions"));
    Fixture(c).insert(QStringLiteral("players"), db::Row()
                                            .set(QStringLiteral("first_name"), QStringLiteral("Ann"))
                                            .set(QStringLiteral("last_name"), QStringLiteral("Lee")));
}

void benchmark(const char *engine, const TestDatabase &database)
{
    UpgradeToFullSchema(database);
    {
        db::Connection c = database.connect();
        QElapsedTimer fill;
        fill.start();
        fillJournal(c);
        std::printf("%-10s journal of %d rows written in %.1f s\n", engine, JournalRows, fill.elapsed() / 1000.0);
    }
    mMain::SystemStyle = QStringLiteral("OTHER");
    mMain::CurrencySymbol = QStringLiteral("$");
    mMain::DayMonthOrder = QStringLiteral("dd/mm");
    QList<double> opens;
    int listed = 0;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        fPlayerActivity dialog;
        dialog.SetPlayerID(1);
        dialog.show();
        QApplication::processEvents();
        opens << clock.nsecsElapsed() / 1e6;
        listed = dialog.MSFlexGrid1->model()->rowCount();
    }
    std::printf("%-10s open the activity (%d of %d rows listed): %8.1f ms\n", engine, listed, JournalRows / Players,
                Median(opens));
    QList<double> reads;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        db::Connection c = database.connect();
        ReadPlayerActivity(c, 1, mMain::SystemStyle);
        reads << clock.nsecsElapsed() / 1e6;
    }
    std::printf("%-10s of which reading the rows:                 %8.1f ms\n", engine, Median(reads));
}

}  // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    OnEachEngine(benchmark);
    return 0;
}
