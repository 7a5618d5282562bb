#pragma once
// Database tests run on SQLite and, when KIVOR_TEST_PG describes a server, on PostgreSQL too.
// A test class adds the engines as global rows in initTestCase_data() with AddEngineRows(); each
// test then makes a fresh database for the row's engine with TestDatabase.

#include "core/database.h"
#include "core/mMain.h"

#include <QTemporaryDir>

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
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    const mMain::ConnectionSettings &settings() const { return m_settings; }
    db::Connection connect() const { return db::Connection(m_settings); }
    db::Engine engine() const { return m_settings.engine; }

private:
    QTemporaryDir m_folder;
    mMain::ConnectionSettings m_settings;
    QString m_pgName;
};

// The PostgreSQL server of KIVOR_TEST_PG, or none.
std::optional<mMain::ConnectionSettings> PostgresServer();

}  // namespace testsupport
