// "Player List" driven as a director drives it: the pickers as "List all", HideTourny and the
// 14-day window fill them, the tournament and single-table sheets in both layouts, a chip-count
// event's column and total, and the frame around every report: no workbook program or one that does not
// start, nothing chosen, a failing database, the refusal to close while busy.
#include "reportfixtures.h"

#include "reports/fReportPlayerList.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>

using namespace reports_test;
using testsupport::XlsxSheet;

namespace {

// Collects the picker's item texts in display order, so a test can compare the whole list, order
// included, with one expected QStringList.
QStringList entries(const QComboBox *picker)
{
    QStringList texts;
    for (int i = 0; i < picker->count(); ++i)
        texts << picker->itemText(i);
    return texts;
}

// Selects the entry whose text matches exactly. When nothing matches, findText gives -1, which
// clears the selection, and the false return lets the caller fail through QVERIFY.
bool choose(QComboBox *picker, const QString &text)
{
    const int index = picker->findText(text);
    picker->setCurrentIndex(index);
    return index >= 0;
}

Widths widths(const XlsxSheet &sheet)
{
    return sheet.columnWidths;
}

}  // namespace

class TestReportPlayerList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows added here form QtTest's global data table, so every test function below runs once
    // for each of them.
    void initTestCase_data() { testsupport::AddEngineRows(); }
    // start runs before each test function and each data row, and end runs after it, so one test's
    // rows and settings are bracketed by its own start/end pair.
    void init() { m_fixture.start(); }
    void cleanup() { m_fixture.end(); }

    void opensFromTheReportsMenu();
    void pickers_data();
    void pickers();
    void activationSelectsTheRememberedTournament();
    void tournamentSheet_data();
    void tournamentSheet();
    void chipCountEventWithNobodySeated();
    void singleTableSheet_data();
    void singleTableSheet();
    void nothingChosenDoesNothing();
    void workbookProgramMessages_data();
    void workbookProgramMessages();
    void databaseFailureReturnsToIdle();
    void closeRefusedWhileBusy();

private:
    // The pickers are filled as the screen opens, so tests write their database rows and set mMain
    // globals before calling this.
    fReportPlayerList &screen() { return m_fixture.open<fReportPlayerList>("fReportPlayerList"); }
    ReportFixture m_fixture;
};

void TestReportPlayerList::opensFromTheReportsMenu()
{
    // The menu text carries the '&' mnemonic, so the comparison needs it. Any item with that text
    // is triggered, and the active sub-window is checked afterwards.
    for (QAction *item : m_fixture.main->items(Menu::Reports))
        if (item->text() == QLatin1String("&Player List"))
            item->trigger();
    QMdiSubWindow *window = m_fixture.main->mdiArea()->activeSubWindow();
    QVERIFY(window);
    auto *report = qobject_cast<fReportPlayerList *>(window->widget());
    QVERIFY(report);
    QVERIFY(window->isMaximized());
    QCOMPARE(report->windowTitle(), QStringLiteral("Player List"));
    QCOMPARE(report->FramePlus1->title(), QStringLiteral("Player List"));
    QCOMPARE(report->cmdMulti->text(), QStringLiteral("&Create XLS"));
    // The two buttons differ only in where the '&' sits, so each gets its own accelerator key.
    QCOMPARE(report->cmdSingle->text(), QStringLiteral("Create &XLS"));
    // The panel stays in the middle, also when the window is smaller than the panel.
    report->parentWidget()->showNormal();
    report->parentWidget()->resize(1600, 1000);
    const QPoint centred = report->FramePlus1->pos();
    QVERIFY(centred.x() > 0 && centred.y() > 0);
    // Centred means the left margin equals the right margin, which is 2x + panel width - report
    // width = 0, with 2 px allowed for rounding. For example, a 1590 px report and a 600 px panel
    // put x at 495.
    QVERIFY(qAbs(2 * centred.x() + report->FramePlus1->width() - report->width()) <= 2);
    report->parentWidget()->resize(300, 200);
    // When the window is smaller than the panel, centring still holds, so the panel overhangs on
    // both sides and its position goes negative.
    QVERIFY(report->FramePlus1->x() < 0 && report->FramePlus1->y() < 0);
}

