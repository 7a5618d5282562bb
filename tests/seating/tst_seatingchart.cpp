// The multi-table seating chart driven through the main window as a director drives it, offscreen
// on both engines: the layout for several table counts, the seat texts and colours, the pop-ups'
// items for open and closed tournaments, moving by double-click and from the pop-up, busting,
// the search stepping through its hits, and the refresh that runs only while the chart is in front.
#include "seatingchartfixtures.h"

#include "database/writelock.h"
#include "database/writeoperation.h"
#include "formkit/dialogs.h"
#include "formkit/twips.h"
#include "screens/popups.h"
#include "seating/fAddTablesMulti.h"
#include "seating/fSeatingChartMulti.h"
#include "seating/scrolledwindow.h"
#include "seating/seatgrid.h"
#include "seating/seatingscreens.h"
#include "seating/tournamenttables.h"
#include "shell/fMain.h"
#include "support/gridtesting.h"
#include "support/paintcounter.h"
#include "support/pgproxy.h"
#include "support/workers.h"
#include "values/mMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace tables_test;
using namespace chart_test;
using testsupport::TestDatabase;

namespace {

// The first field is the player id that SlotOf is compared with. Hanna's "0" in the last field is
// what gives her the colour of a player without a number in seatTextsAndColours.
const Seated Anna{11, QStringLiteral("Anna Berg"), 501, QStringLiteral("1001")};
const Seated Hanna{12, QStringLiteral("Hanna Lund"), 502, QStringLiteral("0")};
const Seated Carl{13, QStringLiteral("Carl Dahl"), 503, QStringLiteral("1003")};

// Tables are numbered from 1. Index 0 holds a label and grid that the layout test expects to stay
// hidden.
QStringList headers(const fSeatingChartMulti &chart)
{
    QStringList names;
    for (int i = 1; i <= chart.TableCount(); ++i)
        names << chart.Label[i]->text();
    return names;
}

// Row 0 and the empty last row are skipped. Columns 1 and 2 are joined with a space, so an empty
// seat shows as its number followed by a space, such as "2 ".
QStringList names(const SeatGrid *grid)
{
    QStringList shown;
    for (int row = 1; row < grid->RowCount() - 1; ++row)
        shown << grid->TextMatrix(row, 1) + u' ' + grid->TextMatrix(row, 2);
    return shown;
}

// Only an override cursor with the wait shape counts. No override cursor at all gives false.
bool waitCursorShown()
{
    const QCursor *cursor = QApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

// Samples the painted grid three pixels inside the row's right edge at its middle height. The
// result depends on the rendering, not on the grid's data.
QColor nameCellColour(SeatGrid *grid, int row)
{
    const QRect line = grid->RowRect(row);
    return grid->grab().toImage().pixelColor(line.right() - 3, line.center().y());
}

// A complete right click: press, then release, at the same point with the same modifiers.
void rightClick(QWidget *widget, QPoint at, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mousePress(widget, Qt::RightButton, modifiers, at);
    QTest::mouseRelease(widget, Qt::RightButton, modifiers, at);
}

// Answers the next input box with the text.
void typeIntoInputBox(DialogScript &script, const QString &text)
{
    // The text is captured by value because the handler runs later, when the box opens, after this
    // function has returned.
    script.onModal(QStringLiteral("fInputBox"), [text](QDialog &box) {
        box.findChild<QLineEdit *>(QStringLiteral("Text"))->setText(text);
        box.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    });
}

}  // namespace

// Each test runs once for every global data row. init gives each run a fresh database and main
// window, and cleanup removes them in reverse order.
class TestSeatingChart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void unchangedTablesAreKept();
    void seatTextsAndColours();
    void headerPopup_data();
    void headerPopup();
    void seatPopup_data();
    void seatPopup();
    void moveByDoubleClick();
    void moveFromThePopupRefusedWhenTheTargetWasSold();
    void bustFromThePopup();
    void searchStepsThroughHits();
    void refreshOnlyWhileInFront();
    void refreshWhileTheServerTakesNoConnection();
    void refreshAskedForDuringAWriteRunsAfterIt();
    void buttonsOpenTheTablesScreen();

private:
    fSeatingChartMulti *openChart(qint64 tournamentId);
    void rebuild(fSeatingChartMulti *chart);
    void addTables(int count);

    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<fMain> m_main;
    // The id of "Main Event" that init creates. Every test opens its chart on it.
    qint64 m_tournament = 0;
};

