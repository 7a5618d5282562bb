#include "receipts/rebuyfixtures.h"
#include "support/workers.h"

#include "database/configsettings.h"
#include "database/writeoperation.h"
#include "formkit/dialogs.h"

#include <QSet>
#include <QTest>

using namespace rebuy_test;

namespace {

// What the desk does on Pay before the sale, answering every question OK, then the sale.
BuyInResult PayAsDesk(BuyInSale sale, QString *stopped = nullptr)
{
    db::Connection c;
    if (const QString seats = CheckBuyInSeats(c, sale); !seats.isEmpty()) {
        if (stopped)
            *stopped = seats;
        return BuyInResult::refused(BuyInRefusal::LastSeatSold, {seats});
    }
    const QStringList findings = EntryFindings(c, sale);
    if (!findings.isEmpty() && !sale.duplicatesAllowed) {
        if (stopped)
            *stopped = findings.first();
        return BuyInResult::refused(BuyInRefusal::AlreadyEntered, {findings.first()});
    }
    return SellBuyIn(sale);
}

// The players who hold a buy-in before the workstations start; their rebuys and add-ons race for
// the last one allowed.
constexpr int RebuyingPlayers = 10;

// One workstation of the reliability test: sells count tournament entries to players drawn from
// the register and count single-table entries, as the desk does, and between them a rebuy or an
// add-on to one of the rebuying players; says what it sold.
int sellAsWorkstation(const QStringList &arguments)
{
    const qint64 tournamentId = arguments.value(0).toLongLong();
    const int count = arguments.value(1).toInt();
    DialogScript script;  // a question would be counted
    mMain::AccessLevel = 1;
    QList<qint64> players, singles;
    {
        db::Connection c;
        db::Query q = c.select(QStringLiteral("SELECT id, player_number FROM players ORDER BY id"));
        while (q.next())
            players << q.integer(QStringLiteral("id"));
        db::Query s = c.select(QStringLiteral("SELECT id FROM tables WHERE single = ? ORDER BY id"), {true});
        while (s.next())
            singles << s.integer(QStringLiteral("id"));
    }
    int sold = 0, refused = 0, failed = 0, rebuys = 0;
    for (int i = 0; i < 2 * count; ++i) {
        const qint64 rebuying = players.at(mMain::Random().bounded(RebuyingPlayers));
        const RebuyResult rebuy = SellRebuy(Sale(i % 2 == 0 ? RebuyKind::Rebuy : RebuyKind::Addon, tournamentId, rebuying,
                                                 QString::number(rebuying + 1000)));
        if (rebuy.done())
            ++rebuys;
        else if (rebuy.status != WriteStatus::Refused)
            ++failed;
        const qint64 player = players.at(mMain::Random().bounded(players.size()));
        const QString number = QString::number(player + 1000);
        BuyInSale sale = i % 2 == 0 ? TournamentSale(tournamentId, player, number)
                                    : SingleTableSale(singles.at(mMain::Random().bounded(singles.size())), player,
                                                      number, Currency::fromWhole(50));
        sale.playerName = QStringLiteral("P ") + number;
        sale.duplicatesAllowed = sale.isSingleTableSale();
        const BuyInResult result = PayAsDesk(sale);
        if (result.done())
            ++sold;
        else if (result.status == WriteStatus::Refused)
            ++refused;
        else
            ++failed;
    }
    std::printf("sold=%d refused=%d failed=%d messages=%d rebuys=%d\n", sold, refused, failed,
                static_cast<int>(script.messages().size()), rebuys);
    return 0;
}

const bool workstationTask = testsupport::AddWorkerTask(QStringLiteral("buyins"), sellAsWorkstation);

}  // namespace

class TestBuyInSale : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init() { m_database = StartWithBuyIns(); }
    void cleanup()
    {
        m_database.reset();
        mMain::ResetState();
    }

    void fppOfASale_data();
    void fppOfASale();
    void tournamentSaleWritesEveryRow();
    void pointsPayment();
    void pointsNoLongerEnough();
    void freeEntry();
    void singleTableSale();
    void automaticChoiceTakesTheLeastUsedTables();
    void reservedAndTakenSeatsAreNeverChosen();
    void staleCountsOfAFullSingleTable();
    void pickedSeat_data();
    void pickedSeat();
    void qualifier();
    void eventClosedMeanwhile();
    void seatChecks_data();
    void seatChecks();
    void entryFindings_data();
    void entryFindings();
    void entryWrittenMeanwhile();
    void refusedSaleTakesNoNumber();
    void sixWorkstationsSellAtOnce();

private:
    std::unique_ptr<testsupport::TestDatabase> m_database;
};

void TestBuyInSale::fppOfASale_data()
{
    QTest::addColumn<bool>("withPoints");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("value");
    QTest::addColumn<qint64>("points");
    QTest::addColumn<QString>("fee");
    QTest::newRow("45 earns 4, half to even") << false << "45" << "0.5" << qint64(4) << "2";
    QTest::newRow("55 earns 6") << false << "55" << "0.5" << qint64(6) << "3";
    QTest::newRow("65 earns 6") << false << "65" << "0.5" << qint64(6) << "3";
    QTest::newRow("nothing earned on 0") << false << "0" << "0.5" << qint64(0) << "0";
    QTest::newRow("55 paid with 110 points") << true << "55" << "0.5" << qint64(-110) << "0";
    QTest::newRow("no point value pays nothing") << true << "55" << "0" << qint64(0) << "0";
}

