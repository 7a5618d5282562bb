/*
 * Registers a factory under the key "fPlayer" that builds a new fPlayer each time.
 */
#include "players/playerscreens.h"

#include "players/fPlayer.h"
#include "screens/screens.h"

void RegisterPlayerScreens()
{
    screens::RegisterChild(QStringLiteral("fPlayer"), [] { return new fPlayer; });
}
