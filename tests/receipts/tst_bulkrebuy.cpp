/*
 * Drives the bulk rebuy and add-on screen end to end against a test database. Each test adds
 * tournaments with chosen terms, opens the screen, types counts and presses Pay. It then checks
 * the journal rows, the banking credit, the tournament's total, the recorded slip, the drawer kick
 * and the scripted messages. init builds a clock, a database already holding buy-ins, and the
 * output and dialog seams; cleanup releases them in reverse. Further tests cover the guards, when
 * prices are read, a database that is away, slip problems, opening from the rebuy desk, how other
 * readers count bulk rows, and a lost commit answer.
 */
#include "receipts/deskfixtures.h"
#include "receipts/rebuyfixtures.h"
#include "support/daytimeclock.h"
#include "support/pgproxy.h"

#include "clock/counts.h"
#include "database/configsettings.h"
#include "output/workbook.h"
#include "prizes/prizepool.h"
#include "receipts/fReceiptReBuy.h"
#include "receipts/fReceiptRebuyPlayer.h"
#include "receipts/receiptscreens.h"
#include "reports/financial.h"
#include "screens/taskpane.h"
#include "seating/tournamentstats.h"
#include "seating/tournamentstatus.h"
#include "shell/fMain.h"
#include "support/xlsxreader.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace rebuy_test;
using namespace desk_test;

namespace {

// Clears, then types without pressing Enter, so the screen's totals are expected to follow the
// text as typed.
void Type(QLineEdit *box, const QString &text)
{
    box->clear();
    QTest::keyClicks(box, text);
}

}  // namespace

class TestBulkRebuy : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup();

    void bulkSaleThroughTheScreen();
    void guards_data();
    void guards();
    void totalAndSlipShowWhatIsCharged_data();
    void totalAndSlipShowWhatIsCharged();
    void amountsFollowTheTournament();
    void priceReadInTheSale();
    void pricesUnreadSellNothing_data();
    void pricesUnreadSellNothing();
    void slipProblems_data();
    void slipProblems();
    void openedFromTheRebuyDesk();
    void countedWhereverPlayersRowsCount();
    void lostAnswerNamesTheReceipts();

private:
    std::unique_ptr<fReceiptReBuy> openScreen();
    qint64 addTournament(const QString &name, const Terms &terms = {}, int daysAhead = 0);
    std::unique_ptr<WallClockOverride> m_clock;
    std::unique_ptr<testsupport::TestDatabase> m_database;
    std::unique_ptr<DeskSeams> m_seams;
};

void TestBulkRebuy::init()
{
    // Set up in this order; cleanup releases the seams and the database first, then clears screens
    // and mMain state, and drops the clock last.
    m_clock = testsupport::DaytimeClock();
    m_database = StartWithBuyIns();
    m_seams = std::make_unique<DeskSeams>();
}

void TestBulkRebuy::cleanup()
{
    m_seams.reset();
    m_database.reset();
    screens::Clear();
    mMain::ResetState();
    m_clock.reset();
}

std::unique_ptr<fReceiptReBuy> TestBulkRebuy::openScreen()
{
    auto screen = std::make_unique<fReceiptReBuy>();
    screen->resize(1200, 800);
    // Activation fills the tournament list and picks one, as the tests check right after opening.
    screen->ScreenActivated();
    return screen;
}

qint64 TestBulkRebuy::addTournament(const QString &name, const Terms &terms, int daysAhead)
{
    db::Connection c = m_database->connect();
    NewTournament t;
    t.name = name;
    // Dated daysAhead days from the overridden clock's today, so -1 gives a tournament on the day
    // before.
    t.date = Now().date().addDays(daysAhead);
    const qint64 id = AddTournament(c, t);
    SetTerms(c, id, terms);
    // A starting total of 1000 lets a test see what a sale adds, as in 1000 + 1350 = 2350.
    testsupport::Fixture(c).update(QStringLiteral("tournament"), db::Row().set(QStringLiteral("total_collected"), Currency::fromWhole(1000)),
             QStringLiteral("id = ?"), {id});
    return id;
}

