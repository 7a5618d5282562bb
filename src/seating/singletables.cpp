/*
 * Carries out the single-table commands and queries: listing a gaming day's single tables,
 * checking a new table's fields, adding a table or a seat, closing or reopening a table, and
 * deleting an empty one. Each command first passes refuseWithout and then does its reads and
 * writes inside one RunWrite session. Each UPDATE or DELETE repeats in its WHERE the conditions
 * the command depends on, so a row that changed in the meantime gives a refusal instead of a stale
 * write. A refusal travels as a Refused pair, a SingleTableRefusal reason plus message lines, and
 * becomes a WriteOutcome either through refusedOutcome or by being returned from a session lambda.
 */
#include "seating/singletables.h"

#include "database/wallclock.h"
#include "seating/feesquaring.h"

namespace {

using Refused = Refusal<SingleTableRefusal>;

// The one message for a table that is missing or is not a single table; gone() pairs it with the
// Gone reason.
const QString NotFound = QStringLiteral("Cannot edit the selected table.");

// The single-table commands are the director's, as the menus that reach them are.
std::optional<Refused> refuseWithout(const Actor &actor, const char *what)
{
    // A result from RequireLevel means the actor is below Supervisor; its message becomes the only
    // refusal line, tagged NotAllowed.
    if (auto refusal = RequireLevel(actor, AccessLevel::Supervisor, QString::fromLatin1(what)))
        return Refused{SingleTableRefusal::NotAllowed, {*refusal}};
    return std::nullopt;
}

// Rewraps a refusal for a command's own outcome type, so each command can return early with the
// same reason and lines before any write session starts.
template <typename Value>
WriteOutcome<Value, SingleTableRefusal> refusedOutcome(const Refused &refused)
{
    return WriteOutcome<Value, SingleTableRefusal>::refused(refused.reason, refused.lines);
}

Refused gone()
{
    return {SingleTableRefusal::Gone, {NotFound}};
}

// The single table read in the session, or why a command cannot go on with it.
std::variant<TableRow, Refused> singleTable(db::Connection &connection, qint64 tableId)
{
    // A row that exists but belongs to a tournament (single false) is also refused as Gone, so
    // these commands never act on tournament tables.
    std::optional<TableRow> table = ReadTable(connection, tableId);
    if (!table || !table->single)
        return gone();
    return *table;
}

// Both conditions together.
db::Condition both(const db::Condition &first, const db::Condition &second)
{
    // The sql strings are joined as given, with no parentheses added, so each part must read
    // correctly as one operand of AND; the parameters follow in the order their placeholders
    // appear.
    return {QStringLiteral("%1 AND %2").arg(first.sql, second.sql), first.params + second.params};
}

}  // namespace

QList<SingleTableLine> ListedSingleTables(db::Connection &connection, const QString &systemStyle,
                                          const QDateTime &now)
{
    // Both branches filter by the gaming day of now, not by its calendar date.
    const QDate gamingDay = GamingDayOf(now);
    // In the INTSLOTS style only open tables (single_start false) dated from the gaming day on are
    // listed; any other style lists the gaming day's tables whether open or closed.
    const db::Condition listed = systemStyle == QLatin1String("INTSLOTS")
                                     ? both(SlotsStyleSingleTables(gamingDay), {QStringLiteral("single_start = ?"), {false}})
                                     : SingleTablesOfGamingDay(gamingDay);
    // The limit value is appended after the condition's parameters because its placeholder comes
    // last; id DESC breaks ties between tables of the same date and time.
    db::Query q = connection.select(QStringLiteral("SELECT id, name, date, time, single_buy_in, single_start FROM tables "
                                                   "WHERE %1 ORDER BY date DESC, time, id DESC LIMIT ?")
                                        .arg(listed.sql),
                                    listed.params + QVariantList{MaxListedSingleTables});
    QList<SingleTableLine> lines;
    while (q.next())
        lines.append({q.integer(QStringLiteral("id")), q.text(QStringLiteral("name")), q.date(QStringLiteral("date")),
                      q.time(QStringLiteral("time")), q.money(QStringLiteral("single_buy_in")),
                      q.boolean(QStringLiteral("single_start"))});
    return lines;
}

