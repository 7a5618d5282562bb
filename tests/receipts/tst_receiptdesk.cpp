/*
 * Drives the receipt desk (fReceipt) through its own widgets against a test database, once for
 * each engine row that initTestCase_data adds, with the receipt printer, cash drawer and message
 * boxes replaced by recorders. init builds fresh fixtures for every test and cleanup tears them
 * down in reverse, ending with mMain::ResetState so no global setting carries over. Each test sets
 * mMain globals and database rows, opens a desk through openDesk, types and clicks as a cashier
 * would, then checks the transactions table, the recorded print jobs, the drawer kicks and the
 * scripted dialog texts. The data-driven tests take their cases from the matching _data slot
 * through QFETCH.
 */
#include "receipts/buyinfixtures.h"
#include "receipts/deskfixtures.h"
#include "support/listgestures.h"
#include "support/paintcounter.h"
#include "support/workers.h"

#include "database/configsettings.h"
#include "database/serverwait.h"
#include "formkit/dialogs.h"
#include "formkit/twips.h"
#include "output/cashdrawer.h"
#include "output/printing.h"
#include "receipts/fReceipt.h"
#include "receipts/fSelectSeat.h"
#include "receipts/receiptscreens.h"
#include "shell/fMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

#include <functional>

using namespace buyin_test;
using desk_test::TypeNumber;

namespace {

void SelectTournament(fReceipt &desk, qint64 id)
{
    // findData returns -1 for an id the list does not hold, and setCurrentIndex(-1) leaves the
    // list with no current item rather than keeping the old one.
    desk.cMultitable->setCurrentIndex(desk.cMultitable->findData(id));
}

// One caption per button, in optPayment's order, whether or not the button is currently shown.
QStringList OptionCaptions(const fReceipt &desk)
{
    QStringList captions;
    for (const QRadioButton *option : desk.optPayment)
        captions << option->text();
    return captions;
}

// overrideCursor is null when no override cursor is set, so this is false both with no override
// and with an override of another shape.
bool waitCursorShown()
{
    const QCursor *cursor = QApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

}  // namespace

// Each private slot is one Qt Test case; the _data slots feed rows to the slot of the same name
// without the suffix.
class TestReceiptDesk : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Global test data: every test below runs once for each engine row that AddEngineRows adds.
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup();

    void tournamentSaleThroughTheDesk();
    void singleTableHandedOver();
    void slotsEveningOfferedUntilSix_data();
    void slotsEveningOfferedUntilSix();
    void manualSeating();
    void checkMessages_data();
    void checkMessages();
    void duplicateQuestions();
    void pointsPayment();
    void paymentTypes_data();
    void paymentTypes();
    void qualifiers_data();
    void qualifiers();
    void qualifierChosen_data();
    void qualifierChosen();
    void seatMessageWithoutReceipts();
    void numberLookUp_data();
    void numberLookUp();
    void searchForAPlayer_data();
    void searchForAPlayer();
    void printerProblemsKeepTheSale_data();
    void printerProblemsKeepTheSale();
    void paymentTypesWaitForTheDatabase();
    void eventNotTakenUnread_data();
    void eventNotTakenUnread();
    void handOverWaitsForTheLists_data();
    void handOverWaitsForTheLists();
    void payWaitsWhileTheDatabaseIsRecovered_data();
    void payWaitsWhileTheDatabaseIsRecovered();
    void altLetterOfTheDeskInTheMainWindow();

private:
    // Owned by the test object and rebuilt in init, so each test starts with empty recordings and
    // a fresh database.
    std::unique_ptr<fReceipt> openDesk();
    std::unique_ptr<testsupport::TestDatabase> m_database;
    std::unique_ptr<TestPrinters> m_printers;
    std::unique_ptr<CashDrawerRecorder> m_drawer;
    std::unique_ptr<DialogScript> m_dialogs;
    // Held by value because the recording printer registered in init keeps a pointer to it; it
    // must outlive m_printers, which it does as a member of the test object.
    PrintRecording m_receipt;
};

// The database is started first so the mMain settings and printers set after it apply to that
// database's tests.
void TestReceiptDesk::init()
{
    m_database = StartWithBuyIns();
    mMain::PrintReceipts = true;
    mMain::ReceiptPrinter = QStringLiteral("Receipt");
    mMain::ReceiptHeader = QStringLiteral("THE CARD ROOM");
    mMain::PrintFees = true;
    // Cleared before it is registered, so jobs from an earlier test never count in this one.
    m_receipt = PrintRecording();
    m_printers = std::make_unique<TestPrinters>();
    m_printers->addRecordingPrinter(QStringLiteral("Receipt"), &m_receipt);
    m_drawer = std::make_unique<CashDrawerRecorder>();
    m_dialogs = std::make_unique<DialogScript>();
}

// Reverse order of init; ResetState comes last so the globals a test changed are reset only after
// the recorders that watch them are gone.
void TestReceiptDesk::cleanup()
{
    m_dialogs.reset();
    m_drawer.reset();
    m_printers.reset();
    m_database.reset();
    mMain::ResetState();
}

// The 1400x900 size gives the layout checks in paymentTypes and qualifiers room; ScreenActivated
// stands in for the screen being shown, and the tests read the desk's lists and options straight
// after it.
std::unique_ptr<fReceipt> TestReceiptDesk::openDesk()
{
    auto desk = std::make_unique<fReceipt>();
    desk->resize(1400, 900);
    desk->ScreenActivated();
    return desk;
}

// A whole tournament sale: the closed tournament is left out of the list, a buy-in of 55.50 is
// shown and charged as 56, the row is stored as Cash with the player's id, the slip and its copy
// print, and the desk clears for the next sale.
void TestReceiptDesk::tournamentSaleThroughTheDesk()
{
    db::Connection c = m_database->connect();
    NewTournament closed;
    closed.name = QStringLiteral("Closed");
    closed.closed = true;
    AddTournament(c, closed);
    NewTournament t;
    t.buyIn = Money("55.50");  // listed and charged as 56
    const qint64 tournament = AddTournament(c, t);
    const qint64 player = AddPlayer(c, QStringLiteral("4711"));
    mMain::CurrentTournamentId = static_cast<qint32>(tournament);
    auto desk = openDesk();
    QCOMPARE(desk->cMultitable->count(), 1);  // the closed tournament is not offered
    QCOMPARE(desk->cMultitable->currentData().toLongLong(), tournament);
    QCOMPARE(desk->lBuyin->text(), QStringLiteral("56"));
    QCOMPARE(desk->Label2->text(), QStringLiteral("Entry Cost: $"));

    TypeNumber(*desk, QStringLiteral("4711"));
    QCOMPARE(desk->lName->text(), QStringLiteral("Ann Lee"));
    desk->cTournamentBuyin->click();
    // Buy locks the tournament list so the event cannot change under a pending sale, and shows the
    // copy box because init turned PrintReceipts on.
    QVERIFY(desk->EventChosen);
    QVERIFY(!desk->cMultitable->isEnabled());
    QVERIFY(desk->chkPrintCopy->isVisible());
    desk->chkPrintCopy->setChecked(true);
    desk->cReceipt->click();

    // The texts are joined with '|' so a failure shows every message that appeared.
    QVERIFY2(m_dialogs->messages().isEmpty(), qPrintable(m_dialogs->texts().join(u'|')));
    db::Query j = c.select(QStringLiteral("SELECT amount, player_id, payment_type, seat, table_name FROM transactions"));
    QVERIFY(j.next());
    QCOMPARE(j.money(QStringLiteral("amount")), Currency::fromWhole(56));
    QCOMPARE(j.integer(QStringLiteral("player_id")), player);
    QCOMPARE(j.text(QStringLiteral("payment_type")), QStringLiteral("Cash"));
    // The slip and its copy; the drawer opened once.
    QCOMPARE(m_receipt.jobs.size(), 2);
    // The fee split ($46+$10 of the $56) is printed because init sets PrintFees.
    QVERIFY(m_receipt.texts(0).contains(QStringLiteral("Entry Cost: $56 ($46+$10)")));
    QVERIFY(m_receipt.texts(0).contains(QStringLiteral("Table: ") + j.text(QStringLiteral("table_name"))));
    // Two jobs were printed but the drawer on the "Receipt" printer is kicked only once.
    QCOMPARE(m_drawer->kicks(), QStringList{QStringLiteral("Receipt")});
    // Cleared for the next sale, the tournament still chosen in the list.
    QVERIFY(!desk->EventChosen);
    QCOMPARE(desk->tNumber->text(), QString());
    QCOMPARE(mMain::SelectedPlayerId, 0);
    QCOMPARE(desk->cMultitable->currentData().toLongLong(), tournament);
    QVERIFY(desk->cReceipt->isEnabled());
}

