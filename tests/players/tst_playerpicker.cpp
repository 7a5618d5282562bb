// The player picker as the desks use it: what each way of closing it answers, its two search
// boxes, sorting and where the focus starts.
#include "playerfixtures.h"

#include "support/testdb.h"

#include "database/configsettings.h"
#include "formkit/dialogs.h"
#include "players/fSelectPlayer.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace players_test;
using testsupport::TestDatabase;

namespace {

// Finds the picker's grid as its QTableView child; every row helper below reads rows and positions
// through this view and its model.
QTableView *grid(QDialog &picker)
{
    return picker.findChild<QTableView *>();
}

// The column box: what is typed here searches whichever column Combo1 names, and it is also the
// box Escape is sent to.
QLineEdit *columnBox(QDialog &picker)
{
    return picker.findChild<QLineEdit *>(QStringLiteral("txtSearch"));
}

// The names box, which searches first and last names together and takes any text.
QLineEdit *namesBox(QDialog &picker)
{
    return picker.findChild<QLineEdit *>(QStringLiteral("txtSearch2"));
}

// Buttons are found by the name "cmdAction(n)": index 0 is OK, 1 is Cancel and 2 is Add New
// Player, as the answers cases use them.
QPushButton *button(QDialog &picker, int index)
{
    return picker.findChild<QPushButton *>(QStringLiteral("cmdAction(%1)").arg(index));
}

// Reads the display text of one column for every model row in model order, so it shows both the
// search result and the current sort.
QStringList shown(QDialog &picker, int column)
{
    QStringList texts;
    const QAbstractItemModel *model = grid(picker)->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

// QComboBox::setCurrentIndex alone does not emit activated, which Qt sends only for user choices,
// so the signal is emitted by hand to reach the picker's handler.
void chooseLookIn(QDialog &picker, int index)
{
    auto *combo = picker.findChild<QComboBox *>(QStringLiteral("Combo1"));
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

// Clicks five pixels inside the section's left edge at half the header's height, in header
// viewport coordinates, as a user clicking the heading would.
void clickHeading(QDialog &picker, int column)
{
    const QHeaderView *header = grid(picker)->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
}

// visualRect is in viewport coordinates, so its centre is a point to hand to mouse clicks on the
// grid's viewport.
QPoint rowPoint(QDialog &picker, int row)
{
    QTableView *view = grid(picker);
    return view->visualRect(view->model()->index(row, 0)).center();
}

// Waits until the window is active so that key clicks reach the focused box; QVERIFY here fails
// the running test and returns only from this helper.
void showActive(QDialog &picker)
{
    picker.show();
    QVERIFY(QTest::qWaitForWindowActive(&picker));
}

}  // namespace

// Each slot runs once per engine row added by initTestCase_data, and init gives every run a fresh
// database holding two players.
class TestPlayerPicker : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup();

    void answers_data();
    void answers();
    void choiceThatCannotBeRead();
    void columnSearch_data();
    void columnSearch();
    void columnSearchKeys();
    void promptAboveItsBox();
    void namesSearch_data();
    void namesSearch();
    void focusAndTheOtherBox();
    void sorting();
    void searchWhileTheServerIsAway();

private:
    // Rebuilt in init and dropped in cleanup, so no rows carry over between test functions.
    std::unique_ptr<TestDatabase> m_database;
    qint64 m_adams = 0;
    qint64 m_baker = 0;
};

void TestPlayerPicker::init()
{
    mMain::ResetState();
    m_database = std::make_unique<TestDatabase>();
    testsupport::UpgradeToFullSchema(*m_database);
    UsePlayerSettings();
    db::Connection c = m_database->connect();
    // Baker goes in before Adams, so Adams heading the grid in the answers cases comes from
    // ordering by last name, not from insertion order.
    m_baker = AddPlayer(c, {QStringLiteral("Jo"), QStringLiteral("Baker"), QStringLiteral("007"), QStringLiteral("Ace")});
    m_adams = AddPlayer(c, {QStringLiteral("Bob"), QStringLiteral("Adams"), QStringLiteral("12"), QString()});
}

void TestPlayerPicker::cleanup()
{
    // The database goes first, then the shared state is reset, mirroring init.
    m_database.reset();
    mMain::ResetState();
}

void TestPlayerPicker::answers_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("accepted");
    // The Escape row shows that Escape accepts the picker with "add new", like the Add New button,
    // while Cancel and the close button reject it with no choice at all.
    QTest::addColumn<QString>("answer");  // the chosen player's last name, "add new", or empty: none
    QTest::addColumn<QString>("number");
    QTest::newRow("OK without moving: the first row") << "ok" << true << "Adams" << "12";
    QTest::newRow("OK on another row") << "second row, ok" << true << "Baker" << "007";
    QTest::newRow("double-click a row") << "double-click" << true << "Baker" << "007";
    QTest::newRow("Add New Player") << "add" << true << "add new" << "";
    QTest::newRow("Escape") << "escape" << true << "add new" << "";
    QTest::newRow("Cancel") << "cancel" << false << "" << "";
    QTest::newRow("close button") << "close" << false << "" << "";
    QTest::newRow("Enter presses nothing") << "enter" << false << "" << "";
}

