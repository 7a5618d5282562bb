/*
 * Checks whether a journal row may be cancelled and, if so, reverses it inside one write session.
 * findingOf runs the same tests in a fixed order for both the read-only look-up and the session: a
 * receipt number held by several rows, an already cancelled type, a type with no defined
 * cancellation, then receipts of the same player that must be cancelled first. Canceller fills its
 * members step by step (row, points, qualifier, type, table date and time) and runs checkRow,
 * reverse, markCancelled, the drawer posting and the slip in that order.
 */
#include "receipts/receiptcancel.h"

#include "books/banking.h"
#include "books/journalrows.h"
#include "books/placerows.h"
#include "books/playertotals.h"
#include "books/tournamenttotals.h"
#include "journal/journal.h"
#include "seating/tablerow.h"
#include "tournaments/qualifiers.h"

namespace {

// The rule of a row's type: none when no cancellation is defined for it.
const JournalType *cancellableType(const StoredReceipt &row)
{
    // A type the journal does not know also gives null here, so such a row ends as NoReversal.
    const JournalType *type = JournalTypeOf(row.type);
    return type && type->isCancellable() ? type : nullptr;
}

qint64 rowsWithNumber(db::Connection &c, qint64 receiptNo)
{
    // Counts every row carrying the number, whatever its type.
    return c.scalar(QStringLiteral("SELECT count(*) FROM transactions WHERE transaction_no = ?"), {receiptNo}).toLongLong();
}

// The first receipt of the player's of a type in the condition's game, or 0.
qint64 firstOfPlayer(db::Connection &c, const StoredReceipt &row, const JournalType &type, const db::Condition &game)
{
    const std::optional<PlayerRow> first = ReadPlayerRow(c, row.playerId, type, game, RowOrder::FirstWritten);
    return first ? first->receiptNo : 0;
}

// What must be cancelled before the row: a prize of the player in the same game before anything
// but a prize, an add-on and then a rebuy in the tournament before the entry.
std::pair<CancelFinding, qint64> receiptToCancelFirst(db::Connection &c, const StoredReceipt &row, const JournalType &type)
{
    // A prize is itself the last thing to undo, so it waits for nothing.
    if (type.takes.prize)
        return {CancelFinding::Ready, 0};
    const db::Condition tournament{QStringLiteral("tournament_id = ?"), {row.tournamentId}};
    // A tournament row looks for prizes in its tournament; a single-table row (tournament id 0 or
    // less) looks for prizes with tournament id 0 at the same table.
    const db::Condition game = row.tournamentId > 0
        ? tournament
        : db::Condition{QStringLiteral("tournament_id = 0 AND table_id = ?"), {row.tableId}};
    if (const qint64 prize = firstOfPlayer(c, row, journal::Prize(), game))
        return {CancelFinding::PrizeFirst, prize};
    // Only types whose rule sets laterFirst wait for add-ons and rebuys; the add-on is asked for
    // before the rebuy, so a player holding both is sent to the add-on first.
    if (!type.takes.laterFirst)
        return {CancelFinding::Ready, 0};
    if (const qint64 addon = firstOfPlayer(c, row, journal::PlayerAddon(), tournament))
        return {CancelFinding::AddonFirst, addon};
    if (const qint64 rebuy = firstOfPlayer(c, row, journal::PlayerRebuy(), tournament))
        return {CancelFinding::RebuyFirst, rebuy};
    return {CancelFinding::Ready, 0};
}

// What stands against cancelling the row.
std::pair<CancelFinding, qint64> findingOf(db::Connection &c, const StoredReceipt &row)
{
    // The number test comes first: where two rows share a number, neither is judged by its type or
    // its later receipts.
    if (rowsWithNumber(c, row.receiptNo) > 1)
        return {CancelFinding::SeveralRows, 0};
    if (IsCancelledJournalType(row.type))
        return {CancelFinding::AlreadyCancelled, 0};
    const JournalType *type = cancellableType(row);
    if (!type)
        return {CancelFinding::NoReversal, 0};
    return receiptToCancelFirst(c, row, *type);
}

using Step = WriteStep<CancelledReceipt, CancelRefusal>;

Refusal<CancelRefusal> refusal(CancelRefusal reason, const QString &line)
{
    return {reason, {line}};
}

// One cancellation inside its write session.
class Canceller {
public:
    Canceller(WriteSession &session, const ReceiptCancellation &order)
        : m_session(session), m_c(session.connection()), m_order(order)
    {
    }

