/*
 * Describes each kind of row the transactions table holds and moves those rows in and out. Each
 * kind is a JournalType built once inside its accessor, and the rest of the code tells kinds apart
 * by the accessor's address or by the stored type text. InsertJournalEntry turns a JournalEntry
 * into one row, or into a staff mark when it has no type, and hands the session a sentence about
 * any numbered receipt, built by ReceiptWords and its helpers. Reading goes the other way:
 * firstRow picks the earliest matching row and storedOf copies its columns into a StoredReceipt,
 * while ReadRebuysSold totals a tournament's rebuys and add-ons in one grouped query.
 */
#include "journal/journal.h"

#include "database/wallclock.h"
#include "database/writelock.h"

#include <array>
#include <cmath>

namespace journal {

namespace {

// Receipt, PlayerRebuy and PlayerAddon share these two texts, so a cancelled row's type alone does
// not tell which of the three it was.
const QString cancelledReceipt = QStringLiteral("Cancelled Receipt");
const QString cancelledReceiptDescription = QStringLiteral("Player Receipt - Cancelled");

}  // namespace

// What a cancellation takes back, type by type: the buy-in its seat, entry, totals and the
// refund; a player's rebuy or add-on the tournament's total and the refund; a chip count its seat
// and entry, the chips out of the total; a prize the player's totals and the places, the money
// back into the drawer.
const JournalType &Receipt()
{
    // Built on the first call and kept for the life of the program; the address of the returned
    // reference is what kindWords and ReceiptWords compare entries against.
    static const JournalType type{QStringLiteral("Receipt"), QStringLiteral("Player Cash Receipt"), cancelledReceipt,
                                  cancelledReceiptDescription,
                                  {.seat = true, .buyIn = true, .drawerSign = +1, .laterFirst = true}};
    return type;
}

const JournalType &PlayerRebuy()
{
    static const JournalType type{QStringLiteral("Player Rebuy"), QStringLiteral("Player Rebuy Receipt"),
                                  cancelledReceipt, cancelledReceiptDescription, {.drawerSign = +1}};
    return type;
}

const JournalType &PlayerAddon()
{
    static const JournalType type{QStringLiteral("Player Addon"), QStringLiteral("Player Addon Receipt"),
                                  cancelledReceipt, cancelledReceiptDescription, {.drawerSign = +1}};
    return type;
}

const JournalType &Rebuy()
{
    // The counted kinds, Rebuy and Addon, have no cancelled texts.
    static const JournalType type{QStringLiteral("Rebuy"), QStringLiteral("Rebuy Receipt"), {}, {}, {.drawerSign = +1}};
    return type;
}

const JournalType &Addon()
{
    static const JournalType type{QStringLiteral("Addon"), QStringLiteral("Addon Receipt"), {}, {}, {.drawerSign = +1}};
    return type;
}

const JournalType &ChipCount()
{
    static const JournalType type{QStringLiteral("Chip Count"), QStringLiteral("Player Chip Count"),
                                  QStringLiteral("Cancelled Chip Count"), QStringLiteral("Player Chip Count - Cancelled"),
                                  {.seat = true, .chips = true, .laterFirst = true}};
    return type;
}

const JournalType &Prize()
{
    static const JournalType type{QStringLiteral("Prize"), QStringLiteral("Player Cash Prize"),
                                  QStringLiteral("Cancelled Prize"), QStringLiteral("Player Prize - Cancelled"),
                                  {.prize = true, .drawerSign = -1}};
    return type;
}

const JournalType &Points()
{
    // Points has no cancelled texts and sets none of the effect flags.
    static const JournalType type{QStringLiteral("Points"), QStringLiteral("FPP from DataSync"), {}, {}, {}};
    return type;
}

}  // namespace journal

