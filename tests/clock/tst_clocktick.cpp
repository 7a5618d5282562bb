// The countdown as a state machine under a stepped clock: levels, breaks, sounds, pauses, the
// keys that correct the time, the level and the counts, and the idle cursor.
#include "clockfixture.h"

#include "clock/blinds.h"
#include "clock/clockengine.h"
#include "clock/clockini.h"
#include "formkit/dialogs.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>

using namespace pendax;
using clocktest::ClockInstall;
using clocktest::MakeLevels;
using clocktest::SteppedTime;

namespace {

// A clock started from the stored Level and Time, paused as the window starts it.
struct RunningClock {
    RunningClock(const QString &levels, int level, const QString &time)
    {
        Levels = MakeLevels(levels);
        TournamentSettings.Level = level;
        TournamentSettings.Time = time;
        engine.updateCounters();
        engine.setUpLevelTime();
        engine.showTime();
    }
    // Runs n ticks: the time moves on n seconds and the due ticks run.
    void run(int ticks)
    {
        engine.setPaused(false);
        for (int i = 0; i < ticks; ++i) {
            time.advance(1000);
            engine.catchUp();
        }
    }
    SteppedTime time;
    ClockEngine engine{time};
};

}  // namespace

class TestClockTick : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addTime_data();
    void addTime();
    void transitions_data();
    void transitions();
    void nothingLeftEndsTheLevel_data();
    void nothingLeftEndsTheLevel();
    void savedLevelOutsideTheTable_data();
    void savedLevelOutsideTheTable();
    void closedAndStartedAgain_data();
    void closedAndStartedAgain();
    void figuresFollowTheLevelAndTime_data();
    void figuresFollowTheLevelAndTime();
    void breakIsStoredAsItStartsAndEnds();
    void soundsInTheLastSeconds();
    void pausedClockStandsAndKeepsItsFraction();
    void lateTimerCatchesUp();
    void eightHoursWithPausesEndOnTheRightSecond();
    void timeAndLevelKeys_data();
    void timeAndLevelKeys();
    void levelKeysDuringBreakAndAfterTheEnd();
    void countKeys_data();
    void countKeys();
    void idleCursorIsHidden();
    void templateFaultBoxOpensAfterTheTick();
};

void TestClockTick::addTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("clamp");
    QTest::addColumn<QString>("expected");
    QTest::newRow("carry") << "00:59" << 0 << 1 << false << "01:00";
    QTest::newRow("borrow") << "01:00" << 0 << -1 << false << "00:59";
    QTest::newRow("zero stays") << "00:00" << 0 << -1 << false << "00:00";
    QTest::newRow("clamp at 59") << "12:59" << 0 << 1 << true << "12:59";
    QTest::newRow("clamp at 0") << "12:00" << 0 << -1 << true << "12:00";
    QTest::newRow("no time") << "--:--" << 1 << 1 << false << "--:--";
    QTest::newRow("minute down") << "12:34" << -1 << 0 << false << "11:34";
    QTest::newRow("break start text") << "10:01" << 0 << -1 << false << "10:00";
    QTest::newRow("hours carry") << "01:59" << 0 << 1 << false << "02:00";
    QTest::newRow("over 99 minutes") << "99:59" << 0 << 1 << false << "100:00";
    // Never below zero, whatever the number of minute digits.
    QTest::newRow("000:00 down") << "000:00" << 0 << -1 << false << "00:00";
    QTest::newRow("0:00 down") << "0:00" << 0 << -1 << false << "00:00";
    QTest::newRow("a minute off 00:30") << "00:30" << -1 << 0 << false << "00:00";
    QTest::newRow("0:30 down") << "0:30" << 0 << -1 << false << "00:29";
}

void TestClockTick::addTime()
{
    QFETCH(QString, text);
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(bool, clamp);
    QFETCH(QString, expected);
    QCOMPARE(AddTime(text, first, second, clamp), expected);
}

