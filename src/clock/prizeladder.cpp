#include "clock/prizeladder.h"

#include "clock/clockstartup.h"
#include "clock/mClock.h"
#include "values/mMain.h"

#include <QFileInfo>
#include <QLocale>

namespace pendax {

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

    Currency pool = t.Buyin * entries + t.Rebuy * rebuys + t.Addon * addons + t.Prize_Contribution;
    if (pool < t.Prize_Guarantee)
        pool = t.Prize_Guarantee;
    texts.poolShown = pool.rounded(0, Rounding::HalfEven);
    texts.prize = mMain::CurrencySymbol + texts.poolShown.format(QStringLiteral("###,##0"));

    const Currency chips = t.Buyin_Chips * entries + t.Rebuy_Chips * rebuys + t.Addon_Chips * addons;
    const qint64 stack = players <= 0 ? chips.toWholeRounded(Rounding::HalfEven)
                                      : DivideRounded(chips.ticks(), static_cast<qint64>(players) * Currency::Scale,
                                                                      Rounding::HalfEven);
    texts.stack = Currency::fromWhole(stack).format(QStringLiteral("###,##0"));
    return texts;
}

qint64 PrizeLadder::PlaceAmount(Currency percent, Currency pool, int rounding)
{
    // percent × pool / 100, then to a multiple of the rounding, each step floor(x + 0.5), exactly.
    const __int128 scale = Currency::Scale;
    qint64 amount = DivideRounded(static_cast<__int128>(percent.ticks()) * pool.ticks(), scale * scale * 100,
                                  Rounding::HalfUp);
    if (rounding > 0)
        amount = DivideRounded(amount, rounding, Rounding::HalfUp) * rounding;
    return amount;
}

void PrizeLadder::rebuild(int entries, Currency pool, const QList<Currency> &percentages, int rounding,
                          const QString &symbol)
{
    const int places = static_cast<int>(percentages.size());
    QList<qint64> amount(places + 2, 0);  // 1-based; one spare for the comparison with the next place
    for (int p = 1; p <= places; ++p)
        amount[p] = PlaceAmount(percentages[p - 1], pool, rounding);
    if (entries <= 0) {
        m_places.clear();
        m_amounts.clear();
        return;
    }
    if (m_startPlace > places || m_startPlace < 2)
        m_startPlace = 2;
    int k = places < 9 ? 2 : m_startPlace;
    const auto money = [&symbol](qint64 units) { return symbol + GroupedOrBlank(units); };

    m_places = QStringLiteral("1") + OrdinalSuffix(1);
    // Without places there is no first amount to show.
    m_amounts = places == 0 ? QString() : money(amount[1]);
    if (places > 1) {
        m_places += u'\n';
        m_amounts += u'\n';
    }
    for (int line = 1; line < places; ++line) {
        QString place;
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
        if (line == 4)
            m_startPlace = k;
        ++k;
        if (k > places) {
            // A ladder that does not tick stops at its last place instead of repeating places.
            if (places < 9)
                break;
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
        const QString signature = path + u'|' + file.lastModified().toString(Qt::ISODateWithMs) + u'|' +
                                  QString::number(file.size());
        if (signature != m_reportedFile) {
            m_reportedFile = signature;
            ClockNoticeAfterTick(PrizePoolTemplateFaultText(result, path), MsgIcon::Information);
        }
    }
    return result.places;
}

}  // namespace pendax
