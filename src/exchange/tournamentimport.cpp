#include "exchange/tournamentimport.h"

#include "core/mMain.h"
#include "core/textfile.h"
#include "core/texthelpers.h"
#include "core/wallclock.h"
#include "core/writeoperation.h"
#include "exchange/importnames.h"
#include "players/playerrecord.h"
#include "prizes/prizepayment.h"
#include "prizes/prizeplace.h"
#include "receipts/buyin.h"
#include "seating/tablerow.h"
#include "seating/tournamenttables.h"
#include "tournaments/tournamentrecord.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

const QString invalidField = QStringLiteral("Missing or invalid field");

using LineStep = WriteStep<qint64, QString>;
// Applies one line in the write session: the player's id, or the reason it is rejected.
using LineWriter = std::function<LineStep(WriteSession &, const QStringList &fields)>;
// Checks a line before any database work: the reason it is rejected, or the empty text.
using LineCheck = std::function<QString(const QStringList &fields)>;

Refusal<QString> reject(const QString &reason)
{
    return {reason, {}};
}

bool isBlank(const QStringList &fields)
{
    return std::all_of(fields.begin(), fields.end(), [](const QString &f) { return f.trimmed().isEmpty(); });
}

// The name of field 0 is there and has a first word.
QString nameCheck(const QStringList &fields)
{
    return SplitPlayerName(fields.value(0)).first.isEmpty() ? invalidField : QString();
}

TournamentImportResult runLines(const TournamentImportSettings &s, const QList<QStringList> &lines,
                                bool rejectNameOnly, const LineCheck &check, const LineWriter &write,
                                const LineProgress &progress)
{
    TournamentImportResult result;
    if (!HasLevel(s.actor.level, TournamentImportLevel)) {
        result.refused = true;
        return result;
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (progress)
            progress(i);
        const QStringList &fields = lines[i];
        if (isBlank(fields))
            continue;
        const QStringList rejected = rejectNameOnly ? QStringList{fields.value(0)} : fields;
        if (const QString reason = check(fields); !reason.isEmpty()) {
            result.rejects.append({rejected, reason});
            continue;
        }
        const auto outcome = RunWrite<qint64, QString>([&](WriteSession &session) { return write(session, fields); });
        switch (outcome.status) {
        case WriteStatus::Done:
            ++result.applied;
            result.lastPlayerId = outcome.value;
            break;
        case WriteStatus::Refused:
            result.rejects.append({rejected, outcome.refusal.reason});
            break;
        case WriteStatus::NotLocked:
            result.notLocked = true;
            return result;
        case WriteStatus::Failed:
            result.failure = QStringLiteral("The import stopped at line %1 of the file:\n\n").arg(i + 1) +
                             outcome.failure + QStringLiteral("\n\nThe lines before it are saved.");
            return result;
        }
    }
    return result;
}

TournamentRecord tournamentInSession(db::Connection &c, qint64 id)
{
    std::optional<TournamentRecord> t = ReadTournament(c, id);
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
    return ok && seat >= 1 && seat <= MaxSeats ? seat : 0;
}

QString registrationCheck(const QStringList &fields)
{
    if (fields.size() < 3 || seatOf(fields) == 0)
        return invalidField;
    return nameCheck(fields);
}

std::optional<TableRow> namedTable(db::Connection &c, qint64 tournamentId, const QString &name)
{
    const QVariant id = c.scalar(QStringLiteral("SELECT id FROM tables WHERE tournament_id = ? AND ") +
                                     c.dialect().equalsIgnoringCase(QStringLiteral("name")) +
                                     QStringLiteral(" ORDER BY id LIMIT 1"),
                                 {tournamentId, name});
    if (!id.isValid())
        return std::nullopt;
    return ReadTable(c, id.toLongLong());
}

class Registration {
public:
    Registration(WriteSession &session, const TournamentImportSettings &s, qint64 tournamentId)
        : m_session(session), m_c(session.connection()), m_s(s), m_t(tournamentInSession(m_c, tournamentId))
    {
    }

