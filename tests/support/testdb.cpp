/*
 * Sets up throwaway databases for tests on SQLite, or on the PostgreSQL server that KIVOR_TEST_PG
 * describes, plus helpers that inspect or disrupt them. PostgresServer parses that variable.
 * AddEngineRows and CurrentEngine turn its presence into QtTest global rows and back. TestDatabase
 * builds a database for a row's engine and points the process-wide db::ConnectionString at it. On
 * destruction it closes the kept connections before dropping a PostgreSQL database.
 */
#include "support/testdb.h"

#include "database/schema.h"
#include "database/upgrade.h"
#include "database/writelock.h"
#include "formkit/dialogs.h"
#include "values/passwords.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace testsupport {

namespace {
// Numbers each PostgreSQL database this process makes, so TestDatabase objects alive together or
// made in turn get distinct names; atomic so concurrent constructions never share a number.
QAtomicInt databaseCounter;
// How long a test's connection may take to open: a loaded machine or a slow network may keep it
// waiting longer than the program's bound, and no test fails for that.
constexpr int ConnectTimeoutSeconds = 120;
// Every new database stores the master password's hash: at the program's rounds that costs a
// test program more processor time than its cases on a loaded machine.
const bool quickHashes = (PasswordHashRounds() = 1, true);
}

QString QueryPlan(db::Connection &connection, QString select, const QVariantList &values)
{
    QSqlQuery rows(connection.database());
    if (connection.engine() == db::Engine::SQLite) {
        rows.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + select);
        for (const QVariant &value : values)
            rows.addBindValue(value);
        rows.exec();
    } else {
        // Values fill the '?' marks from left to right as quoted text: "SELECT * FROM t WHERE a =
        // ? AND b = ?" with 5 and "x" becomes "... a = '5' AND b = 'x'".
        for (const QVariant &value : values)
            select.replace(select.indexOf(u'?'), 1, u'\'' + value.toString() + u'\'');
        rows.exec(QStringLiteral("EXPLAIN ") + select);
    }
    QStringList lines;
    // Every column of every plan row becomes its own line, so one SQLite plan row gives several
    // lines.
    while (rows.next())
        for (int column = 0; column < rows.record().count(); ++column)
            lines << rows.value(column).toString();
    return lines.join(u'\n');
}

