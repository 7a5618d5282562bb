// The "Linked Tournaments" screen driven as a director drives it: adding linked tournaments,
// linking tournaments through the picker and unlinking them, closing and deleting a linked
// tournament, and the checks each command repeats inside its write session.
#include "tournamentfixtures.h"

#include "support/gridtesting.h"
#include "support/testdb.h"
#include "support/workers.h"

#include "database/writelock.h"
#include "formkit/dialogs.h"
#include "formkit/lists.h"
#include "shell/fMain.h"
#include "tournaments/fFlights.h"
#include "tournaments/fSelectTournament.h"
#include "tournaments/tournamentscreens.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

using namespace tournaments_test;
using namespace testsupport;

namespace {

// The texts of the list's rows in display order; tournament rows hold tab-separated fields.
QStringList lines(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// Writes straight to the flights table through the fixture, bypassing the screen and its commands,
// and returns the new id.
qint64 addFlightRow(db::Connection &c, const QString &name, bool closed = false)
{
    return Fixture(c).insert(QStringLiteral("flights"),
                    db::Row().set(QStringLiteral("name"), name).set(QStringLiteral("closed"), closed));
}

// A null flight_id, or a tournament with no row, converts to 0.
qint64 flightOf(db::Connection &c, qint64 tournamentId)
{
    return c.scalar(QStringLiteral("SELECT flight_id FROM tournament WHERE id = ?"), {tournamentId}).toLongLong();
}

// The table name is spliced into the SQL text, so only the fixed names "flights" and "tournament"
// are passed.
bool closedFlag(db::Connection &c, const char *table, qint64 id)
{
    return c.scalar(QStringLiteral("SELECT closed FROM %1 WHERE id = ?").arg(QLatin1String(table)), {id}).toBool();
}

// The picker answers the row of the name it lists, or is cancelled when it does not list it.
void pickTournament(DialogScript &script, const QString &name, QStringList *offered = nullptr)
{
    script.onModal(QStringLiteral("fSelectTournament"), [name, offered](QDialog &dialog) {
        auto &picker = static_cast<fSelectTournament &>(dialog);
        const QStringList names = ShownColumn(picker.ssDBgrid1, 0);
        // Records every name shown, whether or not the wanted one is among them.
        if (offered)
            *offered = names;
        if (!names.contains(name)) {
            picker.cmdAction[1]->click();
            return;
        }
        // The row is found by the name's position in the shown column, so with duplicate names the
        // first is picked.
        picker.ssDBgrid1->setCurrentIndex(picker.ssDBgrid1->model()->index(names.indexOf(name), 0));
        picker.cmdAction[0]->click();
    });
}

}  // namespace

// init gives each test a pinned clock, a fresh database and a shown main window, and cleanup
// removes them in reverse order.
class TestFlights : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs every test function once for each global data row this adds.
    void initTestCase_data() { AddEngineRows(); }
    void init();
    void cleanup();

    void opensFromTheFileMenuWithItsFlights();
    void addingAFlight();
    void refusedLockEmptiesTheNameBox();
    void linkingThroughThePicker();
    void linkingRecheckedInTheSession();
    void unlinkingKeepsTheTournament();
    void closingAFlightClosesItsTournaments();
    void deletingAFlightUnlinksItsTournaments();
    void commandsWithoutASelectionDoNothing();
    void flightsOfComingTournaments();
    void onlyDirectorsChangeFlights();
    void unreadFlightIsNotNamed();

private:
    fFlights &openScreen();

    std::unique_ptr<WallClockOverride> m_clock;
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<fMain> m_main;
};

void TestFlights::init()
{
    m_clock = testsupport::DaytimeClock();
    m_database = StartWithTournaments();
    // The expected buy-in text "$110" in opensFromTheFileMenuWithItsFlights depends on this
    // symbol.
    mMain::CurrencySymbol = QStringLiteral("$");
    // Registration makes fFlights known by name to the main window's Open and its File menu, which
    // openScreen and the first test rely on.
    RegisterTournamentScreens();
    m_main = std::make_unique<fMain>();
    m_main->show();
}

void TestFlights::cleanup()
{
    // The window is closed and destroyed before EndWithTournaments clears the screens and drops
    // the database.
    m_main->close();
    m_main.reset();
    EndWithTournaments(m_database);
    m_clock.reset();
}

