// The venue data sync at size, on SQLite and, when KIVOR_TEST_PG describes a server, on
// PostgreSQL: the outgoing file of a first sync from 100,000 players and 1,000,000 journal rows,
// and the import of a file of 10,000 player and 10,000 points records, set against a bare bulk
// write of the same rows in one transaction.
//
//     build/test/bench/bench_datasync

#include "support/benchfigures.h"
#include "support/testdb.h"

#include "database/wallclock.h"
#include "exchange/datasync.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace testsupport;

namespace {

// Times the venue data sync against the raw writes it cannot go below, first filling the schema
// with generated players and journal rows. Each engine's database is filled once, then three runs
// of the outgoing sync and three of the import plus its bare equivalent are timed, and their
// medians are printed. The outgoing runs depend on resetting the sync state between runs, and each
// import run uses new player numbers and its own file name so that runs do not overlap.
constexpr int Players = 100000;
constexpr int JournalRows = 1000000;
constexpr int Records = 10000;  // of each kind in the incoming file
constexpr int Runs = 3;

// Written by the engine itself: player i numbered i, journal row i of player i % Players + 1 with
// points from -1 to 5 and a type that is now and then "Points".
void fillDatabase(db::Connection &c)
{
    const db::FixtureWrites fixture;
    // The recursive series yields i = 1 to the given count, so each insert builds its rows inside
    // the engine in one statement rather than one round trip a row.
    const QString series = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    c.execUnprepared(series.arg(Players) +
                     QStringLiteral("INSERT INTO players (player_number, first_name, last_name, street, suburb, email, "
                                    "fpp_points, last_update_type) SELECT CAST(i AS TEXT), 'First' || i, 'Last' || i, "
                                    "i || ' Main St', 'Town', 'p' || i || '@example.com', 0, 'EDIT' FROM n"));
    // Dates cycle over 2,000 days from the start of 2020; SQLite needs its date() function with a
    // text modifier, while PostgreSQL adds an integer to a date directly.
    const QString date = c.engine() == db::Engine::SQLite ? QStringLiteral("date('2020-01-01', '+' || (i % 2000) || ' days')")
                                                          : QStringLiteral("DATE '2020-01-01' + (i % 2000)");
    // Row i goes to player i % Players + 1, so row 100,000 wraps back to player 1 and each player
    // gets ten rows; points are i % 7 - 1, so row 7 gives -1.
    c.execUnprepared(series.arg(JournalRows) +
                     QStringLiteral("INSERT INTO transactions (player_id, type, fpp_points, date) "
                                    "SELECT i % %1 + 1, CASE WHEN i % 10 = 0 THEN 'Points' ELSE 'Receipt' END, "
                                    "i % 7 - 1, %2 FROM n")
                         .arg(Players)
                         .arg(date));
    // Refreshes the planner's statistics after the bulk fill, so the timed queries are planned for
    // the real row counts.
    c.execUnprepared(QStringLiteral("ANALYZE"));
}

// Half the players known here (renamed), half new; points for known players.
SyncFileContents incomingFile(int run)
{
    SyncFileContents contents;
    int line = 0;
    for (int i = 0; i < Records; ++i) {
        // Odd i names a known player, 1 + i * 7, at most 69,994 for i = 9,999; even i gets a
        // number past the register that also moves on by Records each run, so run 1 with i = 0
        // gives 110,000 and no run updates the players an earlier run added.
        const int number = i % 2 ? 1 + i * 7 : Players + run * Records + i;
        // Line numbers go up by two from 2, one per record across both kinds.
        contents.records.append({SyncRecord::Kind::Player,
                                 {QString::number(number), QStringLiteral("ann"), QStringLiteral("lee"),
                                  QStringLiteral("1 quay st"), QStringLiteral("harbour"), QStringLiteral("0400"),
                                  QStringLiteral("Ann@Example.com"), QString(), QStringLiteral("2000"), QString()},
                                 line += 2});
    }
    // Points go to player numbers 1 + i * 9, at most 89,992, all of them inside the register.
    for (int i = 0; i < Records; ++i)
        contents.records.append({SyncRecord::Kind::Points, {QString::number(1 + i * 9), QStringLiteral("5")}, line += 2});
    return contents;
}

// The same rows written by id, without a look-up or a check: what the import cannot go below.
void bareWrite(db::Connection &c, int run)
{
    const db::FixtureWrites fixture;  // its transaction writes the rows
    db::Transaction transaction(c);
    const QDate today = Now().date();
    for (int i = 0; i < Records; ++i) {
        db::Row row;
        row.set(QStringLiteral("first_name"), QStringLiteral("Ann"))
            .set(QStringLiteral("last_name"), QStringLiteral("Lee"))
            .set(QStringLiteral("street"), QStringLiteral("1 Quay St"))
            .set(QStringLiteral("suburb"), QStringLiteral("Harbour"))
            .set(QStringLiteral("mobile"), QStringLiteral("0400"))
            .set(QStringLiteral("email"), QStringLiteral("ann@example.com"))
            .set(QStringLiteral("phone"), QStringLiteral(""))
            .set(QStringLiteral("postcode"), QStringLiteral("2000"))
            .set(QStringLiteral("last_update_date"), today)
            .set(QStringLiteral("last_update_type"), QStringLiteral("SYNC"))
            .set(QStringLiteral("soundex"), QStringLiteral("A5L"));
        if (i % 2) {
            // Odd rows update in place by id and even rows insert, mirroring the renamed and new
            // halves of the incoming file.
            Fixture(c).update(QStringLiteral("players"), row, QStringLiteral("id = ?"), {1 + i * 7});
        } else {
            // Numbers from 2 * Players upwards stay clear of the import's new numbers, which reach
            // at most 129,998 over three runs.
            row.set(QStringLiteral("player_number"), QString::number(2 * Players + run * Records + i));
            Fixture(c).insert(QStringLiteral("players"), row);
        }
    }
    for (int i = 0; i < Records; ++i) {
        const qint64 id = 1 + i * 9;
        Fixture(c).exec(QStringLiteral("UPDATE players SET fpp_points = fpp_points + ? WHERE id = ?"), {5, id});
        // Each points record costs a balance update and a journal row, the same two writes per
        // record that the import makes.
        Fixture(c).insert(QStringLiteral("transactions"), db::Row()
                                                     .set(QStringLiteral("transaction_no"), i)
                                                     .set(QStringLiteral("player_id"), id)
                                                     .set(QStringLiteral("type"), QStringLiteral("Points"))
                                                     .set(QStringLiteral("fpp_points"), 5)
                                                     .set(QStringLiteral("date"), today));
    }
    transaction.commit();
}

void benchmark(const char *engine, const TestDatabase &database)
{
    UpgradeToFullSchema(database);
    {
        db::Connection c = database.connect();
        QElapsedTimer fill;
        fill.start();
        fillDatabase(c);
        std::printf("%-10s %d players and %d journal rows written in %.1f s\n", engine, Players, JournalRows,
                    fill.elapsed() / 1000.0);
    }
    QTemporaryDir shared;
    SyncSettings settings;
    settings.actor.level = AccessLevel::Administrator;
    settings.venue = QStringLiteral("Harbour");
    settings.filesFolder = mMain::FilePath;
    // The trailing slash matters because file names are appended to this folder by plain
    // concatenation.
    settings.syncFolder = shared.path() + u'/';
    settings.today = Now().date();
    const QString name = SyncFileName(settings.venue, settings.today);

    QList<double> outs;
    qint64 bytes = 0;
    for (int run = 0; run < Runs; ++run) {
        // Removing both copies of the outgoing file makes each run write it afresh rather than
        // find one already there.
        QFile::remove(settings.filesFolder + QStringLiteral("out/") + name);
        QFile::remove(settings.syncFolder + name);
        db::Connection c = database.connect();
        // Clearing the last synced id makes every run a first sync that exports the whole register
        // and journal.
        Fixture(c).execOnEveryRow(QStringLiteral("UPDATE config SET datasync_last_id = NULL"));
        QElapsedTimer clock;
        clock.start();
        const OutgoingOutcome out = DataOut(settings, QDate());
        outs << clock.nsecsElapsed() / 1e6;
        if (out.status != OutgoingStatus::Sent)
            std::printf("DataOut did not send: %s\n", qPrintable(out.problem));
        // The size is read from the copy in the shared folder, the file the receiving venue would
        // read.
        bytes = QFileInfo(settings.syncFolder + name).size();
    }
    std::printf("%-10s DataOut of a first sync (%lld bytes):        %8.1f ms\n", engine, bytes, Median(outs));

    QList<double> ins;
    QList<double> bares;
    for (int run = 0; run < Runs; ++run) {
        const SyncFileContents contents = incomingFile(run);
        QElapsedTimer clock;
        clock.start();
        // A distinct file name for each run keeps one import from being taken for a repeat of
        // another.
        const auto imported = ImportSyncFile(settings, QStringLiteral("kv-Quay-%1.txt").arg(run), contents);
        ins << clock.nsecsElapsed() / 1e6;
        if (!imported.done())
            std::printf("DataIn failed: %s\n", qPrintable(imported.failure));
        db::Connection c = database.connect();
        // Restarting the clock keeps the bare write's time apart from the import's.
        clock.restart();
        bareWrite(c, run);
        bares << clock.nsecsElapsed() / 1e6;
    }
    const double in = Median(ins);
    const double bare = Median(bares);
    std::printf("%-10s DataIn of %d player and %d points records: %8.1f ms\n", engine, Records, Records, in);
    std::printf("%-10s bare bulk write of the same rows:            %8.1f ms (DataIn %.2f times)\n", engine, bare,
                in / bare);
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Runs the benchmark on SQLite and, when a server is configured, on PostgreSQL.
    OnEachEngine(benchmark);
    return 0;
}
