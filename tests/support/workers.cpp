/*
 * Runs copies of the test program as separate workstations on one database, and drives them from
 * the test. WorkerArguments builds the command line that RunWorker parses into engine, database
 * name and task. Every worker prints "ready" and waits for a line before it begins; WorkerBegan
 * and RunWorkers release their workers with "go" and read the lines printed after. SalesResult
 * carries a sales worker's counts as one text line between processes. OtherWorkstation holds the
 * lock from a thread inside the test itself, and LongLockWaits swaps the process-wide lock timing
 * while it lives.
 */
#include "support/workers.h"

#include "support/testdb.h"

#include "books/banking.h"
#include "database/upgrade.h"
#include "database/wallclock.h"
#include "database/writeoperation.h"
#include "formkit/dialogs.h"
#include "shared/settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTextStream>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace testsupport {

namespace {

// Must be argv[1]: IsWorkerCall looks nowhere else.
const char workerFlag[] = "--kivor-worker";

void say(const QString &line)
{
    // Flushed each time because the parent waits for each whole line on a pipe, where stdout is
    // otherwise block-buffered.
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void waitForGo()
{
    say(QStringLiteral("ready"));
    // The line's content is ignored; any line, or the end of input, starts the task.
    QTextStream(stdin).readLine();
}

// A sale that holds the lock until the process is killed.
int holdLock()
{
    WriteSession session;
    // Exits with 1 when the lock cannot be taken with the default wait.
    if (!LockDatabase(session, true))
        return 1;
    const qint64 receipt = session.nextReceiptNumber();
    session.connection().insert(QStringLiteral("transactions"),
                                db::Row()
                                    .set(QStringLiteral("transaction_no"), receipt)
                                    .set(QStringLiteral("type"), QStringLiteral("Receipt"))
                                    .set(QStringLiteral("amount"), Currency::fromTicks(250000)));
    AddToBanking(session, Currency::fromTicks(250000));
    // Printed after the writes, so the parent knows the lock is held with rows uncommitted; the
    // session never commits.
    say(QStringLiteral("held"));
    for (;;)
        QThread::sleep(60);
}

// Holds the recovery lock of the SQLite file's write-ahead log over an index header it has found
// torn, as a connection does while it rebuilds the index after a crash, until the process is
// killed. The lock is the shared-memory file's byte 122 (WAL_RECOVER_LOCK of the engine's file
// format), the header its first 96 bytes.
int holdLogRecovery()
{
    // Without O_CREAT the open fails when no connection has made the file yet, and the worker
    // exits with 1.
    const int shared = ::open(QFile::encodeName(db::ConnectionString.database + QStringLiteral("-shm")).constData(),
                              O_RDWR);
    flock recovery{};
    recovery.l_type = F_WRLCK;
    recovery.l_whence = SEEK_SET;
    recovery.l_start = 122;
    recovery.l_len = 1;
    const char torn[96] = {};
    // F_SETLK does not wait: a byte already locked elsewhere ends the worker with 1. The lock is
    // taken before the header is zeroed.
    if (shared < 0 || ::fcntl(shared, F_SETLK, &recovery) != 0 ||
        ::pwrite(shared, torn, sizeof torn, 0) != static_cast<ssize_t>(sizeof torn))
        return 1;
    say(QStringLiteral("recovering"));
    for (;;)
        QThread::sleep(60);
}

QHash<QString, WorkerTask> &ownTasks()
{
    // A function-local static, so AddWorkerTask called from another file's namespace-scope
    // initialiser finds the table built whatever the order of initialisation.
    static QHash<QString, WorkerTask> tasks;
    return tasks;
}

int upgrade(const QString &folder)
{
    DialogScript script;
    mMain::FilePath = folder + QLatin1Char('/');
    int code = 0;
    try {
        // A fatal start-up error gives exit code 1; the script's messages are printed either way,
        // each prefixed "message: ".
        UpgradeData();
    } catch (const FatalStartupError &) {
        code = 1;
    }
    for (const QString &text : script.texts())
        say(QStringLiteral("message: ") + text);
    return code;
}

}  // namespace

QString SalesResult::toText() const
{
    // One line, for example "sold=3 refused=1 messages=0 outoforder=0 ms=42", which fromText reads
    // back.
    return QStringLiteral("sold=%1 refused=%2 messages=%3 outoforder=%4 ms=%5")
        .arg(sold)
        .arg(refused)
        .arg(messages)
        .arg(outOfOrder)
        .arg(milliseconds);
}

SalesResult SalesResult::fromText(const QString &text)
{
    SalesResult r;
    // Stays -1 when no line starts with "sold=", marking output without a result; "ready" and
    // "message:" lines are skipped, and a later result line overwrites an earlier one.
    r.sold = -1;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("sold=")))
            continue;
        for (const QString &part : line.trimmed().split(QLatin1Char(' '))) {
            const QString key = part.section(QLatin1Char('='), 0, 0);
            const int value = part.section(QLatin1Char('='), 1).toInt();
            if (key == QLatin1String("sold"))
                r.sold = value;
            else if (key == QLatin1String("refused"))
                r.refused = value;
            else if (key == QLatin1String("messages"))
                r.messages = value;
            else if (key == QLatin1String("outoforder"))
                r.outOfOrder = value;
            else if (key == QLatin1String("ms"))
                r.milliseconds = value;
        }
    }
    return r;
}