fFlights &TestFlights::openScreen()
{
    // The cast yields null if Open returns anything other than an fFlights.
    auto *screen = qobject_cast<fFlights *>(m_main->Open(QStringLiteral("fFlights")));
    Q_ASSERT(screen);
    return *screen;
}

void TestFlights::opensFromTheFileMenuWithItsFlights()
{
    db::Connection c = m_database->connect();
    // Stores three flights, one closed, and three Spring tournaments, one closed. Only the open
    // flights should be listed, by name, and for Spring only its open tournaments, by date.
    const qint64 spring = addFlightRow(c, QStringLiteral("Spring Series"));
    addFlightRow(c, QStringLiteral("Autumn Series"));
    addFlightRow(c, QStringLiteral("Closed Series"), true);
    AddTournamentRow(c, {QStringLiteral("Day 1B"), DaysFromToday(2), QTime(12, 0), false, spring});
    AddTournamentRow(c, {QStringLiteral("Day 1A"), DaysFromToday(1), QTime(19, 30), false, spring});
    AddTournamentRow(c, {QStringLiteral("Day 1C"), DaysFromToday(3), QTime(12, 0), true, spring});
    // Gives every Spring tournament a buy-in of 110.25, so the third tab field can be checked as
    // whole dollars.
    Fixture(c).exec(QStringLiteral("UPDATE tournament SET buy_in = ? WHERE flight_id = ?"),
           {QVariant::fromValue(Currency::fromTyped(QStringLiteral("110.25"))), spring});

    // Triggered through the menu entry's text rather than Open, so the menu wiring is covered too.
    for (QAction *item : m_main->items(Menu::File))
        if (item->text() == QLatin1String("&Linked Tournaments"))
            item->trigger();
    auto *screen = qobject_cast<fFlights *>(m_main->mdiArea()->activeSubWindow()->widget());
    QVERIFY(screen);
    QCOMPARE(screen->windowTitle(), QStringLiteral("Linked Tournaments"));
    QVERIFY(m_main->mdiArea()->activeSubWindow()->isMaximized());
    QCOMPARE(lines(screen->lstFlights), (QStringList{"Autumn Series", "Spring Series"}));
    // Autumn Series sorts first and is chosen on opening; it has no tournaments.
    QCOMPARE(screen->lstFlights->currentRow(), 0);
    QVERIFY(screen->lblLinked->text() == QLatin1String("Autumn Series"));
    QVERIFY(screen->lstTournaments->count() == 0);

    screen->lstFlights->setCurrentRow(1);
    QCOMPARE(screen->lblLinked->text(), QStringLiteral("Spring Series"));
    const QStringList shown = lines(screen->lstTournaments);
    QCOMPARE(shown.size(), 2);  // the closed one is not listed
    // Each tournament line holds the name, the date with time, and the buy-in, separated by tabs.
    const QStringList first = shown[0].split(u'\t');
    QCOMPARE(first[0], QStringLiteral("Day 1A"));
    const QDate day = DaysFromToday(1);
    // Built from tomorrow's date in the m/d format plus a two-digit year padded with 0, then the
    // 24-hour time.
    QCOMPARE(first[1], QStringLiteral("%1/%2/%3 19:30").arg(day.month()).arg(day.day()).arg(day.year() % 100, 2, 10, QLatin1Char('0')));
    // Surrounding spaces are ignored; the stored 110.25 is expected as $110, with no cents.
    QCOMPARE(first[2].trimmed(), QStringLiteral("$110"));
    // Day 1B was stored before Day 1A but lies a day later, so the list follows the dates, not the
    // ids.
    QVERIFY(shown[1].startsWith(QLatin1String("Day 1B\t")));
}

