// The manager's online upgrade against a server of the test's own: the version check's answers,
// manual and at start-up, the download dialog to a recorded hand-over, cancelling, checksums, and
// the downloads that the template menu uses.
#include "fixtures.h"

#include "database/configsettings.h"
#include "formkit/dialogs.h"
#include "formkit/filehelpers.h"
#include "formkit/lists.h"
#include "shell/fSplash.h"
#include "shell/fUpgrade.h"
#include "shell/startup.h"
#include "shell/templatedownload.h"
#include "support/httpserver.h"
#include "support/testdb.h"
#include "support/workers.h"
#include "values/hosts.h"
#include "values/mMain.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using testsupport::HttpAnswer;
using testsupport::TestHttpServer;

namespace {

// The question put when the server offers a newer version; each test answers it through the dialog
// script with Yes or No.
const QString Offer = QStringLiteral("A new version of Kivor is available.\r\n\r\nDo you want to download and install it now?");
// Shown after the offer when a downloaded file fails its checksum, as wrongChecksum expects; no
// hand-over follows it.
const QString NotCorrect =
    QStringLiteral("New version file did not download correctly!\nUpgrade was not completed, please try again later.");
// Shown only by a manual check when no usable version can be read: no host, a host that is not
// https, an error status, an unreadable body or a timeout.
const QString NoServer = QStringLiteral("Could not contact the upgrade server!");

// Returns the marker "(missing)" when the file cannot be opened, so a comparison tells a missing
// file apart from an empty one.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// A program folder, an upgrade server offering version 9.0.0 with both files and their checksums,
// and a recorder of the hand-over.
struct UpgradeFixture {
    // Points the program folder and the upgrade host at this test's temporary folder and server,
    // serves version 9.0.0, and publishes the program and the installer with their checksums, so
    // the offer is made unless a test serves another version.
    UpgradeFixture()
    {
        mMain::SetProgramFolder(folder.path());
        UpgradeHost = server.url(QString());
        server.serve(path("version.txt"), QByteArray("9.0.0"));
        // A server that answers is always waited for, however slow the machine.
        VersionCheckMilliseconds = testsupport::OutOfReachMilliseconds;
        serveFile("kivor", program);
        serveFile("bootstrap", installer);
        // The hand-over is replaced by a recorder that returns true, so no installer process is
        // started and the test can check which program and folder would have been handed over.
        fUpgrade::SetHandOver([this](const QString &program, const QString &folder) {
            handedOver << program << folder;
            return true;
        });
    }
    // Restores the globals the constructor and the tests change, because each data row builds a
    // fresh fixture and the next test must start from the program's own values.
    ~UpgradeFixture()
    {
        fUpgrade::SetHandOver({});
        VersionCheckMilliseconds = programsVersionCheck;
        UpgradeHost.clear();
        TemplateHostSetting.clear();
        mMain::ResetState();
        mMain::SetProgramFolder(QString());
    }
    // The upgrade files all live in one folder of the test server; request lists are compared
    // against these paths.
    static QString path(const char *name) { return QStringLiteral("/software/upgrade/kivor/") + QLatin1String(name); }
    // Serves the bytes together with a checksum; wrongChecksum passes a different published value
    // so that the check must fail.
    void serveFile(const char *name, const QByteArray &bytes, const QByteArray &published = {})
    {
        server.serveWithChecksum(path(name), bytes, published);
    }
    // Files are written to and looked for in the temporary program folder.
    QString file(const char *name) const { return QDir(folder.path()).filePath(QString::fromLatin1(name)); }
    // Command1 is the dialog's Start button; the click returns only after the downloads, which
    // callers rely on when they read labels or results right after it.
    static void start(QDialog &dialog) { dialog.findChild<QPushButton *>(QStringLiteral("Command1"))->click(); }

