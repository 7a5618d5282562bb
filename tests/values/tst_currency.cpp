/*
 * Tests the fixed-point money type: parsing text into whole ticks, ten thousand to a unit as the
 * rows show, exact sums and products, three rounding modes applied alike by rounding, division,
 * multiplication and percentages, and the refusal of division by zero. Formatting is checked
 * against patterns and against the units-or-cents text. Typed numbers are read up to the first
 * character that ends them, and a line edit set up by UseAsMoneyBox drops a typed comma. Because
 * that last test builds a widget, the file uses QTEST_MAIN rather than the GUI-less main.
 */
#include "formkit/moneybox.h"
#include "values/currency.h"
#include "values/mMain.h"

#include <QLineEdit>
#include <QTest>

#include <stdexcept>

// Registers Rounding so QTest::addColumn and QFETCH can carry it in roundingModes.
Q_DECLARE_METATYPE(Rounding)

class TestCurrency : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void arithmeticIsExact();
    void roundingModes_data();
    void roundingModes();
    void divisionByZeroIsRefused();
    void format_data();
    void format();
    void unitsOrCents_data();
    void unitsOrCents();
    void leadingNumber_data();
    void leadingNumber();
    void moneyBoxRefusesComma();
};

void TestCurrency::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("ticks");
    // Each row's ticks are the amount times 10000: "12.5" is 125000 and "-0.0001" is -1.
    QTest::newRow("whole") << "12" << true << qint64(120000);
    QTest::newRow("decimals") << " 12.5 " << true << qint64(125000);
    QTest::newRow("negative") << "-0.0001" << true << qint64(-1);
    QTest::newRow("grouped") << "1,234.56" << true << qint64(12345600);
    // 0.00005 is half a tick and goes to the even 0; 0.00015 is 1.5 ticks and goes to 2.
    QTest::newRow("fifth decimal half to even down") << "0.00005" << true << qint64(0);
    QTest::newRow("fifth decimal half to even up") << "0.00015" << true << qint64(2);
    QTest::newRow("leading dot") << ".5" << true << qint64(5000);
    QTest::newRow("letters") << "12a" << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("sign only") << "-" << false << qint64(0);
    QTest::newRow("two dots") << "1.2.3" << false << qint64(0);
    // 18 digits times 10000 exceed the range of qint64, so the parse fails, while leading zeros
    // add no value and "0000000000000000050.5" still parses.
    QTest::newRow("too large") << "123456789012345678" << false << qint64(0);
    QTest::newRow("leading zeros take no place") << "0000000000000000050.5" << true << qint64(505000);
    QTest::newRow("too large after leading zeros") << "000123456789012345678" << false << qint64(0);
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
    const Rounding even = Rounding::HalfEven;
    // 2.5 percent of 200 is 5; 10 / 3 keeps four places, 33333 ticks; 1 / 8 is 0.125, 1250 ticks.
    QCOMPARE(Currency::fromWhole(200).percent(*Currency::parse(QStringLiteral("2.5")), even), Currency::fromWhole(5));
    QCOMPARE(Currency::fromWhole(10).dividedBy(3, even).ticks(), qint64(33333));
    QCOMPARE((*Currency::parse(QStringLiteral("1.5"))).times(Currency::fromWhole(3), even),
             *Currency::parse(QStringLiteral("4.5")));
    QCOMPARE(Currency::fromWhole(1).ratio(Currency::fromWhole(8), even).ticks(), qint64(1250));
    QVERIFY(Currency::fromWhole(-1) < Currency());
}

void TestCurrency::roundingModes_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<Rounding>("rounding");
    QTest::addColumn<QString>("expected");
    const Rounding even = Rounding::HalfEven, up = Rounding::HalfUp, away = Rounding::HalfAwayFromZero;
    QTest::newRow("2.5 even") << "2.5" << 0 << even << "2";
    QTest::newRow("3.5 even") << "3.5" << 0 << even << "4";
    QTest::newRow("-2.5 even") << "-2.5" << 0 << even << "-2";
    QTest::newRow("2.5 up") << "2.5" << 0 << up << "3";
    QTest::newRow("-2.5 up") << "-2.5" << 0 << up << "-2";
    QTest::newRow("-0.5 up") << "-0.5" << 0 << up << "0";
    QTest::newRow("2.5 away") << "2.5" << 0 << away << "3";
    QTest::newRow("-2.5 away") << "-2.5" << 0 << away << "-3";
    QTest::newRow("-0.5 away") << "-0.5" << 0 << away << "-1";
    QTest::newRow("list price 55.50 away") << "55.5" << 0 << away << "56";
    QTest::newRow("list price 54.50 away") << "54.5" << 0 << away << "55";
    // 1.005 to cents is half a cent: even rounds to 1.00 and up to 1.01, while 1.015 rounds even
    // to 1.02.
    QTest::newRow("1.005 to cents even") << "1.005" << 2 << even << "1";
    QTest::newRow("1.015 to cents even") << "1.015" << 2 << even << "1.02";
    QTest::newRow("1.005 to cents up") << "1.005" << 2 << up << "1.01";
    // Amounts one tick off the half round to the nearest whole in every mode.
    for (const auto &[name, mode] : {std::pair{"even", even}, std::pair{"up", up}, std::pair{"away", away}}) {
        QTest::addRow("above half %s", name) << "-2.5001" << 0 << mode << "-3";
        QTest::addRow("below half %s", name) << "2.4999" << 0 << mode << "2";
    }
}