void TestFlights::addingAFlight()
{
    db::Connection c = m_database->connect();
    addFlightRow(c, QStringLiteral("Autumn Series"));  // listed, and chosen, first
    const qint64 day1a = AddTournamentRow(c, {QStringLiteral("Day 1A"), DaysFromToday(1)});
    fFlights &screen = openScreen();
    DialogScript script;

    // Blanks only: one error, nothing stored.
    screen.txtLinked->setText(QStringLiteral("   "));
    screen.cmdAddLinked->click();
    // The text lists the single error and ends with a newline.
    QCOMPARE(script.texts(), QStringList{"The following errors were found in the data:\n\n- No name has been entered\n"});
    QCOMPARE(screen.lstFlights->count(), 1);

    // Cancel at the question keeps the trimmed name and stores nothing.
    script.clear();
    screen.txtLinked->setText(QStringLiteral("  Main Event  "));
    // Each answer queued on the script is returned by the next message box in turn; here Cancel
    // goes to the confirmation.
    script.answer(MsgResult::Cancel);
    screen.cmdAddLinked->click();
    QCOMPARE(script.texts(), QStringList{"You are about to add a linked tournament,\nMain Event, please confirm!"});
    QCOMPARE(screen.txtLinked->text(), QStringLiteral("Main Event"));
    QCOMPARE(screen.lstFlights->count(), 1);

    // OK stores it trimmed and chooses it, so that "Add Tournament" adds to it as the message says;
    // the same name a second time is a second flight.
    for (int time = 0; time < 2; ++time) {
        script.clear();
        screen.txtLinked->setText(QStringLiteral(" Main Event "));
        // Two OKs: one for the confirmation and one for the "has been created" message, whose
        // Information icon is checked below.
        script.answer(MsgResult::Ok);
        script.answer(MsgResult::Ok);
        screen.cmdAddLinked->click();
        QCOMPARE(script.messages().size(), 2);
        QCOMPARE(script.texts().at(1), QStringLiteral("Linked Tournament has been created!\n\nNow use the \"Add Tournament\" "
                                                      "button to add tournaments\n(flights) to the Linked Tournament."));
        QCOMPARE(script.messages().at(1).icon, MsgIcon::Information);
        QVERIFY(screen.txtLinked->text().isEmpty());
        // Both passes store the same name, so the selection is checked against the newest id, not
        // just the name.
        const qint64 newest = c.scalar(QStringLiteral("SELECT max(id) FROM flights")).toLongLong();
        QCOMPARE(SelectedItemData(screen.lstFlights), newest);
        QCOMPARE(screen.lblLinked->text(), QStringLiteral("Main Event"));
    }
    QCOMPARE(lines(screen.lstFlights), (QStringList{"Autumn Series", "Main Event", "Main Event"}));
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM flights WHERE name = ? AND closed = ?"),
                      {QStringLiteral("Main Event"), false})
                 .toInt(),
             2);
    // After the loop the second Main Event is chosen, so linking Day 1A through the picker must
    // attach it to the newest flight.
    pickTournament(script, QStringLiteral("Day 1A"));
    screen.cmdAddTourny->click();
    QCOMPARE(flightOf(c, day1a), c.scalar(QStringLiteral("SELECT max(id) FROM flights")).toLongLong());
}

void TestFlights::refusedLockEmptiesTheNameBox()
{
    fFlights &screen = openScreen();
    // The current timing is kept and restored after the block; a short one is set while another
    // workstation holds the lock, so the refused lock gives up quickly.
    const LockTiming timing = WriteLockTiming();
    WriteLockTiming() = {50, 1, [] {}};
    {
        // Holds the write lock for the scope of the block, so this screen's add cannot get it.
        OtherWorkstation other;
        QVERIFY(other.tookLock());
        DialogScript script;
        // Ok goes to the confirmation question, as in addingAFlight, and No to the question that
        // follows.
        script.answer(MsgResult::Ok);
        script.answer(MsgResult::No);  // do not retry
        screen.txtLinked->setText(QStringLiteral("Main Event"));
        screen.cmdAddLinked->click();
        other.finish();
        QVERIFY(!script.texts().join(u'\n').contains(QLatin1String("has been created")));
    }
    WriteLockTiming() = timing;
    // Although nothing was stored, the name box is still emptied, and no flight is listed.
    QVERIFY(screen.txtLinked->text().isEmpty());
    QCOMPARE(screen.lstFlights->count(), 0);
    db::Connection c = m_database->connect();
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM flights")).toInt(), 0);
}