void TestBulkRebuy::bulkSaleThroughTheScreen()
{
    Terms terms;
    terms.rebuyAdmin = Currency::fromWhole(5);
    terms.rebuyOther = Currency::fromWhole(1);
    terms.allowRebuy = false;  // the bulk sale books it all the same
    const qint64 tournament = addTournament(QStringLiteral("Sunday Special"), terms);
    addTournament(QStringLiteral("Yesterday"), {}, -1);
    const qint64 closed = addTournament(QStringLiteral("Closed"));
    const qint64 chips = addTournament(QStringLiteral("Chips"));
    db::Connection c = m_database->connect();
    testsupport::Fixture(c).update(QStringLiteral("tournament"), db::Row().set(QStringLiteral("closed"), true), QStringLiteral("id = ?"), {closed});
    testsupport::Fixture(c).update(QStringLiteral("tournament"), db::Row().set(QStringLiteral("type"), QStringLiteral("Chip Count")),
             QStringLiteral("id = ?"), {chips});
    mMain::CurrentTournamentId = static_cast<qint32>(tournament);

    auto screen = openScreen();
    QCOMPARE(screen->windowTitle(), QStringLiteral("Bulk Rebuy / Addon"));
    // Of the four tournaments only the first is expected in the list; the one a day back, the
    // closed one and the Chip Count one are left out.
    QCOMPARE(screen->cMultitable->count(), 1);
    QCOMPARE(screen->ChosenTournamentId, tournament);
    QCOMPARE(screen->lHead->text(), screen->cMultitable->currentText());
    QCOMPARE(screen->lRebuySingle->text(), QStringLiteral("50"));
    QCOMPARE(screen->lAddonSingle->text(), QStringLiteral("100"));
    // Worked: 3 rebuys at 50 show 150, and 12 add-ons at 100 show 1200; the total reads $1,350
    // with a thousands separator.
    Type(screen->Text1, QStringLiteral("3"));
    QCOMPARE(screen->lRebuy->text(), QStringLiteral("150"));
    Type(screen->Text2, QStringLiteral("12"));
    QCOMPARE(screen->lAddon->text(), QStringLiteral("1200"));
    QCOMPARE(screen->Label5->text(), QStringLiteral("Total: $1,350"));
    screen->cReceipt->click();

    QVERIFY2(m_seams->dialogs.messages().isEmpty(), qPrintable(m_seams->dialogs.texts().join(u'|')));
    db::Query rows = c.select(QStringLiteral("SELECT * FROM transactions ORDER BY transaction_no"));
    QVERIFY(rows.next());
    QCOMPARE(rows.text(QStringLiteral("type")), QStringLiteral("Rebuy"));
    QCOMPARE(rows.text(QStringLiteral("description")), QStringLiteral("Rebuy Receipt"));
    QCOMPARE(rows.integer(QStringLiteral("transaction_no")), 1);
    QCOMPARE(rows.integer(QStringLiteral("table_id")), 3);  // the count
    QCOMPARE(rows.money(QStringLiteral("amount")), Currency::fromWhole(150));
    // Fees are each unit's fee times the count: 3 × 5 = 15 and 3 × 1 = 3. The add-on terms carry
    // no fees.
    QCOMPARE(rows.money(QStringLiteral("admin_fee")), Currency::fromWhole(15));
    QCOMPARE(rows.money(QStringLiteral("other_fee")), Currency::fromWhole(3));
    // Bulk rows belong to no player; the venue 7 comes from SetTerms.
    QCOMPARE(rows.integer(QStringLiteral("player_id")), 0);
    QCOMPARE(rows.integer(QStringLiteral("venue_id")), 7);
    QVERIFY(!rows.isNull(QStringLiteral("fpp_points")));
    QVERIFY(rows.next());
    QCOMPARE(rows.text(QStringLiteral("type")), QStringLiteral("Addon"));
    QCOMPARE(rows.integer(QStringLiteral("transaction_no")), 2);
    QCOMPARE(rows.integer(QStringLiteral("table_id")), 12);
    QCOMPARE(rows.money(QStringLiteral("amount")), Currency::fromWhole(1200));
    QVERIFY(rows.isNull(QStringLiteral("fpp_points")));  // left at the column's default
    QVERIFY(rows.isNull(QStringLiteral("fpp_fee")));
    QVERIFY(!rows.next());
    // The preset 1000 plus the 1350 sold gives 2350, while the banking period is credited the 1350
    // alone.
    QCOMPARE(Count(c, QStringLiteral("SELECT total_collected FROM tournament WHERE id = ?"), {tournament}),
             Currency::fromWhole(2350).ticks());
    QCOMPARE(Count(c, QStringLiteral("SELECT credit FROM banking")), Currency::fromWhole(1350).ticks());
    QCOMPARE(m_seams->receipt.jobs.size(), 1);
    const QStringList slip = m_seams->receipt.texts(0);
    // The one slip must carry the heading, each part, the total and the staff line.
    for (const char *line : {"REBUY / ADDON", "Rebuy: $150", "Addon: $1,200", "Total: $1,350", "By: Cash Ier"})
        QVERIFY2(slip.contains(QString::fromLatin1(line)), line);
    // The drawer is kicked once, through the receipt printer.
    QCOMPARE(m_seams->drawer.kicks(), QStringList{QStringLiteral("Receipt")});
    // Reset for the next sale, the tournament kept.
    QCOMPARE(screen->Text1->text(), QString());
    QCOMPARE(screen->Text2->text(), QString());
    QCOMPARE(screen->ChosenTournamentId, tournament);
    QCOMPARE(screen->cMultitable->currentData().toLongLong(), tournament);
}

