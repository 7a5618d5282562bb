// A sale through the real desk printing on a real print server: scripts/test.sh starts a private
// cupsd with a queue that keeps every job it receives (scripts/private-cupsd.sh) and names it in
// KIVOR_TEST_CUPS (host:port), KIVOR_TEST_CUPS_QUEUE and KIVOR_TEST_CUPS_JOBS (the folder of the
// kept jobs). Without that server the test fails and says why.

#include "receipts/buyinfixtures.h"

#include "database/configsettings.h"
#include "formkit/dialogs.h"
#include "receipts/fReceipt.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTest>
#include <QThread>

using namespace buyin_test;

namespace {

// The jobs the queue has kept, by job number, once count of them are there (or the wait ends).
QList<QByteArray> KeptJobs(const QString &folder, int count)
{
    QDeadlineTimer deadline(60000);
    QStringList files;
    do {
        files = QDir(folder).entryList({QStringLiteral("job-*")}, QDir::Files);
        files.removeIf([](const QString &name) { return name.endsWith(QLatin1String(".part")); });
        if (files.size() >= count)
            break;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
        return a.mid(4).toInt() < b.mid(4).toInt();
    });
    QList<QByteArray> jobs;
    for (const QString &name : files) {
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            jobs << file.readAll();
    }
    return jobs;
}

}  // namespace

class TestReceiptCups : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void saleReachesTheQueue();
};

void TestReceiptCups::initTestCase()
{
    if (qEnvironmentVariableIsSet("KIVOR_TEST_CUPS_ERROR"))
        QFAIL(qPrintable(QStringLiteral("The private cupsd could not start: ") + qEnvironmentVariable("KIVOR_TEST_CUPS_ERROR")));
    if (!qEnvironmentVariableIsSet("KIVOR_TEST_CUPS"))
        QFAIL("No private cupsd: run the tests through scripts/test.sh, which starts one.");
    // Before the first use of the print system, so that every lookup and job goes to that server.
    qputenv("CUPS_SERVER", qgetenv("KIVOR_TEST_CUPS"));
}

void TestReceiptCups::saleReachesTheQueue()
{
    const QString queue = qEnvironmentVariable("KIVOR_TEST_CUPS_QUEUE");
    const QString jobs = qEnvironmentVariable("KIVOR_TEST_CUPS_JOBS");
    const int jobsBefore = static_cast<int>(KeptJobs(jobs, 0).size());
    mMain::ResetState();
    testsupport::TestDatabase database(db::Engine::SQLite, true);
    testsupport::UpgradeToFullSchema(database);
    mMain::AccessLevel = 1;
    mMain::CurrencySymbol = QStringLiteral("$");
    mMain::PlayerNumberCaption = QStringLiteral("player number");
    mMain::PrintReceipts = true;
    mMain::PrintReferenceNo = true;
    mMain::ReceiptPrinter = queue;
    mMain::ReceiptHeader = QStringLiteral("THE CARD ROOM");
    db::Connection c = database.connect();
    const qint64 tournament = AddTournament(c);
    AddPlayer(c, QStringLiteral("4711"));
    mMain::CurrentTournamentId = static_cast<qint32>(tournament);
    DialogScript dialogs;

    fReceipt desk;
    desk.resize(1400, 900);
    desk.ScreenActivated();
    desk.tNumber->setText(QStringLiteral("4711"));
    desk.cOK->click();
    desk.cTournamentBuyin->click();
    desk.cReceipt->click();
    QVERIFY2(dialogs.messages().isEmpty(), qPrintable(dialogs.texts().join(u'\n')));
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions")), 1);

    // The slip, then the drawer's pulse, each a job of its own on the receipt printer's queue.
    const QList<QByteArray> kept = KeptJobs(jobs, jobsBefore + 2).mid(jobsBefore);
    QCOMPARE(kept.size(), 2);
    QVERIFY(kept[0].startsWith("%PDF"));
    QCOMPARE(kept[1], QByteArray("\x1bp\x00\x19\xfa", 5));
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("slip.pdf"));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kept[0]);
    file.close();
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    for (const char *expected : {"THE CARD ROOM", "Sunday Special", "Entry Cost: $110", "Player: Ann Lee",
                                 "Player Number: 4711", "Reference No: 1"})
        QVERIFY2(text.contains(QString::fromLatin1(expected)), qPrintable(QString::fromLatin1(expected) + u'\n' + text));
    mMain::ResetState();
}

QTEST_MAIN(TestReceiptCups)
#include "tst_receiptcups.moc"
