// "Financial Reports" driven as a director drives it: the gaming day from 06:00 to 06:00 on both
// engines, the Daily Summary Report with its sums and totals, the Receipts Report with its payment
// type columns (no type, an apostrophe, early-morning types, more than Z), Banking, and the checks
// before a report: To before From, an empty journal.
#include "reportfixtures.h"

#include "reports/fReportFinancial.h"
#include "reports/financial.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>

using namespace reports_test;
using testsupport::SheetCell;
using testsupport::XlsxSheet;

namespace {

// Every date in these tests falls in March 2026, so day(15) is 15 March 2026 and day(13 + i) walks
// the report's rows.
QDate day(int d) { return QDate(2026, 3, d); }

// Spreadsheet day serial: the count of days since 30 December 1899, so 31 December 1899 gives 1.
// The sheet's date cells hold this number, and the tests compare it exactly.
double serial(const QDate &date) { return double(QDate(1899, 12, 30).daysTo(date)); }

// A journal row of type Receipt. The payment type is Cash unless one is given. An invalid QVariant
// leaves the row without a type, and the Receipts Report heads that column "0".
JournalRow receipt(const QDate &date, const QTime &time, const char *amount, const QVariant &paymentType = QStringLiteral("Cash"))
{
    JournalRow row{QStringLiteral("Receipt"), date, time, Money(amount)};
    row.paymentType = paymentType;
    return row;
}

// Inserts one banking period and answers the id from the insert. An invalid comment is stored as a
// Null string, while an empty QString stays empty. The Banking sheet shows both as an empty cell.
qint64 addPeriod(db::Connection &c, const QDate &date, const QTime &time, const char *deposit, const char *balance,
                 const QVariant &comment)
{
    return testsupport::Fixture(c).insert(QStringLiteral("banking"),
                    db::Row()
                        .set(QStringLiteral("bdate"), date)
                        .set(QStringLiteral("btime"), time)
                        .set(QStringLiteral("bank_amount"), Money(deposit))
                        .set(QStringLiteral("balance"), Money(balance))
                        .set(QStringLiteral("comment"), comment.isValid() ? comment : QVariant(QMetaType::fromType<QString>())));
}

}  // namespace

class TestReportFinancial : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Global data rows: QtTest runs every test below once for each engine row added here.
    void initTestCase_data() { testsupport::AddEngineRows(); }
    // Starts the fixture before each test; cleanup ends it after each test.
    void init() { m_fixture.start(); }
    void cleanup() { m_fixture.end(); }

    void gamingDayOfARow_data();
    void gamingDayOfARow();
    void dailySummary();
    void receiptsByPaymentType();
    void receiptsBeyondColumnZ();
    void receiptsOfARangeWithoutAny();
    void banking();
    void bankingWithoutPeriodsInTheRange();
    void emptyJournal();
    void toBeforeFromCoversFromAlone();
    void sumsReadTheDayTotalsIndex();

private:
    // Opens the Financial Reports form through the fixture. toBeforeFromCoversFromAlone calls this
    // again after run and expects to read the same form's pickers.
    fReportFinancial &screen() { return m_fixture.open<fReportFinancial>("fReportFinancial"); }
    // Runs the report for the days and answers its sheet.
    XlsxSheet run(const QString &report, const QDate &from, const QDate &to);
    ReportFixture m_fixture;
};

// Chooses the report by its text in cReport, sets From and To, clicks cmdReport and reads back the
// sheet of the newest opened file.
XlsxSheet TestReportFinancial::run(const QString &report, const QDate &from, const QDate &to)
{
    fReportFinancial &financial = screen();
    financial.cReport->setCurrentIndex(financial.cReport->findText(report));
    financial.DTPicker1->setDate(from);
    financial.DTPicker2->setDate(to);
    // A report counts as made only when the click opens exactly one more file; otherwise the
    // dialog texts explain why.
    const qsizetype before = m_fixture.desktop->openedFiles().size();
    financial.cmdReport->click();
    // qFatal is used rather than QFAIL because QFAIL returns from the function, and this one must
    // return a sheet. The run stops with the shown messages joined by slashes.
    if (m_fixture.desktop->openedFiles().size() != before + 1)
        qFatal("no report: %s", qPrintable(m_fixture.dialogs->texts().join(u'/')));
    return m_fixture.lastSheet();
}