// The clock stands at 05:59 on 5 March, so the gaming day still began on 4 March: "Late" at 23:00
// on 4 March is offered and "Morning" at 08:00 on 5 March is not, hence a count of one.
void TestReceiptDesk::singleTableHandedOver()
{
    db::Connection c = m_database->connect();
    const WallClockOverride clock(QDateTime(QDate(2026, 3, 5), QTime(5, 59)));
    NewSingleTable yesterday;  // the gaming day that began yesterday at 06:00
    yesterday.name = QStringLiteral("Late");
    yesterday.date = QDate(2026, 3, 4);
    yesterday.time = QTime(23, 0);
    const qint64 table = AddSingleTable(c, yesterday);
    NewSingleTable today;
    today.name = QStringLiteral("Morning");
    today.date = QDate(2026, 3, 5);
    today.time = QTime(8, 0);
    AddSingleTable(c, today);
    AddPlayer(c, QStringLiteral("12"));
    // The hand-over names the single table; the desk takes it on opening and empties
    // HandOverSelection, as the check below shows.
    mMain::HandOverSelection = HandOver::singleTable(table);
    auto desk = openDesk();
    QCOMPARE(desk->cSingletable->count(), 1);
    QVERIFY(desk->EventChosen);
    QCOMPARE(desk->SingleTableId, table);
    // The label reads name, time and price on three lines, here "Late", 11:00 PM and $50.
    QCOMPARE(desk->Label4->text(), QStringLiteral("Late\n11:00 PM\n$50"));
    QVERIFY(mMain::HandOverSelection.isEmpty());

    TypeNumber(*desk, QStringLiteral("12"));
    desk->cReceipt->click();
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions WHERE table_id = ?"), {table}), 1);
    QVERIFY(m_receipt.texts(0).contains(QStringLiteral("Single Table")));
    QCOMPARE(m_drawer->kicks().size(), 1);
    QCOMPARE(desk->LastSingleTableId, table);
    QCOMPARE(desk->cSingletable->currentData().toLongLong(), table);  // chosen again after the clear
}

// The last two rows sit on either side of the end of the gaming day: 05:59 on 5 March still offers
// the 4 March table, 06:00 does not.
void TestReceiptDesk::slotsEveningOfferedUntilSix_data()
{
    const QDate evening(2026, 3, 4);
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("offered");
    QTest::newRow("23:59") << QDateTime(evening, QTime(23, 59)) << true;
    QTest::newRow("00:04") << QDateTime(evening.addDays(1), QTime(0, 4)) << true;
    QTest::newRow("05:59") << QDateTime(evening.addDays(1), QTime(5, 59)) << true;
    QTest::newRow("06:00") << QDateTime(evening.addDays(1), QTime(6, 0)) << false;
}

// In the "INTSLOTS" style the evening's table stays on the desk past midnight, until the gaming day ends.
void TestReceiptDesk::slotsEveningOfferedUntilSix()
{
    QFETCH(QDateTime, now);
    QFETCH(bool, offered);
    db::Connection c = m_database->connect();
    mMain::SystemStyle = QStringLiteral("INTSLOTS");
    NewSingleTable table;
    table.date = QDate(2026, 3, 4);
    table.time = QTime(20, 0);
    const qint64 id = AddSingleTable(c, table);
    // Created after the table is added but before the desk opens, since the desk decides what to
    // offer when it loads.
    const WallClockOverride clock(now);
    auto desk = openDesk();
    QCOMPARE(desk->cSingletable->findData(id) >= 0, offered);
}

// Manual seating offers the cashier a picker; a full table is left out of it and a seat marked
// unused on a table is left out of that table's seats.
void TestReceiptDesk::manualSeating()
{
    db::Connection c = m_database->connect();
    NewTournament t;
    t.manualSeating = true;
    t.seatsPerTable = 8;
    t.tables = {QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("1")};
    const qint64 tournament = AddTournament(c, t);
    const qint64 table10 = TableId(c, tournament, QStringLiteral("10"));
    const qint64 table1 = TableId(c, tournament, QStringLiteral("1"));
    // Table 1 has no room (one seat reserved); on table 10 seat 5 is reserved.
    const qint64 other = AddPlayer(c, QStringLiteral("3"));
    for (int seat = 1; seat <= 7; ++seat)
        QVERIFY(testsupport::InWriteSession([&](WriteSession &session) { return TakeSeat(session, table1, seat, {other, QStringLiteral("X"), 0, QStringLiteral("3")}); }));
    // Marking seat 8 unused and setting no_seats_used to 8 makes table 1 count as full once seats
    // 1 to 7 are taken.
    testsupport::Fixture(c).update(QStringLiteral("tables"), db::Row().set(seatcolumn::use(8), false).set(QStringLiteral("no_seats_used"), 8),
             QStringLiteral("id = ?"), {table1});
    testsupport::Fixture(c).update(QStringLiteral("tables"), db::Row().set(seatcolumn::use(5), false), QStringLiteral("id = ?"), {table10});
    AddPlayer(c, QStringLiteral("12"));
    mMain::HandOverSelection = HandOver::tournament(tournament);
    auto desk = openDesk();
    TypeNumber(*desk, QStringLiteral("12"));

    QStringList tables, seats;
    // The handler runs when the fSelectSeat dialog is shown modally; it records the tables offered
    // and presses Command2, which the check below shows leaves nothing sold.
    m_dialogs->onModal(QStringLiteral("fSelectSeat"), [&](QDialog &dialog) {
        auto &picker = static_cast<fSelectSeat &>(dialog);
        QCOMPARE(picker.Label3->text(), QStringLiteral("Sunday Special"));
        for (int i = 0; i < picker.cmbTable->count(); ++i)
            tables << picker.cmbTable->itemText(i);
        picker.Command2->click();
    });
    desk->cReceipt->click();
    // Parentheses keep the braced list's commas from splitting the QCOMPARE macro's arguments; the
    // tables keep the order they were added in, "2" then "10".
    QCOMPARE(tables, (QStringList{QStringLiteral("2"), QStringLiteral("10")}));
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions")), 0);  // cancelled: nothing sold
    QVERIFY(desk->EventChosen);
    QVERIFY(mMain::HandOverSelection.isEmpty());

    // The second handler replaces the first for the next Pay: it picks table 10, records its
    // seats, picks seat 6 and confirms with Command1.
    m_dialogs->onModal(QStringLiteral("fSelectSeat"), [&](QDialog &dialog) {
        auto &picker = static_cast<fSelectSeat &>(dialog);
        picker.cmbTable->setCurrentIndex(picker.cmbTable->findData(table10));
        for (int i = 0; i < picker.cmbSeat->count(); ++i)
            seats << picker.cmbSeat->itemText(i);
        picker.cmbSeat->setCurrentIndex(picker.cmbSeat->findText(QStringLiteral("6")));
        picker.Command1->click();
    });
    desk->cReceipt->click();
    // Seat 5 is missing from table 10's seats because it was marked unused above.
    QCOMPARE(seats, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                 QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")}));
    QCOMPARE(ReadTable(c, table10)->seat(6).playerNumber, QStringLiteral("12"));
    // Count returns the query's single value, so with one sale this reads the stored seat number,
    // expected to be 6.
    QCOMPARE(Count(c, QStringLiteral("SELECT seat FROM transactions")), 6);
}

// The first column names the fixture case that checkMessages sets up; the second is the only
// message expected.
void TestReceiptDesk::checkMessages_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("message");
    QTest::newRow("no game") << "no game" << "You need to select a game.";
    QTest::newRow("no player") << "no player" << "You need to select a player.";
    QTest::newRow("no tables") << "no tables" << "No tables have been setup for this tournament";
    QTest::newRow("already seated") << "seated" << "Player is already seated.\nTABLE: 1    SEAT: 3";
    QTest::newRow("number not found") << "unknown" << "Player Number not found";
    QTest::newRow("activity without a player") << "activity" << "Select a player first";
}

