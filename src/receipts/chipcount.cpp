/*
 * Enters a player into a tournament by chip count. EnterChipCount checks access and the input
 * guards. Then, inside one write session, enterInSession rereads the tournament, refuses a second
 * chip-count entry for the player, takes the least-seated table and a vacant seat on it, and
 * writes the seat, the tournament totals and a ChipCount journal row. CheckChipCountSeat runs the
 * same entry and table checks without writing, for use before the entry.
 */
#include "receipts/chipcount.h"

#include "books/journalrows.h"
#include "books/tournamenttotals.h"
#include "journal/journal.h"
#include "receipts/buyin.h"
#include "seating/tablerow.h"
#include "tournaments/tournamentrecord.h"
#include "values/currency.h"

#include <variant>

namespace {

Refusal<ChipCountRefusal> refusal(ChipCountRefusal reason, const QString &text)
{
    return {reason, {text}};
}

// The event's least-seated table when it has room, else why not.
std::variant<TableRow, Refusal<ChipCountRefusal>> tableWithRoom(db::Connection &c, qint64 tournamentId)
{
    // Only the tournament's non-single tables are candidates. The one with the fewest seated (null
    // as 0, lowest id on ties) is the only table tested for room.
    const QVariant id = c.scalar(QStringLiteral("SELECT id FROM tables WHERE tournament_id = ? AND single = ? "
                                                "ORDER BY COALESCE(no_seated, 0), id LIMIT 1"),
                                 {tournamentId, false});
    const std::optional<TableRow> table = id.isValid() ? ReadTable(c, id.toLongLong()) : std::nullopt;
    if (!table)
        return refusal(ChipCountRefusal::NoTables, QStringLiteral("No tables have been setup for this tournament"));
    // A table filled by seated players gives TableFull; one with seated room that hasRoom still
    // rejects gives SeatsReserved.
    if (table->noSeated >= table->noOfPlayers)
        return refusal(ChipCountRefusal::TableFull, QStringLiteral("No seats are available"));
    if (!table->hasRoom())
        return refusal(ChipCountRefusal::SeatsReserved,
                       QStringLiteral("No seats are available!\nYou will need to release some reserved seats."));
    return *table;
}

ChipCountCheck alreadyEntered(db::Connection &c, const ChipCountEntry &entry)
{
    // The player's earliest ChipCount row in this tournament refuses the entry, naming its table
    // and seat.
    const std::optional<PlayerRow> count =
        ReadPlayerRow(c, entry.playerId, journal::ChipCount(), {QStringLiteral("tournament_id = ?"), {entry.tournamentId}},
                      RowOrder::FirstWritten);
    if (!count)
        return std::nullopt;
    return refusal(ChipCountRefusal::AlreadySeated, QStringLiteral("Player is already seated.\n\nTABLE: ") +
                                                        count->tableName + QStringLiteral("    SEAT: ") +
                                                        QString::number(count->seat));
}

using Step = WriteStep<EnteredChipCount, ChipCountRefusal>;

Step enterInSession(WriteSession &session, const ChipCountEntry &entry)
{
    db::Connection &c = session.connection();
    const std::optional<TournamentRecord> t = ReadTournament(c, entry.tournamentId);
    // A tournament removed meanwhile is refused as closed.
    if (!t || t->closed)
        return refusal(ChipCountRefusal::Closed, QStringLiteral("This tournament has been closed."));
    if (ChipCountCheck entered = alreadyEntered(c, entry))
        return *entered;
    auto chosen = tableWithRoom(c, entry.tournamentId);
    if (auto *refused = std::get_if<Refusal<ChipCountRefusal>>(&chosen))
        return *refused;
    const TableRow &table = std::get<TableRow>(chosen);

    EnteredChipCount entered;
    entered.slipWanted = t->printReceipt;
    ChipCountSlip &slip = entered.slip;
    slip.seatNo = PickVacantSeat(table);
    // The receipt number is drawn before the seat because the seat slot records it.
    slip.receiptNo = session.nextReceiptNumber();
    const SeatHolder holder{entry.playerId, entry.playerName, slip.receiptNo, entry.playerNumber};
    // A seat of 0 means no seat was vacant; a failed TakeSeat means the seat was taken meanwhile.
    if (slip.seatNo == 0 || !TakeSeat(session, table.id, slip.seatNo, holder))
        return refusal(ChipCountRefusal::NoSeat, QStringLiteral("Could not allocate a seat! Please try again."));
    slip.eventName = t->eventName;
    slip.venue = t->venue;
    slip.eventDate = t->date;
    slip.eventTime = t->time;
    slip.tableName = table.name;
    slip.chips = entry.chips;
    slip.playerName = entry.playerName;
    slip.playerNumber = entry.playerNumber;
    // The chips go into the tournament totals as whole currency units; for example, 5000 chips add
    // 5000.
    AddTournamentTotals(session, t->id, {Currency::fromWhole(entry.chips), true});
    JournalEntry e;
    e.type = &journal::ChipCount();
    e.receiptNo = slip.receiptNo;
    e.event = {t->id, t->eventName, t->date, t->time, t->venueId, t->venue, std::nullopt};
    e.seat = {table.id, table.name, slip.seatNo};
    e.player = {entry.playerId, entry.playerName, entry.playerNumber};
    e.staff = entry.actor;
    e.points.chipCount = static_cast<double>(entry.chips);
    // No player totals are changed here, and the row records a balance of 0.
    e.points.balance = 0;
    InsertJournalEntry(session, e);
    return entered;
}

}  // namespace

ChipCountCheck ChipCountGuard(const ChipCountEntry &entry)
{
    if (entry.tournamentId == 0)
        return refusal(ChipCountRefusal::NoTournament, QStringLiteral("No tournament has been selected"));
    if (entry.playerId == 0)
        return refusal(ChipCountRefusal::NoPlayer, QStringLiteral("You need to select a player."));
    // A zero or negative chip count is refused.
    if (entry.chips <= 0)
        return refusal(ChipCountRefusal::NoChips, QStringLiteral("You need to enter a chip count amount."));
    return std::nullopt;
}

ChipCountCheck CheckChipCountSeat(db::Connection &connection, const ChipCountEntry &entry)
{
    // The closed-tournament check runs only inside the session, in enterInSession.
    if (ChipCountCheck entered = alreadyEntered(connection, entry))
        return entered;
    auto chosen = tableWithRoom(connection, entry.tournamentId);
    if (auto *refused = std::get_if<Refusal<ChipCountRefusal>>(&chosen))
        return *refused;
    return std::nullopt;
}

ChipCountResult EnterChipCount(const ChipCountEntry &entry)
{
    // Access and input are checked before RunWrite opens the write session.
    if (auto refusal = RequireLevel(entry.actor, AccessLevel::Cashier, QStringLiteral("enter chip counts")))
        return ChipCountResult::refused(ChipCountRefusal::NotAllowed, {*refusal});
    if (ChipCountCheck guard = ChipCountGuard(entry))
        return ChipCountResult::refused(guard->reason, guard->lines);
    return RunWrite<EnteredChipCount, ChipCountRefusal>(
        [&entry](WriteSession &session) { return enterInSession(session, entry); });
}

QString ChipCountSeatMessage(const QString &playerName, const QString &tableName, int seatNo)
{
    return QStringLiteral("CHIP COUNT RECEIPT\nSeating Allocation\n\n") + playerName + QStringLiteral("\nTABLE: ") +
           tableName + QStringLiteral("    SEAT: ") + QString::number(seatNo);
}
