/*
 * Holds state shared by the whole process: an optional program folder that overrides the
 * executable's folder, one shared random generator, and ResetState. ResetState returns the
 * connection and format settings, the config variables, the signed-in staff and the current
 * selections to empty, zero or false. ConnectionSettings::describe names the database in words for
 * messages.
 */
#include "core/mMain.h"

#include "core/configsettings.h"

#include <QCoreApplication>
#include <QDir>

namespace mMain {

namespace {
QString programFolderOverride;
QRandomGenerator generator;
}  // namespace

QString ConnectionSettings::describe() const
{
    // A SQLite database is named by its file path, written with the platform's separators.
    if (engine == Engine::SQLite)
        return QStringLiteral("SQLite database %1").arg(QDir::toNativeSeparators(database));
    // A blank host reads "local server"; a port of 0 or below is left out, so a port of 5433 gives
    // "on local server:5433".
    QString where = host.isEmpty() ? QStringLiteral("local server") : host;
    if (port > 0)
        where += QStringLiteral(":%1").arg(port);
    return QStringLiteral("PostgreSQL database %1 on %2").arg(database, where);
}

QString ProgramFolder()
{
    // An empty override means the folder of the running executable.
    if (!programFolderOverride.isEmpty())
        return programFolderOverride;
    return QCoreApplication::applicationDirPath();
}

void SetProgramFolder(const QString &folder)
{
    programFolderOverride = folder;
}

QRandomGenerator &Random()
{
    return generator;
}

void SeedRandom(quint32 seed)
{
    // Seeding the shared generator makes every later draw from Random repeatable.
    generator.seed(seed);
}

QString ProgramVersion()
{
    return QStringLiteral("%1.%2.%3").arg(KIVOR_VERSION_MAJOR).arg(KIVOR_VERSION_MINOR).arg(KIVOR_VERSION_PATCH);
}

void ResetState()
{
    DatabaseName.clear();
    FilePath.clear();
    CardPrinter.clear();
    ReceiptPrinter.clear();
    DataSync.clear();
    SqlServerName.clear();
    DbUserName.clear();
    DbPassword.clear();
    RefreshInterval = 0;
    SqlServerMode = false;
    DateDelimiter.clear();
    BooleanQuote.clear();
    ConnectionString = {};
    FirstRun = false;
    DayMonthOrder.clear();
    DayMonthShort.clear();
    CurrencySymbol.clear();
    LastImportFolder.clear();
    VersionText.clear();

    // The config variables are reset by their own module, between the settings above and the staff
    // state below.
    config::ResetVariables();

    StaffId = 0;
    StaffName.clear();
    AccessLevel = 0;
    AllPlayerFields = false;

    HandOverSelection.clear();
    SelectedPlayerId = 0;
    SelectedPlayerNumber.clear();
    EditMode.clear();
    EditRecordId = 0;
    CurrentTournamentId = 0;
    CurrentTournamentName.clear();
    PickerColumnSearchLast = false;
    RedrawLockEnabled = false;
}

}  // namespace mMain
