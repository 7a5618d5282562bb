/*
 * Tests how start-up turns kivor.ini and the database's config row into the globals in mMain:
 * IniFile reads and writes the settings file, and LoadSettings goes on to the database. Each test
 * builds a ProgramFolderFixture first, which resets the globals and points the program at a fresh
 * temporary folder, so no state carries between tests. A DialogScript made before the call under
 * test is where the test reads back each message text and icon. A fault that stops start-up shows
 * one message and then throws FatalStartupError, which the tests catch with
 * QVERIFY_THROWS_EXCEPTION.
 */
#include "database/configsettings.h"
#include "database/database.h"
#include "database/schema.h"
#include "formkit/dialogs.h"
#include "shared/settings.h"
#include "support/testdb.h"
#include "values/mMain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using namespace mMain;

namespace {

// A failed QVERIFY returns only from this helper, but it still marks the test as failed.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A missing or unreadable file reads as empty, so before-and-after comparisons also hold when the
// file never existed.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes an SQLite file holding the base tables, as a shipped or existing database would.
void makeBaseFile(const QString &path)
{
    db::Connection c = db::Connection::createSqliteFile(path);
    schema::CreateBaseTables(c);
    c.leaveWriteAheadLog();
}

// A setting of kivor.ini as the program holds it, by its key in lower case.
QString heldSetting(const QString &setting)
{
    // Any key not listed stops the whole run through qFatal, so a data row naming an unknown
    // setting cannot pass by comparing two empty strings.
    if (setting == QLatin1String("card_printer"))
        return CardPrinter;
    if (setting == QLatin1String("receipt_printer"))
        return ReceiptPrinter;
    // Held in milliseconds and compared as text.
    if (setting == QLatin1String("refresh"))
        return QString::number(RefreshInterval);
    qFatal("no such setting in the test: %s", qPrintable(setting));
}

// A program folder of its own for each test, with the state of a fresh start.
struct ProgramFolderFixture {
    QTemporaryDir folder;
    // The globals are reset before the folder is set, so nothing from an earlier test remains.
    ProgramFolderFixture()
    {
        ResetState();
        SetProgramFolder(folder.path());
    }
    // Clears the program folder in the destructor body, which runs before the QTemporaryDir member
    // deletes the folder.
    ~ProgramFolderFixture() { SetProgramFolder(QString()); }
    QString path(const QString &name) const { return folder.filePath(name); }
    void writeIni(const QByteArray &text) const { writeFile(path(QStringLiteral("kivor.ini")), text); }
};

}  // namespace

class TestSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // As the program at start-up: a start that cannot go on says why through the dialog layer.
    void initTestCase() { InstallDialogHooks(); }
    void readsKeys_data();
    void readsKeys();
    void refreshInterval_data();
    void refreshInterval();
    void filePathChecks_data();
    void filePathChecks();
    void engineVariables_data();
    void engineVariables();
    void firstRunRenamesShippedDatabase();
    void firstRunKeepsExistingDatabase();
    void writeKeepsZeroRefresh();
    void writeAfterFileVanishedKeepsSettings();
    void unreadableSettingsFileEndsTheProgram();
    void controlCharacterInARequiredLineEndsTheProgram_data();
    void controlCharacterInARequiredLineEndsTheProgram();
    void controlCharacterInAnotherLineTakesItsDefault_data();
    void controlCharacterInAnotherLineTakesItsDefault();
    void lineTakingItsDefaultIsNotWrittenBack();
    void dayMonthOrder_data();
    void dayMonthOrder();
    void unusableDatabaseEndsTheProgram_data();
    void unusableDatabaseEndsTheProgram();
    void configRowIsReadColumnByColumn();
    void currencySymbol_data();
    void currencySymbol();
    void postgresCatalogueGetsBaseTables();
};