// Each case stops the sale at one check: "no tables" empties the tournament's tables, "seated"
// gives player 12 table 1 seat 3 beforehand, "no player" and "activity" type no number, "unknown"
// types 99 and clicks nothing more, and "no game" skips Buy.
void TestReceiptDesk::checkMessages()
{
    QFETCH(QString, fixture);
    QFETCH(QString, message);
    db::Connection c = m_database->connect();
    NewTournament t;
    if (fixture == QLatin1String("no tables"))
        t.tables.clear();
    const qint64 tournament = AddTournament(c, t);
    const qint64 player = AddPlayer(c, QStringLiteral("12"));
    if (fixture == QLatin1String("seated"))
        AddEntry(c, player, {tournament, 0, QStringLiteral("1"), 3, QDate(2026, 3, 1)});
    mMain::CurrentTournamentId = static_cast<qint32>(tournament);
    auto desk = openDesk();
    if (fixture != QLatin1String("no player") && fixture != QLatin1String("activity"))
        TypeNumber(*desk, fixture == QLatin1String("unknown") ? QStringLiteral("99") : QStringLiteral("12"));
    if (fixture == QLatin1String("activity"))
        desk->cmdPlayerActivity->click();
    else if (fixture != QLatin1String("unknown")) {
        if (fixture != QLatin1String("no game"))
            desk->cTournamentBuyin->click();
        desk->cReceipt->click();
    }
    // Exactly one message, with the Information icon, and no print job: a failed check neither
    // stores nor prints.
    QCOMPARE(m_dialogs->texts(), QStringList{message});
    QCOMPARE(m_dialogs->messages().first().icon, MsgIcon::Information);
    // Only rows with a positive transaction_no are counted here.
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions WHERE transaction_no > 0")), 0);
    QVERIFY(m_receipt.jobs.isEmpty());
}

// The first sale is made directly through SellBuyIn, so the desk's sale of the same tournament to
// the same player is a duplicate and must be confirmed.
void TestReceiptDesk::duplicateQuestions()
{
    db::Connection c = m_database->connect();
    NewTournament t;
    t.duplicate = true;
    const qint64 tournament = AddTournament(c, t);
    const qint64 player = AddPlayer(c, QStringLiteral("12"));
    mMain::AccessLevel = 1;
    QVERIFY(SellBuyIn(TournamentSale(tournament, player, QStringLiteral("12"))).done());
    mMain::CurrentTournamentId = static_cast<qint32>(tournament);
    auto desk = openDesk();
    TypeNumber(*desk, QStringLiteral("12"));
    desk->cTournamentBuyin->click();
    // The answer is queued before the click because the question is modal and is answered when it
    // appears.
    m_dialogs->answer(MsgResult::Cancel);
    desk->cReceipt->click();
    QCOMPARE(m_dialogs->messages().size(), 1);
    // Cancel is the default button, so pressing Enter on the question does not sell a duplicate.
    QCOMPARE(m_dialogs->messages().first().buttons, MsgButtons::OkCancel);
    QCOMPARE(m_dialogs->messages().first().defaultButton, MsgResult::Cancel);
    QVERIFY(m_dialogs->texts().first().endsWith(QStringLiteral("\n\nAccept and process this receipt anyway?")));
    // Cancelled: only the direct sale is stored; the Ok answer below adds the second.
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions")), 1);
    m_dialogs->answer(MsgResult::Ok);
    desk->cReceipt->click();
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions")), 2);
}

// With points worth 0.5 each, the 110 entry needs 220 points: player 12 with 219 is not offered
// the points box, player 13 with 220 is.
void TestReceiptDesk::pointsPayment()
{
    db::Connection c = m_database->connect();
    mMain::FppValue = Money("0.5");
    mMain::UseFpp = true;
    mMain::FppPercent = Currency::fromWhole(10);
    const qint64 tournament = AddTournament(c);
    AddPlayer(c, QStringLiteral("12"), QStringLiteral("Ann"), QStringLiteral("Lee"), 219);
    AddPlayer(c, QStringLiteral("13"), QStringLiteral("Bob"), QStringLiteral("Ray"), 220);
    mMain::CurrentTournamentId = static_cast<qint32>(tournament);
    auto desk = openDesk();
    // Buy comes before the numbers are typed, so the box's visibility follows each lookup rather
    // than the Buy.
    desk->cTournamentBuyin->click();
    TypeNumber(*desk, QStringLiteral("12"));
    QVERIFY(!desk->chkFPP->isVisible());  // 219 points do not cover 110 at 0.5
    QCOMPARE(desk->Label5->text(), QStringLiteral("FPP: 219"));
    TypeNumber(*desk, QStringLiteral("13"));
    QVERIFY(desk->chkFPP->isVisible());
    desk->chkFPP->setChecked(true);
    desk->cReceipt->click();
    // Count reads the single value: 220 points spent from 220 leaves 0.
    QCOMPARE(Count(c, QStringLiteral("SELECT fpp_points FROM players WHERE player_number = ?"), {QStringLiteral("13")}), 0);
    // A points sale stores an amount of 0 and adds no banking row, yet the slip still prints and
    // the drawer still opens.
    QCOMPARE(Count(c, QStringLiteral("SELECT amount FROM transactions")), 0);
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM banking")), 0);
    QVERIFY(m_receipt.texts(0).contains(QStringLiteral("Entry Cost: 220 Points")));
    QCOMPARE(m_drawer->kicks().size(), 1);
    // The points box is hidden again once the desk clears after the sale.
    QVERIFY(!desk->chkFPP->isVisible());
}

