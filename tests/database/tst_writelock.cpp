#include "support/testdb.h"
#include "support/workers.h"

#include "books/banking.h"
#include "database/configsettings.h"
#include "database/writelock.h"
#include "formkit/dialogs.h"

#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <optional>
#include <stdexcept>

using testsupport::OtherWorkstation;
using testsupport::TestDatabase;

namespace {

const QString retryQuestion = QStringLiteral("A database record has been locked by another user for editing \n Retry ?");

qint64 count(db::Connection &c, const QString &sql)
{
    return c.scalar(sql).toLongLong();
}

// Every way the layer offers to add, change or delete rows, each on the one-row counter table, and
// statements whose first word does not say that they write; some are of one engine's SQL only.
struct WriteCall {
    std::function<void(db::Connection &)> run;
    std::optional<db::Engine> only;
};
const QMap<QString, WriteCall> &writeCalls()
{
    static const QString table = QStringLiteral("transactionnumber");
    static const QString withUpdate =
        QStringLiteral("WITH x AS (SELECT id FROM transactionnumber) UPDATE transactionnumber SET number = %1 "
                       "WHERE id IN (SELECT id FROM x)");
    static const QMap<QString, WriteCall> calls{
        {QStringLiteral("exec insert"),
         {[](db::Connection &c) { c.exec(QStringLiteral("INSERT INTO transactionnumber (number) VALUES (?)"), {5}); }}},
        {QStringLiteral("exec update"),
         {[](db::Connection &c) { c.exec(QStringLiteral("UPDATE transactionnumber SET number = ? WHERE id > ?"), {5, 0}); }}},
        {QStringLiteral("exec delete"),
         {[](db::Connection &c) { c.exec(QStringLiteral("DELETE FROM transactionnumber WHERE id > ?"), {0}); }}},
        {QStringLiteral("execOnEveryRow"),
         {[](db::Connection &c) { c.execOnEveryRow(QStringLiteral("UPDATE transactionnumber SET number = ?"), {5}); }}},
        {QStringLiteral("insert"),
         {[](db::Connection &c) { c.insert(table, db::Row().set(QStringLiteral("number"), 5)); }}},
        {QStringLiteral("update"),
         {[](db::Connection &c) { c.update(table, db::Row().set(QStringLiteral("number"), 5), QStringLiteral("id > ?"), {0}); }}},
        {QStringLiteral("updateEveryRow"),
         {[](db::Connection &c) { c.updateEveryRow(table, db::Row().set(QStringLiteral("number"), 5)); }}},
        {QStringLiteral("scalar returning"),
         {[](db::Connection &c) {
             c.scalar(QStringLiteral("UPDATE transactionnumber SET number = number + 1 WHERE id > ? RETURNING number"), {0});
         }}},
        {QStringLiteral("select returning, lower case"),
         {[](db::Connection &c) {
             c.select(QStringLiteral("\n  insert into transactionnumber (number) values (?) returning id"), {5});
         }}},
        {QStringLiteral("select with update"), {[](db::Connection &c) { c.select(withUpdate.arg(QStringLiteral("?")), {5}); }}},
        {QStringLiteral("scalar update behind a block comment"),
         {[](db::Connection &c) {
             c.scalar(QStringLiteral("/* counter */ UPDATE transactionnumber SET number = ? WHERE id > ?"), {5, 0});
         }}},
        {QStringLiteral("select update behind a line comment"),
         {[](db::Connection &c) {
             c.select(QStringLiteral("-- counter\nUPDATE transactionnumber SET number = ? WHERE id > ?"), {5, 0});
         }}},
        {QStringLiteral("execWaiting update"),
         {[](db::Connection &c) { c.execWaiting(QStringLiteral("UPDATE transactionnumber SET number = ? WHERE id > ?"), {5, 0}); }}},
        {QStringLiteral("execUnprepared with update"),
         {[](db::Connection &c) { c.execUnprepared(withUpdate.arg(5)); }}},
        {QStringLiteral("execUnprepared drop table"),
         {[](db::Connection &c) { c.execUnprepared(QStringLiteral("DROP TABLE scratch")); }}},
        {QStringLiteral("select replace into"),
         {[](db::Connection &c) {
              c.select(QStringLiteral("REPLACE INTO transactionnumber (id, number) "
                                      "VALUES ((SELECT min(id) FROM transactionnumber), ?)"), {5});
          },
          db::Engine::SQLite}},
        {QStringLiteral("exec insert or replace"),
         {[](db::Connection &c) {
              c.exec(QStringLiteral("INSERT OR REPLACE INTO transactionnumber (id, number) "
                                    "VALUES ((SELECT min(id) FROM transactionnumber), ?)"), {5});
          },
          db::Engine::SQLite}},
        {QStringLiteral("exec insert on conflict update"),
         {[](db::Connection &c) {
              c.exec(QStringLiteral("INSERT INTO transactionnumber (id, number) "
                                    "VALUES ((SELECT min(id) FROM transactionnumber), ?) "
                                    "ON CONFLICT (id) DO UPDATE SET number = excluded.number"), {5});
          },
          db::Engine::PostgreSQL}},
    };
    return calls;
}

// The table the drop is tried on, there again before each call.
void layOutScratch(db::Connection &c)
{
    testsupport::Fixture(c).execUnprepared(QStringLiteral("CREATE TABLE IF NOT EXISTS scratch (id INTEGER)"));
}

// The counter table's rows and their sum, and the scratch table: what a write that got through
// would change.
QString counterState(db::Connection &c)
{
    db::Query q = c.select(QStringLiteral("SELECT count(*) AS n, COALESCE(sum(number), 0) AS total FROM transactionnumber"));
    q.next();
    return QStringLiteral("%1 rows, %2, scratch %3")
        .arg(q.integer(QStringLiteral("n")))
        .arg(q.integer(QStringLiteral("total")))
        .arg(c.tableExists(QStringLiteral("scratch")));
}

}  // namespace

