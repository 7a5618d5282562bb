// The counts the clock reads from the manager's database, on both engines: entries, players still
// seated, rebuys and add-ons; the refresh from the tick with the director's corrections, read while
// the countdown runs on; the counts kept while the database is away for a while (a restart, a busy
// file, a read past its bound); the switch to counts kept by hand when the database fails; and the
// manager's config row at start-up.
#include "clockfixture.h"

#include "clock/clockengine.h"
#include "clock/clockstartup.h"
#include "clock/counts.h"
#include "database/database.h"
#include "formkit/dialogs.h"
#include "shared/settings.h"
#include "support/pgproxy.h"
#include "support/testdb.h"
#include "support/workers.h"

#include <QProcess>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTcpServer>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>


using namespace pendax;
using clocktest::ClockInstall;
using clocktest::SteppedTime;

namespace {

qint64 addTournament(db::Connection &c, const QVariant &seatsPerTable)
{
    return testsupport::Fixture(c).insert(QStringLiteral("tournament"), db::Row()
                                                      .set(QStringLiteral("event_name"), QStringLiteral("Main Event"))
                                                      .set(QStringLiteral("type"), QStringLiteral("Cash"))
                                                      .set(QStringLiteral("seats_per_table"), seatsPerTable));
}

// A table whose seats hold the given player ids (0 = free), seat 1 first.
qint64 addTable(db::Connection &c, qint64 tournament, const QList<qint64> &seats)
{
    db::Row row;
    row.set(QStringLiteral("tournament_id"), tournament).set(QStringLiteral("name"), QStringLiteral("T"));
    for (int s = 0; s < seats.size(); ++s)
        row.set(QStringLiteral("seat_%1_pid").arg(s + 1), seats[s]);
    return testsupport::Fixture(c).insert(QStringLiteral("tables"), row);
}

void addRow(db::Connection &c, qint64 tournament, const QString &type, const QVariant &player, const QVariant &table)
{
    testsupport::Fixture(c).insert(QStringLiteral("transactions"), db::Row()
                                                 .set(QStringLiteral("tournament_id"), tournament)
                                                 .set(QStringLiteral("type"), type)
                                                 .set(QStringLiteral("player_id"), player)
                                                 .set(QStringLiteral("table_id"), table));
}

const QString Receipt = QStringLiteral("Receipt");

// The clock's settings for a PostgreSQL server at a port of this machine: a port nobody listens
// on refuses the connection, a listener that never answers lets it time out.
db::ConnectionSettings serverAt(quint16 port)
{
    db::ConnectionSettings s;
    s.engine = db::Engine::PostgreSQL;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    s.database = QStringLiteral("kivor");
    s.userName = QStringLiteral("postgres");
    s.readOnly = true;
    s.connectTimeout = 2;  // the driver's least
    return s;
}

// How long a test waits for a read's answer: a busy machine may take its time.
constexpr int AnswerMs = 120000;

// A running clock on the test's database that shows a tournament of 50 receipts at one table,
// refreshed every `refresh` seconds, with `timeLeft` left of the first of two levels of 20 minutes.
struct ShownClock {
    explicit ShownClock(int refresh, const QString &timeLeft = QStringLiteral("--:--"))
    {
        db::ConnectionString = database.settings();
        const qint64 t = addTournament(connection, 10);
        table = addTable(connection, t, {1});
        for (int player = 1; player <= 50; ++player)
            addRow(connection, t, Receipt, player, table);
        TournamentSettings.Tournament_ID = static_cast<qint32>(t);
        TournamentSettings.Refresh = refresh;
        TournamentSettings.Time = timeLeft;
        Levels = clocktest::MakeLevels(QStringLiteral("20/0,20/0"));
        engine.readCounts();
        engine.setUpLevelTime();
        engine.setPaused(false);
    }
    void sellOneMore() { addRow(connection, TournamentSettings.Tournament_ID, Receipt, 51, table); }
    // Runs the seconds, each read they ask for answered before the next second.
    void run(int seconds)
    {
        for (int second = 0; second < seconds; ++second) {
            time.advance(1000);
            engine.catchUp();
            QTRY_VERIFY_WITH_TIMEOUT(!engine.readingCounts(), AnswerMs);
        }
    }