void TestBuyInSale::fppOfASale()
{
    QFETCH(bool, withPoints);
    QFETCH(QString, entry);
    QFETCH(QString, value);
    QFETCH(qint64, points);
    QFETCH(QString, fee);
    BuyInSale sale;
    sale.useFpp = true;
    sale.fppPercent = Currency::fromWhole(10);
    sale.fppValue = *Currency::parse(value);
    sale.entryCost = *Currency::parse(entry);
    sale.payWithPoints = withPoints;
    const FppOutcome outcome = ComputeFpp(sale);
    QCOMPARE(outcome.points, points);
    QCOMPARE(outcome.fee, *Currency::parse(fee));
}

void TestBuyInSale::tournamentSaleWritesEveryRow()
{
    db::Connection c = m_database->connect();
    NewTournament t;
    t.tables = {QStringLiteral("7")};
    const qint64 tournament = AddTournament(c, t);
    const qint64 player = AddPlayer(c, QStringLiteral("4711"), QStringLiteral("Ann"), QStringLiteral("Lee"), 20);
    const qint64 qualifier = AddQualifier(c, tournament, player, QStringLiteral("Ann"), QStringLiteral("Lee"));
    testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE transactionnumber SET number = 99"));
    mMain::UseFpp = true;
    mMain::FppPercent = Currency::fromWhole(10);
    mMain::FppValue = Money("0.5");
    const WallClockOverride clock(QDateTime(QDate(2026, 3, 5), QTime(19, 10, 30)));
    BuyInSale sale = TournamentSale(tournament, player, QStringLiteral("4711"));
    sale.qualifierId = qualifier;
    sale.paymentType = QStringLiteral("Satellite");

    const BuyInResult result = SellBuyIn(sale);
    QVERIFY2(result.done(), qPrintable(result.refusal.lines.join(u'\n') + result.failure));
    const SoldBuyIn &sold = result.value;
    QCOMPARE(sold.receiptNo, 100);
    QCOMPARE(sold.tableName, QStringLiteral("7"));
    QVERIFY(sold.seatNo >= 1 && sold.seatNo <= 9);
    QCOMPARE(sold.rowAdminFee, Currency::fromWhole(10));
    QCOMPARE(sold.fppBalance, 31);  // 20 + 11 points earned on 110
    QVERIFY(sold.slipWanted);

    const std::optional<TableRow> table = ReadTable(c, sold.tableId);
    const SeatSlot &slot = table->seat(sold.seatNo);
    QCOMPARE(slot.playerId, player);
    QCOMPARE(slot.playerName, QStringLiteral("Ann Lee"));
    QCOMPARE(slot.receiptNumber, 100);
    QCOMPARE(slot.playerNumber, QStringLiteral("4711"));
    QCOMPARE(table->noSeated, 1);
    QCOMPARE(table->seatsUsed(), 1);

    db::Query p = c.select(QStringLiteral("SELECT * FROM players WHERE id = ?"), {player});
    QVERIFY(p.next());
    QCOMPARE(p.date(QStringLiteral("last_tournament_play_date")), QDate(2026, 3, 5));
    QCOMPARE(p.integer(QStringLiteral("last_tournament_id")), tournament);
    QCOMPARE(p.money(QStringLiteral("last_tournament_buyin")), Currency::fromWhole(110));
    QCOMPARE(p.number(QStringLiteral("points")), 25.0);
    QCOMPARE(p.money(QStringLiteral("total_buyin_to_date")), Currency::fromWhole(110));
    QCOMPARE(p.integer(QStringLiteral("fpp_points")), 31);

    db::Query tr = c.select(QStringLiteral("SELECT total_collected, no_of_entries FROM tournament WHERE id = ?"), {tournament});
    QVERIFY(tr.next());
    QCOMPARE(tr.money(QStringLiteral("total_collected")), Currency::fromWhole(110));
    QCOMPARE(tr.integer(QStringLiteral("no_of_entries")), 1);

    db::Query j = c.select(QStringLiteral("SELECT * FROM transactions"));
    QVERIFY(j.next());
    QCOMPARE(j.integer(QStringLiteral("transaction_no")), 100);
    QCOMPARE(j.text(QStringLiteral("event_name")), QStringLiteral("Sunday Special"));
    QCOMPARE(j.integer(QStringLiteral("tournament_id")), tournament);
    QCOMPARE(j.date(QStringLiteral("event_date")), t.date);
    QCOMPARE(j.time(QStringLiteral("event_time")), QTime(19, 30));
    QCOMPARE(j.money(QStringLiteral("admin_fee")), Currency::fromWhole(10));
    QCOMPARE(j.money(QStringLiteral("other_fee")), Currency());
    QCOMPARE(j.integer(QStringLiteral("pointstype")), 2);
    QCOMPARE(j.integer(QStringLiteral("venue_id")), 0);
    QCOMPARE(j.text(QStringLiteral("venue_name")), QStringLiteral("The Card Room"));
    QCOMPARE(j.integer(QStringLiteral("table_id")), sold.tableId);
    QCOMPARE(j.text(QStringLiteral("table_name")), QStringLiteral("7"));
    QCOMPARE(j.integer(QStringLiteral("seat")), sold.seatNo);
    QCOMPARE(j.integer(QStringLiteral("player_id")), player);
    QCOMPARE(j.text(QStringLiteral("player_name")), QStringLiteral("Ann Lee"));
    QCOMPARE(j.number(QStringLiteral("player_number")), 4711.0);
    QCOMPARE(j.integer(QStringLiteral("staff_id")), 4);
    QCOMPARE(j.text(QStringLiteral("staff_name")), QStringLiteral("Cash Ier"));
    QCOMPARE(j.money(QStringLiteral("amount")), Currency::fromWhole(110));
    QCOMPARE(j.text(QStringLiteral("type")), QStringLiteral("Receipt"));
    QCOMPARE(j.text(QStringLiteral("description")), QStringLiteral("Player Cash Receipt"));
    QCOMPARE(j.date(QStringLiteral("date")), QDate(2026, 3, 5));
    QCOMPARE(j.time(QStringLiteral("time")), QTime(19, 10, 30));
    QCOMPARE(j.number(QStringLiteral("points")), 25.0);  // the tournament's, as credited to the player
    QCOMPARE(j.integer(QStringLiteral("fpp_points")), 11);
    QCOMPARE(j.money(QStringLiteral("fpp_fee")), Money("5.5"));
    QCOMPARE(j.money(QStringLiteral("freeroll_used")), Currency::fromWhole(31));
    QCOMPARE(j.integer(QStringLiteral("qualifier_id")), qualifier);
    QCOMPARE(j.text(QStringLiteral("payment_type")), QStringLiteral("Satellite"));
    QVERIFY(!j.next());

    QCOMPARE(Count(c, QStringLiteral("SELECT number FROM transactionnumber")), 100);
    QCOMPARE(c.scalar(QStringLiteral("SELECT used FROM qualifiers WHERE id = ?"), {qualifier}).toBool(), true);
    db::Query b = c.select(QStringLiteral("SELECT credit, debit FROM banking"));
    QVERIFY(b.next());
    QCOMPARE(b.money(QStringLiteral("credit")), Currency::fromWhole(110));
}

