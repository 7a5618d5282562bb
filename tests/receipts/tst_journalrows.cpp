// Every kind of journal row, written by the operation that writes it in the program (the desks,
// the bulk rebuys, the cancellation, the imports, the sync and the staff report), read back whole
// and compared with the golden file of its scenario, on both engines: a row type's columns, what
// each leaves empty and what each sets to 0 stay as they were written before. The totals, seats,
// places and drawer rows the scenario moves are compared with a second file. KIVOR_WRITE_GOLDEN
// writes the files instead. CountTransactions counts the rows of every type.
#include "receipts/rebuyfixtures.h"

#include "exchange/datasync.h"
#include "exchange/syncfile.h"
#include "exchange/tournamentimport.h"
#include "journal/journal.h"
#include "prizes/prizepayment.h"
#include "prizes/prizepool.h"
#include "receipts/chipcount.h"
#include "receipts/receiptcancel.h"
#include "reports/staffactivity.h"

#include <QFile>
#include <QTest>

using namespace rebuy_test;

namespace {

// Every scenario runs under a clock held at this moment, so the written dates and times match the
// golden files. staffMarker clears one minute before it.
const QDateTime writtenAt(QDate(2026, 3, 5), QTime(14, 25, 10));

// A value as both engines give it back: the empty value, a date, a time of day, or its text.
QString canonical(const QVariant &value)
{
    // A null prints as <null>, so an empty value never reads like an empty text.
    if (value.isNull())
        return QStringLiteral("<null>");
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    // With 'g' and fifteen significant digits, trailing zeros are dropped: a double 25000.0 prints
    // "25000", the same text an integer column gives.
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 15);
    // A bool prints as 1 or 0, the same text as an engine that returns the flag as an integer.
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return value.toString();
    }
}

// Every row of the table in the order written, each column (but the id) as "name=value", by name.
QString rowsText(db::Connection &c, const QString &table)
{
    // Rows come in id order, which is the order they were written. db::Identifier quotes the table
    // name spliced into the SQL.
    db::Query q = c.select(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(db::Identifier(table)));
    QString text;
    while (q.next()) {
        QStringList columns = q.columns();
        // The id is left out and the other names are sorted, so neither the ids an engine assigns
        // nor its column order changes the text.
        columns.removeAll(QStringLiteral("id"));
        std::sort(columns.begin(), columns.end());
        for (const QString &column : std::as_const(columns))
            text += column + u'=' + canonical(q.value(column)) + u'\n';
        // "--" closes each row, so rows with the same columns stay apart and an empty table gives
        // an empty text.
        text += QStringLiteral("--\n");
    }
    return text;
}

// The totals and rows the journal's rows move: the players', the tournaments', the tables' seats,
// the places and the cash drawer.
QString booksText(db::Connection &c)
{
    QString text;
    // Each table's rows follow a "== name" heading, in this fixed order.
    for (const char *table : {"players", "tournament", "tables", "prizes", "points", "banking"})
        text += QStringLiteral("== %1\n").arg(QLatin1String(table)) + rowsText(c, QString::fromLatin1(table));
    return text;
}

void compareWithGolden(const QString &text, const QString &golden)
{
    QFile file(QStringLiteral(KIVOR_SOURCE_DIR "/tests/receipts/golden/") + golden + QStringLiteral(".txt"));
    // With KIVOR_WRITE_GOLDEN set, the text overwrites the golden file and nothing is compared.
    // rowsAsWritten only gets here when the scenario passed.
    if (qEnvironmentVariableIsSet("KIVOR_WRITE_GOLDEN")) {
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return;
    }
    // A missing golden file fails with its path. Otherwise the whole text must equal the file,
    // byte for byte after UTF-8 decoding.
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    QCOMPARE(text, QString::fromUtf8(file.readAll()));
}

