// The tournament record without its dialog: the checks in their order, the save of a new and an
// edited row, what an edit keeps that another workstation changed, the copy onto the buy-in rows
// and the reopening of a linked tournament.
#include "support/testdb.h"
#include "support/workers.h"

#include "database/configsettings.h"
#include "database/writelock.h"
#include "formkit/dialogs.h"
#include "tournaments/tournamentrecord.h"

#include <QTest>

using testsupport::TestDatabase;

namespace {

// Dereferences the result of Currency::parse without a check, so it is given only amounts that
// parse, such as "110".
Currency money(const char *text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

// A tournament the save accepts: the tests that save it unchanged expect done(), so its fields
// pass ValidateTournament, with entry fees of 10 below the buy-in of 110.
TournamentRecord sundayEvent()
{
    TournamentRecord t;
    t.eventName = QStringLiteral("Sunday Deepstack");
    t.date = QDate(2026, 3, 1);
    t.venue = QStringLiteral("Harbour Room");
    t.buyIn = money("110");
    t.adminFee = money("10");
    t.pointstype = 1;
    return t;
}

// Writes a journal row holding "Old", 2026-01-01, 12:00, 1 and 1, the same five values the edit
// test lists as old, so a later compare shows whether an edit rewrote the row; returns the new
// row's id.
qint64 addJournalRow(db::Connection &c, qint64 tournamentId, const QString &type)
{
    return testsupport::Fixture(c).insert(QStringLiteral("transactions"), db::Row()
                                                        .set(QStringLiteral("tournament_id"), tournamentId)
                                                        .set(QStringLiteral("type"), type)
                                                        .set(QStringLiteral("event_name"), QStringLiteral("Old"))
                                                        .set(QStringLiteral("event_date"), QDate(2026, 1, 1))
                                                        .set(QStringLiteral("event_time"), QTime(12, 0))
                                                        .set(QStringLiteral("points"), 1)
                                                        .set(QStringLiteral("pointstype"), 1));
}

// A save by a tournament director.
TournamentSaveResult save(const TournamentRecord &t, bool adding, bool closedAtOpening = false)
{
    // The fourth field is the closed state the record had when its dialog opened; only
    // reopeningALinkedTournament passes a value other than false.
    return SaveTournamentRecord({{AccessLevel(2)}, adding, t, closedAtOpening});
}

}  // namespace

// Each test function gets a fresh database from init and loses it in cleanup, so rows written by
// one test never reach the next.
class TestTournamentRecord : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // As global test data, these rows make Qt run every test function once for each row.
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup();

    void checks_data();
    void checks();
    void zeroPriceCarriesNoFees();
    void addThenReadBack();
    void editCopiesOntoBuyInRowsOnly();
    void editKeepsTablesAddedMeanwhile();
    void editOfAVanishedRow();
    void cashierMayNotSave();
    void refusedLockStoresNothing();
    void reopeningALinkedTournament_data();
    void reopeningALinkedTournament();
    void locksFromExistingRows();
    void nullFlagsReadBack();

private:
    // Owned here; init creates it and cleanup destroys it around each test function.
    std::unique_ptr<TestDatabase> m_database;
};

// Resets the shared state before the database is made, then brings that database to the full
// schema before any test saves into it.
void TestTournamentRecord::init()
{
    mMain::ResetState();
    m_database = std::make_unique<TestDatabase>();
    testsupport::UpgradeToFullSchema(*m_database);
}

void TestTournamentRecord::cleanup()
{
    m_database.reset();
    // Puts back the default lock timing that refusedLockStoresNothing replaced; the database is
    // released first, then the shared state is reset as in init.
    WriteLockTiming() = LockTiming();
    mMain::ResetState();
}