// Seven config columns per row; markers such as <R>, <D> and <Q> are dropped from the captions,
// <D> marks the default, an empty column ends the list, and firstTop follows 680 - 71 * n for n
// captions.
void TestReceiptDesk::paymentTypes_data()
{
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("firstTop");
    QTest::newRow("the site's six")
        << QStringList{"<R>Non-cash", "<D><R>Cash", "Satellite", "Credit Card<R>", "<Q>Online Entry", "External Satellite", ""}
        << QStringList{"Non-cash", "Cash", "Satellite", "Credit Card", "Online Entry", "External Satellite"} << "Cash"
        << 680 - 71 * 6;
    // "Cheque" after the empty third column is never offered; with no <D>, the first type, "Cash",
    // is the default.
    QTest::newRow("a gap ends the list") << QStringList{"Cash", "Card", "", "Cheque", "", "", ""}
                                         << QStringList{"Cash", "Card"} << "Cash" << 680 - 71 * 2;
    // Only the upper-case <D> is a marker: "<d>Card" keeps its text and "Voucher" becomes the
    // default.
    QTest::newRow("markers are case-sensitive")
        << QStringList{"Cash", "<d>Card", "<D>Voucher", "", "", "", ""} << QStringList{"Cash", "<d>Card", "Voucher"}
        << "Voucher" << 680 - 71 * 3;
    // 183 is the same rule written out: 680 - 71 * 7 = 680 - 497 = 183; with no <D>, "A" is the
    // default.
    QTest::newRow("seven") << QStringList{"A", "B", "C", "D", "E", "F", "G"}
                           << QStringList{"A", "B", "C", "D", "E", "F", "G"} << "A" << 183;
}

void TestReceiptDesk::paymentTypes()
{
    QFETCH(QStringList, columns);
    QFETCH(QStringList, captions);
    QFETCH(QString, chosen);
    QFETCH(int, firstTop);
    db::Connection c = m_database->connect();
    db::Row row;
    // All seven payment columns are overwritten, so no type configured elsewhere leaks into the
    // case.
    for (int n = 1; n <= 7; ++n)
        row.set(QStringLiteral("payment_%1").arg(n), columns.value(n - 1));
    testsupport::Fixture(c).updateEveryRow(QStringLiteral("config"), row);
    const qint64 tournament = AddTournament(c);
    AddPlayer(c, QStringLiteral("12"));
    mMain::CurrentTournamentId = static_cast<qint32>(tournament);
    auto desk = openDesk();
    QCOMPARE(OptionCaptions(*desk), captions);
    QCOMPARE(desk->SelectedPaymentType(), chosen);
    // firstTop is in twips; TwipsRect converts it to the pixel top the desk uses, e.g. two types
    // put the first button at 680 - 142 = 538 twips.
    QCOMPARE(desk->optPayment.first()->geometry().top(), TwipsRect(0, firstTop, 10, 10).top());
    const QRect label = desk->Label6->geometry();
    const QRect first = desk->optPayment.first()->geometry();
    // With four or more types the label sits to the left of the buttons, with fewer above them.
    if (captions.size() >= 4)
        QVERIFY(label.right() < first.left());  // to the left of the buttons
    else
        QVERIFY(label.bottom() < first.top());  // above them
    // Another choice is what the sale stores.
    desk->optPayment.last()->setChecked(true);
    TypeNumber(*desk, QStringLiteral("12"));
    desk->cTournamentBuyin->click();
    desk->cReceipt->click();
    QCOMPARE(c.scalar(QStringLiteral("SELECT payment_type FROM transactions")).toString(), captions.last());
    QCOMPARE(desk->SelectedPaymentType(), chosen);  // the default again after the clear
}

// Each row overwrites one configured payment column; the last column is the type the sale must
// store.
void TestReceiptDesk::qualifiers_data()
{
    QTest::addColumn<QString>("column");  // set to text over the configured types
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("chosenFirst");  // the cashier's choice before Buy; none when empty
    QTest::addColumn<QString>("paid");
    QTest::newRow("a \"<Q>\" type") << "payment_5" << "<Q>Online Entry" << "" << "Online Entry";
    QTest::newRow("a \"<Q>\" type over the cashier's choice")
        << "payment_5" << "<Q>Online Entry" << "Credit Card" << "Online Entry";
    QTest::newRow("the first type marked \"<Q>\"") << "payment_1" << "<Q>Non-cash" << "" << "Non-cash";
    QTest::newRow("no \"<Q>\" type: the default stays") << "payment_5" << "Online Entry" << "" << "Cash";
    QTest::newRow("no \"<Q>\" type: the cashier's choice stays")
        << "payment_5" << "Online Entry" << "Credit Card" << "Credit Card";
}