void TestFlights::linkingThroughThePicker()
{
    db::Connection c = m_database->connect();
    const qint64 spring = addFlightRow(c, QStringLiteral("Spring Series"));
    const qint64 other = addFlightRow(c, QStringLiteral("Z Other"));
    const qint64 day1a = AddTournamentRow(c, {QStringLiteral("Day 1A"), DaysFromToday(1)});
    // Elsewhere already belongs to another flight, so the picker must leave it out.
    AddTournamentRow(c, {QStringLiteral("Elsewhere"), DaysFromToday(1), QTime(18, 0), false, other});
    fFlights &screen = openScreen();
    DialogScript script;

    // Closing the picker without a choice links nothing.
    pickTournament(script, QStringLiteral("nobody"));
    screen.cmdAddTourny->click();
    // 0 means Day 1A is still unlinked.
    QCOMPARE(flightOf(c, day1a), 0);

    // The picker offers only tournaments linked to no flight.
    QStringList offered;
    pickTournament(script, QStringLiteral("Day 1A"), &offered);
    screen.cmdAddTourny->click();
    QCOMPARE(offered, QStringList{"Day 1A"});
    // Spring Series sorts first and is chosen on opening, so the link goes to it.
    QCOMPARE(flightOf(c, day1a), spring);
    QCOMPARE(screen.lstTournaments->count(), 1);
    QVERIFY(screen.lstTournaments->item(0)->text().startsWith(QLatin1String("Day 1A\t")));
    // Each tournament row keeps its tournament id under Qt::UserRole.
    QCOMPARE(screen.lstTournaments->item(0)->data(Qt::UserRole).toLongLong(), day1a);
    // A successful link shows no message box.
    QCOMPARE(script.messages().size(), 0);
}

void TestFlights::linkingRecheckedInTheSession()
{
    db::Connection c = m_database->connect();
    const qint64 spring = addFlightRow(c, QStringLiteral("Spring Series"));
    const qint64 autumn = addFlightRow(c, QStringLiteral("Autumn Series"));
    const qint64 day1a = AddTournamentRow(c, {QStringLiteral("Day 1A"), DaysFromToday(1)});

    // Linked on another workstation after this one's picker listed it.
    QVERIFY(LinkTournamentToFlight({AccessLevel(2)}, autumn, day1a).done());
    const FlightResult again = LinkTournamentToFlight({AccessLevel(2)}, spring, day1a);
    // Refused as AlreadyLinked, and the first link stands.
    QVERIFY(again.refusedFor(FlightRefusal::AlreadyLinked));
    QCOMPARE(flightOf(c, day1a), autumn);

    // A flight deleted meanwhile, or a tournament deleted meanwhile, links nothing.
    const qint64 day1b = AddTournamentRow(c, {QStringLiteral("Day 1B"), DaysFromToday(1)});
    QVERIFY(DeleteFlight({AccessLevel(2)}, spring).done());
    QVERIFY(LinkTournamentToFlight({AccessLevel(2)}, spring, day1b).refusedFor(FlightRefusal::Gone));
    QCOMPARE(flightOf(c, day1b), 0);
    // An id with no tournament row is refused the same way as a deleted flight.
    QVERIFY(LinkTournamentToFlight({AccessLevel(2)}, autumn, 9999).refusedFor(FlightRefusal::Gone));
}

void TestFlights::unlinkingKeepsTheTournament()
{
    db::Connection c = m_database->connect();
    const qint64 spring = addFlightRow(c, QStringLiteral("Spring Series"));
    const qint64 day1a = AddTournamentRow(c, {QStringLiteral("Day 1A"), DaysFromToday(1), QTime(19, 30), false, spring});
    // A transaction for the tournament shows that unlinking leaves its transactions alone.
    Fixture(c).insert(QStringLiteral("transactions"), db::Row()
                                                 .set(QStringLiteral("tournament_id"), day1a)
                                                 .set(QStringLiteral("type"), QStringLiteral("Receipt")));
    fFlights &screen = openScreen();
    screen.lstTournaments->setCurrentRow(0);
    DialogScript script;
    script.answer(MsgResult::Cancel);
    screen.cmdDeleteTourny->click();
    QCOMPARE(flightOf(c, day1a), spring);
    // The question quotes the selected line with each tab replaced by " - ".
    const QString expected = QStringLiteral("Are you sure that you want to permanently delete\n\"") +
                             screen.lstTournaments->item(0)->text().replace(u'\t', QStringLiteral(" - ")) +
                             QStringLiteral("\"\n\nfrom the Linked Tournament Spring Series?");
    QCOMPARE(script.texts(), QStringList{expected});
    // Cancel is the default button, so Enter alone does not unlink.
    QCOMPARE(script.messages().first().defaultButton, MsgResult::Cancel);

    script.answer(MsgResult::Ok);
    screen.cmdDeleteTourny->click();
    QCOMPARE(flightOf(c, day1a), 0);
    QCOMPARE(screen.lstTournaments->count(), 0);
    // Although the question says delete, only the link goes: the tournament and its transaction
    // both remain.
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM transactions WHERE tournament_id = ?"), {day1a}).toInt(), 1);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM tournament WHERE id = ?"), {day1a}).toInt(), 1);

    // Unlinked once already (on another workstation): nothing more happens.
    QVERIFY(UnlinkTournamentFromFlight({AccessLevel(2)}, spring, day1a).refusedFor(FlightRefusal::Gone));
}

