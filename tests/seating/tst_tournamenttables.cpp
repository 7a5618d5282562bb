// The work behind the tournament tables screen on both engines: cleaning a list of table names,
// adding tables and seats, closing with the fee squaring, deleting tables, the Seating Matrix's
// reservations and the status panel's figures.
#include "tournamenttablesfixtures.h"

#include "seating/feesquaring.h"
#include "seating/seatingmatrix.h"
#include "seating/tournamentstatus.h"
#include "seating/tournamenttables.h"

#include <QTest>

using namespace tables_test;
using testsupport::TestDatabase;

namespace {

// Parses a money text such as "2.5" into a Currency; the optional is dereferenced unchecked, so
// only texts that parse may be passed.
Currency money(const char *text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

// Runs a single-value query whose only parameter is the given id.
QVariant column(db::Connection &c, const QString &sql, qint64 id)
{
    return c.scalar(sql, {id});
}

int seatsPerTable(db::Connection &c, qint64 tournamentId)
{
    return column(c, QStringLiteral("SELECT seats_per_table FROM tournament WHERE id = ?"), tournamentId).toInt();
}

int tablesCount(db::Connection &c, qint64 tournamentId)
{
    return column(c, QStringLiteral("SELECT tables FROM tournament WHERE id = ?"), tournamentId).toInt();
}

// The painted states of the matrix as letters, one text per table: V, R or O per seat.
QStringList matrix(db::Connection &c, qint64 tournamentId, int seats)
{
    QStringList lines;
    for (const MatrixLine &line : ReadMatrixLines(c, tournamentId, seats)) {
        QString text = line.name + u':';
        for (SeatState state : line.seats)
            text += state == SeatState::Vacant ? u'V' : state == SeatState::Reserved ? u'R' : u'O';
        lines << text;
    }
    return lines;
}

// One count per table, in the order ReadTournamentTables returns them.
QList<int> seatsUsed(db::Connection &c, qint64 tournamentId)
{
    QList<int> used;
    for (const TableRow &t : ReadTournamentTables(c, tournamentId))
        used << t.seatsUsed();
    return used;
}

}  // namespace

// Every slot runs once per engine row; init gives each function a fresh database with tournaments
// and cleanup ends it.
class TestTournamentTables : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init() { m_database = tournaments_test::StartWithTournaments(); }
    void cleanup() { tournaments_test::EndWithTournaments(m_database); }

    void cleanTableList_data();
    void cleanTableList();
    void addTableWritesTheRowAndTheCount();
    void addTableRefusals();
    void addSeatsToEveryTableUpToTwelve();
    void closeSquaresTheFees_data();
    void closeSquaresTheFees();
    void closingAgainAfterAReopenAddsNothing();
    void deleteOnlyAnEmptyTable_data();
    void deleteOnlyAnEmptyTable();
    void reserveOneSeat();
    void reserveALine_data();
    void reserveALine();
    void reservationsRefusedOnAClosedTournament();
    void statusFigures();

private:
    std::unique_ptr<TestDatabase> m_database;
};

// Leading and trailing commas and blanks are dropped and runs of commas collapse to one, but
// blanks inside a piece and a blank piece between commas stay. For example, "  ,7 , 7,  " becomes
// "7 , 7". Text of only commas cleans to empty, which split still counts as one piece.
void TestTournamentTables::cleanTableList_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("cleaned");
    QTest::addColumn<int>("pieces");
    QTest::newRow("runs of commas") << ",,5,,,6," << "5,6" << 2;
    QTest::newRow("a blank piece stays") << "5, ,6" << "5, ,6" << 3;
    QTest::newRow("blanks around") << "  ,7 , 7,  " << "7 , 7" << 2;
    QTest::newRow("one name") << "Final" << "Final" << 1;
    QTest::newRow("only commas") << " ,,, " << "" << 1;
}

void TestTournamentTables::cleanTableList()
{
    QFETCH(QString, typed);
    QFETCH(QString, cleaned);
    QFETCH(int, pieces);
    QCOMPARE(CleanTableList(typed), cleaned);
    // Counting the pieces after splitting at commas checks that no empty piece is left at either
    // end.
    QCOMPARE(CleanTableList(typed).split(u',').size(), pieces);
}

