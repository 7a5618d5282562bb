/*
 * Tests the program's start-up path. Each test prepares a fresh program folder, a database and
 * usually a kivor.ini, scripts the login dialog through DialogScript, and calls Main with a
 * KivorProgram. It then checks the StartupResult, the messages and modal dialogs the script saw,
 * and which MDI children the main window opened. The cases covered are a first run, a later run,
 * the multi-table chart at start, an unreadable database, a second running copy, and the recount
 * of drifted seat counters.
 */
#include "fixtures.h"
#include "receipts/buyinfixtures.h"

#include "database/configsettings.h"
#include "database/database.h"
#include "formkit/dialogs.h"
#include "formkit/lists.h"
#include "seating/seatingscreens.h"
#include "shell/fMain.h"
#include "shell/instance.h"
#include "shell/startup.h"
#include "support/testdb.h"
#include "values/mMain.h"
#include "values/passwords.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Because initTestCase_data adds global rows, QtTest runs every test slot once for each database
// engine row.
class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup();
    void firstRun_data();
    void firstRun();
    void laterRun();
    void multiTableChartAtStart_data();
    void multiTableChartAtStart();
    void unreadableDatabaseEnds();
    void secondCopyEndsSilently();
    void driftedSeatCountersRecounted();

private:
    // Created in init and reset in cleanup, so each test row gets its own empty program folder.
    // The ini file, the shipped copy and the clock folder therefore never carry over between rows.
    std::unique_ptr<QTemporaryDir> m_folder;
};