// Boundary cases of the 06:00 gaming day: just before and at 06:00, midnight, the last second of a
// date, and a step back over a year's end and over a leap day.
void TestReportFinancial::gamingDayOfARow_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QDate>("gamingDay");
    QTest::newRow("02:00 belongs to the day before") << day(15) << QTime(2, 0) << day(14);
    QTest::newRow("05:59:59 too") << day(15) << QTime(5, 59, 59) << day(14);
    QTest::newRow("06:00 begins the day") << day(15) << QTime(6, 0) << day(15);
    QTest::newRow("midnight") << day(15) << QTime(0, 0) << day(14);
    QTest::newRow("last second of the date") << day(15) << QTime(23, 59, 59) << day(15);
    QTest::newRow("over the year's end") << QDate(2026, 1, 1) << QTime(0, 30) << QDate(2025, 12, 31);
    QTest::newRow("over a leap day") << QDate(2024, 3, 1) << QTime(5, 0) << QDate(2024, 2, 29);
}

// The grouped sums' gaming-day expression names the day whose gaming-day condition takes the row.
void TestReportFinancial::gamingDayOfARow()
{
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QFETCH(QDate, gamingDay);
    db::Connection c = m_fixture.database->connect();
    // One Receipt row at the given date and time; its id isolates it in every query below.
    const qint64 id = AddJournalRow(c, receipt(date, time, "1"));
    // GamingDayOf answers SQL text for the dialect, which is pasted in with arg; only the id is
    // bound.
    db::Query q = c.select(QStringLiteral("SELECT %1 AS gd FROM transactions WHERE id = ?").arg(GamingDayOf(c.dialect())), {id});
    QVERIFY(q.next());
    QCOMPARE(q.date(QStringLiteral("gd")), gamingDay);
    // The day before, the day itself and the day after are each tried. GamingDay must take the row
    // on its own day only. GamingDays(candidate, candidate + 1) spans two days: a row at 02:00 on
    // the 15th (gaming day 14) is in range for candidates 13 and 14, but not for 15.
    for (const QDate &candidate : {gamingDay.addDays(-1), gamingDay, gamingDay.addDays(1)}) {
        const db::Condition only = db::GamingDay(candidate);
        // The id placeholder comes first in the SQL, so its value leads the bound list and the
        // condition's params follow.
        const bool chosen = c.scalar(QStringLiteral("SELECT COUNT(*) FROM transactions WHERE id = ? AND %1").arg(only.sql),
                                     QVariantList{id} + only.params).toInt() == 1;
        QCOMPARE(chosen, candidate == gamingDay);
        const db::Condition range = GamingDays(candidate, candidate.addDays(1));
        const bool inRange = c.scalar(QStringLiteral("SELECT COUNT(*) FROM transactions WHERE id = ? AND %1").arg(range.sql),
                                      QVariantList{id} + range.params).toInt() == 1;
        QCOMPARE(inRange, candidate == gamingDay || candidate.addDays(1) == gamingDay);
    }
}

