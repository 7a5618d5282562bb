// The work behind the multi-table seating chart on both engines: what a table's seat grid shows,
// finding and repairing stale seats, and moving, swapping and busting players, each refused
// without a write when a seat changed after the chart showed it.
#include "seatingchartfixtures.h"

#include "database/writelock.h"
#include "formkit/dialogs.h"
#include "seating/seatingchart.h"
#include "seating/seatmoves.h"
#include "support/workers.h"

#include <QTest>

using namespace tables_test;
using namespace chart_test;
using testsupport::TestDatabase;

namespace {

// Two players reused across tests. A seat holding Anna reads "11|Anna Berg|501|1001" in slotText,
// so the fields land in a seat as player id, name, receipt number and player number.
const Seated Anna{11, QStringLiteral("Anna Berg"), 501, QStringLiteral("1001")};
const Seated Ben{12, QStringLiteral("Ben Cole"), 502, QStringLiteral("1002")};

// Holds a table's seated count and its seats-used figure. The defaulted == lets one QCOMPARE check
// both numbers at once.
struct Counts {
    int seated = 0;
    int used = 0;
    bool operator==(const Counts &) const = default;
};

// Dereferences ReadTable's result without a check, so tableId must name an existing table.
Counts countsOf(db::Connection &c, qint64 tableId)
{
    const TableRow t = *ReadTable(c, tableId);
    return {t.noSeated, t.seatsUsed()};
}

// Builds the seat as the chart showed it, from table, seat, name and receipt. The move and bust
// calls compare this against the current row and refuse when the two differ.
ShownSeat shown(qint64 tableId, int seat, const Seated &p)
{
    return {tableId, seat, p.name, p.receipt};
}

// A free seat as the chart shows it: no name and receipt 0.
ShownSeat shownEmpty(qint64 tableId, int seat)
{
    return {tableId, seat, QString(), 0};
}

// Joins id, name, receipt and player number with '|' so that a single comparison covers the whole
// slot. A fully emptied seat reads "0||0|".
QString slotText(const SeatSlot &s)
{
    return QStringLiteral("%1|%2|%3|%4").arg(s.playerId).arg(s.playerName).arg(s.receiptNumber).arg(s.playerNumber);
}

}  // namespace

// Each test function runs once per engine row added in initTestCase_data, on a fresh database made
// in init.
class TestSeatMoves : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup() { tournaments_test::EndWithTournaments(m_database); }

    void seatGridRows();
    void staleSeatsAreRepaired_data();
    void staleSeatsAreRepaired();
    void repairLeavesASeatPutRightMeanwhile();
    void repairWaitsWhileTheLockIsHeld();
    void moveToAFreeSeat_data();
    void moveToAFreeSeat();
    void swapAcrossTables();
    void moveRefusedWhenASeatChanged_data();
    void moveRefusedWhenASeatChanged();
    void bustFreesTheSeatAndKeepsTheEntry();
    void bustRefusedWhenTheSeatChanged_data();
    void bustRefusedWhenTheSeatChanged();
    void cashierMayNotMoveOrBust();

private:
    // Owned per test function: created in init and handed to EndWithTournaments in cleanup.
    std::unique_ptr<TestDatabase> m_database;
    qint64 m_tournament = 0;
    // Ids of the tables named "1" and "2"; EntryPlace expectations use these names as the middle
    // field.
    qint64 m_table1 = 0;
    qint64 m_table2 = 0;
};

// The tournament has 9 seats per table, which seatGridRows confirms through chart.seatsPerTable,
// and two tables.
void TestSeatMoves::init()
{
    m_database = tournaments_test::StartWithTournaments();
    db::Connection c = m_database->connect();
    m_tournament = AddTournamentWithTables(c, QStringLiteral("Main Event"), 9, {QStringLiteral("1"), QStringLiteral("2")});
    m_table1 = TableId(c, m_tournament, QStringLiteral("1"));
    m_table2 = TableId(c, m_tournament, QStringLiteral("2"));
}

