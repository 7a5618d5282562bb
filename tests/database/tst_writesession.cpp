// The end of a write session on both engines: committed, refused or failed; a COMMIT or its answer
// lost with the connection and looked up; a session the server ends; the writer rows; the gaming
// day a sale is counted on.
#include "support/pgproxy.h"
#include "support/refusedwrites.h"
#include "support/testdb.h"
#include "support/workers.h"

#include "salefixture.h"

#include "database/configsettings.h"
#include "database/serverwait.h"
#include "database/wallclock.h"
#include "database/writeoperation.h"
#include "formkit/dialogs.h"
#include "formkit/outcomemessages.h"
#include "output/cashdrawer.h"
#include "output/printing.h"

#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QTest>

#include <functional>
#include <optional>
#include <thread>

using testsupport::OtherWorkstation;
using testsupport::PostgresProxy;
using testsupport::TestDatabase;
using namespace saletest;

class TestWriteSession : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init() { saletest::shortLockTries(); }
    void cleanup() { saletest::defaultTimings(); }

    void endings_data();
    void endings();
    void lockRefusedRunsNothing();
    void nothingShownOrPrintedInsideTheSession_data();
    void nothingShownOrPrintedInsideTheSession();
    void keptConnectionOutlivesALostServer();
    void lostCommit_data();
    void lostCommit();
    void sessionEndedBeforeCommit_data();
    void sessionEndedBeforeCommit();
    void commitRefusedByTheServerIsFailed();
    void waitingSessionEndedTakesTheLockOnANewOne();
    void lockTryEndedTwiceIsTold_data();
    void lockTryEndedTwiceIsTold();
    void writerRowsOfWritersLongGoneAreRemoved();
    void gamingDayOfASale_data();
    void gamingDayOfASale();
};

void TestWriteSession::endings_data()
{
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<WriteStatus>("status");
    QTest::addColumn<int>("rows");
    QTest::newRow("committed") << Ending::Commit << WriteStatus::Done << 1;
    QTest::newRow("refused after writing") << Ending::Refuse << WriteStatus::Refused << 0;
    QTest::newRow("engine fails after writing") << Ending::EngineFails << WriteStatus::Failed << 0;
}

void TestWriteSession::endings()
{
    QFETCH(Ending, ending);
    QFETCH(WriteStatus, status);
    QFETCH(int, rows);
    TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    DialogScript script;

    const SaleOutcome outcome = sale(ending);
    QCOMPARE(outcome.status, status);
    QCOMPARE(outcome.value, status == WriteStatus::Done ? 1 : 0);  // nothing to print unless committed
    QCOMPARE(outcome.refusedFor(Why::SeatTaken), status == WriteStatus::Refused);
    QCOMPARE(outcome.refusal.lines.isEmpty(), status != WriteStatus::Refused);
    QCOMPARE(outcome.failure.isEmpty(), status != WriteStatus::Failed);
    QVERIFY(script.messages().isEmpty());

    db::Connection c = database.connect();
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM transactions")), rows);
    QCOMPARE(count(c, QStringLiteral("SELECT number FROM transactionnumber")), rows);
    // Every ending leaves the lock free for the next operation.
    QCOMPARE(sale(Ending::Commit).status, WriteStatus::Done);
}

void TestWriteSession::lockRefusedRunsNothing()
{
    TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    OtherWorkstation other;
    QVERIFY(other.tookLock());
    DialogScript script;
    script.answer(MsgResult::No);  // "Retry ?"
    int bodyRuns = 0;
    QCOMPARE(sale(Ending::Commit, &bodyRuns).status, WriteStatus::NotLocked);
    QCOMPARE(bodyRuns, 0);
    QCOMPARE(script.messages().size(), 1);
    other.finish();
    db::Connection c = database.connect();
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM transactions")), 0);
}

void TestWriteSession::nothingShownOrPrintedInsideTheSession_data()
{
    QTest::addColumn<std::function<void()>>("step");
    QTest::newRow("message box") << std::function<void()>([] { UnicodeMsgBox(QStringLiteral("Sold")); });
    QTest::newRow("input box") << std::function<void()>([] { InputText(); });
    QTest::newRow("print") << std::function<void()>([] { PrintDocument slip; });
    QTest::newRow("drawer kick") << std::function<void()>([] { OpenCashDrawer(); });
}