namespace {

// The lookups by stored text search only these eight, so a kind missing from this list is never
// found by JournalTypeOf or IsCancelledJournalType.
const std::array<const JournalType *, 8> &allTypes()
{
    static const std::array<const JournalType *, 8> types{
        &journal::Receipt(), &journal::PlayerRebuy(), &journal::PlayerAddon(), &journal::Rebuy(),
        &journal::Addon(),   &journal::ChipCount(),   &journal::Prize(),       &journal::Points()};
    return types;
}

// A whole number column; a fraction is rounded half to even.
qint64 wholeOf(const db::Query &row, const QString &column)
{
    return RoundHalfEven(row.number(column));
}

// A number column as plain digits, or the empty text when it holds nothing.
QString numberText(const db::Query &row, const QString &column)
{
    // Whole values print without a fraction: 1234.0 gives "1234", and 12.5 gives "12.5".
    if (row.isNull(column))
        return QString();
    const double value = row.number(column);
    return value == std::trunc(value) ? QString::number(static_cast<qint64>(value)) : QString::number(value);
}

StoredReceipt storedOf(const db::Query &row)
{
    StoredReceipt r;
    r.rowId = row.integer(QStringLiteral("id"));
    r.playerId = row.integer(QStringLiteral("player_id"));
    r.tableId = row.integer(QStringLiteral("table_id"));
    r.receiptNo = row.integer(QStringLiteral("transaction_no"));
    r.type = row.text(QStringLiteral("type"));
    r.tournamentId = row.integer(QStringLiteral("tournament_id"));
    r.eventName = row.text(QStringLiteral("event_name"));
    r.venue = row.text(QStringLiteral("venue_name"));
    r.eventDate = row.date(QStringLiteral("event_date"));
    r.eventTime = row.time(QStringLiteral("event_time"));
    r.tableName = row.text(QStringLiteral("table_name"));
    r.seatNo = static_cast<int>(row.integer(QStringLiteral("seat")));
    r.amount = row.money(QStringLiteral("amount"));
    r.adminFee = row.money(QStringLiteral("admin_fee"));
    r.otherFee = row.money(QStringLiteral("other_fee"));
    r.chipCount = wholeOf(row, QStringLiteral("chip_count"));
    r.fppPoints = row.integer(QStringLiteral("fpp_points"));
    const Currency freeroll = row.money(QStringLiteral("freeroll_used"));
    // freeroll_used holds money; its whole units, rounded half to even, become the balance.
    r.fppBalance = freeroll.toWholeRounded(Rounding::HalfEven);
    // A paid prize leaves freeroll_used empty: its points still print.
    r.prizePoints = wholeOf(row, QStringLiteral("points")) + r.fppBalance;
    r.place = row.integer(QStringLiteral("place"));
    r.playerName = row.text(QStringLiteral("player_name"));
    r.playerNumber = numberText(row, QStringLiteral("player_number"));
    r.staffName = row.text(QStringLiteral("staff_name"));
    return r;
}

std::optional<StoredReceipt> firstRow(db::Connection &connection, const db::Condition &where)
{
    // When several rows match, ORDER BY id with LIMIT 1 returns the earliest inserted one; the
    // condition's text is spliced in and its values are bound as parameters.
    db::Query q = connection.select(
        QStringLiteral("SELECT * FROM transactions WHERE ") + where.sql + QStringLiteral(" ORDER BY id LIMIT 1"), where.params);
    if (!q.next())
        return std::nullopt;
    return storedOf(q);
}

// The staff report's mark: the event name holds the mark's text.
db::Row markRow(const JournalEntry &e, const JournalEntry::Moment &at)
{
    // Only these five columns are set, so the mark has no type and no receipt number, and
    // InsertJournalEntry returns before noting any receipt.
    return db::Row()
        .set(QStringLiteral("event_name"), e.event.name)
        .set(QStringLiteral("date"), at.date)
        .set(QStringLiteral("time"), at.time)
        .set(QStringLiteral("staff_id"), e.staff.staffId)
        .set(QStringLiteral("staff_name"), e.staff.staffName);
}

// An absent value leaves the column out of the insert altogether instead of writing a null.
template <typename T>
void setPresent(db::Row &row, const char *column, const std::optional<T> &value)
{
    if (value)
        row.set(QString::fromLatin1(column), *value);
}

// "1 rebuy", "3 rebuys", "15,000 chips".
QString counted(qint64 count, const QString &noun)
{
    // Every count except exactly 1 takes the plural, so 0 gives "0 points".
    return Currency::fromWhole(count).format(QStringLiteral("###,##0")) + u' ' + noun +
           (count == 1 ? QString() : QStringLiteral("s"));
}

// The prize's money, its points, or both.
QString prizeWords(Currency amount, qint64 points)
{
    QStringList parts;
    // The money is named when it is not zero, and also when there are no points, so a prize with
    // neither still reads as its money; amount 0 with 5 points gives "a prize of 5 points".
    if (!amount.isZero() || points == 0)
        parts << WholeMoneyText(amount);
    if (points != 0)
        parts << counted(points, QStringLiteral("point"));
    return QStringLiteral("a prize of ") + parts.join(QStringLiteral(" and "));
}

// A row's kind and what its copy prints of it: the money in whole units, the chips or the points,
// and its player where it has one.
QString kindWords(const JournalEntry &e)
{
    using namespace journal;
    const QString money = WholeMoneyText(e.money.amount);
    const qint64 fpp = e.points.fpp.value_or(0);
    // The final else branch takes Points and any kind not listed; Rebuy and Addon never reach it,
    // because ReceiptWords words them itself.
    QString words;
    if (e.type == &Receipt())
        words = fpp < 0 ? QStringLiteral("a buy-in paid with ") + counted(-fpp, QStringLiteral("point"))
                        : QStringLiteral("a buy-in of ") + money;
    else if (e.type == &PlayerRebuy())
        words = QStringLiteral("a rebuy of ") + money;
    else if (e.type == &PlayerAddon())
        words = QStringLiteral("an add-on of ") + money;
    else if (e.type == &ChipCount())
        words = QStringLiteral("a chip count of ") + counted(RoundHalfEven(e.points.chipCount), QStringLiteral("chip"));
    else if (e.type == &Prize())
        words = prizeWords(e.money.amount, RoundHalfEven(e.points.points));
    else
        words = counted(fpp, QStringLiteral("point"));
    if (!e.player.name.isEmpty())
        words += QStringLiteral(" for ") + e.player.name;
    return words;
}

}  // namespace

