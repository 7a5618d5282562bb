/*
 * Drives the chip-count receipt desk, fChipCount, end to end against a fresh database for every
 * test, once for each engine row, and checks what it stores, prints and tells the cashier. init
 * builds the database with buy-ins, the DeskSeams that catch dialogs, printer jobs and drawer
 * kicks, and player number 12. AddEvent adds the chip-count event and seats players. openDesk
 * builds the desk and activates it, and activation takes any handed-over tournament. Each test
 * sets mMain globals and table rows before opening the desk, types a player number and a chip
 * count, clicks cReceipt, then reads the tables and the seams.
 */
#include "receipts/buyinfixtures.h"

#include "receipts/deskfixtures.h"
#include "support/pgproxy.h"
#include "support/workers.h"

#include "database/configsettings.h"
#include "database/serverwait.h"
#include "formkit/outcomemessages.h"
#include "receipts/fChipCount.h"
#include "values/texthelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using namespace buyin_test;
using namespace desk_test;

// Lets MsgIcon be a column of refusals_data and be read back with QFETCH.
Q_DECLARE_METATYPE(MsgIcon)

namespace {

// A chip-count event with tables of six seats named 1 to 3, each with the players seated given.
qint64 AddEvent(db::Connection &c, const QList<int> &seated = {2, 0, 1})
{
    NewTournament t;
    t.name = QStringLiteral("Big Stack");
    t.seatsPerTable = 6;
    t.tables = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    t.buyIn = Currency::fromWhole(200);
    const qint64 id = AddTournament(c, t);
    // The added tournament becomes a chip-count event at venue 3 by a direct update after
    // AddTournament; chipCountThroughTheDesk expects that venue copied onto the journal row.
    testsupport::Fixture(c).update(QStringLiteral("tournament"),
             db::Row().set(QStringLiteral("type"), QStringLiteral("Chip Count")).set(QStringLiteral("venueid"), 3),
             QStringLiteral("id = ?"), {id});
    // seated[n] players go to table n+1 in seats 1 upward, each with player id 900 plus the seat.
    // With the default {2, 0, 1}, tables 1, 2 and 3 hold 2, 0 and 1 players, so table 2 is the
    // least seated. Tables past the end of the list stay empty.
    for (int n = 0; n < seated.size(); ++n) {
        const qint64 table = TableId(c, id, QString::number(n + 1));
        for (int seat = 1; seat <= seated[n]; ++seat)
            testsupport::InWriteSession([&](WriteSession &session) { return TakeSeat(session, table, seat, {900 + seat, QStringLiteral("X"), 0, QStringLiteral("9")}); });
    }
    return id;
}

}  // namespace

class TestChipCountDesk : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every test runs once for each engine row that AddEngineRows adds; tests bound to one engine
    // skip the other.
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup();

    void chipCountThroughTheDesk();
    void openedFromTheMenu();
    void refusals_data();
    void refusals();
    void enteredAgainAfterACancellation();
    void seatDrawEndsOnAFullTable();
    void noSlip_data();
    void noSlip();
    void printerFailureKeepsTheEntry();
    void keysOfTheChipBox();
    void lostAnswerToTheCount_data();
    void lostAnswerToTheCount();
    void checkToldPlainlyWhileTheDatabaseIsRecovered();

private:
    std::unique_ptr<fChipCount> openDesk();
    std::unique_ptr<testsupport::TestDatabase> m_database;
    std::unique_ptr<DeskSeams> m_seams;
    qint64 m_player = 0;
};

// Each test starts from a fresh database holding buy-ins and from new seams, and adds the one
// player the desk is fed: number 12, whose id the seat checks compare with.
void TestChipCountDesk::init()
{
    m_database = StartWithBuyIns();
    m_seams = std::make_unique<DeskSeams>();
    db::Connection c = m_database->connect();
    m_player = AddPlayer(c, QStringLiteral("12"));
}

void TestChipCountDesk::cleanup()
{
    // Seams go first, then the database; mMain::ResetState runs last, after tests that set
    // HandOverSelection, PrintReceipts and CurrentTournamentId.
    m_seams.reset();
    m_database.reset();
    mMain::ResetState();
}

std::unique_ptr<fChipCount> TestChipCountDesk::openDesk()
{
    auto desk = std::make_unique<fChipCount>();
    desk->resize(1400, 900);
    // ScreenActivated is where the desk takes the handed-over tournament: chipCountThroughTheDesk
    // finds HandOverSelection empty and the event chosen right after this call.
    desk->ScreenActivated();
    return desk;
}