namespace {

// Path of the shipped kivor.md_ file inside the folder named by the KIVOR_PROGRAM_DIR environment
// variable.
QString shippedDatabase()
{
    return QDir(qEnvironmentVariable("KIVOR_PROGRAM_DIR")).filePath(QStringLiteral("kivor.md_"));
}

// SQLServer is filled only for PostgreSQL: host "db" with port 5432 gives "db:5432", and port 0
// gives just "db". For other engines it stays empty. The cardPrinter argument lets a test name a
// printer for the start-up printer check.
void writeIni(const db::ConnectionSettings &settings, const QString &cardPrinter = QStringLiteral("None"))
{
    QString server;
    if (settings.engine == db::Engine::PostgreSQL)
        server = settings.host + (settings.port > 0 ? QStringLiteral(":%1").arg(settings.port) : QString());
    const QStringList lines{"DataBase=" + settings.database,
                            "FilePath=" + mMain::ProgramFolder() + u'/',
                            "Card_Printer=" + cardPrinter,
                            "Receipt_Printer=None",
                            "DataSync=",
                            "SQLServer=" + server,
                            "DBUserName=" + settings.userName,
                            "DBPassword=" + settings.password,
                            "Refresh=2"};
    QFile ini(QDir(mMain::ProgramFolder()).filePath(QStringLiteral("kivor.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // Lines are joined with CRLF and end with one. The QFile closes when it leaves scope, so the
    // file is complete before Main reads it.
    ini.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

// Inserts an active staff row whose stored hash is taken from the upper-cased password, so "three"
// is stored as HashPassword("THREE").
void addStaff(db::Connection &c, const QString &first, int level, const QString &password)
{
    testsupport::Fixture(c).insert(QStringLiteral("staff"), db::Row()
                                          .set(QStringLiteral("firstname"), first)
                                          .set(QStringLiteral("lastname"), QString())
                                          .set(QStringLiteral("password"), HashPassword(password.toUpper()))
                                          .set(QStringLiteral("accesslevel"), level)
                                          .set(QStringLiteral("inactive"), false));
}

// Logs in at the start-up's login dialog as the named staff member; no name: closes the dialog.
void scriptLogin(DialogScript &script, const QString &name, const QString &password)
{
    script.onModal(QStringLiteral("fLogin"), [=](QDialog &dialog) {
        QCOMPARE(CountLoadedForms(QStringLiteral("fSplash")), 0);  // gone before the login
        if (name.isEmpty())
            return;
        auto *names = dialog.findChild<QComboBox *>(QStringLiteral("cList"));
        // If the name is absent, findText gives -1, which leaves the combo box with no selection.
        names->setCurrentIndex(names->findText(name));
        dialog.findChild<QLineEdit *>(QStringLiteral("tPassword"))->setText(password);
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    });
}

// Seats players 1 to count of the table, keeping its counters as every seat writer does.
void seatPlayers(qint64 tableId, int count)
{
    // All seats are taken in one write session. Holder ids are 1000 plus the seat, so a count of 2
    // seats ids 1001 and 1002 in seats 1 and 2.
    testsupport::InWriteSession([&](WriteSession &session) {
        for (int seat = 1; seat <= count; ++seat) {
            const SeatHolder holder{1000 + seat, QStringLiteral("Seated Player"), seat, QStringLiteral("0")};
            QVERIFY(TakeSeat(session, tableId, seat, holder));
        }
    });
}

// Object names of the widgets in the main window's MDI subwindows, used to check which screens
// start-up opened on its own.
QStringList openChildren(const fMain &main)
{
    QStringList names;
    for (QMdiSubWindow *child : main.mdiArea()->subWindowList())
        names << child->widget()->objectName();
    return names;
}

}  // namespace

void TestStartup::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    // Points mMain::ProgramFolder at the temporary folder so Main reads kivor.ini and the database
    // from there.
    mMain::SetProgramFolder(m_folder->path());
}

void TestStartup::cleanup()
{
    // Screens and global state are cleared before the folder is unset and deleted, so nothing
    // still refers to the folder when it disappears.
    screens::Clear();
    mMain::ResetState();
    mMain::SetProgramFolder(QString());
    m_folder.reset();
}

// Only level 3 logins, including the built-in Administrator with its master password, let a first
// run continue. Levels 2 and 1, and a closed dialog, end it.
void TestStartup::firstRun_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("runs");
    QTest::newRow("master password, level 3") << "Administrator" << "pinecot8" << true;
    QTest::newRow("level 3 staff") << "Ada" << "three" << true;
    QTest::newRow("level 2 ends") << "Tom" << "two" << false;
    QTest::newRow("level 1 ends") << "Cal" << "one" << false;
    QTest::newRow("dialog closed ends") << "" << "" << false;
}

// No kivor.ini is written here, unlike the other tests, yet FirstRun is expected to be set. The
// staff come from the copied shipped database, with three extra members added to it.
void TestStartup::firstRun()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, runs);
    if (testsupport::CurrentEngine() != db::Engine::SQLite)
        QSKIP("A first run makes the embedded database from the shipped file");
    const QString shipped = QDir(mMain::ProgramFolder()).filePath(QStringLiteral("kivor.md_"));
    QVERIFY(QFile::copy(shippedDatabase(), shipped));
    // Makes the copy readable and writable by its owner so staff can be added to it and start-up
    // can open it.
    QFile::setPermissions(shipped, QFile::ReadOwner | QFile::WriteOwner);
    {
        db::ConnectionSettings settings;
        settings.database = shipped;
        // The connection lives only in this block, so it is closed before Main opens the same
        // file.
        db::Connection c(settings);
        addStaff(c, "Ada", 3, "three");
        addStaff(c, "Tom", 2, "two");
        addStaff(c, "Cal", 1, "one");
    }
    RegisterReceivers({"fConfig"});
    DialogScript script;
    scriptLogin(script, name, password);
    KivorProgram program;
    const StartupResult result = Main(program, {"nosplash"});
    QVERIFY(mMain::FirstRun);
    QCOMPARE(result.run, runs);
    // The exit code is 0 whether the run continues or ends after the login.
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(script.messages().size(), 0);  // ends silently; no printer check on a first run
    QCOMPARE(script.modals(), QStringList{"fLogin"});
    if (runs)
        QCOMPARE(openChildren(*program.main), QStringList{"fConfig"});
}