QString ReceiptWords(const JournalEntry &e)
{
    using namespace journal;
    const QString receipt = QStringLiteral("receipt ") + QString::number(e.receiptNo);
    // For a counted row the table column holds the count, so a Rebuy entry with tableId 3 ends its
    // words with "(the 3 rebuys)".
    const bool rebuys = e.type == &Rebuy();
    if (!rebuys && e.type != &Addon())
        return receipt + QStringLiteral(" as ") + kindWords(e);
    // The copy of a counted row shows neither its kind, nor its count, nor a player: its money
    // line, charged as the bulk slip charged it, is what the cashier can find.
    return receipt + QStringLiteral(", which Reprint Receipt prints as \"Entry Cost: ") +
           ChargedMoneyText(e.money.amount) + QStringLiteral("\" with no player (the ") +
           counted(e.seat.tableId, rebuys ? QStringLiteral("rebuy") : QStringLiteral("add-on")) + u')';
}

const QStringList &TakingsTypes()
{
    // The five kinds that bring money in; chip counts, prizes, points and every cancelled kind are
    // left out.
    static const QStringList types{journal::Receipt().stored, journal::PlayerRebuy().stored,
                                   journal::PlayerAddon().stored, journal::Rebuy().stored, journal::Addon().stored};
    return types;
}

db::Condition TypeIn(const QStringList &types)
{
    // One placeholder per type, with the types appended as parameters in the same order: two types
    // give "type IN (?,?)".
    db::Condition rows{QStringLiteral("type IN (%1)").arg(QStringList(types.size(), QStringLiteral("?")).join(u','))};
    for (const QString &type : types)
        rows.params << type;
    return rows;
}

RebuysSold ReadRebuysSold(db::Connection &connection, qint64 tournamentId)
{
    using namespace journal;
    // Placeholders are bound by position: the CASE's two counted types first, then the tournament,
    // then the IN list, which is the order the parameter list is joined in below.
    const db::Condition rows =
        TypeIn({PlayerRebuy().stored, PlayerAddon().stored, Rebuy().stored, Addon().stored});
    // The counted rows hold their count where a player's row holds its table.
    db::Query q = connection.select(
        QStringLiteral("SELECT type, CAST(SUM(CASE WHEN type IN (?, ?) THEN COALESCE(table_id, 0) ELSE 1 END) AS BIGINT) "
                       "AS sold, CAST(COALESCE(SUM(amount), 0) AS BIGINT) AS money FROM transactions "
                       "WHERE tournament_id = ? AND %1 GROUP BY type")
            .arg(rows.sql),
        QVariantList{Rebuy().stored, Addon().stored, tournamentId} + rows.params);
    // Each grouped type adds into one pair of totals: two Player Rebuy rows and a Rebuy row with
    // table_id 5 give 7 rebuys, and a counted row with an empty table_id counts 0.
    RebuysSold sold;
    while (q.next()) {
        const QString type = q.text(QStringLiteral("type"));
        const bool rebuys = type == PlayerRebuy().stored || type == Rebuy().stored;
        (rebuys ? sold.rebuys : sold.addons) += static_cast<int>(q.integer(QStringLiteral("sold")));
        (rebuys ? sold.rebuyMoney : sold.addonMoney) += q.money(QStringLiteral("money"));
    }
    return sold;
}

