/*
 * Moves, swaps and busts seated players for the multi-table chart. The public functions first
 * check for Supervisor level, then run their work through RunWrite; moveInSession reads both
 * tables again, checks they still hold what the chart showed, confirms each receipt has exactly
 * one journal row of its player, and only then rewrites the journal rows and seats. Every seat
 * write is conditional on the player and receipt it expects, and any failed check returns Changed.
 */
#include "seating/seatmoves.h"

#include "books/journalrows.h"
#include "seating/tablerow.h"
#include "tournaments/tournamentrecord.h"

namespace {

using Refused = Refusal<SeatMoveRefusal>;
using Step = WriteStep<Nothing, SeatMoveRefusal>;

std::optional<SeatMoveOutcome> refuseWithout(const Actor &actor, const char *what)
{
    // Returns the refused outcome ready to hand back, or nullopt when the level suffices.
    if (auto refusal = RequireLevel(actor, AccessLevel::Supervisor, QString::fromLatin1(what)))
        return SeatMoveOutcome::refused(SeatMoveRefusal::NotAllowed, {*refusal});
    return std::nullopt;
}

// The table in the session while it is a table of the open tournament; else why not.
std::variant<TableRow, Refused> tableOfOpenTournament(db::Connection &c, qint64 tournamentId, qint64 tableId,
                                                        const QString &refusal)
{
    const std::optional<TournamentRecord> tournament = ReadTournament(c, tournamentId);
    // A missing or closed tournament is Closed; a missing table, a single table or one of another
    // tournament is Changed.
    if (!tournament || tournament->closed)
        return Refused{SeatMoveRefusal::Closed, {refusal}};
    std::optional<TableRow> table = ReadTable(c, tableId);
    if (!table || table->single || table->tournamentId != tournamentId)
        return Refused{SeatMoveRefusal::Changed, {refusal}};
    return *table;
}

bool isSeat(int n)
{
    // Guards seat() against seat numbers taken from the chart that lie outside 1 to MaxSeats.
    return n >= 1 && n <= MaxSeats;
}

// The seat still holds a player with the receipt and the name that the chart showed.
bool holdsShownPlayer(const TableRow &table, const ShownSeat &shown)
{
    if (!isSeat(shown.seat))
        return false;
    const SeatSlot &slot = table.seat(shown.seat);
    // All three must match, so a seat resold to another receipt, or renamed, counts as changed.
    return slot.isOccupied() && slot.receiptNumber == shown.receiptNumber && slot.playerName == shown.playerName;
}

// The receipt has exactly one journal row, and it is the seated player's.
bool entryOfPlayer(db::Connection &c, const SeatSlot &slot)
{
    db::Query q = c.select(QStringLiteral("SELECT player_id FROM transactions WHERE transaction_no = ?"),
                           {slot.receiptNumber});
    // Example: a receipt with two rows of the same player still fails, because the second next()
    // succeeds.
    if (!q.next() || q.integer(QStringLiteral("player_id")) != slot.playerId)
        return false;
    return !q.next();
}

// Makes the receipt's journal row name the seat its player now holds.
void moveEntry(WriteSession &session, qint64 receiptNumber, const TableRow &table, int seat)
{
    MoveJournalSeat(session, receiptNumber, table.id, table.name, seat);
}

// Writes the holder's player, name and receipt (and player number, when given) into seat n while
// it still holds the expected player and receipt, stepping the table's counters by seatedStep.
// False when the seat holds something else by now.
bool writeSeat(WriteSession &session, qint64 tableId, int n, const SeatSlot &expected, const SeatSlot &holder,
               bool withPlayerNumber, int seatedStep)
{
    db::Connection &c = session.connection();
    db::Condition assignments{QStringLiteral("%1 = ?, %2 = ?, %3 = ?")
                                  .arg(db::Identifier(seatcolumn::pid(n)), db::Identifier(seatcolumn::pname(n)),
                                       db::Identifier(seatcolumn::txid(n))),
                              {holder.playerId, holder.playerName, holder.receiptNumber}};
    if (withPlayerNumber) {
        assignments.sql += QStringLiteral(", %1 = ?").arg(db::Identifier(seatcolumn::pnumber(n)));
        assignments.params << holder.playerNumber;
    }
    const db::Condition steps = SeatCountSteps(n, seatedStep);
    // COALESCE lets a Null and a 0 both match an expected empty seat; true only when exactly one
    // row was updated.
    return c.exec(QStringLiteral("UPDATE tables SET %1, %2 WHERE id = ? AND COALESCE(%3, 0) = ? AND COALESCE(%4, 0) = ?")
                      .arg(assignments.sql, steps.sql, db::Identifier(seatcolumn::pid(n)),
                           db::Identifier(seatcolumn::txid(n))),
                  assignments.params + steps.params +
                      QVariantList{tableId, expected.playerId, expected.receiptNumber}) == 1;
}

Step moveInSession(WriteSession &session, qint64 tournamentId, const ShownSeat &source, const ShownSeat &target)
{
    db::Connection &c = session.connection();
    const Refused changed{SeatMoveRefusal::Changed, {MoveRefusedMessage()}};
    auto fromRead = tableOfOpenTournament(c, tournamentId, source.tableId, MoveRefusedMessage());
    if (auto *refused = std::get_if<Refused>(&fromRead))
        return *refused;
    auto toRead = tableOfOpenTournament(c, tournamentId, target.tableId, MoveRefusedMessage());
    if (auto *refused = std::get_if<Refused>(&toRead))
        return *refused;
    const TableRow &from = std::get<TableRow>(fromRead);
    const TableRow &to = std::get<TableRow>(toRead);
    // A blank name is not a swap, so the target must then be vacant.
    const bool swap = !target.playerName.trimmed().isEmpty();
    const bool sameSeat = from.id == to.id && source.seat == target.seat;
    // Moving a seat onto itself is refused as changed.
    if (sameSeat || !holdsShownPlayer(from, source) || !isSeat(target.seat))
        return changed;
    if (swap ? !holdsShownPlayer(to, target) : !to.seat(target.seat).isVacant())
        return changed;

    // Copies taken before any write, so the swap writes the values both seats held when read.
    const SeatSlot moving = from.seat(source.seat);
    const SeatSlot displaced = to.seat(target.seat);
    if (!entryOfPlayer(c, moving) || (swap && !entryOfPlayer(c, displaced)))
        return changed;
    // Journal row first, then the seat; a failed seat write returns Changed after the journal was
    // already updated in the session.
    moveEntry(session, moving.receiptNumber, to, target.seat);
    // The target must still hold what was read; it gains a seated player only in a plain move
    // (step 1), a swap leaves the counts (step 0).
    if (!writeSeat(session, to.id, target.seat, displaced, moving, true, swap ? 0 : 1))
        return changed;
    if (swap) {
        moveEntry(session, displaced.receiptNumber, from, source.seat);
        if (!writeSeat(session, from.id, source.seat, moving, displaced, true, 0))
            return changed;
    } else if (!writeSeat(session, from.id, source.seat, moving, SeatSlot{0, QStringLiteral("")}, false, -1)) {
        return changed;
    }
    return Nothing();
}

}  // namespace

