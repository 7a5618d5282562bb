// The "Tournament" screen driven as a user drives it: the open tournaments or all of them, the
// search, sorting, adding with the offer to add tables, editing, and deleting a tournament with
// everything recorded for it.
#include "tournamentfixtures.h"

#include "support/gridtesting.h"
#include "support/testdb.h"

#include "formkit/dialogs.h"
#include "screens/screens.h"
#include "shell/fMain.h"
#include "tournaments/fTournament.h"
#include "tournaments/tournamentscreens.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

using namespace tournaments_test;
using namespace testsupport;

namespace {

// Returns the screen's tournament grid, the widget the tests click and read rows and headings
// from.
QTableView *grid(fTournament &screen)
{
    return screen.ssDBgrid1;
}

// Reads column 0, the tournament name, in the order the grid shows it; every listing check
// compares this list.
QStringList names(fTournament &screen)
{
    return ShownColumn(screen.ssDBgrid1, 0);
}

// Gives the screen a fixed size and waits until it is exposed, so clicks at viewport points such
// as (20, 20) land inside the grid.
void showScreen(QWidget &screen)
{
    screen.resize(1100, 700);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
}

// The tournament editor as the list opens it: a stand-in whose handler plays the editor's part.
void RegisterEditor()
{
    // The factory builds a bare dialog with the same object name as the registered key; the tests
    // hook their handlers to it under that name with onModal.
    screens::RegisterModal(QStringLiteral("fTournamentProperties"), [] {
        auto *dialog = new QDialog;
        dialog->setObjectName(QStringLiteral("fTournamentProperties"));
        return dialog;
    });
}

// The row counts of every table that a tournament's delete touches, for one tournament id.
QList<qint64> rowsOf(db::Connection &c, qint64 id)
{
    // The counts come back in a fixed order: tournament, qualifiers, transactions, tables, prizes,
    // points. Lists such as {1, 1, 3, 1, 1, 1} are read in that order. Qualifiers link to the
    // tournament through tourny_id; the other tables use tournament_id.
    QList<qint64> counts;
    for (const char *sql : {"SELECT count(*) FROM tournament WHERE id = ?", "SELECT count(*) FROM qualifiers WHERE tourny_id = ?",
                            "SELECT count(*) FROM transactions WHERE tournament_id = ?",
                            "SELECT count(*) FROM tables WHERE tournament_id = ?",
                            "SELECT count(*) FROM prizes WHERE tournament_id = ?",
                            "SELECT count(*) FROM points WHERE tournament_id = ?"})
        counts << c.scalar(QString::fromLatin1(sql), {id}).toLongLong();
    return counts;
}

// One row in each dependent table, journal rows of three types, for the tournament id.
void addRecordedRows(db::Connection &c, qint64 id)
{
    // Three journal rows of 100 each, one per type, so transactions counts 3 for the id while
    // every other table counts 1.
    Fixture(c).insert(QStringLiteral("qualifiers"), db::Row().set(QStringLiteral("tourny_id"), id));
    for (const char *type : {"Receipt", "Player Rebuy", "Cancelled Receipt"})
        Fixture(c).insert(QStringLiteral("transactions"), db::Row()
                                                     .set(QStringLiteral("tournament_id"), id)
                                                     .set(QStringLiteral("type"), QString::fromLatin1(type))
                                                     .set(QStringLiteral("amount"), Currency::fromWhole(100)));
    Fixture(c).insert(QStringLiteral("tables"), db::Row().set(QStringLiteral("tournament_id"), id));
    Fixture(c).insert(QStringLiteral("prizes"), db::Row().set(QStringLiteral("tournament_id"), id));
    Fixture(c).insert(QStringLiteral("points"), db::Row().set(QStringLiteral("tournament_id"), id));
}

}  // namespace

// Each test function gets a fresh database from init. Because initTestCase_data supplies global
// rows through AddEngineRows, QtTest runs every test function once for each of those rows.
class TestTournamentList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { AddEngineRows(); }
    void init();
    void cleanup();

    void opensFromTheFileMenu();
    void listCondition_data();
    void listCondition();
    void searchListsEveryTournament();
    void dateAndTimeSearchedAsShown_data();
    void dateAndTimeSearchedAsShown();
    void sortingAndDoubleClicks();
    void emptyList();
    void addOffersTables_data();
    void addOffersTables();
    void editOpensTheEditorOnTheRow();
    void deleteRemovesEverythingRecorded();
    void deleteIsAllOrNothing();

