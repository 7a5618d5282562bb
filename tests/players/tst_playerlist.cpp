// The "Players" screen driven as a user drives it: opened from the File menu, its columns by login
// and system style, the search box, header sorting, and adding, editing and deleting players.
#include "playerfixtures.h"

#include "support/testdb.h"

#include "database/configsettings.h"
#include "formkit/dialogs.h"
#include "players/fPlayer.h"
#include "players/playerscreens.h"
#include "screens/screens.h"
#include "shell/fMain.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace players_test;
using testsupport::TestDatabase;

namespace {

// Returns the first QTableView among the screen's descendants. columnsByLoginAndStyle checks its
// object name to show it is the grid that the login's field setting picks.
QTableView *grid(QWidget &screen)
{
    return screen.findChild<QTableView *>();
}

// This and lookIn find their widget by object name, so renaming txtSearch or Combo1 on the screen
// makes them return null.
QLineEdit *searchBox(QWidget &screen)
{
    return screen.findChild<QLineEdit *>(QStringLiteral("txtSearch"));
}

QComboBox *lookIn(QWidget &screen)
{
    return screen.findChild<QComboBox *>(QStringLiteral("Combo1"));
}

// The texts of one column, top to bottom.
QStringList shown(QWidget &screen, int column)
{
    QStringList texts;
    // Reads the model rather than the view, so rows scrolled out of sight are still counted and
    // the texts are the display-role values.
    const QAbstractItemModel *model = grid(screen)->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

QStringList captions(QWidget &screen)
{
    // Header captions come from the model's horizontal header data, in model column order, so they
    // can be compared directly with the Look in entries.
    QStringList texts;
    const QAbstractItemModel *model = grid(screen)->model();
    for (int c = 0; c < model->columnCount(); ++c)
        texts << model->headerData(c, Qt::Horizontal).toString();
    return texts;
}

QStringList lookInEntries(QWidget &screen)
{
    QStringList texts;
    for (int i = 0; i < lookIn(screen)->count(); ++i)
        texts << lookIn(screen)->itemText(i);
    return texts;
}

QPoint headerPoint(QWidget &screen, int column)
{
    const QHeaderView *header = grid(screen)->horizontalHeader();
    // Gives the centre of the section in header-viewport coordinates. For example, a section at
    // viewport position 200 and 120 wide, on a header 24 high, gives (260, 12). The sizes only
    // mean something once the screen has been shown and laid out.
    return QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
}

// A double-click as the window system delivers it: press, release, double-click, release.
void doubleClick(QWidget *widget, QPoint point)
{
    // The single press and release come first so that code reacting to a plain click, such as
    // sorting or selecting, runs before the double-click. doubleClicks relies on this to see a
    // header sorted exactly once.
    QTest::mousePress(widget, Qt::LeftButton, {}, point);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, point);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, point);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, point);
}

void clickHeader(QWidget &screen, int column)
{
    // Clicks the header's viewport rather than the header itself, because headerPoint gives
    // viewport coordinates.
    QTest::mouseClick(grid(screen)->horizontalHeader()->viewport(), Qt::LeftButton, {}, headerPoint(screen, column));
}

// A user's choice in "Look in:".
void chooseLookIn(QWidget &screen, int index)
{
    QComboBox *combo = lookIn(screen);
    // setCurrentIndex alone does not emit activated, which Qt emits only for user choices, so the
    // signal is emitted by hand to reach the screen's handler for a user's pick.
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

void clickTask(QWidget &screen, const char *key)
{
    // Task buttons are found by object name, such as "add", "edit" or "delete", and the click
    // lands at the button's centre.
    QTest::mouseClick(screen.findChild<QToolButton *>(QString::fromLatin1(key)), Qt::LeftButton);
}

void clickRow(QWidget &screen, int row, bool twice = false)
{
    QTableView *view = grid(screen);
    // Aims at the centre of the row's first cell. The view must be shown for visualRect to give a
    // usable rectangle.
    const QPoint centre = view->visualRect(view->model()->index(row, 0)).center();
    if (twice)
        doubleClick(view->viewport(), centre);
    else
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
}

void showScreen(QWidget &screen)
{
    // The fixed size gives the header sections and rows the tests click a real geometry. The wait
    // ensures the window is exposed before any mouse event is sent.
    screen.resize(1100, 700);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
}

}  // namespace

