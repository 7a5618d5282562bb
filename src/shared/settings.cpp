/*
 * Reads and writes the workstation's kivor.ini and loads every configuration variable at start-up.
 * LoadSettings works out the locale formats, then calls IniFile("read"). That parses the file with
 * ParseSettingsText, stops start-up when a line it cannot do without is refused, and copies the
 * values into the mMain variables. Refused lines fall back to first-start values and are recorded
 * in refusedIniLines. A later writeIniFile puts them back through RefusedSettingsLines::restore
 * while their setting still holds its default. After the file, LoadSettings builds the connection
 * settings from the loaded variables and reads the config row.
 */
#include "shared/settings.h"

#include "database/configsettings.h"
#include "database/database.h"
#include "database/schema.h"
#include "formkit/dialogs.h"
#include "output/printing.h"
#include "values/currency.h"
#include "values/mMain.h"
#include "values/splash.h"
#include "values/textfile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <limits>
#include <variant>

using namespace mMain;

namespace {

// IniFilePath joins this name to the program folder; every read and write of the settings file
// goes through that path.
const QString iniFileName = QStringLiteral("kivor.ini");

// The setting a key names, read without the control characters a damaged line may hold.
QString settingNamed(const QString &key)
{
    QString setting;
    // Each character is tested on its own so only the control characters drop out; the key is
    // lowered to match how ParseSettingsText stores keys. For example, "DataBase" with a control
    // character inside it still gives "database".
    for (const QChar c : key)
        if (!HoldsControlCharacter(QString(c)))
            setting += c.toLower();
    return setting;
}

QString lineNamed(const SettingsLine &line)
{
    return QStringLiteral("line %1 (%2)").arg(line.number).arg(ControlCharactersAsQuestionMarks(line.key));
}

QString withSeparator(const QString &folder)
{
    // "C:/files" becomes "C:/files/", and a folder already ending in "/" is left alone; an empty
    // text becomes "/", which checkFilePath avoids by replacing a blank path first.
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

void renameShippedDatabase()
{
    const QDir folder(ProgramFolder());
    const QString shipped = folder.filePath(QStringLiteral("kivor.md_"));
    const QString database = folder.filePath(QStringLiteral("kivor.mdb"));
    // The rename happens only when the shipped file exists and kivor.mdb does not, so an existing
    // database is never replaced; a failed rename ends start-up with the file error's text.
    if (!QFileInfo::exists(shipped) || QFileInfo::exists(database))
        return;
    QFile file(shipped);
    if (!file.rename(database))
        EndStartup(QStringLiteral("Cannot rename database file: ") + file.errorString(), MsgIcon::None);
}

// What a first start gives each setting of the file, by key in lower case, as the file holds it.
QHash<QString, QString> firstStartValues()
{
    // The default printer is read once here; with none, the receipt printer is "None", like the
    // card printer.
    const QString defaultPrinter = DefaultPrinterName();
    // Keys are lower case to match the keys ParseSettingsText produces. "refresh" is in seconds:
    // takeValues turns "2" into 2000 milliseconds.
    return {
        {QStringLiteral("database"), QDir(ProgramFolder()).filePath(QStringLiteral("kivor.mdb"))},
        {QStringLiteral("filepath"), withSeparator(ProgramFolder())},
        {QStringLiteral("card_printer"), QStringLiteral("None")},
        {QStringLiteral("receipt_printer"), defaultPrinter.isEmpty() ? QStringLiteral("None") : defaultPrinter},
        {QStringLiteral("datasync"), QString()},
        {QStringLiteral("sqlserver"), QString()},
        {QStringLiteral("dbusername"), QString()},
        {QStringLiteral("dbpassword"), QString()},
        {QStringLiteral("refresh"), QStringLiteral("2")},
    };
}

// Each setting given a value takes it; the others keep theirs.
void takeValues(const QHash<QString, QString> &values)
{
    // A key absent from the map leaves its variable as it was, which lets the same function apply
    // either a whole file or just a few defaults.
    const auto take = [&values](const char *key, QString &variable) {
        const auto found = values.constFind(QString::fromLatin1(key));
        if (found != values.constEnd())
            variable = *found;
    };
    take("database", DatabaseName);
    take("filepath", FilePath);
    take("card_printer", CardPrinter);
    take("receipt_printer", ReceiptPrinter);
    take("datasync", DataSync);
    take("sqlserver", SqlServerName);
    take("dbusername", DbUserName);
    take("dbpassword", DbPassword);
    const auto refresh = values.constFind(QStringLiteral("refresh"));
    if (refresh != values.constEnd())
        RefreshInterval = static_cast<qint32>(RoundHalfEven(LeadingNumber(*refresh) * 1000.0));
}

void setFirstRunDefaults()
{
    takeValues(firstStartValues());
    // These three are not lines of the file, so the file defaults do not cover them.
    PrintCards = false;
    MagCards = false;
    SqlServerMode = false;
}

// Filled by tellRefusedLines after each read and used by writeIniFile on each write; a first run
// clears it so the new file carries no line from an earlier one.
RefusedSettingsLines refusedIniLines;

// Reads the file's lines into the settings variables; answers what it read.
SettingsText readIniFile()
{
    const SettingsText ini = ParseSettingsText(ReadOutsideTextFile(IniFilePath()));
    // A default in place of one of these would move the workstation to another database or its
    // files to another folder.
    RequireReadableLines(ini, IniFilePath(), {"database", "filepath", "sqlserver", "dbusername", "dbpassword"});
    // Refused keys are absent from ini.values, so they would keep whatever the variable held
    // before; the block below gives them their first-start value instead.
    takeValues(ini.values);
    // A refused line's setting takes what a first start gives it, as the notice promises.
    if (!ini.refused.isEmpty()) {
        QHash<QString, QString> firstStart = firstStartValues();
        // Only the refused settings keep their entry; a refused key the program does not write has
        // no first-start value and changes nothing. For example, a refused "refresh" line sets
        // RefreshInterval from "2" to 2000.
        firstStart.removeIf([&ini](const auto &setting) { return !ini.refused.contains(setting.key()); });
        takeValues(firstStart);
    }
    return ini;
}

void checkFilePath()
{
    // A blank path is reported and replaced by the program folder. A folder that does not exist is
    // only reported, and start-up goes on with it.
    if (FilePath.trimmed().isEmpty()) {
        CloseSplashScreen();
        UnicodeMsgBox(QStringLiteral("No file path was found in kivor.ini"), MsgButtons::Ok, MsgIcon::Exclamation);
        FilePath = ProgramFolder();
    }
    FilePath = withSeparator(FilePath);
    // chopped(1) drops the separator that the line above guarantees, so the folder itself is
    // tested.
    if (!QFileInfo(FilePath.chopped(1)).isDir()) {
        CloseSplashScreen();
        UnicodeMsgBox(FilePath + QStringLiteral(" not found"), MsgButtons::Ok, MsgIcon::Exclamation);
    }
}

QString refreshText()
{
    // Whole seconds are written as an integer, so 2000 is written as "2"; other values go through
    // Currency as milliseconds times ten ticks, in its short text.
    if (RefreshInterval % 1000 == 0)
        return QString::number(RefreshInterval / 1000);
    return Currency::fromTicks(static_cast<qint64>(RefreshInterval) * 10).toShortString();
}

QStringList iniLines()
{
    // The keys are written in mixed case in a fixed order. ParseSettingsText and
    // RefusedSettingsLines compare them in lower case, so a written file reads back to the same
    // values.
    return {
        QStringLiteral("DataBase=") + DatabaseName,
        QStringLiteral("FilePath=") + FilePath,
        QStringLiteral("Card_Printer=") + CardPrinter,
        QStringLiteral("Receipt_Printer=") + ReceiptPrinter,
        QStringLiteral("DataSync=") + DataSync,
        QStringLiteral("SQLServer=") + SqlServerName,
        QStringLiteral("DBUserName=") + DbUserName,
        QStringLiteral("DBPassword=") + DbPassword,
        QStringLiteral("Refresh=") + refreshText(),
    };
}

void writeIniFile()
{
    // Refused lines whose setting still holds its default are put back as they stood. Lines are
    // joined with CR LF, and the file ends with one.
    const QStringList lines = refusedIniLines.restore(IniFilePath(), iniLines());
    // DBPassword may be in it: readable by its owner only.
    WriteFileAtomically(IniFilePath(), (lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8(), true);
}

void normaliseRefresh(bool seen)
{
    // A refresh the file gave keeps 0 or less as written, and 1 to 999 milliseconds becomes one
    // second. Without a refresh line, anything below one second becomes one second. For example,
    // "0.5" gives 500, which becomes 1000, and "0" stays 0.
    if (seen) {
        if (RefreshInterval >= 1 && RefreshInterval <= 999)
            RefreshInterval = 1000;
    } else if (RefreshInterval < 1000) {
        RefreshInterval = 1000;
    }
    // The upper bound is ten seconds: "30" gives 30000, which becomes 10000.
    if (RefreshInterval > 10000)
        RefreshInterval = 10000;
}

// Each refused line's setting has taken its default by now.
void tellRefusedLines(const SettingsText &read)
{
    // Built against iniLines() right after the read, so each held line is the exact text a write
    // would give while the setting keeps its default.
    refusedIniLines = RefusedSettingsLines(IniFilePath(), read, iniLines());
    if (const QString notice = refusedIniLines.notice(); !notice.isEmpty()) {
        CloseSplashScreen();
        UnicodeMsgBox(notice, MsgButtons::Ok, MsgIcon::Exclamation);
    }
}

void loadConfigRow()
{
    try {
        db::Connection connection;
        // A PostgreSQL database without the config table gets the base tables first, so the select
        // below has a table to read.
        if (connection.engine() == db::Engine::PostgreSQL && !connection.tableExists(QStringLiteral("config")))
            schema::CreateBaseTables(connection);
        {
            // The query lives in its own scope, so it is gone before useWriteAheadLog is called on
            // the same connection.
            db::Query row = connection.select(QStringLiteral("SELECT * FROM config ORDER BY id"));
            // An empty config table is handled like any other database error, so start-up ends
            // with its description.
            if (!row.next())
                throw db::DbError(QStringLiteral("The config table holds no row."));
            LoadConfigVariables(row, ConfigReader::Manager);
        }
        connection.useWriteAheadLog();
    } catch (const db::DbError &error) {
        EndStartup(error.description(), MsgIcon::Critical);
    }
}

}  // namespace

// The last line for a key wins in both directions. A later readable line removes an earlier
// refusal, and a later damaged line removes an earlier value. With "DataBase=a" then "database=b",
// the value is "b". The key is not trimmed, so " database=x" names no setting the program reads.
SettingsText ParseSettingsText(const QString &text)
{
    SettingsText settings;
    const QStringList lines = SplitLines(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = line.left(equals);
        // The whole line is tested, so a control character in the value refuses the line just as
        // one in the key does.
        if (HoldsControlCharacter(line)) {
            const QString setting = settingNamed(key);
            settings.values.remove(setting);
            // The line number counts from 1 over every line, including those skipped for having no
            // "=".
            settings.refused.insert(setting, {static_cast<int>(i + 1), key, line});
        } else {
            settings.values.insert(key.toLower(), line.mid(equals + 1));
            settings.refused.remove(key.toLower());
        }
    }
    return settings;
}

void RequireReadableLines(const SettingsText &text, const QString &path, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        // Keys are looked up as given, so callers pass them in lower case.
        const auto found = text.refused.constFind(QString::fromLatin1(key));
        if (found != text.refused.constEnd())
            throw std::runtime_error(QStringLiteral("%1 of %2 holds a control character")
                                         .arg(lineNamed(*found), QDir::toNativeSeparators(path))
                                         .toStdString());
    }
}

RefusedSettingsLines::RefusedSettingsLines(const QString &path, const SettingsText &read, const QStringList &written)
    : m_path(path)
{
    for (const QString &line : written) {
        // The key of a written line is the text before its first "=", lowered; for example,
        // "Card_Printer=None" gives "card_printer". Written lines whose setting was not refused
        // are not kept.
        const auto found = read.refused.constFind(line.section(u'=', 0, 0).toLower());
        if (found != read.refused.constEnd())
            m_lines.append({line, *found});
    }
    // Sorting by file line number makes the notice list the lines in the order they appear in the
    // file.
    std::sort(m_lines.begin(), m_lines.end(),
              [](const auto &a, const auto &b) { return a.second.number < b.second.number; });
}

QString RefusedSettingsLines::notice() const
{
    if (m_lines.isEmpty())
        return QString();
    QStringList named;
    for (const auto &[held, line] : m_lines)
        named << lineNamed(line);
    return QStringLiteral("The settings file %1 holds a control character in:\n%2\n\nEach of these settings takes its "
                          "default. The file keeps the line as it stands until the setting is changed.")
        .arg(QDir::toNativeSeparators(m_path), named.join(u'\n'));
}

QStringList RefusedSettingsLines::restore(const QString &path, const QStringList &written)
{
    // A write to another path gets its lines unchanged.
    if (path != m_path)
        return written;
    QStringList lines = written;
    QList<std::pair<QString, SettingsLine>> stillRefused;
    for (const auto &entry : m_lines) {
        // A written line equal to the held default line means the setting still has its default,
        // so the refused text goes back in its place. Any other value is written as is. For
        // example, a default "Refresh=2" changed to "Refresh=5" is written, and its refused line
        // is dropped from m_lines, so later writes do not restore it either.
        const qsizetype at = lines.indexOf(entry.first);
        if (at >= 0) {
            lines[at] = entry.second.text;
            stillRefused << entry;
        }
    }
    // A setting changed since is no longer the refused line's.
    m_lines = stillRefused;
    return lines;
}

QString LocaleCurrencySymbol()
{
    // Zero is formatted as currency without decimals and its zeros are stripped; "$0" gives "$"
    // and "0 €" gives "€".
    return QLocale().toCurrencyString(0.0, QString(), 0).remove(u'0').trimmed();
}

void SetEngineVariables()
{
    // A non-blank server name selects PostgreSQL mode. Date literals are then quoted with '
    // instead of #, and boolean literals are quoted instead of left bare.
    SqlServerMode = !SqlServerName.trimmed().isEmpty();
    DateDelimiter = SqlServerMode ? QStringLiteral("'") : QStringLiteral("#");
    BooleanQuote = SqlServerMode ? QStringLiteral("'") : QString();
}

QString IniFilePath()
{
    return QDir(ProgramFolder()).filePath(iniFileName);
}

void IniFile(const QString &requestedMode)
{
    // Any mode other than READ or WRITE writes nothing and reads nothing; only SetEngineVariables
    // runs.
    QString mode = requestedMode.trimmed().toUpper();
    // A missing file on reading is a new workstation. A write always writes what is in memory: a
    // file deleted while the program runs must not turn the settings in use back into defaults.
    if (mode == QLatin1String("READ") && !QFileInfo::exists(IniFilePath())) {
        renameShippedDatabase();
        FirstRun = true;
        setFirstRunDefaults();
        // The old refused lines are cleared, so the first write carries only the defaults just
        // set.
        refusedIniLines = {};
        mode = QStringLiteral("WRITE");
    }
    SettingsText read;
    try {
        if (mode == QLatin1String("READ")) {
            read = readIniFile();
            checkFilePath();
        } else if (mode == QLatin1String("WRITE")) {
            writeIniFile();
        }
    } catch (const std::runtime_error &error) {
        // The message names the mode in lower case; after a first run it is "write", even though
        // "read" was requested.
        EndStartup(QStringLiteral("INI file ") + mode.toLower() + QStringLiteral(" error: ") +
                       QString::fromStdString(error.what()),
                   MsgIcon::None);
    }
    SetEngineVariables();
    // A first run has switched to WRITE, so it skips normaliseRefresh and the notice; its default
    // of 2000 needs neither.
    if (mode == QLatin1String("READ")) {
        normaliseRefresh(read.values.contains(QStringLiteral("refresh")));
        tellRefusedLines(read);
    }
}

QString DayMonthOrderOf(const QString &shortDate)
{
    // With two leading digits, only 12 means month first. "12/30/99" gives mm/dd, "30/12/1999"
    // gives dd/mm, and "1999-12-30" starts with 19, so it gives dd/mm.
    const QString firstTwo = shortDate.left(2);
    bool ok = false;
    const int number = firstTwo.toInt(&ok);
    if (ok && firstTwo.size() == 2 && firstTwo[0].isDigit() && firstTwo[1].isDigit())
        return number == 12 ? QStringLiteral("mm/dd") : QStringLiteral("dd/mm");
    // No leading two digits: whichever of month and day the text shows first.
    const qsizetype month = shortDate.indexOf(QLatin1String("12"));
    const qsizetype day = shortDate.indexOf(QLatin1String("30"));
    return (month >= 0 && day >= 0 && month < day) ? QStringLiteral("mm/dd") : QStringLiteral("dd/mm");
}

void BuildConnectionString()
{
    db::ConnectionSettings settings;
    settings.database = DatabaseName;
    if (!SqlServerName.trimmed().isEmpty()) {
        settings.engine = db::ConnectionSettings::Engine::PostgreSQL;
        QString host = SqlServerName.trimmed();
        // The last colon splits off a port only when what follows it is a number. "db.local:5433"
        // gives host "db.local" and port 5433, "db.local:x" stays whole as the host, and a colon
        // in the first position is ignored.
        const qsizetype colon = host.lastIndexOf(u':');
        if (colon > 0) {
            bool ok = false;
            const int port = host.mid(colon + 1).toInt(&ok);
            if (ok) {
                settings.port = port;
                host = host.left(colon);
            }
        }
        settings.host = host;
        // Both blank: the platform's trusted login (peer or .pgpass).
        if (!(DbUserName.trimmed().isEmpty() && DbPassword.trimmed().isEmpty())) {
            settings.userName = DbUserName;
            settings.password = DbPassword;
        }
    }
    db::ConnectionString = settings;
}

void LoadSettings(std::optional<quint32> randomSeed)
{
    SetSplashNotice(QStringLiteral("Initialize"));
    const QLocale locale;
    // The locale's short date of 30 Dec 1999 shows where the month and the day stand.
    DayMonthOrder = DayMonthOrderOf(locale.toString(QDate(1999, 12, 30), QLocale::ShortFormat));
    DayMonthShort = DayMonthOrder == QLatin1String("mm/dd") ? QStringLiteral("m/d") : QStringLiteral("d/m");
    CurrencySymbol = LocaleCurrencySymbol();
    // The settings file is read before the connection string is built, because the connection
    // needs DatabaseName and SqlServerName from it.
    IniFile(QStringLiteral("read"));
    // Without a given seed, the current milliseconds, cut to 32 bits, seed the generator.
    SeedRandom(randomSeed.value_or(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch())));
    LastImportFolder = ProgramFolder();
    VersionText = ProgramVersion();
    BuildConnectionString();
    loadConfigRow();
    // This check comes after the config row is loaded, so a card printer of "None" turns off
    // PrintCards whatever the row said.
    if (IsNoPrinter(CardPrinter))
        PrintCards = false;
}