void TestChipCountDesk::chipCountThroughTheDesk()
{
    db::Connection c = m_database->connect();
    AddTournament(c);  // a cash tournament is not offered
    const qint64 event = AddEvent(c);
    mMain::HandOverSelection = HandOver::tournament(event);
    auto desk = openDesk();
    QVERIFY(mMain::HandOverSelection.isEmpty());
    QCOMPARE(desk->windowTitle(), QStringLiteral("Chip Count Receipt"));
    QCOMPARE(desk->Label1->text(), QStringLiteral("player number"));  // as configured
    QCOMPARE(desk->cMultiTable->count(), 1);
    // The event's entry reads its name, two spaces, today's short date, 7:30 PM and the $200
    // buy-in. The cash tournament added above is not listed, so the list holds one entry.
    QCOMPARE(desk->cMultiTable->currentText(),
             QStringLiteral("Big Stack  %1 7:30 PM - $200").arg(FormatShortDate(Now().date(), false)));
    QCOMPARE(desk->TournamentId, event);
    // A leading zero still finds player number 12.
    TypeNumber(*desk, QStringLiteral("012"));
    QCOMPARE(desk->lName->text(), QStringLiteral("Ann Lee"));
    QTest::keyClicks(desk->Text1, QStringLiteral("15000"));
    desk->cReceipt->click();

    QVERIFY2(m_seams->dialogs.messages().isEmpty(), qPrintable(m_seams->dialogs.texts().join(u'|')));
    const qint64 table2 = TableId(c, event, QStringLiteral("2"));
    db::Query j = c.select(QStringLiteral("SELECT * FROM transactions"));
    QVERIFY(j.next());
    QCOMPARE(j.text(QStringLiteral("type")), QStringLiteral("Chip Count"));
    QCOMPARE(j.text(QStringLiteral("description")), QStringLiteral("Player Chip Count"));
    QCOMPARE(j.integer(QStringLiteral("transaction_no")), 1);
    // A chip count takes no money: the amount is zero, the chips go in chip_count and payment_type
    // stays empty.
    QCOMPARE(j.money(QStringLiteral("amount")), Currency());
    QCOMPARE(j.number(QStringLiteral("chip_count")), 15000.0);
    QCOMPARE(j.integer(QStringLiteral("table_id")), table2);  // the least-seated table
    QCOMPARE(j.number(QStringLiteral("player_number")), 12.0);
    QCOMPARE(j.integer(QStringLiteral("venue_id")), 3);
    QCOMPARE(j.text(QStringLiteral("payment_type")), QString());
    // The seat is drawn, so it is read back from the journal row and checked on the table: the
    // player holds it under receipt 1, and both counters went from 0 to 1.
    const int seat = static_cast<int>(j.integer(QStringLiteral("seat")));
    const TableRow table = *ReadTable(c, table2);
    QCOMPARE(table.seat(seat).playerId, m_player);
    QCOMPARE(table.seat(seat).receiptNumber, 1);
    QCOMPARE(table.noSeated, 1);
    QCOMPARE(table.seatsUsed(), 1);
    db::Query t = c.select(QStringLiteral("SELECT total_collected, no_of_entries FROM tournament WHERE id = ?"), {event});
    QVERIFY(t.next());
    // The 15,000 chips are added to total_collected as 15,000 whole currency units and the entry
    // is counted, yet no banking row is written.
    QCOMPARE(t.money(QStringLiteral("total_collected")), Currency::fromWhole(15000));
    QCOMPARE(t.integer(QStringLiteral("no_of_entries")), 1);
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM banking")), 0);
    // The slip, without a drawer kick.
    QCOMPARE(m_seams->receipt.jobs.size(), 1);
    const QStringList slip = m_seams->receipt.texts(0);
    QVERIFY(slip.contains(QStringLiteral("Chip Count: 15,000")));
    QVERIFY(slip.contains(QStringLiteral("Table: 2")));
    QVERIFY(slip.contains(QStringLiteral("Seat: %1").arg(seat)));
    QVERIFY(slip.contains(QStringLiteral("Number: 12")));
    QVERIFY(m_seams->drawer.kicks().isEmpty());
    // Cleared, no event chosen.
    QCOMPARE(desk->TournamentId, 0);
    QCOMPARE(desk->cMultiTable->currentIndex(), -1);
    QCOMPARE(desk->Text1->text(), QString());
    QCOMPARE(mMain::SelectedPlayerId, 0);
}