class TestWriteLock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup();

    void retryDialogue_data();
    void retryDialogue();
    void retryCountStartsAfreshForEachTake();
    void sessionEndedBeforeBeginIsOpenedAgain();
    void otherErrorIsShownOnceWithoutRetry();
    void withoutInstalledQuestionsATakeGivesUp_data();
    void withoutInstalledQuestionsATakeGivesUp();
    void missingLockTableGoesToCaller_data();
    void missingLockTableGoesToCaller();
    void lockRowHoldsTrueAndReleaseWithoutLockDoesNothing();
    void sessionEndsOnEveryPath();
    void receiptNumbers();
    void contentionOfSixWorkstations();
    void killedHolderLeavesLockFree();
    void writesOutsideASessionAreRefused_data();
    void writesOutsideASessionAreRefused();
    void writesInsideASessionOrFixtureGoThrough();
    void writeWaitsWhileAnotherConnectionRecoversTheLog();

private:
    // The one database the refusals' rows share on an engine: nothing of theirs gets through.
    TestDatabase &refusalsDatabase();

    int m_yields = 0;
    std::function<void(int)> m_onYield;
    std::optional<TestDatabase> m_refusalsDatabase;
};

TestDatabase &TestWriteLock::refusalsDatabase()
{
    if (!m_refusalsDatabase || m_refusalsDatabase->engine() != testsupport::CurrentEngine()) {
        m_refusalsDatabase.reset();
        testsupport::UpgradeToFullSchema(m_refusalsDatabase.emplace());
    }
    db::ConnectionString = m_refusalsDatabase->settings();
    return *m_refusalsDatabase;
}

void TestWriteLock::init()
{
    mMain::ResetState();
    mMain::SeedRandom(7);
    m_yields = 0;
    m_onYield = nullptr;
    // Short tries and pauses: the shape of the retries is under test here, not their length.
    LockTiming &timing = WriteLockTiming();
    timing.tryWaitMilliseconds = 100;
    timing.pauseUnitMicroseconds = 1;
    timing.yield = [this] {
        ++m_yields;
        if (m_onYield)
            m_onYield(m_yields);
    };
}

void TestWriteLock::cleanup()
{
    WriteLockTiming() = LockTiming();
    if (qstrcmp(QTest::currentTestFunction(), "writesOutsideASessionAreRefused") != 0)
        m_refusalsDatabase.reset();
}