// Qualifiers not yet used select the "<Q>" payment where one is marked, and leave the payment as
// it was where none is.
void TestReceiptDesk::qualifiers()
{
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QString, chosenFirst);
    QFETCH(QString, paid);
    db::Connection c = m_database->connect();
    testsupport::Fixture(c).updateEveryRow(QStringLiteral("config"), db::Row().set(column, text));
    const qint64 tournament = AddTournament(c);
    const qint64 ann = AddPlayer(c, QStringLiteral("12"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    const qint64 bob = AddPlayer(c, QStringLiteral("13"), QStringLiteral("Bob"), QStringLiteral("Hannay"));
    AddQualifier(c, tournament, bob, QStringLiteral("Bob"), QStringLiteral("Hannay"));
    const qint64 annRow = AddQualifier(c, tournament, ann, QStringLiteral("Ann"), QStringLiteral("Lee"));
    AddQualifier(c, tournament, 0, QStringLiteral("Cy"), QStringLiteral("O'Neil"), true);
    mMain::CurrentTournamentId = static_cast<qint32>(tournament);
    auto desk = openDesk();
    // Maps a button's top-left into desk coordinates, so moves caused by the qualifier panel would
    // show.
    const auto place = [&desk](QWidget *button) { return button->mapTo(desk.get(), QPoint()); };
    const QPoint buyIn = place(desk->cTournamentBuyin), receipt = place(desk->cReceipt);
    // Ticks the cashier's choice, if the row has one, before Buy, so the rows can show whether Buy
    // overrides it.
    for (QRadioButton *option : desk->optPayment) {
        if (option->text() == chosenFirst)
            option->setChecked(true);
    }
    desk->cTournamentBuyin->click();
    QVERIFY(desk->FramePlus4->isVisible());
    // The panel opens beside the desk: the buttons stay where the cashier's mouse is.
    QCOMPARE(place(desk->cTournamentBuyin), buyIn);
    QCOMPARE(place(desk->cReceipt), receipt);
    QVERIFY(desk->FramePlus1->geometry().right() < desk->width());
    QCOMPARE(desk->lstQualifier->count(), 2);  // the used one is not offered
    QCOMPARE(desk->QualifierId, 0);
    QCOMPARE(desk->SelectedPaymentType(), paid);

    // "nL" matches only Ann Lee: it lies across the join of "Ann" and "Lee", and Bob Hannay's
    // names do not contain it.
    QTest::keyClicks(desk->txtQualifier, QStringLiteral("nL"));  // first and last name joined, any case
    QCOMPARE(desk->lstQualifier->count(), 1);
    QCOMPARE(desk->lstQualifier->item(0)->text(), QStringLiteral("Ann Lee"));
    desk->txtQualifier->clear();
    QTest::keyClicks(desk->txtQualifier, QStringLiteral("bob"));
    QCOMPARE(desk->lstQualifier->count(), 1);
    // Appended to "bob", the search becomes "bob'x", which matches nobody; the quote causes no
    // error and Bob stays listed.
    QTest::keyClicks(desk->txtQualifier, QStringLiteral("'x"));  // a quote is only text
    QCOMPARE(desk->lstQualifier->count(), 1);  // nothing matches: the list stays
    desk->txtQualifier->clear();
    QCOMPARE(desk->lstQualifier->count(), 2);

    // Typing the number of a player who is a qualifier selects that player's own qualifier row.
    TypeNumber(*desk, QStringLiteral("12"));
    QCOMPARE(desk->QualifierId, annRow);  // the player's own row is chosen
    QCOMPARE(desk->lstQualifier->currentItem()->text(), QStringLiteral("Ann Lee"));
    desk->cReceipt->click();
    QCOMPARE(c.scalar(QStringLiteral("SELECT used FROM qualifiers WHERE id = ?"), {annRow}).toBool(), true);
    // Count reads the single stored value, so this compares the sale's qualifier_id with Ann's row
    // id.
    QCOMPARE(Count(c, QStringLiteral("SELECT qualifier_id FROM transactions")), annRow);
    QCOMPARE(c.scalar(QStringLiteral("SELECT payment_type FROM transactions")).toString(), paid);
    QVERIFY(!desk->FramePlus4->isVisible());
}

using DeskGesture = std::function<void(fReceipt &)>;

// Every gesture starts from Bob Hannay clicked; the rows cover keys, a drag, a search with no
// match and a Ctrl+click.
void TestReceiptDesk::qualifierChosen_data()
{
    QTest::addColumn<DeskGesture>("gesture");  // made once Bob Hannay, the first qualifier, is clicked
    QTest::addColumn<QString>("entrant");      // whom the entry is sold to
    QTest::addColumn<QString>("used");         // the qualifier highlighted at Pay and marked used; empty: none
    QTest::newRow("the next one chosen with the keys")
        << DeskGesture([](fReceipt &d) { QTest::keyClick(d.lstQualifier, Qt::Key_Down); }) << "Ann Lee" << "Ann Lee";
    QTest::newRow("a press on the first dragged onto the next")
        << DeskGesture([](fReceipt &d) { testsupport::DragAcross(*d.lstQualifier, 0, 1); }) << "Ann Lee" << "Ann Lee";
    QTest::newRow("a search that finds nobody")
        << DeskGesture([](fReceipt &d) { QTest::keyClicks(d.txtQualifier, QStringLiteral("zz")); }) << "Bob Hannay" << "";
    QTest::newRow("a Ctrl+click that takes the highlight off")
        << DeskGesture([](fReceipt &d) { testsupport::CtrlClick(*d.lstQualifier, 0); }) << "Bob Hannay" << "";
}

// The qualifier highlighted is the one the sale uses, however it was highlighted; with none
// highlighted (a search that finds nobody keeps the list) the sale uses none, to the player shown.
void TestReceiptDesk::qualifierChosen()
{
    QFETCH(DeskGesture, gesture);
    QFETCH(QString, entrant);
    QFETCH(QString, used);
    db::Connection c = m_database->connect();
    testsupport::Fixture(c).updateEveryRow(QStringLiteral("config"),
                                           db::Row().set(QStringLiteral("payment_5"), QStringLiteral("<Q>Online Entry")));
    const qint64 tournament = AddTournament(c);
    const qint64 ann = AddPlayer(c, QStringLiteral("12"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    const qint64 bob = AddPlayer(c, QStringLiteral("13"), QStringLiteral("Bob"), QStringLiteral("Hannay"));
    const QHash<QString, qint64> qualifierRows{
        {QStringLiteral("Bob Hannay"), AddQualifier(c, tournament, bob, QStringLiteral("Bob"), QStringLiteral("Hannay"))},
        {QStringLiteral("Ann Lee"), AddQualifier(c, tournament, ann, QStringLiteral("Ann"), QStringLiteral("Lee"))}};
    mMain::CurrentTournamentId = static_cast<qint32>(tournament);
    auto desk = openDesk();
    desk->cTournamentBuyin->click();
    QListWidget *list = desk->lstQualifier;
    QCOMPARE(list->item(0)->text(), QStringLiteral("Bob Hannay"));
    // A real click on the first row's centre, so the desk gets the same signals as from the
    // cashier's mouse.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QCOMPARE(desk->lName->text(), QStringLiteral("Bob Hannay"));
    gesture(*desk);
    QCOMPARE(desk->lName->text(), entrant);
    QCOMPARE(list->count(), 2);
    QStringList highlighted;
    for (const QListWidgetItem *item : list->selectedItems())
        highlighted << item->text();
    // The highlight must match the used column: one name, or none at all.
    QCOMPARE(highlighted, used.isEmpty() ? QStringList() : QStringList{used});

    desk->cReceipt->click();
    QCOMPARE(c.scalar(QStringLiteral("SELECT player_name FROM transactions")).toString(), entrant);
    // Every row stores "Online Entry", since payment_5 is marked <Q> and unused qualifiers exist,
    // even when no qualifier is used.
    QCOMPARE(c.scalar(QStringLiteral("SELECT payment_type FROM transactions")).toString(), QStringLiteral("Online Entry"));
    // QHash::value returns 0 for the empty name, which is what the stored qualifier_id must be
    // when nothing is highlighted.
    const qint64 usedRow = qualifierRows.value(used);
    QCOMPARE(c.scalar(QStringLiteral("SELECT qualifier_id FROM transactions")).toLongLong(), usedRow);
    QList<qint64> marked;
    db::Query q = c.select(QStringLiteral("SELECT id FROM qualifiers WHERE used = ?"), {true});
    while (q.next())
        marked << q.integer(QStringLiteral("id"));
    // At most one qualifier is marked used, and only the highlighted one.
    QCOMPARE(marked, usedRow == 0 ? QList<qint64>() : QList<qint64>{usedRow});
}

// With receipts off the copy box is hidden, the seat is told in a message instead of a slip, and
// the drawer is not kicked.
void TestReceiptDesk::seatMessageWithoutReceipts()
{
    db::Connection c = m_database->connect();
    mMain::PrintReceipts = false;
    NewTournament t;
    t.tables = {QStringLiteral("9")};
    const qint64 tournament = AddTournament(c, t);
    AddPlayer(c, QStringLiteral("12"));
    mMain::CurrentTournamentId = static_cast<qint32>(tournament);
    auto desk = openDesk();
    QVERIFY(!desk->chkPrintCopy->isVisible());
    TypeNumber(*desk, QStringLiteral("12"));
    desk->cTournamentBuyin->click();
    desk->cReceipt->click();
    // The seat is read back from the stored sale because the desk chooses it, and the expected
    // message is built from it.
    const int seat = static_cast<int>(Count(c, QStringLiteral("SELECT seat FROM transactions")));
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("RECEIPT\nSeating Allocation\n\nAnn Lee\nTABLE: 9    SEAT: %1").arg(seat)});
    QVERIFY(m_receipt.jobs.isEmpty());
    QVERIFY(m_drawer->kicks().isEmpty());
}

void TestReceiptDesk::numberLookUp_data()
{
    QTest::addColumn<QString>("nextKey");
    QTest::newRow("a digit") << "5";
    QTest::newRow("a letter") << "x";
    QTest::newRow("a blank") << " ";
}

// With PlayerNoDigits at 3 the box takes at most three characters; a key after a full box triggers
// the lookup.
void TestReceiptDesk::numberLookUp()
{
    QFETCH(QString, nextKey);
    db::Connection c = m_database->connect();
    mMain::PlayerNoDigits = 3;
    testsupport::Fixture(c).insert(QStringLiteral("players"), db::Row()
                                            .set(QStringLiteral("player_number"), QStringLiteral("7"))
                                            .set(QStringLiteral("first_name"), QStringLiteral("Sev"))
                                            .set(QStringLiteral("last_name"), QStringLiteral("En"))
                                            .set(QStringLiteral("nickname"), QStringLiteral("Lucky"))
                                            .set(QStringLiteral("street"), QStringLiteral("1 High St"))
                                            .set(QStringLiteral("suburb"), QStringLiteral("Town")));
    auto desk = openDesk();
    // Four keys: the letter is dropped, so "0", "0", "7" fill the box.
    QTest::keyClicks(desk->tNumber, QStringLiteral("0a07"));  // the letter is swallowed
    QCOMPARE(desk->tNumber->text(), QStringLiteral("007"));
    QTest::keyClick(desk->tNumber, Qt::Key_Backspace);  // Backspace still edits a full box
    QCOMPARE(desk->tNumber->text(), QStringLiteral("00"));
    QVERIFY(desk->lName->text().isEmpty());
    // "7" fills "00" back to "007"; the next key, whatever it is, looks the number up and does not
    // end up in the box.
    QTest::keyClicks(desk->tNumber, QStringLiteral("7") + nextKey);  // any key after a full box looks it up
    QCOMPARE(desk->tNumber->text(), QStringLiteral("7"));
    QCOMPARE(desk->lName->text(), QStringLiteral("Sev En"));
    // The detail shows the nickname line, then street with suburb in brackets.
    QCOMPARE(desk->lPlayerDetail->text(), QStringLiteral("Nickname: Lucky\n1 High St (Town)"));
    QCOMPARE(mMain::SelectedPlayerId, c.scalar(QStringLiteral("SELECT id FROM players")).toInt());
    QVERIFY(m_dialogs->messages().isEmpty());
}

// The first column picks the picker's button by its object name cmdAction(n); an empty shown name
// means no player is shown afterwards.
void TestReceiptDesk::searchForAPlayer_data()
{
    QTest::addColumn<int>("pickerButton");  // cmdAction(n)
    QTest::addColumn<QStringList>("modals");
    QTest::addColumn<QString>("shown");  // the player the desk shows afterwards
    QTest::newRow("OK: the first row's player") << 0 << QStringList{"fSelectPlayer"} << "Bob Adams";
    QTest::newRow("Cancel: the shown player stays") << 1 << QStringList{"fSelectPlayer"} << "Ann Lee";
    QTest::newRow("Add New Player: the new player's dialog")
        << 2 << QStringList{"fSelectPlayer", "fPlayerProperties"} << "";
}

void TestReceiptDesk::searchForAPlayer()
{
    QFETCH(int, pickerButton);
    QFETCH(QStringList, modals);
    QFETCH(QString, shown);
    db::Connection c = m_database->connect();
    const qint64 ann = AddPlayer(c, QStringLiteral("12"));
    const qint64 bob = AddPlayer(c, QStringLiteral("13"), QStringLiteral("Bob"), QStringLiteral("Adams"));
    auto desk = openDesk();
    TypeNumber(*desk, QStringLiteral("12"));
    // Both handlers are set before the click; the fPlayerProperties one fires only in the Add New
    // Player row and only records the title.
    m_dialogs->onModal(QStringLiteral("fSelectPlayer"), [&](QDialog &picker) {
        picker.findChild<QPushButton *>(QStringLiteral("cmdAction(%1)").arg(pickerButton))->click();
    });
    QString newPlayerTitle;
    m_dialogs->onModal(QStringLiteral("fPlayerProperties"), [&](QDialog &dialog) {
        newPlayerTitle = dialog.windowTitle();
    });
    desk->cSearch->click();
    // modals() lists the dialogs in the order they were shown, so the Add row proves the player
    // dialog followed the picker.
    QCOMPARE(m_dialogs->modals(), modals);
    QCOMPARE(desk->lName->text(), shown);
    // SelectedPlayerId follows the player shown: 0 when none, else Ann's or Bob's id.
    QCOMPARE(mMain::SelectedPlayerId, shown.isEmpty() ? 0 : static_cast<qint32>(shown == "Ann Lee" ? ann : bob));
    if (modals.size() > 1)
        QCOMPARE(newPlayerTitle, QStringLiteral("New Player"));  // adds, though a player was shown
}

// failAtStep is handed to the recording printer; the second row uses a printer name never
// registered, since init installs only "Receipt".
void TestReceiptDesk::printerProblemsKeepTheSale_data()
{
    QTest::addColumn<QString>("receiptPrinter");
    QTest::addColumn<int>("failAtStep");
    QTest::newRow("the printer fails") << "Receipt" << 4;
    QTest::newRow("the receipt printer is not installed") << "Upstairs" << -1;
}

void TestReceiptDesk::printerProblemsKeepTheSale()
{
    QFETCH(QString, receiptPrinter);
    QFETCH(int, failAtStep);
    db::Connection c = m_database->connect();
    mMain::ReceiptPrinter = receiptPrinter;
    m_receipt.failAtStep = failAtStep;
    const qint64 tournament = AddTournament(c);
    AddPlayer(c, QStringLiteral("12"));
    mMain::CurrentTournamentId = static_cast<qint32>(tournament);
    auto desk = openDesk();
    TypeNumber(*desk, QStringLiteral("12"));
    desk->cTournamentBuyin->click();
    // The copy is asked for so that both the slip and the copy report their failure.
    desk->chkPrintCopy->setChecked(true);
    desk->cReceipt->click();
    // The slip and its copy each report the failure; the sale is stored.
    QCOMPARE(m_dialogs->texts().size(), 2);
    // The message names the receipt number, 1, so the cashier can re-print that sale.
    QVERIFY(m_dialogs->texts().first().endsWith(QStringLiteral("re-print this receipt (no. 1).")));
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions")), 1);
    // No kick when printing fails, yet the sale is stored and the desk cleared.
    QVERIFY(m_drawer->kicks().isEmpty());
    QVERIFY(!desk->EventChosen);
}

// While the payment types cannot be read nothing is sold and no "none configured" is told; each
// clear tries again, and once read they stay for the desk's life.
void TestReceiptDesk::paymentTypesWaitForTheDatabase()
{
    db::Connection c = m_database->connect();
    const qint64 tournament = AddTournament(c);
    AddPlayer(c, QStringLiteral("12"));
    mMain::CurrentTournamentId = static_cast<qint32>(tournament);
    // The connection string is made unreachable before the desk opens, so its first reads fail.
    db::ConnectionString = m_database->unreachable();
    auto desk = openDesk();
    QCOMPARE(m_dialogs->texts().size(), 1);  // one failure, not one per read
    QCOMPARE(m_dialogs->messages().first().icon, MsgIcon::Exclamation);
    QVERIFY(!m_dialogs->texts().first().contains(QStringLiteral("Payment Types")));
    // The unread options stay hidden and Pay is disabled, but Clear stays usable so the read can
    // be tried again.
    QVERIFY(desk->optPayment.first()->isHidden());
    QVERIFY(!desk->cReceipt->isEnabled());
    QVERIFY(desk->cClear->isEnabled());
    desk->cClear->click();
    // The failed retry adds exactly one more message.
    QCOMPARE(m_dialogs->texts().size(), 2);
    QVERIFY(!desk->cReceipt->isEnabled());

    db::ConnectionString = m_database->settings();
    desk->cClear->click();
    // The successful read adds no message and brings back the six configured types with Cash as
    // default.
    QCOMPARE(m_dialogs->texts().size(), 2);
    QVERIFY(desk->cReceipt->isEnabled());
    QCOMPARE(OptionCaptions(*desk).size(), 6);
    QVERIFY(desk->optPayment.last()->isVisible());
    QCOMPARE(desk->SelectedPaymentType(), QStringLiteral("Cash"));
    TypeNumber(*desk, QStringLiteral("12"));
    desk->cTournamentBuyin->click();
    desk->cReceipt->click();
    QCOMPARE(m_dialogs->texts().size(), 2);
    QCOMPARE(c.scalar(QStringLiteral("SELECT payment_type FROM transactions")).toString(), QStringLiteral("Cash"));

    // The config change after the types were read is ignored: the first type is still "Non-cash",
    // not "Card".
    testsupport::Fixture(c).updateEveryRow(QStringLiteral("config"), db::Row().set(QStringLiteral("payment_1"), QStringLiteral("Card")));
    desk->cClear->click();
    QCOMPARE(OptionCaptions(*desk).first(), QStringLiteral("Non-cash"));
}

// An empty away makes the database unreachable; otherwise away is SQL that breaks one read and
// back undoes it.
void TestReceiptDesk::eventNotTakenUnread_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("away");  // what makes the Buy's reads fail; none: the database is away
    QTest::addColumn<QString>("back");
    QTest::newRow("tournament, the database away") << "tournament" << "" << "";
    QTest::newRow("tournament, its qualifiers")
        << "tournament" << "ALTER TABLE qualifiers RENAME TO qualifiers_away"
        << "ALTER TABLE qualifiers_away RENAME TO qualifiers";
    QTest::newRow("tournament, its unused qualifiers")
        << "tournament" << "ALTER TABLE qualifiers RENAME COLUMN used TO used_away"
        << "ALTER TABLE qualifiers RENAME COLUMN used_away TO used";
    QTest::newRow("single table, the database away") << "single table" << "" << "";
}