private:
    // Held from init to cleanup so the clock override lasts for the whole test function.
    std::unique_ptr<WallClockOverride> m_clock;
    std::unique_ptr<TestDatabase> m_database;
};

void TestTournamentList::init()
{
    // The clock is set before the database is started, and cleanup releases them in reverse order.
    m_clock = testsupport::DaytimeClock();
    m_database = StartWithTournaments();
}

void TestTournamentList::cleanup()
{
    // The database is ended first, then the clock override is dropped, reversing init.
    EndWithTournaments(m_database);
    m_clock.reset();
}

void TestTournamentList::opensFromTheFileMenu()
{
    db::Connection c = m_database->connect();
    // The rows are added out of order so the listing has to sort them by date and then by time.
    AddTournamentRow(c, {QStringLiteral("Late"), QDate(2025, 3, 7), QTime(21, 0)});
    AddTournamentRow(c, {QStringLiteral("Early"), QDate(2025, 3, 7), QTime(9, 30)});
    AddTournamentRow(c, {QStringLiteral("Before"), QDate(2024, 12, 31), QTime(23, 0)});
    RegisterTournamentScreens();
    fMain main;
    main.show();
    QAction *item = nullptr;
    // Matches the action by its text with the mnemonic ampersand; if several match, the last one
    // wins.
    for (QAction *candidate : main.items(Menu::File))
        if (candidate->text() == QLatin1String("&Tournament"))
            item = candidate;
    QVERIFY(item);
    item->trigger();
    item->trigger();  // a second time brings the same screen to the front
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    auto *screen = qobject_cast<fTournament *>(main.mdiArea()->activeSubWindow()->widget());
    QVERIFY(screen);
    QCOMPARE(screen->windowTitle(), QStringLiteral("Tournament"));
    // The Look in entries follow the grid's columns, so an entry's index is the column it
    // searches.
    const QStringList captions{"Tournament Name", "Date", "Time", "Tables", "Seats", "Venue"};
    auto *lookIn = screen->findChild<QComboBox *>(QStringLiteral("Combo1"));
    QStringList entries;
    for (int i = 0; i < lookIn->count(); ++i)
        entries << lookIn->itemText(i);
    QCOMPARE(entries, captions);
    QCOMPARE(lookIn->currentIndex(), 0);
    // 12/31/2024 comes before 3/7/2025, and on 3/7 09:30 comes before 21:00.
    QCOMPARE(names(*screen), (QStringList{"Before", "Early", "Late"}));  // by date, then time
    // Dates are shown month first with no leading zeros, so 2025-03-07 shows as 3/7/2025.
    QCOMPARE(ShownColumn(grid(*screen), 1), (QStringList{"12/31/2024", "3/7/2025", "3/7/2025"}));
    QCOMPARE(ShownColumn(grid(*screen), 2), (QStringList{"23:00", "09:30", "21:00"}));
    QCOMPARE(ShownColumn(grid(*screen), 3), (QStringList{"2", "2", "2"}));
    // The 24-hour setting is read when a cell is displayed: without a reload, the same cell now
    // shows 09:30 AM with its leading zero kept.
    mMain::Clock24Hour = false;
    QCOMPARE(grid(*screen)->model()->index(1, 2).data().toString(), QStringLiteral("09:30 AM"));
}

void TestTournamentList::listCondition_data()
{
    QTest::addColumn<bool>("hidePast");
    QTest::addColumn<bool>("listAll");
    QTest::addColumn<QStringList>("listed");
    const QStringList every{"Yesterday", "Yesterday closed", "Today", "Today no flag", "Tomorrow"};
    // Only open rows are listed until Check1 is ticked. A null closed flag does not count as open,
    // since "Today no flag" stays unlisted. Hiding past tournaments drops Yesterday as well.
    QTest::newRow("past hidden") << true << false << QStringList{"Today", "Tomorrow"};
    QTest::newRow("past shown") << false << false << QStringList{"Yesterday", "Today", "Tomorrow"};
    QTest::newRow("list all, past hidden") << true << true << every;
    QTest::newRow("list all") << false << true << every;
}