// Gaming days 13 to 16 March: the 16th has no row; rows before 06:00 count on the day before.
void TestReportFinancial::dailySummary()
{
    db::Connection c = m_fixture.database->connect();
    // Exactly 06:00 on the 14th opens gaming day 14, so this row's fees go to Admin 10 and Other 5
    // of that day.
    JournalRow first = receipt(day(14), QTime(6, 0), "100");
    first.adminFee = Money("10");
    first.otherFee = Money("5");
    AddJournalRow(c, first);
    // Rows at 02:00 and 05:59:59 on the 15th both count on the 14th, whatever their payment type.
    // The 14th's Receipts are therefore 100 + 50 + 20 = 170.
    AddJournalRow(c, receipt(day(15), QTime(2, 0), "50", QStringLiteral("Card")));
    AddJournalRow(c, receipt(day(15), QTime(5, 59, 59), "20"));
    AddJournalRow(c, receipt(day(15), QTime(6, 0), "30"));
    // 05:00 on the 16th belongs to gaming day 15.
    AddJournalRow(c, receipt(day(16), QTime(5, 0), "7"));
    AddJournalRow(c, receipt(day(13), QTime(5, 0), "1000"));  // gaming day 12
    // Player Rebuy and Player Addon rows also count as receipts. The 13th's Receipts are 25 + 15 +
    // 150 = 190, and its Admin is 2 + 15 = 17.
    JournalRow rebuy{QStringLiteral("Player Rebuy"), day(13), QTime(12, 0), Money("25")};
    rebuy.adminFee = Money("2");
    AddJournalRow(c, rebuy);
    AddJournalRow(c, {QStringLiteral("Player Addon"), day(13), QTime(23, 0), Money("15")});
    // The counted rows: 3 rebuys, and 2 add-ons after midnight.
    JournalRow rebuys{QStringLiteral("Rebuy"), day(13), QTime(12, 0), Money("150")};
    rebuys.tableId = 3;
    rebuys.adminFee = Money("15");
    rebuys.paymentType = QVariant();
    AddJournalRow(c, rebuys);
    // 01:00 on the 16th lands on gaming day 15, which gives Receipts of 30 + 7 + 200 = 237 and
    // Other of 4.
    JournalRow addons{QStringLiteral("Addon"), day(16), QTime(1, 0), Money("200")};
    addons.tableId = 2;
    addons.otherFee = Money("4");
    addons.paymentType = QVariant();
    AddJournalRow(c, addons);
    // The Prize goes to the 14th's Prizes column and the Cancelled Receipt to the 15th's Cancelled
    // column; neither adds to Receipts.
    AddJournalRow(c, {QStringLiteral("Prize"), day(14), QTime(23, 0), Money("300")});
    AddJournalRow(c, {QStringLiteral("Cancelled Receipt"), day(15), QTime(10, 0), Money("40")});

    // The 16th is asked for although no row falls in it, so it still gets a row of zeros.
    const XlsxSheet sheet = run(QStringLiteral("Daily Summary Report"), day(13), day(16));
    QCOMPARE(sheet.cell("A1").text, QStringLiteral("Daily Summary Report"));
    // The empty seventh cell shows that nothing is written past column F.
    QCOMPARE(SheetRow(sheet, 3, 7), (QStringList{"Date", "Receipts", "Admin", "Other", "Prizes", "Cancelled", ""}));
    for (const char *reference : {"A1", "A3", "F3"})
        QVERIFY(sheet.cell(reference).bold && sheet.cell(reference).centredVertically);
    const QList<QStringList> days{{"190", "17", "0", "0", "0"},
                                  {"170", "10", "5", "300", "0"},
                                  {"237", "0", "4", "0", "40"},
                                  {"0", "0", "0", "0", "0"}};
    // Rows 4 to 7 hold gaming days 13 to 16 in order. mid(1) drops the date, so only the amounts
    // are compared.
    for (int i = 0; i < days.size(); ++i) {
        const int row = 4 + i;
        QCOMPARE(sheet.cell(QStringLiteral("A%1").arg(row)).number, serial(day(13 + i)));
        QCOMPARE(sheet.cell(QStringLiteral("A%1").arg(row)).numberFormat, QStringLiteral("dd/mm/yyyy"));
        QCOMPARE(SheetRow(sheet, row, 6).mid(1), days[i]);
    }
    // The totals follow the last day directly on row 8, with no blank row between, and sum rows 4
    // to 7 of each amount column.
    QCOMPARE(SheetRow(sheet, 8, 6), (QStringList{"", "=SUM(B4:B7)", "=SUM(C4:C7)", "=SUM(D4:D7)", "=SUM(E4:E7)", "=SUM(F4:F7)"}));
    for (int row = 4; row <= 8; ++row)
        QCOMPARE(sheet.cell(QStringLiteral("F%1").arg(row)).numberFormat, QStringLiteral("$0.00"));
    QVERIFY(!sheet.has(QStringLiteral("A9")));
    // Widths are set for the six used columns and for no others.
    QCOMPARE(sheet.columnWidths.keys(), (QList<int>{1, 2, 3, 4, 5, 6}));
}

