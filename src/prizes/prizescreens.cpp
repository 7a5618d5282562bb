#include "prizes/prizescreens.h"

#include "prizes/fPrizePool.h"
#include "shell/screens.h"

void RegisterPrizeScreens()
{
    screens::RegisterChild(QStringLiteral("fPrizePool"), [] { return new fPrizePool; });
}