void TestBuyInSale::pointsPayment()
{
    db::Connection c = m_database->connect();
    NewTournament t;
    t.buyIn = Currency::fromWhole(55);
    const qint64 tournament = AddTournament(c, t);
    const qint64 player = AddPlayer(c, QStringLiteral("12"), QStringLiteral("Ann"), QStringLiteral("Lee"), 150);
    mMain::UseFpp = true;
    mMain::FppPercent = Currency::fromWhole(10);
    mMain::FppValue = Money("0.5");
    BuyInSale sale = TournamentSale(tournament, player, QStringLiteral("12"), Currency::fromWhole(55));
    sale.payWithPoints = true;

    const BuyInResult result = SellBuyIn(sale);
    QVERIFY(result.done());
    QCOMPARE(result.value.fppPointsPaid, 110);
    QCOMPARE(result.value.fppBalance, 40);
    QCOMPARE(result.value.rowAdminFee, Currency());
    db::Query j = c.select(QStringLiteral("SELECT amount, fpp_points, fpp_fee, admin_fee, other_fee FROM transactions"));
    QVERIFY(j.next());
    QCOMPARE(j.money(QStringLiteral("amount")), Currency());
    QCOMPARE(j.integer(QStringLiteral("fpp_points")), -110);
    QCOMPARE(j.money(QStringLiteral("fpp_fee")), Currency());
    QCOMPARE(j.money(QStringLiteral("admin_fee")), Currency());
    QCOMPARE(j.money(QStringLiteral("other_fee")), Currency());
    QCOMPARE(Count(c, QStringLiteral("SELECT fpp_points FROM players WHERE id = ?"), {player}), 40);
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM banking")), 0);
    db::Query tr = c.select(QStringLiteral("SELECT total_collected, no_of_entries FROM tournament"));
    QVERIFY(tr.next());
    QCOMPARE(tr.money(QStringLiteral("total_collected")), Currency());
    QCOMPARE(tr.integer(QStringLiteral("no_of_entries")), 1);
}

void TestBuyInSale::pointsNoLongerEnough()
{
    db::Connection c = m_database->connect();
    const qint64 tournament = AddTournament(c);
    const qint64 player = AddPlayer(c, QStringLiteral("12"), QStringLiteral("Ann"), QStringLiteral("Lee"), 219);
    mMain::FppValue = Money("0.5");
    BuyInSale sale = TournamentSale(tournament, player, QStringLiteral("12"));
    sale.payWithPoints = true;  // 110 at 0.5 a point needs 220

    const BuyInResult result = SellBuyIn(sale);
    QVERIFY(result.refusedFor(BuyInRefusal::PointsShort));
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions")), 0);
    QCOMPARE(Count(c, QStringLiteral("SELECT fpp_points FROM players")), 219);
    QCOMPARE(Count(c, QStringLiteral("SELECT sum(no_seated) FROM tables")), 0);
}

void TestBuyInSale::freeEntry()
{
    db::Connection c = m_database->connect();
    NewTournament t;
    t.buyIn = Currency();
    const qint64 tournament = AddTournament(c, t);
    const qint64 player = AddPlayer(c, QStringLiteral("12"));
    mMain::UseFpp = true;
    mMain::FppPercent = Currency::fromWhole(10);
    mMain::FppValue = Money("0.5");

    QVERIFY(SellBuyIn(TournamentSale(tournament, player, QStringLiteral("12"), Currency())).done());
    db::Query j = c.select(QStringLiteral("SELECT admin_fee, other_fee, fpp_points FROM transactions"));
    QVERIFY(j.next());
    QCOMPARE(j.money(QStringLiteral("admin_fee")), Currency());
    QCOMPARE(j.money(QStringLiteral("other_fee")), Currency());
    QCOMPARE(j.integer(QStringLiteral("fpp_points")), 0);
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM banking")), 0);
}

