// The results desk on both engines: the place list built from the open prize and points places,
// the open row taken for a chosen place, the games listed for a player, and the desk as a cashier
// uses it: a seat pop-up's receipt number, paying with the slip and the drawer kick, the repeat
// questions, and a second look-up.
#include "receipts/buyinfixtures.h"

#include "database/configsettings.h"
#include "desk/deskplayer.h"
#include "formkit/dialogs.h"
#include "output/cashdrawer.h"
#include "output/printing.h"
#include "prizes/fPrize.h"
#include "prizes/prizepool.h"
#include "prizes/resultsdesk.h"
#include "support/modalkeys.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace buyin_test;

// Registered so that QTest::addColumn<MsgIcon> and QFETCH can carry the expected message icon in
// the data rows of secondLookUpResetsTheChoice.
Q_DECLARE_METATYPE(MsgIcon)

namespace {

// Inserts one place row and returns its id. Any table name other than "prizes" is written as a
// points row, with value stored as points. For prizes, value is a whole amount and single_table_id
// is 0, so single-table tests must set that column afterwards. A playerId of 0 leaves the place
// open; any other player gets transaction_no 99, which makes the place count as paid.
qint64 addPlace(db::Connection &c, const QString &table, qint64 tournamentId, qint64 place, qint64 value,
                qint64 playerId = 0)
{
    db::Row row;
    row.set(QStringLiteral("tournament_id"), tournamentId)
        .set(QStringLiteral("place"), place)
        .set(QStringLiteral("player_id"), playerId)
        .set(QStringLiteral("player_name"), QStringLiteral(""))
        .set(QStringLiteral("transaction_no"), playerId == 0 ? 0 : 99);
    if (table == QLatin1String("prizes"))
        row.set(QStringLiteral("amount"), Currency::fromWhole(value)).set(QStringLiteral("single_table_id"), 0);
    else
        row.set(QStringLiteral("points"), value);
    return testsupport::Fixture(c).insert(table, row);
}

// Splits a comma list into numbers in written order, so "3,2,1" gives {3, 2, 1}. SkipEmptyParts
// makes "" give an empty list, which the data rows use for "no places".
QList<qint64> numbers(const QString &text)
{
    QList<qint64> list;
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts))
        list << part.toLongLong();
    return list;
}

// A tournament the player bought into, and a second player who did too.
struct Game {
    // The tournament bought into; the desk tests add places to it.
    qint64 tournamentId = 0;
    // Player number "7", who shows on the desk as "Ann Lee".
    qint64 playerId = 0;
    // Player number "8" ("Bob Day"), used as "another" holder of a place or as the next player
    // looked up.
    qint64 otherId = 0;
    // Transaction number of the first player's buy-in, used to hand the desk a receipt as the seat
    // pop-up does.
    qint64 receiptNo = 0;
};

// Both buy-ins must succeed or nothing after them means anything, so a failed sale stops the whole
// run with qFatal instead of failing one test.
Game buyInto(db::Connection &c, const NewTournament &t = {})
{
    Game g;
    g.tournamentId = AddTournament(c, t);
    g.playerId = AddPlayer(c, QStringLiteral("7"));
    g.otherId = AddPlayer(c, QStringLiteral("8"), QStringLiteral("Bob"), QStringLiteral("Day"));
    if (!SellBuyIn(TournamentSale(g.tournamentId, g.playerId, QStringLiteral("7"))).done() ||
        !SellBuyIn(TournamentSale(g.tournamentId, g.otherId, QStringLiteral("8"))).done())
        qFatal("the buy-ins were not sold");
    // Read after both sales and filtered by player, so it picks up the first player's buy-in and
    // not the second player's.
    g.receiptNo = Count(c, QStringLiteral("SELECT transaction_no FROM transactions WHERE player_id = ?"), {g.playerId});
    return g;
}

}  // namespace

// initTestCase_data adds engine rows, so every test function below runs once per database engine,
// each with a fresh database built in init.
class TestPrizeDesk : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup();

    void placeList_data();
    void placeList();
    void chosenPlaceTakesTheOpenRow();
    void gamesOfThePlayer();
    void noGameToChooseSaysWhy_data();
    void noGameToChooseSaysWhy();
    void seatPopUpPaysWithSlip();
    void noSlipWhenTheTournamentPrintsNone();
    void handedOverGameWithoutPlaces();
    void repeatQuestionCancelled();
    void repeatQuestionsDefaultToCancel_data();
    void repeatQuestionsDefaultToCancel();
    void secondLookUpResetsTheChoice_data();
    void secondLookUpResetsTheChoice();
    void unreadGameIsNotActedOn_data();
    void unreadGameIsNotActedOn();

