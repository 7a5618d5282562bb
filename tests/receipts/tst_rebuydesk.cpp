/*
 * Tests that drive the rebuy and add-on desks through their widgets against a test database, then
 * check the stored transactions, tournament total, banking credit, printed slip, drawer kicks and
 * dialog messages. The dialogs, receipt jobs and drawer kicks are captured by DeskSeams. Each test
 * starts from init's fixed clock, database with buy-ins, fresh seams and player "12", and cleanup
 * tears these down and resets mMain's global state. The usual path is tournamentWithBuyIn,
 * openDesk, TypeNumber, Choose and then a click on cReceipt. Several tests change the database,
 * the connection string or a global flag between those steps to show what the desk reads again
 * when opened, on a choice, or at pay time.
 */
#include "receipts/rebuyfixtures.h"

#include "receipts/deskfixtures.h"
#include "support/daytimeclock.h"

#include "database/configsettings.h"
#include "receipts/fReceiptRebuyPlayer.h"
#include "values/texthelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace rebuy_test;
using namespace desk_test;

// Lets RebuyKind be stored in QTest data columns and read back with QFETCH.
Q_DECLARE_METATYPE(RebuyKind)

namespace {

// Picks the combo entry whose item data is the tournament id. findData gives -1 when the
// tournament is not offered, and setCurrentIndex(-1) then clears the choice, so the result tells
// whether the desk offered it.
bool Choose(RebuyDesk &desk, qint64 tournamentId)
{
    const int index = desk.cMultitable->findData(tournamentId);
    desk.cMultitable->setCurrentIndex(index);
    return index >= 0;
}

// The palette's WindowText colour is what limitsAndFlags compares to tell a payable count from a
// reached limit.
QColor TextColour(const QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

}  // namespace

// QtTest runs each private slot as a test; because initTestCase_data fills global data, every test
// runs once for each row testsupport::AddEngineRows adds.
class TestRebuyDesk : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup();

    void rebuyThroughTheDesk();
    void addonThroughTheDesk();
    void limitsAndFlags_data();
    void limitsAndFlags();
    void limitRecheckedAtPay();
    void tournamentRecheckedAtPay_data();
    void tournamentRecheckedAtPay();
    void buyInMovedOrCancelledAfterTheChoice();
    void handedOverFromASeat();
    void handOversThatCloseOrAreIgnored_data();
    void handOversThatCloseOrAreIgnored();
    void noSlip_data();
    void noSlip();
    void printerFailureKeepsTheSale();
    void paymentTypes_data();
    void paymentTypes();
    void paymentTypesWaitForTheDatabase();
    void addonHandOverWhileTournamentsUnread();
    void unreadTournamentIsNotActedOn_data();
    void unreadTournamentIsNotActedOn();

private:
    // Builds a desk of the given class, sized and activated the way a shown screen would be.
    template <typename Desk>
    std::unique_ptr<Desk> openDesk();
    // Chooses the rebuy or add-on desk class from the data column's kind.
    std::unique_ptr<RebuyDesk> openDesk(RebuyKind kind);
    qint64 tournamentWithBuyIn(const Terms &terms = {});
    // The fixed clock that Now() reads in these tests, so dates such as "yesterday" are stable.
    std::unique_ptr<WallClockOverride> m_clock;
    std::unique_ptr<testsupport::TestDatabase> m_database;
    // Captures the desks' dialogs, receipt jobs and drawer kicks instead of showing or printing
    // them.
    std::unique_ptr<DeskSeams> m_seams;
    // Id of the player numbered "12" that init adds and every test types into the desk.
    qint64 m_player = 0;
};

// Clock first, then database, so the buy-in fixtures are dated by the fixed clock.
void TestRebuyDesk::init()
{
    m_clock = testsupport::DaytimeClock();
    m_database = StartWithBuyIns();
    // Set for every test; cleanup's mMain::ResetState puts the global state back.
    mMain::PrintFees = true;
    m_seams = std::make_unique<DeskSeams>();
    db::Connection c = m_database->connect();
    // Every config row gets one payment type, Cash, which is why the tests expect "Cash" in
    // payment_type and as the desk's selected type.
    testsupport::Fixture(c).updateEveryRow(QStringLiteral("config"), db::Row().set(QStringLiteral("payment_1"), QStringLiteral("<D><R>Cash")));
    m_player = AddPlayer(c, QStringLiteral("12"));
}

// Seams go before the database, and the clock is released last, after mMain's globals (HideTourny,
// PrintReceipts, HandOverSelection and others set by tests) are reset.
void TestRebuyDesk::cleanup()
{
    m_seams.reset();
    m_database.reset();
    mMain::ResetState();
    m_clock.reset();
}

template <typename Desk>
std::unique_ptr<Desk> TestRebuyDesk::openDesk()
{
    // The hand-over in mMain::HandOverSelection is taken while the desk is activated here, as the
    // tests check it is empty right after openDesk returns.
    auto desk = std::make_unique<Desk>();
    desk->resize(1400, 900);
    desk->ScreenActivated();
    return desk;
}