QList<TableRow> SingleTablesOfDay(db::Connection &connection, QDate gamingDay, bool withClosed)
{
    db::Condition tables = SingleTablesOfGamingDay(gamingDay);
    // Without withClosed only tables still open (single_start false) are kept; the date, time, id
    // order comes from ReadTables with ByStart.
    if (!withClosed)
        tables = both(tables, {QStringLiteral("single_start = ?"), {false}});
    return ReadTables(connection, tables, TableOrder::ByStart);
}

bool OpenSingleTableNamed(db::Connection &connection, const QString &name, QDate gamingDay)
{
    // Matches the name exactly as given, untrimmed; a closed table with the same name does not
    // count.
    const db::Condition named =
        both(SingleTablesOfGamingDay(gamingDay), {QStringLiteral("name = ? AND single_start = ?"), {name, false}});
    // An invalid scalar means no row was found, so its validity alone answers the question.
    return connection.scalar(QStringLiteral("SELECT 1 FROM tables WHERE %1 LIMIT 1").arg(named.sql), named.params)
        .isValid();
}

QStringList SingleTableProblems(const NewSingleTable &table)
{
    QStringList problems;
    // A name made only of blanks counts as none, matching the trimming that AddSingleTable applies
    // before storing.
    if (table.name.trimmed().isEmpty())
        problems << QStringLiteral("- No name/number has been entered");
    // Compared in whole units rounded half to even: an entry of 10.50 rounds to 10 and fees of
    // 4.60 plus 5.90 (10.50) also round to 10, so no problem is reported; fees of 11.00 would be
    // reported. An entry cost of 0 or less skips the check.
    const qint64 entryCost = table.entryCost.toWholeRounded(Rounding::HalfEven);
    const qint64 fees = (table.adminFee + table.otherFee).toWholeRounded(Rounding::HalfEven);
    if (entryCost > 0 && entryCost < fees)
        problems << QStringLiteral("- Admin fee plus Other cannot be greater than entry cost");
    if (table.seats <= 0)
        problems << QStringLiteral("- No seats have been entered");
    if (table.seats > MaxSeats)
        problems << QStringLiteral("- Number of seats is greater than 12");
    // Every problem is collected instead of stopping at the first, so the user sees them all at
    // once.
    return problems;
}

WriteOutcome<qint64, SingleTableRefusal> AddSingleTable(const Actor &actor, const NewSingleTable &table)
{
    using Outcome = WriteOutcome<qint64, SingleTableRefusal>;
    if (auto refused = refuseWithout(actor, "add tables"))
        return refusedOutcome<qint64>(*refused);
    // Access is checked before the fields, so a caller below Supervisor gets NotAllowed even when
    // the fields are bad.
    if (const QStringList problems = SingleTableProblems(table); !problems.isEmpty())
        return Outcome::refused(SingleTableRefusal::Invalid, problems);
    TableRow row;
    row.name = table.name.trimmed();
    // Tournament id 0 and the fixed event name mark the row as a single table, together with
    // single = true.
    row.tournamentId = 0;
    row.eventName = SingleTableEvent;
    row.date = table.date;
    // Rebuilt from hour, minute and second, so any milliseconds in the entered time are dropped.
    row.time = QTime(table.time.hour(), table.time.minute(), table.time.second());
    row.single = true;
    row.singleBuyIn = table.entryCost;
    row.singleAdminFee = table.adminFee;
    row.singleOtherFee = table.otherFee;
    row.singleDuplicate = table.allowDuplicates;
    row.noOfPlayers = table.seats;
    // InsertTable clears every slot, stores single_start false and answers the new id, which
    // becomes the outcome's value.
    return RunWrite<qint64, SingleTableRefusal>(
        [&row](WriteSession &session) -> WriteStep<qint64, SingleTableRefusal> {
            return InsertTable(session, row);
        });
}

