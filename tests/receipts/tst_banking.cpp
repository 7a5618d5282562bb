/*
 * Checks AddToBanking, which adds an amount to the latest banking period from inside a write
 * session. postings runs amounts through post under a fixed clock and reads back the one period
 * row. postsToTheOpenPeriod shows that only the period with the highest id changes.
 * postedWithItsSaleOrNotAtAll writes a sale and its posting together and ends that write three
 * ways: by commit, by refusal, or by killing a worker process that holds it open. Each time the
 * banking rows must match the sales.
 */
#include "support/testdb.h"
#include "support/workers.h"

#include "books/banking.h"
#include "database/configsettings.h"
#include "database/wallclock.h"
#include "database/writeoperation.h"
#include "formkit/dialogs.h"

#include <QProcess>
#include <QTest>

using testsupport::TestDatabase;

namespace {

Currency money(const char *text)
{
    // Only literals that parse are passed here; the parsed value is used as it stands.
    return *Currency::parse(QString::fromLatin1(text));
}

qint64 count(db::Connection &c, const QString &sql)
{
    return c.scalar(sql).toLongLong();
}

// Posts the amounts in one write session.
void post(const QStringList &amounts)
{
    // All the amounts share one session, so they are committed as one write; the test fails if
    // that write is not done.
    const auto posted = RunWrite<Nothing, Nothing>([&amounts](WriteSession &session) -> WriteStep<Nothing, Nothing> {
        for (const QString &amount : amounts)
            AddToBanking(session, money(amount.toLatin1().constData()));
        return Nothing();
    });
    QVERIFY(posted.done());
}

// Starts a workstation that writes a sale and its posting and waits, the lock held, to be killed.
void holdASale(QProcess &holder, const db::ConnectionSettings &database)
{
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The worker is this same test binary, started in the "hold" role, so the test's main must
    // also serve workers.
    holder.start(QCoreApplication::applicationFilePath(),
                 testsupport::WorkerArguments(database, {QStringLiteral("hold")}));
    // The handshake waits for "ready", answers "go", then waits for "held". If the worker exits
    // first, the loop stops and the empty line fails the comparison.
    for (const char *line : {"ready", "held"}) {
        while (!holder.canReadLine() && holder.state() != QProcess::NotRunning)
            holder.waitForReadyRead(30000);
        QCOMPARE(QString::fromUtf8(holder.readLine()).trimmed(), QString::fromLatin1(line));
        if (qstrcmp(line, "ready") == 0)
            holder.write("go\n");
    }
}

}  // namespace

class TestBanking : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt runs every test once for each global data row, so each test repeats for every engine row
    // added here.
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init() { mMain::ResetState(); }

    void postings_data();
    void postings();
    void postsToTheOpenPeriod();
    void postedWithItsSaleOrNotAtAll_data();
    void postedWithItsSaleOrNotAtAll();
};

void TestBanking::postings_data()
{
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("credit");
    QTest::addColumn<QString>("debit");
    // Credits and debits are kept apart: a negative amount adds its size to debit. The first
    // posting, with no period yet, creates the row.
    QTest::newRow("first credit opens the period") << QStringList{"25"} << 1 << "25" << "0";
    QTest::newRow("first debit opens the period") << QStringList{"-25"} << 1 << "0" << "25";
    QTest::newRow("zero makes no row") << QStringList{"0"} << 0 << "" << "";
    // Worked: credit 25 + 0.0001 + 12.5 = 37.5001 and debit 10.1 + 0.0003 = 10.1003; the 0 adds
    // nothing, and all six land in one row with no rounding.
    QTest::newRow("postings accumulate exactly")
        << QStringList{"25", "-10.1", "0.0001", "0", "12.5", "-0.0003"} << 1 << "37.5001" << "10.1003";
}

