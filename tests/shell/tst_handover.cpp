/*
 * Checks how the main window's pop-up menus and the activation of MDI children hand a selected
 * value (HandOver) to the screens that act on it. Most tests register Receiver screens by name,
 * build an fMain, set a menu holder's Tag to the fields of a clicked row, trigger an item and read
 * the `seen` list of the active child. mMain::HandOverSelection holds the pending value between
 * the menu handler and the activation; the tests require it to be empty after a delivery and
 * untouched when no new activation happens. cleanup clears the screen registry and mMain so every
 * test starts with nothing registered or pending.
 */
#include "fixtures.h"
#include "receipts/buyinfixtures.h"

#include "database/configsettings.h"
#include "formkit/dialogs.h"
#include "prizes/fPrize.h"
#include "prizes/prizepool.h"
#include "prizes/prizepoolscreen.h"
#include "prizes/prizescreens.h"
#include "screens/popups.h"
#include "shell/fMain.h"
#include "values/mMain.h"

#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>

class TestHandOver : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup();
    void popUps_data();
    void popUps();
    void hiddenSingleSeatItems();
    void moveAndBust();
    void receiverAlreadyOpenActsOnTheNewValue();
    void receiverAlreadyInFrontActsOnTheNewValue();
    void menuFindsNothingPending();
    void ownModalDialogIsNoActivation();
    void activationFromAnotherChild();
    void resultsDeskEditsPrizePool_data();
    void resultsDeskEditsPrizePool();

private:
    // Returns the active MDI child's widget as a Receiver; null when no child is active or when
    // the active widget is not a Receiver, such as a ChartRecorder.
    static Receiver *active(fMain &main);
};

namespace {
// The names init registers as Receiver screens; every expected screen in popUps_data is one of
// them, while fSeatingChartMulti is registered separately by the tests that need it.
const QStringList receiverNames{"fReceiptReprint", "fReceiptCancel", "fPrize",      "fReceiptRebuyPlayer",
                            "fReceiptAddonPlayer", "fReceipt",   "fChipCount", "fAddTablesMulti",
                            "fAddTables",          "fPrizePool", "fPrizePoolSingle"};
}

void TestHandOver::init()
{
    // Runs before each test because cleanup's screens::Clear drops every registration, including
    // those from the previous test.
    RegisterReceivers(receiverNames);
}

void TestHandOver::cleanup()
{
    screens::Clear();
    mMain::ResetState();
}

Receiver *TestHandOver::active(fMain &main)
{
    QMdiSubWindow *child = main.mdiArea()->activeSubWindow();
    // dynamic_cast, not a static cast, so a child of another widget type gives null and the
    // QVERIFY(receiver) checks fail instead of reading a wrong object.
    return child ? dynamic_cast<Receiver *>(child->widget()) : nullptr;
}

