/*
 * Maps rows of the tables table to TableRow values and builds the SQL that reads and writes their
 * twelve seat slots and the no_seated and no_seats_used counters. Column names for slot n come
 * only from the seatcolumn functions, which reject any n outside 1 to MaxSeats. sumOverSeats
 * expands one per-seat expression into a sum of terms, and the recounts, the room check and the
 * seat counts all build on it. TakeSeat and FreeSeat write a slot and step its counters through
 * SeatCountSteps in one guarded UPDATE, while ResyncSeatsUsed and RecountTournamentTables
 * recompute the counters from the slots wherever they disagree.
 */
#include "seating/tablerow.h"

#include <QSet>
#include <QStringList>

namespace seatcolumn {

namespace {

QString slotColumn(const char *prefix, int n, const char *suffix)
{
    // Throwing here means an out-of-range seat never yields a column name that reaches SQL; n = 13
    // gives the message "There is no seat 13."
    if (n < 1 || n > MaxSeats)
        throw db::DbError(QStringLiteral("There is no seat %1.").arg(n));
    // Seat 3 gives seat_3_pid from the pid prefix and suffix, and use_seat_3 from the use prefix
    // with an empty suffix.
    return QString::fromLatin1(prefix) + QString::number(n) + QString::fromLatin1(suffix);
}

}  // namespace

QString pid(int n) { return slotColumn("seat_", n, "_pid"); }
QString pname(int n) { return slotColumn("seat_", n, "_pname"); }
QString txid(int n) { return slotColumn("seat_", n, "_txid"); }
QString pnumber(int n) { return slotColumn("seat_", n, "_pnumber"); }
QString use(int n) { return slotColumn("use_seat_", n, ""); }

}  // namespace seatcolumn

namespace {

// Width of the sort key; a name longer than fifty characters loses its leading characters, because
// right() keeps only the last fifty.
constexpr int SortWidth = 50;

// A seat counted in no_seats_used, as a term of sumOverSeats: occupied or reserved.
constexpr char usedSeat[] = "(CASE WHEN {pid} > 0 OR NOT {use} THEN 1 ELSE 0 END)";

}  // namespace

TableRow TableFrom(const db::Query &q)
{
    TableRow t;
    t.id = q.integer(QStringLiteral("id"));
    t.name = q.text(QStringLiteral("name"));
    t.sort = q.text(QStringLiteral("sort"));
    t.tournamentId = q.integer(QStringLiteral("tournament_id"));
    t.eventName = q.text(QStringLiteral("event_name"));
    t.date = q.date(QStringLiteral("date"));
    t.time = q.time(QStringLiteral("time"));
    t.single = q.boolean(QStringLiteral("single"));
    t.singleStart = q.boolean(QStringLiteral("single_start"));
    t.singleBuyIn = q.money(QStringLiteral("single_buy_in"));
    t.singleAdminFee = q.money(QStringLiteral("single_admin_fee"));
    t.singleOtherFee = q.money(QStringLiteral("single_other_fee"));
    t.singleDuplicate = q.boolean(QStringLiteral("single_duplicate"));
    t.noOfPlayers = static_cast<int>(q.integer(QStringLiteral("no_of_players")));
    t.noSeated = static_cast<int>(q.integer(QStringLiteral("no_seated")));
    // Left unset when Null, as single tables store it, so seatsUsed() reads it as 0 rather than as
    // a stored value.
    if (!q.isNull(QStringLiteral("no_seats_used")))
        t.noSeatsUsed = static_cast<int>(q.integer(QStringLiteral("no_seats_used")));
    t.points = q.number(QStringLiteral("points"));
    for (int n = 1; n <= MaxSeats; ++n) {
        SeatSlot &s = t.seats[n - 1];
        s.playerId = q.integer(seatcolumn::pid(n));
        s.playerName = q.text(seatcolumn::pname(n));
        s.receiptNumber = q.integer(seatcolumn::txid(n));
        // A Null player number keeps the slot's default "0" text.
        if (!q.isNull(seatcolumn::pnumber(n)))
            s.playerNumber = q.text(seatcolumn::pnumber(n));
        // Only a stored false reserves the seat; Null or true leaves it usable.
        s.usable = q.isNull(seatcolumn::use(n)) || q.boolean(seatcolumn::use(n));
    }
    return t;
}

