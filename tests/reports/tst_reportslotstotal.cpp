// "Slots Totals" driven through its screen: the heat scores of single-table receipts added up per
// player over calendar days, rounded halves to even after each score, ranked highest first with
// ties in the order the index sort leaves them, negative totals below zero, and the sheet's layout.
#include "reportfixtures.h"

#include "reports/fReportSlotsTotal.h"
#include "reports/slotstotals.h"

#include <QDateEdit>
#include <QPushButton>

using namespace reports_test;
using testsupport::XlsxSheet;

namespace {

// A transactions row as a test needs it. By default it is a single-table receipt (tournament 0) of
// Today at 20:00.
struct Score {
    qint64 playerId;
    QVariant name;   // invalid: Null
    QVariant score;  // invalid: Null
    QDate date = Today;
    QTime time = QTime(20, 0);
    QString type = QStringLiteral("Receipt");
    qint64 tournamentId = 0;
};

// The score goes into chip_count with a fixed amount of 10. An invalid name or score becomes a
// typed null QVariant, so the column gets NULL.
void addScore(db::Connection &c, const Score &s)
{
    testsupport::Fixture(c).insert(QStringLiteral("transactions"),
             db::Row()
                 .set(QStringLiteral("type"), s.type)
                 .set(QStringLiteral("tournament_id"), s.tournamentId)
                 .set(QStringLiteral("player_id"), s.playerId)
                 .set(QStringLiteral("player_name"), s.name.isValid() ? s.name : QVariant(QMetaType::fromType<QString>()))
                 .set(QStringLiteral("chip_count"), s.score.isValid() ? s.score : QVariant(QMetaType::fromType<double>()))
                 .set(QStringLiteral("amount"), Money("10"))
                 .set(QStringLiteral("date"), s.date)
                 .set(QStringLiteral("time"), s.time));
}

}  // namespace

class TestReportSlotsTotal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init() { m_fixture.start(); }
    void cleanup() { m_fixture.end(); }

    void ties_data();
    void ties();
    void totals();
    void negativeKeysOrderByValue_data();
    void negativeKeysOrderByValue();
    void onePlayerAndToBeforeFrom();
    void nobody();

private:
    XlsxSheet run(const QDate &from, const QDate &to);
    ReportFixture m_fixture;
};

XlsxSheet TestReportSlotsTotal::run(const QDate &from, const QDate &to)
{
    auto &screen = m_fixture.open<fReportSlotsTotal>("fReportSlotsTotal");
    screen.DTPicker1->setDate(from);
    screen.DTPicker2->setDate(to);
    // Files opened earlier in the same test are counted first, so exactly one new file shows this
    // run produced a sheet.
    const qsizetype before = m_fixture.desktop->openedFiles().size();
    screen.cmdReport->click();
    // qFatal stops the whole test binary and prints the message texts joined by '/'. Without a
    // sheet, no check below could mean anything.
    if (m_fixture.desktop->openedFiles().size() != before + 1)
        qFatal("no report: %s", qPrintable(m_fixture.dialogs->texts().join(u'/')));
    return m_fixture.lastSheet();
}

void TestReportSlotsTotal::ties_data()
{
    QTest::addColumn<int>("players");
    QTest::addColumn<QStringList>("order");
    // Every player scores 50, so these orders come only from how the report's sort leaves equal
    // totals. From four players on, the order is no longer id order.
    QTest::newRow("two") << 2 << QStringList{"P1", "P2"};
    QTest::newRow("three") << 3 << QStringList{"P1", "P2", "P3"};
    QTest::newRow("four") << 4 << QStringList{"P2", "P1", "P4", "P3"};
    QTest::newRow("five") << 5 << QStringList{"P2", "P1", "P3", "P5", "P4"};
}

void TestReportSlotsTotal::ties()
{
    QFETCH(int, players);
    QFETCH(QStringList, order);
    db::Connection c = m_fixture.database->connect();
    for (int p = players; p >= 1; --p)  // written in reverse: the ids order them, not the writing
        addScore(c, {100 + p, QStringLiteral("P%1").arg(p), 50.0});
    const XlsxSheet sheet = run(Today, Today);
    QStringList names;
    // Ranked rows start at row 5, below the headers in row 4.
    for (int row = 5; row < 5 + players; ++row) {
        names << sheet.cell(QStringLiteral("A%1").arg(row)).text;
        QCOMPARE(sheet.cell(QStringLiteral("B%1").arg(row)).number, 50.0);
    }
    QCOMPARE(names, order);
}

