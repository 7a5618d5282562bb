/*
 * Sells a buy-in. SellBuyIn checks access and the Pay guards, then runs BuyInWriter inside one
 * write session. BuyInWriter rereads the event, the player's points and the qualifier in a single
 * query, repeats the desk's checks in a fixed order, and chooses a table and seat. It then hands
 * the writes to EntryWriter through SellEntry, which takes the receipt number and seat, updates
 * the player and tournament totals, and writes the journal row, the qualifier mark and the drawer
 * posting. The read-only helpers (CheckBuyInSeats, EntryFindings, PointsCover, ComputeFpp) serve
 * the desk before Pay, and some of them are reused inside the sale.
 */
#include "receipts/buyin.h"

#include "books/banking.h"
#include "books/journalrows.h"
#include "books/playertotals.h"
#include "books/tournamenttotals.h"
#include "database/wallclock.h"
#include "journal/journal.h"
#include "seating/tablerow.h"
#include "tournaments/qualifiers.h"
#include "tournaments/tournamentrecord.h"
#include "values/mMain.h"

#include <map>
#include <optional>

namespace {

// Starts every entry finding, so the desk's question and the refusal text both begin with it.
const QString alreadySeated = QStringLiteral("Player is already seated.");

using Step = WriteStep<SoldBuyIn, BuyInRefusal>;

// Wraps one message line in the refusal that ends the write step.
Refusal<BuyInRefusal> refusal(BuyInRefusal reason, const QString &line)
{
    return {reason, {line}};
}

// "TABLE: " name "    SEAT: " seat of a buy-in row.
QString seatOfEntry(const QString &tableName, qint64 seat)
{
    return QStringLiteral("TABLE: ") + tableName + QStringLiteral("    SEAT: ") + QString::number(seat);
}

QString seatOfEntry(const db::Query &q)
{
    return seatOfEntry(q.text(QStringLiteral("table_name")), q.integer(QStringLiteral("seat")));
}

// The player's first buy-in at the single table.
std::optional<QString> firstSingleTableEntry(db::Connection &connection, qint64 tableId, qint64 playerId)
{
    // FirstWritten with the table filter gives the earliest Receipt row at this table on any date,
    // so an entry from an earlier day still counts as a finding.
    const std::optional<PlayerRow> entry = ReadPlayerRow(connection, playerId, journal::Receipt(),
                                                         {QStringLiteral("table_id = ?"), {tableId}}, RowOrder::FirstWritten);
    if (!entry)
        return std::nullopt;
    return seatOfEntry(entry->tableName, entry->seat);
}

bool enteredSingleTableToday(db::Connection &connection, qint64 playerId)
{
    // Single-table receipt rows are written with tournament id 0, so this matches any single table
    // the player entered today; a valid scalar means at least one such row exists.
    return connection
        .scalar(QStringLiteral("SELECT 1 FROM transactions WHERE player_id = ? AND tournament_id = ? AND type = ? "
                               "AND date = ? LIMIT 1"),
                {playerId, 0, journal::Receipt().stored, Now().date()})
        .isValid();
}

// The findings of a tournament sale in one read of the player's buy-ins in the tournament and in
// the tournaments of its flight: the first buy-in in the tournament, then the first in each
// tournament of the flight (the tournament itself among them) in the order of their ids.
QStringList tournamentFindings(db::Connection &connection, qint64 tournamentId, qint64 playerId)
{
    // The flight CTE is empty when the tournament has flight_id 0, so then every row has linked 0
    // and only the tournament's own rows are read. ORDER BY j.id makes the first row seen for each
    // tournament its earliest buy-in.
    db::Query q = connection.select(
        QStringLiteral("WITH flight AS (SELECT flight_id FROM tournament WHERE id = ? AND flight_id <> 0) "
                       "SELECT j.tournament_id, t.event_name, j.table_name, j.seat, "
                       "CASE WHEN t.flight_id IN (SELECT flight_id FROM flight) THEN 1 ELSE 0 END AS linked "
                       "FROM transactions j LEFT JOIN tournament t ON t.id = j.tournament_id "
                       "WHERE j.player_id = ? AND j.type = ? "
                       "AND (j.tournament_id = ? OR t.flight_id IN (SELECT flight_id FROM flight)) ORDER BY j.id"),
        {tournamentId, playerId, journal::Receipt().stored, tournamentId});
    std::optional<QString> sameEvent;
    std::map<qint64, QString> linked;  // the first buy-in of each tournament of the flight
    while (q.next()) {
        const qint64 event = q.integer(QStringLiteral("tournament_id"));
        // Example: tournament 7 is in flight 3, and the player bought into 9 (flight 3) and then
        // 7. The rows come 9, then 7. sameEvent takes the row for 7, and linked keeps both 9 and 7
        // with their event names.
        if (event == tournamentId && !sameEvent)
            sameEvent = alreadySeated + u'\n' + seatOfEntry(q);
        // A flighted tournament's own rows are also linked, so an earlier buy-in in it gives two
        // findings: one without and one with the event name.
        if (q.integer(QStringLiteral("linked")) == 1 && !linked.contains(event))
            linked[event] = alreadySeated + u'\n' + q.text(QStringLiteral("event_name")) + u'\n' + seatOfEntry(q);
    }
    QStringList findings;
    if (sameEvent)
        findings << *sameEvent;
    // std::map iterates in tournament id order, not in the order the buy-ins were written.
    for (const auto &[event, finding] : linked)
        findings << finding;
    return findings;
}

// The table of an automatic tournament choice: one of the tables with room that have the fewest
// used seats, each equally likely in the order of their ids; none when no table has room. The
// counts go through the tables' tournament index; only the chosen row is read whole.
std::optional<TableRow> pickTable(db::Connection &connection, qint64 tournamentId)
{
    // A null no_seats_used counts as 0 both in the room test and in the grouping.
    const db::Condition withRoom{QStringLiteral("tournament_id = ? AND COALESCE(no_seats_used, 0) < no_of_players"),
                                 {tournamentId}};
    // Groups the tables with room by used count and keeps the lowest group, giving that count and
    // how many tables share it.
    db::Query fewest = connection.select(QStringLiteral("SELECT COALESCE(no_seats_used, 0) AS used, count(*) AS tables "
                                                        "FROM tables WHERE %1 GROUP BY COALESCE(no_seats_used, 0) "
                                                        "ORDER BY used LIMIT 1")
                                             .arg(withRoom.sql),
                                         withRoom.params);
    if (!fewest.next())
        return std::nullopt;
    const qint64 used = fewest.integer(QStringLiteral("used"));
    const qint64 candidates = fewest.integer(QStringLiteral("tables"));
    // Scales a draw to an offset in 0..candidates-1, with qMin keeping it inside the group.
    // Example: used counts 3, 2, 2 and 5 give used 2 and candidates 2; a draw of 0.7 gives pick 1,
    // the second of the two tables by id.
    const auto pick = qMin(static_cast<qint64>(mMain::Random().generateDouble() * candidates), candidates - 1);
    db::Query chosen = connection.select(
        QStringLiteral("SELECT * FROM tables WHERE %1 AND COALESCE(no_seats_used, 0) = ? ORDER BY id LIMIT 1 OFFSET ?")
            .arg(withRoom.sql),
        withRoom.params + QVariantList{used, pick});
    if (!chosen.next())
        return std::nullopt;
    return TableFrom(chosen);
}

// One sale inside its write session.
class BuyInWriter {
public:
    BuyInWriter(WriteSession &session, const BuyInSale &sale)
        : m_session(session), m_c(session.connection()), m_sale(sale)
    {
    }

