/*
 * Runs the tournament tables screen's commands. Each public command checks for supervisor access
 * first, outside any write. writeOnOpenTournament then runs the command's body in one RunWrite
 * session, after openTournament has read the tournament again and refused it if it is gone or
 * closed. A body answers either a Refused or its value. AddTournamentTables calls
 * AddTournamentTable once per name, so each table gets a session of its own, and
 * InsertTournamentTable is the write both of them share.
 */
#include "seating/tournamenttables.h"

#include "seating/feesquaring.h"
#include "seating/tablerow.h"
#include "tournaments/tournamentrecord.h"
#include "values/textfile.h"

#include <QRegularExpression>

namespace {

using Refused = Refusal<TablesRefusal>;

// RequireLevel answers a refusal text when the actor is below Supervisor; that text becomes the
// only line of a NotAllowed refusal, with what naming the action.
std::optional<Refused> refuseWithout(const Actor &actor, const char *what)
{
    if (auto refusal = RequireLevel(actor, AccessLevel::Supervisor, QString::fromLatin1(what)))
        return Refused{TablesRefusal::NotAllowed, {*refusal}};
    return std::nullopt;
}

// The tournament read in the session, or why the command cannot go on with it.
std::variant<TournamentRecord, Refused> openTournament(db::Connection &connection, qint64 tournamentId)
{
    std::optional<TournamentRecord> tournament = ReadTournament(connection, tournamentId);
    if (!tournament)
        return Refused{TablesRefusal::Gone, {}};
    // Gone is checked before Closed, and a closed tournament refuses every command here, including
    // a second close.
    if (tournament->closed)
        return Refused{TablesRefusal::Closed, {}};
    return *tournament;
}

// Runs the body on the open tournament in one write session.
template <typename Value>
WriteOutcome<Value, TablesRefusal> writeOnOpenTournament(
    qint64 tournamentId,
    const std::function<WriteStep<Value, TablesRefusal>(WriteSession &, const TournamentRecord &)> &body)
{
    return RunWrite<Value, TablesRefusal>([&](WriteSession &session) -> WriteStep<Value, TablesRefusal> {
        db::Connection &c = session.connection();
        // The tournament is read inside the session, so the checks and the body see the same state
        // the writes will change.
        auto tournament = openTournament(c, tournamentId);
        if (auto *refused = std::get_if<Refused>(&tournament))
            return *refused;
        return body(session, std::get<TournamentRecord>(tournament));
    });
}

bool nameUsed(db::Connection &connection, qint64 tournamentId, const QString &name)
{
    // The match is on the exact name among non-single tables only; any row found counts as used.
    return connection
        .scalar(QStringLiteral("SELECT 1 FROM tables WHERE tournament_id = ? AND name = ? AND single = ? LIMIT 1"),
                {tournamentId, name, false})
        .isValid();
}

}  // namespace

QString CleanTableList(const QString &typed)
{
    QString text = typed.trimmed();
    // Example: " ,5,,,6, " trims to ",5,,,6,", collapses to ",5,6,", and loses one comma at each
    // end to give "5,6".
    text.replace(QRegularExpression(QStringLiteral(",,+")), QStringLiteral(","));
    if (text.startsWith(u','))
        text.remove(0, 1);
    if (text.endsWith(u','))
        text.chop(1);
    return text;
}

TablesOutcome AddTournamentTable(const Actor &actor, qint64 tournamentId, const QString &name)
{
    if (auto refused = refuseWithout(actor, "add tables"))
        return TablesOutcome::refused(refused->reason, refused->lines);
    // Trimming before both the check and the insert makes " 7 " collide with an existing "7".
    const QString trimmed = name.trimmed();
    return writeOnOpenTournament<Nothing>(
        tournamentId, [&](WriteSession &session, const TournamentRecord &t) -> WriteStep<Nothing, TablesRefusal> {
            db::Connection &c = session.connection();
            if (nameUsed(c, tournamentId, trimmed))
                return Refused{TablesRefusal::NameUsed, {}};
            InsertTournamentTable(session, t, trimmed);
            return Nothing();
        });
}

TablesAdded AddTournamentTables(const Actor &actor, qint64 tournamentId, const QStringList &names)
{
    TablesAdded result;
    // stop starts as Done so the first name is tried; it then takes the first outcome that is
    // neither Done nor NameUsed.
    result.stop.status = WriteStatus::Done;
    const LockFailureKept lockFailure(result.lockFailure);
    for (const QString &typed : names) {
        const QString name = typed.trimmed();
        if (name.isEmpty())
            continue;
        // Once stopped, no more writes are made. Example: for A, B, C where B fails, added is [A],
        // notAdded is [B, C], and stop holds B's outcome.
        if (!result.stop.done()) {
            result.notAdded << name;
            continue;
        }
        const TablesOutcome outcome = AddTournamentTable(actor, tournamentId, name);
        if (outcome.done())
            result.added << name;
        else if (outcome.refusedFor(TablesRefusal::NameUsed))
            result.used << name;
        else {
            result.notAdded << name;
            result.stop = outcome;
        }
    }
    return result;
}