std::unique_ptr<RebuyDesk> TestRebuyDesk::openDesk(RebuyKind kind)
{
    // Any kind other than Rebuy gets the add-on desk.
    if (kind == RebuyKind::Rebuy)
        return openDesk<fReceiptRebuyPlayer>();
    return openDesk<fReceiptAddonPlayer>();
}

// A tournament with the terms where the player "12" holds a buy-in (table and seat drawn), its
// total and the drawer then holding the entry's 110.
qint64 TestRebuyDesk::tournamentWithBuyIn(const Terms &terms)
{
    // Each call adds a new tournament, so a test may hold several buy-ins for the same player.
    db::Connection c = m_database->connect();
    const qint64 tournament = AddTournament(c);
    SetTerms(c, tournament, terms);
    // BuyIn gives the buy-in's receipt number, 0 when nothing was sold; qFatal stops the run
    // because every later step needs that buy-in.
    if (BuyIn(tournament, m_player, QStringLiteral("12")) == 0)
        qFatal("the buy-in was not sold");
    return tournament;
}

void TestRebuyDesk::rebuyThroughTheDesk()
{
    const qint64 tournament = tournamentWithBuyIn();
    db::Connection c = m_database->connect();
    // The buy-in's table and seat are kept so the rebuy row can be shown to copy them.
    qint64 buyInTable = 0, buyInSeat = 0;
    QString buyInTableName;
    {
        db::Query buyIn = c.select(QStringLiteral("SELECT table_id, table_name, seat FROM transactions"));
        QVERIFY(buyIn.next());
        buyInTable = buyIn.integer(QStringLiteral("table_id"));
        buyInTableName = buyIn.text(QStringLiteral("table_name"));
        buyInSeat = buyIn.integer(QStringLiteral("seat"));
    }
    auto desk = openDesk<fReceiptRebuyPlayer>();
    QCOMPARE(desk->windowTitle(), QStringLiteral("Rebuy"));
    QCOMPARE(desk->Label10->text(), QStringLiteral("Rebuy Amount: $"));
    // Leading zeros are dropped: "0012" shows and finds player 12.
    TypeNumber(*desk, QStringLiteral("0012"));
    QCOMPARE(desk->tNumber->text(), QStringLiteral("12"));
    QCOMPARE(desk->lName->text(), QStringLiteral("Ann Lee"));
    QCOMPARE(desk->cMultitable->count(), 1);
    QCOMPARE(desk->cMultitable->currentIndex(), -1);
    QVERIFY(!desk->cReceipt->isEnabled());  // until a tournament is chosen
    QVERIFY(Choose(*desk, tournament));
    // Default terms allow two rebuys at 50, and none has been sold yet.
    QCOMPARE(desk->lRebuy->text(), QStringLiteral("No 1 of 2"));
    QCOMPARE(desk->lAmt->text(), QStringLiteral("50"));
    QCOMPARE(desk->Label5->text(), desk->cMultitable->currentText());
    desk->cReceipt->click();

    // On failure the captured dialog texts are printed, joined by '|'.
    QVERIFY2(m_seams->dialogs.messages().isEmpty(), qPrintable(m_seams->dialogs.texts().join(u'|')));
    db::Query j = c.select(QStringLiteral("SELECT * FROM transactions WHERE type = ?"), {QStringLiteral("Player Rebuy")});
    QVERIFY(j.next());
    // The buy-in took number 1, so the rebuy is 2, the same "Reference No" the slip carries.
    QCOMPARE(j.integer(QStringLiteral("transaction_no")), 2);
    QCOMPARE(j.text(QStringLiteral("description")), QStringLiteral("Player Rebuy Receipt"));
    QCOMPARE(j.money(QStringLiteral("amount")), Currency::fromWhole(50));
    // The 5 fee is inside the 50 amount, matching the slip's "$45+$5" split.
    QCOMPARE(j.money(QStringLiteral("admin_fee")), Currency::fromWhole(5));
    QCOMPARE(j.integer(QStringLiteral("table_id")), buyInTable);
    QCOMPARE(j.text(QStringLiteral("table_name")), buyInTableName);
    QCOMPARE(j.integer(QStringLiteral("seat")), buyInSeat);
    QCOMPARE(j.integer(QStringLiteral("player_id")), m_player);
    QCOMPARE(j.number(QStringLiteral("player_number")), 12.0);
    QCOMPARE(j.integer(QStringLiteral("venue_id")), 7);
    QCOMPARE(j.text(QStringLiteral("venue_name")), QStringLiteral("Main Room"));
    QCOMPARE(j.text(QStringLiteral("staff_name")), QStringLiteral("Cash Ier"));
    QCOMPARE(j.text(QStringLiteral("payment_type")), QStringLiteral("Cash"));
    QCOMPARE(j.integer(QStringLiteral("fpp_points")), 0);
    // 110 from the buy-in plus the 50 rebuy gives 160; the scalar is raw ticks, so the expected
    // value is converted with ticks().
    QCOMPARE(c.scalar(QStringLiteral("SELECT total_collected FROM tournament")).toLongLong(),
             Currency::fromWhole(160).ticks());
    QCOMPARE(c.scalar(QStringLiteral("SELECT credit FROM banking")).toLongLong(), Currency::fromWhole(160).ticks());
    // The slip with its drawer kick; the desk empty again.
    QCOMPARE(m_seams->receipt.jobs.size(), 1);
    const QStringList slip = m_seams->receipt.texts(0);
    QVERIFY(slip.contains(QStringLiteral("Rebuy: $50 ($45+$5)")));
    QVERIFY(slip.contains(QStringLiteral("Table: ") + buyInTableName));
    QVERIFY(slip.contains(QStringLiteral("Reference No: 2")));
    QCOMPARE(m_seams->drawer.kicks(), QStringList{QStringLiteral("Receipt")});
    // After a sale the desk clears the number, the tournament list and the global selected player.
    QCOMPARE(desk->tNumber->text(), QString());
    QCOMPARE(desk->cMultitable->count(), 0);
    QCOMPARE(mMain::SelectedPlayerId, 0);
}