// The new table takes its name trimmed and a sort key of the name padded with zeros to 50
// characters. It also takes the tournament's event name, seats per table (9) and points (25),
// today's date, and every seat vacant.
void TestTournamentTables::addTableWritesTheRowAndTheCount()
{
    db::Connection c = m_database->connect();
    const qint64 id = AddTournamentWithTables(c, QStringLiteral("Sunday Deepstack"), 9, {});
    testsupport::Fixture(c).update(QStringLiteral("tournament"), db::Row().set(QStringLiteral("points"), 25), QStringLiteral("id = ?"), {id});
    // Access level 2 is enough to add a table; level 1 is refused in the next function.
    QVERIFY(AddTournamentTable({AccessLevel(2)}, id, QStringLiteral(" 7 ")).done());
    QCOMPARE(tablesCount(c, id), 1);
    const QList<TableRow> tables = ReadTournamentTables(c, id);
    QCOMPARE(tables.size(), 1);
    const TableRow &t = tables.first();
    QCOMPARE(t.name, QStringLiteral("7"));
    QCOMPARE(t.sort, QString(49, u'0') + u'7');
    QCOMPARE(t.eventName, QStringLiteral("Sunday Deepstack"));
    QCOMPARE(t.date, tournaments_test::DaysFromToday(0));
    QCOMPARE(t.noOfPlayers, 9);
    // The count of seats used is stored as 0, not left empty.
    QCOMPARE(t.noSeatsUsed, std::optional<int>(0));
    QCOMPARE(t.points, 25.0);
    QVERIFY(!t.single);
    for (const SeatSlot &seat : t.seats)
        QVERIFY(seat.isVacant());
}

// Checks each refusal in turn: a trimmed name equal to an existing table, too low an access level,
// an id with no tournament, and a closed tournament. Only table "9" gets added, so the count ends
// at 2.
void TestTournamentTables::addTableRefusals()
{
    db::Connection c = m_database->connect();
    const qint64 id = AddTournamentWithTables(c, QStringLiteral("Main Event"), 9, {QStringLiteral("7")});
    TableRow single;
    single.name = QStringLiteral("9");
    single.single = true;
    single.noOfPlayers = 9;
    testsupport::InWriteSession([&](WriteSession &session) { return InsertTable(session, single); });
    QVERIFY(AddTournamentTable({AccessLevel(2)}, id, QStringLiteral(" 7")).refusedFor(TablesRefusal::NameUsed));
    // The single table named "9" inserted above does not make the name taken for the tournament.
    QVERIFY(AddTournamentTable({AccessLevel(2)}, id, QStringLiteral("9")).done());  // a single table's name is no bar
    QVERIFY(AddTournamentTable({AccessLevel(1)}, id, QStringLiteral("10")).refusedFor(TablesRefusal::NotAllowed));
    QVERIFY(AddTournamentTable({AccessLevel(2)}, id + 100, QStringLiteral("10")).refusedFor(TablesRefusal::Gone));
    testsupport::Fixture(c).update(QStringLiteral("tournament"), db::Row().set(QStringLiteral("closed"), true), QStringLiteral("id = ?"), {id});
    QVERIFY(AddTournamentTable({AccessLevel(2)}, id, QStringLiteral("10")).refusedFor(TablesRefusal::Closed));
    QCOMPARE(tablesCount(c, id), 2);
    QCOMPARE(ReadTournamentTables(c, id).size(), 2);
}