void TestPlayerPicker::answers()
{
    QFETCH(QString, action);
    QFETCH(bool, accepted);
    QFETCH(QString, answer);
    QFETCH(QString, number);
    // Any value the picker would overwrite would do; the last check expects 5 back, proving the
    // picker itself never sets the selected player.
    mMain::SelectedPlayerId = 5;  // what the opening desk shows
    DialogScript script;
    bool openAfterEnter = false;
    // ExecModal blocks, so every action is done inside this handler, which the script runs once
    // the modal named fSelectPlayer is open.
    script.onModal(QStringLiteral("fSelectPlayer"), [&](QDialog &picker) {
        showActive(picker);
        if (action == QLatin1String("ok")) {
            button(picker, 0)->click();
        } else if (action == QLatin1String("second row, ok")) {
            QTest::mouseClick(grid(picker)->viewport(), Qt::LeftButton, {}, rowPoint(picker, 1));
            button(picker, 0)->click();
        } else if (action == QLatin1String("double-click")) {
            QTest::mouseClick(grid(picker)->viewport(), Qt::LeftButton, {}, rowPoint(picker, 1));
            // The single click selects the second row first, so the double-click answers Baker,
            // not the first row.
            QTest::mouseDClick(grid(picker)->viewport(), Qt::LeftButton, {}, rowPoint(picker, 1));
        } else if (action == QLatin1String("add")) {
            button(picker, 2)->click();
        } else if (action == QLatin1String("escape")) {
            QTest::keyClick(columnBox(picker), Qt::Key_Escape);
        } else if (action == QLatin1String("cancel")) {
            button(picker, 1)->click();
        } else if (action == QLatin1String("close")) {
            picker.close();
        } else if (action == QLatin1String("enter")) {
            // Return is pressed in the names box and then on the focused OK button, and neither
            // may close the picker.
            QTest::keyClick(namesBox(picker), Qt::Key_Return);
            button(picker, 0)->setFocus();
            QTest::keyClick(button(picker, 0), Qt::Key_Return);
            // Visibility is read here while the dialog is still open, since after ExecModal
            // returns it would say nothing about Enter.
            openAfterEnter = picker.isVisible();
        }
    });
    fSelectPlayer picker;
    QCOMPARE(ExecModal(picker) == QDialog::Accepted, accepted);
    if (action == QLatin1String("enter"))
        QVERIFY(openAfterEnter);
    const std::optional<PlayerChoice> choice = picker.choice();
    QCOMPARE(choice.has_value(), !answer.isEmpty());
    if (choice) {
        // Maps the expected last name to the id stored in init; "add new" maps to 0, which the
        // choice must carry as its player id.
        const qint64 chosenId = answer == QLatin1String("Adams") ? m_adams : answer == QLatin1String("Baker") ? m_baker : 0;
        QCOMPARE(choice->addNew, answer == QLatin1String("add new"));
        QCOMPARE(choice->playerId, static_cast<qint32>(chosenId));
        QCOMPARE(choice->playerNumber, number);
    }
    QCOMPARE(mMain::SelectedPlayerId, 5);  // the opener decides what the answer changes
    // No message box may appear in any of these ways of closing.
    QVERIFY(script.texts().isEmpty());
}

void TestPlayerPicker::choiceThatCannotBeRead()
{
    db::Connection c = m_database->connect();
    // Aaron sorts before Adams, so the first row is a player with no number, and OK on it must
    // leave the picker open with no choice.
    AddPlayer(c, {QStringLiteral("Al"), QStringLiteral("Aaron"), QString(), QString()});  // no number
    for (const bool empty : {false, true}) {
        // The second pass empties the table, so OK has no row at all and must again give no
        // choice.
        if (empty)
            testsupport::Fixture(c).execOnEveryRow(QStringLiteral("DELETE FROM players"));
        fSelectPlayer picker;
        showActive(picker);
        button(picker, 0)->click();
        QVERIFY(picker.isVisible());
        QVERIFY(!picker.choice());
    }
}