// Keys match whatever their case, but a blank before the key makes a different key. The value is
// everything after the first '=', untrimmed, and the last line of a key wins; LF and CR-only line
// ends both work.
void TestSettings::readsKeys_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("receiptPrinter");
    QTest::newRow("lower-case key") << QByteArray("database=/data/a.mdb\r\n") << "/data/a.mdb" << "";
    QTest::newRow("blank before key is another key") << QByteArray(" DataBase=/x\r\n") << "" << "";
    QTest::newRow("equals sign inside the value") << QByteArray("DataBase=/a=b=c\r\n") << "/a=b=c" << "";
    QTest::newRow("value not trimmed") << QByteArray("Receipt_Printer= Star \r\n") << "" << " Star ";
    QTest::newRow("later line wins") << QByteArray("DataBase=/one\r\nDATABASE=/two\r\n") << "/two" << "";
    QTest::newRow("garbage lines ignored") << QByteArray("junk\r\n=\r\nColour=red\r\nDataBase=/d\r\n") << "/d" << "";
    QTest::newRow("LF line ends") << QByteArray("DataBase=/lf\nReceipt_Printer=P\n") << "/lf" << "P";
    QTest::newRow("CR line ends") << QByteArray("DataBase=/cr\rReceipt_Printer=P\r") << "/cr" << "P";
}

void TestSettings::readsKeys()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, database);
    QFETCH(QString, receiptPrinter);
    ProgramFolderFixture program;
    // A valid FilePath line is appended so reading shows no message of its own.
    program.writeIni(ini + "FilePath=" + program.folder.path().toUtf8() + "\r\n");
    DialogScript script;
    // The mode is given with blanks and a capital letter, and the test expects it to act as a
    // read.
    IniFile(QStringLiteral(" Read "));
    QCOMPARE(DatabaseName, database);
    QCOMPARE(ReceiptPrinter, receiptPrinter);
    QVERIFY(!FirstRun);
    QCOMPARE(script.messages().size(), 0);
}

// Seconds become milliseconds. No line gives 1000 and 0 keeps 0; 0.5 is raised to 1000 and 30 is
// held to 10000. Text with no leading number gives 0. 1.0025 s is 1002.5 ms, which rounds to even
// as 1002.
void TestSettings::refreshInterval_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("milliseconds");
    QTest::newRow("no line") << QByteArray() << 1000;
    QTest::newRow("0 means never") << QByteArray("Refresh=0") << 0;
    QTest::newRow("0.5") << QByteArray("Refresh=0.5") << 1000;
    QTest::newRow("2.5") << QByteArray("Refresh=2.5") << 2500;
    QTest::newRow("30 capped") << QByteArray("Refresh=30") << 10000;
    QTest::newRow("no leading number") << QByteArray("Refresh=abc") << 0;
    QTest::newRow("leading number of text") << QByteArray("Refresh= 3 seconds") << 3000;
    QTest::newRow("half a millisecond to even") << QByteArray("Refresh=1.0025") << 1002;
}

void TestSettings::refreshInterval()
{
    QFETCH(QByteArray, line);
    QFETCH(int, milliseconds);
    ProgramFolderFixture program;
    program.writeIni(line + "\r\nFilePath=" + program.folder.path().toUtf8() + "\r\n");
    DialogScript script;
    IniFile(QStringLiteral("read"));
    QCOMPARE(RefreshInterval, milliseconds);
}

// In each row %1 stands for the program folder. A missing trailing separator is added, and a line
// of blanks counts as no line.
void TestSettings::filePathChecks_data()
{
    QTest::addColumn<QString>("line");  // %1 is the program folder
    QTest::addColumn<QString>("filePath");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("present with separator") << "FilePath=%1/" << "%1/" << QStringList();
    QTest::newRow("separator added") << "FilePath=%1" << "%1/" << QStringList();
    QTest::newRow("no line") << "" << "%1/" << QStringList{"No file path was found in kivor.ini"};
    QTest::newRow("blanks") << "FilePath=   " << "%1/" << QStringList{"No file path was found in kivor.ini"};
    // A folder that does not exist is still stored, with its separator, and it is also reported.
    QTest::newRow("missing folder") << "FilePath=%1/nowhere" << "%1/nowhere/" << QStringList{"%1/nowhere/ not found"};
}

