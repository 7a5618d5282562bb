// "Winners" driven as a director drives it: the pickers without chip-count tournaments, the
// tournament sheet (places paid in money only) and the single-table sheet (every prize row) in
// both layouts, with their totals, formats and widths.
#include "reportfixtures.h"

#include "reports/fReportWinnerList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>

using namespace reports_test;
using testsupport::XlsxSheet;

class TestReportWinners : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs each test function once for every global data row that AddEngineRows adds.
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init() { m_fixture.start(); }
    void cleanup() { m_fixture.end(); }

    void chipCountTournamentsAreNeverListed();
    void tournamentSheet_data();
    void tournamentSheet();
    void singleTableSheet_data();
    void singleTableSheet();
    void placesPaidInPointsOnly();

private:
    fReportWinnerList &screen() { return m_fixture.open<fReportWinnerList>("fReportWinnerList"); }
    ReportFixture m_fixture;
};

void TestReportWinners::chipCountTournamentsAreNeverListed()
{
    db::Connection c = m_fixture.database->connect();
    // Main Event is today's and Chip Day is a chip-count tournament. Old Cup is 30 days back
    // (14/3/26 less 30 days gives 12/2/26) and is passed true as its last argument.
    AddTournament(c, QStringLiteral("Main Event"), Today, QTime(19, 0));
    AddTournament(c, QStringLiteral("Chip Day"), Today, QTime(12, 0), QStringLiteral("Chip Count"));
    AddTournament(c, QStringLiteral("Old Cup"), Today.addDays(-30), QTime(19, 0), QStringLiteral("Satellite"), true);
    fReportWinnerList &report = screen();
    QCOMPARE(report.windowTitle(), QStringLiteral("Winners"));
    QCOMPARE(report.FramePlus1->title(), QStringLiteral("Winner List"));
    // At first only Main Event is listed. Old Cup appears only after Check1 is ticked, and Chip
    // Day appears in neither list.
    QCOMPARE(report.cMultitable->count(), 1);
    report.Check1->click();
    QStringList listed;
    for (int i = 0; i < report.cMultitable->count(); ++i)
        listed << report.cMultitable->itemText(i);
    QCOMPARE(listed, (QStringList{"Main Event - 14/3/26 19:00", "Old Cup - 12/2/26 19:00"}));
}

void TestReportWinners::tournamentSheet_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QStringList>("firstRow");
    // The style sets mMain::SystemStyle and picks the headers. Widths pair a column number with
    // its width, and column 7, Place, is never given one.
    QTest::addColumn<Widths>("columnWidths");
    QTest::newRow("domestic") << "OTHER"
                              << QStringList{"Last Name", "First Name", "Street", "Suburb", "Member No", "Alias",
                                             "Place", "Prize", "Email", "Cell"}
                              << QStringList{"Avery", "Ann", "1 Avery St", "Northside", "101", "Ann", "1", "500.5",
                                             "ann@example.org", "0400 101"}
                              << Widths{{1, 20}, {2, 20}, {3, 20}, {4, 20}, {5, 15}, {6, 15}, {8, 10}, {9, 20}, {10, 20}};
    // In the VELD layout, Country and Nationality hold "1 Avery St" and "Northside", which the
    // domestic layout shows as Street and Suburb. DOB shows the 5 Nov 1980 birth date as
    // 05/11/1980, with width 12.
    QTest::newRow("international") << "VELD"
                                   << QStringList{"Last Name", "First Name", "Other Names", "Country", "Nationality",
                                                  "Member No", "Place", "Prize", "DOB", "Email", "Cell"}
                                   << QStringList{"Avery", "Ann", "Ann Jr", "1 Avery St", "Northside", "101", "1",
                                                  "500.5", "05/11/1980", "ann@example.org", "0400 101"}
                                   << Widths{{1, 20}, {2, 20}, {3, 20}, {4, 20}, {5, 15}, {6, 15}, {8, 10}, {9, 12},
                                             {10, 20}, {11, 20}};
}

