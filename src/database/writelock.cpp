#include "database/writelock.h"

#include "values/mMain.h"

#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QThread>

#include <climits>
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
}  // namespace

// How a try waits: the turns while a statement waits, and what it does first once another
// workstation is known to hold the lock.
struct TryWaiting {
    db::WhileWaiting whileWaiting;
    std::function<void()> heldByAnother = [] {};
};

// A write under way on this thread, from its take until its session has ended: a take started
// meanwhile on this thread (by a timer, as a wait turns the event loop) is declined. Its waits on
// the server keep the program drawing and keep its windows open (db::ServerWait): the wait is
// shown once another workstation is known to hold the lock, and ends before a question or message,
// or, when the lock was taken, once the write's session has ended, for nothing may run between the
// take and the write.
class WriteUnderWay final : public db::ServerWait {
public:
    WriteUnderWay() : m_outer(std::exchange(innermost, this)) {}
    ~WriteUnderWay() override { innermost = m_outer; }
    WriteUnderWay(const WriteUnderWay &) = delete;
    WriteUnderWay &operator=(const WriteUnderWay &) = delete;

    static bool onThisThread() { return innermost != nullptr; }

private:
    static thread_local WriteUnderWay *innermost;
    WriteUnderWay *m_outer;
};

thread_local WriteUnderWay *WriteUnderWay::innermost = nullptr;

// How a take waits on the server, from the take until it holds the lock: every statement turns the
// write's wait, which is shown once the server has kept a try waiting its time, or once another
// workstation is known to hold the lock where the take waits for it; and every statement is given
// up at the take's bound, counted from the take and from each "Retry ?" answered Yes.
class TakeWaiting {
public:
    TakeWaiting(WriteUnderWay &write, LockWait wait);
    TakeWaiting(const TakeWaiting &) = delete;
    TakeWaiting &operator=(const TakeWaiting &) = delete;

    const TryWaiting &tryWaiting() const { return m_waiting; }
    const db::WhileWaiting &whileWaiting() const { return m_waiting.whileWaiting; }
    bool boundReached() const { return m_waiting.whileWaiting.giveUp.hasExpired(); }
    // "Retry ?" answered Yes: the server has its whole bound again.
    void boundAgain() { m_waiting.whileWaiting.giveUp.setRemainingTime(WriteLockTiming().giveUpMilliseconds); }
    // A try after a pause is shown only once the server has kept it waiting its time.
    void nextTry() { m_shownAt.setRemainingTime(db::ServerWaitTiming().shownAfterMilliseconds); }

private:
    QDeadlineTimer m_shownAt;
    TryWaiting m_waiting;
};

TakeWaiting::TakeWaiting(WriteUnderWay &write, LockWait wait)
    : m_shownAt(db::ServerWaitTiming().shownAfterMilliseconds),
      m_waiting{{[this, &write] {
                     if (m_shownAt.hasExpired())
                         write.show();
                     write.turn();
                 },
                 db::ServerWaitTiming().turnEveryMilliseconds, QDeadlineTimer(WriteLockTiming().giveUpMilliseconds)},
                [&write, wait] {
                    if (wait == LockWait::AskToRetry)
                        write.show();
                }}
{
}

