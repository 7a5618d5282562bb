/*
 * Imports registrations, qualifiers or results into a tournament from lines already split into
 * fields. LineRun writes them batch by batch: each batch is one RunWrite session in which the
 * kind's BatchWriter makes a LineWriter, and every line gets a savepoint so that a rejected line
 * is taken back alone. Registration and Result read what their lines need once per batch session
 * and follow the batch's own writes, while qualifier lines read the database directly. Rejected
 * lines are gathered with their reasons for RejectReport to write out; a database failure ends the
 * run and names the line, and the earlier lines are kept.
 */
#include "exchange/tournamentimport.h"

#include "books/placerows.h"
#include "database/wallclock.h"
#include "database/writeoperation.h"
#include "exchange/importnames.h"
#include "players/playerrecord.h"
#include "prizes/prizepayment.h"
#include "receipts/buyin.h"
#include "seating/tablerow.h"
#include "seating/tournamenttables.h"
#include "tournaments/qualifiers.h"
#include "tournaments/tournamentrecord.h"
#include "values/mMain.h"
#include "values/textfile.h"
#include "values/texthelpers.h"

#include <QElapsedTimer>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace {

// The reason every check gives for a field that is missing or cannot be read.
const QString invalidField = QStringLiteral("Missing or invalid field");

using LineStep = WriteStep<qint64, QString>;
// Applies one line in the batch's write session: the player's id, or the reason it is rejected.
using LineWriter = std::function<LineStep(const QStringList &fields)>;
// Opens the writer of one batch in its session: what every line needs is read there, once.
using BatchWriter = std::function<LineWriter(WriteSession &)>;
// Checks a line before any database work: the reason it is rejected, or the empty text.
using LineCheck = std::function<QString(const QStringList &fields)>;

Refusal<QString> reject(const QString &reason)
{
    return {reason, {}};
}

// A line of only blanks, or one with no fields at all, is passed over without being applied or
// rejected.
bool isBlank(const QStringList &fields)
{
    return std::all_of(fields.begin(), fields.end(), [](const QString &f) { return f.trimmed().isEmpty(); });
}

// The name of field 0 is there and has a first word.
QString nameCheck(const QStringList &fields)
{
    // value(0) gives the empty text when the line has no fields, so such a line fails here too.
    return SplitPlayerName(fields.value(0)).first.isEmpty() ? invalidField : QString();
}

QString stoppedAt(qsizetype index, const QString &failure)
{
    return QStringLiteral("The import stopped at line %1 of the file:\n\n").arg(index + 1) + failure +
           QStringLiteral("\n\nThe lines before it are saved.");
}

// The lines of a file, written batch by batch.
class LineRun {
public:
    // Settings and lines are held by reference and must outlive the run.
    LineRun(const TournamentImportSettings &s, const QList<QStringList> &lines, bool rejectNameOnly,
            const LineCheck &check)
        : m_s(s), m_lines(lines), m_rejectNameOnly(rejectNameOnly), m_check(check)
    {
    }