private:
    // Builds the desk and calls ScreenActivated, which is where a pending hand-over selection is
    // taken up, as seatPopUpPaysWithSlip shows by finding HandOverSelection empty afterwards.
    std::unique_ptr<fPrize> openDesk();
    // The database for one test, created by StartWithBuyIns in init and dropped in cleanup.
    std::unique_ptr<testsupport::TestDatabase> m_database;
    // Holds the recording printer named "Receipt"; jobs sent to it land in m_receipt.
    std::unique_ptr<TestPrinters> m_printers;
    // Records each cash-drawer kick by printer name, so tests can tell that the drawer opened with
    // a payment and stayed shut otherwise.
    std::unique_ptr<CashDrawerRecorder> m_drawer;
    // Answers message boxes from a script and records them; a test that needs a real box resets
    // it.
    std::unique_ptr<DialogScript> m_dialogs;
    // The printer is given this member's address, so it must outlive m_printers. Being a member,
    // it does.
    PrintRecording m_receipt;
};

// Sets the receipt globals so that, unless a tournament turns slips off, a payment prints on
// "Receipt" with received-by and reference lines. mMain::ResetState in cleanup undoes them.
void TestPrizeDesk::init()
{
    m_database = StartWithBuyIns();
    mMain::PrintReceipts = true;
    mMain::ReceiptPrinter = QStringLiteral("Receipt");
    mMain::PrintReceivedBy = true;
    mMain::PrintReferenceNo = true;
    // Cleared before the printer is registered, so a slip from an earlier test can never count in
    // this one.
    m_receipt = PrintRecording();
    m_printers = std::make_unique<TestPrinters>();
    m_printers->addRecordingPrinter(QStringLiteral("Receipt"), &m_receipt);
    m_drawer = std::make_unique<CashDrawerRecorder>();
    m_dialogs = std::make_unique<DialogScript>();
}

// Releases the helpers in the reverse of init's order, then resets mMain state for the next test.
void TestPrizeDesk::cleanup()
{
    m_dialogs.reset();
    m_drawer.reset();
    m_printers.reset();
    m_database.reset();
    mMain::ResetState();
}

std::unique_ptr<fPrize> TestPrizeDesk::openDesk()
{
    auto desk = std::make_unique<fPrize>();
    desk->resize(1400, 900);
    desk->ScreenActivated();
    return desk;
}

// Each row gives the prize and points places in insertion order, the places TournamentPlaces
// should list in order, and which of those listed entries come from prize rows. The longer list
// comes first, and a tie puts the prizes first. In the third row the prize list's highest place,
// 5, is not among the points places 9, 2 and 1, so the prizes are appended. In the fourth row 8 is
// among 9, 8 and 2, so they are left out.
void TestPrizeDesk::placeList_data()
{
    QTest::addColumn<QString>("prizes");
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QString>("prizeEntries");  // the listed places that are prize rows' entries
    QTest::newRow("longer points list, prizes left out") << "3,2,1" << "5,4,3,2,1" << "5,4,3,2,1" << "";
    QTest::newRow("a tie lists the prizes") << "2,1" << "2,1" << "2,1" << "2,1";
    QTest::newRow("other list appended, place repeated") << "5,2" << "9,2,1" << "9,2,1,5,2" << "5,2";
    QTest::newRow("other list left out by its highest place") << "8,4" << "9,8,2" << "9,8,2" << "";
    QTest::newRow("prizes only") << "3,2,1" << "" << "3,2,1" << "3,2,1";
}

void TestPrizeDesk::placeList()
{
    QFETCH(QString, prizes);
    QFETCH(QString, points);
    QFETCH(QString, listed);
    QFETCH(QString, prizeEntries);
    db::Connection c = m_database->connect();
    const qint64 tournament = AddTournament(c);
    // Amounts and points follow from the place (place 3 pays 30 and 300 points). Only the place
    // order is checked here.
    for (qint64 place : numbers(prizes))
        addPlace(c, QStringLiteral("prizes"), tournament, place, place * 10);
    for (qint64 place : numbers(points))
        addPlace(c, QStringLiteral("points"), tournament, place, place * 100);
    addPlace(c, QStringLiteral("prizes"), tournament, 50, 1, 4);  // a paid place is never listed

    QList<qint64> places, prizePlaces;
    for (const DeskPlace &p : TournamentPlaces(c, tournament)) {
        places << p.place;
        if (p.prizeId != 0)
            prizePlaces << p.place;
        // Every listed entry stands for exactly one row: a prize row or a points row, never both
        // and never neither.
        QVERIFY((p.prizeId == 0) != (p.pointsId == 0));
    }
    QCOMPARE(places, numbers(listed));
    QCOMPARE(prizePlaces, numbers(prizeEntries));
}

