// Every operation that changes a seat keeps its table's counters as a recount gives them, so the
// sale need not recount: no_seats_used as ResyncSeatsUsed makes it (the recount then finds nothing
// to write) and no_seated as the seats holding a player. The fixture holds the cases the counters
// must tell apart: a reserved seat with a player in it, and a player above the seats per table.
#include "buyinfixtures.h"

#include "database/configsettings.h"
#include "database/writeoperation.h"
#include "receipts/chipcount.h"
#include "receipts/receiptcancel.h"
#include "seating/seatingchart.h"
#include "seating/seatmoves.h"
#include "tournaments/tournamentrecord.h"

#include <QTest>

using namespace buyin_test;

namespace {

constexpr int SeatsPerTable = 6;
const Actor Supervisor{AccessLevel::Supervisor, 7, QStringLiteral("Super Visor")};

struct Seated {
    qint64 tableId = 0;
    int seat = 0;
    qint64 playerId = 0;
    qint64 receipt = 0;
};

BuyInSale PickedSeatSale(qint64 tournamentId, qint64 playerId, qint64 tableId, int seat)
{
    BuyInSale sale = TournamentSale(tournamentId, playerId, QString::number(playerId + 100));
    sale.chosenTableId = tableId;
    sale.chosenSeat = seat;
    return sale;
}

// An entry as the registrations import books it: the named seat, reserved or above the seats per
// table as the file has it.
qint64 ImportEntry(qint64 tournamentId, qint64 playerId, qint64 tableId, int seat)
{
    return testsupport::InWriteSession([&](WriteSession &session) {
        const TournamentRecord t = *ReadTournament(session.connection(), tournamentId);
        const TableRow table = *ReadTable(session.connection(), tableId);
        BuyInSale sale = TournamentSale(tournamentId, playerId, QString::number(playerId + 100));
        sale.paymentType = QStringLiteral("Import");
        EntryBooking booking;
        booking.tournament = &t;
        booking.table = &table;
        booking.seat = seat;
        booking.postToDrawer = false;
        return std::get<SoldEntry>(SellEntry(session, sale, booking)).receiptNo;
    });
}

ShownSeat Shown(db::Connection &c, const Seated &s)
{
    const TableRow table = *ReadTable(c, s.tableId);
    return {s.tableId, s.seat, table.seat(s.seat).playerName, table.seat(s.seat).receiptNumber};
}

// Where the counters differ from the seats, one line per table; empty when they agree.
QStringList CounterFaults(db::Connection &c, qint64 tournamentId)
{
    QStringList faults;
    for (const TableRow &table : ReadTournamentTables(c, tournamentId)) {
        int seated = 0;
        for (int n = 1; n <= MaxSeats; ++n)
            seated += table.seat(n).isOccupied() ? 1 : 0;
        const int used = CountUsedSeats(table, SeatsPerTable);
        if (table.noSeated != seated || table.seatsUsed() != used)
            faults << QStringLiteral("table %1: no_seated %2 for %3, no_seats_used %4 for %5")
                          .arg(table.name)
                          .arg(table.noSeated)
                          .arg(seated)
                          .arg(table.seatsUsed())
                          .arg(used);
    }
    return faults;
}

}  // namespace

class TestSeatCounts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup()
    {
        m_c.reset();
        m_database.reset();
        mMain::ResetState();
    }

    void everySeatWriterKeepsTheCounters_data();
    void everySeatWriterKeepsTheCounters();
    void saleRecountsCountsThatDisagree_data();
    void saleRecountsCountsThatDisagree();

private:
    db::Connection &c() { return *m_c; }
    qint64 newPlayer() { return AddPlayer(c(), QString::number(++m_players + 100)); }

    std::unique_ptr<testsupport::TestDatabase> m_database;
    std::optional<db::Connection> m_c;
    qint64 m_tournament = 0;
    qint64 m_table1 = 0;
    qint64 m_table2 = 0;
    int m_players = 0;
    Seated m_sold;      // sold at the desk: table 1, seat 1
    Seated m_reserved;  // imported into table 1's reserved seat 2
    Seated m_above;     // imported into table 2's seat 9, above the seats per table
};

void TestSeatCounts::init()
{
    m_database = StartWithBuyIns();
    m_c.emplace(m_database->connect());
    m_players = 0;
    NewTournament t;
    t.seatsPerTable = SeatsPerTable;
    t.tables = {QStringLiteral("1"), QStringLiteral("2")};
    m_tournament = AddTournament(c(), t);
    m_table1 = TableId(c(), m_tournament, QStringLiteral("1"));
    m_table2 = TableId(c(), m_tournament, QStringLiteral("2"));
    testsupport::Fixture(c()).update(QStringLiteral("tables"), db::Row().set(seatcolumn::use(2), false),
                                     QStringLiteral("id = ?"), {m_table1});
    testsupport::Fixture(c()).update(QStringLiteral("tables"), db::Row().set(seatcolumn::use(3), false),
                                     QStringLiteral("id = ?"), {m_table2});
    testsupport::InWriteSession([&](WriteSession &s) { ResyncSeatsUsed(s, m_tournament, SeatsPerTable); });

    const qint64 sold = newPlayer();
    const BuyInResult sale = SellBuyIn(PickedSeatSale(m_tournament, sold, m_table1, 1));
    QVERIFY(sale.done());
    m_sold = {m_table1, 1, sold, sale.value.receiptNo};
    const qint64 reserved = newPlayer();
    m_reserved = {m_table1, 2, reserved, ImportEntry(m_tournament, reserved, m_table1, 2)};
    const qint64 above = newPlayer();
    m_above = {m_table2, 9, above, ImportEntry(m_tournament, above, m_table2, 9)};
    QCOMPARE(CounterFaults(c(), m_tournament), QStringList());
}