void TestTournamentList::listCondition()
{
    QFETCH(bool, hidePast);
    QFETCH(bool, listAll);
    QFETCH(QStringList, listed);
    db::Connection c = m_database->connect();
    AddTournamentRow(c, {QStringLiteral("Yesterday"), DaysFromToday(-1)});
    AddTournamentRow(c, {QStringLiteral("Yesterday closed"), DaysFromToday(-1), QTime(19, 0), true});
    AddTournamentRow(c, {QStringLiteral("Today"), DaysFromToday(0)});
    // QVariant() writes NULL into the closed field instead of false.
    AddTournamentRow(c, {QStringLiteral("Today no flag"), DaysFromToday(0), QTime(19, 0), QVariant()});
    AddTournamentRow(c, {QStringLiteral("Tomorrow"), DaysFromToday(1)});
    mMain::HideTourny = hidePast;
    fTournament screen;
    showScreen(screen);
    // Ticking Check1 lists every tournament, whatever HideTourny says.
    if (listAll)
        screen.Check1->click();
    QCOMPARE(names(screen), listed);
    if (listAll) {
        screen.Check1->click();  // unticked: the open ones again
        // Unticked with past hidden, this gives Today and Tomorrow (2); with past shown, Yesterday
        // is listed as well (3).
        QCOMPARE(names(screen).size(), hidePast ? 2 : 3);
    }
}

void TestTournamentList::searchListsEveryTournament()
{
    db::Connection c = m_database->connect();
    AddTournamentRow(c, {QStringLiteral("Sunday Special"), DaysFromToday(-30), QTime(18, 0), true});
    AddTournamentRow(c, {QStringLiteral("Big Sunday"), DaysFromToday(1)});
    AddTournamentRow(c, {QStringLiteral("O'Brien Cup"), DaysFromToday(2)});
    AddTournamentRow(c, {QStringLiteral("sunrise"), DaysFromToday(3)});
    // With past tournaments hidden, Sunday Special starts out unlisted: it is both 30 days old and
    // closed.
    mMain::HideTourny = true;
    fTournament screen;
    showScreen(screen);
    QCOMPARE(names(screen), (QStringList{"Big Sunday", "O'Brien Cup", "sunrise"}));
    // The match is on the start of the name and ignores case: "Sun" finds "sunrise" but not "Big
    // Sunday". The results cover past and closed rows too.
    QTest::keyClicks(screen.txtSearch, QStringLiteral("Sun"));
    QCOMPARE(names(screen), (QStringList{"Sunday Special", "sunrise"}));  // past and closed too, by name
    // Searching ticks Check1 itself, which is how the closed and past rows get in.
    QVERIFY(screen.Check1->isChecked());
    QCOMPARE(names(screen), (QStringList{"Sunday Special", "sunrise"}));  // the tick listed nothing again
    screen.txtSearch->clear();
    // The apostrophe in the typed text must reach the query as plain text. Mixed case still
    // matches "O'Brien Cup".
    QTest::keyClicks(screen.txtSearch, QStringLiteral("o'b"));
    QCOMPARE(names(screen), QStringList{"O'Brien Cup"});
    // Any other column by its stored text; numbers by their digits.
    screen.Combo1->setCurrentIndex(4);
    Q_EMIT screen.Combo1->activated(4);
    QTest::keyClicks(screen.txtSearch, QStringLiteral("9"));
    QCOMPARE(names(screen).size(), 4);
}

void TestTournamentList::dateAndTimeSearchedAsShown_data()
{
    QTest::addColumn<int>("column");
    // "shown" and "start" are placeholders that the test replaces with the grid's own text; any
    // other value is typed as it stands.
    QTest::addColumn<QString>("typed");  // "shown": as the grid shows Alpha's; "start": its first 4 characters
    QTest::addColumn<QStringList>("found");
    QTest::newRow("the date as shown") << 1 << "shown" << QStringList{"Alpha"};
    QTest::newRow("the date's start as shown") << 1 << "start" << QStringList{"Alpha"};
    // The stored forms, 2030-03-07 here and 19:30:00 below, find nothing, because the search
    // compares against the text the grid shows.
    QTest::newRow("the date as stored") << 1 << "2030-03-07" << QStringList{};
    QTest::newRow("the time as shown") << 2 << "shown" << QStringList{"Alpha"};
    // The pattern uses LIKE wildcards: against a shown time such as 19:30, _ takes 1, % takes 9:,
    // then 3 and _ takes 0. Beta's 09:00 has no 3, so it fails.
    QTest::newRow("the time with a pattern") << 2 << "_%3_" << QStringList{"Alpha"};
    QTest::newRow("the time as stored") << 2 << "19:30:00" << QStringList{};
}

