// Paying a place on both engines: the journal row, the player's totals, the place rows and the
// ledger; a place whose player is Null; a busted finisher; a single table; the repeat questions;
// and two workstations paying the same place at once, of which one wins.
#include "receipts/buyinfixtures.h"
#include "support/workers.h"

#include "books/banking.h"
#include "prizes/prizepayment.h"
#include "prizes/prizepool.h"

#include <QTest>
#include <QTextStream>

using namespace buyin_test;

namespace {

// Adds an open points place, with no player and transaction number 0, and returns its id.
qint64 addPointsPlace(db::Connection &c, qint64 tournamentId, qint64 place, qint64 points)
{
    return testsupport::Fixture(c).insert(QStringLiteral("points"), db::Row()
                                                  .set(QStringLiteral("tournament_id"), tournamentId)
                                                  .set(QStringLiteral("place"), place)
                                                  .set(QStringLiteral("points"), points)
                                                  .set(QStringLiteral("player_id"), 0)
                                                  .set(QStringLiteral("player_name"), QStringLiteral(""))
                                                  .set(QStringLiteral("transaction_no"), 0));
}

// A tournament with a paid-in player and a prize list of 100, 60 and 40.
struct Finisher {
    // The tournament the finisher bought into, with a prize pool already applied.
    qint64 tournamentId = 0;
    // Player number "1234", seated at table "2" in seat 7.
    qint64 playerId = 0;
    // The places as loaded after the split. Tests use at(0), at(1) and at(2) for the places paying
    // 100, 60 and 40.
    QList<PrizePlace> places;
};

Finisher seatFinisher(db::Connection &c)
{
    Finisher f;
    f.tournamentId = AddTournament(c);
    f.playerId = AddPlayer(c, QStringLiteral("1234"));
    // The table and seat are chosen, so payments can be checked to report table "2" and seat 7.
    BuyInSale sale = TournamentSale(f.tournamentId, f.playerId, QStringLiteral("1234"));
    sale.chosenTableId = TableId(c, f.tournamentId, QStringLiteral("2"));
    sale.chosenSeat = 7;
    // A failed sale stops the whole run, since every test here builds on this buy-in.
    if (!SellBuyIn(sale).done())
        qFatal("the buy-in was not sold");
    PrizeGame game;
    game.tournamentId = f.tournamentId;
    game.eventName = QStringLiteral("Sunday Special");
    // A pool of 200 split by shares 50, 30 and 20 gives places of 100, 60 and 40.
    ApplyPrizeSplit({AccessLevel::Supervisor}, game, Currency::fromWhole(200), {Currency::fromWhole(50), Currency::fromWhole(30),
                                                     Currency::fromWhole(20)}, 0);
    f.places = LoadPrizePlaces(c, game);
    return f;
}

// Builds a request to pay one place as staff 4 at access level 1. A pointsPlaceId of 0 pays no
// points.
PrizePayment payment(const Finisher &f, qint64 prizePlaceId, qint64 pointsPlaceId = 0)
{
    PrizePayment p;
    p.playerId = f.playerId;
    p.playerName = QStringLiteral("Ann Lee");
    p.playerNumber = QStringLiteral("1234");
    p.tournamentId = f.tournamentId;
    p.prizePlaceId = prizePlaceId;
    p.pointsPlaceId = pointsPlaceId;
    p.actor.staffId = 4;
    p.actor.staffName = QStringLiteral("Cash Ier");
    p.actor.level = AccessLevel(1);
    return p;
}

// Registers the "pay" task that worker processes run in twoWorkstationsOneWins. The arguments are
// the player, tournament and prize place ids. It prints "paid" or "refused" and returns 0 either
// way, so the parent learns the outcome only from the output. Being a namespace-scope initializer,
// it runs before main.
const bool payTaskAdded = testsupport::AddWorkerTask(QStringLiteral("pay"), [](const QStringList &a) {
    PrizePayment p;
    p.playerId = a.at(0).toLongLong();
    p.tournamentId = a.at(1).toLongLong();
    p.prizePlaceId = a.at(2).toLongLong();
    p.playerName = QStringLiteral("Ann Lee");
    p.actor.level = AccessLevel(1);
    const auto outcome = PayPrize(p);
    QTextStream(stdout) << (outcome.done() ? "paid" : "refused") << Qt::endl;
    return 0;
});

}  // namespace