    testsupport::TestDatabase database;
    ClockInstall install;
    db::Connection connection = database.connect();
    qint64 table = 0;
    SteppedTime time;
    ClockEngine engine{time};
    DialogScript script;
};

const QString CountsByHandText = QStringLiteral("There was an error while trying to get data from Kivor\n\n"
                                                "To continue running the tournament; update the clock\n"
                                                "manually using the function keys.");

// While closed, holds each read of the clock's reader before it starts; opened, or after
// AnswerMs, it lets the reads go, noting whether the time ran out. A thread that waits for a read
// while the gate is closed waits the whole time.
class ReadGate {
public:
    explicit ReadGate(std::function<void()> ranOut) : m_ranOut(std::move(ranOut))
    {
        CountsReader::beforeEachRead() = [this] { pass(); };
    }
    ~ReadGate() { CountsReader::beforeEachRead() = {}; }
    ReadGate(const ReadGate &) = delete;
    ReadGate &operator=(const ReadGate &) = delete;

    void setOpen(bool open)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_open = open;
        }
        m_change.notify_all();
    }
    bool ranOut() const { return m_timeRanOut; }

private:
    void pass()
    {
        std::unique_lock lock(m_mutex);
        if (m_change.wait_for(lock, std::chrono::milliseconds(AnswerMs), [this] { return m_open; }))
            return;
        m_timeRanOut = true;
        m_open = true;  // once is enough to tell
        m_ranOut();
    }

    std::function<void()> m_ranOut;
    std::mutex m_mutex;
    std::condition_variable m_change;
    bool m_open = true;
    std::atomic<bool> m_timeRanOut{false};
};

}  // namespace

class TestClockCounts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void countsFollowTheManagersRows();
    void onlyTheTournamentsSeatsAreLookedAt();
    void failures_data();
    void failures();
    void refreshEveryRefreshTicksKeepsCorrections();
    void serverAwayKeepsTheCounts_data();
    void serverAwayKeepsTheCounts();
    void busyDatabaseKeepsTheCounts();
    void readEndsAtItsBound_data();
    void readEndsAtItsBound();
    void countdownNeverWaitsForARead_data();
    void countdownNeverWaitsForARead();
    void answerForAClockMovedOnIsNotTaken_data();
    void answerForAClockMovedOnIsNotTaken();
    void failedRefreshSwitchesToCountsByHand_data();
    void failedRefreshSwitchesToCountsByHand();
    void managerConfigRow_data();
    void managerConfigRow();
};

void TestClockCounts::countsFollowTheManagersRows()
{
    testsupport::TestDatabase database;
    db::Connection c = database.connect();
    const qint64 t = addTournament(c, 10);
    const qint64 other = addTournament(c, 10);
    // 120 receipts at 12 tables of 10: 3 cancelled, 40 busted out of their seats.
    QList<qint64> tables;
    for (int table = 0; table < 12; ++table) {
        QList<qint64> seats;
        for (int s = 1; s <= 10; ++s) {
            const qint64 player = table * 10 + s;
            seats << ((player >= 4 && player <= 80) ? player : 0);
        }
        tables << addTable(c, t, seats);
    }
    for (qint64 player = 1; player <= 120; ++player)
        addRow(c, t, player <= 3 ? QStringLiteral("Cancelled Receipt") : Receipt, player, tables[(player - 1) / 10]);
    addRow(c, other, Receipt, 5, tables[0]);
    for (const char *type : {"Player Rebuy", "Player Rebuy", "Player Addon", "Player Addon", "Player Addon", "Chip Count"})
        addRow(c, t, QString::fromLatin1(type), 4, tables[0]);
    // The counted rows hold their count where a player's row holds its table.
    addRow(c, t, QStringLiteral("Rebuy"), 0, 4);
    addRow(c, t, QStringLiteral("Addon"), 0, 2);
    addRow(c, t, QStringLiteral("Addon"), 0, 3);
    addRow(c, other, QStringLiteral("Rebuy"), 0, 9);

    const TournamentCounts counts = ReadTournamentCounts(static_cast<qint32>(t));
    QCOMPARE(counts.entries, 117);
    QCOMPARE(counts.players, 77);
    QCOMPARE(counts.rebuys, 6);
    QCOMPARE(counts.addons, 8);
}