void TestBanking::postings()
{
    QFETCH(QStringList, amounts);
    QFETCH(int, rows);
    QFETCH(QString, credit);
    QFETCH(QString, debit);

    TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    // The clock carries 250 ms, while btime is expected to hold whole seconds only.
    const WallClockOverride clock(QDateTime(QDate(2024, 3, 5), QTime(5, 59, 30, 250)));
    post(amounts);

    db::Connection c = database.connect();
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM banking")), rows);
    // With no row there is nothing to read, so the empty credit and debit of that data row are
    // never used.
    if (rows == 0)
        return;
    db::Query period = c.select(QStringLiteral("SELECT * FROM banking"));
    QVERIFY(period.next());
    QCOMPARE(period.money(QStringLiteral("credit")), money(credit.toLatin1().constData()));
    QCOMPARE(period.money(QStringLiteral("debit")), money(debit.toLatin1().constData()));
    QCOMPARE(period.date(QStringLiteral("bdate")), QDate(2024, 3, 5));
    QCOMPARE(period.time(QStringLiteral("btime")), QTime(5, 59, 30));
    for (const char *zero : {"bank_amount", "float", "drawer", "balance"})
        QCOMPARE(period.money(QString::fromLatin1(zero)), Currency());
    QCOMPARE(period.integer(QStringLiteral("staff_id")), 0);
    // Comment and staff name are stored as non-null values, the comment empty.
    QVERIFY(!period.isNull(QStringLiteral("comment")));
    QCOMPARE(period.text(QStringLiteral("comment")), QString());
    QVERIFY(!period.isNull(QStringLiteral("staff_name")));
}

void TestBanking::postsToTheOpenPeriod()
{
    TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    db::Connection c = database.connect();
    // Two periods exist before posting. Only the higher id takes the 3 and the -2, ending at
    // credit 7 + 3 = 10 and debit 2, while the first stays at 100.
    for (const char *credit : {"100", "7"})
        testsupport::Fixture(c).insert(QStringLiteral("banking"), db::Row()
                                                .set(QStringLiteral("credit"), money(credit))
                                                .set(QStringLiteral("debit"), Currency()));
    post({"3", "-2"});
    db::Query periods = c.select(QStringLiteral("SELECT credit, debit FROM banking ORDER BY id"));
    QVERIFY(periods.next());
    QCOMPARE(periods.money(QStringLiteral("credit")), money("100"));
    QCOMPARE(periods.money(QStringLiteral("debit")), Currency());
    QVERIFY(periods.next());
    QCOMPARE(periods.money(QStringLiteral("credit")), money("10"));
    QCOMPARE(periods.money(QStringLiteral("debit")), money("2"));
}

void TestBanking::postedWithItsSaleOrNotAtAll_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<int>("sales");
    QTest::newRow("sale committed") << "commit" << 1;
    QTest::newRow("sale refused after its posting") << "refuse" << 0;
    QTest::newRow("workstation killed before its commit") << "kill" << 0;
}

void TestBanking::postedWithItsSaleOrNotAtAll()
{
    QFETCH(QString, ending);
    QFETCH(int, sales);
    TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    DialogScript script;
    // The worker is killed while its sale and posting are uncommitted, and neither may be found
    // afterwards.
    if (ending == QLatin1String("kill")) {
        QProcess holder;
        holdASale(holder, database.settings());
        holder.kill();  // SIGKILL: no clean-up of its own
        QVERIFY(holder.waitForFinished(30000));
    } else {
        const auto sale = RunWrite<Nothing, Nothing>([&](WriteSession &session) -> WriteStep<Nothing, Nothing> {
            session.connection().insert(QStringLiteral("transactions"),
                                        testsupport::SaleRow(session.nextReceiptNumber(), money("40")));
            AddToBanking(session, money("40"));
            // Refusing after both writes must undo the sale row and the posting together.
            if (ending == QLatin1String("refuse"))
                return Refusal<Nothing>();
            return Nothing();
        });
        QCOMPARE(sale.done(), sales == 1);
    }
    // No ending may show the cashier a message.
    QVERIFY(script.messages().isEmpty());
    db::Connection c = database.connect();
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM transactions")), sales);
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM banking")), sales);
    // Credits must sum to the sale amounts: 40 after a commit, 0 after either failure.
    QCOMPARE(count(c, QStringLiteral("SELECT COALESCE(sum(credit), 0) FROM banking")),
             count(c, QStringLiteral("SELECT COALESCE(sum(amount), 0) FROM transactions")));
}

// This main also serves the worker role that holdASale starts.
KIVOR_TEST_MAIN_WITH_WORKERS(TestBanking)
#include "tst_banking.moc"