void TestBulkRebuy::guards_data()
{
    QTest::addColumn<QString>("rebuys");
    QTest::addColumn<QString>("addons");
    QTest::addColumn<int>("rebuyPrice");
    QTest::addColumn<int>("addonPrice");
    QTest::addColumn<QString>("message");
    const QString nothing = QStringLiteral("You must enter something");
    // An empty box counts as zero, so both rows get the same message.
    QTest::newRow("no counts") << "" << "" << 50 << 100 << nothing;
    QTest::newRow("zero counts") << "0" << "0" << 50 << 100 << nothing;
    QTest::newRow("rebuys without a rebuy price")
        << "2" << "1" << 0 << 100
        << "You cannot enter the number of rebuy's because\nthere is no rebuy amount entered for this tournament.";
    QTest::newRow("add-ons without an add-on price")
        << "" << "1" << 50 << 0
        << "You cannot enter the number of addon's because\nthere is no addon amount entered for this tournament.";
    // One negative count is enough to refuse, even when the other count is positive.
    QTest::newRow("a count below 0") << "-2" << "3" << 50 << 100
                                     << "The number of rebuys and addons cannot be below 0.";
}

void TestBulkRebuy::guards()
{
    QFETCH(QString, rebuys);
    QFETCH(QString, addons);
    QFETCH(int, rebuyPrice);
    QFETCH(int, addonPrice);
    QFETCH(QString, message);
    Terms terms;
    terms.rebuy = Currency::fromWhole(rebuyPrice);
    terms.addon = Currency::fromWhole(addonPrice);
    mMain::CurrentTournamentId = static_cast<qint32>(addTournament(QStringLiteral("Sunday Special"), terms));
    auto screen = openScreen();
    Type(screen->Text1, rebuys);
    Type(screen->Text2, addons);
    screen->cReceipt->click();
    // Each guard shows exactly one Information message and stops before anything is stored.
    QCOMPARE(m_seams->dialogs.texts(), QStringList{message});
    QCOMPARE(m_seams->dialogs.messages().first().icon, MsgIcon::Information);
    db::Connection c = m_database->connect();
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions")), 0);
    // The transaction number stays at 0, so a refused sale uses up no receipt number.
    QCOMPARE(Count(c, QStringLiteral("SELECT number FROM transactionnumber")), 0);
    QCOMPARE(screen->Text1->text(), rebuys);  // left as it was
}

void TestBulkRebuy::totalAndSlipShowWhatIsCharged_data()
{
    QTest::addColumn<Currency>("rebuyPrice");
    QTest::addColumn<QString>("rebuys");
    QTest::addColumn<Currency>("addonPrice");
    QTest::addColumn<QString>("addons");
    QTest::addColumn<Currency>("charged");
    QTest::addColumn<QString>("screenTotal");
    QTest::addColumn<QStringList>("slipLines");
    // Worked: 12.40 × 3 = 37.20, which keeps its cents on the screen and the slip.
    QTest::newRow("a price with cents") << Money("12.40") << "3" << Money("100") << "" << Money("37.20") << "Total: $37.20"
                                        << QStringList{"Rebuy: $37.20", "Addon: $0", "Total: $37.20"};
    // 1500 × 2 = 3000, shown with a thousands separator.
    QTest::newRow("whole thousands") << Money("1500") << "2" << Money("100") << "" << Money("3000") << "Total: $3,000"
                                     << QStringList{"Rebuy: $3,000", "Addon: $0", "Total: $3,000"};
    // 12.25 × 2 = 24.50, plus 10.50 gives 35, shown without cents.
    QTest::newRow("amounts with cents, a whole total")
        << Money("12.25") << "2" << Money("10.50") << "1" << Money("35") << "Total: $35"
        << QStringList{"Rebuy: $24.50", "Addon: $10.50", "Total: $35"};
}