// Builds one seat of each kind on table 1, then checks the grid row and mark each one gets.
void TestSeatMoves::seatGridRows()
{
    db::Connection c = m_database->connect();
    SeatPlayer(c, m_tournament, m_table1, 1, Anna);
    SeatPlayer(c, m_tournament, m_table1, 2, {13, QStringLiteral("No Number"), 503, QStringLiteral("0")});
    SeatPlayer(c, m_tournament, m_table1, 3, {14, QStringLiteral("Blank Number"), 504, QStringLiteral("")});
    // Seated with three fields only; the next statement then writes a null string into seat 4's
    // player-number column.
    SeatPlayer(c, m_tournament, m_table1, 4, {15, QStringLiteral("Null Number"), 505});
    // A null player number is shown as "0" and marked NoPlayerNumber, the same mark as an explicit
    // "0" or a blank number.
    testsupport::Fixture(c).update(QStringLiteral("tables"), db::Row().set(seatcolumn::pnumber(4), QVariant(QMetaType::fromType<QString>())),
             QStringLiteral("id = ?"), {m_table1});
    // Seat 5 gets no player and a false flag, and shows as "Reserved" with receipt 0.
    SetSeat(c, m_table1, 5, 0, false);                     // reserved
    SeatPlayer(c, m_tournament, m_table1, 6, Ben);          // a player in a reserved seat shows
    // Ben's seat gets the same false flag, but because it holds his id it shows as a Plain player
    // row.
    SetSeat(c, m_table1, 6, Ben.playerId, false);
    // Table 2 is set to 14 seats, above the limit, so the chart must flag it as oversized.
    testsupport::Fixture(c).update(QStringLiteral("tables"), db::Row().set(QStringLiteral("no_of_players"), 14), QStringLiteral("id = ?"),
             {m_table2});

    const ChartData chart = ReadChart(c, m_tournament);
    QVERIFY(chart.found);
    QCOMPARE(chart.seatsPerTable, 9);
    QCOMPARE(chart.tables.size(), 2);
    // Grid rows are zero-based, so rows[0] is seat 1. There are nine rows, one per seat.
    const QList<ChartSeatRow> rows = SeatGridRows(chart.tables[0]);
    QCOMPARE(rows.size(), 9);
    using Mark = ChartSeatRow::Mark;
    const auto row = [](int seat, qint64 receipt, const QString &name, const QString &number, Mark mark) {
        return ChartSeatRow{seat, receipt, name, number, mark};
    };
    QCOMPARE(rows[0], row(1, 501, Anna.name, QStringLiteral("1001"), Mark::Plain));
    QCOMPARE(rows[1], row(2, 503, QStringLiteral("No Number"), QStringLiteral("0"), Mark::NoPlayerNumber));
    QCOMPARE(rows[2], row(3, 504, QStringLiteral("Blank Number"), QString(), Mark::NoPlayerNumber));
    QCOMPARE(rows[3], row(4, 505, QStringLiteral("Null Number"), QStringLiteral("0"), Mark::NoPlayerNumber));
    QCOMPARE(rows[4], row(5, 0, QStringLiteral("Reserved"), QString(), Mark::Reserved));
    QCOMPARE(rows[5], row(6, 502, Ben.name, QStringLiteral("1002"), Mark::Plain));
    // An untouched free seat shows no name and a player number of "0".
    QCOMPARE(rows[6], row(7, 0, QString(), QStringLiteral("0"), Mark::Plain));
    // A table of 14 seats lists twelve, and the repair brings its count down to 12.
    QCOMPARE(SeatGridRows(chart.tables[1]).size(), 12);
    QCOMPARE(chart.oversizedTables, QList<qint64>{m_table2});
    QVERIFY(chart.staleSeats.isEmpty());
    // The repair works from the chart as read; afterwards a fresh read needs no repair.
    QVERIFY(RepairChart(m_tournament, chart).done());
    QCOMPARE(ReadTable(c, m_table2)->noOfPlayers, 12);
    QVERIFY(!ReadChart(c, m_tournament).needsRepair());
}

// Each row chooses the journal (transactions) row for seat 3's player and whether the seat should
// count as stale. A receipt of 0 is stale even with a matching entry, and a "Cancelled Receipt"
// entry here still keeps the seat.
void TestSeatMoves::staleSeatsAreRepaired_data()
{
    QTest::addColumn<QString>("entry");  // the journal row the seat's player has
    QTest::addColumn<qint64>("receipt");
    QTest::addColumn<bool>("stale");
    QTest::newRow("no receipt number") << "here" << qint64(0) << true;
    QTest::newRow("no journal row") << "none" << qint64(601) << true;
    QTest::newRow("an entry at another table") << "other table" << qint64(601) << true;
    QTest::newRow("an entry of another tournament") << "other tournament" << qint64(601) << true;
    QTest::newRow("an entry here") << "here" << qint64(601) << false;
    QTest::newRow("a cancelled entry here counts") << "cancelled" << qint64(601) << false;
}

