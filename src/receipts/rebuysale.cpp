/*
 * Sells rebuys and add-ons, either one to a player or in bulk, and reads what the desks show
 * before a sale. SellRebuy and SellBulkRebuy first check the actor's level, then run their session
 * step inside RunWrite. Each step reads the tournament again and refuses when it is closed or the
 * request fails its checks. Only then does it take receipt numbers, write journal rows and add the
 * amount to the tournament totals and banking. RebuyKind picks, through termsOf and ColumnsOf,
 * everything that differs between the two kinds.
 */
#include "receipts/rebuysale.h"

#include "books/banking.h"
#include "books/journalrows.h"
#include "books/tournamenttotals.h"
#include "database/wallclock.h"
#include "journal/journal.h"
#include "tournaments/opentournaments.h"
#include "tournaments/tournamentrecord.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

namespace {

// The tournament's fields for one kind.
struct KindTerms {
    bool allowed = false;
    int limit = 0;
    Currency price, adminFee, otherFee;
};

KindTerms termsOf(const TournamentRecord &t, RebuyKind kind)
{
    // The rebuy limit comes from reBuyRound and the add-on limit from addonNo.
    if (kind == RebuyKind::Rebuy)
        return {t.allowRebuy, t.reBuyRound, t.reBuy, t.rebuyAdmin, t.rebuyOther};
    return {t.allowAddon, t.addonNo, t.addon, t.addonAdmin, t.addonOther};
}

// The table and seat of the player's first buy-in (its "Receipt" row) in the tournament, if it stands.
std::optional<PlayerRow> buyInSeat(db::Connection &c, qint64 tournamentId, qint64 playerId)
{
    // Only the player's Receipt rows of this tournament are read, and the first one written gives
    // the seat.
    return ReadPlayerRow(c, playerId, journal::Receipt(), {QStringLiteral("tournament_id = ?"), {tournamentId}},
                         RowOrder::FirstWritten);
}

int earlierSales(db::Connection &c, RebuyKind kind, qint64 tournamentId, qint64 playerId)
{
    // Counts the player's earlier rows of this kind's player type in the tournament, which is what
    // the limit is measured against.
    return static_cast<int>(c.scalar(QStringLiteral("SELECT count(*) FROM transactions "
                                                    "WHERE tournament_id = ? AND player_id = ? AND type = ?"),
                                     {tournamentId, playerId, ColumnsOf(kind).playerType.stored})
                                .toLongLong());
}

// The event block every rebuy and add-on row takes alike from its tournament.
JournalEntry::Event eventOf(const TournamentRecord &t)
{
    // The last field is left empty for every rebuy and add-on row.
    return {t.id, t.eventName, t.date, t.time, t.venueId, t.venue, std::nullopt};
}

using RebuyStep = WriteStep<SoldRebuy, RebuyRefusal>;

// The journal row of a player's rebuy or add-on, booked to the buy-in's table and seat.
JournalEntry playerEntry(const TournamentRecord &t, const RebuySale &sale, const RebuySlip &slip, qint64 tableId)
{
    JournalEntry e;
    e.type = &ColumnsOf(sale.kind).playerType;
    e.receiptNo = slip.receiptNo;
    e.event = eventOf(t);
    // The row is booked to the buy-in's table and seat, not to any seat chosen at the desk.
    e.seat = {tableId, slip.tableName, slip.seatNo};
    e.player = {sale.playerId, sale.playerName, sale.playerNumber};
    e.staff = sale.actor;
    e.money = {slip.amount, slip.adminFee, slip.otherFee};
    e.points.balance = 0;
    e.paymentType = sale.paymentType;
    return e;
}

RebuyStep sellInSession(WriteSession &session, const RebuySale &sale)
{
    db::Connection &c = session.connection();
    const RebuyKindColumns &words = ColumnsOf(sale.kind);
    // Everything the desk showed is read again inside the session, so the checks and the writes
    // rest on the same reads.
    const std::optional<TournamentRecord> t = ReadTournament(c, sale.tournamentId);
    // A tournament that cannot be read is refused as closed.
    if (!t || t->closed)
        return Refusal<RebuyRefusal>{RebuyRefusal::Closed, {QStringLiteral("This tournament has been closed.")}};
    const KindTerms terms = termsOf(*t, sale.kind);
    if (!terms.allowed)
        return Refusal<RebuyRefusal>{RebuyRefusal::Closed,
                                     {QStringLiteral("This tournament does not allow ") + words.caption.toLower() +
                                      QStringLiteral("s.")}};
    const std::optional<PlayerRow> seat = buyInSeat(c, t->id, sale.playerId);
    if (!seat)
        return Refusal<RebuyRefusal>{RebuyRefusal::NoBuyIn,
                                     {QStringLiteral("The player's buy-in for this tournament has been cancelled.")}};
    // Only limit and earlier are filled; limitReached() decides on those two values alone.
    RebuyChoice count;
    count.limit = terms.limit;
    count.earlier = earlierSales(c, sale.kind, t->id, sale.playerId);
    if (count.limitReached())
        return Refusal<RebuyRefusal>{RebuyRefusal::LimitReached, {count.limitText()}};

    SoldRebuy sold;
    // Whether a slip is wanted follows the tournament's printReceipt; the sale is written either
    // way.
    sold.slipWanted = t->printReceipt;
    RebuySlip &slip = sold.slip;
    slip.caption = words.caption;
    // The receipt number is taken inside the session before the row is written, so the row and the
    // slip carry the same number.
    slip.receiptNo = session.nextReceiptNumber();
    slip.eventName = t->eventName;
    slip.venue = t->venue;
    slip.eventDate = t->date;
    slip.eventTime = t->time;
    // Only the price is rounded to whole units; the admin and other fees go on the slip as stored.
    slip.amount = WholePrice(terms.price);
    slip.adminFee = terms.adminFee;
    slip.otherFee = terms.otherFee;
    slip.tableName = seat->tableName;
    slip.seatNo = seat->seat;
    slip.playerName = sale.playerName;
    slip.playerNumber = sale.playerNumber;
    InsertJournalEntry(session, playerEntry(*t, sale, slip, seat->tableId));
    // The totals and banking receive the rounded price alone, not the fees.
    AddTournamentTotals(session, t->id, {slip.amount});
    AddToBanking(session, slip.amount);
    return sold;
}

using BulkStep = WriteStep<SoldBulk, BulkRefusal>;

// One bulk row of a kind; the count stands where a player's row holds its table.
JournalEntry bulkEntry(const TournamentRecord &t, RebuyKind kind, qint64 count, qint64 receiptNo,
                       const BulkRebuySale &sale)
{
    const KindTerms terms = termsOf(t, kind);
    JournalEntry e;
    e.type = &ColumnsOf(kind).bulkType;
    e.receiptNo = receiptNo;
    e.event = eventOf(t);
    // A bulk row has no seat: the count is stored in the table field, so 3 rebuys write 3 there.
    e.seat.tableId = count;
    e.staff = sale.actor;
    // Each amount is the stored figure times the count, without WholePrice: a price of 20 with a
    // count of 3 gives 60.
    e.money = {terms.price * count, terms.adminFee * count, terms.otherFee * count};
    e.points.balance = 0;
    // The add-on row leaves the points columns at their defaults, as it always has.
    if (kind == RebuyKind::Addon)
        e.points.fpp.reset();
    // A bulk row carries no payment type.
    e.paymentType.reset();
    return e;
}

BulkStep sellBulkInSession(WriteSession &session, const BulkRebuySale &sale)
{
    db::Connection &c = session.connection();
    const std::optional<TournamentRecord> t = ReadTournament(c, sale.tournamentId);
    if (!t || t->closed)
        return Refusal<BulkRefusal>{BulkRefusal::Closed, {QStringLiteral("This tournament has been closed.")}};
    // Beyond the closed check, a bulk sale is checked only by BulkGuard against the stored prices.
    if (auto refused = BulkGuard(sale, t->reBuy, t->addon))
        return *refused;
    SoldBulk sold;
    BulkSlip &slip = sold.slip;
    slip.eventName = t->eventName;
    slip.venue = t->venue;
    slip.rebuyAmount = t->reBuy * sale.rebuys;
    slip.addonAmount = t->addon * sale.addons;
    // Each kind with a positive count gets its own receipt number and row; slip.receiptNo is
    // overwritten, so with both kinds it holds the add-on's number.
    for (const auto &[kind, count] : {std::pair{RebuyKind::Rebuy, sale.rebuys}, std::pair{RebuyKind::Addon, sale.addons}}) {
        if (count <= 0)
            continue;
        slip.receiptNo = session.nextReceiptNumber();
        InsertJournalEntry(session, bulkEntry(*t, kind, count, slip.receiptNo, sale));
    }
    // Example: 2 rebuys at 20 and 1 add-on at 10 write two rows and add 50 once to the totals and
    // once to banking.
    AddTournamentTotals(session, t->id, {slip.rebuyAmount + slip.addonAmount});
    AddToBanking(session, slip.rebuyAmount + slip.addonAmount);
    return sold;
}

}  // namespace

