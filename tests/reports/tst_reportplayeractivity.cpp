// "Player Activity" driven through its grid: players chosen by clicks in the order clicked, kept by
// a sort, dropped by a search that binds the typed text, Select ALL and Clear ALL, the workbook's
// layout read back (details and the newest row together, one empty row after a player with rows,
// Prize in I, Single and Multi), and the row-under-a-point function.
#include "reportfixtures.h"
#include "support/gridtesting.h"

#include "reports/fReportPlayerActivity.h"
#include "screens/listsnapshot.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace reports_test;
using testsupport::XlsxSheet;

namespace {

// A journal row at 20:00 for a player and a tournament; the table defaults to 0.
JournalRow row(const char *type, const QDate &date, const char *amount, qint64 player, qint64 tournament, qint64 table = 0)
{
    JournalRow r{QString::fromLatin1(type), date, QTime(20, 0), Money(amount), player, tournament, table};
    return r;
}

// Every row gets the event Sunday Special and the table Table 4, then rows of tournament 0 get the
// event SIT-&-GO. In sheetLayout, the row of tournament 0 shows Table 4 as its Game and Single as
// its Type, and those of tournament 5 show Sunday Special and Multi.
void setGameNames(db::Connection &c)
{
    testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE transactions SET event_name = 'Sunday Special', table_name = 'Table 4' "));
    testsupport::Fixture(c).exec(QStringLiteral("UPDATE transactions SET event_name = 'SIT-&-GO' WHERE tournament_id = 0"));
}

}  // namespace

// Each test starts with three players, of whom Bob alone has no journal rows. m_ann, m_bob and
// m_cy hold their ids for the checks.
class TestReportPlayerActivity : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup() { m_fixture.end(); }

    void sheetLayout();
    void nothingChosen();
    void sortKeepsTheChoiceSearchDropsIt();
    void searchBindsTheTypedText();
    void selectAllAndClearAll();
    void doubleClickAddsOnce();
    void rowByY_data();
    void rowByY();

private:
    fReportPlayerActivity &screen() { return m_fixture.open<fReportPlayerActivity>("fReportPlayerActivity"); }
    // The grid row showing the player of that last name.
    int rowOf(const QString &lastName);
    void ctrlClick(const QString &lastName);
    XlsxSheet createReport();
    ReportFixture m_fixture;
    qint64 m_ann = 0, m_bob = 0, m_cy = 0;
};

void TestReportPlayerActivity::init()
{
    m_fixture.start();
    db::Connection c = m_fixture.database->connect();
    m_ann = AddPlayer(c, QStringLiteral("Ann"), QStringLiteral("Adams"), QStringLiteral("101"));
    m_bob = AddPlayer(c, QStringLiteral("Bob"), QStringLiteral("Brown"), QStringLiteral("102"));
    m_cy = AddPlayer(c, QStringLiteral("Cy"), QStringLiteral("O'Brien"), QStringLiteral("103"));
    // Ann has a receipt 10 days ago and a prize 9 days ago in tournament 5, and a receipt 2 days
    // ago at table 8 outside any tournament.
    AddJournalRow(c, row("Receipt", Today.addDays(-10), "100", m_ann, 5));
    AddJournalRow(c, row("Prize", Today.addDays(-9), "450", m_ann, 5));
    AddJournalRow(c, row("Receipt", Today.addDays(-2), "20", m_ann, 0, 8));
    // O'Brien's only row is a Cancelled Prize from 20 days ago.
    AddJournalRow(c, row("Cancelled Prize", Today.addDays(-20), "30", m_cy, 5));
    setGameNames(c);
}

int TestReportPlayerActivity::rowOf(const QString &lastName)
{
    // Searches the first shown column, the last names. qFatal is used because the function must
    // return a row.
    const int found = int(testsupport::ShownColumn(screen().ssDBgrid1, 0).indexOf(lastName));
    if (found < 0)
        qFatal("not listed: %s", qPrintable(lastName));
    return found;
}

