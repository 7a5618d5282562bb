// The open tournaments as the lists read them: each difference the filter names, on the same rows,
// the filler that puts them in a list, and every list that hides past tournaments across the night.
#include "tournamentfixtures.h"

#include "clock/settingstools.h"
#include "prizes/gamelist.h"
#include "receipts/rebuysale.h"
#include "reports/reportcommon.h"
#include "tournaments/flights.h"
#include "tournaments/opentournaments.h"
#include "tournaments/tournamentrecord.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

#include <QComboBox>
#include <QTest>

#include <functional>

using namespace tournaments_test;
using namespace testsupport;

// Registering the filter enums lets them serve as QTest data columns in filters_data and be
// fetched in filters.
Q_DECLARE_METATYPE(OpenTournamentFilter::Past)
Q_DECLARE_METATYPE(OpenTournamentFilter::Kind)
Q_DECLARE_METATYPE(OpenTournamentFilter::Order)

namespace {

// One tournament for addRows. Days count from the pinned today, and points go to total_points.
struct Row {
    const char *name;
    int days;
    QTime time;
    QVariant type;  // invalid: Null
    bool closed = false;
    qint64 flightId = 0;
    qint64 points = 0;
};

// Stored in this order, so that the ids do not follow the dates or the times.
void addRows(db::Connection &c)
{
    // Only Flight has a flight id, 4, which the "flight" filter row asks for, and only Points has
    // points, so each of those filters picks out one row.
    const Row rows[] = {
        {"Today late", 0, QTime(21, 0), tournamenttype::Cash},
        {"Last week", -7, QTime(18, 0), tournamenttype::Cash},
        {"Chips", 1, QTime(18, 0), tournamenttype::ChipCount},
        {"Today early", 0, QTime(11, 0), tournamenttype::Satellite},
        {"Closed", 0, QTime(18, 0), tournamenttype::Cash, true},
        {"Untyped", 0, QTime(19, 0), QVariant()},
        {"Yesterday", -1, QTime(23, 0), tournamenttype::Cash},
        {"Flight", 3, QTime(18, 0), tournamenttype::Cash, false, 4},
        {"Points", 2, QTime(18, 0), tournamenttype::Cash, false, 0, 100},
    };
    db::FixtureWrites fixture;
    for (const Row &row : rows) {
        const qint64 id = AddTournamentRow(c, {QString::fromLatin1(row.name), DaysFromToday(row.days), row.time,
                                               row.closed, row.flightId});
        // Type and total points are set by a second update because AddTournamentRow takes neither;
        // an invalid type becomes a null typed as string.
        c.exec(QStringLiteral("UPDATE tournament SET type = ?, total_points = ? WHERE id = ?"),
               {row.type.isValid() ? row.type : QVariant(QMetaType::fromType<QString>()), row.points, id});
    }
}

// A name with no row gives 0.
qint64 idOf(db::Connection &c, const QString &name)
{
    return c.scalar(QStringLiteral("SELECT id FROM tournament WHERE event_name = ?"), {name}).toLongLong();
}

// The evening of 13 December: its tournament, its chip-count event and a flight, with a buy-in the
// rebuy desk finds.
const QDate Evening(2026, 12, 13);

// Stores the flight and a cash tournament at 18:00 linked to it, with rebuys allowed and 100
// points. It also stores a chip-count tournament at 20:00 and a receipt for player 1 on that day
// for the cash tournament.
void addEvening(db::Connection &c)
{
    const qint64 flight = Fixture(c).insert(
        QStringLiteral("flights"),
        db::Row().set(QStringLiteral("name"), QStringLiteral("Late Flight")).set(QStringLiteral("closed"), false));
    const qint64 evening = AddTournamentRow(c, {QStringLiteral("Evening"), Evening, QTime(18, 0), false, flight});
    Fixture(c).exec(QStringLiteral("UPDATE tournament SET type = ?, allow_rebuy = ?, total_points = ? WHERE id = ?"),
                    {tournamenttype::Cash, true, 100, evening});
    const qint64 chips = AddTournamentRow(c, {QStringLiteral("Evening chips"), Evening, QTime(20, 0)});
    Fixture(c).exec(QStringLiteral("UPDATE tournament SET type = ? WHERE id = ?"), {tournamenttype::ChipCount, chips});
    Fixture(c).insert(QStringLiteral("transactions"), db::Row()
                                                       .set(QStringLiteral("player_id"), 1)
                                                       .set(QStringLiteral("tournament_id"), evening)
                                                       .set(QStringLiteral("type"), QStringLiteral("Receipt"))
                                                       .set(QStringLiteral("date"), Evening));
}

// Three overloads turn each list's own result type into names: OpenTournament values, a condition
// run as a query, or bare ids. That way all lists compare alike.
QStringList eventNames(const QList<OpenTournament> &tournaments)
{
    QStringList names;
    for (const OpenTournament &t : tournaments)
        names << t.eventName;
    return names;
}

QStringList eventNames(db::Connection &c, const db::Condition &statement)
{
    QStringList names;
    db::Query q = c.select(statement.sql, statement.params);
    while (q.next())
        names << q.text(QStringLiteral("event_name"));
    return names;
}

// An id with no row gives an empty name.
QStringList eventNames(db::Connection &c, const QList<qint64> &ids)
{
    QStringList names;
    for (const qint64 id : ids)
        names << c.scalar(QStringLiteral("SELECT event_name FROM tournament WHERE id = ?"), {id}).toString();
    return names;
}

// Only past and kind are set; the rest of the filter keeps its defaults.
QList<OpenTournament> readFiltered(db::Connection &c, OpenTournamentFilter::Past past, OpenTournamentFilter::Kind kind)
{
    OpenTournamentFilter filter;
    filter.past = past;
    filter.kind = kind;
    return ReadOpenTournaments(c, filter);
}

// Each list as its screen reads it, by the names it offers.
using ListReader = std::function<QStringList(db::Connection &)>;
// Each key also serves as the failure message in eveningListedUntilSix.
QHash<QString, ListReader> nightLists()
{
    using Past = OpenTournamentFilter::Past;
    using Kind = OpenTournamentFilter::Kind;
    return {
        {"buy-in desk", [](db::Connection &c) { return eventNames(readFiltered(c, Past::AsSet, Kind::NotChipCount)); }},
        {"rebuy desk", [](db::Connection &c) { return eventNames(EligibleTournaments(c, RebuyKind::Rebuy, 1)); }},
        {"chip count desk",
         [](db::Connection &c) { return eventNames(readFiltered(c, Past::AsSet, Kind::ChipCount)); }},
        {"bulk rebuys",
         [](db::Connection &c) { return eventNames(readFiltered(c, Past::Hidden, Kind::NotChipCount)); }},
        {"multi chart and tables screen", [](db::Connection &c) { return eventNames(ReadOpenTournaments(c, {})); }},
        {"tournament picker and list",
         [](db::Connection &c) {
             const db::Condition open = OpenTournaments(true);
             return eventNames(c, {QStringLiteral("SELECT event_name FROM tournament WHERE ") + open.sql, open.params});
         }},
        {"flight's tournaments",
         [](db::Connection &c) {
             // Takes the id from the flights table; addEvening stores one flight.
             return eventNames(FlightTournaments(c, c.scalar(QStringLiteral("SELECT id FROM flights")).toLongLong()));
         }},
        {"flights of coming tournaments", [](db::Connection &c) { return FlightNamesOfComingTournaments(c); }},
        {"import frame and report pickers",
         [](db::Connection &c) {
             QList<qint64> ids;
             for (const PickerEntry &entry : ReadReportPickers(c, {false, true, true}).tournaments)
                 ids << entry.id;
             return eventNames(c, ids);
         }},
        {"clock",
         [](db::Connection &c) {
             QList<qint64> ids;
             for (const pendax::TournamentChoice &choice : pendax::ReadTournamentChoices(true, 0))
                 ids << choice.id;
             return eventNames(c, ids);
         }},
        {"prize pool and points lists",
         [](db::Connection &c) { return eventNames(c, TournamentGamesStatement(true)); }},
    };
}

}  // namespace

