#include "players/playerscreens.h"

#include "players/fPlayer.h"
#include "shell/screens.h"

void RegisterPlayerScreens()
{
    screens::RegisterChild(QStringLiteral("fPlayer"), [] { return new fPlayer; });
}