    // Default member initializers run before the constructor body, so this holds the program's own
    // timeout rather than the out-of-reach one; the destructor restores it and the stalling row of
    // versionCheck puts it back in force.
    const int programsVersionCheck = VersionCheckMilliseconds;
    QTemporaryDir folder;
    DialogScript script;
    TestHttpServer server;
    // 300000 bytes of one character stand for the program file; startThroughTheDialog checks that
    // they arrive byte for byte.
    QByteArray program = QByteArray(300000, 'k');
    QByteArray installer = QByteArray("#!/bin/sh\necho installing\n");
    // Each hand-over appends two entries: the program that would be started, then the folder it is
    // given.
    QStringList handedOver;
};

}  // namespace

class TestManagerUpgrade : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void versionCheck_data();
    void versionCheck();
    void startThroughTheDialog();
    void atStartUp_data();
    void atStartUp();
    void splashBackOnNo();
    void cancelInTheFirstDownload();
    void wrongChecksum();
    void downloadFile_data();
    void downloadFile();
    void templates_data();
    void templates();
};

// Each row is one answer of the version file and what the manual check then says; versionCheck
// runs both checks for every row.
void TestManagerUpgrade::versionCheck_data()
{
    QTest::addColumn<HttpAnswer>("version");
    QTest::addColumn<QString>("manualAnswer");  // empty: the offer is made
    // The equal rows follow ProgramVersion; the fixed rows expect it to lie above 2.0.9 and below
    // 2.1.1.
    const QByteArray ours = mMain::ProgramVersion().toLatin1();
    const QString upToDate = "Your software is already up to date!\r\n\r\nKivor version: " + mMain::ProgramVersion();
    QTest::newRow("newer revision") << HttpAnswer{200, "2.1.1"} << "";
    QTest::newRow("newer by a part, not by text") << HttpAnswer{200, "2.10.0"} << "";
    QTest::newRow("equal") << HttpAnswer{200, ours} << upToDate;
    QTest::newRow("equal and a line break") << HttpAnswer{200, ours + "\r\n"} << upToDate;
    QTest::newRow("older") << HttpAnswer{200, "2.0.9"} << "No upgrade is available!";
    // A version of all zeros is treated like an unreadable answer, not as an older version.
    QTest::newRow("leading 0") << HttpAnswer{200, "0.0.0"} << NoServer;
    QTest::newRow("empty") << HttpAnswer{200, ""} << NoServer;
    // An error page sent with status 200 still counts as no answer, because its body is no
    // version.
    QTest::newRow("error page") << HttpAnswer{200, "<html>Not here</html>"} << NoServer;
    QTest::newRow("not found") << HttpAnswer{404, "9.9.9"} << NoServer;
    // The answer promises 6 bytes, sends "9." and then stalls, so only the check's timeout ends
    // the wait.
    QTest::newRow("no answer within 3 seconds") << HttpAnswer{200, "9.", true, 6, true} << NoServer;
}

// A newer version is offered on both checks; otherwise only the manual check answers.
void TestManagerUpgrade::versionCheck()
{
    QFETCH(HttpAnswer, version);
    QFETCH(QString, manualAnswer);
    UpgradeFixture f;
    f.server.serve(UpgradeFixture::path("version.txt"), version);
    // Only the stalling row needs the program's own timeout; with the fixture's out-of-reach value
    // the check would go on waiting.
    if (version.stall)
        VersionCheckMilliseconds = f.programsVersionCheck;
    // The manual check runs first, then the start-up check, each with a cleared script, so the
    // texts compared belong to one check.
    for (const bool manual : {true, false}) {
        f.script.clear();
        // No to the offer, so no download dialog opens, which the checks after the loop confirm.
        f.script.answer(MsgResult::No);
        QCOMPARE(CheckForUpgrade(manual), UpgradeOutcome::None);
        // A newer version is offered on both checks; any other answer is said only on the manual
        // check, and the start-up check stays silent.
        const QStringList expected = manualAnswer.isEmpty() ? QStringList{Offer}
                                     : manual              ? QStringList{manualAnswer}
                                                           : QStringList();
        QCOMPARE(f.script.texts(), expected);
    }
    QVERIFY(f.script.modals().isEmpty());
    QVERIFY(!QFile::exists(f.file("Kivor.upg")));
    // Without an upgrade server (or with one that is not https) nobody is asked.
    for (const QString &host : {QString(), QStringLiteral("http://upgrades.example.com")}) {
        UpgradeHost = host;
        f.script.clear();
        CheckForUpgrade(false);
        CheckForUpgrade(true);
        // The script is cleared once per host and both checks run, so this single message comes
        // from the manual check alone.
        QCOMPARE(f.script.texts(), QStringList{NoServer});
    }
}

