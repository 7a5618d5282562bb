/*
 * Reads the Seating Matrix and toggles seat reservations. readLines fetches one row per non-single
 * table with the player-id and use column of each shown seat, and paintedState turns each pair
 * into a SeatState; both ReadMatrixLines and ToggleSeatReservation use it, the latter inside the
 * write session so its decision rests on the seats as they are then. setUsable writes use_seat_N
 * only where no player sits, so an occupied seat keeps its flag, and every toggle ends by
 * recounting seats used. ReadMatrixLegend takes its counts from CountTournamentSeats, not from the
 * lines.
 */
#include "seating/seatingmatrix.h"

#include "tournaments/tournamentrecord.h"

#include <QStringList>

namespace {

using Refused = Refusal<TablesRefusal>;

SeatState paintedState(const db::Query &q, int seat)
{
    // A positive player id wins whatever use_seat_N holds.
    if (q.integer(seatcolumn::pid(seat)) > 0)
        return SeatState::Occupied;
    const QString use = seatcolumn::use(seat);
    // Only a stored true is vacant; both false and Null read as reserved.
    return !q.isNull(use) && q.boolean(use) ? SeatState::Vacant : SeatState::Reserved;
}

// The matrix lines of the tournament's tables matching the extra condition.
QList<MatrixLine> readLines(db::Connection &connection, qint64 tournamentId, int seatCount,
                            const db::Condition &extra = {})
{
    QStringList columns{QStringLiteral("id"), QStringLiteral("name")};
    for (int n = 1; n <= seatCount; ++n)
        columns << seatcolumn::pid(n) << seatcolumn::use(n);
    db::Condition where{QStringLiteral("tournament_id = ? AND single = ?"), {tournamentId, false}};
    // The extra condition is joined with AND and its parameters appended after the base ones,
    // matching the placeholder order.
    if (!extra.sql.isEmpty()) {
        where.sql += QStringLiteral(" AND ") + extra.sql;
        where.params += extra.params;
    }
    db::Query q = connection.select(
        QStringLiteral("SELECT %1 FROM tables WHERE %2 ORDER BY sort, id").arg(db::ColumnList(columns), where.sql),
        where.params);
    QList<MatrixLine> lines;
    while (q.next()) {
        MatrixLine line{q.integer(QStringLiteral("id")), q.text(QStringLiteral("name")), {}};
        for (int n = 1; n <= seatCount; ++n)
            line.seats << paintedState(q, n);
        lines << line;
    }
    return lines;
}

// Sets use_seat_N of seat N at the tables matching the condition, where nobody sits in it.
void setUsable(WriteSession &session, const db::Condition &tables, int seat, bool usable)
{
    db::Connection &connection = session.connection();
    // COALESCE treats a Null player id as empty, so an empty seat with Null is updated and an
    // occupied one is skipped even when a whole line is toggled.
    connection.exec(QStringLiteral("UPDATE tables SET %1 = ? WHERE %2 AND COALESCE(%3, 0) <= 0")
                        .arg(db::Identifier(seatcolumn::use(seat)), tables.sql, db::Identifier(seatcolumn::pid(seat))),
                    QVariantList{usable} + tables.params);
}

// A line (a table's seats, or one seat number over the tables) with a vacant seat is reserved
// whole; without one it is freed whole.
bool reservesLine(const QList<SeatState> &line)
{
    // Example: Vacant, Reserved, Occupied reserves the line (usable false); Reserved, Occupied
    // frees it, and the occupied seat keeps its flag either way.
    return line.contains(SeatState::Vacant);
}

}  // namespace

QList<MatrixLine> ReadMatrixLines(db::Connection &connection, qint64 tournamentId, int seatCount)
{
    return readLines(connection, tournamentId, qBound(0, seatCount, MaxSeats));
}

MatrixLegend ReadMatrixLegend(db::Connection &connection, qint64 tournamentId, int seatCount)
{
    const SeatCounts counts = CountTournamentSeats(connection, tournamentId, seatCount);
    const std::optional<TournamentRecord> t = ReadTournament(connection, tournamentId);
    // Example: 10 tables of 9 seats give 90; with 5 reserved and 40 occupied the legend shows 45
    // vacant.
    const int capacity = t ? t->tables * t->seatsPerTable : 0;
    return {capacity - counts.reserved - counts.occupied, counts.reserved, counts.occupied};
}

TablesOutcome ToggleSeatReservation(const Actor &actor, qint64 tournamentId, int seatCount, const MatrixClick &click)
{
    // The access check comes before the write session, so a refused caller opens none.
    if (auto refusal = RequireLevel(actor, AccessLevel::Supervisor, QStringLiteral("reserve seats")))
        return TablesOutcome::refused(TablesRefusal::NotAllowed, {*refusal});
    return RunWrite<Nothing, TablesRefusal>([&](WriteSession &session) -> WriteStep<Nothing, TablesRefusal> {
        db::Connection &c = session.connection();
        const std::optional<TournamentRecord> t = ReadTournament(c, tournamentId);
        if (!t)
            return Refused{TablesRefusal::Gone, {}};
        if (t->closed)
            return Refused{TablesRefusal::Closed, {}};
        // Example: shown count 10 and 9 seats per table give 9, so a click on seat 10 is refused
        // as Gone.
        const int seats = qBound(0, std::min(seatCount, t->seatsPerTable), MaxSeats);
        if (click.seat > seats || (click.seat == 0 && click.tableId == 0))
            return Refused{TablesRefusal::Gone, {}};
        const db::Condition oneTable{QStringLiteral("id = ?"), {click.tableId}};
        const QList<MatrixLine> lines =
            readLines(c, tournamentId, seats, click.tableId ? oneTable : db::Condition{});
        if (click.tableId && lines.isEmpty())
            return Refused{TablesRefusal::Gone, {}};
        // Seat number over every table: the column is built from each line's seat, then reserved
        // or freed at all tables of the tournament.
        if (click.tableId == 0) {
            QList<SeatState> column;
            for (const MatrixLine &line : lines)
                column << line.seats[click.seat - 1];
            setUsable(session, {QStringLiteral("tournament_id = ? AND single = ?"), {tournamentId, false}}, click.seat,
                      !reservesLine(column));
        } else if (click.seat == 0) {
            // Whole table: every seat 1 to seats gets the one flag decided from the table's line.
            const bool usable = !reservesLine(lines.first().seats);
            for (int n = 1; n <= seats; ++n)
                setUsable(session, oneTable, n, usable);
        } else {
            const SeatState state = lines.first().seats[click.seat - 1];
            if (state == SeatState::Occupied)
                return Refused{TablesRefusal::Occupied, {}};
            // A reserved seat becomes usable, a vacant one reserved.
            setUsable(session, oneTable, click.seat, state == SeatState::Reserved);
        }
        // The recount uses the tournament's own seats per table, not the clamped shown count.
        ResyncSeatsUsed(session, tournamentId, t->seatsPerTable);
        return Nothing();
    });
}
