/*
 * Reads a tournament's players, entries, rebuys and add-ons from the database, either directly or
 * on a background thread. CountsReader queues requests and starts two threads at the first
 * request. run takes the requests in order and reads each one on its thread's connection, while
 * watch cuts the session of any read still running at its bound. Both threads share m_mutex,
 * m_wake and the fields that the UnderWay guard sets during a read. The destructor sets m_ending,
 * cuts any current read and joins both threads.
 */
#include "clock/counts.h"

#include "database/database.h"
#include "journal/journal.h"

#include <future>

namespace pendax {

TournamentCounts ReadTournamentCounts(qint32 tournamentId, db::Connection &connection)
{
    // An invalid result is taken as a missing tournament row and a null one as a row without
    // seats. The seat count decides how many seat columns the receipt query selects.
    const QVariant seatsValue =
        connection.scalar(QStringLiteral("SELECT seats_per_table FROM tournament WHERE id = ?"), {tournamentId});
    if (!seatsValue.isValid())
        throw db::DbError(QStringLiteral("Tournament %1 does not exist.").arg(tournamentId));
    if (seatsValue.isNull())
        throw db::DbError(QStringLiteral("Tournament %1 has no seats per table.").arg(tournamentId));
    const int seats = seatsValue.toInt();

    QStringList seatColumns;
    // Seat s lands in result column 3 + s - 1, so the loop below reads the seats by index from 3.
    for (int s = 1; s <= seats; ++s)
        seatColumns << QStringLiteral("b.") + db::SeatColumn(s, QStringLiteral("pid"));
    // One joined query instead of one per receipt; a receipt whose table row is missing still fails.
    QString sql = QStringLiteral("SELECT t.player_id, t.table_id, b.id AS found_table");
    if (!seatColumns.isEmpty())
        sql += QStringLiteral(", ") + seatColumns.join(QStringLiteral(", "));
    sql += QStringLiteral(" FROM transactions t LEFT JOIN tables b ON b.id = t.table_id"
                          " WHERE t.tournament_id = ? AND t.type = ?");
    db::Query receipts = connection.select(sql, {tournamentId, QStringLiteral("Receipt")});

    TournamentCounts counts;
    // Every receipt counts as an entry, even one with no player. A player counts only when a seat
    // column of the receipt's table holds the same id. A null table_id, or a join that found no
    // table row (found_table null), throws instead.
    while (receipts.next()) {
        ++counts.entries;
        if (receipts.value(1).isNull() || receipts.value(2).isNull())
            throw db::DbError(QStringLiteral("A receipt of tournament %1 names no existing table.").arg(tournamentId));
        const QVariant player = receipts.value(0);
        if (player.isNull())
            continue;
        for (int s = 0; s < seats; ++s) {
            const QVariant seated = receipts.value(3 + s);
            if (!seated.isNull() && seated.toLongLong() == player.toLongLong()) {
                ++counts.players;
                // A player found in two seats still counts once for that receipt.
                break;
            }
        }
    }
    const RebuysSold sold = ReadRebuysSold(connection, tournamentId);
    counts.rebuys = sold.rebuys;
    counts.addons = sold.addons;
    return counts;
}

CountsTiming &CountsReadTiming()
{
    // One timing is shared by every reader. read copies the bound when a request is queued, so a
    // later change does not affect queued reads.
    static CountsTiming timing;
    return timing;
}

// A read on its connection, which the watcher and the reader's end may cut while it is under way.
class CountsReader::UnderWay {
public:
    // Registers the connection and starts its bound under the mutex. Incrementing m_reads lets the
    // watcher tell this read from the one before, even on the same connection.
    UnderWay(CountsReader &reader, db::Connection &connection, std::chrono::milliseconds bound) : m_reader(reader)
    {
        const std::lock_guard lock(m_reader.m_mutex);
        m_reader.m_reading = &connection;
        ++m_reader.m_reads;
        m_reader.m_readBound = Clock::now() + bound;
        // Asked for before the reader began to end: it ends at once.
        if (m_reader.m_ending)
            connection.cutSession();
        m_reader.m_wake.notify_all();
    }
    // The registration is cleared under the mutex once the read ends, so neither the watcher nor
    // the destructor cuts a connection that is no longer reading.
    ~UnderWay()
    {
        const std::lock_guard lock(m_reader.m_mutex);
        m_reader.m_reading = nullptr;
        m_reader.m_wake.notify_all();
    }
    UnderWay(const UnderWay &) = delete;
    UnderWay &operator=(const UnderWay &) = delete;

private:
    CountsReader &m_reader;
};

// m_ending is set under the lock before notifying, so run and watch both see it at their next
// wait. The cut makes a blocked read return, so run can reach its exit.
CountsReader::~CountsReader()
{
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
        if (m_reading)
            m_reading->cutSession();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    if (m_watcher.joinable())
        m_watcher.join();
}

// The bound is taken from CountsReadTiming now, not when the read begins. Both threads start on
// the first call, so a reader that was never asked has no threads to join.
void CountsReader::read(qint32 tournamentId, Answer answer)
{
    {
        const std::lock_guard lock(m_mutex);
        m_asked.push_back(
            {tournamentId, std::move(answer), std::chrono::milliseconds(CountsReadTiming().readBoundMilliseconds)});
    }
    if (!m_thread.joinable()) {
        m_thread = std::thread(&CountsReader::run, this);
        m_watcher = std::thread(&CountsReader::watch, this);
    }
    m_wake.notify_all();
}

// Blocks the caller until the reader's thread runs the answer. Capturing the promise by reference
// holds because get waits for set_value.
CountsRead CountsReader::readNow(qint32 tournamentId)
{
    std::promise<CountsRead> found;
    std::future<CountsRead> answer = found.get_future();
    read(tournamentId, [&found](const CountsRead &counts) { found.set_value(counts); });
    return answer.get();
}

// Any db::DbError yields a read without counts, and databaseAway tells an unreachable or busy
// server from other failures. Exceptions of other types are not caught here.
CountsRead CountsReader::readCounts(const Asked &asked)
{
    CountsRead read{asked.tournament};
    try {
        db::Connection &connection = db::ReadConnection();
        // UnderWay lives exactly as long as the read, so the watcher's bound times only
        // ReadTournamentCounts.
        const UnderWay underWay(*this, connection, asked.bound);
        read.counts = ReadTournamentCounts(asked.tournament, connection);
    } catch (const db::DbError &error) {
        read.databaseAway = error.isServerUnreachable() || error.isBusy();
    }
    return read;
}

std::function<void()> &CountsReader::beforeEachRead()
{
    static std::function<void()> hook;
    return hook;
}

void CountsReader::run()
{
    for (;;) {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return m_ending || !m_asked.empty(); });
        // Requests still queued when m_ending is set are dropped without their answers being
        // called.
        if (m_ending)
            break;
        const Asked asked = std::move(m_asked.front());
        m_asked.pop_front();
        lock.unlock();
        // The hook runs outside the lock, so a test that holds the read here blocks neither read
        // nor the destructor.
        if (beforeEachRead())
            beforeEachRead()();
        asked.answer(readCounts(asked));
    }
    // A connection is closed on the thread that opened it.
    db::CloseReadConnection();
}

// watched holds the m_reads value of the read being timed, so a read is timed only once.
// wait_until returns false only when the bound passes with that same read still under way. The
// session is then cut while the lock is held, so the connection cannot be cleared in the meantime.
void CountsReader::watch()
{
    std::unique_lock lock(m_mutex);
    quint64 watched = 0;  // the last read watched
    while (!m_ending) {
        if (!m_reading || m_reads == watched) {
            m_wake.wait(lock);
            continue;
        }
        watched = m_reads;
        const bool ended = m_wake.wait_until(lock, m_readBound, [&] { return m_ending || !m_reading || m_reads != watched; });
        if (!ended)
            m_reading->cutSession();
    }
}

}  // namespace pendax
