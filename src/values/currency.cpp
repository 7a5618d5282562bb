/*
 * Exact money arithmetic on ten-thousandth ticks, with the text parsing and formatting around it.
 * Every multiply, divide and rounding goes through DivideRounded on 128-bit intermediates, so a
 * product of two tick counts fits before it is reduced. Text comes in three ways: parse takes
 * strictly checked decimals, fromTyped takes LeadingNumberText, and NumberAtStartMoney takes
 * NumberAtStartText. All three end in parseDecimal, which rounds half to even at four decimals.
 * Output starts from toPlainString, which rounds first. format, the money texts and
 * RegionalMoneyText then add grouping, locale separators and mMain::CurrencySymbol.
 */
#include "values/currency.h"

#include "values/mMain.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <stdexcept>

qint64 DivideRounded(__int128 numerator, __int128 denominator, Rounding rounding)
{
    if (denominator == 0)
        throw std::domain_error("Division by zero");
    // A positive denominator lets the correction below treat both signs alike: 7 / -2 becomes -7 /
    // 2.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    __int128 quotient = numerator / denominator;
    __int128 remainder = numerator % denominator;
    // C++ division truncates toward zero, so this floors instead. For -7 / 2, quotient -3 with
    // remainder -1 becomes -4 with remainder 1, i.e. -3.5.
    if (remainder < 0) {
        quotient -= 1;
        remainder += denominator;
    }
    // quotient <= exact value < quotient + 1; only a half (twice == denominator) needs the rule.
    const __int128 twice = remainder * 2;
    bool up = twice > denominator;
    if (twice == denominator) {
        // For -3.5 (quotient -4, twice == 2): HalfEven keeps -4 because it is even, HalfUp gives
        // -3, and HalfAwayFromZero keeps -4.
        switch (rounding) {
        case Rounding::HalfEven:
            up = quotient % 2 != 0;
            break;
        case Rounding::HalfUp:
            up = true;
            break;
        case Rounding::HalfAwayFromZero:
            // At a half the value is quotient + 0.5. A quotient of 0 or more means a positive
            // value, which goes up; a negative quotient stays, which moves away from zero.
            up = quotient >= 0;
            break;
        }
    }
    return static_cast<qint64>(up ? quotient + 1 : quotient);
}

qint64 RoundHalfEven(double value)
{
    return static_cast<qint64>(std::nearbyint(value));  // default rounding mode: halves to even
}

QString LeadingNumberText(const QString &text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    QString out;
    // A "+" is consumed but not copied, so "+5" gives "5".
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        if (text[i] == u'-')
            out += u'-';
        ++i;
    }
    bool anyDigit = false;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        out += text[i++];
        anyDigit = true;
    }
    // A "." with no digits after it is dropped: "5." gives "5", and "." alone has no digit and
    // gives the empty text.
    if (i < n && text[i] == u'.') {
        QString decimals;
        ++i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9')
            decimals += text[i++];
        if (!decimals.isEmpty()) {
            out += u'.' + decimals;
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return {};
    return out;
}

double LeadingNumber(const QString &text)
{
    const QString number = LeadingNumberText(text);
    return number.isEmpty() ? 0.0 : number.toDouble();
}

QString NumberAtStartText(const QString &input)
{
    QString text = input;
    // Blanks and tabs are removed everywhere first, so "1 2" reads as 12 and "- 3" as -3.
    text.remove(u' ');
    text.remove(u'\t');
    const QString mantissa = LeadingNumberText(text);
    if (mantissa.isEmpty())
        return {};
    // LeadingNumberText drops a "+" sign, so find where the mantissa ended in the text itself.
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    auto skipDigits = [&] {
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
            ++i;
    };
    skipDigits();
    if (i < text.size() && text[i] == u'.') {
        ++i;
        skipDigits();
    }
    int exponent = 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        bool negative = false;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            negative = text[j++] == u'-';
        qsizetype digits = 0;
        while (j + digits < text.size() && text[j + digits] >= u'0' && text[j + digits] <= u'9')
            ++digits;
        // An "e" without digits after it is no exponent, and the mantissa is returned as it is.
        if (digits > 0) {
            // Beyond 400 places nothing fits any type the callers use.
            exponent = static_cast<int>(std::min<qint64>(text.mid(j, digits).left(4).toLongLong(), 400));
            if (negative)
                exponent = -exponent;
        }
    }
    if (exponent == 0)
        return mantissa;
    // Move the decimal point of the digits by the exponent.
    QString sign;
    QString digits = mantissa;
    if (digits.startsWith(u'-')) {
        sign = QStringLiteral("-");
        digits.remove(0, 1);
    }
    qsizetype point = digits.indexOf(u'.');
    if (point < 0)
        point = digits.size();
    else
        digits.remove(point, 1);
    // For "12e-3", the digits are "12" and the point moves from 2 to -1. Two zeros are prepended
    // to give "0012", and the result is "0.012". For "1.5e2", the point moves from 1 to 3, a zero
    // is appended, and the result is "150".
    point += exponent;
    if (point <= 0) {
        digits.prepend(QString(-point, u'0'));
        point = 0;
    } else if (point > digits.size()) {
        digits.append(QString(point - digits.size(), u'0'));
    }
    QString whole = digits.left(point);
    const QString fraction = digits.mid(point);
    // Zeros left in front by the shift are trimmed: "0.5e1" gives digits "05", then "5".
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    return sign + whole + (fraction.isEmpty() ? QString() : u'.' + fraction);
}