// Adding one seat lifts seats per table from 8 to 9 and each tournament table by one: table 1 goes
// from 8 to 9 and table 2 from 6 to 7. The single table S stays at 8. Three more seats reach 12,
// and any further seat is refused with SeatLimit.
void TestTournamentTables::addSeatsToEveryTableUpToTwelve()
{
    db::Connection c = m_database->connect();
    const qint64 id = AddTournamentWithTables(c, QStringLiteral("Main Event"), 8, {QStringLiteral("1"), QStringLiteral("2")});
    testsupport::Fixture(c).update(QStringLiteral("tables"), db::Row().set(QStringLiteral("no_of_players"), 6), QStringLiteral("id = ?"),
             {TableId(c, id, QStringLiteral("2"))});
    TableRow single;
    single.name = QStringLiteral("S");
    single.single = true;
    single.tournamentId = id;  // never raised with the tournament's tables, whatever its id
    single.noOfPlayers = 8;
    testsupport::InWriteSession([&](WriteSession &session) { return InsertTable(session, single); });
    QVERIFY(AddSeatsToTables({AccessLevel(2)}, id, 1).done());
    QCOMPARE(seatsPerTable(c, id), 9);
    QList<int> players;
    for (const TableRow &t : ReadTournamentTables(c, id))
        players << t.noOfPlayers;
    QCOMPARE(players, (QList<int>{9, 7, 8}));
    QVERIFY(AddSeatsToTables({AccessLevel(2)}, id, 3).done());
    QVERIFY(AddSeatsToTables({AccessLevel(2)}, id, 1).refusedFor(TablesRefusal::SeatLimit));
    QCOMPARE(seatsPerTable(c, id), 12);
    QCOMPARE(ReadTournamentTables(c, id).first().noOfPlayers, 12);
}

// For style OTHER, the sum of receipt fees is raised to the next multiple of 5 and the difference
// goes to the lowest-numbered receipt. For example, 10 + 2.5 = 12.5 becomes 15, so receipt 101
// goes from 10 to 12.5. A Null fee counts as 0 and takes the whole addition (7 needs 3, so the
// Null becomes 3). A sum of 0 adds nothing and leaves Nulls as they are. VELD, INTSLOTS and
// lowercase "other" add nothing.
void TestTournamentTables::closeSquaresTheFees_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QVariantList>("fees");  // of the receipts 101, 102, ...; invalid = Null
    QTest::addColumn<QString>("added");
    QTest::addColumn<QVariant>("firstFee");  // the fee of receipt 101 afterwards
    const QVariant null;
    const auto fee = [](const char *text) { return QVariant::fromValue(money(text)); };
    QTest::newRow("12 rounds to 15") << "OTHER" << QVariantList{fee("12")} << "3" << fee("15");
    QTest::newRow("12.5 rounds to 15") << "OTHER" << QVariantList{fee("10"), fee("2.5")} << "2.5" << fee("12.5");
    QTest::newRow("20 stays") << "OTHER" << QVariantList{fee("20")} << "0" << fee("20");
    QTest::newRow("a Null fee reads 0") << "OTHER" << QVariantList{null, fee("7")} << "3" << fee("3");
    QTest::newRow("only Null fees") << "OTHER" << QVariantList{null, null} << "0" << null;
    QTest::newRow("no receipts") << "OTHER" << QVariantList{} << "0" << null;
    QTest::newRow("VELD") << "VELD" << QVariantList{fee("12")} << "0" << fee("12");
    QTest::newRow("INTSLOTS") << "INTSLOTS" << QVariantList{fee("12")} << "0" << fee("12");
    QTest::newRow("unknown style") << "other" << QVariantList{fee("12")} << "0" << fee("12");
}

