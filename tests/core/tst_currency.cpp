/*
 * Checks Currency, a fixed-point amount held in ticks of one ten-thousandth, so "12" is 120000
 * ticks. It covers parsing with grouping and fifth-decimal rounding, exact arithmetic, rounding
 * halves to even, formatting by digit patterns, and taking the number at the front of a text.
 */
#include "core/currency.h"
#include "core/mMain.h"

#include <QTest>

class TestCurrency : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void arithmeticIsExact();
    void roundingHalvesToEven_data();
    void roundingHalvesToEven();
    void format_data();
    void format();
    void leadingNumber_data();
    void leadingNumber();
};

void TestCurrency::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("ticks");
    QTest::newRow("whole") << "12" << true << qint64(120000);
    QTest::newRow("decimals") << " 12.5 " << true << qint64(125000);
    QTest::newRow("negative") << "-0.0001" << true << qint64(-1);
    // Grouping commas are accepted by parse, while the leading-number scan treats a comma as the
    // end of the number.
    QTest::newRow("grouped") << "1,234.56" << true << qint64(12345600);
    // 0.00005 is half a tick and rounds to even, giving 0, while 0.00015 is 1.5 ticks and rounds
    // up to 2.
    QTest::newRow("fifth decimal half to even down") << "0.00005" << true << qint64(0);
    QTest::newRow("fifth decimal half to even up") << "0.00015" << true << qint64(2);
    QTest::newRow("leading dot") << ".5" << true << qint64(5000);
    QTest::newRow("letters") << "12a" << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("sign only") << "-" << false << qint64(0);
    QTest::newRow("two dots") << "1.2.3" << false << qint64(0);
    // 1.2e17 in ticks of 1/10000 is 1.2e21, beyond the 64-bit range, so parsing fails.
    QTest::newRow("too large") << "123456789012345678" << false << qint64(0);
}

void TestCurrency::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(qint64, ticks);
    const auto value = Currency::parse(text);
    QCOMPARE(value.has_value(), valid);
    if (valid)
        QCOMPARE(value->ticks(), ticks);
}

void TestCurrency::arithmeticIsExact()
{
    // Ten times 0.1 is exactly 1, which a binary floating value would not give.
    Currency sum;
    for (int i = 0; i < 10; ++i)
        sum += *Currency::parse(QStringLiteral("0.1"));
    QCOMPARE(sum, Currency::fromWhole(1));
    // 2.5% of 200 is exactly 5.
    QCOMPARE(Currency::fromWhole(200).percent(*Currency::parse(QStringLiteral("2.5"))), Currency::fromWhole(5));
    // 10 / 3 is kept to four decimals, 3.3333, which is 33333 ticks.
    QCOMPARE(Currency::fromWhole(10).dividedBy(3).ticks(), qint64(33333));
    QCOMPARE((*Currency::parse(QStringLiteral("1.5"))).times(Currency::fromWhole(3)), *Currency::parse(QStringLiteral("4.5")));
    // 1 / 8 is 0.125, which is 1250 ticks.
    QCOMPARE(Currency::fromWhole(1).ratio(Currency::fromWhole(8)).ticks(), qint64(1250));
    QVERIFY(Currency::fromWhole(-1) < Currency());
}

void TestCurrency::roundingHalvesToEven_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    QTest::newRow("2.5 to whole") << "2.5" << 0 << "2";
    QTest::newRow("3.5 to whole") << "3.5" << 0 << "4";
    // Halves go to the even neighbour on both sides of zero: -2.5 becomes -2.
    QTest::newRow("-2.5 to whole") << "-2.5" << 0 << "-2";
    // 1.005 rounds to 1.00 because 0 is even, and 1.015 rounds up to 1.02.
    QTest::newRow("1.005 to cents") << "1.005" << 2 << "1";
    QTest::newRow("1.015 to cents") << "1.015" << 2 << "1.02";
    QTest::newRow("above half") << "2.5001" << 0 << "3";
}

void TestCurrency::roundingHalvesToEven()
{
    QFETCH(QString, amount);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(Currency::parse(amount)->rounded(decimals), *Currency::parse(expected));
}

void TestCurrency::format_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    // Without decimals in the pattern, 1234567.5 rounds half to even and becomes 1,234,568.
    QTest::newRow("grouped whole") << "1234567.5" << "###,##0" << "1,234,568";
    QTest::newRow("grouped cents") << "1234.5" << "###,##0.00" << "1,234.50";
    QTest::newRow("zero") << "0" << "###,##0.00" << "0.00";
    QTest::newRow("negative") << "-1234.5" << "###,##0.00" << "-1,234.50";
    QTest::newRow("plain") << "1234.5" << "0.00" << "1234.50";
    QTest::newRow("four decimals") << "0.0001" << "#,##0.0000" << "0.0001";
}

void TestCurrency::format()
{
    QFETCH(QString, amount);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(Currency::parse(amount)->format(pattern), expected);
}

void TestCurrency::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("number");
    QTest::newRow("plain") << "2.5" << "2.5";
    QTest::newRow("leading blanks and trailing text") << "  30 seconds" << "30";
    QTest::newRow("sign") << "-3x" << "-3";
    QTest::newRow("none") << "abc" << "";
    QTest::newRow("dot only") << "." << "";
    // The comma ends the number here, so "2,5" yields 2.
    QTest::newRow("comma is not a point") << "2,5" << "2";
    QTest::newRow("leading dot") << ".5" << ".5";
}

void TestCurrency::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(QString, number);
    QCOMPARE(LeadingNumberText(text), number);
    // Text with no leading number gives a zero Currency.
    QCOMPARE(Currency::fromLeadingNumber(text), number.isEmpty() ? Currency() : *Currency::parse(number));
}


QTEST_GUILESS_MAIN(TestCurrency)
#include "tst_currency.moc"