    // The order matters. checkEvent sets m_duplicatesAllowed for checkEntries, and it refuses a
    // missing tournament before chooseSeat and countsAgree dereference it. The first refusal is
    // returned as it stands, and write runs only when every check passes.
    Step run()
    {
        readRows();
        for (auto check : {&BuyInWriter::checkEvent, &BuyInWriter::checkPlayer, &BuyInWriter::checkEntries,
                           &BuyInWriter::checkQualifier, &BuyInWriter::chooseSeat}) {
            if (std::optional<Refusal<BuyInRefusal>> refused = (this->*check)())
                return *refused;
        }
        return write();
    }

private:
    using Check = std::optional<Refusal<BuyInRefusal>>;

    // The event's row with the player's points balance and whether the qualifier is used, in one
    // read (so the qualifier's mark is read here, not through its unit); a player or qualifier no
    // longer there reads Null.
    void readRows()
    {
        // The table name and the id bound both follow the sale type. A qualifierId of 0 also reads
        // Null, which leaves m_qualifierFree false. When the event row is gone, nothing is set and
        // checkEvent refuses before any other check reads these members.
        const QString event = m_sale.isSingleTableSale() ? QStringLiteral("tables") : QStringLiteral("tournament");
        db::Query q = m_c.select(QStringLiteral("SELECT %1.*, "
                                                "(SELECT COALESCE(fpp_points, 0) FROM players WHERE id = ?) AS sale_fpp_points, "
                                                "(SELECT CASE WHEN used THEN 1 ELSE 0 END FROM qualifiers WHERE id = ?) "
                                                "AS sale_qualifier_used FROM %1 WHERE id = ?")
                                     .arg(db::Identifier(event)),
                                 {m_sale.playerId, m_sale.qualifierId,
                                  m_sale.isSingleTableSale() ? m_sale.singleTableId : m_sale.tournamentId});
        if (!q.next())
            return;
        if (m_sale.isSingleTableSale())
            m_table = TableFrom(q);
        else
            m_tournament = TournamentFrom(q);
        // COALESCE makes an existing player without points read 0, so only a missing player leaves
        // m_fppBalance empty.
        if (!q.isNull(QStringLiteral("sale_fpp_points")))
            m_fppBalance = q.integer(QStringLiteral("sale_fpp_points"));
        m_qualifierFree = !q.isNull(QStringLiteral("sale_qualifier_used")) &&
                          q.integer(QStringLiteral("sale_qualifier_used")) == 0;
    }