void TestTournamentTables::closeSquaresTheFees()
{
    QFETCH(QString, style);
    QFETCH(QVariantList, fees);
    QFETCH(QString, added);
    QFETCH(QVariant, firstFee);
    db::Connection c = m_database->connect();
    const qint64 id = AddTournamentWithTables(c, QStringLiteral("Main Event"), 9, {});
    // Rows that are no receipts come first and must not take the remainder.
    AddJournalRow(c, id, QStringLiteral("Player Rebuy"), 50, money("100"), QStringLiteral("Cash"), QVariant::fromValue(money("1")));
    for (int i = static_cast<int>(fees.size()) - 1; i >= 0; --i)  // stored out of order: the lowest number is chosen
        AddJournalRow(c, id, QStringLiteral("Receipt"), 101 + i, money("100"), QStringLiteral("Cash"), fees[i]);
    // The outcome's value is the amount added, compared with the added column.
    const CloseOutcome outcome = CloseTournament({AccessLevel(2)}, id, style);
    QVERIFY(outcome.done());
    QCOMPARE(outcome.value, money(added.toLatin1()));
    QVERIFY(c.scalar(QStringLiteral("SELECT closed FROM tournament WHERE id = ?"), {id}).toBool());
    const QVariant stored =
        c.scalar(QStringLiteral("SELECT fpp_fee FROM transactions WHERE transaction_no = 101 AND tournament_id = ?"), {id});
    // An expected Null accepts either no value or a Null read back from the column.
    if (firstFee.isNull())
        QVERIFY(!stored.isValid() || stored.isNull());
    else
        QCOMPARE(stored.toLongLong(), firstFee.value<Currency>().ticks());
    // The rebuy's fee of 1 stays as it was and is left out of the sum. Were it counted, the "12
    // rounds to 15" row would add 2 instead of 3.
    QCOMPARE(c.scalar(QStringLiteral("SELECT fpp_fee FROM transactions WHERE transaction_no = 50"), {}).toLongLong(),
             money("1").ticks());
}

// The first close adds 3 to bring 12 up to 15. After a reopen the fees already sum to 15, a
// multiple of 5, so closing again adds nothing and the total stays 15.
void TestTournamentTables::closingAgainAfterAReopenAddsNothing()
{
    db::Connection c = m_database->connect();
    const qint64 id = AddTournamentWithTables(c, QStringLiteral("Main Event"), 9, {});
    AddJournalRow(c, id, QStringLiteral("Receipt"), 7, money("100"), QStringLiteral("Cash"), QVariant::fromValue(money("12")));
    QCOMPARE(CloseTournament({AccessLevel(2)}, id, QStringLiteral("OTHER")).value, money("3"));
    QVERIFY(CloseTournament({AccessLevel(2)}, id, QStringLiteral("OTHER")).refusedFor(TablesRefusal::Closed));
    testsupport::Fixture(c).update(QStringLiteral("tournament"), db::Row().set(QStringLiteral("closed"), false), QStringLiteral("id = ?"), {id});
    QCOMPARE(CloseTournament({AccessLevel(2)}, id, QStringLiteral("OTHER")).value, Currency());
    QCOMPARE(c.scalar(QStringLiteral("SELECT sum(fpp_fee) FROM transactions"), {}).toLongLong(), money("15").ticks());
}

// usable false marks a reserved seat. Reserved empty seats do not stop the delete; a seated player
// does, even at seat 12, beyond the nine seats per table.
void TestTournamentTables::deleteOnlyAnEmptyTable_data()
{
    QTest::addColumn<int>("seat");
    QTest::addColumn<qint64>("player");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("empty") << 1 << qint64(0) << true << true;
    QTest::newRow("reserved seats only") << 2 << qint64(0) << false << true;
    QTest::newRow("a player seated") << 3 << qint64(44) << true << false;
    QTest::newRow("a player beyond the seats in play") << 12 << qint64(44) << true << false;
}

void TestTournamentTables::deleteOnlyAnEmptyTable()
{
    QFETCH(int, seat);
    QFETCH(qint64, player);
    QFETCH(bool, usable);
    QFETCH(bool, deleted);
    db::Connection c = m_database->connect();
    const qint64 id = AddTournamentWithTables(c, QStringLiteral("Main Event"), 9, {QStringLiteral("1"), QStringLiteral("Final")});
    const std::optional<qint64> table = FindTournamentTable(c, id, QStringLiteral("Final"));
    QVERIFY(table);
    QVERIFY(!FindTournamentTable(c, id, QStringLiteral(" Final")));  // compared as typed
    SetSeat(c, *table, seat, player, usable);
    // On refusal the table and the count stay as they were. On success the row is gone, the count
    // drops from 2 to 1, and a second delete of the same id is refused with Gone.
    const TablesOutcome outcome = DeleteTournamentTable({AccessLevel(2)}, id, *table);
    QCOMPARE(outcome.done(), deleted);
    if (!deleted)
        QVERIFY(outcome.refusedFor(TablesRefusal::PlayersSeated));
    QCOMPARE(ReadTable(c, *table).has_value(), !deleted);
    QCOMPARE(tablesCount(c, id), deleted ? 1 : 2);
    if (deleted)
        QVERIFY(DeleteTournamentTable({AccessLevel(2)}, id, *table).refusedFor(TablesRefusal::Gone));
}

