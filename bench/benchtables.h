#pragma once
// What the benchmarks of the seating screens share: a fresh database with a director logged in,
// and a generated tournament of 600 tables of 10 seats.

#include "support/benchfigures.h"
#include "support/testdb.h"

#include "database/configsettings.h"
#include "seating/tablerow.h"
#include "values/mMain.h"

#include <QApplication>
#include <QList>

#include <algorithm>
#include <memory>

namespace benchtables {

constexpr int Runs = 9;
constexpr int Tables = 600;
constexpr int Seats = 10;

// A database of the engine at the full schema, the shared variables reset and pointing at it, a
// director logged in.
inline std::unique_ptr<testsupport::TestDatabase> StartDatabase(db::Engine engine)
{
    auto database = std::make_unique<testsupport::TestDatabase>(engine, true);
    testsupport::UpgradeToFullSchema(*database);
    const db::ConnectionSettings settings = db::ConnectionString;
    mMain::ResetState();
    db::ConnectionString = settings;
    mMain::AccessLevel = 2;
    return database;
}

// The open tournament "Bench Main Event", today at 18:00, of Tables tables of Seats seats, with the
// further columns given; answers its id. The tables are added by the caller.
inline qint64 AddTournament(db::Connection &c, db::Row columns)
{
    return testsupport::Fixture(c).insert(QStringLiteral("tournament"), columns.set(QStringLiteral("event_name"), QStringLiteral("Bench Main Event"))
                                                       .set(QStringLiteral("date"), QDate::currentDate())
                                                       .set(QStringLiteral("time"), QTime(18, 0))
                                                       .set(QStringLiteral("tables"), Tables)
                                                       .set(QStringLiteral("seats_per_table"), Seats)
                                                       .set(QStringLiteral("closed"), false)
                                                       .set(QStringLiteral("flight_id"), 0));
}

// Table "t" of the tournament, every slot cleared; answers its id.
inline qint64 AddTable(WriteSession &session, qint64 tournamentId, int t)
{
    TableRow table;
    table.name = QString::number(t);
    table.tournamentId = tournamentId;
    table.eventName = QStringLiteral("Bench Main Event");
    table.noOfPlayers = Seats;
    return InsertTable(session, table);
}

// The body of main(): the benchmark offscreen on SQLite and, when KIVOR_TEST_PG describes a server,
// on PostgreSQL.
inline int RunOnEngines(int argc, char *argv[], void (*benchmark)(db::Engine engine, const char *name))
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark(db::Engine::SQLite, "sqlite");
    if (testsupport::PostgresServer())
        benchmark(db::Engine::PostgreSQL, "postgres");
    return 0;
}

}  // namespace benchtables