void TestTournamentList::dateAndTimeSearchedAsShown()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    db::Connection c = m_database->connect();
    AddTournamentRow(c, {QStringLiteral("Alpha"), QDate(2030, 3, 7), QTime(19, 30)});
    AddTournamentRow(c, {QStringLiteral("Beta"), QDate(2030, 7, 3), QTime(9, 0)});
    fTournament screen;
    showScreen(screen);
    // Alpha comes first because it is dated March and Beta July, so .first() reads Alpha's cell.
    const QString shown = ShownColumn(screen.ssDBgrid1, column).first();
    if (typed == QLatin1String("shown") || typed == QLatin1String("start"))
        typed = typed == QLatin1String("shown") ? shown : shown.left(4);
    screen.Combo1->setCurrentIndex(column);
    Q_EMIT screen.Combo1->activated(column);
    QTest::keyClicks(screen.txtSearch, typed);
    QCOMPARE(names(screen), found);
}

void TestTournamentList::sortingAndDoubleClicks()
{
    db::Connection c = m_database->connect();
    AddTournamentRow(c, {QStringLiteral("Beta"), QDate(2030, 5, 1)});
    AddTournamentRow(c, {QStringLiteral("Alpha"), QDate(2030, 12, 24)});
    AddTournamentRow(c, {QStringLiteral("Gamma"), QDate(2030, 2, 10)});
    RegisterEditor();
    fTournament screen;
    showScreen(screen);
    DialogScript script;
    // The search text is typed first to show that clicking a heading empties it again.
    QTest::keyClicks(screen.txtSearch, QStringLiteral("%"));
    // The first click on a heading sorts that column ascending, clears the search and moves Look
    // in to that column.
    ClickHeading(grid(screen), 1);
    QCOMPARE(names(screen), (QStringList{"Gamma", "Beta", "Alpha"}));  // earliest first
    QCOMPARE(screen.txtSearch->text(), QString());
    QCOMPARE(screen.Combo1->currentText(), QStringLiteral("Date"));
    // A second click on the same heading reverses the order.
    ClickHeading(grid(screen), 1);
    QCOMPARE(names(screen), (QStringList{"Alpha", "Beta", "Gamma"}));  // latest first
    // This third click turns the date column back to ascending before the double-click on the name
    // heading.
    ClickHeading(grid(screen), 1);
    ClickHeading(grid(screen), 0, true);  // after an ascending sort another column sorts down
    // Gamma, Beta, Alpha is the name column in descending order.
    QCOMPARE(names(screen), (QStringList{"Gamma", "Beta", "Alpha"}));
    QCOMPARE(screen.Combo1->currentText(), QStringLiteral("Tournament Name"));
    QVERIFY(script.modals().isEmpty());  // a double-click on a heading opens no editor
}

void TestTournamentList::emptyList()
{
    RegisterEditor();
    fTournament screen;
    showScreen(screen);
    DialogScript script;
    QCOMPARE(names(screen), QStringList{});
    // With no rows, edit, a double-click on the empty grid and delete must all do nothing: no
    // editor and no message box.
    ClickTask(screen, "edit");
    DoubleClick(grid(screen)->viewport(), QPoint(20, 20));
    ClickTask(screen, "delete");
    QVERIFY(script.modals().isEmpty());
    QVERIFY(script.texts().isEmpty());
}

void TestTournamentList::addOffersTables_data()
{
    // A HandOver that is tournament(57, name) stands for a saved tournament; an empty one stands
    // for a cancelled editor.
    QTest::addColumn<HandOver>("answer");  // what the editor hands back
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");
    QTest::addColumn<HandOver>("handOver");
    // The question starts with the tournament name taken from the editor's hand-over, for example
    // "Friday Deepstack\nis a new tournament!...".
    const QString ask = QStringLiteral("\nis a new tournament!\n\nDo you want to add tables now?");
    const HandOver added = HandOver::tournament(57, QStringLiteral("Friday Deepstack"));
    const HandOver addTables = HandOver::tableAction(HandOver::Action::AddTables, 57);
    QTest::newRow("yes") << added << true << "Friday Deepstack" + ask << addTables;
    QTest::newRow("no") << added << false << "Friday Deepstack" + ask << HandOver();
    // When the editor hands back nothing, no question is asked and the answer queued for it goes
    // unused.
    QTest::newRow("editor cancelled") << HandOver() << true << "" << HandOver();
}