void TestClockCounts::onlyTheTournamentsSeatsAreLookedAt()
{
    testsupport::TestDatabase database;
    db::Connection c = database.connect();
    const qint64 t = addTournament(c, 9);
    const qint64 table = addTable(c, t, {11, 0, 0, 0, 0, 0, 0, 0, 0, 12});
    addRow(c, t, Receipt, 11, table);
    addRow(c, t, Receipt, 11, table);        // a re-entry at the same table counts again
    addRow(c, t, Receipt, 12, table);        // seat 10 is beyond the nine in use
    addRow(c, t, Receipt, QVariant(), table);  // a receipt without a player sits nowhere
    const TournamentCounts counts = ReadTournamentCounts(static_cast<qint32>(t));
    QCOMPARE(counts.entries, 4);
    QCOMPARE(counts.players, 2);
}

void TestClockCounts::failures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("tournament 0") << "none";
    QTest::newRow("deleted tournament") << "deleted";
    QTest::newRow("no seats per table") << "null seats";
    QTest::newRow("receipt without a table") << "null table";
    QTest::newRow("receipt at a deleted table") << "deleted table";
    QTest::newRow("more seats than a table has") << "13 seats";
}

void TestClockCounts::failures()
{
    QFETCH(QString, fault);
    testsupport::TestDatabase database;
    db::Connection c = database.connect();
    qint64 t = addTournament(c, fault == QLatin1String("null seats") ? QVariant(QMetaType::fromType<int>())
                                : fault == QLatin1String("13 seats") ? QVariant(13)
                                                                     : QVariant(10));
    const qint64 table = addTable(c, t, {1, 2});
    addRow(c, t, Receipt, 1, table);
    if (fault == QLatin1String("null table"))
        addRow(c, t, Receipt, 2, QVariant(QMetaType::fromType<int>()));
    if (fault == QLatin1String("deleted table")) {
        const qint64 gone = addTable(c, t, {2});
        addRow(c, t, Receipt, 2, gone);
        testsupport::Fixture(c).exec(QStringLiteral("DELETE FROM tables WHERE id = ?"), {gone});
    }
    if (fault == QLatin1String("deleted"))
        testsupport::Fixture(c).exec(QStringLiteral("DELETE FROM tournament WHERE id = ?"), {t});
    if (fault == QLatin1String("none"))
        t = 0;
    QVERIFY_THROWS_EXCEPTION(db::DbError, ReadTournamentCounts(static_cast<qint32>(t)));
}

void TestClockCounts::refreshEveryRefreshTicksKeepsCorrections()
{
    testsupport::TestDatabase database;
    ClockInstall install;
    db::ConnectionString = database.settings();
    db::Connection c = database.connect();
    const qint64 t = addTournament(c, 10);
    const qint64 table = addTable(c, t, {1});
    for (int player = 1; player <= 50; ++player)
        addRow(c, t, Receipt, player, table);
    auto &s = TournamentSettings;
    s.Tournament_ID = static_cast<qint32>(t);
    s.Refresh = 10;
    Levels = clocktest::MakeLevels(QStringLiteral("20/0"));
    SteppedTime time;
    ClockEngine engine(time);
    DialogScript script;
    engine.readCounts();
    engine.updateCounters();
    engine.setUpLevelTime();
    QCOMPARE(engine.playersText(), QStringLiteral("1/50"));
    for (int i = 0; i < 3; ++i)
        engine.handleKey(ClockKey::EntriesUp);
    QCOMPARE(s.Entries_Variance, 3);
    addRow(c, t, Receipt, 51, table);
    // PostgreSQL: the server ends the clock's session meanwhile (a restart) and is back at once.
    if (database.engine() == db::Engine::PostgreSQL)
        testsupport::EndOtherSessions(c);
    engine.setPaused(false);
    for (int tick = 1; tick <= 9; ++tick) {
        time.advance(1000);
        engine.catchUp();
    }
    QCOMPARE(engine.playersText(), QStringLiteral("1/53"));  // the keys show at the next tick
    QVERIFY(!engine.readingCounts());
    time.advance(1000);
    engine.catchUp();
    QTRY_COMPARE_WITH_TIMEOUT(s.Entries, 51, AnswerMs);
    QCOMPARE(engine.playersText(), QStringLiteral("1/54"));
    QVERIFY(script.messages().isEmpty());
    QCOMPARE(s.Refresh, 10);
}

