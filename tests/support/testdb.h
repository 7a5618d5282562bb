#pragma once
// Database tests run on SQLite and, when KIVOR_TEST_PG describes a server, on PostgreSQL too.
// A test class adds the engines as global rows in initTestCase_data() with AddEngineRows(); each
// test then makes a fresh database for the row's engine with TestDatabase.

#include "core/database.h"
#include "core/mMain.h"

#include <QTemporaryDir>

#include <functional>

namespace testsupport {

// Global QtTest rows "sqlite" and, when a server is configured, "postgres" (column "engine").
void AddEngineRows();
// The engine of the running global row.
db::Engine CurrentEngine();

class TestDatabase {
public:
    // A new, empty database of the current engine; with base tables unless told otherwise.
    // mMain::ConnectionString points at it while the object lives.
    explicit TestDatabase(bool withBaseTables = true);
    // The same outside a QtTest row (workers, benchmarks).
    TestDatabase(db::Engine engine, bool withBaseTables);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    const mMain::ConnectionSettings &settings() const { return m_settings; }
    db::Connection connect() const { return db::Connection(m_settings); }
    db::Engine engine() const { return m_settings.engine; }
    // Settings of the same engine that reach no database (a file in a missing folder, a catalogue
    // that does not exist).
    mMain::ConnectionSettings unreachable() const;
    // A temporary folder that lives as long as the database.
    QString folder() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    mMain::ConnectionSettings m_settings;
    QString m_pgName;
};

// Brings the database to the full schema with the start-up's upgrade, as at a first start; the
// data-sync folders go into the database's temporary folder.
void UpgradeToFullSchema(const TestDatabase &database);

// Runs a benchmark on a new database with base tables of each engine: SQLite, then PostgreSQL when
// KIVOR_TEST_PG describes a server. The name is the engine's, for the figures printed.
void OnEachEngine(const std::function<void(const char *name, const TestDatabase &database)> &run);

// The PostgreSQL server of KIVOR_TEST_PG, or none.
std::optional<mMain::ConnectionSettings> PostgresServer();

}  // namespace testsupport