void TestBuyInSale::singleTableSale()
{
    db::Connection c = m_database->connect();
    const qint64 tournament = AddTournament(c);
    NewSingleTable s;
    s.date = QDate(2026, 3, 5);
    const qint64 table = AddSingleTable(c, s);
    const qint64 player = AddPlayer(c, QStringLiteral("12"));
    const WallClockOverride clock(QDateTime(QDate(2026, 3, 5), QTime(21, 0)));
    BuyInSale sale = SingleTableSale(table, player, QStringLiteral("12"));
    sale.tournamentId = tournament;  // the desk's last tournament plays no part

    const BuyInResult result = SellBuyIn(sale);
    QVERIFY(result.done());
    QVERIFY(result.value.singleSale);
    QCOMPARE(result.value.tableName, QStringLiteral("S1"));
    db::Query j = c.select(QStringLiteral("SELECT * FROM transactions"));
    QVERIFY(j.next());
    QCOMPARE(j.integer(QStringLiteral("tournament_id")), 0);
    QCOMPARE(j.text(QStringLiteral("event_name")), QStringLiteral("SIT-&-GO"));
    QCOMPARE(j.date(QStringLiteral("event_date")), QDate(2026, 3, 5));
    QCOMPARE(j.time(QStringLiteral("event_time")), QTime(20, 0));
    QCOMPARE(j.money(QStringLiteral("admin_fee")), Currency::fromWhole(5));
    QCOMPARE(j.money(QStringLiteral("other_fee")), Currency::fromWhole(2));
    QVERIFY(j.isNull(QStringLiteral("pointstype")));
    QCOMPARE(j.integer(QStringLiteral("table_id")), table);
    db::Query p = c.select(QStringLiteral("SELECT * FROM players WHERE id = ?"), {player});
    QVERIFY(p.next());
    QCOMPARE(p.date(QStringLiteral("last_single_play_date")), QDate(2026, 3, 5));
    QCOMPARE(p.integer(QStringLiteral("last_single_id")), table);
    QCOMPARE(p.money(QStringLiteral("last_single_buyin")), Currency::fromWhole(50));
    QVERIFY(p.isNull(QStringLiteral("last_tournament_id")));
    QCOMPARE(p.number(QStringLiteral("points")), 0.0);
    db::Query tr = c.select(QStringLiteral("SELECT total_collected, no_of_entries FROM tournament"));
    QVERIFY(tr.next());
    QCOMPARE(tr.integer(QStringLiteral("no_of_entries")), 0);
    const std::optional<TableRow> row = ReadTable(c, table);
    QCOMPARE(row->noSeated, 1);
    QVERIFY(!row->noSeatsUsed.has_value());  // a single table leaves its count empty
}

void TestBuyInSale::automaticChoiceTakesTheLeastUsedTables()
{
    db::Connection c = m_database->connect();
    NewTournament t;
    t.seatsPerTable = 6;
    t.duplicate = true;
    t.tables = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    const qint64 tournament = AddTournament(c, t);
    const qint64 seated = AddPlayer(c, QStringLiteral("2"));
    // Used seats 2, 2 and 3.
    const QList<QPair<QString, int>> used{{QStringLiteral("A"), 2}, {QStringLiteral("B"), 2}, {QStringLiteral("C"), 3}};
    for (const auto &[name, seats] : used)
        for (int seat = 1; seat <= seats; ++seat)
            QVERIFY(testsupport::InWriteSession([&](WriteSession &session) { return TakeSeat(session, TableId(c, tournament, name), seat, {seated, QStringLiteral("X"), 0, QStringLiteral("2")}); }));
    const qint64 player = AddPlayer(c, QStringLiteral("12"));

    QHash<QString, int> chosen;
    for (quint32 seed = 1; seed <= 40; ++seed) {
        mMain::SeedRandom(seed);
        const BuyInResult result = SellBuyIn(TournamentSale(tournament, player, QStringLiteral("12")));
        QVERIFY(result.done());
        ++chosen[result.value.tableName];
        QVERIFY(result.value.seatNo >= 3);
        // Back to 2, 2 and 3 for the next draw.
        QVERIFY(testsupport::InWriteSession([&](WriteSession &session) { return FreeSeat(session, result.value.tableId, result.value.seatNo, player, result.value.receiptNo,
                         SeatRelease::Cancellation); }));
    }
    QCOMPARE(chosen.value(QStringLiteral("C")), 0);
    QVERIFY2(chosen.value(QStringLiteral("A")) >= 10 && chosen.value(QStringLiteral("B")) >= 10,
             qPrintable(QStringLiteral("A %1, B %2").arg(chosen.value(QStringLiteral("A"))).arg(chosen.value(QStringLiteral("B")))));
}