Actor cashier()
{
    // The actor behind every sale, payment, cancellation and report in these scenarios.
    return Actor{AccessLevel(1), 4, QStringLiteral("Cash Ier")};
}

// A tournament of rebuys and add-ons at venue 7, with a prize list of 100, 60 and 40 and a points
// list of 30, 20 and 10.
qint64 addGame(db::Connection &c, bool duplicate = false)
{
    NewTournament t;
    t.otherFee = Currency::fromWhole(3);
    t.duplicate = duplicate;
    const qint64 id = AddTournament(c, t);
    SetTerms(c, id, Terms{});
    // Places 1 to 3 get 40 minus 10 times the place, which is 30, 20 and 10 points. Each has
    // player 0, an empty name and receipt 0.
    for (qint64 place = 1; place <= 3; ++place)
        c.insert(QStringLiteral("points"), db::Row()
                                                .set(QStringLiteral("tournament_id"), id)
                                                .set(QStringLiteral("place"), place)
                                                .set(QStringLiteral("points"), 40 - 10 * place)
                                                .set(QStringLiteral("player_id"), 0)
                                                .set(QStringLiteral("player_name"), QStringLiteral(""))
                                                .set(QStringLiteral("transaction_no"), 0));
    return id;
}

void splitPrizes(const PrizeGame &game)
{
    // Prizes can only be paid after a split, so a refused split stops the whole run with qFatal
    // rather than failing one row.
    if (!ApplyPrizeSplit({AccessLevel::Supervisor}, game, Currency::fromWhole(200),
                         {Currency::fromWhole(50), Currency::fromWhole(30), Currency::fromWhole(20)}, 0)
             .done())
        qFatal("the prizes were not split");
}

qint64 placeId(db::Connection &c, const QString &list, const QString &gameColumn, qint64 gameId, qint64 place)
{
    // list and gameColumn are spliced into the SQL, so they come only from the fixed names in this
    // file.
    return c
        .scalar(QStringLiteral("SELECT id FROM %1 WHERE %2 = ? AND place = ?").arg(list, gameColumn), {gameId, place})
        .toLongLong();
}

PrizePayment payment(qint64 playerId, const QString &number)
{
    PrizePayment p;
    p.playerId = playerId;
    p.playerName = QStringLiteral("Ann Lee");
    p.playerNumber = number;
    p.actor = cashier();
    return p;
}

qint64 receiptOf(db::Connection &c, const QString &type, qint64 playerId)
{
    // ORDER BY id puts the earliest row of that type first. Repeated calls reach a later row only
    // once the earlier one no longer has that type.
    return c
        .scalar(QStringLiteral("SELECT transaction_no FROM transactions WHERE type = ? AND player_id = ? ORDER BY id"),
                {type, playerId})
        .toLongLong();
}

void cancel(db::Connection &c, qint64 receiptNo)
{
    // A receipt is cancelled only when the look-up finds it Ready. Any other finding, or a refused
    // cancellation, aborts the run.
    const CancelLookUp lookUp = LookUpReceiptToCancel(c, receiptNo);
    if (lookUp.finding != CancelFinding::Ready || !CancelStoredReceipt({cashier(), lookUp.row.rowId, false}).done())
        qFatal("receipt %lld was not cancelled", receiptNo);
}