// The cashier collects what the screen and the slip say: an amount charged with cents shows them,
// a whole one prints as ever, and the drawer is credited the same.
void TestBulkRebuy::totalAndSlipShowWhatIsCharged()
{
    QFETCH(Currency, rebuyPrice);
    QFETCH(QString, rebuys);
    QFETCH(Currency, addonPrice);
    QFETCH(QString, addons);
    QFETCH(Currency, charged);
    QFETCH(QString, screenTotal);
    QFETCH(QStringList, slipLines);
    Terms terms;
    terms.rebuy = rebuyPrice;
    terms.addon = addonPrice;
    mMain::CurrentTournamentId = static_cast<qint32>(addTournament(QStringLiteral("Sunday Special"), terms));
    auto screen = openScreen();
    Type(screen->Text1, rebuys);
    Type(screen->Text2, addons);
    QCOMPARE(screen->Label5->text(), screenTotal);
    screen->cReceipt->click();

    QVERIFY2(m_seams->dialogs.messages().isEmpty(), qPrintable(m_seams->dialogs.texts().join(u'|')));
    db::Connection c = m_database->connect();
    // The journal total and the banking credit must both equal what the screen showed.
    QCOMPARE(Count(c, QStringLiteral("SELECT SUM(amount) FROM transactions")), charged.ticks());
    QCOMPARE(Count(c, QStringLiteral("SELECT credit FROM banking")), charged.ticks());
    QCOMPARE(m_seams->receipt.jobs.size(), 1);
    const QStringList slip = m_seams->receipt.texts(0);
    for (const QString &line : slipLines)
        QVERIFY2(slip.contains(line), qPrintable(line + u'\n' + slip.join(u'\n')));
}

void TestBulkRebuy::amountsFollowTheTournament()
{
    addTournament(QStringLiteral("Early"));
    Terms dearer;
    dearer.rebuy = Money("75.50");
    const qint64 later = addTournament(QStringLiteral("Later"), dearer, 1);
    auto screen = openScreen();
    QCOMPARE(screen->cMultitable->currentIndex(), -1);  // no tournament of its own and none current
    screen->cReceipt->click();
    QVERIFY(m_seams->dialogs.messages().isEmpty());  // nothing chosen: nothing happens
    // Index 0 is the earlier tournament at the default price of 50, so 2 rebuys show 100.
    screen->cMultitable->setCurrentIndex(0);
    Type(screen->Text1, QStringLiteral("2"));
    QCOMPARE(screen->lRebuy->text(), QStringLiteral("100"));
    // Choosing the later tournament re-reads its price: 2 × 75.50 = 151, shown as 75.5 and 151
    // with no trailing zeros.
    screen->cMultitable->setCurrentIndex(screen->cMultitable->findData(later));
    QCOMPARE(screen->lRebuySingle->text(), QStringLiteral("75.5"));
    QCOMPARE(screen->lRebuy->text(), QStringLiteral("151"));
    QCOMPARE(screen->Label5->text(), QStringLiteral("Total: $151"));
    // Switching away and back empties the counts.
    screen->ScreenActivated();
    QCOMPARE(screen->Text1->text(), QString());
    QCOMPARE(screen->ChosenTournamentId, later);
    // With no counts, the total label keeps only its prefix.
    QCOMPARE(screen->Label5->text(), QStringLiteral("Total: $"));
}

