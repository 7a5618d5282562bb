/*
 * Opens a QSqlDatabase without blocking the program's event loop. A std::thread performs the open
 * while the calling thread keeps turning a ServerWait. The driver object moves to that thread for
 * the open and back afterwards, and a semaphore reports that the open has finished.
 */
#include "database/serveropen.h"

#include "database/serverwait.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSqlDriver>
#include <QThread>

#include <optional>
#include <thread>

namespace db {

DbError WaitingForServer()
{
    return DbError(QStringLiteral("The program is waiting for the database server; please try again."), QString(),
                   true);
}

bool OpenWithoutFreezing(QSqlDatabase &db)
{
    QCoreApplication *program = QCoreApplication::instance();
    // When there is no application yet, or the call comes from another thread, the open is a plain
    // blocking one.
    if (!program || program->thread() != QThread::currentThread())
        return db.open();
    if (ServerWait::inTurn())
        throw WaitingForServer();
    // If a wait already exists on this thread it is reused; otherwise a local one lives in the
    // optional until return.
    std::optional<ServerWait> ownWait;
    ServerWait *wait = ServerWait::onThisThread();
    if (!wait)
        wait = &ownWait.emplace();
    QSqlDriver *driver = db.driver();
    QThread *here = QThread::currentThread();
    // An object with no thread can be pulled to any thread, so the worker can take the driver for
    // itself.
    driver->moveToThread(nullptr);
    QSemaphore opened;
    bool ok = false;
    std::thread opening([&] {
        driver->moveToThread(QThread::currentThread());
        ok = db.open();
        driver->moveToThread(here);
        opened.release();
    });
    // The thread is joined on every exit, including an exception thrown from a turn.
    const auto joined = qScopeGuard([&] { opening.join(); });
    const QDeadlineTimer shownAt(ServerWaitTiming().shownAfterMilliseconds);
    const bool shownBefore = wait->shown();
    while (!opened.tryAcquire(1, ServerWaitTiming().turnEveryMilliseconds)) {
        if (shownAt.hasExpired())
            wait->show();
        wait->turn();
    }
    // The wait is hidden only if this call showed it.
    if (!shownBefore)
        wait->hide();
    return ok;
}

}  // namespace db