void TestReportPlayerList::pickers_data()
{
    QTest::addColumn<bool>("listAll");
    QTest::addColumn<bool>("hidePast");
    QTest::addColumn<QStringList>("tournaments");
    QTest::addColumn<QStringList>("tables");
    // Today is 14/3/26 in these texts. Tournaments read "Name - d/M/yy HH:mm", and single tables
    // read "Name - HH:mm".
    const QString yesterday = QStringLiteral("Yesterday Open - 13/3/26 19:00");
    const QString chips = QStringLiteral("Chip Day - 20/3/26 12:30   [C-Count]");
    const QString coming = QStringLiteral("Sunday Deepstack - 15/3/26 14:00");
    const QString closed = QStringLiteral("Closed Cup - 1/3/26 19:00");
    const QString recent = QStringLiteral("Single 2 - 20:00");
    const QString edge = QStringLiteral("Single 14 - 18:00");
    const QString old = QStringLiteral("Single 15 - 17:00");
    // Without List all, the Closed Cup is left out and open tournaments run oldest first. Single
    // tables are listed newest first and reach back 14 days, Single 14 included and Single 15
    // dropped.
    QTest::newRow("open tournaments, oldest first")
        << false << false << QStringList{yesterday, coming, chips} << QStringList{recent, edge};
    QTest::newRow("past ones hidden") << false << true << QStringList{coming, chips} << QStringList{recent, edge};
    // With List all, the tournaments run newest first, and Yesterday Open stays even though
    // HideTourny is set. The Closed Cup and the 15-day-old table join the lists.
    QTest::newRow("list all, newest first, past ones shown whatever HideTourny")
        << true << true << QStringList{chips, coming, yesterday, closed} << QStringList{recent, edge, old};
}

void TestReportPlayerList::pickers()
{
    QFETCH(bool, listAll);
    QFETCH(bool, hidePast);
    QFETCH(QStringList, tournaments);
    QFETCH(QStringList, tables);
    {
        db::Connection c = m_fixture.database->connect();
        AddTournament(c, QStringLiteral("Yesterday Open"), Today.addDays(-1), QTime(19, 0));
        // The name is stored with spaces around it, yet the entry shows it trimmed. The Chip Count
        // type adds the "   [C-Count]" suffix.
        AddTournament(c, QStringLiteral("  Chip Day "), Today.addDays(6), QTime(12, 30), QStringLiteral("Chip Count"));
        AddTournament(c, QStringLiteral("Sunday Deepstack"), Today.addDays(1), QTime(14, 0));
        // Because of the trailing true, this tournament appears only in the List all row.
        AddTournament(c, QStringLiteral("Closed Cup"), Today.addDays(-13), QTime(19, 0), QStringLiteral("Cash"), true);
        // Fourteen days back is still inside the window. Single 15, one day older, shows only
        // under List all.
        AddTable(c, 0, QStringLiteral("Single 14"), {}, Today.addDays(-14), QTime(18, 0));
        AddTable(c, 0, QStringLiteral("Single 15"), {}, Today.addDays(-15), QTime(17, 0));
        AddTable(c, 0, QStringLiteral("Single 2"), {}, Today.addDays(-2), QTime(20, 0));
        // A table tied to tournament id 7 is not a single table, so none of the rows lists it.
        AddTable(c, 7, QStringLiteral("Tournament table"), {}, Today);
    }
    // Set before the screen opens, because the pickers are filled during opening.
    mMain::HideTourny = hidePast;
    fReportPlayerList &report = screen();
    // Clicking List all refills both pickers with the wider selection.
    if (listAll)
        report.Check1->click();
    QCOMPARE(entries(report.cMultitable), tournaments);
    QCOMPARE(entries(report.cSingletable), tables);
    // No single table is preselected, whatever the rows.
    QCOMPARE(report.cSingletable->currentIndex(), -1);
}