void TestTournamentRecord::checks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("seats");
    QTest::addColumn<QString>("entry");  // price, admin, other
    QTest::addColumn<QString>("rebuy");
    QTest::addColumn<QString>("addon");
    // Each money column holds three amounts split by one blank: price, admin fee, other fee. The
    // lines are the messages expected, in the order name, seats, entry, rebuy, add-on.
    QTest::addColumn<QStringList>("lines");

    const QString name = QStringLiteral("- You must enter a name");
    const QString seats = QStringLiteral("- No of seats must be between 1 and 12");
    const QString entry = QStringLiteral("- ENTRY COST: Admin Fee + Other, must be less than Entry Cost");
    const QString rebuy = QStringLiteral("- REBUY: Admin Fee + Other, must be less than Rebuy");
    const QString addon = QStringLiteral("- ADD-ON: Admin Fee + Other, must be less than Add-on");
    QTest::newRow("all well") << "Friday" << 8 << "110 10 5" << "0 0 0" << "0 0 0" << QStringList();
    // Fees equal to the price pass, since 10 + 5 = 15 is not above 15, while at 14.99 the same
    // fees are a cent too many.
    QTest::newRow("entry equal to its fees") << "Friday" << 8 << "15 10 5" << "0 0 0" << "0 0 0" << QStringList();
    QTest::newRow("entry a cent below") << "Friday" << 8 << "14.99 10 5" << "0 0 0" << "0 0 0" << QStringList{entry};
    // The rebuy fees of 15 + 10 = 25 exceed the rebuy of 20, and the line appears though
    // allowRebuy is left false.
    QTest::newRow("rebuy below, not allowed") << "Friday" << 8 << "0 0 0" << "20 15 10" << "0 0 0"
                                              << QStringList{rebuy};
    // A name of blanks gives no name line, and one seat lies inside the 1 to 12 range.
    QTest::newRow("name of blanks") << "   " << 1 << "0 0 0" << "0 0 0" << "0 0 0" << QStringList();
    QTest::newRow("twelve seats") << "Friday" << 12 << "0 0 0" << "0 0 0" << "0 0 0" << QStringList();
    QTest::newRow("no seats") << "Friday" << 0 << "0 0 0" << "0 0 0" << "0 0 0" << QStringList{seats};
    // An empty name, 13 seats and add-on fees of 6 against 5 give their three lines in the check
    // order.
    QTest::newRow("name, seats and add-on, in order")
        << "" << 13 << "0 0 0" << "0 0 0" << "5 3 3" << QStringList{name, seats, addon};
    // Fees of 2 against each price of 1 fail all three money checks, beside an empty name and no
    // seats.
    QTest::newRow("every line") << "" << 0 << "1 1 1" << "1 1 1" << "1 1 1"
                                << QStringList{name, seats, entry, rebuy, addon};
}

void TestTournamentRecord::checks()
{
    QFETCH(QString, name);
    QFETCH(int, seats);
    QFETCH(QString, entry);
    QFETCH(QString, rebuy);
    QFETCH(QString, addon);
    QFETCH(QStringList, lines);
    // Splits on single blanks and dereferences each parse unchecked, so every data row carries
    // exactly three amounts that parse.
    const auto three = [](const QString &text) {
        QList<Currency> values;
        for (const QString &part : text.split(u' '))
            values << *Currency::parse(part);
        return values;
    };
    TournamentRecord t;
    t.eventName = name;
    t.seatsPerTable = seats;
    const auto e = three(entry), r = three(rebuy), a = three(addon);
    t.buyIn = e[0], t.adminFee = e[1], t.otherFee = e[2];
    t.reBuy = r[0], t.rebuyAdmin = r[1], t.rebuyOther = r[2];
    t.addon = a[0], t.addonAdmin = a[1], t.addonOther = a[2];
    QCOMPARE(ValidateTournament(t), lines);

    // The save refuses the same entries before it takes the lock.
    const TournamentSaveResult result = save(t, true);
    // A refused save reports Invalid with the same lines ValidateTournament gave; an accepted one
    // is done and carries no lines.
    QCOMPARE(result.done(), lines.isEmpty());
    QCOMPARE(result.refusedFor(TournamentRefusal::Invalid), !lines.isEmpty());
    QCOMPARE(result.refusal.lines, lines);
}

void TestTournamentRecord::zeroPriceCarriesNoFees()
{
    // Without clearing, admin 10 plus other 5 against a buy-in of zero would fail the entry check.
    TournamentRecord t = sundayEvent();
    t.buyIn = Currency();
    t.adminFee = money("10");
    t.otherFee = money("5");
    t.reBuy = money("50");
    t.rebuyAdmin = money("5");
    // The fees of the zero price go to zero, while the rebuy of 50 keeps its admin fee of 5.
    ZeroFeesOfZeroPrices(t);
    QCOMPARE(t.adminFee, Currency());
    QCOMPARE(t.otherFee, Currency());
    QCOMPARE(t.rebuyAdmin, money("5"));
    QVERIFY(ValidateTournament(t).isEmpty());
}