void TestStartup::laterRun()
{
    testsupport::TestDatabase database;
    // The unreachable card printer name shows up in the printer-check message expected below.
    writeIni(database.settings(), QStringLiteral("Ghost Card Printer"));
    {
        db::Connection c = database.connect();
        // Turns on card printing in every config row, which is what makes the check look for the
        // card printer.
        testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE config SET print_cards = ?"), {true});
    }
    QDir(mMain::ProgramFolder()).mkdir(QStringLiteral("clock"));
    // An empty clock/pendax file; the test only sets up its presence.
    QFile clock(QDir(mMain::ProgramFolder()).filePath(QStringLiteral("clock/pendax")));
    QVERIFY(clock.open(QIODevice::WriteOnly));
    clock.close();
    RegisterReceivers({"fConfig", "fSeatingChartMulti"});
    DialogScript script;
    scriptLogin(script, "Administrator", "pinecot8");
    KivorProgram program;
    const StartupResult result = Main(program, {});
    QVERIFY(result.run);
    QVERIFY(!mMain::FirstRun);
    QVERIFY(program.main && program.main->isVisible());
    QVERIFY(mMain::RedrawLockEnabled);
    QCOMPARE(mMain::AccessLevel, qint16(3));
    // The printer check ran after the login: only the card printer is switched on.
    QCOMPARE(script.texts(), QStringList{"Card/other printer could not be found!\n\nCheck that Ghost Card Printer is "
                                         "available and online.\nOR select a new printer; File -> System Options"});
    QVERIFY(openChildren(*program.main).isEmpty());  // no options screen, no chart by itself
    fMain &main = *program.main;
    QVERIFY(main.item(Menu::File, 12)->isEnabled());  // the clock exists, its item stays unseen
    QVERIFY(!main.menuBar()->findChild<QMenu *>(QStringLiteral("mnuFile"))->actions().contains(main.item(Menu::File, 12)));
    QVERIFY(!main.item(Menu::Help, 0)->isVisible());
    // This Help item is visible only on SQLite.
    QCOMPARE(main.item(Menu::Help, 1)->isVisible(), database.engine() == db::Engine::SQLite);
    QVERIFY(!main.item(Menu::Results, 2)->isVisible());
    QVERIFY(main.item(Menu::File, 10)->isEnabled());
}

// The chart opens only when the config switch is on and the user is level 2. A level 1 user or a
// switched-off config opens nothing.
void TestStartup::multiTableChartAtStart_data()
{
    QTest::addColumn<bool>("startChart");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("opened");
    QTest::newRow("switched on, level 2") << true << "Tom" << true;
    QTest::newRow("switched on, level 1") << true << "Cal" << false;
    QTest::newRow("switched off, level 2") << false << "Tom" << false;
}

void TestStartup::multiTableChartAtStart()
{
    QFETCH(bool, startChart);
    QFETCH(QString, name);
    QFETCH(bool, opened);
    testsupport::TestDatabase database;
    writeIni(database.settings());
    {
        db::Connection c = database.connect();
        // Adds the column with the dialect's boolean type word. The base test schema must
        // therefore lack it, or the ALTER fails.
        testsupport::Fixture(c).execUnprepared(QStringLiteral("ALTER TABLE config ADD COLUMN start_multiseatingchart ") +
               c.dialect().typeWord(db::Role::Boolean));
        testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE config SET start_multiseatingchart = ?"), {startChart});
        addStaff(c, "Tom", 2, "two");
        addStaff(c, "Cal", 1, "one");
    }
    RegisterReceivers({"fSeatingChartMulti"});
    DialogScript script;
    // Tom logs in with "two" and Cal with "one".
    scriptLogin(script, name, name == QLatin1String("Tom") ? "two" : "one");
    KivorProgram program;
    // Unlike a first run, a later run continues for level 1 and level 2 users alike.
    QVERIFY(Main(program, {"nosplash"}).run);
    QCOMPARE(openChildren(*program.main), opened ? QStringList{"fSeatingChartMulti"} : QStringList());
}