void buyIns(db::Connection &c)
{
    // The FPP settings are in place before any sale, so every buy-in here is written under them.
    mMain::UseFpp = true;
    mMain::FppPercent = Currency::fromWhole(10);
    mMain::FppValue = Money("0.05");
    qint64 tournament, single, ann, bob, cy, qualifier;
    {
        // Set-up writes are made inside a FixtureWrites scope, which closes before the operations
        // under test run.
        db::FixtureWrites fixture;
        tournament = addGame(c);
        single = AddSingleTable(c);
        ann = AddPlayer(c, QStringLiteral("1234"));
        bob = AddPlayer(c, QStringLiteral("77"), QStringLiteral("Bob"), QStringLiteral("Stone"), 5000);
        cy = AddPlayer(c, QStringLiteral("0015"), QStringLiteral("Cy"), QStringLiteral("Wu"));
        qualifier = AddQualifier(c, tournament, ann, QStringLiteral("Ann"), QStringLiteral("Lee"));
    }
    BuyInSale sale = TournamentSale(tournament, ann, QStringLiteral("1234"));
    // Ann's buy-in uses her qualifier, Bob's is paid with points under payment type FPP, and Cy
    // buys a single-table seat as number 0015.
    sale.qualifierId = qualifier;
    QVERIFY(SellBuyIn(sale).done());
    BuyInSale withPoints = TournamentSale(tournament, bob, QStringLiteral("77"));
    withPoints.payWithPoints = true;
    withPoints.paymentType = QStringLiteral("FPP");
    QVERIFY(SellBuyIn(withPoints).done());
    QVERIFY(SellBuyIn(SingleTableSale(single, cy, QStringLiteral("0015"))).done());
}

void rebuys(db::Connection &c)
{
    qint64 tournament, ann;
    {
        db::FixtureWrites fixture;
        tournament = addGame(c);
        ann = AddPlayer(c, QStringLiteral("1234"));
    }
    // Ann holds a buy-in before her rebuy and add-on are sold.
    QVERIFY(BuyIn(tournament, ann, QStringLiteral("1234")) > 0);
    QVERIFY(SellRebuy(Sale(RebuyKind::Rebuy, tournament, ann, QStringLiteral("1234"))).done());
    QVERIFY(SellRebuy(Sale(RebuyKind::Addon, tournament, ann, QStringLiteral("1234"))).done());
    QVERIFY(SellBulkRebuy({cashier(), tournament, 3, 2}).done());
}

void chipCount(db::Connection &c)
{
    qint64 tournament, ann;
    {
        db::FixtureWrites fixture;
        tournament = addGame(c);
        ann = AddPlayer(c, QStringLiteral("1234"));
    }
    // One count of 25,000 chips for Ann in the rebuy game.
    QVERIFY(EnterChipCount({cashier(), tournament, ann, QStringLiteral("Ann Lee"), QStringLiteral("1234"), 25000}).done());
}

void prizes(db::Connection &c)
{
    qint64 tournament, single, ann, bob;
    {
        db::FixtureWrites fixture;
        tournament = addGame(c);
        single = AddSingleTable(c);
        ann = AddPlayer(c, QStringLiteral("1234"));
        bob = AddPlayer(c, QStringLiteral("77"), QStringLiteral("Bob"), QStringLiteral("Stone"));
    }
    QVERIFY(BuyIn(tournament, ann, QStringLiteral("1234")) > 0);
    QVERIFY(SellBuyIn(SingleTableSale(single, bob, QStringLiteral("77"))).done());
    // Each game is split under its own id, with the other id 0: first the tournament, then the
    // single table.
    splitPrizes({tournament, 0, QStringLiteral("Sunday Special"), QString()});
    splitPrizes({0, single, QStringLiteral("SIT-&-GO"), QStringLiteral("S1")});

    PrizePayment first = payment(ann, QStringLiteral("1234"));
    first.tournamentId = tournament;
    first.prizePlaceId = placeId(c, QStringLiteral("prizes"), QStringLiteral("tournament_id"), tournament, 1);
    first.pointsPlaceId = placeId(c, QStringLiteral("points"), QStringLiteral("tournament_id"), tournament, 1);
    QVERIFY(PayPrize(first).done());
    PrizePayment singleFirst = payment(bob, QStringLiteral("77"));
    singleFirst.singleTableId = single;
    // The single-table payment sets no pointsPlaceId, because addGame's points list belongs to the
    // tournament.
    singleFirst.prizePlaceId = placeId(c, QStringLiteral("prizes"), QStringLiteral("single_table_id"), single, 1);
    QVERIFY(PayPrize(singleFirst).done());
}

