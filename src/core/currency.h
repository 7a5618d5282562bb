#pragma once
// Exact money: a signed 64-bit count of ten-thousandths. Stored in the database as that count
// (BIGINT), so sums in SQL stay exact. Rounding is always to the nearest, halves to even.

#include <QMetaType>
#include <QString>

#include <compare>
#include <optional>

class Currency {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromTicks(qint64 ticks) { return Currency(ticks); }
    static constexpr Currency fromWhole(qint64 units) { return Currency(units * Scale); }

    // A plain decimal text: blanks around, an optional sign, digits, optionally "." and more
    // digits (beyond four decimals rounded half to even). Group separators "," are accepted.
    // Anything else gives no value.
    static std::optional<Currency> parse(const QString &text);
    // The leading number of a text (see LeadingNumberText), 0 when there is none.
    static Currency fromLeadingNumber(const QString &text);

    constexpr qint64 ticks() const { return m_ticks; }
    constexpr bool isZero() const { return m_ticks == 0; }

    constexpr Currency operator+(Currency o) const { return Currency(m_ticks + o.m_ticks); }
    constexpr Currency operator-(Currency o) const { return Currency(m_ticks - o.m_ticks); }
    constexpr Currency operator-() const { return Currency(-m_ticks); }
    constexpr Currency operator*(qint64 n) const { return Currency(m_ticks * n); }
    Currency &operator+=(Currency o) { m_ticks += o.m_ticks; return *this; }
    Currency &operator-=(Currency o) { m_ticks -= o.m_ticks; return *this; }
    constexpr auto operator<=>(const Currency &) const = default;

    // this × factor, both four-decimal values (a rate 1.5 times 2 gives 3).
    Currency times(Currency factor) const;
    // this × percent / 100.
    Currency percent(Currency percent) const;
    // this / n, rounded half to even at four decimals; n must not be 0.
    Currency dividedBy(qint64 n) const;
    // this / other as a four-decimal ratio; other must not be 0.
    Currency ratio(Currency other) const;
    // Rounded half to even to the given number of decimals (0 to 4).
    Currency rounded(int decimals) const;
    // The whole units, rounded half to even.
    qint64 toWholeRounded() const;

    // Plain text with "." and the given decimals ("12.50"), no grouping, no symbol.
    QString toPlainString(int decimals = 2) const;
    // The shortest plain text that keeps the value ("12.5", "3", "-0.0001").
    QString toShortString() const;
    // A number format as the screens use them: "###,##0", "###,##0.00", "0.00", "#,##0.0000";
    // "," in the pattern asks for grouping, the digits after "." say how many decimals.
    QString format(const QString &pattern) const;
    // The configured currency symbol followed by "###,##0.00".
    QString toMoneyText() const;

private:
    constexpr explicit Currency(qint64 ticks) : m_ticks(ticks) {}
    qint64 m_ticks = 0;
};

Q_DECLARE_METATYPE(Currency)

// Divides rounding to the nearest, halves to even (the rounding of every money figure).
qint64 DivideRoundHalfEven(__int128 numerator, __int128 denominator);
// Rounds a floating value to the nearest whole number, halves to even.
qint64 RoundHalfEven(double value);

// The leading number of a text: leading blanks skipped, an optional sign, digits, "." and
// decimals; the empty text when there is no digit. "2.5x" gives "2.5", " -3" gives "-3".
QString LeadingNumberText(const QString &text);
// The leading number as a floating value (0 when none), for counts and intervals, never money.
double LeadingNumber(const QString &text);

// The number at the start of a text as typed into a grid cell or a settings file: blanks and tabs
// are skipped wherever they stand ("1 2" is 12), then an optional sign, digits, "." and decimals
// and an optional exponent ("1e3"). Answers the plain decimal text with the exponent applied, or
// the empty text when the text does not begin with a number.
QString NumberAtStartText(const QString &text);
// The same as a floating value (0 when none), for counts; money goes through NumberAtStartMoney.
double NumberAtStart(const QString &text);
// The same as money, rounded half to even at four decimals; 0 when none or beyond the money range.
Currency NumberAtStartMoney(const QString &text);
