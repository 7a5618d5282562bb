// Cancelling receipts on both engines: every type in the reverse order of its sale with the
// look-up leading the way, the seat after a bust and a resale, a second cancellation, the rows no
// cancellation is defined for, a number held by several rows, a single table, a chip count, an
// entry paid with points; the totals of a player made by each path; and the desk driven as the
// cashier does it.
#include "receipts/deskfixtures.h"
#include "receipts/rebuyfixtures.h"

#include "database/configsettings.h"
#include "exchange/datasync.h"
#include "exchange/playercsv.h"
#include "exchange/syncfile.h"
#include "exchange/tournamentimport.h"
#include "players/playerrecord.h"
#include "prizes/prizepayment.h"
#include "prizes/prizepool.h"
#include "receipts/chipcount.h"
#include "receipts/fReceiptCancel.h"
#include "receipts/receiptcancel.h"
#include "seating/seatmoves.h"
#include "support/modalkeys.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace rebuy_test;

namespace {

// Builds the order from the stored row the look-up finds for the number, so the row id rather than
// the receipt number picks what is cancelled. The look-up's finding is not checked here, so any
// refusal comes back from CancelStoredReceipt itself. The staff name is the one the prize test
// reads back from the cancelled row's staff_name.
CancelResult Cancel(qint64 receiptNo, bool openDrawer = false)
{
    db::Connection c;
    const CancelLookUp lookUp = LookUpReceiptToCancel(c, receiptNo);
    ReceiptCancellation order;
    order.actor.level = AccessLevel(1);
    order.rowId = lookUp.row.rowId;
    order.actor.staffId = 9;
    order.actor.staffName = QStringLiteral("Can Celler");
    order.openDrawer = openDrawer;
    return CancelStoredReceipt(order);
}

// The drawer's ledger as credit minus debit.
Currency DrawerBalance(db::Connection &c)
{
    // Only the first banking row is read. COALESCE turns a null credit or debit into 0, so a fresh
    // ledger gives zero rather than a null sum.
    db::Query b = c.select(QStringLiteral("SELECT COALESCE(credit, 0) AS credit, COALESCE(debit, 0) AS debit FROM banking"));
    // With no banking row at all, the balance is an empty Currency, which the tests compare with a
    // drawer brought back to nothing.
    return b.next() ? b.money(QStringLiteral("credit")) - b.money(QStringLiteral("debit")) : Currency();
}

// The four running totals a sale or cancellation moves on a player row. The defaulted == lets
// QCOMPARE check all four at once.
struct PlayerTotals {
    Currency buyIns;
    Currency prizes;
    double points = 0;
    qint64 fpp = 0;
    bool operator==(const PlayerTotals &) const = default;
};

// Reads the player's running totals in the field order of PlayerTotals: buy-ins, prizes, points,
// then fpp.
PlayerTotals Totals(db::Connection &c, qint64 playerId)
{
    db::Query p = c.select(QStringLiteral("SELECT total_buyin_to_date, total_prizes_to_date, points, fpp_points "
                                          "FROM players WHERE id = ?"),
                           {playerId});
    p.next();
    return {p.money(QStringLiteral("total_buyin_to_date")), p.money(QStringLiteral("total_prizes_to_date")),
            p.number(QStringLiteral("points")), p.integer(QStringLiteral("fpp_points"))};
}

// Returns the tournament's collected money and its entry count as a pair, so a test can compare
// both with one QCOMPARE.
QPair<Currency, qint64> TournamentTotals(db::Connection &c, qint64 tournamentId)
{
    db::Query t = c.select(QStringLiteral("SELECT total_collected, no_of_entries FROM tournament WHERE id = ?"), {tournamentId});
    t.next();
    return {t.money(QStringLiteral("total_collected")), t.integer(QStringLiteral("no_of_entries"))};
}

// Reports the current type of the row with this receipt number. The tests use it to see whether a
// cancellation renamed the row or left it as it was.
QString TypeOf(db::Connection &c, qint64 receiptNo)
{
    return c.scalar(QStringLiteral("SELECT type FROM transactions WHERE transaction_no = ?"), {receiptNo}).toString();
}

// A tournament with rebuys and add-ons, its player's buy-in, rebuy and add-on, and a paid first
// place with points.
struct PlayedGame {
    // Each receipt number is the one its sale returned. PlayGame aborts the run if any of them is
    // 0, so every test that uses a PlayedGame can rely on all four.
    qint64 tournamentId = 0;
    qint64 playerId = 0;
    qint64 qualifierId = 0;
    qint64 buyIn = 0, rebuy = 0, addon = 0, prize = 0;
};

// The game of the fixture's player "4711", or of the player given (made before the tournament).
PlayedGame PlayGame(db::Connection &c, qint64 playerId = 0)
{
    PlayedGame g;
    // With no player given, Ann Lee is made here with 40 fpp. That is the fpp value
    // everyTypeInReverseOrder expects back after every cancellation.
    g.playerId = playerId ? playerId : AddPlayer(c, QStringLiteral("4711"), QStringLiteral("Ann"), QStringLiteral("Lee"), 40);
    g.tournamentId = AddTournament(c);
    SetTerms(c, g.tournamentId, Terms());
    // The qualifier is attached to the buy-in sale below, so cancelling the buy-in can be checked
    // to clear the qualifier's used flag.
    g.qualifierId = AddQualifier(c, g.tournamentId, g.playerId, QStringLiteral("Ann"), QStringLiteral("Lee"));
    BuyInSale sale = TournamentSale(g.tournamentId, g.playerId, QStringLiteral("4711"));
    sale.qualifierId = g.qualifierId;
    g.buyIn = SellBuyIn(sale).value.receiptNo;
    g.rebuy = SellRebuy(Sale(RebuyKind::Rebuy, g.tournamentId, g.playerId, QStringLiteral("4711"))).value.slip.receiptNo;
    g.addon = SellRebuy(Sale(RebuyKind::Addon, g.tournamentId, g.playerId, QStringLiteral("4711"))).value.slip.receiptNo;
    PrizeGame game;
    game.tournamentId = g.tournamentId;
    game.eventName = QStringLiteral("Sunday Special");
    ApplyPrizeSplit({AccessLevel::Supervisor}, game, Currency::fromWhole(200), {Currency::fromWhole(50), Currency::fromWhole(50)}, 0);
    const QList<PrizePlace> places = LoadPrizePlaces(c, game);
    // An open points place for first place: player 0 and receipt 0. Paying the prize fills it, and
    // cancelling the prize must return it to 0/0.
    const qint64 pointsPlace = testsupport::Fixture(c).insert(QStringLiteral("points"), db::Row()
                                                                      .set(QStringLiteral("tournament_id"), g.tournamentId)
                                                                      .set(QStringLiteral("place"), 1)
                                                                      .set(QStringLiteral("points"), 50)
                                                                      .set(QStringLiteral("player_id"), 0)
                                                                      .set(QStringLiteral("player_name"), QStringLiteral(""))
                                                                      .set(QStringLiteral("transaction_no"), 0));
    PrizePayment p;
    p.playerId = g.playerId;
    p.playerName = QStringLiteral("Ann Lee");
    p.playerNumber = QStringLiteral("4711");
    p.tournamentId = g.tournamentId;
    p.prizePlaceId = places.first().id;
    p.pointsPlaceId = pointsPlace;
    p.actor.level = AccessLevel(1);
    // Paying first place books the prize and the 50 points of the place on the same receipt. This
    // prize receipt is the one the buy-in's look-up asks for first.
    g.prize = PayPrize(p).value.receiptNo;
    if (!g.buyIn || !g.rebuy || !g.addon || !g.prize)
        qFatal("the game was not played");
    return g;
}

}  // namespace