void TestReportPlayerList::activationSelectsTheRememberedTournament()
{
    db::Connection c = m_fixture.database->connect();
    AddTournament(c, QStringLiteral("First"), Today, QTime(18, 0));
    const qint64 second = AddTournament(c, QStringLiteral("Second"), Today.addDays(1), QTime(18, 0));
    // The id is set before opening, so the screen selects Second as it fills the picker.
    mMain::CurrentTournamentId = second;
    fReportPlayerList &report = screen();
    QCOMPARE(report.cMultitable->currentData().toLongLong(), second);
    // Moving the picker to another entry does not change which id the screen remembers.
    report.cMultitable->setCurrentIndex(0);
    AddTournament(c, QStringLiteral("Third"), Today.addDays(2), QTime(18, 0));
    mMain::CurrentTournamentId = 0;  // the remembered id stays
    // Reactivation reloads the list, picking up Third. It then reselects the id remembered at
    // opening, not the entry chosen by hand and not the cleared global.
    report.ScreenActivated();
    QCOMPARE(entries(report.cMultitable).size(), 3);
    QCOMPARE(report.cMultitable->currentData().toLongLong(), second);
}

void TestReportPlayerList::tournamentSheet_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("chipCount");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QStringList>("firstRow");
    QTest::addColumn<Widths>("columnWidths");
    const QStringList domestic{"Last Name", "First Name", "Table", "Seat", "Street", "Suburb", "Member No",
                               "Alias", "Entry Date & Time", "Email", "Cell"};
    // The international layout drops Street and Suburb and adds Other Names, Country, Nationality
    // and DOB, giving 13 columns against 11.
    const QStringList international{"Last Name", "First Name", "Table", "Seat", "Other Names", "Country",
                                    "Nationality", "Member No", "Alias", "Entry Date & Time", "DOB", "Email", "Cell"};
    const QStringList annDomestic{"Avery", "Ann", "Table 2", "3", "1 Avery St", "Northside", "101", "Ann",
                                  "13/03/2026 20:15", "ann@example.org", "0400 101"};
    const QStringList annInternational{"Avery", "Ann", "Table 2", "3", "Ann Jr", "1 Avery St", "Northside", "101",
                                       "Ann", "13/03/2026 20:15", "05/11/1980", "ann@example.org", "0400 101"};
    // Columns 3 and 4 (Table, Seat) get no width. The chip-count rows reuse these maps, so their
    // appended chip column gets none either.
    const Widths domesticWidths{{1, 20}, {2, 20}, {5, 20}, {6, 20}, {7, 20}, {8, 15},
                                           {9, 20}, {10, 20}, {11, 20}};
    const Widths internationalWidths{{1, 20}, {2, 20}, {5, 20}, {6, 20}, {7, 20}, {8, 15}, {9, 15},
                                                {10, 20}, {11, 12}, {12, 20}, {13, 20}};
    // OTHER gives the domestic layout. VELD and INTSLOTS both give the international one.
    QTest::newRow("domestic") << "OTHER" << false << domestic << annDomestic << domesticWidths;
    QTest::newRow("domestic chip count") << "OTHER" << true << (domestic + QStringList{"Chip Count"})
                                         << (annDomestic + QStringList{"2500"}) << domesticWidths;
    QTest::newRow("international") << "VELD" << false << international << annInternational << internationalWidths;
    QTest::newRow("international chip count") << "INTSLOTS" << true << (international + QStringList{"Chip Count"})
                                              << (annInternational + QStringList{"2500"}) << internationalWidths;
}