void TestSettings::filePathChecks()
{
    QFETCH(QString, line);
    QFETCH(QString, filePath);
    QFETCH(QStringList, messages);
    ProgramFolderFixture program;
    const QString folder = program.folder.path();
    program.writeIni(line.arg(folder).toUtf8() + "\r\n");
    DialogScript script;
    IniFile(QStringLiteral("read"));
    QCOMPARE(FilePath, filePath.arg(folder));
    QStringList expected;
    for (const QString &m : messages)
        expected << m.arg(folder);
    QCOMPARE(script.texts(), expected);
    for (const ShownMessage &m : script.messages())
        QCOMPARE(m.icon, MsgIcon::Exclamation);
}

// A non-blank SQLServer value turns on server mode, which switches the date delimiter from # to '
// and makes the boolean quote '.
void TestSettings::engineVariables_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("serverMode");
    QTest::newRow("blank") << "" << false;
    QTest::newRow("blanks only") << "   " << false;
    QTest::newRow("server") << "db.local:5433" << true;
}

void TestSettings::engineVariables()
{
    QFETCH(QString, server);
    QFETCH(bool, serverMode);
    ProgramFolderFixture program;
    program.writeIni("SQLServer=" + server.toUtf8() + "\r\nDataBase=kivor\r\nFilePath=" + program.folder.path().toUtf8() + "\r\n");
    DialogScript script;
    IniFile(QStringLiteral("read"));
    QCOMPARE(SqlServerMode, serverMode);
    QCOMPARE(DateDelimiter, serverMode ? QStringLiteral("'") : QStringLiteral("#"));
    QCOMPARE(BooleanQuote, serverMode ? QStringLiteral("'") : QString());
    // "db.local:5433" is split at the colon into host and port. With no DBUserName line the user
    // name stays empty.
    BuildConnectionString();
    QCOMPARE(db::ConnectionString.engine == db::Engine::PostgreSQL, serverMode);
    if (serverMode) {
        QCOMPARE(db::ConnectionString.host, QStringLiteral("db.local"));
        QCOMPARE(db::ConnectionString.port, 5433);
        QCOMPARE(db::ConnectionString.database, QStringLiteral("kivor"));
        QVERIFY(db::ConnectionString.userName.isEmpty());  // trusted login
    }
}

