// Write sessions per second, for one workstation alone and for six at once, and the cost of a
// write session against a bare transaction that writes the same rows, beside the cost of the
// session's former form of its lock statement, and each timed in its steps. Runs on SQLite, and on PostgreSQL too when
// KIVOR_TEST_PG describes a server (scripts/test.sh shows how a throwaway one is started).
//
//     build/test/bench/bench_writelock [sessions]

#include "support/benchfigures.h"
#include "support/testdb.h"
#include "support/workers.h"

#include "database/writelock.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>

using namespace testsupport;

namespace {

constexpr int workstations = 6;

// The rows of one sale: the counter, the journal row and the ledger posting.
void saleRows(db::Connection &connection, int i)
{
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
}

// The sale without the lock, written as a fixture is, in a transaction of its own.
void bareSale(db::Connection &connection, int i)
{
    const db::FixtureWrites permission;
    db::Transaction transaction(connection);
    saleRows(connection, i);
    transaction.commit();
}

// The sale in a write session of the former form, the baseline of the session's own: a probe of
// the kept connection before each session, and on PostgreSQL the writer's mark answered by a
// sub-select in the lock row's RETURNING, which costs the server more than the two updates.
void formerSessionSale(db::Connection &connection, qint64 writerId, int i)
{
    constexpr int wait = 2000;
    const db::FixtureWrites permission;
    connection.execUnprepared(QStringLiteral("SELECT 1"));
    if (connection.engine() == db::Engine::PostgreSQL) {
        connection.setSessionLockTimeout(wait);
        connection.begin(true);
        connection.execWaiting(
            QStringLiteral("WITH marked AS (UPDATE writemark SET mark = txid_current(), marked_on = CURRENT_DATE "
                           "WHERE id = ? RETURNING mark) "
                           "UPDATE \"lock\" SET \"lock\" = true WHERE id = (SELECT min(id) FROM \"lock\") "
                           "RETURNING (SELECT mark FROM marked)"),
            {writerId});
    } else {
        connection.setBusyTimeout(0);
        connection.begin(true);
        connection.setBusyTimeout(wait);
        connection.execWaiting(QStringLiteral("UPDATE \"lock\" SET \"lock\" = true "
                                              "WHERE id = (SELECT min(id) FROM \"lock\") RETURNING id"));
    }
    saleRows(connection, i);
    connection.commit();
}

// Where a write session's time goes: its take (BEGIN and the lock statement), its rows and its
// COMMIT, in milliseconds per session, against a bare transaction's BEGIN, rows and COMMIT.
struct Steps {
    double begin = 0, rows = 0, commit = 0;
    double total() const { return begin + rows + commit; }
};

Steps timedSessions(int count)
{
    Steps steps;
    QElapsedTimer clock;
    for (int i = 0; i < count; ++i) {
        WriteSession session;
        clock.start();
        if (!LockDatabase(session, true))
            throw db::DbError(QStringLiteral("The lock was not taken."));
        steps.begin += static_cast<double>(clock.nsecsElapsed());
        clock.start();
        saleRows(session.connection(), i);
        steps.rows += static_cast<double>(clock.nsecsElapsed());
        clock.start();
        session.commit();
        steps.commit += static_cast<double>(clock.nsecsElapsed());
    }
    return {steps.begin / 1e6 / count, steps.rows / 1e6 / count, steps.commit / 1e6 / count};
}

Steps timedBareTransactions(db::Connection &connection, int count)
{
    Steps steps;
    QElapsedTimer clock;
    const db::FixtureWrites permission;
    for (int i = 0; i < count; ++i) {
        clock.start();
        db::Transaction transaction(connection);
        steps.begin += static_cast<double>(clock.nsecsElapsed());
        clock.start();
        saleRows(connection, i);
        steps.rows += static_cast<double>(clock.nsecsElapsed());
        clock.start();
        transaction.commit();
        steps.commit += static_cast<double>(clock.nsecsElapsed());
    }
    return {steps.begin / 1e6 / count, steps.rows / 1e6 / count, steps.commit / 1e6 / count};
}

// Milliseconds per sale of a batch of count sales.
double perSale(int count, const std::function<void()> &sales)
{
    QElapsedTimer clock;
    clock.start();
    sales();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6 / count;
}

void benchmark(db::Engine engine, int sessions)
{
    TestDatabase database(engine, true);
    UpgradeToFullSchema(database);
    RunSales(20, 0, false);  // warm up, and open the ledger's period

    // Write sessions, sessions of the former form and bare transactions, each on a kept
    // connection, take turns in small rounds, each round in another order, so a machine busy with
    // other work slows all alike. The figure of each is its middle round: a round that met a burst
    // of other work is not.
    constexpr int rounds = 50;
    const int batch = qMax(1, sessions / rounds);
    QList<double> sessionTimes, formerTimes, bareTimes;
    {
        db::Connection connection(database.settings());
        db::Connection formerConnection(database.settings());
        const qint64 formerWriter =
            engine == db::Engine::PostgreSQL
                ? Fixture(formerConnection)
                      .insert(QStringLiteral("writemark"), db::Row()
                                                               .set(QStringLiteral("mark"), 0)
                                                               .set(QStringLiteral("marked_on"), QDate::currentDate()))
                : 0;
        for (int round = 0; round < rounds; ++round) {
            const std::function<void()> kinds[] = {
                [&] { sessionTimes << perSale(batch, [&] { RunSales(batch, 0, false); }); },
                [&] {
                    formerTimes << perSale(batch, [&] {
                        for (int i = 0; i < batch; ++i)
                            formerSessionSale(formerConnection, formerWriter, i);
                    });
                },
                [&] {
                    bareTimes << perSale(batch, [&] {
                        for (int i = 0; i < batch; ++i)
                            bareSale(connection, i);
                    });
                },
            };
            for (int k = 0; k < 3; ++k)
                kinds[(round + k) % 3]();
        }
    }
    Steps sessionSteps, bareSteps;
    {
        db::Connection connection(database.settings());
        sessionSteps = timedSessions(sessions);
        bareSteps = timedBareTransactions(connection, sessions);
    }
    const double bareOwnConnection = perSale(sessions, [&] {
        for (int i = 0; i < sessions; ++i) {
            db::Connection connection(database.settings());
            bareSale(connection, i);
        }
    });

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

    const double session = Median(sessionTimes);
    const double former = Median(formerTimes);
    const double bare = Median(bareTimes);
    std::printf("%s, %d sessions per run\n", engine == db::Engine::SQLite ? "SQLite" : "PostgreSQL", sessions);
    std::printf("  one workstation alone:   %8.0f write sessions/s (%.3f ms each)\n", 1000.0 / session, session);
    std::printf("  %d workstations at once: %8.0f write sessions/s in all (%d sold, %d questions, receipts %s)\n",
                workstations, 1000.0 * sold / qMax<qint64>(1, slowest), sold, messages,
                gapless ? "gapless" : "NOT GAPLESS");
    std::printf("  bare transaction, own connection:  %.3f ms; write session costs %.2fx\n", bareOwnConnection,
                session / bareOwnConnection);
    std::printf("  bare transaction, kept connection: %.3f ms; write session costs %.2fx\n", bare, session / bare);
    std::printf("  former write session:              %.3f ms; it cost %.2fx\n", former, former / bare);
    std::printf("  steps of a write session, ms: take %.3f, rows %.3f, commit %.3f (%.3f)\n", sessionSteps.begin,
                sessionSteps.rows, sessionSteps.commit, sessionSteps.total());
    std::printf("  steps of a bare transaction, ms: begin %.3f, rows %.3f, commit %.3f (%.3f)\n", bareSteps.begin,
                bareSteps.rows, bareSteps.commit, bareSteps.total());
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