// Two tables listed in their sort order (Table 2 before Table 10), seats ascending, empty seats
// left out, a seat whose player is gone kept without player columns.
void TestReportPlayerList::tournamentSheet()
{
    QFETCH(QString, style);
    QFETCH(bool, chipCount);
    QFETCH(QStringList, headers);
    QFETCH(QStringList, firstRow);
    QFETCH(Widths, columnWidths);
    // Set before the sheet is built, because the style picks the column layout.
    mMain::SystemStyle = style;
    db::Connection c = m_fixture.database->connect();
    const qint64 ann = AddPlayer(c, QStringLiteral("Ann"), QStringLiteral("Avery"), QStringLiteral("101"), QDate(1980, 11, 5));
    const qint64 bob = AddPlayer(c, QStringLiteral("Bob"), QStringLiteral("Baker"), QStringLiteral("102"));
    const qint64 cat = AddPlayer(c, QStringLiteral("Cat"), QStringLiteral("Cole"), QStringLiteral("103"));
    const qint64 event = AddTournament(c, QStringLiteral("Saturday Special"), Today, QTime(19, 0),
                                       chipCount ? QStringLiteral("Chip Count") : QStringLiteral("Cash"));
    // Player 999 is never written, so seat 5 stands for a player who is gone.
    AddTable(c, event, QStringLiteral("Table 10"), {{1, cat}, {5, 999}});
    AddTable(c, event, QStringLiteral("Table 2"), {{7, bob}, {3, ann}});
    // Ann's entry is her earliest row by date and time, whatever the order the rows were written in;
    // a row without a date or time comes last.
    AddJournalRow(c, {QStringLiteral("Player Addon"), QDate(), QTime(), Money("20"), ann, event});
    AddJournalRow(c, {QStringLiteral("Player Rebuy"), Today, QTime(9, 0), Money("50"), ann, event});
    // This is Ann's earliest dated row, 13/03/2026 20:15, so it supplies her Entry Date & Time.
    AddJournalRow(c, {QStringLiteral("Receipt"), Today.addDays(-1), QTime(20, 15), Money("100"), ann, event});
    AddJournalRow(c, {QStringLiteral("Receipt"), Today.addDays(-1), QTime(21, 0), Money("100"), bob, event});
    AddJournalRow(c, {QStringLiteral("Receipt"), Today.addDays(-1), QTime(20, 15), Money("100"), ann, event + 1});
    // Chip counts: the first by id; a cancelled one never counts.
    AddJournalRow(c, {QStringLiteral("Cancelled Chip Count"), Today, QTime(8, 0), {}, bob, event, 0, QVariant(), {}, {}, 0, 9000});
    // This row is written before the 3000 row yet timed later. Ann showing 2500 proves that the
    // id, not the time, decides which count is used.
    AddJournalRow(c, {QStringLiteral("Chip Count"), Today, QTime(10, 0), {}, ann, event, 0, QVariant(), {}, {}, 0, 2500});
    AddJournalRow(c, {QStringLiteral("Chip Count"), Today, QTime(9, 0), {}, ann, event, 0, QVariant(), {}, {}, 0, 3000});
    AddJournalRow(c, {QStringLiteral("Chip Count"), Today, QTime(9, 0), {}, cat, event, 0, QVariant(), {}, {}, 0, 1200});

    fReportPlayerList &report = screen();
    // A chip-count event's title carries the same "[C-Count]" suffix as its picker entry.
    const QString title = chipCount ? QStringLiteral("Saturday Special - 14/3/26 19:00   [C-Count]")
                                    : QStringLiteral("Saturday Special - 14/3/26 19:00");
    QVERIFY(choose(report.cMultitable, title));
    report.cmdMulti->click();
    // After the sheet is written, both buttons are enabled again and the screen is no longer busy.
    QVERIFY(report.cmdMulti->isEnabled() && report.cmdSingle->isEnabled());
    QVERIFY(!report.IsBusy());
    // A successful run shows no message box.
    QCOMPARE(m_fixture.dialogs->texts(), QStringList());

    const XlsxSheet sheet = m_fixture.lastSheet();
    QCOMPARE(sheet.cell("A1").text, title);
    QVERIFY(sheet.cell("A1").bold && sheet.cell("A1").centredVertically);
    // Fourteen cells are read, and the expected list is padded with empty strings. For example,
    // the 11 domestic headers need 3 blanks, which proves nothing sits to the right of the last
    // header.
    QCOMPARE(SheetRow(sheet, 3, 14), headers + QStringList(14 - headers.size()));
    for (int column = 1; column <= headers.size(); ++column) {
        const auto header = sheet.cell(Workbook::columnName(column) + u'3');
        QVERIFY(header.bold && header.centredVertically);
    }
    // In the chip-count rows, the chip column is the last header: 12 (L) domestic and 14 (N)
    // international.
    const int chipColumn = headers.size();
    QCOMPARE(SheetRow(sheet, 4, headers.size()), firstRow);
    // Seat is written as a number here. The single-table sheet writes it as text.
    QCOMPARE(sheet.cell("D4").kind, testsupport::SheetCell::Kind::Number);
    const QStringList bobRow = SheetRow(sheet, 5, headers.size());
    QCOMPARE(bobRow.mid(0, 4), (QStringList{"Baker", "Bob", "Table 2", "7"}));
    // Bob's entry time falls in a different column per layout, so only its presence is checked.
    QVERIFY(bobRow.contains(QStringLiteral("13/03/2026 21:00")));
    // Cat at Table 10 follows both Table 2 players, so the tables are ordered as "2" before "10".
    QCOMPARE(SheetRow(sheet, 6, 4), (QStringList{"Cole", "Cat", "Table 10", "1"}));
    // The seat of a player who is gone keeps its row.
    QStringList gone = SheetRow(sheet, 7, headers.size());
    QCOMPARE(gone.mid(0, 4), (QStringList{"", "", "Table 10", "5"}));
    if (chipCount) {
        QCOMPARE(bobRow.last(), QStringLiteral("0"));
        QCOMPARE(gone.last(), QStringLiteral("0"));
        const QString chips = Workbook::columnName(chipColumn);
        // The total sits one row below the last seat and sums rows 4 to 7. In the domestic layout
        // that is L8 = SUM(L4:L7).
        QCOMPARE(sheet.cell(chips + QStringLiteral("8")).text, QStringLiteral("SUM(%1:%2)").arg(chips + u'4', chips + u'7'));
        // The format "0" runs from the first seated row through the total row.
        for (int row = 4; row <= 8; ++row)
            QCOMPARE(sheet.cell(chips + QString::number(row)).numberFormat, QStringLiteral("0"));
        // The chip cell is dropped so that the emptiness check below covers only the player
        // columns.
        gone.removeLast();
    } else {
        // Without a chip column, no row follows the last seat, in either layout.
        QVERIFY(!sheet.has(QStringLiteral("A8")) && !sheet.has(QStringLiteral("L8")) && !sheet.has(QStringLiteral("N8")));
    }
    // From Street or Other Names onward, the gone player's row holds nothing.
    QVERIFY(std::all_of(gone.begin() + 4, gone.end(), [](const QString &text) { return text.isEmpty(); }));
    QCOMPARE(SetWidths(sheet), columnWidths);
}