double NumberAtStart(const QString &text)
{
    const QString number = NumberAtStartText(text);
    return number.isEmpty() ? 0.0 : number.toDouble();
}

namespace {

// Parses sign, digits and decimals already checked to be well formed.
std::optional<Currency> parseDecimal(QString text)
{
    bool negative = false;
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        negative = text.startsWith(u'-');
        text.remove(0, 1);
    }
    const qsizetype dot = text.indexOf(u'.');
    static const QRegularExpression leadingZeros(QStringLiteral("^0+"));
    const QString whole = (dot < 0 ? text : text.left(dot)).remove(leadingZeros);  // "0050" is 50
    const QString decimals = dot < 0 ? QString() : text.mid(dot + 1);
    if (whole.size() > 14)
        return std::nullopt;  // beyond what 64 bits of ten-thousandths hold
    __int128 numerator = whole.isEmpty() ? 0 : whole.toLongLong();
    __int128 denominator = 1;
    for (QChar c : decimals) {
        if (denominator > static_cast<__int128>(1) << 100)
            break;  // digits that far out cannot change the rounded value's half test
        numerator = numerator * 10 + (c.unicode() - u'0');
        denominator *= 10;
    }
    // "2.00005": numerator 200005, denominator 100000. Times 10000 that is 20000.5 ticks, a half,
    // and HalfEven keeps 20000, i.e. 2.0000.
    const qint64 ticks = DivideRounded(numerator * Currency::Scale, denominator, Rounding::HalfEven);
    // The sign is applied after rounding, so "-2.00005" gives exactly -2.0000 as well.
    return Currency::fromTicks(negative ? -ticks : ticks);
}

}  // namespace

std::optional<Currency> Currency::parse(const QString &input)
{
    QString text = input.trimmed();
    // Every comma is removed, not only those between digit groups: "1,,2" reads as 12.
    text.remove(u',');
    if (text.isEmpty())
        return std::nullopt;
    int i = 0;
    if (text[0] == u'-' || text[0] == u'+')
        ++i;
    bool digits = false, dot = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9')
            digits = true;
        else if (c == u'.' && !dot)
            dot = true;
        else
            return std::nullopt;
    }
    // A sign or "." alone has no digit and gives no value.
    if (!digits)
        return std::nullopt;
    return parseDecimal(text);
}

Currency Currency::fromTyped(const QString &text)
{
    const QString number = LeadingNumberText(text);
    if (number.isEmpty())
        return {};
    // A number beyond 14 whole digits makes parseDecimal give none, which reads as 0 here.
    return parseDecimal(number).value_or(Currency());
}

Currency NumberAtStartMoney(const QString &text)
{
    const QString number = NumberAtStartText(text);
    if (number.isEmpty())
        return {};
    return parseDecimal(number).value_or(Currency());
}

Currency Currency::times(Currency factor, Rounding rounding) const
{
    // 1.5 × 2: 15000 × 20000 = 300,000,000, divided by 10000 gives 30000 ticks, i.e. 3.
    return fromTicks(DivideRounded(static_cast<__int128>(m_ticks) * factor.m_ticks, Scale, rounding));
}

Currency Currency::percent(Currency percent, Rounding rounding) const
{
    // 200 at 12.5 percent: 2,000,000 × 125,000 divided by 1,000,000 gives 250,000 ticks, i.e. 25.
    return fromTicks(DivideRounded(static_cast<__int128>(m_ticks) * percent.m_ticks, Scale * 100, rounding));
}

Currency Currency::dividedBy(qint64 n, Rounding rounding) const
{
    return fromTicks(DivideRounded(m_ticks, n, rounding));
}

Currency Currency::ratio(Currency other, Rounding rounding) const
{
    // 3 / 2: 30000 × 10000 / 20000 = 15000 ticks, i.e. 1.5.
    return fromTicks(DivideRounded(static_cast<__int128>(m_ticks) * Scale, other.m_ticks, rounding));
}

