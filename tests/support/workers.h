#pragma once
// Worker processes for the concurrency tests and the benchmark: each acts as one workstation on
// the same database. A test program starts copies of itself with WorkerArguments; its main hands
// such a call to RunWorker (KIVOR_TEST_MAIN_WITH_WORKERS does both).

#include "database/database.h"
#include "database/writelock.h"
#include "values/mMain.h"

#include <QProcess>
#include <QSemaphore>
#include <QStringList>

#include <atomic>
#include <functional>
#include <thread>

namespace testsupport {

// What one workstation's run of sale-like write sessions saw.
struct SalesResult {
    int sold = 0;
    int refused = 0;
    int messages = 0;    // message boxes shown (the "Retry ?" question included)
    int outOfOrder = 0;  // sessions whose receipt did not follow the last one they read
    qint64 milliseconds = 0;
    QString toText() const;
    static SalesResult fromText(const QString &text);
};

// The journal row of one sale, as the sales workers and the lock benchmark write it.
db::Row SaleRow(qint64 receipt, Currency amount);

// Runs count write sessions on db::ConnectionString, each taking the next receipt number,
// adding a "Receipt" row and posting its amount to the ledger. With checkOrder each session first
// reads the last receipt committed and counts itself out of order when another took one between.
SalesResult RunSales(int count, int worker, bool checkOrder);

// The arguments that make a copy of this program a worker on the database. Tasks:
//   sales COUNT WORKER [unchecked]
//                       run RunSales (checkOrder unless "unchecked") and print its result
//   hold                take the lock, write a sale, print "held" and wait to be killed
//   recovering          SQLite: hold the write-ahead log's recovery over a torn index, as a
//                       connection rebuilding it after a crash does (every other connection's
//                       read or write then meets the engine's busy code 261), print "recovering"
//                       and wait to be killed; the log's shared memory must exist (a connection
//                       of the test open on the file)
//   upgrade FOLDER      run the start-up upgrade with FilePath FOLDER and print the messages
// Every worker prints "ready" and waits for a line on its standard input before it begins, so
// workers started together begin together.
QStringList WorkerArguments(const db::ConnectionSettings &database, const QStringList &task);

// Starts a copy of this program as a worker on the database with the task, lets it begin, and
// answers whether it then says what it says once it has done its part.
bool WorkerBegan(QProcess &worker, const db::ConnectionSettings &database, const QString &task, const QString &said);

struct WorkerRun {
    int exitCode = -1;
    QString output;
};

// Starts one worker per argument list, lets them begin at once and waits for all of them (each
// killed after timeoutSeconds at the latest).
QList<WorkerRun> RunWorkers(const QList<QStringList> &argumentLists, int timeoutSeconds);

// Another workstation inside this process: a thread of its own takes the lock (writing a
// transactions row with the receipt number when one is given) and holds it until told to let go.
class OtherWorkstation {
public:
    explicit OtherWorkstation(qint64 receiptToWrite = 0);
    ~OtherWorkstation();
    OtherWorkstation(const OtherWorkstation &) = delete;
    OtherWorkstation &operator=(const OtherWorkstation &) = delete;

    bool tookLock() const { return m_took; }
    // Tells the holder to commit and release, and returns at once: a test lets go from a turn of
    // the wait for the lock, at the event it waits for.
    void letGo();
    // Lets go and returns once the lock is free.
    void finish();
    // Whether this program holds the lock as far as it can know, so that nothing of its own may
    // run: this thread holds a write session, or, on SQLite, where the program's own thread takes
    // the lock, the probe finds it held once the holder's commit is done. On PostgreSQL the server
    // grants the lock before its answer reaches the program, which cannot act on it earlier.
    bool lockTakenHere(db::Connection &probe) const;

private:
    void run(qint64 receipt);

    QSemaphore m_held;
    QSemaphore m_release;
    bool m_took = false;
    std::atomic<bool> m_toldToLetGo{false};
    std::atomic<bool> m_committed{false};
    std::thread m_thread;
};

// A time a test sets where no machine's slowness reaches it: a bound or a period that is not what
// the test is about.
constexpr int OutOfReachMilliseconds = 5 * 60 * 1000;

// While it lives, a take waits minutes for the lock before a try ends or the take gives up: a
// holder that lets go at an event of the wait meets no "Retry ?" first, however slow the machine.
class LongLockWaits {
public:
    LongLockWaits();
    ~LongLockWaits();
    LongLockWaits(const LongLockWaits &) = delete;
    LongLockWaits &operator=(const LongLockWaits &) = delete;

private:
    LockTiming m_replaced;
};

// A task of a test program's own, run by its workers beside the tasks above: it gets the
// arguments after its name, prints its result and answers the exit code. Register it before main
// runs (a namespace-scope initialiser in the test's file).
using WorkerTask = std::function<int(const QStringList &arguments)>;
bool AddWorkerTask(const QString &name, WorkerTask task);

bool IsWorkerCall(int argc, char **argv);
int RunWorker(int argc, char **argv);

}  // namespace testsupport

// main() of a test program whose tests start workers; Application is QCoreApplication, or
// QApplication for a program that tests screens too.
#define KIVOR_TEST_MAIN_WITH_WORKERS_OF(TestClass, Application) \
    int main(int argc, char *argv[])                             \
    {                                                            \
        if (testsupport::IsWorkerCall(argc, argv))               \
            return testsupport::RunWorker(argc, argv);           \
        Application app(argc, argv);                             \
        TestClass test;                                          \
        QTEST_SET_MAIN_SOURCE_PATH                               \
        return QTest::qExec(&test, argc, argv);                  \
    }
#define KIVOR_TEST_MAIN_WITH_WORKERS(TestClass) KIVOR_TEST_MAIN_WITH_WORKERS_OF(TestClass, QCoreApplication)
