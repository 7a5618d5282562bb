// The prize list of a tournament on both engines: the pool from the journal, the grid's figures,
// the automatic split with its rounding and remainder, and the paid-place guards.
#include "support/testdb.h"

#include "database/configsettings.h"
#include "prizes/prizefixtures.h"
#include "prizes/prizepool.h"
#include "values/mMain.h"

#include <QTest>

using testsupport::TestDatabase;

namespace {

// Turns a literal such as "110" into a Currency through Currency::parse, the same path the data
// rows' strings take.
Currency money(const char *text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

// Parses each string in order, so the i-th place of a split gets the i-th percent.
QList<Currency> moneyList(const QStringList &texts)
{
    QList<Currency> list;
    for (const QString &t : texts)
        list << *Currency::parse(t);
    return list;
}

// Clears mMain's global state and builds a fresh database upgraded to the full schema, so no row
// or setting from an earlier test or data row reaches the next one.
std::unique_ptr<TestDatabase> startDatabase()
{
    mMain::ResetState();
    auto database = std::make_unique<TestDatabase>();
    testsupport::UpgradeToFullSchema(*database);
    return database;
}

qint64 addTournament(db::Connection &c, Currency guarantee, const QVariant &contribution)
{
    // 3 tables of 9 seats with 20 entries leave 27 - 20 = 7 seats, which poolFromJournal checks; a
    // null QVariant stands for no contribution, while a Currency in it is added to the pool.
    db::Row row;
    row.set(QStringLiteral("event_name"), QStringLiteral("Sunday Special"))
        .set(QStringLiteral("tables"), 3)
        .set(QStringLiteral("seats_per_table"), 9)
        .set(QStringLiteral("no_of_entries"), 20)
        .set(QStringLiteral("total_collected"), Currency::fromWhole(2200))
        .set(QStringLiteral("prize_guarantee"), guarantee)
        .set(QStringLiteral("prize_contribution"), contribution);
    return testsupport::Fixture(c).insert(QStringLiteral("tournament"), row);
}

void addJournalRow(db::Connection &c, qint64 tournamentId, const QString &type, Currency amount, Currency fees,
                   Currency fppFee)
{
    // Every row gets a zero other fee, so a row's net in these tests is its amount less its admin
    // fee, and less its fpp fee where the style deducts it.
    testsupport::Fixture(c).insert(QStringLiteral("transactions"), db::Row()
                                                 .set(QStringLiteral("tournament_id"), tournamentId)
                                                 .set(QStringLiteral("type"), type)
                                                 .set(QStringLiteral("amount"), amount)
                                                 .set(QStringLiteral("admin_fee"), fees)
                                                 .set(QStringLiteral("other_fee"), Currency())
                                                 .set(QStringLiteral("fpp_fee"), fppFee));
}

PrizeGame tournamentGame(qint64 id)
{
    // Only the tournament id and event name are filled in; the other members keep their defaults.
    PrizeGame game;
    game.tournamentId = id;
    game.eventName = QStringLiteral("Sunday Special");
    return game;
}

void payPlace(db::Connection &c, qint64 placeId)
{
    // Writing a player, a name and a transaction number onto the place marks it as given, which
    // the guards below refuse to clear or re-split.
    testsupport::Fixture(c).update(QStringLiteral("prizes"),
             db::Row().set(QStringLiteral("player_id"), 7).set(QStringLiteral("player_name"), QStringLiteral("Ann Lee"))
                      .set(QStringLiteral("transaction_no"), 1001),
             QStringLiteral("id = ?"), {placeId});
}

// A single table at 50 with entries seated, each paying 7 in fees and an fpp fee of 2.
qint64 addSingleTable(db::Connection &c, int entries)
{
    // With 4 entries each nets 50 - 7 = 43, so the pool is 4 x 43 = 172; on the OTHER style the
    // fpp fees of 4 x 2 = 8 round up to 10 and are deducted, giving 162.
    prize_test::SingleTableGame game;
    game.entries = entries;
    game.fppFee = Currency::fromWhole(2);
    return prize_test::AddSingleTableGame(c, game);
}

}  // namespace

class TestPrizePool : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Adds one row per database engine, so each test below runs once for each engine, crossed with
    // its own data rows.
    void initTestCase_data() { testsupport::AddEngineRows(); }