// The player leaves every seat he holds, as a bust leaves them.
void bust(db::Connection &c, qint64 playerId)
{
    db::FixtureWrites fixture;
    // On every table, each seat column from 1 to MaxSeats that holds the player is set to 0, so he
    // keeps no seat anywhere.
    for (int n = 1; n <= MaxSeats; ++n)
        c.execOnEveryRow(QStringLiteral("UPDATE tables SET %1 = 0 WHERE %1 = ?").arg(seatcolumn::pid(n)), {playerId});
}

// A busted finisher has no seat any more: the prize row takes the seat of his buy-in.
void bustedFinisher(db::Connection &c)
{
    qint64 tournament, ann;
    {
        db::FixtureWrites fixture;
        tournament = addGame(c);
        ann = AddPlayer(c, QStringLiteral("1234"));
    }
    QVERIFY(BuyIn(tournament, ann, QStringLiteral("1234")) > 0);
    bust(c, ann);
    PrizePayment second = payment(ann, QStringLiteral("1234"));
    second.tournamentId = tournament;
    // Second place pays points only: no split is made and no prizePlaceId is set.
    second.pointsPlaceId = placeId(c, QStringLiteral("points"), QStringLiteral("tournament_id"), tournament, 2);
    QVERIFY(PayPrize(second).done());
}

// Splits the tournament's prizes and pays Ann its first place, the prize and the points.
void payFirstPlace(db::Connection &c, qint64 tournament, qint64 ann)
{
    splitPrizes({tournament, 0, QStringLiteral("Sunday Special"), QString()});
    PrizePayment first = payment(ann, QStringLiteral("1234"));
    first.tournamentId = tournament;
    first.prizePlaceId = placeId(c, QStringLiteral("prizes"), QStringLiteral("tournament_id"), tournament, 1);
    first.pointsPlaceId = placeId(c, QStringLiteral("points"), QStringLiteral("tournament_id"), tournament, 1);
    QVERIFY(PayPrize(first).done());
}

void cancellations(db::Connection &c)
{
    qint64 tournament, ann, bob;
    {
        db::FixtureWrites fixture;
        tournament = addGame(c);
        ann = AddPlayer(c, QStringLiteral("1234"));
        bob = AddPlayer(c, QStringLiteral("77"), QStringLiteral("Bob"), QStringLiteral("Stone"));
    }
    QVERIFY(BuyIn(tournament, ann, QStringLiteral("1234")) > 0);
    QVERIFY(SellRebuy(Sale(RebuyKind::Rebuy, tournament, ann, QStringLiteral("1234"))).done());
    QVERIFY(EnterChipCount({cashier(), tournament, bob, QStringLiteral("Bob Stone"), QStringLiteral("77"), 900}).done());
    // Bob's chip count falls between Ann's rebuy and her prize, so the journal mixes both players'
    // rows.
    payFirstPlace(c, tournament, ann);

    // Ann's prize, rebuy and buy-in are cancelled in the reverse of their sale order, and Bob's
    // count comes last.
    cancel(c, receiptOf(c, QStringLiteral("Prize"), ann));
    cancel(c, receiptOf(c, QStringLiteral("Player Rebuy"), ann));
    cancel(c, receiptOf(c, QStringLiteral("Receipt"), ann));
    cancel(c, receiptOf(c, QStringLiteral("Chip Count"), bob));
}

// Two buy-ins of one player in a game that allows duplicates, both seats busted: the prize takes
// the seat of the later buy-in; then the prize and both buy-ins are cancelled.
void twoBuyIns(db::Connection &c)
{
    qint64 tournament, ann;
    {
        db::FixtureWrites fixture;
        tournament = addGame(c, true);
        ann = AddPlayer(c, QStringLiteral("1234"));
    }
    QVERIFY(BuyIn(tournament, ann, QStringLiteral("1234")) > 0);
    QVERIFY(BuyIn(tournament, ann, QStringLiteral("1234")) > 0);
    bust(c, ann);
    payFirstPlace(c, tournament, ann);

    cancel(c, receiptOf(c, QStringLiteral("Prize"), ann));
    cancel(c, receiptOf(c, QStringLiteral("Receipt"), ann));
    cancel(c, receiptOf(c, QStringLiteral("Receipt"), ann));
}