namespace {

// The sum over the seats 1 to seatCount of an expression of each seat, in which "{pid}" and "{use}"
// stand for the seat's seat_N_pid and use_seat_N, and "{n}" for its number.
db::Condition sumOverSeats(const QString &perSeat, int seatCount)
{
    QStringList terms;
    // seatCount is clamped to 0..MaxSeats: a count of 0 or less yields the constant 0, and
    // anything above 12 sums all twelve seats. Each term substitutes the seat's columns as
    // db::Identifier renders them, so usedSeat with seatCount 2 gives two CASE terms joined by " +
    // ".
    for (int n = 1; n <= qBound(0, seatCount, MaxSeats); ++n)
        terms << QString(perSeat)
                     .replace(QLatin1String("{pid}"), db::Identifier(seatcolumn::pid(n)))
                     .replace(QLatin1String("{use}"), db::Identifier(seatcolumn::use(n)))
                     .replace(QLatin1String("{n}"), QString::number(n));
    // An empty sum becomes the literal 0, so the SQL it is spliced into stays well formed.
    return {terms.isEmpty() ? QStringLiteral("0") : terms.join(QLatin1String(" + ")), {}};
}

}  // namespace

bool SeatSlot::hasPlayerNumber() const
{
    // Leading zeros are skipped: "007" has a number, while "000" and "" do not. A non-digit before
    // the first nonzero digit, as in "0a1", means no number; characters after the first nonzero
    // digit are not examined.
    for (const QChar c : playerNumber.trimmed()) {
        if (!c.isDigit())
            return false;
        if (c != u'0')
            return true;
    }
    return false;
}

int TableRow::seatOf(qint64 playerId) const
{
    // Searches all twelve slots, not only those in play, and answers the lowest matching seat; a
    // playerId of 0 matches the first empty slot.
    for (int n = 1; n <= MaxSeats; ++n) {
        if (seat(n).playerId == playerId)
            return n;
    }
    return 0;
}

QString TableSortKey(const QString &name)
{
    // " 7 " trims to "7" and becomes 49 zeros followed by 7, which sorts before 48 zeros followed
    // by 12.
    return (QString(SortWidth, u'0') + name.trimmed()).right(SortWidth);
}