void TestStartup::unreadableDatabaseEnds()
{
    testsupport::TestDatabase database;
    db::ConnectionSettings missing = database.settings();
    // A file that does not exist in the program folder on SQLite, or a catalogue name that does
    // not exist on the other engines.
    missing.database = database.engine() == db::Engine::SQLite
                           ? QDir(mMain::ProgramFolder()).filePath(QStringLiteral("missing.mdb"))
                           : QStringLiteral("kivor_no_such_catalogue");
    writeIni(missing);
    DialogScript script;
    KivorProgram program;
    const StartupResult result = Main(program, {});
    QVERIFY(!result.run);
    QCOMPARE(result.exitCode, 1);
    // A failed database open gives exit code 1 and one critical message, before any login dialog
    // or main window appears.
    QCOMPARE(script.messages().size(), 1);
    QCOMPARE(script.messages()[0].icon, MsgIcon::Critical);
    QVERIFY(script.modals().isEmpty());  // no login
    QVERIFY(!program.main);
}

void TestStartup::secondCopyEndsSilently()
{
    testsupport::TestDatabase database;
    writeIni(database.settings());
    // This guard holds the single-instance claim for the rest of the test, so Main sees another
    // copy running. Its exit code is 0 and it shows nothing.
    InstanceGuard first;
    QVERIFY(!first.anotherCopyRuns());
    DialogScript script;
    KivorProgram program;
    const StartupResult result = Main(program, {});
    QVERIFY(!result.run);
    QCOMPARE(result.exitCode, 0);
    QVERIFY(script.messages().isEmpty());
    QVERIFY(script.modals().isEmpty());
    QVERIFY(!program.main);
}

// A database whose counters an earlier version left wrong: table 1 holds two players but says
// eight (seven seated), so automatic seating would never choose it. The start puts the counters
// right, and the sales then go to the emptiest table; a single table keeps its counter unset.
void TestStartup::driftedSeatCountersRecounted()
{
    testsupport::TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    writeIni(database.settings());
    db::Connection c = database.connect();
    buyin_test::NewTournament t;
    t.tables = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    const qint64 tournament = buyin_test::AddTournament(c, t);
    const qint64 table1 = buyin_test::TableId(c, tournament, QStringLiteral("1"));
    seatPlayers(table1, 2);
    seatPlayers(buyin_test::TableId(c, tournament, QStringLiteral("2")), 5);
    seatPlayers(buyin_test::TableId(c, tournament, QStringLiteral("3")), 6);
    const qint64 single = buyin_test::AddSingleTable(c);
    seatPlayers(single, 2);
    // The counters are overwritten after seating, because seatPlayers keeps them correct.
    testsupport::Fixture(c).exec(QStringLiteral("UPDATE tables SET no_seats_used = ?, no_seated = ? WHERE id = ?"),
                                 {8, 7, table1});
    RegisterSeatingScreens();
    DialogScript script;
    scriptLogin(script, "Administrator", "pinecot8");
    KivorProgram program;
    QVERIFY(Main(program, {"nosplash"}).run);

    // noSeatsUsed is optional and an unset value becomes a null QVariant. ReadTable's result is
    // dereferenced, so the table must exist.
    const auto counters = [&](qint64 tableId) {
        const TableRow table = *ReadTable(c, tableId);
        return QVariantList{table.noSeatsUsed ? QVariant(*table.noSeatsUsed) : QVariant(), table.noSeated};
    };
    QCOMPARE(counters(table1), (QVariantList{2, 2}));
    QCOMPARE(counters(single), (QVariantList{QVariant(), 2}));
    // Player numbers are 501 to 503. With tables 1, 2 and 3 holding 2, 5 and 6 players, the sales
    // take table 1 to 3 and 4, still below table 2's 5. The third sale goes to table 1 as well,
    // leaving it at 5 and 5.
    for (int sale = 1; sale <= 3; ++sale) {
        const QString number = QString::number(500 + sale);
        const BuyInResult sold =
            SellBuyIn(buyin_test::TournamentSale(tournament, buyin_test::AddPlayer(c, number), number));
        QVERIFY(sold.done());
        QCOMPARE(sold.value.tableId, table1);
    }
    QCOMPARE(counters(table1), (QVariantList{5, 5}));
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