void TestBuyInSale::reservedAndTakenSeatsAreNeverChosen()
{
    db::Connection c = m_database->connect();
    NewTournament t;
    t.seatsPerTable = 3;
    t.tables = {QStringLiteral("1")};
    t.duplicate = true;
    const qint64 tournament = AddTournament(c, t);
    const qint64 table = TableId(c, tournament, QStringLiteral("1"));
    testsupport::Fixture(c).update(QStringLiteral("tables"), db::Row().set(seatcolumn::use(1), false), QStringLiteral("id = ?"), {table});
    const qint64 other = AddPlayer(c, QStringLiteral("3"));
    QVERIFY(testsupport::InWriteSession([&](WriteSession &session) { return TakeSeat(session, table, 3, {other, QStringLiteral("X"), 0, QStringLiteral("3")}); }));
    const qint64 player = AddPlayer(c, QStringLiteral("12"));
    for (quint32 seed = 1; seed <= 10; ++seed) {
        mMain::SeedRandom(seed);
        const BuyInResult result = SellBuyIn(TournamentSale(tournament, player, QStringLiteral("12")));
        QVERIFY(result.done());
        QCOMPARE(result.value.seatNo, 2);
        QVERIFY(testsupport::InWriteSession([&](WriteSession &session) { return FreeSeat(session, table, 2, player, result.value.receiptNo, SeatRelease::Cancellation); }));
    }
    // With seat 2 taken too the tournament is full: the recount in the sale's session sees it
    // although the stored count says otherwise.
    QVERIFY(testsupport::InWriteSession([&](WriteSession &session) { return TakeSeat(session, table, 2, {other, QStringLiteral("X"), 0, QStringLiteral("3")}); }));
    testsupport::Fixture(c).update(QStringLiteral("tables"), db::Row().set(QStringLiteral("no_seats_used"), 0), QStringLiteral("id = ?"), {table});
    const BuyInResult full = SellBuyIn(TournamentSale(tournament, player, QStringLiteral("12")));
    QVERIFY(full.refusedFor(BuyInRefusal::LastSeatSold));
    QCOMPARE(full.refusal.lines, QStringList{QStringLiteral("Last seat has just been sold!")});
}

void TestBuyInSale::staleCountsOfAFullSingleTable()
{
    db::Connection c = m_database->connect();
    NewSingleTable s;
    s.seats = 2;
    s.duplicate = true;
    const qint64 table = AddSingleTable(c, s);
    const qint64 other = AddPlayer(c, QStringLiteral("3"));
    QVERIFY(testsupport::InWriteSession([&](WriteSession &session) { return TakeSeat(session, table, 1, {other, QStringLiteral("X"), 0, QStringLiteral("3")}); }));
    testsupport::Fixture(c).update(QStringLiteral("tables"), db::Row().set(seatcolumn::use(2), false).set(QStringLiteral("no_seated"), 0),
             QStringLiteral("id = ?"), {table});
    const qint64 player = AddPlayer(c, QStringLiteral("12"));

    const BuyInResult result = SellBuyIn(SingleTableSale(table, player, QStringLiteral("12")));
    QVERIFY(result.refusedFor(BuyInRefusal::NoSeat));
    QCOMPARE(result.refusal.lines, QStringList{QStringLiteral("Could not allocate a seat! Please try again.")});
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions")), 0);
    QCOMPARE(Count(c, QStringLiteral("SELECT number FROM transactionnumber")), 0);
}

void TestBuyInSale::pickedSeat_data()
{
    QTest::addColumn<int>("seat");
    QTest::addColumn<QString>("meanwhile");  // what happened to the seat after it was picked
    QTest::addColumn<bool>("sold");
    QTest::newRow("still free") << 4 << "" << true;
    QTest::newRow("sold meanwhile") << 4 << "taken" << false;
    QTest::newRow("reserved meanwhile") << 4 << "reserved" << false;
    QTest::newRow("beyond the table's seats") << 7 << "" << false;
    QTest::newRow("table of another tournament") << 4 << "other" << false;
}

void TestBuyInSale::pickedSeat()
{
    QFETCH(int, seat);
    QFETCH(QString, meanwhile);
    QFETCH(bool, sold);
    db::Connection c = m_database->connect();
    NewTournament t;
    t.seatsPerTable = 6;
    t.manualSeating = true;
    const qint64 tournament = AddTournament(c, t);
    NewTournament other;
    other.name = QStringLiteral("Other");
    const qint64 otherTournament = AddTournament(c, other);
    qint64 table = TableId(c, meanwhile == QLatin1String("other") ? otherTournament : tournament, QStringLiteral("2"));
    if (meanwhile == QLatin1String("taken")) {
        const qint64 taker = AddPlayer(c, QStringLiteral("3"));
        QVERIFY(testsupport::InWriteSession([&](WriteSession &session) {
            return TakeSeat(session, table, seat, {taker, QStringLiteral("X"), 0, QStringLiteral("3")});
        }));
    }
    if (meanwhile == QLatin1String("reserved"))
        testsupport::Fixture(c).update(QStringLiteral("tables"), db::Row().set(seatcolumn::use(seat), false), QStringLiteral("id = ?"), {table});
    const qint64 player = AddPlayer(c, QStringLiteral("12"));
    BuyInSale sale = TournamentSale(tournament, player, QStringLiteral("12"));
    sale.chosenTableId = table;
    sale.chosenSeat = seat;

    const BuyInResult result = SellBuyIn(sale);
    if (sold) {
        QVERIFY(result.done());
        QCOMPARE(result.value.seatNo, seat);
        QVERIFY(result.value.manualSeating);
        QCOMPARE(ReadTable(c, table)->seat(seat).playerId, player);
    } else {
        QVERIFY(result.refusedFor(BuyInRefusal::SeatTaken));
        QCOMPARE(result.refusal.lines, QStringList{QStringLiteral("Seat has just been sold! Please try again.")});
        QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions")), 0);
    }
}