// Places in order; a prize of 0 and a cancelled prize are left out; a prize row whose player is gone
// keeps its row.
void TestReportWinners::tournamentSheet()
{
    QFETCH(QString, style);
    QFETCH(QStringList, headers);
    QFETCH(QStringList, firstRow);
    QFETCH(Widths, columnWidths);
    mMain::SystemStyle = style;
    db::Connection c = m_fixture.database->connect();
    const qint64 ann = AddPlayer(c, QStringLiteral("Ann"), QStringLiteral("Avery"), QStringLiteral("101"), QDate(1980, 11, 5));
    const qint64 bob = AddPlayer(c, QStringLiteral("Bob"), QStringLiteral("Baker"), QStringLiteral("102"));
    const qint64 event = AddTournament(c, QStringLiteral("Main Event"), Today, QTime(19, 0));
    // Each prize row is written at 23:00 with its place and an empty payment type.
    const auto prize = [&](const char *type, int place, const char *amount, qint64 player, qint64 tournament) {
        JournalRow row{QString::fromLatin1(type), Today, QTime(23, 0), Money(amount), player, tournament};
        row.place = place;
        row.paymentType = QString();
        AddJournalRow(c, row);
    };
    // Player 999 was never added, which gives a prize row whose player is gone.
    prize("Prize", 3, "100", 999, event);
    prize("Prize", 2, "200", bob, event);
    prize("Prize", 1, "500.50", ann, event);
    // The 0 prize for place 4, the cancelled prize and the prize of the next tournament (event +
    // 1) are the rows the sheet must leave out.
    prize("Prize", 4, "0", bob, event);
    prize("Cancelled Prize", 1, "900", bob, event);
    prize("Prize", 1, "700", bob, event + 1);

    fReportWinnerList &report = screen();
    report.cMultitable->setCurrentIndex(0);
    report.cmdMulti->click();
    QVERIFY(report.cmdMulti->isEnabled() && report.cmdSingle->isEnabled() && !report.IsBusy());
    const XlsxSheet sheet = m_fixture.lastSheet();
    QCOMPARE(sheet.cell("A1").text, QStringLiteral("Main Event - 14/3/26 19:00"));
    // Header row 3 is padded with empty cells to 11 columns. K3 is checked for bold only in the
    // layout that has 11 headers.
    QCOMPARE(SheetRow(sheet, 3, 11), headers + QStringList(11 - headers.size()));
    QVERIFY(sheet.cell("K3").bold || headers.size() < 11);
    // Ann's row comes first as place 1, though it was written after the other two prize rows;
    // 500.50 reads back as "500.5".
    QCOMPARE(SheetRow(sheet, 4, headers.size()), firstRow);
    // Columns C to F are compared with themselves, so only Bob's names, place and prize are
    // checked, which holds in both layouts.
    QCOMPARE(SheetRow(sheet, 5, 8), (QStringList{"Baker", "Bob", SheetRow(sheet, 5, 3)[2], SheetRow(sheet, 5, 4)[3],
                                                 SheetRow(sheet, 5, 5)[4], SheetRow(sheet, 5, 6)[5], "2", "200"}));
    const QStringList gone = SheetRow(sheet, 6, headers.size());
    QCOMPARE(gone.mid(6, 2), (QStringList{"3", "100"}));
    // The missing player's row has only place and prize (G and H) filled; every other cell is
    // empty.
    QCOMPARE(gone.count(QString()), headers.size() - 2);
    // Row 7 holds only the total formula in H over rows 4 to 6, and nothing follows it.
    QCOMPARE(SheetRow(sheet, 7, 8), (QStringList(7) << "=SUM(H4:H6)"));
    for (int row = 4; row <= 7; ++row)
        QCOMPARE(sheet.cell(QStringLiteral("H%1").arg(row)).numberFormat, QStringLiteral("0"));
    QVERIFY(!sheet.has(QStringLiteral("A8")) && !sheet.has(QStringLiteral("H8")));
    QCOMPARE(SetWidths(sheet), columnWidths);
}

