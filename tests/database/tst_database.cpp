/*
 * Tests the database layer on each engine row, a SQLite file or a PostgreSQL server: the base
 * schema's contents, typed values through bound parameters, the refusal of NUL text and of changes
 * without a condition, transactions, the split between prepared and unprepared statements,
 * gaming-day and case-folded search conditions, and the wording of failures. Writes in the tests
 * go through testsupport::Fixture, while reads use the connection directly. The PostgreSQL-only
 * cases end sessions on the server or hide it behind a proxy, and check that the kept read
 * connection and each call recover or fail once as described. SessionSteps pairs what a connection
 * does before its session ends with the call made after, for sessionEndedByTheServer.
 */
#include "database/database.h"
#include "database/schema.h"
#include "database/wallclock.h"
#include "support/pgproxy.h"
#include "support/testdb.h"
#include "values/passwords.h"

#include <QFile>
#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <functional>
#include <optional>

using testsupport::TestDatabase;

namespace {

// PostgreSQL: whether new sessions may open on the database, as while the server is away.
void AllowConnections(const TestDatabase &database, bool allow)
{
    // The ALTER DATABASE runs over a connection to the server's own settings, not over the test
    // database's.
    db::Connection server(*testsupport::PostgresServer());
    testsupport::Fixture(server).execUnprepared(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS %2")
                                                    .arg(database.settings().database,
                                                         allow ? QStringLiteral("true") : QStringLiteral("false")));
}

// Reads a PostgreSQL setting as text through current_setting with a bound name; for example
// "lock_timeout" after a 150 ms timeout reads "150ms".
QString Setting(db::Connection &c, const QString &name)
{
    return c.scalar(QStringLiteral("SELECT current_setting(?)"), {name}).toString();
}

// Shared by SessionSteps and the session tests to count the players a step has left.
const QString PlayerCount = QStringLiteral("SELECT count(*) FROM players");

// Adds one player through Fixture; SessionSteps uses it both as a step before and as one after the
// session ends.
void AddPlayer(db::Connection &c)
{
    testsupport::Fixture(c).insert(QStringLiteral("players"), db::Row().set(QStringLiteral("first_name"), QStringLiteral("Ann")));
}

// What a connection does before the server ends its session, and the call it makes after.
struct SessionStep {
    // Runs on a fresh connection before the server ends its session.
    std::function<void(db::Connection &)> before;
    // The call whose outcome the test checks: it must go through, or fail once, as the data row
    // says.
    std::function<void(db::Connection &)> after;
};

// The keys must match the step names in sessionEndedByTheServer_data; the map is built once, on
// first use.
const QMap<QString, SessionStep> &SessionSteps()
{
    static const QMap<QString, SessionStep> steps{
        {QStringLiteral("kept read"),
         {[](db::Connection &c) { c.scalar(PlayerCount); }, [](db::Connection &c) { c.scalar(PlayerCount); }}},
        {QStringLiteral("write session's begin"),
         {[](db::Connection &c) { c.setSessionLockTimeout(150); },
          [](db::Connection &c) {
              {
                  // The write right only needs to last through begin(true), so its scope closes
                  // before the checks.
                  db::FixtureWrites right;
                  c.begin(true);
              }
              // The lock timeout set before the session ended must be set again on the session
              // opened in its place.
              QCOMPARE(Setting(c, QStringLiteral("lock_timeout")), QStringLiteral("150ms"));
              QCOMPARE(Setting(c, QStringLiteral("transaction_read_only")), QStringLiteral("off"));
              // The rollback ends the transaction, and the test's later checks then find none
              // open.
              c.rollback();
          }}},
        {QStringLiteral("read-only begin after a fixture's write"),
         {AddPlayer,
          [](db::Connection &c) {
              // A read-only transaction begun and rolled back on the new session must not leave
              // the session unable to write.
              c.begin();
              c.rollback();
              AddPlayer(c);  // the session's default is turned to writing again
          }}},
        {QStringLiteral("read in a transaction"),
         {[](db::Connection &c) { c.begin(); }, [](db::Connection &c) { c.scalar(PlayerCount); }}},
        {QStringLiteral("commit"),
         {[](db::Connection &c) {
              // The read gives the transaction something done on the session that is then ended.
              c.begin();
              c.scalar(PlayerCount);
          },
          [](db::Connection &c) { c.commit(); }}},
        {QStringLiteral("rollback"),
         {[](db::Connection &c) { c.begin(); }, [](db::Connection &c) { c.rollback(); }}},
        {QStringLiteral("write outside a transaction"), {AddPlayer, AddPlayer}},
    };
    // A reference to the function's static map, valid for the whole run.
    return steps;
}

}  // namespace

class TestDatabaseLayer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each test runs once for every engine row that AddEngineRows adds.
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void baseDatabaseContents();
    void columnNamesIgnoreCase();
    void valuesRoundTrip();
    void outsideTextStaysAValue();
    void nulInTextIsRefused_data();
    void nulInTextIsRefused();
    void transactionRollsBackUnlessCommitted();
    void changeWithoutConditionIsRefused();
    void statementsGoThroughTheirOwnCall();
    void gamingDaySelectsTheSameRows();
    void gamingDayOfAMoment_data();
    void gamingDayOfAMoment();
    void prefixSearch_data();
    void prefixSearch();
    void searchesUseTheirIndexes();
    void valueOfDigits_data();
    void valueOfDigits();
    void equalIgnoringCase();
    void moneySumsAreExact();
    void missingColumnIsAnError();
    void failuresSayWhatIsWrong();
    void readConnectionIsKeptAndRenewed();
    void keptStatementsStayRight();
    void sessionEndedByTheServer_data();
    void sessionEndedByTheServer();
    void lostConnectionIsToldInWords_data();
    void lostConnectionIsToldInWords();
    void serverIsQuotedByMessageAndDetail_data();
    void serverIsQuotedByMessageAndDetail();
    void serverThatTakesNoWritesIsAnError();
};

void TestDatabaseLayer::baseDatabaseContents()
{
    TestDatabase database;
    db::Connection c = database.connect();
    // Every base table of the schema exists in a new database.
    for (const schema::Table &table : schema::BaseTables())
        QVERIFY2(c.tableExists(table.name), qPrintable(table.name));
    // The config table holds one row, and both number counters start at 0.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM config")).toInt(), 1);
    QCOMPARE(c.scalar(QStringLiteral("SELECT number FROM transactionnumber")).toInt(), 0);
    QCOMPARE(c.scalar(QStringLiteral("SELECT player_number FROM playernumber")).toInt(), 0);
    // The master password is stored as a hash: the default password is not found in it as plain
    // text, yet it verifies against it.
    const QString hash = c.scalar(QStringLiteral("SELECT master_password FROM config")).toString();
    QVERIFY(!hash.contains(schema::DefaultMasterPassword()));
    QVERIFY(VerifyPassword(schema::DefaultMasterPassword(), hash));
    // Another password does not verify against the stored hash.
    QVERIFY(!VerifyPassword(QStringLiteral("PINECOT8"), hash));

    // The base staff is one active Administrator with access level 3 and no password.
    db::Query staff = c.select(QStringLiteral("SELECT * FROM staff"));
    QVERIFY(staff.next());
    QCOMPARE(staff.text(QStringLiteral("firstname")), QStringLiteral("Administrator"));
    QCOMPARE(staff.integer(QStringLiteral("accesslevel")), 3);
    QVERIFY(staff.isNull(QStringLiteral("password")));
    QVERIFY(!staff.boolean(QStringLiteral("inactive")));
    QVERIFY(!staff.next());
    // All twelve seat slots exist whatever a table seats.
    QVERIFY(c.columnExists(QStringLiteral("tables"), QStringLiteral("seat_12_txid")));
}

