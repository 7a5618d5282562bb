// The buy-in sale from Pay to commit (printing excluded: the desk's checks, then the sale's write
// session) in a tournament of 600 tables of 10 seats, beside a bare write session (the lock, a
// receipt number and the commit) timed in the same run: one workstation alone, then six and then
// twenty-four selling at once as processes of their own, the same number of sales in all. On SQLite
// and, when KIVOR_TEST_PG describes a server, on PostgreSQL.
//
//     build/test/bench/bench_buyin [sales]

#include "receipts/buyinfixtures.h"
#include "support/workers.h"

#include "database/writeoperation.h"
#include "formkit/dialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <iterator>

using namespace testsupport;
using namespace buyin_test;

namespace {

constexpr int Tables = 600;
constexpr int Seats = 10;
// The workstations of the runs at once; together each run sells sales x the first of them.
constexpr int Workstations[] = {6, 24};

// What the desk runs from Pay to the commit.
bool PayAndCommit(const BuyInSale &sale)
{
    db::Connection &connection = db::ReadConnection();
    if (!CheckBuyInSeats(connection, sale).isEmpty() || !EntryFindings(connection, sale).isEmpty())
        return false;
    return SellBuyIn(sale).done();
}

BuyInSale SaleTo(qint64 tournamentId, qint64 player)
{
    mMain::AccessLevel = 1;
    BuyInSale sale = TournamentSale(tournamentId, player, QString::number(player));
    sale.playerName = QStringLiteral("Bench ") + QString::number(player);
    return sale;
}

void BareSession()
{
    RunWrite<qint64, Nothing>([](WriteSession &session) -> WriteStep<qint64, Nothing> {
        return session.nextReceiptNumber();
    });
}

// A workstation of the run: sells count entries to the players from the first one given.
int SellAsWorkstation(const QStringList &arguments)
{
    const qint64 tournament = arguments.value(0).toLongLong();
    const qint64 firstPlayer = arguments.value(1).toLongLong();
    const int count = arguments.value(2).toInt();
    DialogScript script;  // a "Retry ?" question would be counted
    int sold = 0;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i)
        sold += PayAndCommit(SaleTo(tournament, firstPlayer + i)) ? 1 : 0;
    std::printf("sold=%d ms=%lld questions=%d\n", sold, static_cast<long long>(clock.elapsed()),
                static_cast<int>(script.messages().size()));
    return 0;
}

const bool workstationTask = AddWorkerTask(QStringLiteral("bench-buyins"), SellAsWorkstation);

qint64 Setup(db::Connection &c, int players)
{
    NewTournament t;
    t.name = QStringLiteral("Bench Main Event");
    t.seatsPerTable = Seats;
    t.tables.clear();
    for (int n = 1; n <= Tables; ++n)
        t.tables << QString::number(n);
    // Its tables go in through write sessions of their own, so before the players' transaction.
    const qint64 id = AddTournament(c, t);
    const db::FixtureWrites fixture;  // its transaction writes the rows
    db::Transaction transaction(c);
    for (int n = 0; n < players; ++n)
        AddPlayer(c, QString::number(n + 1), QStringLiteral("Bench"), QString::number(n + 1));
    transaction.commit();
    return id;
}

struct AtOnce {
    qint64 slowest = 0;  // ms of the workstation that took longest
    int sold = 0;
    int questions = 0;
};

// The workstations sell together to players from the first one given, inAll in all.
AtOnce SellAtOnce(const TestDatabase &database, qint64 tournament, qint64 firstPlayer, int workstations, int inAll)
{
    const int each = inAll / workstations;
    QList<QStringList> arguments;
    for (int w = 0; w < workstations; ++w)
        arguments << WorkerArguments(database.settings(), {QStringLiteral("bench-buyins"), QString::number(tournament),
                                                           QString::number(firstPlayer + w * each), QString::number(each)});
    AtOnce run;
    for (const WorkerRun &worker : RunWorkers(arguments, 900)) {
        run.slowest = qMax<qint64>(run.slowest, worker.output.section(QLatin1String("ms="), 1).section(u' ', 0, 0).toLongLong());
        run.sold += worker.output.section(QLatin1String("sold="), 1).section(u' ', 0, 0).toInt();
        run.questions += worker.output.section(QLatin1String("questions="), 1).section(u' ', 0, 0).trimmed().toInt();
    }
    return run;
}

