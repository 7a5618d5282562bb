/*
 * Deletes a tournament row and then every row keyed to its id in the qualifiers and dependent
 * tables, all inside one RunWrite once the access and id checks pass.
 */
#include "tournaments/tournamentdelete.h"

#include "tournaments/qualifiers.h"

namespace {

// Everything else recorded for a tournament, by table.
constexpr const char *DependentRows[] = {
    "DELETE FROM transactions WHERE tournament_id = ?",
    "DELETE FROM tables WHERE tournament_id = ?",
    "DELETE FROM prizes WHERE tournament_id = ?",
    "DELETE FROM points WHERE tournament_id = ?",
};

}  // namespace

TournamentDeleteResult DeleteTournamentRecord(const Actor &actor, qint64 tournamentId)
{
    // Access and the id are both checked before any write session opens.
    if (auto refusal = RequireLevel(actor, AccessLevel::Supervisor, QStringLiteral("delete")))
        return TournamentDeleteResult::refused(TournamentRefusal::NotAllowed, {*refusal});
    if (tournamentId <= 0)
        return TournamentDeleteResult::refused(TournamentRefusal::Gone);  // 0 stands for the single-table games
    return RunWrite<Nothing, TournamentRefusal>(
        [tournamentId](WriteSession &session) -> WriteStep<Nothing, TournamentRefusal> {
            db::Connection &c = session.connection();
            // The tournament row goes first, so a missing tournament is refused before any
            // dependent row is touched.
            if (c.exec(QStringLiteral("DELETE FROM tournament WHERE id = ?"), {tournamentId}) != 1)
                return Refusal<TournamentRefusal>{TournamentRefusal::Gone, {}};
            DeleteTournamentQualifiers(session, tournamentId);
            for (const char *statement : DependentRows)
                c.exec(QString::fromLatin1(statement), {tournamentId});
            return Nothing();
        });
}
