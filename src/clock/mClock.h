#pragma once
// The clock program's shared state: its folders, its two settings records (kept in pendax.ini),
// the level table of the blinds file and the first-run flag. Set up once at start-up and read and
// changed directly by the clock window, the tick and the settings dialog.

#include "formkit/dialogs.h"
#include "values/currency.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace pendax {

// Each path ends with "/".
struct ClockFolders {
    QString BlindsPath;      // the program's folder + "blinds/"
    QString SoundsPath;      // the program's folder + "sounds/"
    QString BackgroundPath;  // the program's folder + "background/"
    QString ManagerPath;     // the parent folder: the manager's kivor.ini and prize-pool.csv
};

struct TournamentSettingsRecord {
    int Refresh = 0;  // seconds between count refreshes; 0 = counts kept by hand
    int Level = 1;
    QString Time = QStringLiteral("--:--");  // "mm:ss" left in the level; "--:--" = its full length
    bool On_Break = false;  // the break after Level is running: Time is what is left of it
    // The full length of the running break in minutes (0 out of a break). F5 and F6 change the level
    // a break follows but not the break, so its length is kept apart from the level's.
    int Break_Minutes = 0;
    qint32 Tournament_ID = 0;
    QString Title;
    int Players = 0;
    int Entries = 0;
    int Rebuys = 0;
    int Addons = 0;
    // Corrections added to the counts for display while they come from the database.
    int Player_Variance = 0;
    int Entries_Variance = 0;
    int Rebuy_Variance = 0;
    int Addon_Variance = 0;
    int Prize_Rounding = 0;
    Currency Prize_Guarantee;
    Currency Prize_Contribution;
    QString Blinds = QStringLiteral("Speed.blinds.csv");
    Currency Buyin;
    Currency Rebuy;
    Currency Addon;
    Currency Buyin_Chips = Currency::fromWhole(1000);
    Currency Rebuy_Chips = Currency::fromWhole(1000);
    Currency Addon_Chips = Currency::fromWhole(1000);
};

struct DisplaySettingsRecord {
    int Color_Style = 3;  // 0 White, 1 Grey, 2 Green, 3 Blue, 4 Purple, 5 Black
    QString Background = QStringLiteral("Blue.jpg");
    QString Tick_Sound = QStringLiteral("Count.wav");
    QString End_Sound = QStringLiteral("End.wav");
};

struct BlindLevel {
    int LevelNo = 0;  // as the file's author numbered it; levels are numbered by their line
    QString Blind1;
    QString Blind2;
    QString Ante;
    int Minutes = 0;
    int BreakMinutes = 0;  // 0 = no break after this level

    bool operator==(const BlindLevel &) const = default;
};

inline ClockFolders Folders;
inline TournamentSettingsRecord TournamentSettings;
inline DisplaySettingsRecord DisplaySettings;
inline bool FirstRun = false;  // pendax.ini was missing at start-up
// Level i (1..N) is Levels[i - 1].
inline QList<BlindLevel> Levels;

// The program title, caption of every message box.
inline const QString ClockTitle = QStringLiteral("Pendax");

// Fills Folders from the program's folder.
void SetUpFolders();

// The number of levels, N.
int LevelCount();
// Level i (1..N), or none outside the table.
const BlindLevel *LevelAt(int level);

// The path of a file named in the settings, when that name is a plain file name inside the folder
// and the file exists; otherwise empty. A name cannot reach outside its folder.
QString FileInFolder(const QString &folder, const QString &name);

// A notice for the director. While the clock starts, notices are kept for the clock screen to show,
// so a clock that starts unattended never waits for an OK; at other times a notice is a message box.
void ClockNotice(const QString &text, MsgIcon icon);
// A notice raised inside a tick: its box opens once the tick has returned to the event loop, so
// the countdown runs on under it. While the clock starts it is kept as ClockNotice keeps it.
void ClockNoticeAfterTick(const QString &text, MsgIcon icon);
// From now on notices are kept, until the clock screen takes them.
void KeepStartupNotices();
// The notices kept; later notices are message boxes again.
QStringList TakeStartupNotices();

// Puts every variable back to its start value; for tests.
void ResetClockState();

}  // namespace pendax