void TestSeatMoves::staleSeatsAreRepaired()
{
    QFETCH(QString, entry);
    QFETCH(qint64, receipt);
    QFETCH(bool, stale);
    db::Connection c = m_database->connect();
    // Cara is seated with receipt 0. The direct update that follows then puts the row's receipt
    // into seat_3_txid.
    SeatPlayer(c, m_tournament, m_table1, 3, {21, QStringLiteral("Cara Dunn"), 0, QStringLiteral("77")});
    testsupport::Fixture(c).exec(QStringLiteral("UPDATE tables SET seat_3_txid = ? WHERE id = ?"), {receipt, m_table1});
    // Anna's seat at 4 is the control: its slot text is compared before and after the repair.
    SeatPlayer(c, m_tournament, m_table1, 4, Anna);  // sound, and never written
    if (entry != QLatin1String("none")) {
        // Adding 1000 gives a tournament id that differs from this test's one.
        const qint64 tournament = entry == QLatin1String("other tournament") ? m_tournament + 1000 : m_tournament;
        const qint64 table = entry == QLatin1String("other table") ? m_table2 : m_table1;
        const QString type = entry == QLatin1String("cancelled") ? QStringLiteral("Cancelled Receipt") : QStringLiteral("Receipt");
        // The entry carries transaction number 999, not the seat's receipt 601. The "an entry
        // here" row still leaves the seat sound, so a different transaction number does not make a
        // seat stale.
        testsupport::Fixture(c).insert(QStringLiteral("transactions"), db::Row()
                                                     .set(QStringLiteral("tournament_id"), tournament)
                                                     .set(QStringLiteral("type"), type)
                                                     .set(QStringLiteral("transaction_no"), 999)
                                                     .set(QStringLiteral("player_id"), 21)
                                                     .set(QStringLiteral("table_id"), table));
    }
    const Counts before = countsOf(c, m_table1);
    const QString sound = slotText(SlotOf(c, m_table1, 4));

    ChartData chart = ReadChart(c, m_tournament);
    // The chart lists exactly one stale seat when the row expects staleness, and none otherwise.
    QCOMPARE(chart.staleSeats.size(), stale ? 1 : 0);
    const ChartRepairOutcome outcome = RepairChart(m_tournament, chart);
    QVERIFY(outcome.done());
    QCOMPARE(outcome.value.clearedSeats.size(), stale ? 1 : 0);
    const SeatSlot seat = SlotOf(c, m_table1, 3);
    QCOMPARE(seat.playerId, stale ? 0 : 21);
    QCOMPARE(seat.playerName, stale ? QString() : QStringLiteral("Cara Dunn"));
    // Repair clears only the player id and name; the receipt number and player number stay in the
    // seat.
    QCOMPARE(seat.receiptNumber, receipt);
    QCOMPARE(seat.playerNumber, QStringLiteral("77"));
    // The counters lose the cleared player, as a recount would.
    QCOMPARE(countsOf(c, m_table1), stale ? (Counts{before.seated - 1, before.used - 1}) : before);
    QCOMPARE(slotText(SlotOf(c, m_table1, 4)), sound);

    // The chart shows the repaired seat as an empty one that still carries its numbers, and
    // the next refresh finds nothing more to repair.
    ApplyRepair(chart, outcome.value);
    // Index 2 is seat 3. A cleared seat still shows its receipt, with the Plain mark rather than
    // NoPlayerNumber.
    const ChartSeatRow row = SeatGridRows(chart.tables[0])[2];
    QCOMPARE(row.playerName, stale ? QString() : QStringLiteral("Cara Dunn"));
    QCOMPARE(row.receiptNumber, receipt);
    QCOMPARE(row.mark, ChartSeatRow::Mark::Plain);
    QVERIFY(!ReadChart(c, m_tournament).needsRepair());
}