class TestReceiptCancel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Adds one data row per engine, so every test in the class runs once on each engine.
    void initTestCase_data() { testsupport::AddEngineRows(); }
    // Each test starts from its own fresh database with buy-ins set up.
    void init() { m_database = StartWithBuyIns(); }
    void cleanup()
    {
        // Dropping the database and resetting mMain stops globals set by one test from leaking
        // into the next. Those globals are FppValue, StaffName and HandOverSelection.
        m_database.reset();
        mMain::ResetState();
    }

    void everyTypeInReverseOrder();
    void cancelAfterBustAndResale();
    void refusedRows_data();
    void refusedRows();
    void singleTableChipCountAndPoints();
    void totalsOfEveryNewPlayer_data();
    void totalsOfEveryNewPlayer();
    void deskAsTheCashierUsesIt();
    void enterOnTheQuestionCancelsNothing();

private:
    std::unique_ptr<testsupport::TestDatabase> m_database;
};

void TestReceiptCancel::everyTypeInReverseOrder()
{
    db::Connection c = m_database->connect();
    // These are the totals the fixture player had before any sale: no buy-ins, no prizes, no
    // points, and the 40 fpp it was made with.
    const PlayerTotals before{Currency(), Currency(), 0, 40};
    const PlayedGame g = PlayGame(c);
    // The seat is read from the buy-in row so it can be checked for clearing later, after the
    // buy-in is cancelled.
    const qint64 tableId = c.scalar(QStringLiteral("SELECT table_id FROM transactions WHERE transaction_no = ?"), {g.buyIn})
                               .toLongLong();
    const int seat = static_cast<int>(
        c.scalar(QStringLiteral("SELECT seat FROM transactions WHERE transaction_no = ?"), {g.buyIn}).toLongLong());
    const Currency drawerAfterPlay = DrawerBalance(c);  // 110 + 50 + 100 - 100 paid out
    QCOMPARE(drawerAfterPlay, Currency::fromWhole(160));

    // Asking for the buy-in leads to the prize first, then (once it is gone) the add-on, the rebuy.
    const QList<QPair<CancelFinding, qint64>> order{{CancelFinding::PrizeFirst, g.prize},
                                                    {CancelFinding::AddonFirst, g.addon},
                                                    {CancelFinding::RebuyFirst, g.rebuy},
                                                    {CancelFinding::Ready, 0}};
    // On each pass the buy-in's look-up names the newest receipt that hangs on it. That receipt is
    // then cancelled, so the next pass must name the one before it. The Ready row with 0 ends the
    // loop.
    for (const auto &[finding, first] : order) {
        // Nothing is cancelled through this call. The buy-in is only asked about, to see which
        // receipt must go first.
        const CancelLookUp lookUp = LookUpReceiptToCancel(c, g.buyIn);
        QCOMPARE(lookUp.finding, finding);
        QCOMPARE(lookUp.firstReceiptNo, first);
        if (first == 0)
            break;
        // A rebuy or add-on still offers the prize, but not each other; the prize needs nothing.
        const CancelLookUp offered = LookUpReceiptToCancel(c, first);
        QCOMPARE(offered.finding, CancelFinding::Ready);
        // The message joins the refusal lines and any failure text, so a failed step shows why in
        // the test output.
        const CancelResult cancelled = Cancel(first);
        QVERIFY2(cancelled.done(), qPrintable(cancelled.refusal.lines.join(u'\n') + cancelled.failure));
    }

    // The prize: its places open again, its money back in the drawer, the player's prize total and
    // points without it; the row carries its points in freeroll_used.
    QCOMPARE(TypeOf(c, g.prize), QStringLiteral("Cancelled Prize"));
    // No prize place may still name a player or a receipt once the prize is cancelled.
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM prizes WHERE player_id <> 0 OR transaction_no <> 0")), 0);
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM points WHERE player_id <> 0 OR transaction_no <> 0")), 0);
    {
        db::Query prize = c.select(QStringLiteral("SELECT * FROM transactions WHERE transaction_no = ?"), {g.prize});
        QVERIFY(prize.next());
        QCOMPARE(prize.text(QStringLiteral("description")), QStringLiteral("Player Prize - Cancelled"));
        // The cancelled prize row keeps its amount of 100, but its 50 points move from points into
        // freeroll_used.
        QCOMPARE(prize.money(QStringLiteral("freeroll_used")), Currency::fromWhole(50));
        QCOMPARE(prize.number(QStringLiteral("points")), 0.0);
        QCOMPARE(prize.money(QStringLiteral("amount")), Currency::fromWhole(100));
        QCOMPARE(prize.text(QStringLiteral("staff_name")), QStringLiteral("Can Celler"));
    }
    QCOMPARE(TypeOf(c, g.addon), QStringLiteral("Cancelled Receipt"));
    QCOMPARE(TypeOf(c, g.rebuy), QStringLiteral("Cancelled Receipt"));
    // With the rebuy (50) and add-on (100) gone, only the buy-in's 110 and its single entry remain
    // on the tournament.
    QCOMPARE(TournamentTotals(c, g.tournamentId), (QPair<Currency, qint64>{Currency::fromWhole(110), 1}));

    // The buy-in: seat, totals, qualifier and drawer as before the sale.
    QVERIFY(Cancel(g.buyIn, true).done());
    QCOMPARE(TypeOf(c, g.buyIn), QStringLiteral("Cancelled Receipt"));
    // Back to the starting totals, including the 40 fpp, so the entry's 25 points and the prize's
    // 50 have both been taken back off.
    QCOMPARE(Totals(c, g.playerId), before);
    QCOMPARE(TournamentTotals(c, g.tournamentId), (QPair<Currency, qint64>{Currency(), 0}));
    const std::optional<TableRow> table = ReadTable(c, tableId);
    // The seat is emptied of player and receipt but, as checked below, keeps the player number.
    QCOMPARE(table->seat(seat).playerId, 0);
    QCOMPARE(table->seat(seat).receiptNumber, 0);
    QCOMPARE(table->seat(seat).playerNumber, QStringLiteral("4711"));  // a cancellation keeps the number
    QCOMPARE(table->noSeated, 0);
    QCOMPARE(table->seatsUsed(), 0);
    QCOMPARE(c.scalar(QStringLiteral("SELECT used FROM qualifiers WHERE id = ?"), {g.qualifierId}).toBool(), false);
    db::Query buyIn = c.select(QStringLiteral("SELECT * FROM transactions WHERE transaction_no = ?"), {g.buyIn});
    QVERIFY(buyIn.next());
    QCOMPARE(buyIn.integer(QStringLiteral("qualifier_id")), 0);
    QCOMPARE(buyIn.integer(QStringLiteral("fpp_points")), 0);
    QCOMPARE(buyIn.money(QStringLiteral("amount")), Currency::fromWhole(110));
    // The drawer goes from 160 to 260 when the prize is returned, then to 160 after the add-on,
    // 110 after the rebuy and 0 after the buy-in.
    QCOMPARE(DrawerBalance(c), Currency());
    // Nothing to cancel is left: every cancelled row answers so.
    for (const qint64 receipt : {g.buyIn, g.rebuy, g.addon, g.prize})
        QCOMPARE(LookUpReceiptToCancel(c, receipt).finding, CancelFinding::AlreadyCancelled);
}

