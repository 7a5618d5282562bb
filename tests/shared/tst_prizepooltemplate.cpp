// The prize-pool template as the manager reads it (cells split at commas), and the clock's
// difference: ranges in line 2 may be quoted.
#include "formkit/dialogs.h"
#include "shared/prizepooltemplate.h"
#include "values/mMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Parses each literal with Currency::parse, so expected lists hold the same Currency values the
// reader returns; for example {"50", "30", "20"} gives three places in that order.
QList<Currency> percents(std::initializer_list<const char *> values)
{
    QList<Currency> out;
    for (const char *v : values)
        out << *Currency::parse(QString::fromLatin1(v));
    return out;
}

}  // namespace

// QtTest runs init before every test function, while the temporary folder lives as long as the
// test object.
class TestPrizePoolTemplate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void read_data();
    void read();
    void managerShowsFaults();
    void cellFaultIsNamed_data();
    void cellFaultIsNamed();
    void clockAcceptsQuotedRanges();

private:
    void write(const QByteArray &text);
    QTemporaryDir m_folder;
    QString m_path;
};

// Removes any file an earlier test left behind, so a test that writes nothing sees no template at
// all.
void TestPrizePoolTemplate::init()
{
    m_path = m_folder.filePath(QStringLiteral("prize-pool.csv"));
    QFile::remove(m_path);
}