db::Row SaleRow(qint64 receipt, Currency amount)
{
    return StampNow(db::Row()
                        .set(QStringLiteral("transaction_no"), receipt)
                        .set(QStringLiteral("type"), QStringLiteral("Receipt"))
                        .set(QStringLiteral("description"), QStringLiteral("Player Cash Receipt"))
                        .set(QStringLiteral("amount"), amount),
                    QStringLiteral("date"), QStringLiteral("time"));
}

SalesResult RunSales(int count, int worker, bool checkOrder)
{
    DialogScript script;  // a question would be answered Yes, and counted
    SalesResult result;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i) {
        // Amounts run from 2500 to 125000 ticks, starting at a different point per worker: worker
        // 1, sale 0 gives (37 % 50 + 1) × 2500 = 95000.
        const Currency amount = Currency::fromTicks((1 + (worker * 37 + i) % 50) * 2500);
        const auto sale = RunWrite<qint64, Nothing>([&](WriteSession &session) -> WriteStep<qint64, Nothing> {
            db::Connection &connection = session.connection();
            // What the session reads before it writes must still hold when it writes: the receipt
            // it takes follows the last one committed.
            const qint64 last =
                checkOrder ? connection.scalar(QStringLiteral("SELECT COALESCE(max(transaction_no), 0) "
                                                              "FROM transactions")).toLongLong()
                           : 0;
            const qint64 receipt = session.nextReceiptNumber();
            // Example: the last committed receipt is 41 but the session takes 43, so another took
            // 42 between and the sale counts out of order.
            if (checkOrder && receipt != last + 1)
                ++result.outOfOrder;
            connection.insert(QStringLiteral("transactions"), SaleRow(receipt, amount));
            AddToBanking(session, amount);
            return receipt;
        });
        // A sale counts as sold when done() answers true, and as refused otherwise.
        if (sale.done())
            ++result.sold;
        else
            ++result.refused;
    }
    // The time covers the whole loop, lock waits included.
    result.milliseconds = clock.elapsed();
    result.messages = static_cast<int>(script.messages().size());
    return result;
}

QStringList WorkerArguments(const db::ConnectionSettings &database, const QStringList &task)
{
    // The server and its login come from KIVOR_TEST_PG in the worker's environment, never from
    // the command line.
    return QStringList{QString::fromLatin1(workerFlag),
                       database.engine == db::Engine::PostgreSQL ? QStringLiteral("postgres") : QStringLiteral("sqlite"),
                       database.database}
        + task;
}

bool WorkerBegan(QProcess &worker, const db::ConnectionSettings &database, const QString &task, const QString &said)
{
    // The worker's error output goes straight to the test's, while its standard output stays
    // readable here.
    worker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    worker.start(QCoreApplication::applicationFilePath(), WorkerArguments(database, {task}));
    const auto readLine = [&worker] {
        // Waits in 120-second turns until a whole line arrives or the worker ends; an ended worker
        // yields an empty line, so the answer is false.
        while (!worker.canReadLine() && worker.state() != QProcess::NotRunning)
            worker.waitForReadyRead(120000);
        return QString::fromUtf8(worker.readLine()).trimmed();
    };
    if (readLine() != QLatin1String("ready"))
        return false;
    worker.write("go\n");
    return readLine() == said;
}

QList<WorkerRun> RunWorkers(const QList<QStringList> &argumentLists, int timeoutSeconds)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QStringList &arguments : argumentLists) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // All are started before any is waited for, so their start-ups overlap.
        process->start(QCoreApplication::applicationFilePath(), arguments);
        processes.push_back(std::move(process));
    }
    for (auto &process : processes) {
        while (!process->canReadLine() && process->state() != QProcess::NotRunning)
            process->waitForReadyRead(timeoutSeconds * 1000);
        // The line's content is not checked; a worker that ended early leaves the loop through
        // NotRunning.
        process->readLine();  // "ready"
    }
    // "go" goes out only once every worker has said ready, so all begin together.
    for (auto &process : processes)
        process->write("go\n");
    for (auto &process : processes)
        process->waitForBytesWritten(timeoutSeconds * 1000);
    QList<WorkerRun> runs;
    for (auto &process : processes) {
        WorkerRun run;
        if (!process->waitForFinished(timeoutSeconds * 1000))
            process->kill();
        process->waitForFinished();
        // -1 marks a crash or a kill, whose exit code means nothing.
        run.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
        run.output = QString::fromUtf8(process->readAllStandardOutput());
        runs.append(run);
    }
    return runs;
}