    LineStep run(const QStringList &fields)
    {
        const int seat = seatOf(fields);
        std::optional<TableRow> table = namedTable(m_c, m_t.id, fields[1]);
        if (table && table->seat(seat).isOccupied())
            return reject(QStringLiteral("Seat occupied"));
        const SplitName name = SplitPlayerName(fields[0]);
        QList<FoundPlayer> players = exactMatches(m_c, name);
        if (players.isEmpty()) {
            players = keyMatches(m_c, name);
            if (players.isEmpty())
                return reject(QStringLiteral("Player not found"));
            if (players.size() > 1)
                return reject(QStringLiteral("Player not unique or not found"));
        }
        if (!table)
            table = ReadTable(m_c, InsertTournamentTable(m_session, m_t, fields[1]));
        return RegisterImportedPlayer(players.first(), *table, seat);
    }

private:
    LineStep RegisterImportedPlayer(const FoundPlayer &player, const TableRow &table, int seat)
    {
        BuyInSale sale;
        sale.actor = m_s.actor;
        sale.tournamentId = m_t.id;
        sale.entryCost = m_t.buyIn;
        sale.playerId = player.id;
        sale.playerName = player.name;
        sale.playerNumber = player.number;
        sale.qualifierId =
            m_c.scalar(QStringLiteral("SELECT id FROM qualifiers WHERE tourny_id = ? AND player_id = ? ORDER BY id LIMIT 1"),
                       {m_t.id, player.id})
                .toLongLong();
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
    TournamentRecord m_t;
};

// --- Qualifiers ---

LineStep qualifierLine(WriteSession &session, qint64 tournamentId, const QStringList &fields)
{
    db::Connection &c = session.connection();
    const SplitName name = SplitPlayerName(fields[0]);
    if (c.scalar(QStringLiteral("SELECT 1 FROM qualifiers WHERE tourny_id = ? AND ") +
                     c.dialect().equalsIgnoringCase(QStringLiteral("first_name")) + QStringLiteral(" AND ") +
                     c.dialect().equalsIgnoringCase(QStringLiteral("last_name")),
                 {tournamentId, name.first, name.last})
            .isValid())
        return reject(QStringLiteral("Already imported"));
    QList<FoundPlayer> players = exactMatches(c, name);
    if (players.isEmpty())
        players = keyMatches(c, name);
    const qint64 playerId = players.isEmpty()
                                ? AddImportedPlayer(session, name.first, name.last, QString::number(NextPlayerNumber(session)))
                                : players.first().id;
    c.insert(QStringLiteral("qualifiers"), db::Row()
                                               .set(QStringLiteral("tourny_id"), tournamentId)
                                               .set(QStringLiteral("first_name"), name.first)
                                               .set(QStringLiteral("last_name"), name.last)
                                               .set(QStringLiteral("player_id"), playerId)
                                               .set(QStringLiteral("used"), false));
    return playerId;
}

// --- Results ---

// The place of a results line: none when the field is missing or its leading number is 0.
std::optional<double> placeOf(const QStringList &fields)
{
    if (fields.size() < 2 || LeadingNumber(fields[1]) == 0)
        return std::nullopt;
    bool ok = false;
    const double place = fields[1].trimmed().toDouble(&ok);
    return ok ? place : std::numeric_limits<double>::quiet_NaN();
}

QString resultCheck(const QStringList &fields)
{
    const std::optional<double> place = placeOf(fields);
    if (place && (!std::isfinite(*place) || RoundHalfEven(*place) < std::numeric_limits<qint16>::min() ||
                  RoundHalfEven(*place) > std::numeric_limits<qint16>::max()))
        return invalidField;
    return nameCheck(fields);
}

class Result {
public:
    Result(WriteSession &session, const TournamentImportSettings &s, qint64 tournamentId)
        : m_session(session), m_c(session.connection()), m_s(s), m_t(tournamentInSession(m_c, tournamentId))
    {
    }

    LineStep run(const QStringList &fields)
    {
        const SplitName name = SplitPlayerName(fields[0]);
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
        return AwardPlacePrize(seated.first().player, seated.first().seat, RoundHalfEven(*place));
    }

private:
    struct SeatedPlayer {
        FoundPlayer player;
        PlayerSeat seat;
    };

