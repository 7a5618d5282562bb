/*
 * Moves a tournament row's total_collected and no_of_entries through StepTotals. Adding and taking
 * back share step, which builds one column list, so a cancellation undoes exactly what the row
 * added.
 */
#include "books/tournamenttotals.h"

#include "books/totalsteps.h"

namespace {

bool step(WriteSession &session, qint64 tournamentId, const TournamentTotals &t, TotalsDirection direction)
{
    // No entry gives an invalid value, which leaves no_of_entries as it is; an entry moves it by
    // 1.
    const QList<TotalStep> steps{{QStringLiteral("total_collected"), QVariant::fromValue(t.collected)},
                                 {QStringLiteral("no_of_entries"), t.entry ? QVariant(1) : QVariant()}};
    return StepTotals(session, QStringLiteral("tournament"), tournamentId, {}, steps, direction, QStringLiteral("id"))
        .isValid();
}

}  // namespace

bool AddTournamentTotals(WriteSession &session, qint64 tournamentId, const TournamentTotals &totals)
{
    return step(session, tournamentId, totals, TotalsDirection::Add);
}

bool TakeBackTournamentTotals(WriteSession &session, qint64 tournamentId, const TournamentTotals &totals)
{
    return step(session, tournamentId, totals, TotalsDirection::TakeBack);
}
