#pragma once
// The cross-workstation write lock. Taking it opens a write session: one connection and one
// transaction that hold the lock (SQLite: BEGIN IMMEDIATE; PostgreSQL: the lock row locked for
// update). Every row of the operation is written on that connection; commit() makes them durable
// and releases the lock; a session that ends any other way (refusal, error, crash) rolls back and
// releases it too, so the lock is never left stuck.
//
// Each thread keeps its write connection open from one committed session to the next, so a
// session costs its lock and its transaction, not the opening of a connection. A session that
// ends without its commit closes it, and the next one opens a fresh one.
//
// Operations do not take the session themselves: they go through RunWrite
// (database/writeoperation.h), which takes it, runs their checks and writes in it, and commits.

#include "database/database.h"
#include "database/serverwait.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// How a take answers a lock that another workstation holds.
enum class LockWait {
    AskToRetry,  // retries, then asks "Retry ?" while it stays held
    TryOnce,     // one short try and no question: for housekeeping that can wait for its next turn
};

// A numbered row a session wrote: its receipt number and how the cashier finds it in Reprint
// Receipt once stored ("receipt 412 as a rebuy of $50 for Ann Lee"). When the answer to the COMMIT
// is lost, this is what the cashier looks up.
struct ReceiptWritten {
    qint64 number = 0;
    QString named;
};

// A session's mark in the row of its writer (one per thread and program run) of the mark table.
struct WriterMark {
    qint64 writer = 0;
    qint64 mark = 0;
};

class WriteUnderWay;
class TakeWaiting;
struct TryWaiting;

class WriteSession {
public:
    WriteSession();
    ~WriteSession();
    WriteSession(const WriteSession &) = delete;
    WriteSession &operator=(const WriteSession &) = delete;

    bool isHeld() const { return m_connection != nullptr; }
    // The session's connection; it ends with the session.
    db::Connection &connection();
    // The next receipt number, taken in one step in this session (the counter is raised and read
    // back by one statement). Every writer of numbered rows takes its number here.
    qint64 nextReceiptNumber();
    // Commits the session's rows and releases the lock. On PostgreSQL a COMMIT whose answer was
    // lost with its connection is looked up on the server, on new connections, for about the
    // connection timeout: it returns when the session's mark stands, and throws CommitUnconfirmed
    // when nobody could tell in time, the session marked nothing, or its writer row is gone or
    // holds no mark. A COMMIT that could not be sent, the connection being found gone before, and
    // one whose session the look-up shows ended without it throw the lost session's error: nothing
    // was stored. A COMMIT the server refused throws CommitNotStored.
    void commit();

    // The numbered rows written in this session, in order; the journal notes each as it writes it.
    void noteReceiptWritten(ReceiptWritten receipt) { m_receiptsWritten.append(std::move(receipt)); }
    const QList<ReceiptWritten> &receiptsWritten() const { return m_receiptsWritten; }

    // Whether this thread holds a write session now.
    static bool heldOnThisThread();

private:
    friend bool LockDatabase(WriteSession &session, bool take, LockWait wait);
    friend bool LockDatabaseForUpgrade(WriteSession &session);
    bool take(bool forUpgrade, LockWait wait);
    bool hold(db::Connection &connection,
              const std::function<void(int waitMilliseconds, const TryWaiting &waiting)> &tryOnce,
              LockWait wait, TakeWaiting &waiting);
    void end(bool committed);

    db::Connection *m_connection = nullptr;
    // PostgreSQL: the mark this session wrote in its writer's row as it locked the lock row; a
    // lost answer to COMMIT is settled by whether the row holds it. None on SQLite, in the
    // upgrade's session, and when the session marked nothing.
    std::optional<WriterMark> m_mark;
    std::unique_ptr<db::WritePermit> m_permit;  // the right to write on m_connection while held
    std::optional<db::Connection> m_upgradeConnection;  // the upgrade's own, never kept
    QList<ReceiptWritten> m_receiptsWritten;
    std::unique_ptr<WriteUnderWay> m_underWay;  // from the take until the session has ended
};

// A COMMIT that the server refused (a deferred check, a serialization failure): nothing was
// stored, and the write is not run again.
class CommitNotStored : public db::DbError {
public:
    explicit CommitNotStored(const db::DbError &cause) : db::DbError(cause) {}
};

// A COMMIT whose answer was lost and whose outcome the server could not tell in time: the rows
// may have been stored.
class CommitUnconfirmed : public db::DbError {
public:
    explicit CommitUnconfirmed(const db::DbError &cause) : db::DbError(cause) {}
};

// The last line of the message of a write that failed: none of it was stored.
inline QString NothingUpdated()
{
    return QStringLiteral("No data was updated. Please try again!");
}

// Why a list of writes stopped when the user declined to wait for the lock another workstation held.
inline QString LockedByAnotherUser()
{
    return QStringLiteral("The database was locked by another user.");
}