    QList<SeatedPlayer> seatedOnly(const QList<FoundPlayer> &players)
    {
        QList<qint64> ids;
        for (const FoundPlayer &p : players)
            ids << p.id;
        const QHash<qint64, PlayerSeat> seats =
            FindPlayerSeats(m_c, {QStringLiteral("tournament_id = ?"), {m_t.id}}, ids);
        QList<SeatedPlayer> seated;
        for (const FoundPlayer &p : players)
            if (const auto found = seats.constFind(p.id); found != seats.cend())
                seated.append({p, *found});
        return seated;
    }

    LineStep AwardPlacePrize(const FoundPlayer &player, const PlayerSeat &seat, qint64 place)
    {
        const std::optional<PlaceRow> prize = ReadTournamentPlace(m_c, PlaceList::Prizes, m_t.id, place);
        const std::optional<PlaceRow> points = ReadTournamentPlace(m_c, PlaceList::Points, m_t.id, place);
        if (!prize && !points)
            return reject(QStringLiteral("No prize/points"));
        if ((prize && !prize->open) || (points && !points->open))
            return reject(QStringLiteral("Already paid"));
        PlaceAward award{prize, points, {}};
        JournalEntry &e = award.entry;
        e.event = {m_t.id, m_t.eventName, m_t.date, m_t.time,
                   m_c.scalar(QStringLiteral("SELECT venueid FROM tournament WHERE id = ?"), {m_t.id}).toLongLong(),
                   m_t.venue, m_t.pointstype};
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
    TournamentRecord m_t;
};

}  // namespace

TournamentImportSettings TournamentImportSettingsFromState()
{
    return {mMain::LoggedInActor(), mMain::VenueName, mMain::UseFpp, mMain::FppPercent, mMain::FppValue};
}

TournamentImportResult ImportRegistrations(const TournamentImportSettings &s, qint64 tournamentId,
                                           const QList<QStringList> &lines, const LineProgress &progress)
{
    return runLines(s, lines, false, registrationCheck,
                    [&](WriteSession &session, const QStringList &fields) {
                        return Registration(session, s, tournamentId).run(fields);
                    },
                    progress);
}

TournamentImportResult ImportQualifiers(const TournamentImportSettings &s, qint64 tournamentId,
                                        const QList<QStringList> &lines, const LineProgress &progress)
{
    return runLines(s, lines, true, nameCheck,
                    [&](WriteSession &session, const QStringList &fields) {
                        return qualifierLine(session, tournamentId, fields);
                    },
                    progress);
}

TournamentImportResult ImportResults(const TournamentImportSettings &s, qint64 tournamentId,
                                     const QList<QStringList> &lines, const LineProgress &progress)
{
    return runLines(s, lines, false, resultCheck,
                    [&](WriteSession &session, const QStringList &fields) {
                        return Result(session, s, tournamentId).run(fields);
                    },
                    progress);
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
    for (const char *empty : {"other_names", "mobile", "nickname", "phone", "email", "street", "suburb", "postcode",
                              "collect_venue_name", "notes", "old_player_number"})
        row.set(QString::fromLatin1(empty), QStringLiteral(""));
    row.set(QStringLiteral("soundex"), PlayerSearchKey(firstName, lastName))
        .set(QStringLiteral("last_update_date"), today)
        .set(QStringLiteral("last_update_type"), QStringLiteral("EDIT"));
    return session.connection().insert(QStringLiteral("players"), row);
}

QString RejectCell(const QString &text)
{
    QString cell = text;
    if (!cell.isEmpty() && QStringLiteral("=+-@").contains(cell.front()))
        cell.prepend(u'\'');
    if (cell.contains(u',') || cell.contains(u'"'))
        cell = u'"' + cell.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    return cell;
}

void RejectReport(const QString &path, const QString &title, const QString &tournament, const QString &header,
                  const QList<ImportReject> &rejects)
{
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
    WriteFileAtomically(path, fits ? WindowsTextFile(lines)
                                   : "\xEF\xBB\xBF" + lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
}