void TestDatabaseLayer::columnNamesIgnoreCase()
{
    TestDatabase database;
    db::Connection c = database.connect();
    QVERIFY(c.columnExists(QStringLiteral("players"), QStringLiteral("Last_Name")));
    QVERIFY(c.columnExists(QStringLiteral("PLAYERS"), QStringLiteral("last_name")));
    QVERIFY(!c.columnExists(QStringLiteral("players"), QStringLiteral("last_names")));
    // lock_table is not part of the base schema.
    QVERIFY(!c.tableExists(QStringLiteral("lock_table")));
    testsupport::Fixture(c).insert(QStringLiteral("players"), db::Row().set(QStringLiteral("Last_Name"), QStringLiteral("Smith")));
    db::Query q = c.select(QStringLiteral("SELECT Last_Name FROM players"));
    QVERIFY(q.next());
    // A value is found under its column name in any case.
    QCOMPARE(q.text(QStringLiteral("LAST_NAME")), QStringLiteral("Smith"));
}

void TestDatabaseLayer::valuesRoundTrip()
{
    TestDatabase database;
    db::Connection c = database.connect();
    // parse yields a value that is dereferenced here, since the literal is known to parse.
    const Currency amount = *Currency::parse(QStringLiteral("1234.5678"));
    const qint64 id = testsupport::Fixture(c).insert(QStringLiteral("transactions"),
                               db::Row()
                                   .set(QStringLiteral("amount"), amount)
                                   .set(QStringLiteral("date"), QDate(2017, 7, 20))
                                   .set(QStringLiteral("time"), QTime(23, 59, 58))
                                   .set(QStringLiteral("player_number"), 7.5)
                                   .set(QStringLiteral("type"), QStringLiteral("Receipt")));
    QVERIFY(id > 0);
    // update returns the number of rows changed: 1 for the row just inserted, 0 for id + 1, which
    // no row has.
    QCOMPARE(testsupport::Fixture(c).update(QStringLiteral("transactions"), db::Row().set(QStringLiteral("seat"), 4), QStringLiteral("id = ?"), {id}), 1);
    QCOMPARE(testsupport::Fixture(c).update(QStringLiteral("transactions"), db::Row().set(QStringLiteral("seat"), 5), QStringLiteral("id = ?"), {id + 1}), 0);

    db::Query q = c.select(QStringLiteral("SELECT * FROM transactions WHERE id = ?"), {id});
    QVERIFY(q.next());
    // The amount comes back exactly, 1234.5678, with all four decimals.
    QCOMPARE(q.money(QStringLiteral("amount")), amount);
    QCOMPARE(q.date(QStringLiteral("date")), QDate(2017, 7, 20));
    QCOMPARE(q.time(QStringLiteral("time")), QTime(23, 59, 58));
    // A fractional number bound into player_number reads back as 7.5.
    QCOMPARE(q.number(QStringLiteral("player_number")), 7.5);
    QCOMPARE(q.integer(QStringLiteral("seat")), 4);
    // An unset column is Null, and reading it as a date gives an invalid QDate.
    QVERIFY(q.isNull(QStringLiteral("event_date")));
    QVERIFY(!q.date(QStringLiteral("event_date")).isValid());

    testsupport::Fixture(c).insert(QStringLiteral("tournament"), db::Row().set(QStringLiteral("closed"), false).set(QStringLiteral("event_name"), QStringLiteral("Open")));
    testsupport::Fixture(c).insert(QStringLiteral("tournament"), db::Row().set(QStringLiteral("closed"), true).set(QStringLiteral("event_name"), QStringLiteral("Shut")));
    // Bound booleans select each row by its closed flag.
    QCOMPARE(c.scalar(QStringLiteral("SELECT event_name FROM tournament WHERE closed = ?"), {false}).toString(), QStringLiteral("Open"));
    QCOMPARE(c.scalar(QStringLiteral("SELECT event_name FROM tournament WHERE closed = ?"), {true}).toString(), QStringLiteral("Shut"));

    // A Null of any kind stays Null.
    const qint64 player = testsupport::Fixture(c).insert(QStringLiteral("players"), db::Row()
                                                                  .set(QStringLiteral("consent_signed"), QVariant(QMetaType::fromType<bool>()))
                                                                  .set(QStringLiteral("dob"), QDate())
                                                                  .set(QStringLiteral("first_name"), QVariant()));
    // A typed Null bool, an invalid QDate and an empty QVariant are all stored as Null.
    db::Query p = c.select(QStringLiteral("SELECT consent_signed, dob, first_name FROM players WHERE id = ?"), {player});
    QVERIFY(p.next());
    QVERIFY(p.isNull(QStringLiteral("consent_signed")));
    QVERIFY(p.isNull(QStringLiteral("dob")));
    QVERIFY(p.isNull(QStringLiteral("first_name")));
}

void TestDatabaseLayer::outsideTextStaysAValue()
{
    TestDatabase database;
    db::Connection c = database.connect();
    const QString nasty = QStringLiteral("O'Brien'; DROP TABLE players; --");
    testsupport::Fixture(c).insert(QStringLiteral("players"), db::Row().set(QStringLiteral("last_name"), nasty));
    // The quote and the statement inside the bound text are stored and matched as plain text, and
    // the players table still exists.
    QCOMPARE(c.scalar(QStringLiteral("SELECT last_name FROM players WHERE last_name = ?"), {nasty}).toString(), nasty);
    QVERIFY(c.tableExists(QStringLiteral("players")));
    // Row::set refuses a column name that is not a plain name, before any statement is made.
    QVERIFY_THROWS_EXCEPTION(db::DbError, db::Row().set(QStringLiteral("name; DROP TABLE x"), 1));
}

