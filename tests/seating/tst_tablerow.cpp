// The table row and its seat slots: the states of a seat, the sort value, creating rows of both
// kinds, taking and freeing seats with their counters, the recount of no_seats_used and the
// gaming day.
#include "support/testdb.h"

#include "seating/tablerow.h"

#include <QTest>

using testsupport::TestDatabase;

namespace {

// Builds an unsaved tournament row with the given name, tournament and number of seats in play, 10
// points and a fixed event, date and time. Its single flag stays at its default, and the tests
// read such rows back as tournament tables.
TableRow tournamentTable(const QString &name, qint64 tournamentId, int seats)
{
    TableRow t;
    t.name = name;
    t.tournamentId = tournamentId;
    t.eventName = QStringLiteral("Sunday Deepstack");
    t.date = QDate(2026, 3, 1);
    t.time = QTime(18, 0);
    t.noOfPlayers = seats;
    t.points = 10;
    return t;
}

// Builds an unsaved single table with a buy-in of 55 and an admin fee of 5 whole currency units,
// and 9 seats unless told otherwise. No tournament id is set, so the row counts only by its date
// and time.
TableRow singleTable(const QString &name, QDate date, QTime time, int seats = 9)
{
    TableRow t;
    t.name = name;
    t.eventName = QStringLiteral("SIT-&-GO");
    t.date = date;
    t.time = time;
    t.single = true;
    t.singleBuyIn = Currency::fromWhole(55);
    t.singleAdminFee = Currency::fromWhole(5);
    t.noOfPlayers = seats;
    return t;
}

// The player number is 1000 plus the player id and the name is derived from the id. For example,
// holder(2, 102) gives receipt 102 and number "1002", which singleTableFillsWithoutTheUsedCounter
// reads back from seat 2.
SeatHolder holder(qint64 playerId, qint64 receipt)
{
    return {playerId, QStringLiteral("Ann Lee %1").arg(playerId), receipt, QString::number(1000 + playerId)};
}

// Writes a seat's player id and usable flag straight into the tables row, past TakeSeat and
// FreeSeat. Neither noSeated nor no_seats_used moves, which lets the tests build reserved,
// occupied-and-reserved or out-of-range seats that the seat calls would not leave.
void setSeat(db::Connection &c, qint64 tableId, int seat, qint64 playerId, bool usable)
{
    testsupport::Fixture(c).update(QStringLiteral("tables"),
             db::Row().set(seatcolumn::pid(seat), playerId).set(seatcolumn::use(seat), usable),
             QStringLiteral("id = ?"), {tableId});
}

// Reads the raw column rather than a TableRow, so a NULL can be told apart from 0 after
// ResyncSeatsUsed.
QVariant seatsUsedColumn(db::Connection &c, qint64 tableId)
{
    return c.scalar(QStringLiteral("SELECT no_seats_used FROM tables WHERE id = ?"), {tableId});
}

}  // namespace

// Seat states and the sort key are checked in memory. The rest insert rows into a fresh database
// and read them back through ReadTable or ReadTables.
class TestTableRow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every test function runs once for each database engine row that AddEngineRows adds.
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup() { m_database.reset(); }

    void seatStates_data();
    void seatStates();
    void playerNumbers_data();
    void playerNumbers();
    void sortKey_data();
    void sortKey();

    void createdRowsOfBothKinds();
    void singleTableFillsWithoutTheUsedCounter();
    void takeSeatRefusesAnOccupiedSeat();
    void freeSeatOnlyWhatItStillHolds_data();
    void freeSeatOnlyWhatItStillHolds();
    void recountOfSeatsUsed();
    void singleTablesOfAGamingDay();

private:
    // Rebuilt in init and dropped in cleanup, so no row written by one test or engine row is seen
    // by the next.
    std::unique_ptr<TestDatabase> m_database;
};

void TestTableRow::init()
{
    m_database = std::make_unique<TestDatabase>();
    // The full schema is needed before any insert, since ReadTable reads every seat column and
    // no_seats_used.
    testsupport::UpgradeToFullSchema(*m_database);
}

