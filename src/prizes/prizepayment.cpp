/*
 * Pays a prize place, a points place or both to a player of a tournament or single table. PayPrize
 * checks Cashier level and that a place was chosen, then runs a PrizePayer in a write session. The
 * payer re-reads both places and the game, finds the seat to record, and hands a PlaceAward to
 * GivePlace. GivePlace adds to the player's totals, writes the Prize journal row, marks the place
 * rows given and takes any prize from banking. PriorAwardQuestions reads on a plain connection,
 * outside any session.
 */
#include "prizes/prizepayment.h"

#include "books/banking.h"
#include "books/journalrows.h"
#include "books/playertotals.h"
#include "books/placerows.h"
#include "seating/tablerow.h"
#include "tournaments/tournamentrecord.h"
#include "values/currency.h"

namespace {

using Step = WriteStep<PaidPrize, PrizePaymentRefusal>;

Refusal<PrizePaymentRefusal> refuse(PrizePaymentRefusal reason, const QString &text)
{
    return {reason, {text}};
}

// Table and column names go through db::Identifier and the ids go in as parameters, so one query
// serves the prizes and points tables with either game column.
bool holdsAward(db::Connection &c, const QString &table, const QString &gameColumn, qint64 gameId, qint64 playerId)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + db::Identifier(table) + QStringLiteral(" WHERE ") +
                        db::Identifier(gameColumn) + QStringLiteral(" = ? AND player_id = ?"),
                    {gameId, playerId})
               .toLongLong() > 0;
}

// Shared by every refusal that means a place was given before this payment reached it.
const QString alreadyPaid = QStringLiteral("This place has just been paid on another workstation.");

// One payment inside its write session: the places and the game re-read, the seat found, then
// the place given.
class PrizePayer {
public:
    PrizePayer(WriteSession &session, const PrizePayment &payment)
        : m_session(session), m_c(session.connection()), m_p(payment)
    {
    }

    // The checks run in order, and the first refusal ends the payment before anything is written.
    // readGame must precede findSeat, which falls back on the single table that readGame loads.
    Step run()
    {
        for (auto check : {&PrizePayer::readPrize, &PrizePayer::readPoints, &PrizePayer::readGame}) {
            if (std::optional<Refusal<PrizePaymentRefusal>> refused = (this->*check)())
                return *refused;
        }
        findSeat();
        return write();
    }

private:
    using Check = std::optional<Refusal<PrizePaymentRefusal>>;

    Check readPrize()
    {
        // A place id of 0 or below means no prize was chosen; the award's prize stays empty and
        // nothing is checked.
        if (m_p.prizePlaceId <= 0)
            return {};
        m_award.prize = ReadPlace(m_c, PlaceList::Prizes, m_p.prizePlaceId);
        if (!m_award.prize)
            return refuse(PrizePaymentRefusal::PlaceGone, QStringLiteral("This place is no longer in the prize list."));
        if (!m_award.prize->open)
            return refuse(PrizePaymentRefusal::AlreadyPaid, alreadyPaid);
        return {};
    }

    Check readPoints()
    {
        if (m_p.pointsPlaceId <= 0)
            return {};
        m_award.points = ReadPlace(m_c, PlaceList::Points, m_p.pointsPlaceId);
        if (!m_award.points)
            return refuse(PrizePaymentRefusal::PlaceGone, QStringLiteral("This place is no longer in the points list."));
        if (!m_award.points->open)
            return refuse(PrizePaymentRefusal::AlreadyPaid, alreadyPaid);
        return {};
    }

    Check readGame()
    {
        JournalEntry &e = m_award.entry;
        // A single table has no tournament: the event carries id 0, the name "SIT-&-GO", the
        // table's event name as venue and series 0, and slipWanted is left untouched.
        if (m_p.isSingleTable()) {
            m_table = ReadTable(m_c, m_p.singleTableId);
            if (!m_table)
                return refuse(PrizePaymentRefusal::GameGone, QStringLiteral("The single table no longer exists."));
            m_paid.venue = m_table->eventName;
            m_paid.eventDate = m_table->date;
            m_paid.eventTime = m_table->time;
            e.event = {0, QStringLiteral("SIT-&-GO"), m_table->date, m_table->time, 0, m_paid.venue, 0};
            e.money.adminFee = m_table->singleAdminFee;
            return {};
        }
        const std::optional<TournamentRecord> t = ReadTournament(m_c, m_p.tournamentId);
        if (!t)
            return refuse(PrizePaymentRefusal::GameGone, QStringLiteral("The tournament no longer exists."));
        m_paid.slipWanted = t->printReceipt;
        m_paid.eventName = t->eventName;
        m_paid.venue = t->venue;
        m_paid.eventDate = t->date;
        m_paid.eventTime = t->time;
        // The venue id comes from its own query on the tournament row, and the series from
        // pointstype.
        e.event = {t->id, t->eventName, t->date, t->time,
                   m_c.scalar(QStringLiteral("SELECT venueid FROM tournament WHERE id = ?"), {t->id}).toLongLong(),
                   t->venue, t->pointstype};
        e.money.adminFee = t->adminFee;
        return {};
    }