// Gaming days 14 and 15 March: a column per payment type of their receipts, ordered by heading; a
// receipt without a type has the column "0"; a type used only before 06:00 on the 14th belongs to
// the 13th and has no column; one used before 06:00 on the 16th belongs to the 15th.
void TestReportFinancial::receiptsByPaymentType()
{
    db::Connection c = m_fixture.database->connect();
    // 04:00 on the 14th is gaming day 13, outside the range, so Dawn gets no column.
    AddJournalRow(c, receipt(day(14), QTime(4, 0), "9", QStringLiteral("Dawn")));
    AddJournalRow(c, receipt(day(14), QTime(7, 0), "100"));
    // This row has no payment type, so its 11 lands in the column headed "0".
    AddJournalRow(c, receipt(day(14), QTime(8, 0), "11", QVariant()));
    // An apostrophe in the type must come through unchanged as the heading O'Brien's.
    AddJournalRow(c, receipt(day(14), QTime(9, 0), "13", QStringLiteral("O'Brien's")));
    AddJournalRow(c, receipt(day(15), QTime(2, 0), "50", QStringLiteral("Card")));
    AddJournalRow(c, receipt(day(15), QTime(5, 0), "20"));
    AddJournalRow(c, receipt(day(15), QTime(6, 0), "30"));
    // Early at 05:00 on the 16th belongs to the 15th and gets a column. Late at 06:00 belongs to
    // the 16th and does not.
    AddJournalRow(c, receipt(day(16), QTime(5, 0), "7", QStringLiteral("Early")));
    AddJournalRow(c, receipt(day(16), QTime(6, 0), "8", QStringLiteral("Late")));
    // A Player Rebuy paid by Voucher appears in no column: Voucher is absent from the headings
    // checked below.
    JournalRow rebuy{QStringLiteral("Player Rebuy"), day(14), QTime(12, 0), Money("25")};
    rebuy.paymentType = QStringLiteral("Voucher");
    AddJournalRow(c, rebuy);

    const XlsxSheet sheet = run(QStringLiteral("Receipts Report"), day(14), day(15));
    QCOMPARE(sheet.cell("A1").text, QStringLiteral("Receipts Report"));
    // The headings are sorted by their text: "0", Card, Cash, Early, O'Brien's.
    QCOMPARE(SheetRow(sheet, 3, 7), (QStringList{"Date", "0", "Card", "Cash", "Early", "O'Brien's", ""}));
    QVERIFY(sheet.cell("F3").bold);
    QCOMPARE(sheet.cell("A4").number, serial(day(14)));
    // Gaming day 14: no type 11, Card 50 from 02:00 on the 15th, Cash 100 + 20 = 120, Early 0 and
    // O'Brien's 13.
    QCOMPARE(SheetRow(sheet, 4, 6).mid(1), (QStringList{"11", "50", "120", "0", "13"}));
    // Gaming day 15: Cash 30 and Early 7 from before 06:00 on the 16th.
    QCOMPARE(SheetRow(sheet, 5, 6).mid(1), (QStringList{"0", "0", "30", "7", "0"}));
    // Unlike the Daily Summary, this report puts a blank row between the days and the totals.
    QCOMPARE(SheetRow(sheet, 6, 6), QStringList(6));
    QCOMPARE(SheetRow(sheet, 7, 6), (QStringList{"", "=SUM(B4:B5)", "=SUM(C4:C5)", "=SUM(D4:D5)", "=SUM(E4:E5)", "=SUM(F4:F5)"}));
    // Row 6 is skipped because it is the blank row; the amounts and the totals carry the money
    // format.
    for (int row = 4; row <= 7; ++row)
        if (row != 6)
            QCOMPARE(sheet.cell(QStringLiteral("B%1").arg(row)).numberFormat, QStringLiteral("$0.00"));
}

void TestReportFinancial::receiptsBeyondColumnZ()
{
    db::Connection c = m_fixture.database->connect();
    // 27 types, Type 00 to Type 26. The zero padding keeps heading order equal to number order, so
    // Type n lands in column n + 2: Type 24 in Z (column 26) and Type 26 in AB (column 28).
    for (int i = 0; i < 27; ++i)
        AddJournalRow(c, receipt(day(14), QTime(12, 0), "1", QStringLiteral("Type %1").arg(i, 2, 10, QLatin1Char('0'))));
    // A single gaming day gives data on row 4, a blank row 5 and the totals on row 6.
    const XlsxSheet sheet = run(QStringLiteral("Receipts Report"), day(14), day(14));
    QCOMPARE(sheet.cell("Z3").text, QStringLiteral("Type 24"));
    QCOMPARE(sheet.cell("AB3").text, QStringLiteral("Type 26"));
    QVERIFY(sheet.cell("AB3").bold);
    QCOMPARE(sheet.cell("AB4").number, 1.0);
    QCOMPARE(sheet.cell("AB6").text, QStringLiteral("SUM(AB4:AB4)"));
}