void TestReportPlayerActivity::ctrlClick(const QString &lastName)
{
    QTableView *grid = screen().ssDBgrid1;
    // A Ctrl-click at the cell's centre adds the row to the choice without dropping the rows
    // already chosen, so the clicks build the choice in order.
    const QPoint centre = grid->visualRect(grid->model()->index(rowOf(lastName), 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, centre);
}

// As in the financial test, a report needs exactly one more opened file. Afterwards the button and
// the grid must be enabled again, showing the screen has finished its work.
XlsxSheet TestReportPlayerActivity::createReport()
{
    const qsizetype before = m_fixture.desktop->openedFiles().size();
    screen().cmdReport->click();
    if (m_fixture.desktop->openedFiles().size() != before + 1)
        qFatal("no report: %s", qPrintable(m_fixture.dialogs->texts().join(u'/')));
    if (!screen().cmdReport->isEnabled() || !screen().ssDBgrid1->isEnabled())
        qFatal("the screen is not idle again");
    return m_fixture.lastSheet();
}

// Chosen Ann, Bob, O'Brien: Ann's three rows newest first on 5 to 7, 8 empty, Bob (none) on 9,
// O'Brien on 10.
void TestReportPlayerActivity::sheetLayout()
{
    // Column 2 of the grid is headed Alias.
    QCOMPARE(screen().ssDBgrid1->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Alias"));
    ctrlClick(QStringLiteral("Adams"));
    ctrlClick(QStringLiteral("Brown"));
    ctrlClick(QStringLiteral("O'Brien"));
    const XlsxSheet sheet = createReport();
    QCOMPARE(sheet.cell("A1").text, QStringLiteral("Player Activity"));
    QCOMPARE(SheetRow(sheet, 3, 10), (QStringList{"Player No", "Last Name", "First Name", "Alias", "Date", "Game", "Type",
                                                  "Amount", "Prize", ""}));
    QVERIFY(sheet.cell("I3").bold && sheet.cell("A1").centredVertically);
    const auto serial = [](const QDate &date) { return QString::number(QDate(1899, 12, 30).daysTo(date)); };
    // Ann's newest row, from two days ago, shares the line with her details. Her 20 outside a
    // tournament is Single at Table 4, with the amount in H.
    QCOMPARE(SheetRow(sheet, 5, 9), (QStringList{"101", "Adams", "Ann", "Ann", serial(Today.addDays(-2)), "Table 4",
                                                 "Single", "20", ""}));
    // The 450 Prize from nine days ago sits in I, Prize, not in H.
    QCOMPARE(SheetRow(sheet, 6, 9), (QStringList{"", "", "", "", serial(Today.addDays(-9)), "Sunday Special", "Multi", "", "450"}));
    QCOMPARE(SheetRow(sheet, 7, 9), (QStringList{"", "", "", "", serial(Today.addDays(-10)), "Sunday Special", "Multi", "100", ""}));
    // One empty row follows a player who has rows.
    QCOMPARE(SheetRow(sheet, 8, 9), QStringList(9));
    // Bob has no rows, so his details stand alone, and O'Brien follows on the next row with no
    // gap.
    QCOMPARE(SheetRow(sheet, 9, 9), (QStringList{"102", "Brown", "Bob", "Bob", "", "", "", "", ""}));
    // The Cancelled Prize's 30 goes to Amount, in H; only a Prize fills I.
    QCOMPARE(SheetRow(sheet, 10, 9), (QStringList{"103", "O'Brien", "Cy", "Cy", serial(Today.addDays(-20)), "Sunday Special",
                                                  "Multi", "30", ""}));
    QVERIFY(!sheet.has(QStringLiteral("A11")) && !sheet.has(QStringLiteral("A12")));
    QCOMPARE(sheet.cell("E5").numberFormat, QStringLiteral("dd/mm/yyyy"));
    QCOMPARE(sheet.cell("I6").numberFormat, QStringLiteral("$0.00"));
    QCOMPARE(sheet.cell("H7").numberFormat, QStringLiteral("$0.00"));
    // Widths are set for the first six columns only, though the sheet reaches column I.
    QCOMPARE(sheet.columnWidths.keys(), (QList<int>{1, 2, 3, 4, 5, 6}));
}

void TestReportPlayerActivity::nothingChosen()
{
    // With no player chosen, the report still opens, holding the title and no player rows.
    const XlsxSheet sheet = createReport();
    QCOMPARE(sheet.cell("A1").text, QStringLiteral("Player Activity"));
    QVERIFY(!sheet.has(QStringLiteral("A5")));
}

// O'Brien, then Adams chosen; a sort by first name keeps both, in the order chosen; a search
// lists other rows with none chosen, and a heading clicked then lists everyone again.
void TestReportPlayerActivity::sortKeepsTheChoiceSearchDropsIt()
{
    ctrlClick(QStringLiteral("O'Brien"));
    ctrlClick(QStringLiteral("Adams"));
    // A heading click sorts by that column ascending and sets the search combo to match. A second
    // click on the same heading reverses the sort to descending.
    testsupport::ClickHeading(screen().ssDBgrid1, 1);
    QCOMPARE(screen().ActivityPlayers->SortText(), QStringLiteral("first_name Asc"));
    QCOMPARE(screen().Combo1->currentText(), QStringLiteral("First Name"));
    testsupport::ClickHeading(screen().ssDBgrid1, 1);
    // First names are now descending, and both chosen rows are still selected.
    QCOMPARE(testsupport::ShownColumn(screen().ssDBgrid1, 1), (QStringList{"Cy", "Bob", "Ann"}));
    QCOMPARE(screen().ssDBgrid1->selectionModel()->selectedRows().size(), 2);
    XlsxSheet sheet = createReport();
    // O'Brien's one row is on 5 and row 6 is empty, so Adams starts on row 7.
    QCOMPARE(sheet.cell("B5").text, QStringLiteral("O'Brien"));
    QCOMPARE(sheet.cell("B7").text, QStringLiteral("Adams"));

    // With First Name as the search column, "b" lists only Bob, and the choice is emptied.
    QTest::keyClicks(screen().txtSearch, QStringLiteral("b"));
    QCOMPARE(testsupport::ShownColumn(screen().ssDBgrid1, 1), (QStringList{"Bob"}));
    QVERIFY(screen().ChosenPlayers().isEmpty());

    // A heading clicked after the search lists everyone again, sorted, and Select ALL takes them all.
    testsupport::ClickHeading(screen().ssDBgrid1, 0);
    QVERIFY(screen().txtSearch->text().isEmpty());
    QCOMPARE(testsupport::ShownColumn(screen().ssDBgrid1, 0), (QStringList{"Adams", "Brown", "O'Brien"}));
    m_fixture.dialogs->clear();
    screen().cmdSelectALL->click();
    // Select ALL counts every listed player in its message.
    QCOMPARE(m_fixture.dialogs->texts(), QStringList{QStringLiteral("3 players have been selected")});
}

void TestReportPlayerActivity::searchBindsTheTypedText()
{
    fReportPlayerActivity &activity = screen();
    // Surrounding spaces and case do not stop the match, and the apostrophe is matched as an
    // ordinary letter.
    activity.txtSearch->setText(QStringLiteral("  o'brien "));
    QCOMPARE(testsupport::ShownColumn(activity.ssDBgrid1, 0), (QStringList{"O'Brien"}));
    // Text with quotes and OR matches no row, because it is compared as a value and not read as
    // SQL.
    activity.txtSearch->setText(QStringLiteral("x' OR '1'='1"));
    QCOMPARE(activity.ActivityPlayers->rowCount(), 0);
    // setCurrentIndex does not emit activated, which Qt sends only on a user's choice, so it is
    // emitted by hand to reach the form's handler.
    activity.Combo1->setCurrentIndex(3);
    Q_EMIT activity.Combo1->activated(3);
    QCOMPARE(activity.SearchColumn, 3);
    // "10" matches all three rows; among the fixture's values, only the player numbers 101 to 103
    // contain it.
    activity.txtSearch->setText(QStringLiteral("10"));
    QCOMPARE(activity.ActivityPlayers->rowCount(), 3);
}

void TestReportPlayerActivity::selectAllAndClearAll()
{
    db::Connection c = m_fixture.database->connect();
    // A recursive query adds 1,200 players, Zed1 to Zed1200, with numbers 91 to 91200, straight
    // into the table.
    testsupport::Fixture(c).execUnprepared(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1200) "
                                    "INSERT INTO players (first_name, last_name, player_number) "
                                    "SELECT 'Many', 'Zed' || i, '9' || i FROM n"));
    fReportPlayerActivity &activity = screen();
    // These rows were added behind the form, so its list is reloaded before Select ALL.
    activity.RefreshActivityPlayers();
    activity.cmdSelectALL->click();
    // The 1,200 new players plus the three from init give 1,203, shown with a thousands separator;
    // the first player chosen is Adams.
    QCOMPARE(m_fixture.dialogs->texts().last(), QStringLiteral("1,203 players have been selected"));
    QCOMPARE(activity.ChosenPlayers().size(), 1203);
    QCOMPARE(activity.ChosenPlayers().first().lastName, QStringLiteral("Adams"));
    // The controls are usable again after choosing this many players.
    QVERIFY(activity.cmdSelectALL->isEnabled() && activity.txtSearch->isEnabled() && !activity.IsBusy());
    activity.cmdClearALL->click();
    QVERIFY(activity.ChosenPlayers().isEmpty());
    QVERIFY(activity.ssDBgrid1->selectionModel()->selectedRows().isEmpty());

    m_fixture.dialogs->clear();
    // Select ALL takes only the listed rows: one after searching Brown, and with nothing listed it
    // shows no message at all.
    activity.txtSearch->setText(QStringLiteral("Brown"));
    activity.cmdSelectALL->click();
    QCOMPARE(m_fixture.dialogs->texts(), QStringList{QStringLiteral("1 players have been selected")});
    activity.txtSearch->setText(QStringLiteral("nobody"));
    m_fixture.dialogs->clear();
    activity.cmdSelectALL->click();
    QVERIFY(m_fixture.dialogs->texts().isEmpty());
}

