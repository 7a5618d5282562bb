#pragma once
// Small helpers that shape names, dates, times and money for the screens and printed slips.

#include "values/currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

// Trimmed, lower case with each word's first letter capitalised, words joined by single blanks.
// Only the blank separates words; the particles "da", "de", "van", "von", "der" and "den" stay
// lower case wherever they stand.
QString ProperCaseName(const QString &text);

// Proper case (a word begins after a blank or a control character NUL, TAB, LF, VT, FF, CR), but
// every capital A to Z the user typed is kept: "mcDONALD" gives "McDONALD". Same length as text.
QString ProperCaseKeepCapitals(const QString &text);

// The search key of a name: its first character and up to three digits, not padded.
QString Soundex(const QString &text);

// The register's search key of a player's name: the Soundex codes of the first and of the last
// name, each without its blanks.
QString PlayerSearchKey(const QString &first, const QString &last);

// The date line of the slips, in fixed English words: "Thr, 2 Jan 2025".
QString FormatLongDate(const QDate &date);

// A date in the workstation's order of day and month (mMain::DayMonthShort), without leading
// zeros, and the year in full or in two digits: "7/3/2025", "3/7/25".
QString FormatShortDate(const QDate &date, bool fullYear = true);

// A time of day as the screens and slips show it: "21:30" or "9:30 PM" by mMain::Clock24Hour.
QString FormatTime(const QTime &time);

// The display formats of the date and time pickers: day and month in the workstation's order
// (mMain::DayMonthOrder) with the year in full; the time by mMain::Clock24Hour.
QString DatePickerFormat();
QString TimePickerFormat();

// "st", "nd", "rd" or "th" after a place number by its last digit; 10 to 19 take "th" (111 is "111st").
QString OrdinalSuffix(qint64 place);

// The smallest multiple of 5 that is not below the amount.
Currency RoundUpToFive(Currency amount);


// A closing message that lists lines under headings. Each section adds to the text an empty line,
// the heading, then the first `shown` items, one a line, and a count of the rest; to the details the
// heading and every item, for the message box's details area, where the whole list can be read. A
// section without items adds nothing.
struct ListedMessage {
    QString text;
    QString details;

    ListedMessage &add(const QString &heading, const QStringList &items, qsizetype shown = 30);
};
