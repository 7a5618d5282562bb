// The multi-table seating chart at size: a generated tournament of 600 tables of 10 seats, every
// seat taken (6,000 seated, each with its journal row), some seats reserved besides. Times one
// rebuild of the real screen, and counts the statements it sends, on SQLite and, when
// KIVOR_TEST_PG describes a server, on PostgreSQL: the first build (every header and grid made),
// a refresh that finds nothing changed, and a refresh after one seat changed.
//
//     build/test/bench/bench_seatingchart

#include "benchtables.h"

#include "formkit/dialogs.h"
#include "seating/fSeatingChartMulti.h"
#include "seating/tablerow.h"
#include "values/mMain.h"

#include <QElapsedTimer>

#include <cstdio>

using namespace testsupport;
using namespace benchtables;

namespace {

// Seats every table full, with one counter serving as player id, transaction number and seat txid.
// Seat n of table t gets (t-1)*Seats+n, e.g. with 10 seats, table 3 seat 4 gets 24 and player
// number "10024".
qint64 generateTournament(WriteSession &session)
{
    db::Connection &c = session.connection();
    const qint64 id = AddTournament(c, db::Row().set(QStringLiteral("allow_rebuy"), true));
    qint64 receipt = 0;
    for (int t = 1; t <= Tables; ++t) {
        const qint64 tableId = AddTable(session, id, t);
        const QString tableName = QString::number(t);
        db::Row seats;
        for (int n = 1; n <= Seats; ++n) {
            ++receipt;
            seats.set(seatcolumn::pid(n), receipt)
                .set(seatcolumn::pname(n), QStringLiteral("Player %1").arg(receipt))
                .set(seatcolumn::txid(n), receipt)
                .set(seatcolumn::pnumber(n), QString::number(10000 + receipt));
            // The last seat of every seventh table is marked unused, e.g. tables 7, 14, … 595 of
            // 600, which makes 85 tables.
            if (n == Seats && t % 7 == 0)
                seats.set(seatcolumn::use(n), false);
            // Each seat's Receipt row names the same table id, table name and seat that the chart
            // shows for it.
            c.insert(QStringLiteral("transactions"),
                     db::Row()
                         .set(QStringLiteral("tournament_id"), id)
                         .set(QStringLiteral("transaction_no"), receipt)
                         .set(QStringLiteral("type"), QStringLiteral("Receipt"))
                         .set(QStringLiteral("player_id"), receipt)
                         .set(QStringLiteral("table_id"), tableId)
                         .set(QStringLiteral("table_name"), tableName)
                         .set(QStringLiteral("seat"), n)
                         .set(QStringLiteral("amount"), Currency::fromWhole(100))
                         .set(QStringLiteral("payment_type"), QStringLiteral("Cash")));
        }
        seats.set(QStringLiteral("no_seated"), Seats).set(QStringLiteral("no_seats_used"), Seats);
        // One update per table writes all of its seat columns and counts together.
        c.update(QStringLiteral("tables"), seats, QStringLiteral("id = ?"), {tableId});
    }
    return id;
}

struct Measured {
    double milliseconds = 0;
    qint64 statements = 0;
};

// Counts the statements as the difference of db::StatementsSent around the build and its repaint,
// so only this rebuild's statements count.
Measured rebuild(fSeatingChartMulti &chart)
{
    const qint64 before = db::StatementsSent();
    QElapsedTimer clock;
    clock.start();
    chart.BuildMultiChart(false);
    QCoreApplication::processEvents();  // the repaint
    return {clock.nsecsElapsed() / 1e6, db::StatementsSent() - before};
}

void benchmark(db::Engine engine, const char *name)
{
    const std::unique_ptr<TestDatabase> database = StartDatabase(engine);
    db::Connection c = database->connect();
    // The connection c stays open because the loop below uses it to change seats between rebuilds.
    const qint64 id = InWriteSession([&](WriteSession &session) { return generateTournament(session); });

    DialogScript script;  // nothing may wait for a person
    fSeatingChartMulti chart;
    chart.resize(1600, 1000);
    chart.show();
    QCoreApplication::processEvents();
    chart.ChartTournamentId = id;
    // The first build is reported on its own and is not part of any median.
    const Measured first = rebuild(chart);
    QList<double> unchanged;
    QList<double> oneSeat;
    qint64 unchangedStatements = 0;
    qint64 oneSeatStatements = 0;
    // Each run times a refresh with nothing changed, renames seat 1 of one table, then times a
    // refresh that must pick up that change.
    for (int run = 1; run <= Runs; ++run) {
        const Measured same = rebuild(chart);
        unchanged << same.milliseconds;
        unchangedStatements = same.statements;
        // Each run renames a different table, e.g. tables "50", "100" … "450" over nine runs, with
        // a new name each time.
        Fixture(c).exec(QStringLiteral("UPDATE tables SET seat_1_pname = ? WHERE tournament_id = ? AND name = ?"),
               {QStringLiteral("Renamed %1").arg(run), id, QString::number(run * 50)});
        const Measured changed = rebuild(chart);
        oneSeat << changed.milliseconds;
        oneSeatStatements = changed.statements;
    }
    std::printf("%-9s %d tables x %d seats, %d shown\n", name, Tables, Seats, chart.TableCount());
    std::printf("%-9s first build (every header and grid made): %8.1f ms, %lld statements\n", name,
                first.milliseconds, static_cast<long long>(first.statements));
    std::printf("%-9s refresh, nothing changed:                 %8.1f ms, %lld statements\n", name,
                Median(unchanged), static_cast<long long>(unchangedStatements));
    std::printf("%-9s refresh, one seat changed:                %8.1f ms, %lld statements\n", name,
                Median(oneSeat), static_cast<long long>(oneSeatStatements));
}

}  // namespace

int main(int argc, char *argv[])
{
    return RunOnEngines(argc, argv, benchmark);
}