// A Buy whose reads fail tells it once and takes nothing: Pay asks for an event, and the same
// Buy once the database answers sells with the payment chosen.
void TestReceiptDesk::eventNotTakenUnread()
{
    QFETCH(QString, event);
    QFETCH(QString, away);
    QFETCH(QString, back);
    // The clock stands at noon on 5 March, the date given to the tournament and the single table,
    // so both are offered.
    const WallClockOverride clock(QDateTime(QDate(2026, 3, 5), QTime(12, 0)));
    db::Connection c = m_database->connect();
    testsupport::Fixture(c).updateEveryRow(QStringLiteral("config"), db::Row().set(QStringLiteral("payment_5"), QStringLiteral("<Q>Online Entry")));
    NewTournament t;
    t.date = QDate(2026, 3, 5);
    const qint64 tournament = AddTournament(c, t);
    AddQualifier(c, tournament, 0, QStringLiteral("Cy"), QStringLiteral("Ode"));
    NewSingleTable single;
    single.date = QDate(2026, 3, 5);
    AddSingleTable(c, single);
    AddPlayer(c, QStringLiteral("12"));
    mMain::CurrentTournamentId = static_cast<qint32>(tournament);
    auto desk = openDesk();
    TypeNumber(*desk, QStringLiteral("12"));
    const bool isTournament = event == QLatin1String("tournament");
    QPushButton *buy = isTournament ? desk->cTournamentBuyin : desk->cSingleTableBuyin;
    // Chooses the first single table, so that Buy in the single-table case has a table to take.
    desk->cSingletable->setCurrentIndex(0);
    QCOMPARE(m_dialogs->texts(), QStringList());

    if (away.isEmpty())
        db::ConnectionString = m_database->unreachable();
    else
        testsupport::Fixture(c).execUnprepared(away);
    // The Buy's reads fail here: the desk must keep both lists and the Buy enabled and take no
    // event.
    buy->click();
    QCOMPARE(m_dialogs->texts().size(), 1);
    QVERIFY(!desk->EventChosen);
    QVERIFY(desk->cMultitable->isEnabled());
    QVERIFY(desk->cSingletable->isEnabled());
    QVERIFY(buy->isEnabled());
    QVERIFY(!desk->FramePlus4->isVisible());
    // Stays Cash: the <Q> type of payment_5 is not chosen while the qualifier panel is hidden.
    QCOMPARE(desk->SelectedPaymentType(), QStringLiteral("Cash"));  // no "<Q>" chosen out of sight
    desk->cReceipt->click();
    QCOMPARE(m_dialogs->texts().last(), QStringLiteral("You need to select a game."));

    if (away.isEmpty())
        db::ConnectionString = m_database->settings();
    else
        testsupport::Fixture(c).execUnprepared(back);
    // The same Buy after the reads work again: the qualifier panel opens only for the tournament.
    buy->click();
    QVERIFY(desk->EventChosen);
    QCOMPARE(desk->FramePlus4->isVisible(), isTournament);
    desk->cReceipt->click();
    // Pay adds no message; the earlier two, the read failure and "select a game", are all.
    QCOMPARE(m_dialogs->texts().size(), 2);
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions")), 1);
    // The tournament sale becomes "Online Entry" through its unused qualifier; the single table
    // keeps Cash.
    QCOMPARE(c.scalar(QStringLiteral("SELECT payment_type FROM transactions")).toString(),
             isTournament ? QStringLiteral("Online Entry") : QStringLiteral("Cash"));
}

