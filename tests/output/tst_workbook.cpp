/*
 * Writes sheets through Workbook, saves them to the system temporary folder and reads each saved
 * file back with XlsxSheet to check cell kinds, values, number formats, emphasis and column
 * widths. Rows and columns are counted from 1. Every file a test saves begins with a stem holding
 * the process id, and cleanup deletes all such files after each test function, so a count of saved
 * files sees only the current test's own. MoneyNumberFormat depends on the global
 * mMain::CurrencySymbol, which tests set before use.
 */
#include "output/workbook.h"
#include "support/xlsxreader.h"
#include "values/mMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

using testsupport::SheetCell;
using testsupport::XlsxSheet;

class TestWorkbook : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void reportSheetReadsBack();
    void outsideTextStaysText_data();
    void outsideTextStaysText();
    void eachSaveIsANewFile();
    void failedSaveLeavesNoFile();
    void moneyFormat_data();
    void moneyFormat();
    void columnNames_data();
    void columnNames();

private:
    QStringList savedFiles() const;
    // The process id keeps two runs of this test apart in the shared temporary folder.
    const QString m_stem = QStringLiteral("tst_workbook-%1").arg(QCoreApplication::applicationPid());
};

QStringList TestWorkbook::savedFiles() const
{
    // Every file in the temporary folder whose name begins with the stem.
    return QDir::temp().entryList({m_stem + QStringLiteral("*")}, QDir::Files);
}

void TestWorkbook::cleanup()
{
    for (const QString &name : savedFiles())
        QDir::temp().remove(name);
}

