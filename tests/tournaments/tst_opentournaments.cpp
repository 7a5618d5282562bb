// The open tournaments as the lists read them: each difference the filter names, on the same rows,
// and the filler that puts them in a list.
#include "tournamentfixtures.h"

#include "tournaments/opentournaments.h"
#include "tournaments/tournamentrecord.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

#include <QComboBox>
#include <QTest>

using namespace tournaments_test;
using namespace testsupport;

Q_DECLARE_METATYPE(OpenTournamentFilter::Past)
Q_DECLARE_METATYPE(OpenTournamentFilter::Kind)
Q_DECLARE_METATYPE(OpenTournamentFilter::Order)

namespace {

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
        c.exec(QStringLiteral("UPDATE tournament SET type = ?, total_points = ? WHERE id = ?"),
               {row.type.isValid() ? row.type : QVariant(QMetaType::fromType<QString>()), row.points, id});
    }
}

qint64 idOf(db::Connection &c, const QString &name)
{
    return c.scalar(QStringLiteral("SELECT id FROM tournament WHERE event_name = ?"), {name}).toLongLong();
}

}  // namespace

class TestOpenTournaments : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { AddEngineRows(); }
    void init() { m_database = StartWithTournaments(); }
    void cleanup() { EndWithTournaments(m_database); }

    void filters_data();
    void filters();
    void fillsAList();

private:
    std::unique_ptr<TestDatabase> m_database;
};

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
    QTest::newRow("past shown as set") << false << Past::AsSet << Kind::Any << Order::ByDate << QString()
                                       << QStringList{"Last week", "Yesterday"} + fromToday;
    QTest::newRow("past hidden as set") << true << Past::AsSet << Kind::Any << Order::ByDate << QString() << fromToday;
    QTest::newRow("past always hidden") << false << Past::Hidden << Kind::Any << Order::ByDate << QString() << fromToday;
    QTest::newRow("past always shown") << true << Past::Shown << Kind::Any << Order::ByDate << QString()
                                       << QStringList{"Last week", "Yesterday"} + fromToday;
    QTest::newRow("yesterday kept") << true << Past::BeforeYesterday << Kind::Any << Order::ByDate << QString()
                                    << QStringList{"Yesterday"} + fromToday;
    QTest::newRow("yesterday kept, past shown") << false << Past::BeforeYesterday << Kind::Any << Order::ByDate
                                                << QString() << QStringList{"Last week", "Yesterday"} + fromToday;
    QTest::newRow("chip counts") << false << Past::AsSet << Kind::ChipCount << Order::ByDate << QString()
                                 << QStringList{"Chips"};
    QTest::newRow("no chip counts, typed") << true << Past::AsSet << Kind::NotChipCount << Order::ByDate << QString()
                                           << QStringList{"Today late", "Today early", "Points", "Flight"};
    QTest::newRow("no chip counts, untyped too")
        << true << Past::AsSet << Kind::NotChipCountOrUntyped << Order::ByDate << QString()
        << QStringList{"Today late", "Today early", "Untyped", "Points", "Flight"};
    QTest::newRow("by time of day") << true << Past::AsSet << Kind::Any << Order::ByDateAndTime << QString()
                                    << QStringList{"Today early", "Untyped", "Today late", "Chips", "Points", "Flight"};
    QTest::newRow("flight") << false << Past::AsSet << Kind::Any << Order::ByDate << "flight" << QStringList{"Flight"};
    QTest::newRow("points") << false << Past::AsSet << Kind::Any << Order::ByDate << "points" << QStringList{"Points"};
    QTest::newRow("closed too, latest first")
        << true << Past::AsSet << Kind::Any << Order::LatestFirst << "closed too"
        << QStringList{"Flight", "Points", "Chips", "Untyped", "Closed", "Today early", "Today late", "Yesterday",
                       "Last week"};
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
    filter.also = {QStringLiteral("event_name = ?"), {QStringLiteral("Chips")}};
    QComboBox list;
    list.addItem(QStringLiteral("kept"));
    FillTournamentList(&list, ReadOpenTournaments(c, filter), NameDateTimeLine);
    QCOMPARE(list.count(), 2);
    QCOMPARE(list.currentIndex(), -1);
    QCOMPARE(list.itemText(1),
             QStringLiteral("Chips - ") + FormatShortDate(DaysFromToday(1), false) + u' ' + FormatTime(QTime(18, 0)));
    QCOMPARE(list.itemData(1).toLongLong(), idOf(c, QStringLiteral("Chips")));
}

QTEST_MAIN(TestOpenTournaments)
#include "tst_opentournaments.moc"