void TestReceiptDesk::handOverWaitsForTheLists_data()
{
    QTest::addColumn<bool>("single");
    QTest::newRow("tournament") << false;
    QTest::newRow("single table") << true;
}

// A game handed over while the desk cannot read its lists: one message, and the hand-over is not
// lost with the failed clear: the first clear that reads the lists chooses the game.
void TestReceiptDesk::handOverWaitsForTheLists()
{
    // The single-table and tournament rows differ only in what is handed over.
    QFETCH(bool, single);
    const WallClockOverride clock(QDateTime(QDate(2026, 3, 5), QTime(12, 0)));
    db::Connection c = m_database->connect();
    NewTournament t;
    t.date = QDate(2026, 3, 5);
    const qint64 tournament = AddTournament(c, t);
    NewSingleTable table;
    table.date = QDate(2026, 3, 5);
    const qint64 singleTable = AddSingleTable(c, table);
    const HandOver handOver = single ? HandOver::singleTable(singleTable) : HandOver::tournament(tournament);
    mMain::HandOverSelection = handOver;
    db::ConnectionString = m_database->unreachable();
    auto desk = openDesk();
    QCOMPARE(m_dialogs->texts().size(), 1);
    QVERIFY(!desk->EventChosen);
    // The failed load keeps the hand-over, kind and id alike, for the next clear.
    QVERIFY(mMain::HandOverSelection.is(handOver.kind));
    QCOMPARE(mMain::HandOverSelection.id, handOver.id);

    db::ConnectionString = m_database->settings();
    desk->cClear->click();
    // The successful clear adds no message, takes the hand-over and chooses its game.
    QCOMPARE(m_dialogs->texts().size(), 1);
    QVERIFY(mMain::HandOverSelection.isEmpty());
    QVERIFY(desk->EventChosen);
    if (single)
        QCOMPARE(desk->SingleTableId, singleTable);
    else
        QCOMPARE(desk->cMultitable->currentData().toLongLong(), tournament);
}

void TestReceiptDesk::payWaitsWhileTheDatabaseIsRecovered_data()
{
    QTest::addColumn<bool>("recoveredInTime");
    QTest::newRow("recovered within the bound") << true;
    QTest::newRow("still recovering at the bound") << false;
}