void TestPrizeDesk::chosenPlaceTakesTheOpenRow()
{
    db::Connection c = m_database->connect();
    const qint64 tournament = AddTournament(c);
    // Place 1 twice: the first row is paid. Place 3 has a prize and points.
    addPlace(c, QStringLiteral("prizes"), tournament, 1, 500, 4);
    // Inserted after the paid row of the same place, so taking the first row of place 1 would pick
    // the paid one.
    const qint64 openFirst = addPlace(c, QStringLiteral("prizes"), tournament, 1, 300);
    const qint64 prizeThird = addPlace(c, QStringLiteral("prizes"), tournament, 3, 100);
    addPlace(c, QStringLiteral("points"), tournament, 1, 50, 4);
    const qint64 pointsFirst = addPlace(c, QStringLiteral("points"), tournament, 1, 40);
    const qint64 pointsThird = addPlace(c, QStringLiteral("points"), tournament, 3, 20);

    // A points entry at place 3 finds the open prize row of that place.
    ChosenPlace third = ChoosePlace(c, tournament, DeskPlace{3, 0, pointsThird});
    // The prize row was found by place alone, because the entry carried only the points id.
    QCOMPARE(third.prizeId, prizeThird);
    QCOMPARE(third.amount, Currency::fromWhole(100));
    QCOMPARE(third.points, 20);
    // A prize entry keeps its own row and takes the open points row, not the paid one.
    ChosenPlace first = ChoosePlace(c, tournament, DeskPlace{1, openFirst, 0});
    QCOMPARE(first.prizeId, openFirst);
    QCOMPARE(first.amount, Currency::fromWhole(300));
    // The paid points row at place 1 was inserted first, yet the open one is taken.
    QCOMPARE(first.pointsId, pointsFirst);
    QCOMPARE(first.points, 40);
}

void TestPrizeDesk::gamesOfThePlayer()
{
    db::Connection c = m_database->connect();
    NewTournament byPoints;
    byPoints.name = QStringLiteral("Points Only");
    // Its prize place 1 goes to the player himself, so only the open points place can make this
    // tournament selectable.
    const Game points = buyInto(c, byPoints);
    const qint64 player = points.playerId;
    // Bought in earlier but listed after: it qualifies by points alone.
    addPlace(c, QStringLiteral("prizes"), points.tournamentId, 1, 100, player);
    addPlace(c, QStringLiteral("points"), points.tournamentId, 1, 10);
    // Listed by its open prize place.
    const qint64 byPrize = AddTournament(c);
    QVERIFY(SellBuyIn(TournamentSale(byPrize, player, QStringLiteral("7"))).done());
    addPlace(c, QStringLiteral("prizes"), byPrize, 2, 60);
    // Not listed: he holds a prize there and it has no points places.
    const qint64 paidOut = AddTournament(c);
    QVERIFY(SellBuyIn(TournamentSale(paidOut, player, QStringLiteral("7"))).done());
    addPlace(c, QStringLiteral("prizes"), paidOut, 1, 100, player);
    addPlace(c, QStringLiteral("prizes"), paidOut, 2, 60);

    const QList<DeskGame> games = PlayerTournaments(c, player);
    // paidOut is missing: it still has an open place 2, but he already holds place 1 there and it
    // has no points places.
    QCOMPARE(games.size(), 2);
    // The tournament listed by an open prize place comes before the one listed by points, although
    // it was bought into later.
    QCOMPARE(games.at(0).id, byPrize);
    QCOMPARE(games.at(1).id, points.tournamentId);
    // Text is the tournament name followed by " - " and more details.
    QVERIFY(games.at(1).text.startsWith(QStringLiteral("Points Only - ")));

    // A single table with two open places is listed once.
    const qint64 table = AddSingleTable(c);
    QVERIFY(SellBuyIn(SingleTableSale(table, player, QStringLiteral("7"))).done());
    PrizeGame single{0, table, QStringLiteral("SIT-&-GO"), QStringLiteral("S1")};
    QVERIFY(ApplyPrizeSplit({AccessLevel::Supervisor}, single, Currency::fromWhole(86), {Currency::fromWhole(65), Currency::fromWhole(35)}, 0).done());
    // Two open places on one table still give a single entry.
    const QList<DeskGame> tables = PlayerSingleTables(c, player);
    QCOMPARE(tables.size(), 1);
    QCOMPARE(tables.at(0).id, table);
    // Table name, a start time and a buy-in price, joined by " - ".
    QCOMPARE(tables.at(0).text, QStringLiteral("S1 - 8:00 PM - $50"));
    QCOMPARE(SingleTablePlaces(c, table).size(), 2);
    // The second player never bought into the table, so he is offered nothing there.
    QVERIFY(PlayerSingleTables(c, points.otherId).isEmpty());
}