void TestClockCounts::serverAwayKeepsTheCounts_data()
{
    // Refreshes 5 s apart find the server away, the first at 5 s: the seventh comes 30 s after it.
    QTest::addColumn<int>("awayTries");
    QTest::addColumn<bool>("countsByHand");
    QTest::newRow("back 25 s after the first failed try") << 6 << false;
    QTest::newRow("away 30 s after the first failed try") << 7 << true;
}

void TestClockCounts::serverAwayKeepsTheCounts()
{
    QFETCH(int, awayTries);
    QFETCH(bool, countsByHand);
    ShownClock clock(5);
    const db::ConnectionSettings home = db::ConnectionString;
    QTcpServer nobody;
    QVERIFY(nobody.listen(QHostAddress::LocalHost));
    const db::ConnectionSettings away = serverAt(nobody.serverPort());
    nobody.close();
    const auto awayFor = [&](int tries) {
        db::ConnectionString = away;
        clock.run(5 * tries);
        db::ConnectionString = home;
    };
    auto &s = TournamentSettings;

    clock.sellOneMore();
    awayFor(awayTries);
    clock.run(5);
    QCOMPARE(clock.engine.digitsText(), AddTime(QStringLiteral("20:00"), 0, -5 * (awayTries + 1), false));
    if (countsByHand) {
        QCOMPARE(clock.script.texts(), QStringList{CountsByHandText});
        QCOMPARE(s.Refresh, 0);
        QCOMPARE(s.Entries, 50);
        QVERIFY(!clock.engine.paused());
        return;
    }
    QVERIFY(clock.script.messages().isEmpty());
    QCOMPARE(s.Refresh, 5);
    QCOMPARE(s.Entries, 51);
    // The answer ends the wait: the next time the server is away, it has its 30 s again.
    awayFor(6);
    QVERIFY(clock.script.messages().isEmpty());
    QCOMPARE(s.Refresh, 5);
}

// SQLite: a read that meets another connection recovering the write-ahead log past its busy
// timeout (the engine's 261) finds the database briefly away: the counts shown stay, nobody is told,
// and the next refresh after the recovery brings the new ones.
void TestClockCounts::busyDatabaseKeepsTheCounts()
{
    ShownClock clock(1);
    if (clock.database.engine() != db::Engine::SQLite)
        QSKIP("the write-ahead log is SQLite's");
    clock.sellOneMore();
    QProcess recovering;
    QVERIFY(testsupport::WorkerBegan(recovering, clock.database.settings(), QStringLiteral("recovering"),
                                     QStringLiteral("recovering")));
    clock.run(1);
    QCOMPARE(TournamentSettings.Entries, 50);
    recovering.kill();
    recovering.waitForFinished(AnswerMs);
    clock.run(1);
    QCOMPARE(TournamentSettings.Entries, 51);
    QCOMPARE(clock.script.texts(), QStringList());
    QCOMPARE(TournamentSettings.Refresh, 1);
}

void TestClockCounts::readEndsAtItsBound_data()
{
    QTest::addColumn<bool>("close");
    QTest::addColumn<int>("boundMs");
    QTest::newRow("the next refresh asks again") << false << 200;
    // The close does not wait for the bound.
    QTest::newRow("clock closed") << true << testsupport::OutOfReachMilliseconds;
}

