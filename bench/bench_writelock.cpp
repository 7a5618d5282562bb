// Write sessions per second, for one workstation alone and for six at once, and the cost of a
// write session against a bare transaction that writes the same rows, beside the cost of the
// session's former form of its lock statement, and each timed in its steps. Runs on SQLite, and on PostgreSQL too when
// KIVOR_TEST_PG describes a server (scripts/test.sh shows how a throwaway one is started). On
// PostgreSQL also the lock's queue: 12 and 24 workstations selling at once, the lock's answers on
// time and 150 ms late (through the test proxy), with the take's own statement and, side by side,
// the former one that wrote the lock row at every take.
//
//     build/test/bench/bench_writelock [sessions]

#include "support/benchfigures.h"
#include "support/pgproxy.h"
#include "support/testdb.h"
#include "support/workers.h"

#include "database/writelock.h"
#include "database/writeoperation.h"
#include "formkit/dialogs.h"
#include "values/mMain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>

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

// What one workstation of the queue's cases saw: its sales, the "Retry ?" questions it was asked
// (each answered Yes), its run's time and its longest wait for the lock.
struct QueueRun {
    int sold = 0;
    int questions = 0;
    qint64 milliseconds = 0;
    qint64 longestWait = 0;

    QString toText() const
    {
        return QStringLiteral("queued sold=%1 questions=%2 ms=%3 longest=%4")
            .arg(sold)
            .arg(questions)
            .arg(milliseconds)
            .arg(longestWait);
    }
    static QueueRun fromText(const QString &text)
    {
        QueueRun run;
        for (const QString &line : text.split(u'\n')) {
            if (!line.startsWith(QLatin1String("queued ")))
                continue;
            const auto value = [&line](const QString &key) {
                for (const QString &part : line.trimmed().split(u' '))
                    if (part.section(u'=', 0, 0) == key)
                        return part.section(u'=', 1).toLongLong();
                return 0LL;
            };
            run.sold = static_cast<int>(value(QStringLiteral("sold")));
            run.questions = static_cast<int>(value(QStringLiteral("questions")));
            run.milliseconds = value(QStringLiteral("ms"));
            run.longestWait = value(QStringLiteral("longest"));
        }
        return run;
    }
};

// The former take, whose statement wrote the lock row at every take, so that each commit sent
// every waiter after the row's new version on its own: waited as it then was, a try of 2 s, a pause
// of floor(r * 3000 + 1000) * count^2 times 100 us after each, and "Retry ?" after the third.
void formerTake(db::Connection &connection, int &questions)
{
    // Awaited as the take's statements are, each in a send of its own.
    const db::WhileWaiting awaited{[] {}};
    for (int count = 0;;) {
        connection.setSessionLockTimeout(2000, awaited);
        connection.begin(true, awaited);
        try {
            connection.execWaiting(QStringLiteral("UPDATE \"lock\" SET \"lock\" = true "
                                                  "WHERE id = (SELECT min(id) FROM \"lock\") RETURNING id"),
                                   {}, awaited);
            return;
        } catch (const db::DbError &error) {
            connection.rollback();
            if (!error.isBusy())
                throw;
        }
        if (++count > 2) {
            ++questions;  // answered Yes
            count = 1;
        }
        const double r = mMain::Random().generateDouble();
        QThread::usleep(static_cast<unsigned long>(std::floor(r * 3000 + 1000) * count * count * 100));
    }
}