TournamentImportSettings importSettings()
{
    // Access level 3 and the FPP settings are put in place before the import settings are read
    // from the state.
    mMain::AccessLevel = 3;
    mMain::UseFpp = true;
    mMain::FppPercent = Currency::fromWhole(10);
    mMain::FppValue = Money("0.05");
    return TournamentImportSettingsFromState();
}

void registrations(db::Connection &c)
{
    qint64 tournament, ann;
    {
        db::FixtureWrites fixture;
        NewTournament t;
        t.date = QDate(2026, 3, 1);
        t.tables = {QStringLiteral("1")};
        tournament = AddTournament(c, t);
        ann = AddPlayer(c, QStringLiteral("1234"));
        AddPlayer(c, QStringLiteral("77"), QStringLiteral("Bob"), QStringLiteral("Stone"));
        AddQualifier(c, tournament, ann, QStringLiteral("Ann"), QStringLiteral("Lee"));
    }
    // Names are given in lower case, and Bob's row carries New where Ann's carries 1. Both rows
    // must apply.
    const TournamentImportResult result =
        ImportRegistrations(importSettings(), tournament,
                            {{QStringLiteral("ann lee"), QStringLiteral("1"), QStringLiteral("4")},
                             {QStringLiteral("bob stone"), QStringLiteral("New"), QStringLiteral("2")}});
    QCOMPARE(result.applied, 2);
}

void results(db::Connection &c)
{
    qint64 tournament;
    {
        db::FixtureWrites fixture;
        NewTournament t;
        // t is used only for its date, which is written onto addGame's tournament.
        t.date = QDate(2026, 3, 1);
        tournament = addGame(c);
        c.update(QStringLiteral("tournament"), db::Row().set(QStringLiteral("date"), t.date), QStringLiteral("id = ?"),
                 {tournament});
        AddPlayer(c, QStringLiteral("1234"));
        AddPlayer(c, QStringLiteral("77"), QStringLiteral("Bob"), QStringLiteral("Stone"));
    }
    const TournamentImportSettings settings = importSettings();
    QCOMPARE(ImportRegistrations(settings, tournament,
                                 {{QStringLiteral("ann lee"), QStringLiteral("1"), QStringLiteral("4")},
                                  {QStringLiteral("bob stone"), QStringLiteral("2"), QStringLiteral("2")}})
                 .applied,
             2);
    // Prizes are split after the registrations and before the results that place Ann first and Bob
    // third.
    splitPrizes({tournament, 0, QStringLiteral("Sunday Special"), QString()});
    QCOMPARE(ImportResults(settings, tournament,
                           {{QStringLiteral("ann lee"), QStringLiteral("1")}, {QStringLiteral("bob stone"), QStringLiteral("3")}})
                 .applied,
             2);
}

void syncPoints(db::Connection &c)
{
    {
        db::FixtureWrites fixture;
        AddPlayer(c, QStringLiteral("1234"), QStringLiteral("Ann"), QStringLiteral("Lee"), 40);
    }
    SyncSettings settings;
    settings.actor = Actor{AccessLevel(3), 7, QStringLiteral("Ann Desk")};
    settings.venue = QStringLiteral("Harbour");
    settings.today = writtenAt.date();
    SyncFileContents contents;
    // The record names the player as 001234, with leading zeros that the stored number 1234 lacks,
    // and carries 25.
    contents.records << SyncRecord{SyncRecord::Kind::Points, {QStringLiteral("001234"), QStringLiteral("25")}, 2};
    QVERIFY(ImportSyncFile(settings, QStringLiteral("Harbour North-05-03-2026.txt"), contents).done());
}

