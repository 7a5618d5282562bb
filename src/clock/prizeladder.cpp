/*
 * Works out the clock window's figures and its prize ladder. ComputeCounters adds the variances to
 * the counts, sums the pool and the chips in 128 bits, and only then rounds them to whole units,
 * so a large product never overflows along the way. PrizeLadder::rebuild turns the place
 * percentages into two newline-separated columns, merges runs of equal amounts into ranges, and
 * keeps m_startPlace from one call to the next so a long ladder moves on each time.
 * ClockPrizeTemplate reads the template and remembers which faulty file it has already reported.
 */
#include "clock/prizeladder.h"

#include "clock/clockstartup.h"
#include "clock/mClock.h"
#include "values/mMain.h"

#include <QFileInfo>
#include <QLocale>

#include <limits>

namespace pendax {

namespace {

const QString TooLargeToShow = QStringLiteral("Too large to show");

// Money and chips times a count in 128 bits: a 12-digit amount times 32,767 entries is beyond 64.
__int128 wideTimes(Currency amount, int count)
{
    return static_cast<__int128>(amount.ticks()) * count;
}

// ticks / divisor in whole units, rounded half to even; none when beyond what money holds.
std::optional<Currency> wholeUnits(__int128 ticks, qint64 divisor)
{
    // largest is the most whole units money can hold; beyond largest × denominator the result
    // would not fit, so the answer is none.
    constexpr __int128 largest = std::numeric_limits<qint64>::max() / Currency::Scale;
    const __int128 denominator = static_cast<__int128>(divisor) * Currency::Scale;
    if (ticks > largest * denominator || ticks < -largest * denominator)
        return std::nullopt;
    return Currency::fromWhole(DivideRounded(ticks, denominator, Rounding::HalfEven));
}

QString grouped(const std::optional<Currency> &whole, const QString &prefix = QString())
{
    return whole ? prefix + whole->format(QStringLiteral("###,##0")) : TooLargeToShow;
}

}  // namespace

QString GroupedOrBlank(qint64 value)
{
    if (value == 0)
        return {};
    return Currency::fromWhole(value).format(QStringLiteral("###,##0"));
}

CounterTexts ComputeCounters()
{
    const auto &t = TournamentSettings;
    CounterTexts texts;
    const int players = t.Players + t.Player_Variance;
    const int entries = t.Entries + t.Entries_Variance;
    const int rebuys = t.Rebuys + t.Rebuy_Variance;
    const int addons = t.Addons + t.Addon_Variance;
    texts.title = t.Title;
    texts.playersShown = players;
    texts.entriesShown = entries;
    texts.players = GroupedOrBlank(players) + u'/' + GroupedOrBlank(entries);

    const __int128 pool = wideTimes(t.Buyin, entries) + wideTimes(t.Rebuy, rebuys) + wideTimes(t.Addon, addons) +
                          t.Prize_Contribution.ticks();
    // The guarantee is a floor: a pool of 8,000 with a guarantee of 10,000 shows 10,000.
    texts.poolShown = wholeUnits(std::max<__int128>(pool, t.Prize_Guarantee.ticks()), 1);
    texts.prize = grouped(texts.poolShown, mMain::CurrencySymbol);

    // Without players the average is the chips total.
    const __int128 chips =
        wideTimes(t.Buyin_Chips, entries) + wideTimes(t.Rebuy_Chips, rebuys) + wideTimes(t.Addon_Chips, addons);
    // The divisor is at least 1, so no players divides by 1 and shows the chips total.
    texts.stack = grouped(wholeUnits(chips, std::max(players, 1)));
    return texts;
}

qint64 PrizeLadder::PlaceAmount(Currency percent, Currency pool, int rounding)
{
    // percent × pool / 100, then to a multiple of the rounding, each step floor(x + 0.5), exactly.
    const __int128 scale = Currency::Scale;
    // percent and pool are both in ticks, which carries Scale twice, hence the division by Scale²
    // × 100. Example: 25.5% of 10,000 is 2,550; with rounding 100 that is 25.5 half up, so 26 ×
    // 100 = 2,600.
    qint64 amount = DivideRounded(static_cast<__int128>(percent.ticks()) * pool.ticks(), scale * scale * 100,
                                  Rounding::HalfUp);
    if (rounding > 0)
        amount = DivideRounded(amount, rounding, Rounding::HalfUp) * rounding;
    return amount;
}

void PrizeLadder::rebuild(int entries, std::optional<Currency> pool, const QList<Currency> &percentages,
                          int rounding, const QString &symbol)
{
    if (entries <= 0 || !pool) {
        m_places.clear();
        m_amounts.clear();
        return;
    }
    const int places = static_cast<int>(percentages.size());
    // The spare slot, index places + 1, stays 0.
    QList<qint64> amount(places + 2, 0);  // 1-based; one spare for the comparison with the next place
    for (int p = 1; p <= places; ++p)
        amount[p] = PlaceAmount(percentages[p - 1], *pool, rounding);
    // A start left out of range, for instance after the template shrank, goes back to place 2.
    if (m_startPlace > places || m_startPlace < 2)
        m_startPlace = 2;
    // Fewer than 9 places always list from place 2, so the whole ladder shows; 9 or more go on
    // from the stored start.
    int k = places < 9 ? 2 : m_startPlace;
    const auto money = [&symbol](qint64 units) { return symbol + GroupedOrBlank(units); };

    m_places = QStringLiteral("1") + OrdinalSuffix(1);
    // Without places there is no first amount to show.
    m_amounts = places == 0 ? QString() : money(amount[1]);
    if (places > 1) {
        m_places += u'\n';
        m_amounts += u'\n';
    }
    // One line for each place after the first, so places − 1 lines; a line that shows a range
    // covers several places.
    for (int line = 1; line < places; ++line) {
        QString place;
        // A run of equal amounts becomes one line: if places 4, 5 and 6 pay the same, the line
        // reads "4-6" and k stops at 6.
        if (k < places && amount[k] == amount[k + 1]) {
            const int first = k;
            while (k < places && amount[k] == amount[k + 1])
                ++k;
            place = QStringLiteral("%1-%2").arg(first).arg(k);
        } else {
            place = QString::number(k) + OrdinalSuffix(k);
        }
        m_places += place + u'\n';
        m_amounts += money(amount[k]) + u'\n';
        // The place on the fourth line becomes the next rebuild's start: with no ranges that is
        // three places on from this start.
        if (line == 4)
            m_startPlace = k;
        ++k;
        if (k > places) {
            // A ladder that does not tick stops at its last place instead of repeating places.
            if (places < 9)
                break;
            // The ticker wraps back to place 2, since place 1 stays fixed on top.
            k = 2;
        }
    }
}

QList<Currency> ClockPrizeTemplate::loadPrizePercentages(int entries)
{
    const QString path = ClockPrizePoolTemplatePath();
    if (path.isEmpty())
        return {};
    const PrizePercentages result = ReadPrizePoolTemplate(path, entries, RangeCells::CsvFields);
    if (result.fault != PrizePoolTemplateFault::None) {
        const QFileInfo file(path);
        // Path, time and size make the signature; a fault is reported only when it differs from
        // the last one reported, so an unchanged faulty file gives a single notice.
        const QString signature = path + u'|' + file.lastModified().toString(Qt::ISODateWithMs) + u'|' +
                                  QString::number(file.size());
        if (signature != m_reportedFile) {
            m_reportedFile = signature;
            ClockNoticeAfterTick(PrizePoolTemplateFaultText(result, path), MsgIcon::Information);
        }
    }
    // The places come back even when there was a fault, as the reader filled them.
    return result.places;
}

}  // namespace pendax