void TestRebuyDesk::addonThroughTheDesk()
{
    Terms terms;
    terms.addon = Money("12.40");  // shown and charged as 12; the fees stored as they stand
    terms.addonAdmin = Money("2.50");
    const qint64 tournament = tournamentWithBuyIn(terms);
    auto desk = openDesk<fReceiptAddonPlayer>();
    QCOMPARE(desk->windowTitle(), QStringLiteral("Addon"));
    QCOMPARE(desk->Label2->text(), QStringLiteral("Addon:"));
    TypeNumber(*desk, QStringLiteral("12"));
    QVERIFY(Choose(*desk, tournament));
    // Label5 holds the tournament name and its start, dated today by the fixed clock.
    QCOMPARE(desk->Label5->text(), QStringLiteral("Sunday Special\n%1 7:30 PM").arg(FormatShortDate(Now().date(), false)));
    // Default terms allow one add-on.
    QCOMPARE(desk->lRebuy->text(), QStringLiteral("No 1 of 1"));
    QCOMPARE(desk->lAmt->text(), QStringLiteral("12"));
    desk->cReceipt->click();
    db::Connection c = m_database->connect();
    db::Query j = c.select(QStringLiteral("SELECT * FROM transactions WHERE type = ?"), {QStringLiteral("Player Addon")});
    QVERIFY(j.next());
    QCOMPARE(j.text(QStringLiteral("description")), QStringLiteral("Player Addon Receipt"));
    QCOMPARE(j.money(QStringLiteral("amount")), Currency::fromWhole(12));
    QCOMPARE(j.money(QStringLiteral("admin_fee")), Money("2.50"));
    // The slip prints whole figures, while admin_fee above keeps 2.50.
    QVERIFY(m_seams->receipt.texts(0).contains(QStringLiteral("Addon: $12 ($10+$2)")));
    // The one add-on allowed is taken: the tournament is still offered, at its limit.
    TypeNumber(*desk, QStringLiteral("12"));
    QVERIFY(Choose(*desk, tournament));
    QCOMPARE(desk->lRebuy->text(), QStringLiteral("Max (1) reached!"));
    QVERIFY(!desk->cReceipt->isEnabled());
}

// Each row gives the desk kind, a fixture change, how many earlier sales of that kind exist, the
// expected count label and whether pay is enabled.
void TestRebuyDesk::limitsAndFlags_data()
{
    QTest::addColumn<RebuyKind>("kind");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("earlier");
    QTest::addColumn<QString>("label");  // empty: the tournament is not offered
    QTest::addColumn<bool>("payEnabled");
    const RebuyKind r = RebuyKind::Rebuy, a = RebuyKind::Addon;
    QTest::newRow("rebuy unlimited") << r << "unlimited" << 3 << "Unlimited" << true;
    QTest::newRow("rebuy first of two") << r << "" << 0 << "No 1 of 2" << true;
    QTest::newRow("rebuy second of two") << r << "" << 1 << "No 2 of 2" << true;
    QTest::newRow("rebuy limit reached") << r << "" << 2 << "Max (2) reached!" << false;
    // One Player Rebuy plus a cancelled row and a Rebuy row without the player still reads "No 2
    // of 2", so only the player's own live rebuys count.
    QTest::newRow("cancelled and bulk rows do not count") << r << "other rows" << 1 << "No 2 of 2" << true;
    QTest::newRow("add-on at its limit") << a << "" << 1 << "Max (1) reached!" << false;
    // An add-on row leaves the rebuy count at "No 1 of 2".
    QTest::newRow("add-on rows do not count as rebuys") << r << "add-ons" << 0 << "No 1 of 2" << true;
    QTest::newRow("rebuys not allowed") << r << "not allowed" << 0 << "" << false;
    QTest::newRow("add-ons not allowed") << a << "not allowed" << 0 << "" << false;
    QTest::newRow("closed") << r << "closed" << 0 << "" << false;
    QTest::newRow("buy-in cancelled") << a << "cancelled" << 0 << "" << false;
    // Moved to yesterday, the tournament is offered only while HideTourny is off.
    QTest::newRow("yesterday, past ones hidden") << r << "hidden" << 0 << "" << false;
    QTest::newRow("yesterday, past ones shown") << r << "yesterday" << 0 << "No 1 of 2" << true;
}