// Three seats per table. Seat 2 of A holds player 44 and seat 3 is reserved, so A reads VOR.
// Toggling seat 1 reserves it and toggling seat 3 frees it, giving ROV.
void TestTournamentTables::reserveOneSeat()
{
    db::Connection c = m_database->connect();
    const qint64 id = AddTournamentWithTables(c, QStringLiteral("Main Event"), 3, {QStringLiteral("A"), QStringLiteral("B")});
    const qint64 a = TableId(c, id, QStringLiteral("A"));
    SetSeat(c, a, 2, 44);
    SetSeat(c, a, 3, 0, QVariant());  // a Null use flag is painted reserved
    QCOMPARE(matrix(c, id, 3), (QStringList{"A:VOR", "B:VVV"}));
    QVERIFY(ToggleSeatReservation({AccessLevel(2)}, id, 3, {a, 1}).done());
    QVERIFY(ToggleSeatReservation({AccessLevel(2)}, id, 3, {a, 3}).done());
    QCOMPARE(matrix(c, id, 3), (QStringList{"A:ROV", "B:VVV"}));
    // Seats used counts occupied and reserved seats alike: the player plus the reservation on seat
    // 1 make 2 for A.
    QCOMPARE(seatsUsed(c, id), (QList<int>{2, 0}));
    // An occupied seat cannot be toggled. Toggling seat 1 again frees it, leaving only the player.
    QVERIFY(ToggleSeatReservation({AccessLevel(2)}, id, 3, {a, 2}).refusedFor(TablesRefusal::Occupied));
    QVERIFY(ToggleSeatReservation({AccessLevel(2)}, id, 3, {a, 1}).done());
    QCOMPARE(matrix(c, id, 3), (QStringList{"A:VOV", "B:VVV"}));
    QCOMPARE(seatsUsed(c, id), (QList<int>{1, 0}));
    QVERIFY(ToggleSeatReservation({AccessLevel(1)}, id, 3, {a, 1}).refusedFor(TablesRefusal::NotAllowed));
}

// A click with a table id and seat 0 toggles every seat of that table; a click with table 0 and a
// seat number toggles that seat on every table. Seat 3 of A holds a player and is never changed.
// So the first toggle reserves A's seats 1 and 2, or B's seat 3, and the second frees them again.
void TestTournamentTables::reserveALine_data()
{
    QTest::addColumn<qint64>("tableOfClick");  // 1: table A; 0: the seat number
    QTest::addColumn<int>("seat");
    QTest::addColumn<QStringList>("once");
    QTest::addColumn<QStringList>("twice");
    QTest::newRow("a table") << qint64(1) << 0 << QStringList{"A:RRO", "B:VVV"} << QStringList{"A:VVO", "B:VVV"};
    QTest::newRow("a seat number") << qint64(0) << 3 << QStringList{"A:VVO", "B:VVR"} << QStringList{"A:VVO", "B:VVV"};
}