const JournalType *JournalTypeOf(const QString &stored)
{
    // The cancelled texts are not the stored text of any kind, so they give nullptr here.
    for (const JournalType *type : allTypes())
        if (type->stored == stored)
            return type;
    return nullptr;
}

bool IsCancelledJournalType(const QString &stored)
{
    // The three kinds sharing the cancelled receipt texts all match the same text; the first match
    // is enough.
    for (const JournalType *type : allTypes())
        if (type->isCancellable() && type->cancelled == stored)
            return true;
    return false;
}

qint64 InsertJournalEntry(WriteSession &session, const JournalEntry &e)
{
    db::Connection &c = session.connection();
    // The clock is read even when writtenAt supplies the moment.
    const QDateTime now = Now();
    const JournalEntry::Moment at = e.writtenAt.value_or(JournalEntry::Moment{now.date(), now.time()});
    // An entry without a type is written as a staff mark and returns before any receipt is noted.
    if (!e.type)
        return c.insert(QStringLiteral("transactions"), markRow(e, at));
    db::Row row;
    row.set(QStringLiteral("transaction_no"), e.receiptNo)
        .set(QStringLiteral("type"), e.type->stored)
        .set(QStringLiteral("description"), e.type->description)
        .set(QStringLiteral("date"), at.date)
        .set(QStringLiteral("time"), at.time)
        .set(QStringLiteral("tournament_id"), e.event.tournamentId)
        .set(QStringLiteral("event_name"), e.event.name)
        .set(QStringLiteral("event_date"), e.event.date)
        .set(QStringLiteral("event_time"), e.event.time)
        .set(QStringLiteral("venue_id"), e.event.venueId)
        .set(QStringLiteral("venue_name"), e.event.venueName)
        .set(QStringLiteral("table_id"), e.seat.tableId)
        .set(QStringLiteral("table_name"), e.seat.tableName)
        .set(QStringLiteral("seat"), e.seat.seat)
        .set(QStringLiteral("player_id"), e.player.id)
        .set(QStringLiteral("player_name"), e.player.name)
        .set(QStringLiteral("player_number"), LeadingNumber(e.player.number))
        .set(QStringLiteral("staff_id"), e.staff.staffId)
        .set(QStringLiteral("staff_name"), e.staff.staffName)
        .set(QStringLiteral("amount"), e.money.amount)
        .set(QStringLiteral("admin_fee"), e.money.adminFee)
        .set(QStringLiteral("other_fee"), e.money.otherFee)
        .set(QStringLiteral("place"), e.points.place)
        .set(QStringLiteral("points"), e.points.points)
        .set(QStringLiteral("chip_count"), e.points.chipCount);
    // Optional columns are written only when set; fpp_fee goes in only alongside fpp_points, and
    // the balance is stored as money in freeroll_used.
    setPresent(row, "pointstype", e.event.pointsType);
    if (e.points.fpp)
        row.set(QStringLiteral("fpp_points"), *e.points.fpp).set(QStringLiteral("fpp_fee"), e.points.fppFee);
    if (e.points.balance)
        row.set(QStringLiteral("freeroll_used"), Currency::fromWhole(*e.points.balance));
    setPresent(row, "qualifier_id", e.qualifierId);
    setPresent(row, "payment_type", e.paymentType);
    const qint64 id = c.insert(QStringLiteral("transactions"), row);
    // A receipt number of 0 writes the row but tells the session nothing.
    if (e.receiptNo != 0)
        session.noteReceiptWritten({e.receiptNo, ReceiptWords(e)});
    return id;
}

std::optional<StoredReceipt> ReadStoredReceipt(db::Connection &connection, qint64 receiptNo)
{
    return firstRow(connection, {QStringLiteral("transaction_no = ?"), {receiptNo}});
}

std::optional<StoredReceipt> ReadStoredRow(db::Connection &connection, qint64 rowId)
{
    return firstRow(connection, {QStringLiteral("id = ?"), {rowId}});
}

bool StoredReceipt::isPrize() const
{
    // A cancelled prize counts as a prize as well.
    return type == journal::Prize().stored || type == journal::Prize().cancelled;
}

bool StoredReceipt::isBulk() const
{
    // Only the counted kinds; Player Rebuy and Player Addon rows are not bulk.
    return type == journal::Rebuy().stored || type == journal::Addon().stored;
}

qint32 CountTransactions()
{
    // Every row is counted, marks and cancelled rows included, on the read connection, and the
    // count is narrowed to 32 bits.
    db::Connection &connection = db::ReadConnection();
    return static_cast<qint32>(connection.scalar(QStringLiteral("SELECT count(*) FROM transactions")).toLongLong());
}