void staffMarker(db::Connection &)
{
    // The staff report is cleared as of one minute before writtenAt, which writes the typeless
    // marker row.
    QVERIFY(ClearStaffReport({cashier(), writtenAt.addSecs(-60)}).done());
}

using Scenario = void (*)(db::Connection &);

}  // namespace

// Both types become test-data columns and are read back with QFETCH.
Q_DECLARE_METATYPE(Scenario)
Q_DECLARE_METATYPE(JournalEntry)

namespace {

JournalEntry entryOf(const JournalType &type, int amount, const QString &player = QStringLiteral("Ann Lee"))
{
    JournalEntry e;
    // e.type keeps the address of its argument, so the JournalType passed must outlive the entry.
    // The rows pass what journal::Receipt() and its like return.
    e.type = &type;
    // Every row shares receipt 41 and, unless told otherwise, Ann Lee, so the words differ only in
    // kind, amount and player.
    e.receiptNo = 41;
    e.money.amount = Currency::fromWhole(amount);
    e.player.name = player;
    return e;
}

}  // namespace

class TestJournalRows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void rowsAsWritten_data();
    void rowsAsWritten();
    void countTransactions();
    void receiptWords_data();
    void receiptWords();
};

void TestJournalRows::rowsAsWritten_data()
{
    QTest::addColumn<Scenario>("scenario");
    QTest::addColumn<QString>("golden");
    QTest::newRow("buy-ins") << Scenario(buyIns) << QStringLiteral("buyins");
    QTest::newRow("rebuys and add-ons") << Scenario(rebuys) << QStringLiteral("rebuys");
    QTest::newRow("chip count") << Scenario(chipCount) << QStringLiteral("chipcount");
    QTest::newRow("prizes") << Scenario(prizes) << QStringLiteral("prizes");
    QTest::newRow("busted finisher") << Scenario(bustedFinisher) << QStringLiteral("busted");
    QTest::newRow("cancellations") << Scenario(cancellations) << QStringLiteral("cancellations");
    QTest::newRow("two buy-ins, prize and cancellations") << Scenario(twoBuyIns) << QStringLiteral("twobuyins");
    QTest::newRow("registrations import") << Scenario(registrations) << QStringLiteral("registrations");
    QTest::newRow("results import") << Scenario(results) << QStringLiteral("results");
    QTest::newRow("sync points") << Scenario(syncPoints) << QStringLiteral("syncpoints");
    QTest::newRow("staff report marker") << Scenario(staffMarker) << QStringLiteral("staffmarker");
}

void TestJournalRows::rowsAsWritten()
{
    QFETCH(Scenario, scenario);
    QFETCH(QString, golden);
    // The clock is held at writtenAt and a fresh database is built for each row, so every run on
    // either engine writes from the same start.
    WallClockOverride clock(writtenAt);
    const auto database = StartWithBuyIns();
    db::Connection c = database->connect();
    scenario(c);
    // A failed scenario returns here, so a broken run is neither compared nor, with
    // KIVOR_WRITE_GOLDEN set, written as a golden file.
    if (QTest::currentTestFailed())
        return;
    // Each scenario has two files: the journal under journal- and the moved totals under books-.
    compareWithGolden(rowsText(c, QStringLiteral("transactions")), QStringLiteral("journal-") + golden);
    compareWithGolden(booksText(c), QStringLiteral("books-") + golden);
}