QString MoveRefusedMessage()
{
    return QStringLiteral("The player could not be moved, please try again!");
}

QString BustRefusedMessage()
{
    return QStringLiteral("The player could not be removed, please try again!");
}

SeatMoveOutcome MoveSeatedPlayer(const Actor &actor, qint64 tournamentId, const ShownSeat &source, const ShownSeat &target)
{
    if (auto refused = refuseWithout(actor, "move players"))
        return *refused;
    return RunWrite<Nothing, SeatMoveRefusal>(
        [&](WriteSession &session) { return moveInSession(session, tournamentId, source, target); });
}

SeatMoveOutcome BustSeatedPlayer(const Actor &actor, qint64 tournamentId, const ShownSeat &seat)
{
    if (auto refused = refuseWithout(actor, "remove players"))
        return *refused;
    return RunWrite<Nothing, SeatMoveRefusal>([&](WriteSession &session) -> Step {
        db::Connection &c = session.connection();
        auto read = tableOfOpenTournament(c, tournamentId, seat.tableId, BustRefusedMessage());
        if (auto *refused = std::get_if<Refused>(&read))
            return *refused;
        const TableRow &table = std::get<TableRow>(read);
        const Refused changed{SeatMoveRefusal::Changed, {BustRefusedMessage()}};
        if (!holdsShownPlayer(table, seat))
            return changed;
        const SeatSlot &slot = table.seat(seat.seat);
        // FreeSeat receives the seat's player and receipt as just read, and a false answer is
        // treated as a seat that changed.
        if (!FreeSeat(session, table.id, seat.seat, slot.playerId, slot.receiptNumber, SeatRelease::Bust))
            return changed;
        return Nothing();
    });
}