void TestReportPlayerList::chipCountEventWithNobodySeated()
{
    db::Connection c = m_fixture.database->connect();
    const qint64 event = AddTournament(c, QStringLiteral("Chips"), Today, QTime(12, 0), QStringLiteral("Chip Count"));
    // The table has no seats, so the sheet gets headers but no player rows.
    AddTable(c, event, QStringLiteral("Table 1"), {});
    fReportPlayerList &report = screen();
    report.cMultitable->setCurrentIndex(0);
    report.cmdMulti->click();
    const XlsxSheet sheet = m_fixture.lastSheet();
    QCOMPARE(sheet.cell("A1").text, QStringLiteral("Chips - 14/3/26 12:00   [C-Count]"));
    // L is column 12, where the chip column falls after the eleven-column layout.
    QCOMPARE(sheet.cell("L3").text, QStringLiteral("Chip Count"));
    // mid(1) drops the single column letter, so "L3" gives 3. Every cell must lie in rows 1 to 3,
    // which means no SUM row is written when nobody is seated.
    for (const QString &reference : sheet.cells.keys())
        QVERIFY2(reference.mid(1).toInt() < 4, qPrintable(reference));
}

void TestReportPlayerList::singleTableSheet_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("clock24");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QStringList>("firstRow");
    QTest::addColumn<Widths>("columnWidths");
    // The title shows 25.40 as $25. The start time follows Clock24Hour: 19:30 here and 7:30 PM in
    // the next row. Single-table headers have no Entry Date & Time column.
    QTest::newRow("domestic") << "OTHER" << true << "Single [19:30 - $25]"
                              << QStringList{"Last Name", "First Name", "Table", "Seat", "Street", "Suburb",
                                             "Member No", "Alias", "Email", "Cell"}
                              << QStringList{"Avery", "Ann", "Single 3", "2", "1 Avery St", "Northside", "101",
                                             "Ann", "ann@example.org", "0400 101"}
                              << Widths{{1, 20}, {2, 20}, {5, 20}, {6, 20}, {7, 15}, {8, 15}, {9, 20}, {10, 20}};
    // DOB is empty because Ann is added here without a birth date.
    QTest::newRow("international") << "VELD" << false << "Single [7:30 PM - $25]"
                                   << QStringList{"Last Name", "First Name", "Table", "Seat", "Country",
                                                  "Nationality", "Member No", "Alias", "DOB", "Email", "Cell"}
                                   << QStringList{"Avery", "Ann", "Single 3", "2", "1 Avery St", "Northside", "101",
                                                  "Ann", "", "ann@example.org", "0400 101"}
                                   << Widths{{1, 20}, {2, 20}, {5, 20}, {6, 20}, {7, 15}, {8, 15},
                                                        {9, 15}, {10, 20}, {11, 20}};
}