    void poolFromJournal_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("guarantee");
        QTest::addColumn<QVariant>("contribution");
        QTest::addColumn<QString>("fppFee");
        QTest::addColumn<QString>("pool");
        QTest::addColumn<QString>("shortfall");
        // Two receipts of 110 (fee 10), a rebuy of 55 (fee 5), an add-on of 50 (no fee), a
        // cancelled receipt and a counted "Rebuy" row of 165 (fees 15): net 450.
        QTest::newRow("plain") << "VELD" << "0" << QVariant() << "6" << "450" << "0";
        // The contribution of 50 comes on top of the net 450, giving 500 with nothing short.
        QTest::newRow("contribution") << "VELD" << "0" << QVariant::fromValue(Currency::fromWhole(50)) << "6" << "500"
                                      << "0";
        // A guarantee of 500 above the net 450 lifts the pool to 500 and leaves 500 - 450 = 50
        // short; at 250 in the next row the guarantee is below the net, so the pool stays 450 and
        // nothing is short.
        QTest::newRow("guarantee above") << "VELD" << "500" << QVariant() << "6" << "500" << "50";
        QTest::newRow("guarantee below") << "VELD" << "250" << QVariant() << "6" << "450" << "0";
        // On the OTHER style the fpp fees are deducted: the two counted receipts carry 6 each, 12
        // in all, which rounds up to 15, so 450 - 15 = 435; with 10 each the 20 is already a
        // multiple of five, giving 430. The VELD rows carry the same fees but keep 450.
        QTest::newRow("fpp rounds up to five") << "OTHER" << "0" << QVariant() << "6" << "435" << "0";
        QTest::newRow("fpp multiple of five") << "OTHER" << "0" << QVariant() << "10" << "430" << "0";
    }
    void poolFromJournal()
    {
        QFETCH(QString, style);
        QFETCH(QString, guarantee);
        QFETCH(QVariant, contribution);
        QFETCH(QString, fppFee);
        QFETCH(QString, pool);
        QFETCH(QString, shortfall);
        auto database = startDatabase();
        db::Connection c = database->connect();
        const qint64 id = addTournament(c, *Currency::parse(guarantee), contribution);
        const Currency fpp = *Currency::parse(fppFee);
        addJournalRow(c, id, QStringLiteral("Receipt"), money("110"), money("10"), fpp);
        addJournalRow(c, id, QStringLiteral("Receipt"), money("110"), money("10"), fpp);
        addJournalRow(c, id, QStringLiteral("Player Rebuy"), money("55"), money("5"), Currency());
        addJournalRow(c, id, QStringLiteral("Player Addon"), money("50"), Currency(), Currency());
        // A cancelled receipt adds nothing to the pool, and its fpp fee is not counted either, or
        // the fees would reach 18 and round to 20.
        addJournalRow(c, id, QStringLiteral("Cancelled"), money("110"), money("10"), fpp);
        addJournalRow(c, id, QStringLiteral("Rebuy"), money("165"), money("15"), Currency());
        // A receipt for the next tournament id, which must not reach this tournament's figures.
        addJournalRow(c, id + 1, QStringLiteral("Receipt"), money("110"), money("10"), fpp);

        const TournamentPool t = CalculateTournamentPool(c, id, style);
        QVERIFY(t.found);
        QCOMPARE(t.pool, *Currency::parse(pool));
        QCOMPARE(t.shortfall, *Currency::parse(shortfall));
        // The seats come from the tournament row, 27 less its 20 entries, whatever the journal
        // holds.
        QCOMPARE(t.seatsAvailable(), 7);
    }

    void emptyJournal()
    {
        auto database = startDatabase();
        db::Connection c = database->connect();
        // No journal rows: the net is zero, so the 500 guarantee becomes the whole pool and all of
        // it is shortfall.
        const qint64 id = addTournament(c, Currency::fromWhole(500), QVariant());
        const TournamentPool t = CalculateTournamentPool(c, id, QStringLiteral("OTHER"));
        QCOMPARE(t.netEntries, Currency());
        QCOMPARE(t.pool, Currency::fromWhole(500));
        QCOMPARE(t.shortfall, Currency::fromWhole(500));
        // An id with no tournament row gives found false, even with an empty style.
        QVERIFY(!CalculateTournamentPool(c, id + 9, QString()).found);
    }

    void split_data()
    {
        QTest::addColumn<QString>("pool");
        QTest::addColumn<QStringList>("percents");
        QTest::addColumn<int>("step");
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QStringList>("finalPercents");
        QTest::addColumn<QString>("balance");
        QTest::newRow("exact") << "200" << QStringList{"50", "30", "20"} << 0 << QStringList{"100", "60", "40"}
                               << QStringList{"50", "30", "20"} << "0";
        // 33.33% of 100 rounds to 33 twice and 33.34% to 33; the 1 left over goes to the last
        // place, whose percent grows by that 1% to 34.34 while the first two keep theirs.
        QTest::newRow("remainder to last") << "100" << QStringList{"33.33", "33.33", "33.34"} << 0
                                           << QStringList{"33", "33", "34"} << QStringList{"33.33", "33.33", "34.34"}
                                           << "0";
        // 35% of 10 is 3.5, which rounds up to 4; 4 + 4 + 3 = 11 is one over the pool, so the last
        // place gives back 1 and its percent drops by 10 to 20.
        QTest::newRow("negative remainder") << "10" << QStringList{"35", "35", "30"} << 0 << QStringList{"4", "4", "2"}
                                            << QStringList{"35", "35", "20"} << "0";
        // With a step of 100, 125 and 75 both become 100 and the last place ends at 50, so the
        // three sum to 250; the percents are then each amount's share of 250.
        QTest::newRow("nearest 100") << "250" << QStringList{"50", "30", "20"} << 100
                                     << QStringList{"100", "100", "50"} << QStringList{"40", "40", "20"} << "0";
        // These percents add to only 90: with a step of 10 the amounts 200, 150 and 100 stay as
        // they are and the 50 not placed is kept as the balance.
        QTest::newRow("nearest 10 keeps surplus") << "500" << QStringList{"40", "30", "20"} << 10
                                                  << QStringList{"200", "150", "100"} << QStringList{"40", "30", "20"}
                                                  << "50";
        // With step 0 the same 50 goes to the last place instead, 100 becoming 150 and its percent
        // 20 becoming 30.
        QTest::newRow("nearest 1 takes surplus") << "500" << QStringList{"40", "30", "20"} << 0
                                                 << QStringList{"200", "150", "150"} << QStringList{"40", "30", "30"}
                                                 << "0";
        // A negative pool splits into negative amounts with the percents unchanged.
        QTest::newRow("negative pool") << "-100" << QStringList{"50", "50"} << 0 << QStringList{"-50", "-50"}
                                       << QStringList{"50", "50"} << "0";
        // 2.5 rounds up to 3 for both places; the sum of 6 is 1 over, so the last place drops to 2
        // and its percent to 30.
        QTest::newRow("half rounds up") << "5" << QStringList{"50", "50"} << 0 << QStringList{"3", "2"}
                                        << QStringList{"50", "30"} << "0";
    }
    void split()
    {
        QFETCH(QString, pool);
        QFETCH(QStringList, percents);
        QFETCH(int, step);
        QFETCH(QStringList, amounts);
        QFETCH(QStringList, finalPercents);
        QFETCH(QString, balance);
        auto database = startDatabase();
        db::Connection c = database->connect();
        const qint64 id = addTournament(c, Currency(), QVariant());
        const PrizeGame game = tournamentGame(id);
        // Five empty places first, so finding only as many places as percents afterwards shows
        // that the split replaces the list rather than adding to it.
        QVERIFY(AddPrizePlaces({AccessLevel::Supervisor}, game, Currency(), 5).done());

        const Currency total = *Currency::parse(pool);
        QVERIFY(ApplyPrizeSplit({AccessLevel::Supervisor}, game, total, moneyList(percents), step).done());

        // The grid is built from the stored rows, so the figures checked are what the split saved.
        PrizeGrid grid{total, LoadPrizePlaces(c, game)};
        QCOMPARE(grid.places.size(), amounts.size());
        for (qsizetype i = 0; i < amounts.size(); ++i) {
            QCOMPARE(grid.places.at(i).place, i + 1);
            QCOMPARE(grid.places.at(i).amount, *Currency::parse(amounts.at(i)));
            QCOMPARE(grid.places.at(i).percent, *Currency::parse(finalPercents.at(i)));
            // No place that the split writes is paid.
            QVERIFY(!grid.places.at(i).isPaid());
        }
        // The balance is the pool less the amounts placed: zero in every row but the surplus of 50
        // that the step of 10 keeps.
        QCOMPARE(grid.balance(), *Currency::parse(balance));
    }

    void singleTablePool_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<int>("entries");
        QTest::addColumn<QString>("pool");
        // The VELD style does not deduct the fpp fees, so the pool is the receipts net of fees
        // alone.
        QTest::newRow("receipts net of fees") << "VELD" << 4 << "172";
        QTest::newRow("fpp fees of 8 deduct 10") << "OTHER" << 4 << "162";
        // With no entries nothing is collected, the pool is 0 and every seat is free.
        QTest::newRow("no receipts") << "OTHER" << 0 << "0";
    }
    void singleTablePool()
    {
        QFETCH(QString, style);
        QFETCH(int, entries);
        QFETCH(QString, pool);
        auto database = startDatabase();
        db::Connection c = database->connect();
        const qint64 id = addSingleTable(c, entries);
        const SingleTablePool t = CalculateSingleTablePool(c, id, style);
        QVERIFY(t.found);
        QCOMPARE(t.pool, *Currency::parse(pool));
        // The checks take the table to seat six: 4 entries leave 2 free.
        QCOMPARE(t.seatsAvailable(), 6 - entries);
        // Collected is the price times the entries, fees included: 4 x 50 = 200.
        QCOMPARE(t.totalCollected(), Currency::fromWhole(50 * entries));
    }

    void singleTableSplit_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<QString>("pool");
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("balance");
        // SingleTableSplit gives 50/30/20 for seven entries and 65/35 for six or none, so 200
        // splits into 100, 60 and 40, and 120 into 78 and 42.
        QTest::newRow("seven entries") << 7 << "200" << QStringList{"100", "60", "40"} << "0";
        QTest::newRow("six entries") << 6 << "120" << QStringList{"78", "42"} << "0";
        // 65% and 35% of 150 are 97.5 and 52.5, both rounding up to 98 and 53; with
        // Remainder::LeftShown the extra 1 is not taken from the last place, so the balance reads
        // -1.
        QTest::newRow("halves up, the balance left shown") << 6 << "150" << QStringList{"98", "53"} << "-1";
        QTest::newRow("no entries") << 0 << "100" << QStringList{"65", "35"} << "0";
    }
    void singleTableSplit()
    {
        QFETCH(int, entries);
        QFETCH(QString, pool);
        QFETCH(QStringList, amounts);
        QFETCH(QString, balance);
        auto database = startDatabase();
        db::Connection c = database->connect();
        // Tournament id 0 with the table's id makes this a single-table game; its places are
        // stored with tournament_id 0, which the count at the end relies on.
        const PrizeGame game{0, addSingleTable(c, 0), QStringLiteral("SIT-&-GO"), QStringLiteral("S1")};
        const Currency total = *Currency::parse(pool);
        const QList<Currency> percents = SingleTableSplit(entries);
        QVERIFY(ApplyPrizeSplit({AccessLevel::Supervisor}, game, total, percents, 0, Remainder::LeftShown).done());
        PrizeGrid grid{total, LoadPrizePlaces(c, game)};
        QCOMPARE(grid.places.size(), amounts.size());
        for (qsizetype i = 0; i < amounts.size(); ++i) {
            QCOMPARE(grid.places.at(i).amount, *Currency::parse(amounts.at(i)));
            // With LeftShown each place keeps the percent it was given; no remainder has moved
            // one.
            QCOMPARE(grid.places.at(i).percent, percents.at(i));
        }
        QCOMPARE(grid.balance(), *Currency::parse(balance));
        // The table's rows only: tournaments keep theirs.
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM prizes WHERE tournament_id = 0")).toLongLong(),
                 amounts.size());
    }

    void paidPlaceGuardsTheList()
    {
        auto database = startDatabase();
        db::Connection c = database->connect();
        const qint64 id = addTournament(c, Currency(), QVariant());
        const PrizeGame game = tournamentGame(id);
        const PrizeGame other = tournamentGame(id + 1);
        // Three places of 100, 60 and 40; the other game gets two empty places so that clearing it
        // can be told apart from clearing this one.
        QVERIFY(ApplyPrizeSplit({AccessLevel::Supervisor}, game, money("200"), moneyList({"50", "30", "20"}), 0).done());
        QVERIFY(AddPrizePlaces({AccessLevel::Supervisor}, other, Currency(), 2).done());
        // The second place is given to a player, which from here on blocks clearing or
        // re-splitting this game's list.
        payPlace(c, LoadPrizePlaces(c, game).at(1).id);

        QVERIFY(ClearPrizeList({AccessLevel::Supervisor}, game).refusedFor(PrizeListRefusal::PrizeGiven));
        const auto split = ApplyPrizeSplit({AccessLevel::Supervisor}, game, money("300"), moneyList({"100"}), 0);
        QVERIFY(split.refusedFor(PrizeListRefusal::PrizeGiven));
        // The refusal carries exactly one line of text, and the list keeps its three places.
        QCOMPARE(split.refusal.lines, QStringList{SplitRefusedText()});
        QCOMPARE(LoadPrizePlaces(c, game).size(), 3);

        // Adding places stays allowed; other games are untouched by a clear.
        QVERIFY(AddPrizePlaces({AccessLevel::Supervisor}, game, money("200"), 5).done());
        QList<PrizePlace> places = LoadPrizePlaces(c, game);
        QCOMPARE(places.size(), 5);
        QCOMPARE(places.at(4).place, 5);
        // New places come in empty even though a pool of 200 is passed.
        QCOMPARE(places.at(4).amount, Currency());
        QVERIFY(ClearPrizeList({AccessLevel::Supervisor}, other).done());
        QCOMPARE(LoadPrizePlaces(c, other).size(), 0);

        // Once the prize is cancelled the list clears again.
        testsupport::Fixture(c).update(QStringLiteral("prizes"), db::Row().set(QStringLiteral("player_id"), 0), QStringLiteral("id = ?"),
                 {places.at(1).id});
        // Only player_id was reset, yet the clear now goes through, so the name and transaction
        // number left on the row do not block it.
        QVERIFY(ClearPrizeList({AccessLevel::Supervisor}, game).done());
        QCOMPARE(LoadPrizePlaces(c, game).size(), 0);
    }

    void addingNeverRemoves()
    {
        auto database = startDatabase();
        db::Connection c = database->connect();
        const PrizeGame game = tournamentGame(addTournament(c, Currency(), QVariant()));
        QVERIFY(AddPrizePlaces({AccessLevel::Supervisor}, game, money("100"), 5).done());
        // Asking for 3 places after 5 leaves all five in place.
        QVERIFY(AddPrizePlaces({AccessLevel::Supervisor}, game, money("100"), 3).done());
        QCOMPARE(LoadPrizePlaces(c, game).size(), 5);
    }

    void gridSavesByRowId()
    {
        auto database = startDatabase();
        db::Connection c = database->connect();
        const PrizeGame game = tournamentGame(addTournament(c, Currency(), QVariant()));
        QVERIFY(AddPrizePlaces({AccessLevel::Supervisor}, game, money("200"), 2).done());
        PrizeGrid grid{money("200"), LoadPrizePlaces(c, game)};
        grid.places[0].amount = money("120");
        // Percents are recomputed from the amounts typed: 120 of 200 is 60%.
        grid.percentsFromAmounts();
        // Typing 100 into the second place is capped at the balance plus its own 0.
        QCOMPARE(grid.amountCap(1), money("80"));
        grid.places[1].amount = grid.amountCap(1);
        grid.places[1].place = 1;  // places may repeat
        grid.percentsFromAmounts();
        QCOMPARE(grid.places[0].percent, money("60"));
        QCOMPARE(grid.places[1].percent, money("40"));
        QCOMPARE(grid.balance(), Currency());
        QCOMPARE(grid.percentLeft(), Currency());

        // Another workstation adds a place meanwhile: the save touches only the rows it shows.
        QVERIFY(AddPrizePlaces({AccessLevel::Supervisor}, game, money("200"), 3).done());
        QVERIFY(SavePrizeGrid({{AccessLevel::Supervisor}, game, grid.places}).done());
        const QList<PrizePlace> saved = LoadPrizePlaces(c, game);
        // The save updated the two rows it held, by id, and left the third, added meanwhile, as it
        // was: place 3 with no amount.
        QCOMPARE(saved.size(), 3);
        QCOMPARE(saved.at(0).id, grid.places.at(0).id);
        QCOMPARE(saved.at(0).amount, money("120"));
        QCOMPARE(saved.at(1).amount, money("80"));
        // The repeated place number 1 is stored as typed.
        QCOMPARE(saved.at(1).place, 1);
        QCOMPARE(saved.at(2).place, 3);
        QCOMPARE(saved.at(2).amount, Currency());
    }

    // The grid is saved in one session: a place paid on another workstation since the grid read it
    // keeps its amount and is reported; a place shown as paid may still be edited; the prize
    // lists need level 2.
    void gridSaveLeavesPlacesPaidMeanwhile()
    {
        auto database = startDatabase();
        db::Connection c = database->connect();
        const PrizeGame game = tournamentGame(addTournament(c, Currency(), QVariant()));
        QVERIFY(ApplyPrizeSplit({AccessLevel::Supervisor}, game, money("300"), moneyList({"50", "30", "20"}), 0).done());
        // The first place is paid before the grid reads the places, so the grid holds it already
        // as paid.
        payPlace(c, LoadPrizePlaces(c, game).at(0).id);
        PrizeGrid grid{money("300"), LoadPrizePlaces(c, game)};
        payPlace(c, grid.places.at(1).id);  // paid after the grid read it
        // Every amount is set to 10, the paid places included.
        for (PrizePlace &place : grid.places)
            place.amount = money("10");

        // The cashier's save is refused as not allowed; the supervisor's save that follows is the
        // one checked.
        QVERIFY(SavePrizeGrid({{AccessLevel::Cashier}, game, grid.places}).refusedFor(PrizeListRefusal::NotAllowed));
        const auto saved = SavePrizeGrid({{AccessLevel::Supervisor}, game, grid.places});
        QVERIFY(saved.done());
        // The save reports a single value, 2, for the one place paid after the grid read it.
        QCOMPARE(saved.value, QList<qint64>{2});
        const QList<PrizePlace> stored = LoadPrizePlaces(c, game);
        QCOMPARE(stored.at(0).amount, money("10"));
        // That place keeps its split amount of 90, 30% of 300; the first, already shown as paid,
        // takes the 10, as does the third.
        QCOMPARE(stored.at(1).amount, money("90"));
        QCOMPARE(stored.at(2).amount, money("10"));
    }

    void percentOf_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("percent");
        // A zero total gives 0 rather than dividing by it.
        QTest::newRow("zero total") << "0" << "50" << "0";
        QTest::newRow("third") << "300" << "100" << "33.33";
        // 1 of 800 is 0.125%, which rounds half up to 0.13; for -1 it rounds to -0.12, towards the
        // larger value rather than away from zero.
        QTest::newRow("half up") << "800" << "1" << "0.13";
        QTest::newRow("negative half up") << "800" << "-1" << "-0.12";
        // -1 of 150 is -0.666...%, which rounds to -0.67: the single table's balance of -1 against
        // its pool of 150 in the split above.
        QTest::newRow("balance -1 of 150") << "150" << "-1" << "-0.67";
    }
    void percentOf()
    {
        QFETCH(QString, total);
        QFETCH(QString, amount);
        QFETCH(QString, percent);
        QCOMPARE(PercentOf(*Currency::parse(total), *Currency::parse(amount)), *Currency::parse(percent));
    }
};

QTEST_MAIN(TestPrizePool)
#include "tst_prizepool.moc"