    TournamentImportResult run(const BatchWriter &open, const LineProgress &progress)
    {
        // A refusal is answered before any session opens, so nothing is written.
        if (!HasLevel(m_s.actor.level, TournamentImportLevel)) {
            m_result.refused = true;
            return m_result;
        }
        QString lockFailure;
        // lockFailure lives for the whole run and is what ImportLockNotTaken is given when a batch
        // cannot take the lock.
        const LockFailureKept keptLockFailure(lockFailure);
        // The run ends after the last line, or as soon as a batch reports the line the engine
        // failed on.
        while (m_next < m_lines.size() && m_result.failure.isEmpty()) {
            const qsizetype start = m_next;
            const auto written = RunWrite<TournamentImportResult, Nothing>(
                [&](WriteSession &session) -> WriteStep<TournamentImportResult, Nothing> {
                    // open is called on each run of the body, so a batch that RunWrite repeats
                    // gets a new LineWriter with freshly read state.
                    return writeBatch(session, open(session), start);
                });
            if (written.status == WriteStatus::NotLocked) {
                m_result.failure = stoppedAt(start, ImportLockNotTaken(lockFailure));
                break;
            }
            // Whether the batch was saved is unknown. For a batch that started at index 250 and
            // reached index 500, ImportNotConfirmed is given 251 and 500; the max keeps the range
            // from being empty when no line was reached.
            if (written.status == WriteStatus::Unknown) {
                // m_next is the line after the last one the batch wrote.
                m_result.failure = stoppedAt(start, ImportNotConfirmed(start + 1, std::max(m_next, start + 1)));
                break;
            }
            // Any other failure of the session is reported at the batch's first line.
            if (!written.done()) {
                m_result.failure = stoppedAt(start, written.failure);
                break;
            }
            const TournamentImportResult &batch = written.value;
            m_result.applied += batch.applied;
            m_result.rejects << batch.rejects;
            // A batch that failed on a line still kept the lines before it, so these are counted
            // first; taking over its failure then ends the loop.
            m_result.failure = batch.failure;
            // A batch that applied nothing leaves the last id from an earlier batch in place.
            if (batch.lastPlayerId > 0)
                m_result.lastPlayerId = batch.lastPlayerId;
            if (progress)
                progress(m_next);
        }
        return m_result;
    }

private:
    // Writes lines from start into a batch until it is full, and answers what it did; a line the
    // engine fails on is taken back alone and ends the run, the batch's lines before it kept. Each
    // run of the batch's body starts afresh from start.
    TournamentImportResult writeBatch(WriteSession &session, const LineWriter &write, qsizetype start)
    {
        TournamentImportResult batch;
        QElapsedTimer held;
        held.start();
        // A setting of 0 or less still writes one line per batch.
        const qsizetype linesPerWrite = std::max(1, m_s.linesPerWrite);
        const auto batchFull = [&] {
            // The time limit counts only once the batch holds a line, so each batch moves on by at
            // least one. With 250 lines per write, the first batch covers indexes 0 to 249 unless
            // time runs out first.
            return m_next - start >= linesPerWrite || (m_next > start && held.elapsed() >= m_s.batchMilliseconds);
        };
        // m_next is a member and restarts at start, so a repeated batch writes the same lines
        // again and run() sees where the batch ended. Blank lines count towards the batch's size.
        for (m_next = start; m_next < m_lines.size() && !batchFull(); ++m_next) {
            const QStringList &fields = m_lines[m_next];
            if (isBlank(fields))
                continue;
            // A rejected line is reported as its fields, or as its name alone when only the name
            // is wanted.
            const QStringList rejected = m_rejectNameOnly ? QStringList{fields.value(0)} : fields;
            if (const QString reason = checkLine(fields); !reason.isEmpty()) {
                batch.rejects.append({rejected, reason});
                continue;
            }
            // The savepoint lets a refused or failing line be taken back while the batch's earlier
            // lines stay in its transaction.
            db::Savepoint line(session.connection());
            LineStep step;
            try {
                step = write(fields);
            } catch (const db::DbError &error) {
                // A lost session is no fault of the line: RunWrite runs the batch again.
                if (error.isSessionLost())
                    throw;
                line.rollback();
                // The failure is returned as the batch's answer rather than thrown, so the lines
                // before it stay written and m_next stays on the failing line.
                batch.failure = stoppedAt(m_next, error.description());
                return batch;
            }
            // A refusal is not a failure: the line's writes are taken back and the batch goes on.
            if (const auto *refusal = std::get_if<Refusal<QString>>(&step)) {
                line.rollback();
                batch.rejects.append({rejected, refusal->reason});
                continue;
            }
            line.release();
            ++batch.applied;
            // The writer answers the player's id, which is kept as the last one written.
            batch.lastPlayerId = std::get<qint64>(step);
        }
        return batch;
    }