void TestDatabaseLayer::nulInTextIsRefused_data()
{
    QTest::addColumn<QString>("door");    // insert, update (of the player Ann Lee) or exec
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("fields");  // column, value, column, value...; exec: the statement, its value
    QTest::addColumn<QString>("message");

    // A text of one U+0000 character.
    const QString nul(QChar(u'\0'));
    const QString refused = QStringLiteral(" holds a NUL character (U+0000), which the database cannot store.");
    // The message names the player by number when the row sets player_number, else by the first
    // and last names the row sets, else as "a player"; other tables are named by table.
    QTest::newRow("a new player, named by number")
        << "insert" << "players" << QStringList{"first_name", "Ann", "last_name", "Le" + nul + "e", "player_number", "4711"}
        << "The text for column \"last_name\" of player 4711" + refused;
    QTest::newRow("a player's change, named by name")
        << "update" << "players" << QStringList{"first_name", "Ann", "last_name", "Lee", "notes", nul}
        << "The text for column \"notes\" of player Ann Lee" + refused;
    // The player's own name in the message has its NUL shown as "?".
    QTest::newRow("a player's own name, shown without its NUL")
        << "update" << "players" << QStringList{"first_name", "A" + nul + "nn"}
        << "The text for column \"first_name\" of player A?nn" + refused;
    // For an update the name comes from the row being written, not from the stored row: only notes
    // is set, so the stored Ann Lee is not named.
    QTest::newRow("a player named by nothing")
        << "update" << "players" << QStringList{"notes", "x" + nul}
        << "The text for column \"notes\" of a player" + refused;
    QTest::newRow("another table") << "insert" << "staff" << QStringList{"firstname", "Jo", "title", nul + "Boss"}
                                   << "The text for column \"title\" of table staff" + refused;
    // exec has no column or row to name, so the message speaks of a text alone and does not quote
    // the statement.
    QTest::newRow("a statement's own value, without the statement")
        << "exec" << "players" << QStringList{"UPDATE players SET notes = ? WHERE notes IS NULL", "x" + nul}
        << "A text holds a NUL character (U+0000), which the database cannot take.";
}

// Both engines alike: PostgreSQL would refuse the statement with its driver's own words (42601),
// SQLite would store the text.
void TestDatabaseLayer::nulInTextIsRefused()
{
    QFETCH(QString, door);
    QFETCH(QString, table);
    QFETCH(QStringList, fields);
    QFETCH(QString, message);
    TestDatabase database;
    db::Connection c = database.connect();
    const qint64 ann = testsupport::Fixture(c).insert(QStringLiteral("players"), db::Row()
                                                                   .set(QStringLiteral("first_name"), QStringLiteral("Ann"))
                                                                   .set(QStringLiteral("last_name"), QStringLiteral("Lee")));
    // Players plus staff, so that a stray insert into either table shows.
    const auto rows = [&c] {
        return c.scalar(QStringLiteral("SELECT count(*) FROM players")).toInt() +
               c.scalar(QStringLiteral("SELECT count(*) FROM staff")).toInt();
    };
    const int before = rows();
    db::Row row;
    // Pairs the fields into column and value; exec rows skip this, and i + 1 < size ignores a last
    // field without a value.
    for (qsizetype i = 0; door != QLatin1String("exec") && i + 1 < fields.size(); i += 2)
        row.set(fields[i], fields[i + 1]);
    try {
        if (door == QLatin1String("insert"))
            testsupport::Fixture(c).insert(table, row);
        else if (door == QLatin1String("update"))
            testsupport::Fixture(c).update(table, row, QStringLiteral("id = ?"), {ann});
        else
            testsupport::Fixture(c).exec(fields[0], {fields[1]});
        // Reached only if the call did not throw.
        QFAIL("the text was stored");
    } catch (const db::DbError &error) {
        // The description must match word for word.
        QCOMPARE(error.description(), message);
    }
    QCOMPARE(rows(), before);
    // No NUL text, nor any other note, reached the players.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM players WHERE notes IS NOT NULL")).toInt(), 0);
    // The connection goes on: nothing of the refused statement reached the engine.
    testsupport::Fixture(c).update(QStringLiteral("players"), db::Row().set(QStringLiteral("notes"), QStringLiteral("ok")),
                 QStringLiteral("id = ?"), {ann});
    // The same connection writes and reads on after the refusal.
    QCOMPARE(c.scalar(QStringLiteral("SELECT notes FROM players WHERE id = ?"), {ann}).toString(), QStringLiteral("ok"));
}

void TestDatabaseLayer::transactionRollsBackUnlessCommitted()
{
    TestDatabase database;
    db::Connection c = database.connect();
    {
        const db::FixtureWrites fixture;  // its transaction writes the rows
        db::Transaction t(c);
        // The increment is undone when the Transaction leaves scope without commit.
        testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE transactionnumber SET number = number + 1"));
    }  // no commit: rolled back
    QCOMPARE(c.scalar(QStringLiteral("SELECT number FROM transactionnumber")).toInt(), 0);
    try {
        const db::FixtureWrites fixture;  // its transaction writes the rows
        db::Transaction t(c);
        testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE transactionnumber SET number = number + 1"));
        // The failing statement throws before commit, and the first increment is undone with it.
        testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE no_such_table SET x = 1"));
        t.commit();
    } catch (const db::DbError &) {
    }
    // The exception leaves no transaction open on the connection.
    QVERIFY(!c.inTransaction());
    QCOMPARE(c.scalar(QStringLiteral("SELECT number FROM transactionnumber")).toInt(), 0);
    {
        const db::FixtureWrites fixture;  // its transaction writes the rows
        db::Transaction t(c);
        testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE transactionnumber SET number = number + 1"));
        t.commit();
    }
    // Only the committed increment is kept: the counter reads 1.
    QCOMPARE(c.scalar(QStringLiteral("SELECT number FROM transactionnumber")).toInt(), 1);
}

void TestDatabaseLayer::changeWithoutConditionIsRefused()
{
    TestDatabase database;
    db::Connection c = database.connect();
    for (const char *name : {"Ann", "Bob"})
        testsupport::Fixture(c).insert(QStringLiteral("players"), db::Row().set(QStringLiteral("first_name"), QString::fromLatin1(name)));
    const db::Row note = db::Row().set(QStringLiteral("notes"), QStringLiteral("x"));
    const auto notes = [&c] {
        return c.scalar(QStringLiteral("SELECT count(*) FROM players WHERE notes = ?"), {QStringLiteral("x")}).toInt();
    };

    // An empty or blank condition is refused, and so are exec's UPDATE and DELETE without WHERE,
    // in any case and with leading blanks.
    QVERIFY_THROWS_EXCEPTION(db::DbError, testsupport::Fixture(c).update(QStringLiteral("players"), note, QString()));
    QVERIFY_THROWS_EXCEPTION(db::DbError, testsupport::Fixture(c).update(QStringLiteral("players"), note, QStringLiteral("  ")));
    QVERIFY_THROWS_EXCEPTION(db::DbError, testsupport::Fixture(c).exec(QStringLiteral("UPDATE players SET notes = ?"), {QStringLiteral("x")}));
    QVERIFY_THROWS_EXCEPTION(db::DbError, testsupport::Fixture(c).exec(QStringLiteral(" delete from players")));
    // None of the refused calls changed a row.
    QCOMPARE(notes(), 0);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM players")).toInt(), 2);

    QCOMPARE(testsupport::Fixture(c).update(QStringLiteral("players"), note, QStringLiteral("first_name = ?"), {QStringLiteral("Ann")}), 1);
    // updateEveryRow and execOnEveryRow are the calls that change a whole table; each returns the
    // count changed, here 2.
    QCOMPARE(testsupport::Fixture(c).updateEveryRow(QStringLiteral("players"), note), 2);
    QCOMPARE(notes(), 2);
    QCOMPARE(testsupport::Fixture(c).execOnEveryRow(QStringLiteral("DELETE FROM players")), 2);
}