void TestReceiptCancel::cancelAfterBustAndResale()
{
    db::Connection c = m_database->connect();
    NewTournament t;
    t.tables = {QStringLiteral("1")};
    t.seatsPerTable = 1;
    // One table with one seat, so Bob's buy-in after Ann's bust must take the very seat Ann held.
    const qint64 tournament = AddTournament(c, t);
    const qint64 ann = AddPlayer(c, QStringLiteral("11"));
    const qint64 bob = AddPlayer(c, QStringLiteral("12"), QStringLiteral("Bob"), QStringLiteral("Ray"));
    const qint64 annReceipt = BuyIn(tournament, ann, QStringLiteral("11"));
    const qint64 tableId = TableId(c, tournament, QStringLiteral("1"));
    // Ann is busted from seat 1 to free the only seat before Bob buys in.
    QVERIFY(BustSeatedPlayer({AccessLevel(2)}, tournament, {tableId, 1, QStringLiteral("Ann Lee"), annReceipt}).done());
    const qint64 bobReceipt = BuyIn(tournament, bob, QStringLiteral("12"));
    QVERIFY(bobReceipt > 0);

    // Ann's cancellation must leave the seat alone, because the seat now carries Bob's receipt,
    // not hers.
    QVERIFY(Cancel(annReceipt).done());
    const std::optional<TableRow> table = ReadTable(c, tableId);
    QCOMPARE(table->seat(1).playerId, bob);
    QCOMPARE(table->seat(1).receiptNumber, bobReceipt);
    QCOMPARE(table->noSeated, 1);
    QCOMPARE(table->seatsUsed(), 1);
    // Only Bob's entry is left on the tournament: his 110 and one entry.
    QCOMPARE(TournamentTotals(c, tournament), (QPair<Currency, qint64>{Currency::fromWhole(110), 1}));
    QCOMPARE(Totals(c, ann).buyIns, Currency());
    // Bob's entry is still whole and can be cancelled in turn.
    QVERIFY(Cancel(bobReceipt).done());
    QCOMPARE(ReadTable(c, tableId)->noSeated, 0);
}