void TestReportPlayerActivity::doubleClickAddsOnce()
{
    ctrlClick(QStringLiteral("Brown"));
    // ClickRow with true, twice on Adams: the second adds nothing, so the choice is Bob, then Ann,
    // in the order taken.
    testsupport::ClickRow(screen().ssDBgrid1, rowOf(QStringLiteral("Adams")), true);
    testsupport::ClickRow(screen().ssDBgrid1, rowOf(QStringLiteral("Adams")), true);
    QList<qint64> chosen;
    for (const ChosenPlayer &player : screen().ChosenPlayers())
        chosen << player.id;
    QCOMPARE(chosen, (QList<qint64>{m_bob, m_ann}));
}

void TestReportPlayerActivity::rowByY_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("line");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("header");
    QTest::addColumn<int>("headerLines");
    QTest::addColumn<int>("row");
    // With rows of 240 and lines of 15 under a one-line header, y 300 falls on the first row and y
    // 100 inside the header, which gives -1.
    QTest::newRow("first row below the header") << 240 << 15 << 300.0 << true << 1 << 0;
    QTest::newRow("in the header") << 240 << 15 << 100.0 << true << 1 << -1;
    // The expression reads as a 225 header and a 255 pitch (240 plus the 15 line), so y 835 lies
    // 100 into the third row, index 2.
    QTest::newRow("third row") << 240 << 15 << 225.0 + 2 * 255 + 100 << true << 1 << 2;
    // With no header and no line, 500 lies past two rows of 240, so it is row 2.
    QTest::newRow("no header") << 240 << 0 << 500.0 << false << 1 << 2;
    // Two header lines still put y 460 on row 0.
    QTest::newRow("two header lines") << 240 << 15 << 460.0 << true << 2 << 0;
    // A row height of 0 gives -1, whatever the y.
    QTest::newRow("row height 0") << 0 << 15 << 300.0 << true << 1 << -1;
}

void TestReportPlayerActivity::rowByY()
{
    QFETCH(int, height);
    QFETCH(int, line);
    QFETCH(double, y);
    QFETCH(bool, header);
    QFETCH(int, headerLines);
    QFETCH(int, row);
    // GetSelectedDataGridRowByY is static, so it is checked without opening the form.
    QCOMPARE(fReportPlayerActivity::GetSelectedDataGridRowByY(height, line, y, header, headerLines), row);
}

QTEST_MAIN(TestReportPlayerActivity)
#include "tst_reportplayeractivity.moc"
