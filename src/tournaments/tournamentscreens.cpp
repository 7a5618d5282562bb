/*
 * Binds each tournament screen's name to a factory that builds it. The list and linked-tournament
 * screens go through RegisterChild, and the picker and the properties dialog go through
 * RegisterModal.
 */
#include "tournaments/tournamentscreens.h"

#include "screens/screens.h"
#include "tournaments/fFlights.h"
#include "tournaments/fSelectTournament.h"
#include "tournaments/fTournament.h"
#include "tournaments/fTournamentProperties.h"

void RegisterTournamentScreens()
{
    screens::RegisterChild(QStringLiteral("fTournament"), [] { return new fTournament; });
    screens::RegisterChild(QStringLiteral("fFlights"), [] { return new fFlights; });
    screens::RegisterModal(QStringLiteral("fSelectTournament"), [] { return new fSelectTournament; });
    screens::RegisterModal(QStringLiteral("fTournamentProperties"), [] { return new fTournamentProperties; });
}
