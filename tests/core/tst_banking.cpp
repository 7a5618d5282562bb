/*
 * Checks how AddToBanking posts into the banking table: the first non-zero amount creates a period
 * row, later amounts add to the credit or debit of the newest row, and a posting made inside a
 * held write session commits or rolls back with it. CountTransactions is checked to count every
 * transactions row, whatever its type. Each test starts from mMain::ResetState and a fresh
 * TestDatabase, and it runs once for each global row from AddEngineRows.
 */
#include "support/testdb.h"

#include "core/banking.h"
#include "core/dialogs.h"
#include "core/writelock.h"

#include <QTest>

using testsupport::TestDatabase;

namespace {

Currency money(const char *text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

// Returns the first column of the query's single result as a 64-bit count.
qint64 count(db::Connection &c, const QString &sql)
{
    return c.scalar(sql).toLongLong();
}

}  // namespace

class TestBanking : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Global data rows make QtTest run every test function once for each row.
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init() { mMain::ResetState(); }

    void postings_data();
    void postings();
    void postsToTheOpenPeriod();
    void joinsTheCallersSession_data();
    void joinsTheCallersSession();
    void countTransactions();
};

void TestBanking::postings_data()
{
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("credit");
    QTest::addColumn<QString>("debit");
    // A positive amount goes to credit, a negative one to debit as its absolute value, and zero
    // creates no row.
    QTest::newRow("first credit opens the period") << QStringList{"25"} << 1 << "25" << "0";
    QTest::newRow("first debit opens the period") << QStringList{"-25"} << 1 << "0" << "25";
    QTest::newRow("zero makes no row") << QStringList{"0"} << 0 << "" << "";
    // Credits 25 + 0.0001 + 12.5 = 37.5001 and debits 10.1 + 0.0003 = 10.1003 come out exact, with
    // no binary rounding.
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
    for (const QString &amount : amounts)
        AddToBanking(money(amount.toLatin1().constData()));

    db::Connection c = database.connect();
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM banking")), rows);
    if (rows == 0)
        return;
    db::Query period = c.select(QStringLiteral("SELECT * FROM banking"));
    QVERIFY(period.next());
    QCOMPARE(period.money(QStringLiteral("credit")), money(credit.toLatin1().constData()));
    QCOMPARE(period.money(QStringLiteral("debit")), money(debit.toLatin1().constData()));
    QCOMPARE(period.date(QStringLiteral("bdate")), QDate::currentDate());
    QVERIFY(period.time(QStringLiteral("btime")).isValid());
    // The other money columns of a new period start at zero.
    for (const char *zero : {"bank_amount", "float", "drawer", "balance"})
        QCOMPARE(period.money(QString::fromLatin1(zero)), Currency());
    QCOMPARE(period.integer(QStringLiteral("staff_id")), 0);
    // The comment and staff name are stored as empty text, not NULL.
    QVERIFY(!period.isNull(QStringLiteral("comment")));
    QCOMPARE(period.text(QStringLiteral("comment")), QString());
    QVERIFY(!period.isNull(QStringLiteral("staff_name")));
}

void TestBanking::postsToTheOpenPeriod()
{
    TestDatabase database;
    db::Connection c = database.connect();
    for (const char *credit : {"100", "7"})
        c.insert(QStringLiteral("banking"), db::Row()
                                                .set(QStringLiteral("credit"), money(credit))
                                                .set(QStringLiteral("debit"), Currency()));
    // With two rows present, postings go to the later one: 7 + 3 gives a credit of 10, and the
    // debit becomes 2, while the first row is left as it was.
    AddToBanking(money("3"));
    AddToBanking(money("-2"));
    db::Query periods = c.select(QStringLiteral("SELECT credit, debit FROM banking ORDER BY id"));
    QVERIFY(periods.next());
    QCOMPARE(periods.money(QStringLiteral("credit")), money("100"));
    QCOMPARE(periods.money(QStringLiteral("debit")), Currency());
    QVERIFY(periods.next());
    QCOMPARE(periods.money(QStringLiteral("credit")), money("10"));
    QCOMPARE(periods.money(QStringLiteral("debit")), money("2"));
}

void TestBanking::joinsTheCallersSession_data()
{
    QTest::addColumn<bool>("committed");
    QTest::newRow("sale committed") << true;
    QTest::newRow("sale failed") << false;
}

void TestBanking::joinsTheCallersSession()
{
    QFETCH(bool, committed);
    TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    DialogScript script;
    {
        WriteSession session;
        QVERIFY(LockDatabase(session, true));
        // On a connection of its own this posting would wait for the session's own lock.
        AddToBanking(money("40"));
        QCOMPARE(count(session.connection(), QStringLiteral("SELECT count(*) FROM banking")), 1);
        // Without a commit the session is dropped at the end of the block, and the posting
        // disappears together with it.
        if (committed)
            session.commit();
    }
    QVERIFY(script.messages().isEmpty());
    db::Connection c = database.connect();
    QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM banking")), committed ? 1 : 0);
    if (committed)
        QCOMPARE(Currency::fromTicks(count(c, QStringLiteral("SELECT credit FROM banking"))), money("40"));
}

void TestBanking::countTransactions()
{
    TestDatabase database;
    QCOMPARE(CountTransactions(), 0);
    db::Connection c = database.connect();
    for (const char *type : {"Receipt", "Cancelled Receipt", "Prize"})
        c.insert(QStringLiteral("transactions"), db::Row().set(QStringLiteral("type"), QString::fromLatin1(type)));
    // A staff-report marker has no type at all.
    c.insert(QStringLiteral("transactions"),
             db::Row().set(QStringLiteral("event_name"), QStringLiteral("<STAFF REPORT>")));
    // The count includes cancelled receipts and the untyped staff-report row: all four rows are
    // counted.
    QCOMPARE(CountTransactions(), 4);
}

QTEST_GUILESS_MAIN(TestBanking)
#include "tst_banking.moc"
