#include "clock/clockengine.h"

#include "clock/blinds.h"
#include "clock/clockini.h"
#include "clock/mClock.h"
#include "clock/playwave.h"
#include "database/serverwait.h"
#include "formkit/dialogs.h"
#include "values/mMain.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <utility>

namespace pendax {

namespace {

const QString NoTime = QStringLiteral("--:--");
const QString ZeroTime = QStringLiteral("00:00");
// How long the counts wait for a database briefly away (a server that cannot be reached, a busy
// file) before the director is told and keeps them by hand.
constexpr qint64 DatabaseAwayMs = 30000;

QString twoDigits(int n)
{
    const QString digits = QStringLiteral("%1").arg(std::abs(n), 2, 10, QLatin1Char('0'));
    return n < 0 ? u'-' + digits : digits;
}

int fieldNumber(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// The time in its smaller unit: "01:30" is 90. The end of a level is decided by this value, as
// the minutes may be written with any number of digits ("0:00", "000:00"); 64 bits hold any
// minutes an int does.
qint64 valueOf(const QString &time)
{
    return qint64(MinutesOf(time)) * 60 + SecondsOf(time);
}

bool fits16(qint64 value)
{
    return value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max();
}

// A saved level that the blinds file does not have (the file was edited down since, or the settings
// file says so) starts the clock at the nearest level of the file, with its full time, and is said.
void startWithinTheTable()
{
    auto &t = TournamentSettings;
    const int last = LevelCount();
    if (last == 0 || (t.Level >= 1 && t.Level <= last))
        return;
    const int saved = t.Level;
    t.Level = saved < 1 ? 1 : last;
    t.Time = NoTime;
    t.On_Break = false;
    ClockNotice(QStringLiteral("The clock was saved at level %1, but the blinds file %2 has %3 level(s).\n\n"
                               "The clock starts at level %4 with its full time.")
                    .arg(saved)
                    .arg(t.Blinds)
                    .arg(last)
                    .arg(t.Level),
                MsgIcon::Exclamation);
}

}  // namespace

int MinutesOf(const QString &time)
{
    return fieldNumber(time.section(u':', 0, 0));
}

int SecondsOf(const QString &time)
{
    return fieldNumber(time.section(u':', -1, -1));
}

bool IsClockTime(const QString &time)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]+):[0-5][0-9]$"));
    bool minutesRead = false;
    form.match(time).captured(1).toInt(&minutesRead);
    return minutesRead;
}

QString ClockTimeText(int minutes, int seconds)
{
    return twoDigits(minutes) + u':' + twoDigits(seconds);
}

QString AddTime(const QString &text, int firstChange, int secondChange, bool clamp)
{
    if (text == NoTime)
        return text;
    int first = MinutesOf(text) + firstChange;
    int second = SecondsOf(text);
    if (secondChange != 0) {
        second += secondChange;
        if (clamp) {
            second = std::clamp(second, 0, 59);
        } else if (second < 0) {
            second += 60;
            --first;
        } else if (second >= 60) {
            second -= 60;
            ++first;
        }
    }
    // The clock never counts below zero.
    if (qint64(first) * 60 + second < 0)
        return ZeroTime;
    return ClockTimeText(first, second);
}

ClockEngine::ClockEngine(ClockTimeSource &time, QObject *parent) : QObject(parent), m_time(time) {}

qint64 ClockEngine::runningMs() const
{
    return m_paused ? m_runBeforePause : m_runBeforePause + (m_time.elapsedMs() - m_resumedAt);
}

void ClockEngine::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    if (paused)
        m_runBeforePause += m_time.elapsedMs() - m_resumedAt;
    else
        m_resumedAt = m_time.elapsedMs();
    m_paused = paused;
    Q_EMIT changed();
}

qint64 ClockEngine::msToNextTick() const
{
    if (m_paused)
        return -1;
    return std::max<qint64>(0, (m_ticksRun + 1) * 1000 - runningMs());
}

void ClockEngine::catchUp()
{
    // A dialog opened inside a tick runs its own event loop; the ticks wait for it.
    if (m_inCatchUp)
        return;
    m_inCatchUp = true;
    while (!m_paused && m_ticksRun < runningMs() / 1000) {
        ++m_ticksRun;
        tick();
    }
    m_inCatchUp = false;
    Q_EMIT changed();
}

bool ClockEngine::onBreak() const
{
    return TournamentSettings.On_Break;
}

void ClockEngine::showTime()
{
    m_digitsText = TournamentSettings.Time;
    m_recentre = true;
    Q_EMIT changed();
}