void TestClockTick::transitions_data()
{
    QTest::addColumn<QString>("levels");
    QTest::addColumn<int>("startLevel");
    QTest::addColumn<QString>("startTime");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<bool>("onBreak");
    QTest::addColumn<bool>("endColour");
    QTest::addColumn<QString>("timeToBreak");
    QTest::addColumn<QString>("totalTime");

    const QString four = QStringLiteral("20/10,15/0,30/5,10/0");
    QTest::newRow("fresh start shows the full level") << four << 1 << "--:--" << 0 << 1 << "20:00" << false << false << "00:20" << "00:00";
    // The first second run begins the first minute: 19 whole minutes are left, one has begun.
    QTest::newRow("first tick") << four << 1 << "--:--" << 1 << 1 << "19:59" << false << false << "00:19" << "00:01";
    QTest::newRow("first minute") << four << 1 << "--:--" << 60 << 1 << "19:00" << false << false << "00:19" << "00:01";
    QTest::newRow("level runs out") << four << 1 << "--:--" << 1200 << 1 << "00:00" << false << true << "00:00" << "00:20";
    QTest::newRow("break starts, digits hold 00:00") << four << 1 << "--:--" << 1201 << 1 << "00:00" << true << true << "--:--" << "00:20";
    QTest::newRow("break counts down") << four << 1 << "--:--" << 1202 << 1 << "10:00" << true << false << "--:--" << "00:20";
    QTest::newRow("break runs out") << four << 1 << "--:--" << 1802 << 1 << "00:00" << true << true << "--:--" << "00:30";
    QTest::newRow("next level after the break") << four << 1 << "--:--" << 1803 << 2 << "15:00" << false << false << "00:45" << "00:30";
    QTest::newRow("no break: straight to the next level") << four << 2 << "--:--" << 901 << 3 << "30:00" << false << false << "00:30" << "00:45";
    QTest::newRow("last level ends") << four << 4 << "--:--" << 601 << 4 << "00:00" << false << true << "--:--" << "01:30";
    QTest::newRow("ended clock stands") << four << 4 << "--:--" << 700 << 4 << "00:00" << false << true << "--:--" << "01:30";
    QTest::newRow("restart mid-level") << four << 1 << "12:34" << 0 << 1 << "12:34" << false << false << "00:12" << "00:08";
    // As the running clock: the figures move as a minute begins, at 11:59, not 60 ticks after the start.
    QTest::newRow("restart: minute figures wait 35 ticks") << four << 1 << "12:34" << 34 << 1 << "12:00" << false << false << "00:12" << "00:08";
    QTest::newRow("restart: then move") << four << 1 << "12:34" << 35 << 1 << "11:59" << false << false << "00:11" << "00:09";
    QTest::newRow("no levels at all") << QString() << 1 << "12:00" << 5 << 1 << "00:00" << false << false << "--:--" << "00:00";
    QTest::newRow("garbled stored time: full level") << four << 2 << "ab:c" << 0 << 2 << "15:00" << false << false << "00:45" << "00:30";
    // A saved time with nothing left goes on as the running clock does at 00:00: level 2 has no
    // break, so the next tick starts level 3.
    for (const char *saved : {"0:00", "000:00", "00:00"}) {
        QTest::addRow("saved %s: stands at 00:00", saved) << four << 2 << saved << 0 << 2 << "00:00" << false << true << "00:30" << "00:45";
        QTest::addRow("saved %s: the next level", saved) << four << 2 << saved << 1 << 3 << "30:00" << false << false << "00:30" << "00:45";
    }
    // Minutes that cannot be read are no place to resume: the level starts again.
    for (const char *saved : {"-1:00", "99999999999:30"}) {
        QTest::addRow("saved %s: full level", saved) << four << 2 << saved << 0 << 2 << "15:00" << false << false << "00:45" << "00:30";
        QTest::addRow("saved %s: counts down", saved) << four << 2 << saved << 1 << 2 << "14:59" << false << false << "00:44" << "00:31";
    }
    // As many minutes as the clock reads run as saved, counted without overflow.
    QTest::newRow("saved 2147483647:30 runs as saved") << four << 2 << "2147483647:30" << 1 << 2 << "2147483647:29" << false << false << "35791394:37" << "00:30";
    QTest::newRow("break after the last level starts") << "10/5" << 1 << "--:--" << 601 << 1 << "00:00" << true << true << "--:--" << "00:10";
    QTest::newRow("break after the last level runs") << "10/5" << 1 << "--:--" << 602 << 1 << "05:00" << true << false << "--:--" << "00:10";
    QTest::newRow("break after the last level ends the clock") << "10/5" << 1 << "--:--" << 950 << 1 << "00:00" << true << true << "--:--" << "00:15";
}

void TestClockTick::transitions()
{
    QFETCH(QString, levels);
    QFETCH(int, startLevel);
    QFETCH(QString, startTime);
    QFETCH(int, ticks);
    ClockInstall install;
    RunningClock clock(levels, startLevel, startTime);
    clock.run(ticks);
    QTEST(TournamentSettings.Level, "level");
    QTEST(clock.engine.digitsText(), "digits");
    QTEST(clock.engine.onBreak(), "onBreak");
    QTEST(clock.engine.digitsEnded(), "endColour");
    QTEST(clock.engine.timeToBreak(), "timeToBreak");
    QTEST(clock.engine.totalTime(), "totalTime");
}

void TestClockTick::nothingLeftEndsTheLevel_data()
{
    QTest::addColumn<QString>("time");
    for (const char *time : {"00:00", "0:00", "000:00"})
        QTest::newRow(time) << time;
}

// The time set while the clock runs (the settings dialog's Save) ends the level by its value,
// however its minutes are written: the break starts, and nothing counts below zero.
void TestClockTick::nothingLeftEndsTheLevel()
{
    QFETCH(QString, time);
    ClockInstall install;
    RunningClock clock(QStringLiteral("20/10,15/0"), 1, QStringLiteral("05:00"));
    TournamentSettings.Time = time;
    clock.engine.settingsSaved(ClockEngine::SavedChange::None);
    clock.run(1);
    QVERIFY(clock.engine.onBreak());
    clock.run(1);
    QCOMPARE(clock.engine.digitsText(), QStringLiteral("10:00"));
}