// With no kivor.ini this is a first start: the shipped kivor.md_ becomes kivor.mdb, and the
// refresh defaults to 2000 ms.
void TestSettings::firstRunRenamesShippedDatabase()
{
    ProgramFolderFixture program;
    makeBaseFile(program.path(QStringLiteral("kivor.md_")));
    DialogScript script;
    LoadSettings(1);
    QVERIFY(FirstRun);
    QVERIFY(!QFile::exists(program.path(QStringLiteral("kivor.md_"))));
    QVERIFY(QFile::exists(program.path(QStringLiteral("kivor.mdb"))));
    QCOMPARE(DatabaseName, program.path(QStringLiteral("kivor.mdb")));
    QCOMPARE(RefreshInterval, 2000);

    const QByteArray ini = readFile(IniFilePath());
    const QList<QByteArray> lines = ini.split('\n');
    // Splitting at '\n' gives nine key lines plus an empty last piece after the final CRLF.
    QCOMPARE(lines.size(), 10);  // nine lines, each ended by CRLF
    QVERIFY(lines.last().isEmpty());
    const QStringList keys = {"DataBase=", "FilePath=", "Card_Printer=", "Receipt_Printer=", "DataSync=",
                              "SQLServer=", "DBUserName=", "DBPassword=", "Refresh="};
    for (int i = 0; i < 9; ++i) {
        QVERIFY(lines[i].endsWith('\r'));
        QVERIFY2(lines[i].startsWith(keys[i].toUtf8()), lines[i].constData());
    }
    QCOMPARE(lines[0], "DataBase=" + program.path(QStringLiteral("kivor.mdb")).toUtf8() + "\r");
    QCOMPARE(lines[1], "FilePath=" + program.folder.path().toUtf8() + "/\r");
    QCOMPARE(lines[2], QByteArray("Card_Printer=None\r"));
    // The 2000 ms refresh is written back in seconds, as 2.
    QCOMPARE(lines[8], QByteArray("Refresh=2\r"));
    // The written file must not be readable by group or others.
    QCOMPARE(QFile::permissions(IniFilePath()) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    QCOMPARE(script.messages().size(), 0);
}

// When kivor.mdb already exists, the shipped kivor.md_ is not renamed over it, and both files
// stay.
void TestSettings::firstRunKeepsExistingDatabase()
{
    ProgramFolderFixture program;
    makeBaseFile(program.path(QStringLiteral("kivor.md_")));
    makeBaseFile(program.path(QStringLiteral("kivor.mdb")));
    DialogScript script;
    LoadSettings(1);
    QVERIFY(QFile::exists(program.path(QStringLiteral("kivor.md_"))));
    QVERIFY(QFile::exists(program.path(QStringLiteral("kivor.mdb"))));
}

// A refresh of 0 survives a write as 0 and is written back as Refresh=0, not replaced by the
// default.
void TestSettings::writeKeepsZeroRefresh()
{
    ProgramFolderFixture program;
    program.writeIni("Refresh=0\r\nFilePath=" + program.folder.path().toUtf8() + "\r\n");
    DialogScript script;
    IniFile(QStringLiteral("read"));
    QCOMPARE(RefreshInterval, 0);
    IniFile(QStringLiteral("write"));
    QCOMPARE(RefreshInterval, 0);
    QVERIFY(readFile(IniFilePath()).endsWith("Refresh=0\r\n"));
}

// A folder with the settings file's name cannot be read as a file: one message with no icon, then
// FatalStartupError.
void TestSettings::unreadableSettingsFileEndsTheProgram()
{
    ProgramFolderFixture program;
    QVERIFY(QDir(program.folder.path()).mkdir(QStringLiteral("kivor.ini")));  // there, but no file
    DialogScript script;
    QVERIFY_THROWS_EXCEPTION(FatalStartupError, IniFile(QStringLiteral("read")));
    QCOMPARE(script.messages().size(), 1);
    QVERIFY2(script.messages().first().text.startsWith(QStringLiteral("INI file read error: ")),
             qPrintable(script.messages().first().text));
    QCOMPARE(script.messages().first().icon, MsgIcon::None);
}

// A default in place of one of these lines would move the workstation to another database.
void TestSettings::controlCharacterInARequiredLineEndsTheProgram_data()
{
    QTest::addColumn<QByteArray>("line");  // the second line of the file
    QTest::addColumn<QString>("named");     // as the message names it
    // QByteArrayLiteral keeps the embedded NUL, which a QByteArray built from a plain char pointer
    // would cut off.
    QTest::newRow("NUL in the database") << QByteArrayLiteral("DataBase=/data/kiv\0or.mdb") << "line 2 (DataBase)";
    QTest::newRow("U+0001 in the server") << QByteArray("SQLServer=db.local\x01") << "line 2 (SQLServer)";
    QTest::newRow("in the user name, key in small letters") << QByteArray("dbusername=\x1F") << "line 2 (dbusername)";
    QTest::newRow("DEL in the password") << QByteArray("DBPassword=se\x7F" "cret") << "line 2 (DBPassword)";
    QTest::newRow("in the file path") << QByteArray("FilePath=/files\x02") << "line 2 (FilePath)";
    // A control character in the key itself is shown as '?' in the message.
    QTest::newRow("in the key itself") << QByteArray("Data\x01" "Base=/data/kivor.mdb") << "line 2 (Data?Base)";
    QTest::newRow("after a good line of the key") << QByteArray("DBPassword=a\r\nDBPassword=b\x01")
                                                  << "line 3 (DBPassword)";
}

void TestSettings::controlCharacterInARequiredLineEndsTheProgram()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, named);
    ProgramFolderFixture program;
    const QByteArray ini = "Receipt_Printer=Star\r\n" + line + "\r\n";
    program.writeIni(ini);
    DialogScript script;
    QVERIFY_THROWS_EXCEPTION(FatalStartupError, IniFile(QStringLiteral("read")));
    QCOMPARE(script.texts(), QStringList{QStringLiteral("INI file read error: %1 of %2 holds a control character")
                                             .arg(named, QDir::toNativeSeparators(IniFilePath()))});
    QCOMPARE(script.messages().first().icon, MsgIcon::None);
    // The failed start leaves the file byte for byte as it was.
    QCOMPARE(readFile(IniFilePath()), ini);
}

