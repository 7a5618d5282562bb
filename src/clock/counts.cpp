#include "clock/counts.h"

#include "database/database.h"
#include "journal/journal.h"

#include <future>

namespace pendax {

TournamentCounts ReadTournamentCounts(qint32 tournamentId)
{
    db::Connection &connection = db::ReadConnection();
    const QVariant seatsValue =
        connection.scalar(QStringLiteral("SELECT seats_per_table FROM tournament WHERE id = ?"), {tournamentId});
    if (!seatsValue.isValid())
        throw db::DbError(QStringLiteral("Tournament %1 does not exist.").arg(tournamentId));
    if (seatsValue.isNull())
        throw db::DbError(QStringLiteral("Tournament %1 has no seats per table.").arg(tournamentId));
    const int seats = seatsValue.toInt();

    QStringList seatColumns;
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
                break;
            }
        }
    }
    const RebuysSold sold = ReadRebuysSold(connection, tournamentId);
    counts.rebuys = sold.rebuys;
    counts.addons = sold.addons;
    return counts;
}

namespace {

CountsRead readCounts(qint32 tournamentId)
{
    CountsRead read{tournamentId};
    try {
        read.counts = ReadTournamentCounts(tournamentId);
    } catch (const db::DbError &error) {
        read.serverUnreachable = error.isServerUnreachable();
    }
    return read;
}

}  // namespace

CountsReader::~CountsReader()
{
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void CountsReader::read(qint32 tournamentId, Answer answer)
{
    {
        const std::lock_guard lock(m_mutex);
        m_asked.push_back({tournamentId, std::move(answer)});
    }
    if (!m_thread.joinable())
        m_thread = std::thread(&CountsReader::run, this);
    m_wake.notify_one();
}

CountsRead CountsReader::readNow(qint32 tournamentId)
{
    std::promise<CountsRead> found;
    std::future<CountsRead> answer = found.get_future();
    read(tournamentId, [&found](const CountsRead &counts) { found.set_value(counts); });
    return answer.get();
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
        if (m_ending)
            break;
        const Asked asked = std::move(m_asked.front());
        m_asked.pop_front();
        lock.unlock();
        if (beforeEachRead())
            beforeEachRead()();
        asked.answer(readCounts(asked.tournament));
    }
    // A connection is closed on the thread that opened it.
    db::CloseReadConnection();
}

}  // namespace pendax