void TestSeatCounts::everySeatWriterKeepsTheCounters_data()
{
    QTest::addColumn<QString>("operation");
    for (const char *operation : {"automatic sale", "sale to a picked seat", "import into a reserved seat",
                                  "import above the seats per table", "chip count", "cancellation",
                                  "cancellation of a reserved seat's entry", "move to a free seat",
                                  "move out of a reserved seat", "move from above the seats per table",
                                  "swap", "bust", "bust above the seats per table", "chart repair of a stale seat"})
        QTest::newRow(operation) << QString::fromLatin1(operation);
}

void TestSeatCounts::everySeatWriterKeepsTheCounters()
{
    QFETCH(QString, operation);
    const auto is = [&](const char *name) { return operation == QLatin1String(name); };
    const auto cancel = [&](const Seated &s) {
        ReceiptCancellation order;
        order.actor.level = AccessLevel::Cashier;
        order.rowId = c().scalar(QStringLiteral("SELECT id FROM transactions WHERE transaction_no = ?"), {s.receipt})
                          .toLongLong();
        return CancelStoredReceipt(order).done();
    };
    const auto move = [&](const Seated &from, qint64 toTable, int toSeat) {
        return MoveSeatedPlayer(Supervisor, m_tournament, Shown(c(), from), {toTable, toSeat, QString(), 0}).done();
    };

    bool done = false;
    if (is("automatic sale")) {
        done = SellBuyIn(TournamentSale(m_tournament, newPlayer(), QStringLiteral("1200"))).done();
    } else if (is("sale to a picked seat")) {
        done = SellBuyIn(PickedSeatSale(m_tournament, newPlayer(), m_table2, 5)).done();
    } else if (is("import into a reserved seat")) {
        done = ImportEntry(m_tournament, newPlayer(), m_table2, 3) > 0;
    } else if (is("import above the seats per table")) {
        done = ImportEntry(m_tournament, newPlayer(), m_table1, 12) > 0;
    } else if (is("chip count")) {
        ChipCountEntry entry;
        entry.actor.level = AccessLevel::Cashier;
        entry.tournamentId = m_tournament;
        entry.playerId = newPlayer();
        entry.playerName = QStringLiteral("Chip Player");
        entry.playerNumber = QStringLiteral("1300");
        entry.chips = 5000;
        done = EnterChipCount(entry).done();
    } else if (is("cancellation")) {
        done = cancel(m_sold);
    } else if (is("cancellation of a reserved seat's entry")) {
        done = cancel(m_reserved);
    } else if (is("move to a free seat")) {
        done = move(m_sold, m_table2, 4);
    } else if (is("move out of a reserved seat")) {
        done = move(m_reserved, m_table2, 2);
    } else if (is("move from above the seats per table")) {
        done = move(m_above, m_table1, 3);
    } else if (is("swap")) {
        done = MoveSeatedPlayer(Supervisor, m_tournament, Shown(c(), m_sold), Shown(c(), m_above)).done();
    } else if (is("bust")) {
        done = BustSeatedPlayer(Supervisor, m_tournament, Shown(c(), m_reserved)).done();
    } else if (is("bust above the seats per table")) {
        done = BustSeatedPlayer(Supervisor, m_tournament, Shown(c(), m_above)).done();
    } else if (is("chart repair of a stale seat")) {
        // A seat holding a player without an entry, which the chart clears.
        const qint64 player = newPlayer();
        QVERIFY(testsupport::InWriteSession([&](WriteSession &s) {
            return TakeSeat(s, m_table2, 6, {player, QStringLiteral("Left Over"), 0, QStringLiteral("1400")});
        }));
        const ChartData chart = ReadChart(c(), m_tournament);
        QVERIFY(chart.needsRepair());
        done = RepairChart(m_tournament, chart).done();
    }
    QVERIFY(done);
    QCOMPARE(CounterFaults(c(), m_tournament), QStringList());
    QCOMPARE(testsupport::InWriteSession([&](WriteSession &s) { return ResyncSeatsUsed(s, m_tournament, SeatsPerTable); }), 0);
}

// Counts left wrong (by a program before this one, or a repair by hand) are put right by the sale
// that finds them: one saying no room although a seat is free, or the chosen table's saying other
// than its seats.
void TestSeatCounts::saleRecountsCountsThatDisagree_data()
{
    QTest::addColumn<int>("table1Count");
    QTest::addColumn<int>("table2Count");
    QTest::newRow("every table said full") << SeatsPerTable << SeatsPerTable;
    QTest::newRow("the fullest table said empty") << 0 << 4;
}

void TestSeatCounts::saleRecountsCountsThatDisagree()
{
    QFETCH(int, table1Count);
    QFETCH(int, table2Count);
    testsupport::Fixture(c()).update(QStringLiteral("tables"), db::Row().set(QStringLiteral("no_seats_used"), table1Count),
                                     QStringLiteral("id = ?"), {m_table1});
    testsupport::Fixture(c()).update(QStringLiteral("tables"), db::Row().set(QStringLiteral("no_seats_used"), table2Count),
                                     QStringLiteral("id = ?"), {m_table2});
    const BuyInResult sale = SellBuyIn(TournamentSale(m_tournament, newPlayer(), QStringLiteral("1200")));
    QVERIFY(sale.done());
    // Table 1 holds two used seats, table 2 one: the recount sends the sale to table 2.
    QCOMPARE(sale.value.tableId, m_table2);
    QCOMPARE(CounterFaults(c(), m_tournament), QStringList());
}

QTEST_GUILESS_MAIN(TestSeatCounts)
#include "tst_seatcounts.moc"
