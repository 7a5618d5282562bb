/*
 * Text helpers for names, search keys and display. Name casing walks the text by code points, so a
 * surrogate pair is cased as one character, and Soundex builds the player search keys. The date,
 * time and picker formats read DayMonthShort, DayMonthOrder and Clock24Hour, which must be loaded
 * first.
 */
#include "values/texthelpers.h"

#include "values/mMain.h"

#include <QStringList>

namespace {

// The character (a whole code point) at index i, and how many UTF-16 units it takes.
char32_t codePointAt(const QString &text, qsizetype i, int *units)
{
    const QChar c = text.at(i);
    // A high surrogate at the end, or before anything but a low surrogate, is taken as one unit on
    // its own.
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    }
    *units = 1;
    return c.unicode();
}

// Single-character case mappings keep the text's length (a full mapping would turn "ß" into "SS").
// A lone surrogate maps to itself and is appended as it was.
void appendCased(QString &out, char32_t c, bool upper)
{
    const char32_t mapped = upper ? QChar::toUpper(c) : QChar::toLower(c);
    // A mapping beyond the basic plane takes two UTF-16 units, so it is written as a pair.
    if (QChar::requiresSurrogates(mapped)) {
        out += QChar(QChar::highSurrogate(mapped));
        out += QChar(QChar::lowSurrogate(mapped));
    } else {
        out += QChar(char16_t(mapped));
    }
}

QString upperFirstCharacter(const QString &word)
{
    // The word must not be empty, as at(0) is read; the SkipEmptyParts in ProperCaseName ensures
    // that.
    int units = 0;
    const char32_t first = codePointAt(word, 0, &units);
    QString out;
    appendCased(out, first, true);
    return out + word.mid(units);
}

// Only whitespace and NUL open a word, so "o'neil" gives "O'neil".
bool startsWord(char32_t previous)
{
    switch (previous) {
    case U'\0': case U'\t': case U'\n': case U'\v': case U'\f': case U'\r': case U' ':
        return true;
    default:
        return false;
    }
}

bool isCapitalAToZ(QChar c) { return c >= u'A' && c <= u'Z'; }

}  // namespace

QString ProperCaseName(const QString &text)
{
    static const QStringList particles = {QStringLiteral("DA"), QStringLiteral("DE"),
                                          QStringLiteral("VAN"), QStringLiteral("VON"),
                                          QStringLiteral("DER"), QStringLiteral("DEN")};
    // The text is lower-cased first, then split on spaces with empty parts dropped, so runs of
    // spaces collapse and edge spaces vanish: "JAN  VAN DER berg" gives "Jan van der Berg".
    QStringList words = text.toLower().split(u' ', Qt::SkipEmptyParts);
    for (QString &word : words) {
        if (!particles.contains(word.toUpper()))
            word = upperFirstCharacter(word);
    }
    return words.join(u' ');
}

QString ProperCaseKeepCapitals(const QString &text)
{
    QString result;
    result.reserve(text.size());
    bool wordStart = true;
    for (qsizetype i = 0; i < text.size();) {
        int units = 0;
        const char32_t c = codePointAt(text, i, &units);
        // Only plain A to Z capitals are kept as typed, so "mcDONALD smith" gives "McDONALD
        // Smith", while an accented capital inside a word is lowered.
        if (units == 1 && isCapitalAToZ(text.at(i))) {
            result += text.at(i);
        } else {
            appendCased(result, c, wordStart);
        }
        wordStart = startsWord(c);
        i += units;
    }
    return result;
}

QString Soundex(const QString &text)
{
    static constexpr char digits[] = "01230120022455012623010202";
    const QString upper = text.toUpper();
    if (upper.isEmpty())
        return QStringLiteral("");  // empty, not null: stored as a key, never as a missing value
    const auto digitOf = [](QChar c) -> char {
        return isCapitalAToZ(c) ? digits[c.unicode() - u'A'] : '\0';
    };
    int units = 0;
    // The first character is kept upper-cased, a whole surrogate pair included, whether or not it
    // is a letter A to Z.
    codePointAt(upper, 0, &units);
    QString code = upper.left(units);
    // Seeded with the first letter's digit, so a following letter with the same digit is not
    // written again.
    char previous = digitOf(upper.at(0));  // '\0': none
    int written = 0;
    // At most three digits follow and there is no padding, so a short name gives fewer than four
    // characters.
    for (qsizetype i = units; i < upper.size() && written < 3; ++i) {
        const char digit = digitOf(upper.at(i));
        if (digit == '\0')
            continue;
        // A '0' is never written but still resets previous, so the same digit after it is written
        // again; characters outside A to Z leave previous unchanged.
        if (digit != '0' && digit != previous) {
            code += QLatin1Char(digit);
            ++written;
        }
        previous = digit;
    }
    return code;
}