void TestWriteSession::nothingShownOrPrintedInsideTheSession()
{
#ifndef QT_NO_DEBUG
    QSKIP("A debug build stops at its assertion instead.");
#endif
    QFETCH(std::function<void()>, step);
    TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    DialogScript script;
    TestPrinters printers;
    PrintRecording recording;
    printers.addRecordingPrinter(QStringLiteral("Slips"), &recording);
    SelectPrinter(QStringLiteral("Slips"));
    CashDrawerRecorder drawer;
    const auto saleThatShows = [&] {
        RunWrite<Nothing, Why>([&](WriteSession &session) -> WriteStep<Nothing, Why> {
            session.connection().insert(QStringLiteral("transactions"),
                                        db::Row().set(QStringLiteral("transaction_no"), session.nextReceiptNumber()));
            step();
            return Nothing();
        });
    };
    QVERIFY_THROWS_EXCEPTION(std::logic_error, saleThatShows());
    QVERIFY(script.messages().isEmpty());
    QVERIFY(script.modals().isEmpty());
    QVERIFY(recording.jobs.isEmpty());
    QVERIFY(drawer.kicks().isEmpty());
    db::Connection c = database.connect();
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM transactions")), 0);
}

void TestWriteSession::keptConnectionOutlivesALostServer()
{
    TestDatabase database;
    if (database.engine() != db::Engine::PostgreSQL)
        QSKIP("A file has no server to lose.");
    testsupport::UpgradeToFullSchema(database);
    DialogScript script;
    QCOMPARE(sale(Ending::Commit).status, WriteStatus::Done);
    // The server drops every other connection to the database, the kept one among them.
    db::Connection c = database.connect();
    testsupport::EndOtherSessions(c);
    QCOMPARE(sale(Ending::Commit).status, WriteStatus::Done);
    QVERIFY(script.messages().isEmpty());
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM transactions")), 2);
}

namespace {

// Where this thread's writer row is when a sale loses the answer to its COMMIT.
enum class WriterRow {
    Kept,
    GoneBeforeTheSale,        // the sale's session marks a new one
    GoneOneSaleBefore,        // a session between marks nothing, and the thread draws a new row
    GoneBeforeTheLookUp,      // removed from outside while the look-up begins
};

}  // namespace

// PostgreSQL: a COMMIT whose answer is lost with its connection is looked up on the server by the
// mark the session wrote: the sale is done when the mark stands, and run once more on a new
// session when the mark shows the session ended without it. It is unknown, never "nothing was
// updated", when nobody can be asked, the session marked nothing, or its writer row is gone. No
// receipt number is lost or taken twice.
void TestWriteSession::lostCommit_data()
{
    QTest::addColumn<int>("lockAnswerLate");
    QTest::addColumn<PostgresProxy::Drop>("drop");
    QTest::addColumn<PostgresProxy::Admit>("lookUp");
    QTest::addColumn<WriterRow>("writerRow");
    QTest::addColumn<WriteStatus>("status");
    QTest::addColumn<int>("bodyRuns");
    QTest::addColumn<int>("stored");
    using Drop = PostgresProxy::Drop;
    using Admit = PostgresProxy::Admit;
    struct Row {
        const char *name;
        Drop drop;
        Admit lookUp;
        WriterRow writerRow;
        WriteStatus status;
        int bodyRuns;
        int stored;
    };
    const Row rows[] = {
        {"answer lost after the commit", Drop::CommitAnswer, Admit::Everyone, WriterRow::Kept, WriteStatus::Done, 1, 1},
        {"COMMIT lost before the server", Drop::Commit, Admit::Everyone, WriterRow::Kept, WriteStatus::Done, 2, 1},
        {"COMMIT held, its session ended on the server", Drop::CommitHeld, Admit::Everyone, WriterRow::Kept,
         WriteStatus::Done, 2, 1},
        {"answer lost, server unreachable longer than the wait", Drop::CommitAnswer, Admit::Nobody, WriterRow::Kept,
         WriteStatus::Unknown, 1, 1},
        {"COMMIT lost, writer row gone before the sale", Drop::Commit, Admit::Everyone, WriterRow::GoneBeforeTheSale,
         WriteStatus::Done, 2, 1},
        {"answer lost, writer row gone a sale before", Drop::CommitAnswer, Admit::Everyone,
         WriterRow::GoneOneSaleBefore, WriteStatus::Done, 1, 1},
        {"answer lost, writer row gone before the look-up", Drop::CommitAnswer, Admit::Everyone,
         WriterRow::GoneBeforeTheLookUp, WriteStatus::Unknown, 1, 1},
        {"COMMIT lost, writer row gone before the look-up", Drop::Commit, Admit::Everyone,
         WriterRow::GoneBeforeTheLookUp, WriteStatus::Unknown, 1, 0},
    };
    // Each also with the lock statement's answer handed over late, as on a busy machine.
    for (const int late : {0, 150}) {
        for (const Row &row : rows) {
            const QString name = late ? QStringLiteral("%1, the lock answered %2 ms late").arg(row.name).arg(late)
                                      : QString::fromLatin1(row.name);
            QTest::newRow(qPrintable(name)) << late << row.drop << row.lookUp << row.writerRow << row.status
                                            << row.bodyRuns << row.stored;
        }
    }
}