void TestClockTick::savedLevelOutsideTheTable_data()
{
    QTest::addColumn<int>("saved");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("totalTime");
    QTest::addColumn<bool>("notice");
    // Four levels: 20, 15, 30 and 10 minutes, the first and the third with a break after them.
    QTest::newRow("0") << 0 << 1 << "20:00" << "00:00" << true;
    QTest::newRow("-3") << -3 << 1 << "20:00" << "00:00" << true;
    QTest::newRow("N: as saved") << 4 << 4 << "05:00" << "01:25" << false;
    QTest::newRow("N + 1") << 5 << 4 << "10:00" << "01:20" << true;
    QTest::newRow("500") << 500 << 4 << "10:00" << "01:20" << true;
}

// The blinds file was edited down since the clock saved its level: the clock starts where it can,
// with the level's full time, and says why.
void TestClockTick::savedLevelOutsideTheTable()
{
    QFETCH(int, saved);
    QFETCH(int, level);
    QFETCH(QString, digits);
    QFETCH(bool, notice);
    ClockInstall install;
    DialogScript script;
    RunningClock clock(QStringLiteral("20/10,15/0,30/5,10/0"), saved, QStringLiteral("05:00"));
    QCOMPARE(TournamentSettings.Level, level);
    QCOMPARE(clock.engine.digitsText(), digits);
    QTEST(clock.engine.totalTime(), "totalTime");
    const QStringList said{QStringLiteral("The clock was saved at level %1, but the blinds file Speed.blinds.csv has 4 "
                                          "level(s).\n\nThe clock starts at level %2 with its full time.")
                               .arg(saved)
                               .arg(level)};
    QCOMPARE(script.texts(), notice ? said : QStringList());
    // The clock runs from there.
    clock.run(1);
    QCOMPARE(clock.engine.digitsText(), AddTime(digits, 0, -1, false));
}

void TestClockTick::closedAndStartedAgain_data()
{
    QTest::addColumn<int>("level");   // started there with its full time
    QTest::addColumn<int>("ticks");   // run, then the keys, then closed
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<bool>("onBreak");  // at the close
    QTest::addColumn<int>("ticksAfter");  // run by both clocks after the close
    QTest::addColumn<int>("nextLevel");
    QTest::addColumn<QString>("nextDigits");
    const QList<int> none;
    const QList<int> f5{int(ClockKey::LevelDown)};
    const QList<int> f6{int(ClockKey::LevelUp)};
    // Levels 20/10, 15/0, 30/7, 10/0. From level 1 its break runs from tick 1201: 10:00 at 1202,
    // 09:00 at 1262, 00:00 at 1802. From level 3 its break shows 07:00 at 1802 and 06:00 at 1862.
    QTest::newRow("closed in a break") << 1 << 1262 << none << true << 541 << 2 << "15:00";
    QTest::newRow("closed in the middle of a minute") << 1 << 754 << none << false << 447 << 1 << "00:00";
    QTest::newRow("closed in the middle of a break's minute") << 1 << 1290 << none << true << 513 << 2 << "15:00";
    QTest::newRow("closed as the break ran out") << 1 << 1802 << none << true << 1 << 2 << "15:00";
    QTest::newRow("closed after the break ended") << 1 << 1803 << none << false << 1 << 2 << "14:59";
    QTest::newRow("F6 in a break, closed") << 1 << 1262 << f6 << true << 541 << 3 << "30:00";
    QTest::newRow("F5 in a break, closed") << 3 << 1862 << f5 << true << 361 << 3 << "30:00";
    QTest::newRow("F6 onto a level with its own break, closed") << 1 << 1262 << (f6 + f6) << true << 541 << 4 << "10:00";
    QTest::newRow("a level with a break after it closed at 00:00") << 1 << 1200 << none << false << 2 << 1 << "10:00";
    QTest::newRow("a level with none") << 2 << 900 << none << false << 1 << 3 << "30:00";
    QTest::newRow("the last level closed at 00:00") << 4 << 600 << none << false << 5 << 4 << "00:00";
    // From level 3, 25:00 left at 300, then on the 15-minute level 2.
    QTest::newRow("F5 in play onto a shorter level, closed") << 3 << 300 << f5 << false << 1561 << 3 << "29:00";
    QTest::newRow("F5 in play onto a shorter level, run on below its length")
        << 3 << 300 << f5 << false << 700 << 2 << "13:20";
}