const RebuyKindColumns &ColumnsOf(RebuyKind kind)
{
    // Built once, on the first call; the references returned stay valid for the life of the
    // program.
    static const RebuyKindColumns rebuy{QStringLiteral("allow_rebuy"), journal::PlayerRebuy(), journal::Rebuy(),
                                        QStringLiteral("Rebuy")};
    static const RebuyKindColumns addon{QStringLiteral("allow_addon"), journal::PlayerAddon(), journal::Addon(),
                                        QStringLiteral("Addon")};
    return kind == RebuyKind::Rebuy ? rebuy : addon;
}

Currency WholePrice(Currency stored)
{
    // Half-even rounding to whole units: 12.5 becomes 12 and 13.5 becomes 14.
    return stored.rounded(0, Rounding::HalfEven);
}

QList<OpenTournament> EligibleTournaments(db::Connection &connection, RebuyKind kind, qint64 playerId)
{
    OpenTournamentFilter filter;
    // The allow column's name goes through db::Identifier and the values are bound: the kind must
    // be allowed, and the player must have a Receipt row in the tournament.
    filter.also = {QStringLiteral("%1 = ? AND EXISTS (SELECT 1 FROM transactions j WHERE j.tournament_id = tournament.id "
                                  "AND j.player_id = ? AND j.type = ?)")
                       .arg(db::Identifier(ColumnsOf(kind).allowColumn)),
                   {true, playerId, journal::Receipt().stored}};
    return ReadOpenTournaments(connection, filter);
}