// From Help through the real dialog: both files kept as checked, the installer made executable,
// target written, and the hand-over recorded.
void TestManagerUpgrade::startThroughTheDialog()
{
    UpgradeFixture f;
    QFile stale(f.file("Kivor.upg"));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray(400000, 's'));  // an earlier attempt's file is replaced whole
    stale.close();
    QString sizeShown;
    f.script.answer(MsgResult::Yes);
    // Before Start the dialog must show its title and prompt; the size label is read after Start
    // returns, when the last file's progress has been shown.
    f.script.onModal(QStringLiteral("fUpgrade"), [&](QDialog &dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Download New Version"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblMessage"))->text(),
                 QStringLiteral("Click Start to commence the upgrade"));
        UpgradeFixture::start(dialog);
        sizeShown = dialog.findChild<QLabel *>(QStringLiteral("lblSize"))->text();
    });
    QCOMPARE(CheckForUpgrade(true), UpgradeOutcome::HandedOver);
    QCOMPARE(f.script.texts(), QStringList{Offer});
    // The installer is handed the program folder in its cleaned form, the same text the target
    // file holds.
    QCOMPARE(f.handedOver, (QStringList{f.file("bootstrap"), QDir::cleanPath(f.folder.path())}));
    QCOMPARE(fileBytes(f.file("Kivor.upg")), f.program);
    QCOMPARE(fileBytes(f.file("bootstrap")), f.installer);
    QVERIFY(QFileInfo(f.file("bootstrap")).isExecutable());
    // The target file holds the cleaned folder followed by CRLF.
    QCOMPARE(fileBytes(f.file("target")), QDir::cleanPath(f.folder.path()).toUtf8() + "\r\n");
    QCOMPARE(sizeShown, QStringLiteral(" kb - 100%"));  // the installer, under 1 kb
    // After the version file, each file's checksum is fetched before the file itself, the program
    // before the installer.
    QCOMPARE(f.server.requests(),
             (QStringList{UpgradeFixture::path("version.txt"), UpgradeFixture::path("kivor.sha256"),
                          UpgradeFixture::path("kivor"), UpgradeFixture::path("bootstrap.sha256"),
                          UpgradeFixture::path("bootstrap")}));
}

// Without the upgrade_host column the start-up check is expected to make no request and go on to
// the login.
void TestManagerUpgrade::atStartUp_data()
{
    QTest::addColumn<bool>("splashShown");
    QTest::addColumn<bool>("columnThere");
    QTest::newRow("splash shown") << true << true;
    QTest::newRow("nosplash") << false << true;
    QTest::newRow("upgrade_host not added yet") << true << false;
}