// A clock closed with X and started again shows every figure the running clock showed at the close,
// and goes on to the level the running clock would have gone to.
void TestClockTick::closedAndStartedAgain()
{
    QFETCH(int, level);
    QFETCH(int, ticks);
    QFETCH(QList<int>, keys);
    QFETCH(bool, onBreak);
    QFETCH(int, ticksAfter);
    ClockInstall install;
    clocktest::WriteText(ClockIniPath(), "");
    const QString levels = QStringLiteral("20/10,15/0,30/7,10/0");
    const auto figures = [](const ClockEngine &engine) {
        return QStringList{QString::number(TournamentSettings.Level), engine.onBreak() ? "break" : "play",
                           engine.digitsText(), engine.timeToBreak(), engine.totalTime(),
                           QString::number(engine.levelLength()), engine.digitsEnded() ? "ended" : "running"};
    };
    const auto after = [](const ClockEngine &engine) {
        return QStringList{QString::number(TournamentSettings.Level), engine.onBreak() ? "break" : "play",
                           engine.digitsText()};
    };
    QStringList atClose;
    QStringList runningOn;
    QByteArray stored;
    {
        RunningClock closed(levels, level, QStringLiteral("--:--"));
        closed.run(ticks);
        for (int key : keys)
            closed.engine.handleKey(ClockKey(key));
        QCOMPARE(closed.engine.onBreak(), onBreak);
        atClose = figures(closed.engine);
        ClockIniFile(QStringLiteral("write"));
        stored = clocktest::ReadBytes(ClockIniPath());
        // Running on stores a break that starts or ends; the clock closed never ran on.
        closed.run(ticksAfter);
        runningOn = after(closed.engine);
    }
    clocktest::WriteText(ClockIniPath(), stored);
    TournamentSettings = {};
    ClockIniFile(QStringLiteral("read"));
    RunningClock clock(levels, TournamentSettings.Level, TournamentSettings.Time);
    QCOMPARE(figures(clock.engine), atClose);
    clock.run(ticksAfter);
    QCOMPARE(after(clock.engine), runningOn);
    QTEST(TournamentSettings.Level, "nextLevel");
    QTEST(clock.engine.digitsText(), "nextDigits");
    // Started again there, the clock shows Time to Break, Total Time and the time keys' reach of the
    // clock that ran on.
    const auto minuteFigures = [](const ClockEngine &engine) {
        return QStringList{engine.timeToBreak(), engine.totalTime(), QString::number(engine.levelLength())};
    };
    const QStringList ranOn = minuteFigures(clock.engine);
    RunningClock startedThere(levels, TournamentSettings.Level, TournamentSettings.Time);
    QCOMPARE(minuteFigures(startedThere.engine), ranOn);
}

void TestClockTick::figuresFollowTheLevelAndTime_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("time");
    QTest::addColumn<int>("breakMinutes");  // of a running break; 0 in play
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("levelAfter");
    QTest::addColumn<QString>("timeToBreak");
    QTest::addColumn<QString>("totalTime");
    QTest::addColumn<int>("levelLength");
    // Levels 125/0, 90/125, 60/0, 60/10, 30/0. Time to Break: whole minutes left plus the levels after
    // this one up to the next break. Total Time: the levels and breaks before, plus what has run,
    // the running minute counted.
    QTest::newRow("start mid-level, seconds dropped") << 1 << "89:57" << 0 << "start" << 1 << "02:59" << "00:36" << 125;  // 89 + 90; 125 - 89
    QTest::newRow("start three seconds before a break") << 2 << "00:03" << 0 << "start" << 2 << "00:00" << "03:35" << 90;  // 0; 125 + 90
    QTest::newRow("start in a break") << 2 << "110:30" << 125 << "start" << 2 << "--:--" << "03:50" << 125;  // 125 + 90 + 15
    QTest::newRow("start where no break follows") << 5 << "20:00" << 0 << "start" << 5 << "--:--" << "08:00" << 30;  // 470 + 10
    QTest::newRow("Save cutting the time") << 2 << "90:00" << 0 << "save 75:00" << 2 << "01:15" << "02:20" << 90;  // 75; 125 + 15
    QTest::newRow("F6 with the time kept") << 1 << "89:57" << 0 << "F6" << 2 << "01:29" << "02:06" << 90;  // 89; 125 + 1
    QTest::newRow("F5 with the time kept") << 4 << "40:00" << 0 << "F5" << 3 << "01:40" << "06:00" << 60;  // 40 + 60; 340 + 20
    QTest::newRow("F6 during a break") << 2 << "100:00" << 125 << "F6" << 3 << "--:--" << "07:05" << 125;  // 340 + 60 + 25
    QTest::newRow("F5 during a break") << 2 << "100:00" << 125 << "F5" << 1 << "--:--" << "02:30" << 125;  // 125 + 25
    // Other: 30/0, 60/15, 60/0.
    QTest::newRow("another file") << 2 << "45:30" << 0 << "file" << 2 << "00:45" << "00:45" << 60;  // 45; 30 + 15
}

