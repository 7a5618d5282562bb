// PostgreSQL, on a server of the test's own, which it crashes (scripts/test.sh starts it and names
// it in KIVOR_TEST_OWN_PG_PORT, _DATA and _CTL): a sale whose COMMIT never reached the server is
// run once more and done with the second run's row, never done without a row, even though the
// server, back from its crash, hands the lost transaction's id out again to transactions that
// commit before the look-up asks.

#include "support/pgproxy.h"
#include "support/testdb.h"
#include "support/workers.h"

#include "database/writeoperation.h"
#include "formkit/dialogs.h"
#include "formkit/outcomemessages.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <csignal>
#include <thread>

using testsupport::PostgresProxy;
using testsupport::TestDatabase;

namespace {

enum class Crash { Restart, KillOneProcess };

enum class Why { Never };
using SaleOutcome = WriteOutcome<qint64, Why>;

SaleOutcome sale()
{
    return RunWrite<qint64, Why>([](WriteSession &session) -> WriteStep<qint64, Why> {
        const qint64 receipt = session.nextReceiptNumber();
        session.connection().insert(QStringLiteral("transactions"),
                                    db::Row().set(QStringLiteral("transaction_no"), receipt));
        return receipt;
    });
}

qint64 count(const TestDatabase &database, const QString &sql)
{
    return database.connect().scalar(sql).toLongLong();
}

// A connection to the server once it takes them again, within a minute.
db::Connection connectWhenBack(const db::ConnectionSettings &settings)
{
    const QDeadlineTimer deadline(std::chrono::seconds(60));
    for (;;) {
        try {
            return db::Connection(settings);
        } catch (const db::DbError &) {
            if (deadline.hasExpired())
                throw;
        }
        QThread::msleep(100);
    }
}

void runServerControl(const QStringList &arguments)
{
    QStringList command = qEnvironmentVariable("KIVOR_TEST_OWN_PG_CTL").split(u' ', Qt::SkipEmptyParts);
    const QString program = command.takeFirst();
    QProcess control;
    control.start(program, command + arguments);
    if (!control.waitForFinished(120000) || control.exitCode() != 0)
        throw std::runtime_error("pg_ctl failed: " + control.readAllStandardError().toStdString());
}

void crashServer(Crash crash, const TestDatabase &database)
{
    const QString data = qEnvironmentVariable("KIVOR_TEST_OWN_PG_DATA");
    if (crash == Crash::Restart) {
        runServerControl({QStringLiteral("restart"), QStringLiteral("-m"), QStringLiteral("immediate"),
                          QStringLiteral("-w"), QStringLiteral("-D"), data, QStringLiteral("-l"),
                          data + QStringLiteral("/server.log")});
        return;
    }
    // The held session waits in its transaction for the COMMIT that never comes. Killing its
    // process makes the server recover in place, without a new start time.
    db::Connection admin(database.settings());
    const qint64 pid = admin
                           .scalar(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = ? "
                                                  "AND state = 'idle in transaction'"),
                                   {database.settings().database})
                           .toLongLong();
    if (pid <= 0 || ::kill(static_cast<pid_t>(pid), SIGKILL) != 0)
        throw std::runtime_error("The held session's server process could not be killed.");
    // The server ends every session once it has found the killed process, at a time of its own: a
    // session opened before that would be ended with the rest. This one's end says it has begun.
    const QDeadlineTimer ended(std::chrono::minutes(2));
    QSqlQuery probe(admin.database());
    while (probe.exec(QStringLiteral("SELECT 1"))) {
        if (ended.hasExpired())
            throw std::runtime_error("The server did not end its sessions after a process was killed.");
        QThread::msleep(10);
    }
}

}  // namespace

class TestCrashRecovery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void commitLostInACrash_data();
    void commitLostInACrash();
};

void TestCrashRecovery::initTestCase()
{
    if (qEnvironmentVariableIsSet("KIVOR_TEST_OWN_PG_ERROR"))
        QFAIL(qPrintable(QStringLiteral("The test's own PostgreSQL server could not start: ") +
                         qEnvironmentVariable("KIVOR_TEST_OWN_PG_ERROR")));
    if (!qEnvironmentVariableIsSet("KIVOR_TEST_OWN_PG_PORT") || !qEnvironmentVariableIsSet("KIVOR_TEST_OWN_PG_DATA") ||
        !qEnvironmentVariableIsSet("KIVOR_TEST_OWN_PG_CTL"))
        QFAIL("No PostgreSQL server of the test's own: run it through scripts/test.sh, which starts one and "
              "names it in KIVOR_TEST_OWN_PG_PORT, KIVOR_TEST_OWN_PG_DATA and KIVOR_TEST_OWN_PG_CTL.");
    // Every database of this test lives on that server; the shared one is never crashed.
    qputenv("KIVOR_TEST_PG", QStringLiteral("host=127.0.0.1 port=%1 user=postgres dbname=postgres")
                                 .arg(qEnvironmentVariable("KIVOR_TEST_OWN_PG_PORT"))
                                 .toUtf8());
}

void TestCrashRecovery::commitLostInACrash_data()
{
    QTest::addColumn<Crash>("crash");
    QTest::newRow("server restarted at once") << Crash::Restart;
    QTest::newRow("one server process killed") << Crash::KillOneProcess;
}

void TestCrashRecovery::commitLostInACrash()
{
    QFETCH(Crash, crash);
    TestDatabase database(db::Engine::PostgreSQL, true);
    testsupport::UpgradeToFullSchema(database);
    PostgresProxy proxy(database.settings());
    db::ConnectionString = proxy.settings();
    // Well above the server's way back, however slow the machine.
    db::ConnectionString.connectTimeout = testsupport::OutOfReachMilliseconds / 1000;
    QCOMPARE(sale().value, 1);  // the kept connection passes the proxy

    proxy.dropNext(PostgresProxy::Drop::CommitHeld);
    QString crashFailed;
    std::thread crasher([&] {
        try {
            const QDeadlineTimer held(std::chrono::seconds(30));
            while (!proxy.dropped() && !held.hasExpired())
                QThread::msleep(10);
            // No look-up reaches the server until it has handed the lost id out again.
            proxy.admit(PostgresProxy::Admit::Nobody);
            crashServer(crash, database);
            db::Connection direct = connectWhenBack(database.settings());
            for (int i = 0; i < 3; ++i)
                testsupport::Fixture(direct).insert(QStringLiteral("import_log"),
                                                    db::Row().set(QStringLiteral("file_name"), QStringLiteral("x")));
            proxy.admit(PostgresProxy::Admit::Everyone);
        } catch (const std::exception &error) {
            crashFailed = QString::fromUtf8(error.what());
            proxy.admit(PostgresProxy::Admit::Everyone);
        }
    });
    DialogScript script;
    const SaleOutcome outcome = sale();
    crasher.join();
    QVERIFY2(crashFailed.isEmpty(), qPrintable(crashFailed));

    QVERIFY(proxy.dropped());
    QCOMPARE(outcome.status, WriteStatus::Done);
    QCOMPARE(outcome.value, 2);  // the lost run's number was never taken
    QVERIFY(ReportWriteOutcome(outcome, nullptr));
    QVERIFY(script.messages().isEmpty());
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM transactions WHERE transaction_no = 2")), 1);
    QCOMPARE(count(database, QStringLiteral("SELECT count(*) FROM transactions")), 2);
    QCOMPARE(count(database, QStringLiteral("SELECT number FROM transactionnumber")), 2);
    QCOMPARE(sale().value, 3);
}

QTEST_MAIN(TestCrashRecovery)
#include "tst_crashrecovery.moc"