// A worker's task: count sales, with the take's own statement ("own") or the former one, as a
// workstation of the program sells, with the program's own tries, pauses and question.
int queuedSales(const QStringList &arguments)
{
    WriteLockTiming() = LockTiming();
    const int count = arguments.value(0).toInt();
    const bool former = arguments.value(1) == QLatin1String("former");
    DialogScript script;
    for (int i = 0; i < 10000; ++i)
        script.answer(MsgResult::Yes);
    // Each workstation opens its connection (and, with the take's own statement, draws its writer
    // row) in a session with no rows before its clock starts: a wait for the lock is timed, not
    // the server's start of a connection, which 24 workstations asking at once can make long.
    std::optional<db::Connection> formerConnection;
    if (former) {
        formerConnection.emplace(db::ConnectionString);
        const db::FixtureWrites permission;
        int warmUpQuestions = 0;
        formerTake(*formerConnection, warmUpQuestions);
        formerConnection->commit();
    } else {
        RunWrite<int, Nothing>([](WriteSession &) -> WriteStep<int, Nothing> { return 0; });
    }
    QueueRun run;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i) {
        QElapsedTimer waited;
        waited.start();
        if (former) {
            const db::FixtureWrites permission;
            formerTake(*formerConnection, run.questions);
            run.longestWait = qMax(run.longestWait, waited.elapsed());
            saleRows(*formerConnection, i);
            formerConnection->commit();
            ++run.sold;
            continue;
        }
        const auto sale = RunWrite<int, Nothing>([&](WriteSession &session) -> WriteStep<int, Nothing> {
            run.longestWait = qMax(run.longestWait, waited.elapsed());
            saleRows(session.connection(), i);
            return 0;
        });
        run.sold += sale.done() ? 1 : 0;
    }
    run.milliseconds = clock.elapsed();
    if (!former)
        run.questions = static_cast<int>(script.messages().size());
    std::puts(qPrintable(run.toText()));
    std::fflush(stdout);
    return 0;
}
const bool queuedSalesAdded = AddWorkerTask(QStringLiteral("queued"), queuedSales);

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

// One case of the lock's queue: the workstations sell at once, each its share of the sales, with
// the statement given; answers the workstations' runs together.
QueueRun queuedCase(const TestDatabase &database, int workstations, int sales, const QString &statement)
{
    QList<QStringList> arguments;
    for (int w = 0; w < workstations; ++w)
        arguments << WorkerArguments(database.settings(), {QStringLiteral("queued"),
                                                           QString::number(sales / workstations), statement});
    QueueRun all;
    for (const WorkerRun &run : RunWorkers(arguments, 600)) {
        const QueueRun one = QueueRun::fromText(run.output);
        all.sold += one.sold;
        all.questions += one.questions;
        all.milliseconds = qMax(all.milliseconds, one.milliseconds);
        all.longestWait = qMax(all.longestWait, one.longestWait);
    }
    return all;
}

// The lock's queue on PostgreSQL: 12 and 24 workstations selling at once, the lock's answers on time
// and 150 ms late (a busy server or network), with the take's own statement and the former one.
void queueBenchmark()
{
    TestDatabase database(db::Engine::PostgreSQL, true);
    UpgradeToFullSchema(database);
    RunSales(1, 0, false);  // the lock row holds true, the ledger's period is open
    PostgresProxy proxy(database.settings());
    // The workstations reach the server through the proxy.
    const QByteArray server = qgetenv("KIVOR_TEST_PG");
    const db::ConnectionSettings proxied = proxy.settings();
    qputenv("KIVOR_TEST_PG", QStringLiteral("host=%1 port=%2 user=%3 password=%4 dbname=%5")
                                 .arg(proxied.host)
                                 .arg(proxied.port)
                                 .arg(proxied.userName, proxied.password, PostgresServer()->database)
                                 .toUtf8());
    std::printf("PostgreSQL, the lock's queue (the take's own statement, and the former one)\n");
    for (const int workstations : {12, 24}) {
        for (const int late : {0, 150}) {
            proxy.delayLockAnswers(late);
            const int sales = late ? 120 : 1200;
            // The former statement goes first in every other case, so that neither always meets a
            // machine warmed by the other.
            const bool formerFirst = (workstations + late / 150) % 2 == 1;
            QueueRun own, former;
            if (formerFirst)
                former = queuedCase(database, workstations, sales, QStringLiteral("former"));
            own = queuedCase(database, workstations, sales, QStringLiteral("own"));
            if (!formerFirst)
                former = queuedCase(database, workstations, sales, QStringLiteral("former"));
            const auto perSecond = [](const QueueRun &run) {
                return 1000.0 * run.sold / static_cast<double>(qMax<qint64>(1, run.milliseconds));
            };
            std::printf("  %d workstations at once, lock answers %s: %.1f sales/s (old statement %.1f), "
                        "%d questions (old %d), longest wait %.1f s (old %.1f)\n",
                        workstations, late ? "150 ms late" : "on time", perSecond(own), perSecond(former),
                        own.questions, former.questions, own.longestWait / 1000.0, former.longestWait / 1000.0);
            std::fflush(stdout);
        }
    }
    qputenv("KIVOR_TEST_PG", server);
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
        if (PostgresServer()) {
            benchmark(db::Engine::PostgreSQL, sessions);
            queueBenchmark();
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_writelock: %s\n", error.what());
        return 1;
    }
    return 0;
}