void TestBulkRebuy::priceReadInTheSale()
{
    const qint64 tournament = addTournament(QStringLiteral("Sunday Special"));
    mMain::CurrentTournamentId = static_cast<qint32>(tournament);
    auto screen = openScreen();
    Type(screen->Text1, QStringLiteral("2"));
    QCOMPARE(screen->lRebuy->text(), QStringLiteral("100"));
    db::Connection c = m_database->connect();
    // The price changes to 60 after the screen showed 100, so the sale must read it again: 2 × 60
    // = 120.
    testsupport::Fixture(c).update(QStringLiteral("tournament"), db::Row().set(QStringLiteral("re_buy"), Currency::fromWhole(60)),
             QStringLiteral("id = ?"), {tournament});
    screen->cReceipt->click();
    QCOMPARE(Count(c, QStringLiteral("SELECT amount FROM transactions")), Currency::fromWhole(120).ticks());
    QVERIFY(m_seams->receipt.texts(0).contains(QStringLiteral("Rebuy: $120")));
    QVERIFY(m_seams->receipt.texts(0).contains(QStringLiteral("Addon: $0")));
}

void TestBulkRebuy::pricesUnreadSellNothing_data()
{
    QTest::addColumn<bool>("byClear");  // the prices were to be read by a clear, else by a choice
    QTest::newRow("cleared while the database is away") << true;
    QTest::newRow("chosen while the database is away") << false;
}

// Prices that could not be read are no prices of 0: Pay neither says the tournament has none nor
// sells; once they are read the sale goes through.
void TestBulkRebuy::pricesUnreadSellNothing()
{
    QFETCH(bool, byClear);
    const qint64 first = addTournament(QStringLiteral("Sunday Special"));
    const qint64 second = addTournament(QStringLiteral("Monday Special"));
    mMain::CurrentTournamentId = static_cast<qint32>(first);
    auto screen = openScreen();
    // From here every connection fails, so the clear or the choice below cannot read prices and
    // shows the one message counted next.
    db::ConnectionString = m_database->unreachable();
    if (byClear)
        screen->cClear->click();
    else
        screen->cMultitable->setCurrentIndex(screen->cMultitable->findData(second));
    QCOMPARE(m_seams->dialogs.texts().size(), 1);
    Type(screen->Text1, QStringLiteral("2"));
    screen->cReceipt->click();
    // Pay with prices that could not be read adds no message and sells nothing.
    QCOMPARE(m_seams->dialogs.texts().size(), 1);

    db::ConnectionString = m_database->settings();
    // With the database back, a clear reads the chosen tournament's prices again before the sale.
    screen->cClear->click();
    Type(screen->Text1, QStringLiteral("2"));
    screen->cReceipt->click();
    QCOMPARE(m_seams->dialogs.texts().size(), 1);
    db::Connection c = m_database->connect();
    // After a choice the second tournament stays chosen even though its prices were not read;
    // after a clear the first one stays.
    QCOMPARE(Count(c, QStringLiteral("SELECT tournament_id FROM transactions")), byClear ? first : second);
    // The sale charges 2 × 50 = 100 from the price it read, not 0.
    QCOMPARE(Count(c, QStringLiteral("SELECT amount FROM transactions")), Currency::fromWhole(100).ticks());
}

void TestBulkRebuy::slipProblems_data()
{
    QTest::addColumn<bool>("printReceipts");
    QTest::addColumn<int>("failAtStep");
    QTest::newRow("receipts not printed") << false << -1;
    QTest::newRow("the printer fails") << true << 3;
}

void TestBulkRebuy::slipProblems()
{
    QFETCH(bool, printReceipts);
    QFETCH(int, failAtStep);
    mMain::PrintReceipts = printReceipts;
    // A failAtStep of -1 leaves the recording printer working.
    m_seams->receipt.failAtStep = failAtStep;
    mMain::CurrentTournamentId = static_cast<qint32>(addTournament(QStringLiteral("Sunday Special")));
    auto screen = openScreen();
    Type(screen->Text1, QStringLiteral("1"));
    Type(screen->Text2, QStringLiteral("1"));
    screen->cReceipt->click();
    db::Connection c = m_database->connect();
    // Both rows are stored either way; a slip problem does not undo the sale.
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions")), 2);
    // The drawer is not kicked in either case.
    QVERIFY(m_seams->drawer.kicks().isEmpty());
    if (printReceipts) {
        QCOMPARE(m_seams->dialogs.messages().size(), 1);
        // The add-on row's number, the last one taken.
        QVERIFY(m_seams->dialogs.texts().first().endsWith(QStringLiteral("re-print this receipt (no. 2).")));
    } else {
        QVERIFY(m_seams->dialogs.messages().isEmpty());
        QVERIFY(m_seams->receipt.jobs.isEmpty());
    }
    // The counts are cleared in both cases.
    QCOMPARE(screen->Text1->text(), QString());
}