// A read whose server stops answering while it runs ends at its bound as a server away: the counts
// shown stay and the next refresh asks again; a close of the clock ends it at once.
void TestClockCounts::readEndsAtItsBound()
{
    QFETCH(bool, close);
    QFETCH(int, boundMs);
    std::optional<ShownClock> clock(std::in_place, 1);
    if (clock->database.engine() != db::Engine::PostgreSQL)
        QSKIP("a file has no server to wait for");
    testsupport::PostgresProxy proxy(db::ConnectionString);
    db::ConnectionString = proxy.settings();
    clock->run(1);  // the reader's connection is open through the proxy
    CountsReadTiming().readBoundMilliseconds = boundMs;
    clock->sellOneMore();
    proxy.holdEverything(true);
    // Should the read not end, the server answers again after a long while, so the test ends.
    QSemaphore ended;
    std::atomic<bool> hung{false};
    std::thread lettingGo([&] {
        hung = !ended.tryAcquire(1, AnswerMs);
        proxy.holdEverything(false);
    });
    const auto letGo = [&] {
        if (lettingGo.joinable()) {
            ended.release();
            lettingGo.join();
        }
    };
    const auto atEnd = qScopeGuard(letGo);
    clock->time.advance(1000);
    clock->engine.catchUp();
    QVERIFY(clock->engine.readingCounts());
    if (close)
        clock.reset();
    else
        QTRY_VERIFY_WITH_TIMEOUT(!clock->engine.readingCounts(), AnswerMs);
    letGo();
    QVERIFY(!hung);
    if (close)
        return;
    QCOMPARE(TournamentSettings.Entries, 50);
    clock->run(1);
    QCOMPARE(TournamentSettings.Entries, 51);
    QCOMPARE(clock->script.texts(), QStringList());
    QCOMPARE(TournamentSettings.Refresh, 1);
}

void TestClockCounts::countdownNeverWaitsForARead_data()
{
    QTest::addColumn<QString>("server");
    QTest::newRow("refused") << "refused";
    QTest::newRow("shutting down") << "shutting down";
    QTest::newRow("timed out") << "silent";
    QTest::newRow("opening 3 s late") << "late";
    QTest::newRow("stopped") << "held";
}

// Whatever a read waits for, or however it fails, the countdown runs on a second at a time: the
// level ends on its second with its sounds, and the next begins, while the read is still out and
// the counts shown stay. The reads wait until the countdown has run: one that held the clock's
// thread would hold it until the test gives up on it.
void TestClockCounts::countdownNeverWaitsForARead()
{
    QFETCH(QString, server);
    const bool throughProxy = server == QLatin1String("late") || server == QLatin1String("held");
    testsupport::PostgresProxy *held = nullptr;
    // Should a read hold this thread, the server answers again once the gate gives up, so the test ends.
    ReadGate gate([&held] {
        if (held)
            held->holdEverything(false);
    });
    ShownClock clock(1, QStringLiteral("00:04"));
    if (throughProxy && clock.database.engine() != db::Engine::PostgreSQL)
        QSKIP("a file has no server to wait for");
    const db::ConnectionSettings home = db::ConnectionString;
    // The kernel takes a connection into a silent listener's queue; nobody ever answers on it.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    // A server on its way down (a restart) refuses every new session with its FATAL answer.
    testsupport::PostgresProxy shuttingDown(serverAt(silent.serverPort()));
    shuttingDown.admit(testsupport::PostgresProxy::Admit::ShuttingDown);
    testsupport::PostgresProxy proxy(home);
    if (server == QLatin1String("held"))
        db::ConnectionString = proxy.settings();
    clock.run(1);  // the reader's connection is open, through the proxy where it is to stop
    QVERIFY(clock.script.messages().isEmpty());
    if (server == QLatin1String("held")) {
        proxy.holdEverything(true);
    } else if (server == QLatin1String("late")) {
        proxy.delayConnections(3000);
        db::ConnectionString = proxy.settings();
    } else {
        db::ConnectionString =
            server == QLatin1String("shutting down") ? shuttingDown.settings() : serverAt(silent.serverPort());
    }
    if (server == QLatin1String("refused"))
        silent.close();
    clock.sellOneMore();
    clock.install.takePlayed();
    held = &proxy;
    gate.setOpen(false);
    const auto openGate = qScopeGuard([&] { gate.setOpen(true); });

    QStringList shown;
    for (int second = 0; second < 4; ++second) {
        clock.time.advance(1000);
        clock.engine.catchUp();
        shown << clock.engine.digitsText();
    }
    gate.setOpen(true);
    QVERIFY2(!gate.ranOut(), "the countdown waited for the read");
    QCOMPARE(shown, (QStringList{"00:02", "00:01", "00:00", "20:00"}));
    QCOMPARE(clock.install.takePlayed(), (QStringList{"Count.wav", "Count.wav", "End.wav"}));
    QCOMPARE(TournamentSettings.Level, 2);
    QCOMPARE(TournamentSettings.Entries, 50);
    QVERIFY(clock.engine.readingCounts());

    proxy.holdEverything(false);
    QTRY_VERIFY_WITH_TIMEOUT(!clock.engine.readingCounts(), AnswerMs);
    QCOMPARE(TournamentSettings.Entries, throughProxy ? 51 : 50);
    QCOMPARE(clock.script.texts(), QStringList());
    QCOMPARE(TournamentSettings.Refresh, 1);
    db::ConnectionString = home;
    clock.run(1);
    QCOMPARE(TournamentSettings.Entries, 51);
}