// The chart is read while seat 2 is stale, then the seat is sold properly with receipt 701 and a
// journal row. Repairing from that old chart clears nothing, so the repair checks each seat again
// before writing.
void TestSeatMoves::repairLeavesASeatPutRightMeanwhile()
{
    db::Connection c = m_database->connect();
    SeatPlayer(c, m_tournament, m_table1, 2, {21, QStringLiteral("Cara Dunn"), 0});
    const ChartData chart = ReadChart(c, m_tournament);
    QCOMPARE(chart.staleSeats.size(), 1);
    // Another workstation sells the seat properly before the repair runs.
    testsupport::Fixture(c).exec(QStringLiteral("UPDATE tables SET seat_2_txid = ? WHERE id = ?"), {701, m_table1});
    testsupport::Fixture(c).insert(QStringLiteral("transactions"), db::Row()
                                                 .set(QStringLiteral("tournament_id"), m_tournament)
                                                 .set(QStringLiteral("type"), QStringLiteral("Receipt"))
                                                 .set(QStringLiteral("transaction_no"), 701)
                                                 .set(QStringLiteral("player_id"), 21)
                                                 .set(QStringLiteral("table_id"), m_table1));
    const ChartRepairOutcome outcome = RepairChart(m_tournament, chart);
    QVERIFY(outcome.done());
    QVERIFY(outcome.value.clearedSeats.isEmpty());
    QCOMPARE(SlotOf(c, m_table1, 2).playerId, 21);
}

// While another workstation holds the write lock, RepairChart returns NotLocked straight away. It
// does not ask to retry and does not touch the seat.
void TestSeatMoves::repairWaitsWhileTheLockIsHeld()
{
    db::Connection c = m_database->connect();
    SeatPlayer(c, m_tournament, m_table1, 2, {21, QStringLiteral("Cara Dunn"), 0});
    const ChartData chart = ReadChart(c, m_tournament);
    // Records the texts of any dialogs shown while it lives; here it must stay empty.
    DialogScript script;
    {
        testsupport::OtherWorkstation other;
        QVERIFY(other.tookLock());
        QCOMPARE(RepairChart(m_tournament, chart).status, WriteStatus::NotLocked);
        // The lock is released and the holder goes out of scope before the second RepairChart,
        // which then clears seat 2.
        other.finish();
    }
    QVERIFY(script.texts().isEmpty());  // no "Retry ?" for housekeeping
    QCOMPARE(SlotOf(c, m_table1, 2).playerId, 21);
    QVERIFY(RepairChart(m_tournament, chart).done());  // the next refresh
    QCOMPARE(SlotOf(c, m_table1, 2).playerId, 0);
}

void TestSeatMoves::moveToAFreeSeat_data()
{
    QTest::addColumn<bool>("sameTable");
    QTest::newRow("to another table") << false;
    QTest::newRow("at the same table") << true;
}

// Access level 2 may move a player; cashierMayNotMoveOrBust shows that level 1 may not.
void TestSeatMoves::moveToAFreeSeat()
{
    QFETCH(bool, sameTable);
    db::Connection c = m_database->connect();
    SeatPlayer(c, m_tournament, m_table1, 3, Anna);
    const qint64 target = sameTable ? m_table1 : m_table2;
    const SeatMoveOutcome outcome = MoveSeatedPlayer({AccessLevel(2)}, m_tournament, shown(m_table1, 3, Anna), shownEmpty(target, 7));
    QVERIFY(outcome.done());

    QCOMPARE(slotText(SlotOf(c, target, 7)), QStringLiteral("11|Anna Berg|501|1001"));
    const SeatSlot source = SlotOf(c, m_table1, 3);
    QCOMPARE(source.playerId, 0);
    QCOMPARE(source.playerName, QString());
    QCOMPARE(source.receiptNumber, 0);
    QCOMPARE(source.playerNumber, QStringLiteral("1001"));  // a move leaves the old seat's number
    // The entry's place reads as table id, table name and seat. Moving to table 2 seat 7 gives
    // "<table 2 id> 2 7".
    QCOMPARE(EntryPlace(c, Anna.receipt), QStringLiteral("%1 %2 7").arg(target).arg(sameTable ? 1 : 2));
    // Both counters follow the player.
    QCOMPARE(countsOf(c, m_table1), (Counts{sameTable ? 1 : 0, sameTable ? 1 : 0}));
    if (!sameTable)
        QCOMPARE(countsOf(c, m_table2), (Counts{1, 1}));
}

