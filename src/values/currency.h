#pragma once
// Exact money: a signed 64-bit count of ten-thousandths. Stored in the database as that count
// (BIGINT), so sums in SQL stay exact. Every step that can leave a fraction of a ten-thousandth
// (or of the decimals asked for) names its rounding.

#include <QMetaType>
#include <QString>

#include <compare>
#include <optional>

// How a value that falls between two steps is rounded to the nearest; they differ only on halves.
enum class Rounding {
    HalfEven,          // to the even neighbour: receipts and every shown figure (2.5 -> 2, 3.5 -> 4)
    HalfUp,            // floor(x + 0.5), the prize formula (2.5 -> 3, -2.5 -> -2)
    HalfAwayFromZero,  // list prices: a buy-in of 55.50 is charged 56 (-2.5 -> -3)
};

class Currency {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromTicks(qint64 ticks) { return Currency(ticks); }
    static constexpr Currency fromWhole(qint64 units) { return Currency(units * Scale); }

    // A plain decimal text: blanks around, an optional sign, digits, optionally "." and more
    // digits (beyond four decimals rounded half to even). Group separators "," are accepted.
    // Anything else, or more than 14 whole digits after the leading zeros, gives no value. For texts the program wrote; typed money goes through fromTyped.
    static std::optional<Currency> parse(const QString &text);
    // Money as typed into a box, read as the program reads numbers: its leading number (see
    // LeadingNumberText; "." the decimal point), 0 when there is none. "1,500" gives 1, " 12.5 "
    // gives 12.5, "abc" gives 0; money boxes keep "," from being typed (MoneyValidator).
    static Currency fromTyped(const QString &text);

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
    Currency times(Currency factor, Rounding rounding) const;
    // this × percent / 100.
    Currency percent(Currency percent, Rounding rounding) const;
    // this / n at four decimals; n = 0 throws std::domain_error.
    Currency dividedBy(qint64 n, Rounding rounding) const;
    // this / other as a four-decimal ratio; other = 0 throws std::domain_error.
    Currency ratio(Currency other, Rounding rounding) const;
    // Rounded to the given number of decimals (0 to 4).
    Currency rounded(int decimals, Rounding rounding) const;
    // The whole units.
    qint64 toWholeRounded(Rounding rounding) const;

    // Plain text with "." and the given decimals ("12.50"), no grouping, no symbol.
    QString toPlainString(int decimals = 2) const;
    // The shortest plain text that keeps the value ("12.5", "3", "-0.0001").
    QString toShortString() const;
    // A number format as the screens use them: "###,##0", "###,##0.00", "0.00", "#,##0.0000";
    // "," in the pattern asks for grouping, the digits after "." say how many decimals.
    QString format(const QString &pattern) const;
    // "###,##0" where the amount is whole to the cent, else "###,##0.00": "1,250", "37.20".
    QString unitsOrCentsText() const;
    // The configured currency symbol followed by "###,##0.00".
    QString toMoneyText() const;

private:
    constexpr explicit Currency(qint64 ticks) : m_ticks(ticks) {}
    qint64 m_ticks = 0;
};

Q_DECLARE_METATYPE(Currency)

// The amount in the workstation's own currency format: its symbol, decimals and grouping.
QString RegionalMoneyText(Currency amount);
// Money as the slips print it: the configured currency symbol and the whole units with separators
// ("$1,250").
QString WholeMoneyText(Currency amount);
// An amount as it is collected: the whole money text, with the cents where it has any ("$37.20").
QString ChargedMoneyText(Currency amount);

// numerator / denominator rounded to a whole number; a zero denominator throws std::domain_error.
qint64 DivideRounded(__int128 numerator, __int128 denominator, Rounding rounding);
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