    QString checkLine(const QStringList &fields) const
    {
        // Control characters are checked for every kind of line, before the kind's own check.
        if (std::any_of(fields.begin(), fields.end(), HoldsControlCharacter))
            return QStringLiteral("Control character in a field");
        return m_check(fields);
    }

    const TournamentImportSettings &m_s;
    const QList<QStringList> &m_lines;
    const bool m_rejectNameOnly;
    const LineCheck m_check;
    TournamentImportResult m_result;
    qsizetype m_next = 0;  // the line being written, or the first one left
};

TournamentRecord tournamentInSession(db::Connection &c, qint64 id)
{
    std::optional<TournamentRecord> t = ReadTournament(c, id);
    // This is thrown while the batch's writer is being made, so no line of that batch is written
    // against a tournament that is gone.
    if (!t)
        throw db::DbError(QStringLiteral("The tournament no longer exists."));
    return *t;
}

struct FoundPlayer {
    qint64 id = 0;
    QString name;    // first name, one blank, last name
    QString number;  // as stored
};

QList<FoundPlayer> readPlayers(db::Connection &c, const db::Condition &where)
{
    // The condition brings its own SQL and parameters. Ordering by id makes first() the lowest id
    // when several players match.
    db::Query q = c.select(QStringLiteral("SELECT id, first_name, last_name, player_number FROM players WHERE ") +
                               where.sql + QStringLiteral(" ORDER BY id"),
                           where.params);
    QList<FoundPlayer> players;
    while (q.next())
        players.append({q.integer(QStringLiteral("id")),
                        q.text(QStringLiteral("first_name")) + u' ' + q.text(QStringLiteral("last_name")),
                        q.text(QStringLiteral("player_number"))});
    return players;
}

QList<FoundPlayer> exactMatches(db::Connection &c, const SplitName &name)
{
    return readPlayers(c, ExactNameMatch(c.dialect(), name));
}

// This is the second search: players whose stored search key equals the key of the line's name.
QList<FoundPlayer> keyMatches(db::Connection &c, const SplitName &name)
{
    return readPlayers(c, {QStringLiteral("soundex = ?"), {PlayerSearchKey(name.first, name.last)}});
}

// --- Registrations ---

// The seat of a registrations line: a whole number from 1 to 12, or 0.
int seatOf(const QStringList &fields)
{
    bool ok = false;
    const int seat = fields.value(2).trimmed().toInt(&ok);
    // A non-number, 0, or a number above MaxSeats all give 0, which registrationCheck rejects.
    return ok && seat >= 1 && seat <= MaxSeats ? seat : 0;
}

QString registrationCheck(const QStringList &fields)
{
    // A line needs the name, the table and the seat, in fields 0, 1 and 2.
    if (fields.size() < 3 || seatOf(fields) == 0)
        return invalidField;
    return nameCheck(fields);
}

std::optional<TableRow> namedTable(db::Connection &c, qint64 tournamentId, const QString &name)
{
    // The table name matches without regard to case, and among tables with the same name the
    // lowest id is taken.
    const QVariant id = c.scalar(QStringLiteral("SELECT id FROM tables WHERE tournament_id = ? AND ") +
                                     c.dialect().equalsIgnoringCase(QStringLiteral("name")) +
                                     QStringLiteral(" ORDER BY id LIMIT 1"),
                                 {tournamentId, name});
    if (!id.isValid())
        return std::nullopt;
    return ReadTable(c, id.toLongLong());
}

// The lines of one batch of registrations. The tournament and its qualifiers are read once; each
// table the lines name is read once and then follows the batch's own sales.
class Registration {
public:
    Registration(WriteSession &session, const TournamentImportSettings &s, qint64 tournamentId)
        : m_session(session), m_c(session.connection()), m_s(s), m_t(tournamentInSession(m_c, tournamentId)),
          m_qualifiers(FirstQualifierOfEachPlayer(m_c, m_t.id))
    {
    }