void TestTournamentRecord::addThenReadBack()
{
    // Every field set here differs from sundayEvent, so each compare below shows that field went
    // through the save and back.
    TournamentRecord t = sundayEvent();
    t.time = QTime(19, 30);
    t.type = tournamenttype::Satellite;
    t.seatsPerTable = 10;
    t.otherFee = money("2.5");
    t.reBuy = money("100.25");
    t.allowRebuy = true;
    t.reBuyRound = 3;
    t.addonNo = 5;
    t.prizeContribution = money("1000");
    t.points = 25;
    t.totalPoints = 400;
    t.pointstype = 2;
    t.closed = true;
    const TournamentSaveResult result = save(t, true);
    QVERIFY(result.done());
    QVERIFY(result.value.id > 0);

    db::Connection c = m_database->connect();
    TournamentRecord stored = *ReadTournament(c, result.value.id);
    t.id = result.value.id;
    QCOMPARE(stored.eventName, t.eventName);
    QCOMPARE(stored.date, t.date);
    QCOMPARE(stored.time, t.time);
    QCOMPARE(stored.type, t.type);
    QCOMPARE(stored.seatsPerTable, 10);
    QCOMPARE(stored.otherFee, t.otherFee);
    QCOMPARE(stored.reBuy, t.reBuy);
    QVERIFY(stored.allowRebuy);
    QCOMPARE(stored.reBuyRound, 3);
    QCOMPARE(stored.addonNo, 5);
    QCOMPARE(stored.prizeContribution, t.prizeContribution);
    QCOMPARE(stored.points, qint64(25));
    QCOMPARE(stored.totalPoints, qint64(400));
    QCOMPARE(stored.pointstype, qint64(2));
    QVERIFY(stored.closed);
    // nonCash, printReceipt, flightId, the entry count and rake_percent were never set on the
    // record; the read expects these values from the save and the table.
    QVERIFY(stored.nonCash);
    QVERIFY(stored.printReceipt);
    QCOMPARE(stored.flightId, qint64(0));
    QCOMPARE(stored.noOfEntries, 0);
    QCOMPARE(c.scalar(QStringLiteral("SELECT rake_percent FROM tournament WHERE id = ?"), {result.value.id}).toInt(), 10);
}

void TestTournamentRecord::editCopiesOntoBuyInRowsOnly()
{
    // Three receipts, a rebuy, a cancelled receipt, a receipt of the next tournament id and a
    // tables row, all holding the old values, are set up before the edit.
    const qint64 id = save(sundayEvent(), true).value.id;
    db::Connection c = m_database->connect();
    QList<qint64> buyIns;
    for (int i = 0; i < 3; ++i)
        buyIns << addJournalRow(c, id, QStringLiteral("Receipt"));
    const qint64 rebuy = addJournalRow(c, id, QStringLiteral("Player Rebuy"));
    const qint64 cancelled = addJournalRow(c, id, QStringLiteral("Cancelled Receipt"));
    // id + 1 names a tournament other than the edited one; its receipt must keep the old values.
    const qint64 otherEvent = addJournalRow(c, id + 1, QStringLiteral("Receipt"));
    testsupport::Fixture(c).insert(QStringLiteral("tables"), db::Row()
                                           .set(QStringLiteral("tournament_id"), id)
                                           .set(QStringLiteral("event_name"), QStringLiteral("Old")));

    TournamentRecord t = *ReadTournament(c, id);
    // The edit changes exactly the five values the journal lambda reads back.
    t.eventName = QStringLiteral("Sunday Main Event");
    t.date = QDate(2026, 3, 8);
    t.time = QTime(17, 15);
    t.points = 30;
    t.pointstype = 3;
    QVERIFY(save(t, false).done());

    // Reads one transactions row's five copied columns as text; next() is not checked because
    // every id passed was just inserted.
    const auto journal = [&c](qint64 row) {
        db::Query q = c.select(QStringLiteral("SELECT * FROM transactions WHERE id = ?"), {row});
        q.next();
        return QStringList{q.text(QStringLiteral("event_name")), q.date(QStringLiteral("event_date")).toString(Qt::ISODate),
                           q.time(QStringLiteral("event_time")).toString(), QString::number(q.integer(QStringLiteral("points"))),
                           QString::number(q.integer(QStringLiteral("pointstype")))};
    };
    const QStringList renamed{"Sunday Main Event", "2026-03-08", "17:15:00", "30", "3"};
    const QStringList old{"Old", "2026-01-01", "12:00:00", "1", "1"};
    // The receipts of this tournament take the new values; the rebuy, the cancelled receipt, the
    // other tournament's receipt and the tables row keep the old ones.
    for (qint64 row : buyIns)
        QCOMPARE(journal(row), renamed);
    QCOMPARE(journal(rebuy), old);
    QCOMPARE(journal(cancelled), old);
    QCOMPARE(journal(otherEvent), old);
    QCOMPARE(c.scalar(QStringLiteral("SELECT event_name FROM tables WHERE tournament_id = ?"), {id}).toString(),
             QStringLiteral("Old"));
}

