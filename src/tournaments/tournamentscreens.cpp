#include "tournaments/tournamentscreens.h"

#include "shell/screens.h"
#include "tournaments/fSelectTournament.h"
#include "tournaments/fTournament.h"

void RegisterTournamentScreens()
{
    screens::RegisterChild(QStringLiteral("fTournament"), [] { return new fTournament; });
    screens::RegisterModal(QStringLiteral("fSelectTournament"), [] { return new fSelectTournament; });
}
