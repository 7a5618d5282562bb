// The tournament tables screen at size: a generated tournament of 600 tables of 10 seats, a third
// of the seats taken and some reserved, with a few thousand journal rows. Times showing the status
// panel and filling the Seating Matrix through the real screen, on SQLite and, when KIVOR_TEST_PG
// describes a server, on PostgreSQL.
//
//     build/test/bench/bench_tournamenttables

#include "benchtables.h"

#include "formkit/dialogs.h"
#include "seating/fAddTablesMulti.h"
#include "seating/tablerow.h"
#include "values/mMain.h"

#include <QElapsedTimer>
#include <QTableWidget>

#include <cstdio>

using namespace testsupport;
using namespace benchtables;

namespace {

// Takes every third seat, i.e. seats 1, 4, 7 and 10 of 10, with players numbered in order, and
// leaves the other seats empty.
qint64 generateTournament(WriteSession &session)
{
    db::Connection &c = session.connection();
    const qint64 id = AddTournament(c, db::Row()
                                           .set(QStringLiteral("no_of_entries"), Tables * Seats / 3)
                                           .set(QStringLiteral("re_buy"), Currency::fromWhole(100))
                                           .set(QStringLiteral("total_collected"), Currency::fromWhole(500000)));
    qint64 player = 0;
    for (int t = 1; t <= Tables; ++t) {
        const qint64 tableId = AddTable(session, id, t);
        db::Row seats;
        for (int n = 1; n <= Seats; ++n) {
            if (n % 3 == 1)
                seats.set(seatcolumn::pid(n), ++player);
            // The last seat of every seventh table is marked unused, which is the reserved seat.
            if (n == Seats && t % 7 == 0)
                seats.set(seatcolumn::use(n), false);
        }
        c.update(QStringLiteral("tables"), seats, QStringLiteral("id = ?"), {tableId});
    }
    // The first rows are one Receipt per seated player and the next 1,000 are Player Rebuys, e.g.
    // with 2,400 seated, rows 2,401 to 3,400 are rebuys. None of them names a player or table.
    for (qint64 receipt = 1; receipt <= player + 1000; ++receipt)
        c.insert(QStringLiteral("transactions"),
                 db::Row()
                     .set(QStringLiteral("tournament_id"), id)
                     .set(QStringLiteral("transaction_no"), receipt)
                     .set(QStringLiteral("type"), receipt <= player ? QStringLiteral("Receipt") : QStringLiteral("Player Rebuy"))
                     .set(QStringLiteral("amount"), Currency::fromWhole(100))
                     .set(QStringLiteral("payment_type"), QStringLiteral("Cash")));
    return id;
}

void benchmark(db::Engine engine, const char *name)
{
    const std::unique_ptr<TestDatabase> database = StartDatabase(engine);
    mMain::CurrencySymbol = QStringLiteral("$");
    qint64 id = 0;
    {
        db::Connection c = database->connect();
        id = InWriteSession([&](WriteSession &session) { return generateTournament(session); });
    }
    DialogScript script;  // nothing may wait for a person
    fAddTablesMulti screen;
    screen.resize(1400, 900);
    screen.show();
    // The tournament is chosen after the screen is shown, and the first timed call uses it.
    screen.SelectedTournamentId = id;
    QList<double> status;
    QList<double> matrix;
    // Run 0 warms the caches and is not recorded.
    for (int run = 0; run <= Runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        screen.ShowTournamentStatus();
        QCoreApplication::processEvents();
        if (run > 0)
            status << clock.nsecsElapsed() / 1e6;
        // Restarting the clock keeps the status panel's time out of the matrix figure.
        clock.restart();
        screen.FillSeatingMatrix(true);
        QCoreApplication::processEvents();
        if (run > 0)
            matrix << clock.nsecsElapsed() / 1e6;
    }
    std::printf("%-10s show the status panel (%d x %d seats):  %8.1f ms\n", name, Tables, Seats, Median(status));
    // The row count is taken from the grid as the last fill left it.
    std::printf("%-10s fill the Seating Matrix (%d rows):     %8.1f ms\n", name, screen.flxSeatGrid->rowCount(),
                Median(matrix));
}

}  // namespace

int main(int argc, char *argv[])
{
    return RunOnEngines(argc, argv, benchmark);
}