class TestPlayerList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The global data rows added here make Qt Test run every test once per row.
    // searchRecoversOnceTheServerIsBack asks the database which engine it got.
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup();

    void opensFromTheFileMenu();
    void columnsByLoginAndStyle_data();
    void columnsByLoginAndStyle();
    void searchByLeadingCharacters_data();
    void searchByLeadingCharacters();
    void emptySearchLeavesOutNulls();
    void playerNumberKeys();
    void headerSorting();
    void lookInSortsAndSearchesThere();
    void doubleClicks();
    void addAndEditThroughTheDialog();
    void deleteRules();
    void highlightedRowIsActedOn_data();
    void highlightedRowIsActedOn();
    void searchRecoversOnceTheServerIsBack();

private:
    // Each test function gets a fresh database, created in init and destroyed in cleanup.
    std::unique_ptr<TestDatabase> m_database;
};

void TestPlayerList::init()
{
    // Global screen state is reset before the database is built, so style, captions, access level
    // or selected player left by a previous test cannot carry over.
    mMain::ResetState();
    m_database = std::make_unique<TestDatabase>();
    testsupport::UpgradeToFullSchema(*m_database);
    UsePlayerSettings();
}

void TestPlayerList::cleanup()
{
    // Screens are cleared first, then the database, then the globals, so no open screen outlives
    // the database it reads.
    screens::Clear();
    m_database.reset();
    mMain::ResetState();
}

void TestPlayerList::opensFromTheFileMenu()
{
    db::Connection c = m_database->connect();
    // The players are inserted out of order and in mixed case, so the expected "adams", "Brown",
    // "Young" shows that the list opens sorted by last name with case ignored.
    AddPlayer(c, {QStringLiteral("Zoe"), QStringLiteral("Young"), QStringLiteral("3"), QString()});
    AddPlayer(c, {QStringLiteral("Al"), QStringLiteral("adams"), QStringLiteral("1"), QString()});
    AddPlayer(c, {QStringLiteral("Bo"), QStringLiteral("Brown"), QStringLiteral("2"), QString()});
    RegisterPlayerScreens();
    fMain main;
    main.show();
    main.item(Menu::File, 0)->trigger();
    main.item(Menu::File, 0)->trigger();  // a second time brings the same screen to the front
    // One subwindow after two triggers proves that the second trigger reused the open screen.
    QCOMPARE(main.mdiArea()->subWindowList().size(), 1);
    QWidget *screen = main.mdiArea()->activeSubWindow()->widget();
    QCOMPARE(screen->objectName(), QStringLiteral("fPlayer"));
    QCOMPARE(screen->windowTitle(), QStringLiteral("Players"));
    QCOMPARE(shown(*screen, 0), (QStringList{"adams", "Brown", "Young"}));
    // Look in starts at Last Name, the column the list opened sorted on.
    QCOMPARE(lookIn(*screen)->currentText(), QStringLiteral("Last Name"));
}

void TestPlayerList::columnsByLoginAndStyle_data()
{
    QTest::addColumn<bool>("allFields");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QStringList>("columns");
    // With all player fields off the grid has these four columns. The VELD row shows that the
    // style's extra columns do not appear there.
    const QStringList shortGrid{"Last Name", "First Name", "Trellick ID", "Member no"};
    QTest::newRow("short grid") << false << "VELD" << shortGrid;
    QTest::newRow("extended grid, OTHER") << true << "OTHER"
                                          << shortGrid + QStringList{"Cell", "Email", "Street", "Suburb"};
    // An empty style, which matches none of the named ones, gets the same columns as OTHER.
    QTest::newRow("extended grid, an unknown style") << true << "" << shortGrid + QStringList{"Cell", "Email", "Street", "Suburb"};
    // VELD and INTSLOTS replace Street and Suburb with Residence and the nationality caption.
    QTest::newRow("extended grid, VELD") << true << "VELD"
                                         << shortGrid + QStringList{"Cell", "Email", "Residence", "Citizenship"};
    QTest::newRow("extended grid, INTSLOTS") << true << "INTSLOTS"
                                             << shortGrid + QStringList{"Cell", "Email", "Residence", "Citizenship"};
}