    LineStep run(const QStringList &fields)
    {
        // The seat was already checked, so here it lies from 1 to MaxSeats.
        const int seat = seatOf(fields);
        std::optional<TableRow> table = knownTable(fields[1]);
        // The seat is checked against the batch's view of the table, which holds the batch's own
        // earlier sales, before any player search.
        if (table && table->seat(seat).isOccupied())
            return reject(QStringLiteral("Seat occupied"));
        const SplitName name = SplitPlayerName(fields[0]);
        // Several exact matches are not refused; the lowest id is taken. Only a search by key must
        // find exactly one player.
        QList<FoundPlayer> players = exactMatches(m_c, name);
        if (players.isEmpty()) {
            players = keyMatches(m_c, name);
            if (players.isEmpty())
                return reject(QStringLiteral("Player not found"));
            if (players.size() > 1)
                return reject(QStringLiteral("Player not unique or not found"));
        }
        // A table that the lines name but the tournament lacks is made only now, inside the line's
        // savepoint, so a refused line leaves no table behind.
        if (!table)
            table = ReadTable(m_c, InsertTournamentTable(m_session, m_t, fields[1]));
        LineStep step = RegisterImportedPlayer(players.first(), *table, seat);
        // Only a line that stands changes what the batch knows: a rejected one is taken back.
        if (std::holds_alternative<qint64>(step)) {
            // seats holds seat n at index n - 1. Caching the table under the line's own spelling
            // makes later lines of the batch find the seat taken.
            table->seats.at(seat - 1).playerId = players.first().id;
            m_tableIds.insert(fields[1], table->id);
            m_tables.insert(table->id, *table);
        }
        return step;
    }

private:
    std::optional<TableRow> knownTable(const QString &name)
    {
        // A name already seen in this batch is answered from the cache, without reading the
        // database again.
        if (const auto id = m_tableIds.constFind(name); id != m_tableIds.cend())
            return m_tables.value(*id);
        std::optional<TableRow> table = namedTable(m_c, m_t.id, name);
        if (table) {
            m_tableIds.insert(name, table->id);
            m_tables.insert(table->id, *table);
        }
        return table;
    }

    LineStep RegisterImportedPlayer(const FoundPlayer &player, const TableRow &table, int seat)
    {
        BuyInSale sale;
        sale.actor = m_s.actor;
        sale.tournamentId = m_t.id;
        sale.entryCost = m_t.buyIn;
        sale.playerId = player.id;
        sale.playerName = player.name;
        sale.playerNumber = player.number;
        // A player without a qualifier in this tournament gets 0, which is what QHash gives for a
        // missing key.
        sale.qualifierId = m_qualifiers.value(player.id);
        // The journal tells imported buy-ins from the desk's by their payment type.
        sale.paymentType = QStringLiteral("Import");
        sale.venueName = m_s.venueName;
        sale.useFpp = m_s.useFpp;
        sale.fppPercent = m_s.fppPercent;
        sale.fppValue = m_s.fppValue;
        EntryBooking booking;
        booking.tournament = &m_t;
        booking.table = &table;
        booking.seat = seat;
        booking.postToDrawer = false;
        booking.onEventDay = true;
        const std::variant<SoldEntry, EntryRefusal> sold = SellEntry(m_session, sale, booking);
        if (std::holds_alternative<EntryRefusal>(sold))
            return reject(std::get<EntryRefusal>(sold) == EntryRefusal::SeatTaken ? QStringLiteral("Seat occupied")
                                                                                   : QStringLiteral("Player not found"));
        return player.id;
    }

    WriteSession &m_session;
    db::Connection &m_c;
    const TournamentImportSettings &m_s;
    const TournamentRecord m_t;
    const QHash<qint64, qint64> m_qualifiers;
    QHash<QString, qint64> m_tableIds;   // by the name as the lines write it
    QHash<qint64, TableRow> m_tables;    // as the batch has left them
};