OtherWorkstation::OtherWorkstation(qint64 receiptToWrite)
    : m_thread([this, receiptToWrite] { run(receiptToWrite); })
{
    // Returns only after run has tried the lock and written its row, so tookLock is already
    // settled.
    m_held.acquire();
}

OtherWorkstation::~OtherWorkstation()
{
    finish();
}

void OtherWorkstation::letGo()
{
    // The exchange lets only the first call release, so letGo, finish and the destructor together
    // release once.
    if (!m_toldToLetGo.exchange(true))
        m_release.release();
}

void OtherWorkstation::finish()
{
    // Not joinable after the first join, so a later finish or the destructor returns at once.
    if (!m_thread.joinable())
        return;
    letGo();
    m_thread.join();
}

void OtherWorkstation::run(qint64 receipt)
{
    {
        WriteSession session;
        m_took = LockDatabase(session, true);
        if (m_took && receipt > 0)
            session.connection().insert(QStringLiteral("transactions"),
                                        db::Row().set(QStringLiteral("transaction_no"), receipt));
        // Released even when the lock was not taken, so the constructor never waits forever.
        m_held.release();
        m_release.acquire();
        if (m_took)
            session.commit();
    }
    // Set only once the session object is gone, after the commit.
    m_committed = true;
}

bool OtherWorkstation::lockTakenHere(db::Connection &probe) const
{
    if (WriteSession::heldOnThisThread())
        return true;
    if (!m_committed || probe.engine() != db::Engine::SQLite)
        return false;
    // A zero busy timeout makes begin fail at once with a busy error instead of waiting for the
    // holder.
    probe.setBusyTimeout(0);
    try {
        probe.begin(true);
        probe.rollback();
        return false;
    } catch (const db::DbError &error) {
        // Only a busy error means the lock is held; any other error goes to the caller.
        if (!error.isBusy())
            throw;
        return true;
    }
}

// The timing in force is copied before it is changed and written back by the destructor, so nested
// objects restore in reverse order.
LongLockWaits::LongLockWaits() : m_replaced(WriteLockTiming())
{
    WriteLockTiming().tryWaitMilliseconds = OutOfReachMilliseconds;
    WriteLockTiming().giveUpMilliseconds = OutOfReachMilliseconds;
}

LongLockWaits::~LongLockWaits()
{
    WriteLockTiming() = m_replaced;
}

bool AddWorkerTask(const QString &name, WorkerTask task)
{
    // A second task of the same name replaces the first; the bool lets the call initialise a
    // namespace-scope variable.
    ownTasks().insert(name, std::move(task));
    return true;
}

bool IsWorkerCall(int argc, char **argv)
{
    return argc > 1 && qstrcmp(argv[1], workerFlag) == 0;
}

int RunWorker(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Skips the program's path and the flag; engine, database and task must follow, otherwise exit
    // code 2.
    const QStringList arguments = app.arguments().mid(2);
    if (arguments.size() < 3)
        return 2;
    db::ConnectionSettings settings;
    if (arguments.at(0) == QLatin1String("postgres")) {
        // Without KIVOR_TEST_PG in the worker's environment, only the engine and database name are
        // set.
        settings = PostgresServer().value_or(db::ConnectionSettings());
        settings.engine = db::Engine::PostgreSQL;
    }
    settings.database = arguments.at(1);
    db::ConnectionString = settings;
    // Seeded with the process id, so workers started together draw different numbers.
    mMain::SeedRandom(static_cast<quint32>(QCoreApplication::applicationPid()));
    InstallDialogHooks();
    const QString task = arguments.at(2);
    // The workstations beside it hold the lock as long as the machine makes them: none gives up.
    const LongLockWaits longWaits;
    // Waits after setup, so a worker's start-up time does not shift when its task begins.
    waitForGo();
    try {
        if (task == QLatin1String("sales") && arguments.size() >= 5) {
            // With no sixth argument, value(5) is empty, so the order is checked.
            const bool checked = arguments.value(5) != QLatin1String("unchecked");
            say(RunSales(arguments.at(3).toInt(), arguments.at(4).toInt(), checked).toText());
            return 0;
        }
        if (task == QLatin1String("hold"))
            return holdLock();
        if (task == QLatin1String("recovering"))
            return holdLogRecovery();
        if (task == QLatin1String("upgrade") && arguments.size() == 4)
            return upgrade(arguments.at(3));
        // Registered tasks are looked up after the built-in ones, so a built-in name always wins.
        if (const auto own = ownTasks().constFind(task); own != ownTasks().constEnd())
            return own.value()(arguments.mid(3));
    } catch (const std::exception &error) {
        say(QStringLiteral("error: ") + QString::fromUtf8(error.what()));
        return 3;
    }
    // 2 also covers a known task given the wrong number of arguments.
    return 2;
}

}  // namespace testsupport