QString RebuyChoice::limitText() const
{
    // Example: a limit of 3 after one earlier sale reads "No 2 of 3"; a limit of 0 reads
    // "Unlimited" whatever the count.
    if (limit == 0)
        return QStringLiteral("Unlimited");
    if (limitReached())
        return QStringLiteral("Max (%1) reached!").arg(limit);
    return QStringLiteral("No %1 of %2").arg(earlier + 1).arg(limit);
}

RebuyChoice ReadRebuyChoice(db::Connection &connection, RebuyKind kind, qint64 tournamentId, qint64 playerId)
{
    RebuyChoice choice;
    const std::optional<TournamentRecord> t = ReadTournament(connection, tournamentId);
    // A tournament that cannot be read answers the default choice.
    if (!t)
        return choice;
    const KindTerms terms = termsOf(*t, kind);
    choice.buyInFound = buyInSeat(connection, tournamentId, playerId).has_value();
    choice.limit = terms.limit;
    choice.earlier = earlierSales(connection, kind, tournamentId, playerId);
    choice.price = WholePrice(terms.price);
    return choice;
}

RebuyResult SellRebuy(const RebuySale &sale)
{
    // The level is checked before any write session opens; the refusal names the kind, as in "sell
    // addons".
    if (auto refusal = RequireLevel(sale.actor, AccessLevel::Cashier,
                                    QStringLiteral("sell ") + ColumnsOf(sale.kind).caption.toLower() + QStringLiteral("s")))
        return RebuyResult::refused(RebuyRefusal::NotAllowed, {*refusal});
    return RunWrite<SoldRebuy, RebuyRefusal>([&sale](WriteSession &session) { return sellInSession(session, sale); });
}

std::optional<Refusal<BulkRefusal>> BulkGuard(const BulkRebuySale &sale, Currency rebuyPrice, Currency addonPrice)
{
    using R = Refusal<BulkRefusal>;
    // The checks run in this order, so rebuys of -1 with addons of 1 is refused as negative, not
    // as nothing entered.
    if (sale.rebuys < 0 || sale.addons < 0)
        return R{BulkRefusal::Negative, {QStringLiteral("The number of rebuys and addons cannot be below 0.")}};
    if (sale.rebuys + sale.addons == 0)
        return R{BulkRefusal::Nothing, {QStringLiteral("You must enter something")}};
    if (sale.rebuys > 0 && rebuyPrice.isZero())
        return R{BulkRefusal::NoRebuyPrice, {QStringLiteral("You cannot enter the number of rebuy's because\n"
                                                            "there is no rebuy amount entered for this tournament.")}};
    if (sale.addons > 0 && addonPrice.isZero())
        return R{BulkRefusal::NoAddonPrice, {QStringLiteral("You cannot enter the number of addon's because\n"
                                                            "there is no addon amount entered for this tournament.")}};
    return std::nullopt;
}

BulkResult SellBulkRebuy(const BulkRebuySale &sale)
{
    // Both kinds in a bulk sale are checked under the one action text "sell rebuys".
    if (auto refusal = RequireLevel(sale.actor, AccessLevel::Cashier, QStringLiteral("sell rebuys")))
        return BulkResult::refused(BulkRefusal::NotAllowed, {*refusal});
    return RunWrite<SoldBulk, BulkRefusal>([&sale](WriteSession &session) { return sellBulkInSession(session, sale); });
}