void TestClockCounts::answerForAClockMovedOnIsNotTaken_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("another tournament followed") << "tournament";
    QTest::newRow("counts kept by hand") << "by hand";
    QTest::newRow("clock closed") << "closed";
}

// A read under way when the director follows another tournament, keeps the counts by hand or
// closes the clock: its answer is not taken, and the tournament now followed is read.
void TestClockCounts::answerForAClockMovedOnIsNotTaken()
{
    QFETCH(QString, change);
    std::optional<ShownClock> clock(std::in_place, 1);
    const qint64 other = addTournament(clock->connection, 10);
    addRow(clock->connection, other, Receipt, 1, clock->table);
    clock->sellOneMore();
    clock->time.advance(1000);
    clock->engine.catchUp();
    QVERIFY(clock->engine.readingCounts());
    if (change == QLatin1String("closed")) {
        clock.reset();
        QCoreApplication::processEvents();
        return;
    }
    if (change == QLatin1String("tournament"))
        TournamentSettings.Tournament_ID = static_cast<qint32>(other);
    else
        TournamentSettings.Refresh = 0;
    QTRY_VERIFY_WITH_TIMEOUT(!clock->engine.readingCounts(), AnswerMs);
    QCOMPARE(TournamentSettings.Entries, change == QLatin1String("tournament") ? 1 : 50);
    QVERIFY(clock->script.messages().isEmpty());
}

void TestClockCounts::failedRefreshSwitchesToCountsByHand_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("no such tournament") << "row";
    QTest::newRow("no seats per table column") << "column";
}

void TestClockCounts::failedRefreshSwitchesToCountsByHand()
{
    QFETCH(QString, fault);
    testsupport::TestDatabase database;
    ClockInstall install;
    db::ConnectionString = database.settings();
    auto &s = TournamentSettings;
    s.Players = 7;
    s.Entries = 9;
    s.Tournament_ID = 4711;  // no such tournament
    if (fault == QLatin1String("column")) {
        db::Connection c = database.connect();
        s.Tournament_ID = static_cast<qint32>(addTournament(c, 10));
        testsupport::Fixture(c).execUnprepared(QStringLiteral("ALTER TABLE tournament DROP COLUMN seats_per_table"));
    }
    SteppedTime time;
    ClockEngine engine(time);
    QVERIFY(engine.paused());
    {
        // Counts kept by hand: the database is not even opened.
        db::ConnectionString.database = install.manager(QStringLiteral("none.mdb"));
        db::ConnectionString.engine = db::Engine::SQLite;
        engine.refreshCounts();
        QVERIFY(!engine.readingCounts());
        db::ConnectionString = database.settings();
    }
    s.Refresh = 5;
    // No second try: only a server that is away is waited for.
    DialogScript script;
    engine.refreshCounts();
    QTRY_VERIFY_WITH_TIMEOUT(!engine.readingCounts(), AnswerMs);
    QCOMPARE(script.messages().size(), 1);
    QCOMPARE(script.messages()[0].icon, MsgIcon::Exclamation);
    QCOMPARE(script.texts()[0], CountsByHandText);
    QCOMPARE(s.Refresh, 0);
    QCOMPARE(s.Players, 7);
    QCOMPARE(s.Entries, 9);
    QVERIFY(!engine.paused());  // the clock runs after the warning, even when it stood before
    // By hand from now on: the keys change the counts themselves.
    engine.handleKey(ClockKey::EntriesUp);
    QCOMPARE(s.Entries, 10);
    QCOMPARE(s.Entries_Variance, 0);
}