QString TablesAdded::stopLists() const
{
    const auto shown = [](const QStringList &names) {
        return ControlCharactersAsQuestionMarks(names.join(QStringLiteral(", ")));
    };
    QStringList lines;
    if (!added.isEmpty())
        lines << QStringLiteral("Table(s) added: ") + shown(added);
    QStringList left = notAdded;
    // When the stopping write is Unknown, the first name in notAdded may or may not have been
    // stored, so it is listed apart as not confirmed.
    if (stop.status == WriteStatus::Unknown && !left.isEmpty())
        lines << QStringLiteral("Table(s) not confirmed: ") + shown({left.takeFirst()});
    if (!left.isEmpty())
        lines << QStringLiteral("Table(s) not added: ") + shown(left);
    const bool failed = stop.status == WriteStatus::Failed || !lockFailure.isEmpty();
    // "No data was updated" is added only when the input failed before any table was stored.
    if (failed && added.isEmpty())
        lines << NothingUpdated();
    return lines.join(u'\n');
}

qint64 InsertTournamentTable(WriteSession &session, const TournamentRecord &t, const QString &name)
{
    db::Connection &c = session.connection();
    // COALESCE treats a NULL count as 0, so the first table sets it to 1; the count and the new
    // row are written in the same session.
    c.exec(QStringLiteral("UPDATE tournament SET tables = COALESCE(tables, 0) + 1 WHERE id = ?"), {t.id});
    TableRow table;
    table.name = name;
    table.tournamentId = t.id;
    table.eventName = t.eventName;
    table.date = t.date;
    table.time = t.time;
    table.noOfPlayers = t.seatsPerTable;
    table.points = static_cast<double>(t.points);
    return InsertTable(session, table);
}

TablesOutcome AddSeatsToTables(const Actor &actor, qint64 tournamentId, int seats)
{
    if (auto refused = refuseWithout(actor, "add seats"))
        return TablesOutcome::refused(refused->reason, refused->lines);
    return writeOnOpenTournament<Nothing>(
        tournamentId, [&](WriteSession &session, const TournamentRecord &t) -> WriteStep<Nothing, TablesRefusal> {
            db::Connection &c = session.connection();
            // Example: with 10 seats per table, adding 2 gives 12 and is allowed, while adding 3
            // gives 13 and is refused; zero or a negative number is refused as well.
            if (seats <= 0 || t.seatsPerTable + seats > MaxSeatsPerTable)
                return Refused{TablesRefusal::SeatLimit, {}};
            c.exec(QStringLiteral("UPDATE tournament SET seats_per_table = ? WHERE id = ?"),
                   {t.seatsPerTable + seats, tournamentId});
            // Only non-single tables grow, matching the tournament's new seats per table.
            c.exec(QStringLiteral("UPDATE tables SET no_of_players = no_of_players + ? "
                                  "WHERE tournament_id = ? AND single = ?"),
                   {seats, tournamentId, false});
            // The seats now in play may hold players or reservations already.
            ResyncSeatsUsed(session, tournamentId, t.seatsPerTable + seats);
            return Nothing();
        });
}

CloseOutcome CloseTournament(const Actor &actor, qint64 tournamentId, const QString &systemStyle)
{
    if (auto refused = refuseWithout(actor, "close tournaments"))
        return CloseOutcome::refused(refused->reason, refused->lines);
    return writeOnOpenTournament<Currency>(
        tournamentId, [&](WriteSession &session, const TournamentRecord &) -> WriteStep<Currency, TablesRefusal> {
            db::Connection &c = session.connection();
            // The close is written first, then the fees are squared in the same session. A style
            // that does not square fees answers a zero amount.
            c.exec(QStringLiteral("UPDATE tournament SET closed = ? WHERE id = ?"), {true, tournamentId});
            if (!SquaresFeesOnClose(systemStyle))
                return Currency();
            return SquareFrequentPlayerFees(session, ClosedGame::Tournament, tournamentId);
        });
}

std::optional<qint64> FindTournamentTable(db::Connection &connection, qint64 tournamentId, const QString &name)
{
    // min(id) picks the lowest id when several tables share the name, and answers a NULL value
    // when none does, which the isNull check catches.
    const QVariant id = connection.scalar(
        QStringLiteral("SELECT min(id) FROM tables WHERE tournament_id = ? AND name = ? AND single = ?"),
        {tournamentId, name, false});
    if (id.isNull() || !id.isValid())
        return std::nullopt;
    return id.toLongLong();
}

TablesOutcome DeleteTournamentTable(const Actor &actor, qint64 tournamentId, qint64 tableId)
{
    if (auto refused = refuseWithout(actor, "delete"))
        return TablesOutcome::refused(refused->reason, refused->lines);
    return writeOnOpenTournament<Nothing>(
        tournamentId, [&](WriteSession &session, const TournamentRecord &) -> WriteStep<Nothing, TablesRefusal> {
            db::Connection &c = session.connection();
            const db::Condition empty = NoPlayerSeated();
            // The empty-table condition is part of the DELETE itself, so the check and the removal
            // are one statement.
            const int deleted = c.exec(
                QStringLiteral("DELETE FROM tables WHERE id = ? AND tournament_id = ? AND %1").arg(empty.sql),
                {tableId, tournamentId});
            if (deleted != 1) {
                // When nothing was deleted, a table that can still be read was held back by a
                // seated player; otherwise it is gone.
                const bool stillThere = ReadTable(c, tableId).has_value();
                return Refused{stillThere ? TablesRefusal::PlayersSeated : TablesRefusal::Gone, {}};
            }
            // The count is lowered only after exactly one row was deleted.
            c.exec(QStringLiteral("UPDATE tournament SET tables = tables - 1 WHERE id = ?"), {tournamentId});
            return Nothing();
        });
}