    // Reads the row by its id, not its number, so the row the desk showed is the one checked. A
    // refusal from any step returns before the drawer is posted; the drawer gets the amount times
    // the negated drawerSign, so a sign of 1 and an amount of 50 post -50, and a sign of 0 posts
    // 0.
    Step run()
    {
        std::optional<StoredReceipt> row = ReadStoredRow(m_c, m_order.rowId);
        if (!row)
            return refusal(CancelRefusal::Gone, QStringLiteral("Receipt not found!"));
        m_row = *row;
        // Points and qualifier are kept in members for the totals, the journal mark and the slip.
        db::Query taken = m_c.select(QStringLiteral("SELECT points, qualifier_id FROM transactions WHERE id = ?"),
                                     {m_order.rowId});
        taken.next();
        m_points = taken.number(QStringLiteral("points"));
        m_qualifierId = taken.integer(QStringLiteral("qualifier_id"));
        if (std::optional<Refusal<CancelRefusal>> refused = checkRow())
            return *refused;
        if (std::optional<Refusal<CancelRefusal>> refused = reverse())
            return *refused;
        if (std::optional<Refusal<CancelRefusal>> refused = markCancelled())
            return *refused;
        AddToBanking(m_session, m_row.amount * -m_type->takes.drawerSign);
        return cancelled();
    }

private:
    using Check = std::optional<Refusal<CancelRefusal>>;

    // What the desk showed is no proof: the row and the order are checked again on what the
    // session reads.
    Check checkRow()
    {
        CancelLookUp lookUp;
        lookUp.row = m_row;
        std::tie(lookUp.finding, lookUp.firstReceiptNo) = findingOf(m_c, m_row);
        switch (lookUp.finding) {
        case CancelFinding::Ready:
            // m_type is set only here; every later step dereferences it, so they run only after
            // this check has passed.
            m_type = cancellableType(m_row);
            return std::nullopt;
        case CancelFinding::SeveralRows:
            return refusal(CancelRefusal::SeveralRows, CancelFindingMessage(lookUp));
        case CancelFinding::AlreadyCancelled:
            return refusal(CancelRefusal::AlreadyCancelled, CancelFindingMessage(lookUp));
        case CancelFinding::NoReversal:
            return refusal(CancelRefusal::NoReversal, CancelFindingMessage(lookUp));
        // The session refuses with the prize message but without the desk's question whether to
        // cancel the prize.
        case CancelFinding::PrizeFirst:
            return refusal(CancelRefusal::LaterReceipt, QStringLiteral("Cannot cancel receipt because a prize\n"
                                                                       "has been already given to this player."));
        // An add-on or rebuy written since the look-up ends as LaterReceipt with the message the
        // desk would give.
        case CancelFinding::AddonFirst:
        case CancelFinding::RebuyFirst:
        case CancelFinding::NotFound:
            break;
        }
        return refusal(CancelRefusal::LaterReceipt, CancelFindingMessage(lookUp));
    }

    Check reverse()
    {
        const JournalTakes &takes = m_type->takes;
        if (takes.prize)
            return reversePrize();
        // The row's empty points count as 0.
        if (takes.buyIn && !TakeBackEntryTotals(m_session, m_row.playerId, {m_row.amount, m_points, m_row.fppPoints}))
            return playerGone();
        if (takes.seat) {
            freeSeat();
            if (m_row.tournamentId <= 0)
                return std::nullopt;  // a single table keeps no totals
        }
        // Rows that are neither a prize nor a single-table seat reach the tournament's totals,
        // buy-in rows after the player's entry totals.
        return reverseTournament();
    }

    // The seat is freed only while its slot still holds this receipt: after a bust the seat may
    // be another player's, and the bust has already counted the seat out.
    void freeSeat()
    {
        // A seat number outside 1 to MaxSeats frees nothing, but a single-table row still records
        // its table's date and time below.
        if (m_row.seatNo >= 1 && m_row.seatNo <= MaxSeats)
            FreeSeat(m_session, m_row.tableId, m_row.seatNo, m_row.playerId, m_row.receiptNo, SeatRelease::Cancellation);
        if (m_row.tournamentId > 0)
            return;
        m_slipSingleTable = true;
        db::Query table = m_c.select(QStringLiteral("SELECT date, time FROM tables WHERE id = ?"), {m_row.tableId});
        // When the table row is not read the date stays invalid and the time null, and the slip
        // falls back to the row's event date and time.
        m_tableDate = table.next() ? table.date(QStringLiteral("date")) : QDate();
        m_tableTime = m_tableDate.isValid() ? table.time(QStringLiteral("time")) : QTime();
    }

    Check reverseTournament()
    {
        // A false return is refused as TournamentGone.
        if (!TakeBackTournamentTotals(m_session, m_row.tournamentId, {keptAmount(), m_type->takes.seat}))
            return refusal(CancelRefusal::TournamentGone, QStringLiteral("The tournament of this receipt no longer exists."));
        readPrintSwitch();
        return std::nullopt;
    }

    void readPrintSwitch()
    {
        const QVariant print =
            m_c.scalar(QStringLiteral("SELECT print_receipt FROM tournament WHERE id = ?"), {m_row.tournamentId});
        // An invalid or NULL print_receipt still prints; otherwise the value's conversion to bool
        // decides, so 0 turns the slip off.
        m_slipWanted = !print.isValid() || print.isNull() || print.toBool();
    }

