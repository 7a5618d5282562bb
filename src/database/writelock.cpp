#include "database/writelock.h"

#include "values/mMain.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QThread>

#include <atomic>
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

// A write under way on this thread, from its take until its session has ended: a take started
// meanwhile on this thread (by a timer, as a wait turns the event loop) is declined. On the
// program's thread, at the event loop's level the write began at, no window closes meanwhile:
// the close of the main window, of a screen or of the dialog whose write it is, whoever asks for
// it, is not acted on, so none is deleted under the write. A window that runs an event loop of its
// own meanwhile (the "Retry ?" question, a box a timer shows) closes as usual.
// While the write waits for the lock another workstation holds, the cursor shows it, and the
// user's input is dropped: neither acted on nor held back for later, where it would answer the
// lock's question or start something once the write is done. It is dropped as each turn of the
// event loop delivers it, and once more when the wait ends: before a question or message, or, when
// the lock was taken, once the write's session has ended, for nothing may run between the take
// and the write.
class WriteUnderWay final : public QObject {
public:
    WriteUnderWay();
    ~WriteUnderWay() override;
    WriteUnderWay(const WriteUnderWay &) = delete;
    WriteUnderWay &operator=(const WriteUnderWay &) = delete;

    static bool onThisThread();
    // The wait for the holder begins: the cursor shows it.
    void beginWait();
    // It ends: the input given meanwhile is dropped, the cursor is back.
    void endWait();
    // One turn of the event loop: the program draws and its timers run (how, else the pending
    // events processed), the user's input is dropped. Once lockAnswered is set (the server granted
    // the lock in the middle of the turn), a timer that comes due waits for its next time.
    void turn(const std::function<void()> &how = {}, const std::atomic<bool> *lockAnswered = nullptr);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    int m_loopLevel = -1;  // the event loop's level the write began at; -1 off the program's thread
    bool m_droppingInput = false;
    bool m_waiting = false;
    const std::atomic<bool> *m_lockAnswered = nullptr;
};

