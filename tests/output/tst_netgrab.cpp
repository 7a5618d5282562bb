// The download control against a server of the test's own: every way a read can end, the busy
// flag a caller waits on, and the save of what arrived.
#include "output/netgrab.h"
#include "support/httpserver.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using testsupport::HttpAnswer;
using testsupport::TestHttpServer;

namespace {

// Spins the event loop until the read is no longer busy, and fails the test if that takes more
// than 10 seconds; every end of a read, a cancel included, only shows up through this loop.
void waitWhileBusy(const NetGrab &grab)
{
    QTRY_VERIFY_WITH_TIMEOUT(!grab.Busy(), 10000);
}

// Returns a marker instead of an empty array when the file cannot be opened, so a missing file
// never compares equal to expected content, not even to an empty expectation.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

class TestNetGrab : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void endings_data();
    void endings();
    void cancelEndsThroughTheEventLoop();
    void startDuringAReadCancelsItFirst();
    void emptyAddressDoesNothing();
    void saveReplacesTheWholeFile();
};

// Each row gives the server's answer, whether the address points at a port nothing listens on,
// whether the read should end in DownloadComplete, and the bytes it should then hold; rows that
// fail expect an empty array.
void TestNetGrab::endings_data()
{
    QTest::addColumn<HttpAnswer>("answer");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("completes");
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray body(70000, 'x');
    QTest::newRow("200 with length") << HttpAnswer{200, body} << false << true << body;
    QTest::newRow("200 without length") << HttpAnswer{200, body, false} << false << true << body;
    QTest::newRow("0 bytes") << HttpAnswer{200, QByteArray()} << false << true << QByteArray();
    QTest::newRow("404") << HttpAnswer{404, "gone"} << false << false << QByteArray();
    QTest::newRow("500") << HttpAnswer{500, "broken"} << false << false << QByteArray();
    // The answer announces 10 bytes but sends only the 3 of "abc", so the read must end as a
    // failure rather than complete with a short body.
    QTest::newRow("body short of its length") << HttpAnswer{200, "abc", true, 10} << false << false << QByteArray();
    // Same short body, but the connection is then held open, so only the stall timeout set in the
    // test ends the read.
    QTest::newRow("stall") << HttpAnswer{200, "abc", true, 10, true} << false << false << QByteArray();
    QTest::newRow("refused port") << HttpAnswer{} << true << false << QByteArray();
}

// Each read ends in one signal with Busy false; a failure keeps the bytes of the read before and
// saves nothing, and so does a read of 0 bytes.
void TestNetGrab::endings()
{
    QFETCH(HttpAnswer, answer);
    QFETCH(bool, refused);
    QFETCH(bool, completes);
    QFETCH(QByteArray, bytes);
    TestHttpServer server;
    server.serve(QStringLiteral("/earlier"), QByteArray("earlier"));
    server.serve(QStringLiteral("/file"), answer);
    QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("PENDAX.upg"));

    // A first read of "earlier", saved to the file, gives a known previous state, so a failed read
    // can be seen to change neither the held bytes nor the saved file.
    NetGrab grab;
    grab.DownloadStart(server.url(QStringLiteral("/earlier")));
    waitWhileBusy(grab);
    QVERIFY(grab.SaveAs(saved));
    if (answer.stall)
        grab.setStallTimeout(500);  // only the stalled read meets it, however slow the machine

    QSignalSpy complete(&grab, &NetGrab::DownloadComplete);
    QSignalSpy failed(&grab, &NetGrab::DownloadFailed);
    QSignalSpy progress(&grab, &NetGrab::DownloadProgress);
    grab.DownloadStart(refused ? TestHttpServer::refusedUrl() : server.url(QStringLiteral("/file")));
    // Right after the start, before the event loop runs, the read is busy and its duration is
    // still 0.
    QVERIFY(grab.Busy());
    QCOMPARE(grab.Duration(), 0);
    waitWhileBusy(grab);
    QTest::qWait(50);  // nothing more arrives after the end
    QCOMPARE(complete.size() + failed.size(), 1);
    QCOMPARE(complete.size(), completes ? 1 : 0);
    if (completes) {
        QCOMPARE(complete.first().first().toLongLong(), bytes.size());
        QCOMPARE(grab.Bytes(), bytes);
        if (!bytes.isEmpty())
            QCOMPARE(progress.last().first().toLongLong(), bytes.size());
    } else {
        QCOMPARE(grab.Bytes(), QByteArray("earlier"));
        QVERIFY(!failed.first().at(1).toString().isEmpty());
    }
    // SaveAs refuses when there are no bytes: for each failure row and for the 0-byte row it
    // returns false and the file keeps "earlier"; for the two 70000-byte rows it writes the new
    // body.
    QCOMPARE(grab.SaveAs(saved), !bytes.isEmpty());
    QCOMPARE(fileBytes(saved), bytes.isEmpty() ? QByteArray("earlier") : bytes);
}