    Check checkEvent()
    {
        if (m_sale.isSingleTableSale()) {
            // A table that is no longer single, or whose singleStart is set, is refused like a
            // closed one.
            if (!m_table || !m_table->single || m_table->singleStart)
                return refusal(BuyInRefusal::EventClosed, QStringLiteral("This game has been closed."));
            // The duplicates rule is taken from the reread row, not from the sale.
            m_duplicatesAllowed = m_table->singleDuplicate;
            return {};
        }
        if (!m_tournament || m_tournament->closed)
            return refusal(BuyInRefusal::EventClosed, QStringLiteral("This tournament has been closed."));
        m_duplicatesAllowed = m_tournament->duplicate;
        return {};
    }

    Check checkPlayer()
    {
        // Refused first, so the points test below can dereference the balance.
        if (!m_fppBalance)
            return refusal(BuyInRefusal::PlayerGone, QStringLiteral("This player is no longer in the register."));
        // ComputeFpp gives a points payment as a negative count, so its negation is the cost.
        // Example: entryCost 50 at fppValue 0.5 costs 100 points and is refused for a balance
        // below 100.
        if (m_sale.payWithPoints && (m_sale.fppValue <= Currency() || *m_fppBalance < -ComputeFpp(m_sale).points))
            return refusal(BuyInRefusal::PointsShort,
                           QStringLiteral("The player does not have enough Frequent Player Points for this entry."));
        return {};
    }

    // The questions the cashier answered before the lock are not asked again; without duplicates
    // an entry written meanwhile on another workstation refuses the sale.
    Check checkEntries()
    {
        if (m_duplicatesAllowed)
            return {};
        const QStringList findings = EntryFindings(m_c, m_sale);
        // Only the first finding refuses; EntryFindings is the same read the desk makes, now done
        // inside the session.
        if (!findings.isEmpty())
            return refusal(BuyInRefusal::AlreadyEntered, findings.first());
        return {};
    }

    Check checkQualifier()
    {
        // An unknown qualifier id reads Null in readRows and so counts as used.
        if (m_sale.qualifierId > 0 && !m_qualifierFree)
            return refusal(BuyInRefusal::QualifierUsed, QStringLiteral("This qualifier has already been used."));
        return {};
    }