void TestTournamentList::addOffersTables()
{
    QFETCH(HandOver, answer);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    QFETCH(HandOver, handOver);
    RegisterEditor();
    fTournament screen;
    showScreen(screen);
    // A stale receipt hand-over is left in place to show that the add clears it before the editor
    // opens; the handler checks this.
    mMain::HandOverSelection = HandOver::receipt(9);  // left from before
    DialogScript script;
    // The handler plays the editor's part: it writes the new tournament, sets the hand-over, and
    // accepts only when the answer is not empty.
    script.onModal(QStringLiteral("fTournamentProperties"), [&](QDialog &editor) {
        QCOMPARE(mMain::EditMode, QStringLiteral("add"));
        QVERIFY(mMain::HandOverSelection.isEmpty());
        db::Connection c = m_database->connect();
        AddTournamentRow(c, {QStringLiteral("Friday Deepstack"), DaysFromToday(0)});
        mMain::HandOverSelection = answer;
        if (!answer.isEmpty())
            editor.accept();
    });
    // Queues the reply for the Yes/No question that follows the editor.
    script.answer(yes ? MsgResult::Yes : MsgResult::No);
    ClickTask(screen, "add");
    QCOMPARE(names(screen), QStringList{"Friday Deepstack"});  // listed again after the editor
    QCOMPARE(script.texts(), question.isEmpty() ? QStringList{} : QStringList{question});
    if (!question.isEmpty()) {
        QCOMPARE(script.messages().first().buttons, MsgButtons::YesNo);
        QCOMPARE(script.messages().first().icon, MsgIcon::Question);
    }
    // Yes turns the hand-over into an AddTables action on id 57. No and cancel both leave it
    // empty, so the tournament hand-over does not remain.
    QVERIFY(mMain::HandOverSelection == handOver);
}

void TestTournamentList::editOpensTheEditorOnTheRow()
{
    db::Connection c = m_database->connect();
    AddTournamentRow(c, {QStringLiteral("Alpha"), DaysFromToday(1)});
    const qint64 beta = AddTournamentRow(c, {QStringLiteral("Beta"), DaysFromToday(2)});
    RegisterEditor();
    fTournament screen;
    showScreen(screen);
    DialogScript script;
    // name is captured by value because the handler runs later, at the click, after renameTo has
    // returned. The references to script, m_database and beta stay valid for the whole test.
    const auto renameTo = [&](const QString &name) {
        script.onModal(QStringLiteral("fTournamentProperties"), [&, name](QDialog &) {
            QCOMPARE(mMain::EditMode, QStringLiteral("edit"));
            QCOMPARE(mMain::EditRecordId, static_cast<qint32>(beta));
            // Renames through a separate connection, so the new name can only appear if the screen
            // reloads after the editor.
            testsupport::Fixture(m_database->connect()).exec(QStringLiteral("UPDATE tournament SET event_name = ? WHERE id = ?"), {name, beta});
        });
    };
    renameTo(QStringLiteral("Beta II"));
    // Row 1 is Beta, because rows are sorted by date. A double-click on a row opens the editor in
    // edit mode on that row's id.
    ClickRow(grid(screen), 1, true);
    QCOMPARE(names(screen), (QStringList{"Alpha", "Beta II"}));  // listed again, whatever the outcome
    renameTo(QStringLiteral("Beta III"));
    // Selecting the row and then using the edit task opens the same editor on it.
    ClickRow(grid(screen), 1);
    ClickTask(screen, "edit");
    QCOMPARE(names(screen), (QStringList{"Alpha", "Beta III"}));
    QCOMPARE(script.modals().size(), 2);
}