void TestReceiptCancel::refusedRows_data()
{
    // Each kind names how the receipt below is set up before the look-up, and finding is the
    // answer the look-up must give for it.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<CancelFinding>("finding");
    QTest::newRow("cancelled twice") << "twice" << CancelFinding::AlreadyCancelled;
    QTest::newRow("bulk rebuy row") << "bulk" << CancelFinding::NoReversal;
    QTest::newRow("synced points row") << "points" << CancelFinding::NoReversal;
    QTest::newRow("one number on two rows") << "shared" << CancelFinding::SeveralRows;
}

// The look-up says why, and the cancellation itself refuses in its session, writing nothing.
void TestReceiptCancel::refusedRows()
{
    QFETCH(QString, kind);
    QFETCH(CancelFinding, finding);
    db::Connection c = m_database->connect();
    const qint64 tournament = AddTournament(c);
    SetTerms(c, tournament, Terms());
    const qint64 player = AddPlayer(c, QStringLiteral("4711"));
    qint64 receipt = BuyIn(tournament, player, QStringLiteral("4711"));
    if (kind == QLatin1String("twice")) {
        // The first cancellation succeeds, so the look-up and cancellation below meet a row that
        // is already cancelled.
        QVERIFY(Cancel(receipt).done());
    } else if (kind == QLatin1String("bulk")) {
        BulkRebuySale bulk;
        bulk.actor.level = AccessLevel(1);
        bulk.tournamentId = tournament;
        bulk.rebuys = 3;
        // The bulk rebuy's own receipt replaces the buy-in's number as the one to cancel.
        receipt = SellBulkRebuy(bulk).value.slip.receiptNo;
    } else if (kind == QLatin1String("points")) {
        // Receipt 900 is a hand-written Points row that is not tied to any sale in this test.
        receipt = 900;
        testsupport::Fixture(c).insert(QStringLiteral("transactions"), db::Row()
                                                     .set(QStringLiteral("transaction_no"), receipt)
                                                     .set(QStringLiteral("type"), QStringLiteral("Points"))
                                                     .set(QStringLiteral("player_id"), player)
                                                     .set(QStringLiteral("points"), 10));
    } else {
        // A second row is written under the buy-in's number, so two rows carry one receipt number.
        testsupport::Fixture(c).insert(QStringLiteral("transactions"), db::Row()
                                                     .set(QStringLiteral("transaction_no"), receipt)
                                                     .set(QStringLiteral("type"), QStringLiteral("Receipt"))
                                                     .set(QStringLiteral("player_id"), player));
    }
    // These snapshots are taken before the attempt, so the checks below can show that the refused
    // cancellation wrote nothing.
    const QString typeBefore = TypeOf(c, receipt);
    const Currency drawer = DrawerBalance(c);
    const auto totals = TournamentTotals(c, tournament);
    const CancelLookUp lookUp = LookUpReceiptToCancel(c, receipt);
    QCOMPARE(lookUp.finding, finding);
    QVERIFY(!CancelFindingMessage(lookUp).isEmpty());

    // The seams capture print jobs, so the test can show that a refusal prints no slip.
    desk_test::DeskSeams seams;
    ReceiptCancellation order;
    order.actor.level = AccessLevel(1);
    order.rowId = lookUp.row.rowId;
    // The look-up's verdict is bypassed here and the order goes straight to the cancellation. It
    // must then reach the same refusal, with the look-up's own message as its only line.
    const CancelResult outcome = CancelStoredReceipt(order);
    QCOMPARE(outcome.status, WriteStatus::Refused);
    QCOMPARE(outcome.refusal.lines, QStringList{CancelFindingMessage(lookUp)});
    QCOMPARE(TypeOf(c, receipt), typeBefore);
    QCOMPARE(DrawerBalance(c), drawer);
    QCOMPARE(TournamentTotals(c, tournament), totals);
    QVERIFY(seams.receipt.jobs.isEmpty());
}