// A seat is occupied when its player id is non-zero and reserved when usable is false. It is
// vacant only when neither holds, and used when either does. The last row shows that a seat can be
// occupied and reserved at once.
void TestTableRow::seatStates_data()
{
    QTest::addColumn<qint64>("playerId");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<bool>("vacant");
    QTest::addColumn<bool>("occupied");
    QTest::addColumn<bool>("reserved");
    QTest::addColumn<bool>("used");
    QTest::newRow("vacant") << qint64(0) << true << true << false << false << false;
    QTest::newRow("occupied") << qint64(7) << true << false << true << false << true;
    QTest::newRow("reserved") << qint64(0) << false << false << false << true << true;
    QTest::newRow("occupied and reserved") << qint64(7) << false << false << true << true << true;
}

// The slot is built in memory with only these two fields set, so the four answers depend on
// playerId and usable alone.
void TestTableRow::seatStates()
{
    QFETCH(qint64, playerId);
    QFETCH(bool, usable);
    SeatSlot slot;
    slot.playerId = playerId;
    slot.usable = usable;
    QTEST(slot.isVacant(), "vacant");
    QTEST(slot.isOccupied(), "occupied");
    QTEST(slot.isReserved(), "reserved");
    QTEST(slot.isUsed(), "used");
}

// A stored number counts only when it has a digit other than zero: empty, "0" and "000" give none,
// while "007" gives one. The 25-digit value, beyond the range of a 64-bit integer, still counts.
void TestTableRow::playerNumbers_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("hasNumber");
    // A null QString variant stands for a row filled before the player number column was there.
    QTest::newRow("null, filled before the column existed") << QVariant(QMetaType::fromType<QString>()) << false;
    QTest::newRow("empty") << QVariant(QStringLiteral("")) << false;
    QTest::newRow("zero") << QVariant(QStringLiteral("0")) << false;
    QTest::newRow("zeros") << QVariant(QStringLiteral("000")) << false;
    QTest::newRow("leading zeros") << QVariant(QStringLiteral("007")) << true;
    QTest::newRow("long") << QVariant(QStringLiteral("1234567890123456789012345")) << true;
}

void TestTableRow::playerNumbers()
{
    QFETCH(QVariant, stored);
    db::Connection c = m_database->connect();
    // InWriteSession runs the lambda in a write session and hands back its result, here the id of
    // the new table.
    const qint64 id = testsupport::InWriteSession([&](WriteSession &session) { return InsertTable(session, tournamentTable(QStringLiteral("1"), 1, 9)); });
    // Seat 3 gets player 5, so it is occupied, and its number column gets the row's stored value,
    // null included.
    testsupport::Fixture(c).update(QStringLiteral("tables"), db::Row().set(seatcolumn::pid(3), 5).set(seatcolumn::pnumber(3), stored),
             QStringLiteral("id = ?"), {id});
    const TableRow table = *ReadTable(c, id);
    QTEST(table.seat(3).hasPlayerNumber(), "hasNumber");
    // A null number is read back as the text "0", which is why it counts as no number.
    if (stored.isNull())
        QCOMPARE(table.seat(3).playerNumber, QStringLiteral("0"));
}

// TableSortKey trims the name and pads it on the left with '0' to 50 characters. For example,
// "12A" gets 47 zeros and " 7 " becomes 49 zeros and "7". A 60-character name keeps only its last
// 50, so ten x and fifty y give the fifty y.
void TestTableRow::sortKey_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::newRow("digit") << QStringLiteral("5") << QString(49, u'0') + u'5';
    QTest::newRow("digits and letter") << QStringLiteral("12A") << QString(47, u'0') + QStringLiteral("12A");
    QTest::newRow("blanks around") << QStringLiteral(" 7 ") << QString(49, u'0') + u'7';
    QTest::newRow("sixty characters") << QString(10, u'x') + QString(50, u'y') << QString(50, u'y');
}

void TestTableRow::sortKey()
{
    QFETCH(QString, name);
    QTEST(TableSortKey(name), "key");
}

