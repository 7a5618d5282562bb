/*
 * Reads the manager's kivor.ini, opens a read-only database connection and loads the config row,
 * greets a first run, checks for the files the clock needs, and runs all of this in order from
 * Main. Folders are set up before any path is read, and the manager's settings before pendax.ini.
 * Each fatal failure goes through endProgram: a message box, then FatalStartupError, which Main
 * catches to return exit code 1.
 */
#include "clock/clockstartup.h"

#include "clock/clockini.h"
#include "clock/fUpgrade.h"
#include "clock/frmClock.h"
#include "clock/frmClockSettings.h"
#include "clock/mClock.h"
#include "database/configsettings.h"
#include "database/database.h"
#include "formkit/dialogs.h"
#include "shared/settings.h"
#include "values/mMain.h"
#include "values/textfile.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <stdexcept>

using namespace mMain;

namespace pendax {

namespace {

// The box comes before the throw so the director sees why the program stops; nothing after the
// call runs.
[[noreturn]] void endProgram(const QString &message, MsgIcon icon)
{
    UnicodeMsgBox(message, MsgButtons::Ok, icon);
    throw FatalStartupError(message);
}

QString ownTemplatePath()
{
    return QDir(ProgramFolder()).filePath(QStringLiteral("prize-pool.csv"));
}

}  // namespace

void ReadManagerIni(const QString &requestedMode)
{
    const QString mode = requestedMode.trimmed().toUpper();
    // Any mode but "READ" returns without touching the connection globals.
    if (mode != QLatin1String("READ"))
        return;
    const QString path = Folders.ManagerPath + QStringLiteral("kivor.ini");
    if (!QFileInfo::exists(path))
        endProgram(path + QStringLiteral(" is missing!\n\nPlease make sure that you install and setup Kivor\n"
                                         "completely before trying to use Pendax."),
                   MsgIcon::Exclamation);
    QHash<QString, QString> values;
    // A failure to read or parse the file, or the four required keys failing RequireReadableLines,
    // ends the program with the error's text.
    try {
        const SettingsText ini = ParseSettingsText(ReadOutsideTextFile(path));
        RequireReadableLines(ini, path, {"database", "sqlserver", "dbusername", "dbpassword"});
        values = ini.values;
    } catch (const std::runtime_error &error) {
        endProgram(QStringLiteral("INI file read error: ") + QString::fromStdString(error.what()), MsgIcon::None);
    }
    // QHash::value gives an empty string for a key the file lacks.
    DatabaseName = values.value(QStringLiteral("database"));
    SqlServerName = values.value(QStringLiteral("sqlserver"));
    DbUserName = values.value(QStringLiteral("dbusername"));
    DbPassword = values.value(QStringLiteral("dbpassword"));
    SetEngineVariables();
}

int &ClockConnectTimeout()
{
    // A function-level static, so tests can lengthen it through the returned reference before
    // LoadManagerConfig copies it into the connection string.
    static int seconds = 3;
    return seconds;
}

void LoadManagerConfig()
{
    CurrencySymbol = LocaleCurrencySymbol();
    ReadManagerIni(QStringLiteral("read"));
    BuildConnectionString();
    // Set after the string is built from the names ReadManagerIni has just filled.
    db::ConnectionString.readOnly = true;
    db::ConnectionString.connectTimeout = ClockConnectTimeout();
    try {
        db::Connection connection;
        // Only the first row in id order is read; an empty table is turned into a DbError so it
        // ends the program like a failed connection.
        db::Query row = connection.select(QStringLiteral("SELECT * FROM config ORDER BY id"));
        if (!row.next())
            throw db::DbError(QStringLiteral("The config table holds no row."));
        LoadConfigVariables(row, ConfigReader::Clock);
    } catch (const db::DbError &error) {
        endProgram(error.description(), MsgIcon::Critical);
    }
}

void ShowWelcome()
{
    if (!FirstRun)
        return;
    ClockNotice(QStringLiteral("Welcome to ") + ClockTitle + QStringLiteral("!\n\n") + ClockTitle +
                    QStringLiteral(" integrates with Kivor tournament manager to provide tournament clock "
                                   "functions.\n\nMove the mouse to the top right corner of the screen and the "
                                   "command buttons will appear. The command buttons are: S to change the clock "
                                   "settings, ? to view the function key list or X to close."),
                MsgIcon::None);
}

QString ClockPrizePoolTemplatePath()
{
    // ManagerPath is joined without a separator, so it must already end in one; the manager's
    // template wins over the clock's own.
    const QString manager = Folders.ManagerPath + QStringLiteral("prize-pool.csv");
    if (QFileInfo::exists(manager))
        return manager;
    const QString own = ownTemplatePath();
    return QFileInfo::exists(own) ? own : QString();
}

void CheckRequiredFiles()
{
    QString missing;
    if (FirstBlindsFile().isEmpty())
        missing += QStringLiteral("Blinds (") + Folders.BlindsPath + QStringLiteral("*.blinds.csv)\n");
    if (ClockPrizePoolTemplatePath().isEmpty())
        missing += QStringLiteral("Prize Pool (") + Folders.ManagerPath + QStringLiteral("prize-pool.csv or ") +
                   ownTemplatePath() + QStringLiteral(")\n");
    // Both missing files are gathered first, so one message names all of them.
    if (!missing.isEmpty()) {
        QCoreApplication::processEvents();
        endProgram(ClockTitle + QStringLiteral(" cannot start!\nRequired file(s) are missing:\n\n") + missing,
                   MsgIcon::Critical);
    }
    // An empty name means no picture was chosen; a named one that is gone only warns, since the
    // clock runs without it.
    const QString &background = DisplaySettings.Background;
    if (!background.isEmpty() && FileInFolder(Folders.BackgroundPath, background).isEmpty())
        ClockNotice(QStringLiteral("File(s) are missing:\n\nBackground image (") + Folders.BackgroundPath +
                        background + QStringLiteral(")\n"),
                    MsgIcon::Exclamation);
}

int Main()
{
    SetProgramTitle(ClockTitle);
    InstallDialogHooks();
    SetUpFolders();
    KeepStartupNotices();
    try {
        LoadManagerConfig();
        ClockIniFile(QStringLiteral("read"));
        frmClockSettings::Install();
        // The window lives on this stack frame, so it stays alive for the whole event loop below.
        frmClock clock;
        clock.Load();
        // After the hand-over the installer replaces the program: the clock ends at once.
        if (AutoProgramUpgrade && CheckForNewVersion(&clock) == UpgradeOutcome::HandedOver)
            return 0;
        return QApplication::exec();
    } catch (const FatalStartupError &) {
        return 1;
    }
}

}  // namespace pendax