    // The seat the player holds in the game; a busted finisher holds none any more, and is paid
    // at the table and seat of his buy-in.
    void findSeat()
    {
        // The seat is searched in every table of the tournament, or only in the one single table.
        const db::Condition tables = m_p.isSingleTable()
            ? db::Condition{QStringLiteral("id = ?"), {m_p.singleTableId}}
            : db::Condition{QStringLiteral("tournament_id = ?"), {m_p.tournamentId}};
        const QHash<qint64, PlayerSeat> seats = FindPlayerSeats(m_c, tables, {m_p.playerId});
        if (const auto seat = seats.constFind(m_p.playerId); seat != seats.cend()) {
            m_award.entry.seat = {seat->tableId, seat->tableName, seat->seat};
            return;
        }
        // For a single table, tournament_id = 0 keeps out rows of that table that belong to a
        // tournament.
        const db::Condition game = m_p.isSingleTable()
            ? db::Condition{QStringLiteral("table_id = ? AND tournament_id = 0"), {m_p.singleTableId}}
            : db::Condition{QStringLiteral("tournament_id = ?"), {m_p.tournamentId}};
        const std::optional<PlayerRow> buyIn =
            ReadPlayerRow(m_c, m_p.playerId, journal::Receipt(), game, RowOrder::LatestReceipt);
        // With no buy-in row, a single table is still recorded with seat 0; a tournament player
        // without one keeps the entry's default seat.
        if (buyIn)
            m_award.entry.seat = {buyIn->tableId, buyIn->tableName, buyIn->seat};
        else if (m_table)
            m_award.entry.seat = {m_table->id, m_table->name, 0};
    }

    Step write()
    {
        JournalEntry &e = m_award.entry;
        // GivePlace takes the award by value, so it works on a copy of the entry filled here and
        // leaves m_award unchanged.
        e.player = {m_p.playerId, m_p.playerName, m_p.playerNumber};
        e.staff = m_p.actor;
        const std::variant<GivenPlace, PlaceRefusal> given = GivePlace(m_session, m_award);
        // PlayerGone is the only place refusal reported as such; every other one is shown as
        // already paid.
        if (const auto *refused = std::get_if<PlaceRefusal>(&given))
            return *refused == PlaceRefusal::PlayerGone
                       ? refuse(PrizePaymentRefusal::PlayerGone, QStringLiteral("The player no longer exists."))
                       : refuse(PrizePaymentRefusal::AlreadyPaid, alreadyPaid);
        m_paid.singleTable = m_p.isSingleTable();
        m_paid.receiptNo = std::get<GivenPlace>(given).receiptNo;
        m_paid.place = std::get<GivenPlace>(given).place;
        // A points-only payment reports a zero Currency amount, and a prize-only payment reports 0
        // points.
        m_paid.amount = m_award.prize ? m_award.prize->amount : Currency();
        m_paid.points = m_award.points ? m_award.points->points : 0;
        m_paid.tableId = e.seat.tableId;
        m_paid.tableName = e.seat.tableName;
        m_paid.seatNo = e.seat.seat;
        m_paid.playerName = m_p.playerName;
        m_paid.playerNumber = m_p.playerNumber;
        return m_paid;
    }

    WriteSession &m_session;
    db::Connection &m_c;
    const PrizePayment &m_p;
    std::optional<TableRow> m_table;
    PlaceAward m_award;
    PaidPrize m_paid;
};

}  // namespace

QStringList PriorAwardQuestions(db::Connection &c, const PrizePayment &p)
{
    QStringList questions;
    const QString gameColumn = p.isSingleTable() ? QStringLiteral("single_table_id") : QStringLiteral("tournament_id");
    const qint64 gameId = p.isSingleTable() ? p.singleTableId : p.tournamentId;
    // The prize check uses the game's own column, single_table_id or tournament_id. The points
    // check always uses tournament_id, because the points list is keyed by tournament. The result
    // holds zero, one or two questions.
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
    // The level is checked here, before any session opens, and the write then runs through plain
    // RunWrite. NothingChosen carries no text.
    if (auto refusal = RequireLevel(p.actor, AccessLevel::Cashier, QStringLiteral("pay prizes")))
        return WriteOutcome<PaidPrize, PrizePaymentRefusal>::refused(PrizePaymentRefusal::NotAllowed, {*refusal});
    if (p.prizePlaceId <= 0 && p.pointsPlaceId <= 0)
        return WriteOutcome<PaidPrize, PrizePaymentRefusal>::refused(PrizePaymentRefusal::NothingChosen);
    return RunWrite<PaidPrize, PrizePaymentRefusal>([&p](WriteSession &session) { return PrizePayer(session, p).run(); });
}

std::variant<GivenPlace, PlaceRefusal> GivePlace(WriteSession &session, PlaceAward award)
{
    JournalEntry &e = award.entry;
    e.type = &journal::Prize();
    e.money.amount = award.prize ? award.prize->amount : Currency();
    // The place comes from the points place when there is one, else from the prize place, so at
    // least one of the two must be set.
    e.points.place = award.points ? award.points->place : award.prize->place;
    e.points.points = static_cast<double>(award.points ? award.points->points : 0);
    e.paymentType = QStringLiteral("");
    // Totals are added first, so a player gone from the register is refused before a receipt
    // number is taken.
    if (!AddPrizeTotals(session, e.player.id, {e.money.amount, e.points.points}, e.event.tournamentId))
        return PlaceRefusal::PlayerGone;
    e.receiptNo = session.nextReceiptNumber();
    InsertJournalEntry(session, e);
    // Each chosen place row gets the player and the new receipt number; a refusal from
    // GivePlaceRow gives AlreadyPaid.
    for (const auto &[list, row] : {std::pair{PlaceList::Prizes, &award.prize}, std::pair{PlaceList::Points, &award.points}}) {
        if (*row && !GivePlaceRow(session, list, (*row)->id, e.player.id, e.player.name, e.receiptNo))
            return PlaceRefusal::AlreadyPaid;
    }
    // Only a prize moves money, and it moves the negative prize amount into banking; a points-only
    // award leaves banking alone.
    if (award.prize)
        AddToBanking(session, -e.money.amount);
    return GivenPlace{e.receiptNo, e.points.place};
}