void TestBuyInSale::qualifier()
{
    db::Connection c = m_database->connect();
    const qint64 tournament = AddTournament(c);
    const qint64 player = AddPlayer(c, QStringLiteral("12"));
    const qint64 used = AddQualifier(c, tournament, player, QStringLiteral("Ann"), QStringLiteral("Lee"), true);
    BuyInSale sale = TournamentSale(tournament, player, QStringLiteral("12"));
    sale.qualifierId = used;
    const BuyInResult result = SellBuyIn(sale);
    QVERIFY(result.refusedFor(BuyInRefusal::QualifierUsed));
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions")), 0);
}

void TestBuyInSale::eventClosedMeanwhile()
{
    db::Connection c = m_database->connect();
    const qint64 tournament = AddTournament(c);
    const qint64 table = AddSingleTable(c);
    const qint64 player = AddPlayer(c, QStringLiteral("12"));
    testsupport::Fixture(c).update(QStringLiteral("tournament"), db::Row().set(QStringLiteral("closed"), true), QStringLiteral("id = ?"), {tournament});
    testsupport::Fixture(c).update(QStringLiteral("tables"), db::Row().set(QStringLiteral("single_start"), true), QStringLiteral("id = ?"), {table});
    QVERIFY(SellBuyIn(TournamentSale(tournament, player, QStringLiteral("12"))).refusedFor(BuyInRefusal::EventClosed));
    QVERIFY(SellBuyIn(SingleTableSale(table, player, QStringLiteral("12"))).refusedFor(BuyInRefusal::EventClosed));
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions")), 0);
}

void TestBuyInSale::seatChecks_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("message");
    QTest::newRow("no tables") << "none" << "No tables have been setup for this tournament";
    QTest::newRow("full, three reserved") << "full reserved" << "No seats are available\n\nThere are 3 seats reserved!";
    QTest::newRow("full, none reserved") << "full" << "No seats are available";
    QTest::newRow("stored count wrong, seat free") << "stale" << "";
    QTest::newRow("single table full") << "single full" << "No seats are available";
    QTest::newRow("single table with room") << "single" << "";
}

void TestBuyInSale::seatChecks()
{
    QFETCH(QString, fixture);
    QFETCH(QString, message);
    db::Connection c = m_database->connect();
    NewTournament t;
    t.seatsPerTable = 6;
    t.tables = fixture == QLatin1String("none") ? QStringList() : QStringList{QStringLiteral("1"), QStringLiteral("2")};
    const qint64 tournament = AddTournament(c, t);
    const qint64 other = AddPlayer(c, QStringLiteral("3"));
    BuyInSale sale = TournamentSale(tournament, other, QStringLiteral("12"));
    if (fixture.startsWith(QLatin1String("full"))) {
        int reserved = fixture.endsWith(QLatin1String("reserved")) ? 3 : 0;
        for (const QString &name : {QStringLiteral("1"), QStringLiteral("2")}) {
            const qint64 table = TableId(c, tournament, name);
            for (int seat = 1; seat <= 6; ++seat) {
                if (reserved-- > 0)
                    testsupport::Fixture(c).update(QStringLiteral("tables"), db::Row().set(seatcolumn::use(seat), false), QStringLiteral("id = ?"), {table});
                else
                    testsupport::InWriteSession([&](WriteSession &session) { return TakeSeat(session, table, seat, {other, QStringLiteral("X"), 0, QStringLiteral("3")}); });
            }
        }
    } else if (fixture == QLatin1String("stale")) {
        // Counts that say full while the slots have room: the check counts the slots.
        testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE tables SET no_seats_used = 6"));
    } else if (fixture.startsWith(QLatin1String("single"))) {
        NewSingleTable s;
        s.seats = 2;
        sale.singleTableId = AddSingleTable(c, s);
        if (fixture.endsWith(QLatin1String("full")))
            testsupport::Fixture(c).update(QStringLiteral("tables"), db::Row().set(QStringLiteral("no_seated"), 2), QStringLiteral("id = ?"),
                     {sale.singleTableId});
    }
    QCOMPARE(CheckBuyInSeats(c, sale), message);
}

void TestBuyInSale::entryFindings_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QStringList>("findings");
    const QString seated = QStringLiteral("Player is already seated.\nTABLE: 2    SEAT: 5");
    const QString today = QStringLiteral("The player has already participated in a game today.");
    QTest::newRow("no earlier entry") << "none" << "12" << QStringList();
    QTest::newRow("same tournament") << "tournament" << "12" << QStringList{seated};
    QTest::newRow("player number 1 is never checked") << "tournament" << "1" << QStringList();
    QTest::newRow("cancelled entry does not count") << "cancelled" << "12" << QStringList();
    QTest::newRow("same single table, twice with the day switch")
        << "single same" << "12" << QStringList{QStringLiteral("Player is already seated.\nTABLE: S1    SEAT: 2"), today};
    QTest::newRow("another single table the same calendar day") << "single other" << "12" << QStringList{today};
    QTest::newRow("another single table the day before") << "single yesterday" << "12" << QStringList();
    QTest::newRow("flight: closed linked tournament")
        << "flight" << "12" << QStringList{QStringLiteral("Player is already seated.\nDay 1A\nTABLE: 2    SEAT: 5")};
    QTest::newRow("flight: the same tournament asked twice")
        << "flight same" << "12"
        << QStringList{seated, QStringLiteral("Player is already seated.\nSunday Special\nTABLE: 2    SEAT: 5")};
}

