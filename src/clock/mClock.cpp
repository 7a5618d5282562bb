/*
 * Carries out the clock's shared-state helpers: setting the folders from the program folder,
 * looking up levels within the table's bounds, keeping settings file names inside their folder,
 * and routing notices. Two file-private variables hold the notice state: KeepStartupNotices
 * switches on collecting, ClockNotice adds to the list while it is on, and TakeStartupNotices
 * hands the list over and switches collecting off.
 */
#include "clock/mClock.h"

#include "database/serverwait.h"
#include "values/mMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <utility>

namespace pendax {

void SetUpFolders()
{
    const QDir program(mMain::ProgramFolder());
    Folders.BlindsPath = program.filePath(QStringLiteral("blinds")) + u'/';
    Folders.SoundsPath = program.filePath(QStringLiteral("sounds")) + u'/';
    Folders.BackgroundPath = program.filePath(QStringLiteral("background")) + u'/';
    QDir parent = program;
    parent.cdUp();
    // The manager's folder is the program folder's parent, with a "/" added when the path lacks
    // one.
    Folders.ManagerPath = parent.absolutePath();
    if (!Folders.ManagerPath.endsWith(u'/'))
        Folders.ManagerPath += u'/';
}

int LevelCount()
{
    return static_cast<int>(Levels.size());
}

const BlindLevel *LevelAt(int level)
{
    // Out of range gives null: with 12 levels, 0 and 13 give null and 12 gives Levels[11].
    if (level < 1 || level > Levels.size())
        return nullptr;
    return &Levels[level - 1];
}

QString FileInFolder(const QString &folder, const QString &name)
{
    // Rejecting both separators and the dot names keeps the path a direct child of folder:
    // "../End.wav" gives empty.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(u'/') ||
        name.contains(u'\\'))
        return {};
    const QString path = folder + name;
    return QFileInfo(path).isFile() ? path : QString();
}

namespace {

bool keepingNotices = false;
QStringList keptNotices;

}  // namespace

void ClockNotice(const QString &text, MsgIcon icon)
{
    if (keepingNotices)
        keptNotices << text;
    else
        UnicodeMsgBox(text, MsgButtons::Ok, icon);
}

void ClockNoticeAfterTick(const QString &text, MsgIcon icon)
{
    if (keepingNotices)
        ClockNotice(text, icon);
    else
        db::ServerWait::later(QCoreApplication::instance(), [text, icon] { ClockNotice(text, icon); });
}

void KeepStartupNotices()
{
    keepingNotices = true;
}

QStringList TakeStartupNotices()
{
    keepingNotices = false;
    // The list is handed back and left empty, so the next start-up collects afresh.
    return std::exchange(keptNotices, {});
}

void ResetClockState()
{
    keepingNotices = false;
    keptNotices.clear();
    Folders = {};
    TournamentSettings = {};
    DisplaySettings = {};
    FirstRun = false;
    Levels.clear();
}

}  // namespace pendax