void TestWriteSession::lostCommit()
{
    QFETCH(int, lockAnswerLate);
    QFETCH(PostgresProxy::Drop, drop);
    QFETCH(PostgresProxy::Admit, lookUp);
    QFETCH(WriterRow, writerRow);
    QFETCH(WriteStatus, status);
    QFETCH(int, bodyRuns);
    QFETCH(int, stored);
    TestDatabase database;
    if (database.engine() != db::Engine::PostgreSQL)
        QSKIP("a file has no connection to lose");
    testsupport::UpgradeToFullSchema(database);
    PostgresProxy proxy(database.settings());
    db::ConnectionString = proxy.settings();
    // The look-up asks for as long as a connection may take to open: a server that takes none is
    // given up after a second, one that answers is always waited for, however slow the machine.
    db::ConnectionString.connectTimeout = lookUp == PostgresProxy::Admit::Nobody ? 1 : 120;
    QCOMPARE(sale(Ending::Commit).status, WriteStatus::Done);  // the kept connection passes the proxy
    const auto removeWriterRows = [&database] {
        testsupport::Fixture(database.connect()).execOnEveryRow(QStringLiteral("DELETE FROM writemark"));
    };
    int salesBefore = 1;
    if (writerRow == WriterRow::GoneBeforeTheSale || writerRow == WriterRow::GoneOneSaleBefore)
        removeWriterRows();
    if (writerRow == WriterRow::GoneOneSaleBefore) {
        QCOMPARE(sale(Ending::Commit).status, WriteStatus::Done);
        ++salesBefore;
    }
    // Nobody else holds the lock: the take shows no wait, however late its answer. The look-up of
    // the lost COMMIT shows its own, once the write's wait on the server is over; a wait shown before
    // it is the take's.
    db::ServerWaitTiming().shownAfterMilliseconds = WriteLockTiming().giveUpMilliseconds;
    int shownByTheTake = 0;
    bool lookUpBegun = false;
    const LockQuestions questions = InstallLockQuestions({});
    LockQuestions lookingUp = questions;
    lookingUp.showWaiting = [&](bool waiting) {
        if (!waiting)
            return;
        if (!proxy.dropped() || db::ServerWait::onThisThread()) {
            shownByTheTake += lookUpBegun ? 0 : 1;
            return;
        }
        lookUpBegun = true;
        // Not before the loss: the sale's own session holds its writer row.
        if (writerRow == WriterRow::GoneBeforeTheLookUp)
            removeWriterRows();
    };
    InstallLockQuestions(lookingUp);
    const auto restoreQuestions = qScopeGuard([&] { InstallLockQuestions(questions); });

    proxy.delayLockAnswers(lockAnswerLate);
    proxy.admit(lookUp);
    proxy.dropNext(drop);
    std::thread ender;
    if (drop == PostgresProxy::Drop::CommitHeld)
        ender = std::thread([&] {
            const QDeadlineTimer held(std::chrono::seconds(30));
            while (!proxy.dropped() && !held.hasExpired())
                QThread::msleep(10);
            endSessionWaitingInItsTransaction(database);
        });
    DialogScript script;
    int runs = 0;
    const SaleOutcome outcome = sale(Ending::Commit, &runs);
    if (ender.joinable())
        ender.join();
    QCOMPARE(shownByTheTake, 0);
    QVERIFY(proxy.dropped());
    QCOMPARE(outcome.status, status);
    QCOMPARE(runs, bodyRuns);
    // A receipt to print only when done: the one the stored run took.
    QCOMPARE(outcome.value, status == WriteStatus::Done ? salesBefore + 1 : 0);
    QCOMPARE(ReportWriteOutcome(outcome, nullptr), status == WriteStatus::Done);
    const QStringList shown = script.texts();
    QCOMPARE(shown.size(), status == WriteStatus::Done ? 0 : 1);
    if (status == WriteStatus::Unknown)
        QCOMPARE(shown.first(), WriteNotConfirmed(WriteSubject::Record));

    proxy.admit(PostgresProxy::Admit::Everyone);
    QCOMPARE(sale(Ending::Commit).status, WriteStatus::Done);
    db::Connection c = database.connect();
    requireGaplessReceipts(c, salesBefore + 1 + stored);
}