void TestJournalRows::countTransactions()
{
    testsupport::TestDatabase database;
    // CountTransactions takes no connection, and on the fresh database it finds no rows.
    QCOMPARE(CountTransactions(), 0);
    db::Connection c = database.connect();
    for (const char *type : {"Receipt", "Cancelled Receipt", "Prize"})
        testsupport::Fixture(c).insert(QStringLiteral("transactions"), db::Row().set(QStringLiteral("type"), QString::fromLatin1(type)));
    // A staff-report marker has no type at all.
    testsupport::Fixture(c).insert(QStringLiteral("transactions"),
             db::Row().set(QStringLiteral("event_name"), QStringLiteral("<STAFF REPORT>")));
    // Four rows: the cancelled receipt and the typeless marker count like the others.
    QCOMPARE(CountTransactions(), 4);
}

// What a lost answer to COMMIT tells the cashier to find under the receipt number: the kind, the
// amount as money, chips or points, and the player when the row has one; a counted row by the
// money line of its copy, which shows neither its kind nor its count.
void TestJournalRows::receiptWords_data()
{
    QTest::addColumn<JournalEntry>("entry");
    QTest::addColumn<QString>("words");
    // Whole amounts print with a thousands separator and no cents, so 1250 gives $1,250.
    QTest::newRow("buy-in") << entryOf(journal::Receipt(), 1250) << "receipt 41 as a buy-in of $1,250 for Ann Lee";
    JournalEntry withPoints = entryOf(journal::Receipt(), 0);
    // Points spent are stored negative, so -120 reads as paid with 120 points.
    withPoints.points.fpp = -120;
    QTest::newRow("buy-in paid with points") << withPoints << "receipt 41 as a buy-in paid with 120 points for Ann Lee";
    QTest::newRow("rebuy") << entryOf(journal::PlayerRebuy(), 50) << "receipt 41 as a rebuy of $50 for Ann Lee";
    QTest::newRow("add-on") << entryOf(journal::PlayerAddon(), 100) << "receipt 41 as an add-on of $100 for Ann Lee";
    // A counted row has no player, and its seat.tableId carries the count: 3 reads as "the 3
    // rebuys".
    JournalEntry rebuys = entryOf(journal::Rebuy(), 150, {});
    rebuys.seat.tableId = 3;
    QTest::newRow("counted rebuys")
        << rebuys << "receipt 41, which Reprint Receipt prints as \"Entry Cost: $150\" with no player (the 3 rebuys)";
    JournalEntry addon = entryOf(journal::Addon(), 0, {});
    // 12.40 keeps its cents, and a count of 1 reads in the singular: "the 1 add-on".
    addon.money.amount = Money("12.40");
    addon.seat.tableId = 1;
    QTest::newRow("one counted add-on, charged with cents")
        << addon << "receipt 41, which Reprint Receipt prints as \"Entry Cost: $12.40\" with no player (the 1 add-on)";
    JournalEntry chips = entryOf(journal::ChipCount(), 0);
    // The chips come from points.chipCount while the money is 0, giving "15,000 chips".
    chips.points.chipCount = 15000;
    QTest::newRow("chip count") << chips << "receipt 41 as a chip count of 15,000 chips for Ann Lee";
    JournalEntry prize = entryOf(journal::Prize(), 500);
    QTest::newRow("prize") << prize << "receipt 41 as a prize of $500 for Ann Lee";
    // The same prize with 20 points joins the money and the points with "and".
    prize.points.points = 20;
    QTest::newRow("prize with points") << prize << "receipt 41 as a prize of $500 and 20 points for Ann Lee";
    JournalEntry points = entryOf(journal::Prize(), 0);
    // A money amount of 0 is left out, and 1 point reads in the singular.
    points.points.points = 1;
    QTest::newRow("points alone") << points << "receipt 41 as a prize of 1 point for Ann Lee";
}

void TestJournalRows::receiptWords()
{
    QFETCH(JournalEntry, entry);
    QFETCH(QString, words);
    // The expected words use $, so the symbol is set for each row.
    mMain::CurrencySymbol = QStringLiteral("$");
    QCOMPARE(ReceiptWords(entry), words);
}

// No widgets are built, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TestJournalRows)
#include "tst_journalrows.moc"