    Check chooseSeat()
    {
        // A seat the cashier picked replaces the automatic choice for both sale types.
        if (m_sale.chosenTableId > 0)
            return checkChosenSeat();
        if (!m_sale.isSingleTableSale()) {
            // m_tournament is set here because checkEvent refused a missing one.
            m_table = pickTable(m_c, m_sale.tournamentId);
            // The seat writers keep the counts; a count that says no room, or that the chosen
            // table's seats contradict, is recounted before the choice is trusted.
            if (!m_table || !countsAgree(*m_table)) {
                // After the recount the pick runs once more; if it is still empty, the sale is
                // refused as having no seat left.
                ResyncSeatsUsed(m_session, m_sale.tournamentId, m_tournament->seatsPerTable);
                m_table = pickTable(m_c, m_sale.tournamentId);
            }
            if (!m_table)
                return refusal(BuyInRefusal::LastSeatSold, QStringLiteral("Last seat has just been sold!"));
        } else if (m_table->isFull() || !m_table->hasRoom()) {
            return refusal(BuyInRefusal::LastSeatSold, QStringLiteral("Last seat has just been sold!"));
        }
        // For a single table, m_table is still the row from readRows; on both paths a vacant seat
        // is then drawn on it.
        m_seat = PickVacantSeat(*m_table);
        // 0 means no seat was vacant even though the stored count showed room.
        if (m_seat == 0)
            return refusal(BuyInRefusal::NoSeat, QStringLiteral("Could not allocate a seat! Please try again."));
        return {};
    }

    // A tournament table's stored count is the one its seats give.
    bool countsAgree(const TableRow &table) const
    {
        // A mismatch means the stored count has drifted from the table's seat slots.
        return table.seatsUsed() == CountUsedSeats(table, m_tournament->seatsPerTable);
    }

    // A picked seat must still be vacant by the full rule and one of its table's seats.
    Check checkChosenSeat()
    {
        // Replaces any row read by readRows, so a single-table sale is seated at the picked table.
        m_table = ReadTable(m_c, m_sale.chosenTableId);
        m_seat = m_sale.chosenSeat;
        // Single-table rows carry tournament id 0, so the picked table must belong to the same
        // kind of event as the sale.
        const qint64 event = m_sale.isSingleTableSale() ? 0 : m_sale.tournamentId;
        // The seat must lie within 1..min(noOfPlayers, MaxSeats) before seat() is read.
        const bool vacant = m_table && m_table->tournamentId == event && m_seat >= 1 &&
                            m_seat <= qMin(m_table->noOfPlayers, MaxSeats) && m_table->seat(m_seat).isVacant();
        if (!vacant)
            return refusal(BuyInRefusal::SeatTaken, QStringLiteral("Seat has just been sold! Please try again."));
        // Only the stale count is corrected here; the picked seat is kept.
        if (!m_sale.isSingleTableSale() && !countsAgree(*m_table))
            ResyncSeatsUsed(m_session, m_sale.tournamentId, m_tournament->seatsPerTable);
        return {};
    }

    Step write()
    {
        // The slip is built from the checked rows before SellEntry, then gets the receipt number
        // and balance that SellEntry returns.
        SoldBuyIn sold = soldFromRows();
        EntryBooking booking;
        booking.tournament = m_tournament ? &*m_tournament : nullptr;
        // m_table is set on every path that reaches write, because chooseSeat refuses without a
        // table.
        booking.table = &*m_table;
        booking.seat = m_seat;
        const std::variant<SoldEntry, EntryRefusal> entry = SellEntry(m_session, m_sale, booking);
        // Both EntryWriter refusals map onto the sale's own reasons and texts.
        if (const auto *refused = std::get_if<EntryRefusal>(&entry))
            return *refused == EntryRefusal::SeatTaken
                       ? refusal(BuyInRefusal::SeatTaken, QStringLiteral("Seat has just been sold! Please try again."))
                       : refusal(BuyInRefusal::PlayerGone, QStringLiteral("This player is no longer in the register."));
        sold.receiptNo = std::get<SoldEntry>(entry).receiptNo;
        sold.fppBalance = std::get<SoldEntry>(entry).fppBalance;
        return sold;
    }

    SoldBuyIn soldFromRows() const
    {
        SoldBuyIn sold;
        sold.seatNo = m_seat;
        sold.tableId = m_table->id;
        sold.tableName = m_table->name;
        sold.singleSale = m_sale.isSingleTableSale();
        sold.manualSeating = m_sale.chosenTableId > 0;
        sold.entryCost = m_sale.entryCost;
        // A zero sale amount, which includes every points payment, sets the row fees to zero.
        const bool free = m_sale.saleAmount().isZero();
        if (sold.singleSale) {
            sold.eventName = QStringLiteral("SIT-&-GO");
            sold.eventDate = m_table->date;
            sold.eventTime = m_table->time;
            sold.rowAdminFee = free ? Currency() : m_table->singleAdminFee;
            sold.rowOtherFee = free ? Currency() : m_table->singleOtherFee;
        } else {
            sold.slipWanted = m_tournament->printReceipt;
            sold.eventName = m_tournament->eventName;
            sold.venue = m_tournament->venue;
            sold.eventDate = m_tournament->date;
            sold.eventTime = m_tournament->time;
            sold.rowAdminFee = free ? Currency() : m_tournament->adminFee;
            sold.rowOtherFee = free ? Currency() : m_tournament->otherFee;
        }
        sold.paidWithPoints = m_sale.payWithPoints;
        // Stored as a positive count: ComputeFpp's negative points, negated.
        sold.fppPointsPaid = m_sale.payWithPoints ? -ComputeFpp(m_sale).points : 0;
        sold.playerName = m_sale.playerName;
        sold.playerNumber = m_sale.playerNumber;
        return sold;
    }