void TestTableRow::createdRowsOfBothKinds()
{
    db::Connection c = m_database->connect();
    const qint64 single = testsupport::InWriteSession([&](WriteSession &session) { return InsertTable(session, singleTable(QStringLiteral("9"), QDate(2026, 3, 1), QTime(20, 0))); });
    const qint64 tournament = testsupport::InWriteSession([&](WriteSession &session) { return InsertTable(session, tournamentTable(QStringLiteral("12"), 4, 10)); });

    // The single table's key from name "9" is 49 zeros and "9". Its noSeatsUsed comes back empty,
    // and noSeated starts at 0.
    const TableRow s = *ReadTable(c, single);
    QVERIFY(s.single);
    QVERIFY(!s.singleStart);
    QCOMPARE(s.sort, QString(49, u'0') + u'9');
    QCOMPARE(s.singleBuyIn, Currency::fromWhole(55));
    QCOMPARE(s.singleAdminFee, Currency::fromWhole(5));
    QVERIFY(!s.noSeatsUsed.has_value());
    QCOMPARE(s.noSeated, 0);

    // The tournament row stores 0 in no_seats_used, and its integer points read back as 10.0. All
    // MaxSeats slots are checked, not only the 10 in play: each is vacant with no name and receipt
    // 0.
    const TableRow t = *ReadTable(c, tournament);
    QVERIFY(!t.single);
    QCOMPARE(t.tournamentId, qint64(4));
    QCOMPARE(t.noOfPlayers, 10);
    QCOMPARE(t.noSeatsUsed, std::optional<int>(0));
    QCOMPARE(t.points, 10.0);
    QVERIFY(t.hasRoom());
    for (int n = 1; n <= MaxSeats; ++n) {
        QVERIFY(t.seat(n).isVacant());
        QCOMPARE(t.seat(n).playerName, QString());
        QCOMPARE(t.seat(n).receiptNumber, qint64(0));
    }
}

// A 3-seat single table is filled one seat at a time. It reads as not full before each take and as
// full after the third.
void TestTableRow::singleTableFillsWithoutTheUsedCounter()
{
    db::Connection c = m_database->connect();
    const qint64 id = testsupport::InWriteSession([&](WriteSession &session) { return InsertTable(session, singleTable(QStringLiteral("1"), QDate(2026, 3, 1), QTime(20, 0), 3)); });
    for (int n = 1; n <= 3; ++n) {
        QVERIFY(!ReadTable(c, id)->isFull());
        // Seat n gets player n with receipt 100 + n, so seat 2 holds player 2 and receipt 102.
        QVERIFY(testsupport::InWriteSession([&](WriteSession &session) { return TakeSeat(session, id, n, holder(n, 100 + n)); }));
    }
    const TableRow t = *ReadTable(c, id);
    QVERIFY(t.isFull());
    QCOMPARE(t.noSeated, 3);
    // Taking seats on a single table raises noSeated to 3 but leaves no_seats_used NULL.
    QVERIFY(!t.noSeatsUsed.has_value());
    QCOMPARE(t.seat(2).playerName, QStringLiteral("Ann Lee 2"));
    QCOMPARE(t.seat(2).receiptNumber, qint64(102));
    QCOMPARE(t.seat(2).playerNumber, QStringLiteral("1002"));
    // seatOf gives the seat a player id sits in, and 0 for an id seated nowhere.
    QCOMPARE(t.seatOf(3), 3);
    QCOMPARE(t.seatOf(99), 0);
}

void TestTableRow::takeSeatRefusesAnOccupiedSeat()
{
    db::Connection c = m_database->connect();
    const qint64 id = testsupport::InWriteSession([&](WriteSession &session) { return InsertTable(session, tournamentTable(QStringLiteral("1"), 1, 9)); });
    QVERIFY(testsupport::InWriteSession([&](WriteSession &session) { return TakeSeat(session, id, 4, holder(1, 101)); }));
    // The second take of seat 4 fails and leaves player 1 there. A take on id + 1, a table never
    // inserted, also returns false rather than creating anything.
    QVERIFY(!testsupport::InWriteSession([&](WriteSession &session) { return TakeSeat(session, id, 4, holder(2, 102)); }));
    QVERIFY(!testsupport::InWriteSession([&](WriteSession &session) { return TakeSeat(session, id + 1, 4, holder(2, 102)); }));  // no such table
    const TableRow t = *ReadTable(c, id);
    QCOMPARE(t.seat(4).playerId, qint64(1));
    QCOMPARE(t.noSeated, 1);
    // Only the successful take counts, in both noSeated and seatsUsed.
    QCOMPARE(t.seatsUsed(), 1);
}