void TestBulkRebuy::openedFromTheRebuyDesk()
{
    // Registers the receipt screens so that fMain can open them by name.
    RegisterReceiptScreens();
    fMain main;
    auto *desk = qobject_cast<RebuyDesk *>(main.Open(QStringLiteral("fReceiptRebuyPlayer")));
    QVERIFY(desk);
    // The link is a tool button named "bulk" inside the desk's SmartUI1.
    auto *link = desk->SmartUI1->findChild<QToolButton *>(QStringLiteral("bulk"));
    QVERIFY(link);
    QCOMPARE(link->text(), QStringLiteral("Bulk Rebuy / Addon"));
    link->click();
    // Clicking it must leave the bulk screen as the active sub-window of the main window's area.
    QMdiSubWindow *active = main.mdiArea()->activeSubWindow();
    QVERIFY(active);
    QCOMPARE(active->widget()->objectName(), QStringLiteral("fReceiptReBuy"));
    // The add-on desk has no such link.
    auto *addon = qobject_cast<RebuyDesk *>(main.Open(QStringLiteral("fReceiptAddonPlayer")));
    QVERIFY(addon && !addon->SmartUI1);
}

// A tournament with players' and counted rebuys and add-ons: the prize pool, the Daily Summary,
// the status panel, Tournament Info and the clock count both kinds alike, and agree with the
// journal and the drawer.
void TestBulkRebuy::countedWhereverPlayersRowsCount()
{
    const WallClockOverride clock(QDateTime(QDate(2026, 3, 14), QTime(20, 0)));
    db::Connection c = m_database->connect();
    // Made with AddTournament directly, so no 1000 is preset and total_collected must equal the
    // takings alone.
    const qint64 tournament = AddTournament(c);
    Terms terms;
    terms.rebuyOther = Currency::fromWhole(1);
    terms.addonAdmin = Currency::fromWhole(10);
    SetTerms(c, tournament, terms);
    const qint64 ann = AddPlayer(c, QStringLiteral("7"));
    const qint64 bob = AddPlayer(c, QStringLiteral("8"), QStringLiteral("Bob"), QStringLiteral("Day"));
    QVERIFY(BuyIn(tournament, ann, QStringLiteral("7")) != 0);
    QVERIFY(BuyIn(tournament, bob, QStringLiteral("8")) != 0);
    // Player sales come first: two rebuys by one player, one by the other, and one add-on. The
    // bulk sale then adds 3 rebuys and 2 add-ons.
    for (const auto &[kind, player, number] : {std::tuple{RebuyKind::Rebuy, ann, "7"}, std::tuple{RebuyKind::Rebuy, ann, "7"},
                                               std::tuple{RebuyKind::Rebuy, bob, "8"}, std::tuple{RebuyKind::Addon, ann, "7"}})
        QVERIFY(SellRebuy(Sale(kind, tournament, player, QString::fromLatin1(number))).done());
    BulkRebuySale bulk;
    bulk.actor.level = AccessLevel::Cashier;
    bulk.tournamentId = tournament;
    bulk.rebuys = 3;
    bulk.addons = 2;
    QVERIFY(SellBulkRebuy(bulk).done());

    // Two buy-ins of 110 (fee 10); six rebuys of 50 (fees 5 and 1); three add-ons of 100 (fee 10).
    const Currency takings = Currency::fromWhole(820), admin = Currency::fromWhole(80), other = Currency::fromWhole(6);
    // Worked: takings 2 × 110 + 6 × 50 + 3 × 100 = 820; admin 2 × 10 + 6 × 5 + 3 × 10 = 80; other
    // 6 × 1 = 6; net 734.
    QCOMPARE(Count(c, QStringLiteral("SELECT SUM(amount) FROM transactions")), takings.ticks());
    QCOMPARE(Count(c, QStringLiteral("SELECT credit FROM banking")), takings.ticks());
    QCOMPARE(Count(c, QStringLiteral("SELECT total_collected FROM tournament WHERE id = ?"), {tournament}), takings.ticks());
    QCOMPARE(Count(c, QStringLiteral("SELECT SUM(amount - COALESCE(admin_fee, 0) - COALESCE(other_fee, 0)) FROM transactions")),
             (takings - admin - other).ticks());
    QCOMPARE(Count(c, QStringLiteral("SELECT table_id FROM transactions WHERE type = ?"), {QStringLiteral("Rebuy")}), 3);

    // The pool's net entries count bulk rows like player rows: 820 − 80 − 6 = 734.
    QCOMPARE(CalculateTournamentPool(c, tournament, QStringLiteral("VELD")).netEntries, takings - admin - other);

    Workbook book;
    WriteDailySummary(book, c, Now().date(), Now().date());
    const testsupport::XlsxSheet summary(book.save());
    // Row 4 of the summary holds the day's takings, admin fees and other fees in columns B, C and
    // D.
    QCOMPARE(summary.cell("B4").number, 820.0);
    QCOMPARE(summary.cell("C4").number, 80.0);
    QCOMPARE(summary.cell("D4").number, 6.0);

    const TournamentStatus status = ReadTournamentStatus(c, tournament);
    // Both kinds count here: 3 + 3 rebuys and 1 + 2 add-ons, each kind worth 300.
    QCOMPARE(status.rebuys, 6);
    QCOMPARE(status.rebuyMoney, Currency::fromWhole(300));
    QCOMPARE(status.addons, 3);
    QCOMPARE(status.addonMoney, Currency::fromWhole(300));
    const TournamentStats info = ReadTournamentStats(c, tournament);
    QCOMPARE(info.rebuys, 6);
    QCOMPARE(info.addons, 3);
    const pendax::TournamentCounts counts = pendax::ReadTournamentCounts(static_cast<qint32>(tournament));
    // Entries count only the two buy-ins; the bulk rows add none.
    QCOMPARE(counts.entries, 2);
    QCOMPARE(counts.rebuys, 6);
    QCOMPARE(counts.addons, 3);
}