// When the target shown is occupied, the move becomes a swap. All four fields trade places, both
// entries follow their players, and each table keeps {1, 1}.
void TestSeatMoves::swapAcrossTables()
{
    db::Connection c = m_database->connect();
    SeatPlayer(c, m_tournament, m_table1, 3, Anna);
    SeatPlayer(c, m_tournament, m_table2, 5, Ben);
    QVERIFY(MoveSeatedPlayer({AccessLevel(2)}, m_tournament, shown(m_table1, 3, Anna), shown(m_table2, 5, Ben)).done());
    QCOMPARE(slotText(SlotOf(c, m_table1, 3)), QStringLiteral("12|Ben Cole|502|1002"));
    QCOMPARE(slotText(SlotOf(c, m_table2, 5)), QStringLiteral("11|Anna Berg|501|1001"));
    QCOMPARE(EntryPlace(c, Anna.receipt), QStringLiteral("%1 2 5").arg(m_table2));
    QCOMPARE(EntryPlace(c, Ben.receipt), QStringLiteral("%1 1 3").arg(m_table1));
    QCOMPARE(countsOf(c, m_table1), (Counts{1, 1}));
    QCOMPARE(countsOf(c, m_table2), (Counts{1, 1}));
}

// The reason is stored as an int so it fits a QTest column, and is cast back to SeatMoveRefusal
// before it is checked.
void TestSeatMoves::moveRefusedWhenASeatChanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("swap");
    QTest::addColumn<int>("reason");
    const int changed = static_cast<int>(SeatMoveRefusal::Changed);
    QTest::newRow("target sold meanwhile") << "sell target" << false << changed;
    QTest::newRow("target reserved meanwhile") << "reserve target" << false << changed;
    QTest::newRow("source cancelled meanwhile") << "cancel source" << false << changed;
    QTest::newRow("source renamed meanwhile") << "rename source" << false << changed;
    QTest::newRow("source receipt without a journal row") << "drop entry" << false << changed;
    // Seating Anna again at table 2 seat 8 gives her a second journal row alongside the first.
    QTest::newRow("source receipt with two journal rows") << "double entry" << false << changed;
    QTest::newRow("swap partner busted meanwhile") << "bust target" << true << changed;
    QTest::newRow("tournament closed meanwhile") << "close" << false << static_cast<int>(SeatMoveRefusal::Closed);
}

void TestSeatMoves::moveRefusedWhenASeatChanged()
{
    QFETCH(QString, change);
    QFETCH(bool, swap);
    QFETCH(int, reason);
    db::Connection c = m_database->connect();
    SeatPlayer(c, m_tournament, m_table1, 3, Anna);
    if (swap)
        SeatPlayer(c, m_tournament, m_table2, 5, Ben);
    // The shown seats are taken before the change, so they describe the chart as it was before
    // someone else wrote.
    const ShownSeat source = shown(m_table1, 3, Anna);
    const ShownSeat target = swap ? shown(m_table2, 5, Ben) : shownEmpty(m_table2, 5);

    if (change == QLatin1String("sell target"))
        SeatPlayer(c, m_tournament, m_table2, 5, Ben);
    else if (change == QLatin1String("reserve target"))
        SetSeat(c, m_table2, 5, 0, false);
    else if (change == QLatin1String("cancel source"))
        QVERIFY(testsupport::InWriteSession([&](WriteSession &session) { return FreeSeat(session, m_table1, 3, Anna.playerId, Anna.receipt, SeatRelease::Cancellation); }));
    else if (change == QLatin1String("rename source"))
        testsupport::Fixture(c).exec(QStringLiteral("UPDATE tables SET seat_3_pname = ? WHERE id = ?"), {QStringLiteral("Anna Lind"), m_table1});
    else if (change == QLatin1String("drop entry"))
        testsupport::Fixture(c).exec(QStringLiteral("DELETE FROM transactions WHERE transaction_no = ?"), {Anna.receipt});
    else if (change == QLatin1String("double entry"))
        SeatPlayer(c, m_tournament, m_table2, 8, Anna);
    else if (change == QLatin1String("bust target"))
        QVERIFY(testsupport::InWriteSession([&](WriteSession &session) { return FreeSeat(session, m_table2, 5, Ben.playerId, Ben.receipt, SeatRelease::Bust); }));
    else if (change == QLatin1String("close"))
        testsupport::Fixture(c).exec(QStringLiteral("UPDATE tournament SET closed = ? WHERE id = ?"), {true, m_tournament});

    // The state is snapshotted after the change, so a refusal must leave exactly this state,
    // counters included.
    const QString sourceBefore = slotText(SlotOf(c, m_table1, 3));
    const QString targetBefore = slotText(SlotOf(c, m_table2, 5));
    const QString entryBefore = EntryPlace(c, Anna.receipt);
    const Counts counts1 = countsOf(c, m_table1);
    const Counts counts2 = countsOf(c, m_table2);

    const SeatMoveOutcome outcome = MoveSeatedPlayer({AccessLevel(2)}, m_tournament, source, target);
    QVERIFY(outcome.refusedFor(static_cast<SeatMoveRefusal>(reason)));
    // Every refusal reason gives the same single line to the user.
    QCOMPARE(outcome.refusal.lines, QStringList{QStringLiteral("The player could not be moved, please try again!")});
    QCOMPARE(slotText(SlotOf(c, m_table1, 3)), sourceBefore);
    QCOMPARE(slotText(SlotOf(c, m_table2, 5)), targetBefore);
    QCOMPARE(EntryPlace(c, Anna.receipt), entryBefore);
    QCOMPARE(countsOf(c, m_table1), counts1);
    QCOMPARE(countsOf(c, m_table2), counts2);
}