void TestPlayerList::columnsByLoginAndStyle()
{
    QFETCH(bool, allFields);
    QFETCH(QString, style);
    QFETCH(QStringList, columns);
    // The captions set here differ from the defaults, so the expected lists prove that the grid
    // and Look in read mMain's captions rather than fixed texts.
    mMain::AllPlayerFields = allFields;
    mMain::SystemStyle = style;
    mMain::NicknameCaption = QStringLiteral("Trellick ID");
    mMain::PlayerNumberCaption = QStringLiteral("Member no");
    mMain::MobileCaption = QStringLiteral("Cell");
    mMain::NationalityCaption = QStringLiteral("Citizenship");
    db::Connection c = m_database->connect();
    AddPlayer(c, {QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("1"), QStringLiteral("Ace")},
              db::Row().set(QStringLiteral("street"), QStringLiteral("Malta")).set(QStringLiteral("suburb"), QStringLiteral("Maltese")));
    fPlayer screen;
    // The grid's object name carries its index: 0 for the extended grid and 1 for the short one.
    QCOMPARE(grid(screen)->objectName(), QStringLiteral("ssDBgrid1(%1)").arg(allFields ? 0 : 1));
    QCOMPARE(captions(screen), columns);
    // Look in offers exactly the grid's columns in the same order, so a Look in index is also a
    // column index.
    QCOMPARE(lookInEntries(screen), columns);
    if (allFields) {
        // Columns 6 and 7 hold the street and suburb values in every extended layout, and only
        // their captions change with style. Under VELD, Malta shows under Residence.
        QCOMPARE(shown(screen, 6), QStringList{"Malta"});
        QCOMPARE(shown(screen, 7), QStringList{"Maltese"});
    }
}

void TestPlayerList::searchByLeadingCharacters_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");  // last names, in the order shown
    // The apostrophe is matched literally, and the match ignores case, so "O'Brien" finds both
    // names that start with it.
    QTest::newRow("apostrophe") << 0 << "O'Brien" << QStringList{"O'Brien", "o'brien-smith"};
    QTest::newRow("capitals do not count") << 0 << "o'BR" << QStringList{"O'Brien", "o'brien-smith"};
    // % and _ reach the match unescaped, so "%rien" matches all four names. They are listed in
    // case-insensitive last-name order, where the apostrophe sorts before letters.
    QTest::newRow("% is the pattern's any text") << 0 << "%rien" << QStringList{"Brien", "O'Brien", "o'brien-smith", "OBrien"};
    // _ takes exactly one character, so O'Brien, which has two characters before Brien, is left
    // out.
    QTest::newRow("_ is the pattern's one character") << 0 << "_Brien" << QStringList{"OBrien"};
    QTest::newRow("no match") << 0 << "Z" << QStringList{};
    // Look in index 1 is First Name. "jo" finds Jo and Joe, whose last names are OBrien and Brien.
    QTest::newRow("first name") << 1 << "jo" << QStringList{"Brien", "OBrien"};
}

void TestPlayerList::searchByLeadingCharacters()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    db::Connection c = m_database->connect();
    AddPlayer(c, {QStringLiteral("Ann"), QStringLiteral("O'Brien"), QStringLiteral("1"), QString()});
    AddPlayer(c, {QStringLiteral("Bea"), QStringLiteral("o'brien-smith"), QStringLiteral("2"), QString()});
    AddPlayer(c, {QStringLiteral("Jo"), QStringLiteral("OBrien"), QStringLiteral("3"), QString()});
    AddPlayer(c, {QStringLiteral("Joe"), QStringLiteral("Brien"), QStringLiteral("4"), QString()});
    fPlayer screen;
    showScreen(screen);
    // The column is chosen before typing because changing Look in empties the box.
    if (column != 0)
        chooseLookIn(screen, column);
    QTest::keyClicks(searchBox(screen), typed);
    QStringList names = shown(screen, 0);
    // Rows searched on first names come in first-name order, so their last names are sorted here
    // to compare them regardless of order.
    if (column != 0)
        names.sort(Qt::CaseInsensitive);
    QCOMPARE(names, found);
}

