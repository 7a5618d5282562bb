#pragma once
// The figures of the clock window: title, players and entries, prize pool and average stack from
// the counts and money settings, and the ladder of paid places split by the prize-pool template.

#include "shared/prizepooltemplate.h"
#include "values/currency.h"
#include "values/texthelpers.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace pendax {

// What UpdateCounters shows, from TournamentSettings and CurrencySymbol.
struct CounterTexts {
    QString title;
    QString players;  // players "/" entries, each "##,###": 0 shows no digits
    QString prize;    // the pool after the currency symbol, whole units
    QString stack;    // the average stack, whole chips
    int playersShown = 0;
    int entriesShown = 0;
    // The pool as shown: guarantee applied, rounded to whole units; none when it is too large to
    // show (the figure says so instead).
    std::optional<Currency> poolShown;
};
CounterTexts ComputeCounters();

// A count as "##,###": digit groups, nothing for 0.
QString GroupedOrBlank(qint64 value);

// The ladder of paid places. Place 1 stays on top; with 9 places or more the lines after it run
// as a ticker, each rebuild starting three places further on.
class PrizeLadder {
public:
    // Rebuilds both columns for the shown entries and pool; without entries, or without a pool
    // that can be shown, both are empty.
    void rebuild(int entries, std::optional<Currency> pool, const QList<Currency> &percentages, int rounding,
                 const QString &currencySymbol);
    const QString &places() const { return m_places; }
    const QString &amounts() const { return m_amounts; }

    // The whole amount of a place: percent of the pool, half up, then to a multiple of rounding.
    static qint64 PlaceAmount(Currency percent, Currency pool, int rounding);

private:
    int m_startPlace = 0;
    QString m_places;
    QString m_amounts;
};

// The clock's reading of prize-pool.csv (the manager's folder first, then the clock's own). A fault
// of the template is shown once for each change of the file, not at every rebuild, and its box
// opens after the tick that read it.
class ClockPrizeTemplate {
public:
    QList<Currency> loadPrizePercentages(int entries);

private:
    QString m_reportedFile;  // path, time and size of the file whose fault was shown
};

}  // namespace pendax