// Pay's checks meet another connection recovering the write-ahead log (the engine's busy code 261):
// the desk waits as on a server, drawing and showing the wait. Recovered within the bound, the sale
// is done once; past it the cashier is told in plain words, nothing is stored, and Pay once the
// recovery has ended sells once.
void TestReceiptDesk::payWaitsWhileTheDatabaseIsRecovered()
{
    QFETCH(bool, recoveredInTime);
    // Skipped on other engines; the busy state this test creates is SQLite's.
    if (m_database->engine() != db::Engine::SQLite)
        QSKIP("the write-ahead log is SQLite's");
    db::Connection c = m_database->connect();
    const qint64 tournament = AddTournament(c);
    AddPlayer(c, QStringLiteral("12"));
    mMain::CurrentTournamentId = static_cast<qint32>(tournament);
    auto desk = openDesk();
    TypeNumber(*desk, QStringLiteral("12"));
    desk->cTournamentBuyin->click();
    QVERIFY(desk->EventChosen);
    // A separate window whose paints are counted, to prove the desk's wait keeps drawing; it must
    // be exposed before paints count.
    testsupport::PaintCounter drawn;
    QVERIFY(QTest::qWaitForWindowExposed(&drawn));

    const db::WaitTiming timing = db::ServerWaitTiming();
    // The shared wait timing is changed below; the guard restores the saved copy however the test
    // leaves.
    const auto restoreTiming = qScopeGuard([&] { db::ServerWaitTiming() = timing; });
    // Zero makes the wait cursor show on the first turn of the wait.
    db::ServerWaitTiming().shownAfterMilliseconds = 0;
    // Recovered in time, the bound is set out of reach so only the worker's end stops the wait;
    // otherwise 200 ms is passed while the worker still holds the file.
    db::ServerWaitTiming().busyFileMilliseconds = recoveredInTime ? testsupport::OutOfReachMilliseconds : 200;
    QProcess recovering;
    // Starts the worker that keeps the database in recovery until it is killed.
    QVERIFY(testsupport::WorkerBegan(recovering, m_database->settings(), QStringLiteral("recovering"),
                                     QStringLiteral("recovering")));
    // Kills the worker and waits up to 120 seconds for it to finish; used both by the guard and
    // directly.
    const auto endRecovery = [&recovering] {
        recovering.kill();
        recovering.waitForFinished(120000);
    };
    const auto recoveryEnded = qScopeGuard(endRecovery);
    int turns = 0;
    bool cursorShown = false;
    const int paintsBefore = drawn.paints();
    {
        // Runs on each turn of the desk's wait; it ends the recovery only after the wait cursor
        // was seen and the test window repainted, so those are proven to happen during the wait.
        const db::OnEachTurn watching([&](db::ServerWait &) {
            ++turns;
            cursorShown = cursorShown || waitCursorShown();
            if (recoveredInTime && cursorShown && drawn.paints() > paintsBefore)
                endRecovery();
            // Asks for a repaint each turn so a paint can happen while the wait runs.
            drawn.update();
        });
        // The inner block ends the watch before the checks below.
        desk->cReceipt->click();
    }
    QVERIFY(turns > 0);
    QVERIFY(cursorShown);
    // The wait cursor is gone once Pay returns, in both rows.
    QVERIFY(!waitCursorShown());
    if (recoveredInTime) {
        QVERIFY(drawn.paints() > paintsBefore);
        QVERIFY2(m_dialogs->texts().isEmpty(), qPrintable(m_dialogs->texts().join(u'|')));
    } else {
        QCOMPARE(m_dialogs->texts().size(), 1);
        const QString told = m_dialogs->texts().first();
        QVERIFY2(told.contains(QStringLiteral("is busy: another workstation or program")) &&
                     !told.contains(QStringLiteral("locked")),
                 qPrintable(told));
        // Past the bound: one message in plain words, Pay still enabled and nothing stored.
        QVERIFY(desk->cReceipt->isEnabled());
        endRecovery();
        QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions")), 0);
        // Pay once the worker is gone sells without another message.
        desk->cReceipt->click();
        QCOMPARE(m_dialogs->texts().size(), 1);
    }
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions")), 1);
    // Either way exactly one sale and one slip.
    QCOMPARE(m_receipt.jobs.size(), 1);
}

// In the main window, where the menu bar has "Re&ports": Alt+P is the desk's Pay while the desk is
// the screen shown, with the checks and the slip of a click; with no screen open it is the menu's.
void TestReceiptDesk::altLetterOfTheDeskInTheMainWindow()
{
    db::Connection c = m_database->connect();
    const qint64 tournament = AddTournament(c, NewTournament());
    AddPlayer(c, QStringLiteral("4711"));
    mMain::CurrentTournamentId = static_cast<qint32>(tournament);
    // Registers the desk's screens before the main window exists so Open("fReceipt") can build the
    // desk.
    RegisterReceiptScreens();
    fMain main;
    main.resize(1400, 900);
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));

    // No screen open: Alt+P opens the menu bar's "Re&ports" menu.
    QTest::keyClick(&main, Qt::Key_P, Qt::AltModifier);
    QTRY_VERIFY(main.menuBar()->activeAction());
    QCOMPARE(main.menuBar()->activeAction()->text(), QStringLiteral("Re&ports"));
    main.menuBar()->activeAction()->menu()->close();
    // The menu is closed and the popup awaited away before the next key, so it cannot take that
    // key.
    QTRY_VERIFY(!QApplication::activePopupWidget());

    auto *desk = qobject_cast<fReceipt *>(main.Open(QStringLiteral("fReceipt")));
    QVERIFY(desk);
    TypeNumber(*desk, QStringLiteral("4711"));
    desk->cTournamentBuyin->click();
    QVERIFY(desk->EventChosen);
    // With the desk shown and a sale ready, Alt+P pays; QTRY waits because the sale may complete
    // after the key is handled.
    QTest::keyClick(desk->tNumber, Qt::Key_P, Qt::AltModifier);
    QTRY_COMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions")), 1);
    QVERIFY2(m_dialogs->messages().isEmpty(), qPrintable(m_dialogs->texts().join(u'|')));
    QCOMPARE(m_receipt.jobs.size(), 1);
    // The Alt+P that paid left no menu open.
    QVERIFY(!main.menuBar()->activeAction());

    // A letter the desk does not use is still the menu bar's.
    QTest::keyClick(desk->tNumber, Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(main.menuBar()->activeAction());
    QCOMPARE(main.menuBar()->activeAction()->text(), QStringLiteral("&File"));
    main.menuBar()->activeAction()->menu()->close();
    QTRY_VERIFY(!QApplication::activePopupWidget());

    // A sale ready on the desk, the desk minimised or hidden: Alt+P is the menu bar's again.
    auto *deskWindow = qobject_cast<QMdiSubWindow *>(desk->parentWidget());
    QVERIFY(deskWindow);
    // Two ways to put the desk away, each tried with a sale ready.
    const std::function<void()> putAway[] = {[=] { deskWindow->showMinimized(); }, [=] { deskWindow->hide(); }};
    for (const auto &away : putAway) {
        // Brought back first so the number can be typed and Buy clicked on a visible desk.
        deskWindow->showNormal();
        TypeNumber(*desk, QStringLiteral("4711"));
        desk->cTournamentBuyin->click();
        QVERIFY(desk->EventChosen);
        away();
        QTest::keyClick(&main, Qt::Key_P, Qt::AltModifier);
        QTRY_VERIFY(main.menuBar()->activeAction());
        QCOMPARE(main.menuBar()->activeAction()->text(), QStringLiteral("Re&ports"));
        main.menuBar()->activeAction()->menu()->close();
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // Still one sale and one slip: with the desk put away Alt+P did not pay.
        QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions")), 1);
        QCOMPARE(m_receipt.jobs.size(), 1);
    }
}

// The test's entry point, with QApplication as the application type, as the desk's widgets need.
KIVOR_TEST_MAIN_WITH_WORKERS_OF(TestReceiptDesk, QApplication)
#include "tst_receiptdesk.moc"