// No main window here: only the clock and the database are set up per test.
class TestOpenTournaments : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { AddEngineRows(); }
    void init()
    {
        m_clock = DaytimeClock();
        m_database = StartWithTournaments();
    }
    void cleanup()
    {
        EndWithTournaments(m_database);
        m_clock.reset();
    }

    void filters_data();
    void filters();
    void fillsAList();
    void eveningListedUntilSix_data();
    void eveningListedUntilSix();

private:
    std::unique_ptr<WallClockOverride> m_clock;
    std::unique_ptr<TestDatabase> m_database;
};

// Each row lists the names in the expected order. fromToday is the today-and-later part in ByDate
// order, where same-day rows follow id, not time: Today late (stored first) comes before Today
// early.
void TestOpenTournaments::filters_data()
{
    using Past = OpenTournamentFilter::Past;
    using Kind = OpenTournamentFilter::Kind;
    using Order = OpenTournamentFilter::Order;
    QTest::addColumn<bool>("hideTourny");
    QTest::addColumn<Past>("past");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Order>("order");
    QTest::addColumn<QString>("other");  // "flight", "points", "closed too" or the one tournament's name
    QTest::addColumn<QStringList>("listed");
    const QStringList fromToday{"Today late", "Today early", "Untyped", "Chips", "Points", "Flight"};
    // With HideTourny off and AsSet, last week and yesterday show. Closed never appears unless
    // closedToo is set.
    QTest::newRow("past shown as set") << false << Past::AsSet << Kind::Any << Order::ByDate << QString()
                                       << QStringList{"Last week", "Yesterday"} + fromToday;
    QTest::newRow("past hidden as set") << true << Past::AsSet << Kind::Any << Order::ByDate << QString() << fromToday;
    // Hidden drops past tournaments even with the option off; Shown keeps them even with it on.
    QTest::newRow("past always hidden") << false << Past::Hidden << Kind::Any << Order::ByDate << QString() << fromToday;
    QTest::newRow("past always shown") << true << Past::Shown << Kind::Any << Order::ByDate << QString()
                                       << QStringList{"Last week", "Yesterday"} + fromToday;
    // BeforeYesterday keeps yesterday even when the option hides the past.
    QTest::newRow("yesterday kept") << true << Past::BeforeYesterday << Kind::Any << Order::ByDate << QString()
                                    << QStringList{"Yesterday"} + fromToday;
    QTest::newRow("yesterday kept, past shown") << false << Past::BeforeYesterday << Kind::Any << Order::ByDate
                                                << QString() << QStringList{"Last week", "Yesterday"} + fromToday;
    QTest::newRow("chip counts") << false << Past::AsSet << Kind::ChipCount << Order::ByDate << QString()
                                 << QStringList{"Chips"};
    // NotChipCount drops Untyped, whose type is null, as well as Chips; NotChipCountOrUntyped
    // keeps Untyped.
    QTest::newRow("no chip counts, typed") << true << Past::AsSet << Kind::NotChipCount << Order::ByDate << QString()
                                           << QStringList{"Today late", "Today early", "Points", "Flight"};
    QTest::newRow("no chip counts, untyped too")
        << true << Past::AsSet << Kind::NotChipCountOrUntyped << Order::ByDate << QString()
        << QStringList{"Today late", "Today early", "Untyped", "Points", "Flight"};
    // Today's three now sort by time: 11:00, 19:00, 21:00.
    QTest::newRow("by time of day") << true << Past::AsSet << Kind::Any << Order::ByDateAndTime << QString()
                                    << QStringList{"Today early", "Untyped", "Today late", "Chips", "Points", "Flight"};
    QTest::newRow("flight") << false << Past::AsSet << Kind::Any << Order::ByDate << "flight" << QStringList{"Flight"};
    QTest::newRow("points") << false << Past::AsSet << Kind::Any << Order::ByDate << "points" << QStringList{"Points"};
    // Dates run backwards and, within a day, ids run backwards too: Untyped, Closed, Today early,
    // Today late, although Today late is at 21:00.
    QTest::newRow("closed too, latest first")
        << true << Past::AsSet << Kind::Any << Order::LatestFirst << "closed too"
        << QStringList{"Flight", "Points", "Chips", "Untyped", "Closed", "Today early", "Today late", "Yesterday",
                       "Last week"};
    // A single-tournament filter still applies the past and closed rules: Yesterday is kept, Last
    // week is hidden and Closed is never listed.
    QTest::newRow("one, open") << true << Past::BeforeYesterday << Kind::Any << Order::ByDate << "Yesterday"
                               << QStringList{"Yesterday"};
    QTest::newRow("one, past") << true << Past::BeforeYesterday << Kind::Any << Order::ByDate << "Last week"
                               << QStringList{};
    QTest::newRow("one, closed") << false << Past::AsSet << Kind::Any << Order::ByDate << "Closed" << QStringList{};
}