// A single table's buy-in leaves every tournament alone; a chip count gives its chips back and
// touches no money; an entry paid with points gives its points back and books nothing.
void TestReceiptCancel::singleTableChipCountAndPoints()
{
    db::Connection c = m_database->connect();
    const qint64 untouched = AddTournament(c);
    const qint64 single = AddSingleTable(c);
    // Ann is made with 500 fpp, so the entry paid with points has points to spend.
    const qint64 player = AddPlayer(c, QStringLiteral("4711"), QStringLiteral("Ann"), QStringLiteral("Lee"), 500);
    // With FppValue at 1, the fpp cost of the points entry is tied to this setting. Cleanup resets
    // it after the test.
    mMain::FppValue = Currency::fromWhole(1);
    const qint64 singleReceipt = SellBuyIn(SingleTableSale(single, player, QStringLiteral("4711"))).value.receiptNo;
    BuyInSale withPoints = TournamentSale(untouched, player, QStringLiteral("4711"));
    withPoints.payWithPoints = true;
    const qint64 pointsReceipt = SellBuyIn(withPoints).value.receiptNo;
    // The player stands at 390 fpp after the sales, down from 500. Cancelling the points entry
    // must bring the total back to 500.
    QCOMPARE(Totals(c, player).fpp, 390);

    NewTournament chips;
    chips.name = QStringLiteral("Chip Day");
    const qint64 chipEvent = AddTournament(c, chips);
    // The type is set directly, to turn this plain tournament into a chip count event.
    testsupport::Fixture(c).exec(QStringLiteral("UPDATE tournament SET type = ? WHERE id = ?"), {QStringLiteral("Chip Count"), chipEvent});
    ChipCountEntry entry;
    entry.actor.level = AccessLevel(1);
    entry.tournamentId = chipEvent;
    entry.playerId = player;
    entry.playerName = QStringLiteral("Ann Lee");
    entry.playerNumber = QStringLiteral("4711");
    entry.chips = 25000;
    // The drawer balance is taken after all the sales. The chip count and points cancellations
    // must leave it unchanged.
    const qint64 chipReceipt = EnterChipCount(entry).value.slip.receiptNo;
    const Currency drawer = DrawerBalance(c);

    // The drawer is asked for, yet the slip below must show it stays shut, since no money moves
    // for chips.
    const CancelResult chipCancel = Cancel(chipReceipt, true);
    QVERIFY(chipCancel.done());
    QCOMPARE(TypeOf(c, chipReceipt), QStringLiteral("Cancelled Chip Count"));
    QCOMPARE(TournamentTotals(c, chipEvent), (QPair<Currency, qint64>{Currency(), 0}));
    // The slip gives back the 25000 chips as its kept amount, not any money.
    QCOMPARE(chipCancel.value.slip.keptAmount, Currency::fromWhole(25000));
    QVERIFY(!chipCancel.value.slip.openDrawer);  // chips open no drawer
    QCOMPARE(DrawerBalance(c), drawer);

    const CancelResult pointsCancel = Cancel(pointsReceipt);
    QVERIFY(pointsCancel.done());
    QCOMPARE(Totals(c, player).fpp, 500);
    QCOMPARE(DrawerBalance(c), drawer);
    // The points entry is gone from the tournament's entry count, and nothing was booked to the
    // drawer for it.
    QCOMPARE(TournamentTotals(c, untouched).second, 0);

    const auto totalsBefore = TournamentTotals(c, untouched);
    const CancelResult singleCancel = Cancel(singleReceipt);
    QVERIFY(singleCancel.done());
    QVERIFY(singleCancel.value.slip.singleTable);
    QCOMPARE(singleCancel.value.slip.tableTime, QTime(20, 0));
    // The single table's cancellation leaves the other tournament's totals exactly as they were
    // just before it.
    QCOMPARE(TournamentTotals(c, untouched), totalsBefore);
    QCOMPARE(ReadTable(c, single)->noSeated, 0);
    // Only the single table's sale is refunded here, so the drawer falls by 50 from its value
    // before the cancellations.
    QCOMPARE(DrawerBalance(c), drawer - Currency::fromWhole(50));
    QCOMPARE(Totals(c, player).buyIns, Currency());
}