// Table "2" gets Anna in seat 1 and Hanna in seat 4. Table "10" gets Carl in seat 2, and its seat
// 3 gets the state that the chart shows as "Reserved". The screens are registered before the main
// window opens any of them by name.
void TestSeatingChart::init()
{
    m_database = tournaments_test::StartWithTournaments();
    db::Connection c = m_database->connect();
    m_tournament = AddTournamentWithTables(c, QStringLiteral("Main Event"), 9, {QStringLiteral("10"), QStringLiteral("2")});
    SeatPlayer(c, m_tournament, TableId(c, m_tournament, QStringLiteral("2")), 1, Anna);
    SeatPlayer(c, m_tournament, TableId(c, m_tournament, QStringLiteral("2")), 4, Hanna);
    SeatPlayer(c, m_tournament, TableId(c, m_tournament, QStringLiteral("10")), 2, Carl);
    SetSeat(c, TableId(c, m_tournament, QStringLiteral("10")), 3, 0, false);
    RegisterSeatingScreens();
    m_main = std::make_unique<fMain>();
    m_main->resize(1400, 900);
    m_main->show();
}

void TestSeatingChart::cleanup()
{
    m_main->close();
    m_main.reset();
    tournaments_test::EndWithTournaments(m_database);
}

fSeatingChartMulti *TestSeatingChart::openChart(qint64 tournamentId)
{
    // Open receives only the screen's name, so the tournament is handed over through this global
    // before the chart opens.
    mMain::CurrentTournamentId = static_cast<qint32>(tournamentId);
    auto *chart = qobject_cast<fSeatingChartMulti *>(m_main->Open(QStringLiteral("fSeatingChartMulti")));
    // A null chart, meaning Open gave something else, is returned without waiting so the caller's
    // check fails.
    if (chart)
        rebuild(chart);
    return chart;
}

// Lets the requested rebuild run.
void TestSeatingChart::rebuild(fSeatingChartMulti *chart)
{
    // Timer1 is treated as the pending rebuild. QTRY_VERIFY keeps processing events until the
    // timer has fired and stopped, or until its timeout.
    QTRY_VERIFY(!chart->Timer1->isActive());
}

void TestSeatingChart::addTables(int count)
{
    db::Connection c = m_database->connect();
    for (int n = 1; n <= count; ++n) {
        TableRow table;
        // Names run T01, T02 and so on, zero-padded to two digits, so the later LIKE 'T%' deletion
        // removes these and leaves "2" and "10".
        table.name = QStringLiteral("T%1").arg(n, 2, 10, QLatin1Char('0'));
        table.tournamentId = m_tournament;
        table.noOfPlayers = 9;
        // Each table is inserted in its own write session.
        testsupport::InWriteSession([&](WriteSession &session) { return InsertTable(session, table); });
    }
}

void TestSeatingChart::layout_data()
{
    QTest::addColumn<int>("extraTables");
    QTest::addColumn<int>("viewportTwips");
    QTest::addColumn<int>("columns");
    QTest::newRow("two tables, narrow") << 0 << 9000 << 3;
    QTest::newRow("four tables, three columns") << 2 << 9000 << 3;
    QTest::newRow("seven tables, 14000 wide: five columns") << 5 << 14000 << 5;
    QTest::newRow("eleven tables, 17000 wide: six columns") << 9 << 17000 << 6;
}

