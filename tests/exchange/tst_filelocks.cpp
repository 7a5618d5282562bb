// The SQLite file's locks while the program browses its own folder: each file chooser lists a
// folder holding a live database in write-ahead-log mode and the program still holds SQLite's lock
// on the -shm file afterwards, as another process sees it; and a player import written batch after
// batch while another process opens and closes the database, as the clock does at each refresh,
// after the import's chooser has listed the folder.
#include "receipts/buyinfixtures.h"
#include "support/workers.h"

#include "exchange/playercsv.h"
#include "formkit/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>

using namespace buyin_test;

Q_DECLARE_METATYPE(FileChoice)

namespace {

const QString CsvFilter = QStringLiteral("CSV Files (*.CSV *.csv)");

// Worker: the process holding a lock that conflicts with writing anywhere in the file, or 0.
int printLockHolder(const QStringList &arguments)
{
    const int fd = ::open(QFile::encodeName(arguments.value(0)).constData(), O_RDWR);
    if (fd < 0)
        return 4;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    const bool asked = ::fcntl(fd, F_GETLK, &probe) == 0;
    ::close(fd);
    std::printf("holder=%d\n", asked && probe.l_type != F_UNLCK ? int(probe.l_pid) : 0);
    return asked ? 0 : 4;
}
const bool lockHolderTask = testsupport::AddWorkerTask(QStringLiteral("lockholder"), printLockHolder);

// Worker: opens the database read-only, counts the players and closes it, again and again until
// its standard input closes; then prints how often.
int readUntilStopped(const QStringList &)
{
    db::ConnectionSettings settings = db::ConnectionString;
    settings.readOnly = true;
    int opened = 0;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    char byte = 0;
    do {
        db::Connection c(settings);
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM players"));
        ++opened;
    } while (::poll(&input, 1, 2) == 0 || ::read(STDIN_FILENO, &byte, 1) > 0);
    std::printf("opened=%d\n", opened);
    return 0;
}
const bool readerTask = testsupport::AddWorkerTask(QStringLiteral("reader"), readUntilStopped);

qint64 LockHolder(const db::ConnectionSettings &database, const QString &file)
{
    const QList<testsupport::WorkerRun> runs =
        testsupport::RunWorkers({testsupport::WorkerArguments(database, {QStringLiteral("lockholder"), file})}, 60);
    const QString output = runs.first().output.trimmed();
    return output.startsWith(QLatin1String("holder=")) ? output.mid(7).toLongLong() : -1;
}

// Opens the chooser on the folder as the user does, waits until it has listed the folder's files
// (a CSV file, or for the folder chooser a sub-folder), and cancels it. False when it listed none.
bool BrowseAndCancel(FileChoice kind, const QString &folder)
{
    bool listed = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        const auto *model = dialog->findChild<QFileSystemModel *>();
        listed = model && QTest::qWaitFor([&] { return model->rowCount(model->index(folder)) > 0; }, 10000);
        dialog->reject();
    });
    const QString title = QStringLiteral("Open File");
    switch (kind) {
    case FileChoice::Open: ChooseFileToOpen(nullptr, title, folder, CsvFilter); break;
    case FileChoice::Save: ChooseFileToSave(nullptr, title, folder + QStringLiteral("/kivor.csv"), CsvFilter); break;
    case FileChoice::Folder: BrowseForFolder(nullptr, title, folder); break;
    }
    return listed;
}

// What the chooser lists beside the database: a file the import reads and a folder.
void FurnishFolder(const QString &folder)
{
    QFile csv(folder + QStringLiteral("/players.csv"));
    if (!csv.open(QIODevice::WriteOnly) || !QDir(folder).mkpath(QStringLiteral("in")))
        qFatal("cannot furnish %s", qPrintable(folder));
    csv.write("1,Ann,Lee\r\n");
}

}  // namespace

class TestFileLocks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup();

    void choosersKeepTheDatabaseLocks_data();
    void choosersKeepTheDatabaseLocks();
    void importBesideAnotherProgram();

private:
    std::unique_ptr<testsupport::TestDatabase> m_database;
};

void TestFileLocks::init()
{
    m_database = StartWithBuyIns();
    mMain::AccessLevel = 3;
    FurnishFolder(m_database->folder());
}

void TestFileLocks::cleanup()
{
    m_database.reset();
    mMain::ResetState();
}

void TestFileLocks::choosersKeepTheDatabaseLocks_data()
{
    QTest::addColumn<FileChoice>("kind");
    QTest::newRow("open") << FileChoice::Open;
    QTest::newRow("save") << FileChoice::Save;
    QTest::newRow("folder") << FileChoice::Folder;
}

void TestFileLocks::choosersKeepTheDatabaseLocks()
{
    QFETCH(FileChoice, kind);
    if (m_database->engine() != db::Engine::SQLite)
        QSKIP("The locks are the SQLite file's.");
    db::ReadConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM players"));
    const QString shm = m_database->settings().database + QStringLiteral("-shm");
    QVERIFY(QFileInfo::exists(m_database->settings().database + QStringLiteral("-wal")));
    const qint64 self = QCoreApplication::applicationPid();
    QCOMPARE(LockHolder(m_database->settings(), shm), self);

    QVERIFY(BrowseAndCancel(kind, m_database->folder()));
    QCOMPARE(LockHolder(m_database->settings(), shm), self);
}

// The crash this guards against came from the other process rebuilding the shared memory of a
// database whose locks this one had lost: without them the run ends in SIGBUS, not in a failure.
void TestFileLocks::importBesideAnotherProgram()
{
    PlayerImport settings;
    settings.actor.level = AccessLevel(3);
    settings.linesPerWrite = 20;
    const auto importBatches = [&settings](int first, int batches) {
        QStringList lines;
        for (int n = first; n < first + batches * settings.linesPerWrite; ++n)
            lines << QStringLiteral("%1,Player,Number %1").arg(n);
        return ImportPlayers(settings, lines);
    };
    QVERIFY(importBatches(1, 1).failure.isEmpty());  // the program's connections are open
    QVERIFY(BrowseAndCancel(FileChoice::Open, m_database->folder()));

    QProcess reader;
    reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    reader.start(QCoreApplication::applicationFilePath(),
                 testsupport::WorkerArguments(m_database->settings(), {QStringLiteral("reader")}));
    QVERIFY(reader.waitForReadyRead(30000));
    QCOMPARE(reader.readLine().trimmed(), QByteArray("ready"));
    reader.write("go\n");
    QVERIFY(reader.waitForBytesWritten(30000));
    const int batches = 100;
    int stored = settings.linesPerWrite;
    for (int round = 0; round < 10; ++round) {
        const PlayerImportResult result = importBatches(stored + 1, batches / 10);
        QVERIFY2(result.failure.isEmpty(), qPrintable(result.failure));
        stored += int(result.imported);
    }
    reader.closeWriteChannel();
    QVERIFY(reader.waitForFinished(30000));
    QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
    QCOMPARE(reader.exitCode(), 0);
    const QByteArray opened = reader.readAllStandardOutput().trimmed();
    QVERIFY2(opened.startsWith("opened=") && opened.mid(7).toInt() > 1, opened.constData());

    QCOMPARE(stored, (batches + 1) * settings.linesPerWrite);
    db::Connection c = m_database->connect();
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM players")).toLongLong(), qint64(stored));
}

KIVOR_TEST_MAIN_WITH_WORKERS_OF(TestFileLocks, QApplication)
#include "tst_filelocks.moc"