bool ClockEngine::takeRecentre()
{
    const bool recentre = m_recentre;
    m_recentre = false;
    return recentre;
}

void ClockEngine::readCounts()
{
    const auto &t = TournamentSettings;
    if (t.Refresh <= 0)
        return;
    const qint64 askedAt = m_time.elapsedMs();
    takeCounts(m_countsReader.readNow(t.Tournament_ID), askedAt);
}

void ClockEngine::refreshCounts()
{
    const auto &t = TournamentSettings;
    if (t.Refresh <= 0 || m_countsAskedAt)
        return;
    m_countsAskedAt = m_time.elapsedMs();
    m_countsReader.read(t.Tournament_ID, [this](const CountsRead &read) {
        // Taken on the clock's thread, never inside a wait on the server.
        db::ServerWait::later(this, [this, read] { countsAnswered(read); });
    });
}

void ClockEngine::countsAnswered(const CountsRead &read)
{
    const qint64 askedAt = *std::exchange(m_countsAskedAt, std::nullopt);
    const auto &t = TournamentSettings;
    if (t.Refresh <= 0)
        return;  // the director keeps the counts by hand since it was asked for
    if (read.tournament != t.Tournament_ID) {
        refreshCounts();
        return;
    }
    if (takeCounts(read, askedAt)) {
        updateCounters();
        prizePool();
    }
}

bool ClockEngine::takeCounts(const CountsRead &read, qint64 askedAt)
{
    if (!read.counts) {
        if (!(read.databaseAway && waitForDatabase(askedAt)))
            switchToCountsByHand();
        return false;
    }
    auto &t = TournamentSettings;
    const auto clamp16 = [](int n) { return std::min(n, int(std::numeric_limits<qint16>::max())); };
    t.Players = clamp16(read.counts->players);
    t.Entries = clamp16(read.counts->entries);
    t.Rebuys = clamp16(read.counts->rebuys);
    t.Addons = clamp16(read.counts->addons);
    m_databaseAwaySince.reset();
    return true;
}

bool ClockEngine::waitForDatabase(qint64 triedAt)
{
    // A server restart, or another connection's write, takes seconds: the counts shown stay and the
    // next refreshes try again.
    if (!m_databaseAwaySince)
        m_databaseAwaySince = triedAt;
    return m_time.elapsedMs() - *m_databaseAwaySince < DatabaseAwayMs;
}

void ClockEngine::switchToCountsByHand()
{
    // The counts keep their values and the director keeps them by hand from now on; the clock
    // stands while the warning is open and runs afterwards (at once at start-up, where the
    // warning is a notice on the clock screen).
    TournamentSettings.Refresh = 0;
    m_databaseAwaySince.reset();
    setPaused(true);
    ClockNotice(QStringLiteral("There was an error while trying to get data from Kivor\n\n"
                               "To continue running the tournament; update the clock\n"
                               "manually using the function keys."),
                MsgIcon::Exclamation);
    setPaused(false);
}

void ClockEngine::updateCounters()
{
    m_counters = ComputeCounters();
    m_playersText = m_counters.players;
    m_labelPlayers = m_counters.playersShown;
    m_labelEntries = m_counters.entriesShown;
    Q_EMIT changed();
}

void ClockEngine::prizePool()
{
    const int entries = m_counters.entriesShown;
    const QList<Currency> percentages = m_template.loadPrizePercentages(entries);
    m_ladder.rebuild(entries, m_counters.poolShown, percentages, TournamentSettings.Prize_Rounding,
                     mMain::CurrencySymbol);
    Q_EMIT changed();
}

void ClockEngine::setUpLevelTime()
{
    startWithinTheTable();
    auto &t = TournamentSettings;
    const BlindLevel *level = LevelAt(t.Level);
    if (level) {
        // A file written before the break's own length was kept has the break after its level.
        if (t.On_Break && t.Break_Minutes <= 0)
            t.Break_Minutes = level->BreakMinutes;
        t.On_Break = t.On_Break && t.Break_Minutes > 0;
        // A time that has run out stays out: the next tick goes on as the running clock would have,
        // to the break, the next level or the end.
        // A break closed in the second it started holds one second more than its length.
        if (!IsClockTime(t.Time) || (t.On_Break && valueOf(t.Time) > qint64(t.Break_Minutes) * 60))
            t.Time = ClockTimeText(t.On_Break ? t.Break_Minutes : level->Minutes, 0);
        else if (valueOf(t.Time) == 0)
            t.Time = ZeroTime;
        m_digitsEnded = valueOf(t.Time) == 0;
    } else {
        // No levels at all: the clock stands ended and never reads past the table.
        t.Time = ZeroTime;
        t.On_Break = false;
    }
    if (!t.On_Break)
        t.Break_Minutes = 0;
    updateLevelFigures();
}