namespace {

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

// PostgreSQL's failure of a statement on a table that does not exist (undefined_table).
bool isMissingTable(const db::DbError &error)
{
    return error.nativeCode() == QLatin1String("42P01");
}

// SQLite's check; PostgreSQL's try finds a missing lock table or row itself, in its own send.
void requireLockRow(db::Connection &connection)
{
    if (!connection.tableExists(QStringLiteral("lock")) ||
        connection.scalar(QStringLiteral("SELECT count(*) FROM \"lock\"")).toLongLong() == 0)
        throw MissingLockRow();
}

void rollbackQuietly(db::Connection &connection, const db::WhileWaiting &whileWaiting = {})
{
    if (!connection.inTransaction())
        return;
    try {
        connection.rollback(whileWaiting);
    } catch (const db::DbError &) {
        // Giving up or retrying either way; the connection goes with the session.
    }
}

// How often a waiting SQLite try asks again. SQLite's own busy handler sleeps up to 100 ms between
// asks, which lets a workstation that sells in a quick loop take the lock again and again before a
// sleeping waiter wakes; asking every millisecond keeps the queue fair enough.
constexpr unsigned long sqlitePollMicroseconds = 1000;

// The first busy answer tells that another holds the lock: the wait has begun, and turns at once.
void beginImmediate(db::Connection &connection, int waitMilliseconds, const TryWaiting &waiting)
{
    const QDeadlineTimer deadline(waitMilliseconds);
    QDeadlineTimer nextTurn;  // expired
    connection.setBusyTimeout(0);
    for (bool busyBefore = false;; busyBefore = true) {
        try {
            connection.begin(true);
            break;
        } catch (const db::DbError &error) {
            if (!error.isBusy())
                throw;
            // Told even when the answer came after the try's time, as on a busy machine.
            if (!busyBefore)
                waiting.heldByAnother();
            if (deadline.hasExpired())
                throw;
        }
        if (waiting.whileWaiting.turn && nextTurn.hasExpired()) {
            // Turned between polls, never after the lock is taken.
            waiting.whileWaiting.turn();
            nextTurn.setRemainingTime(waiting.whileWaiting.everyMilliseconds);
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
// session marks it: a row inserted by the marking session would be invisible to the look-up. Its
// statements go in one send, awaited as the take's. None on SQLite, and before the upgrade has
// made the table.
std::optional<qint64> writerRow(db::Connection &connection, const db::WhileWaiting &whileWaiting)
{
    if (connection.engine() != db::Engine::PostgreSQL)
        return std::nullopt;
    if (writer && writer->settings == db::ConnectionString)
        return writer->id;
    const auto permit = MarkTableWrites::permitOn(connection);
    // Rows of writers long gone go with it: none marked in the last week, when a writer that may
    // still be looking up a lost COMMIT marked its row minutes ago. One another writer holds is its own.
    const db::Statement made{QStringLiteral("WITH gone AS (DELETE FROM writemark WHERE id IN (SELECT id FROM "
                                            "writemark WHERE marked_on < CURRENT_DATE - 7 FOR UPDATE SKIP LOCKED)) "
                                            "INSERT INTO writemark (mark, marked_on) VALUES (0, CURRENT_DATE) "
                                            "RETURNING id"),
                             {}};
    try {
        writer = Writer{db::ConnectionString, connection.execCommittedWaiting({made}, whileWaiting).constFirst().toLongLong()};
        return writer->id;
    } catch (const db::DbError &error) {
        rollbackQuietly(connection, whileWaiting);
        if (isMissingTable(error))
            return std::nullopt;
        throw;
    }
}

// The statement that takes the lock row, answering its id: the first row, waited for while another
// session holds it, or taken only where nobody does (no row then, at once). On PostgreSQL it locks
// the row and writes true only where the row does not hold it yet: a take that wrote the row each
// time would end the waiters' place in the server's queue at every commit, as each would then look
// for the row's new version on its own, so that a later one could get it first.
db::Statement lockRowMark(db::Engine engine, bool waitForIt)
{
    if (engine == db::Engine::SQLite)
        return {QStringLiteral("UPDATE \"lock\" SET \"lock\" = true WHERE id = (SELECT min(id) FROM \"lock\") "
                               "RETURNING id"),
                {}};
    if (waitForIt)
        return {QStringLiteral("WITH taken AS (SELECT id, \"lock\" FROM \"lock\" WHERE id = (SELECT min(id) FROM "
                               "\"lock\") FOR UPDATE), marked AS (UPDATE \"lock\" SET \"lock\" = true WHERE id IN "
                               "(SELECT id FROM taken WHERE \"lock\" IS NOT TRUE)) SELECT id FROM taken"),
                {}};
    return {QStringLiteral("WITH taken AS (SELECT id, \"lock\" FROM \"lock\" WHERE id = (SELECT min(id) FROM "
                           "\"lock\") FOR UPDATE SKIP LOCKED), marked AS (UPDATE \"lock\" SET \"lock\" = true WHERE "
                           "id IN (SELECT id FROM taken WHERE \"lock\" IS NOT TRUE)) SELECT id FROM taken"),
            {}};
}

// The statement that marks this writer's row with the session's transaction, answering the mark; no
// row when the writer row is gone or another session holds it. It never waits: a session of this
// writer's own that was given up may hold the row until the server ends it, and the take would wait
// on itself, perhaps holding the lock row. The mark shows only once the session commits, which it
// does only holding the lock row. A statement of its own: one statement changing both rows cost the
// server several times the two.
db::Statement writerRowMark(qint64 writerId)
{
    return {QStringLiteral("UPDATE writemark SET mark = txid_current(), marked_on = CURRENT_DATE WHERE id = "
                           "(SELECT id FROM writemark WHERE id = ? FOR UPDATE SKIP LOCKED) RETURNING mark"),
            {writerId}};
}

// PostgreSQL's first send of a try: the session's BEGIN, the lock row taken where nobody holds
// it, and the writer row's mark, answered at once.
QVariantList takeFreeLockRow(db::Connection &connection, std::optional<qint64> writerId,
                             const db::WhileWaiting &whileWaiting)
{
    QList<db::Statement> statements{lockRowMark(db::Engine::PostgreSQL, false)};
    if (writerId)
        statements << writerRowMark(*writerId);
    try {
        return connection.beginAndExecWaiting(statements, whileWaiting);
    } catch (const db::DbError &error) {
        // A database without the lock table, as one without its row, is no lock to wait for.
        if (isMissingTable(error))
            throw MissingLockRow();
        throw;
    }
}

// PostgreSQL marks the lock row first where nobody holds it (takeFreeLockRow); only when another
// session holds it (or the row is missing) does the statement that waits for it go, so the wait
// begins only once another workstation is known to hold the lock. It waits in the server's queue
// up to queueWait, keeping its place. A session whose writer row is gone, or held by a session of
// this writer's own that the server has not ended yet (given up while its server process was
// stopped, or its host gone), marks a new writer row instead: a lost COMMIT is settled only by a
// mark. The try begins again for it, letting the lock row go if it had it.
std::optional<WriterMark> markLockRow(db::Connection &connection, std::optional<qint64> &writerId, int queueWait,
                                      const TryWaiting &waiting)
{
    db::WhileWaiting whileWaiting = waiting.whileWaiting;
    const auto waitForLockRow = [&] {
        // Only the statement that queues for the lock is cancelled at the bound: it writes nothing
        // while it waits, and a cancel tells a lock held from a server gone.
        whileWaiting.cancelAtGiveUp = true;
        const db::Statement mark = lockRowMark(connection.engine(), true);
        if (!connection.execWaiting(mark.sql, mark.params, whileWaiting, queueWait).isValid())
            throw MissingLockRow();
    };
    // SQLite's session holds the lock from its BEGIN.
    if (connection.engine() == db::Engine::SQLite) {
        waitForLockRow();
        return std::nullopt;
    }
    whileWaiting.cancelAtGiveUp = false;
    QVariantList marked = takeFreeLockRow(connection, writerId, whileWaiting);
    if (writerId && !marked.constLast().isValid()) {
        rollbackQuietly(connection, whileWaiting);
        writer.reset();
        writerId = writerRow(connection, whileWaiting);
        marked = takeFreeLockRow(connection, writerId, whileWaiting);
    }
    if (!marked.constFirst().isValid()) {
        waiting.heldByAnother();
        waitForLockRow();
    }
    if (!writerId || !marked.constLast().isValid())
        return std::nullopt;
    return WriterMark{*writerId, marked.constLast().toLongLong()};
}

// One try: begins the session's transaction and writes the lock row, waiting up to wait for
// another holder, turning meanwhile. Throws DbError, busy when the lock stayed held. Answers the
// session's mark.
std::optional<WriterMark> lockOnce(db::Connection &connection, std::optional<qint64> &writerId, int wait,
                                   const TryWaiting &waiting)
{
    if (connection.engine() == db::Engine::PostgreSQL) {
        // Kept by the connection, so a session sends its BEGIN only with its lock statement. The
        // body's statements wait no longer than a try; under the lock nothing should hold them.
        connection.setSessionLockTimeout(qMax(1, qMin(wait, WriteLockTiming().tryWaitMilliseconds)),
                                         waiting.whileWaiting);
    } else {
        beginImmediate(connection, wait, waiting);
    }
    return markLockRow(connection, writerId, wait, waiting);
}

// The upgrade's try: holds the lock row, when there is one, without writing it, so that an upgrade
// with nothing to do changes nothing but the stamp. On PostgreSQL its statements are awaited as a
// take's: the look for the lock table, then its transaction and locks in one send; the lock
// timeout is the try's only until the locks are held, for the upgrade's own changes wait as long
// as they must.
void lockOnceForUpgrade(db::Connection &connection, int wait, const TryWaiting &waiting)
{
    if (connection.engine() != db::Engine::PostgreSQL) {
        beginImmediate(connection, wait, waiting);
        return;
    }
    db::WhileWaiting whileWaiting = waiting.whileWaiting;
    // The upgrade, which makes the lock table and row, goes on without them.
    const bool hasLockRow =
        connection
            .execWaiting(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = "
                                        "current_schema() AND table_name = 'lock'"),
                         {}, whileWaiting)
            .toLongLong() > 0;
    QList<db::Statement> statements{{QStringLiteral("SELECT set_config('lock_timeout', ?, true)"), {qMax(1, wait)}},
                                    // Upgrades keep each other out by a lock on no table (an advisory
                                    // lock of their own number), so that the tables they alter never
                                    // stand between them.
                                    {QStringLiteral("SELECT pg_advisory_xact_lock(4851127301)"), {}}};
    if (hasLockRow)
        statements << db::Statement{QStringLiteral("SELECT id FROM \"lock\" ORDER BY id LIMIT 1 FOR UPDATE"), {}};
    statements << db::Statement{QStringLiteral("SELECT set_config('lock_timeout', reset_val, true) FROM pg_settings "
                                               "WHERE name = 'lock_timeout'"),
                                {}};
    // Its locks wait in the server: at the bound they are cancelled, as a take's lock statement is.
    whileWaiting.cancelAtGiveUp = true;
    connection.beginAndExecWaiting(statements, whileWaiting);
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

namespace {

using LockTry = std::function<void(int waitMilliseconds, const TryWaiting &waiting)>;

// One short try without a question: false when the lock stayed held, any other failure thrown.
bool TryLockRowOnce(db::Connection &connection, const LockTry &tryOnce, const TakeWaiting &waiting)
{
    try {
        tryOnce(WriteLockTiming().tryOnceMilliseconds, waiting.tryWaiting());
        return true;
    } catch (const db::DbError &error) {
        rollbackQuietly(connection, waiting.whileWaiting());
        if (error.isBusy() && !dynamic_cast<const MissingLockRow *>(&error))
            return false;
        throw;
    }
}

// The pause after the count-th try that found the lock held: floor(r * pauseSpread + pauseLeast) *
// count^2 units, r random in [0, 1).
constexpr qint64 pauseLeast = 1000;
constexpr qint64 pauseSpread = 3000;

constexpr qint64 pauseUnitsAtMost(int count)
{
    return (pauseSpread + pauseLeast) * count * count;
}

std::chrono::microseconds pauseAfterTry(int count)
{
    const double r = mMain::Random().generateDouble();
    const auto units = static_cast<qint64>(std::floor(r * pauseSpread + pauseLeast)) * count * count;
    return std::chrono::microseconds(units * WriteLockTiming().pauseUnitMicroseconds);
}

// How long a take waits in the server's queue for the lock row before its question: the time of
// the three tries and the longest two pauses between them that a take asking again after each try
// waits first, so that the question comes no sooner. It draws no random number: the sequence the
// program's other choices draw from (a seat) stays the one a take that finds the lock free leaves.
int queueWaitMilliseconds()
{
    const auto pauses = std::chrono::microseconds((pauseUnitsAtMost(1) + pauseUnitsAtMost(2)) *
                                                  WriteLockTiming().pauseUnitMicroseconds);
    return static_cast<int>(qMin<qint64>(3LL * WriteLockTiming().tryWaitMilliseconds +
                                             std::chrono::ceil<std::chrono::milliseconds>(pauses).count(),
                                         INT_MAX));
}

// The program draws meanwhile, as it does in the tries.
void pause(std::chrono::microseconds length, WriteUnderWay &write)
{
    const QDeadlineTimer paused(length);
    write.turn(WriteLockTiming().yield);
    const auto turnEvery = std::chrono::milliseconds(db::ServerWaitTiming().turnEveryMilliseconds);
    for (auto left = paused.remainingTimeAsDuration(); left.count() > 0; left = paused.remainingTimeAsDuration()) {
        if (left < turnEvery) {
            QThread::usleep(static_cast<unsigned long>(std::chrono::ceil<std::chrono::microseconds>(left).count()));
            return;
        }
        QThread::msleep(static_cast<unsigned long>(turnEvery.count()));
        write.turn();
    }
}

// Locks the row with its retries and the question; true when the session now holds the lock.
// PostgreSQL serves the lock row's waiters in the order they asked: a take waits in that queue
// until its question is due, keeping its place, rather than asking again at the back after each
// try. A try whose session the server ended is not told: the next try opens a new one, once.
// A try turns the event loop while its statements wait for the server (TakeWaiting); once the lock
// is taken, nothing turns it until the write is done. A statement still unanswered at the take's
// bound is given up and told.
bool SetLockRow(db::Connection &connection, const LockTry &tryOnce, WriteUnderWay &write, TakeWaiting &waiting)
{
    const bool queued = connection.engine() == db::Engine::PostgreSQL;
    const auto questionDue = [queued] {
        return queued ? QDeadlineTimer(queueWaitMilliseconds()) : QDeadlineTimer(QDeadlineTimer::Forever);
    };
    QDeadlineTimer question = questionDue();
    // A try after one whose session the server ended waits a try's time at least.
    const auto tryWait = [&] {
        const int oneTry = WriteLockTiming().tryWaitMilliseconds;
        return queued ? static_cast<int>(qMax<qint64>(oneTry, question.remainingTime())) : oneTry;
    };
    int count = 0;
    bool sessionLostOnce = false;
    for (;;) {
        bool held = false;
        try {
            tryOnce(tryWait(), waiting.tryWaiting());
            return true;
        } catch (const db::DbError &error) {
            rollbackQuietly(connection, waiting.whileWaiting());
            if (dynamic_cast<const MissingLockRow *>(&error))
                throw;
            held = error.isBusy();
            const bool firstLostSession = error.isSessionLost() && !std::exchange(sessionLostOnce, true);
            if (!error.isBusy() && !firstLostSession) {
                write.hide();
                const QString code = error.nativeCode();
                tell((code.isEmpty() ? QString() : QStringLiteral("Error %1: ").arg(code)) + error.description() +
                     QStringLiteral("\n\n") + NothingUpdated());
                return false;
            }
        }
        ++count;
        // A try still queued for the lock at the take's bound was cancelled: the lock stayed held
        // all that time, and the user is asked at once. So is one that found it held until the
        // question was due.
        if (count > 2 || waiting.boundReached() || (held && question.hasExpired())) {
            write.hide();
            if (!askRetry(QStringLiteral("A database record has been locked by another user for editing \n Retry ?")))
                return false;
            write.show();
            waiting.boundAgain();
            question = questionDue();
            count = 1;
        }
        pause(pauseAfterTry(count), write);
        waiting.nextTry();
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
        QThread::msleep(static_cast<unsigned long>(WriteLockTiming().lostCommitPauseMilliseconds));
    }
}

// This thread's kept write connection, opened when there is none or the database has changed.
db::Connection &keptConnection()
{
    if (kept.connection && kept.settings == db::ConnectionString)
        return *kept.connection;
    kept.connection.reset();
    db::Connection opened(db::ConnectionString);
    if (opened.engine() == db::Engine::SQLite)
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
    db::ServerWait::showWith([](bool shown) { showWaiting(shown); });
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
    // timer's write tries again at its next turn. So is one started inside a turn of any other wait
    // on the server (a screen's connection opening): no wait begins inside another's.
    if (WriteUnderWay::onThisThread() || db::ServerWait::inTurn())
        return false;
    m_underWay = std::make_unique<WriteUnderWay>();
    const auto notHeld = qScopeGuard([this] {
        if (!isHeld())
            m_underWay.reset();
    });
    TakeWaiting waiting(*m_underWay, wait);
    if (forUpgrade) {
        CloseKeptWriteConnection();
        db::CloseReadConnection();
        db::Connection &connection = m_upgradeConnection.emplace(db::ConnectionString);
        return hold(
            connection, [&](int ms, const TryWaiting &tryWaiting) { lockOnceForUpgrade(connection, ms, tryWaiting); },
            wait, waiting);
    }
    // A kept connection whose session the server ended opens a new one at the session's BEGIN.
    db::Connection &connection = keptConnection();
    std::optional<qint64> writerId;
    try {
        writerId = writerRow(connection, waiting.whileWaiting());
    } catch (const db::DbError &) {
        CloseKeptWriteConnection();
        throw;
    }
    return hold(
        connection,
        [&](int ms, const TryWaiting &tryWaiting) { m_mark = lockOnce(connection, writerId, ms, tryWaiting); },
        wait, waiting);
}

bool WriteSession::hold(db::Connection &connection, const LockTry &tryOnce, LockWait wait, TakeWaiting &waiting)
{
    // Granted before the lock's own statements (its transaction, the lock row), which are the session's.
    std::unique_ptr<db::WritePermit> permit(new db::WritePermit(connection));
    const bool held = wait == LockWait::TryOnce ? TryLockRowOnce(connection, tryOnce, waiting)
                                                : SetLockRow(connection, tryOnce, *m_underWay, waiting);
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