void TestTournamentRecord::editKeepsTablesAddedMeanwhile()
{
    // The same record is saved twice to get two tournaments; the loop then edits both with no
    // tables and six seats, as a dialog opened before the other workstation's change would hold.
    TournamentRecord t = sundayEvent();
    const qint64 withTables = save(t, true).value.id;
    const qint64 withoutTables = save(t, true).value.id;
    db::Connection c = m_database->connect();
    // Another workstation adds a table and raises the seats while the dialogs are open.
    testsupport::Fixture(c).exec(QStringLiteral("UPDATE tournament SET tables = 1, seats_per_table = 10 WHERE id = ?"), {withTables});
    testsupport::Fixture(c).insert(QStringLiteral("tables"), db::Row().set(QStringLiteral("tournament_id"), withTables));

    for (qint64 id : {withTables, withoutTables}) {
        t.id = id;
        t.tables = 0;
        t.seatsPerTable = 6;
        QVERIFY(save(t, false).done());
    }
    // The tournament that gained a table keeps tables 1 and seats 10 from the database, while the
    // one without tables takes the six seats from the record.
    QCOMPARE(ReadTournament(c, withTables)->tables, 1);
    QCOMPARE(ReadTournament(c, withTables)->seatsPerTable, 10);
    QCOMPARE(ReadTournament(c, withoutTables)->seatsPerTable, 6);
}

void TestTournamentRecord::editOfAVanishedRow()
{
    TournamentRecord t = sundayEvent();
    t.id = save(t, true).value.id;
    db::Connection c = m_database->connect();
    // The edit of the deleted row is refused as Gone, and the count of zero shows the save did not
    // insert it again.
    testsupport::Fixture(c).exec(QStringLiteral("DELETE FROM tournament WHERE id = ?"), {t.id});
    QVERIFY(save(t, false).refusedFor(TournamentRefusal::Gone));
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM tournament")).toInt(), 0);
}

void TestTournamentRecord::cashierMayNotSave()
{
    // Access level 1 rather than the helper's 2 is refused NotAllowed with its message line, and
    // no tournament row is written.
    const TournamentSaveResult result = SaveTournamentRecord({{AccessLevel(1)}, true, sundayEvent(), false});
    QVERIFY(result.refusedFor(TournamentRefusal::NotAllowed));
    QCOMPARE(result.refusal.lines, QStringList{"Your security level does not allow you to save tournaments"});
    db::Connection c = m_database->connect();
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM tournament")).toInt(), 0);
}

void TestTournamentRecord::refusedLockStoresNothing()
{
    // The lock timing is replaced for this test only; cleanup restores the default.
    WriteLockTiming() = {50, 1, [] {}};
    db::Connection c = m_database->connect();
    {
        // While the other workstation holds the lock and the scripted answer is No, the save ends
        // NotLocked; other.finish() runs before the block closes, so the lock is free for the
        // second save.
        testsupport::OtherWorkstation other;
        QVERIFY(other.tookLock());
        DialogScript script;
        script.answer(MsgResult::No);
        QCOMPARE(save(sundayEvent(), true).status, WriteStatus::NotLocked);
        other.finish();
    }
    // No row after the refusal and one after the retry show that the refused save stored nothing.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM tournament")).toInt(), 0);
    QVERIFY(save(sundayEvent(), true).done());
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM tournament")).toInt(), 1);
}

void TestTournamentRecord::reopeningALinkedTournament_data()
{
    // flightClosed is invalid for no flight, a null bool for a NULL closed column, or true or
    // false; reopened and flightAfter are the expected flightReopened flag and the flight's closed
    // value after the save.
    QTest::addColumn<bool>("closedAtOpening");
    QTest::addColumn<bool>("closedNow");
    QTest::addColumn<QVariant>("flightClosed");  // invalid: no flight
    QTest::addColumn<bool>("reopened");
    QTest::addColumn<QVariant>("flightAfter");
    const QVariant closed(true), open(false), null(QMetaType::fromType<bool>()), none;
    // In these rows the flight reopens just when the tournament was closed at opening, is open now
    // and its flight is closed; a null flag is neither reopened nor changed.
    QTest::newRow("reopened: the flight opens") << true << false << closed << true << open;
    QTest::newRow("reopened, flight already open") << true << false << open << false << open;
    QTest::newRow("reopened, flight flag null") << true << false << null << false << null;
    QTest::newRow("closing leaves the flight") << false << true << open << false << open;
    QTest::newRow("unchanged open") << false << false << closed << false << closed;
    QTest::newRow("unchanged closed") << true << true << closed << false << closed;
    QTest::newRow("no flight") << true << false << none << false << none;
}