// An empty value means the setting should hold what a first start gives it. An empty list of names
// means no notice is expected.
void TestSettings::controlCharacterInAnotherLineTakesItsDefault_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("setting");    // the one compared, by its key in lower case
    QTest::addColumn<QString>("value");      // the value it holds; none: what a first start gives it
    QTest::addColumn<QStringList>("named");  // the lines the notice names; none: no notice
    QTest::newRow("NUL") << QByteArrayLiteral("Card_Printer=Ca\0rds\r\n") << "card_printer" << QString()
                         << QStringList{"line 1 (Card_Printer)"};
    QTest::newRow("two lines, one notice")
        << QByteArray("DataSync=\x01\r\nCard_Printer=Cards\x1B\r\n") << "card_printer" << QString()
        << QStringList{"line 1 (DataSync)", "line 2 (Card_Printer)"};
    // A damaged line followed by a good line of the same key takes the good value and gives no
    // notice.
    QTest::newRow("a later good line wins") << QByteArray("Card_Printer=Ca\x01rds\r\nCard_Printer=Cards\r\n")
                                            << "card_printer" << "Cards" << QStringList();
    QTest::newRow("a later damaged line wins") << QByteArray("Card_Printer=Cards\r\ncard_printer=Ca\x01rds\r\n")
                                               << "card_printer" << QString() << QStringList{"line 2 (card_printer)"};
    // A damaged line of a key the program does not use is ignored without a notice.
    QTest::newRow("no setting's line") << QByteArray("Colour=re\x01" "d\r\nCard_Printer=Cards\r\n") << "card_printer"
                                       << "Cards" << QStringList();
    QTest::newRow("the receipt printer") << QByteArray("Receipt_Printer=St\x01" "ar\r\n") << "receipt_printer"
                                         << QString() << QStringList{"line 1 (Receipt_Printer)"};
    QTest::newRow("the refresh") << QByteArray("Refresh=5\x01\r\n") << "refresh" << QString()
                                 << QStringList{"line 1 (Refresh)"};
}

void TestSettings::controlCharacterInAnotherLineTakesItsDefault()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, setting);
    QFETCH(QString, value);
    QFETCH(QStringList, named);
    // First learns the default from a fresh folder with no ini. The scope ends before the second
    // fixture resets the globals.
    if (value.isEmpty()) {
        ProgramFolderFixture firstStart;
        DialogScript script;
        IniFile(QStringLiteral("read"));
        QVERIFY(FirstRun);
        value = heldSetting(setting);
    }
    ProgramFolderFixture program;
    program.writeIni(ini + "FilePath=" + program.folder.path().toUtf8() + "\r\n");
    DialogScript script;
    IniFile(QStringLiteral("read"));
    QCOMPARE(heldSetting(setting), value);
    // DataSync stays empty in every row, including the row whose DataSync line is damaged.
    QCOMPARE(DataSync, QString());
    if (named.isEmpty()) {
        QCOMPARE(script.texts(), QStringList());
        return;
    }
    QCOMPARE(script.texts(), QStringList{QStringLiteral("The settings file %1 holds a control character in:\n%2\n\n"
                                                        "Each of these settings takes its default. The file keeps the "
                                                        "line as it stands until the setting is changed.")
                                             .arg(QDir::toNativeSeparators(IniFilePath()), named.join(u'\n'))});
    QCOMPARE(script.messages().first().icon, MsgIcon::Exclamation);
}