// One row per pop-up item: which of the four pop-ups, the item's index, the Tag fields of the
// clicked row, the screen that must come forward, the single value it must receive and whether its
// matrix is hidden.
void TestHandOver::popUps_data()
{
    QTest::addColumn<QString>("popUp");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("tag");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<HandOver>("value");
    QTest::addColumn<bool>("matrixHidden");

    // From the expected values, the first field of a single-seat row is the receipt number handed
    // over (1005).
    const QStringList singleSeat{"1005", "31", "Pat O'Brien"};
    QTest::newRow("single seat, reprint") << "single" << 0 << singleSeat << "fReceiptReprint" << HandOver::receipt(1005) << false;
    QTest::newRow("single seat, cancel") << "single" << 1 << singleSeat << "fReceiptCancel" << HandOver::receipt(1005) << false;
    QTest::newRow("single seat, prize") << "single" << 2 << singleSeat << "fPrize" << HandOver::receipt(1005) << false;

    // Indices 2 and 6 of this pop-up are Move and Bust, which act on the seating chart and are
    // covered by moveAndBust.
    const QStringList multiSeat{"2040", "12", "3", "7", "0042", "Pat O'Brien"};
    QTest::newRow("multi seat, reprint") << "multi" << 0 << multiSeat << "fReceiptReprint" << HandOver::receipt(2040) << false;
    QTest::newRow("multi seat, cancel") << "multi" << 1 << multiSeat << "fReceiptCancel" << HandOver::receipt(2040) << false;
    // Prize is index 3 here, not 2 as on the single-seat pop-up, because index 2 is Move.
    QTest::newRow("multi seat, prize") << "multi" << 3 << multiSeat << "fPrize" << HandOver::receipt(2040) << false;
    QTest::newRow("multi seat, rebuy") << "multi" << 4 << multiSeat << "fReceiptRebuyPlayer" << HandOver::receipt(2040) << false;
    QTest::newRow("multi seat, addon") << "multi" << 5 << multiSeat << "fReceiptAddonPlayer" << HandOver::receipt(2040) << false;

    const QStringList head{"12", "Cash", "Table 4"};
    QTest::newRow("multi head, receipt") << "multiHead" << 0 << head << "fReceipt" << HandOver::tournament(12) << false;
    // A "Chip Count" type in the second field sends the same receipt item to fChipCount instead of
    // fReceipt.
    QTest::newRow("multi head, chip count receipt")
        << "multiHead" << 0 << QStringList{"12", "Chip Count", "Table 4"} << "fChipCount" << HandOver::tournament(12) << false;
    // The type is compared case-sensitively: "chip count" goes to the ordinary fReceipt.
    QTest::newRow("multi head, type compared exactly")
        << "multiHead" << 0 << QStringList{"12", "chip count", "Table 4"} << "fReceipt" << HandOver::tournament(12) << false;
    // Only the multi-head table actions open their screen with the matrix hidden; the single-head
    // ones below keep it visible.
    QTest::newRow("multi head, add seat") << "multiHead" << 1 << head << "fAddTablesMulti" << HandOver::tableAction(HandOver::Action::AddSeat, 12) << true;
    QTest::newRow("multi head, add table") << "multiHead" << 2 << head << "fAddTablesMulti" << HandOver::tableAction(HandOver::Action::AddTables, 12) << true;
    QTest::newRow("multi head, close") << "multiHead" << 3 << head << "fAddTablesMulti" << HandOver::tableAction(HandOver::Action::CloseOrOpen, 12) << true;
    // Delete carries the table's name from the third Tag field as well as the tournament number.
    QTest::newRow("multi head, delete table") << "multiHead" << 4 << head << "fAddTablesMulti" << HandOver::tableAction(HandOver::Action::Delete, 12, "Table 4") << true;
    // The name arrives whole, so the Tag fields are never joined and split again on commas.
    QTest::newRow("multi head, delete table named with a comma")
        << "multiHead" << 4 << QStringList{"12", "Cash", "Final, Feature"} << "fAddTablesMulti"
        << HandOver::tableAction(HandOver::Action::Delete, 12, "Final, Feature") << true;
    QTest::newRow("multi head, prize pool") << "multiHead" << 5 << head << "fPrizePool" << HandOver::tournament(12) << false;

    const QStringList singleHead{"31"};
    // A single-head row carries one field, the table number 31, used by every item of that pop-up.
    QTest::newRow("single head, receipt") << "singleHead" << 0 << singleHead << "fReceipt" << HandOver::singleTable(31) << false;
    QTest::newRow("single head, add seat") << "singleHead" << 1 << singleHead << "fAddTables" << HandOver::tableAction(HandOver::Action::AddSeat, 31) << false;
    QTest::newRow("single head, close") << "singleHead" << 2 << singleHead << "fAddTables" << HandOver::tableAction(HandOver::Action::CloseOrOpen, 31) << false;
    QTest::newRow("single head, delete") << "singleHead" << 3 << singleHead << "fAddTables" << HandOver::tableAction(HandOver::Action::Delete, 31) << false;
    QTest::newRow("single head, prize pool") << "singleHead" << 4 << singleHead << "fPrizePoolSingle" << HandOver::singleTable(31) << false;
}