void TestReportFinancial::receiptsOfARangeWithoutAny()
{
    db::Connection c = m_fixture.database->connect();
    // A receipt on the 1st keeps the journal from being empty, which would stop the report with a
    // message (see emptyJournal), yet it lies outside the range.
    AddJournalRow(c, receipt(day(1), QTime(12, 0), "5"));
    const XlsxSheet sheet = run(QStringLiteral("Receipts Report"), day(14), day(15));
    // No receipts fall in the range, so only the Date heading is written.
    QCOMPARE(SheetRow(sheet, 3, 2), (QStringList{"Date", ""}));
    // Both days still get a row, with nothing beside them.
    QCOMPARE(SheetRow(sheet, 4, 2), (QStringList{QString::number(serial(day(14))), ""}));
    QCOMPARE(SheetRow(sheet, 5, 2), (QStringList{QString::number(serial(day(15))), ""}));
    // There is no row for a third day, and no total in B7, where the totals would be.
    QVERIFY(!sheet.has(QStringLiteral("A6")) && !sheet.has(QStringLiteral("B7")));
}

// The periods dated in the range by date, time and id; a Null comment is empty; the deposits total.
void TestReportFinancial::banking()
{
    db::Connection c = m_fixture.database->connect();
    // Keeps the journal non-empty; the Banking rows themselves come from the banking table.
    AddJournalRow(c, receipt(day(13), QTime(12, 0), "5"));
    // In range are the 13th at 09:00 and at 18:00:40, and the 14th. The period on the 20th and the
    // one at 23:59 on the 12th fall outside the dates asked for.
    addPeriod(c, day(13), QTime(18, 0, 40), "500", "20", QStringLiteral("Evening"));
    addPeriod(c, day(13), QTime(9, 0), "200.25", "-10", QVariant());
    addPeriod(c, day(14), QTime(10, 0), "0", "0", QString());
    addPeriod(c, day(20), QTime(10, 0), "70", "0", QStringLiteral("Later"));
    addPeriod(c, day(12), QTime(23, 59), "80", "0", QStringLiteral("Earlier"));

    const XlsxSheet sheet = run(QStringLiteral("Banking"), day(13), day(14));
    QCOMPARE(sheet.cell("A1").text, QStringLiteral("Banking"));
    QCOMPARE(SheetRow(sheet, 3, 6), (QStringList{"Date", "Time", "Deposit", "Balance", "Comment", ""}));
    QVERIFY(sheet.cell("E3").bold);
    // On the 13th, 09:00 comes before 18:00:40, so the period with the Null comment is row 4.
    QCOMPARE(SheetRow(sheet, 4, 5).mid(2), (QStringList{"200.25", "-10", ""}));
    QCOMPARE(SheetRow(sheet, 5, 5).mid(2), (QStringList{"500", "20", "Evening"}));
    QCOMPARE(SheetRow(sheet, 6, 5).mid(2), (QStringList{"0", "0", ""}));
    QCOMPARE(sheet.cell("A4").number, serial(day(13)));
    // Times are fractions of a day: 09:00 is 9/24 = 0.375, and 18:00:40 shows as 18/24 = 0.75 with
    // its seconds dropped.
    QCOMPARE(sheet.cell("B4").number, 0.375);
    QCOMPARE(sheet.cell("B4").numberFormat, QStringLiteral("h:mm"));
    QCOMPARE(sheet.cell("B5").number, 0.75);  // to the minute
    // Only Deposit is totalled (200.25 + 500 + 0); Balance gets no total.
    QCOMPARE(SheetRow(sheet, 7, 5), (QStringList{"", "", "=SUM(C4:C6)", "", ""}));
    for (const char *reference : {"C4", "C7", "D4", "D6"})
        QCOMPARE(sheet.cell(reference).numberFormat, QStringLiteral("$0.00"));
    QVERIFY(!sheet.has(QStringLiteral("A8")));
}