// Halves to even after each score; only single-table receipts of the days count, a receipt
// written at 02:00 on its own date; a Null score counts 0 and a Null name is empty.
void TestReportSlotsTotal::totals()
{
    db::Connection c = m_fixture.database->connect();
    const QDate day = Today.addDays(1);
    // 12.5 rounds to the even 12, while 13.5 rounds to the even 14.
    addScore(c, {1, QStringLiteral("Twelve"), 12.5, day});
    addScore(c, {2, QStringLiteral("Fourteen"), 13.5, day});
    addScore(c, {3, QStringLiteral("Halves"), 1.5, day});
    addScore(c, {3, QStringLiteral("Renamed"), 1.5, day});  // 2, then 3.5 -> 4
    // Written at 02:00 on the chosen day, this receipt counts for that day.
    addScore(c, {4, QStringLiteral("Early"), 7.0, day, QTime(2, 0)});
    addScore(c, {4, QStringLiteral("Early"), 100.0, day.addDays(1), QTime(2, 0)});  // the day after: out
    // A Null name leaves the Name cell empty while the score of 3 still counts.
    addScore(c, {5, QVariant(), 3.0, day});
    // A Null score counts as 0, yet the player still gets a row.
    addScore(c, {6, QStringLiteral("Nothing"), QVariant(), day});
    // Tournament id 12 makes this a tournament receipt, so it is left out.
    addScore(c, {7, QStringLiteral("Tournament"), 99.0, day, QTime(20, 0), QStringLiteral("Receipt"), 12});
    // A cancelled receipt never counts, so player 7 gets no row at all.
    addScore(c, {7, QStringLiteral("Cancelled"), 99.0, day, QTime(20, 0), QStringLiteral("Cancelled Receipt")});
    const XlsxSheet sheet = run(day, day);
    QCOMPARE(sheet.cell("A1").text, QStringLiteral("Slots Totals"));
    QCOMPARE(sheet.cell("A2").text, QStringLiteral("From: 15/03/2026  To: 15/03/2026"));
    QCOMPARE(SheetRow(sheet, 4, 3), (QStringList{"Name", "Total", ""}));
    for (const char *reference : {"A1", "A2", "A4", "B4"})
        QVERIFY(sheet.cell(reference).bold && sheet.cell(reference).centredVertically);
    QList<QStringList> rows;
    for (int row = 5; row <= 11; ++row)
        rows << SheetRow(sheet, row, 2);
    // Six players are ranked by total, 14 down to 0, and row 11 stays empty.
    QCOMPARE(rows, (QList<QStringList>{{"Fourteen", "14"}, {"Twelve", "12"}, {"Early", "7"}, {"Halves", "4"},
                                       {"", "3"}, {"Nothing", "0"}, {"", ""}}));
    // The "0" format covers the header cell B4 as well as every ranked row.
    for (int row = 4; row <= 10; ++row)
        QCOMPARE(sheet.cell(QStringLiteral("B%1").arg(row)).numberFormat, QStringLiteral("0"));
    // Only the Name and Total columns get widths.
    QCOMPARE(sheet.columnWidths.keys(), (QList<int>{1, 2}));
}

void TestReportSlotsTotal::negativeKeysOrderByValue_data()
{
    QTest::addColumn<QList<qint64>>("totals");
    QTest::addColumn<QList<qint64>>("ranked");
    // Totals below zero rank by value, -1 above -2 above -10, under zero and every positive total.
    QTest::newRow("mixed") << QList<qint64>{-1, 5, -10, 0, -2} << QList<qint64>{5, 0, -1, -2, -10};
    QTest::newRow("below zero only") << QList<qint64>{-300, -3, -30} << QList<qint64>{-3, -30, -300};
    QTest::newRow("positive keys as they were") << QList<qint64>{7, 70, 700} << QList<qint64>{700, 70, 7};
}

void TestReportSlotsTotal::negativeKeysOrderByValue()
{
    QFETCH(QList<qint64>, totals);
    QFETCH(QList<qint64>, ranked);
    // Keys are zero-padded to ten characters, so 42 gives "0000000042".
    QCOMPARE(SlotsTotalKey(42), QStringLiteral("0000000042"));
    db::Connection c = m_fixture.database->connect();
    for (qsizetype i = 0; i < totals.size(); ++i)
        addScore(c, {i + 1, QStringLiteral("P%1").arg(i + 1), double(totals[i])});
    const XlsxSheet sheet = run(Today, Today);
    QList<qint64> shown;
    for (int row = 5; row < 5 + ranked.size(); ++row)
        shown << qint64(sheet.cell(QStringLiteral("B%1").arg(row)).number);
    QCOMPARE(shown, ranked);
}

void TestReportSlotsTotal::onePlayerAndToBeforeFrom()
{
    db::Connection c = m_fixture.database->connect();
    addScore(c, {9, QStringLiteral("Solo"), 0.0});
    // To is five days before From. The report still runs and lists Solo's receipt of Today.
    const XlsxSheet sheet = run(Today, Today.addDays(-5));
    auto &screen = m_fixture.open<fReportSlotsTotal>("fReportSlotsTotal");
    // Afterwards the To picker shows Today, the From date, not the earlier date run set.
    QCOMPARE(screen.DTPicker2->date(), Today);
    QCOMPARE(SheetRow(sheet, 5, 2), (QStringList{"Solo", "0"}));
    QVERIFY(!sheet.has(QStringLiteral("A6")));
    QCOMPARE(sheet.cell("B5").numberFormat, QStringLiteral("0"));
    // The header's Total cell carries the "0" format too.
    QCOMPARE(sheet.cell("B4").numberFormat, QStringLiteral("0"));
}

void TestReportSlotsTotal::nobody()
{
    // An empty database still gives the title and header rows, with no message shown.
    const XlsxSheet sheet = run(Today, Today);
    QCOMPARE(sheet.cell("A1").text, QStringLiteral("Slots Totals"));
    QCOMPARE(SheetRow(sheet, 4, 2), (QStringList{"Name", "Total"}));
    QVERIFY(!sheet.has(QStringLiteral("A5")));
    QVERIFY(m_fixture.dialogs->texts().isEmpty());
}

QTEST_MAIN(TestReportSlotsTotal)
#include "tst_reportslotstotal.moc"