void TestChipCountDesk::openedFromTheMenu()
{
    db::Connection c = m_database->connect();
    const qint64 event = AddEvent(c);
    // The menu's current tournament is set, but unlike a hand-over it is not chosen when the desk
    // opens. Picking the one listed event sets TournamentId.
    mMain::CurrentTournamentId = static_cast<qint32>(event);
    auto desk = openDesk();
    QCOMPARE(desk->cMultiTable->currentIndex(), -1);  // the current tournament is not chosen
    QCOMPARE(desk->TournamentId, 0);
    desk->cMultiTable->setCurrentIndex(0);
    QCOMPARE(desk->TournamentId, event);
}

void TestChipCountDesk::refusals_data()
{
    // An empty caption stands for ProgramTitle(). Only the full-table refusal carries the desk's
    // own title, and only the already-seated one uses an exclamation icon.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("message");
    QTest::addColumn<MsgIcon>("icon");
    QTest::addColumn<QString>("caption");
    const MsgIcon info = MsgIcon::Information;
    QTest::newRow("no tournament") << "no tournament" << "No tournament has been selected" << info << "";
    QTest::newRow("no player") << "no player" << "You need to select a player." << info << "";
    QTest::newRow("no chips") << "no chips" << "You need to enter a chip count amount." << info << "";
    QTest::newRow("already seated") << "seated" << "Player is already seated.\n\nTABLE: 2    SEAT: 3" << MsgIcon::Exclamation
                                    << "";
    QTest::newRow("no tables") << "no tables" << "No tables have been setup for this tournament" << info << "";
    QTest::newRow("least-seated table full, no other tried")
        << "full" << "No seats are available" << info << "Chip Count Receipt";
    QTest::newRow("free seats all reserved")
        << "reserved" << "No seats are available!\nYou will need to release some reserved seats." << info << "";
}

void TestChipCountDesk::refusals()
{
    QFETCH(QString, fixture);
    QFETCH(QString, message);
    QFETCH(MsgIcon, icon);
    QFETCH(QString, caption);
    db::Connection c = m_database->connect();
    // Two tables: the first of two seats, the second of six.
    const qint64 event = AddEvent(c, {0, 1});
    // Table 3 is removed so that only two tables can be drawn. Table 1 is then cut to two players
    // and table 2 keeps six; table 1 has 0 seated and table 2 has 1.
    testsupport::Fixture(c).exec(QStringLiteral("DELETE FROM tables WHERE id = ?"), {TableId(c, event, QStringLiteral("3"))});
    const qint64 small = TableId(c, event, QStringLiteral("1"));
    testsupport::Fixture(c).update(QStringLiteral("tables"), db::Row().set(QStringLiteral("no_of_players"), 2), QStringLiteral("id = ?"), {small});
    if (fixture == QLatin1String("no tables"))
        testsupport::Fixture(c).exec(QStringLiteral("DELETE FROM tables WHERE tournament_id = ?"), {event});
    // An earlier chip-count entry at table 2, seat 3 makes the desk refuse with that seat in its
    // words.
    if (fixture == QLatin1String("seated"))
        AddEntry(c, m_player, {event, 0, QStringLiteral("2"), 3, QDate(), QStringLiteral("Chip Count")});
    // Table 1's counters read 2 seated of 2 and table 2's read 3, so table 1 still has the fewest.
    // The refusal shows that the desk does not move on to table 2.
    if (fixture == QLatin1String("full")) {
        // The small table now has the fewest seated and no room; the big one has room.
        testsupport::Fixture(c).update(QStringLiteral("tables"), db::Row().set(QStringLiteral("no_seated"), 2).set(QStringLiteral("no_of_players"), 2),
                 QStringLiteral("id = ?"), {small});
        testsupport::Fixture(c).update(QStringLiteral("tables"), db::Row().set(QStringLiteral("no_seated"), 3),
                 QStringLiteral("id = ?"), {TableId(c, event, QStringLiteral("2"))});
    }
    // Table 1 has nobody seated, both use flags cleared and its used-seat counter at 2. The
    // least-seated table therefore offers no free seat that is not reserved.
    if (fixture == QLatin1String("reserved"))
        testsupport::Fixture(c).update(QStringLiteral("tables"),
                 db::Row().set(seatcolumn::use(1), false).set(seatcolumn::use(2), false).set(QStringLiteral("no_seats_used"), 2),
                 QStringLiteral("id = ?"), {small});
    // Each case leaves out only the step it names, so one input at a time is missing when the
    // check runs.
    if (fixture != QLatin1String("no tournament"))
        mMain::HandOverSelection = HandOver::tournament(event);
    auto desk = openDesk();
    if (fixture != QLatin1String("no player"))
        TypeNumber(*desk, QStringLiteral("12"));
    if (fixture != QLatin1String("no chips"))
        QTest::keyClicks(desk->Text1, QStringLiteral("5000"));
    desk->cReceipt->click();
    // Each refusal shows exactly one message.
    QCOMPARE(m_seams->dialogs.texts(), QStringList{message});
    QCOMPARE(m_seams->dialogs.messages().first().icon, icon);
    QCOMPARE(m_seams->dialogs.messages().first().caption, caption.isEmpty() ? ProgramTitle() : caption);
    // A refusal takes no receipt number and writes no numbered row, and the typed chips stay in
    // the box for another try.
    QCOMPARE(Count(c, QStringLiteral("SELECT number FROM transactionnumber")), 0);
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions WHERE transaction_no > 0")), 0);
    QCOMPARE(desk->Text1->text(), fixture == QLatin1String("no chips") ? QString() : QStringLiteral("5000"));
}