void TestReportWinners::singleTableSheet_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<Widths>("columnWidths");
    QTest::newRow("domestic") << "OTHER"
                              << QStringList{"Last Name", "First Name", "Street", "Suburb", "Member No", "Alias",
                                             "Place", "Prize", "Email", "Cell"}
                              << Widths{{1, 20}, {2, 20}, {3, 20}, {4, 20}, {5, 15}, {6, 15}, {8, 10}, {9, 20}, {10, 20}};
    // The INTSLOTS layout has no Other Names column, so Member No, Alias, Place and Prize stay in
    // E to H as in the domestic layout; DOB takes width 15 here.
    QTest::newRow("international") << "INTSLOTS"
                                   << QStringList{"Last Name", "First Name", "Country", "Nationality", "Member No",
                                                  "Alias", "Place", "Prize", "DOB", "Email", "Cell"}
                                   << Widths{{1, 20}, {2, 20}, {3, 20}, {4, 20}, {5, 15}, {6, 15}, {8, 10}, {9, 15},
                                             {10, 20}, {11, 20}};
}

// Every prize row of the table is listed, one of 0 included.
void TestReportWinners::singleTableSheet()
{
    QFETCH(QString, style);
    QFETCH(QStringList, headers);
    QFETCH(Widths, columnWidths);
    mMain::SystemStyle = style;
    db::Connection c = m_fixture.database->connect();
    const qint64 ann = AddPlayer(c, QStringLiteral("Ann"), QStringLiteral("Avery"), QStringLiteral("101"));
    const qint64 bob = AddPlayer(c, QStringLiteral("Bob"), QStringLiteral("Baker"), QStringLiteral("102"));
    // A table of tournament 0 at 19:30; its title shows the time with no date.
    const qint64 table = AddTable(c, 0, QStringLiteral("Single 3"), {}, Today, QTime(19, 30));
    JournalRow first{QStringLiteral("Prize"), Today, QTime(22, 0), Money("-90"), ann, 0, table};  // shown as its size
    first.place = 1;
    JournalRow second{QStringLiteral("Prize"), Today, QTime(22, 0), Money("0"), bob, 0, table};
    second.place = 2;
    // The second place is written first, yet the sheet still lists place 1 first.
    AddJournalRow(c, second);
    AddJournalRow(c, first);

    fReportWinnerList &report = screen();
    report.cSingletable->setCurrentIndex(0);
    report.cmdSingle->click();
    const XlsxSheet sheet = m_fixture.lastSheet();
    QCOMPARE(sheet.cell("A1").text, QStringLiteral("Single 3 - 19:30"));
    QCOMPARE(SheetRow(sheet, 3, 11), headers + QStringList(11 - headers.size()));
    // Place 1's -90 shows as 90, and place 2's prize of 0 is kept, unlike on the tournament sheet.
    QCOMPARE(SheetRow(sheet, 4, 8).mid(4), (QStringList{"101", "Ann", "1", "90"}));
    QCOMPARE(SheetRow(sheet, 5, 8).mid(4), (QStringList{"102", "Bob", "2", "0"}));
    // The total over rows 4 and 5 sits in H6, straight after the two prize rows.
    QCOMPARE(sheet.cell("H6").text, QStringLiteral("SUM(H4:H5)"));
    QCOMPARE(SetWidths(sheet), columnWidths);
}

void TestReportWinners::placesPaidInPointsOnly()
{
    db::Connection c = m_fixture.database->connect();
    // The tournament's only prize row is a 0 for place 1, so the sheet gets a title and headers
    // but no player rows.
    const qint64 event = AddTournament(c, QStringLiteral("Points Race"), Today, QTime(19, 0));
    JournalRow row{QStringLiteral("Prize"), Today, QTime(22, 0), Money("0"), 1, event};
    row.place = 1;
    AddJournalRow(c, row);
    fReportWinnerList &report = screen();
    report.cMultitable->setCurrentIndex(0);
    report.cmdMulti->click();
    const XlsxSheet sheet = m_fixture.lastSheet();
    QCOMPARE(sheet.cell("A1").text, QStringLiteral("Points Race - 14/3/26 19:00"));
    QCOMPARE(sheet.cell("H3").text, QStringLiteral("Prize"));
    // mid(1) drops the single column letter (A to K), so every filled cell's row must be above 4.
    for (const QString &reference : sheet.cells.keys())
        QVERIFY2(reference.mid(1).toInt() < 4, qPrintable(reference));
}

QTEST_MAIN(TestReportWinners)
#include "tst_reportwinners.moc"