void TestWriteLock::retryDialogue_data()
{
    QTest::addColumn<QList<MsgResult>>("answers");
    QTest::addColumn<int>("releaseAtYield");  // 0: the other workstation keeps the lock
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("yields");
    QTest::addColumn<int>("questions");

    using R = MsgResult;
    QTest::newRow("two silent retries, then No") << QList<R>{R::No} << 0 << false << 2 << 1;
    QTest::newRow("Yes gives two more silent retries") << QList<R>{R::Yes, R::No} << 0 << false << 4 << 2;
    QTest::newRow("released during the first back-off") << QList<R>{} << 1 << true << 1 << 0;
    QTest::newRow("released during the second back-off") << QList<R>{} << 2 << true << 2 << 0;
    QTest::newRow("released after Yes") << QList<R>{R::Yes} << 3 << true << 3 << 1;
}

void TestWriteLock::retryDialogue()
{
    QFETCH(QList<MsgResult>, answers);
    QFETCH(int, releaseAtYield);
    QFETCH(bool, taken);
    QFETCH(int, yields);
    QFETCH(int, questions);

    TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    OtherWorkstation other(1);
    QVERIFY(other.tookLock());
    m_onYield = [&](int n) {
        if (n == releaseAtYield)
            other.finish();
    };

    DialogScript script;
    for (MsgResult answer : answers)
        script.answer(answer);
    WriteSession session;
    QCOMPARE(LockDatabase(session, true), taken);
    QCOMPARE(session.isHeld(), taken);
    QCOMPARE(m_yields, yields);
    QCOMPARE(script.messages().size(), questions);
    for (const ShownMessage &shown : script.messages()) {
        QCOMPARE(shown.text, retryQuestion);
        QCOMPARE(shown.buttons, MsgButtons::YesNo);
        QCOMPARE(shown.icon, MsgIcon::Question);
    }
    if (taken) {
        // The other workstation's row is committed before this one may write.
        QCOMPARE(count(session.connection(), QStringLiteral("SELECT count(*) FROM transactions")), 1);
        session.connection().insert(QStringLiteral("transactions"), db::Row().set(QStringLiteral("transaction_no"), 2));
        session.commit();
    } else {
        QVERIFY_THROWS_EXCEPTION(std::logic_error, session.connection());
        QVERIFY(!WriteSession::heldOnThisThread());
    }
    other.finish();
    db::Connection c = database.connect();
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM transactions")), taken ? 2 : 1);
}

void TestWriteLock::retryCountStartsAfreshForEachTake()
{
    TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    OtherWorkstation other;
    for (int take = 1; take <= 2; ++take) {
        m_yields = 0;
        DialogScript script;
        script.answer(MsgResult::No);
        WriteSession session;
        QVERIFY(!LockDatabase(session, true));
        QCOMPARE(m_yields, 2);
        QCOMPARE(script.messages().size(), 1);
    }
}

// The server ends the kept connection's session (a restart) after its last statement: the next
// try's BEGIN runs on a session opened in its place, which waits for the lock as the try says.
void TestWriteLock::sessionEndedBeforeBeginIsOpenedAgain()
{
    TestDatabase database;
    if (database.engine() != db::Engine::PostgreSQL)
        QSKIP("a file has no server to end its sessions");
    testsupport::UpgradeToFullSchema(database);
    db::Connection c = database.connect();
    OtherWorkstation other(1);
    QVERIFY(other.tookLock());
    m_onYield = [&](int) {
        other.finish();
        testsupport::EndOtherSessions(c);
    };

    DialogScript script;
    WriteSession session;
    QVERIFY(LockDatabase(session, true));
    QCOMPARE(m_yields, 1);
    QVERIFY(script.messages().isEmpty());
    QCOMPARE(session.connection().scalar(QStringLiteral("SELECT current_setting('lock_timeout')")).toString(),
             QStringLiteral("100ms"));
    session.connection().insert(QStringLiteral("transactions"), db::Row().set(QStringLiteral("transaction_no"), 2));
    session.commit();
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM transactions")), 2);
}

void TestWriteLock::otherErrorIsShownOnceWithoutRetry()
{
    TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    testsupport::Fixture(database.connect()).execUnprepared(QStringLiteral("ALTER TABLE lock DROP COLUMN lock"));

    DialogScript script;
    WriteSession session;
    QVERIFY(!LockDatabase(session, true));
    QCOMPARE(m_yields, 0);
    QCOMPARE(script.messages().size(), 1);
    const ShownMessage shown = script.messages().first();
    static const QRegularExpression form(
        QStringLiteral("^Error \\S+: .+\n\nNo data was updated\\. Please try again!$"),
        QRegularExpression::DotMatchesEverythingOption);
    QVERIFY2(form.match(shown.text).hasMatch(), qPrintable(shown.text));
    QCOMPARE(shown.icon, MsgIcon::Information);
    QCOMPARE(shown.buttons, MsgButtons::Ok);
    QVERIFY(!session.isHeld());
}