// FreeSeat frees seat 2 only when both the player id and the receipt match what it holds: player 1
// with receipt 101. A cancellation keeps the number "1001", and a bust blanks it. A mismatch of
// either value leaves the seat and its number as they were.
void TestTableRow::freeSeatOnlyWhatItStillHolds_data()
{
    QTest::addColumn<int>("release");
    QTest::addColumn<qint64>("playerId");
    QTest::addColumn<qint64>("receipt");
    QTest::addColumn<bool>("freed");
    QTest::addColumn<QString>("numberAfter");
    // The release kind travels through the data table as an int and is cast back with
    // SeatRelease(release).
    const int cancel = int(SeatRelease::Cancellation);
    const int bust = int(SeatRelease::Bust);
    QTest::newRow("cancellation keeps the number") << cancel << qint64(1) << qint64(101) << true << "1001";
    QTest::newRow("bust blanks the number") << bust << qint64(1) << qint64(101) << true << "";
    QTest::newRow("another receipt") << cancel << qint64(1) << qint64(999) << false << "1001";
    QTest::newRow("another player") << bust << qint64(2) << qint64(101) << false << "1001";
}

void TestTableRow::freeSeatOnlyWhatItStillHolds()
{
    QFETCH(int, release);
    QFETCH(qint64, playerId);
    QFETCH(qint64, receipt);
    QFETCH(bool, freed);
    db::Connection c = m_database->connect();
    const qint64 id = testsupport::InWriteSession([&](WriteSession &session) { return InsertTable(session, tournamentTable(QStringLiteral("1"), 1, 9)); });
    QVERIFY(testsupport::InWriteSession([&](WriteSession &session) { return TakeSeat(session, id, 2, holder(1, 101)); }));
    // Seat 3 is a second occupant, so noSeated starts at 2 and a successful free is seen to lower
    // it by exactly one.
    QVERIFY(testsupport::InWriteSession([&](WriteSession &session) { return TakeSeat(session, id, 3, holder(5, 105)); }));
    setSeat(c, id, 2, 1, false);  // freeing leaves a reservation as it is

    // The returned flag must agree with what the row shows afterwards: name, receipt, number and
    // the seated count.
    QCOMPARE(testsupport::InWriteSession([&](WriteSession &session) { return FreeSeat(session, id, 2, playerId, receipt, SeatRelease(release)); }), freed);
    const TableRow t = *ReadTable(c, id);
    QCOMPARE(t.seat(2).isOccupied(), !freed);
    QCOMPARE(t.seat(2).playerName.isEmpty(), freed);
    QCOMPARE(t.seat(2).receiptNumber, freed ? qint64(0) : qint64(101));
    QTEST(t.seat(2).playerNumber, "numberAfter");
    QVERIFY(t.seat(2).isReserved());
    QCOMPARE(t.noSeated, freed ? 1 : 2);
    QCOMPARE(t.seatsUsed(), 2);  // a reserved seat counts whether or not a player sits in it
}