void TestWorkbook::reportSheetReadsBack()
{
    mMain::CurrencySymbol = QStringLiteral("$");
    Workbook book(m_stem);
    // Written out of order, as the report frame does: headers, title, rows, totals, formats, widths.
    const QStringList headers{QStringLiteral("Name"), QStringLiteral("Date"), QStringLiteral("Entries"),
                              QStringLiteral("Collected"), QStringLiteral("Remarks")};
    for (int c = 0; c < headers.size(); ++c)
        book.writeText(3, c + 1, headers.at(c));
    book.writeText(1, 1, QStringLiteral("Financial Report"));
    // emphasise takes a row and a first and last column: A1 alone here, then A3 to E3; both read
    // back bold and centred vertically.
    book.emphasise(1, 1, 1);
    book.emphasise(3, 1, 5);
    // Currency::fromTicks(1234500) reads back as 1234500 / 10000 = 123.45; "=1+1" is a name that
    // must stay text.
    const QList<std::tuple<QString, QDate, int, Currency, QString>> rows{
        {QStringLiteral("Zoë Ångström"), QDate(2024, 1, 5), 12, Currency::fromTicks(1234500), QStringLiteral("a")},
        {QStringLiteral("Bob"), QDate(2024, 2, 29), 3, Currency::fromWhole(110), QStringLiteral("a much longer remark")},
        {QStringLiteral("=1+1"), QDate(1900, 3, 1), 0, Currency(), QString()}};
    for (int r = 0; r < rows.size(); ++r) {
        const auto &[name, date, entries, money, remark] = rows.at(r);
        book.writeText(4 + r, 1, name);
        book.writeDate(4 + r, 2, date, QStringLiteral("dd/mm/yyyy"));
        book.writeNumber(4 + r, 3, entries);
        book.writeMoney(4 + r, 4, money);
        book.writeText(4 + r, 5, remark);
    }
    // writeSum takes the target row and column and the first and last row: C8 gets SUM(C4:C6),
    // leaving row 7 empty.
    book.writeSum(8, 3, 4, 6);
    book.writeSum(8, 4, 4, 6);
    // setNumberFormat takes a column and a first and last row, so the data rows and the total in C
    // and D all get a format.
    book.setNumberFormat(3, 4, 8, QStringLiteral("0"));
    book.setNumberFormat(4, 4, 8, MoneyNumberFormat());
    book.setColumnWidth(1, 2, 20);
    book.autoFitColumns(5, 5);
    const XlsxSheet sheet(book.save());

    QCOMPARE(sheet.sheetName, QStringLiteral("Sheet1"));
    const SheetCell title = sheet.cell(QStringLiteral("A1"));
    QCOMPARE(title.text, QStringLiteral("Financial Report"));
    QVERIFY(title.bold && title.centredVertically);
    for (int c = 0; c < headers.size(); ++c) {
        const SheetCell header = sheet.cell(Workbook::columnName(c + 1) + QStringLiteral("3"));
        QCOMPARE(header.kind, SheetCell::Kind::Text);
        QCOMPARE(header.text, headers.at(c));
        QVERIFY(header.bold && header.centredVertically);
    }
    for (int r = 0; r < rows.size(); ++r) {
        const auto &[name, date, entries, money, remark] = rows.at(r);
        const QString row = QString::number(4 + r);
        const SheetCell nameCell = sheet.cell(QStringLiteral("A") + row);
        QCOMPARE(nameCell.kind, SheetCell::Kind::Text);
        QCOMPARE(nameCell.text, name);
        QVERIFY(!nameCell.bold);
        const SheetCell dateCell = sheet.cell(QStringLiteral("B") + row);
        QCOMPARE(dateCell.kind, SheetCell::Kind::Number);
        // Dates are day counts from 30 December 1899: 1 March 1900 is 1 + 31 + 28 + 1 = 61 days
        // later, the value checked for B6.
        QCOMPARE(dateCell.number, double(QDate(1899, 12, 30).daysTo(date)));
        QCOMPARE(dateCell.numberFormat, QStringLiteral("dd/mm/yyyy"));
        QCOMPARE(sheet.cell(QStringLiteral("C") + row).number, double(entries));
        QCOMPARE(sheet.cell(QStringLiteral("C") + row).numberFormat, QStringLiteral("0"));
        QCOMPARE(sheet.cell(QStringLiteral("D") + row).number, money.ticks() / 10000.0);
        QCOMPARE(sheet.cell(QStringLiteral("D") + row).numberFormat, QStringLiteral("$0.00"));
        // An empty text leaves the cell empty.
        QCOMPARE(sheet.has(QStringLiteral("E") + row), !remark.isEmpty());
    }
    QCOMPARE(sheet.cell(QStringLiteral("B4")).number, 45296.0);  // 5 January 2024
    QCOMPARE(sheet.cell(QStringLiteral("B6")).number, 61.0);     // 1 March 1900
    const SheetCell entriesTotal = sheet.cell(QStringLiteral("C8"));
    QCOMPARE(entriesTotal.kind, SheetCell::Kind::Formula);
    QCOMPARE(entriesTotal.text, QStringLiteral("SUM(C4:C6)"));
    QCOMPARE(entriesTotal.numberFormat, QStringLiteral("0"));
    QCOMPARE(sheet.cell(QStringLiteral("D8")).text, QStringLiteral("SUM(D4:D6)"));
    QCOMPARE(sheet.cell(QStringLiteral("D8")).numberFormat, QStringLiteral("$0.00"));
    QVERIFY(!sheet.has(QStringLiteral("A7")) && !sheet.has(QStringLiteral("A8")));

    // setColumnWidth(1, 2, 20) sizes columns A and B; C was never sized, so no width is stored for
    // it.
    QVERIFY(qAbs(sheet.columnWidths.value(1) - 20) < 1);
    QVERIFY(qAbs(sheet.columnWidths.value(2) - 20) < 1);
    QVERIFY(!sheet.columnWidths.contains(3));
    // As wide as "a much longer remark" (20 characters), not as wide as the default column.
    QVERIFY(sheet.columnWidths.value(5) >= 20 && sheet.columnWidths.value(5) < 26);
}