void TestChipCountDesk::enteredAgainAfterACancellation()
{
    db::Connection c = m_database->connect();
    const qint64 event = AddEvent(c);
    // EnterChipCount is called directly, without the desk, at access level 1.
    ChipCountEntry entry;
    entry.actor.level = AccessLevel(1);
    entry.tournamentId = event;
    entry.playerId = m_player;
    entry.playerName = QStringLiteral("Ann Lee");
    entry.playerNumber = QStringLiteral("12");
    entry.chips = 1000;
    QVERIFY(EnterChipCount(entry).done());
    // A second entry written meanwhile is refused in the session.
    QVERIFY(EnterChipCount(entry).refusedFor(ChipCountRefusal::AlreadySeated));
    // Only the type changes, to the cancelled form, so the player no longer counts as seated. The
    // first 1,000 stays in total_collected.
    testsupport::Fixture(c).update(QStringLiteral("transactions"), db::Row().set(QStringLiteral("type"), QStringLiteral("Cancelled Chip Count")),
             QStringLiteral("player_id = ?"), {m_player});
    QVERIFY(EnterChipCount(entry).done());
    // Two stored counts of 1,000 make 2,000, and the refused one added nothing. Count reads the
    // column as an integer, so the total is compared in ticks.
    QCOMPARE(Count(c, QStringLiteral("SELECT total_collected FROM tournament WHERE id = ?"), {event}),
             Currency::fromWhole(2000).ticks());
}

void TestChipCountDesk::seatDrawEndsOnAFullTable()
{
    db::Connection c = m_database->connect();
    // One table of six, with no players seated by AddEvent.
    const qint64 event = AddEvent(c, {0});
    // The counters say the table is empty, but every slot is taken or reserved.
    const qint64 table = TableId(c, event, QStringLiteral("1"));
    db::Row row;
    // Seats 2, 4 and 6 hold players 802, 804 and 806 with use set. Seats 1, 3 and 5 hold nobody
    // and have use cleared, as the reserved refusal leaves its seats.
    for (int seat = 1; seat <= 6; ++seat)
        row.set(seatcolumn::pid(seat), seat % 2 == 0 ? 800 + seat : 0).set(seatcolumn::use(seat), seat % 2 == 0);
    row.set(QStringLiteral("no_seated"), 0).set(QStringLiteral("no_seats_used"), 0);
    testsupport::Fixture(c).update(QStringLiteral("tables"), row, QStringLiteral("id = ?"), {table});
    // The other tables are deleted, so this is the only table to draw from.
    testsupport::Fixture(c).exec(QStringLiteral("DELETE FROM tables WHERE tournament_id = ? AND id <> ?"), {event, table});
    mMain::HandOverSelection = HandOver::tournament(event);
    auto desk = openDesk();
    TypeNumber(*desk, QStringLiteral("12"));
    QTest::keyClicks(desk->Text1, QStringLiteral("100"));
    desk->cReceipt->click();
    // Despite the zero counters, no seat is found. No receipt number is taken, no row is written
    // and no entry is counted.
    QCOMPARE(m_seams->dialogs.texts(), QStringList{QStringLiteral("Could not allocate a seat! Please try again.")});
    QCOMPARE(Count(c, QStringLiteral("SELECT number FROM transactionnumber")), 0);
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions")), 0);
    QCOMPARE(Count(c, QStringLiteral("SELECT no_of_entries FROM tournament WHERE id = ?"), {event}), 0);
}