void TestWriteLock::withoutInstalledQuestionsATakeGivesUp_data()
{
    QTest::addColumn<bool>("heldElsewhere");  // else the lock table cannot be written
    QTest::newRow("lock held by another workstation") << true;
    QTest::newRow("another failure") << false;
}

// A program without a user (no questions installed) never retries a held lock for ever and
// shows nothing: the take simply fails.
void TestWriteLock::withoutInstalledQuestionsATakeGivesUp()
{
    QFETCH(bool, heldElsewhere);
    TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    std::optional<OtherWorkstation> other;
    if (heldElsewhere)
        QVERIFY(other.emplace().tookLock());
    else
        testsupport::Fixture(database.connect()).execUnprepared(QStringLiteral("ALTER TABLE lock DROP COLUMN lock"));

    const LockQuestions dialogs = InstallLockQuestions({});
    DialogScript script;
    script.answer(MsgResult::Yes);  // a message box would retry, and be recorded
    WriteSession session;
    const bool taken = LockDatabase(session, true);
    InstallLockQuestions(dialogs);
    QVERIFY(!taken);
    QCOMPARE(m_yields, heldElsewhere ? 2 : 0);
    QVERIFY(script.messages().isEmpty());
}

void TestWriteLock::missingLockTableGoesToCaller_data()
{
    QTest::addColumn<bool>("tableMade");
    QTest::newRow("no lock table") << false;
    QTest::newRow("lock table without a row") << true;
}

void TestWriteLock::missingLockTableGoesToCaller()
{
    QFETCH(bool, tableMade);
    TestDatabase database;  // the base tables only
    if (tableMade)
        testsupport::Fixture(database.connect()).execUnprepared(QStringLiteral("CREATE TABLE lock (id INTEGER, lock BOOLEAN)"));
    DialogScript script;
    WriteSession session;
    QVERIFY_THROWS_EXCEPTION(db::DbError, LockDatabase(session, true));
    QVERIFY(script.messages().isEmpty());
    QVERIFY(!session.isHeld());
}

void TestWriteLock::lockRowHoldsTrueAndReleaseWithoutLockDoesNothing()
{
    TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    db::Connection c = database.connect();
    {
        db::Query row = c.select(QStringLiteral("SELECT lock FROM lock"));
        QVERIFY(row.next());
        QCOMPARE(row.boolean(QStringLiteral("lock")), false);
    }

    DialogScript script;
    WriteSession session;
    QCOMPARE(LockDatabase(session, false), false);  // not held: nothing happens
    QVERIFY(LockDatabase(session, true));
    QVERIFY(WriteSession::heldOnThisThread());
    session.commit();
    QVERIFY(!WriteSession::heldOnThisThread());
    QCOMPARE(LockDatabase(session, false), false);
    QVERIFY(script.messages().isEmpty());

    db::Query row = c.select(QStringLiteral("SELECT lock FROM lock"));
    QVERIFY(row.next());
    QCOMPARE(row.boolean(QStringLiteral("lock")), true);
    QVERIFY(!row.next());
}

void TestWriteLock::sessionEndsOnEveryPath()
{
    TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    DialogScript script;

    // An operation that fails half-way leaves nothing behind and the lock free.
    auto failingSale = [] {
        WriteSession session;
        if (!LockDatabase(session, true))
            return;
        const qint64 receipt = session.nextReceiptNumber();
        session.connection().insert(QStringLiteral("transactions"),
                                    db::Row().set(QStringLiteral("transaction_no"), receipt));
        AddToBanking(session, Currency::fromTicks(100000));
        session.connection().select(QStringLiteral("SELECT no_such_column FROM transactions"));
        session.commit();
    };
    QVERIFY_THROWS_EXCEPTION(db::DbError, failingSale());
    QVERIFY(!WriteSession::heldOnThisThread());

    // Released explicitly before commit: rolled back as well.
    {
        WriteSession session;
        QVERIFY(LockDatabase(session, true));
        session.nextReceiptNumber();
        LockDatabase(session, false);
        QVERIFY(!session.isHeld());
    }

    db::Connection c = database.connect();
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM transactions")), 0);
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM banking")), 0);
    QCOMPARE(count(c, QStringLiteral("SELECT number FROM transactionnumber")), 0);

    // The next take gets the lock at its first try.
    WriteSession session;
    QVERIFY(LockDatabase(session, true));
    QCOMPARE(m_yields, 0);
    // A second take on the same thread would wait for itself: refused as a fault.
    WriteSession nested;
    QVERIFY_THROWS_EXCEPTION(std::logic_error, LockDatabase(nested, true));
    QVERIFY(script.messages().isEmpty());
}