void TestDatabaseLayer::statementsGoThroughTheirOwnCall()
{
    TestDatabase database;
    db::Connection c = database.connect();
    // DDL cannot be prepared on PostgreSQL: refused on both engines alike.
    QVERIFY_THROWS_EXCEPTION(db::DbError, testsupport::Fixture(c).exec(QStringLiteral("CREATE TABLE extra (id INTEGER)")));
    // DDL goes through execUnprepared instead.
    testsupport::Fixture(c).execUnprepared(QStringLiteral("CREATE TABLE extra (id INTEGER)"));
    QVERIFY(c.tableExists(QStringLiteral("extra")));
    // Rows change only with bound values.
    QVERIFY_THROWS_EXCEPTION(db::DbError, c.execUnprepared(QStringLiteral("INSERT INTO extra (id) VALUES (1)")));
    QVERIFY_THROWS_EXCEPTION(db::DbError, c.execUnprepared(QStringLiteral("DELETE FROM extra WHERE id = 1")));
    // execOnEveryRow takes only changes, so a SELECT is refused.
    QVERIFY_THROWS_EXCEPTION(db::DbError, testsupport::Fixture(c).execOnEveryRow(QStringLiteral("SELECT id FROM extra")));
    // The same insert with a bound value goes through exec and reports 1 row.
    QCOMPARE(testsupport::Fixture(c).exec(QStringLiteral("INSERT INTO extra (id) VALUES (?)"), {7}), 1);
}

void TestDatabaseLayer::gamingDaySelectsTheSameRows()
{
    TestDatabase database;
    db::Connection c = database.connect();
    // Each row is named after where its moment falls relative to the gaming day of 2017-07-20.
    const struct {
        const char *name;
        QDate date;
        QTime time;
    } tables[] = {
        {"before the day", QDate(2017, 7, 20), QTime(5, 59, 59)},
        {"opening", QDate(2017, 7, 20), QTime(6, 0)},
        {"evening", QDate(2017, 7, 20), QTime(23, 30)},
        {"small hours", QDate(2017, 7, 21), QTime(2, 0)},
        {"next day", QDate(2017, 7, 21), QTime(6, 0)},
    };
    for (const auto &t : tables)
        testsupport::Fixture(c).insert(QStringLiteral("tables"), db::Row()
                                               .set(QStringLiteral("name"), QString::fromLatin1(t.name))
                                               .set(QStringLiteral("date"), t.date)
                                               .set(QStringLiteral("time"), t.time));
    // The gaming day runs from 06:00 on its date to just before 06:00 on the next: 05:59:59 on the
    // 20th is left out, 02:00 on the 21st is taken, 06:00 on the 21st is not.
    const db::Condition day = db::GamingDay(QDate(2017, 7, 20));
    // The condition's SQL is appended after WHERE, and its own parameters are bound with it.
    db::Query q = c.select(QStringLiteral("SELECT name FROM tables WHERE ") + day.sql + QStringLiteral(" ORDER BY id"), day.params);
    QStringList names;
    while (q.next())
        names << q.text(QStringLiteral("name"));
    // Rows come back in insertion order by id, the three inside the day.
    QCOMPARE(names, (QStringList{QStringLiteral("opening"), QStringLiteral("evening"), QStringLiteral("small hours")}));
}

void TestDatabaseLayer::gamingDayOfAMoment_data()
{
    QTest::addColumn<QTime>("time");
    // How many days before the moment's date its gaming day falls.
    QTest::addColumn<int>("daysBack");
    QTest::newRow("just before midnight") << QTime(23, 59, 30) << 0;
    // Before 06:00 the moment belongs to the previous date's gaming day.
    QTest::newRow("just before six") << QTime(5, 59) << 1;
    QTest::newRow("six") << QTime(6, 0) << 0;
    QTest::newRow("midnight") << QTime(0, 0) << 1;
}

void TestDatabaseLayer::gamingDayOfAMoment()
{
    QFETCH(QTime, time);
    QFETCH(int, daysBack);
    const QDate day(2026, 3, 1);
    // For example, 2026-03-01 at 05:59 gives 2026-02-28, and at 06:00 gives 2026-03-01.
    QCOMPARE(GamingDayOf(QDateTime(day, time)), day.addDays(-daysBack));
}

void TestDatabaseLayer::prefixSearch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    // Matches are names that begin with the typed text, in any case.
    QTest::newRow("case-insensitive") << "o" << QStringList{"O'Brien", "Obama"};
    QTest::newRow("apostrophe") << "o'b" << QStringList{"O'Brien"};
    // A typed "%" still matches any run: "%a" finds every name with an a, but not Åberg.
    QTest::newRow("percent keeps its meaning") << "%a" << QStringList{"A\\B", "Obama", "Van_Dyke", "Özkaya-Lind"};
    // A typed "_" matches one character: "van_" finds Van_Dyke.
    QTest::newRow("underscore keeps its meaning") << "van_" << QStringList{"Van_Dyke"};
    // A backslash matches itself, not as an escape.
    QTest::newRow("backslash is plain") << "a\\" << QStringList{"A\\B"};
    QTest::newRow("every alphabet: ö") << "öz" << QStringList{"Özkaya-Lind"};
    QTest::newRow("every alphabet: É") << "ÉMI" << QStringList{"émile"};
    QTest::newRow("every alphabet: Σ") << "σωκ" << QStringList{"Σωκράτης"};
    // "a" does not find Åberg: Å does not match a.
    QTest::newRow("an accent is a letter of its own") << "a" << QStringList{"A\\B"};
    // Empty text finds all eight names.
    QTest::newRow("empty finds all")
        << "" << QStringList{"A\\B", "O'Brien", "Obama", "Van_Dyke", "Åberg", "Özkaya-Lind", "émile", "Σωκράτης"};
}

void TestDatabaseLayer::prefixSearch()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    TestDatabase database;
    db::Connection c = database.connect();
    for (const char *name : {"O'Brien", "Obama", "Van_Dyke", "A\\B", "Åberg", "Özkaya-Lind", "émile", "Σωκράτης"})
        testsupport::Fixture(c).insert(QStringLiteral("players"), db::Row().set(QStringLiteral("last_name"), QString::fromUtf8(name)));
    // The text folded as the statement runs, and the stored folded text, find the same.
    const QString pattern = db::Dialect::searchPattern(typed);
    // One condition folds case as the statement runs, the other compares with the stored folded
    // column; both must find the same names.
    for (const db::Condition &match : {c.dialect().likeIgnoringCase(QStringLiteral("last_name"), pattern),
                                       c.dialect().likeFolded(QStringLiteral("last_name_folded"), pattern)}) {
        db::Query q = c.select(QStringLiteral("SELECT last_name FROM players WHERE ") + match.sql, match.params);
        QStringList names;
        while (q.next())
            names << q.text(QStringLiteral("last_name"));
        names.sort();  // by code point: the engines' orders of accented names differ
        QCOMPARE(names, found);
    }
}