// ResyncSeatsUsed(session, tournament, seats in play) recounts, for each table of that tournament,
// the seats from 1 to n that are occupied or reserved. It writes only the tables whose stored
// value differs and returns how many it changed.
void TestTableRow::recountOfSeatsUsed()
{
    db::Connection c = m_database->connect();
    const qint64 mixed = testsupport::InWriteSession([&](WriteSession &session) { return InsertTable(session, tournamentTable(QStringLiteral("1"), 7, 8)); });
    setSeat(c, mixed, 1, 11, true);   // occupied
    setSeat(c, mixed, 2, 0, false);   // reserved
    // Seat 3 is both occupied and reserved, so the mixed table counts seats 1, 2 and 3 once each:
    // 3 in all.
    setSeat(c, mixed, 3, 12, false);  // both: counts once
    setSeat(c, mixed, 9, 13, true);   // beyond the seats in play
    // The NULL differs from the count of 3, so the recount must write this table.
    testsupport::Fixture(c).exec(QStringLiteral("UPDATE tables SET no_seats_used = NULL WHERE id = ?"), {mixed});
    const qint64 empty = testsupport::InWriteSession([&](WriteSession &session) { return InsertTable(session, tournamentTable(QStringLiteral("2"), 7, 8)); });
    testsupport::Fixture(c).exec(QStringLiteral("UPDATE tables SET no_seats_used = NULL WHERE id = ?"), {empty});
    const qint64 right = testsupport::InWriteSession([&](WriteSession &session) { return InsertTable(session, tournamentTable(QStringLiteral("3"), 7, 8)); });
    setSeat(c, right, 8, 14, true);
    // This value already matches seat 8, the only used seat within eight, so this table is not
    // changed.
    testsupport::Fixture(c).exec(QStringLiteral("UPDATE tables SET no_seats_used = 1 WHERE id = ?"), {right});
    // This table has the same name "1" but belongs to tournament 8, so a recount of tournament 7
    // must leave its 0 alone even though seat 1 is occupied.
    const qint64 otherTournament = testsupport::InWriteSession([&](WriteSession &session) { return InsertTable(session, tournamentTable(QStringLiteral("1"), 8, 8)); });
    setSeat(c, otherTournament, 1, 15, true);

    // Only the mixed table differs; a Null that counts 0 stays Null.
    QCOMPARE(testsupport::InWriteSession([&](WriteSession &session) { return ResyncSeatsUsed(session, 7, 8); }), 1);
    // The recount of tournament 7 with 8 seats in play changes only the mixed table, NULL becoming
    // 3. The empty table counts 0 and stays NULL, the right one keeps 1, and tournament 8 keeps 0.
    QCOMPARE(seatsUsedColumn(c, mixed).toInt(), 3);
    QVERIFY(seatsUsedColumn(c, empty).isNull());
    QCOMPARE(seatsUsedColumn(c, right).toInt(), 1);
    QCOMPARE(seatsUsedColumn(c, otherTournament).toInt(), 0);

    // Nine seats in play take the ninth seat in; none counts nothing.
    QCOMPARE(testsupport::InWriteSession([&](WriteSession &session) { return ResyncSeatsUsed(session, 7, 9); }), 1);
    // With 9 seats in play, seat 9 joins: 3 + 1 = 4 for the mixed table. The right table still
    // counts its seat 8 as 1, so only one table changes.
    QCOMPARE(seatsUsedColumn(c, mixed).toInt(), 4);
    // With 0 seats in play every table counts 0. The mixed table (4 to 0) and the right table (1
    // to 0) change, which makes 2, while the empty table's NULL counts 0 and stays.
    QCOMPARE(testsupport::InWriteSession([&](WriteSession &session) { return ResyncSeatsUsed(session, 7, 0); }), 2);
    QCOMPARE(seatsUsedColumn(c, right).toInt(), 0);
}

// Four single tables straddle two calendar days, plus one tournament table that neither condition
// may return.
void TestTableRow::singleTablesOfAGamingDay()
{
    db::Connection c = m_database->connect();
    const QDate day(2026, 3, 1);
    testsupport::InWriteSession([&](WriteSession &session) { return InsertTable(session, singleTable(QStringLiteral("before six"), day, QTime(5, 30))); });
    testsupport::InWriteSession([&](WriteSession &session) { return InsertTable(session, singleTable(QStringLiteral("evening"), day, QTime(20, 0))); });
    testsupport::InWriteSession([&](WriteSession &session) { return InsertTable(session, singleTable(QStringLiteral("after midnight"), day.addDays(1), QTime(2, 0))); });
    testsupport::InWriteSession([&](WriteSession &session) { return InsertTable(session, singleTable(QStringLiteral("next morning"), day.addDays(1), QTime(6, 0))); });
    testsupport::InWriteSession([&](WriteSession &session) { return InsertTable(session, tournamentTable(QStringLiteral("tournament"), 3, 9)); });  // dated day, 18:00

    // Names are sorted so the comparisons do not depend on the order in which ReadTables returns
    // rows.
    const auto names = [&c](const db::Condition &where) {
        QStringList found;
        for (const TableRow &t : ReadTables(c, where))
            found << t.name;
        found.sort();
        return found;
    };
    // By these results the gaming day takes the evening table and the table at 02:00 the next day,
    // while the table at 05:30 falls to the day before.
    QCOMPARE(names(SingleTablesOfGamingDay(day)), (QStringList{"after midnight", "evening"}));
    QCOMPARE(names(SingleTablesOfGamingDay(day.addDays(-1))), QStringList{"before six"});
    // The slots-style condition for the same day instead gives the evening table and the one at
    // 06:00 the next day, and neither early-hours table.
    QCOMPARE(names(SlotsStyleSingleTables(day)), (QStringList{"evening", "next morning"}));
}

QTEST_GUILESS_MAIN(TestTableRow)
#include "tst_tablerow.moc"