void EndOtherSessions(db::Connection &connection)
{
    // Each session is waited for until it has ended, so that no statement after this one meets it.
    connection.execUnprepared(QStringLiteral("SELECT count(pg_terminate_backend(pid, 120000)) FROM pg_stat_activity "
                                             "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
}

void EndOwnSessionOn(db::Connection &connection, const QString &table, int times, const QString &condition)
{
    // The sequence, function and trigger are DDL, written through a Fixture so the connection may
    // make them outside a write session.
    Fixture fixture(connection);
    fixture.execUnprepared(QStringLiteral("CREATE SEQUENCE sessions_ended"));
    // The condition is pasted into the function's text, so it may use NEW's columns; with times 2
    // the first two matching rows end the session and the third, drawing 3 from the sequence, is
    // written.
    fixture.execUnprepared(QStringLiteral("CREATE FUNCTION end_own_session() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                          "BEGIN IF (%1) AND nextval('sessions_ended') <= %2 THEN "
                                          "PERFORM pg_terminate_backend(pg_backend_pid()); END IF; RETURN NEW; END $$")
                               .arg(condition)
                               .arg(times));
    // BEFORE, so the ended session has stored nothing of that row; RETURN NEW lets every other row
    // through unchanged.
    fixture.execUnprepared(QStringLiteral("CREATE TRIGGER end_own_session BEFORE INSERT OR UPDATE ON \"%1\" "
                                          "FOR EACH ROW EXECUTE FUNCTION end_own_session()")
                               .arg(table));
}

std::optional<db::ConnectionSettings> PostgresServer()
{
    const QString description = qEnvironmentVariable("KIVOR_TEST_PG");
    // An unset or blank variable means no server, and PostgreSQL rows and databases are then
    // skipped.
    if (description.trimmed().isEmpty())
        return std::nullopt;
    db::ConnectionSettings s;
    s.engine = db::Engine::PostgreSQL;
    s.database = QStringLiteral("postgres");
    s.connectTimeout = ConnectTimeoutSeconds;
    // Space-separated key=value words: "host=db port=5433 password=a=b" gives host db, port 5433
    // and password a=b, since only the first '=' splits; unknown keys are ignored and a
    // non-numeric port becomes 0.
    for (const QString &part : description.split(u' ', Qt::SkipEmptyParts)) {
        const QString key = part.section(u'=', 0, 0);
        const QString value = part.section(u'=', 1);
        if (key == QLatin1String("host"))
            s.host = value;
        else if (key == QLatin1String("port"))
            s.port = value.toInt();
        else if (key == QLatin1String("user"))
            s.userName = value;
        else if (key == QLatin1String("password"))
            s.password = value;
        else if (key == QLatin1String("dbname"))
            s.database = value;
    }
    return s;
}

void AddEngineRows()
{
    QTest::addColumn<QString>("engine");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    if (PostgresServer())
        QTest::newRow("postgres") << QStringLiteral("postgres");
}

db::Engine CurrentEngine()
{
    QFETCH_GLOBAL(QString, engine);
    // Any row value other than "postgres" gives SQLite.
    return engine == QLatin1String("postgres") ? db::Engine::PostgreSQL : db::Engine::SQLite;
}

TestDatabase::TestDatabase(bool withBaseTables) : TestDatabase(CurrentEngine(), withBaseTables) {}

TestDatabase::TestDatabase(db::Engine engine, bool withBaseTables)
{
    // As the program at start-up: the lock's questions go to the dialog layer, which tests script.
    InstallDialogHooks();
    if (engine == db::Engine::SQLite) {
        m_settings.engine = db::Engine::SQLite;
        m_settings.database = m_folder.filePath(QStringLiteral("test.db"));
        db::Connection c = db::Connection::createSqliteFile(m_settings.database);
        c.useWriteAheadLog();
        if (withBaseTables)
            schema::CreateBaseTables(c);
    } else {
        // Precondition: KIVOR_TEST_PG describes a server; the postgres row and OnEachEngine ask
        // for PostgreSQL only then.
        const db::ConnectionSettings server = *PostgresServer();
        // Example: process 4711's third database is kivor_test_4711_2; the process id keeps test
        // programs run side by side apart.
        m_pgName = QStringLiteral("kivor_test_%1_%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(databaseCounter.fetchAndAddRelaxed(1));
        {
            db::Connection admin(server);
            // Drops a same-named database left by an earlier process that had the same id before
            // making the new one.
            testsupport::Fixture(admin).execUnprepared(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_pgName));
            testsupport::Fixture(admin).execUnprepared(QStringLiteral("CREATE DATABASE %1").arg(m_pgName));
        }
        m_settings = server;
        m_settings.database = m_pgName;
        if (withBaseTables) {
            db::Connection c(m_settings);
            schema::CreateBaseTables(c);
        }
    }
    db::ConnectionString = m_settings;
}

TestDatabase::~TestDatabase()
{
    // Kept connections go before the database, so that none frees its statements on a dropped one.
    db::CloseReadConnection();
    CloseKeptWriteConnection();
    // A SQLite database has no name here; its file goes when m_folder is destroyed after this
    // body.
    if (m_pgName.isEmpty())
        return;
    try {
        db::Connection admin(*PostgresServer());
        testsupport::Fixture(admin).execUnprepared(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgName));
    } catch (const db::DbError &) {
        // A database left behind goes with the throwaway server.
    }
}

void OnEachEngine(const std::function<void(const char *name, const TestDatabase &database)> &run)
{
    {
        // Each database is destroyed at the end of its block, so the SQLite one is gone before the
        // PostgreSQL one is made.
        TestDatabase database(db::Engine::SQLite, true);
        run("SQLite", database);
    }
    if (PostgresServer()) {
        TestDatabase database(db::Engine::PostgreSQL, true);
        run("PostgreSQL", database);
    }
}

void UpgradeToFullSchema(const TestDatabase &database)
{
    db::ConnectionString = database.settings();
    mMain::FilePath = database.folder() + QLatin1Char('/');
    mMain::DataVersion.clear();
    UpgradeData();
}

db::ConnectionSettings TestDatabase::unreachable() const
{
    db::ConnectionSettings settings = m_settings;
    if (engine() == db::Engine::SQLite) {
        settings.database = folder() + QStringLiteral("/no such folder/kivor.mdb");
    } else {
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = 1;
    }
    return settings;
}

}  // namespace testsupport