void TestPlayerList::emptySearchLeavesOutNulls()
{
    db::Connection c = m_database->connect();
    AddPlayer(c, {QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("1"), QStringLiteral("Ace")});
    AddPlayer(c, {QStringLiteral("Bob"), QStringLiteral("Ray"), QStringLiteral("2"), QString()});
    AddPlayer(c, {QStringLiteral("Cy"), QString(), QStringLiteral("3"), QStringLiteral("Bee")});
    fPlayer screen;
    showScreen(screen);
    // A Null last name sorts before any text when the list opens on last names.
    QCOMPARE(shown(screen, 1), (QStringList{"Cy", "Ann", "Bob"}));  // a Null last name first
    // Index 2 is the nickname column.
    chooseLookIn(screen, 2);
    QTest::keyClicks(searchBox(screen), QStringLiteral("a"));
    QCOMPARE(shown(screen, 1), QStringList{"Ann"});
    // Backspacing to an empty box still runs a search. With Look in on nicknames, the empty search
    // keeps only rows whose nickname is set, listed by nickname, Ace before Bee.
    QTest::keyClick(searchBox(screen), Qt::Key_Backspace);
    QCOMPARE(searchBox(screen)->text(), QString());
    QCOMPARE(shown(screen, 1), (QStringList{"Ann", "Cy"}));  // Bob has no nickname
}

void TestPlayerList::playerNumberKeys()
{
    // No players are needed, since only the box's key filtering is checked.
    fPlayer screen;
    showScreen(screen);
    QLineEdit *box = searchBox(screen);
    QTest::keyClicks(box, QStringLiteral("a1"));
    QCOMPARE(box->text(), QStringLiteral("a1"));  // last name: any character
    // Index 3 is the player-number column, and choosing it empties the box.
    chooseLookIn(screen, 3);
    QCOMPARE(box->text(), QString());
    // The letter and the space are refused, and of the seven digits only the first five are kept:
    // "1x2 34567" gives "12345".
    QTest::keyClicks(box, QStringLiteral("1x2 34567"));
    QCOMPARE(box->text(), QStringLiteral("12345"));  // PlayerNoDigits is 5
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->text(), QStringLiteral("1234"));
}

void TestPlayerList::headerSorting()
{
    db::Connection c = m_database->connect();
    AddPlayer(c, {QStringLiteral("Bob"), QStringLiteral("Adams"), QStringLiteral("2"), QString()});
    AddPlayer(c, {QStringLiteral("al"), QStringLiteral("Cole"), QStringLiteral("3"), QString()});
    AddPlayer(c, {QStringLiteral("Cy"), QStringLiteral("baker"), QStringLiteral("1"), QString()});
    fPlayer screen;
    showScreen(screen);
    // Adams, baker, Cole in mixed case show that the sort ignores case in both directions.
    const QStringList ascending{"Adams", "baker", "Cole"};
    const QStringList descending{"Cole", "baker", "Adams"};
    QCOMPARE(shown(screen, 0), ascending);
    // The first header click keeps the order ascending but empties the search box that was typed
    // into just before.
    QTest::keyClicks(searchBox(screen), QStringLiteral("%"));
    clickHeader(screen, 0);
    QCOMPARE(shown(screen, 0), ascending);
    QCOMPARE(searchBox(screen)->text(), QString());
    clickHeader(screen, 0);
    QCOMPARE(shown(screen, 0), descending);
    clickHeader(screen, 0);
    QCOMPARE(shown(screen, 0), ascending);
    // The direction alternates whatever the column: the next click, on first names, sorts down.
    clickHeader(screen, 1);
    // Cy, Bob, al come out descending because the previous click, on column 0, sorted up. Look in
    // follows the clicked column.
    QCOMPARE(shown(screen, 1), (QStringList{"Cy", "Bob", "al"}));
    QCOMPARE(lookIn(screen)->currentText(), QStringLiteral("First Name"));
    // A fresh search drops the sort: the next click sorts up again.
    QTest::keyClicks(searchBox(screen), QStringLiteral("%"));
    // Column 3 sorts ascending even though the last click sorted down. Look in switches to the
    // player-number column, whose caption is lower case.
    clickHeader(screen, 3);
    QCOMPARE(shown(screen, 3), (QStringList{"1", "2", "3"}));
    QCOMPARE(lookIn(screen)->currentText(), QStringLiteral("player number"));
}