void TestBuyInSale::entryFindings()
{
    QFETCH(QString, fixture);
    QFETCH(QString, number);
    QFETCH(QStringList, findings);
    db::Connection c = m_database->connect();
    mMain::StopSingleTableDuplicate = true;
    const WallClockOverride clock(QDateTime(QDate(2026, 3, 5), QTime(0, 30)));
    const bool flight = fixture.startsWith(QLatin1String("flight"));
    NewTournament t;
    t.flightId = flight ? 8 : 0;
    const qint64 tournament = AddTournament(c, t);
    NewTournament linked;
    linked.name = QStringLiteral("Day 1A");
    linked.flightId = 8;
    linked.closed = true;
    const qint64 other = AddTournament(c, linked);
    const qint64 player = AddPlayer(c, QStringLiteral("12"));
    const qint64 single = AddSingleTable(c);
    const auto journal = [&](qint64 tournamentId, qint64 tableId, const QString &tableName, int seat, QDate date,
                             const QString &type = QStringLiteral("Receipt")) {
        AddEntry(c, player, {tournamentId, tableId, tableName, seat, date, type});
    };
    BuyInSale sale = TournamentSale(tournament, player, number);
    if (fixture == QLatin1String("tournament") || fixture == QLatin1String("flight same"))
        journal(tournament, 0, QStringLiteral("2"), 5, QDate(2026, 3, 1));
    if (fixture == QLatin1String("cancelled"))
        journal(tournament, 0, QStringLiteral("2"), 5, QDate(2026, 3, 1), QStringLiteral("Cancelled Receipt"));
    if (fixture == QLatin1String("flight"))
        journal(other, 0, QStringLiteral("2"), 5, QDate(2026, 3, 1));
    if (fixture.startsWith(QLatin1String("single"))) {
        sale.singleTableId = single;
        const QDate day = fixture.endsWith(QLatin1String("yesterday")) ? QDate(2026, 3, 4) : QDate(2026, 3, 5);
        journal(0, fixture == QLatin1String("single same") ? single : single + 100, QStringLiteral("S1"), 2, day);
    }
    QCOMPARE(EntryFindings(c, sale), findings);
}

void TestBuyInSale::entryWrittenMeanwhile()
{
    db::Connection c = m_database->connect();
    const qint64 tournament = AddTournament(c);
    const qint64 player = AddPlayer(c, QStringLiteral("12"));
    const BuyInSale sale = TournamentSale(tournament, player, QStringLiteral("12"));
    QVERIFY(EntryFindings(c, sale).isEmpty());  // what the desk saw
    QVERIFY(SellBuyIn(sale).done());            // another workstation's sale meanwhile
    const BuyInResult second = SellBuyIn(sale);
    QVERIFY(second.refusedFor(BuyInRefusal::AlreadyEntered));
    QVERIFY(second.refusal.lines.first().startsWith(QStringLiteral("Player is already seated.\nTABLE: ")));
    // With duplicates allowed the question answered before the lock is not asked again.
    testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE tournament SET duplicate = ?"), {true});
    QVERIFY(SellBuyIn(sale).done());
    // The walk-in number sells any number of entries.
    testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE tournament SET duplicate = ?"), {false});
    QVERIFY(SellBuyIn(TournamentSale(tournament, player, QStringLiteral("1"))).done());
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions")), 3);
}

void TestBuyInSale::refusedSaleTakesNoNumber()
{
    db::Connection c = m_database->connect();
    const qint64 tournament = AddTournament(c);
    const qint64 player = AddPlayer(c, QStringLiteral("12"));
    BuyInSale sale = TournamentSale(tournament, player, QStringLiteral("12"));
    sale.actor.level = AccessLevel(0);
    QVERIFY(SellBuyIn(sale).refusedFor(BuyInRefusal::NotAllowed));
    sale.actor.level = AccessLevel(1);
    sale.playerId = 0;
    QVERIFY(SellBuyIn(sale).refusedFor(BuyInRefusal::Guard));
    sale.playerId = player;
    sale.chosenTableId = TableId(c, tournament, QStringLiteral("1"));
    sale.chosenSeat = 13;
    QVERIFY(SellBuyIn(sale).refusedFor(BuyInRefusal::SeatTaken));
    sale.chosenTableId = 0;
    const BuyInResult sold = SellBuyIn(sale);
    QVERIFY(sold.done());
    QCOMPARE(sold.value.receiptNo, 1);
}