// A damaged Refresh line gives the 2000 ms default, and the single notice lists both damaged
// lines.
void TestSettings::lineTakingItsDefaultIsNotWrittenBack()
{
    ProgramFolderFixture program;
    const QByteArray damaged = "Card_Printer=Ca\x01rds\r\nRefresh=5\x01\r\n";
    program.writeIni(damaged + "Receipt_Printer=Star\r\nFilePath=" + program.folder.path().toUtf8() + "\r\n");
    DialogScript script;
    IniFile(QStringLiteral("read"));
    QCOMPARE(RefreshInterval, 2000);
    QCOMPARE(script.texts().size(), 1);

    // Another setting changes: the damaged lines stay as they stand.
    ReceiptPrinter = QStringLiteral("Epson");
    IniFile(QStringLiteral("write"));
    QByteArray ini = readFile(IniFilePath());
    // The damaged card-printer line keeps its place and its bytes even though the file is
    // rewritten.
    QVERIFY2(ini.contains("\r\nCard_Printer=Ca\x01rds\r\nReceipt_Printer=Epson\r\n"), ini.constData());
    QVERIFY2(ini.endsWith("\r\nRefresh=5\x01\r\n"), ini.constData());

    // A setting chosen since is written as chosen, even when it is chosen back to the default
    // later; the other line still stands.
    CardPrinter = QStringLiteral("Cards");
    IniFile(QStringLiteral("write"));
    QVERIFY(readFile(IniFilePath()).contains("\r\nCard_Printer=Cards\r\n"));
    // "None" is the first-start value, yet once chosen it is written rather than leaving the old
    // damaged line.
    CardPrinter = QStringLiteral("None");
    IniFile(QStringLiteral("write"));
    ini = readFile(IniFilePath());
    QVERIFY2(ini.contains("\r\nCard_Printer=None\r\n"), ini.constData());
    QVERIFY2(ini.endsWith("\r\nRefresh=5\x01\r\n"), ini.constData());
    // Writing shows no further notice; the one message is still the notice from the read.
    QCOMPARE(script.texts().size(), 1);
}

// The file is deleted between read and write. The write rebuilds it from the held values and does
// not count as a first start.
void TestSettings::writeAfterFileVanishedKeepsSettings()
{
    ProgramFolderFixture program;
    program.writeIni("DataBase=kivor\r\nSQLServer=db.local\r\nReceipt_Printer=Star\r\nFilePath=" +
                     program.folder.path().toUtf8() + "\r\n");
    DialogScript script;
    IniFile(QStringLiteral("read"));
    QVERIFY(QFile::remove(IniFilePath()));
    CardPrinter = QStringLiteral("Cards");
    IniFile(QStringLiteral("write"));
    QVERIFY(!FirstRun);
    const QByteArray ini = readFile(IniFilePath());
    QVERIFY(ini.startsWith("DataBase=kivor\r\n"));
    QVERIFY(ini.contains("\r\nCard_Printer=Cards\r\nReceipt_Printer=Star\r\n"));
    QVERIFY(ini.contains("\r\nSQLServer=db.local\r\n"));
}

// Each row gives a short-date sample and the order expected. Only a month-before-day sample gives
// mm/dd; the dotted, day-first and year-first samples all give dd/mm.
void TestSettings::dayMonthOrder_data()
{
    QTest::addColumn<QString>("shortDate");
    QTest::addColumn<QString>("order");
    QTest::newRow("month first") << "12/30/99" << "mm/dd";
    QTest::newRow("day first") << "30/12/1999" << "dd/mm";
    QTest::newRow("dotted") << "30.12.99" << "dd/mm";
    QTest::newRow("year first") << "1999-12-30" << "dd/mm";
    QTest::newRow("no leading digits, month first") << "Dec 12/30" << "mm/dd";
    QTest::newRow("no leading digits, day first") << "D 30.12.1999" << "dd/mm";
}