void TestPlayerList::lookInSortsAndSearchesThere()
{
    db::Connection c = m_database->connect();
    AddPlayer(c, {QStringLiteral("Bob"), QStringLiteral("Adams"), QStringLiteral("2"), QString()});
    AddPlayer(c, {QStringLiteral("Al"), QStringLiteral("Cole"), QStringLiteral("3"), QString()});
    AddPlayer(c, {QStringLiteral("Alma"), QStringLiteral("Baker"), QStringLiteral("1"), QString()});
    fPlayer screen;
    showScreen(screen);
    // Searching "Co" on last names leaves only Cole, whose first name is Al.
    QTest::keyClicks(searchBox(screen), QStringLiteral("Co"));
    chooseLookIn(screen, 1);
    QCOMPARE(searchBox(screen)->text(), QString());
    QCOMPARE(shown(screen, 1), QStringList{"Al"});  // emptying the box searches nothing: the rows stay
    // Typing now searches the newly chosen first-name column across all players, not only the row
    // left from the last search, so Alma comes back.
    QTest::keyClicks(searchBox(screen), QStringLiteral("al"));
    QCOMPARE(shown(screen, 1), (QStringList{"Al", "Alma"}));
}

void TestPlayerList::doubleClicks()
{
    db::Connection c = m_database->connect();
    AddPlayer(c, {QStringLiteral("Bob"), QStringLiteral("Adams"), QStringLiteral("2"), QString()});
    // Cole's id is kept to check which player the edit dialog is opened for.
    const qint64 cole = AddPlayer(c, {QStringLiteral("Al"), QStringLiteral("Cole"), QStringLiteral("3"), QString()});
    fPlayer screen;
    showScreen(screen);
    DialogScript script;
    QString editedLast;
    // Captures the last name the edit dialog is filled with, before the dialog closes.
    script.onModal(QStringLiteral("fPlayerProperties"), [&](QDialog &dialog) {
        editedLast = dialog.findChild<QLineEdit *>(QStringLiteral("txtLast"))->text();
    });
    // A double-click on a header counts as one sort and opens no dialog.
    doubleClick(grid(screen)->horizontalHeader()->viewport(), headerPoint(screen, 1));
    QVERIFY(script.modals().isEmpty());
    QCOMPARE(shown(screen, 1), (QStringList{"Al", "Bob"}));  // sorted once, ascending
    // Row 0 is now Al Cole because the list is sorted by first name.
    clickRow(screen, 0, true);
    QCOMPARE(script.modals(), QStringList{QStringLiteral("fPlayerProperties")});
    QCOMPARE(mMain::EditMode, QStringLiteral("edit"));
    QCOMPARE(mMain::SelectedPlayerId, static_cast<qint32>(cole));
    QCOMPARE(editedLast, QStringLiteral("Cole"));
    // After the dialog the rows come back in last-name order, not the first-name order the header
    // click set.
    QCOMPARE(shown(screen, 0), (QStringList{"Adams", "Cole"}));  // read again after the dialog
}