void TestPlayerPicker::columnSearch_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");  // last names in the order shown
    // Combo1 indexes are 0 last name, 1 first name, 2 nickname and 3 player number; the apostrophe
    // is taken literally, while % and _ work as wildcards.
    QTest::newRow("apostrophe") << 0 << "o'bri" << QStringList{"O'Brien"};
    QTest::newRow("% matches any text") << 0 << "%er" << QStringList{"Baker", "Oberman"};
    QTest::newRow("_ matches one character") << 0 << "_ber" << QStringList{"Oberman"};
    // Adams has a null nickname, so an emptied nickname search lists only Baker (Ace) and O'Brien
    // (Dee).
    QTest::newRow("nickname, empty text: no Null nicknames") << 2 << "" << QStringList{"Baker", "O'Brien"};
    QTest::newRow("player number 007 found by its value 7") << 3 << "7" << QStringList{"Baker"};
    // Numbers match by value: 0012 is 12, so Adams is found, and 7 finds Baker's 007.
    QTest::newRow("player number 12 found by 0012") << 3 << "0012" << QStringList{"Adams"};
    // Cy has no last name, so the one found row shows an empty last name in column 0.
    QTest::newRow("first name of a player without last name") << 1 << "Cy" << QStringList{""};
}

void TestPlayerPicker::columnSearch()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    db::Connection c = m_database->connect();
    AddPlayer(c, {QStringLiteral("Di"), QStringLiteral("O'Brien"), QStringLiteral("3"), QStringLiteral("Dee")});
    AddPlayer(c, {QStringLiteral("Ed"), QStringLiteral("Oberman"), QStringLiteral("4"), QString()});
    AddPlayer(c, {QStringLiteral("Cy"), QString(), QStringLiteral("5"), QString()});
    fSelectPlayer picker;
    showActive(picker);
    if (column != 0)
        chooseLookIn(picker, column);
    // Every change searches; emptying the box by hand is a search too.
    QTest::keyClicks(columnBox(picker), typed.isEmpty() ? QStringLiteral("1") : typed);
    if (typed.isEmpty())
        QTest::keyClick(columnBox(picker), Qt::Key_Backspace);
    // Results are read from column 0, the last names, in the order shown.
    QCOMPARE(shown(picker, 0), found);
}

void TestPlayerPicker::columnSearchKeys()
{
    fSelectPlayer picker;
    showActive(picker);
    QStringList entries;
    auto *lookIn = picker.findChild<QComboBox *>(QStringLiteral("Combo1"));
    for (int i = 0; i < lookIn->count(); ++i)
        entries << lookIn->itemText(i);
    // The Look In entries are fixed in this order, with last name chosen when the picker opens.
    QCOMPARE(entries, (QStringList{"Last Name", "First Name", "Nickname", "player number"}));
    QCOMPARE(lookIn->currentIndex(), 0);
    QTest::keyClicks(columnBox(picker), QStringLiteral("b1"));
    // On a name column the box keeps digits as typed.
    QCOMPARE(columnBox(picker)->text(), QStringLiteral("b1"));
    chooseLookIn(picker, 3);
    QTest::keyClicks(columnBox(picker), QStringLiteral("x1y2345678"));
    // With player number chosen the box takes only digits and at most five: from "x1y2345678" the
    // x and y are dropped, 1 to 5 kept and 6, 7 and 8 refused.
    QCOMPARE(columnBox(picker)->text(), QStringLiteral("12345"));
    QTest::keyClick(columnBox(picker), Qt::Key_Backspace);
    // Backspace still works at the limit, leaving four digits.
    QCOMPARE(columnBox(picker)->text(), QStringLiteral("1234"));
    QTest::keyClicks(namesBox(picker), QStringLiteral("b1"));  // the names box has no filter
    QCOMPARE(namesBox(picker)->text(), QStringLiteral("b1"));
}

// The names prompt wraps onto two lines, both above its box.
void TestPlayerPicker::promptAboveItsBox()
{
    fSelectPlayer picker;
    // Only geometry is checked, so the picker is shown for layout without waiting for it to become
    // active.
    picker.show();
    const QLabel *prompt = nullptr;
    for (const QLabel *label : picker.findChildren<QLabel *>())
        if (label->text() == QLatin1String("Search for names containing:"))
            prompt = label;
    QVERIFY(prompt);
    const QLineEdit *box = picker.findChild<QLineEdit *>(QStringLiteral("txtSearch2"));
    // heightForWidth gives the wrapped height of the label, so both lines must end at or above the
    // top of the box.
    QVERIFY(prompt->y() + prompt->heightForWidth(prompt->width()) <= box->y());
    // The box must also end inside its parent, not be pushed out below it by the taller prompt.
    QVERIFY(box->geometry().bottom() < box->parentWidget()->height());
}

