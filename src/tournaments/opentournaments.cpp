/*
 * Builds the WHERE and ORDER BY texts of the tournament lists as db::Condition pairs of SQL and
 * bound parameters, joins them into one SELECT in OpenTournamentsStatement, and reads its rows
 * into OpenTournament values that the FillTournamentList overloads put into Qt lists. Each added
 * condition keeps its parameters in the order of its placeholders, so the statement's parameters
 * line up with its question marks.
 */
#include "tournaments/opentournaments.h"

#include "database/wallclock.h"
#include "formkit/lists.h"
#include "tournaments/tournamentrecord.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

db::Condition OpenTournaments(bool hidePast, const QDate &from)
{
    if (hidePast)
        return {QStringLiteral("date >= ? AND closed = ?"), {from, false}};
    return {QStringLiteral("closed = ?"), {false}};
}

db::Condition OpenTournaments(bool hidePast)
{
    return OpenTournaments(hidePast, CurrentGamingDay());
}

namespace {

db::Condition openCondition(OpenTournamentFilter::Past past)
{
    switch (past) {
    case OpenTournamentFilter::Past::Shown:
        return OpenTournaments(false);
    case OpenTournamentFilter::Past::Hidden:
        return OpenTournaments(true);
    // Now().date() is the calendar date, not the gaming day: at 14:00 on the 10th, tournaments
    // dated the 9th stay in.
    case OpenTournamentFilter::Past::BeforeYesterday:
        // Yesterday's date is never after the gaming day, so these lists keep at least as much.
        return OpenTournaments(mMain::HideTourny, Now().date().addDays(-1));
    case OpenTournamentFilter::Past::AsSet:
        break;
    }
    // AsSet and any value outside the enum fall through to HideTourny.
    return OpenTournaments(mMain::HideTourny);
}

// The parentheses keep an OR inside the added text from binding with the conditions before it; its
// parameters are appended after the existing ones, just as its text is.
void add(db::Condition &where, const db::Condition &more)
{
    where.sql += QStringLiteral(" AND (") + more.sql + u')';
    where.params += more.params;
}

// The ORDER BY terms, a fixed text.
db::Condition orderOf(OpenTournamentFilter::Order order)
{
    switch (order) {
    case OpenTournamentFilter::Order::ByDateAndTime:
        return {QStringLiteral("date, time, id"), {}};
    // LatestFirst orders by date and id only, so tournaments of one day come by id, not by time.
    case OpenTournamentFilter::Order::LatestFirst:
        return {QStringLiteral("date DESC, id DESC"), {}};
    case OpenTournamentFilter::Order::ByDate:
        break;
    }
    return {QStringLiteral("date, id"), {}};
}

}  // namespace

db::Condition OpenTournamentsStatement(const OpenTournamentFilter &filter)
{
    using Kind = OpenTournamentFilter::Kind;
    // 1 = 1 gives the later conditions a text to join with AND; with closedToo the past setting is
    // not used.
    db::Condition where = filter.closedToo ? db::Condition{QStringLiteral("1 = 1"), {}} : openCondition(filter.past);
    switch (filter.kind) {
    case Kind::ChipCount:
        add(where, {QStringLiteral("type = ?"), {tournamenttype::ChipCount}});
        break;
    case Kind::NotChipCount:
        add(where, {QStringLiteral("type <> ?"), {tournamenttype::ChipCount}});
        break;
    case Kind::NotChipCountOrUntyped:
        // A Null type compared with <> is never true, so type <> ? drops untyped rows; COALESCE
        // turns Null into '' so they stay in.
        add(where, {QStringLiteral("COALESCE(type, '') <> ?"), {tournamenttype::ChipCount}});
        break;
    case Kind::Any:
        break;
    }
    if (filter.flightId != 0)
        add(where, {QStringLiteral("flight_id = ?"), {filter.flightId}});
    if (filter.tournamentId != 0)
        add(where, {QStringLiteral("id = ?"), {filter.tournamentId}});
    if (filter.withPointsOnly)
        add(where, {QStringLiteral("total_points > 0"), {}});
    if (!filter.also.sql.isEmpty())
        add(where, filter.also);
    const db::Condition order = orderOf(filter.order);
    // The order text holds no parameters, so only the where parameters are bound.
    return {QStringLiteral("SELECT id, event_name, date, time, buy_in FROM tournament WHERE %1 ORDER BY %2")
                .arg(where.sql, order.sql),
            where.params};
}

QList<OpenTournament> ReadOpenTournaments(db::Connection &connection, const OpenTournamentFilter &filter)
{
    const db::Condition statement = OpenTournamentsStatement(filter);
    db::Query q = connection.select(statement.sql, statement.params);
    QList<OpenTournament> tournaments;
    while (q.next())
        tournaments.append({q.integer(QStringLiteral("id")), q.text(QStringLiteral("event_name")),
                            q.date(QStringLiteral("date")), q.time(QStringLiteral("time")),
                            q.money(QStringLiteral("buy_in"))});
    return tournaments;
}

QString NameDateTimeLine(const OpenTournament &t)
{
    return t.eventName.trimmed() + QStringLiteral(" - ") + FormatShortDate(t.date, false) + u' ' + FormatTime(t.time);
}

void FillTournamentList(QComboBox *list, const QList<OpenTournament> &tournaments, const TournamentLine &line)
{
    const QSignalBlocker quiet(list);
    SuspendRedraw(list);
    for (const OpenTournament &t : tournaments)
        list->addItem(line(t), t.id);
    // Set while the signals are blocked, so choosing nothing fires no change signal; items the box
    // held before are kept.
    list->setCurrentIndex(-1);
    ResumeRedraw(list);
}

void FillTournamentList(QListWidget *list, const QList<OpenTournament> &tournaments, const TournamentLine &line)
{
    const QSignalBlocker quiet(list);
    SuspendRedraw(list);
    for (const OpenTournament &t : tournaments) {
        // Constructing the item with the list as its parent appends it to the list.
        auto *item = new QListWidgetItem(line(t), list);
        item->setData(Qt::UserRole, t.id);
    }
    ResumeRedraw(list);
}
