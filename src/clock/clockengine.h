#pragma once
// The running clock without its window: the countdown of levels and breaks, the figures that move
// with it, the sounds, the count refresh, the keys and the idle cursor. The window shows what this
// holds and passes it the keys and mouse moves; tests drive it with a stepped time source.

#include "clock/clocktime.h"
#include "clock/counts.h"
#include "clock/prizeladder.h"

#include <QObject>
#include <QString>

#include <optional>

namespace pendax {

// The keys of the clock, after the window has mapped the keyboard onto them.
enum class ClockKey {
    Space,
    LevelDown, LevelUp,      // F5, F6
    EntriesDown, EntriesUp,  // F7, F8
    MinuteDown, MinuteUp,    // F9, F10
    SecondDown, SecondUp,    // F11, F12
    PlayersDown, PlayersUp,  // numeric pad - and +
    RebuysDown, RebuysUp,    // numeric pad * and 6 (Right arrow)
    AddonsDown, AddonsUp,    // numeric pad / and 5 (Clear)
};

// The fields of a time "mm:ss" or "hh:mm"; the first has any number of digits ("125:00"). A field
// that is no number is 0.
int MinutesOf(const QString &time);
int SecondsOf(const QString &time);
// A remaining time as the clock writes it: minutes that an int holds, ":" and two seconds digits
// below 60. "--:--" (the level's full length) is none.
bool IsClockTime(const QString &time);
// "mm:ss" with two minute digits at least: 5:00 is "05:00", 125:00 stays "125:00".
QString ClockTimeText(int minutes, int seconds);

// Time arithmetic on "mm:ss" or "hh:mm": changes of the first and the second field. Without clamp
// the second field borrows from and carries into the first; with clamp it stays within 0..59.
// "--:--" never changes; a time that would go below zero is "00:00".
QString AddTime(const QString &text, int firstChange, int secondChange, bool clamp);

class ClockEngine : public QObject {
    Q_OBJECT
public:
    explicit ClockEngine(ClockTimeSource &time, QObject *parent = nullptr);

    // --- Start-up, in the window's order ---
    // The counts from the database, waited for: the start-up shows them from the first. A failure
    // is dealt with as a refresh's is.
    void readCounts();
    // The counts from the database every Refresh seconds, read off this thread: the countdown never
    // waits for them, and the counts shown stay until a read brings others. One read at a time: a
    // refresh while one is under way asks for none. A read's answer for a tournament the clock has
    // left since is not taken: the tournament followed now is read. A database briefly away (a
    // server that cannot be reached, as in a restart, a read past its bound, a busy SQLite file) is
    // tried again at the next refreshes for 30 s from the first read that found it away, the counts
    // shown kept meanwhile; after that, or on any other failure, the director is told and keeps the
    // counts by hand.
    void refreshCounts();
    // Whether a refresh's read has been asked for and its answer not yet taken.
    bool readingCounts() const { return m_countsAskedAt.has_value(); }
    void updateCounters();
    void prizePool();
    // The level time and its figures from the stored Level, Time, On_Break and Break_Minutes. A
    // stored time of none at all starts the level's (or break's) full time; a time with nothing left
    // ("0:00") goes on at the next tick as the running clock would at 00:00. A break resumes with
    // its own length; a file without one has the break after its level, and none on a level
    // without a break. A level outside the table starts at level 1 (below) or the last level
    // (above) with its full time and no break, with a notice; without levels the clock stands at
    // 00:00.
    void setUpLevelTime();
    // Wherever the level, the time or the break is set (a start, F5/F6, a Save, another blinds
    // file): the time keys' reach, the seconds run in this minute, Time to Break (the whole minutes
    // left plus the levels up to the next break; "--:--" in a break and where none follows) and
    // Total Time (the levels and breaks before, plus what has run, the running minute counted),
    // from Level, Time, On_Break and Break_Minutes. The tick, as a minute begins or the level or break
    // changes, and the minute keys count them again the same way.
    void updateLevelFigures();

    // --- Time ---
    // Runs every tick that has come due on the time source since the last one.
    void catchUp();
    // Milliseconds until the next tick is due; -1 while paused.
    qint64 msToNextTick() const;
    // A tick is running: a message box it shows holds the ticks that come due meanwhile.
    bool inCatchUp() const { return m_inCatchUp; }
    // One tick of the countdown (normally through catchUp).
    void tick();