// The first entry is the tournament from buyInto unless it starts with "table". Later plain
// entries are new tournaments, and "table" entries are new single tables. Places are numbered 1,
// 2, … in each game, and "" is a game with no places. For example, "prizes him, prizes nobody"
// gives place 1 held by the player and place 2 open. He is told he was paid, not that a place is
// open.
void TestPrizeDesk::noGameToChooseSaysWhy_data()
{
    // Each game the player bought into, after "table" for a single table: its places as the
    // list and who holds each ("him", "another", "nobody").
    QTest::addColumn<QStringList>("games");
    QTest::addColumn<QString>("told");
    const QString noPool =
        QStringLiteral("A prize pool has not been created for any\ngames that the player participated in.");
    const QString paid = QStringLiteral("The player has already been paid in every game\nwith a prize pool that the "
                                        "player participated in.");
    const QString noneOpen = QStringLiteral("No place is left open for the player in the prize pools\nof the games "
                                            "that the player participated in.");
    QTest::newRow("no prize pool") << QStringList{"", "table"} << noPool;
    QTest::newRow("a prize paid to him, a place open") << QStringList{"prizes him, prizes nobody"} << paid;
    QTest::newRow("points paid to him, the prize to another")
        << QStringList{"points him, prizes another"} << paid;
    QTest::newRow("paid to him, no pool in another game") << QStringList{"prizes him", ""} << paid;
    QTest::newRow("a single table paid to him") << QStringList{"table prizes him, prizes another"} << paid;
    QTest::newRow("every place given to another") << QStringList{"prizes another, points another"} << noneOpen;
    QTest::newRow("paid to him, another game given to another")
        << QStringList{"prizes him", "table prizes another"} << noneOpen;
}

// A player with no game to choose is told the true reason.
void TestPrizeDesk::noGameToChooseSaysWhy()
{
    QFETCH(QStringList, games);
    QFETCH(QString, told);
    db::Connection c = m_database->connect();
    const Game g = buyInto(c);
    for (qsizetype i = 0; i < games.size(); ++i) {
        QString places = games.at(i);
        // Dropping "table" leaves a leading space. The space split below skips it, so " prizes
        // him" still parses as {"prizes", "him"}.
        const bool table = places.startsWith(QStringLiteral("table"));
        places.remove(QStringLiteral("table"));
        // The first game reuses buyInto's tournament. When the first entry is a table, that
        // tournament keeps no places at all.
        qint64 game = g.tournamentId;
        if (table) {
            game = AddSingleTable(c);
            QVERIFY(SellBuyIn(SingleTableSale(game, g.playerId, QStringLiteral("7"))).done());
        } else if (i > 0) {
            game = AddTournament(c);
            QVERIFY(SellBuyIn(TournamentSale(game, g.playerId, QStringLiteral("7"))).done());
        }
        // Restarted for each game, so every game's places begin at 1.
        qint64 place = 0;
        for (const QString &entry : places.split(u',', Qt::SkipEmptyParts)) {
            const QStringList parts = entry.split(u' ', Qt::SkipEmptyParts);
            const QString holder = parts.at(1);
            // Any holder other than "him" or "another" (such as "nobody") gives 0, an open place.
            const qint64 playerId = holder == QLatin1String("him") ? g.playerId
                                    : holder == QLatin1String("another") ? g.otherId
                                                                           : 0;
            // The first word doubles as the table name. Table places get tournament_id 0, and then
            // the UPDATE sets single_table_id, because addPlace always writes 0 there.
            const qint64 id = addPlace(c, parts.at(0), table ? 0 : game, ++place, 10, playerId);
            if (table)
                testsupport::Fixture(c).exec(QStringLiteral("UPDATE prizes SET single_table_id = ? WHERE id = ?"),
                                             {game, id});
        }
    }
    auto desk = openDesk();
    QTest::keyClicks(desk->tNumber, QStringLiteral("7"));
    // Typing the number alone does nothing; clicking OK on the player panel runs the look-up.
    desk->player->cOK->click();
    // With no game offered, both game lists stay disabled.
    QVERIFY(!desk->cMultiTable->isEnabled() && !desk->cSingleTable->isEnabled());
    // Exactly one message is shown, with the reason the data row expects.
    QCOMPARE(m_dialogs->texts(), QStringList{told});
}