// Wherever the level or the time is set, Time to Break and Total Time follow the digits.
void TestClockTick::figuresFollowTheLevelAndTime()
{
    QFETCH(int, level);
    QFETCH(QString, time);
    QFETCH(int, breakMinutes);
    QFETCH(QString, action);
    ClockInstall install;
    TournamentSettings.On_Break = breakMinutes > 0;
    TournamentSettings.Break_Minutes = breakMinutes;
    RunningClock clock(QStringLiteral("125/0,90/125,60/0,60/10,30/0"), level, time);
    if (action.startsWith(QLatin1String("save "))) {
        TournamentSettings.Time = action.mid(5);
        clock.engine.settingsSaved(ClockEngine::SavedChange::None);
    } else if (action == QLatin1String("F5") || action == QLatin1String("F6")) {
        clock.engine.handleKey(action == QLatin1String("F5") ? ClockKey::LevelDown : ClockKey::LevelUp);
    } else if (action == QLatin1String("file")) {
        clocktest::WriteText(install.blinds(QStringLiteral("Other.blinds.csv")),
                             "Level,Blind1,Blind2,Ante,Minutes,Break\r\n1,5,10,0,30,0\r\n2,10,20,0,60,15\r\n3,20,40,0,60,0\r\n");
        QCOMPARE(ChangeBlinds(QStringLiteral("Other.blinds.csv"), 2), BlindsChange::Taken);
        clock.engine.settingsSaved(ClockEngine::SavedChange::Blinds);
    }
    QTEST(TournamentSettings.Level, "levelAfter");
    QTEST(clock.engine.timeToBreak(), "timeToBreak");
    QTEST(clock.engine.totalTime(), "totalTime");
    QTEST(clock.engine.levelLength(), "levelLength");
}

// The settings file is written whole when a break starts and when it ends, so a clock that comes
// back after a crash or a power cut carries on in the break, or after it, as it stood.
void TestClockTick::breakIsStoredAsItStartsAndEnds()
{
    ClockInstall install;
    TournamentSettings.Title = QStringLiteral("Main Event");
    RunningClock clock(QStringLiteral("20/10,15/0"), 1, QStringLiteral("--:--"));
    const auto stored = [] { return QString::fromUtf8(clocktest::ReadBytes(ClockIniPath())); };
    clock.run(1201);  // the break starts; 00:00 is held for this second
    QVERIFY(!QFileInfo::exists(ClockIniPath()));
    clock.run(1);
    const QString inBreak = stored();
    QVERIFY(inBreak.contains(QStringLiteral("\r\nTitle=Main Event\r\n")));
    QVERIFY(inBreak.contains(QStringLiteral("\r\nTime=10:00\r\nLevel=1\r\nOn_Break=1\r\nBreak_Minutes=10\r\n")));
    clock.run(600);
    QCOMPARE(stored(), inBreak);  // nothing written while the break runs
    clock.run(1);
    QVERIFY(stored().contains(QStringLiteral("\r\nTime=15:00\r\nLevel=2\r\nOn_Break=0\r\nBreak_Minutes=0\r\n")));
}

void TestClockTick::soundsInTheLastSeconds()
{
    ClockInstall install;
    RunningClock clock(QStringLiteral("1/0,1/1"), 1, QStringLiteral("--:--"));
    clock.run(54);
    QCOMPARE(install.takePlayed(), QStringList());
    clock.run(5);  // 00:05 to 00:01
    QCOMPARE(install.takePlayed(), QStringList(5, QStringLiteral("Count.wav")));
    clock.run(1);
    QCOMPARE(install.takePlayed(), QStringList{QStringLiteral("End.wav")});
    clock.run(1);  // the next level starts at 01:00
    QCOMPARE(install.takePlayed(), QStringList());
    // A break sounds the same; without a tick sound only its end is heard.
    DisplaySettings.Tick_Sound.clear();
    clock.run(60 + 1 + 61);
    QCOMPARE(install.takePlayed(), (QStringList{QStringLiteral("End.wav"), QStringLiteral("End.wav")}));
    QVERIFY(clock.engine.onBreak());
}

void TestClockTick::pausedClockStandsAndKeepsItsFraction()
{
    ClockInstall install;
    TournamentSettings.Refresh = 3;  // would fail at once if it ran: no database here
    RunningClock clock(QStringLiteral("20/0"), 1, QStringLiteral("--:--"));
    QVERIFY(clock.engine.paused());
    clock.time.advance(30000);
    clock.engine.catchUp();
    QCOMPARE(clock.engine.digitsText(), QStringLiteral("20:00"));
    QCOMPARE(clock.engine.msToNextTick(), qint64(-1));

    DialogScript script;
    clock.engine.handleKey(ClockKey::Space);
    clock.time.advance(700);
    clock.engine.catchUp();
    clock.engine.handleKey(ClockKey::Space);  // paused 700 ms into the second
    clock.time.advance(5000);
    clock.engine.catchUp();
    QCOMPARE(clock.engine.digitsText(), QStringLiteral("20:00"));
    QCOMPARE(clock.engine.mouseHideCountdown(), 5);
    QCOMPARE(clock.engine.refreshCounter(), 0);
    clock.engine.handleKey(ClockKey::Space);
    QCOMPARE(clock.engine.msToNextTick(), qint64(300));
    clock.time.advance(300);
    clock.engine.catchUp();
    QCOMPARE(clock.engine.digitsText(), QStringLiteral("19:59"));
    QVERIFY(script.messages().isEmpty());
    // Space twice is back where it was.
    clock.engine.handleKey(ClockKey::Space);
    clock.engine.handleKey(ClockKey::Space);
    QVERIFY(!clock.engine.paused());
}