    // The paused state ("PAUSED" shown). The clock starts paused.
    bool paused() const { return m_paused; }
    void setPaused(bool paused);

    // --- Keys, mouse, level ---
    void handleKey(ClockKey key);
    // What a Save of the settings dialog changed besides the time: other levels on the clock (another
    // file, or the running one as it now stands) with the level kept, or a level set afresh (one
    // chosen, or level 1 by Load or Reset Tournament).
    enum class SavedChange { None, Blinds, Level };
    // The settings dialog saved a level and time. A level set afresh runs in play, whatever ran
    // before. Otherwise a running break goes on: with other levels it is as long as their break after
    // the level, or as the running one where they have none. With other levels or a level set afresh,
    // the time is at most the length of the level or break. The figures are then set as
    // updateLevelFigures sets them. A level the table lacks (none was chosen) is set up as a start
    // sets it up.
    void settingsSaved(SavedChange change);
    void mouseMoved(double x, double y);
    void setHotCornerOpen(bool open) { m_hotCornerOpen = open; }
    // Shows the cursor again before a dialog opens.
    void revealCursor();

    // --- What the window shows ---
    bool digitsEnded() const { return m_digitsEnded; }  // 00:00 colour
    bool onBreak() const;
    // The full length of the running level or break, in minutes: how far the time keys reach.
    int levelLength() const { return m_levelLength; }
    bool cursorHidden() const { return m_cursorHidden; }
    const QString &totalTime() const { return m_totalTime; }
    const QString &timeToBreak() const { return m_timeToBreak; }
    const CounterTexts &counters() const { return m_counters; }
    const QString &playersText() const { return m_playersText; }
    const PrizeLadder &ladder() const { return m_ladder; }
    // The text on the five digits: the remaining time as the last tick or key showed it.
    const QString &digitsText() const { return m_digitsText; }
    // Shows the stored remaining time on the digits and centres them (start-up, settings).
    void showTime();
    // True once after the digits were shown by a tick: they are to be centred again.
    bool takeRecentre();

    int secondCounter() const { return m_secondCounter; }
    int refreshCounter() const { return m_refreshCounter; }
    int mouseHideCountdown() const { return m_mouseHideCountdown; }

Q_SIGNALS:
    // Something shown has changed.
    void changed();

private:
    qint64 runningMs() const;
    // The time keys' reach, Time to Break and Total Time of updateLevelFigures, the seconds run in
    // this minute left as they are.
    void levelFigures();
    // What a read found: the counts taken, or the failure dealt with as refreshCounts says. True
    // when it brought counts.
    bool takeCounts(const CountsRead &read, qint64 askedAt);
    void countsAnswered(const CountsRead &read);
    // A read found the database away: whether the next refreshes try again.
    bool waitForDatabase(qint64 triedAt);
    void switchToCountsByHand();
    bool adjustPlayers(int delta);
    void changeCount(int &count, int change);
    void playSound(const QString &name);

    ClockTimeSource &m_time;
    bool m_paused = true;
    qint64 m_runBeforePause = 0;  // running milliseconds up to the last pause
    qint64 m_resumedAt = 0;
    qint64 m_ticksRun = 0;
    bool m_inCatchUp = false;
    // A break has started or ended: the settings file is written at the next countdown.
    bool m_storeDue = false;

    int m_secondCounter = 0;
    int m_refreshCounter = 0;
    // When a refresh first found the database away, while it has not answered since.
    std::optional<qint64> m_databaseAwaySince;
    int m_levelLength = 0;
    int m_mouseHideCountdown = 5;
    bool m_cursorHidden = false;
    bool m_hotCornerOpen = false;
    double m_lastMouseX = 0;
    double m_lastMouseY = 0;
    bool m_digitsEnded = false;
    bool m_recentre = false;
    QString m_digitsText;
    QString m_totalTime = QStringLiteral("00:00");
    QString m_timeToBreak = QStringLiteral("--:--");

    CounterTexts m_counters;
    // The players label as shown; the player keys change it at once.
    QString m_playersText;
    int m_labelPlayers = 0;
    int m_labelEntries = 0;
    PrizeLadder m_ladder;
    ClockPrizeTemplate m_template;
    std::optional<qint64> m_countsAskedAt;  // when the refresh's read under way was asked for
    // Last, so its thread has ended before anything it answers to goes.
    CountsReader m_countsReader;
};

}  // namespace pendax