Currency Currency::rounded(int decimals, Rounding rounding) const
{
    decimals = std::clamp(decimals, 0, 4);
    qint64 step = 1;
    // With two decimals the step is 100 ticks. 12.345 is 123450 ticks, which is 1234.5 steps;
    // HalfEven keeps 1234, giving 12.34.
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    return fromTicks(DivideRounded(m_ticks, step, rounding) * step);
}

qint64 Currency::toWholeRounded(Rounding rounding) const
{
    return DivideRounded(m_ticks, Scale, rounding);
}

QString Currency::toPlainString(int decimals) const
{
    decimals = std::clamp(decimals, 0, 4);
    const Currency r = rounded(decimals, Rounding::HalfEven);
    // The sign is taken after rounding, so -0.0004 at two decimals rounds to 0 and prints "0.00"
    // with no minus.
    const qint64 absTicks = r.m_ticks < 0 ? -r.m_ticks : r.m_ticks;
    QString text = QString::number(absTicks / Scale);
    if (decimals > 0) {
        // The tick remainder is padded to four digits before it is shortened: 5 ticks become
        // "0005", and at two decimals "00".
        const QString fraction = QStringLiteral("%1").arg(absTicks % Scale, 4, 10, QLatin1Char('0'));
        text += u'.' + fraction.left(decimals);
    }
    return r.m_ticks < 0 ? u'-' + text : text;
}

QString Currency::toShortString() const
{
    QString text = toPlainString(4);
    // "3.0000" loses its zeros and then its point, giving "3".
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString Currency::format(const QString &pattern) const
{
    const qsizetype dot = pattern.indexOf(u'.');
    int decimals = 0;
    if (dot >= 0) {
        // Each "0" or "#" right after the point counts as a decimal: "#,##0.0000" gives 4.
        for (qsizetype i = dot + 1; i < pattern.size() && (pattern[i] == u'0' || pattern[i] == u'#'); ++i)
            ++decimals;
    }
    // Only a comma before the point asks for grouping.
    const bool grouping = pattern.left(dot < 0 ? pattern.size() : dot).contains(u',');
    QString plain = toPlainString(decimals);
    const bool negative = plain.startsWith(u'-');
    if (negative)
        plain.remove(0, 1);
    const QLocale locale;
    qsizetype point = plain.indexOf(u'.');
    QString whole = point < 0 ? plain : plain.left(point);
    QString fraction = point < 0 ? QString() : plain.mid(point + 1);
    if (grouping) {
        // Separators go in from the right every three digits: "1234567" gets one at 4, then at 1,
        // giving "1,234,567".
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, locale.groupSeparator());
    }
    QString text = whole;
    if (decimals > 0)
        text += locale.decimalPoint() + fraction;
    return negative ? u'-' + text : text;
}

QString Currency::unitsOrCentsText() const
{
    // The cent test uses the value rounded to two decimals, so 1250.004 shows as "1,250" and 37.2
    // as "37.20".
    const bool whole = rounded(2, Rounding::HalfEven).m_ticks % Scale == 0;
    return format(whole ? QStringLiteral("###,##0") : QStringLiteral("###,##0.00"));
}

QString Currency::toMoneyText() const
{
    const QString amount = format(QStringLiteral("###,##0.00"));
    // The minus goes in front of the symbol: "-" + symbol + "5.00".
    if (amount.startsWith(u'-'))
        return u'-' + mMain::CurrencySymbol + amount.mid(1);
    return mMain::CurrencySymbol + amount;
}

QString WholeMoneyText(Currency amount)
{
    return mMain::CurrencySymbol + amount.format(QStringLiteral("###,##0"));
}

QString ChargedMoneyText(Currency amount)
{
    return mMain::CurrencySymbol + amount.unitsOrCentsText();
}

QString RegionalMoneyText(Currency amount)
{
    const QLocale locale;
    const Currency size = amount < Currency() ? -amount : amount;
    // The figures are laid out exactly, then put where the locale puts the figures of zero.
    QString figures = size.format(QStringLiteral("###,##0.00"));
    // The group commas go through a placeholder first, so a locale whose decimal point is "," and
    // whose group separator is "." does not get its swaps mixed up.
    figures.replace(u',', u'\x1f').replace(u'.', locale.decimalPoint()).replace(QChar(u'\x1f'), locale.groupSeparator());
    const QString zero = locale.toString(0.0, 'f', 2);
    QString text = locale.toCurrencyString(0.0, QString(), 2);
    const qsizetype at = text.indexOf(zero);
    // The figures replace the locale's formatted zero inside its currency text, so the symbol
    // keeps the locale's place. When zero is not found, the figures stand alone with no symbol.
    text = at < 0 ? figures : text.replace(at, zero.size(), figures);
    // The locale's negative sign goes in front of the whole text, symbol included.
    return amount < Currency() ? locale.negativeSign() + text : text;
}