// The cashier types the buy-in's number: the desk shows the add-on first with its message; the
// prize question answered Cancel leaves the desk empty; No to the confirmation changes nothing;
// Yes with the drawer ticked cancels, prints the slip with the kick and empties the desk.
// The ways a player comes into the register; each answers the new player's id.
enum class NewPlayerPath { Dialog, CsvImport, QualifierImport, Sync };

// Each path makes Ann Lee, number 4711, through a different part of the program. A path that makes
// no player answers 0, which fails the test's check that the id is positive.
qint64 MakePlayer(NewPlayerPath path, const QString &folder)
{
    switch (path) {
    case NewPlayerPath::Dialog: {
        PlayerSave save;
        save.adding = true;
        save.entries.firstName = QStringLiteral("Ann");
        save.entries.lastName = QStringLiteral("Lee");
        save.entries.playerNumber = QStringLiteral("4711");
        save.options.actor = {AccessLevel::Cashier};
        // The dialog's save is run with Cashier rights on a read connection, and answers the new
        // id directly.
        return SavePlayerRecord(db::ReadConnection(), save).value;
    }
    case NewPlayerPath::CsvImport:
        return ImportPlayers({{AccessLevel::Administrator}, false}, {QStringLiteral("4711,Ann,Lee")}).lastPlayerId;
    case NewPlayerPath::QualifierImport: {
        TournamentImportSettings settings;
        settings.actor = {TournamentImportLevel};
        db::Connection c;
        // The qualifiers are imported into their own tournament, not one used later by PlayGame.
        const qint64 qualifying = AddTournament(c, {.name = QStringLiteral("Qualifier")});
        return ImportQualifiers(settings, qualifying, {{QStringLiteral("ann lee")}}).lastPlayerId;
    }
    case NewPlayerPath::Sync: {
        SyncSettings settings;
        settings.actor = {AccessLevel::Administrator};
        settings.venue = QStringLiteral("Home");
        // The sync reads its files from the test database's folder, so the trailing slash is
        // needed to form file paths from it.
        settings.filesFolder = folder + u'/';
        settings.today = QDate(2024, 5, 1);
        const SyncPlayer ann{QStringLiteral("4711"), QStringLiteral("Ann"), QStringLiteral("Lee")};
        const SyncFileContents file = ReadSyncFile(SyncFileLines({ann}, {}).join(u'\n') + u'\n');
        ImportSyncFile(settings, QStringLiteral("kv-Harbour-01-05-2024.txt"), file, {}, QStringLiteral("1/1"));
        // The player id is taken as the highest id in players, since this path does not answer
        // one.
        return db::Connection().scalar(QStringLiteral("SELECT max(id) FROM players")).toLongLong();
    }
    }
    // This is reached only for a value outside the four paths, and the test's check on the id
    // rejects the 0 it returns.
    return 0;
}

void TestReceiptCancel::totalsOfEveryNewPlayer_data()
{
    QTest::addColumn<NewPlayerPath>("path");
    QTest::newRow("player dialog") << NewPlayerPath::Dialog;
    QTest::newRow("player import") << NewPlayerPath::CsvImport;
    QTest::newRow("qualifier import") << NewPlayerPath::QualifierImport;
    QTest::newRow("venue sync") << NewPlayerPath::Sync;
}