void TestChipCountDesk::noSlip_data()
{
    QTest::addColumn<bool>("eventPrints");
    QTest::addColumn<bool>("sitePrints");
    QTest::addColumn<bool>("seatShown");
    // Either print_receipt on the event or PrintReceipts on the site being false stops the slip.
    // Only the site's switch makes the desk show the seat in a box instead.
    QTest::newRow("the event prints no receipts: silent") << false << true << false;
    QTest::newRow("the site prints no receipts: the seat shown") << true << false << true;
}

void TestChipCountDesk::noSlip()
{
    QFETCH(bool, eventPrints);
    QFETCH(bool, sitePrints);
    QFETCH(bool, seatShown);
    db::Connection c = m_database->connect();
    // Tables 1 and 2 hold one player each, so table 3 is drawn and named in the box.
    const qint64 event = AddEvent(c, {1, 1, 0});
    testsupport::Fixture(c).update(QStringLiteral("tournament"), db::Row().set(QStringLiteral("print_receipt"), eventPrints),
             QStringLiteral("id = ?"), {event});
    mMain::PrintReceipts = sitePrints;
    mMain::HandOverSelection = HandOver::tournament(event);
    auto desk = openDesk();
    TypeNumber(*desk, QStringLiteral("12"));
    QTest::keyClicks(desk->Text1, QStringLiteral("2500"));
    desk->cReceipt->click();
    // The seat of the single journal row, read as a number.
    const int seat = static_cast<int>(Count(c, QStringLiteral("SELECT seat FROM transactions")));
    QVERIFY(seat > 0);
    QCOMPARE(m_seams->dialogs.texts(), seatShown ? QStringList{QStringLiteral("CHIP COUNT RECEIPT\nSeating Allocation\n\n"
                                                                        "Ann Lee\nTABLE: 3    SEAT: %1")
                                                             .arg(seat)}
                                           : QStringList());
    QVERIFY(m_seams->receipt.jobs.isEmpty());
}

void TestChipCountDesk::printerFailureKeepsTheEntry()
{
    db::Connection c = m_database->connect();
    const qint64 event = AddEvent(c);
    // The receipt seam fails at its step 3. The count is kept, and the one message offers a
    // reprint of receipt 1.
    m_seams->receipt.failAtStep = 3;
    mMain::HandOverSelection = HandOver::tournament(event);
    auto desk = openDesk();
    TypeNumber(*desk, QStringLiteral("12"));
    QTest::keyClicks(desk->Text1, QStringLiteral("2500"));
    desk->cReceipt->click();
    QCOMPARE(m_seams->dialogs.messages().size(), 1);
    QVERIFY(m_seams->dialogs.texts().first().endsWith(QStringLiteral("re-print this receipt (no. 1).")));
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions")), 1);
}

void TestChipCountDesk::keysOfTheChipBox()
{
    auto desk = openDesk();
    // Non-digits are dropped as they are typed: "1a2-3.4 5" keeps 12345. A run of fourteen digits
    // stops at the twelfth.
    QTest::keyClicks(desk->Text1, QStringLiteral("1a2-3.4 5"));
    QCOMPARE(desk->Text1->text(), QStringLiteral("12345"));
    desk->Text1->clear();
    QTest::keyClicks(desk->Text1, QStringLiteral("12345678901234"));
    QCOMPARE(desk->Text1->text(), QStringLiteral("123456789012"));  // twelve digits at most
}

// PostgreSQL: the answer to the chip count's COMMIT is lost with its connection (a restart a moment
// after the server committed). Looked up, a stored count is done as if the answer had come: one row,
// one slip. When nobody can be asked, the cashier is told that it may have been stored and what to
// look up with Reprint Receipt, and nothing prints.
void TestChipCountDesk::lostAnswerToTheCount_data()
{
    // slips is the number of printer jobs expected. The count is stored in both rows because the
    // server did commit.
    QTest::addColumn<testsupport::PostgresProxy::Admit>("lookUp");
    QTest::addColumn<int>("slips");
    QTest::addColumn<QString>("shown");  // empty: no box
    QTest::newRow("looked up: committed") << testsupport::PostgresProxy::Admit::Everyone << 1 << QString();
    QTest::newRow("nobody to ask")
        << testsupport::PostgresProxy::Admit::Nobody << 0
        << QStringLiteral("The database server did not confirm this write: it may have been stored.\n\n"
                          "It took receipt 1 as a chip count of 15,000 chips for Ann Lee.\n\n"
                          "It was stored only if Reprint Receipt shows receipt 1 as that. If it finds no receipt 1, "
                          "or shows it as something else, the write was not stored and the next sale takes that "
                          "number: only then do it again.");
}