// Refuses what must wait until the session has ended (a message box, a print, a drawer kick):
// throws std::logic_error, which rolls the session back.
void RefuseInsideWriteSession(const char *what);

// Closes this thread's kept write connection; the next session opens a fresh one. Whatever
// replaces the database file under the program must call it.
void CloseKeptWriteConnection();

// take = true: opens the write session; true when this workstation now holds the lock, false when
// it was not obtained (the user has been told why, or chose not to retry; with TryOnce: the lock
// was held, and nobody is told). A connection that cannot be opened, or a lock table that is
// missing or empty, throws DbError to the caller; so does any other failure of a TryOnce take, and
// of the writer row a thread's first take makes. Every statement a take sends before it holds the
// lock waits on the server so, TryOnce's too, up to the take's bound (giveUpMilliseconds).
// While a take waits on the server the program keeps drawing, and nothing of its own work runs (its
// timers and queued calls wait for the end of the take's wait, db::ServerWait); the user's input
// given meanwhile is held for after the write until another workstation is known to hold the lock,
// or the server has not answered a try within a second, and from then on dropped, the cursor
// showing the wait until the write's session has ended. From the take until the session has ended, a take started on this thread (by a timer)
// answers false at once, and nobody is told; on the program's thread no window closes meanwhile
// (the close is not acted on), except one that runs an event loop of its own, as the "Retry ?"
// question.
// take = false: ends the session, rolling back whatever was not committed; always false.
bool LockDatabase(WriteSession &session, bool take, LockWait wait = LockWait::AskToRetry);

// The write session of the schema upgrade: as LockDatabase, and it also keeps other upgrades out,
// so two workstations starting together upgrade one after the other. Works before the lock table
// exists, and leaves the lock row as it is. It runs on a connection of its own and closes the
// kept ones, write and read, so what follows opens its own on the upgraded tables.
bool LockDatabaseForUpgrade(WriteSession &session);

// How a take waits. One try waits up to tryWaitMilliseconds for the holder to finish, so sessions
// of several cashiers at the same moment simply queue. A try that still finds the lock held is
// followed by a pause of floor(r * 3000 + 1000) * count^2 units (r random in [0, 1), count the
// retry count), so the question comes only when another workstation holds the lock for seconds.
// On PostgreSQL, whose server serves the waiters in the order they asked, a take waits in that
// queue once, for the time of its three tries and the two pauses between them, keeping its place;
// the statements of its session wait for their locks no longer than a try.
struct LockTiming {
    int tryWaitMilliseconds = 2000;
    int pauseUnitMicroseconds = 100;
    // The first turn of the event loop in each pause; empty = process pending events. The user's
    // input delivered during it is dropped either way.
    std::function<void()> yield;
    // The one try of LockWait::TryOnce, short enough not to stall a screen's refresh.
    int tryOnceMilliseconds = 100;
    // The longest a take waits, its tries and pauses included, for a server that does not answer a
    // statement sent before the lock is held (its writer row's, its transaction's, its lock
    // statement) at all (stopped, or its host gone), counted from the take and from each "Retry ?"
    // answered Yes; then the statement is given up, not sent again, and the server told unreachable.
    int giveUpMilliseconds = 30000;
    // The pause between two questions whether a COMMIT whose answer was lost was stored.
    int lostCommitPauseMilliseconds = 100;
};

// The timing every take uses; tests shorten it.
LockTiming &WriteLockTiming();

// How a take's questions reach the user; the program installs the dialog layer's at start-up
// (InstallDialogHooks). A member left empty answers as a program without a user would:
// a lock that stays held is given up, not retried for ever, and a failure goes to the log only.
struct LockQuestions {
    // Asks whether to try again for a lock another workstation holds; true retries.
    std::function<bool(const QString &question)> askRetry;
    // Tells why the take failed.
    std::function<void(const QString &message)> tell;
    // Shows (true), then hides (false), that the program waits: for the lock another workstation
    // holds (hidden while its question or message is shown), or for the server to say whether a
    // write whose answer was lost was stored.
    std::function<void(bool waiting)> showWaiting;
};

// Installs the questions every take asks from now on; answers the ones they replace.
LockQuestions InstallLockQuestions(LockQuestions questions);

// While it lives, a failure a take on this thread would tell is kept in the text given, without its
// closing "No data was updated", for the caller to tell with what it had done before; the other
// questions still reach the user. For a list of writes that stops at its first failure. Nothing
// else can land there: a write started inside one of the list's waits is declined before it tries.
class LockFailureKept {
public:
    explicit LockFailureKept(QString &kept);
    ~LockFailureKept();
    LockFailureKept(const LockFailureKept &) = delete;
    LockFailureKept &operator=(const LockFailureKept &) = delete;

private:
    QString *m_replaced;
};