// The start-up checks before the schema upgrade; Yes removes the splash screen before the dialog,
// and a hand-over ends the start-up before the login.
void TestManagerUpgrade::atStartUp()
{
    QFETCH(bool, splashShown);
    QFETCH(bool, columnThere);
    UpgradeFixture f;
    mMain::SetProgramFolder(f.folder.path());
    testsupport::TestDatabase database(db::Engine::SQLite, true);
    {
        db::Connection c = database.connect();
        // The older schema lacks both upgrade columns; they are added by hand, and the automatic
        // upgrade tick is set on every row before start-up runs.
        testsupport::Fixture(c).execUnprepared(QStringLiteral("ALTER TABLE config ADD COLUMN auto_program_upgrade ") +
                         c.dialect().typeWord(db::Role::Boolean));
        testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE config SET auto_program_upgrade = ?"), {true});
        if (columnThere) {
            testsupport::Fixture(c).execUnprepared(QStringLiteral("ALTER TABLE config ADD COLUMN upgrade_host ") +
                             c.dialect().typeWord(db::Role::Text, 200));
            testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE config SET upgrade_host = ?"), {f.server.url(QString())});
        }
    }
    // A settings file pointing start-up at the test database and folder, with no printers.
    QFile ini(f.file("kivor.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(("DataBase=" + database.settings().database + "\r\nFilePath=" + f.folder.path() +
               "/\r\nCard_Printer=None\r\nReceipt_Printer=None\r\nDataSync=\r\nSQLServer=\r\nDBUserName=\r\n"
               "DBPassword=\r\nRefresh=2\r\n")
                  .toUtf8());
    ini.close();
    // Cleared so the host start-up uses can only come from the config row.
    UpgradeHost.clear();
    // Stays -1 unless the dialog opens; then it holds how many splash forms were still loaded at
    // that moment.
    int splashesAtTheDialog = -1;
    f.script.answer(MsgResult::Yes);
    f.script.onModal(QStringLiteral("fUpgrade"), [&](QDialog &dialog) {
        splashesAtTheDialog = CountLoadedForms(QStringLiteral("fSplash"));
        UpgradeFixture::start(dialog);
    });
    KivorProgram program;
    // The "nosplash" argument starts without a splash screen.
    const StartupResult result = Main(program, splashShown ? QStringList() : QStringList{"nosplash"});
    // Without the column nothing is requested, no upgrade dialog opens, and start-up goes on to
    // the login.
    if (!columnThere) {
        QVERIFY(result.run);
        QVERIFY(f.server.requests().isEmpty());
        QCOMPARE(f.script.modals(), QStringList{"fLogin"});
        return;
    }
    // After a hand-over start-up ends with exit code 0 instead of running the program.
    QVERIFY(!result.run);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(splashesAtTheDialog, 0);
    QCOMPARE(f.script.modals(), QStringList{"fUpgrade"});  // no login after the hand-over
    // One hand-over was recorded: program and folder.
    QCOMPARE(f.handedOver.size(), 2);
    // The schema upgrade never ran: the database is as the older program left it.
    QVERIFY(!database.connect().columnExists(QStringLiteral("config"), QStringLiteral("template_host")));
}

void TestManagerUpgrade::splashBackOnNo()
{
    UpgradeFixture f;
    // Passed by address so the check can destroy the splash and reset the pointer; a No must leave
    // it shown.
    auto splash = std::make_unique<fSplash>();
    splash->show();
    f.script.answer(MsgResult::No);
    QCOMPARE(CheckForUpgrade(false, &splash), UpgradeOutcome::None);
    QCOMPARE(f.script.texts(), QStringList{Offer});
    QVERIFY(splash && splash->isVisible());
    // Yes and a cancel before Start: the splash screen is gone, the manager goes on.
    f.script.answer(MsgResult::Yes);
    f.script.onModal(QStringLiteral("fUpgrade"),
                     [](QDialog &dialog) { dialog.findChild<QPushButton *>(QStringLiteral("Command2"))->click(); });
    QCOMPARE(CheckForUpgrade(false, &splash), UpgradeOutcome::None);
    // The splash is not brought back after Yes, even though the upgrade was cancelled.
    QVERIFY(!splash);
    QVERIFY(f.handedOver.isEmpty());
}