void TestReportPlayerList::singleTableSheet()
{
    QFETCH(QString, style);
    QFETCH(bool, clock24);
    QFETCH(QString, title);
    QFETCH(QStringList, headers);
    QFETCH(QStringList, firstRow);
    QFETCH(Widths, columnWidths);
    mMain::SystemStyle = style;
    mMain::Clock24Hour = clock24;
    db::Connection c = m_fixture.database->connect();
    const qint64 ann = AddPlayer(c, QStringLiteral("Ann"), QStringLiteral("Avery"), QStringLiteral("101"));
    const qint64 bob = AddPlayer(c, QStringLiteral("Bob"), QStringLiteral("Baker"), QStringLiteral("102"));
    // Bob is written first in seat 9, but the sheet lists seats ascending, Ann in seat 2 first.
    AddTable(c, 0, QStringLiteral("Single 3"), {{9, bob}, {2, ann}}, Today, QTime(19, 30), Money("25.40"));

    fReportPlayerList &report = screen();
    report.cSingletable->setCurrentIndex(0);
    report.cmdSingle->click();
    const XlsxSheet sheet = m_fixture.lastSheet();
    QCOMPARE(sheet.cell("A1").text, title);
    // Eleven cells are read and the expected list is padded, so the 10-header domestic layout must
    // leave K3 empty.
    QCOMPARE(SheetRow(sheet, 3, 11), headers + QStringList(11 - headers.size()));
    QVERIFY(sheet.cell("K3").bold || headers.size() < 11);
    QCOMPARE(SheetRow(sheet, 4, headers.size()), firstRow);
    QCOMPARE(sheet.cell("D4").kind, testsupport::SheetCell::Kind::Text);
    QCOMPARE(SheetRow(sheet, 5, 4), (QStringList{"Baker", "Bob", "Single 3", "9"}));
    // Exactly two seated players give rows 4 and 5 and nothing after.
    QVERIFY(!sheet.has(QStringLiteral("A6")));
    QCOMPARE(SetWidths(sheet), columnWidths);
}

void TestReportPlayerList::nothingChosenDoesNothing()
{
    db::Connection c = m_fixture.database->connect();
    AddTournament(c, QStringLiteral("Open"), Today, QTime(19, 0));
    fReportPlayerList &report = screen();
    // The single-table picker already opens with nothing chosen. Clearing this one leaves both
    // buttons nothing to work on.
    report.cMultitable->setCurrentIndex(-1);
    report.cmdMulti->click();
    report.cmdSingle->click();
    // Neither click writes a file or shows a message.
    QVERIFY(m_fixture.desktop->openedFiles().isEmpty());
    QCOMPARE(m_fixture.dialogs->texts(), QStringList());
}

