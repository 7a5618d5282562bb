#include "prizes/prizepayment.h"

#include "core/banking.h"
#include "core/currency.h"
#include "core/wallclock.h"
#include "prizes/prizeplace.h"
#include "seating/tablerow.h"
#include "tournaments/tournamentrecord.h"

namespace {

using Step = WriteStep<PaidPrize, PrizePaymentRefusal>;

Refusal<PrizePaymentRefusal> refuse(PrizePaymentRefusal reason, const QString &text)
{
    return {reason, {text}};
}

// The seat the player holds in the game, or else the table and seat of the player's buy-in.
void findSeat(db::Connection &c, const PrizePayment &p, PaidPrize &paid)
{
    const QList<TableRow> tables =
        p.isSingleTable() ? QList<TableRow>{} : ReadTournamentTables(c, p.tournamentId);
    QList<TableRow> candidates = tables;
    if (p.isSingleTable()) {
        if (auto table = ReadTable(c, p.singleTableId))
            candidates << *table;
    }
    for (const TableRow &table : candidates) {
        if (const int seat = table.seatOf(p.playerId)) {
            paid.tableId = table.id;
            paid.tableName = table.name;
            paid.seatNo = seat;
            return;
        }
    }
    const db::Condition game = p.isSingleTable()
        ? db::Condition{QStringLiteral("table_id = ? AND tournament_id = 0"), {p.singleTableId}}
        : db::Condition{QStringLiteral("tournament_id = ?"), {p.tournamentId}};
    db::Query buyIn = c.select(QStringLiteral("SELECT table_id, table_name, seat FROM transactions WHERE type = ? "
                                              "AND player_id = ? AND ") +
                                   game.sql + QStringLiteral(" ORDER BY transaction_no DESC"),
                               QVariantList{QStringLiteral("Receipt"), p.playerId} + game.params);
    if (buyIn.next()) {
        paid.tableId = buyIn.integer(QStringLiteral("table_id"));
        paid.tableName = buyIn.text(QStringLiteral("table_name"));
        paid.seatNo = static_cast<int>(buyIn.integer(QStringLiteral("seat")));
    } else if (p.isSingleTable() && !candidates.isEmpty()) {
        paid.tableId = candidates.first().id;
        paid.tableName = candidates.first().name;
    }
}

bool holdsAward(db::Connection &c, const QString &table, const QString &gameColumn, qint64 gameId, qint64 playerId)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + db::Identifier(table) + QStringLiteral(" WHERE ") +
                        db::Identifier(gameColumn) + QStringLiteral(" = ? AND player_id = ?"),
                    {gameId, playerId})
               .toLongLong() > 0;
}

db::Row journalRow(const PrizePayment &p, const PaidPrize &paid, qint64 venueId, Currency adminFee,
                   qint64 pointstype)
{
    db::Row row;
    row.set(QStringLiteral("transaction_no"), paid.receiptNo)
        .set(QStringLiteral("tournament_id"), p.isSingleTable() ? 0 : p.tournamentId)
        .set(QStringLiteral("event_name"), p.isSingleTable() ? QStringLiteral("SIT-&-GO") : paid.eventName)
        .set(QStringLiteral("venue_id"), venueId)
        .set(QStringLiteral("venue_name"), paid.venue)
        .set(QStringLiteral("event_date"), paid.eventDate)
        .set(QStringLiteral("event_time"), paid.eventTime)
        .set(QStringLiteral("admin_fee"), adminFee)
        .set(QStringLiteral("other_fee"), Currency())
        .set(QStringLiteral("table_id"), paid.tableId)
        .set(QStringLiteral("table_name"), paid.tableName)
        .set(QStringLiteral("seat"), paid.seatNo)
        .set(QStringLiteral("player_id"), p.playerId)
        .set(QStringLiteral("player_name"), p.playerName)
        .set(QStringLiteral("staff_id"), p.actor.staffId)
        .set(QStringLiteral("staff_name"), p.actor.staffName)
        .set(QStringLiteral("amount"), paid.amount)
        .set(QStringLiteral("type"), QStringLiteral("Prize"));
    row = StampNow(row, QStringLiteral("date"), QStringLiteral("time"));
    row.set(QStringLiteral("place"), paid.place)
        .set(QStringLiteral("description"), QStringLiteral("Player Cash Prize"))
        .set(QStringLiteral("player_number"), LeadingNumber(p.playerNumber))
        .set(QStringLiteral("chip_count"), 0)
        .set(QStringLiteral("points"), static_cast<double>(paid.points))
        .set(QStringLiteral("fpp_points"), 0)
        .set(QStringLiteral("fpp_fee"), Currency())
        .set(QStringLiteral("payment_type"), QStringLiteral(""))
        .set(QStringLiteral("qualifier_id"), 0)
        .set(QStringLiteral("pointstype"), pointstype);
    return row;
}

}  // namespace

