// The clock's online upgrade against a server of the test's own: which versions are offered, the
// downloads proved by their checksums, cancelling, and the hand-over to the installer.
#include "clockfixture.h"

#include "clock/fUpgrade.h"
#include "formkit/xpprogressbar.h"
#include "support/httpserver.h"
#include "values/hosts.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace pendax;
using clocktest::ClockInstall;
using testsupport::HttpAnswer;
using testsupport::TestHttpServer;

namespace {

// These texts are compared verbatim with what the dialog script recorded, spacing and line breaks
// included.
const QString Cancelled = QStringLiteral("Download cancelled!\n\nUpgrade to new version was not completed.");
const QString NotCorrect =
    QStringLiteral("New version file did not download correctly!\nUpgrade was not completed, please try again later.");
const QString Offer =
    QStringLiteral("A new version of this software is available! \n\nDo you want to download and install it now?");

// Produces a lowercase hex SHA-256, here used to make a well-formed checksum that belongs to other
// bytes.
QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Reads the file's bytes, or returns the marker "(missing)" when it cannot be opened, so a missing
// file and an empty one stay distinguishable.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// A clock folder, an upgrade server offering version 9.0.0 with both files and their checksums,
// and a recorder of the hand-over.
struct UpgradeFixture {
    UpgradeFixture()
    {
        // The global upgrade host is pointed at the local test server; plain http is accepted only
        // for such a local address, as serverAddress shows.
        UpgradeHost = server.url(QString());
        // 9.0.0 is served as the remote version, and it has to be newer than the program for the
        // offer to appear.
        server.serve(path("version.txt"), QByteArray("9.0.0"));
        serveFile("pendax", program);
        serveFile("bootstrap", installer);
        // The hand-over is replaced by a recorder that captures this fixture and answers with
        // handOverWorks, so no real installer is started.
        fUpgrade::SetHandOver([this](const QString &program, const QString &folder) {
            handedOver << program << folder;
            return handOverWorks;
        });
    }
    ~UpgradeFixture()
    {
        // The recorder is cleared here because it refers to this fixture, and the global host is
        // reset so that later tests start without it.
        fUpgrade::SetHandOver({});
        UpgradeHost.clear();
    }
    static QString path(const char *name) { return QStringLiteral("/software/upgrade/pendax/") + QLatin1String(name); }
    void serveFile(const char *name, const QByteArray &bytes)
    {
        server.serveWithChecksum(path(name), bytes);
    }
    // Answers the offer and works the dialog with the handler given.
    UpgradeOutcome run(MsgResult answer, DialogScript::ModalHandler handler = {})
    {
        // The answer is given to the offer message box, and the handler, when there is one, drives
        // the modal dialog named fUpgrade.
        script.answer(answer);
        if (handler)
            script.onModal(QStringLiteral("fUpgrade"), handler);
        // CheckForNewVersion returns only after the offer and any dialog have finished, so the
        // outcome and the recorded messages can be checked right away.
        return CheckForNewVersion();
    }
    static void start(QDialog &dialog)
    {
        // Command1 starts the download; the cancel tests use Command2.
        dialog.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    }
    QString clockFile(const char *name) const { return install.clock(QString::fromLatin1(name)); }

    ClockInstall install;
    DialogScript script;
    TestHttpServer server;
    // The program is large (300000 bytes) and the installer tiny, below 1 kb, which the progress
    // text check depends on.
    QByteArray program = QByteArray(300000, 'p');
    QByteArray installer = QByteArray("#!/bin/sh\necho installing\n");
    QStringList handedOver;
    bool handOverWorks = true;
};

}  // namespace

class TestUpgrade : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void serverAddress_data();
    void serverAddress();
    void versionsOffered_data();
    void versionsOffered();
    void downloadsCheckAndHandOver();
    void checksums_data();
    void checksums();
    void cancelBeforeStart();
    void cancelDuringTheFirstDownload();
    void installerThatCannotStart();
};

void TestUpgrade::serverAddress_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("server");
    QTest::newRow("none") << "" << "";
    // Surrounding blanks and the trailing slash are removed from an https address.
    QTest::newRow("https") << " https://upgrades.example.com/ " << "https://upgrades.example.com";
    QTest::newRow("https with a folder") << "https://example.com/kivor/" << "https://example.com/kivor";
    QTest::newRow("plain http elsewhere") << "http://upgrades.example.com" << "";
    QTest::newRow("plain http here") << "http://127.0.0.1:8080" << "http://127.0.0.1:8080";
    QTest::newRow("other scheme") << "ftp://upgrades.example.com" << "";
    QTest::newRow("file") << "file:///tmp/upgrade" << "";
    QTest::newRow("no scheme") << "upgrades.example.com" << "";
}