void TestRebuyDesk::limitsAndFlags()
{
    QFETCH(RebuyKind, kind);
    QFETCH(QString, fixture);
    QFETCH(int, earlier);
    QFETCH(QString, label);
    QFETCH(bool, payEnabled);
    Terms terms;
    if (fixture == QLatin1String("unlimited"))
        terms.rebuyLimit = 0;
    if (fixture == QLatin1String("not allowed"))
        terms.allowRebuy = terms.allowAddon = false;
    const qint64 tournament = tournamentWithBuyIn(terms);
    db::Connection c = m_database->connect();
    // Earlier rows are of the desk's own type, so the count they drive is the one the label shows.
    const QString type = kind == RebuyKind::Rebuy ? QStringLiteral("Player Rebuy") : QStringLiteral("Player Addon");
    for (int n = 0; n < earlier; ++n)
        AddEntry(c, m_player, {tournament, 0, QString(), 0, QDate(), type});
    if (fixture == QLatin1String("other rows")) {
        AddEntry(c, m_player, {tournament, 0, QString(), 0, QDate(), QStringLiteral("Cancelled Receipt")});
        // A Rebuy row with no player, added next to the cancelled one, to show neither is counted.
        AddEntry(c, 0, {tournament, 3, QString(), 0, QDate(), QStringLiteral("Rebuy")});
    }
    if (fixture == QLatin1String("add-ons"))
        AddEntry(c, m_player, {tournament, 0, QString(), 0, QDate(), QStringLiteral("Player Addon")});
    if (fixture == QLatin1String("closed"))
        testsupport::Fixture(c).update(QStringLiteral("tournament"), db::Row().set(QStringLiteral("closed"), true), QStringLiteral("id = ?"), {tournament});
    // Retyping the buy-in as cancelled leaves the player without a live buy-in for the tournament.
    if (fixture == QLatin1String("cancelled"))
        testsupport::Fixture(c).update(QStringLiteral("transactions"), db::Row().set(QStringLiteral("type"), QStringLiteral("Cancelled Receipt")),
                 QStringLiteral("type = ?"), {QStringLiteral("Receipt")});
    if (fixture == QLatin1String("hidden") || fixture == QLatin1String("yesterday"))
        testsupport::Fixture(c).update(QStringLiteral("tournament"), db::Row().set(QStringLiteral("date"), Now().date().addDays(-1)),
                 QStringLiteral("id = ?"), {tournament});
    // Assigned in every row, so only the "hidden" row hides past tournaments.
    mMain::HideTourny = fixture == QLatin1String("hidden");

    auto desk = openDesk(kind);
    TypeNumber(*desk, QStringLiteral("12"));
    // A tournament is offered exactly when a label is expected; when none is, the combo is
    // disabled too.
    QCOMPARE(Choose(*desk, tournament), !label.isEmpty());
    QCOMPARE(desk->cMultitable->isEnabled(), !label.isEmpty());
    QCOMPARE(desk->lRebuy->text(), label);
    QCOMPARE(desk->cReceipt->isEnabled(), payEnabled);
    if (!label.isEmpty())
        QCOMPARE(TextColour(desk->lRebuy), payEnabled ? QColor(0, 0, 0x80) : QColor(0xFF, 0, 0));
    QVERIFY(m_seams->dialogs.messages().isEmpty());
}

void TestRebuyDesk::limitRecheckedAtPay()
{
    const qint64 tournament = tournamentWithBuyIn();
    auto desk = openDesk<fReceiptRebuyPlayer>();
    TypeNumber(*desk, QStringLiteral("12"));
    QVERIFY(Choose(*desk, tournament));
    QCOMPARE(desk->lRebuy->text(), QStringLiteral("No 1 of 2"));
    // Another workstation sells both rebuys meanwhile.
    QVERIFY(SellRebuy(Sale(RebuyKind::Rebuy, tournament, m_player, QStringLiteral("12"))).done());
    QVERIFY(SellRebuy(Sale(RebuyKind::Rebuy, tournament, m_player, QStringLiteral("12"))).done());
    // Pay counts again: the sale is refused with the limit message, the count stays 2 and the
    // label and button follow.
    desk->cReceipt->click();
    QCOMPARE(m_seams->dialogs.texts(), QStringList{QStringLiteral("Max (2) reached!")});
    db::Connection c = m_database->connect();
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions WHERE type = ?"),
                   {QStringLiteral("Player Rebuy")}),
             2);
    QCOMPARE(desk->lRebuy->text(), QStringLiteral("Max (2) reached!"));
    QVERIFY(!desk->cReceipt->isEnabled());
    QVERIFY(m_seams->receipt.jobs.isEmpty());
}