    WriteSession &m_session;
    db::Connection &m_c;
    const BuyInSale &m_sale;
    // Set by readRows only for a tournament sale.
    std::optional<TournamentRecord> m_tournament;
    // For a single sale, read by readRows; otherwise set by chooseSeat or checkChosenSeat.
    std::optional<TableRow> m_table;
    std::optional<qint64> m_fppBalance;  // none: the player is gone
    // True only when the qualifier row exists and is not marked used.
    bool m_qualifierFree = false;
    bool m_duplicatesAllowed = false;
    // 0 until chooseSeat or checkChosenSeat sets it.
    int m_seat = 0;
};

// One entry's rows, on what the sale or the import has checked.
class EntryWriter {
public:
    EntryWriter(WriteSession &session, const BuyInSale &sale, const EntryBooking &booking)
        : m_session(session), m_c(session.connection()), m_sale(sale), m_booking(booking), m_t(booking.tournament),
          m_table(*booking.table), m_fpp(ComputeFpp(sale))
    {
    }

    std::variant<SoldEntry, EntryRefusal> run()
    {
        SoldEntry sold;
        // The receipt number is drawn before the seat because the seat slot records it.
        sold.receiptNo = m_session.nextReceiptNumber();
        if (!TakeSeat(m_session, m_table.id, m_booking.seat,
                      {m_sale.playerId, m_sale.playerName, sold.receiptNo, m_sale.playerNumber}))
            return EntryRefusal::SeatTaken;
        // Must run before the journal row, which records the balance this returns.
        const std::optional<qint64> balance = updatePlayer();
        if (!balance)
            return EntryRefusal::PlayerGone;
        sold.fppBalance = *balance;
        // Only tournament entries add to tournament totals.
        if (m_t)
            AddTournamentTotals(m_session, m_t->id, {m_sale.saleAmount(), true});
        InsertJournalEntry(m_session, entry(sold));
        if (m_sale.qualifierId > 0)
            MarkQualifierUsed(m_session, m_sale.qualifierId, true);
        if (m_booking.postToDrawer)
            AddToBanking(m_session, m_sale.saleAmount());
        return sold;
    }

private:
    // Answers the balance after the sale, none when the player is gone. A single table gives no points.
    std::optional<qint64> updatePlayer()
    {
        EntryTotals totals{m_sale.saleAmount(), std::nullopt, m_fpp.points};
        // A tournament entry takes the tournament row's points.
        if (m_t)
            totals.points = static_cast<double>(m_t->points);
        // The totals are keyed by the tournament id for a tournament entry, otherwise by the table
        // id, and dated today.
        return AddEntryTotals(m_session, m_sale.playerId, totals,
                              {m_t != nullptr, m_t ? m_t->id : m_table.id, Now().date(), m_sale.entryCost});
    }