void TestChipCountDesk::lostAnswerToTheCount()
{
    QFETCH(testsupport::PostgresProxy::Admit, lookUp);
    QFETCH(int, slips);
    QFETCH(QString, shown);
    if (m_database->engine() != db::Engine::PostgreSQL)
        QSKIP("a file has no connection to lose");
    db::Connection c = m_database->connect();
    mMain::HandOverSelection = HandOver::tournament(AddEvent(c));
    testsupport::PostgresProxy proxy(m_database->settings());
    // A look-up that the server answers is waited for, however slow the machine.
    testsupport::ConnectThroughProxy(proxy.settings(), lookUp == testsupport::PostgresProxy::Admit::Nobody
                                                           ? 1
                                                           : testsupport::OutOfReachMilliseconds / 1000);
    auto desk = openDesk();
    TypeNumber(*desk, QStringLiteral("12"));
    QTest::keyClicks(desk->Text1, QStringLiteral("15000"));
    // The proxy is narrowed, and told to lose the COMMIT answer, only after the player and chips
    // are in, so the desk's earlier reads get through.
    proxy.admit(lookUp);
    proxy.dropNext(testsupport::PostgresProxy::Drop::CommitAnswer);
    desk->cReceipt->click();

    QVERIFY(proxy.dropped());
    // c connects with the database's own settings, not the proxy's, so it sees the committed row
    // in both cases.
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions WHERE type = 'Chip Count'")), 1);
    QCOMPARE(m_seams->receipt.jobs.size(), slips);
    QCOMPARE(m_seams->dialogs.texts(), shown.isEmpty() ? QStringList() : QStringList{shown});
}

// The count's seat check meets another connection recovering the write-ahead log (the engine's busy
// code 261) past its bound: the cashier is told in plain words and nothing is stored; the same
// count once the recovery has ended is stored once.
void TestChipCountDesk::checkToldPlainlyWhileTheDatabaseIsRecovered()
{
    db::Connection c = m_database->connect();
    if (c.engine() != db::Engine::SQLite)
        QSKIP("the write-ahead log is SQLite's");
    mMain::HandOverSelection = HandOver::tournament(AddEvent(c));
    auto desk = openDesk();
    TypeNumber(*desk, QStringLiteral("12"));
    QTest::keyClicks(desk->Text1, QStringLiteral("15000"));
    // The busy wait is cut to 200 ms so that the check gives up while the worker is still
    // recovering. The scope guard restores the saved timing even when a check below fails.
    const db::WaitTiming timing = db::ServerWaitTiming();
    const auto restoreTiming = qScopeGuard([&] { db::ServerWaitTiming() = timing; });
    db::ServerWaitTiming().busyFileMilliseconds = 200;
    QProcess recovering;
    // The recovering worker must have begun before the click, or the check would not meet it.
    QVERIFY(testsupport::WorkerBegan(recovering, m_database->settings(), QStringLiteral("recovering"),
                                     QStringLiteral("recovering")));
    desk->cReceipt->click();
    // The worker is killed and waited for, up to two minutes, so the recovery has ended before the
    // second click.
    recovering.kill();
    recovering.waitForFinished(120000);

    QCOMPARE(m_seams->dialogs.texts().size(), 1);
    const QString told = m_seams->dialogs.texts().first();
    // The message must name a busy database, not a lock.
    QVERIFY2(told.contains(QStringLiteral("is busy: another workstation or program")) &&
                 !told.contains(QStringLiteral("locked")),
             qPrintable(told));
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions")), 0);
    // The player and chips are still in the desk, so a second click without retyping stores the
    // count once. No message is added to the one already caught.
    desk->cReceipt->click();
    QCOMPARE(m_seams->dialogs.texts().size(), 1);
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions")), 1);
}

// QApplication is used because the desk is a widget.
KIVOR_TEST_MAIN_WITH_WORKERS_OF(TestChipCountDesk, QApplication)
#include "tst_chipcountdesk.moc"
