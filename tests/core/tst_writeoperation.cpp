/*
 * Tests RunWrite with a sale body that takes the next receipt number, inserts a transactions row
 * under it and then commits, refuses or makes the engine fail. Only a committed sale keeps its row
 * and its step of the receipt counter, and every ending leaves the write lock free for the next
 * sale. When another workstation holds the lock and the retry question is answered No, RunWrite
 * reports NotLocked without running the body. Every test runs once for each engine row; init
 * shortens the lock timing and cleanup restores the defaults.
 */
#include "support/testdb.h"
#include "support/workers.h"

#include "core/dialogs.h"
#include "core/writeoperation.h"

#include <QTest>

using testsupport::OtherWorkstation;
using testsupport::TestDatabase;

namespace {

// The single refusal reason the sale body can give.
enum class Why { SeatTaken };
using SaleOutcome = WriteOutcome<qint64, Why>;

// How the body of the sale under test ends after it has written its row.
enum class Ending { Commit, Refuse, EngineFails };

// Reads a one-value query as a 64-bit count.
qint64 count(db::Connection &c, const QString &sql)
{
    return c.scalar(sql).toLongLong();
}

// The lambda captures by copy, so the bodyRan pointer is copied in and is set only when RunWrite
// actually runs the body.
SaleOutcome sale(Ending ending, bool *bodyRan = nullptr)
{
    return RunWrite<qint64, Why>([=](WriteSession &session) -> WriteStep<qint64, Why> {
        if (bodyRan)
            *bodyRan = true;
        // In a fresh database the first receipt number is 1, as endings() checks through
        // outcome.value.
        const qint64 receipt = session.nextReceiptNumber();
        session.connection().insert(QStringLiteral("transactions"),
                                    db::Row().set(QStringLiteral("transaction_no"), receipt));
        if (ending == Ending::Refuse)
            return Refusal<Why>{Why::SeatTaken, {QStringLiteral("- The seat is taken")}};
        if (ending == Ending::EngineFails)
            session.connection().exec(QStringLiteral("UPDATE transactions SET no_such_column = 1 WHERE id > 0"));
        return receipt;
    });
}

}  // namespace

class TestWriteOperation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each test runs once for every engine row that AddEngineRows adds.
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    // Restores the default timing so no later test inherits the short waits that init sets.
    void cleanup() { WriteLockTiming() = LockTiming(); }

    void endings_data();
    void endings();
    void lockRefusedRunsNothing();
};

void TestWriteOperation::init()
{
    mMain::ResetState();
    LockTiming &timing = WriteLockTiming();
    // Short tries and pauses let the held-lock case reach its question quickly.
    timing.tryWaitMilliseconds = 50;
    timing.pauseUnitMicroseconds = 1;
    // An empty yield makes the pauses between tries do no extra work.
    timing.yield = [] {};
}

void TestWriteOperation::endings_data()
{
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<WriteStatus>("status");
    QTest::addColumn<int>("rows");
    QTest::newRow("committed") << Ending::Commit << WriteStatus::Done << 1;
    QTest::newRow("refused after writing") << Ending::Refuse << WriteStatus::Refused << 0;
    QTest::newRow("engine fails after writing") << Ending::EngineFails << WriteStatus::Failed << 0;
}

void TestWriteOperation::endings()
{
    QFETCH(Ending, ending);
    QFETCH(WriteStatus, status);
    QFETCH(int, rows);
    TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    DialogScript script;

    const SaleOutcome outcome = sale(ending);
    QCOMPARE(outcome.status, status);
    // A receipt number of 1 comes back only from a committed sale; every other ending gives 0.
    QCOMPARE(outcome.value, status == WriteStatus::Done ? 1 : 0);  // nothing to print unless committed
    QCOMPARE(outcome.refusedFor(Why::SeatTaken), status == WriteStatus::Refused);
    QCOMPARE(outcome.refusal.lines.isEmpty(), status != WriteStatus::Refused);
    QCOMPARE(outcome.failure.isEmpty(), status != WriteStatus::Failed);
    // RunWrite shows no message for any of these endings; the outcome alone carries them.
    QVERIFY(script.messages().isEmpty());

    db::Connection c = database.connect();
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM transactions")), rows);
    QCOMPARE(count(c, QStringLiteral("SELECT number FROM transactionnumber")), rows);
    // Every ending leaves the lock free for the next operation.
    QCOMPARE(sale(Ending::Commit).status, WriteStatus::Done);
}

void TestWriteOperation::lockRefusedRunsNothing()
{
    TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    OtherWorkstation other;
    // The other workstation must hold the write lock before the sale starts.
    QVERIFY(other.tookLock());
    DialogScript script;
    script.answer(MsgResult::No);  // "Retry ?"
    bool bodyRan = false;
    QCOMPARE(sale(Ending::Commit, &bodyRan).status, WriteStatus::NotLocked);
    QVERIFY(!bodyRan);
    // The retry question is the only message shown.
    QCOMPARE(script.messages().size(), 1);
    // The other workstation lets go before the count, which must find no row from the refused
    // sale.
    other.finish();
    db::Connection c = database.connect();
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM transactions")), 0);
}

QTEST_MAIN(TestWriteOperation)
#include "tst_writeoperation.moc"