void ClockEngine::updateLevelFigures()
{
    m_secondCounter = (60 - SecondsOf(TournamentSettings.Time)) % 60;
    levelFigures();
}

void ClockEngine::levelFigures()
{
    const auto &t = TournamentSettings;
    const BlindLevel *level = LevelAt(t.Level);
    // Whole minutes left, the seconds dropped.
    const int left = std::max(0, MinutesOf(t.Time));
    if (!level) {
        m_levelLength = 0;
        m_totalTime = HoursMinutesText(MinutesBeforeLevel(t.Level));
        m_timeToBreak = NoTime;
        Q_EMIT changed();
        return;
    }
    // A time left above the length (F5 or F6 in play onto a shorter level) is as long as it runs.
    m_levelLength = std::max(t.On_Break ? t.Break_Minutes : level->Minutes, left);
    // Played: the levels and breaks before this level, this level itself while its break runs,
    // and what has run of the level or break; the minute that is running counts as run.
    const qint64 before = MinutesBeforeLevel(t.Level) + (t.On_Break ? level->Minutes : 0);
    m_totalTime = HoursMinutesText(before + m_levelLength - left);
    m_timeToBreak = t.On_Break ? NoTime : TimeToBreakText(t.Level, left);
    Q_EMIT changed();
}

void ClockEngine::playSound(const QString &name)
{
    const QString path = FileInFolder(Folders.SoundsPath, name);
    if (!path.isEmpty())
        PlayWave(path);
}

void ClockEngine::tick()
{
    if (m_paused)
        return;
    auto &t = TournamentSettings;
    if (valueOf(t.Time) <= 0) {
        const BlindLevel *level = LevelAt(t.Level);
        if (!level)
            return;  // ended: no levels
        if (level->BreakMinutes > 0 && !t.On_Break) {
            t.On_Break = true;
            t.Break_Minutes = level->BreakMinutes;
            t.Time = QString::number(level->BreakMinutes) + QStringLiteral(":01");
            levelFigures();
            m_storeDue = true;
            return;
        }
        if (t.Level >= LevelCount())
            return;  // ended: the last level, or the break after it, has run out
        ++t.Level;
        if (t.On_Break) {
            t.On_Break = false;
            t.Break_Minutes = 0;
            m_storeDue = true;
        }
        t.Time = QString::number(LevelAt(t.Level)->Minutes) + QStringLiteral(":01");
        levelFigures();
    }
    m_digitsEnded = false;
    t.Time = AddTime(t.Time, 0, -1, false);
    // Stored once the break's or the level's full time shows, never the second held at 00:00.
    if (m_storeDue) {
        m_storeDue = false;
        StoreClockState();
    }
    const qint64 left = valueOf(t.Time);
    if (left == 0) {
        playSound(DisplaySettings.End_Sound);
        m_digitsEnded = true;
    } else if (left < 6) {
        playSound(DisplaySettings.Tick_Sound);
    }
    m_digitsText = t.Time;
    m_recentre = true;
    // A whole minute less is left: the figures are counted afresh, as a start counts them, so the
    // running clock, a start and a Save show the same whatever the path to this level and time.
    ++m_secondCounter;
    if (SecondsOf(t.Time) == 59)
        levelFigures();
    if (t.Refresh > 0) {
        ++m_refreshCounter;
        // At or past the interval, so a shorter interval set meanwhile still refreshes.
        if (m_refreshCounter >= t.Refresh) {
            refreshCounts();
            m_refreshCounter = 0;
        }
    }
    if (!m_cursorHidden && !m_hotCornerOpen && --m_mouseHideCountdown == 0) {
        m_cursorHidden = true;
        m_mouseHideCountdown = 5;
    }
    if (m_secondCounter == 60)
        m_secondCounter = 0;
    updateCounters();
    if (m_secondCounter % 3 == 0)
        prizePool();
}

void ClockEngine::settingsSaved(SavedChange change)
{
    auto &t = TournamentSettings;
    const BlindLevel *level = LevelAt(t.Level);
    if (!level) {
        setUpLevelTime();
        return;
    }
    // A director who sets a level ends the break: he means "play it now".
    if (change == SavedChange::Level)
        t.On_Break = false;
    if (!t.On_Break)
        t.Break_Minutes = 0;
    else if (change == SavedChange::Blinds && level->BreakMinutes > 0)
        t.Break_Minutes = level->BreakMinutes;
    // Other levels, or a file edited since the dialog listed it: the level or break runs at most its
    // new length.
    const int length = t.On_Break ? t.Break_Minutes : level->Minutes;
    if (change != SavedChange::None && valueOf(t.Time) > qint64(length) * 60)
        t.Time = ClockTimeText(length, 0);
    updateLevelFigures();
}