void TestSettings::dayMonthOrder()
{
    QFETCH(QString, shortDate);
    QFETCH(QString, order);
    QCOMPARE(DayMonthOrderOf(shortDate), order);
}

void TestSettings::unusableDatabaseEndsTheProgram_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("not a database") << "garbage";
    QTest::newRow("read-only") << "readonly";
    QTest::newRow("config without row") << "norow";
}

// Each kind spoils the database in one way: no file, a text file, a file without write permission,
// or a config table with no rows.
void TestSettings::unusableDatabaseEndsTheProgram()
{
    QFETCH(QString, kind);
    ProgramFolderFixture program;
    const QString database = program.path(QStringLiteral("kivor.mdb"));
    if (kind == QLatin1String("garbage"))
        writeFile(database, "this is not a database file at all, just text");
    if (kind == QLatin1String("readonly") || kind == QLatin1String("norow"))
        makeBaseFile(database);
    if (kind == QLatin1String("norow")) {
        db::Connection c = db::Connection::createSqliteFile(database);
        testsupport::Fixture(c).execOnEveryRow(QStringLiteral("DELETE FROM config"));
        c.leaveWriteAheadLog();
    }
    if (kind == QLatin1String("readonly"))
        QFile::setPermissions(database, QFile::ReadOwner);
    program.writeIni("DataBase=" + database.toUtf8() + "\r\nFilePath=" + program.folder.path().toUtf8() + "\r\n");
    // Taken before the start; for a missing database both readings are empty.
    const QByteArray iniBefore = readFile(IniFilePath());
    const QByteArray databaseBefore = readFile(database);

    DialogScript script;
    // A user who can write any file would open the read-only database, so the case cannot be shown
    // there.
    if (kind == QLatin1String("readonly") && QFileInfo(database).isWritable())
        QSKIP("running as a user who can write any file");
    QVERIFY_THROWS_EXCEPTION(FatalStartupError, LoadSettings(1));
    QCOMPARE(script.messages().size(), 1);
    QCOMPARE(script.messages().first().icon, MsgIcon::Critical);
    QCOMPARE(script.messages().first().caption, ProgramTitle());
    QVERIFY(!script.messages().first().text.isEmpty());
    // Nothing was written: the settings file and the database are as they were, no journal beside.
    QCOMPARE(readFile(IniFilePath()), iniBefore);
    QCOMPARE(readFile(database), databaseBefore);
    QCOMPARE(QFile::exists(database), kind != QLatin1String("missing"));
    QVERIFY(!QFile::exists(database + QStringLiteral("-wal")));
}

// The extra columns exist only in this database, and values are read column by column from the
// first row.
void TestSettings::configRowIsReadColumnByColumn()
{
    ProgramFolderFixture program;
    const QString database = program.path(QStringLiteral("kivor.mdb"));
    makeBaseFile(database);
    {
        db::Connection c = db::Connection::createSqliteFile(database);
        for (const char *column : {"player_no_digits", "nickname", "clock_24hr", "fpp_percent", "hide_tourny"})
            testsupport::Fixture(c).execUnprepared(QStringLiteral("ALTER TABLE config ADD COLUMN %1").arg(QString::fromLatin1(column)));
        testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE config SET system_style = 'VELD', venue = 'Main Room', player_no_digits = 'abc', "
                              "nickname = 'Trellick ID', clock_24hr = 1, fpp_percent = 25000, hide_tourny = NULL"));
        // A second row is never read.
        testsupport::Fixture(c).insert(QStringLiteral("config"), db::Row().set(QStringLiteral("venue"), QStringLiteral("Other Room")));
    }
    program.writeIni("DataBase=" + database.toUtf8() + "\r\nCard_Printer=None\r\nFilePath=" + program.folder.path().toUtf8() + "\r\n");
    DialogScript script;
    PrintCards = true;
    LoadSettings(1);
    QCOMPARE(SystemStyle, QStringLiteral("VELD"));
    QCOMPARE(VenueName, QStringLiteral("Main Room"));
    // 'abc' cannot be read, so the digit count keeps its start value of 0.
    QCOMPARE(PlayerNoDigits, qint16(0));  // unreadable: start value
    QCOMPARE(NicknameCaption, QStringLiteral("Trellick ID"));
    QVERIFY(Clock24Hour);
    // The stored 25000 is read as 2.5 percent.
    QCOMPARE(FppPercent, *Currency::parse(QStringLiteral("2.5")));
    QVERIFY(!HideTourny);
    // Card_Printer=None turns card printing off, though it was set true before loading.
    QVERIFY(!PrintCards);  // no card printer
    QCOMPARE(VersionText, QStringLiteral("2.1.0"));
    QCOMPARE(LastImportFolder, program.folder.path());
    QCOMPARE(script.messages().size(), 0);
}