class TestPrizePayment : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }

    void paysPrizeAndPoints()
    {
        auto database = StartWithBuyIns();
        db::Connection c = database->connect();
        const Finisher f = seatFinisher(c);
        // Points at the same place 2 as the prize paid below.
        const qint64 pointsId = addPointsPlace(c, f.tournamentId, 2, 40);
        const auto outcome = PayPrize(payment(f, f.places.at(1).id, pointsId));
        QVERIFY(outcome.done());
        const PaidPrize &paid = outcome.value;
        QCOMPARE(paid.amount, Currency::fromWhole(60));
        QCOMPARE(paid.points, 40);
        QCOMPARE(paid.place, 2);
        // Seat and table come from the buy-in's chosen seat.
        QCOMPARE(paid.seatNo, 7);
        QCOMPARE(paid.tableName, QStringLiteral("2"));

        {
        db::Query row = c.select(QStringLiteral("SELECT * FROM transactions WHERE type = ?"), {QStringLiteral("Prize")});
        QVERIFY(row.next());
        // The journal row carries the receipt number returned with the payment.
        QCOMPARE(row.integer(QStringLiteral("transaction_no")), paid.receiptNo);
        QCOMPARE(row.money(QStringLiteral("amount")), Currency::fromWhole(60));
        QCOMPARE(row.integer(QStringLiteral("points")), 40);
        QCOMPARE(row.integer(QStringLiteral("table_id")), TableId(c, f.tournamentId, QStringLiteral("2")));
        QCOMPARE(row.integer(QStringLiteral("seat")), 7);
        QCOMPARE(row.text(QStringLiteral("description")), QStringLiteral("Player Cash Prize"));
        QCOMPARE(row.integer(QStringLiteral("pointstype")), 2);
        QVERIFY(!row.next());
        }

        // Both place rows are stamped with that receipt number, which marks them paid.
        QCOMPARE(Count(c, QStringLiteral("SELECT transaction_no FROM prizes WHERE id = ?"), {f.places.at(1).id}),
                 paid.receiptNo);
        QCOMPARE(Count(c, QStringLiteral("SELECT transaction_no FROM points WHERE id = ?"), {pointsId}), paid.receiptNo);
        db::Query player = c.select(QStringLiteral("SELECT * FROM players WHERE id = ?"), {f.playerId});
        QVERIFY(player.next());
        QCOMPARE(player.money(QStringLiteral("total_prizes_to_date")), Currency::fromWhole(60));
        QCOMPARE(player.money(QStringLiteral("last_prize_amount")), Currency::fromWhole(60));
        QCOMPARE(player.integer(QStringLiteral("last_prize_tournament_id")), f.tournamentId);
        // The 40 paid points are added to the 25 the player held before.
        QCOMPARE(player.integer(QStringLiteral("points")), 25 + 40);
        QVERIFY(!player.next());
        // The buy-in credited 110 and the prize debited 60.
        QCOMPARE(Count(c, QStringLiteral("SELECT SUM(debit) FROM banking")), Currency::fromWhole(60).ticks());

        // Paying the same place again is refused; the repeat question is asked for another place.
        QVERIFY(PayPrize(payment(f, f.places.at(1).id)).refusedFor(PrizePaymentRefusal::AlreadyPaid));
        // After he holds place 2, paying him place 3 raises exactly one repeat question.
        QCOMPARE(PriorAwardQuestions(c, payment(f, f.places.at(2).id)).size(), 1);
    }

    void bustedFinisherIsPaid()
    {
        auto database = StartWithBuyIns();
        db::Connection c = database->connect();
        const Finisher f = seatFinisher(c);
        const qint64 tableId = TableId(c, f.tournamentId, QStringLiteral("2"));
        // The buy-in's receipt number, which freeing the seat needs.
        const qint64 receipt = Count(c, QStringLiteral("SELECT transaction_no FROM transactions WHERE type = ?"),
                                     {QStringLiteral("Receipt")});
        // The player is busted out of seat 7 before he is paid.
        QVERIFY(testsupport::InWriteSession([&](WriteSession &session) { return FreeSeat(session, tableId, 7, f.playerId, receipt, SeatRelease::Bust); }));
        const auto outcome = PayPrize(payment(f, f.places.at(2).id));
        QVERIFY(outcome.done());
        // The payment still reports the table and seat he had, although the seat is now free.
        QCOMPARE(outcome.value.tableId, tableId);
        QCOMPARE(outcome.value.seatNo, 7);
        QCOMPARE(outcome.value.amount, Currency::fromWhole(40));
    }

    // A player seated at two tables is paid at the first of them by id, whatever their order on
    // the chart: the results import finds the same seat.
    void playerAtTwoTablesIsPaidAtTheFirst()
    {
        auto database = StartWithBuyIns();
        db::Connection c = database->connect();
        const Finisher f = seatFinisher(c);
        const qint64 first = TableId(c, f.tournamentId, QStringLiteral("1"));
        {
            db::FixtureWrites fixture;
            // The player is also seated at table "1", seat 3. Table "1" gets sort 9 and table "2"
            // sort 1, so the chart lists table "2" first.
            c.exec(QStringLiteral("UPDATE tables SET seat_3_pid = ?, sort = 9 WHERE id = ?"), {f.playerId, first});
            c.exec(QStringLiteral("UPDATE tables SET sort = 1 WHERE id = ?"),
                   {TableId(c, f.tournamentId, QStringLiteral("2"))});
        }
        const auto outcome = PayPrize(payment(f, f.places.at(0).id));
        QVERIFY(outcome.done());
        // The payment takes the table with the lower id, not the first on the chart.
        QCOMPARE(outcome.value.tableId, first);
        QCOMPARE(outcome.value.seatNo, 3);
    }

    // Rows written by other systems may leave a place's player Null: such a place is open.
    void placeWithNullPlayerIsOpen()
    {
        auto database = StartWithBuyIns();
        db::Connection c = database->connect();
        const Finisher f = seatFinisher(c);
        const qint64 prizeId = f.places.at(0).id;
        const qint64 pointsId = addPointsPlace(c, f.tournamentId, 1, 30);
        // Both rows get a Null player, which addPointsPlace and the split never write.
        testsupport::Fixture(c).exec(QStringLiteral("UPDATE prizes SET player_id = NULL WHERE id = ?"), {prizeId});
        testsupport::Fixture(c).exec(QStringLiteral("UPDATE points SET player_id = NULL WHERE id = ?"), {pointsId});
        const auto outcome = PayPrize(payment(f, prizeId, pointsId));
        QVERIFY(outcome.done());
        QCOMPARE(outcome.value.amount, Currency::fromWhole(100));
        QCOMPARE(outcome.value.points, 30);
        // Paying writes the player into both rows, so they are no longer open.
        QCOMPARE(Count(c, QStringLiteral("SELECT player_id FROM prizes WHERE id = ?"), {prizeId}), f.playerId);
        QCOMPARE(Count(c, QStringLiteral("SELECT player_id FROM points WHERE id = ?"), {pointsId}), f.playerId);
        // Once stamped, the same place is refused as already paid.
        QVERIFY(PayPrize(payment(f, prizeId)).refusedFor(PrizePaymentRefusal::AlreadyPaid));
    }

    void singleTablePrize()
    {
        auto database = StartWithBuyIns();
        db::Connection c = database->connect();
        const qint64 tableId = AddSingleTable(c);
        const qint64 playerId = AddPlayer(c, QStringLiteral("77"));
        QVERIFY(SellBuyIn(SingleTableSale(tableId, playerId, QStringLiteral("77"))).done());
        PrizeGame game;
        game.singleTableId = tableId;
        game.tableName = QStringLiteral("S1");
        // One place taking the whole share of a pool of 100.
        QVERIFY(ApplyPrizeSplit({AccessLevel::Supervisor}, game, Currency::fromWhole(100), {Currency::fromWhole(100)}, 0).done());
        PrizePayment p;
        p.playerId = playerId;
        p.playerName = QStringLiteral("Ann Lee");
        p.singleTableId = tableId;
        p.actor.level = AccessLevel(1);
        // With no tournamentId, only the single table identifies the game.
        p.prizePlaceId = LoadPrizePlaces(c, game).at(0).id;
        const auto outcome = PayPrize(p);
        QVERIFY(outcome.done());
        QVERIFY(outcome.value.slipWanted);
        db::Query row = c.select(QStringLiteral("SELECT * FROM transactions WHERE type = ?"), {QStringLiteral("Prize")});
        QVERIFY(row.next());
        // A single-table prize has no tournament, so tournament_id is 0. The event and venue are
        // both "SIT-&-GO", and table_id is the single table.
        QCOMPARE(row.integer(QStringLiteral("tournament_id")), 0);
        QCOMPARE(row.text(QStringLiteral("event_name")), QStringLiteral("SIT-&-GO"));
        QCOMPARE(row.text(QStringLiteral("venue_name")), QStringLiteral("SIT-&-GO"));
        QCOMPARE(row.integer(QStringLiteral("table_id")), tableId);
        // The player's last-prize tournament stays 0, because no tournament was paid.
        QCOMPARE(Count(c, QStringLiteral("SELECT last_prize_tournament_id FROM players WHERE id = ?"), {playerId}), 0);
    }

    void twoWorkstationsOneWins()
    {
        auto database = StartWithBuyIns();
        db::Connection c = database->connect();
        const Finisher f = seatFinisher(c);
        const QStringList task{QStringLiteral("pay"), QString::number(f.playerId), QString::number(f.tournamentId),
                               QString::number(f.places.at(0).id)};
        // Two separate processes pay the same place of the same tournament at once, each with its
        // own connection.
        const auto runs = testsupport::RunWorkers(
            {testsupport::WorkerArguments(database->settings(), task),
             testsupport::WorkerArguments(database->settings(), task)},
            120);
        int paid = 0;
        for (const auto &run : runs)
            paid += run.output.count(QStringLiteral("paid"));
        // Exactly one workstation wins, and exactly one Prize transaction is written.
        QCOMPARE(paid, 1);
        QCOMPARE(Count(c, QStringLiteral("SELECT COUNT(*) FROM transactions WHERE type = ?"), {QStringLiteral("Prize")}),
                 1);
    }
};

KIVOR_TEST_MAIN_WITH_WORKERS(TestPrizePayment)
#include "tst_prizepayment.moc"
