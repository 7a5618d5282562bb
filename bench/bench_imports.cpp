// The imports at size, on SQLite and, when KIVOR_TEST_PG describes a server, on PostgreSQL, with a
// register of 100,000 players: a player file of 10,000 lines (half of them known players), 10,000
// registrations into a tournament of 1,000 tables, 1,000 results, and the export of the register.
// Each is set against a bare bulk insert of the same rows in one transaction.
//
//     build/test/bench/bench_imports

#include "support/benchfigures.h"
#include "support/testdb.h"

#include "database/wallclock.h"
#include "exchange/playercsv.h"
#include "exchange/tournamentimport.h"
#include "seating/tablerow.h"
#include "values/mMain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace testsupport;

namespace {

// Times the player, registration, result and export paths against bare writes of as many rows in
// one transaction, on a register generated inside the engine. The order of steps matters: the
// player import renames only numbers below 70,000, the registrations then find players from 80,000
// by their generated names, and the results pay players chosen from that registered range. Each
// step prints its time beside its bare write and the ratio of the two.
constexpr int Players = 100000;
constexpr int PlayerLines = 10000;
constexpr int Registrations = 10000;
constexpr int Tables = 1000;
constexpr int SeatsPerTable = 10;
constexpr int Results = 1000;
// The first player registered: the player import renames players below 70,000.
constexpr int FirstRegistered = 80000;

// Player i numbered i and named "First<i> Last<i>" (with the folded texts the name look-ups read),
// with keys spread over 5,000 values.
void fillRegister(db::Connection &c)
{
    const db::FixtureWrites fixture;
    const QString series = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    // Folded columns hold lower-case copies of the number and names; the soundex key repeats every
    // 5,000 players, so each key is shared by 20 players.
    c.execUnprepared(series.arg(Players) +
                     QStringLiteral("INSERT INTO players (player_number, player_number_folded, first_name, "
                                    "first_name_folded, last_name, last_name_folded, soundex, points, fpp_points, "
                                    "total_buyin_to_date, total_prizes_to_date) "
                                    "SELECT CAST(i AS TEXT), CAST(i AS TEXT), 'First' || i, 'first' || i, 'Last' || i, "
                                    "'last' || i, 'K' || (i % 5000), 0, 0, 0, 0 FROM n"));
    // Refreshes planner statistics so the name and number look-ups are planned for 100,000 rows.
    c.execUnprepared(QStringLiteral("ANALYZE"));
}

qint64 addTournament(WriteSession &session)
{
    db::Connection &c = session.connection();
    // The tournament row's table and seat counts match the table rows inserted below, 1,000 tables
    // of 10 seats, room for exactly the 10,000 registrations.
    const qint64 id = c.insert(QStringLiteral("tournament"), db::Row()
                                                                 .set(QStringLiteral("event_name"), QStringLiteral("Main Event"))
                                                                 .set(QStringLiteral("date"), Now().date())
                                                                 .set(QStringLiteral("time"), QTime(19, 0))
                                                                 .set(QStringLiteral("buy_in"), Currency::fromWhole(100))
                                                                 .set(QStringLiteral("admin_fee"), Currency::fromWhole(10))
                                                                 .set(QStringLiteral("other_fee"), Currency())
                                                                 .set(QStringLiteral("tables"), Tables)
                                                                 .set(QStringLiteral("seats_per_table"), SeatsPerTable)
                                                                 .set(QStringLiteral("points"), 10)
                                                                 .set(QStringLiteral("pointstype"), 1)
                                                                 .set(QStringLiteral("closed"), false)
                                                                 .set(QStringLiteral("total_collected"), Currency())
                                                                 .set(QStringLiteral("no_of_entries"), 0));
    // Tables are named T0 to T999, the names the registration lines refer to.
    for (int t = 0; t < Tables; ++t) {
        TableRow table;
        table.name = QStringLiteral("T%1").arg(t);
        table.tournamentId = id;
        table.eventName = QStringLiteral("Main Event");
        table.noOfPlayers = SeatsPerTable;
        InsertTable(session, table);
    }
    // Prize rows for places 1 to 1,000 start with player 0, unassigned, so the results import has
    // a row to fill for each place.
    for (int place = 1; place <= Results; ++place)
        c.insert(QStringLiteral("prizes"), db::Row()
                                               .set(QStringLiteral("tournament_id"), id)
                                               .set(QStringLiteral("place"), place)
                                               .set(QStringLiteral("amount"), Currency::fromWhole(10))
                                               .set(QStringLiteral("player_id"), 0));
    return id;
}

double timed(const std::function<void()> &run)
{
    QElapsedTimer clock;
    clock.start();
    run();
    // Nanoseconds divided by 1e6 keep fractions of a millisecond that elapsed() would drop.
    return clock.nsecsElapsed() / 1e6;
}

// The rows of the same count written with no look-up or check in one transaction: a journal row
// each, and the change of the row it names.
double bareWrite(db::Connection &c, int rows, const QString &type, const std::function<void(int)> &change)
{
    return timed([&] {
        const db::FixtureWrites fixture;  // its transaction writes the rows
        db::Transaction transaction(c);
        for (int i = 0; i < rows; ++i) {
            // An empty change adds only the journal rows.
            if (change)
                change(i);
            // Journal rows take receipt numbers from 1,000,000 + i and name players by id from 1
            // upwards.
            Fixture(c).insert(QStringLiteral("transactions"), db::Row()
                                                         .set(QStringLiteral("transaction_no"), 1000000 + i)
                                                         .set(QStringLiteral("player_id"), i + 1)
                                                         .set(QStringLiteral("type"), type)
                                                         .set(QStringLiteral("amount"), Currency::fromWhole(100)));
        }
        transaction.commit();
    });
}

void report(const char *engine, const char *what, double ms, double bareMs)
{
    // The last figure is the import's time divided by the bare time, so 2.0 means twice as slow.
    std::printf("%-10s %-44s %9.1f ms, bare bulk insert %8.1f ms (%.1f times)\n", engine, what, ms, bareMs, ms / bareMs);
}

void benchmark(const char *engine, const TestDatabase &database)
{
    UpgradeToFullSchema(database);
    db::Connection c = database.connect();
    std::printf("%-10s %d players written in %.1f s\n", engine, Players, timed([&] { fillRegister(c); }) / 1000.0);
    // The access level is set before any import runs and stays set for all of them.
    mMain::AccessLevel = 3;

    // Player import: the odd lines update known players, the even ones add new numbers.
    QStringList lines;
    // Odd lines name known players 1 + i * 7, at most 69,994, below the first registered player;
    // even lines add numbers from 100,001, past the register.
    for (int i = 0; i < PlayerLines; ++i)
        lines << QStringLiteral("%1,ann,lee,1 quay st,harbour,2000,0400,ANN@X.COM,02")
                     .arg(i % 2 ? 1 + i * 7 : Players + 1 + i);
    PlayerImport playerImport;
    playerImport.actor.level = AccessLevel::Administrator;
    const double players = timed([&] { ImportPlayers(playerImport, lines); });
    const double playersBare = timed([&] {
        const db::FixtureWrites fixture;  // its transaction writes the rows
        db::Transaction transaction(c);
        for (int i = 0; i < PlayerLines; ++i) {
            const db::Row row = db::Row()
                                    .set(QStringLiteral("player_number"), QString::number(2 * Players + i))
                                    .set(QStringLiteral("first_name"), QStringLiteral("Ann"))
                                    .set(QStringLiteral("last_name"), QStringLiteral("Lee"))
                                    .set(QStringLiteral("email"), QStringLiteral("ann@x.com"));
            // As in the import, odd rows update by id and even rows insert, so the bare write does
            // one write per line with no look-up.
            if (i % 2)
                Fixture(c).update(QStringLiteral("players"), row, QStringLiteral("id = ?"), {1 + i * 7});
            else
                Fixture(c).insert(QStringLiteral("players"), row);
        }
        transaction.commit();
    });
    report(engine, "player import of 10,000 lines", players, playersBare);

    // Registrations: player 80,000 + i at table i / 10, seat i % 10 + 1 (the player import renamed
    // players up to 70,000 only, so every one of them is still found by name).
    const qint64 tournament = InWriteSession([&](WriteSession &session) { return addTournament(session); });
    // One settings value serves both the registration and the results import.
    const TournamentImportSettings settings{{AccessLevel::Administrator, 1, QStringLiteral("Bench")}, QStringLiteral("Harbour"), true,
                                            Currency::fromWhole(10), Currency::fromTicks(2500)};
    QList<QStringList> registrations;
    for (int i = 0; i < Registrations; ++i) {
        const int player = FirstRegistered + i;
        registrations << QStringList{QStringLiteral("First%1 Last%1").arg(player), QStringLiteral("T%1").arg(i / SeatsPerTable),
                                     QString::number(i % SeatsPerTable + 1)};
    }
    TournamentImportResult registered;
    const double registering = timed([&] { registered = ImportRegistrations(settings, tournament, registrations); });
    std::printf("%-10s %lld of %d registration lines registered, %lld rejected\n", engine, registered.applied,
                Registrations, static_cast<long long>(registered.rejects.size()));
    if (!registered.failure.isEmpty())
        std::printf("%s\n", qPrintable(registered.failure));
    // Each bare registration updates its table row, found by tournament and table name as i / 10
    // gives it, then adds a journal row.
    const double registeringBare = bareWrite(c, Registrations, QStringLiteral("Bench Receipt"), [&](int i) {
        Fixture(c).exec(QStringLiteral("UPDATE tables SET seat_12_pid = ? WHERE tournament_id = ? AND name = ?"),
               {i + 1, tournament, QStringLiteral("T%1").arg(i / SeatsPerTable)});
    });
    report(engine, "registrations of 10,000 lines, 1,000 tables", registering, registeringBare);

    QList<QStringList> results;
    // Place p pays player 80,000 + 7p, so place 1,000 pays player 87,000, inside the registered
    // range of 80,000 to 89,999 and so found by name.
    for (int place = 1; place <= Results; ++place)
        results << QStringList{QStringLiteral("First%1 Last%1").arg(FirstRegistered + place * 7), QString::number(place)};
    TournamentImportResult paid;
    const double paying = timed([&] { paid = ImportResults(settings, tournament, results); });
    // Anything short of 1,000 paid prints the import's failure text.
    if (paid.applied != Results)
        std::printf("only %lld paid: %s\n", paid.applied, qPrintable(paid.failure));
    // Each bare result fills its prize row by place, then adds a journal row.
    const double payingBare = bareWrite(c, Results, QStringLiteral("Bench Prize"), [&](int i) {
        Fixture(c).exec(QStringLiteral("UPDATE prizes SET player_id = ? WHERE tournament_id = ? AND place = ?"),
               {i + 1, tournament, i + 1});
    });
    report(engine, "results of 1,000 lines", paying, payingBare);

    QTemporaryDir folder;
    const PlayerExport exportSettings{{AccessLevel::Administrator}, false, QStringLiteral("Number"), QStringLiteral("Nickname")};
    PlayerExportResult exported;
    const double exporting = timed([&] { exported = ExportPlayers(exportSettings, folder.path() + QStringLiteral("/kivor.csv")); });
    // The identity column's type comes from the dialect, so the same statement creates the table
    // on either engine.
    Fixture(c).execUnprepared(QStringLiteral("CREATE TABLE bench_copy (id %1, player_number TEXT, first_name TEXT, last_name TEXT)")
                         .arg(c.dialect().typeWord(db::Role::Identity)));
    const double exportingBare = timed([&] {
        const db::FixtureWrites fixture;  // its transaction writes the rows
        db::Transaction transaction(c);
        // The bare write copies as many rows as the export read, so the comparison holds however
        // many players the register ended with.
        for (int i = 0; i < exported.read; ++i)
            Fixture(c).insert(QStringLiteral("bench_copy"), db::Row()
                                                       .set(QStringLiteral("player_number"), QString::number(i + 1))
                                                       .set(QStringLiteral("first_name"), QStringLiteral("First"))
                                                       .set(QStringLiteral("last_name"), QStringLiteral("Last")));
        transaction.commit();
    });
    // Sixty-four bytes hold the caption with any 64-bit count.
    char what[64];
    std::snprintf(what, sizeof what, "export of %lld players", exported.read);
    report(engine, what, exporting, exportingBare);
}

}  // namespace

int main(int argc, char *argv[])
{
    // Runs the benchmark on SQLite and, when a server is configured, on PostgreSQL.
    QCoreApplication app(argc, argv);
    OnEachEngine(benchmark);
    return 0;
}
