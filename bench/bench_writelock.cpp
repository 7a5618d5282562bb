// Write sessions per second, for one workstation alone and for six at once, and the cost of a
// write session against a bare transaction that writes the same rows. Runs on SQLite, and on
// PostgreSQL too when KIVOR_TEST_PG describes a server (scripts/test.sh shows how a throwaway
// one is started).
//
//     build/bench/bench_writelock [sessions]

#include "support/testdb.h"
#include "support/workers.h"

#include "database/writelock.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace testsupport;

namespace {

constexpr int workstations = 6;

// The rows of one sale without the lock: the counter, the journal row and the ledger posting,
// written as a fixture is, in a transaction of its own.
void bareSale(db::Connection &connection, int i)
{
    const db::FixtureWrites permission;
    db::Transaction transaction(connection);
    const qint64 receipt =
        connection
            .scalar(QStringLiteral("UPDATE transactionnumber SET number = COALESCE(number, 0) + 1 "
                                   "WHERE id = (SELECT min(id) FROM transactionnumber) RETURNING number"))
            .toLongLong();
    const Currency amount = Currency::fromTicks((1 + i % 50) * 2500);
    connection.insert(QStringLiteral("transactions"), SaleRow(receipt, amount));
    connection.exec(QStringLiteral("UPDATE banking SET credit = COALESCE(credit, 0) + ? "
                                   "WHERE id = (SELECT max(id) FROM banking)"),
                    {QVariant::fromValue(amount)});
    transaction.commit();
}

double perSession(qint64 milliseconds, int sessions)
{
    return static_cast<double>(milliseconds) / sessions;
}

void benchmark(db::Engine engine, int sessions)
{
    TestDatabase database(engine, true);
    UpgradeToFullSchema(database);
    RunSales(20, 0, false);  // warm up, and open the ledger's period

    // Write sessions and bare transactions on a kept connection take turns in small batches, so
    // a machine busy with other work slows both alike.
    constexpr int batches = 10;
    const int batch = qMax(1, sessions / batches);
    SalesResult alone;
    int timed = 0;  // sessions and bare transactions, each
    qint64 bareKeptConnection = 0;
    QElapsedTimer clock;
    {
        db::Connection connection(database.settings());
        for (int done = 0; done < sessions; done += batch) {
            alone.milliseconds += RunSales(batch, 0, false).milliseconds;
            clock.start();
            for (int i = 0; i < batch; ++i)
                bareSale(connection, done + i);
            bareKeptConnection += clock.elapsed();
            timed += batch;
        }
    }
    clock.start();
    for (int i = 0; i < sessions; ++i) {
        db::Connection connection(database.settings());
        bareSale(connection, i);
    }
    const qint64 bareOwnConnection = clock.elapsed();

    QList<QStringList> arguments;
    for (int w = 0; w < workstations; ++w)
        arguments << WorkerArguments(database.settings(), {QStringLiteral("sales"), QString::number(sessions),
                                                           QString::number(w), QStringLiteral("unchecked")});
    qint64 slowest = 0;
    int sold = 0;
    int messages = 0;
    for (const WorkerRun &run : RunWorkers(arguments, 600)) {
        const SalesResult result = SalesResult::fromText(run.output);
        slowest = qMax(slowest, result.milliseconds);
        sold += result.sold;
        messages += result.messages;
    }

    // Every receipt number from 1 up, each once: the sales of every run above.
    db::Connection check(database.settings());
    const qint64 rows = check.scalar(QStringLiteral("SELECT count(*) FROM transactions")).toLongLong();
    const bool gapless =
        check.scalar(QStringLiteral("SELECT count(DISTINCT transaction_no) FROM transactions")).toLongLong() == rows &&
        check.scalar(QStringLiteral("SELECT max(transaction_no) FROM transactions")).toLongLong() == rows;

    const double session = perSession(alone.milliseconds, timed);
    std::printf("%s, %d sessions per run\n", engine == db::Engine::SQLite ? "SQLite" : "PostgreSQL", sessions);
    std::printf("  one workstation alone:   %8.0f write sessions/s (%.2f ms each)\n", 1000.0 / session, session);
    std::printf("  %d workstations at once: %8.0f write sessions/s in all (%d sold, %d questions, receipts %s)\n",
                workstations, 1000.0 * sold / qMax<qint64>(1, slowest), sold, messages,
                gapless ? "gapless" : "NOT GAPLESS");
    std::printf("  bare transaction, own connection:  %.2f ms; write session costs %.2fx\n",
                perSession(bareOwnConnection, sessions), session / perSession(bareOwnConnection, sessions));
    std::printf("  bare transaction, kept connection: %.2f ms; write session costs %.2fx\n",
                perSession(bareKeptConnection, timed), session / perSession(bareKeptConnection, timed));
}

}  // namespace

int main(int argc, char *argv[])
{
    if (IsWorkerCall(argc, argv))
        return RunWorker(argc, argv);
    QCoreApplication app(argc, argv);
    const int sessions = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 500;
    try {
        benchmark(db::Engine::SQLite, sessions);
        if (PostgresServer())
            benchmark(db::Engine::PostgreSQL, sessions);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_writelock: %s\n", error.what());
        return 1;
    }
    return 0;
}