void TestPrizeDesk::seatPopUpPaysWithSlip()
{
    db::Connection c = m_database->connect();
    const Game g = buyInto(c);
    // Insertion order matters: prize place 2, then points place 2, then prize place 1. The prize
    // list (2, 1) is the longer one and contains the points list's highest place, 2. So the places
    // list 2, then 1, from prize rows.
    addPlace(c, QStringLiteral("prizes"), g.tournamentId, 2, 60);
    const qint64 points = addPlace(c, QStringLiteral("points"), g.tournamentId, 2, 15);
    const qint64 prize = addPlace(c, QStringLiteral("prizes"), g.tournamentId, 1, 140);

    // Sets what the seat pop-up passes: the buy-in receipt. Opening the desk must take it up and
    // clear it.
    mMain::HandOverSelection = HandOver::receipt(g.receiptNo);
    auto desk = openDesk();
    QVERIFY(mMain::HandOverSelection.isEmpty());
    QCOMPARE(desk->tNumber->text(), QStringLiteral("7"));
    QCOMPARE(desk->lName->text(), QStringLiteral("Ann Lee"));
    QCOMPARE(desk->cMultiTable->currentData().toLongLong(), g.tournamentId);
    // The first listed place is chosen at once. Its cash and points fill the labels below, the
    // points coming from the points row of the same place.
    QCOMPARE(desk->Combo1->currentText(), QStringLiteral("2"));
    QCOMPARE(desk->lCash->text(), QStringLiteral("60"));
    QCOMPARE(desk->lPoints->text(), QStringLiteral("15"));
    QCOMPARE(desk->Label6->text(), QStringLiteral("Amount: $"));
    // Index 1 is place 1 (prize 140), which has no points row.
    desk->Combo1->setCurrentIndex(1);
    QCOMPARE(desk->PrizePlaceId, prize);
    desk->Combo1->setCurrentIndex(0);
    // Going back to place 2 picks up its points row again.
    QCOMPARE(desk->PointsPlaceId, points);
    QVERIFY(desk->cReceipt->isEnabled());

    desk->cReceipt->click();
    // Any message here means the payment was refused or asked about, and the failure output shows
    // its text.
    QVERIFY2(m_dialogs->messages().isEmpty(), qPrintable(m_dialogs->texts().join(u'|')));
    QCOMPARE(m_receipt.jobs.size(), 1);
    const QStringList slip = m_receipt.texts(0);
    // Slip lines come from the place (2nd, $60, 15 points), the player's name and the staff name
    // of the acting cashier.
    for (const char *line : {"PRIZE", "Prize: $60", "Place: 2nd", "Points: 15", "Player: Ann Lee", "Entered By: Cash Ier"})
        QVERIFY2(slip.contains(QString::fromLatin1(line)), qPrintable(slip.join(u'|')));
    // The drawer opens once, through the receipt printer.
    QCOMPARE(m_drawer->kicks(), QStringList{QStringLiteral("Receipt")});
    QCOMPARE(Count(c, QStringLiteral("SELECT COUNT(*) FROM transactions WHERE type = ? AND player_id = ? AND amount = ?"),
                   {QStringLiteral("Prize"), g.playerId, QVariant::fromValue(Currency::fromWhole(60))}),
             1);
    // The desk is cleared for the next finisher.
    QVERIFY(desk->tNumber->text().isEmpty());
    // The places, number and Pay button are emptied, so a second click cannot pay the same player
    // again.
    QCOMPARE(desk->Combo1->count(), 0);
    QVERIFY(!desk->cReceipt->isEnabled());
}

void TestPrizeDesk::noSlipWhenTheTournamentPrintsNone()
{
    db::Connection c = m_database->connect();
    NewTournament t;
    // Turns slips off for this tournament only; the global PrintReceipts is still true from init.
    t.printReceipt = false;
    const Game g = buyInto(c, t);
    addPlace(c, QStringLiteral("prizes"), g.tournamentId, 1, 100);
    mMain::HandOverSelection = HandOver::receipt(g.receiptNo);
    auto desk = openDesk();
    desk->cReceipt->click();
    QVERIFY(m_dialogs->messages().isEmpty());
    // The payment still happens: the place is now held by the player.
    QCOMPARE(Count(c, QStringLiteral("SELECT COUNT(*) FROM prizes WHERE player_id = ?"), {g.playerId}), 1);
    // No slip and no drawer kick, although receipts are on globally.
    QVERIFY(m_receipt.jobs.isEmpty());
    QVERIFY(m_drawer->kicks().isEmpty());
}

void TestPrizeDesk::handedOverGameWithoutPlaces()
{
    db::Connection c = m_database->connect();
    const Game g = buyInto(c);
    // The player's other tournament has an open place; the handed-over one has none.
    const qint64 other = AddTournament(c);
    QVERIFY(SellBuyIn(TournamentSale(other, g.playerId, QStringLiteral("7"))).done());
    addPlace(c, QStringLiteral("prizes"), other, 1, 100);

    mMain::HandOverSelection = HandOver::receipt(g.receiptNo);
    auto desk = openDesk();
    // The player's other open game does not stop this message.
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("No prize pool has been entered.")});
    QVERIFY(!desk->isVisible());
    // The hand-over is taken up even though nothing can be paid, so it cannot come back when the
    // screen opens next.
    QVERIFY(mMain::HandOverSelection.isEmpty());
}