bool ClockEngine::adjustPlayers(int delta)
{
    const int players = m_labelPlayers + delta;
    if (players < 0 || players > m_labelEntries)
        return false;
    m_labelPlayers = players;
    m_playersText = QString::number(players) + u'/' + QString::number(m_labelEntries);
    return true;
}

void ClockEngine::changeCount(int &count, int change)
{
    // A count stays within the 16 bits the settings file holds.
    if (fits16(qint64(count) + change))
        count += change;
}

void ClockEngine::handleKey(ClockKey key)
{
    auto &t = TournamentSettings;
    const bool byHand = t.Refresh <= 0;
    // Lowering a count never takes the shown value below 0.
    const auto lower = [&](int &count, int &variance) {
        if (byHand) {
            if (count > 0)
                changeCount(count, -1);
        } else if (count + variance > 0) {
            changeCount(variance, -1);
        }
    };
    const auto raise = [&](int &count, int &variance) { changeCount(byHand ? count : variance, 1); };
    const int minutes = MinutesOf(t.Time);
    const int seconds = SecondsOf(t.Time);

    switch (key) {
    case ClockKey::Space:
        setPaused(!m_paused);
        break;
    case ClockKey::LevelDown:
        if (t.Level > 1) {
            --t.Level;
            updateLevelFigures();
        }
        break;
    case ClockKey::LevelUp:
        if (t.Level < LevelCount()) {
            ++t.Level;
            updateLevelFigures();
        }
        break;
    case ClockKey::EntriesDown:
        lower(t.Entries, t.Entries_Variance);
        break;
    case ClockKey::EntriesUp:
        raise(t.Entries, t.Entries_Variance);
        break;
    case ClockKey::RebuysDown:
        lower(t.Rebuys, t.Rebuy_Variance);
        break;
    case ClockKey::RebuysUp:
        raise(t.Rebuys, t.Rebuy_Variance);
        break;
    case ClockKey::AddonsDown:
        lower(t.Addons, t.Addon_Variance);
        break;
    case ClockKey::AddonsUp:
        raise(t.Addons, t.Addon_Variance);
        break;
    case ClockKey::PlayersDown:
    case ClockKey::PlayersUp: {
        const int delta = key == ClockKey::PlayersUp ? 1 : -1;
        int &count = byHand ? t.Players : t.Player_Variance;
        if (fits16(qint64(count) + delta) && adjustPlayers(delta))
            count += delta;
        break;
    }
    case ClockKey::MinuteDown:
        if (minutes > 0) {
            t.Time = AddTime(t.Time, -1, 0, false);
            levelFigures();
        }
        break;
    case ClockKey::MinuteUp:
        // Up to the full length of the running level or break, no further.
        if (minutes < (seconds == 0 ? m_levelLength : m_levelLength - 1)) {
            t.Time = AddTime(t.Time, 1, 0, false);
            levelFigures();
        }
        break;
    case ClockKey::SecondDown:
        if (seconds != 0)
            t.Time = AddTime(t.Time, 0, -1, true);
        break;
    case ClockKey::SecondUp:
        if (seconds != 0)
            t.Time = AddTime(t.Time, 0, 1, true);
        break;
    }
    // The time keys show the time at once; the next tick centres the digits.
    if (key == ClockKey::MinuteDown || key == ClockKey::MinuteUp || key == ClockKey::SecondDown ||
        key == ClockKey::SecondUp)
        m_digitsText = t.Time;
    Q_EMIT changed();
}

void ClockEngine::mouseMoved(double x, double y)
{
    if (m_lastMouseX + m_lastMouseY == 0) {
        m_lastMouseX = x;
        m_lastMouseY = y;
        return;
    }
    if ((x != m_lastMouseX || y != m_lastMouseY) && m_cursorHidden) {
        m_cursorHidden = false;
        m_mouseHideCountdown = 5;
        Q_EMIT changed();
    }
    m_lastMouseX = x;
    m_lastMouseY = y;
}

void ClockEngine::revealCursor()
{
    if (!m_cursorHidden)
        return;
    m_cursorHidden = false;
    m_mouseHideCountdown = 5;
    Q_EMIT changed();
}

}  // namespace pendax