// A table block is a 255-twip header, nine 270-twip rows and a 100-twip gap, 2785 in all; columns
// are 2635 apart (2535 wide plus 100). Table 4 with three columns sits in row 1, column 0, so its
// label is at (100, 2885) and its grid at (100, 3140).
void TestSeatingChart::layout()
{
    QFETCH(int, extraTables);
    QFETCH(int, viewportTwips);
    QFETCH(int, columns);
    addTables(extraTables);
    fSeatingChartMulti *chart = openChart(m_tournament);
    QVERIFY(chart);
    // The viewport is resized before BuildMultiChart so the number of columns follows the width
    // under test.
    chart->ScrollableContainer1->resize(TwipsToPixels(viewportTwips), TwipsToPixels(5000));
    chart->BuildMultiChart(true);
    QCOMPARE(chart->TableCount(), 2 + extraTables);
    QCOMPARE(headers(*chart).mid(0, 2), (QStringList{"2", "10"}));  // names of digits by value
    const int block = 255 + 9 * 270 + 100;
    for (int i = 1; i <= chart->TableCount(); ++i) {
        const int row = (i - 1) / columns;
        const int column = (i - 1) % columns;
        QCOMPARE(chart->Label[i]->geometry(), TwipsRect(2635 * column + 100, block * row + 100, 2535, 255));
        QCOMPARE(chart->List[i]->geometry(), TwipsRect(2635 * column + 100, block * row + 355, 2535, 9 * 270));
        QVERIFY(chart->Label[i]->isVisible());
    }
    QVERIFY(!chart->Label[0]->isVisible());
    QVERIFY(!chart->List[0]->isVisible());
}

void TestSeatingChart::unchangedTablesAreKept()
{
    // Forty added tables make the chart taller than the window, so a vertical bar exists to
    // scroll.
    addTables(40);
    fSeatingChartMulti *chart = openChart(m_tournament);
    QCOMPARE(chart->TableCount(), 42);
    chart->ScrollableContainer1->SetVScroll(chart->ScrollableContainer1->vbarWindow->maximum());
    const int scrolled = chart->ScrollableContainer1->VScroll();
    QVERIFY(scrolled > 0);
    SeatGrid *first = chart->List[1];
    QLabel *last = chart->Label[42];
    const QRect lastPlace = last->geometry();
    // A rebuild with the same tables must reuse the widgets, their places and the scroll offset,
    // which the pointer and geometry comparisons below check.
    chart->RequestRebuild(false);
    rebuild(chart);
    QCOMPARE(chart->List[1], first);  // nothing is created anew
    QCOMPARE(chart->Label[42], last);
    QCOMPARE(last->geometry(), lastPlace);
    QCOMPARE(chart->ScrollableContainer1->VScroll(), scrolled);

    // Tables deleted until the chart fits: no bar, nothing left hidden above.
    db::Connection c = m_database->connect();
    testsupport::Fixture(c).exec(QStringLiteral("DELETE FROM tables WHERE name LIKE ?"), {QStringLiteral("T%")});
    chart->RequestRebuild(false);
    rebuild(chart);
    QCOMPARE(chart->TableCount(), 2);
    QCOMPARE(chart->ScrollableContainer1->VScroll(), 0);
    QCOMPARE(chart->Label[1]->geometry().topLeft(), TwipsRect(100, 100, 1, 1).topLeft());
}