// Cancel while the program file arrives: nothing more is fetched, no file is left, nothing is
// said, and the manager goes on.
void TestManagerUpgrade::cancelInTheFirstDownload()
{
    UpgradeFixture f;
    // The program answer declares 300000 bytes, sends 2000 and stalls, so the first download is
    // still running when the timer fires.
    f.server.serve(UpgradeFixture::path("kivor"), HttpAnswer{200, QByteArray(2000, 'k'), true, 300000, true});
    f.script.answer(MsgResult::Yes);
    QString filesShown;
    f.script.onModal(QStringLiteral("fUpgrade"), [&](QDialog &dialog) {
        auto *files = dialog.findChild<QLabel *>(QStringLiteral("lblFiles"));
        // Set before Start because the click does not return until the downloads end; 300 ms in,
        // it reads the file counter and presses Cancel.
        QTimer::singleShot(300, &dialog, [&dialog, files, &filesShown] {
            filesShown = files->text();
            dialog.findChild<QPushButton *>(QStringLiteral("Command2"))->click();
        });
        UpgradeFixture::start(dialog);
    });
    QCOMPARE(CheckForUpgrade(true), UpgradeOutcome::None);
    // Cancelled during the first of the two files.
    QCOMPARE(filesShown, QStringLiteral("1 of 2"));
    QCOMPARE(f.script.texts(), QStringList{Offer});
    QVERIFY(f.handedOver.isEmpty());
    for (const char *name : {"Kivor.upg", "bootstrap", "target"})
        QVERIFY2(!QFile::exists(f.file(name)), name);
    // The installer is never requested after the cancel.
    QVERIFY(!f.server.requests().contains(UpgradeFixture::path("bootstrap")));
}

void TestManagerUpgrade::wrongChecksum()
{
    UpgradeFixture f;
    // The installer is published with a checksum that does not match its bytes.
    f.serveFile("bootstrap", f.installer, "another installer");
    f.script.answer(MsgResult::Yes);
    f.script.onModal(QStringLiteral("fUpgrade"), UpgradeFixture::start);
    QCOMPARE(CheckForUpgrade(true), UpgradeOutcome::None);
    // The offer, then the failure notice; no hand-over follows.
    QCOMPARE(f.script.texts(), (QStringList{Offer, NotCorrect}));
    QVERIFY(f.handedOver.isEmpty());
    // Neither the installer nor the target file is left behind.
    QVERIFY(!QFile::exists(f.file("bootstrap")));
    QVERIFY(!QFile::exists(f.file("target")));
}

void TestManagerUpgrade::downloadFile_data()
{
    QTest::addColumn<HttpAnswer>("answer");
    // Whether DownloadFile reports success and writes the file.
    QTest::addColumn<bool>("kept");
    QTest::newRow("whole") << HttpAnswer{200, "a;b\r\n1;2\r\n"} << true;
    // An answer without a declared length is still whole when its body ends.
    QTest::newRow("without a length") << HttpAnswer{200, "a;b\r\n", false} << true;
    QTest::newRow("not found") << HttpAnswer{404, "Not Found"} << false;
    // Declares 5000 bytes but sends five, so the body is cut short.
    QTest::newRow("cut short") << HttpAnswer{200, "a;b\r\n", true, 5000} << false;
}

// Only a whole answer replaces the file; anything else leaves the earlier one as it was.
void TestManagerUpgrade::downloadFile()
{
    QFETCH(HttpAnswer, answer);
    QFETCH(bool, kept);
    UpgradeFixture f;
    f.server.serve(QStringLiteral("/points.csv"), answer);
    const QString local = f.file("points.csv");
    // The dialog class is used directly, without being shown.
    fUpgrade probe;
    // The first download goes to a folder without the file: only a whole answer creates it.
    QCOMPARE(probe.DownloadFile(f.server.url("/points.csv"), local), kept);
    QCOMPARE(fileBytes(local), kept ? answer.body : QByteArray("(missing)"));
    // An earlier file is written so the second download shows that a failed one leaves it
    // untouched.
    QFile earlier(local);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    QCOMPARE(probe.DownloadFile(f.server.url("/points.csv"), local), kept);
    QCOMPARE(fileBytes(local), kept ? answer.body : QByteArray("earlier"));
    // True only for an answer with status 200 that arrives whole; the cut-short 200 answer counts
    // as absent.
    QCOMPARE(probe.DoesHTTPFileExist(f.server.url("/points.csv")), answer.status == 200 && kept);
    // A refused connection counts as absent.
    QVERIFY(!probe.DoesHTTPFileExist(TestHttpServer::refusedUrl()));
}