// Each row names a tournament column changed after the choice and the message expected at pay.
void TestRebuyDesk::tournamentRecheckedAtPay_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("message");
    QTest::newRow("closed meanwhile") << "closed" << "This tournament has been closed.";
    QTest::newRow("add-ons no longer allowed") << "allow_addon" << "This tournament does not allow addons.";
}

void TestRebuyDesk::tournamentRecheckedAtPay()
{
    QFETCH(QString, column);
    QFETCH(QString, message);
    const qint64 tournament = tournamentWithBuyIn();
    auto desk = openDesk<fReceiptAddonPlayer>();
    TypeNumber(*desk, QStringLiteral("12"));
    QVERIFY(Choose(*desk, tournament));
    db::Connection c = m_database->connect();
    // The value is true only for "closed", so "closed" becomes true while "allow_addon" becomes
    // false.
    testsupport::Fixture(c).update(QStringLiteral("tournament"), db::Row().set(column, column == QLatin1String("closed")),
             QStringLiteral("id = ?"), {tournament});
    desk->cReceipt->click();
    QCOMPARE(m_seams->dialogs.texts(), QStringList{message});
    // Nothing beyond the buy-in is stored.
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions")), 1);  // the buy-in alone
    // Count returns the first column of the first row, here the transaction number counter, still
    // at 1: no number was taken.
    QCOMPARE(Count(c, QStringLiteral("SELECT number FROM transactionnumber")), 1);
    QVERIFY(!desk->cReceipt->isEnabled());
}

void TestRebuyDesk::buyInMovedOrCancelledAfterTheChoice()
{
    const qint64 tournament = tournamentWithBuyIn();
    db::Connection c = m_database->connect();
    auto desk = openDesk<fReceiptRebuyPlayer>();
    TypeNumber(*desk, QStringLiteral("12"));
    QVERIFY(Choose(*desk, tournament));
    // The player is moved: the buy-in row holds the new table and seat.
    testsupport::Fixture(c).update(QStringLiteral("transactions"),
             db::Row().set(QStringLiteral("table_name"), QStringLiteral("Final")).set(QStringLiteral("seat"), 9),
             QStringLiteral("type = ?"), {QStringLiteral("Receipt")});
    desk->cReceipt->click();
    {
        db::Query j = c.select(QStringLiteral("SELECT table_name, seat FROM transactions WHERE type = ?"),
                               {QStringLiteral("Player Rebuy")});
        QVERIFY(j.next());
        QCOMPARE(j.text(QStringLiteral("table_name")), QStringLiteral("Final"));
        QCOMPARE(j.integer(QStringLiteral("seat")), 9);
    }
    QVERIFY(m_seams->receipt.texts(0).contains(QStringLiteral("Table: Final")));

    // The buy-in is cancelled after the choice: nothing is sold.
    TypeNumber(*desk, QStringLiteral("12"));
    QVERIFY(Choose(*desk, tournament));
    // The buy-in is cancelled after the tournament was chosen; pay checks it again and refuses.
    testsupport::Fixture(c).update(QStringLiteral("transactions"), db::Row().set(QStringLiteral("type"), QStringLiteral("Cancelled Receipt")),
             QStringLiteral("type = ?"), {QStringLiteral("Receipt")});
    desk->cReceipt->click();
    QCOMPARE(m_seams->dialogs.texts(), QStringList{QStringLiteral("The player's buy-in for this tournament has been cancelled.")});
    // Only the rebuy sold before the cancellation remains.
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions WHERE type = ?"), {QStringLiteral("Player Rebuy")}), 1);
}