void TestHandOver::popUps()
{
    QFETCH(QString, popUp);
    QFETCH(int, index);
    QFETCH(QStringList, tag);
    QFETCH(QString, screen);
    QFETCH(HandOver, value);
    QFETCH(bool, matrixHidden);
    fMain main;
    main.show();
    // Each pop-up has its own holder, whose Tag the handlers read, and its own list of actions.
    QObject *holder = nullptr;
    QList<QAction *> items;
    if (popUp == QLatin1String("single")) {
        holder = main.mnuPlayerName1;
        items = main.mnuPopUp1;
    } else if (popUp == QLatin1String("multi")) {
        holder = main.mnuPlayerName2;
        items = main.mnuPopUp2;
    } else if (popUp == QLatin1String("multiHead")) {
        holder = main.mnuPopUp_MultiHead;
        items = main.mnuPopUp3;
    } else {
        holder = main.mnuPopUp_SingleHead;
        items = main.mnuPopUp4;
    }
    SetTag(holder, tag);
    // The Tag must be set before the trigger, because the handler reads the row's fields from it.
    items[index]->trigger();
    Receiver *receiver = active(main);
    QVERIFY(receiver);
    QCOMPARE(receiver->objectName(), screen);
    // Exactly one value and no empty activation first: a screen opened from a pop-up receives the
    // value as it opens, unlike a screen opened from a menu, which records an empty value.
    QVERIFY(receiver->seen == QList<HandOver>{value});
    QCOMPARE(receiver->matrixVisible(), !matrixHidden);
    // The delivery consumes the pending value, so a later activation cannot deliver it a second
    // time.
    QVERIFY(mMain::HandOverSelection.isEmpty());
    QCOMPARE(Tag(holder), tag);  // the handlers leave the Tag as it was
}

// Items 3 and 4 of the single-seat pop-up exist but are hidden; triggering them anyway opens no
// window.
void TestHandOver::hiddenSingleSeatItems()
{
    fMain main;
    QStringList captions;
    for (QAction *item : main.mnuPopUp1)
        captions << item->text() + (item->isVisible() ? QString() : QStringLiteral(" (hidden)"));
    QCOMPARE(captions, (QStringList{"&Reprint Receipt", "&Cancel Receipt", "&Prize", "&Add Seat (hidden)",
                                    "&Close Table (hidden)"}));
    QVERIFY(!main.mnuPlayerName1->isVisible());
    QVERIFY(!main.mnuPlayerName2->isVisible());
    SetTag(main.mnuPlayerName1, {"1005", "31", "Pat"});
    main.mnuPopUp1[3]->trigger();
    main.mnuPopUp1[4]->trigger();
    QVERIFY(main.mdiArea()->subWindowList().isEmpty());
}

void TestHandOver::moveAndBust()
{
    // ChartRecorder records each call the chart receives as a text line, so the test can read what
    // Move and Bust passed.
    screens::RegisterChild("fSeatingChartMulti", [] { return new ChartRecorder; });
    fMain main;
    main.show();
    auto *chart = dynamic_cast<ChartRecorder *>(main.Open("fSeatingChartMulti"));
    QVERIFY(chart);
    // The third field "2.5" checks the rounding noted below: it reaches the chart as 2.
    SetTag(main.mnuPlayerName2, {"2040", "12", "2.5", "7", "0042", "O'Brien, Pat"});
    main.mnuPopUp2[2]->trigger();
    main.mnuPopUp2[6]->trigger();
    // Numbers are the fields' leading numbers rounded halves to even; the name arrives whole.
    QCOMPARE(chart->calls, (QStringList{"Move 2|O'Brien, Pat|2040|7|0042", "Bust 2|7"}));
    QVERIFY(mMain::HandOverSelection.isEmpty());
    // Only the chart is open: Move and Bust act on it and open no receiver.
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
}

// A receiver opened from the menu first records an empty value; the later pop-up brings that same
// window forward and delivers the receipt instead of opening a second copy.
void TestHandOver::receiverAlreadyOpenActsOnTheNewValue()
{
    screens::RegisterChild("fSeatingChartMulti", [] { return new ChartRecorder; });
    fMain main;
    main.show();
    auto *reprint = dynamic_cast<Receiver *>(main.Open("fReceiptReprint"));
    // Opening the chart after the reprint screen puts the chart in front, so the pop-up has to
    // reactivate the reprint screen.
    main.Open("fSeatingChartMulti");
    SetTag(main.mnuPlayerName2, {"2040", "12", "3", "7", "0042", "Pat"});
    main.mnuPopUp2[0]->trigger();
    // Two children, reprint and chart: no second reprint window was opened.
    QCOMPARE(main.mdiArea()->subWindowList().size(), 2);
    QCOMPARE(active(main), reprint);
    QVERIFY(reprint->seen == (QList<HandOver>{{}, HandOver::receipt(2040)}));
}