void TestFlights::closingAFlightClosesItsTournaments()
{
    // Hides past tournaments, so the flight's list drops the one from three days ago.
    mMain::HideTourny = true;
    db::Connection c = m_database->connect();
    const qint64 spring = addFlightRow(c, QStringLiteral("Spring Series"));
    const qint64 past = AddTournamentRow(c, {QStringLiteral("Day 1A"), DaysFromToday(-3), QTime(12, 0), false, spring});
    const qint64 coming = AddTournamentRow(c, {QStringLiteral("Day 1B"), DaysFromToday(2), QTime(12, 0), false, spring});
    const qint64 unlinked = AddTournamentRow(c, {QStringLiteral("Other"), DaysFromToday(2)});
    fFlights &screen = openScreen();
    // A past tournament is hidden under the flight but still linked to it.
    QCOMPARE(screen.lstTournaments->count(), 1);

    DialogScript script;
    script.answer(MsgResult::Cancel);
    screen.cmdCloseFlight->click();
    // The name in the question comes from the chosen flight.
    QCOMPARE(script.texts(), QStringList{"If you continue all tournaments linked to Spring Series\nwill also be closed. Please confirm?"});
    QCOMPARE(script.messages().first().defaultButton, MsgResult::Cancel);  // closes several: Enter does not
    QVERIFY(!closedFlag(c, "flights", spring));

    script.answer(MsgResult::Ok);
    screen.cmdCloseFlight->click();
    // Closing sets closed on the flight and on every tournament linked to it, the hidden past one
    // included. The links stay, and the unlinked tournament stays open.
    QVERIFY(closedFlag(c, "flights", spring));
    QVERIFY(closedFlag(c, "tournament", past));
    QVERIFY(closedFlag(c, "tournament", coming));
    QVERIFY(!closedFlag(c, "tournament", unlinked));
    QCOMPARE(flightOf(c, past), spring);
    QCOMPARE(flightOf(c, coming), spring);
    // Closed flights are not listed, so the list is now empty.
    QCOMPARE(screen.lstFlights->count(), 0);
}

void TestFlights::deletingAFlightUnlinksItsTournaments()
{
    db::Connection c = m_database->connect();
    const qint64 spring = addFlightRow(c, QStringLiteral("Spring Series"));
    const qint64 autumn = addFlightRow(c, QStringLiteral("Autumn Series"));
    const qint64 past = AddTournamentRow(c, {QStringLiteral("Past"), DaysFromToday(-3), QTime(12, 0), true, spring});
    const qint64 coming = AddTournamentRow(c, {QStringLiteral("Coming"), DaysFromToday(2), QTime(12, 0), false, spring});
    const qint64 kept = AddTournamentRow(c, {QStringLiteral("Kept"), DaysFromToday(2), QTime(12, 0), false, autumn});
    fFlights &screen = openScreen();
    // Row 1 is Spring Series, since Autumn Series sorts first.
    screen.lstFlights->setCurrentRow(1);
    DialogScript script;
    script.answer(MsgResult::Ok);
    screen.cmdDeleteFlight->click();
    QCOMPARE(script.texts(), QStringList{"Are you sure that you want to permanently delete Spring Series?"});
    QCOMPARE(script.messages().first().defaultButton, MsgResult::Cancel);
    // Deleting removes the flight row and clears flight_id on its tournaments, past and closed
    // ones included. All three tournament rows remain.
    QCOMPARE(flightOf(c, past), 0);
    QCOMPARE(flightOf(c, coming), 0);
    QCOMPARE(flightOf(c, kept), autumn);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM flights WHERE id = ?"), {spring}).toInt(), 0);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM tournament")).toInt(), 3);
    QCOMPARE(lines(screen.lstFlights), QStringList{"Autumn Series"});
}