void TestOpenTournaments::filters()
{
    QFETCH(bool, hideTourny);
    QFETCH(OpenTournamentFilter::Past, past);
    QFETCH(OpenTournamentFilter::Kind, kind);
    QFETCH(OpenTournamentFilter::Order, order);
    QFETCH(QString, other);
    QFETCH(QStringList, listed);
    db::Connection c = m_database->connect();
    addRows(c);
    mMain::HideTourny = hideTourny;
    OpenTournamentFilter filter;
    filter.past = past;
    filter.kind = kind;
    filter.order = order;
    // Each value of "other" sets one filter field.
    if (other == QLatin1String("flight"))
        filter.flightId = 4;
    else if (other == QLatin1String("points"))
        filter.withPointsOnly = true;
    else if (other == QLatin1String("closed too"))
        filter.closedToo = true;
    else if (!other.isEmpty())
        filter.tournamentId = idOf(c, other);
    QStringList names;
    for (const OpenTournament &t : ReadOpenTournaments(c, filter))
        names << t.eventName;
    QCOMPARE(names, listed);
}

void TestOpenTournaments::fillsAList()
{
    db::Connection c = m_database->connect();
    addRows(c);
    OpenTournamentFilter filter;
    filter.kind = OpenTournamentFilter::Kind::ChipCount;
    // The extra condition with its parameter, combined with ChipCount, leaves only Chips.
    filter.also = {QStringLiteral("event_name = ?"), {QStringLiteral("Chips")}};
    QComboBox list;
    // The item already present stays, so the fill appends after it, and afterwards no item is
    // current.
    list.addItem(QStringLiteral("kept"));
    FillTournamentList(&list, ReadOpenTournaments(c, filter), NameDateTimeLine);
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.currentIndex(), -1);
    // NameDateTimeLine gives the name, " - ", the short date, a space and the time.
    QCOMPARE(list.itemText(1),
             QStringLiteral("Chips - ") + FormatShortDate(DaysFromToday(1), false) + u' ' + FormatTime(QTime(18, 0)));
    // Each added item carries the tournament id as its data.
    QCOMPARE(list.itemData(1).toLongLong(), idOf(c, QStringLiteral("Chips")));
}