// An empty column value means the column is not added at all; the other values are written into it
// as SQL literals.
void TestSettings::currencySymbol_data()
{
    QTest::addColumn<QString>("column");  // "" = no column
    QTest::addColumn<QString>("symbol");
    QTest::newRow("no column") << "" << "$";
    QTest::newRow("false") << "0" << "$";
    QTest::newRow("true") << "1" << "£";
    QTest::newRow("null") << "NULL" << "£";
    QTest::newRow("unreadable") << "'maybe'" << "$";
}

void TestSettings::currencySymbol()
{
    QFETCH(QString, column);
    QFETCH(QString, symbol);
    // The rows' symbols are expected with the default locale set to English (United Kingdom).
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    ProgramFolderFixture program;
    const QString database = program.path(QStringLiteral("kivor.mdb"));
    makeBaseFile(database);
    if (!column.isEmpty()) {
        db::Connection c = db::Connection::createSqliteFile(database);
        testsupport::Fixture(c).execUnprepared(QStringLiteral("ALTER TABLE config ADD COLUMN user_win_csymbol"));
        testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE config SET user_win_csymbol = ") + column);  // fixed test values
    }
    program.writeIni("DataBase=" + database.toUtf8() + "\r\nFilePath=" + program.folder.path().toUtf8() + "\r\n");
    DialogScript script;
    LoadSettings(1);
    // Restored right after loading so the UK locale does not reach later tests; the day and month
    // order was already taken during LoadSettings.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(CurrencySymbol, symbol);
    QCOMPARE(DayMonthOrder, QStringLiteral("dd/mm"));
    QCOMPARE(DayMonthShort, QStringLiteral("d/m"));
}

void TestSettings::postgresCatalogueGetsBaseTables()
{
    const auto server = testsupport::PostgresServer();
    if (!server)
        QSKIP("no PostgreSQL server configured (KIVOR_TEST_PG)");
    ProgramFolderFixture program;
    // An empty catalogue: the program makes the base tables itself.
    const QString name = QStringLiteral("kivor_settings_%1").arg(QCoreApplication::applicationPid());
    {
        db::Connection admin(*server);
        testsupport::Fixture(admin).execUnprepared(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        testsupport::Fixture(admin).execUnprepared(QStringLiteral("CREATE DATABASE %1").arg(name));
    }
    QByteArray ini = "DataBase=" + name.toUtf8() + "\r\nSQLServer=" + server->host.toUtf8() + ":" +
                     QByteArray::number(server->port) + "\r\nDBUserName=" + server->userName.toUtf8() +
                     "\r\nFilePath=" + program.folder.path().toUtf8() + "\r\n";
    program.writeIni(ini);
    DialogScript script;
    // The catalogue starts empty, and loading is expected to create the base tables with one
    // config row.
    LoadSettings(1);
    QVERIFY(SqlServerMode);
    QCOMPARE(script.messages().size(), 0);
    {
        // A default Connection is expected to reach the catalogue LoadSettings set up.
        db::Connection c;
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM config")).toInt(), 1);
    }
    db::Connection admin(*server);
    // WITH (FORCE) lets the drop go ahead even if a connection to the catalogue is still open.
    testsupport::Fixture(admin).execUnprepared(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