void TestPlayerList::addAndEditThroughTheDialog()
{
    db::Connection c = m_database->connect();
    AddPlayer(c, {QStringLiteral("Bob"), QStringLiteral("Adams"), QStringLiteral("2"), QString()});
    // This value must be overwritten by the add, so the later check shows that SelectedPlayerId
    // moved to the new player.
    mMain::SelectedPlayerId = 9;
    fPlayer screen;
    showScreen(screen);
    QTest::keyClicks(searchBox(screen), QStringLiteral("Ad"));
    DialogScript script;
    // A failing QCOMPARE in this lambda returns only from the lambda, but the test is still marked
    // failed. Clicking cmdAction(0) is what stores the new player, as Baker's row afterwards
    // shows.
    script.onModal(QStringLiteral("fPlayerProperties"), [](QDialog &dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("New Player"));
        dialog.findChild<QLineEdit *>(QStringLiteral("txtFirst"))->setText(QStringLiteral("Cy"));
        dialog.findChild<QLineEdit *>(QStringLiteral("txtLast"))->setText(QStringLiteral("Baker"));
        dialog.findChild<QLineEdit *>(QStringLiteral("Text1(9)"))->setText(QStringLiteral("5"));
        dialog.findChild<QPushButton *>(QStringLiteral("cmdAction(0)"))->click();
    });
    clickTask(screen, "add");
    QCOMPARE(mMain::EditMode, QStringLiteral("add"));
    QVERIFY(mMain::SelectedPlayerId != 9);
    QCOMPARE(searchBox(screen)->text(), QStringLiteral("Ad"));  // the box keeps its text; the list is whole
    // Baker appears even though the box still reads "Ad", because the refresh after adding lists
    // every player.
    QCOMPARE(shown(screen, 0), (QStringList{"Adams", "Baker"}));

    script.onModal(QStringLiteral("fPlayerProperties"), [](QDialog &dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit Player"));
        auto *last = dialog.findChild<QLineEdit *>(QStringLiteral("txtLast"));
        QCOMPARE(last->text(), QStringLiteral("Baker"));
        last->setText(QStringLiteral("Zane"));
        dialog.findChild<QPushButton *>(QStringLiteral("cmdAction(0)"))->click();
    });
    // Row 1 is Baker. Edit acts on the clicked row, and the dialog opens filled from it.
    clickRow(screen, 1);
    clickTask(screen, "edit");
    QCOMPARE(shown(screen, 0), (QStringList{"Adams", "Zane"}));
    // Neither the add nor the edit raised a message.
    QVERIFY(script.texts().isEmpty());
}