// Truncates and rewrites the template. The QFile closes when it leaves scope, so the bytes are on
// disk before the reader opens them.
void TestPrizePoolTemplate::write(const QByteArray &text)
{
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Each row gives the file text, the number of entries, the percentages expected, and the fault as
// an int so QTEST compares plain numbers.
void TestPrizePoolTemplate::read_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QList<Currency>>("places");
    QTest::addColumn<int>("fault");
    const int none = int(PrizePoolTemplateFault::None);
    const int format = int(PrizePoolTemplateFault::Format);
    const int over = int(PrizePoolTemplateFault::Over100);
    // Two range columns. With 15 entries the 11-20 column gives 50, 30 and 20. With 10 entries the
    // 2-10 column gives 60 and 40, then its blank cell in the last line ends it.
    const QByteArray two = "Prize pool\r\nEntries,2-10,11-20\r\n1st,60,50\r\n2nd,40,30\r\n3rd,,20\r\n";
    QTest::newRow("upper range") << two << 15 << percents({"50", "30", "20"}) << none;
    QTest::newRow("lower range ends at a blank cell") << two << 10 << percents({"60", "40"}) << none;
    // 25 entries fall in neither range: no places, yet no fault either.
    QTest::newRow("no range holds the entries") << two << 25 << QList<Currency>() << none;
    // 15 lies in both 1-20 and 10-30; the leftmost range is taken, giving 70 and 30.
    QTest::newRow("leftmost of overlapping ranges")
        << QByteArray("h\r\nx,1-20,10-30\r\n1,70,50\r\n2,30,50\r\n") << 15 << percents({"70", "30"}) << none;
    QTest::newRow("range in the label cell reads nothing")
        << QByteArray("h\r\n1-20,1-20\r\n1,100,100\r\n") << 15 << QList<Currency>() << none;
    // 50 + 30 + 20 + 10 = 110, so the column is refused as Over100 and no places come back.
    QTest::newRow("sum above 100") << QByteArray("h\r\nx,1-9\r\n1,50\r\n2,30\r\n3,20\r\n4,10\r\n") << 5 << QList<Currency>() << over;
    QTest::newRow("a 0 ends the column")
        << QByteArray("h\r\nx,1-9\r\n1,50\r\n2,30\r\n3,0\r\n4,20\r\n") << 5 << percents({"50", "30"}) << none;
    // The 11-20 column reads 40 and 25, then "abc" is a Format fault, even though a later cell
    // holds a number.
    QTest::newRow("letters are no percentage")
        << QByteArray("h\r\nx,2-10,11-20\r\n1,60,40\r\n2,40,25\r\n3,,abc\r\n4,,10\r\n") << 15 << QList<Currency>() << format;
    // 150 and -50 sum to exactly 100, but a cell below zero is still a Format fault.
    QTest::newRow("below zero, though the column sums to 100")
        << QByteArray("h\r\nx,1-9\r\n1,150\r\n2,-50\r\n") << 5 << QList<Currency>() << format;
    QTest::newRow("below zero with decimals") << QByteArray("h\r\nx,1-9\r\n1,60\r\n2,-0.5\r\n") << 5 << QList<Currency>() << format;
    // "-0" counts as zero and ends the column, so the -50 after it is never reached.
    QTest::newRow("minus zero ends the column")
        << QByteArray("h\r\nx,1-9\r\n1,60\r\n2,-0\r\n3,-50\r\n") << 5 << percents({"60"}) << none;
    QTest::newRow("below zero after the column's end is not read")
        << QByteArray("h\r\nx,1-9\r\n1,60\r\n2,\r\n3,-50\r\n") << 5 << percents({"60"}) << none;
    QTest::newRow("below zero in another column is not read")
        << QByteArray("h\r\nx,1-9,10-20\r\n1,60,-10\r\n") << 5 << percents({"60"}) << none;
    QTest::newRow("a sign alone is no percentage") << QByteArray("h\r\nx,1-9\r\n1,50\r\n2,-\r\n") << 5 << QList<Currency>() << format;
    // Only the number at the start of a cell is taken: "60%" reads as 60 and "12abc" as 12.
    QTest::newRow("the number at the start of a cell")
        << QByteArray("h\r\nx,1-9\r\n1,60%\r\n2,12abc\r\n") << 5 << percents({"60", "12"}) << none;
    QTest::newRow("blanks alone end the column")
        << QByteArray("h\r\nx,1-9\r\n1,60\r\n2, \t \r\n3,abc\r\n") << 5 << percents({"60"}) << none;
    QTest::newRow("0 before letters ends the column")
        << QByteArray("h\r\nx,1-9\r\n1,60\r\n2,0abc\r\n3,abc\r\n") << 5 << percents({"60"}) << none;
    QTest::newRow("letters in another column are not read")
        << QByteArray("h\r\nx,1-9,10-20\r\n1,60,abc\r\n") << 5 << percents({"60"}) << none;
    // LF-only line ends and blanks around the numbers are accepted.
    QTest::newRow("decimals and blanks") << QByteArray("h\nx,1-9\n1, 62.5\n2,37.5 \n") << 5 << percents({"62.5", "37.5"}) << none;
    QTest::newRow("nothing before the dash") << QByteArray("h\r\nx,-10\r\n1,100\r\n") << 5 << QList<Currency>() << format;
    QTest::newRow("letters around the dash") << QByteArray("h\r\nx,a-b\r\n1,100\r\n") << 5 << QList<Currency>() << format;
    QTest::newRow("dash in the label") << QByteArray("h\r\nPlaces-Entries,1-10\r\n1,100\r\n") << 5 << QList<Currency>() << format;
    // Scanning stops at the first range that holds the entries, so the bad "a-b" after it is never
    // checked.
    QTest::newRow("cells after the match not looked at")
        << QByteArray("h\r\nx,1-10,a-b\r\n1,100,0\r\n") << 5 << percents({"100"}) << none;
    QTest::newRow("bound beyond 16 bits") << QByteArray("h\r\nx,1-40000\r\n1,100\r\n") << 5 << QList<Currency>() << format;
    // A file with no second line has no ranges at all, and that is a Format fault.
    QTest::newRow("one line only") << QByteArray("h\r\n") << 5 << QList<Currency>() << format;
    QTest::newRow("line shorter than the column")
        << QByteArray("h\r\nx,1-5,6-10\r\n1,50,50\r\n2,50\r\n") << 8 << QList<Currency>() << format;
    // With 3 entries an empty line inside the column, before any blank cell has ended it, is a
    // Format fault.
    QTest::newRow("empty line before the column ends")
        << QByteArray("h\r\nx,1-5\r\n1,50\r\n\r\n2,50\r\n") << 3 << QList<Currency>() << format;
    // Above 100 whatever the size of the cells: ten of 14 digits pass 64 bits.
    QByteArray tenLongCells("h\r\nx,1-9\r\n");
    for (int place = 1; place <= 10; ++place)
        tenLongCells += QByteArray::number(place) + ",99999999999999\r\n";
    QTest::newRow("long cells above 100") << tenLongCells << 5 << QList<Currency>() << over;
    // A 15-digit cell is refused as a number, while the 14-digit cells of the row above are read
    // and summed.
    QTest::newRow("15 digits are no percentage")
        << QByteArray("h\r\nx,1-9\r\n1,60\r\n2,100000000000000\r\n3,40\r\n") << 5 << QList<Currency>() << format;
    // With RangeCells::Commas the quotes stay in the cell, so "\"1-10\"" is not a range.
    QTest::newRow("quoted range is no range for the manager")
        << QByteArray("h\r\nx,\"1-10\"\r\n1,100\r\n") << 5 << QList<Currency>() << format;
}