// The desk is already the active child, so no activation change happens, yet the pop-up's value
// still reaches it.
void TestHandOver::receiverAlreadyInFrontActsOnTheNewValue()
{
    fMain main;
    main.show();
    auto *desk = dynamic_cast<Receiver *>(main.Open("fReceipt"));
    main.Open("fReceipt");  // a menu item again: nothing pending, no second activation
    QVERIFY(desk->seen == QList<HandOver>{{}});
    SetTag(main.mnuPopUp_SingleHead, {"31"});
    main.mnuPopUp4[0]->trigger();
    // The first entry is the empty value from opening; the second is the pop-up's table.
    QVERIFY(desk->seen == (QList<HandOver>{{}, HandOver::singleTable(31)}));
}

// After a pop-up delivered a value, opening a screen from an ordinary menu item delivers an empty
// value: nothing from the pop-up is left pending.
void TestHandOver::menuFindsNothingPending()
{
    fMain main;
    main.show();
    SetTag(main.mnuPopUp_MultiHead, {"12", "Chip Count", "Table 4"});
    // With "Chip Count" in the second field this item opens fChipCount, so the menu item below
    // brings up a different screen, fReceipt.
    main.mnuPopUp3[0]->trigger();
    QVERIFY(active(main)->seen == QList<HandOver>{HandOver::tournament(12)});
    main.item(Menu::Receipts, 0)->trigger();
    QCOMPARE(active(main)->objectName(), QStringLiteral("fReceipt"));
    QVERIFY(active(main)->seen == QList<HandOver>{{}});
}

// A modal dialog takes activation from the main window; when the main window is active again, Qt
// may report the same child, which must not redeliver and must leave the pending value for its
// owner.
void TestHandOver::ownModalDialogIsNoActivation()
{
    fMain main;
    main.show();
    // The main window must really be active first, so that showing the modal dialog is a real loss
    // of activation.
    QVERIFY(QTest::qWaitForWindowActive(&main));
    auto *desk = dynamic_cast<Receiver *>(main.Open("fReceipt"));
    QCOMPARE(desk->seen.size(), 1);
    mMain::HandOverSelection = HandOver::receipt(7);  // a value meant for someone else
    {
        // Parented to the desk and destroyed at the end of this block, after accept has closed it.
        QDialog picker(desk);
        picker.setModal(true);
        picker.show();
        QVERIFY(QTest::qWaitForWindowActive(&picker));
        picker.accept();
    }
    QVERIFY(QTest::qWaitForWindowActive(&main));
    // Qt reports the same child again; that is no new activation.
    Q_EMIT main.mdiArea()->subWindowActivated(main.mdiArea()->activeSubWindow());
    QCOMPARE(desk->seen.size(), 1);
    QVERIFY(mMain::HandOverSelection == HandOver::receipt(7));
}

// Switching to another child counts as an activation and delivers the pending value; the delivery
// consumes it, so the next activation delivers nothing.
void TestHandOver::activationFromAnotherChild()
{
    fMain main;
    main.show();
    auto *desk = dynamic_cast<Receiver *>(main.Open("fReceipt"));
    main.Open("fPrize");
    // Set directly rather than through a pop-up, so the value is pending while fPrize is in front.
    mMain::HandOverSelection = HandOver::tournament(5);
    main.mdiArea()->activateNextSubWindow();  // the user clicks the other tab
    QCOMPARE(active(main), desk);
    QVERIFY(desk->seen == (QList<HandOver>{{}, HandOver::tournament(5)}));
    main.mdiArea()->activeSubWindow()->close();  // closing it brings the other one forward
    QCOMPARE(active(main)->objectName(), QStringLiteral("fPrize"));
    // The first empty value is from opening fPrize; the second is its reactivation after the
    // close, with nothing left pending.
    QVERIFY(active(main)->seen == (QList<HandOver>{{}, {}}));
}

// Rows by access level and age: levels 2 and 3 may edit the prize pool, level 1 may not; games of
// today or yesterday open selected, older ones are refused with a message.
void TestHandOver::resultsDeskEditsPrizePool_data()
{
    QTest::addColumn<bool>("single");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<QString>("refusal");  // empty: the prize-pool screen selects the game
    QTest::newRow("tournament") << false << 2 << 0 << "";
    QTest::newRow("tournament, administrator") << false << 3 << 0 << "";
    QTest::newRow("tournament, cashier") << false << 1 << 0 << "";
    QTest::newRow("tournament of yesterday") << false << 2 << 1 << "";
    QTest::newRow("tournament before yesterday") << false << 2 << 2 << "Cannot edit the selected tournament.";
    QTest::newRow("single table") << true << 2 << 0 << "";
    QTest::newRow("single table, cashier") << true << 1 << 0 << "";
    QTest::newRow("single table before yesterday") << true << 2 << 2 << "Cannot edit the selected table.";
}

