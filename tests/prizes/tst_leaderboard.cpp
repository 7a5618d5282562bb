// The leaderboard on both engines: the workbook read back (its days, totals that add up, series,
// players gone from the register), and the display's rows and ticker.
#include "support/testdb.h"
#include "support/xlsxreader.h"

#include "database/wallclock.h"
#include "formkit/dialogs.h"
#include "formkit/filehelpers.h"
#include "output/workbook.h"
#include "prizes/fDisplayLeaderboard.h"
#include "prizes/prizefixtures.h"
#include "reports/fReportLeaderboard.h"
#include "values/mMain.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using testsupport::TestDatabase;
using testsupport::XlsxSheet;

namespace {

// The sheet test's period runs from 2 to 31 March, so rows on Day1 and Day2 fall inside it and
// become the sheet's day columns, while a row on Later falls after it and must add nothing.
const QDate Day1(2026, 3, 2), Day2(2026, 3, 9), Later(2026, 4, 1);

// Returns the id the fixture's insert gives back, which the tests then write as player_id on
// journal rows.
qint64 addPlayer(db::Connection &c, const QString &first, const QString &last, const QString &number)
{
    return testsupport::Fixture(c).insert(QStringLiteral("players"), db::Row()
                                                   .set(QStringLiteral("first_name"), first)
                                                   .set(QStringLiteral("last_name"), last)
                                                   .set(QStringLiteral("player_number"), number));
}

// One journal row with points in the series numbered by series. It sets no table or tournament, so
// only player, type, day and series decide what the leaderboard counts.
void addRow(db::Connection &c, qint64 playerId, const QString &name, const char *type, const QDate &day, qint64 points,
            qint64 series)
{
    testsupport::Fixture(c).insert(QStringLiteral("transactions"), db::Row()
                                                 .set(QStringLiteral("player_id"), playerId)
                                                 .set(QStringLiteral("player_name"), name)
                                                 .set(QStringLiteral("type"), QString::fromLatin1(type))
                                                 .set(QStringLiteral("event_date"), day)
                                                 .set(QStringLiteral("points"), points)
                                                 .set(QStringLiteral("pointstype"), series));
}

// Reads cells A to the given column of one row. The letter comes from u'A' + column - 1, so this
// reaches column Z at most. A number cell is written through QString::number, so 110 reads "110",
// and any other cell gives its text, so an empty day reads "".
QStringList sheetRow(const XlsxSheet &sheet, int row, int columns)
{
    QStringList cells;
    for (int column = 1; column <= columns; ++column) {
        const testsupport::SheetCell cell = sheet.cell(QStringLiteral("%1%2").arg(QChar(u'A' + column - 1)).arg(row));
        cells << (cell.kind == testsupport::SheetCell::Kind::Number ? QString::number(cell.number) : cell.text);
    }
    return cells;
}

}  // namespace