// Unlike a move, a bust empties the seat completely, player number included. The neighbouring seat
// is untouched, the counter drops to {1, 1}, and Anna's entry still points at table 1 seat 3.
void TestSeatMoves::bustFreesTheSeatAndKeepsTheEntry()
{
    db::Connection c = m_database->connect();
    SeatPlayer(c, m_tournament, m_table1, 3, Anna);
    SeatPlayer(c, m_tournament, m_table1, 4, Ben);
    QVERIFY(BustSeatedPlayer({AccessLevel(2)}, m_tournament, shown(m_table1, 3, Anna)).done());
    QCOMPARE(slotText(SlotOf(c, m_table1, 3)), QStringLiteral("0||0|"));
    QCOMPARE(slotText(SlotOf(c, m_table1, 4)), QStringLiteral("12|Ben Cole|502|1002"));
    QCOMPARE(countsOf(c, m_table1), (Counts{1, 1}));
    QCOMPARE(EntryPlace(c, Anna.receipt), QStringLiteral("%1 1 3").arg(m_table1));
}

void TestSeatMoves::bustRefusedWhenTheSeatChanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("cancelled meanwhile") << "cancel";
    QTest::newRow("moved away, another player sold in") << "resold";
    QTest::newRow("tournament closed meanwhile") << "close";
}

// Each case changes the seat or the tournament after the chart showed Anna at seat 3. "resold"
// cancels her and then seats Ben in the same place.
void TestSeatMoves::bustRefusedWhenTheSeatChanged()
{
    QFETCH(QString, change);
    db::Connection c = m_database->connect();
    SeatPlayer(c, m_tournament, m_table1, 3, Anna);
    if (change == QLatin1String("cancel") || change == QLatin1String("resold"))
        QVERIFY(testsupport::InWriteSession([&](WriteSession &session) { return FreeSeat(session, m_table1, 3, Anna.playerId, Anna.receipt, SeatRelease::Cancellation); }));
    if (change == QLatin1String("resold"))
        SeatPlayer(c, m_tournament, m_table1, 3, Ben);
    if (change == QLatin1String("close"))
        testsupport::Fixture(c).exec(QStringLiteral("UPDATE tournament SET closed = ? WHERE id = ?"), {true, m_tournament});
    const QString before = slotText(SlotOf(c, m_table1, 3));
    const Counts counts = countsOf(c, m_table1);
    const SeatMoveOutcome outcome = BustSeatedPlayer({AccessLevel(2)}, m_tournament, shown(m_table1, 3, Anna));
    // Only the status is checked here, not which SeatMoveRefusal applies.
    QCOMPARE(outcome.status, WriteStatus::Refused);
    QCOMPARE(outcome.refusal.lines, QStringList{QStringLiteral("The player could not be removed, please try again!")});
    QCOMPARE(slotText(SlotOf(c, m_table1, 3)), before);
    QCOMPARE(countsOf(c, m_table1), counts);
}

// Access level 1 is refused NotAllowed for both a move and a bust, and Anna stays seated.
void TestSeatMoves::cashierMayNotMoveOrBust()
{
    db::Connection c = m_database->connect();
    SeatPlayer(c, m_tournament, m_table1, 3, Anna);
    QVERIFY(MoveSeatedPlayer({AccessLevel(1)}, m_tournament, shown(m_table1, 3, Anna), shownEmpty(m_table2, 1))
                .refusedFor(SeatMoveRefusal::NotAllowed));
    QVERIFY(BustSeatedPlayer({AccessLevel(1)}, m_tournament, shown(m_table1, 3, Anna)).refusedFor(SeatMoveRefusal::NotAllowed));
    QCOMPARE(SlotOf(c, m_table1, 3).playerId, Anna.playerId);
}

// No widgets are built, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestSeatMoves)
#include "tst_seatmoves.moc"
