#pragma once
// Database tests run on SQLite and, when KIVOR_TEST_PG describes a server, on PostgreSQL too.
// A test class adds the engines as global rows in initTestCase_data() with AddEngineRows(); each
// test then makes a fresh database for the row's engine with TestDatabase.

#include "database/database.h"
#include "database/writelock.h"
#include "values/mMain.h"

#include <QTemporaryDir>

#include <functional>
#include <stdexcept>
#include <type_traits>

namespace testsupport {

// Global QtTest rows "sqlite" and, when a server is configured, "postgres" (column "engine").
void AddEngineRows();
// The engine of the running global row.
db::Engine CurrentEngine();

class TestDatabase {
public:
    // A new, empty database of the current engine; with base tables unless told otherwise.
    // db::ConnectionString points at it while the object lives.
    explicit TestDatabase(bool withBaseTables = true);
    // The same outside a QtTest row (workers, benchmarks).
    TestDatabase(db::Engine engine, bool withBaseTables);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    const db::ConnectionSettings &settings() const { return m_settings; }
    db::Connection connect() const { return db::Connection(m_settings); }
    db::Engine engine() const { return m_settings.engine; }
    // Settings of the same engine that reach no database (a file in a missing folder, a server
    // that is away: nothing listens on its port).
    db::ConnectionSettings unreachable() const;
    // A temporary folder that lives as long as the database.
    QString folder() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    db::ConnectionSettings m_settings;
    QString m_pgName;
};

// One fixture statement written straight onto a connection, outside any write session:
// Fixture(c).insert(...). The permission lasts for that statement only, so the code under test
// still finds its own writes refused outside a write session.
class Fixture {
public:
    explicit Fixture(db::Connection &connection) : m_connection(connection) {}
    explicit Fixture(db::Connection &&connection) : m_connection(connection) {}
    int exec(const QString &sql, const QVariantList &params = {}) { return m_connection.exec(sql, params); }
    int execOnEveryRow(const QString &sql, const QVariantList &params = {})
    {
        return m_connection.execOnEveryRow(sql, params);
    }
    qint64 insert(const QString &table, const db::Row &row) { return m_connection.insert(table, row); }
    int update(const QString &table, const db::Row &row, const QString &where, const QVariantList &whereParams = {})
    {
        return m_connection.update(table, row, where, whereParams);
    }
    int updateEveryRow(const QString &table, const db::Row &row) { return m_connection.updateEveryRow(table, row); }
    // A table or index made, altered or dropped for the test.
    void execUnprepared(const QString &sql) { m_connection.execUnprepared(sql); }

private:
    db::FixtureWrites m_permission;
    db::Connection &m_connection;
};

// Fixture rows laid out by the program's own write helpers (a table, a seat), which take a write
// session: runs write in one of the current database, commits, and answers what write answers.
template <typename Write>
auto InWriteSession(Write &&write)
{
    WriteSession session;
    if (!LockDatabase(session, true, LockWait::TryOnce))
        throw std::runtime_error("The fixture's write session found the lock held.");
    if constexpr (std::is_void_v<decltype(write(session))>) {
        write(session);
        session.commit();
    } else {
        auto answer = write(session);
        session.commit();
        return answer;
    }
}

// Sends the program's connections through a test proxy (its settings given), the kept write
// connection included, so that a dropped COMMIT meets it; a connection's open, and with it a
// look-up of a lost COMMIT, waits the seconds given.
inline void ConnectThroughProxy(const db::ConnectionSettings &proxied, int lookUpSeconds = 1)
{
    db::ConnectionString = proxied;
    db::ConnectionString.connectTimeout = lookUpSeconds;
    InWriteSession([](WriteSession &) {});
}

// Brings the database to the full schema with the start-up's upgrade, as at a first start; the
// data-sync folders go into the database's temporary folder.
void UpgradeToFullSchema(const TestDatabase &database);

// Runs a benchmark on a new database with base tables of each engine: SQLite, then PostgreSQL when
// KIVOR_TEST_PG describes a server. The name is the engine's, for the figures printed.
void OnEachEngine(const std::function<void(const char *name, const TestDatabase &database)> &run);

// The engine's plan of a SELECT, its lines joined, for tests that a statement reads an index.
// PostgreSQL cannot prepare an EXPLAIN: there the values stand quoted in the statement's text.
QString QueryPlan(db::Connection &connection, QString select, const QVariantList &values);

// PostgreSQL: the server ends every session on the connection's database but the connection's
// own, as a restart of the server does, and answers again at once.
void EndOtherSessions(db::Connection &connection);

// PostgreSQL: a trigger on the table ends its own session, as a restart of the server would in the
// middle of a write, the first times times that an INSERT or UPDATE of a row meets the condition (SQL
// on NEW). A sequence counts them, as a rollback does not undo it.
void EndOwnSessionOn(db::Connection &connection, const QString &table, int times,
                     const QString &condition = QStringLiteral("true"));

// The PostgreSQL server of KIVOR_TEST_PG, or none. Its connections wait two minutes to open: no
// test fails because a busy server took its time; a test of the program's bound sets its own.
std::optional<db::ConnectionSettings> PostgresServer();

}  // namespace testsupport