void TestRebuyDesk::handedOverFromASeat()
{
    db::Connection c = m_database->connect();
    // A second tournament two days earlier puts two entries in the list, to show the hand-over
    // picks by receipt and not by position.
    NewTournament earlier;
    earlier.name = QStringLiteral("Early Bird");
    earlier.date = Now().date().addDays(-2);
    const qint64 first = AddTournament(c, earlier);
    SetTerms(c, first, {});
    QVERIFY(BuyIn(first, m_player, QStringLiteral("12")) > 0);
    const qint64 tournament = AddTournament(c);
    SetTerms(c, tournament, {});
    const qint64 receipt = BuyIn(tournament, m_player, QStringLiteral("12"));
    // The desk is handed the receipt of the second buy-in.
    mMain::HandOverSelection = HandOver::receipt(receipt);
    auto desk = openDesk<fReceiptRebuyPlayer>();
    QVERIFY(mMain::HandOverSelection.isEmpty());
    QCOMPARE(desk->lName->text(), QStringLiteral("Ann Lee"));
    QCOMPARE(desk->cMultitable->count(), 2);
    QCOMPARE(desk->cMultitable->itemData(0).toLongLong(), first);  // earliest first
    // The chosen tournament is the handed-over one even though the list starts with the earlier
    // one.
    QCOMPARE(desk->TournamentId, tournament);
    QVERIFY(desk->cReceipt->isEnabled());
    desk->cReceipt->click();  // one press sells it
    // Count returns the first column of the first row, so this compares the rebuy's tournament_id
    // with the handed-over tournament.
    QCOMPARE(Count(c, QStringLiteral("SELECT tournament_id FROM transactions WHERE type = ?"), {QStringLiteral("Player Rebuy")}),
             tournament);
}

void TestRebuyDesk::handOversThatCloseOrAreIgnored_data()
{
    QTest::addColumn<RebuyKind>("kind");
    QTest::addColumn<HandOver>("handOver");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("closed");
    // Receipt 1 is the buy-in, whose tournament allows neither rebuys nor add-ons here.
    QTest::newRow("add-on without an eligible tournament")
        << RebuyKind::Addon << HandOver::receipt(1) << "The player must REBUY before an ADDON can be receipted!" << true;
    QTest::newRow("rebuy without an eligible tournament") << RebuyKind::Rebuy << HandOver::receipt(1) << "" << true;
    // A tournament hand-over and an unknown receipt are both ignored, leaving the desk open and
    // empty.
    QTest::newRow("not a receipt") << RebuyKind::Rebuy << HandOver::tournament(1) << "" << false;
    QTest::newRow("no such receipt") << RebuyKind::Addon << HandOver::receipt(999) << "" << false;
}

void TestRebuyDesk::handOversThatCloseOrAreIgnored()
{
    QFETCH(RebuyKind, kind);
    QFETCH(HandOver, handOver);
    QFETCH(QString, message);
    QFETCH(bool, closed);
    Terms terms;
    // Neither kind is allowed, so the buy-in's tournament is never eligible.
    terms.allowRebuy = terms.allowAddon = false;
    const qint64 tournament = tournamentWithBuyIn(terms);
    // Only the existence of the buy-in matters; its tournament id is not read again.
    Q_UNUSED(tournament);
    mMain::HandOverSelection = handOver;
    auto desk = openDesk(kind);
    QCOMPARE(m_seams->dialogs.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(desk->isHidden(), closed);
    // The hand-over is consumed in every row, whether it was used or ignored.
    QVERIFY(mMain::HandOverSelection.isEmpty());
    if (!closed)
        QCOMPARE(desk->tNumber->text(), QString());
}

void TestRebuyDesk::noSlip_data()
{
    QTest::addColumn<bool>("tournamentPrints");
    QTest::addColumn<bool>("sitePrints");
    // Either switch alone turning printing off is enough for no slip.
    QTest::newRow("the tournament prints no receipts") << false << true;
    QTest::newRow("the site prints no receipts") << true << false;
}

void TestRebuyDesk::noSlip()
{
    QFETCH(bool, tournamentPrints);
    QFETCH(bool, sitePrints);
    const qint64 tournament = tournamentWithBuyIn();
    db::Connection c = m_database->connect();
    testsupport::Fixture(c).update(QStringLiteral("tournament"), db::Row().set(QStringLiteral("print_receipt"), tournamentPrints),
             QStringLiteral("id = ?"), {tournament});
    // Set per row; cleanup resets mMain's globals.
    mMain::PrintReceipts = sitePrints;
    auto desk = openDesk<fReceiptRebuyPlayer>();
    TypeNumber(*desk, QStringLiteral("12"));
    QVERIFY(Choose(*desk, tournament));
    // The sale is still stored; no slip, no drawer kick and no message follow, and the desk is
    // still cleared.
    desk->cReceipt->click();
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions WHERE type = ?"), {QStringLiteral("Player Rebuy")}), 1);
    QVERIFY(m_seams->dialogs.messages().isEmpty());
    QVERIFY(m_seams->receipt.jobs.isEmpty());
    QVERIFY(m_seams->drawer.kicks().isEmpty());
    QCOMPARE(desk->tNumber->text(), QString());
}

void TestRebuyDesk::printerFailureKeepsTheSale()
{
    const qint64 tournament = tournamentWithBuyIn();
    // The fake receipt printer fails at its fourth step.
    m_seams->receipt.failAtStep = 4;
    auto desk = openDesk<fReceiptAddonPlayer>();
    TypeNumber(*desk, QStringLiteral("12"));
    QVERIFY(Choose(*desk, tournament));
    desk->cReceipt->click();
    // One exclamation message that gives the stored receipt number 2 for a re-print.
    QCOMPARE(m_seams->dialogs.messages().size(), 1);
    QCOMPARE(m_seams->dialogs.messages().first().icon, MsgIcon::Exclamation);
    QVERIFY(m_seams->dialogs.texts().first().endsWith(QStringLiteral("re-print this receipt (no. 2).")));
    db::Connection c = m_database->connect();
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions WHERE type = ?"),
                   {QStringLiteral("Player Addon")}),
             1);
    // The drawer is not kicked when the slip fails.
    QVERIFY(m_seams->drawer.kicks().isEmpty());
}

