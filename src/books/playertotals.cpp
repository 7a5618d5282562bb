/*
 * Turns entries and prizes into column steps on the players row and hands them to StepTotals,
 * either adding them or taking them back. entrySteps and prizeSteps are the single lists used in
 * both directions, so a cancellation moves exactly the columns the sale moved. Only the adding
 * calls pass stamps; the take-back calls pass none, so the last-game and last-prize columns stay
 * as the sale left them.
 */
#include "books/playertotals.h"

#include "books/totalsteps.h"
#include "database/wallclock.h"

namespace {

const QString players = QStringLiteral("players");
const QString idColumn = QStringLiteral("id");

QList<TotalStep> entrySteps(const EntryTotals &t)
{
    // Missing tournament points become an invalid value, which StepTotals skips, so the points
    // column stays untouched; fpp goes in with its sign, so a negative value lowers the balance on
    // Add.
    return {{QStringLiteral("total_buyin_to_date"), QVariant::fromValue(t.buyIns)},
            {QStringLiteral("points"), t.points ? QVariant(*t.points) : QVariant()},
            {QStringLiteral("fpp_points"), t.fpp}};
}

QList<TotalStep> prizeSteps(const PrizeTotals &t)
{
    // A prize's points are always a valid double, so the points column is always moved, even by 0.
    return {{QStringLiteral("total_prizes_to_date"), QVariant::fromValue(t.prizes)}, {QStringLiteral("points"), t.points}};
}

db::Row lastGameStamps(const LastGame &game)
{
    // The kind picks the column family; for example a tournament writes last_tournament_play_date,
    // last_tournament_id and last_tournament_buyin, and a single table writes the last_single_
    // columns.
    const QString kind = game.tournament ? QStringLiteral("tournament") : QStringLiteral("single");
    return db::Row()
        .set(QStringLiteral("last_%1_play_date").arg(kind), game.date)
        .set(QStringLiteral("last_%1_id").arg(kind), game.id)
        .set(QStringLiteral("last_%1_buyin").arg(kind), game.buyIn);
}

}  // namespace

std::optional<qint64> AddEntryTotals(WriteSession &session, qint64 playerId, const EntryTotals &totals,
                                     const LastGame &game)
{
    // fpp_points is the returned column, so the answer is the balance after this update; it is
    // invalid when no player has this id.
    const QVariant balance = StepTotals(session, players, playerId, lastGameStamps(game), entrySteps(totals),
                                        TotalsDirection::Add, QStringLiteral("fpp_points"));
    if (!balance.isValid())
        return std::nullopt;
    return balance.toLongLong();
}

bool TakeBackEntryTotals(WriteSession &session, qint64 playerId, const EntryTotals &totals)
{
    // The id column is returned only to learn whether the row existed.
    return StepTotals(session, players, playerId, {}, entrySteps(totals), TotalsDirection::TakeBack, idColumn).isValid();
}

bool AddPrizeTotals(WriteSession &session, qint64 playerId, const PrizeTotals &totals, qint64 tournamentId)
{
    const db::Row stamps = db::Row()
                               .set(QStringLiteral("last_prize_date"), Now().date())
                               .set(QStringLiteral("last_prize_amount"), totals.prizes)
                               .set(QStringLiteral("last_prize_tournament_id"), tournamentId);
    return StepTotals(session, players, playerId, stamps, prizeSteps(totals), TotalsDirection::Add, idColumn).isValid();
}

bool TakeBackPrizeTotals(WriteSession &session, qint64 playerId, const PrizeTotals &totals)
{
    return StepTotals(session, players, playerId, {}, prizeSteps(totals), TotalsDirection::TakeBack, idColumn).isValid();
}