// PostgreSQL: a session the server ended before its COMMIT was sent never committed: the body
// runs once more on a new session and takes the next number. Once only: ended again, the write
// fails with one message and nothing stored.
void TestWriteSession::sessionEndedBeforeCommit_data()
{
    QTest::addColumn<int>("ends");
    QTest::addColumn<WriteStatus>("status");
    QTest::addColumn<int>("stored");
    QTest::newRow("ended on the first run") << 1 << WriteStatus::Done << 1;
    QTest::newRow("ended on both runs") << 2 << WriteStatus::Failed << 0;
}

void TestWriteSession::sessionEndedBeforeCommit()
{
    QFETCH(int, ends);
    QFETCH(WriteStatus, status);
    QFETCH(int, stored);
    TestDatabase database;
    if (database.engine() != db::Engine::PostgreSQL)
        QSKIP("a file has no session to end");
    testsupport::UpgradeToFullSchema(database);
    db::Connection c = database.connect();
    testsupport::EndOwnSessionOn(c, QStringLiteral("transactions"), ends);
    DialogScript script;
    const SaleOutcome outcome = sale(Ending::Commit);
    QCOMPARE(outcome.status, status);
    QCOMPARE(outcome.value, stored);
    QVERIFY(script.messages().isEmpty());
    ReportWriteOutcome(outcome, nullptr);
    QCOMPARE(script.messages().size(), stored ? 0 : 1);
    requireGaplessReceipts(c, stored);
}

// PostgreSQL: a COMMIT the server refuses for a reason of its own (here a check deferred to the
// COMMIT) is failed with nothing stored, and the sale is not run again.
void TestWriteSession::commitRefusedByTheServerIsFailed()
{
    TestDatabase database;
    if (database.engine() != db::Engine::PostgreSQL)
        QSKIP("SQL of the other engine");
    testsupport::UpgradeToFullSchema(database);
    db::Connection c = database.connect();
    testsupport::Fixture fixture(c);
    fixture.execUnprepared(QStringLiteral("CREATE FUNCTION refuse_sale() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                          "BEGIN RAISE EXCEPTION 'refused at commit' USING ERRCODE = 'check_violation'; "
                                          "END $$"));
    fixture.execUnprepared(QStringLiteral("CREATE CONSTRAINT TRIGGER refuse_sale AFTER INSERT ON transactions "
                                          "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION refuse_sale()"));
    DialogScript script;
    int runs = 0;
    const SaleOutcome outcome = sale(Ending::Commit, &runs);
    QCOMPARE(outcome.status, WriteStatus::Failed);
    QCOMPARE(runs, 1);
    QVERIFY(outcome.failure.contains(QStringLiteral("refused at commit")));
    requireGaplessReceipts(c, 0);
}

// PostgreSQL: a sale waiting for the lock that another workstation holds loses its session (a
// restart): the take begins again on a new one without a word, and the sale is done.
void TestWriteSession::waitingSessionEndedTakesTheLockOnANewOne()
{
    TestDatabase database;
    if (database.engine() != db::Engine::PostgreSQL)
        QSKIP("a file has no session to end");
    testsupport::UpgradeToFullSchema(database);
    const testsupport::LongLockWaits longWaits;
    OtherWorkstation other;
    QVERIFY(other.tookLock());
    DialogScript script;
    int ended = 0;
    std::thread ender([&] {
        db::Connection admin(database.settings());
        const QString endWaiting = QStringLiteral(
            "SELECT count(pg_terminate_backend(pid, 120000)) FROM pg_stat_activity "
            "WHERE datname = current_database() AND wait_event_type = 'Lock'");
        const QDeadlineTimer minutes(std::chrono::minutes(2));
        while (ended == 0 && !minutes.hasExpired()) {
            ended = admin.scalar(endWaiting).toInt();
            QThread::msleep(10);
        }
        other.finish();
    });
    const SaleOutcome outcome = sale(Ending::Commit);
    ender.join();
    QCOMPARE(ended, 1);
    QCOMPARE(outcome.status, WriteStatus::Done);
    QVERIFY(script.messages().isEmpty());
    db::Connection c = database.connect();
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM transactions")), 1);
}

