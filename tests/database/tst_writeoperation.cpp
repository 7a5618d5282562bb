#include "support/testdb.h"
#include "support/workers.h"

#include "database/configsettings.h"
#include "database/wallclock.h"
#include "database/writeoperation.h"
#include "formkit/dialogs.h"
#include "output/cashdrawer.h"
#include "output/printing.h"

#include <QTest>

using testsupport::OtherWorkstation;
using testsupport::TestDatabase;

namespace {

enum class Why { SeatTaken };
using SaleOutcome = WriteOutcome<qint64, Why>;

// How the body of the sale under test ends after it has written its row.
enum class Ending { Commit, Refuse, EngineFails };

qint64 count(db::Connection &c, const QString &sql)
{
    return c.scalar(sql).toLongLong();
}

SaleOutcome sale(Ending ending, bool *bodyRan = nullptr)
{
    return RunWrite<qint64, Why>([=](WriteSession &session) -> WriteStep<qint64, Why> {
        if (bodyRan)
            *bodyRan = true;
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
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup() { WriteLockTiming() = LockTiming(); }

    void endings_data();
    void endings();
    void lockRefusedRunsNothing();
    void nothingShownOrPrintedInsideTheSession_data();
    void nothingShownOrPrintedInsideTheSession();
    void keptConnectionOutlivesALostServer();
    void gamingDayOfASale_data();
    void gamingDayOfASale();
};

void TestWriteOperation::init()
{
    mMain::ResetState();
    LockTiming &timing = WriteLockTiming();
    timing.tryWaitMilliseconds = 50;
    timing.pauseUnitMicroseconds = 1;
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

void TestWriteOperation::lockRefusedRunsNothing()
{
    TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    OtherWorkstation other;
    QVERIFY(other.tookLock());
    DialogScript script;
    script.answer(MsgResult::No);  // "Retry ?"
    bool bodyRan = false;
    QCOMPARE(sale(Ending::Commit, &bodyRan).status, WriteStatus::NotLocked);
    QVERIFY(!bodyRan);
    QCOMPARE(script.messages().size(), 1);
    other.finish();
    db::Connection c = database.connect();
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM transactions")), 0);
}

void TestWriteOperation::nothingShownOrPrintedInsideTheSession_data()
{
    QTest::addColumn<std::function<void()>>("step");
    QTest::newRow("message box") << std::function<void()>([] { UnicodeMsgBox(QStringLiteral("Sold")); });
    QTest::newRow("input box") << std::function<void()>([] { InputText(); });
    QTest::newRow("print") << std::function<void()>([] { PrintDocument slip; });
    QTest::newRow("drawer kick") << std::function<void()>([] { OpenCashDrawer(); });
}

void TestWriteOperation::nothingShownOrPrintedInsideTheSession()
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

void TestWriteOperation::keptConnectionOutlivesALostServer()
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

void TestWriteOperation::gamingDayOfASale_data()
{
    QTest::addColumn<QTime>("soldAt");
    QTest::addColumn<QDate>("gamingDay");
    QTest::newRow("05:59 belongs to the day before") << QTime(5, 59, 59) << QDate(2024, 3, 4);
    QTest::newRow("06:00 opens the day") << QTime(6, 0) << QDate(2024, 3, 5);
}

void TestWriteOperation::gamingDayOfASale()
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

QTEST_MAIN(TestWriteOperation)
#include "tst_writeoperation.moc"