void TestClockTick::lateTimerCatchesUp()
{
    ClockInstall install;
    RunningClock clock(QStringLiteral("20/0"), 1, QStringLiteral("--:--"));
    clock.engine.setPaused(false);
    clock.time.advance(3500);  // a busy moment: the timer comes late
    clock.engine.catchUp();
    QCOMPARE(clock.engine.digitsText(), QStringLiteral("19:57"));
    QCOMPARE(clock.engine.secondCounter(), 3);
    QCOMPARE(clock.engine.msToNextTick(), qint64(500));
}

void TestClockTick::eightHoursWithPausesEndOnTheRightSecond()
{
    ClockInstall install;
    // Levels of 20 and 25 minutes with a break after every fourth: longer than eight hours.
    QStringList schedule;
    for (int i = 1; i <= 24; ++i)
        schedule << QStringLiteral("%1/%2").arg(i % 2 ? 20 : 25).arg(i % 4 == 0 ? 15 : 0);
    RunningClock clock(schedule.join(u','), 1, QStringLiteral("--:--"));

    QRandomGenerator random(8);
    qint64 running = 0;
    const qint64 eightHours = 8 * 3600 * 1000;
    clock.engine.setPaused(false);
    while (running < eightHours) {
        const qint64 step = std::min<qint64>(random.bounded(1, 2500), eightHours - running);
        clock.time.advance(step);
        running += step;
        clock.engine.catchUp();
        if (random.bounded(400) == 0) {  // now and then a pause of up to ten minutes
            clock.engine.setPaused(true);
            clock.time.advance(random.bounded(100, 600000));
            clock.engine.catchUp();
            clock.engine.setPaused(false);
        }
    }
    // A level of M minutes shows M:00 and then counts down one second a tick to 00:00; the next
    // tick starts its break of B minutes (the digits hold 00:00), which shows B:00 a tick later
    // and counts down likewise; the tick after 00:00 starts the next level.
    qint64 ticks = running / 1000;
    int level = 1;
    qint64 left = 0;
    bool onBreak = false;
    // Total Time: the minutes of the levels and breaks run out, and of the running one each
    // minute begun.
    qint64 played = 0;
    for (const BlindLevel &l : Levels) {
        const qint64 minutes = l.Minutes * 60;
        const qint64 pause = l.BreakMinutes * 60;
        if (ticks <= minutes) {
            left = minutes - ticks;
            played += l.Minutes - left / 60;
            break;
        }
        ticks -= minutes + 1;
        played += l.Minutes;
        if (pause > 0) {
            if (ticks <= pause + 1) {
                onBreak = true;
                left = ticks == 0 ? 0 : pause - (ticks - 1);
                played += ticks == 0 ? 0 : l.BreakMinutes - left / 60;
                break;
            }
            ticks -= pause + 2;
            played += l.BreakMinutes;
        }
        ++level;
    }
    const QString digits = HoursMinutesText(static_cast<int>(left));  // mm:ss has the same form
    QVERIFY2(level <= Levels.size(), "the schedule must outlast eight hours");
    QCOMPARE(TournamentSettings.Level, level);
    QCOMPARE(clock.engine.onBreak(), onBreak);
    QCOMPARE(clock.engine.digitsText(), digits);
    QCOMPARE(clock.engine.totalTime(), HoursMinutesText(static_cast<int>(played)));
}

void TestClockTick::timeAndLevelKeys_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("expectedLevel");
    QTest::addColumn<QString>("expectedTime");
    QTest::addColumn<QString>("timeToBreak");
    QTest::addColumn<QString>("totalTime");
    const auto k = [](std::initializer_list<ClockKey> keys) {
        QList<int> out;
        for (ClockKey key : keys)
            out << int(key);
        return out;
    };
    // Levels 20/10, 15/0, 30/0; the start figures of level 1 at 18:30 are Time to Break 00:18 and
    // Total Time 00:02.
    QTest::newRow("F10 up to the full length") << 1 << "18:30" << k({ClockKey::MinuteUp}) << 1 << "19:30" << "00:19" << "00:01";
    QTest::newRow("F10 not past it") << 1 << "18:30" << k({ClockKey::MinuteUp, ClockKey::MinuteUp}) << 1 << "19:30" << "00:19" << "00:01";
    QTest::newRow("F10 to 20:00") << 1 << "19:00" << k({ClockKey::MinuteUp}) << 1 << "20:00" << "00:20" << "00:00";
    QTest::newRow("F10 at 20:00") << 1 << "20:00" << k({ClockKey::MinuteUp}) << 1 << "20:00" << "00:20" << "00:00";
    QTest::newRow("F9 a minute less") << 1 << "12:34" << k({ClockKey::MinuteDown}) << 1 << "11:34" << "00:11" << "00:09";
    QTest::newRow("F9 below a minute") << 1 << "00:45" << k({ClockKey::MinuteDown}) << 1 << "00:45" << "00:00" << "00:20";
    QTest::newRow("F11 at 12:00") << 1 << "12:00" << k({ClockKey::SecondDown}) << 1 << "12:00" << "00:12" << "00:08";
    QTest::newRow("F12 at 12:00") << 1 << "12:00" << k({ClockKey::SecondUp}) << 1 << "12:00" << "00:12" << "00:08";
    QTest::newRow("F12 at 12:59") << 1 << "12:59" << k({ClockKey::SecondUp}) << 1 << "12:59" << "00:12" << "00:08";
    QTest::newRow("F11 and F12") << 1 << "12:34" << k({ClockKey::SecondDown, ClockKey::SecondDown, ClockKey::SecondUp}) << 1 << "12:33" << "00:12" << "00:08";
    QTest::newRow("F5 on level 1") << 1 << "12:34" << k({ClockKey::LevelDown}) << 1 << "12:34" << "00:12" << "00:08";
    QTest::newRow("F6 on the last level") << 3 << "12:34" << k({ClockKey::LevelUp}) << 3 << "12:34" << "--:--" << "01:03";
    QTest::newRow("F6 keeps the time") << 1 << "12:34" << k({ClockKey::LevelUp}) << 2 << "12:34" << "--:--" << "00:33";
    QTest::newRow("F6 then F5") << 1 << "12:34" << k({ClockKey::LevelUp, ClockKey::LevelDown}) << 1 << "12:34" << "00:12" << "00:08";
}