// PostgreSQL: the answer to the sale's COMMIT is lost and nobody can be asked. The rows have no
// player: the cashier is told the receipts the sale took and what each was, to look up with
// Reprint Receipt; nothing prints, and the counts are not left for a second press to charge again.
void TestBulkRebuy::lostAnswerNamesTheReceipts()
{
    if (m_database->engine() != db::Engine::PostgreSQL)
        QSKIP("a file has no connection to lose");
    mMain::CurrentTournamentId = static_cast<qint32>(addTournament(QStringLiteral("Sunday Special")));
    testsupport::PostgresProxy proxy(m_database->settings());
    // The connection goes through the proxy so the reply to COMMIT can be withheld.
    testsupport::ConnectThroughProxy(proxy.settings());
    auto screen = openScreen();
    Type(screen->Text1, QStringLiteral("3"));
    Type(screen->Text2, QStringLiteral("2"));
    // With no connection admitted and the COMMIT answer dropped, the screen cannot learn whether
    // the sale was stored.
    proxy.admit(testsupport::PostgresProxy::Admit::Nobody);
    proxy.dropNext(testsupport::PostgresProxy::Drop::CommitAnswer);
    screen->cReceipt->click();

    QVERIFY(proxy.dropped());
    // The message names both receipts with their amounts: 3 × 50 = 150 and 2 × 100 = 200.
    QCOMPARE(m_seams->dialogs.texts(),
             QStringList{QStringLiteral(
                 "The database server did not confirm this write: it may have been stored.\n\n"
                 "It took receipt 1, which Reprint Receipt prints as \"Entry Cost: $150\" with no player (the 3 "
                 "rebuys), and receipt 2, which Reprint Receipt prints as \"Entry Cost: $200\" with no player (the 2 "
                 "add-ons).\n\n"
                 "It was stored only if Reprint Receipt shows receipt 1 as that. If it finds no receipt 1, or shows "
                 "it as something else, the write was not stored and the next sale takes those numbers: only then "
                 "do it again.")});
    QVERIFY(m_seams->receipt.jobs.isEmpty());
    QCOMPARE(screen->Text1->text(), QString());
    QCOMPARE(screen->Text2->text(), QString());
    db::Connection c = m_database->connect();
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions")), 2);  // the server had committed
}

QTEST_MAIN(TestBulkRebuy)
#include "tst_bulkrebuy.moc"