void TestBuyInSale::sixWorkstationsSellAtOnce()
{
    constexpr int workstations = 6;
    constexpr int salesEach = 30;  // tournament entries, and as many single-table entries
    db::Connection c = m_database->connect();
    NewTournament t;
    t.seatsPerTable = 10;
    t.tables.clear();
    for (int n = 1; n <= 16; ++n)
        t.tables << QString::number(n);
    const qint64 tournament = AddTournament(c, t);
    for (int n = 1; n <= 4; ++n) {
        NewSingleTable s;
        s.name = QStringLiteral("S%1").arg(n);
        s.seats = 9;
        s.duplicate = true;
        AddSingleTable(c, s);
    }
    for (int n = 0; n < 120; ++n)
        AddPlayer(c, QString(), QStringLiteral("P"), QString::number(n));
    testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE players SET player_number = CAST(id + 1000 AS TEXT)"));
    Terms terms;  // two rebuys and one add-on a player
    SetTerms(c, tournament, terms);
    QList<qint64> rebuying;
    {
        db::Query first = c.select(QStringLiteral("SELECT id FROM players ORDER BY id"));
        while (rebuying.size() < RebuyingPlayers && first.next())
            rebuying << first.integer(QStringLiteral("id"));
    }
    for (const qint64 player : rebuying)
        QVERIFY(BuyIn(tournament, player, QString::number(player + 1000)) > 0);

    QList<QStringList> arguments;
    for (int w = 0; w < workstations; ++w)
        arguments << testsupport::WorkerArguments(m_database->settings(), {QStringLiteral("buyins"), QString::number(tournament),
                                                                          QString::number(salesEach)});
    const QList<testsupport::WorkerRun> runs = testsupport::RunWorkers(arguments, 300);
    int sold = RebuyingPlayers, rebuys = 0;
    for (const testsupport::WorkerRun &run : runs) {
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QVERIFY2(run.output.contains(QLatin1String(" failed=0 messages=0")), qPrintable(run.output));
        sold += run.output.section(QLatin1String("sold="), 1).section(u' ', 0, 0).toInt();
        rebuys += run.output.section(QLatin1String("rebuys="), 1).section(u' ', 0, 0).trimmed().toInt();
    }
    // 120 players for 160 tournament seats: some entries were refused as duplicates; 36 single seats
    // for 180 attempts: the single tables are full.
    QVERIFY(sold > 36);
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions WHERE type = ?"), {QStringLiteral("Receipt")}), sold);
    // 360 rebuys and add-ons tried for ten players: each has the two rebuys and the one add-on
    // allowed, never more.
    QCOMPARE(rebuys, RebuyingPlayers * 3);
    for (const qint64 player : rebuying) {
        for (const auto &[type, most] : {std::pair{QStringLiteral("Player Rebuy"), 2}, std::pair{QStringLiteral("Player Addon"), 1}})
            QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM transactions WHERE player_id = ? AND type = ?"),
                           {player, type}),
                     most);
    }
    QCOMPARE(Count(c, QStringLiteral("SELECT sum(no_seated) FROM tables WHERE single = ?"), {true}), 36);

    // Receipt numbers: unique and without gaps.
    db::Query numbers = c.select(QStringLiteral("SELECT transaction_no FROM transactions ORDER BY transaction_no"));
    int expected = 0;
    while (numbers.next())
        QCOMPARE(numbers.integer(QStringLiteral("transaction_no")), ++expected);
    QCOMPARE(Count(c, QStringLiteral("SELECT number FROM transactionnumber")), sold + rebuys);

    // Every receipt holds its seat and every held seat its receipt; a player enters the tournament once.
    QHash<qint64, TableRow> tables;
    for (const TableRow &table : ReadTables(c, {QStringLiteral("id > ?"), {0}}))
        tables.insert(table.id, table);
    QSet<QPair<qint64, int>> receiptSeats;
    QSet<qint64> tournamentPlayers;
    db::Query rows = c.select(QStringLiteral("SELECT transaction_no, table_id, seat, player_id, tournament_id FROM transactions "
                                             "WHERE type = ?"),
                              {QStringLiteral("Receipt")});
    while (rows.next()) {
        const qint64 table = rows.integer(QStringLiteral("table_id"));
        const int seat = static_cast<int>(rows.integer(QStringLiteral("seat")));
        QVERIFY(!receiptSeats.contains({table, seat}));
        receiptSeats.insert({table, seat});
        const SeatSlot slot = tables.value(table).seat(seat);
        QCOMPARE(slot.receiptNumber, rows.integer(QStringLiteral("transaction_no")));
        QCOMPARE(slot.playerId, rows.integer(QStringLiteral("player_id")));
        if (rows.integer(QStringLiteral("tournament_id")) != 0) {
            QVERIFY(!tournamentPlayers.contains(slot.playerId));
            tournamentPlayers.insert(slot.playerId);
        }
    }
    QCOMPARE(receiptSeats.size(), sold);
    int held = 0;
    for (const TableRow &table : std::as_const(tables)) {
        int occupied = 0;
        for (int seat = 1; seat <= MaxSeats; ++seat)
            occupied += table.seat(seat).isOccupied() ? 1 : 0;
        QCOMPARE(table.noSeated, occupied);
        held += occupied;
    }
    QCOMPARE(held, sold);

    // Totals on the tournament, the players and the ledger equal the journal.
    db::Query tr = c.select(QStringLiteral("SELECT total_collected, no_of_entries FROM tournament"));
    QVERIFY(tr.next());
    QCOMPARE(tr.money(QStringLiteral("total_collected")),
             Currency::fromTicks(Count(c, QStringLiteral("SELECT sum(amount) FROM transactions WHERE tournament_id = ?"), {tournament})));
    QCOMPARE(tr.integer(QStringLiteral("no_of_entries")), tournamentPlayers.size());
    QCOMPARE(Count(c, QStringLiteral("SELECT count(*) FROM players p WHERE total_buyin_to_date <> "
                                     "(SELECT COALESCE(sum(amount), 0) FROM transactions j WHERE j.player_id = p.id "
                                     "AND j.type = ?)"),
                   {QStringLiteral("Receipt")}),
             0);
    db::Query b = c.select(QStringLiteral("SELECT credit FROM banking"));
    QVERIFY(b.next());
    QCOMPARE(b.money(QStringLiteral("credit")),
             Currency::fromTicks(Count(c, QStringLiteral("SELECT sum(amount) FROM transactions"))));
}

KIVOR_TEST_MAIN_WITH_WORKERS(TestBuyInSale)
#include "tst_buyinsale.moc"