    JournalEntry entry(const SoldEntry &sold) const
    {
        const bool free = m_sale.saleAmount().isZero();
        JournalEntry e;
        e.type = &journal::Receipt();
        e.receiptNo = sold.receiptNo;
        if (m_t) {
            e.event = {m_t->id, m_t->eventName, m_t->date, m_t->time, 0, m_sale.venueName, m_t->pointstype};
            e.money = {m_sale.saleAmount(), free ? Currency() : m_t->adminFee, free ? Currency() : m_t->otherFee};
            e.points.points = static_cast<double>(m_t->points);
        } else {
            // A single-table row is written with event id 0, which the single-table checks in this
            // file read back.
            e.event = {0, QStringLiteral("SIT-&-GO"), m_table.date, m_table.time, 0, m_sale.venueName, std::nullopt};
            e.money = {m_sale.saleAmount(), free ? Currency() : m_table.singleAdminFee,
                       free ? Currency() : m_table.singleOtherFee};
            e.points.points = m_table.points;
        }
        e.seat = {m_table.id, m_table.name, m_booking.seat};
        e.player = {m_sale.playerId, m_sale.playerName, m_sale.playerNumber};
        e.staff = m_sale.actor;
        // The points the sale adds to the player, so that a cancellation takes back what was given.
        e.points.fpp = m_fpp.points;
        // The money value of earned points; zero for a points payment.
        e.points.fppFee = m_fpp.fee;
        e.points.balance = sold.fppBalance;
        e.qualifierId = m_sale.qualifierId;
        e.paymentType = m_sale.paymentType;
        // A tournament entry booked on the event day takes the tournament's date and time instead
        // of the current moment.
        if (m_booking.onEventDay && m_t)
            e.writtenAt = JournalEntry::Moment{m_t->date, m_t->time};
        return e;
    }

    WriteSession &m_session;
    db::Connection &m_c;
    const BuyInSale &m_sale;
    const EntryBooking &m_booking;
    // Null for a single-table entry; both this and m_table point at objects the caller's booking
    // holds.
    const TournamentRecord *m_t;
    const TableRow &m_table;
    // Computed once in the constructor and shared by updatePlayer and the journal row.
    FppOutcome m_fpp;
};

}  // namespace

std::variant<SoldEntry, EntryRefusal> SellEntry(WriteSession &session, const BuyInSale &sale, const EntryBooking &booking)
{
    return EntryWriter(session, sale, booking).run();
}

int PickVacantSeat(const TableRow &table)
{
    // Clamping noOfPlayers into 0..MaxSeats keeps a negative or oversized count from reaching seat
    // numbers beyond the table.
    const int seats = qBound(0, table.noOfPlayers, MaxSeats);
    for (int draw = 0; draw < seats; ++draw) {
        // Maps a draw in [0,1) to 1..seats. Example: with 9 seats, a draw of 0.95 gives 1 + 8 =
        // seat 9.
        const int seat = 1 + static_cast<int>(mMain::Random().generateDouble() * seats);
        if (table.seat(seat).isVacant())
            return seat;
    }
    // The scan catches a vacant seat the draws missed, so 0 is returned only when no seat is
    // vacant.
    for (int seat = 1; seat <= seats; ++seat) {
        if (table.seat(seat).isVacant())
            return seat;
    }
    return 0;
}

void FillBuyInSettings(BuyInSale &sale)
{
    sale.actor = mMain::LoggedInActor();
    sale.venueName = mMain::VenueName;
    sale.useFpp = mMain::UseFpp;
    sale.fppPercent = mMain::FppPercent;
    sale.fppValue = mMain::FppValue;
    sale.stopSingleTableDuplicate = mMain::StopSingleTableDuplicate;
}

QString BuyInGuardMessage(bool eventChosen, qint64 playerId, bool eventListsEnabled)
{
    if (!eventChosen)
        return QStringLiteral("You need to select a game.");
    // A player id of 0 means no player was chosen.
    if (playerId == 0)
        return QStringLiteral("You need to select a player.");
    // SellBuyIn passes false here, so only the first two guards apply to it.
    if (eventListsEnabled)
        return QStringLiteral("You haven't selected what the player is paying.\n"
                              "ie. tournament buy-in, re-buy or single table buy-in.");
    return {};
}

QString CheckBuyInSeats(db::Connection &connection, const BuyInSale &sale)
{
    const QString noSeats = QStringLiteral("No seats are available");
    // A single table needs only its own row; a missing table reads as no seats.
    if (sale.isSingleTableSale()) {
        const std::optional<TableRow> table = ReadTable(connection, sale.singleTableId);
        return !table || table->isFull() ? noSeats : QString();
    }
    const TournamentRoom room = RoomInTournament(connection, sale.tournamentId);
    if (room == TournamentRoom::NoTables)
        return QStringLiteral("No tables have been setup for this tournament");
    // Any other room state is a full tournament, and the message adds any reserved seats.
    if (room == TournamentRoom::Room)
        return {};
    const int seatsPerTable = static_cast<int>(
        connection.scalar(QStringLiteral("SELECT seats_per_table FROM tournament WHERE id = ?"), {sale.tournamentId})
            .toLongLong());
    // A null or missing seats_per_table reads 0 through toLongLong.
    const int reserved = CountTournamentSeats(connection, sale.tournamentId, seatsPerTable).reserved;
    if (reserved > 0)
        return noSeats + QStringLiteral("\n\nThere are ") + Currency::fromWhole(reserved).format(QStringLiteral("##,##0")) +
               QStringLiteral(" seats reserved!");
    return noSeats;
}