// PostgreSQL: a writer's first session removes the rows of writers that marked nothing for a
// week, never one marked lately, whose writer may still be looking up a lost COMMIT by it.
void TestWriteSession::writerRowsOfWritersLongGoneAreRemoved()
{
    TestDatabase database;
    if (database.engine() != db::Engine::PostgreSQL)
        QSKIP("a file has no lost COMMIT to look up");
    testsupport::UpgradeToFullSchema(database);
    db::Connection c = database.connect();
    const auto addWriter = [&c](int mark, int daysAgo) {
        testsupport::Fixture(c).exec(QStringLiteral("INSERT INTO writemark (mark, marked_on) VALUES (?, CURRENT_DATE - CAST(? AS integer))"),
                                     {mark, daysAgo});
    };
    addWriter(101, 8);
    addWriter(102, 7);
    addWriter(103, 0);
    QCOMPARE(sale(Ending::Commit).status, WriteStatus::Done);
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM writemark WHERE mark = 101")), 0);
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM writemark WHERE mark IN (102, 103)")), 2);
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM writemark WHERE marked_on = CURRENT_DATE")), 2);
}

void TestWriteSession::lockTryEndedTwiceIsTold_data()
{
    QTest::addColumn<int>("lockAnswerLate");
    QTest::newRow("answered at once") << 0;
    // The server's reason and the connection's end reach the program together.
    QTest::newRow("answered late, the end right behind") << 150;
}

// PostgreSQL: a lock try whose session ends again on the new one is told in the lock's box: its
// code, words true of a restart as of a session ended alone, and the server's message without
// where in which statement it stood or the driver's ending.
void TestWriteSession::lockTryEndedTwiceIsTold()
{
    QFETCH(int, lockAnswerLate);
    TestDatabase database;
    if (database.engine() != db::Engine::PostgreSQL)
        QSKIP("a file has no session to end");
    testsupport::UpgradeToFullSchema(database);
    db::Connection c = database.connect();
    testsupport::EndOwnSessionOnLockTakes(c, 2);
    std::optional<PostgresProxy> proxy;
    if (lockAnswerLate > 0) {
        proxy.emplace(database.settings());
        proxy->delayLockAnswers(lockAnswerLate);
        db::ConnectionString = proxy->settings();
    }
    DialogScript script;
    int bodyRuns = 0;
    QCOMPARE(sale(Ending::Commit, &bodyRuns).status, WriteStatus::NotLocked);
    QCOMPARE(bodyRuns, 0);
    QCOMPARE(script.messages().size(), 1);
    const ShownMessage &box = script.messages().first();
    const db::ConnectionSettings server = db::ConnectionString;
    QCOMPARE(box.text, QStringLiteral("Error 57P01: The database server %1:%2 ended this workstation's session: the "
                                      "server is stopping or restarting, or the session was ended on the server. "
                                      "Please try again in a moment.\n\nThe database said: terminating connection "
                                      "due to administrator command\n\n")
                               .arg(server.host)
                               .arg(server.port) +
                           NothingUpdated());
    QCOMPARE(box.icon, MsgIcon::Information);
    QCOMPARE(sale(Ending::Commit).status, WriteStatus::Done);  // the trigger has done its two
}

void TestWriteSession::gamingDayOfASale_data()
{
    QTest::addColumn<QTime>("soldAt");
    QTest::addColumn<QDate>("gamingDay");
    QTest::newRow("05:59 belongs to the day before") << QTime(5, 59, 59) << QDate(2024, 3, 4);
    QTest::newRow("06:00 opens the day") << QTime(6, 0) << QDate(2024, 3, 5);
}

void TestWriteSession::gamingDayOfASale()
{
    QFETCH(QTime, soldAt);
    QFETCH(QDate, gamingDay);
    TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    const WallClockOverride clock(QDateTime(QDate(2024, 3, 5), soldAt));
    QCOMPARE(testsupport::RunSales(1, 0, false).sold, 1);

    db::Connection c = database.connect();
    const auto salesOn = [&c](QDate day) {
        const db::Condition gaming = db::GamingDay(day);
        return c.scalar(QStringLiteral("SELECT count(*) FROM transactions WHERE ") + gaming.sql, gaming.params)
            .toLongLong();
    };
    QCOMPARE(salesOn(gamingDay), 1);
    QCOMPARE(salesOn(gamingDay.addDays(1)) + salesOn(gamingDay.addDays(-1)), 0);
}

QTEST_MAIN(TestWriteSession)
#include "tst_writesession.moc"