// The searches of the register stay index-backed with their case folding.
void TestDatabaseLayer::searchesUseTheirIndexes()
{
    TestDatabase database;
    // The full schema adds the folded columns and their indexes.
    testsupport::UpgradeToFullSchema(database);
    db::Connection c = database.connect();
    if (c.engine() == db::Engine::PostgreSQL)
        c.execUnprepared(QStringLiteral("SET enable_seqscan = off"));  // a table this small would be read whole
    // QueryPlan returns the engine's plan for the statement, as text.
    const auto plan = [&](const QString &where, const QVariantList &values) {
        return testsupport::QueryPlan(c, QStringLiteral("SELECT id FROM players WHERE ") + where, values);
    };
    const db::Condition prefix = c.dialect().likeFolded(QStringLiteral("last_name_folded"), QStringLiteral("Öz%"));
    // The plan must name the index on the folded last name; on failure the plan is printed.
    QVERIFY2(plan(prefix.sql, prefix.params).contains(QStringLiteral("players_last_name_folded")),
             qPrintable(plan(prefix.sql, prefix.params)));
    // The equality on the folded nickname must likewise use its index.
    const db::Condition equal = db::Dialect::equalsFolded(QStringLiteral("nickname_folded"), QStringLiteral("Émile"));
    QVERIFY2(plan(equal.sql, equal.params).contains(QStringLiteral("players_nickname_folded")),
             qPrintable(plan(equal.sql, equal.params)));
}

void TestDatabaseLayer::valueOfDigits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");  // null: Null
    QTest::newRow("digits") << "42" << "42";
    // Leading zeros are dropped: "007" gives "7".
    QTest::newRow("leading zeros") << "007" << "7";
    // All zeros give an empty text, not Null.
    QTest::newRow("zeros") << "000" << "";
    // Twenty-eight characters with three leading zeros give 25 digits, more than a 64-bit integer
    // holds, so the value stays text.
    QTest::newRow("twenty-five digits") << "0001234567890123456789012345" << "1234567890123456789012345";
    QTest::newRow("empty") << "" << QString();
    // Any character that is not a digit, a blank, sign or decimal point included, gives Null.
    QTest::newRow("letter after digits") << "12a" << QString();
    QTest::newRow("blank before digits") << " 12" << QString();
    QTest::newRow("sign") << "-12" << QString();
    QTest::newRow("decimal point") << "1.5" << QString();
}

// The expression in SQL and the value bound against it agree.
void TestDatabaseLayer::valueOfDigits()
{
    QFETCH(QString, text);
    QFETCH(QString, value);
    TestDatabase database;
    db::Connection c = database.connect();
    testsupport::Fixture(c).insert(QStringLiteral("players"), db::Row().set(QStringLiteral("player_number"), text));
    // digitsValue gives the SQL expression for the column; DigitsValue below does the same in C++,
    // and both must give the row's value.
    const QVariant found = c.scalar(QStringLiteral("SELECT %1 FROM players").arg(c.dialect().digitsValue(QStringLiteral("player_number"))));
    QCOMPARE(found.isNull(), value.isNull());
    QCOMPARE(found.toString(), value);
    // Null and empty are told apart, so "000" and "" are not confused.
    QCOMPARE(db::DigitsValue(text).isNull(), value.isNull());
    QCOMPARE(db::DigitsValue(text), value);
}

void TestDatabaseLayer::equalIgnoringCase()
{
    TestDatabase database;
    db::Connection c = database.connect();
    for (const char *name : {"D'Arcy", "d_arcy", "Darcy", "émile", "ÖZİL"})
        testsupport::Fixture(c).insert(QStringLiteral("players"), db::Row().set(QStringLiteral("nickname"), QString::fromUtf8(name)));
    // The condition takes the typed text as a bound value.
    const QString sql = QStringLiteral("SELECT count(*) FROM players WHERE ") +
                        c.dialect().equalsIgnoringCase(QStringLiteral("nickname"));
    // As the statement folds the text, and by the stored folded text.
    const auto count = [&](const QString &typed) {
        const db::Condition stored = db::Dialect::equalsFolded(QStringLiteral("nickname_folded"), typed);
        const int folded = c.scalar(QStringLiteral("SELECT count(*) FROM players WHERE ") + stored.sql, stored.params).toInt();
        const int found = c.scalar(sql, {typed}).toInt();
        // Returns -1 when the two ways disagree, so one compare checks both.
        return found == folded ? found : -1;
    };
    // Case differences are ignored: "d'ARCY" finds D'Arcy.
    QCOMPARE(count(QStringLiteral("d'ARCY")), 1);
    QCOMPARE(count(QStringLiteral("D_ARCY")), 1);  // no pattern: "_" is itself
    // Equality, not prefix: "Darc" finds nothing.
    QCOMPARE(count(QStringLiteral("Darc")), 0);
    // "Émile" finds émile by case alone.
    QCOMPARE(count(QStringLiteral("Émile")), 1);
    QCOMPARE(count(QStringLiteral("Emile")), 0);  // an accent is a letter of its own
}

void TestDatabaseLayer::moneySumsAreExact()
{
    TestDatabase database;
    db::Connection c = database.connect();
    // Ten credits of 0.1 each.
    for (int i = 0; i < 10; ++i)
        testsupport::Fixture(c).insert(QStringLiteral("banking"), db::Row().set(QStringLiteral("credit"), *Currency::parse(QStringLiteral("0.1"))));
    // The sum is read as whole ticks, so the ten credits add to exactly 1, with no binary
    // rounding.
    const Currency sum = Currency::fromTicks(c.scalar(QStringLiteral("SELECT SUM(credit) FROM banking")).toLongLong());
    QCOMPARE(sum, Currency::fromWhole(1));
}

void TestDatabaseLayer::missingColumnIsAnError()
{
    TestDatabase database;
    db::Connection c = database.connect();
    db::Query q = c.select(QStringLiteral("SELECT * FROM config"));
    QVERIFY(q.next());
    // hasColumn tells a missing column apart, while value() throws for it.
    QVERIFY(!q.hasColumn(QStringLiteral("no_such_column")));
    QVERIFY_THROWS_EXCEPTION(db::DbError, q.value(QStringLiteral("no_such_column")));
}