void TestReportPlayerList::workbookProgramMessages_data()
{
    QTest::addColumn<bool>("registered");
    QTest::addColumn<int>("chosen");  // the tournament picker's entry; -1 none
    QTest::addColumn<QString>("message");
    QTest::newRow("no workbook program, told before the choice")
        << false << -1 << "Microsoft Excel must be installed to create the report";
    // The workbook is written, but opening it fails. The screen still reports completion and opens
    // no file.
    QTest::newRow("the program does not start") << true << 0 << "Excel report is completed";
}

// Each message stands over the screen, also while another program holds the focus: a box left to
// whichever window is active opens behind the maximised main window.
void TestReportPlayerList::workbookProgramMessages()
{
    QFETCH(bool, registered);
    QFETCH(int, chosen);
    QFETCH(QString, message);
    // The workbook that no program opens stays in a folder of the test's own.
    struct TempFolder {
        QTemporaryDir folder;
        // isNull separates an unset TMPDIR from an empty one, so the destructor restores exactly
        // what was there.
        QByteArray was = qgetenv("TMPDIR");
        // The QTemporaryDir member is built before this body runs, so its path exists when TMPDIR
        // points to it.
        TempFolder() { qputenv("TMPDIR", folder.path().toLocal8Bit()); }
        ~TempFolder() { was.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", was); }
    } temp;
    if (!registered)
        m_fixture.desktop->registerProgram(QString::fromLatin1(WorkbookMimeType), QString());
    m_fixture.desktop->setOpenFails(true);
    db::Connection c = m_fixture.database->connect();
    AddTournament(c, QStringLiteral("Open"), Today, QTime(19, 0));
    fReportPlayerList &report = screen();
    report.cMultitable->setCurrentIndex(chosen);
    // Clearing the active window stands for another program holding the focus.
    QApplication::setActiveWindow(nullptr);
    report.cmdMulti->click();
    QCOMPARE(m_fixture.dialogs->texts(), QStringList{message});
    // The box must be owned by the report itself, not by whatever window was active.
    QCOMPARE(m_fixture.dialogs->messages().first().owner.data(), static_cast<QWidget *>(&report));
    QVERIFY(m_fixture.desktop->openedFiles().isEmpty());
    QVERIFY(report.cmdMulti->isEnabled() && !report.IsBusy());
}

void TestReportPlayerList::databaseFailureReturnsToIdle()
{
    db::Connection c = m_fixture.database->connect();
    const qint64 event = AddTournament(c, QStringLiteral("Open"), Today, QTime(19, 0));
    AddTable(c, event, QStringLiteral("Table 1"), {{1, 1}});
    fReportPlayerList &report = screen();
    report.cMultitable->setCurrentIndex(0);
    // The table is dropped after the screen opened and filled its pickers, so only the report's
    // own query fails.
    testsupport::Fixture(c).execUnprepared(QStringLiteral("DROP TABLE players"));
    report.cmdMulti->click();
    QCOMPARE(m_fixture.dialogs->messages().size(), 1);
    // Only the message's opening words are fixed, and the text after them may vary.
    QVERIFY(m_fixture.dialogs->messages().first().text.startsWith(QStringLiteral("The report could not be written.")));
    QVERIFY(m_fixture.desktop->openedFiles().isEmpty());
    // After the failure, the screen goes back to idle with both buttons usable.
    QVERIFY(report.cmdMulti->isEnabled() && report.cmdSingle->isEnabled() && !report.IsBusy());
}

void TestReportPlayerList::closeRefusedWhileBusy()
{
    fReportPlayerList &report = screen();
    QMdiSubWindow *window = m_fixture.main->mdiArea()->activeSubWindow();
    // While busy, closing the sub-window is refused and the report stays visible.
    report.SetBusy(true);
    QVERIFY(!window->close());
    QVERIFY(report.isVisible());
    // Once the busy flag is cleared, the same close succeeds.
    report.SetBusy(false);
    QVERIFY(window->close());
}

QTEST_MAIN(TestReportPlayerList)
#include "tst_reportplayerlist.moc"