// Reads the way the manager does, splitting cells at commas only.
void TestPrizePoolTemplate::read()
{
    QFETCH(QByteArray, file);
    QFETCH(int, entries);
    write(file);
    const PrizePercentages result = ReadPrizePoolTemplate(m_path, entries, RangeCells::Commas);
    QTEST(result.places, "places");
    QTEST(int(result.fault), "fault");
}

// LoadPrizePercentages takes its folder from mMain::FilePath. It needs the trailing separator,
// which is why one is added.
void TestPrizePoolTemplate::managerShowsFaults()
{
    mMain::FilePath = m_folder.path() + u'/';
    DialogScript script;
    // init has removed the file, and a missing template yields no places and shows no message.
    QVERIFY(LoadPrizePercentages(5).places.isEmpty());  // no file: no message
    QVERIFY(script.messages().isEmpty());
    // 60 + 50 = 110, so this file gives the exceeds-100% message; the one-line file after it gives
    // the format message, in that order.
    write("h\r\nx,1-9\r\n1,60\r\n2,50\r\n");
    QVERIFY(LoadPrizePercentages(5).places.isEmpty());
    write("h\r\n");
    QVERIFY(LoadPrizePercentages(5).places.isEmpty());
    QCOMPARE(script.texts(), (QStringList{QStringLiteral("The prize pool cannot be applied because it exceeds 100%"),
                                          QStringLiteral("The prize pool template file is not the correct format")}));
    QCOMPARE(script.messages().first().icon, MsgIcon::Information);
    // Cleared so the folder does not carry into other test functions.
    mMain::FilePath.clear();
}

void TestPrizePoolTemplate::cellFaultIsNamed_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("where");
    QTest::newRow("no number")
        << QByteArray("Prize pool\r\nEntries,2-10,11-20\r\n1st,60,40\r\n2nd,40,25\r\n3rd,,abc\r\n4th,,10\r\n") << 15
        << "Line 5, column 3 does not begin with a number.";
    // It would pay the other places more than the pool.
    QTest::newRow("below zero") << QByteArray("Prize pool\r\nEntries,2-10\r\n1st,150\r\n2nd,-50\r\n") << 5
                                << "Line 4, column 2 holds a percentage below zero.";
    QTest::newRow("too long") << QByteArray("Prize pool\r\nEntries,2-10\r\n1st,60\r\n2nd,100000000000000\r\n") << 5
                              << "Line 4, column 2 holds a number too long to read.";
}

// A cell that cannot be taken is named by the file, its line and its column.
void TestPrizePoolTemplate::cellFaultIsNamed()
{
    QFETCH(QByteArray, file);
    QFETCH(int, entries);
    QFETCH(QString, where);
    mMain::FilePath = m_folder.path() + u'/';
    DialogScript script;
    write(file);
    QVERIFY(LoadPrizePercentages(entries).places.isEmpty());
    // The message is the format text, a blank line, the native path of the file, and then the line
    // and column.
    QCOMPARE(script.texts(), QStringList{QStringLiteral("The prize pool template file is not the correct format\n\n") +
                                         QDir::toNativeSeparators(m_path) + u'\n' + where});
    mMain::FilePath.clear();
}

void TestPrizePoolTemplate::clockAcceptsQuotedRanges()
{
    write("h\r\nx, \"1-10\" ,\"11-20\"\r\n1,100,60\r\n2,,40\r\n");
    QCOMPARE(ReadPrizePoolTemplate(m_path, 15, RangeCells::CsvFields).places, percents({"60", "40"}));
    QCOMPARE(ReadPrizePoolTemplate(m_path, 5, RangeCells::CsvFields).places, percents({"100"}));
}

QTEST_GUILESS_MAIN(TestPrizePoolTemplate)
#include "tst_prizepooltemplate.moc"