void TestWriteLock::receiptNumbers()
{
    TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    {
        // The first row is the counter; a later row is left alone.
        db::Connection c = database.connect();
        testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE transactionnumber SET number = 41"));
        testsupport::Fixture(c).insert(QStringLiteral("transactionnumber"), db::Row().set(QStringLiteral("number"), 900));
    }
    {
        WriteSession session;
        QVERIFY(LockDatabase(session, true));
        QCOMPARE(session.nextReceiptNumber(), 42);
        QCOMPARE(session.nextReceiptNumber(), 43);
        session.commit();
    }
    {
        WriteSession rolledBack;
        QVERIFY(LockDatabase(rolledBack, true));
        QCOMPARE(rolledBack.nextReceiptNumber(), 44);
    }
    WriteSession session;
    QVERIFY(LockDatabase(session, true));
    QCOMPARE(session.nextReceiptNumber(), 44);
    session.commit();

    db::Connection c = database.connect();
    QCOMPARE(count(c, QStringLiteral("SELECT number FROM transactionnumber ORDER BY id")), 44);
    QCOMPARE(count(c, QStringLiteral("SELECT max(number) FROM transactionnumber")), 900);
}

void TestWriteLock::contentionOfSixWorkstations()
{
    constexpr int workers = 6;
    // Enough for every workstation to queue behind the others many times over; each sale holds the
    // lock for a round trip, which a slow network makes long.
    constexpr int salesEach = 50;
    TestDatabase database;
    testsupport::UpgradeToFullSchema(database);

    QList<QStringList> arguments;
    for (int w = 0; w < workers; ++w)
        arguments << testsupport::WorkerArguments(database.settings(),
                                                  {QStringLiteral("sales"), QString::number(salesEach), QString::number(w)});
    const QList<testsupport::WorkerRun> runs = testsupport::RunWorkers(arguments, 300);
    for (const testsupport::WorkerRun &run : runs) {
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        const testsupport::SalesResult result = testsupport::SalesResult::fromText(run.output);
        QCOMPARE(result.sold, salesEach);
        QCOMPARE(result.refused, 0);
        QCOMPARE(result.messages, 0);  // nobody was asked "Retry ?"
        QCOMPARE(result.outOfOrder, 0);  // no session began before the one before it had committed
    }

    constexpr int total = workers * salesEach;
    db::Connection c = database.connect();
    db::Query numbers = c.select(QStringLiteral("SELECT transaction_no FROM transactions ORDER BY transaction_no"));
    int expected = 0;
    while (numbers.next())
        QCOMPARE(numbers.integer(QStringLiteral("transaction_no")), ++expected);
    QCOMPARE(expected, total);
    QCOMPARE(count(c, QStringLiteral("SELECT number FROM transactionnumber")), total);
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM banking")), 1);
    db::Query banking = c.select(QStringLiteral("SELECT credit, debit FROM banking"));
    QVERIFY(banking.next());
    const Currency sum = Currency::fromTicks(count(c, QStringLiteral("SELECT sum(amount) FROM transactions")));
    QCOMPARE(banking.money(QStringLiteral("credit")), sum);
    QCOMPARE(banking.money(QStringLiteral("debit")), Currency());
}

void TestWriteLock::killedHolderLeavesLockFree()
{
    TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    QProcess holder;
    QVERIFY(testsupport::WorkerBegan(holder, database.settings(), QStringLiteral("hold"), QStringLiteral("held")));

    {
        // Held: a take is refused after its silent retries.
        DialogScript script;
        script.answer(MsgResult::No);
        WriteSession session;
        QVERIFY(!LockDatabase(session, true));
        QCOMPARE(script.messages().size(), 1);
    }

    holder.kill();  // SIGKILL: no clean-up of its own
    QVERIFY(holder.waitForFinished(30000));
    m_yields = 0;
    // The try waits for as long as the server takes to notice the dead connection, however slow the machine.
    WriteLockTiming().tryWaitMilliseconds = testsupport::OutOfReachMilliseconds;

    DialogScript script;
    WriteSession session;
    QVERIFY(LockDatabase(session, true));
    QCOMPARE(m_yields, 0);
    QVERIFY(script.messages().isEmpty());
    db::Connection &c = session.connection();
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM transactions")), 0);
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM banking")), 0);
    QCOMPARE(session.nextReceiptNumber(), 1);
}