void TestClockTick::timeAndLevelKeys()
{
    QFETCH(int, level);
    QFETCH(QString, time);
    QFETCH(QList<int>, keys);
    ClockInstall install;
    RunningClock clock(QStringLiteral("20/10,15/0,30/0"), level, time);
    for (int key : keys)
        clock.engine.handleKey(ClockKey(key));
    QTEST(TournamentSettings.Level, "expectedLevel");
    QTEST(TournamentSettings.Time, "expectedTime");
    QTEST(clock.engine.digitsText(), "expectedTime");
    QTEST(clock.engine.timeToBreak(), "timeToBreak");
    QTEST(clock.engine.totalTime(), "totalTime");
}

void TestClockTick::levelKeysDuringBreakAndAfterTheEnd()
{
    ClockInstall install;
    RunningClock clock(QStringLiteral("20/10,15/0,30/0"), 1, QStringLiteral("--:--"));
    clock.run(1202);
    QVERIFY(clock.engine.onBreak());
    // F6 during a break: the break goes on, and after it the level after the new one starts.
    clock.engine.handleKey(ClockKey::LevelUp);
    QCOMPARE(TournamentSettings.Level, 2);
    QVERIFY(clock.engine.onBreak());
    clock.run(600);
    QCOMPARE(clock.engine.digitsText(), QStringLiteral("00:00"));
    clock.run(1);
    QCOMPARE(TournamentSettings.Level, 3);
    QCOMPARE(clock.engine.digitsText(), QStringLiteral("30:00"));
    QVERIFY(!clock.engine.onBreak());

    // Ended on the last level, F5 to a level with a break: the next tick starts that break.
    clock.run(1801);
    QCOMPARE(clock.engine.digitsText(), QStringLiteral("00:00"));
    clock.run(5);
    QCOMPARE(TournamentSettings.Level, 3);
    clock.engine.handleKey(ClockKey::LevelDown);
    clock.engine.handleKey(ClockKey::LevelDown);
    QCOMPARE(TournamentSettings.Level, 1);
    clock.run(2);
    QVERIFY(clock.engine.onBreak());
    QCOMPARE(clock.engine.digitsText(), QStringLiteral("10:00"));
}

void TestClockTick::countKeys_data()
{
    QTest::addColumn<int>("refresh");
    QTest::addColumn<QList<int>>("counts");  // players, entries, rebuys, addons and their variances
    QTest::addColumn<int>("key");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<QString>("playersLabel");
    using L = QList<int>;
    QTest::newRow("entries up by hand") << 0 << L{5, 10, 0, 0, 0, 0, 0, 0} << int(ClockKey::EntriesUp) << L{5, 11, 0, 0, 0, 0, 0, 0} << "5/10";
    QTest::newRow("entries down stops at 0") << 0 << L{0, 0, 0, 0, 0, 0, 0, 0} << int(ClockKey::EntriesDown) << L{0, 0, 0, 0, 0, 0, 0, 0} << "/";
    QTest::newRow("entries up goes to the variance") << 10 << L{5, 10, 0, 0, 0, 2, 0, 0} << int(ClockKey::EntriesUp) << L{5, 10, 0, 0, 0, 3, 0, 0} << "5/12";
    QTest::newRow("entries down while the shown count is above 0") << 10 << L{5, 1, 0, 0, 0, 0, 0, 0} << int(ClockKey::EntriesDown) << L{5, 1, 0, 0, 0, -1, 0, 0} << "5/1";
    QTest::newRow("entries down not below a shown 0") << 10 << L{5, 1, 0, 0, 0, -1, 0, 0} << int(ClockKey::EntriesDown) << L{5, 1, 0, 0, 0, -1, 0, 0} << "5/";
    QTest::newRow("rebuys up by hand") << 0 << L{5, 10, 3, 0, 0, 0, 0, 0} << int(ClockKey::RebuysUp) << L{5, 10, 4, 0, 0, 0, 0, 0} << "5/10";
    QTest::newRow("rebuys down to the variance") << 5 << L{5, 10, 3, 0, 0, 0, 0, 0} << int(ClockKey::RebuysDown) << L{5, 10, 3, 0, 0, 0, -1, 0} << "5/10";
    QTest::newRow("add-ons down stops at 0") << 0 << L{5, 10, 0, 0, 0, 0, 0, 0} << int(ClockKey::AddonsDown) << L{5, 10, 0, 0, 0, 0, 0, 0} << "5/10";
    QTest::newRow("add-ons up to the variance") << 5 << L{5, 10, 0, 2, 0, 0, 0, 0} << int(ClockKey::AddonsUp) << L{5, 10, 0, 2, 0, 0, 0, 1} << "5/10";
    QTest::newRow("players up shows at once") << 0 << L{0, 40, 0, 0, 0, 0, 0, 0} << int(ClockKey::PlayersUp) << L{1, 40, 0, 0, 0, 0, 0, 0} << "1/40";
    QTest::newRow("players down at 0") << 0 << L{0, 40, 0, 0, 0, 0, 0, 0} << int(ClockKey::PlayersDown) << L{0, 40, 0, 0, 0, 0, 0, 0} << "/40";
    QTest::newRow("players not above entries") << 0 << L{40, 40, 0, 0, 0, 0, 0, 0} << int(ClockKey::PlayersUp) << L{40, 40, 0, 0, 0, 0, 0, 0} << "40/40";
    QTest::newRow("players down to the variance") << 10 << L{30, 40, 0, 0, 2, 0, 0, 0} << int(ClockKey::PlayersDown) << L{30, 40, 0, 0, 1, 0, 0, 0} << "31/40";
    QTest::newRow("entries at the 16-bit end") << 0 << L{5, 32767, 0, 0, 0, 0, 0, 0} << int(ClockKey::EntriesUp) << L{5, 32767, 0, 0, 0, 0, 0, 0} << "5/32,767";
}