std::optional<TableRow> ReadTable(db::Connection &connection, qint64 id)
{
    // Selects every column, because TableFrom reads each one by name.
    db::Query q = connection.select(QStringLiteral("SELECT * FROM tables WHERE id = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return TableFrom(q);
}

QList<TableRow> ReadTables(db::Connection &connection, const db::Condition &where, TableOrder order)
{
    // id breaks ties in both orders, so rows with equal sort values or equal starts come out in a
    // fixed order.
    const QString statement = order == TableOrder::BySort
                                  ? QStringLiteral("SELECT * FROM tables WHERE %1 ORDER BY sort, id")
                                  : QStringLiteral("SELECT * FROM tables WHERE %1 ORDER BY date, time, id");
    db::Query q = connection.select(statement.arg(where.sql), where.params);
    QList<TableRow> tables;
    while (q.next())
        tables << TableFrom(q);
    return tables;
}

QList<TableRow> ReadTournamentTables(db::Connection &connection, qint64 tournamentId)
{
    // Relies on the default BySort order.
    return ReadTables(connection, {QStringLiteral("tournament_id = ?"), {tournamentId}});
}

qint64 InsertTable(WriteSession &session, const TableRow &table)
{
    db::Connection &connection = session.connection();
    db::Row row;
    // The closed flag and the counters are set here rather than taken from the row: single_start
    // false, no_seated 0, and below every slot empty and usable.
    row.set(QStringLiteral("name"), table.name)
        .set(QStringLiteral("sort"), TableSortKey(table.name))
        .set(QStringLiteral("tournament_id"), table.tournamentId)
        .set(QStringLiteral("event_name"), table.eventName)
        .set(QStringLiteral("date"), table.date)
        .set(QStringLiteral("time"), table.time)
        .set(QStringLiteral("single"), table.single)
        .set(QStringLiteral("single_buy_in"), table.singleBuyIn)
        .set(QStringLiteral("single_start"), false)
        .set(QStringLiteral("no_of_players"), table.noOfPlayers)
        .set(QStringLiteral("no_seated"), 0);
    for (int n = 1; n <= MaxSeats; ++n) {
        row.set(seatcolumn::pid(n), 0)
            .set(seatcolumn::pname(n), QStringLiteral(""))
            .set(seatcolumn::txid(n), 0)
            .set(seatcolumn::use(n), true);
    }
    // A single table stores its fees and duplicate flag and leaves no_seats_used and points unset;
    // a tournament table starts no_seats_used at 0 and stores its points.
    if (table.single) {
        row.set(QStringLiteral("single_admin_fee"), table.singleAdminFee)
            .set(QStringLiteral("single_other_fee"), table.singleOtherFee)
            .set(QStringLiteral("single_duplicate"), table.singleDuplicate);
    } else {
        row.set(QStringLiteral("no_seats_used"), 0).set(QStringLiteral("points"), table.points);
    }
    return connection.insert(QStringLiteral("tables"), row);
}

db::Condition NoPlayerSeated()
{
    QStringList seats;
    // COALESCE makes a Null pid count as empty; use_seat_N is not examined, so a reserved but
    // empty seat does not block a delete.
    for (int n = 1; n <= MaxSeats; ++n)
        seats << QStringLiteral("COALESCE(%1, 0) <= 0").arg(db::Identifier(seatcolumn::pid(n)));
    return {seats.join(QLatin1String(" AND ")), {}};
}

// Parameters run step, seat, step to match the placeholders: the no_seated step, the seat compared
// with the tournament's seats_per_table, then the no_seats_used step. A single table keeps
// no_seats_used unchanged. A tournament table's value moves only when the seat is unreserved and
// within seats_per_table; for example, taking seat 10 where seats_per_table is 8 raises no_seated
// by 1 and leaves no_seats_used as it was.
db::Condition SeatCountSteps(int seat, int step)
{
    // NOT on a Null use_seat_N is Null, which no CASE takes: such a seat is not reserved.
    return {QStringLiteral("no_seated = no_seated + ?, no_seats_used = CASE WHEN single THEN no_seats_used "
                           "WHEN NOT %1 OR ? > (SELECT seats_per_table FROM tournament WHERE tournament.id = tables.tournament_id) "
                           "THEN COALESCE(no_seats_used, 0) ELSE COALESCE(no_seats_used, 0) + ? END")
                .arg(db::Identifier(seatcolumn::use(seat))),
            {step, seat, step}};
}

bool TakeSeat(WriteSession &session, qint64 tableId, int seat, const SeatHolder &holder)
{
    db::Connection &connection = session.connection();
    const db::Condition steps = SeatCountSteps(seat, 1);
    // The WHERE requires the seat to be empty, so of two takers of one seat only the first
    // matches; the second updates no row and gets false. Binding follows the placeholders: the
    // four slot values, the three step values, then the table id.
    const QString sql = QStringLiteral("UPDATE tables SET %1 = ?, %2 = ?, %3 = ?, %4 = ?, %5 "
                                       "WHERE id = ? AND COALESCE(%1, 0) = 0")
                            .arg(db::Identifier(seatcolumn::pid(seat)), db::Identifier(seatcolumn::pname(seat)),
                                 db::Identifier(seatcolumn::txid(seat)), db::Identifier(seatcolumn::pnumber(seat)),
                                 steps.sql);
    return connection.exec(sql, QVariantList{holder.playerId, holder.playerName, holder.receiptNumber,
                                             holder.playerNumber} +
                                    steps.params + QVariantList{tableId}) == 1;
}

bool FreeSeat(WriteSession &session, qint64 tableId, int seat, qint64 playerId, qint64 receiptNumber,
              SeatRelease release)
{
    db::Connection &connection = session.connection();
    db::Condition assignments{QStringLiteral("%1 = ?, %2 = ?, %3 = ?")
                                  .arg(db::Identifier(seatcolumn::pid(seat)), db::Identifier(seatcolumn::pname(seat)),
                                       db::Identifier(seatcolumn::txid(seat))),
                              {0, QStringLiteral(""), 0}};
    // A bust also blanks the player number; a cancellation leaves it in the slot after the player
    // is removed.
    if (release == SeatRelease::Bust) {
        assignments.sql += QStringLiteral(", %1 = ?").arg(db::Identifier(seatcolumn::pnumber(seat)));
        assignments.params << QStringLiteral("");
    }
    const db::Condition steps = SeatCountSteps(seat, -1);
    // The WHERE requires the slot still to hold this player and receipt, so a seat taken by
    // another entry in the meantime is left alone and the caller gets false.
    const QString sql = QStringLiteral("UPDATE tables SET %1, %2 WHERE id = ? AND %3 = ? AND %4 = ?")
                            .arg(assignments.sql, steps.sql, db::Identifier(seatcolumn::pid(seat)),
                                 db::Identifier(seatcolumn::txid(seat)));
    return connection.exec(sql, assignments.params + steps.params + QVariantList{tableId, playerId, receiptNumber}) == 1;
}

int CountUsedSeats(const TableRow &table, int seatCount)
{
    int used = 0;
    // Clamped like sumOverSeats, so this in-memory count matches what the recount would store for
    // the same seatCount.
    for (int n = 1; n <= qBound(0, seatCount, MaxSeats); ++n)
        used += table.seat(n).isUsed() ? 1 : 0;
    return used;
}

SeatCounts CountTournamentSeats(db::Connection &connection, qint64 tournamentId, int seatCount)
{
    // NOT on a Null use_seat_N is Null, which no CASE takes: such a seat is not reserved.
    const db::Condition reserved = sumOverSeats(QStringLiteral("(CASE WHEN NOT {use} THEN 1 ELSE 0 END)"), seatCount);
    const db::Condition occupied =
        sumOverSeats(QStringLiteral("(CASE WHEN NOT {use} THEN 0 WHEN {pid} > 0 THEN 1 ELSE 0 END)"), seatCount);
    // COALESCE turns the Null sum of a tournament with no tables into 0, and the cast gives both
    // columns an integer type for q.integer.
    db::Query q = connection.select(QStringLiteral("SELECT CAST(COALESCE(sum(%1), 0) AS BIGINT) AS reserved, "
                                                   "CAST(COALESCE(sum(%2), 0) AS BIGINT) AS occupied "
                                                   "FROM tables WHERE tournament_id = ?")
                                        .arg(reserved.sql, occupied.sql),
                                    {tournamentId});
    SeatCounts counts;
    if (q.next()) {
        counts.reserved = static_cast<int>(q.integer(QStringLiteral("reserved")));
        counts.occupied = static_cast<int>(q.integer(QStringLiteral("occupied")));
    }
    return counts;
}

int ResyncSeatsUsed(WriteSession &session, qint64 tournamentId, int seatCount)
{
    db::Connection &connection = session.connection();
    const db::Condition used = sumOverSeats(QString::fromLatin1(usedSeat), seatCount);
    // The sum appears twice, once as the new value and once to skip rows that already hold it, so
    // only changed rows are written and counted in the answer.
    return connection.exec(QStringLiteral("UPDATE tables SET no_seats_used = %1 "
                                          "WHERE tournament_id = ? AND COALESCE(no_seats_used, 0) <> %1")
                               .arg(used.sql),
                           {tournamentId});
}

int RecountTournamentTables(WriteSession &session)
{
    db::Connection &connection = session.connection();
    // One statement per seats-per-table value (at most a dozen), as no_seats_used counts only the
    // seats up to it.
    QList<int> seatCounts;
    // Tournaments without a seats_per_table are skipped, so their tables are not recounted here.
    db::Query q = connection.select(QStringLiteral("SELECT DISTINCT seats_per_table FROM tournament "
                                                   "WHERE seats_per_table IS NOT NULL"));
    while (q.next())
        seatCounts << static_cast<int>(q.integer(QStringLiteral("seats_per_table")));
    // no_seated counts players in all twelve slots, while no_seats_used counts only the seats up
    // to the tournament's seats_per_table.
    const db::Condition seated = sumOverSeats(QStringLiteral("(CASE WHEN {pid} > 0 THEN 1 ELSE 0 END)"), MaxSeats);
    int written = 0;
    for (const int seatCount : seatCounts) {
        const db::Condition used = sumOverSeats(QString::fromLatin1(usedSeat), seatCount);
        // Each pass touches only tables whose tournament has this seats_per_table, and only where
        // either counter differs, so the total is the number of rows actually corrected.
        written += connection.exec(
            QStringLiteral("UPDATE tables SET no_seats_used = %1, no_seated = %2 "
                           "WHERE tournament_id IN (SELECT id FROM tournament WHERE seats_per_table = ?) "
                           "AND (COALESCE(no_seats_used, 0) <> %1 OR COALESCE(no_seated, 0) <> %2)")
                .arg(used.sql, seated.sql),
            {seatCount});
    }
    return written;
}

RecountOutcome RecountSeatCounters()
{
    // Runs in its own write session and makes a single try for the lock.
    return RunWrite<int, RecountRefusal>([](WriteSession &session) { return RecountTournamentTables(session); },
                                         LockWait::TryOnce);
}

TournamentRoom RoomInTournament(db::Connection &connection, qint64 tournamentId)
{
    // Stops at the first table with room, which automatic seating keeps near the start.
    const db::Condition used = sumOverSeats(
        QStringLiteral("(CASE WHEN {n} <= tournament.seats_per_table AND ({pid} > 0 OR NOT {use}) THEN 1 ELSE 0 END)"),
        MaxSeats);
    if (connection
            .scalar(QStringLiteral("SELECT 1 FROM tables JOIN tournament ON tournament.id = tables.tournament_id "
                                   "WHERE tables.tournament_id = ? AND %1 < tournament.seats_per_table LIMIT 1")
                        .arg(used.sql),
                    {tournamentId})
            .isValid())
        return TournamentRoom::Room;
    // When no table has room, a second query tells a tournament whose tables are all full from one
    // that has no tables.
    if (connection.scalar(QStringLiteral("SELECT 1 FROM tables WHERE tournament_id = ? LIMIT 1"), {tournamentId})
            .isValid())
        return TournamentRoom::Full;
    return TournamentRoom::NoTables;
}

db::Condition SingleTablesOfGamingDay(QDate day)
{
    const db::Condition window = db::GamingDay(day);
    // single = ? comes first, so true binds before the window's own parameters.
    return {QStringLiteral("single = ? AND ") + window.sql, QVariantList{true} + window.params};
}

db::Condition SlotsStyleSingleTables(QDate gamingDay)
{
    // date > the day before means dated on the gaming day or later, and time >= 06:00 applies on
    // every date: a table of the gaming day at 05:59 is left out, while one of the next day at
    // 07:00 is kept.
    return {QStringLiteral("single = ? AND date > ? AND time >= ?"), {true, gamingDay.addDays(-1), QTime(6, 0)}};
}

QHash<qint64, PlayerSeat> FindPlayerSeats(db::Connection &c, const db::Condition &tables, const QList<qint64> &playerIds)
{
    // 100 players across twelve seat columns is 1200 bound values per batch, plus the condition's
    // own.
    constexpr qsizetype batchSize = 100;
    QStringList seatColumns;
    for (int n = 1; n <= MaxSeats; ++n)
        seatColumns << seatcolumn::pid(n);
    QHash<qint64, PlayerSeat> seats;
    for (qsizetype from = 0; from < playerIds.size(); from += batchSize) {
        const QList<qint64> batchIds = playerIds.mid(from, batchSize);
        // A row is selected when any slot matches, so its other slots can hold other players; the
        // batch set confirms that a slot holds one of this batch's players.
        const QSet<qint64> batch(batchIds.cbegin(), batchIds.cend());
        QVariantList ids;
        for (const qint64 id : batchIds)
            ids << id;
        const QString marks = QStringList(ids.size(), QStringLiteral("?")).join(u',');
        QStringList seatTerms;
        db::Condition held;
        for (const QString &column : std::as_const(seatColumns)) {
            // Each seat column gets its own IN list, so the batch's ids are bound once per column,
            // twelve times in all.
            seatTerms << QStringLiteral("%1 IN (%2)").arg(db::Identifier(column), marks);
            held.params << ids;
        }
        held.sql = seatTerms.join(QStringLiteral(" OR "));
        db::Query q = c.select(QStringLiteral("SELECT id, name, %1 FROM tables WHERE %2 AND (%3) ORDER BY id")
                                   .arg(db::ColumnList(seatColumns), tables.sql, held.sql),
                               tables.params + held.params);
        // Rows arrive in id order and seats are scanned from 1 to 12, and a player already found
        // is skipped, so each player keeps his first table by id and his lowest seat there, even
        // across batches.
        while (q.next())
            for (int n = 1; n <= MaxSeats; ++n)
                if (const qint64 player = q.integer(seatColumns[n - 1]); batch.contains(player) && !seats.contains(player))
                    seats.insert(player, {q.integer(QStringLiteral("id")), q.text(QStringLiteral("name")), n});
    }
    return seats;
}