void TestWriteLock::writesOutsideASessionAreRefused_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("connection");
    for (const QString &call : writeCalls().keys())
        for (const char *connection : {"read", "plain", "plain, in a transaction", "session's after its commit"})
            QTest::addRow("%s on %s", qPrintable(call), connection) << call << QString::fromLatin1(connection);
}

// Laid out by a fixture just before, the connection still refuses what follows without one.
void TestWriteLock::writesOutsideASessionAreRefused()
{
    QFETCH(QString, call);
    QFETCH(QString, connection);
    const WriteCall &write = writeCalls()[call];
    if (write.only && *write.only != testsupport::CurrentEngine())
        QSKIP("SQL of the other engine");
    TestDatabase &database = refusalsDatabase();
    db::Connection plain = database.connect();
    layOutScratch(plain);
    layOutScratch(db::ReadConnection());
    const QString before = counterState(plain);

    if (connection == QLatin1String("read")) {
        QVERIFY_THROWS_EXCEPTION(std::logic_error, write.run(db::ReadConnection()));
    } else if (connection == QLatin1String("plain")) {
        QVERIFY_THROWS_EXCEPTION(std::logic_error, write.run(plain));
    } else if (connection == QLatin1String("plain, in a transaction")) {
        db::Transaction transaction(plain);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, write.run(plain));
    } else {
        WriteSession session;
        QVERIFY(LockDatabase(session, true));
        db::Connection &kept = session.connection();
        session.commit();
        QVERIFY_THROWS_EXCEPTION(std::logic_error, write.run(kept));
    }
    QCOMPARE(counterState(plain), before);
}

void TestWriteLock::writesInsideASessionOrFixtureGoThrough()
{
    TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    for (auto call = writeCalls().cbegin(); call != writeCalls().cend(); ++call) {
        if (call->only && *call->only != database.engine())
            continue;
        layOutScratch(db::ReadConnection());
        WriteSession session;
        QVERIFY(LockDatabase(session, true));
        call->run(session.connection());
        session.commit();
        layOutScratch(db::ReadConnection());
        {
            db::FixtureWrites fixture;
            call->run(db::ReadConnection());
        }
        layOutScratch(db::ReadConnection());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, call->run(db::ReadConnection()));
    }
}

// SQLite: a take that finds another connection recovering the write-ahead log (the engine's busy
// code for it, 261) waits as for a lock held; once that connection is gone (killed), the write goes
// on and is stored once.
void TestWriteLock::writeWaitsWhileAnotherConnectionRecoversTheLog()
{
    TestDatabase database;
    if (database.engine() != db::Engine::SQLite)
        QSKIP("the write-ahead log is SQLite's");
    testsupport::UpgradeToFullSchema(database);
    // The write connection is kept from a first session, and with it the log's shared memory, which
    // the worker opens.
    testsupport::InWriteSession([](WriteSession &) {});
    QProcess recovering;
    QVERIFY(testsupport::WorkerBegan(recovering, database.settings(), QStringLiteral("recovering"), QStringLiteral("recovering")));
    int turns = 0;
    const db::OnEachTurn killing([&](db::ServerWait &) {
        if (++turns > 1)
            return;
        recovering.kill();
        recovering.waitForFinished(120000);
    });
    DialogScript script;
    WriteSession session;
    QVERIFY(LockDatabase(session, true));
    QVERIFY(turns > 0);  // it waited
    QVERIFY(script.messages().isEmpty());
    session.connection().insert(QStringLiteral("transactions"),
                                db::Row().set(QStringLiteral("transaction_no"), session.nextReceiptNumber()));
    session.commit();
    db::Connection c = database.connect();
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM transactions")), 1);
    QCOMPARE(count(c, QStringLiteral("SELECT number FROM transactionnumber")), 1);
}

KIVOR_TEST_MAIN_WITH_WORKERS(TestWriteLock)
#include "tst_writelock.moc"