void TestNetGrab::cancelEndsThroughTheEventLoop()
{
    TestHttpServer server;
    // Declares 1000 bytes, sends 3 and then holds the connection, so this read never ends without
    // a cancel.
    server.serve(QStringLiteral("/slow"), HttpAnswer{200, "abc", true, 1000, true});
    NetGrab grab;
    QSignalSpy failed(&grab, &NetGrab::DownloadFailed);
    grab.DownloadStart(server.url(QStringLiteral("/slow")));
    // Waiting until the server has the request makes sure the cancel hits a read already under
    // way.
    QTRY_COMPARE(server.requests().size(), 1);
    grab.DownloadCancel();
    QVERIFY(grab.Busy());
    QCOMPARE(failed.size(), 0);
    waitWhileBusy(grab);
    QCOMPARE(failed.size(), 1);
    // No read ever completed on this object, so there are no bytes and SaveAs refuses.
    QVERIFY(!grab.SaveAs(QDir::temp().filePath(QStringLiteral("never-written"))));
    grab.DownloadCancel();  // nothing runs: nothing happens
    QTest::qWait(20);
    QCOMPARE(failed.size(), 1);
    QVERIFY(!grab.Busy());
}

void TestNetGrab::startDuringAReadCancelsItFirst()
{
    TestHttpServer server;
    server.serve(QStringLiteral("/slow"), HttpAnswer{200, "abc", true, 1000, true});
    server.serve(QStringLiteral("/quick"), QByteArray("quick"));
    NetGrab grab;
    QStringList ends;
    connect(&grab, &NetGrab::DownloadFailed, this, [&] { ends << QStringLiteral("failed"); });
    connect(&grab, &NetGrab::DownloadComplete, this, [&] { ends << QStringLiteral("complete"); });
    grab.DownloadStart(server.url(QStringLiteral("/slow")));
    QTRY_COMPARE(server.requests().size(), 1);
    grab.DownloadStart(server.url(QStringLiteral("/quick")));
    // Unlike DownloadCancel, starting a new read ends the running one at once: its failure is
    // emitted before DownloadStart returns, while the new read's completion only comes later
    // through the event loop.
    QCOMPARE(ends, QStringList{QStringLiteral("failed")});
    waitWhileBusy(grab);
    QTest::qWait(20);
    QCOMPARE(ends, (QStringList{QStringLiteral("failed"), QStringLiteral("complete")}));
    QCOMPARE(grab.Bytes(), QByteArray("quick"));
    QVERIFY(grab.Duration() >= 0);
}

void TestNetGrab::emptyAddressDoesNothing()
{
    NetGrab grab;
    QSignalSpy failed(&grab, &NetGrab::DownloadFailed);
    grab.DownloadStart(QString());
    QVERIFY(!grab.Busy());
    QTest::qWait(20);
    QCOMPARE(failed.size(), 0);
}

void TestNetGrab::saveReplacesTheWholeFile()
{
    TestHttpServer server;
    server.serve(QStringLiteral("/short"), QByteArray("new"));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bootstrap"));
    writeFile(path, QByteArray(5000, 'o'));
    NetGrab grab;
    grab.DownloadStart(server.url(QStringLiteral("/short")));
    waitWhileBusy(grab);
    // The 3 new bytes replace all 5000 old ones; nothing of the longer old content is left at the
    // end of the file.
    QVERIFY(grab.SaveAs(path));
    QCOMPARE(fileBytes(path), QByteArray("new"));
    QVERIFY(!grab.SaveAs(folder.filePath(QStringLiteral("no/such/folder/file"))));
}

QTEST_MAIN(TestNetGrab)
#include "tst_netgrab.moc"