void TestTournamentTables::reserveALine()
{
    QFETCH(qint64, tableOfClick);
    QFETCH(int, seat);
    QFETCH(QStringList, once);
    QFETCH(QStringList, twice);
    db::Connection c = m_database->connect();
    const qint64 id = AddTournamentWithTables(c, QStringLiteral("Main Event"), 3, {QStringLiteral("A"), QStringLiteral("B")});
    const qint64 a = TableId(c, id, QStringLiteral("A"));
    SetSeat(c, a, 3, 44, false);  // occupied and reserved: painted occupied, never changed
    const MatrixClick click{tableOfClick ? a : 0, seat};
    QVERIFY(ToggleSeatReservation({AccessLevel(2)}, id, 3, click).done());
    QCOMPARE(matrix(c, id, 3), once);
    QVERIFY(ToggleSeatReservation({AccessLevel(2)}, id, 3, click).done());
    QCOMPARE(matrix(c, id, 3), twice);
    // After both toggles, seat 3 of A is still reserved under its player and counts once in seats
    // used.
    QVERIFY(!ReadTable(c, a)->seat(3).usable);
    QCOMPARE(seatsUsed(c, id), (QList<int>{1, 0}));
    // Over 6 seats the legend counts that seat as reserved only, leaving 5 vacant.
    const MatrixLegend legend = ReadMatrixLegend(c, id, 3);
    QCOMPARE(legend.reserved, 1);  // counted reserved though painted occupied
    QCOMPARE(legend.occupied, 0);
    QCOMPARE(legend.vacant, 5);
}

// On a closed tournament the toggle is refused and all three seats stay vacant.
void TestTournamentTables::reservationsRefusedOnAClosedTournament()
{
    db::Connection c = m_database->connect();
    const qint64 id = AddTournamentWithTables(c, QStringLiteral("Main Event"), 3, {QStringLiteral("A")});
    testsupport::Fixture(c).update(QStringLiteral("tournament"), db::Row().set(QStringLiteral("closed"), true), QStringLiteral("id = ?"), {id});
    QVERIFY(ToggleSeatReservation({AccessLevel(2)}, id, 3, {TableId(c, id, QStringLiteral("A")), 1}).refusedFor(TablesRefusal::Closed));
    QCOMPARE(matrix(c, id, 3), (QStringList{"A:VVV"}));
}

// The rebuy price is 0 and there are 5 entries. Three Player Rebuy rows of 100 plus the counted
// Rebuy row of 5 at 500 give 8 rebuys worth 800, so money comes from the rows, not price times
// count. Seat 1 of table 2 (under a player) and seat 12 (beyond nine seats) make 2 reserved.
// Available seats are 2 × 9 = 18 less 5 entries and 2 reserved, that is 11.
void TestTournamentTables::statusFigures()
{
    db::Connection c = m_database->connect();
    const qint64 id = AddTournamentWithTables(c, QStringLiteral("Main Event"), 9, {QStringLiteral("1"), QStringLiteral("2")});
    testsupport::Fixture(c).update(QStringLiteral("tournament"),
             db::Row().set(QStringLiteral("no_of_entries"), 5).set(QStringLiteral("re_buy"), Currency()),
             QStringLiteral("id = ?"), {id});
    for (int i = 0; i < 3; ++i)
        AddJournalRow(c, id, QStringLiteral("Player Rebuy"), 10 + i, money("100"));
    AddCountedRow(c, id, QStringLiteral("Rebuy"), 5, money("500"));
    AddJournalRow(c, id, QStringLiteral("Player Addon"), 21, money("50"));
    const qint64 two = TableId(c, id, QStringLiteral("2"));
    SetSeat(c, two, 1, 44, false);
    SetSeat(c, two, 12, 0, false);  // above the seats per table, still reserved
    const TournamentStatus status = ReadTournamentStatus(c, id);
    QVERIFY(status.found);
    QVERIFY(!status.closed);
    QCOMPARE(status.rebuys, 8);  // by the rows and the count, whatever the price (here 0)
    QCOMPARE(status.rebuyMoney, money("800"));
    QCOMPARE(status.addons, 1);
    QCOMPARE(status.addonMoney, money("50"));
    QCOMPARE(status.reserved, 2);
    QCOMPARE(status.seatsAvailable(), 18 - 5 - 2);
    // An id with no tournament reads as not found and as closed.
    QVERIFY(!ReadTournamentStatus(c, id + 100).found);
    QVERIFY(ReadTournamentStatus(c, id + 100).closed);
}

QTEST_GUILESS_MAIN(TestTournamentTables)
#include "tst_tournamenttables.moc"