// Every path writes the running totals as 0, so the buy-in, rebuy, add-on and prize add to them
// and the cancellations take them back to 0, never to Null.
void TestReceiptCancel::totalsOfEveryNewPlayer()
{
    QFETCH(NewPlayerPath, path);
    const qint64 playerId = MakePlayer(path, m_database->folder());
    QVERIFY(playerId > 0);
    db::Connection c = m_database->connect();
    const PlayerTotals none{Currency(), Currency(), 0, 0};
    // A brand-new player must start with all four totals at zero.
    QCOMPARE(Totals(c, playerId), none);
    // Zero is not enough: the columns must hold 0 rather than NULL, or adding the sales later
    // would not give the sums below.
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM players WHERE id = ? AND points IS NOT NULL AND "
                                     "total_buyin_to_date IS NOT NULL AND total_prizes_to_date IS NOT NULL AND "
                                     "fpp_points IS NOT NULL"),
                   {playerId}),
             1);

    // The game is played by the player this path made, not by the fixture's own player.
    const PlayedGame g = PlayGame(c, playerId);
    // 110 for the entry with its 25 points, 100 for first place with its 50; the rebuy (50) and the
    // add-on (100) go to the tournament.
    QCOMPARE(Totals(c, playerId), (PlayerTotals{Currency::fromWhole(110), Currency::fromWhole(100), 75, 0}));
    // The tournament collects 110 + 50 + 100 = 260 from its one entry.
    QCOMPARE(TournamentTotals(c, g.tournamentId), (QPair<Currency, qint64>{Currency::fromWhole(260), 1}));

    // The receipts are cancelled newest first, the order the look-up demands.
    for (const qint64 receipt : {g.prize, g.addon, g.rebuy, g.buyIn})
        QVERIFY(Cancel(receipt).done());
    QCOMPARE(Totals(c, playerId), none);
    QCOMPARE(TournamentTotals(c, g.tournamentId), (QPair<Currency, qint64>{Currency(), 0}));
}