void TestRebuyDesk::paymentTypes_data()
{
    // Each row gives the seven payment_N settings, the options expected visible, the type chosen
    // and whether the "no payment types" message shows.
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("told");
    // Only the <R> entries Non-cash and Cash show, and <D> makes Cash the default.
    QTest::newRow("the marked ones, the default chosen")
        << QStringList{"<R>Non-cash", "Satellite", "<D><R>Cash", "", "<R>Card", "", ""}
        << QStringList{"Non-cash", "Cash"} << "Cash" << false;
    // With no marks, only the first type shows, it is chosen, and the message is shown as well.
    QTest::newRow("none marked: the first alone") << QStringList{"Cash", "Card", "", "", "", "", ""}
                                                 << QStringList{"Cash"} << "Cash" << true;
    // With all empty nothing shows, the chosen type is empty, and the sale below stores an empty
    // payment_type.
    QTest::newRow("none at all") << QStringList{"", "", "", "", "", "", ""} << QStringList{} << "" << true;
}

void TestRebuyDesk::paymentTypes()
{
    QFETCH(QStringList, columns);
    QFETCH(QStringList, captions);
    QFETCH(QString, chosen);
    QFETCH(bool, told);
    db::Connection c = m_database->connect();
    db::Row row;
    // columns.value gives an empty string for any missing index, so all seven settings are always
    // written.
    for (int n = 1; n <= 7; ++n)
        row.set(QStringLiteral("payment_%1").arg(n), columns.value(n - 1));
    // Written before the desk opens, because the desk reads the payment types when it is opened.
    testsupport::Fixture(c).updateEveryRow(QStringLiteral("config"), row);
    const qint64 tournament = tournamentWithBuyIn();
    auto desk = openDesk<fReceiptRebuyPlayer>();
    QStringList shown;
    // Hidden option buttons are left out, so only offered captions are compared.
    for (const QRadioButton *option : desk->optPayment)
        if (!option->isHidden())
            shown << option->text();
    QCOMPARE(shown, captions);
    QCOMPARE(desk->SelectedPaymentType(), chosen);
    QCOMPARE(m_seams->dialogs.texts(),
             told ? QStringList{QStringLiteral("There are no Receipt Payment Types\nsetup for Rebuy/Add-on!\n\n"
                                               "Please edit the System Options.")}
                  : QStringList());
    TypeNumber(*desk, QStringLiteral("12"));
    QVERIFY(Choose(*desk, tournament));
    desk->cReceipt->click();
    QCOMPARE(c.scalar(QStringLiteral("SELECT payment_type FROM transactions WHERE type = ?"), {QStringLiteral("Player Rebuy")})
                 .toString(),
             chosen);
}

// While the payment types cannot be read the desk sells nothing and looks nothing up: one
// message per action, none that claims no payment types; the first clear that reads them opens it.
void TestRebuyDesk::paymentTypesWaitForTheDatabase()
{
    const qint64 tournament = tournamentWithBuyIn();
    db::Connection c = m_database->connect();
    // The buy-in's own number is handed over, so the desk would act on it if the read worked.
    mMain::HandOverSelection = HandOver::receipt(c.scalar(QStringLiteral("SELECT transaction_no FROM transactions")).toLongLong());
    // From here every desk query fails.
    db::ConnectionString = m_database->unreachable();
    auto desk = openDesk<fReceiptRebuyPlayer>();
    QCOMPARE(m_seams->dialogs.texts().size(), 1);
    QCOMPARE(m_seams->dialogs.messages().first().icon, MsgIcon::Exclamation);
    // The one message is a read failure, not the "Payment Types" setup message.
    QVERIFY(!m_seams->dialogs.texts().first().contains(QStringLiteral("Payment Types")));
    // The hand-over is consumed even though it could not be used.
    QVERIFY(mMain::HandOverSelection.isEmpty());
    QVERIFY(desk->optPayment.first()->isHidden());
    TypeNumber(*desk, QStringLiteral("12"));
    // Typing a number gives a second message; no player is looked up and nothing can be chosen or
    // paid.
    QCOMPARE(m_seams->dialogs.texts().size(), 2);
    QCOMPARE(desk->lName->text(), QString());
    QVERIFY(!desk->cMultitable->isEnabled());
    QVERIFY(!desk->cReceipt->isEnabled());

    // Once the database is reachable again, the next number typed reads the payment types with no
    // new message.
    db::ConnectionString = m_database->settings();
    TypeNumber(*desk, QStringLiteral("12"));
    QCOMPARE(m_seams->dialogs.texts().size(), 2);
    QVERIFY(Choose(*desk, tournament));
    QVERIFY(desk->cReceipt->isEnabled());
    // Cash, the default set in init, is chosen once the types are read.
    QCOMPARE(desk->SelectedPaymentType(), QStringLiteral("Cash"));
    desk->cReceipt->click();
    QCOMPARE(m_seams->dialogs.texts().size(), 2);
    QCOMPARE(c.scalar(QStringLiteral("SELECT payment_type FROM transactions WHERE type = ?"), {QStringLiteral("Player Rebuy")})
                 .toString(),
             QStringLiteral("Cash"));
}