// The results desk hands its chosen game to the game's prize-pool screen, the real screens on a
// database; the desk lists a game of any age, the prize-pool lists only their recent ones.
void TestHandOver::resultsDeskEditsPrizePool()
{
    using namespace buyin_test;
    QFETCH(bool, single);
    QFETCH(int, level);
    QFETCH(int, daysAgo);
    QFETCH(QString, refusal);
    // A fixed wall clock makes "yesterday" and "before yesterday" fall on fixed days, whenever the
    // test runs.
    const WallClockOverride clock(QDateTime(QDate(2026, 3, 14), QTime(20, 0)));
    const auto database = StartWithBuyIns();
    mMain::HideTourny = true;
    mMain::AccessLevel = static_cast<qint16>(level);
    RegisterPrizeScreens();
    DialogScript dialogs;
    db::Connection c = database->connect();
    // With daysAgo 2 the game lies two days before the fixed clock's day, the first age the
    // prize-pool screen refuses.
    const QDate day = Now().date().addDays(-daysAgo);
    const qint64 player = AddPlayer(c, QStringLiteral("7"));
    PrizeGame game;
    if (single) {
        NewSingleTable table;
        table.date = day;
        game.singleTableId = AddSingleTable(c, table);
        QVERIFY(SellBuyIn(SingleTableSale(game.singleTableId, player, QStringLiteral("7"))).done());
    } else {
        NewTournament tournament;
        tournament.date = day;
        game.tournamentId = AddTournament(c, tournament);
        QVERIFY(SellBuyIn(TournamentSale(game.tournamentId, player, QStringLiteral("7"))).done());
    }
    QVERIFY(ApplyPrizeSplit({PrizeListLevel}, game, Currency::fromWhole(100), {Currency::fromWhole(100)}, 0).done());
    // The receipt number handed to the desk is read from the player's transaction row written by
    // the sale above.
    const qint64 receipt = Count(c, QStringLiteral("SELECT transaction_no FROM transactions WHERE player_id = ?"), {player});

    fMain main;
    main.show();
    auto *desk = dynamic_cast<fPrize *>(main.Open(QStringLiteral("fPrize")));
    QVERIFY(desk);
    QVERIFY(!desk->cEditPrizePool->isEnabled());  // no game chosen yet
    // Runs the pop-up's command directly, handing the receipt to the already open desk, instead of
    // going through a menu.
    main.RunPopUp(ShowCommand(HandOver::receipt(receipt), QStringLiteral("fPrize")));
    QVERIFY(desk->Combo1->isEnabled());
    // The edit button follows the access level: enabled at 2 or above, so the cashier rows end at
    // the return below.
    QCOMPARE(desk->cEditPrizePool->isEnabled(), level >= 2);
    if (level < 2)
        return;
    desk->cEditPrizePool->click();
    // Clicking the button opens the game's prize-pool screen as the active child.
    auto *screen = dynamic_cast<PrizePoolScreen *>(main.mdiArea()->activeSubWindow()->widget());
    QVERIFY(screen);
    QCOMPARE(screen->objectName(), single ? QStringLiteral("fPrizePoolSingle") : QStringLiteral("fPrizePool"));
    // Only the refused rows show a message, and exactly one.
    QCOMPARE(dialogs.texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    const QList<QListWidgetItem *> selected = screen->GameList->selectedItems();
    // The game id sits in each list item's UserRole data; 0 stands for no selection.
    const qint64 shown = selected.isEmpty() ? 0 : selected.first()->data(Qt::UserRole).toLongLong();
    // The screen selects the desk's game exactly when there was no refusal; a refused game is left
    // unselected.
    QCOMPARE(shown == (single ? game.singleTableId : game.tournamentId), refusal.isEmpty());
    // The value the desk handed over was consumed by the prize-pool screen.
    QVERIFY(mMain::HandOverSelection.isEmpty());
}

QTEST_MAIN(TestHandOver)
#include "tst_handover.moc"