void TestClockTick::countKeys()
{
    QFETCH(int, refresh);
    QFETCH(QList<int>, counts);
    QFETCH(int, key);
    QFETCH(QList<int>, expected);
    ClockInstall install;
    auto &t = TournamentSettings;
    int *fields[] = {&t.Players, &t.Entries, &t.Rebuys, &t.Addons,
                     &t.Player_Variance, &t.Entries_Variance, &t.Rebuy_Variance, &t.Addon_Variance};
    for (int i = 0; i < 8; ++i)
        *fields[i] = counts[i];
    SteppedTime time;
    ClockEngine engine(time);
    engine.updateCounters();
    t.Refresh = refresh;
    engine.handleKey(ClockKey(key));
    QList<int> after;
    for (int *field : fields)
        after << *field;
    QCOMPARE(after, expected);
    // Only the players keys change the label at once; the rest waits for the next running tick.
    QTEST(engine.playersText(), "playersLabel");
}

void TestClockTick::idleCursorIsHidden()
{
    ClockInstall install;
    RunningClock clock(QStringLiteral("20/0"), 1, QStringLiteral("--:--"));
    clock.run(4);
    QVERIFY(!clock.engine.cursorHidden());
    clock.run(1);
    QVERIFY(clock.engine.cursorHidden());
    // The first move only stores the position; the next one shows the cursor.
    clock.engine.mouseMoved(100, 100);
    QVERIFY(clock.engine.cursorHidden());
    clock.engine.mouseMoved(101, 100);
    QVERIFY(!clock.engine.cursorHidden());
    // Never hidden while the hot corner is open, nor while paused.
    clock.engine.setHotCornerOpen(true);
    clock.run(20);
    QVERIFY(!clock.engine.cursorHidden());
    clock.engine.setHotCornerOpen(false);
    clock.engine.setPaused(true);
    clock.time.advance(20000);
    clock.engine.catchUp();
    QVERIFY(!clock.engine.cursorHidden());
    clock.run(5);
    QVERIFY(clock.engine.cursorHidden());
}

// A faulty payout template read by a tick: the box opens after the tick has returned, so the clock
// neither stands nor waits while it is open, and the same file is not reported again.
void TestClockTick::templateFaultBoxOpensAfterTheTick()
{
    ClockInstall install;
    clocktest::WriteText(install.clock(QStringLiteral("prize-pool.csv")), "h\r\nx,\"1-10\"\r\n1,60\r\n2,50\r\n");
    TournamentSettings.Entries = 5;
    RunningClock clock(QStringLiteral("20/0"), 1, QStringLiteral("10:00"));
    DialogScript script;
    clock.run(3);  // the third second reads the template
    QVERIFY(script.messages().isEmpty());
    QVERIFY(!clock.engine.paused());
    QCoreApplication::processEvents();
    QCOMPARE(script.texts(), QStringList{QStringLiteral("The prize pool cannot be applied because it exceeds 100%")});
    QCOMPARE(script.messages().first().icon, MsgIcon::Information);
    QCOMPARE(script.messages().first().caption, ClockTitle);
    clock.run(6);
    QCoreApplication::processEvents();
    QCOMPARE(script.messages().size(), 1);
    QCOMPARE(TournamentSettings.Time, QStringLiteral("09:51"));
}

QTEST_GUILESS_MAIN(TestClockTick)
#include "tst_clocktick.moc"