QString PlayerSearchKey(const QString &first, const QString &last)
{
    // Spaces are removed inside each name before coding, and the two codes are joined.
    return Soundex(QString(first).remove(u' ')) + Soundex(QString(last).remove(u' '));
}

QString FormatLongDate(const QDate &date)
{
    static const char *const weekdays[] = {"Mon", "Tue", "Wed", "Thr", "Fri", "Sat", "Sun"};
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // An invalid date gives the empty text. The day is not padded; the year is padded to four
    // digits.
    if (!date.isValid())
        return {};
    return QStringLiteral("%1, %2 %3 %4")
        .arg(QLatin1String(weekdays[date.dayOfWeek() - 1]))
        .arg(date.day())
        .arg(QLatin1String(months[date.month() - 1]))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString FormatShortDate(const QDate &date, bool fullYear)
{
    if (!date.isValid())
        return {};
    // Month comes first only for exactly "m/d"; any other setting, the empty one included, puts
    // the day first.
    const bool monthFirst = mMain::DayMonthShort == QLatin1String("m/d");
    const QString year = fullYear ? QString::number(date.year())
                                  : QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1/%2/%3")
        .arg(monthFirst ? date.month() : date.day())
        .arg(monthFirst ? date.day() : date.month())
        .arg(year);
}

QString FormatTime(const QTime &time)
{
    if (!time.isValid())
        return {};
    const QString minutes = QStringLiteral("%1").arg(time.minute(), 2, 10, QLatin1Char('0'));
    if (mMain::Clock24Hour)
        return QStringLiteral("%1:%2").arg(time.hour(), 2, 10, QLatin1Char('0')).arg(minutes);
    // Hour 0 gives 12 AM, hour 12 gives 12 PM and hour 13 gives 1 PM; the hour is not padded in
    // 12-hour form.
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(hour12)
        .arg(minutes)
        .arg(time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString DatePickerFormat()
{
    return mMain::DayMonthOrder == QLatin1String("mm/dd") ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("dd/MM/yyyy");
}

QString TimePickerFormat()
{
    return mMain::Clock24Hour ? QStringLiteral("HH:mm") : QStringLiteral("hh:mm AP");
}

Currency RoundUpToFive(Currency amount)
{
    // Rounds towards positive infinity for every amount, fractional and negative ones included
    // (12.5 gives 15, -13 gives -10), so a fee total never rounds to less than it is.
    constexpr qint64 step = 5 * Currency::Scale;
    const qint64 ticks = amount.ticks();
    qint64 multiples = ticks / step;  // truncates towards zero: already up for negative amounts
    // Only a positive amount that is off a multiple has a positive remainder: 12.5 is two steps
    // and a remainder, so three steps, giving 15.
    if (ticks % step > 0)
        ++multiples;
    return Currency::fromTicks(multiples * step);
}

QString OrdinalSuffix(qint64 place)
{
    // The teens, 11 to 13 included, take "th" before the last digit is looked at: 11 gives "th",
    // 21 gives "st".
    if (place >= 10 && place <= 19)
        return QStringLiteral("th");
    switch (place % 10) {
    case 1: return QStringLiteral("st");
    case 2: return QStringLiteral("nd");
    case 3: return QStringLiteral("rd");
    default: return QStringLiteral("th");
    }
}

ListedMessage &ListedMessage::add(const QString &heading, const QStringList &items, qsizetype shown)
{
    if (items.isEmpty())
        return *this;
    // The text lists only the first shown items, each section behind a blank line. With 5 items
    // and shown 3, it adds three items and "... and 2 more". An empty list adds nothing to either
    // text.
    text += QStringLiteral("\n\n") + heading + u'\n' + items.mid(0, shown).join(u'\n');
    if (items.size() > shown)
        text += QStringLiteral("\n... and %1 more").arg(items.size() - shown);
    // The details keep every item, with a blank line only between sections.
    if (!details.isEmpty())
        details += QStringLiteral("\n\n");
    details += heading + u'\n' + items.join(u'\n');
    return *this;
}