// The add-on desk handed a buy-in whose tournaments cannot be read: the failure is told once, not
// taken for a player without a rebuy, and the desk stays with the player for another try.
void TestRebuyDesk::addonHandOverWhileTournamentsUnread()
{
    const qint64 tournament = tournamentWithBuyIn();
    db::Connection c = m_database->connect();
    mMain::HandOverSelection = HandOver::receipt(c.scalar(QStringLiteral("SELECT transaction_no FROM transactions")).toLongLong());
    // Renaming this column makes the tournament read fail while the player lookup still works.
    testsupport::Fixture(c).execUnprepared(QStringLiteral("ALTER TABLE tournament RENAME COLUMN allow_addon TO allow_addon_away"));
    auto desk = openDesk<fReceiptAddonPlayer>();
    QCOMPARE(m_seams->dialogs.texts().size(), 1);
    QCOMPARE(m_seams->dialogs.messages().first().icon, MsgIcon::Exclamation);
    QVERIFY(!desk->isHidden());
    // The desk stays open and keeps the player instead of treating the failure as "no rebuy".
    QCOMPARE(desk->lName->text(), QStringLiteral("Ann Lee"));

    // With the column back, a fresh lookup finds the tournament with no further message.
    testsupport::Fixture(c).execUnprepared(QStringLiteral("ALTER TABLE tournament RENAME COLUMN allow_addon_away TO allow_addon"));
    TypeNumber(*desk, QStringLiteral("12"));
    QVERIFY(Choose(*desk, tournament));
    QCOMPARE(m_seams->dialogs.texts().size(), 1);
}

void TestRebuyDesk::unreadTournamentIsNotActedOn_data()
{
    QTest::addColumn<RebuyKind>("kind");
    QTest::newRow("rebuy") << RebuyKind::Rebuy;
    QTest::newRow("add-on") << RebuyKind::Addon;
}

// Another tournament chosen while the database cannot be read: one message, and the desk holds no
// tournament, shows no amount, name or limit of the one chosen before, and sells nothing in either
// once the database answers again.
void TestRebuyDesk::unreadTournamentIsNotActedOn()
{
    QFETCH(RebuyKind, kind);
    const qint64 first = tournamentWithBuyIn();
    // A second buy-in with its own rebuy and add-on prices.
    Terms dearer;
    dearer.rebuy = Currency::fromWhole(80);
    dearer.addon = Currency::fromWhole(150);
    const qint64 second = tournamentWithBuyIn(dearer);
    db::Connection c = m_database->connect();
    auto desk = openDesk(kind);
    TypeNumber(*desk, QStringLiteral("12"));
    QVERIFY(Choose(*desk, first));
    // A valid choice first, so the desk holds an amount and can pay.
    QVERIFY(!desk->lAmt->text().isEmpty());
    QVERIFY(desk->cReceipt->isEnabled());

    db::ConnectionString = m_database->unreachable();
    // The choice changes the combo even though its read fails, and one exclamation message
    // follows.
    QVERIFY(Choose(*desk, second));
    QCOMPARE(m_seams->dialogs.texts().size(), 1);
    QCOMPARE(m_seams->dialogs.messages().first().icon, MsgIcon::Exclamation);
    // The earlier tournament is dropped too: no id, no amount, name or limit, and pay disabled.
    QCOMPARE(desk->TournamentId, 0);
    for (const QLabel *label : {desk->lAmt, desk->Label5, desk->lRebuy})
        QCOMPARE(label->text(), QString());
    QVERIFY(!desk->cReceipt->isEnabled());

    db::ConnectionString = m_database->settings();
    // Even with the database back, the click sells nothing, because the desk holds no tournament.
    desk->cReceipt->click();
    QCOMPARE(m_seams->dialogs.texts().size(), 1);
    // No row other than the two buy-ins exists, so neither tournament was sold a rebuy or add-on.
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions WHERE type <> ?"), {QStringLiteral("Receipt")}), 0);
}

// QTEST_MAIN builds the application and runs the tests; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestRebuyDesk)
#include "tst_rebuydesk.moc"