WriteOutcome<Nothing, SingleTableRefusal> AddSeatToSingleTable(const Actor &actor, qint64 tableId)
{
    if (auto refused = refuseWithout(actor, "add seats"))
        return refusedOutcome<Nothing>(*refused);
    return RunWrite<Nothing, SingleTableRefusal>([tableId](WriteSession &session) -> WriteStep<Nothing, SingleTableRefusal> {
        db::Connection &c = session.connection();
        // The table is read again inside the session, so the checks below see the state that the
        // update will act on.
        auto read = singleTable(c, tableId);
        if (auto *refused = std::get_if<Refused>(&read))
            return *refused;
        const TableRow &table = std::get<TableRow>(read);
        if (table.singleStart)
            return Refused{SingleTableRefusal::Closed, {QStringLiteral("Cannot add a seat to a closed table.")}};
        if (table.noOfPlayers >= MaxSeats)
            return Refused{SingleTableRefusal::SeatLimit, {QStringLiteral("The table already has 12 seats.")}};
        // Repeats the open and below-limit conditions of the read, so a table that closed, reached
        // 12 seats or vanished after the read matches no row, and the command answers Gone instead
        // of going past the limit.
        if (c.exec(QStringLiteral("UPDATE tables SET no_of_players = no_of_players + 1 "
                                  "WHERE id = ? AND single_start = ? AND no_of_players < ?"),
                   {tableId, false, MaxSeats}) != 1)
            return gone();
        return Nothing();
    });
}

WriteOutcome<Currency, SingleTableRefusal> SetSingleTableClosed(const Actor &actor, qint64 tableId, bool closed,
                                                                const QString &systemStyle)
{
    // The access message names the action asked for, close or open.
    if (auto refused = refuseWithout(actor, closed ? "close tables" : "open tables"))
        return refusedOutcome<Currency>(*refused);
    return RunWrite<Currency, SingleTableRefusal>(
        [&](WriteSession &session) -> WriteStep<Currency, SingleTableRefusal> {
            db::Connection &c = session.connection();
            // Only a row flagged single can change; a missing id or a tournament table matches no
            // row and is refused as Gone.
            if (c.exec(QStringLiteral("UPDATE tables SET single_start = ? WHERE id = ? AND single = ?"),
                       {closed, tableId, true}) != 1)
                return gone();
            // Reopening, or closing in a style that does not square fees, answers a default
            // Currency. Only a close in a squaring style calls SquareFrequentPlayerFees, in the
            // same session, so the flag and the fees are written together.
            if (!closed || !SquaresFeesOnClose(systemStyle))
                return Currency();
            return SquareFrequentPlayerFees(session, ClosedGame::SingleTable, tableId);
        });
}

WriteOutcome<Nothing, SingleTableRefusal> DeleteSingleTable(const Actor &actor, qint64 tableId)
{
    if (auto refused = refuseWithout(actor, "delete"))
        return refusedOutcome<Nothing>(*refused);
    return RunWrite<Nothing, SingleTableRefusal>([tableId](WriteSession &session) -> WriteStep<Nothing, SingleTableRefusal> {
        db::Connection &c = session.connection();
        // The delete itself carries the no-player condition, so a player seated after any earlier
        // read still keeps the row in place.
        const db::Condition empty = NoPlayerSeated();
        if (c.exec(QStringLiteral("DELETE FROM tables WHERE id = ? AND single = ? AND %1").arg(empty.sql),
                   QVariantList{tableId, true} + empty.params) == 1)
            return Nothing();
        // When nothing was deleted, the row is read to tell why: missing or not single gives Gone,
        // otherwise a seated player blocked the delete.
        if (std::holds_alternative<Refused>(singleTable(c, tableId)))
            return gone();
        return Refused{SingleTableRefusal::PlayersSeated,
                       {QStringLiteral("Cannot delete the table if players are seated")}};
    });
}