void TestPlayerList::deleteRules()
{
    db::Connection c = m_database->connect();
    DialogScript script;
    {
        // Delete on an empty list does nothing and shows no message. The screen is scoped so it
        // closes before the populated one opens.
        fPlayer empty;
        showScreen(empty);
        clickTask(empty, "delete");
        QVERIFY(script.texts().isEmpty());
    }
    const qint64 ann = AddPlayer(c, {QStringLiteral("Ann"), QStringLiteral("Adams"), QStringLiteral("1"), QString()});
    // A journal row for Ann, even one recorded as a cancelled receipt, is what later blocks her
    // deletion.
    AddJournalRow(c, ann, QStringLiteral("Ann Adams"), 0, 0, QStringLiteral("Cancelled Receipt"));
    const qint64 bob = AddPlayer(c, {QStringLiteral("Bob"), QStringLiteral("Baker"), QStringLiteral("2"), QString()});
    const qint64 cy = AddPlayer(c, {QStringLiteral("Cy"), QStringLiteral("Cole"), QStringLiteral("3"), QString()});
    fPlayer screen;
    showScreen(screen);
    // Counts players straight from the database, whatever the screen shows.
    const auto remaining = [&] { return c.scalar(QStringLiteral("SELECT count(*) FROM players")).toLongLong(); };

    // At access level 1 the delete is refused before any confirmation is asked.
    mMain::AccessLevel = 1;
    clickRow(screen, 1);
    clickTask(screen, "delete");
    QCOMPARE(script.texts(), QStringList{"Your security level does not allow you to delete"});
    QCOMPARE(remaining(), 3);

    mMain::AccessLevel = 2;
    // There is no new click: Bob stays highlighted from the refused attempt, so the confirmation
    // names him.
    script.clear();
    script.answer(MsgResult::No);
    clickTask(screen, "delete");
    QCOMPARE(script.texts(), QStringList{"Are you sure you want to permanently delete this player?\n\nBob Baker"});
    // The confirmation offers Yes and No with No as the default, and answering No leaves all three
    // players.
    QCOMPARE(script.messages().first().buttons, MsgButtons::YesNo);
    QCOMPARE(script.messages().first().defaultButton, MsgResult::No);
    QCOMPARE(remaining(), 3);

    script.clear();
    script.answer(MsgResult::Yes);
    // Ann is asked about first and refused only after Yes, because her journal row is checked
    // after the confirmation, so the count stays at 3.
    clickRow(screen, 0);
    clickTask(screen, "delete");
    QCOMPARE(script.texts(), (QStringList{"Are you sure you want to permanently delete this player?\n\nAnn Adams",
                                          "Ann Adams has transactions listed!\n\nThe player cannot be deleted"}));
    QCOMPARE(remaining(), 3);

    script.clear();
    script.answer(MsgResult::Yes);
    clickRow(screen, 1);
    clickTask(screen, "delete");
    // Only the confirmation is shown, since a successful delete adds no message, and the list is
    // read again without Bob.
    QCOMPARE(script.texts().size(), 1);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM players WHERE id = ?"), {bob}).toLongLong(), 0);
    QCOMPARE(shown(screen, 0), (QStringList{"Adams", "Cole"}));

    // Deleted meanwhile on another workstation: nothing to delete, and the user is told.
    script.clear();
    script.answer(MsgResult::Yes);
    // Cy is removed directly in the database, so the grid still lists him at row 1.
    testsupport::Fixture(c).exec(QStringLiteral("DELETE FROM players WHERE id = ?"), {cy});
    clickRow(screen, 1);
    clickTask(screen, "delete");
    QCOMPARE(script.texts().last(), QStringLiteral("Cy Cole was not deleted: the player is no longer in the register."));
    // After the failed delete the list is read again and Cy is gone.
    QCOMPARE(shown(screen, 0), QStringList{"Adams"});
}

using ScreenGesture = std::function<void(QWidget &)>;

void TestPlayerList::highlightedRowIsActedOn_data()
{
    QTest::addColumn<ScreenGesture>("gesture");  // on Ann Adams, Bob Baker, Cy Brown
    QTest::addColumn<QString>("highlighted");      // the player Edit and Delete act on; empty: none
    // Typing "b" on last names leaves Baker and Brown, and the top row, Bob Baker, is highlighted.
    QTest::newRow("a search") << ScreenGesture([](QWidget &s) { QTest::keyClicks(searchBox(s), QStringLiteral("b")); })
                              << "Bob Baker";
    // Bob is clicked, then the list is sorted up and then down. The highlight goes to the top row
    // after each sort, ending on Cy Brown in descending order, not on the player clicked.
    QTest::newRow("a sort, after a row was clicked") << ScreenGesture([](QWidget &s) {
        clickRow(s, 1);
        clickHeader(s, 0);
        clickHeader(s, 0);
    }) << "Cy Brown";
    // A Ctrl+click on the already highlighted top row clears the selection, leaving nothing for
    // Edit or Delete.
    QTest::newRow("a Ctrl+click that takes the highlight off") << ScreenGesture([](QWidget &s) {
        QTableView *view = grid(s);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          view->visualRect(view->model()->index(0, 0)).center());
    }) << "";
}

