// Reading the cells of CSV lines and the numbers typed into them.
#include "values/csvfields.h"
#include "values/currency.h"

#include <QTest>

// Checks SplitCsvFields and NumberAtStartText against data rows of input text and expected output.
class TestCsvFields : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void split_data();
    void split();
    void numberAtStart_data();
    void numberAtStart();
};

void TestCsvFields::split_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    // Blanks around a field are trimmed while inner ones stay, as "  a b  " gives "a b".
    QTest::newRow("blank after the comma dropped") << "1, 100" << QStringList{"1", "100"};
    QTest::newRow("blanks around, inside kept") << "  a b  ,c" << QStringList{"a b", "c"};
    QTest::newRow("trailing comma gives an empty field") << "1,2," << QStringList{"1", "2", ""};
    QTest::newRow("quoted range") << "\"2-10\"" << QStringList{"2-10"};
    QTest::newRow("comma inside quotes") << "\"1,000\",2" << QStringList{"1,000", "2"};
    // Quotes are removed from a quoted field, a comma inside them does not split, and blanks after
    // the closing quote are skipped.
    QTest::newRow("blanks after the closing quote") << "\"ab\"  ,x" << QStringList{"ab", "x"};
    // A doubled quote is not collapsed: after the opening quote the field keeps the text as
    // written.
    QTest::newRow("doubled quote kept as written") << "\"a\"\"b\"" << QStringList{"a\"\"b\""};
    QTest::newRow("quote inside an unquoted field") << "a\"b,c" << QStringList{"a\"b", "c"};
    // Without a closing quote the field runs to the line end and keeps its blanks.
    QTest::newRow("unclosed quote runs to the end") << "x,\"ab, c  " << QStringList{"x", "ab, c  "};
    QTest::newRow("last field of blanks keeps them") << "a,   " << QStringList{"a", "   "};
    // An empty line gives one empty field, and two commas give three.
    QTest::newRow("empty line") << "" << QStringList{""};
    QTest::newRow("empty fields between commas") << ",," << QStringList{"", "", ""};
    QTest::newRow("tab is an ordinary character") << "\ta\t,b" << QStringList{"\ta\t", "b"};
}

void TestCsvFields::split()
{
    QFETCH(QString, line);
    QTEST(SplitCsvFields(line), "fields");
}

void TestCsvFields::numberAtStart_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("number");
    // The expected text is the number at the start with blanks and tabs removed anywhere, and any
    // exponent written out: "1e3" gives "1000", "25E-1" gives "2.5".
    QTest::newRow("plain") << "50" << "50";
    QTest::newRow("blanks anywhere") << " 1 2" << "12";
    QTest::newRow("tabs anywhere") << "\t2\t.5" << "2.5";
    QTest::newRow("stops at a comma") << "12,5" << "12";
    QTest::newRow("stops at letters") << "2.5x" << "2.5";
    QTest::newRow("no number") << "abc" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("sign") << "-3" << "-3";
    QTest::newRow("exponent") << "1e3" << "1000";
    QTest::newRow("negative exponent") << "25E-1" << "2.5";
    QTest::newRow("exponent without digits") << "5e" << "5";
    // A second point ends the number, so "1.2.3e4" stops at "1.2" and the exponent is never
    // reached.
    QTest::newRow("second point ends it") << "1.2.3e4" << "1.2";
    QTest::newRow("small") << "5e-3" << "0.005";
}

void TestCsvFields::numberAtStart()
{
    QFETCH(QString, text);
    QTEST(NumberAtStartText(text), "number");
}

QTEST_GUILESS_MAIN(TestCsvFields)
#include "tst_csvfields.moc"