void TestCurrency::roundingModes()
{
    QFETCH(QString, amount);
    QFETCH(int, decimals);
    QFETCH(Rounding, rounding);
    QFETCH(QString, expected);
    const Currency value = *Currency::parse(amount);
    QCOMPARE(value.rounded(decimals, rounding), *Currency::parse(expected));
    // Only rounding to whole units is checked further, against toWholeRounded.
    if (decimals > 0)
        return;
    // Division, multiplication and percentages round by the same rule: one tick too fine each.
    QCOMPARE(value.dividedBy(Currency::Scale, rounding).ticks(), value.toWholeRounded(rounding));
    QCOMPARE(value.times(Currency::fromTicks(1), rounding).ticks(), value.toWholeRounded(rounding));
    QCOMPARE(value.percent(Currency::fromTicks(100), rounding).ticks(), value.toWholeRounded(rounding));
}

void TestCurrency::divisionByZeroIsRefused()
{
    const Currency ten = Currency::fromWhole(10);
    // Each division by zero, of a Currency or by the plain DivideRounded, is expected to throw
    // std::domain_error whatever the rounding mode.
    QVERIFY_THROWS_EXCEPTION(std::domain_error, ten.dividedBy(0, Rounding::HalfEven));
    QVERIFY_THROWS_EXCEPTION(std::domain_error, ten.ratio(Currency(), Rounding::HalfUp));
    QVERIFY_THROWS_EXCEPTION(std::domain_error, DivideRounded(1, 0, Rounding::HalfAwayFromZero));
}

void TestCurrency::format_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    // The pattern sets the decimals: 1234567.5 shown without decimals becomes 1,234,568.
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

void TestCurrency::unitsOrCents_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("expected");
    // Whole amounts show no decimals and others two; 37.004 and 37.996 round to 37.00 and 38.00
    // and so show as whole units, while 0.016 shows as 0.02.
    QTest::newRow("whole") << "1234" << "1,234";
    QTest::newRow("cents") << "37.2" << "37.20";
    QTest::newRow("negative cents") << "-1234.05" << "-1,234.05";
    QTest::newRow("whole to the cent") << "37.004" << "37";
    QTest::newRow("rounds up to a whole unit") << "37.996" << "38";
    QTest::newRow("below a cent rounds to cents") << "0.016" << "0.02";
}

void TestCurrency::unitsOrCents()
{
    QFETCH(QString, amount);
    QFETCH(QString, expected);
    QCOMPARE(Currency::parse(amount)->unitsOrCentsText(), expected);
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
    // A comma neither acts as a point nor groups digits: the number stops at it, so "1,500" reads
    // as 1.
    QTest::newRow("comma is not a point") << "2,5" << "2";
    QTest::newRow("comma is no grouping") << "1,500" << "1";
    QTest::newRow("blanks around") << " 12.5 " << "12.5";
    QTest::newRow("leading dot") << ".5" << ".5";
}

void TestCurrency::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(QString, number);
    QCOMPARE(LeadingNumberText(text), number);
    // Text with no leading number is read as a zero Currency.
    QCOMPARE(Currency::fromTyped(text), number.isEmpty() ? Currency() : *Currency::parse(number));
}

void TestCurrency::moneyBoxRefusesComma()
{
    QLineEdit box;
    UseAsMoneyBox(&box);
    // The box drops the typed comma, so "1,500.5" reads as 1500.5 rather than stopping at 1 as
    // LeadingNumberText would.
    QTest::keyClicks(&box, QStringLiteral("1,500.5"));
    QCOMPARE(box.text(), QStringLiteral("1500.5"));
    QCOMPARE(Currency::fromTyped(box.text()), *Currency::parse(QStringLiteral("1500.5")));
}


QTEST_MAIN(TestCurrency)
#include "tst_currency.moc"