void TestFlights::commandsWithoutASelectionDoNothing()
{
    // With no flights stored nothing is selected, so each button returns without a message box or
    // a modal dialog.
    fFlights &screen = openScreen();
    DialogScript script;
    for (QPushButton *button : {screen.cmdAddTourny, screen.cmdCloseFlight, screen.cmdDeleteFlight, screen.cmdDeleteTourny})
        button->click();
    QVERIFY(script.messages().isEmpty());
    QVERIFY(script.modals().isEmpty());
}

void TestFlights::flightsOfComingTournaments()
{
    db::Connection c = m_database->connect();
    const qint64 spring = addFlightRow(c, QStringLiteral("Spring Series"));
    const qint64 autumn = addFlightRow(c, QStringLiteral("Autumn Series"));
    const qint64 past = addFlightRow(c, QStringLiteral("Past Series"));
    AddTournamentRow(c, {QStringLiteral("S2"), DaysFromToday(3), QTime(12, 0), false, spring});
    AddTournamentRow(c, {QStringLiteral("A1"), DaysFromToday(2), QTime(12, 0), false, autumn});
    AddTournamentRow(c, {QStringLiteral("S1"), DaysFromToday(1), QTime(12, 0), false, spring});
    AddTournamentRow(c, {QStringLiteral("P1"), DaysFromToday(-1), QTime(12, 0), false, past});
    AddTournamentRow(c, {QStringLiteral("Unlinked"), DaysFromToday(1)});
    fFlights &screen = openScreen();
    // Refills the flight list from tournaments that still lie ahead.
    screen.FillFlightsFromTournaments();
    // Past Series is left out, because its only tournament was yesterday, and the unlinked
    // tournament names no flight. Spring appears once although it has two coming tournaments.
    QCOMPARE(lines(screen.lstFlights), (QStringList{"Spring Series", "Autumn Series"}));
}

void TestFlights::onlyDirectorsChangeFlights()
{
    db::Connection c = m_database->connect();
    const qint64 spring = addFlightRow(c, QStringLiteral("Spring Series"));
    // At level 1, both adding and closing are refused NotAllowed, and nothing is written.
    const FlightAdded result = AddFlight({AccessLevel(1)}, QStringLiteral("Cashier's"));
    QVERIFY(result.refusedFor(FlightRefusal::NotAllowed));
    QVERIFY(CloseFlight({AccessLevel(1)}, spring).refusedFor(FlightRefusal::NotAllowed));
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM flights")).toInt(), 1);
    QVERIFY(!closedFlag(c, "flights", spring));
}

// Another flight chosen while the database cannot be read: one message, and neither the heading
// nor the list names anything of the flight shown before.
void TestFlights::unreadFlightIsNotNamed()
{
    db::Connection c = m_database->connect();
    const qint64 autumn = addFlightRow(c, QStringLiteral("Autumn Series"));
    addFlightRow(c, QStringLiteral("Spring Series"));
    AddTournamentRow(c, {QStringLiteral("Day 1A"), DaysFromToday(1), QTime(19, 30), false, autumn});
    fFlights &screen = openScreen();
    QCOMPARE(screen.lblLinked->text(), QStringLiteral("Autumn Series"));
    QCOMPARE(screen.lstTournaments->count(), 1);
    DialogScript script;

    // Pointing the connection string at an unreachable database makes the read for the newly
    // chosen flight fail.
    db::ConnectionString = m_database->unreachable();
    screen.lstFlights->setCurrentRow(1);
    QCOMPARE(script.texts().size(), 1);
    // The heading and the list are emptied rather than left showing Autumn Series.
    QCOMPARE(screen.lblLinked->text(), QString());
    QCOMPARE(screen.lstTournaments->count(), 0);
    // Restored so that cleanup can reach the database.
    db::ConnectionString = m_database->settings();
}

QTEST_MAIN(TestFlights)
#include "tst_flights.moc"