void Benchmark(db::Engine engine, int sales)
{
    const int inAll = sales * Workstations[0];
    const int players = sales * 2 + inAll * static_cast<int>(std::size(Workstations)) + 10;
    if (players > Tables * Seats)
        throw std::runtime_error("too many sales for the tournament's seats");
    TestDatabase database(engine, true);
    UpgradeToFullSchema(database);
    db::Connection c = database.connect();
    const qint64 tournament = Setup(c, players);
    const qint64 firstPlayer = c.scalar(QStringLiteral("SELECT min(id) FROM players")).toLongLong();
    PayAndCommit(SaleTo(tournament, firstPlayer));  // warm up, and open the ledger's period
    BareSession();

    // Sales and bare sessions take turns in small batches, so that a busy machine slows both alike.
    constexpr int batches = 10;
    const int batch = qMax(1, sales / batches);
    qint64 next = firstPlayer + 1;
    qint64 saleTime = 0, bareTime = 0, saleStatements = 0, bareStatements = 0;
    int timed = 0, refused = 0;
    QElapsedTimer clock;
    for (int done = 0; done < sales; done += batch) {
        qint64 sent = db::StatementsSent();
        clock.start();
        for (int i = 0; i < batch; ++i)
            refused += PayAndCommit(SaleTo(tournament, next++)) ? 0 : 1;
        saleTime += clock.elapsed();
        saleStatements += db::StatementsSent() - sent;
        sent = db::StatementsSent();
        clock.start();
        for (int i = 0; i < batch; ++i)
            BareSession();
        bareTime += clock.elapsed();
        bareStatements += db::StatementsSent() - sent;
        timed += batch;
    }

    QList<AtOnce> runs;
    for (const int workstations : Workstations) {
        runs << SellAtOnce(database, tournament, next, workstations, inAll);
        next += inAll;
    }

    // The receipt numbers of the sales (the bare sessions took numbers too, with no row).
    const qint64 rows = Count(c, QStringLiteral("SELECT count(*) FROM transactions"));
    const bool unique = Count(c, QStringLiteral("SELECT count(DISTINCT transaction_no) FROM transactions")) == rows;
    const bool counted = Count(c, QStringLiteral("SELECT number FROM transactionnumber")) ==
                         rows + timed + 1;  // every number taken: the sales' and the bare sessions'
    const double sale = static_cast<double>(saleTime) / timed;
    const double bare = static_cast<double>(bareTime) / timed;
    std::printf("%s, %d tables of %d seats, %d sales per run\n", engine == db::Engine::SQLite ? "SQLite" : "PostgreSQL",
                Tables, Seats, sales);
    std::printf("  one workstation alone:    %.2f ms a sale, %.2f ms a bare write session: %.2fx (%d refused)\n", sale,
                bare, sale / qMax(0.001, bare), refused);
    std::printf("  statements sent:          %.1f a sale, %.1f a bare write session\n",
                static_cast<double>(saleStatements) / timed, static_cast<double>(bareStatements) / timed);
    for (qsizetype r = 0; r < runs.size(); ++r)
        std::printf("  %2d workstations at once: %.0f sales a second in all (%d of %d sold, %d questions)\n",
                    Workstations[r], 1000.0 * runs[r].sold / qMax<qint64>(1, runs[r].slowest), runs[r].sold, inAll,
                    runs[r].questions);
    std::printf("  receipts %s\n", unique && counted ? "unique and gapless" : "NOT GAPLESS");
}

}  // namespace

int main(int argc, char *argv[])
{
    if (IsWorkerCall(argc, argv))
        return RunWorker(argc, argv);
    QCoreApplication app(argc, argv);
    const int sales = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200;
    try {
        Benchmark(db::Engine::SQLite, sales);
        if (PostgresServer())
            Benchmark(db::Engine::PostgreSQL, sales);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_buyin: %s\n", error.what());
        return 1;
    }
    return 0;
}