QStringList PriorAwardQuestions(db::Connection &c, const PrizePayment &p)
{
    QStringList questions;
    const QString gameColumn = p.isSingleTable() ? QStringLiteral("single_table_id") : QStringLiteral("tournament_id");
    const qint64 gameId = p.isSingleTable() ? p.singleTableId : p.tournamentId;
    if (p.prizePlaceId > 0 && holdsAward(c, QStringLiteral("prizes"), gameColumn, gameId, p.playerId))
        questions << QStringLiteral("A prize has already been given to this player.\n\n"
                                    "Are you sure you want to give another prize?");
    if (p.pointsPlaceId > 0 && holdsAward(c, QStringLiteral("points"), QStringLiteral("tournament_id"), p.tournamentId,
                                          p.playerId))
        questions << QStringLiteral("Points have already been given to this player.\n\n"
                                    "Are you sure you want to give more points?");
    return questions;
}

WriteOutcome<PaidPrize, PrizePaymentRefusal> PayPrize(const PrizePayment &p)
{
    if (auto refusal = RequireLevel(p.actor, AccessLevel::Cashier, QStringLiteral("pay prizes")))
        return WriteOutcome<PaidPrize, PrizePaymentRefusal>::refused(PrizePaymentRefusal::NotAllowed, {*refusal});
    if (p.prizePlaceId <= 0 && p.pointsPlaceId <= 0)
        return WriteOutcome<PaidPrize, PrizePaymentRefusal>::refused(PrizePaymentRefusal::NothingChosen);
    return RunWrite<PaidPrize, PrizePaymentRefusal>([&](WriteSession &session) -> Step {
        db::Connection &c = session.connection();
        PaidPrize paid;
        paid.singleTable = p.isSingleTable();
        paid.playerName = p.playerName;
        paid.playerNumber = p.playerNumber;
        const QString alreadyPaid = QStringLiteral("This place has just been paid on another workstation.");
        if (p.prizePlaceId > 0) {
            const std::optional<PlaceRow> prize = ReadPlace(c, PlaceList::Prizes, p.prizePlaceId);
            if (!prize)
                return refuse(PrizePaymentRefusal::PlaceGone, QStringLiteral("This place is no longer in the prize list."));
            if (!prize->open)
                return refuse(PrizePaymentRefusal::AlreadyPaid, alreadyPaid);
            paid.amount = prize->amount;
            paid.place = prize->place;
        }
        if (p.pointsPlaceId > 0) {
            const std::optional<PlaceRow> points = ReadPlace(c, PlaceList::Points, p.pointsPlaceId);
            if (!points)
                return refuse(PrizePaymentRefusal::PlaceGone, QStringLiteral("This place is no longer in the points list."));
            if (!points->open)
                return refuse(PrizePaymentRefusal::AlreadyPaid, alreadyPaid);
            paid.points = points->points;
            paid.place = points->place;
        }
        qint64 venueId = 0;
        Currency adminFee;
        qint64 pointstype = 0;
        if (p.isSingleTable()) {
            const std::optional<TableRow> table = ReadTable(c, p.singleTableId);
            if (!table)
                return refuse(PrizePaymentRefusal::GameGone, QStringLiteral("The single table no longer exists."));
            paid.venue = table->eventName;
            paid.eventDate = table->date;
            paid.eventTime = table->time;
            adminFee = table->singleAdminFee;
        } else {
            const std::optional<TournamentRecord> t = ReadTournament(c, p.tournamentId);
            if (!t)
                return refuse(PrizePaymentRefusal::GameGone, QStringLiteral("The tournament no longer exists."));
            paid.slipWanted = t->printReceipt;
            paid.eventName = t->eventName;
            paid.venue = t->venue;
            paid.eventDate = t->date;
            paid.eventTime = t->time;
            adminFee = t->adminFee;
            pointstype = t->pointstype;
            venueId = c.scalar(QStringLiteral("SELECT venueid FROM tournament WHERE id = ?"), {p.tournamentId})
                          .toLongLong();
        }
        findSeat(c, p, paid);
        const int updated = c.exec(
            QStringLiteral("UPDATE players SET last_prize_date = ?, last_prize_amount = ?, last_prize_tournament_id = ?, "
                           "total_prizes_to_date = COALESCE(total_prizes_to_date, 0) + ?, "
                           "points = COALESCE(points, 0) + ? WHERE id = ?"),
            {Now().date(), QVariant::fromValue(paid.amount), p.isSingleTable() ? 0 : p.tournamentId,
             QVariant::fromValue(paid.amount), static_cast<double>(paid.points), p.playerId});
        if (updated != 1)
            return refuse(PrizePaymentRefusal::PlayerGone, QStringLiteral("The player no longer exists."));
        paid.receiptNo = session.nextReceiptNumber();
        c.insert(QStringLiteral("transactions"), journalRow(p, paid, venueId, adminFee, pointstype));
        if (p.prizePlaceId > 0 &&
            !MarkPlaceGiven(c, PlaceList::Prizes, p.prizePlaceId, p.playerId, p.playerName, paid.receiptNo))
            return refuse(PrizePaymentRefusal::AlreadyPaid, alreadyPaid);
        if (p.pointsPlaceId > 0 &&
            !MarkPlaceGiven(c, PlaceList::Points, p.pointsPlaceId, p.playerId, p.playerName, paid.receiptNo))
            return refuse(PrizePaymentRefusal::AlreadyPaid, alreadyPaid);
        if (p.prizePlaceId > 0)
            AddToBanking(session, -paid.amount);
        return paid;
    });
}