// The row a list screen stands at after a refresh, a search or a sort is highlighted, and Edit and
// Delete act on the row highlighted; with none highlighted they act on none.
void TestPlayerList::highlightedRowIsActedOn()
{
    QFETCH(ScreenGesture, gesture);
    QFETCH(QString, highlighted);
    db::Connection c = m_database->connect();
    AddPlayer(c, {QStringLiteral("Ann"), QStringLiteral("Adams"), QStringLiteral("1"), QString()});
    AddPlayer(c, {QStringLiteral("Bob"), QStringLiteral("Baker"), QStringLiteral("2"), QString()});
    AddPlayer(c, {QStringLiteral("Cy"), QStringLiteral("Brown"), QStringLiteral("3"), QString()});
    fPlayer screen;
    showScreen(screen);
    // The refresh on opening highlights row 0.
    QCOMPARE(grid(screen)->selectionModel()->selectedRows().value(0).row(), 0);  // Adams, refreshed on opening
    gesture(screen);
    const QModelIndexList rows = grid(screen)->selectionModel()->selectedRows();
    // Builds "First Last" from columns 1 and 0 of the first selected row, or an empty text when
    // nothing is selected.
    const QString shownChosen =
        rows.isEmpty() ? QString() : shown(screen, 1).at(rows.first().row()) + u' ' + shown(screen, 0).at(rows.first().row());
    QCOMPARE(shownChosen, highlighted);

    DialogScript script;
    // Answering No lets the confirmation text be checked while every player stays, as the final
    // count verifies.
    script.answer(MsgResult::No);
    clickTask(screen, "delete");
    QCOMPARE(script.texts(), highlighted.isEmpty() ? QStringList()
                                                   : QStringList{"Are you sure you want to permanently delete this player?\n\n" +
                                                                 highlighted});
    // edited stays empty when Edit opens no dialog, which is the expected result when nothing is
    // highlighted.
    QString edited;
    script.onModal(QStringLiteral("fPlayerProperties"), [&edited](QDialog &dialog) {
        edited = dialog.findChild<QLineEdit *>(QStringLiteral("txtFirst"))->text() + u' ' +
                 dialog.findChild<QLineEdit *>(QStringLiteral("txtLast"))->text();
    });
    clickTask(screen, "edit");
    QCOMPARE(edited, highlighted);
    QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM players")).toLongLong(), 3);
}

QTEST_MAIN(TestPlayerList)
// The server ends the open screen's session and answers again at once (a restart): the search finds
// without a word. It goes away under the screen and comes back: the search says the server ended
// its session, then that it could not be reached while it is away, and finds again once it is
// back, without reopening the screen.
void TestPlayerList::searchRecoversOnceTheServerIsBack()
{
    // Every test runs once per global data row, and on any engine other than PostgreSQL this one
    // is skipped.
    if (m_database->engine() != db::Engine::PostgreSQL)
        QSKIP("a server that goes away is a PostgreSQL matter");
    db::Connection c = m_database->connect();
    AddPlayer(c, {QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("1"), QString()});
    fPlayer screen;
    showScreen(screen);
    DialogScript script;
    QTest::keyClicks(searchBox(screen), QStringLiteral("L"));
    QCOMPARE(shown(screen, 0), QStringList{"Lee"});

    // Restarted.
    testsupport::EndOtherSessions(c);
    // Typing "e" makes the search "Le" after the screen's session was ended, and it still finds
    // Lee with no message shown.
    QTest::keyClicks(searchBox(screen), QStringLiteral("e"));
    QCOMPARE(shown(screen, 0), QStringList{"Lee"});
    QVERIFY(script.texts().isEmpty());

    // Away: the server ends the screen's session, and a new one finds no server.
    const db::ConnectionSettings server = CutTheServer(c);
    // Two searches run while the server is away: the first reports the ended session and the
    // second that the server could not be reached. Each shows an empty list and exactly one
    // message, while the box's text keeps growing.
    for (const QString &told :
         {QStringLiteral("ended this workstation's session"), QStringLiteral("could not be reached")}) {
        script.clear();
        QTest::keyClicks(searchBox(screen), QStringLiteral("e"));
        QCOMPARE(shown(screen, 0), QStringList{});
        QCOMPARE(script.texts().size(), 1);
        QVERIFY2(script.texts().first().contains(told), qPrintable(script.texts().first()));
    }

    // Back.
    db::ConnectionString = server;
    script.clear();
    // The box is cleared first so the search is "Le" rather than the text left over from the
    // failed attempts.
    searchBox(screen)->clear();
    QTest::keyClicks(searchBox(screen), QStringLiteral("Le"));
    QCOMPARE(shown(screen, 0), QStringList{"Lee"});
    QVERIFY(script.texts().isEmpty());
}

#include "tst_playerlist.moc"