void TestReportFinancial::bankingWithoutPeriodsInTheRange()
{
    db::Connection c = m_fixture.database->connect();
    AddJournalRow(c, receipt(day(13), QTime(12, 0), "5"));
    // The only period lies on the 20th, outside the 13th to the 14th.
    addPeriod(c, day(20), QTime(10, 0), "70", "0", QStringLiteral("Later"));
    const XlsxSheet sheet = run(QStringLiteral("Banking"), day(13), day(14));
    // Every written cell must sit on rows 1 to 3, the title and headings, with no data or totals.
    for (const QString &reference : sheet.cells.keys())
        QVERIFY2(reference.mid(1).toInt() < 4, qPrintable(reference));
}

void TestReportFinancial::emptyJournal()
{
    db::Connection c = m_fixture.database->connect();
    // A banking period today does not count. With no journal rows, every report, Banking included,
    // stops with the same message.
    addPeriod(c, Today, QTime(10, 0), "70", "0", QStringLiteral("Counted"));
    fReportFinancial &financial = screen();
    // The form opens on the Daily Summary, with From and To both set to today.
    QCOMPARE(financial.windowTitle(), QStringLiteral("Financial Reports"));
    QCOMPARE(financial.FramePlus1->title(), QStringLiteral("Financial Reports"));
    QCOMPARE(financial.cReport->currentText(), QStringLiteral("Daily Summary Report"));
    QCOMPARE(financial.DTPicker1->date(), Today);
    QCOMPARE(financial.DTPicker2->date(), Today);
    // Each report is tried in turn. The dialogs are cleared first, so each click's message is
    // checked on its own.
    for (int i = 0; i < financial.cReport->count(); ++i) {
        financial.cReport->setCurrentIndex(i);
        m_fixture.dialogs->clear();
        financial.cmdReport->click();
        QCOMPARE(m_fixture.dialogs->texts(), QStringList{"No information available to produce report"});
        QCOMPARE(m_fixture.dialogs->messages().first().icon, MsgIcon::Information);
    }
    // None of the clicks opened a file.
    QVERIFY(m_fixture.desktop->openedFiles().isEmpty());
    // After a refused report, the button is usable again and the form is not busy.
    QVERIFY(financial.cmdReport->isEnabled() && !financial.IsBusy());
}

void TestReportFinancial::toBeforeFromCoversFromAlone()
{
    db::Connection c = m_fixture.database->connect();
    AddJournalRow(c, receipt(day(14), QTime(12, 0), "5"));
    // From is the 14th and To is the 10th.
    const XlsxSheet sheet = run(QStringLiteral("Daily Summary Report"), day(14), day(10));
    // To is moved up to From, so the report covers the 14th alone.
    QCOMPARE(screen().DTPicker2->date(), day(14));
    QCOMPARE(sheet.cell("A4").number, serial(day(14)));
    QCOMPARE(sheet.cell("B4").number, 5.0);
    // The totals come straight after the single day and sum B4 alone.
    QCOMPARE(sheet.cell("B5").text, QStringLiteral("SUM(B4:B4)"));
}

// A year's sums read the journal's day totals index alone on SQLite, and can read it on
// PostgreSQL, rather than every row of the journal.
void TestReportFinancial::sumsReadTheDayTotalsIndex()
{
    db::Connection c = m_fixture.database->connect();
    const bool lite = c.engine() == db::Engine::SQLite;
    // On PostgreSQL, sequential scans are turned off so the planner picks an index whenever one
    // can serve.
    if (!lite)
        c.execUnprepared(QStringLiteral("SET enable_seqscan = off"));  // a table this small would be read whole
    // Both the Daily Summary sums and the Receipts sums, taken over all of March.
    for (const db::Condition &sums : {DailySummarySums(c.dialect(), day(1), day(31)), ReceiptSums(c.dialect(), day(1), day(31))}) {
        const QString plan = testsupport::QueryPlan(c, sums.sql, sums.params);
        // On SQLite the plan must name the index as covering, so the table's rows are not read; on
        // PostgreSQL the plan need only use the index.
        QVERIFY2(plan.contains(lite ? QStringLiteral("COVERING INDEX transactions_day_totals") : QStringLiteral("transactions_day_totals")),
                 qPrintable(plan));
        // A MULTI-INDEX plan is refused: the sums must run through the one index.
        QVERIFY2(!plan.contains(QStringLiteral("MULTI-INDEX")), qPrintable(plan));
    }
}

QTEST_MAIN(TestReportFinancial)
#include "tst_reportfinancial.moc"