void TestManagerUpgrade::templates_data()
{
    // Picks the template; indexes 0 and 1 need a spreadsheet program, 2 and 3 do not.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("state");  // "present", "fetched", "host down", "no spreadsheet"
    QTest::newRow("prize pool present") << 0 << "present";
    QTest::newRow("points fetched") << 1 << "fetched";
    QTest::newRow("countries fetched") << 2 << "fetched";
    QTest::newRow("nationalities, host down") << 3 << "host down";
    QTest::newRow("points, no host set") << 1 << "no host";
    QTest::newRow("prize pool without a spreadsheet") << 0 << "no spreadsheet";
    QTest::newRow("countries without a spreadsheet") << 2 << "no spreadsheet";
}

void TestManagerUpgrade::templates()
{
    QFETCH(int, index);
    QFETCH(QString, state);
    UpgradeFixture f;
    // Ends in a slash because the local path is made by appending the file name.
    mMain::FilePath = f.folder.path() + u'/';
    const QString name = TemplateFileName(index);
    const QString local = mMain::FilePath + name;
    // The served body names its file, so the content check shows the right template was fetched.
    const QByteArray served = "served " + name.toLatin1() + "\r\n";
    f.server.serve(u'/' + name, served);
    // A refused address for "host down", no host for "no host", the test server otherwise.
    TemplateHostSetting = state == "host down" ? TestHttpServer::refusedUrl()
                          : state == "no host"  ? QString()
                                                : f.server.url(QString());
    // A file the room already has is kept, and nothing is requested.
    if (state == "present") {
        QFile file(local);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the room's own");
    }
    DesktopScript desktop;
    // A spreadsheet program is registered for workbooks and CSV files, except in the "no
    // spreadsheet" rows.
    if (state != "no spreadsheet") {
        desktop.registerProgram(WorkbookMimeType, QStringLiteral("spreadsheet"));
        desktop.registerProgram(QStringLiteral("text/csv"), QStringLiteral("spreadsheet"));
    }
    QWidget main;
    TemplateDownload(index, &main);
    const bool needsSpreadsheet = index < 2;
    // A template that needs a spreadsheet stops at once without one: a single message owned by the
    // main window, no request, nothing opened.
    if (state == "no spreadsheet" && needsSpreadsheet) {
        QCOMPARE(f.script.texts(), QStringList{"Microsoft Excel must be installed to create the report"});
        QCOMPARE(f.script.messages()[0].owner.data(), &main);
        QVERIFY(f.server.requests().isEmpty());
        QVERIFY(desktop.openedFiles().isEmpty());
        return;
    }
    // Only index 2 reaches this line in a "no spreadsheet" row, and it is still fetched.
    const bool fetched = state == "fetched" || (state == "no spreadsheet");
    // A fetch makes two requests for the same file; a present file, a refused host or no host make
    // none.
    QCOMPARE(f.server.requests(), fetched ? (QStringList{u'/' + name, u'/' + name}) : QStringList());
    QCOMPARE(fileBytes(local), state == "present" ? QByteArray("the room's own") : fetched ? served : QByteArray("(missing)"));
    // Each path that gets here first shows the editing note as information.
    QVERIFY(f.script.texts().value(0).startsWith("When editing the "));
    QCOMPARE(f.script.messages()[0].icon, MsgIcon::Information);
    // The opening step opens the file, or reports it missing or without a program for it.
    const bool opens = QFile::exists(local) && state != "no spreadsheet";
    QCOMPARE(desktop.openedFiles(), opens ? QStringList{local} : QStringList());
    // A file that cannot be opened adds a second message.
    QCOMPARE(f.script.texts().size(), opens ? 1 : 2);
}

QTEST_MAIN(TestManagerUpgrade)
#include "tst_managerupgrade.moc"