void TestUpgrade::serverAddress()
{
    QFETCH(QString, setting);
    QFETCH(QString, server);
    // The global is set only for this call and cleared afterwards so that it does not leak into
    // other tests.
    UpgradeHost = setting;
    QCOMPARE(UpgradeServer(), server);
    UpgradeHost.clear();
}

void TestUpgrade::versionsOffered_data()
{
    QTest::addColumn<HttpAnswer>("version");
    QTest::addColumn<bool>("offered");
    const QByteArray ours = mMain::ProgramVersion().toLatin1();
    QTest::newRow("equal") << HttpAnswer{200, ours} << false;
    // A trailing CRLF after the version is ignored, so the same version is still not offered.
    QTest::newRow("ours and a line break") << HttpAnswer{200, ours + "\r\n"} << false;
    QTest::newRow("older") << HttpAnswer{200, "2.0.9"} << false;
    QTest::newRow("leading 0") << HttpAnswer{200, "0.9.1"} << false;
    // A body that is not a version, an empty body and a 404 all lead to no offer.
    QTest::newRow("error page") << HttpAnswer{200, "<html>Not here</html>"} << false;
    QTest::newRow("empty") << HttpAnswer{200, ""} << false;
    QTest::newRow("missing") << HttpAnswer{404, "gone"} << false;
    QTest::newRow("newer revision") << HttpAnswer{200, "2.1.1"} << true;
    QTest::newRow("newer by a part, not by text") << HttpAnswer{200, "2.10.0"} << true;
}

// Only a newer version is offered; answering No leaves everything as it was.
void TestUpgrade::versionsOffered()
{
    QFETCH(HttpAnswer, version);
    QFETCH(bool, offered);
    UpgradeFixture f;
    f.server.serve(UpgradeFixture::path("version.txt"), version);
    // Answering No ends the check with no dialog and no download.
    QCOMPARE(f.run(MsgResult::No), UpgradeOutcome::None);
    QCOMPARE(f.script.texts(), offered ? QStringList{Offer} : QStringList());
    QCOMPARE(f.script.modals(), QStringList());
    // Only version.txt is requested; neither checksums nor files are fetched before the offer is
    // accepted.
    QCOMPARE(f.server.requests(), QStringList{UpgradeFixture::path("version.txt")});
    QVERIFY(!QFileInfo::exists(f.clockFile("PENDAX.upg")));
}

void TestUpgrade::downloadsCheckAndHandOver()
{
    UpgradeFixture f;
    QString progress;
    QCOMPARE(f.run(MsgResult::Yes,
                   [&](QDialog &dialog) {
                       QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("lblMessage"))->isVisibleTo(&dialog));
                       // The click runs both downloads, and the handler reads the label and
                       // progress bar once they are complete.
                       UpgradeFixture::start(dialog);
                       progress = dialog.findChild<QLabel *>(QStringLiteral("lblSize"))->text();
                       QCOMPARE(dialog.findChild<XP_ProgressBar *>()->Value(), 100);
                   }),
             UpgradeOutcome::HandedOver);
    QCOMPARE(f.script.texts(), QStringList{Offer});
    QCOMPARE(fileBytes(f.clockFile("PENDAX.upg")), f.program);
    QCOMPARE(fileBytes(f.clockFile("bootstrap")), f.installer);
    // The installer has to be saved as executable so that the hand-over can run it.
    QVERIFY(QFileInfo(f.clockFile("bootstrap")).isExecutable());
    const QString folder = QDir::cleanPath(f.install.clock());
    // The target file holds the cleaned clock folder followed by CRLF.
    QCOMPARE(fileBytes(f.clockFile("target")), folder.toUtf8() + "\r\n");
    // The hand-over receives the installer's full path and then the folder.
    QCOMPARE(f.handedOver, (QStringList{folder + QStringLiteral("/bootstrap"), folder}));
    // The installer is below 1 kb: no number before " kb".
    QCOMPARE(progress, QStringLiteral(" kb - 100%"));
}

void TestUpgrade::checksums_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<HttpAnswer>("checksum");
    QTest::addColumn<QString>("shownFiles");
    // 64 'a' characters make a checksum of the right length that does not match, and "1 of 2"
    // shows the failure came during the program file.
    QTest::newRow("wrong for the program") << "pendax" << HttpAnswer{200, QByteArray(64, 'a')} << "1 of 2";
    QTest::newRow("missing for the program") << "pendax" << HttpAnswer{404, "gone"} << "1 of 2";
    QTest::newRow("wrong for the installer") << "bootstrap" << HttpAnswer{200, sha256("other")} << "2 of 2";
    QTest::newRow("missing for the installer") << "bootstrap" << HttpAnswer{404, "gone"} << "2 of 2";
}