void TestPlayerPicker::namesSearch_data()
{
    QTest::addColumn<int>("orderColumn");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");  // first names in the order shown
    // First and last names are searched as one text with blanks dropped: "jo sm" finds Jo Smith
    // but not Jon Smithers, whose joined text has an n between.
    QTest::newRow("across the join, blanks left out") << 0 << "jo sm" << QStringList{"Jo"};
    QTest::newRow("apostrophe") << 0 << "O'B" << QStringList{"Di"};
    // Ordering follows the column chosen in Look In, here first names, so Bob, Di, Jo, Jo and Jon
    // all contain an o and come out alphabetically.
    QTest::newRow("ordered by the search column") << 1 << "o" << QStringList{"Bob", "Di", "Jo", "Jo", "Jon"};
    // An empty names search lists everyone with both names in last name order (Adams, Baker,
    // O'Brien, Smith, Smithers), leaving Joss out.
    QTest::newRow("empty: everyone with both names") << 0 << "" << QStringList{"Bob", "Jo", "Di", "Jo", "Jon"};
}

void TestPlayerPicker::namesSearch()
{
    QFETCH(int, orderColumn);
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    db::Connection c = m_database->connect();
    AddPlayer(c, {QStringLiteral("Di"), QStringLiteral("O'Brien"), QStringLiteral("3"), QString()});
    AddPlayer(c, {QStringLiteral("Jo"), QStringLiteral("Smith"), QStringLiteral("4"), QString()});
    AddPlayer(c, {QStringLiteral("Jon"), QStringLiteral("Smithers"), QStringLiteral("6"), QString()});
    AddPlayer(c, {QStringLiteral("Joss"), QString(), QStringLiteral("5"), QString()});  // never found here
    fSelectPlayer picker;
    showActive(picker);
    if (orderColumn != 0)
        chooseLookIn(picker, orderColumn);
    // An extra x is typed and then erased so that every case, the empty one included, ends with a
    // change that searches for exactly the typed text.
    QTest::keyClicks(namesBox(picker), typed + QStringLiteral("x"));
    QTest::keyClick(namesBox(picker), Qt::Key_Backspace);
    QCOMPARE(shown(picker, 1), found);
}

// Which box was used last is stored in mMain::PickerColumnSearchLast when a picker closes, and the
// next picker starts its focus in that box.
void TestPlayerPicker::focusAndTheOtherBox()
{
    DialogScript script;
    QWidget *focusAtStart = nullptr;
    QStringList rowsAfterSwitch;
    const auto open = [&](QDialog &picker) {
        showActive(picker);
        focusAtStart = picker.focusWidget();
        // Only the first picker starts in the names box; later openings just record where the
        // focus began.
        if (focusAtStart != namesBox(picker))
            return;
        QTest::keyClicks(namesBox(picker), QStringLiteral("bak"));
        QTest::mouseClick(columnBox(picker), Qt::LeftButton);  // empties the names box; no search
        QCOMPARE(namesBox(picker)->text(), QString());
        rowsAfterSwitch = shown(picker, 0);
        button(picker, 1)->click();
    };
    script.onModal(QStringLiteral("fSelectPlayer"), open);
    // The same handler is registered twice, for the first two pickers opened below.
    script.onModal(QStringLiteral("fSelectPlayer"), open);
    {
        fSelectPlayer first;
        ExecModal(first);
        QCOMPARE(focusAtStart, namesBox(first));
    }
    QCOMPARE(rowsAfterSwitch, QStringList{"Baker"});
    // The first picker ended in the column box, so the flag is set for the next opening.
    QVERIFY(mMain::PickerColumnSearchLast);
    {
        fSelectPlayer second;  // as from another desk: starts in the column box
        ExecModal(second);
        QCOMPARE(focusAtStart, columnBox(second));
    }
    script.onModal(QStringLiteral("fSelectPlayer"), [&](QDialog &picker) {
        showActive(picker);
        QTest::keyClicks(columnBox(picker), QStringLiteral("Ad"));
        QTest::mouseClick(namesBox(picker), Qt::LeftButton);
        QCOMPARE(columnBox(picker)->text(), QString());
        // Clicking the names box empties the column box without searching again, so the "Ad"
        // result stays.
        QCOMPARE(shown(picker, 0), QStringList{"Adams"});
        picker.close();
    });
    fSelectPlayer third;
    ExecModal(third);
    // The third picker ended in the names box, so the flag is cleared again.
    QVERIFY(!mMain::PickerColumnSearchLast);
}