// Expands to main(), running the test class without a GUI application.
QTEST_GUILESS_MAIN(TestDatabaseLayer)
// A failure names the file or server, says what is wrong in plain words, and keeps the engine's
// own text after it.
void TestDatabaseLayer::failuresSayWhatIsWrong()
{
    testsupport::TestDatabase database;
    QList<QPair<db::ConnectionSettings, QString>> cases;  // where, what the message must say
    db::ConnectionSettings where = database.settings();
    // SQLite fails on a missing file, a file that is not a database and a damaged one; PostgreSQL
    // on an unreachable port and a database never created.
    if (database.engine() == db::Engine::SQLite) {
        where.database = database.folder() + QStringLiteral("/none.mdb");
        cases.append({where, QStringLiteral("could not be found or opened")});

        where.database = database.folder() + QStringLiteral("/notes.mdb");
        QFile notes(where.database);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        // The text is repeated 100 times, so the file is far longer than a database header.
        notes.write(QByteArray("These are the floor manager's notes, not a database.\n").repeated(100));
        notes.close();
        cases.append({where, QStringLiteral("is not a database")});

        where.database = database.folder() + QStringLiteral("/damaged.mdb");
        {
            // 200 rows of 200 characters fill pages past the first 4096 bytes; the block closes
            // the file before it is damaged.
            db::Connection made = db::Connection::createSqliteFile(where.database);
            testsupport::Fixture(made).execUnprepared(QStringLiteral("CREATE TABLE players (id INTEGER PRIMARY KEY, name TEXT)"));
            for (int i = 0; i < 200; ++i)
                testsupport::Fixture(made).insert(QStringLiteral("players"), db::Row().set(QStringLiteral("name"), QString(200, u'x')));
        }
        QFile damaged(where.database);
        QVERIFY(damaged.open(QIODevice::ReadWrite));
        QVERIFY(damaged.seek(4096));  // past the catalogue's page: the table's pages are overwritten
        // Every byte from 4096 to the end is overwritten with 0xff.
        damaged.write(QByteArray(int(damaged.size() - 4096), '\xff'));
        damaged.close();
        cases.append({where, QStringLiteral("is damaged")});
    } else {
        where.host = QStringLiteral("127.0.0.1");
        where.port = 1;
        // Port 1 on the local host is expected to refuse the connection.
        cases.append({where, QStringLiteral("could not be reached")});
        where = database.settings();
        where.database = QStringLiteral("kivor_never_made");
        // A database name that was never created on the server.
        cases.append({where, QStringLiteral("does not exist on the server")});
    }
    // Opening the database or the first read must throw for each case.
    for (const auto &[settings, said] : cases) {
        try {
            db::Connection c(settings);
            c.scalar(QStringLiteral("SELECT count(*) FROM players"));
            QFAIL(qPrintable(settings.database + QStringLiteral(" opened")));
        } catch (const db::DbError &error) {
            // The plain words must be in the description; on failure it is printed.
            QVERIFY2(error.description().contains(said), qPrintable(error.description()));
            // What the engine itself said ends the description, without the severity and the driver's
            // lines after it. A server that refused the connection said nothing: nothing is quoted,
            // the client library's account of the connection least of all.
            const QString message = error.driverText().section(u'\n', 0, 0).section(QStringLiteral(":  "), -1);
            // Only the refused connection's case is on port 1.
            if (settings.port == 1)
                QVERIFY2(!error.description().contains(QStringLiteral("said")), qPrintable(error.description()));
            else
                QVERIFY2(error.description().endsWith(message), qPrintable(error.description()));
            // what() carries the driver's text, not the description.
            QCOMPARE(QString::fromStdString(error.what()), error.driverText());
        }
    }
}

// Reads share one kept connection per thread; a read nested in another's unread rows gets one of
// its own; the kept connection follows the settings, and a broken one fails once and is renewed.
void TestDatabaseLayer::readConnectionIsKeptAndRenewed()
{
    TestDatabase database;
    const QString count = QStringLiteral("SELECT count(*) FROM players");
    for (const char *name : {"Ann", "Bob"})
        testsupport::Fixture(database.connect()).insert(QStringLiteral("players"), db::Row().set(QStringLiteral("first_name"), QString::fromLatin1(name)));
    // ReadConnection returns the same kept connection on repeated calls from one thread.
    db::Connection &kept = db::ReadConnection();
    QCOMPARE(&db::ReadConnection(), &kept);
    {
        // While outer's rows are unread, the kept connection is busy.
        db::Query outer = kept.select(QStringLiteral("SELECT first_name FROM players ORDER BY id"));
        QVERIFY(outer.next());
        // A read nested inside another's unread rows gets a different connection.
        db::Connection &nested = db::ReadConnection();
        QVERIFY(&nested != &kept);
        QCOMPARE(nested.scalar(count).toInt(), 2);
        // The nested read did not disturb the outer rows: Bob comes next.
        QVERIFY(outer.next());
        QCOMPARE(outer.text(QStringLiteral("first_name")), QStringLiteral("Bob"));
        QVERIFY(!outer.next());
        QCOMPARE(&db::ReadConnection(), &kept);  // read to its end, the first is free again
    }

    TestDatabase other;  // the settings now name another database
    // The kept connection follows the changed settings, so the count is 0 in the empty database.
    QCOMPARE(db::ReadConnection().scalar(count).toInt(), 0);
    db::ConnectionString = database.settings();
    // Naming the first database again brings its two players back.
    QCOMPARE(db::ReadConnection().scalar(count).toInt(), 2);

    if (database.engine() == db::Engine::PostgreSQL) {
        // The server ends the kept connection's session (a restart): the next read answers at once.
        db::Connection admin = database.connect();
        db::Connection &kept = db::ReadConnection();
        QCOMPARE(kept.scalar(count).toInt(), 2);
        // Ends every session on the database except admin's.
        testsupport::EndOtherSessions(admin);
        // The read goes through on a session opened in place, on the same connection object.
        QCOMPARE(kept.scalar(count).toInt(), 2);
        QCOMPARE(&db::ReadConnection(), &kept);

        // While no session can be opened, each read fails once; then a fresh kept connection reads,
        // and the failed one, still held, opens a session again.
        AllowConnections(database, false);
        testsupport::EndOtherSessions(admin);
        // While no session can open, each read on the kept connection throws.
        QVERIFY_THROWS_EXCEPTION(db::DbError, kept.scalar(count));
        QVERIFY_THROWS_EXCEPTION(db::DbError, kept.scalar(count));
        AllowConnections(database, true);
        // Once sessions are allowed again, ReadConnection hands out another connection than the
        // failed one.
        db::Connection &renewed = db::ReadConnection();
        QVERIFY(&renewed != &kept);
        QCOMPARE(renewed.scalar(count).toInt(), 2);
        // The failed connection, still held, opens a session and reads again.
        QCOMPARE(kept.scalar(count).toInt(), 2);
    }
}