void TestWorkbook::outsideTextStaysText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("formula") << "=SUM(A1:A9)";
    // Text starting with "=", "+", "-" or "@" would be taken by a spreadsheet as a formula; each
    // row must read back as the same plain text.
    QTest::newRow("command") << "=cmd|' /C calc'!A0";
    QTest::newRow("hyperlink") << "=HYPERLINK(\"http://example.invalid\",\"x\")";
    QTest::newRow("plus") << "+1+2";
    QTest::newRow("minus") << "-3";
    QTest::newRow("at") << "@SUM(A1)";
    QTest::newRow("number text keeps leading zeros") << "000123";
    QTest::newRow("markup") << "<b>&amp;</b>";
    QTest::newRow("control character") << QString::fromUtf8("tab\there");
}

void TestWorkbook::outsideTextStaysText()
{
    QFETCH(QString, text);
    Workbook book(m_stem);
    book.writeText(4, 2, text);
    const XlsxSheet sheet(book.save());
    const SheetCell cell = sheet.cell(QStringLiteral("B4"));
    QCOMPARE(cell.kind, SheetCell::Kind::Text);
    QCOMPARE(cell.text, text);
}

void TestWorkbook::eachSaveIsANewFile()
{
    Workbook book(m_stem);
    book.writeText(1, 1, QStringLiteral("Player List"));
    const QString first = book.save();
    const QString second = book.save();
    // Each save writes a file under a new name, so both files remain and the count is 2.
    QVERIFY(first != second);
    for (const QString &path : {first, second}) {
        QCOMPARE(QFileInfo(path).absolutePath(), QDir::temp().absolutePath());
        QVERIFY(path.endsWith(QStringLiteral(".xlsx")));
        QCOMPARE(XlsxSheet(path).cell(QStringLiteral("A1")).text, QStringLiteral("Player List"));
    }
    QCOMPARE(savedFiles().size(), 2);
}

void TestWorkbook::failedSaveLeavesNoFile()
{
    Workbook book(m_stem);
    // Row 0 is rejected at once, and so is column 16385, one past the last column 16384.
    QVERIFY_THROWS_EXCEPTION(WorkbookError, book.writeText(0, 1, QStringLiteral("x")));
    QVERIFY_THROWS_EXCEPTION(WorkbookError, book.writeNumber(1, 16385, 1));
    book.writeText(1, 1, QStringLiteral("Title"));
    book.writeText(2, 1, QString(40000, u'x'));  // longer than a cell holds
    // The over-long text is only rejected on save, and the failed save leaves no file behind.
    QVERIFY_THROWS_EXCEPTION(WorkbookError, book.save());
    QCOMPARE(savedFiles(), QStringList());
}

void TestWorkbook::moneyFormat_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("format");
    QTest::newRow("dollar") << "$" << "$0.00";
    QTest::newRow("none") << "" << "0.00";
    // Letters and the euro sign are put in quotes; "$" is not, and an empty symbol leaves just
    // 0.00.
    QTest::newRow("letters are quoted") << "SEK" << "\"SEK\"0.00";
    QTest::newRow("euro") << QString::fromUtf8("€") << QString::fromUtf8("\"€\"0.00");
}

void TestWorkbook::moneyFormat()
{
    QFETCH(QString, symbol);
    QFETCH(QString, format);
    mMain::CurrencySymbol = symbol;
    QCOMPARE(MoneyNumberFormat(), format);
}

void TestWorkbook::columnNames_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("name");
    QTest::newRow("A") << 1 << "A";
    QTest::newRow("Z") << 26 << "Z";
    QTest::newRow("AA") << 27 << "AA";
    QTest::newRow("AZ") << 52 << "AZ";
    // Column names count in base 26 with no zero digit: 702 = 26 × 26 + 26 gives Z twice.
    QTest::newRow("ZZ") << 702 << "ZZ";
    QTest::newRow("AAA") << 703 << "AAA";
    // Subtracting 1 before each division: 16383 = 630 × 26 + 3 gives D, 629 = 24 × 26 + 5 gives F,
    // and 23 gives X, so XFD.
    QTest::newRow("last") << 16384 << "XFD";
}

void TestWorkbook::columnNames()
{
    QFETCH(int, column);
    QFETCH(QString, name);
    QCOMPARE(Workbook::columnName(column), name);
}

QTEST_MAIN(TestWorkbook)
#include "tst_workbook.moc"