void TestPlayerPicker::sorting()
{
    db::Connection c = m_database->connect();
    AddPlayer(c, {QStringLiteral("Al"), QStringLiteral("Cole"), QStringLiteral("3"), QStringLiteral("Zed")});
    fSelectPlayer picker;
    showActive(picker);
    // The opening order is ascending last name.
    QCOMPARE(shown(picker, 0), (QStringList{"Adams", "Baker", "Cole"}));
    clickHeading(picker, 0);
    // The first click on a column already sorted ascending keeps it ascending; only the second
    // click turns it descending.
    QCOMPARE(shown(picker, 0), (QStringList{"Adams", "Baker", "Cole"}));
    clickHeading(picker, 0);
    QCOMPARE(shown(picker, 0), (QStringList{"Cole", "Baker", "Adams"}));
    // Back to ascending on last name before moving to first names.
    clickHeading(picker, 0);
    clickHeading(picker, 1);  // another column after an ascending sort: descending
    QCOMPARE(shown(picker, 1), (QStringList{"Jo", "Bob", "Al"}));
    QTest::keyClicks(columnBox(picker), QStringLiteral("b"));
    QCOMPARE(shown(picker, 1), QStringList{"Bob"});  // the column box now searches first names
    // Choosing a new Look In entry sorts ascending on it and empties the box, but does not search,
    // so the Bob row stays.
    chooseLookIn(picker, 2);  // sorts ascending after a search, empties the box, rows stay
    QCOMPARE(columnBox(picker)->text(), QString());
    QCOMPARE(shown(picker, 1), QStringList{"Bob"});
    // OK takes the first row shown after a sort.
    button(picker, 0)->click();
    QVERIFY(picker.choice());
    // Bob is the first row after the sort, so OK answers Adams's id.
    QCOMPARE(picker.choice()->playerId, static_cast<qint32>(m_adams));
}

// The server goes away under the open picker and comes back: while it is away the search shows no
// rows and says why once, however many keys are typed; once it is back the search finds again
// without reopening the picker, and the next failure is told again.
void TestPlayerPicker::searchWhileTheServerIsAway()
{
    if (m_database->engine() != db::Engine::PostgreSQL)
        QSKIP("a server that goes away is a PostgreSQL matter");
    db::Connection c = m_database->connect();
    fSelectPlayer picker;
    showActive(picker);
    // The script is created only now, so it collects just the messages that come after the server
    // is cut.
    DialogScript script;
    QTest::keyClicks(columnBox(picker), QStringLiteral("B"));
    QCOMPARE(shown(picker, 0), QStringList{"Baker"});

    // The returned settings are what the connection string is put back to once the server should
    // be reachable again.
    const db::ConnectionSettings server = CutTheServer(c);
    // Two typed keys and a backspace are three changes and so three failing searches, yet only one
    // message may appear.
    QTest::keyClicks(columnBox(picker), QStringLiteral("ak"));
    QTest::keyClick(columnBox(picker), Qt::Key_Backspace);
    QCOMPARE(shown(picker, 0), QStringList{});
    QCOMPARE(script.texts().size(), 1);
    // The first failure is the picker's session, which the server ended.
    QVERIFY2(script.texts().first().contains(QStringLiteral("ended this workstation's session")),
             qPrintable(script.texts().first()));
    QCOMPARE(script.messages().first().icon, MsgIcon::Exclamation);

    db::ConnectionString = server;
    script.clear();
    // The box goes from "Ba" back to "B", a change that searches again without reopening the
    // picker and finds Baker.
    QTest::keyClick(columnBox(picker), Qt::Key_Backspace);
    QCOMPARE(shown(picker, 0), QStringList{"Baker"});
    QVERIFY(script.texts().isEmpty());

    CutTheServer(c);
    // A failure in the names box is told once more, since the count was cleared after the server
    // came back.
    QTest::keyClicks(namesBox(picker), QStringLiteral("jo"));
    QCOMPARE(shown(picker, 0), QStringList{});
    QCOMPARE(script.texts().size(), 1);
}

QTEST_MAIN(TestPlayerPicker)
#include "tst_playerpicker.moc"