// A file that does not match its checksum is not kept, a stale one from an earlier attempt is not
// taken for it, and nothing runs.
void TestUpgrade::checksums()
{
    QFETCH(QString, file);
    QFETCH(HttpAnswer, checksum);
    QFETCH(QString, shownFiles);
    UpgradeFixture f;
    // A stale PENDAX.upg is placed beforehand to show that it is neither taken as the download nor
    // left behind.
    clocktest::WriteText(f.clockFile("PENDAX.upg"), "stale");
    f.server.serve(QStringLiteral("/software/upgrade/pendax/%1.sha256").arg(file), checksum);
    QString shown;
    QCOMPARE(f.run(MsgResult::Yes,
                   [&](QDialog &dialog) {
                       UpgradeFixture::start(dialog);
                       shown = dialog.findChild<QLabel *>(QStringLiteral("lblFiles"))->text();
                   }),
             UpgradeOutcome::None);
    QCOMPARE(f.script.texts(), (QStringList{Offer, NotCorrect}));
    QCOMPARE(shown, shownFiles);
    // When the program fails its check, no PENDAX.upg remains; when only the installer fails, the
    // verified program stays.
    QCOMPARE(fileBytes(f.clockFile("PENDAX.upg")), file == QLatin1String("pendax") ? QByteArray("(missing)") : f.program);
    QVERIFY(!QFileInfo::exists(f.clockFile("bootstrap")));
    QVERIFY(!QFileInfo::exists(f.clockFile("target")));
    QVERIFY(f.handedOver.isEmpty());
}

void TestUpgrade::cancelBeforeStart()
{
    UpgradeFixture f;
    QCOMPARE(f.run(MsgResult::Yes,
                   [](QDialog &dialog) { dialog.findChild<QPushButton *>(QStringLiteral("Command2"))->click(); }),
             UpgradeOutcome::None);
    QCOMPARE(f.script.texts(), QStringList{Offer});
    // The one request is version.txt; cancelling before the start fetches nothing else.
    QCOMPARE(f.server.requests().size(), 1);
    QVERIFY(QDir(f.install.clock()).entryList({QStringLiteral("PENDAX.upg"), QStringLiteral("target")}).isEmpty());
}

void TestUpgrade::cancelDuringTheFirstDownload()
{
    UpgradeFixture f;
    // The program's answer is replaced so that its download stays open long enough to be
    // cancelled.
    f.server.serve(UpgradeFixture::path("pendax"), HttpAnswer{200, "part", true, 300000, true});
    QCOMPARE(f.run(MsgResult::Yes,
                   [&](QDialog &dialog) {
                       // Cancel once the program's own download has begun.
                       QTimer watch;
                       QObject::connect(&watch, &QTimer::timeout, &dialog, [&] {
                           // The third request is the program itself, after version.txt and its
                           // checksum, so the download is known to be in progress at that point.
                           if (f.server.requests().size() == 3) {
                               watch.stop();
                               dialog.findChild<QPushButton *>(QStringLiteral("Command2"))->click();
                           }
                       });
                       // The timer is armed before start because start does not return until the
                       // download ends; the timer then fires during that wait.
                       watch.start(10);
                       UpgradeFixture::start(dialog);
                   }),
             UpgradeOutcome::None);
    QCOMPARE(f.script.texts(), (QStringList{Offer, Cancelled}));
    QCOMPARE(f.server.requests(), (QStringList{UpgradeFixture::path("version.txt"), UpgradeFixture::path("pendax.sha256"),
                                               UpgradeFixture::path("pendax")}));
    // No partial file is left behind after the cancel.
    QVERIFY(!QFileInfo::exists(f.clockFile("PENDAX.upg")));
}

void TestUpgrade::installerThatCannotStart()
{
    UpgradeFixture f;
    f.handOverWorks = false;
    // A refused hand-over gives outcome None and a second message, and the recorder shows it was
    // tried once, with two arguments.
    QCOMPARE(f.run(MsgResult::Yes, UpgradeFixture::start), UpgradeOutcome::None);
    QCOMPARE(f.script.texts().size(), 2);
    QVERIFY(f.script.texts().last().startsWith(QStringLiteral("The installer could not be started:")));
    QCOMPARE(f.handedOver.size(), 2);
}

QTEST_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