// The card room's day runs to 06:00: until then every list still offers the evening's tournament,
// and the lists that keep yesterday's keep it after 06:00 too.
void TestOpenTournaments::eveningListedUntilSix_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("listed");  // by the lists that go by the gaming day
    // From just before midnight on the evening to 06:00 the next morning; 05:59 is the last minute
    // still listed.
    QTest::newRow("23:59") << QDateTime(Evening, QTime(23, 59)) << true;
    QTest::newRow("00:04") << QDateTime(Evening.addDays(1), QTime(0, 4)) << true;
    QTest::newRow("05:59") << QDateTime(Evening.addDays(1), QTime(5, 59)) << true;
    QTest::newRow("06:00") << QDateTime(Evening.addDays(1), QTime(6, 0)) << false;
}

void TestOpenTournaments::eveningListedUntilSix()
{
    QFETCH(QDateTime, now);
    QFETCH(bool, listed);
    db::Connection c = m_database->connect();
    addEvening(c);
    // Pins the clock for the lists' reads. addEvening uses a fixed date, so the rows do not depend
    // on this clock.
    const WallClockOverride clock(now);
    // Most lists show the cash tournament's name. The chip-count desk is expected to show the
    // chip-count event, and the flight list the flight's name.
    const QHash<QString, QString> shownAs{{"chip count desk", "Evening chips"},
                                          {"flights of coming tournaments", "Late Flight"}};
    const QHash<QString, ListReader> lists = nightLists();
    for (auto list = lists.cbegin(); list != lists.cend(); ++list) {
        // The bulk screen hides past tournaments whatever the option says.
        mMain::HideTourny = list.key() != QLatin1String("bulk rebuys");
        // This list keeps yesterday's tournaments, so it must still show the evening at 06:00.
        const bool keepsYesterday = list.key() == QLatin1String("prize pool and points lists");
        const bool shown = list.value()(c).contains(shownAs.value(list.key(), QStringLiteral("Evening")));
        // The list's key is shown when the check fails.
        QVERIFY2(shown == (listed || keepsYesterday), qPrintable(list.key()));
    }
}

QTEST_MAIN(TestOpenTournaments)
#include "tst_opentournaments.moc"