// --- Qualifiers ---

LineStep qualifierLine(WriteSession &session, qint64 tournamentId, const QStringList &fields)
{
    db::Connection &c = session.connection();
    const SplitName name = SplitPlayerName(fields[0]);
    // A name already among the tournament's qualifiers is refused, so importing a file twice adds
    // nothing.
    if (HasQualifierNamed(c, tournamentId, name.first, name.last))
        return reject(QStringLiteral("Already imported"));
    QList<FoundPlayer> players = exactMatches(c, name);
    // Neither search has to be unique here; the lowest id among the matches is used.
    if (players.isEmpty())
        players = keyMatches(c, name);
    const qint64 playerId = players.isEmpty()
                                ? AddImportedPlayer(session, name.first, name.last, QString::number(NextPlayerNumber(session)))
                                : players.first().id;
    InsertQualifier(session, tournamentId, name.first, name.last, playerId);
    return playerId;
}

// --- Results ---

// The place of a results line: none when the field is missing or its leading number is 0.
std::optional<double> placeOf(const QStringList &fields)
{
    // A line with no place passes the checks and is refused as "No place" only once its player is
    // found seated.
    if (fields.size() < 2 || LeadingNumber(fields[1]) == 0)
        return std::nullopt;
    bool ok = false;
    const double place = fields[1].trimmed().toDouble(&ok);
    // A place that does not read as a number becomes NaN, so resultCheck rejects the line as an
    // invalid field.
    return ok ? place : std::numeric_limits<double>::quiet_NaN();
}

QString resultCheck(const QStringList &fields)
{
    const std::optional<double> place = placeOf(fields);
    // The rounded place has to fit in 16 bits, from -32768 to 32767.
    if (place && (!std::isfinite(*place) || RoundHalfEven(*place) < std::numeric_limits<qint16>::min() ||
                  RoundHalfEven(*place) > std::numeric_limits<qint16>::max()))
        return invalidField;
    return nameCheck(fields);
}

// Where each player sits in the tournament: his first seat at the first table, in the order of
// their ids, that holds him. Results move nobody, so a batch reads it once.
QHash<qint64, PlayerSeat> seatsOfTournament(db::Connection &c, qint64 tournamentId)
{
    QList<TableRow> tables = ReadTournamentTables(c, tournamentId);
    // Sorting by id means that a player sitting at two tables gets his seat at the table with the
    // lower id.
    std::sort(tables.begin(), tables.end(), [](const TableRow &a, const TableRow &b) { return a.id < b.id; });
    QHash<qint64, PlayerSeat> seats;
    for (const TableRow &table : std::as_const(tables))
        for (int n = 1; n <= MaxSeats; ++n)
            if (const qint64 player = table.seat(n).playerId; player != 0 && !seats.contains(player))
                seats.insert(player, {table.id, table.name, n});
    return seats;
}

// The lines of one batch of results. The tournament, its venue and its seats are read once.
class Result {
public:
    Result(WriteSession &session, const TournamentImportSettings &s, qint64 tournamentId)
        : m_session(session), m_c(session.connection()), m_s(s), m_t(tournamentInSession(m_c, tournamentId)),
          m_venueId(m_c.scalar(QStringLiteral("SELECT venueid FROM tournament WHERE id = ?"), {m_t.id}).toLongLong()),
          m_seats(seatsOfTournament(m_c, m_t.id))
    {
    }