class TestLeaderboard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each test runs once for every engine row.
    void initTestCase_data() { testsupport::AddEngineRows(); }

    // Each test gets a new database at the full schema and day-first dates. Its "member no"
    // caption comes back as the "Member No" header.
    void init()
    {
        m_database = prize_test::StartFullDatabase();
        mMain::DayMonthOrder = QStringLiteral("dd/mm");
        mMain::PlayerNumberCaption = QStringLiteral("member no");
    }
    void cleanup() { m_database.reset(); }

    // In series 1, Ann has 10 on Day1 and 100 on Day2, a total of 110. Her points row, her
    // cancelled prize and her April prize add nothing. Bo has 30 + 5 = 35 on Day1. His series-2
    // receipt of 10 counts only for All, giving 45. A typed name that is not a series gives the
    // All title and totals. Series 3 has no rows, so it keeps its title with no days or players.
    void sheet_data()
    {
        QTest::addColumn<QString>("series");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::newRow("one series") << "Points Series 1" << "Points Series 1  (02/03/2026 - 31/03/2026)"
                                    << QStringList{"03/02/2026", "03/09/2026"}
                                    << QList<QStringList>{{"Lee", "Ann", "A1", "110", "10", "100"},
                                                          {"Ng", "Bo", "B2", "35", "35", ""}};
        QTest::newRow("every series") << "All" << "Leaderboard  02/03/2026 - 31/03/2026"
                                      << QStringList{"03/02/2026", "03/09/2026"}
                                      << QList<QStringList>{{"Lee", "Ann", "A1", "110", "10", "100"},
                                                            {"Ng", "Bo", "B2", "45", "45", ""}};
        QTest::newRow("a typed name of no series means every series")
            << "Points Series 9" << "Leaderboard  02/03/2026 - 31/03/2026" << QStringList{"03/02/2026", "03/09/2026"}
            << QList<QStringList>{{"Lee", "Ann", "A1", "110", "10", "100"}, {"Ng", "Bo", "B2", "45", "45", ""}};
        QTest::newRow("a series without points") << "Points Series 3" << "Points Series 3  (02/03/2026 - 31/03/2026)"
                                                 << QStringList() << QList<QStringList>();
    }
    // The wall clock is fixed at Day2 noon. The registered workbook program catches the one file
    // the report opens, which is read and then deleted.
    void sheet()
    {
        QFETCH(QString, series);
        QFETCH(QString, title);
        QFETCH(QStringList, days);
        QFETCH(QList<QStringList>, rows);
        db::Connection c = m_database->connect();
        const qint64 ann = addPlayer(c, QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("A1"));
        const qint64 bo = addPlayer(c, QStringLiteral("Bo"), QStringLiteral("Ng"), QStringLiteral("B2"));
        const qint64 cy = addPlayer(c, QStringLiteral("Cy"), QStringLiteral("Ho"), QStringLiteral("C3"));
        addRow(c, ann, "Ann Lee", "Receipt", Day1, 10, 1);
        addRow(c, ann, "Ann Lee", "Prize", Day2, 100, 1);
        addRow(c, ann, "Ann Lee", "Points", Day1, 50, 1);            // not a buy-in or a prize
        addRow(c, ann, "Ann Lee", "Cancelled Prize", Day2, 200, 1);  // cancelled
        addRow(c, ann, "Ann Lee", "Prize", Later, 1000, 1);          // after the period
        addRow(c, bo, "Bo Ng", "Prize", Day1, 30, 1);
        addRow(c, bo, "Bo Ng", "Receipt", Day1, 5, 1);
        addRow(c, bo, "Bo Ng", "Receipt", Day1, 10, 2);
        addRow(c, 999, "Gone Away", "Prize", Day1, 500, 1);  // no longer in the register
        addRow(c, cy, "Cy Ho", "Receipt", Day1, 0, 1);       // a total of 0 ends the list

        WallClockOverride clock(QDateTime(Day2, QTime(12, 0)));
        DesktopScript desktop;
        desktop.registerProgram(QString::fromLatin1(WorkbookMimeType), QStringLiteral("sheets.desktop"));
        DialogScript script;
        fReportLeaderboard screen;
        QCOMPARE(screen.Combo1->itemText(0), QStringLiteral("All"));
        // The series list holds six entries, with All first.
        QCOMPARE(screen.Combo1->count(), 6);
        screen.Combo1->setEditText(series);
        screen.DTPicker1->setDate(QDate(2026, 3, 2));
        screen.DTPicker2->setDate(QDate(2026, 3, 31));
        screen.cmdReport->click();
        QCOMPARE(desktop.openedFiles().size(), 1);
        const XlsxSheet sheet(desktop.openedFiles().first());
        QFile::remove(desktop.openedFiles().first());
        QCOMPARE(sheet.cell("A1").text, title);
        QVERIFY(sheet.cell("A1").bold);
        QCOMPARE(sheetRow(sheet, 3, 4 + days.size()),
                 QStringList({"Last Name", "First Name", "Member No", "Points"}) + days);
        // The last header cell is bold. With two days it is F3, and with none it is D3, the Points
        // header.
        QVERIFY(sheet.cell(Workbook::columnName(4 + int(days.size())) + QStringLiteral("3")).bold);
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(sheetRow(sheet, 4 + i, 4 + days.size()), rows.at(i));
        // The cell below the last expected row is empty. This shows that Cy, whose total is 0, and
        // the player gone from the register are not written.
        QVERIFY(!sheet.has(QStringLiteral("A%1").arg(4 + rows.size())));
        // Widths as stored, with the sheet program's padding.
        QCOMPARE(int(sheet.columnWidths.value(1)), 20);
        QCOMPARE(int(sheet.columnWidths.value(4)), 10);
        QCOMPARE(int(sheet.columnWidths.value(int(days.size()) + 4)), 10);
        QVERIFY(script.messages().isEmpty());
    }

    // The From date lies after the To date. Both the report button and the display button answer
    // with the no-information message, open no file and create no display. The To date ends up
    // equal to the From date.
    void emptyJournal()
    {
        DesktopScript desktop;
        desktop.registerProgram(QString::fromLatin1(WorkbookMimeType), QStringLiteral("sheets.desktop"));
        DialogScript script;
        fReportLeaderboard screen;
        screen.DTPicker1->setDate(QDate(2026, 3, 9));
        screen.DTPicker2->setDate(QDate(2026, 3, 2));
        screen.cmdReport->click();
        screen.Command1->click();
        QCOMPARE(screen.DTPicker2->date(), QDate(2026, 3, 9));
        QCOMPARE(script.texts(), QStringList(2, QStringLiteral("No information available to produce report")));
        QVERIFY(desktop.openedFiles().isEmpty());
        QVERIFY(!screen.Display);
    }

    // Player n has 1200 + 100 * (players - n) points, so with 13 players the 11th has 1400. The
    // board fills at most 10 rows. Places 11 onward go to the ticker three to a text, so a 14th
    // player starts a second text. With no ticker places the list holds one empty string. The
    // player whose total is 0 is never shown.
    void display_data()
    {
        QTest::addColumn<int>("players");
        QTest::addColumn<int>("rowsFilled");
        QTest::addColumn<QStringList>("ticker");
        QTest::newRow("10 players: no ticker") << 10 << 10 << QStringList{""};
        QTest::newRow("13 players: one text")
            << 13 << 10
            << QStringList{"11th  PLAYER 11  1,400 Points  -  12th  PLAYER 12  1,300 Points  -  13th  PLAYER 13  1,200 Points"};
        QTest::newRow("14 players: a second text with the 14th alone")
            << 14 << 10
            << QStringList{"11th  PLAYER 11  1,500 Points  -  12th  PLAYER 12  1,400 Points  -  13th  PLAYER 13  1,300 Points",
                           "14th  PLAYER 14  1,200 Points"};
        QTest::newRow("a total of 0 shows nobody") << 0 << 0 << QStringList{""};
    }
    // The choice is series 1 for the single day Day1. The header and the names come back
    // upper-cased, with a leading space on names and places and a trailing space on points. With
    // 10 players, player 1 shows "2,100 ".
    void display()
    {
        QFETCH(int, players);
        QFETCH(int, rowsFilled);
        QFETCH(QStringList, ticker);
        db::Connection c = m_database->connect();
        for (int n = 1; n <= players; ++n) {
            const QString first = QStringLiteral("Player");
            const qint64 id = addPlayer(c, first, QString::number(n), QString::number(n));
            // Player n has 100 points more than player n + 1, the last 1,200.
            addRow(c, id, "x", "Prize", Day1, 1200 + 100 * (players - n), 1);
        }
        const qint64 zero = addPlayer(c, QStringLiteral("Zero"), QStringLiteral("Points"), QStringLiteral("Z"));
        addRow(c, zero, "Zero Points", "Receipt", Day1, 0, 1);
        const LeaderboardChoice choice{1, QStringLiteral("Points Series 1"), Day1, Day1};
        fDisplayLeaderboard screen([choice] { return choice; });
        screen.resize(1200, 900);
        screen.show();
        screen.FillLeaderboardDisplay();
        QCOMPARE(screen.lblHeader[0]->text(), QStringLiteral("POINTS SERIES 1"));
        for (int i = 0; i < LeaderboardRows; ++i)
            QCOMPARE(screen.lblName[i]->text().isEmpty(), i >= rowsFilled);
        if (rowsFilled > 0) {
            QCOMPARE(screen.lblPlace[0]->text(), QStringLiteral(" 1"));
            QCOMPARE(screen.lblName[0]->text(), QStringLiteral(" PLAYER 1"));
            QCOMPARE(screen.lblPoints[0]->text(),
                     Currency::fromWhole(1200 + 100 * (players - 1)).format(QStringLiteral("###,###")) + QLatin1Char(' '));
        }
        QCOMPARE(screen.TickerTexts, ticker);
        QCOMPARE(screen.lblScroll->text(), ticker.first());

        // The ticker runs its text out of the window, then shows the next.
        QVERIFY(screen.picScroll->width() > 0);
        // The loop is capped at 100000 steps. It stops once the text has run out and the label is
        // back at the window's right edge. By then the index has moved to the second text when
        // there is one, and stays at 0 when there is only one text.
        for (int i = 0; i < 100000 && screen.lblScroll->x() != screen.picScroll->width(); ++i)
            screen.TickerStep();
        QCOMPARE(screen.TickerIndex, ticker.size() > 1 ? 1 : 0);
        QCOMPARE(screen.lblScroll->x(), screen.picScroll->width());
    }

    // Two players with the same name but different ids keep separate rows: Sam Wu with 300 in
    // series 1 and Sam Wu with 200 in series 2, both counted under All. On the display, unlike the
    // workbook, player 999 still appears with 5 + 5 = 10. The name shown is the one on its prize
    // row.
    void displayTotalsPerPlayer()
    {
        db::Connection c = m_database->connect();
        const qint64 first = addPlayer(c, QStringLiteral("Sam"), QStringLiteral("Wu"), QStringLiteral("1"));
        const qint64 second = addPlayer(c, QStringLiteral("Sam"), QStringLiteral("Wu"), QStringLiteral("2"));
        addRow(c, first, "Sam Wu", "Prize", Day1, 300, 1);
        addRow(c, second, "Sam Wu", "Prize", Day1, 200, 2);
        addRow(c, 999, "Old Name", "Receipt", Day1, 5, 2);
        addRow(c, 999, "Left Club", "Prize", Day1, 5, 2);
        fDisplayLeaderboard screen([] { return LeaderboardChoice{-1, QStringLiteral("All"), Day1, Day1}; });
        screen.FillLeaderboardDisplay();
        QCOMPARE(screen.lblHeader[0]->text(), QStringLiteral("LEADERBOARD"));
        const QStringList names{screen.lblName[0]->text(), screen.lblName[1]->text(), screen.lblName[2]->text()};
        QCOMPARE(names, (QStringList{" SAM WU", " SAM WU", " LEFT CLUB"}));
        QCOMPARE(screen.lblPoints[1]->text(), QStringLiteral("200 "));
    }

    // More players gone from the register than one statement reads names for.
    void namesOfManyGonePlayers()
    {
        db::Connection c = m_database->connect();
        // The rows go in as players 100001 to 101201, with none of them in the register.
        const int gone = 1201;
        // The first pass gives each player i a receipt worth 1, named "Old i", in series 1. The
        // second gives a prize worth i, named "Gone i". Each total is therefore i + 1, and the
        // name is the prize row's. The recursive WITH clause runs on both engines.
        for (const char *row : {"'Old ' || i, 'Receipt', ?, 1", "'Gone ' || i, 'Prize', ?, i"})
            testsupport::Fixture(c).exec(QStringLiteral("INSERT INTO transactions (player_id, player_name, type, event_date, points, pointstype) "
                                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                  "SELECT 100000 + i, %2, 1 FROM n")
                       .arg(gone)
                       .arg(QLatin1String(row)),
                   {Day1});
        // The leaderboard is loaded directly for every series, and must give one entry per gone
        // player with none dropped or misnamed.
        const QList<LeaderboardEntry> entries = LoadLeaderboard(c, {-1, QStringLiteral("All"), Day1, Day1});
        QCOMPARE(entries.size(), gone);
        for (const LeaderboardEntry &entry : entries)
            QCOMPARE(entry.name, QStringLiteral("Gone %1").arg(entry.total - 1));
    }

    // A 512-pixel-high gradient runs from (0, 0, 128) to white. The top row is the start colour,
    // the middle row is about half way at (127, 127, 191), and the bottom row stops at 254 rather
    // than reaching 255.
    void gradient()
    {
        const QImage image = BackgroundVerticalGradient(QSize(4, 512), QColor(0, 0, 128), QColor(255, 255, 255), 256)
                                 .toImage();
        QCOMPARE(image.pixelColor(0, 0), QColor(0, 0, 128));
        QCOMPARE(image.pixelColor(3, 511), QColor(254, 254, 254));
        QCOMPARE(image.pixelColor(0, 256), QColor(127, 127, 191));
    }

private:
    // The database is created new in init and released in cleanup.
    std::unique_ptr<TestDatabase> m_database;
};

QTEST_MAIN(TestLeaderboard)
#include "tst_leaderboard.moc"