void TestPrizeDesk::repeatQuestionCancelled()
{
    db::Connection c = m_database->connect();
    const Game g = buyInto(c);
    addPlace(c, QStringLiteral("prizes"), g.tournamentId, 1, 100, g.playerId);
    addPlace(c, QStringLiteral("prizes"), g.tournamentId, 2, 60);
    // The receipt number counter, compared later to prove that cancelling drew no number.
    const qint64 receipts = Count(c, QStringLiteral("SELECT number FROM transactionnumber"));

    auto desk = openDesk();
    // Typed with leading zeros and entered with Return instead of OK. The number box then shows
    // the normalised "7".
    QTest::keyClicks(desk->tNumber, QStringLiteral("007"));
    QTest::keyClick(desk->tNumber, Qt::Key_Return);
    QCOMPARE(desk->tNumber->text(), QStringLiteral("7"));
    // He holds a prize and no points are offered: the tournament is not his to be paid again.
    QCOMPARE(desk->cMultiTable->count(), 0);
    // One message is shown, telling why no game can be chosen.
    QCOMPARE(m_dialogs->texts().size(), 1);

    // Listed again once he holds no prize there, and a second prize is asked about.
    testsupport::Fixture(c).exec(QStringLiteral("UPDATE prizes SET player_id = 0 WHERE place = 1"));
    addPlace(c, QStringLiteral("prizes"), g.tournamentId, 3, 40, g.playerId);
    testsupport::Fixture(c).exec(QStringLiteral("UPDATE prizes SET player_id = ? WHERE place = 3"), {g.otherId});
    desk->player->cOK->click();
    desk->cMultiTable->setCurrentIndex(0);
    testsupport::Fixture(c).exec(QStringLiteral("UPDATE prizes SET player_id = ? WHERE place = 3"), {g.playerId});
    m_dialogs->clear();
    // The scripted answer to the question is Cancel.
    m_dialogs->answer(MsgResult::Cancel);
    desk->cReceipt->click();
    QCOMPARE(m_dialogs->texts(), QStringList{QStringLiteral("A prize has already been given to this player.\n\n"
                                                            "Are you sure you want to give another prize?")});
    // Cancelling drew no receipt number.
    QCOMPARE(Count(c, QStringLiteral("SELECT number FROM transactionnumber")), receipts);
    // He still holds only place 3; nothing new was paid.
    QCOMPARE(Count(c, QStringLiteral("SELECT COUNT(*) FROM prizes WHERE player_id = ?"), {g.playerId}), 1);
    QVERIFY(m_receipt.jobs.isEmpty());
}

void TestPrizeDesk::repeatQuestionsDefaultToCancel_data()
{
    // Names the table ("prizes" or "points") in which he is given place 2 after choosing.
    QTest::addColumn<QString>("held");  // what the player already holds there
    // When true, the dialog script is dropped and a real box is shown and answered with Return,
    // proving the default button and not just the scripted answer.
    QTest::addColumn<bool>("realBox");  // answered by Enter on the real box, not by the script
    QTest::addColumn<QString>("question");
    const QString prize = QStringLiteral("A prize has already been given to this player.\n\n"
                                         "Are you sure you want to give another prize?");
    QTest::newRow("a prize") << "prizes" << false << prize;
    QTest::newRow("points") << "points" << false
                            << QStringLiteral("Points have already been given to this player.\n\n"
                                              "Are you sure you want to give more points?");
    QTest::newRow("a prize, Enter on the real box") << "prizes" << true << prize;
}