    LineStep run(const QStringList &fields)
    {
        const SplitName name = SplitPlayerName(fields[0]);
        // Matches are narrowed to players seated in this tournament before uniqueness is judged:
        // first among the exact matches, then among the key matches.
        QList<SeatedPlayer> seated = seatedOnly(exactMatches(m_c, name));
        if (seated.isEmpty())
            seated = seatedOnly(keyMatches(m_c, name));
        if (seated.isEmpty())
            return reject(QStringLiteral("Not seated"));
        if (seated.size() > 1)
            return reject(QStringLiteral("Player not unique"));
        const std::optional<double> place = placeOf(fields);
        if (!place)
            return reject(QStringLiteral("No place"));
        // The place is rounded by RoundHalfEven before the prize and points rows for it are read.
        return AwardPlacePrize(seated.first().player, seated.first().seat, RoundHalfEven(*place));
    }

private:
    struct SeatedPlayer {
        FoundPlayer player;
        PlayerSeat seat;
    };

    QList<SeatedPlayer> seatedOnly(const QList<FoundPlayer> &players) const
    {
        QList<SeatedPlayer> seated;
        for (const FoundPlayer &p : players)
            if (const auto found = m_seats.constFind(p.id); found != m_seats.cend())
                seated.append({p, *found});
        return seated;
    }

    LineStep AwardPlacePrize(const FoundPlayer &player, const PlayerSeat &seat, qint64 place)
    {
        const std::optional<PlaceRow> prize = ReadTournamentPlace(m_c, PlaceList::Prizes, m_t.id, place);
        const std::optional<PlaceRow> points = ReadTournamentPlace(m_c, PlaceList::Points, m_t.id, place);
        // A place with only a prize, or only points, is still awarded; a place with neither is
        // refused.
        if (!prize && !points)
            return reject(QStringLiteral("No prize/points"));
        // If either row is already closed, the whole place is refused.
        if ((prize && !prize->open) || (points && !points->open))
            return reject(QStringLiteral("Already paid"));
        PlaceAward award{prize, points, {}};
        JournalEntry &e = award.entry;
        e.event = {m_t.id, m_t.eventName, m_t.date, m_t.time, m_venueId, m_t.venue, m_t.pointstype};
        e.money.adminFee = m_t.adminFee;
        e.seat = {seat.tableId, seat.tableName, seat.seat};
        e.player = {player.id, player.name, player.number};
        e.staff = m_s.actor;
        // Results are booked on the tournament's day and time, when the places were played for.
        e.writtenAt = JournalEntry::Moment{m_t.date, m_t.time};
        const std::variant<GivenPlace, PlaceRefusal> given = GivePlace(m_session, award);
        if (std::holds_alternative<PlaceRefusal>(given))
            return reject(std::get<PlaceRefusal>(given) == PlaceRefusal::AlreadyPaid ? QStringLiteral("Already paid")
                                                                                      : QStringLiteral("Player not found"));
        return player.id;
    }

    WriteSession &m_session;
    db::Connection &m_c;
    const TournamentImportSettings &m_s;
    const TournamentRecord m_t;
    const qint64 m_venueId;
    const QHash<qint64, PlayerSeat> m_seats;
};

// Each batch's writer of this kind, made in the batch's session.
template <typename Batch>
BatchWriter batchesOf(const TournamentImportSettings &s, qint64 tournamentId)
{
    // The settings are captured by reference and must outlive the run. The batch object is held in
    // a shared pointer because a std::function must be copyable. A new one is made for each
    // session, so its read state never outlasts a run of the batch's body.
    return [&s, tournamentId](WriteSession &session) -> LineWriter {
        return [batch = std::make_shared<Batch>(session, s, tournamentId)](const QStringList &fields) {
            return batch->run(fields);
        };
    };
}

}  // namespace

TournamentImportSettings TournamentImportSettingsFromState()
{
    return {mMain::LoggedInActor(), mMain::VenueName, mMain::UseFpp, mMain::FppPercent, mMain::FppValue};
}

TournamentImportResult ImportRegistrations(const TournamentImportSettings &s, qint64 tournamentId,
                                           const QList<QStringList> &lines, const LineProgress &progress)
{
    // Registrations and results report the whole line when it is rejected.
    return LineRun(s, lines, false, registrationCheck).run(batchesOf<Registration>(s, tournamentId), progress);
}