void TestTournamentList::deleteRemovesEverythingRecorded()
{
    db::Connection c = m_database->connect();
    const qint64 kept = AddTournamentRow(c, {QStringLiteral("Kept"), DaysFromToday(1)});
    const qint64 gone = AddTournamentRow(c, {QStringLiteral("Gone"), DaysFromToday(2)});
    const qint64 meanwhile = AddTournamentRow(c, {QStringLiteral("Meanwhile"), DaysFromToday(3)});
    // Id 0 gets the same dependent rows but has no tournament row; those rows must survive the
    // delete of another id.
    for (const qint64 id : {kept, gone, qint64{0}})
        addRecordedRows(c, id);  // 0: the single-table games
    const QList<qint64> everyRow{1, 1, 3, 1, 1, 1};
    // The same counts as everyRow, except that id 0 has no tournament row.
    const QList<qint64> singleTables{0, 1, 3, 1, 1, 1};
    fTournament screen;
    showScreen(screen);
    DialogScript script;

    script.answer(MsgResult::No);
    // Row 1 is Gone, which sits between Kept (tomorrow) and Meanwhile (in three days).
    ClickRow(grid(screen), 1);
    ClickTask(screen, "delete");
    QCOMPARE(script.texts(), QStringList{"Are you sure you want to permanently delete this tournament?\n\nGone"});
    QCOMPARE(script.messages().first().buttons, MsgButtons::YesNo);
    // The confirmation defaults to No, so only an explicit Yes deletes.
    QCOMPARE(script.messages().first().defaultButton, MsgResult::No);
    QCOMPARE(rowsOf(c, gone), everyRow);

    // Only from the Tournament Director's level up.
    mMain::AccessLevel = 1;
    script.clear();
    script.answer(MsgResult::Yes);
    ClickTask(screen, "delete");
    QCOMPARE(script.texts().last(), QStringLiteral("Your security level does not allow you to delete"));
    QCOMPARE(rowsOf(c, gone), everyRow);

    mMain::AccessLevel = 2;
    script.clear();
    script.answer(MsgResult::Yes);
    ClickTask(screen, "delete");
    // A permitted delete shows only its confirmation, with no further message.
    QCOMPARE(script.texts().size(), 1);
    QCOMPARE(rowsOf(c, gone), (QList<qint64>{0, 0, 0, 0, 0, 0}));
    QCOMPARE(rowsOf(c, kept), everyRow);
    // The dependent rows under id 0 are untouched, so the delete only matches the chosen
    // tournament's id.
    QCOMPARE(rowsOf(c, 0), singleTables);
    QCOMPARE(names(screen), (QStringList{"Kept", "Meanwhile"}));

    // Deleted meanwhile on another workstation: the user is told, nothing else is touched.
    Fixture(c).exec(QStringLiteral("DELETE FROM tournament WHERE id = ?"), {meanwhile});
    script.clear();
    script.answer(MsgResult::Yes);
    // Row 1 is now Meanwhile, whose row was deleted behind the screen's back.
    ClickRow(grid(screen), 1);
    ClickTask(screen, "delete");
    QCOMPARE(script.texts().last(), QStringLiteral("Meanwhile was not deleted: the tournament no longer exists."));
    // The list is reloaded after the refusal, so the vanished tournament disappears from it.
    QCOMPARE(names(screen), QStringList{"Kept"});
    QCOMPARE(rowsOf(c, kept), everyRow);
}

void TestTournamentList::deleteIsAllOrNothing()
{
    db::Connection c = m_database->connect();
    const qint64 id = AddTournamentRow(c, {QStringLiteral("Doomed"), DaysFromToday(1)});
    addRecordedRows(c, id);
    // Snapshot of every count, to compare against after the failed delete.
    const QList<qint64> before = rowsOf(c, id);
    // The last table cannot be written (a view that takes no DELETE): its statement fails after
    // the others have run.
    testsupport::Fixture(c).execUnprepared(QStringLiteral("ALTER TABLE points RENAME TO points_away"));
    testsupport::Fixture(c).execUnprepared(QStringLiteral("CREATE VIEW points AS SELECT DISTINCT * FROM points_away"));
    fTournament screen;
    showScreen(screen);
    DialogScript script;
    script.answer(MsgResult::Yes);
    // With only Doomed listed, delete acts on it without a row click.
    ClickTask(screen, "delete");
    QCOMPARE(script.texts().size(), 2);  // the question, then the failure
    QCOMPARE(script.messages().last().icon, MsgIcon::Exclamation);
    // The real points table is put back before counting, because rowsOf reads points by name.
    testsupport::Fixture(c).execUnprepared(QStringLiteral("DROP VIEW points"));
    testsupport::Fixture(c).execUnprepared(QStringLiteral("ALTER TABLE points_away RENAME TO points"));
    // Equal counts everywhere show that the deletes that ran before the failing one were rolled
    // back.
    QCOMPARE(rowsOf(c, id), before);
    QCOMPARE(names(screen), QStringList{"Doomed"});
}

QTEST_MAIN(TestTournamentList)
#include "tst_tournamentlist.moc"