// A place of prize and points chosen for a player who meanwhile was given a prize or points there:
// the question's default is Cancel, so Enter pays nothing and leaves the drawer shut.
void TestPrizeDesk::repeatQuestionsDefaultToCancel()
{
    QFETCH(QString, held);
    QFETCH(bool, realBox);
    QFETCH(QString, question);
    db::Connection c = m_database->connect();
    const Game g = buyInto(c);
    // Place 1 has both a prize and points, so choosing it sets both ids and either repeat question
    // can be reached.
    addPlace(c, QStringLiteral("prizes"), g.tournamentId, 1, 100);
    addPlace(c, QStringLiteral("points"), g.tournamentId, 1, 50);
    auto desk = openDesk();
    QTest::keyClicks(desk->tNumber, QStringLiteral("7"));
    desk->player->cOK->click();
    desk->cMultiTable->setCurrentIndex(0);
    QVERIFY(desk->PrizePlaceId != 0 && desk->PointsPlaceId != 0);
    // Given after the choice is made, so only the check made when Pay is clicked can notice it.
    // The held row gets transaction_no 99 from addPlace.
    addPlace(c, held, g.tournamentId, 2, 10, g.playerId);
    // The receipt number counter before Pay, to prove no number is drawn.
    const qint64 receipts = Count(c, QStringLiteral("SELECT number FROM transactionnumber"));

    if (realBox) {
        // With the script gone and RealMessageBoxes in scope, the question appears as a real box.
        // KeyForEachModal presses Return on each modal, which takes the box's default button.
        m_dialogs.reset();
        const RealMessageBoxes shownForReal;
        const testsupport::KeyForEachModal enter(Qt::Key_Return);
        desk->cReceipt->click();
        QCOMPARE(enter.boxTexts(), QStringList{question});
    } else {
        desk->cReceipt->click();
        QCOMPARE(m_dialogs->texts(), QStringList{question});
        // Two buttons, OK and Cancel, so Enter decides the outcome through the default alone.
        QCOMPARE(m_dialogs->messages().constFirst().buttons, MsgButtons::OkCancel);
        QCOMPARE(m_dialogs->messages().constFirst().defaultButton, MsgResult::Cancel);
    }
    // Nothing is written: no receipt number drawn, only the held row, no slip and no drawer kick.
    QCOMPARE(Count(c, QStringLiteral("SELECT number FROM transactionnumber")), receipts);
    QCOMPARE(Count(c, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE player_id = ?").arg(held), {g.playerId}), 1);
    QVERIFY(m_receipt.jobs.isEmpty());
    QVERIFY(m_drawer->kicks().isEmpty());
}

void TestPrizeDesk::secondLookUpResetsTheChoice_data()
{
    QTest::addColumn<QString>("number");
    // When false, the second look-up runs with the connection pointed at an unreachable database.
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<QString>("name");
    // None means no message is expected, Information means the number was not found, and
    // Exclamation means the database failed.
    QTest::addColumn<MsgIcon>("told");
    // Bob Day bought into the same tournament in buyInto, so his look-up enables the game list.
    QTest::newRow("another player") << "8" << true << "Bob Day" << MsgIcon::None;
    QTest::newRow("a number not in the register") << "99" << true << "" << MsgIcon::Information;
    QTest::newRow("the database unreachable") << "8" << false << "" << MsgIcon::Exclamation;
}

void TestPrizeDesk::secondLookUpResetsTheChoice()
{
    QFETCH(QString, number);
    QFETCH(bool, reachable);
    QFETCH(QString, name);
    QFETCH(MsgIcon, told);
    db::Connection c = m_database->connect();
    const Game g = buyInto(c);
    addPlace(c, QStringLiteral("prizes"), g.tournamentId, 1, 100);
    auto desk = openDesk();
    QTest::keyClicks(desk->tNumber, QStringLiteral("7"));
    desk->player->cOK->click();
    desk->cMultiTable->setCurrentIndex(0);
    // The first player's place is chosen and payable before the second look-up.
    QVERIFY(desk->cReceipt->isEnabled());
    if (!reachable)
        db::ConnectionString = m_database->unreachable();
    desk->tNumber->setText(number);
    desk->player->cOK->click();
    QCOMPARE(desk->lName->text(), name);
    // Cast because the global holds a qint32, and QCOMPARE needs both sides of one type. A failed
    // look-up leaves it 0.
    QCOMPARE(mMain::SelectedPlayerId, name.isEmpty() ? 0 : static_cast<qint32>(g.otherId));
    // Whatever the look-up's outcome, the earlier player's chosen place, its list, its cash and
    // the Pay button are cleared.
    QCOMPARE(desk->PrizePlaceId, 0);
    QCOMPARE(desk->Combo1->count(), 0);
    QVERIFY(desk->lCash->text().isEmpty());
    QVERIFY(!desk->cReceipt->isEnabled());
    // The game list is enabled only when a player was found.
    QCOMPARE(desk->cMultiTable->isEnabled(), !name.isEmpty());
    if (told == MsgIcon::None) {
        QVERIFY(m_dialogs->messages().isEmpty());
        return;
    }
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->messages().first().icon, told);
    // A failure of the database is not told as a number that is not in the register.
    QCOMPARE(m_dialogs->texts().first() == QLatin1String("Player Number not found"), told == MsgIcon::Information);
}

// Another game chosen while the database cannot be read, or the next player looked up while his
// games cannot be read: one message, and the desk holds no game or place and none of the earlier
// player's games, so once the database answers again Pay pays nothing and the drawer stays as it
// was. A game whose places were not read is read when it is chosen again.
void TestPrizeDesk::unreadGameIsNotActedOn_data()
{
    // Picks a single table instead of a tournament, which switches the game list under test.
    QTest::addColumn<bool>("single");
    // When true, the next player's games cannot be read. When false, the places of a newly chosen
    // game cannot be read.
    QTest::addColumn<bool>("nextPlayer");
    for (const bool nextPlayer : {false, true}) {
        const char *unread = nextPlayer ? "the next player's games" : "the game's places";
        QTest::addRow("tournament, %s unread", unread) << false << nextPlayer;
        QTest::addRow("single table, %s unread", unread) << true << nextPlayer;
    }
}

void TestPrizeDesk::unreadGameIsNotActedOn()
{
    QFETCH(bool, single);
    QFETCH(bool, nextPlayer);
    db::Connection c = m_database->connect();
    // Players are added directly instead of through buyInto, because openGame sells the buy-ins to
    // games of the chosen kind.
    const qint64 player = AddPlayer(c, QStringLiteral("7"));
    AddPlayer(c, QStringLiteral("8"), QStringLiteral("Bob"), QStringLiteral("Day"));
    // A game the player bought into with its first place open.
    const auto openGame = [&](const QString &name) {
        if (!single) {
            NewTournament t;
            t.name = name;
            const qint64 id = AddTournament(c, t);
            QVERIFY(SellBuyIn(TournamentSale(id, player, QStringLiteral("7"))).done());
            addPlace(c, QStringLiteral("prizes"), id, 1, 100);
            return;
        }
        NewSingleTable t;
        t.name = name;
        const qint64 id = AddSingleTable(c, t);
        QVERIFY(SellBuyIn(SingleTableSale(id, player, QStringLiteral("7"))).done());
        // Written directly because addPlace would store single_table_id 0, which ties the place to
        // no table.
        testsupport::Fixture(c).insert(QStringLiteral("prizes"), db::Row()
                                                                    .set(QStringLiteral("tournament_id"), 0)
                                                                    .set(QStringLiteral("single_table_id"), id)
                                                                    .set(QStringLiteral("place"), 1)
                                                                    .set(QStringLiteral("amount"), Currency::fromWhole(100))
                                                                    .set(QStringLiteral("player_id"), 0)
                                                                    .set(QStringLiteral("player_name"), QString())
                                                                    .set(QStringLiteral("transaction_no"), 0));
    };
    openGame(QStringLiteral("First"));
    openGame(QStringLiteral("Second"));
    // The ledger's debit total before any payment, so the end can check exactly one prize of 100
    // or none.
    const qint64 debits = Count(c, QStringLiteral("SELECT SUM(debit) FROM banking"));
    auto desk = openDesk();
    QComboBox *games = single ? desk->cSingleTable : desk->cMultiTable;
    QTest::keyClicks(desk->tNumber, QStringLiteral("7"));
    desk->player->cOK->click();
    // Both games the player bought into are offered.
    QCOMPARE(games->count(), 2);
    games->setCurrentIndex(0);
    // The first game's open place is chosen, so Pay is live before the failure.
    QVERIFY(desk->cReceipt->isEnabled());

    const auto rename = [&](const QString &from, const QString &to) {
        // Table names cannot be bound as query parameters, so the statement is built as text and
        // run unprepared.
        testsupport::Fixture(c).execUnprepared(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(from, to));
    };
    if (nextPlayer) {
        // Hiding the transactions table lets the player look-up succeed (his name shows) while
        // reading his games fails.
        rename(QStringLiteral("transactions"), QStringLiteral("transactions_away"));
        desk->tNumber->setText(QStringLiteral("8"));
        desk->player->cOK->click();
        QCOMPARE(desk->lName->text(), QStringLiteral("Bob Day"));
    } else {
        // The connection breaks just before the second game is chosen, so that game's places
        // cannot be read.
        db::ConnectionString = m_database->unreachable();
        games->setCurrentIndex(1);
    }
    // Exactly one failure message, with the exclamation icon.
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(m_dialogs->messages().first().icon, MsgIcon::Exclamation);
    QVERIFY(desk->lHead->text().isEmpty());
    QVERIFY(desk->lCash->text().isEmpty());
    QCOMPARE(desk->Combo1->count(), 0);
    QCOMPARE(desk->PrizePlaceId, 0);
    QVERIFY(!desk->cReceipt->isEnabled());
    // Editing the pool is disabled too, so nothing can act on the game whose read failed.
    QVERIFY(!desk->cEditPrizePool->isEnabled());
    // A failed place read keeps both games listed for choosing again. A failed game read leaves
    // none, not even the earlier player's.
    QCOMPARE(desk->cMultiTable->count() + desk->cSingleTable->count(), nextPlayer ? 0 : 2);

    // The database is restored before Pay, so a payment would succeed if the desk still held a
    // place.
    if (nextPlayer)
        rename(QStringLiteral("transactions_away"), QStringLiteral("transactions"));
    else
        db::ConnectionString = m_database->settings();
    desk->cReceipt->click();
    // Clicking Pay added no message, no held place, no Prize transaction and no slip.
    QCOMPARE(m_dialogs->messages().size(), 1);
    QCOMPARE(Count(c, QStringLiteral("SELECT COUNT(*) FROM prizes WHERE player_id <> 0")), 0);
    QCOMPARE(Count(c, QStringLiteral("SELECT COUNT(*) FROM transactions WHERE type = ?"), {QStringLiteral("Prize")}), 0);
    QVERIFY(m_receipt.jobs.isEmpty());

    // The game whose places were not read is read when chosen again, and paid to its player; the
    // next player is offered nothing from the earlier one's list.
    games->setCurrentIndex(1);
    // For the next player the game list is empty, so setting index 1 chooses nothing and Pay still
    // pays nothing.
    desk->cReceipt->click();
    // One payment is expected only when the unread game is re-read on being chosen again.
    const qint64 paid = nextPlayer ? 0 : 1;
    QCOMPARE(Count(c, QStringLiteral("SELECT COUNT(*) FROM prizes WHERE player_id <> 0")), paid);
    QCOMPARE(Count(c, QStringLiteral("SELECT COUNT(*) FROM prizes WHERE player_id = ?"), {player}), paid);
    // Each payment debits the ledger once by 100 in Currency ticks. With paid = 1, that is the
    // earlier total plus the ticks of 100.
    QCOMPARE(Count(c, QStringLiteral("SELECT SUM(debit) FROM banking")), debits + paid * Currency::fromWhole(100).ticks());
    // The drawer opens once per payment and never when nothing is paid.
    QCOMPARE(m_drawer->kicks().size(), paid);
}

QTEST_MAIN(TestPrizeDesk)
#include "tst_prizedesk.moc"