TournamentImportResult ImportQualifiers(const TournamentImportSettings &s, qint64 tournamentId,
                                        const QList<QStringList> &lines, const LineProgress &progress)
{
    // Qualifiers report only the name, and their lines need no state read per batch.
    return LineRun(s, lines, true, nameCheck)
        .run(
            [tournamentId](WriteSession &session) -> LineWriter {
                // The session is captured by reference, so this writer is used only inside its own
                // batch.
                return [&session, tournamentId](const QStringList &fields) {
                    return qualifierLine(session, tournamentId, fields);
                };
            },
            progress);
}

TournamentImportResult ImportResults(const TournamentImportSettings &s, qint64 tournamentId,
                                     const QList<QStringList> &lines, const LineProgress &progress)
{
    return LineRun(s, lines, false, resultCheck).run(batchesOf<Result>(s, tournamentId), progress);
}

qint64 AddImportedPlayer(WriteSession &session, const QString &first, const QString &last, const QString &playerNumber)
{
    db::Connection &c = session.connection();
    const QString firstName = ProperCaseName(first);
    const QString lastName = ProperCaseName(last);
    const QDate today = Now().date();
    // A qualifier the register does not know is taken to be 18, born on the first of January.
    db::Row row = ImportedPlayerRow(QDate(today.year() - 18, 1, 1));
    row.set(QStringLiteral("first_name"), firstName)
        .set(QStringLiteral("last_name"), lastName)
        .set(QStringLiteral("player_number"), playerNumber);
    // These text columns are written as empty text rather than left out of the row.
    for (const char *empty : {"other_names", "mobile", "nickname", "phone", "email", "street", "suburb", "postcode",
                              "collect_venue_name", "notes", "old_player_number"})
        row.set(QString::fromLatin1(empty), QStringLiteral(""));
    // The search key is made from the proper-cased names, which are the ones stored.
    row.set(QStringLiteral("soundex"), PlayerSearchKey(firstName, lastName))
        .set(QStringLiteral("last_update_date"), today)
        .set(QStringLiteral("last_update_type"), QStringLiteral("EDIT"));
    return session.connection().insert(QStringLiteral("players"), row);
}

QString RejectCell(const QString &text)
{
    QString cell = ControlCharactersAsQuestionMarks(text);
    // A cell starting with =, +, - or @ gets a leading apostrophe, so a spreadsheet shows it as
    // text instead of reading it as a formula.
    if (!cell.isEmpty() && QStringLiteral("=+-@").contains(cell.front()))
        cell.prepend(u'\'');
    // The cell is quoted as CSV: a,b becomes "a,b", and 5"x becomes "5""x".
    if (cell.contains(u',') || cell.contains(u'"'))
        cell = u'"' + cell.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    return cell;
}

void RejectReport(const QString &path, const QString &title, const QString &tournament, const QString &header,
                  const QList<ImportReject> &rejects)
{
    // The report opens with the title, the tournament and a blank line, then the header. Each
    // reject is one row, with its reason as the last cell.
    QStringList lines{title, tournament, QString(), header};
    for (const ImportReject &r : rejects) {
        QStringList cells;
        for (const QString &field : r.fields)
            cells << RejectCell(field);
        cells << RejectCell(r.reason);
        lines << cells.join(u',');
    }
    lines << QString();
    // People open the report: a name the code page cannot carry goes out whole, in UTF-8 with the
    // byte-order mark that tells their programs so.
    const bool fits = std::all_of(lines.cbegin(), lines.cend(), [](const QString &line) { return InWindows1252(line) == line; });
    // The UTF-8 path writes the byte-order mark, then the lines joined by CR LF, then a closing CR
    // LF.
    WriteFileAtomically(path, fits ? WindowsTextFile(lines)
                                   : "\xEF\xBB\xBF" + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
}