QStringList EntryFindings(db::Connection &connection, const BuyInSale &sale)
{
    QStringList findings;
    // A walk-in returns an empty list before any read.
    if (sale.skipsEntryChecks())
        return findings;
    if (!sale.isSingleTableSale())
        return tournamentFindings(connection, sale.tournamentId, sale.playerId);
    // The earliest receipt at this single table on any day comes first, then the same-day rule
    // across all single tables.
    if (const auto entry = firstSingleTableEntry(connection, sale.singleTableId, sale.playerId))
        findings << alreadySeated + u'\n' + *entry;
    if (sale.stopSingleTableDuplicate && enteredSingleTableToday(connection, sale.playerId))
        findings << QStringLiteral("The player has already participated in a game today.");
    return findings;
}

QString EntryQuestion(const QString &finding)
{
    return finding + QStringLiteral("\n\nAccept and process this receipt anyway?");
}

bool PointsCover(qint64 balance, Currency price, Currency fppValue)
{
    // A zero or negative point value never covers a price.
    if (fppValue <= Currency())
        return false;
    // Compares balance times value per point with the price, in ticks; the 128-bit product cannot
    // overflow. Example: 100 points at 0.50 cover a price of 50 exactly.
    return static_cast<__int128>(balance) * fppValue.ticks() >= static_cast<__int128>(price.ticks());
}

FppOutcome ComputeFpp(const BuyInSale &sale)
{
    FppOutcome outcome;
    if (sale.payWithPoints) {
        // The cost in points is entryCost / fppValue rounded half to even, made negative because
        // it is paid. Example: 50 at 0.40 gives -125. A fppValue of 0 leaves 0 points.
        if (sale.fppValue > Currency())
            outcome.points = -DivideRounded(sale.entryCost.ticks(), sale.fppValue.ticks(), Rounding::HalfEven);
        return outcome;
    }
    const Currency amount = sale.saleAmount();
    // Earning needs a positive amount and points turned on, so a free entry earns nothing.
    if (amount > Currency() && sale.useFpp) {
        // amount × percent / 100, both four-decimal values, to whole points.
        outcome.points = DivideRounded(static_cast<__int128>(amount.ticks()) * sale.fppPercent.ticks(),
                                       static_cast<__int128>(100) * Currency::Scale * Currency::Scale, Rounding::HalfEven);
        // Example: 45 at 10 percent is 4.5, which half-even rounding makes 4; 55 gives 5.5, which
        // becomes 6. The fee is those points at fppValue each.
        outcome.fee = sale.fppValue * outcome.points;
    }
    return outcome;
}

BuyInResult SellBuyIn(const BuyInSale &sale)
{
    // Access is checked before RunWrite is called, so a refused actor never starts a write
    // session.
    if (auto refusal = RequireLevel(sale.actor, AccessLevel::Cashier, QStringLiteral("sell buy-ins")))
        return BuyInResult::refused(BuyInRefusal::NotAllowed, {*refusal});
    // eventListsEnabled is false here, so only the event and player guards can stop the sale.
    if (const QString guard = BuyInGuardMessage(sale.isSingleTableSale() || sale.tournamentId != 0, sale.playerId, false);
        !guard.isEmpty())
        return BuyInResult::refused(BuyInRefusal::Guard, {guard});
    // The whole BuyInWriter run happens inside RunWrite's session, and a refusal comes back as its
    // outcome.
    return RunWrite<SoldBuyIn, BuyInRefusal>([&sale](WriteSession &session) { return BuyInWriter(session, sale).run(); });
}

QString SeatAllocationMessage(const QString &playerName, const QString &tableName, int seatNo)
{
    return QStringLiteral("RECEIPT\nSeating Allocation\n\n") + playerName + QStringLiteral("\nTABLE: ") + tableName +
           QStringLiteral("    SEAT: ") + QString::number(seatNo);
}