    // The places the prize filled are open again, and the player's prize total and points no
    // longer hold it; the date and amount of the player's last prize stay.
    Check reversePrize()
    {
        if (!TakeBackPrizeTotals(m_session, m_row.playerId, {m_row.amount, m_points}))
            return playerGone();
        for (const PlaceList list : {PlaceList::Prizes, PlaceList::Points})
            ReopenPlaceRow(m_session, list, m_row.receiptNo);
        // A single-table prize leaves m_slipWanted at its default of true.
        if (m_row.tournamentId > 0)
            readPrintSwitch();
        return std::nullopt;
    }

    Refusal<CancelRefusal> playerGone() const
    {
        return refusal(CancelRefusal::PlayerGone, QStringLiteral("The player of this receipt is no longer in the register."));
    }

    Check markCancelled()
    {
        // The row gets its cancelled type rather than being deleted; a false return is refused as
        // Gone. The qualifier the row used is then marked unused again.
        if (!MarkJournalRowCancelled(m_session, m_row, *m_type, m_order.actor, m_points))
            return refusal(CancelRefusal::Gone, QStringLiteral("Receipt not found!"));
        if (m_qualifierId > 0)
            MarkQualifierUsed(m_session, m_qualifierId, false);
        return std::nullopt;
    }

    // What the row counted in the tournament's total: chips for a chip count, else its money.
    Currency keptAmount() const
    {
        // A chip count of 5000 counts as 5000 whole units; every other row counts its money
        // amount.
        return m_type->takes.chips ? Currency::fromWhole(m_row.chipCount) : m_row.amount;
    }

    CancelledReceipt cancelled()
    {
        CancelledReceipt done;
        done.slipWanted = m_slipWanted;
        CancellationSlip &slip = done.slip;
        // Re-read after marking, so the slip shows the cancelled type; if the read fails the slip
        // keeps a default row.
        if (std::optional<StoredReceipt> row = ReadStoredRow(m_c, m_row.rowId))
            slip.row = *row;
        slip.singleTable = m_slipSingleTable;
        slip.tableDate = m_tableDate.isValid() ? m_tableDate : slip.row.eventDate;
        slip.tableTime = m_tableDate.isValid() ? m_tableTime : slip.row.eventTime;
        slip.keptAmount = keptAmount();
        slip.points = RoundHalfEven(m_points);
        // The drawer opens only when ticked and the row's type moves money through it.
        slip.openDrawer = m_order.openDrawer && m_type->takes.drawerSign != 0;
        return done;
    }

    WriteSession &m_session;
    db::Connection &m_c;
    const ReceiptCancellation &m_order;
    StoredReceipt m_row;
    const JournalType *m_type = nullptr;
    double m_points = 0;
    qint64 m_qualifierId = 0;
    bool m_slipWanted = true;
    bool m_slipSingleTable = false;
    QDate m_tableDate;
    QTime m_tableTime;
};

}  // namespace

CancelLookUp LookUpReceiptToCancel(db::Connection &connection, qint64 receiptNo)
{
    CancelLookUp lookUp;
    std::optional<StoredReceipt> row = ReadStoredReceipt(connection, receiptNo);
    // A missing row keeps the NotFound finding, with the asked number placed in the row.
    if (!row) {
        lookUp.row.receiptNo = receiptNo;
        return lookUp;
    }
    lookUp.row = *row;
    std::tie(lookUp.finding, lookUp.firstReceiptNo) = findingOf(connection, lookUp.row);
    return lookUp;
}

QString CancelFindingMessage(const CancelLookUp &lookUp)
{
    switch (lookUp.finding) {
    case CancelFinding::NotFound:
        return QStringLiteral("Receipt not found!");
    case CancelFinding::SeveralRows:
        return QStringLiteral("Receipt number ") + QString::number(lookUp.row.receiptNo) +
               QStringLiteral(" is held by several receipts and cannot be cancelled.");
    case CancelFinding::AlreadyCancelled:
        return QStringLiteral("Receipt has already been cancelled!");
    case CancelFinding::NoReversal:
        return QStringLiteral("A receipt of the type \"") + lookUp.row.type + QStringLiteral("\" cannot be cancelled.");
    case CancelFinding::PrizeFirst:
        return QStringLiteral("Cannot cancel receipt because a prize\n"
                              "has been already given to this player.\n\n"
                              "Do you want to cancel the prize?");
    case CancelFinding::AddonFirst:
        return QStringLiteral("You must cancel ADDON receipt first!");
    case CancelFinding::RebuyFirst:
        return QStringLiteral("You must cancel REBUY receipt first!");
    case CancelFinding::Ready:
        break;
    }
    return {};
}

CancelResult CancelStoredReceipt(const ReceiptCancellation &cancellation)
{
    // The access level is checked before any session opens; a row id of 0 or below is refused as
    // Gone with no message and no session.
    if (auto refusal = RequireLevel(cancellation.actor, AccessLevel::Cashier, QStringLiteral("cancel receipts")))
        return CancelResult::refused(CancelRefusal::NotAllowed, {*refusal});
    if (cancellation.rowId <= 0)
        return CancelResult::refused(CancelRefusal::Gone);
    return RunWrite<CancelledReceipt, CancelRefusal>(
        [&cancellation](WriteSession &session) { return Canceller(session, cancellation).run(); });
}