void TestTournamentRecord::reopeningALinkedTournament()
{
    QFETCH(bool, closedAtOpening);
    QFETCH(bool, closedNow);
    QFETCH(QVariant, flightClosed);
    db::Connection c = m_database->connect();
    TournamentRecord t = sundayEvent();
    t.id = save(t, true).value.id;
    qint64 flight = 0;
    // The flight is linked by a direct update; flight stays 0 when the row has none, which the
    // final compare expects as flightId.
    if (flightClosed.isValid()) {
        flight = testsupport::Fixture(c).insert(QStringLiteral("flights"), db::Row()
                                                         .set(QStringLiteral("name"), QStringLiteral("Week"))
                                                         .set(QStringLiteral("closed"), flightClosed));
        testsupport::Fixture(c).exec(QStringLiteral("UPDATE tournament SET flight_id = ? WHERE id = ?"), {flight, t.id});
    }
    t.closed = closedNow;
    // closedAtOpening goes in the request while t.closed holds the state at save time; the
    // expected reopening depends on both.
    const TournamentSaveResult result = save(t, false, closedAtOpening);
    QVERIFY(result.done());
    QTEST(result.value.flightReopened, "reopened");
    if (flightClosed.isValid()) {
        const QVariant after = c.scalar(QStringLiteral("SELECT closed FROM flights WHERE id = ?"), {flight});
        QFETCH(QVariant, flightAfter);
        // Null-ness is compared first because toBool() of a null value is false and would not tell
        // a NULL column from an open flight.
        QCOMPARE(after.isNull(), flightAfter.isNull());
        if (!after.isNull())
            QCOMPARE(after.toBool(), flightAfter.toBool());
    }
    // The save leaves the link as set up: the flight's id, or 0 with no flight.
    QCOMPARE(ReadTournament(c, t.id)->flightId, flight);
}

void TestTournamentRecord::locksFromExistingRows()
{
    db::Connection c = m_database->connect();
    const qint64 id = save(sundayEvent(), true).value.id;
    // Reads the four lock flags in a fixed order so they compare as one list.
    const auto locks = [&] {
        const TournamentLocks l = ReadTournamentLocks(c, id);
        return QList<bool>{l.hasReceipts, l.hasRebuys, l.hasAddons, l.hasTables};
    };
    QCOMPARE(locks(), (QList<bool>{false, false, false, false}));
    // A cancelled receipt and a receipt of another tournament lock nothing.
    addJournalRow(c, id, QStringLiteral("Cancelled Receipt"));
    addJournalRow(c, id + 1, QStringLiteral("Receipt"));
    QCOMPARE(locks(), (QList<bool>{false, false, false, false}));
    // A rebuy sets just hasRebuys; a receipt, an add-on and a tables row then set the other three.
    addJournalRow(c, id, QStringLiteral("Player Rebuy"));
    QCOMPARE(locks(), (QList<bool>{false, true, false, false}));
    addJournalRow(c, id, QStringLiteral("Receipt"));
    addJournalRow(c, id, QStringLiteral("Player Addon"));
    testsupport::Fixture(c).insert(QStringLiteral("tables"), db::Row().set(QStringLiteral("tournament_id"), id));
    QCOMPARE(locks(), (QList<bool>{true, true, true, true}));
}

void TestTournamentRecord::nullFlagsReadBack()
{
    db::Connection c = m_database->connect();
    // The row is inserted with just an event name, leaving every other column to the table;
    // reading it yields no rebuy, no add-on and closed.
    const qint64 id = testsupport::Fixture(c).insert(QStringLiteral("tournament"), db::Row().set(QStringLiteral("event_name"), QStringLiteral("Old row")));
    const TournamentRecord t = *ReadTournament(c, id);
    QVERIFY(!t.allowRebuy);
    QVERIFY(!t.allowAddon);
    QVERIFY(t.closed);
    // An id past the only row reads back empty.
    QVERIFY(!ReadTournament(c, id + 1));
}

QTEST_GUILESS_MAIN(TestTournamentRecord)
#include "tst_tournamentrecord.moc"