void TestClockCounts::managerConfigRow_data()
{
    QTest::addColumn<QString>("symbolColumn");  // "true", "false", "null" or "missing"
    QTest::addColumn<bool>("localeSymbol");
    QTest::addColumn<bool>("hideTourny");
    QTest::newRow("locale symbol") << "true" << true << true;
    QTest::newRow("dollar") << "false" << false << false;
    QTest::newRow("null keeps the locale's") << "null" << true << true;
    QTest::newRow("no such column") << "missing" << false << false;
}

void TestClockCounts::managerConfigRow()
{
    QFETCH(QString, symbolColumn);
    QFETCH(bool, hideTourny);
    testsupport::TestDatabase database;
    ClockInstall install;
    {
        db::Connection c = database.connect();
        const QString boolean = c.dialect().typeWord(db::Role::Boolean);
        if (symbolColumn != QLatin1String("missing")) {
            testsupport::Fixture(c).execUnprepared(QStringLiteral("ALTER TABLE config ADD COLUMN user_win_csymbol %1").arg(boolean));
            testsupport::Fixture(c).execUnprepared(QStringLiteral("ALTER TABLE config ADD COLUMN hide_tourny %1").arg(boolean));
            testsupport::Fixture(c).execUnprepared(QStringLiteral("ALTER TABLE config ADD COLUMN auto_program_upgrade %1").arg(boolean));
            // A Null of a whole-number type: the layer writes a Boolean Null as false on SQLite.
            const QVariant symbol = symbolColumn == QLatin1String("null") ? QVariant(QMetaType::fromType<int>())
                                                                          : QVariant(symbolColumn == QLatin1String("true"));
            testsupport::Fixture(c).updateEveryRow(QStringLiteral("config"), db::Row()
                                                           .set(QStringLiteral("user_win_csymbol"), symbol)
                                                           .set(QStringLiteral("hide_tourny"), hideTourny)
                                                           .set(QStringLiteral("auto_program_upgrade"), true));
        }
    }
    const db::ConnectionSettings &s = database.settings();
    QByteArray ini;
    if (s.engine == db::Engine::SQLite) {
        ini = "DataBase=" + s.database.toUtf8() + "\r\n";
    } else {
        ini = "DataBase=" + s.database.toUtf8() + "\r\nSQLServer=" + s.host.toUtf8() +
              (s.port > 0 ? ":" + QByteArray::number(s.port) : QByteArray()) + "\r\nDBUserName=" +
              s.userName.toUtf8() + "\r\nDBPassword=" + s.password.toUtf8() + "\r\n";
    }
    clocktest::WriteText(install.manager(QStringLiteral("kivor.ini")), ini);
    DialogScript script;
    // However slow the machine, the clock's connection opens within its time.
    const int connectTimeout = std::exchange(ClockConnectTimeout(), testsupport::OutOfReachMilliseconds / 1000);
    const auto restoreTimeout = qScopeGuard([connectTimeout] { ClockConnectTimeout() = connectTimeout; });
    LoadManagerConfig();
    QVERIFY(script.messages().isEmpty());
    QFETCH(bool, localeSymbol);
    QCOMPARE(mMain::CurrencySymbol, localeSymbol ? LocaleCurrencySymbol() : QStringLiteral("$"));
    QCOMPARE(mMain::HideTourny, hideTourny);
    QCOMPARE(mMain::AutoProgramUpgrade, symbolColumn != QLatin1String("missing"));
    QCOMPARE(db::ConnectionString.engine, s.engine);
    QVERIFY(db::ConnectionString.readOnly);
    if (s.engine == db::Engine::SQLite) {
        // The clock's connection cannot write the manager's database.
        db::Connection clock;
        QVERIFY_THROWS_EXCEPTION(db::DbError, testsupport::Fixture(clock).execOnEveryRow(QStringLiteral("DELETE FROM config")));
    }
}

KIVOR_TEST_MAIN_WITH_WORKERS(TestClockCounts)
#include "tst_clockcounts.moc"
