#include "receipts/receiptcancel.h"

#include "core/banking.h"
#include "core/wallclock.h"
#include "receipts/storedreceipt.h"
#include "seating/tablerow.h"

namespace {

const QString receiptType = QStringLiteral("Receipt");
const QString rebuyType = QStringLiteral("Player Rebuy");
const QString addonType = QStringLiteral("Player Addon");
const QString chipCountType = QStringLiteral("Chip Count");
const QString prizeType = QStringLiteral("Prize");

bool isCancelled(const QString &type)
{
    return type == QLatin1String("Cancelled Receipt") || type == QLatin1String("Cancelled Chip Count") ||
           type == QLatin1String("Cancelled Prize");
}

bool hasReversal(const QString &type)
{
    return type == receiptType || type == rebuyType || type == addonType || type == chipCountType || type == prizeType;
}

bool takesSeat(const QString &type)
{
    return type == receiptType || type == chipCountType;
}

ReceiptToCancel shownRow(const db::Query &q)
{
    return {q.integer(QStringLiteral("id")), q.integer(QStringLiteral("player_id")), q.integer(QStringLiteral("table_id")),
            StoredReceiptOf(q)};
}

qint64 rowsWithNumber(db::Connection &c, qint64 receiptNo)
{
    return c.scalar(QStringLiteral("SELECT count(*) FROM transactions WHERE transaction_no = ?"), {receiptNo}).toLongLong();
}

// The first receipt of the player's of a type in the condition's game, or 0.
qint64 firstOfPlayer(db::Connection &c, const ReceiptToCancel &row, const QString &type, const db::Condition &game)
{
    return c
        .scalar(QStringLiteral("SELECT transaction_no FROM transactions WHERE player_id = ? AND type = ? AND ") + game.sql +
                    QStringLiteral(" ORDER BY id LIMIT 1"),
                QVariantList{row.playerId, type} + game.params)
        .toLongLong();
}

// What must be cancelled before the row: a prize of the player in the same game before anything
// but a prize, an add-on and then a rebuy in the tournament before the entry.
std::pair<CancelFinding, qint64> receiptToCancelFirst(db::Connection &c, const ReceiptToCancel &row)
{
    if (row.stored.type == prizeType)
        return {CancelFinding::Ready, 0};
    const db::Condition tournament{QStringLiteral("tournament_id = ?"), {row.stored.tournamentId}};
    const db::Condition game = row.stored.tournamentId > 0
        ? tournament
        : db::Condition{QStringLiteral("tournament_id = 0 AND table_id = ?"), {row.tableId}};
    if (const qint64 prize = firstOfPlayer(c, row, prizeType, game))
        return {CancelFinding::PrizeFirst, prize};
    if (row.stored.type.contains(QLatin1String("Addon")) || row.stored.type.contains(QLatin1String("Rebuy")))
        return {CancelFinding::Ready, 0};
    if (const qint64 addon = firstOfPlayer(c, row, addonType, tournament))
        return {CancelFinding::AddonFirst, addon};
    if (const qint64 rebuy = firstOfPlayer(c, row, rebuyType, tournament))
        return {CancelFinding::RebuyFirst, rebuy};
    return {CancelFinding::Ready, 0};
}

// The finding of a row before the order of cancelling is looked at.
CancelFinding rowFinding(db::Connection &c, const ReceiptToCancel &row)
{
    if (rowsWithNumber(c, row.stored.receiptNo) > 1)
        return CancelFinding::SeveralRows;
    if (isCancelled(row.stored.type))
        return CancelFinding::AlreadyCancelled;
    if (!hasReversal(row.stored.type))
        return CancelFinding::NoReversal;
    return CancelFinding::Ready;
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

    Step run()
    {
        db::Query q = m_c.select(QStringLiteral("SELECT * FROM transactions WHERE id = ?"), {m_order.rowId});
        if (!q.next())
            return refusal(CancelRefusal::Gone, QStringLiteral("Receipt not found!"));
        m_row = shownRow(q);
        m_points = q.number(QStringLiteral("points"));
        m_fppPoints = q.integer(QStringLiteral("fpp_points"));
        m_chips = RoundHalfEven(q.number(QStringLiteral("chip_count")));
        m_qualifierId = q.integer(QStringLiteral("qualifier_id"));
        if (std::optional<Refusal<CancelRefusal>> refused = checkRow())
            return *refused;
        if (std::optional<Refusal<CancelRefusal>> refused = reverse())
            return *refused;
        if (std::optional<Refusal<CancelRefusal>> refused = markCancelled())
            return *refused;
        AddToBanking(m_session, drawerPosting());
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
        lookUp.finding = rowFinding(m_c, m_row);
        if (lookUp.finding == CancelFinding::Ready)
            std::tie(lookUp.finding, lookUp.firstReceiptNo) = receiptToCancelFirst(m_c, m_row);
        switch (lookUp.finding) {
        case CancelFinding::Ready:
            return std::nullopt;
        case CancelFinding::SeveralRows:
            return refusal(CancelRefusal::SeveralRows, CancelFindingMessage(lookUp));
        case CancelFinding::AlreadyCancelled:
            return refusal(CancelRefusal::AlreadyCancelled, CancelFindingMessage(lookUp));
        case CancelFinding::NoReversal:
            return refusal(CancelRefusal::NoReversal, CancelFindingMessage(lookUp));
        case CancelFinding::PrizeFirst:
            return refusal(CancelRefusal::LaterReceipt, QStringLiteral("Cannot cancel receipt because a prize\n"
                                                                       "has been already given to this player."));
        case CancelFinding::AddonFirst:
        case CancelFinding::RebuyFirst:
        case CancelFinding::NotFound:
            break;
        }
        return refusal(CancelRefusal::LaterReceipt, CancelFindingMessage(lookUp));
    }

    Check reverse()
    {
        if (m_row.stored.type == prizeType)
            return reversePrize();
        if (m_row.stored.type == receiptType) {
            // An empty total counts as 0, as do the row's empty points.
            const int players = m_c.exec(QStringLiteral("UPDATE players SET total_buyin_to_date = COALESCE(total_buyin_to_date, 0) - ?, "
                                                        "points = COALESCE(points, 0) - ?, "
                                                        "fpp_points = COALESCE(fpp_points, 0) - ? WHERE id = ?"),
                                         {QVariant::fromValue(m_row.stored.amount), m_points, m_fppPoints, m_row.playerId});
            if (players != 1)
                return playerGone();
        }
        if (takesSeat(m_row.stored.type)) {
            freeSeat();
            if (m_row.stored.tournamentId <= 0)
                return std::nullopt;  // a single table keeps no totals
        }
        return reverseTournament();
    }

    // The seat is freed only while its slot still holds this receipt: after a bust the seat may
    // be another player's, and the bust has already counted the seat out.
    void freeSeat()
    {
        if (m_row.stored.seatNo >= 1 && m_row.stored.seatNo <= MaxSeats)
            FreeSeat(m_session, m_row.tableId, m_row.stored.seatNo, m_row.playerId, m_row.stored.receiptNo, SeatRelease::Cancellation);
        if (m_row.stored.tournamentId > 0)
            return;
        m_slipSingleTable = true;
        db::Query table = m_c.select(QStringLiteral("SELECT date, time FROM tables WHERE id = ?"), {m_row.tableId});
        m_tableDate = table.next() ? table.date(QStringLiteral("date")) : QDate();
        m_tableTime = m_tableDate.isValid() ? table.time(QStringLiteral("time")) : QTime();
    }

    Check reverseTournament()
    {
        const bool entry = takesSeat(m_row.stored.type);
        const Currency taken = m_row.stored.type == chipCountType ? Currency::fromWhole(m_chips) : m_row.stored.amount;
        const QString sql = entry ? QStringLiteral("UPDATE tournament SET total_collected = COALESCE(total_collected, 0) - ?, "
                                                   "no_of_entries = COALESCE(no_of_entries, 0) - 1 WHERE id = ?")
                                  : QStringLiteral("UPDATE tournament SET total_collected = COALESCE(total_collected, 0) - ? "
                                                   "WHERE id = ?");
        if (m_c.exec(sql, {QVariant::fromValue(taken), m_row.stored.tournamentId}) != 1)
            return refusal(CancelRefusal::TournamentGone, QStringLiteral("The tournament of this receipt no longer exists."));
        readPrintSwitch();
        return std::nullopt;
    }

    void readPrintSwitch()
    {
        const QVariant print =
            m_c.scalar(QStringLiteral("SELECT print_receipt FROM tournament WHERE id = ?"), {m_row.stored.tournamentId});
        m_slipWanted = !print.isValid() || print.isNull() || print.toBool();
    }

    // The places the prize filled are open again, and the player's prize total and points no
    // longer hold it; the date and amount of the player's last prize stay.
    Check reversePrize()
    {
        const int players = m_c.exec(QStringLiteral("UPDATE players SET total_prizes_to_date = COALESCE(total_prizes_to_date, 0) - ?, "
                                                    "points = COALESCE(points, 0) - ? WHERE id = ?"),
                                     {QVariant::fromValue(m_row.stored.amount), m_points, m_row.playerId});
        if (players != 1)
            return playerGone();
        for (const QString &places : {QStringLiteral("prizes"), QStringLiteral("points")}) {
            const QVariant place = m_c.scalar(QStringLiteral("SELECT id FROM ") + db::Identifier(places) +
                                                  QStringLiteral(" WHERE transaction_no = ? ORDER BY id LIMIT 1"),
                                              {m_row.stored.receiptNo});
            if (place.isValid())
                m_c.update(places,
                           db::Row()
                               .set(QStringLiteral("player_id"), 0)
                               .set(QStringLiteral("player_name"), QStringLiteral(""))
                               .set(QStringLiteral("transaction_no"), 0),
                           QStringLiteral("id = ?"), {place});
        }
        if (m_row.stored.tournamentId > 0)
            readPrintSwitch();
        return std::nullopt;
    }

    Refusal<CancelRefusal> playerGone() const
    {
        return refusal(CancelRefusal::PlayerGone, QStringLiteral("The player of this receipt is no longer in the register."));
    }

    Check markCancelled()
    {
        db::Row row;
        row.set(QStringLiteral("staff_id"), m_order.actor.staffId).set(QStringLiteral("staff_name"), m_order.actor.staffName);
        row = StampNow(row, QStringLiteral("date"), QStringLiteral("time"));
        if (m_row.stored.type == prizeType) {
            row.set(QStringLiteral("type"), QStringLiteral("Cancelled Prize"))
                .set(QStringLiteral("description"), QStringLiteral("Player Prize - Cancelled"))
                .set(QStringLiteral("freeroll_used"), Currency::fromWhole(RoundHalfEven(m_points)));
        } else if (m_row.stored.type == chipCountType) {
            row.set(QStringLiteral("type"), QStringLiteral("Cancelled Chip Count"))
                .set(QStringLiteral("description"), QStringLiteral("Player Chip Count - Cancelled"));
        } else {
            row.set(QStringLiteral("type"), QStringLiteral("Cancelled Receipt"))
                .set(QStringLiteral("description"), QStringLiteral("Player Receipt - Cancelled"));
        }
        row.set(QStringLiteral("points"), 0)
            .set(QStringLiteral("fpp_points"), 0)
            .set(QStringLiteral("fpp_fee"), Currency())
            .set(QStringLiteral("qualifier_id"), 0);
        if (m_c.update(QStringLiteral("transactions"), row, QStringLiteral("id = ? AND type = ?"),
                       {m_row.rowId, m_row.stored.type}) != 1)
            return refusal(CancelRefusal::Gone, QStringLiteral("Receipt not found!"));
        if (m_qualifierId > 0)
            m_c.exec(QStringLiteral("UPDATE qualifiers SET used = ? WHERE id = ?"), {false, m_qualifierId});
        return std::nullopt;
    }

    // The refund leaves the drawer; a returned prize comes back into it; chips are no money.
    Currency drawerPosting() const
    {
        if (m_row.stored.type == chipCountType)
            return Currency();
        return m_row.stored.type == prizeType ? m_row.stored.amount : -m_row.stored.amount;
    }

    CancelledReceipt cancelled()
    {
        CancelledReceipt done;
        done.slipWanted = m_slipWanted;
        CancellationSlip &slip = done.slip;
        db::Query q = m_c.select(QStringLiteral("SELECT * FROM transactions WHERE id = ?"), {m_row.rowId});
        if (q.next())
            slip.row = StoredReceiptOf(q);
        slip.singleTable = m_slipSingleTable;
        slip.tableDate = m_tableDate.isValid() ? m_tableDate : slip.row.eventDate;
        slip.tableTime = m_tableDate.isValid() ? m_tableTime : slip.row.eventTime;
        slip.keptAmount = m_row.stored.type == chipCountType ? Currency::fromWhole(m_chips) : m_row.stored.amount;
        slip.points = RoundHalfEven(m_points);
        slip.openDrawer = m_order.openDrawer && m_row.stored.type != chipCountType;
        return done;
    }

    WriteSession &m_session;
    db::Connection &m_c;
    const ReceiptCancellation &m_order;
    ReceiptToCancel m_row;
    double m_points = 0;
    qint64 m_fppPoints = 0;
    qint64 m_chips = 0;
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
    db::Query q = connection.select(QStringLiteral("SELECT * FROM transactions WHERE transaction_no = ? ORDER BY id LIMIT 1"),
                                    {receiptNo});
    if (!q.next()) {
        lookUp.row.stored.receiptNo = receiptNo;
        return lookUp;
    }
    lookUp.row = shownRow(q);
    lookUp.finding = rowFinding(connection, lookUp.row);
    if (lookUp.finding == CancelFinding::Ready)
        std::tie(lookUp.finding, lookUp.firstReceiptNo) = receiptToCancelFirst(connection, lookUp.row);
    return lookUp;
}

QString CancelFindingMessage(const CancelLookUp &lookUp)
{
    switch (lookUp.finding) {
    case CancelFinding::NotFound:
        return QStringLiteral("Receipt not found!");
    case CancelFinding::SeveralRows:
        return QStringLiteral("Receipt number ") + QString::number(lookUp.row.stored.receiptNo) +
               QStringLiteral(" is held by several receipts and cannot be cancelled.");
    case CancelFinding::AlreadyCancelled:
        return QStringLiteral("Receipt has already been cancelled!");
    case CancelFinding::NoReversal:
        return QStringLiteral("A receipt of the type \"") + lookUp.row.stored.type + QStringLiteral("\" cannot be cancelled.");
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
    if (auto refusal = RequireLevel(cancellation.actor, AccessLevel::Cashier, QStringLiteral("cancel receipts")))
        return CancelResult::refused(CancelRefusal::NotAllowed, {*refusal});
    if (cancellation.rowId <= 0)
        return CancelResult::refused(CancelRefusal::Gone);
    return RunWrite<CancelledReceipt, CancelRefusal>(
        [&cancellation](WriteSession &session) { return Canceller(session, cancellation).run(); });
}