// Statements kept by the connection answer right for new values, one still being read is not run
// again under its reader, and on PostgreSQL a table changed by another connection is planned afresh.
void TestDatabaseLayer::keptStatementsStayRight()
{
    TestDatabase database;
    db::Connection c = database.connect();
    QMap<QString, qint64> ids;
    for (const char *name : {"Ann", "Bob", "Cid"})
        ids.insert(QString::fromLatin1(name),
                   testsupport::Fixture(c).insert(QStringLiteral("players"), db::Row().set(QStringLiteral("first_name"), QString::fromLatin1(name))));
    const QString byName = QStringLiteral("SELECT id FROM players WHERE first_name = ?");
    // The second round runs the kept statement with each name again and must find the same ids.
    for (int round = 0; round < 2; ++round) {
        for (auto it = ids.cbegin(); it != ids.cend(); ++it)
            QCOMPARE(c.scalar(byName, {it.key()}).toLongLong(), it.value());
    }
    // A query with no row gives an invalid QVariant.
    QVERIFY(!c.scalar(byName, {QStringLiteral("Nobody")}).isValid());
    const QString rename = QStringLiteral("UPDATE players SET last_name = ? WHERE first_name = ?");
    QCOMPARE(testsupport::Fixture(c).exec(rename, {QStringLiteral("Leeds"), QStringLiteral("Ann")}), 1);
    // The kept update matching no row reports 0.
    QCOMPARE(testsupport::Fixture(c).exec(rename, {QStringLiteral("York"), QStringLiteral("Nobody")}), 0);

    const QString all = QStringLiteral("SELECT first_name FROM players ORDER BY id");
    db::Query outer = c.select(all);
    QStringList first;
    while (outer.next())
        first << outer.text(QStringLiteral("first_name"));
    db::Query again = c.select(all);  // the first is still held: this one runs apart from it
    QStringList second;
    while (again.next())
        second << again.text(QStringLiteral("first_name"));
    // Both reads give the same three names in id order.
    QCOMPARE(second, first);
    QCOMPARE(first, QStringList({QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cid")}));

    if (database.engine() == db::Engine::PostgreSQL) {
        // PostgreSQL only: a table whose shape another connection changes.
        testsupport::Fixture(c).execUnprepared(QStringLiteral("CREATE TABLE kept (id INTEGER, a TEXT)"));
        testsupport::Fixture(c).exec(QStringLiteral("INSERT INTO kept (id, a) VALUES (?, ?)"), {1, QStringLiteral("x")});
        const QString row = QStringLiteral("SELECT * FROM kept WHERE id = ?");
        {
            // The block lets go of the first query before the table changes.
            db::Query before = c.select(row, {1});
            QVERIFY(before.next());
            QCOMPARE(before.columns(), QStringList({QStringLiteral("id"), QStringLiteral("a")}));
        }
        // Another connection adds column b to the table.
        testsupport::Fixture(database.connect()).execUnprepared(QStringLiteral("ALTER TABLE kept ADD COLUMN b TEXT"));
        db::Query changed = c.select(row, {1});
        QVERIFY(changed.next());
        // The same statement text on c now returns the new column too.
        QCOMPARE(changed.columns(), QStringList({QStringLiteral("id"), QStringLiteral("a"), QStringLiteral("b")}));
    }
}

// PostgreSQL: after the server ended a session (a restart), a call outside a transaction goes
// through on a session opened in place and set up as a new one's; inside a transaction, at its end
// and for a write nothing is run again: the call fails, once, and the next goes through.
void TestDatabaseLayer::sessionEndedByTheServer_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("goesThrough");
    QTest::addColumn<int>("players");
    // A kept read goes through after the session ends; no player was added.
    QTest::newRow("kept read") << "kept read" << true << 0;
    QTest::newRow("write session's begin") << "write session's begin" << true << 0;
    // Both before and after add a player, and both go through: 2 players.
    QTest::newRow("read-only begin after a fixture's write") << "read-only begin after a fixture's write" << true << 2;
    // A read inside a transaction, a commit and a rollback each fail once, with nothing run again.
    QTest::newRow("read in a transaction") << "read in a transaction" << false << 0;
    QTest::newRow("commit") << "commit" << false << 0;
    QTest::newRow("rollback") << "rollback" << false << 0;
    // The second write fails, so only the first player is kept.
    QTest::newRow("write outside a transaction") << "write outside a transaction" << false << 1;
}

void TestDatabaseLayer::sessionEndedByTheServer()
{
    QFETCH(QString, step);
    QFETCH(bool, goesThrough);
    QFETCH(int, players);
    TestDatabase database;
    if (database.engine() != db::Engine::PostgreSQL)
        QSKIP("a file has no server to end its sessions");
    db::Connection admin = database.connect();
    db::Connection c = database.connect();
    // The step is looked up by the row's name.
    const SessionStep &s = SessionSteps()[step];
    s.before(c);
    // Ends c's session on the server.
    testsupport::EndOtherSessions(admin);
    if (goesThrough) {
        s.after(c);
    } else {
        QVERIFY_THROWS_EXCEPTION(db::DbError, s.after(c));
        // After a failure the callers' rollback can throw too, as the transaction ended with its
        // session.
        try {
            if (c.inTransaction())
                c.rollback();
        } catch (const db::DbError &) {
            // As the callers' rollbacks: the transaction ended with its session.
        }
    }
    QVERIFY(!c.inTransaction());
    // The connection is set up as a new one: read-only by default, with jit off.
    QCOMPARE(Setting(c, QStringLiteral("default_transaction_read_only")), QStringLiteral("on"));
    QCOMPARE(Setting(c, QStringLiteral("jit")), QStringLiteral("off"));
    // The player count shows which writes went through.
    QCOMPARE(c.scalar(PlayerCount).toInt(), players);
}

// The words for an ended session; %1 is filled with the server's host:port.
const QString EndedSession = QStringLiteral(
    "The database server %1 ended this workstation's session: the server is stopping or restarting, or the session "
    "was ended on the server. Please try again in a moment.");

void TestDatabaseLayer::lostConnectionIsToldInWords_data()
{
    QTest::addColumn<QString>("how");   // ended, ended and read again, crashed (the driver's text), shutting down
    QTest::addColumn<QString>("told");  // the program's words, %1 the server
    QTest::addColumn<QString>("said");  // the server's, at the end; none where it said nothing
    QTest::addColumn<bool>("sessionLost");

    // The first read after the server ended the session quotes the server's reason.
    QTest::newRow("a session the server ended")
        << "ended" << EndedSession << "terminating connection due to administrator command" << true;
    // A second read finds the connection closed; the server said nothing there, so the description
    // is compared whole.
    QTest::newRow("the ended session, found closed")
        << "ended and read again"
        << "The connection to the database server %1 was lost. Check that the server is running and that this "
           "workstation can reach it, then try again."
        << "" << true;
    // A crash of another server process gives the same words as an ended session, with both server
    // lines quoted.
    QTest::newRow("a session ended by another's crash")
        << "crashed" << EndedSession
        << "terminating connection because of crash of another server process\nThe postmaster has commanded this "
           "server process to roll back the current transaction and exit." << true;
    // The proxy answers as a server that is shutting down; no session was open, so none is lost.
    QTest::newRow("a server that takes no connections")
        << "shutting down"
        << "The database server %1 is shutting down, starting up or recovering, and takes no connections just now. "
           "Please try again in a moment."
        << "the database system is shutting down" << false;
}

// PostgreSQL: a session the server ended, or a server that takes no connections, is told in words
// true of a restart as of a session ended alone, with what the server said and nothing of the
// driver's; a connection found closed, where the server said nothing, quotes nothing.
void TestDatabaseLayer::lostConnectionIsToldInWords()
{
    QFETCH(QString, how);
    QFETCH(QString, told);
    QFETCH(QString, said);
    QFETCH(bool, sessionLost);
    TestDatabase database;
    if (database.engine() != db::Engine::PostgreSQL)
        QSKIP("a file has no server to lose");
    db::ConnectionSettings where = database.settings();
    // A proxy is placed only for the shutting-down row.
    std::optional<testsupport::PostgresProxy> proxy;
    if (how == QLatin1String("shutting down")) {
        proxy.emplace(database.settings());
        proxy->admit(testsupport::PostgresProxy::Admit::ShuttingDown);
        where = proxy->settings();
    }
    const auto failure = [&]() -> db::DbError {
        // The crash is not caused: the DbError is built from the driver's text and the code 57P02,
        // and about() names the server.
        if (how == QLatin1String("crashed"))
            return db::DbError(
                       QStringLiteral("FATAL:  terminating connection because of crash of another server process\n"
                                      "DETAIL:  The postmaster has commanded this server process to roll back the "
                                      "current transaction and exit.\nHINT:  In a moment you should be able to "
                                      "reconnect to the database and repeat your command.\nserver closed the "
                                      "connection unexpectedly\n\tThis probably means the server terminated "
                                      "abnormally"),
                       QStringLiteral("57P02"))
                .about(where);
        try {
            if (proxy) {
                // The proxy refuses, so constructing the connection throws.
                db::Connection refused(where);
            } else {
                db::Connection admin = database.connect();
                db::Connection c = database.connect();
                // The session is ended while c is inside a transaction.
                c.begin();
                testsupport::EndOtherSessions(admin);
                if (how == QLatin1String("ended and read again")) {
                    try {
                        c.scalar(PlayerCount);
                    } catch (const db::DbError &) {
                        // the first failure is the row before
                    }
                }
                c.scalar(PlayerCount);
            }
        } catch (const db::DbError &error) {
            return error;
        }
        // A description that matches no row's words, so the compares below fail.
        return db::DbError(QStringLiteral("nothing failed"));
    };
    const db::DbError error = failure();
    // The server is named as host:port, the same as in %1.
    const QString server = where.host + QStringLiteral(":%1").arg(where.port);
    const QString description = error.description();
    if (said.isEmpty()) {
        QCOMPARE(description, told.arg(server));
    } else {
        // The program's words come first, then a blank line and the server's words after "The
        // database said: ".
        QVERIFY2(description.startsWith(told.arg(server) + QStringLiteral("\n\nThe database said: ")),
                 qPrintable(description));
        QVERIFY2(description.endsWith(said), qPrintable(description));
    }
    // Every row counts as the server being out of reach; only an open session can be lost.
    QVERIFY(error.isServerUnreachable());
    QCOMPARE(error.isSessionLost(), sessionLost);
}

void TestDatabaseLayer::serverIsQuotedByMessageAndDetail_data()
{
    QTest::addColumn<QString>("language");  // the server's messages'; empty for its own default, English
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("said");

    const QString twoLineDetail =
        QStringLiteral("DO $$ BEGIN RAISE EXCEPTION 'refused' USING DETAIL = E'first\\nsecond', HINT = 'a hint'; END $$");
    const QString duplicateKey =
        QStringLiteral("DO $$ BEGIN CREATE TEMP TABLE twice (id int PRIMARY KEY); INSERT INTO twice VALUES (1), (1); END $$");
    const QString german = QStringLiteral("de_DE.UTF-8");
    // The prepared statement's text and where the mistake stood are left out.
    QTest::newRow("a prepared statement's mistake, without the statement")
        << QString() << "SELECT nosuch\n  FROM players" << "column \"nosuch\" does not exist";
    // The context, which quotes the statement of several lines, is left out.
    QTest::newRow("a statement of several lines in the context")
        << QString() << "DO $$ BEGIN PERFORM 1\n  / 0\n  + count(*) FROM players; END $$" << "division by zero";
    // Both lines of the detail are kept; the hint is left out.
    QTest::newRow("a detail of two lines, without the hint and the context")
        << QString() << twoLineDetail << "refused\nfirst\nsecond";
    // The detail naming the duplicated key follows the message on its own line.
    QTest::newRow("a key stored twice, with its detail")
        << QString() << duplicateKey
        << "duplicate key value violates unique constraint \"twice_pkey\"\nKey (id)=(1) already exists.";
    // With German messages the server's own words are quoted unchanged.
    QTest::newRow("a server speaking German: a prepared statement's mistake")
        << german << "SELECT nosuch\n  FROM players" << "Spalte »nosuch« existiert nicht";
    QTest::newRow("a server speaking German: a detail of two lines")
        << german << twoLineDetail << "refused\nfirst\nsecond";
    QTest::newRow("a server speaking German: a key stored twice, with its detail")
        << german << duplicateKey
        << "doppelter Schlüsselwert verletzt Unique-Constraint »twice_pkey«\nSchlüssel »(id)=(1)« existiert bereits.";
}

// PostgreSQL: what the server said is quoted by its message and detail, in whatever language the
// server speaks; its severity, where in the statement it stood, its hints and context, and the
// driver's "(code)" ending are left out.
void TestDatabaseLayer::serverIsQuotedByMessageAndDetail()
{
    QFETCH(QString, language);
    QFETCH(QString, statement);
    QFETCH(QString, said);
    TestDatabase database;
    if (database.engine() != db::Engine::PostgreSQL)
        QSKIP("SQLite's texts are its own words already");
    db::Connection c = database.connect();
    // The test's server runs as a superuser, which may set the session's language.
    if (!language.isEmpty())
        c.execUnprepared(QStringLiteral("SET lc_messages TO '%1'").arg(language));
    try {
        // DO blocks run unprepared through Fixture; the other statements run prepared through
        // scalar.
        if (statement.startsWith(QLatin1String("DO")))
            testsupport::Fixture(c).execUnprepared(statement);
        else
            c.scalar(statement);
        QFAIL("the statement ran");
    } catch (const db::DbError &error) {
        // The description holds only what the server said.
        QCOMPARE(error.description(), said);
    }
}

// PostgreSQL: a change refused as read-only on a connection that holds the write right is the
// server's refusal (a standby takes no writes), an error to report or wait out, not a program's
// fault; without the right it stays the program's fault.
void TestDatabaseLayer::serverThatTakesNoWritesIsAnError()
{
    TestDatabase database;
    if (database.engine() != db::Engine::PostgreSQL)
        QSKIP("the server's refusal of a write");
    db::Connection c = database.connect();
    const QString change = QStringLiteral("UPDATE transactionnumber SET number = 5 WHERE id > 0");
    {
        // The write right lets begin(true) open a writing transaction, which the next line makes
        // read-only on the server.
        db::FixtureWrites writes;
        c.begin(true);
        c.execUnprepared(QStringLiteral("SET TRANSACTION READ ONLY"));
        try {
            c.exec(change);
            QFAIL("the change ran");
        } catch (const db::DbError &error) {
            // 25006 is PostgreSQL's code for a change in a read-only transaction; it comes back as
            // a DbError.
            QCOMPARE(error.nativeCode(), QStringLiteral("25006"));
        }
        // The rollback ends the failed transaction before the write right goes.
        c.rollback();
    }
    // Without the write right the same change throws std::logic_error: a program's fault, not a
    // database error.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, c.exec(change));
}

#include "tst_database.moc"