// Grid columns: 0 holds the number shown for the seat ("501" for Anna, "0" when empty), 1 the
// seat, 2 the name and 3 the last Seated field, which is empty for a reserved seat.
void TestSeatingChart::seatTextsAndColours()
{
    fSeatingChartMulti *chart = openChart(m_tournament);
    SeatGrid *two = chart->List[1];
    SeatGrid *ten = chart->List[2];
    QCOMPARE(names(two).mid(0, 4), (QStringList{"1 Anna Berg", "2 ", "3 ", "4 Hanna Lund"}));
    QCOMPARE(two->RowCount(), 11);  // row 0, nine seats, the empty last row
    QCOMPARE(two->TextMatrix(1, 0), QStringLiteral("501"));
    QCOMPARE(two->TextMatrix(1, 3), QStringLiteral("1001"));
    QCOMPARE(two->TextMatrix(2, 0), QStringLiteral("0"));
    QCOMPARE(two->TextMatrix(10, 2), QString());
    QCOMPARE(names(ten).mid(1, 2), (QStringList{"2 Carl Dahl", "3 Reserved"}));
    QCOMPARE(ten->TextMatrix(3, 3), QString());

    QCOMPARE(nameCellColour(two, 1), QColor(Qt::white));
    QCOMPARE(nameCellColour(two, 4), QColor(192, 192, 255));  // a player without a number
    QCOMPARE(nameCellColour(ten, 3), QColor(255, 192, 192));  // reserved
    QCOMPARE(chart->Label[1]->palette().color(QPalette::Window), QColor(130, 194, 247));

    db::Connection c = m_database->connect();
    // Closing the tournament takes effect only after Command1's refresh: the header turns white
    // and Command3 and Command5 are disabled.
    testsupport::Fixture(c).exec(QStringLiteral("UPDATE tournament SET closed = ? WHERE id = ?"), {true, m_tournament});
    chart->Command1->click();
    rebuild(chart);
    QCOMPARE(chart->Label[1]->palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(!chart->Command3->isEnabled());
    QVERIFY(!chart->Command5->isEnabled());
}

void TestSeatingChart::headerPopup_data()
{
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("seatsPerTable");
    // One character for each of items 0 to 4; with twelve seats a table only item 1 is disabled.
    QTest::addColumn<QString>("enabled");  // items 0 to 4, 1 = enabled
    QTest::newRow("open") << false << 9 << "11111";
    QTest::newRow("open, twelve seats a table") << false << 12 << "10111";
    QTest::newRow("closed") << true << 9 << "00000";
}

void TestSeatingChart::headerPopup()
{
    QFETCH(bool, closed);
    QFETCH(int, seatsPerTable);
    QFETCH(QString, enabled);
    db::Connection c = m_database->connect();
    testsupport::Fixture(c).exec(QStringLiteral("UPDATE tournament SET closed = ?, seats_per_table = ?, type = ? WHERE id = ?"),
           {closed, seatsPerTable, QStringLiteral("Chip Count"), m_tournament});
    fSeatingChartMulti *chart = openChart(m_tournament);
    m_main->mnuPopUp3[5]->setEnabled(false);  // the chart leaves "&Prize Pool" as it is
    // Label[2] is table "10", since the headers sort as "2", "10". That is why the pop-up's tag
    // ends with "10" after the tournament id and type.
    rightClick(chart->Label[2], chart->Label[2]->rect().center());
    QString shown;
    for (int item = 0; item <= 4; ++item)
        shown += m_main->mnuPopUp3[item]->isEnabled() ? u'1' : u'0';
    QCOMPARE(shown, enabled);
    QVERIFY(!m_main->mnuPopUp3[5]->isEnabled());
    QVERIFY(m_main->mnuPopUp_MultiHead->isVisible());
    QCOMPARE(Tag(m_main->mnuPopUp_MultiHead), (QStringList{QString::number(m_tournament), "Chip Count", "10"}));
    m_main->mnuPopUp_MultiHead->hide();
}

void TestSeatingChart::seatPopup_data()
{
    QTest::addColumn<bool>("closed");
    // Items 0 to 2 and 4 to 6, item 3 skipped. An open tournament without add-ons disables item 5,
    // and a closed one leaves only item 0 enabled.
    QTest::addColumn<QString>("enabled");  // items 0, 1, 2, 4, 5 and 6
    QTest::newRow("open, rebuys but no add-ons") << false << "111101";
    QTest::newRow("closed") << true << "100000";
}

void TestSeatingChart::seatPopup()
{
    QFETCH(bool, closed);
    QFETCH(QString, enabled);
    db::Connection c = m_database->connect();
    testsupport::Fixture(c).exec(QStringLiteral("UPDATE tournament SET closed = ?, allow_rebuy = ?, allow_addon = ? WHERE id = ?"),
           {closed, true, false, m_tournament});
    fSeatingChartMulti *chart = openChart(m_tournament);
    SeatGrid *two = chart->List[1];

    // An empty seat is highlighted without a pop-up; Shift alone does nothing at all.
    rightClick(two, two->RowRect(2).center());
    QCOMPARE(chart->HighlightTable, 1);
    QCOMPARE(two->HighlightRow(), 2);
    QVERIFY(!m_main->mnuPopUp_Multi->isVisible());
    // With Shift held, the right click on Hanna's row neither moves the highlight nor opens the
    // pop-up.
    rightClick(two, two->RowRect(4).center(), Qt::ShiftModifier);
    QCOMPARE(two->HighlightRow(), 2);

    rightClick(two, two->RowRect(4).center());
    QCOMPARE(two->HighlightRow(), 4);
    QVERIFY(m_main->mnuPopUp_Multi->isVisible());
    QString shown;
    for (int item : {0, 1, 2, 4, 5, 6})
        shown += m_main->mnuPopUp2[item]->isEnabled() ? u'1' : u'0';
    QCOMPARE(shown, enabled);
    QCOMPARE(m_main->mnuPlayerName2->text(), Hanna.name);
    // Hanna's entry of 502 comes first, then the tournament id, "1", "4", "0" and her name.
    QCOMPARE(Tag(m_main->mnuPlayerName2),
             (QStringList{"502", QString::number(m_tournament), "1", "4", "0", "Hanna Lund"}));
    m_main->mnuPopUp_Multi->hide();

    // The highlight stays through a refresh.
    chart->RequestRebuild(false);
    rebuild(chart);
    QCOMPARE(chart->List[1]->HighlightRow(), 4);
}

// MoveSourceTableId 0 means no move is pending. While one is pending, the target grid shows a
// cross cursor.
void TestSeatingChart::moveByDoubleClick()
{
    db::Connection c = m_database->connect();
    const qint64 ten = TableId(c, m_tournament, QStringLiteral("10"));
    fSeatingChartMulti *chart = openChart(m_tournament);
    DialogScript script;
    // A double-click on an empty seat with no move pending does nothing.
    testsupport::DoubleClick(chart->List[1], chart->List[1]->RowRect(2).center());
    QCOMPARE(chart->MoveSourceTableId, 0);
    // A double-click on a player starts the move without the instruction box.
    testsupport::DoubleClick(chart->List[1], chart->List[1]->RowRect(1).center());
    QVERIFY(script.messages().isEmpty());
    QCOMPARE(chart->MoveSourceName, Anna.name);
    QCOMPARE(chart->List[2]->cursor().shape(), Qt::CrossCursor);
    // A reserved seat is no target: the move stays pending.
    testsupport::DoubleClick(chart->List[2], chart->List[2]->RowRect(3).center());
    QVERIFY(chart->MoveSourceTableId != 0);
    script.answer(MsgResult::Ok);
    // Only an empty, unreserved seat completes the move, after the confirmation is answered OK.
    testsupport::DoubleClick(chart->List[2], chart->List[2]->RowRect(5).center());
    QCOMPARE(script.texts(), QStringList{"Are you sure you want to move Anna Berg\n\nFROM Table: 2, Seat: 1\nTO Table: 10, Seat: 5?"});
    QCOMPARE(chart->MoveSourceTableId, 0);
    QCOMPARE(chart->List[2]->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(SlotOf(c, ten, 5).playerId, Anna.playerId);
    // The entry records the target as table id, table name and seat.
    QCOMPARE(EntryPlace(c, Anna.receipt), QStringLiteral("%1 10 5").arg(ten));
    // The grids change only after the rebuild that the move requests.
    rebuild(chart);
    QCOMPARE(chart->List[2]->TextMatrix(5, 2), Anna.name);
    QCOMPARE(chart->List[1]->TextMatrix(1, 2), QString());
}

void TestSeatingChart::moveFromThePopupRefusedWhenTheTargetWasSold()
{
    db::Connection c = m_database->connect();
    const qint64 ten = TableId(c, m_tournament, QStringLiteral("10"));
    fSeatingChartMulti *chart = openChart(m_tournament);
    DialogScript script;
    // Cancelling the instruction box leaves nothing pending and the cursor unchanged.
    script.answer(MsgResult::Cancel);  // the instruction box: nothing pending
    rightClick(chart->List[1], chart->List[1]->RowRect(1).center());
    m_main->mnuPopUp2[2]->trigger();
    QCOMPARE(chart->MoveSourceTableId, 0);
    QCOMPARE(chart->List[1]->cursor().shape(), Qt::ArrowCursor);

    script.answer(MsgResult::Ok);
    m_main->mnuPopUp2[2]->trigger();
    QCOMPARE(script.texts().last(),
             QStringLiteral("Anna Berg\nTable: 2, Seat: 1\n\nNow select the seat that you want the player moved to\n"
                            "and double-click the mouse button."));
    QCOMPARE(chart->List[1]->cursor().shape(), Qt::CrossCursor);
    m_main->mnuPopUp_Multi->hide();  // as choosing an item does
    // Another workstation sells the target seat after the chart showed it free.
    SeatPlayer(c, m_tournament, ten, 6, {14, QStringLiteral("Dora Eck"), 504});
    script.answer(MsgResult::Ok);
    testsupport::DoubleClick(chart->List[2], chart->List[2]->RowRect(6).center());
    // The seat is checked again at the moment of the move. Dora (id 14) keeps it, Anna stays at
    // table 2 seat 1, and the pending move is dropped.
    QCOMPARE(script.texts().last(), QStringLiteral("The player could not be moved, please try again!"));
    QCOMPARE(SlotOf(c, ten, 6).playerId, 14);
    QCOMPARE(SlotOf(c, TableId(c, m_tournament, QStringLiteral("2")), 1).playerId, Anna.playerId);
    QCOMPARE(chart->MoveSourceTableId, 0);
    rebuild(chart);
    QCOMPARE(chart->List[2]->TextMatrix(6, 2), QStringLiteral("Dora Eck"));
}

void TestSeatingChart::bustFromThePopup()
{
    db::Connection c = m_database->connect();
    const qint64 two = TableId(c, m_tournament, QStringLiteral("2"));
    fSeatingChartMulti *chart = openChart(m_tournament);
    DialogScript script;
    // No is the default button, so answering No leaves Hanna seated.
    script.answer(MsgResult::No);
    rightClick(chart->List[1], chart->List[1]->RowRect(4).center());
    m_main->mnuPopUp2[6]->trigger();
    QCOMPARE(script.texts(), QStringList{"Are you sure that you want to remove\n\nHanna Lund\nTable: 2, Seat: 4\n\n"
                                         "from the tournament?"});
    QCOMPARE(script.messages().first().defaultButton, MsgResult::No);
    QCOMPARE(SlotOf(c, two, 4).playerId, Hanna.playerId);
    script.answer(MsgResult::Yes);
    m_main->mnuPopUp2[6]->trigger();
    // After Yes the seat is emptied and the table's seated count drops to 1, for Anna.
    QCOMPARE(SlotOf(c, two, 4).playerId, 0);
    QCOMPARE(ReadTable(c, two)->noSeated, 1);
    rebuild(chart);
    QCOMPARE(chart->List[1]->TextMatrix(4, 2), QString());
    // The entry still names the table and seat the player was removed from.
    QCOMPARE(EntryPlace(c, Hanna.receipt), QStringLiteral("%1 2 4").arg(two));
    m_main->mnuPopUp_Multi->hide();
}

void TestSeatingChart::searchStepsThroughHits()
{
    fSeatingChartMulti *chart = openChart(m_tournament);
    DialogScript script;
    // " ann " finds both "Anna Berg" and "Hanna Lund", so the search ignores the surrounding
    // spaces and letter case and matches within the name.
    typeIntoInputBox(script, QStringLiteral(" ann "));
    script.answer(MsgResult::Ok);      // Anna Berg: go on
    script.answer(MsgResult::Cancel);  // Hanna Lund: stop here
    chart->Command4->click();
    QCOMPARE(script.texts(), (QStringList{"Anna Berg\nTABLE: 2 - SEAT: 1\n\n\nContinue player search?",
                                          "Hanna Lund\nTABLE: 2 - SEAT: 4\n\n\nContinue player search?"}));
    // Cancel stops at Hanna's hit and leaves her highlighted at table 1, row 4.
    QCOMPARE(chart->HighlightTable, 1);
    QCOMPARE(chart->List[1]->HighlightRow(), 4);

    // "res" finds the reserved seat too; OK at every hit leaves the highlight where it was.
    script.clear();
    typeIntoInputBox(script, QStringLiteral("res"));
    script.answer(MsgResult::Ok);
    chart->Command4->click();
    QCOMPARE(script.texts(), QStringList{"Reserved\nTABLE: 10 - SEAT: 3\n\n\nContinue player search?"});
    QCOMPARE(chart->List[1]->HighlightRow(), 4);

    script.clear();
    typeIntoInputBox(script, QStringLiteral("Zed"));
    chart->Command4->click();
    QCOMPARE(script.texts(), QStringList{"Zed - Not Found"});
    // No hit message follows the not-found one; the last modal is still the input box.
    QVERIFY(script.modals().last() == QLatin1String("fInputBox"));
}

void TestSeatingChart::refreshOnlyWhileInFront()
{
    // A short interval keeps Timer2's periodic refreshes close together. Timer2 runs only while
    // the chart is the active child window.
    mMain::RefreshInterval = 20;
    fSeatingChartMulti *chart = openChart(m_tournament);
    m_main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    QVERIFY(chart->Timer2->isActive());
    db::Connection c = m_database->connect();
    const qint64 ten = TableId(c, m_tournament, QStringLiteral("10"));
    SeatPlayer(c, m_tournament, ten, 7, {14, QStringLiteral("Dora Eck"), 504});
    QTRY_COMPARE(chart->List[2]->TextMatrix(7, 2), QStringLiteral("Dora Eck"));

    // Another child window in front: no refresh until the chart comes back.
    m_main->Open(QStringLiteral("fAddTablesMulti"));
    QVERIFY(!chart->Timer2->isActive());
    rebuild(chart);  // one the last tick asked for
    SeatPlayer(c, m_tournament, ten, 8, {15, QStringLiteral("Emil Falk"), 505});
    // The wait gives several intervals in which a refresh could have run if Timer2 kept ticking
    // behind the other window.
    QTest::qWait(100);
    QCOMPARE(chart->List[2]->TextMatrix(8, 2), QString());
    // Opening the screen's name again brings back the same chart, since the existing pointer sees
    // Emil.
    m_main->Open(QStringLiteral("fSeatingChartMulti"));
    QTRY_COMPARE(chart->List[2]->TextMatrix(8, 2), QStringLiteral("Emil Falk"));
}

// PostgreSQL: the refresh opens its connection to a server that takes none, until the server gives
// up on it. The program draws while it waits, shows the wait and drops what is typed once it shows.
// A refresh asked for meanwhile and a timer's write due meanwhile run once after the wait, not
// inside it, where the write would be declined; the chart comes back once the server does.
void TestSeatingChart::refreshWhileTheServerTakesNoConnection()
{
    if (m_database->engine() != db::Engine::PostgreSQL)
        QSKIP("a file takes no connections");
    mMain::RefreshInterval = 0;
    fSeatingChartMulti *chart = openChart(m_tournament);
    testsupport::PostgresProxy proxy(m_database->settings());
    proxy.admit(testsupport::PostgresProxy::Admit::Silent);
    const db::ConnectionSettings before = db::ConnectionString;
    // The guard restores the global connection settings on every exit, including a failed QVERIFY
    // that returns early.
    const auto restore = qScopeGuard([&] { db::ConnectionString = before; });
    db::ConnectionString = proxy.settings();
    // The server gives up on the connection first, however slow the machine.
    db::ConnectionString.connectTimeout = testsupport::OutOfReachMilliseconds / 1000;
    // Keys go to this separate line edit during the wait. Its empty text afterwards shows that
    // typing is dropped once the wait is shown.
    QLineEdit box;
    box.show();
    testsupport::PaintCounter drawn;
    QVERIFY(QTest::qWaitForWindowExposed(&drawn));
    QSignalSpy refreshes(chart->Timer1, &QTimer::timeout);
    // An empty list after BuildMultiChart shows that the write did not run inside the wait.
    QList<WriteStatus> timerWrites;
    QTimer::singleShot(10, [&] {  // a timer's, not a queued call's
        timerWrites << RunWrite<int, int>([](WriteSession &) -> WriteStep<int, int> { return 1; }).status;
    });
    int turns = 0;
    bool shown = false;
    const int paintsBefore = drawn.paints();
    // On each turn of the wait: at turn 5 a rebuild is asked for; once the wait shows, the cursor
    // is checked and a key is typed; once the cursor was seen, after turn 5 and at least ten
    // paints, the proxy drops the silent connections so the wait ends. update() asks for one more
    // paint per turn.
    const db::OnEachTurn eachTurn([&](db::ServerWait &wait) {
        if (++turns == 5)
            chart->RequestRebuild(false);
        if (wait.shown()) {
            shown = shown || waitCursorShown();
            QTest::keyClick(&box, Qt::Key_Q);
        }
        if (shown && turns > 5 && drawn.paints() - paintsBefore >= 10)
            proxy.closeSilentConnections();
        drawn.update();
    });
    // The rebuild runs in this call and returns only after the server has given up.
    chart->BuildMultiChart(false);

    QVERIFY2(drawn.paints() - paintsBefore >= 10, qPrintable(QString::number(drawn.paints() - paintsBefore)));
    QVERIFY(shown);
    QCOMPARE(box.text(), QString());
    QCOMPARE(refreshes.count(), 0);
    QVERIFY(chart->Timer1->isActive());  // the refresh asked for during the wait
    QVERIFY(timerWrites.isEmpty());
    // Once connections are admitted, the delayed write finishes as Done and the requested rebuild
    // runs once, showing both tables again.
    proxy.admit(testsupport::PostgresProxy::Admit::Everyone);
    QTRY_COMPARE(timerWrites, QList<WriteStatus>{WriteStatus::Done});
    rebuild(chart);
    QCOMPARE(refreshes.count(), 1);
    QCOMPARE(chart->TableCount(), 2);
}

// Another workstation holds the lock while a table is added to the tournament; the chart behind
// the tables screen has closed its connection. Its refresh asked for during the write's wait runs
// once after the write and shows the table added. Inside the wait it would read before the write,
// and on a server, where no connection opens inside a wait, leave the chart blank.
void TestSeatingChart::refreshAskedForDuringAWriteRunsAfterIt()
{
    mMain::RefreshInterval = 0;
    fSeatingChartMulti *chart = openChart(m_tournament);
    // The tables screen comes to the front, so the chart is behind it.
    m_main->Open(QStringLiteral("fAddTablesMulti"));
    QSignalSpy refreshes(chart->Timer1, &QTimer::timeout);
    const testsupport::LongLockWaits longWaits;
    testsupport::OtherWorkstation holder;
    QVERIFY(holder.tookLock());
    int turns = 0;
    {
        // At the second turn of the lock wait, a rebuild is asked for and the other workstation
        // lets go, so the write can finish.
        const db::OnEachTurn eachTurn([&](db::ServerWait &) {
            if (++turns == 2) {
                chart->RequestRebuild(false);
                holder.letGo();
            }
        });
        QVERIFY(AddTournamentTable(mMain::LoggedInActor(), m_tournament, QStringLiteral("11")).done());
    }
    QVERIFY(turns >= 2);
    // Straight after the write, the refresh has not run and the headers still show only "2" and
    // "10".
    QCOMPARE(refreshes.count(), 0);
    QCOMPARE(headers(*chart), (QStringList{"2", "10"}));
    QTRY_COMPARE(refreshes.count(), 1);
    rebuild(chart);
    // A count still at 1 after the rebuild shows the refresh ran once and was not repeated.
    QCOMPARE(refreshes.count(), 1);
    QCOMPARE(headers(*chart), (QStringList{"2", "10", "11"}));
}

void TestSeatingChart::buttonsOpenTheTablesScreen()
{
    fSeatingChartMulti *chart = openChart(m_tournament);
    // Command3 opens the tables screen for this tournament with the seating matrix hidden and
    // leaves HandOverSelection empty.
    chart->Command3->click();
    auto *tables = qobject_cast<fAddTablesMulti *>(m_main->mdiArea()->activeSubWindow()->widget());
    QVERIFY(tables);
    QCOMPARE(tables->SelectedTournamentId, m_tournament);
    QVERIFY(!tables->fraSeatingMatrix->isVisible());
    QVERIFY(mMain::HandOverSelection.isEmpty());
    m_main->Open(QStringLiteral("fSeatingChartMulti"));
    // Command5 shows the matrix on the same tables screen that Command3 opened; the earlier
    // pointer still refers to it.
    chart->Command5->click();
    QVERIFY(tables->fraSeatingMatrix->isVisible());
}

QTEST_MAIN(TestSeatingChart)
#include "tst_seatingchart.moc"