namespace {

thread_local bool sessionHeld = false;
thread_local WriteUnderWay *writeUnderWay = nullptr;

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

// The first busy answer turns at once: the wait has begun.
void beginImmediate(db::Connection &connection, int waitMilliseconds, const db::WhileWaiting &whileWaiting)
{
    const QDeadlineTimer deadline(waitMilliseconds);
    QDeadlineTimer nextTurn;  // expired
    connection.setBusyTimeout(0);
    for (;;) {
        try {
            connection.begin(true);
            break;
        } catch (const db::DbError &error) {
            if (!error.isBusy() || deadline.hasExpired())
                throw;
        }
        if (whileWaiting.turn && nextTurn.hasExpired()) {
            // Turned between polls, never after the lock is taken.
            static const std::atomic<bool> notTaken{false};
            whileWaiting.turn(notTaken);
            nextTurn.setRemainingTime(whileWaiting.everyMilliseconds);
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
std::optional<WriterMark> markLockRow(db::Connection &connection, std::optional<qint64> writerId,
                                      const db::WhileWaiting &whileWaiting)
{
    if (!writerId) {
        if (!connection
                 .execWaiting(QStringLiteral("UPDATE \"lock\" SET \"lock\" = true "
                                             "WHERE id = (SELECT min(id) FROM \"lock\") RETURNING id"),
                             {}, whileWaiting)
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
        {*writerId}, whileWaiting);
    if (!marked.isValid())
        throw MissingLockRow();
    if (marked.isNull()) {
        writer.reset();
        return std::nullopt;
    }
    return WriterMark{*writerId, marked.toLongLong()};
}

// One try: begins the session's transaction and writes the lock row, waiting up to one try's
// time for another holder, turning meanwhile. Throws DbError, busy when the lock stayed held.
// Answers the session's mark.
std::optional<WriterMark> lockOnce(db::Connection &connection, std::optional<qint64> writerId, int wait,
                                   const db::WhileWaiting &whileWaiting)
{
    if (connection.engine() == db::Engine::PostgreSQL) {
        // Kept by the connection, so a session sends only its BEGIN before the wait. The body's
        // statements wait no longer than a try either; under the lock nothing should hold them.
        connection.setSessionLockTimeout(qMax(1, wait));
        connection.begin(true);
    } else {
        beginImmediate(connection, wait, whileWaiting);
    }
    return markLockRow(connection, writerId, whileWaiting);
}

// The upgrade's try: holds the lock row, when there is one, without writing it, so that an upgrade
// with nothing to do changes nothing but the stamp.
void lockOnceForUpgrade(db::Connection &connection, bool hasLockRow, int wait, const db::WhileWaiting &whileWaiting)
{
    if (connection.engine() != db::Engine::PostgreSQL) {
        beginImmediate(connection, wait, whileWaiting);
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

}  // namespace

WriteUnderWay::WriteUnderWay()
{
    writeUnderWay = this;
    QCoreApplication *program = QCoreApplication::instance();
    if (!program || program->thread() != QThread::currentThread())
        return;
    m_loopLevel = QThread::currentThread()->loopLevel();
    program->installEventFilter(this);
}

WriteUnderWay::~WriteUnderWay()
{
    endWait();
    writeUnderWay = nullptr;
}

bool WriteUnderWay::onThisThread()
{
    return writeUnderWay != nullptr;
}

void WriteUnderWay::beginWait()
{
    if (!std::exchange(m_waiting, true))
        showWaiting(true);
}

void WriteUnderWay::endWait()
{
    if (!std::exchange(m_waiting, false))
        return;
    turn();
    showWaiting(false);
}

void WriteUnderWay::turn(const std::function<void()> &how, const std::atomic<bool> *lockAnswered)
{
    const QScopedValueRollback<bool> dropping(m_droppingInput, true);
    const QScopedValueRollback<const std::atomic<bool> *> answered(m_lockAnswered, lockAnswered);
    if (how)
        how();
    else if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

bool WriteUnderWay::eventFilter(QObject *object, QEvent *event)
{
    if (QThread::currentThread()->loopLevel() != m_loopLevel)
        return false;
    if (event->type() == QEvent::Close && object->isWidgetType()) {
        event->ignore();
        return true;
    }
    // A timer's event dropped is not lost: the timer stays due and fires at its next time.
    if (event->type() == QEvent::Timer && m_lockAnswered && m_lockAnswered->load())
        return true;
    return m_droppingInput && isUserInput(event->type());
}

namespace {

using LockTry = std::function<void(int waitMilliseconds, const db::WhileWaiting &whileWaiting)>;

// One short try without a question: false when the lock stayed held, any other failure thrown.
bool TryLockRowOnce(db::Connection &connection, const LockTry &tryOnce)
{
    try {
        tryOnce(WriteLockTiming().tryOnceMilliseconds, {});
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
// Once a try finds the lock held, the wait has begun, and the try turns the event loop while it
// waits; once the lock is taken, nothing turns it until the write is done.
bool SetLockRow(db::Connection &connection, const LockTry &tryOnce, WriteUnderWay &write)
{
    int count = 0;
    bool sessionLostOnce = false;
    const db::WhileWaiting whileTrying{[&write](const std::atomic<bool> &lockAnswered) {
                                           write.beginWait();
                                           write.turn({}, &lockAnswered);
                                       },
                                       WriteLockTiming().turnEveryMilliseconds};
    for (;;) {
        try {
            tryOnce(WriteLockTiming().tryWaitMilliseconds, whileTrying);
            return true;
        } catch (const db::DbError &error) {
            rollbackQuietly(connection);
            if (dynamic_cast<const MissingLockRow *>(&error))
                throw;
            const bool firstLostSession = error.isSessionLost() && !std::exchange(sessionLostOnce, true);
            if (!error.isBusy() && !firstLostSession) {
                write.endWait();
                const QString code = error.nativeCode();
                tell((code.isEmpty() ? QString() : QStringLiteral("Error %1: ").arg(code)) + error.description() +
                     QStringLiteral("\n\n") + NothingUpdated());
                return false;
            }
        }
        write.beginWait();
        ++count;
        if (count > 2) {
            write.endWait();
            if (!askRetry(QStringLiteral("A database record has been locked by another user for editing \n Retry ?")))
                return false;
            write.beginWait();
            count = 1;
        }
        write.turn(WriteLockTiming().yield);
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

WriteSession::WriteSession() = default;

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
    // One started while another write is under way (by a timer, as its wait turns the event loop)
    // would try on the connection the waiting one tries on: it is declined without a word, and a
    // timer's write tries again at its next turn.
    if (WriteUnderWay::onThisThread())
        return false;
    m_underWay = std::make_unique<WriteUnderWay>();
    const auto notHeld = qScopeGuard([this] {
        if (!isHeld())
            m_underWay.reset();
    });
    if (forUpgrade) {
        CloseKeptWriteConnection();
        db::CloseReadConnection();
        db::Connection &connection = m_upgradeConnection.emplace(db::ConnectionString);
        // The upgrade, which makes the lock table and row, goes on without them.
        const bool hasLockRow = connection.tableExists(QStringLiteral("lock"));
        return hold(
            connection,
            [&](int ms, const db::WhileWaiting &whileWaiting) {
                lockOnceForUpgrade(connection, hasLockRow, ms, whileWaiting);
            },
            wait);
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
    return hold(
        connection,
        [&](int ms, const db::WhileWaiting &whileWaiting) { m_mark = lockOnce(connection, writerId, ms, whileWaiting); },
        wait);
}

bool WriteSession::hold(db::Connection &connection, const LockTry &tryOnce, LockWait wait)
{
    // Granted before the lock's own statements (its transaction, the lock row), which are the session's.
    std::unique_ptr<db::WritePermit> permit(new db::WritePermit(connection));
    const bool held =
        wait == LockWait::TryOnce ? TryLockRowOnce(connection, tryOnce) : SetLockRow(connection, tryOnce, *m_underWay);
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
    const auto writeEnded = qScopeGuard([this] { m_underWay.reset(); });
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
