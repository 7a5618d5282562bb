#include "database/writelock.h"

#include "values/mMain.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QThread>

#include <cmath>
#include <stdexcept>
#include <utility>

// The write session's right on the connections it opens beside its own for the mark table: the
// writer row's insert, the look-up of a lost COMMIT.
class MarkTableWrites {
public:
    static std::unique_ptr<db::WritePermit> permitOn(db::Connection &connection)
    {
        return std::unique_ptr<db::WritePermit>(new db::WritePermit(connection));
    }
};

namespace {

thread_local bool sessionHeld = false;
// A take on this thread is under way: it may be waiting for the lock, turning the event loop.
thread_local bool takeUnderWay = false;

// The write connection this thread keeps between its sessions, and the database it is open on.
struct KeptConnection {
    db::ConnectionSettings settings;
    std::optional<db::Connection> connection;
};
thread_local KeptConnection kept;

// A database without the lock row: no conflict to retry or ask about, but an error for the caller.
struct MissingLockRow : db::DbError {
    MissingLockRow() : db::DbError(QStringLiteral("The lock table holds no row.")) {}
};

void requireLockRow(db::Connection &connection)
{
    if (!connection.tableExists(QStringLiteral("lock")) ||
        connection.scalar(QStringLiteral("SELECT count(*) FROM \"lock\"")).toLongLong() == 0)
        throw MissingLockRow();
}

void rollbackQuietly(db::Connection &connection)
{
    if (!connection.inTransaction())
        return;
    try {
        connection.rollback();
    } catch (const db::DbError &) {
        // Giving up or retrying either way; the connection goes with the session.
    }
}

// How often a waiting SQLite try asks again. SQLite's own busy handler sleeps up to 100 ms between
// asks, which lets a workstation that sells in a quick loop take the lock again and again before a
// sleeping waiter wakes; asking every millisecond keeps the queue fair enough.
constexpr unsigned long sqlitePollMicroseconds = 1000;

// How long the look-up of a lost COMMIT pauses between its questions.
constexpr unsigned long lostCommitPauseMilliseconds = 100;

void beginImmediate(db::Connection &connection, int waitMilliseconds)
{
    const QDeadlineTimer deadline(waitMilliseconds);
    connection.setBusyTimeout(0);
    for (;;) {
        try {
            connection.begin(true);
            break;
        } catch (const db::DbError &error) {
            if (!error.isBusy() || deadline.hasExpired())
                throw;
        }
        QThread::usleep(sqlitePollMicroseconds);
    }
    // Held: should the engine still answer busy inside the session (while another connection
    // recovers the write-ahead log), wait as a try would.
    connection.setBusyTimeout(waitMilliseconds);
}

// PostgreSQL: this thread's row in the mark table, for the database it was made in. Made once per
// program run and thread (not per connection: the kept one is dropped after every failed session),
// and again when a session finds it gone (removed by another writer, or from outside).
struct Writer {
    db::ConnectionSettings settings;
    qint64 id = 0;
};
thread_local std::optional<Writer> writer;

// This thread's writer row, inserted and committed in a small transaction of its own before any
// session marks it: a row inserted by the marking session would be invisible to the look-up.
// None on SQLite, and before the upgrade has made the table.
std::optional<qint64> writerRow(db::Connection &connection)
{
    if (connection.engine() != db::Engine::PostgreSQL)
        return std::nullopt;
    if (writer && writer->settings == db::ConnectionString)
        return writer->id;
    if (!connection.tableExists(QStringLiteral("writemark")))
        return std::nullopt;
    const auto permit = MarkTableWrites::permitOn(connection);
    connection.begin(true);
    try {
        // Rows of writers long gone: none marked in the last week, when a writer that may still be
        // looking up a lost COMMIT marked its row minutes ago. One another writer holds is its own.
        connection.exec(QStringLiteral("DELETE FROM writemark WHERE id IN (SELECT id FROM writemark "
                                       "WHERE marked_on < CURRENT_DATE - 7 FOR UPDATE SKIP LOCKED)"));
        const qint64 id = connection
                              .scalar(QStringLiteral("INSERT INTO writemark (mark, marked_on) "
                                                     "VALUES (0, CURRENT_DATE) RETURNING id"))
                              .toLongLong();
        connection.commit();
        writer = Writer{db::ConnectionString, id};
        return id;
    } catch (const db::DbError &) {
        rollbackQuietly(connection);
        throw;
    }
}

// Marks the lock row in the open transaction: the statement that waits while another session
// holds it. With a writer row it also marks that row with the transaction's id, at no cost of a
// statement of its own, and answers the mark. Both updates stand in the WITH and the join only
// reads what they return, which the server runs as cheaply as the two updates sent alone (a
// sub-select of the one in the other's RETURNING cost it more than both). No row tells that
// the lock row is missing, a NULL mark that the writer row is: a session without a mark cannot
// settle a lost COMMIT, so the thread draws a new writer row before its next session.
std::optional<WriterMark> markLockRow(db::Connection &connection, std::optional<qint64> writerId)
{
    if (!writerId) {
        if (!connection
                 .execWaiting(QStringLiteral("UPDATE \"lock\" SET \"lock\" = true "
                                             "WHERE id = (SELECT min(id) FROM \"lock\") RETURNING id"))
                 .isValid())
            throw MissingLockRow();
        return std::nullopt;
    }
    const QVariant marked = connection.execWaiting(
        QStringLiteral("WITH locked AS (UPDATE \"lock\" SET \"lock\" = true "
                       "WHERE id = (SELECT min(id) FROM \"lock\") RETURNING id), "
                       "marked AS (UPDATE writemark SET mark = txid_current(), marked_on = CURRENT_DATE "
                       "WHERE id = ? RETURNING mark) "
                       "SELECT marked.mark FROM locked LEFT JOIN marked ON true"),
        {*writerId});
    if (!marked.isValid())
        throw MissingLockRow();
    if (marked.isNull()) {
        writer.reset();
        return std::nullopt;
    }
    return WriterMark{*writerId, marked.toLongLong()};
}

// One try: begins the session's transaction and writes the lock row, waiting up to one try's
// time for another holder. Throws DbError, busy when the lock stayed held. Answers the session's
// mark.
std::optional<WriterMark> lockOnce(db::Connection &connection, std::optional<qint64> writerId, int wait)
{
    if (connection.engine() == db::Engine::PostgreSQL) {
        // Kept by the connection, so a session sends only its BEGIN before the wait. The body's
        // statements wait no longer than a try either; under the lock nothing should hold them.
        connection.setSessionLockTimeout(qMax(1, wait));
        connection.begin(true);
    } else {
        beginImmediate(connection, wait);
    }
    return markLockRow(connection, writerId);
}

// The upgrade's try: holds the lock row, when there is one, without writing it, so that an upgrade
// with nothing to do changes nothing but the stamp.
void lockOnceForUpgrade(db::Connection &connection, bool hasLockRow, int wait)
{
    if (connection.engine() != db::Engine::PostgreSQL) {
        beginImmediate(connection, wait);
        return;
    }
    connection.begin(true);
    connection.setLockTimeout(qMax(1, wait));
    // Upgrades keep each other out by a lock on no table (an advisory lock of their own number),
    // so that the tables they alter never stand between them.
    connection.execUnprepared(QStringLiteral("SELECT pg_advisory_xact_lock(4851127301)"));
    if (hasLockRow)
        connection.execUnprepared(QStringLiteral("SELECT id FROM \"lock\" ORDER BY id LIMIT 1 FOR UPDATE"));
    connection.setLockTimeout(0);
}

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

// While it lives, the user's input delivered on the program's thread is dropped: neither acted on
// nor held back for later, where it would answer the lock's question or start something once the
// write is done. A window that runs an event loop of its own meanwhile (a message box a timer
// shows) takes its input as usual.
class InputDropped final : public QObject {
public:
    InputDropped()
    {
        QCoreApplication *program = QCoreApplication::instance();
        if (!program || program->thread() != QThread::currentThread())
            return;
        m_loopLevel = QThread::currentThread()->loopLevel();
        program->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        return isUserInput(event->type()) && QThread::currentThread()->loopLevel() == m_loopLevel;
    }

private:
    int m_loopLevel = 0;
};

// One turn of the event loop while the lock is waited for: the program draws and its timers run
// (turn, else the pending events processed), the user's input is dropped.
void turnDroppingInput(const std::function<void()> &turn)
{
    const InputDropped dropped;
    if (turn)
        turn();
    else if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void yieldOnce()
{
    turnDroppingInput(WriteLockTiming().yield);
}

void backOff(int count)
{
    const double r = mMain::Random().generateDouble();
    const auto steps = static_cast<qint64>(std::floor(r * 3000 + 1000)) * count * count;
    QThread::usleep(static_cast<unsigned long>(steps * WriteLockTiming().pauseUnitMicroseconds));
}

LockQuestions installedQuestions;
// Where the list of writes this thread runs keeps the failure a take would tell (LockFailureKept).
thread_local QString *keptFailure = nullptr;

bool askRetry(const QString &question)
{
    return installedQuestions.askRetry && installedQuestions.askRetry(question);
}

void tell(const QString &message)
{
    if (keptFailure) {
        const QString ending = QStringLiteral("\n\n") + NothingUpdated();
        *keptFailure = message.endsWith(ending) ? message.chopped(ending.size()) : message;
    } else if (installedQuestions.tell) {
        installedQuestions.tell(message);
    } else {
        qWarning("Write lock not taken: %s", qUtf8Printable(message));
    }
}

void showWaiting(bool waiting)
{
    if (installedQuestions.showWaiting)
        installedQuestions.showWaiting(waiting);
}

// A take's wait for the lock another workstation holds, from its first busy answer until what
// follows it: the question, a message, or the write. Meanwhile the cursor shows that the program
// waits; the input given meanwhile is dropped at its end, before anything else can read it.
class HolderWait {
public:
    HolderWait() = default;
    ~HolderWait()
    {
        if (m_waiting)
            showWaiting(false);
    }
    HolderWait(const HolderWait &) = delete;
    HolderWait &operator=(const HolderWait &) = delete;

    void begin()
    {
        if (!std::exchange(m_waiting, true))
            showWaiting(true);
    }
    void end()
    {
        if (!std::exchange(m_waiting, false))
            return;
        turnDroppingInput({});
        showWaiting(false);
    }

private:
    bool m_waiting = false;
};

using LockTry = std::function<void(int waitMilliseconds)>;

// One short try without a question: false when the lock stayed held, any other failure thrown.
bool TryLockRowOnce(db::Connection &connection, const LockTry &tryOnce)
{
    try {
        tryOnce(WriteLockTiming().tryOnceMilliseconds);
        return true;
    } catch (const db::DbError &error) {
        rollbackQuietly(connection);
        if (error.isBusy() && !dynamic_cast<const MissingLockRow *>(&error))
            return false;
        throw;
    }
}

// Locks the row with its retries and the question; true when the session now holds the lock.
// A try whose session the server ended is not told: the next try opens a new one, once.
bool SetLockRow(db::Connection &connection, const LockTry &tryOnce)
{
    int count = 0;
    bool sessionLostOnce = false;
    HolderWait wait;
    for (;;) {
        try {
            tryOnce(WriteLockTiming().tryWaitMilliseconds);
            wait.end();
            return true;
        } catch (const db::DbError &error) {
            rollbackQuietly(connection);
            if (dynamic_cast<const MissingLockRow *>(&error))
                throw;
            const bool firstLostSession = error.isSessionLost() && !std::exchange(sessionLostOnce, true);
            if (!error.isBusy() && !firstLostSession) {
                wait.end();
                const QString code = error.nativeCode();
                tell((code.isEmpty() ? QString() : QStringLiteral("Error %1: ").arg(code)) + error.description() +
                     QStringLiteral("\n\n") + NothingUpdated());
                return false;
            }
        }
        wait.begin();
        ++count;
        if (count > 2) {
            wait.end();
            if (!askRetry(QStringLiteral("A database record has been locked by another user for editing \n Retry ?")))
                return false;
            wait.begin();
            count = 1;
        }
        yieldOnce();
        backOff(count);
    }
}

// What the writer's row says of a session whose answer to COMMIT was lost.
enum class LostCommit {
    Stored,        // the row holds the session's mark
    NotStored,     // the row holds another mark: the session ended without its COMMIT
    NothingShown,  // the row is gone or holds no mark: nothing can be told from it
    NoAnswer,      // the server could not say in time: ask again
};

// The session's writer row read on a new connection opened with the time left. The read waits on
// the row, which the lost session holds while it runs, so what it reads is final; NoAnswer when
// the server could not say in time (unreachable, in recovery, a standby, the row still held).
LostCommit readWriterRow(const WriterMark &mark, const QDeadlineTimer &deadline)
{
    const qint64 left = deadline.remainingTime();
    if (left <= 0)
        return LostCommit::NoAnswer;
    try {
        db::ConnectionSettings settings = db::ConnectionString;
        settings.connectTimeout = static_cast<int>(qMax<qint64>(1, (left + 999) / 1000));
        db::Connection asking(settings);
        const auto permit = MarkTableWrites::permitOn(asking);
        asking.begin(true);  // FOR SHARE takes a row lock, which a read-only transaction may not
        asking.setLockTimeout(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
        const QVariant found = asking.scalar(QStringLiteral("SELECT mark FROM writemark WHERE id = ? FOR SHARE"),
                                             {mark.writer});
        asking.rollback();
        if (!found.isValid() || found.isNull())
            return LostCommit::NothingShown;
        return found.toLongLong() == mark.mark ? LostCommit::Stored : LostCommit::NotStored;
    } catch (const db::DbError &) {
        return LostCommit::NoAnswer;
    }
}

// After the answer to a sent COMMIT was lost: asks the server again and again, for about the
// connection timeout, whether the session's mark stands. True when it does, false when the session
// ended without it; CommitUnconfirmed when nobody could tell, or the session marked nothing: its
// write may have been stored.
bool lostCommitStored(const std::optional<WriterMark> &mark, const db::DbError &lost)
{
    if (!mark)
        throw CommitUnconfirmed(lost);
    const QDeadlineTimer deadline(std::chrono::seconds(qMax(1, db::ConnectionString.connectTimeout)));
    showWaiting(true);
    const auto hideWaiting = qScopeGuard([] { showWaiting(false); });
    for (;;) {
        switch (readWriterRow(*mark, deadline)) {
        case LostCommit::Stored:
            return true;
        case LostCommit::NotStored:
            return false;
        case LostCommit::NothingShown:
            throw CommitUnconfirmed(lost);
        case LostCommit::NoAnswer:
            break;
        }
        if (deadline.hasExpired())
            throw CommitUnconfirmed(lost);
        QThread::msleep(lostCommitPauseMilliseconds);
    }
}

// This thread's kept write connection, opened when there is none or the database has changed.
db::Connection &keptConnection()
{
    if (kept.connection && kept.settings == db::ConnectionString)
        return *kept.connection;
    kept.connection.reset();
    db::Connection opened(db::ConnectionString);
    requireLockRow(opened);
    kept.connection.emplace(std::move(opened));
    kept.settings = db::ConnectionString;
    return *kept.connection;
}

}  // namespace

LockTiming &WriteLockTiming()
{
    static LockTiming timing;
    return timing;
}

LockQuestions InstallLockQuestions(LockQuestions questions)
{
    return std::exchange(installedQuestions, std::move(questions));
}

LockFailureKept::LockFailureKept(QString &kept) : m_replaced(std::exchange(keptFailure, &kept))
{
}

LockFailureKept::~LockFailureKept()
{
    keptFailure = m_replaced;
}

WriteSession::~WriteSession()
{
    end(false);
}

bool WriteSession::heldOnThisThread()
{
    return sessionHeld;
}

db::Connection &WriteSession::connection()
{
    if (!m_connection)
        throw std::logic_error("No write session is held.");
    return *m_connection;
}

qint64 WriteSession::nextReceiptNumber()
{
    const QVariant number = connection().scalar(
        QStringLiteral("UPDATE transactionnumber SET number = COALESCE(number, 0) + 1 "
                       "WHERE id = (SELECT min(id) FROM transactionnumber) RETURNING number"));
    if (!number.isValid())
        throw db::DbError(QStringLiteral("The transactionnumber table holds no row."));
    return number.toLongLong();
}

void WriteSession::commit()
{
    db::Connection &connection = this->connection();
    const bool sent = !connection.sessionLost();
    const std::optional<WriterMark> mark = m_mark;
    try {
        connection.commit();
    } catch (const db::DbError &error) {
        end(false);
        if (sent && !error.isSessionLost())
            throw CommitNotStored(error);
        if (sent && lostCommitStored(mark, error))
            return;
        // The session ended without its COMMIT: the lost session's error, as when it was found
        // ended before the COMMIT.
        throw;
    }
    end(true);
}

bool WriteSession::take(bool forUpgrade, LockWait wait)
{
    // A second take on this thread would wait for itself.
    if (isHeld() || sessionHeld)
        throw std::logic_error("This workstation already holds the write lock.");
    // One started while another waits for the lock (by a timer, as the wait turns the event loop)
    // would try on the connection the waiting one tries on: it is declined without a word, and a
    // timer's write tries again at its next turn.
    if (takeUnderWay)
        return false;
    const QScopedValueRollback<bool> underWay(takeUnderWay, true);
    if (forUpgrade) {
        CloseKeptWriteConnection();
        db::CloseReadConnection();
        db::Connection &connection = m_upgradeConnection.emplace(db::ConnectionString);
        // The upgrade, which makes the lock table and row, goes on without them.
        const bool hasLockRow = connection.tableExists(QStringLiteral("lock"));
        return hold(connection, [&](int ms) { lockOnceForUpgrade(connection, hasLockRow, ms); }, wait);
    }
    // A kept connection whose session the server ended opens a new one at the session's BEGIN.
    db::Connection &connection = keptConnection();
    std::optional<qint64> writerId;
    try {
        writerId = writerRow(connection);
    } catch (const db::DbError &) {
        CloseKeptWriteConnection();
        throw;
    }
    return hold(connection, [&](int ms) { m_mark = lockOnce(connection, writerId, ms); }, wait);
}

bool WriteSession::hold(db::Connection &connection, const LockTry &tryOnce, LockWait wait)
{
    // Granted before the lock's own statements (its transaction, the lock row), which are the session's.
    std::unique_ptr<db::WritePermit> permit(new db::WritePermit(connection));
    const bool held = wait == LockWait::TryOnce ? TryLockRowOnce(connection, tryOnce) : SetLockRow(connection, tryOnce);
    if (!held) {
        permit.reset();
        m_upgradeConnection.reset();
        return false;
    }
    m_connection = &connection;
    m_permit = std::move(permit);
    sessionHeld = true;
    return true;
}

void WriteSession::end(bool committed)
{
    if (!m_connection)
        return;
    m_permit.reset();
    m_connection = nullptr;
    m_mark.reset();
    sessionHeld = false;
    // Closing rolls back whatever was not committed. After a refusal or an error the kept
    // connection goes too: the next session starts on a fresh one.
    if (m_upgradeConnection)
        m_upgradeConnection.reset();
    else if (!committed)
        CloseKeptWriteConnection();
}

void RefuseInsideWriteSession(const char *what)
{
    if (!WriteSession::heldOnThisThread())
        return;
    throw std::logic_error(std::string(what) + " inside an open write session");
}

void CloseKeptWriteConnection()
{
    kept.connection.reset();
}

bool LockDatabase(WriteSession &session, bool take, LockWait wait)
{
    if (take)
        return session.take(false, wait);
    session.end(false);
    return false;
}

bool LockDatabaseForUpgrade(WriteSession &session)
{
    return session.take(true, LockWait::AskToRetry);
}