void TestReceiptCancel::deskAsTheCashierUsesIt()
{
    db::Connection c = m_database->connect();
    const PlayedGame g = PlayGame(c);
    desk_test::DeskSeams seams;
    fReceiptCancel desk;
    desk.ScreenActivated();

    // The trailing "x" is typed into the field as well, and the check below shows the field keeps
    // only the digits.
    QTest::keyClicks(desk.tReceipt, QString::number(g.buyIn) + QStringLiteral("x"));
    QCOMPARE(desk.tReceipt->text(), QString::number(g.buyIn));
    // Cancel is the answer set in advance for the OkCancel question that the pending prize raises
    // on Return.
    seams.dialogs.answer(MsgResult::Cancel);
    QTest::keyClick(desk.tReceipt, Qt::Key_Return);
    QCOMPARE(seams.dialogs.messages().size(), 1);
    QCOMPARE(seams.dialogs.messages().first().buttons, MsgButtons::OkCancel);
    // Answering Cancel leaves nothing loaded, so the desk has no row and no player name.
    QCOMPARE(desk.LoadedRow().rowId, 0);
    QVERIFY(desk.lPlayer->text().isEmpty());
    desk.cCancelReceipt->click();  // nothing loaded: nothing asked
    QCOMPARE(seams.dialogs.messages().size(), 1);

    // The prize is cancelled outside the desk, so the next look-up moves on to the add-on.
    QVERIFY(Cancel(g.prize).done());
    seams.dialogs.clear();
    // OK looks up the typed buy-in number again and loads the receipt that must go first, the
    // add-on, after showing why.
    desk.cOK->click();
    QCOMPARE(seams.dialogs.texts(), QStringList{QStringLiteral("You must cancel ADDON receipt first!")});
    QCOMPARE(desk.tReceipt->text(), QString::number(g.addon));
    QCOMPARE(desk.Label5->text(), QStringLiteral("Player Addon"));
    QCOMPARE(desk.lAmount->text(), QStringLiteral("$100"));

    seams.dialogs.clear();
    seams.dialogs.answer(MsgResult::No);
    desk.cCancelReceipt->click();
    // No is the default button, so an Enter on this question would not cancel.
    QCOMPARE(seams.dialogs.messages().first().defaultButton, MsgResult::No);
    QCOMPARE(TypeOf(c, g.addon), QStringLiteral("Player Addon"));
    // After No the add-on stays loaded, ready for a second try.
    QCOMPARE(desk.LoadedRow().receiptNo, g.addon);

    mMain::StaffName = QStringLiteral("Can Celler");
    // The drawer box is ticked and the staff name is set before confirming, so the slip and the
    // kick can be checked.
    desk.chkOpen->setChecked(true);
    seams.dialogs.answer(MsgResult::Yes);
    desk.cCancelReceipt->click();
    QCOMPARE(TypeOf(c, g.addon), QStringLiteral("Cancelled Receipt"));
    QCOMPARE(seams.receipt.jobs.size(), 1);
    QVERIFY(seams.receipt.texts().contains(QStringLiteral("CANCELLED RECEIPT")));
    QVERIFY(seams.receipt.texts().contains(QStringLiteral("Entry Cost: $100")));
    QVERIFY(seams.receipt.texts().contains(QStringLiteral("Cancelled By: Can Celler")));
    QCOMPARE(seams.drawer.kicks(), QStringList{QStringLiteral("Receipt")});
    // A done cancellation unloads the row and unticks the drawer box, but keeps the typed number
    // in the field.
    QCOMPARE(desk.LoadedRow().rowId, 0);
    QVERIFY(!desk.chkOpen->isChecked());
    QCOMPARE(desk.tReceipt->text(), QString::number(g.addon));

    // A bulk sale cannot be cancelled; behind the message the desk shows what it charged.
    Terms cents;
    // A price of 12.40 makes three rebuys 37.20, which checks the cents in the desk's amount.
    cents.rebuy = Money("12.40");
    SetTerms(c, g.tournamentId, cents);
    BulkRebuySale bulk;
    bulk.actor.level = AccessLevel(1);
    bulk.tournamentId = g.tournamentId;
    bulk.rebuys = 3;
    const qint64 bulkReceipt = SellBulkRebuy(bulk).value.slip.receiptNo;
    QString paid;
    // The amount is read at the moment the message shows, which proves the desk filled the amount
    // before refusing.
    seams.dialogs.onMessage([&](const ShownMessage &) { paid = desk.lAmount->text(); });
    seams.dialogs.clear();
    desk.tReceipt->setText(QString::number(bulkReceipt));
    desk.cOK->click();
    QCOMPARE(seams.dialogs.messages().size(), 1);
    QCOMPARE(paid, QStringLiteral("$37.20"));
    // The empty handler clears the callback, because it refers to desk and paid.
    seams.dialogs.onMessage({});

    // A seat's pop-up hands the receipt over; an unknown one is told once.
    seams.dialogs.clear();
    // A pop-up hands over receipt 99999, which no row carries.
    mMain::HandOverSelection = HandOver::receipt(99999);
    desk.ScreenActivated();
    // Activating twice shows the message only once, because the first activation consumes the
    // hand-over, as the empty selection confirms.
    desk.ScreenActivated();
    QCOMPARE(seams.dialogs.texts(), QStringList{QStringLiteral("Receipt not found!")});
    QVERIFY(mMain::HandOverSelection.isEmpty());
}

// The question before a refund shown for real: Enter answers No, so nothing is cancelled, printed
// or kicked.
void TestReceiptCancel::enterOnTheQuestionCancelsNothing()
{
    db::Connection c = m_database->connect();
    const PlayedGame g = PlayGame(c);
    // With the prize gone, loading the buy-in's add-on leads straight to the refund question.
    QVERIFY(Cancel(g.prize).done());  // the add-on's refund is next
    const desk_test::OutputSeams seams;
    fReceiptCancel desk;
    desk.ScreenActivated();
    desk.tReceipt->setText(QString::number(g.addon));
    desk.cOK->click();
    QCOMPARE(desk.LoadedRow().receiptNo, g.addon);
    desk.chkOpen->setChecked(true);
    // The receipt counter is read before the attempt, so the test can show no new receipt number
    // was drawn.
    const qint64 receipts = c.scalar(QStringLiteral("SELECT number FROM transactionnumber")).toLongLong();

    // The real message boxes are used here, not answered in advance, so the dialog's own default
    // button decides what Enter does.
    const RealMessageBoxes shownForReal;
    // Return is pressed on every modal box that opens, and the text of each box is recorded.
    const testsupport::KeyForEachModal enter(Qt::Key_Return);
    desk.cCancelReceipt->click();
    QCOMPARE(enter.boxTexts(), QStringList{QStringLiteral("Are you sure you want to cancel this receipt?")});
    QCOMPARE(TypeOf(c, g.addon), QStringLiteral("Player Addon"));
    // The counter is unchanged, so the No answer stopped the cancellation before a receipt number
    // was taken.
    QCOMPARE(c.scalar(QStringLiteral("SELECT number FROM transactionnumber")).toLongLong(), receipts);
    QVERIFY(seams.receipt.jobs.isEmpty());
    QVERIFY(seams.drawer.kicks().isEmpty());
}

QTEST_MAIN(TestReceiptCancel)
#include "tst_receiptcancel.moc"
