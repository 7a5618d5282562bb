#include "prizes/prizescreens.h"

#include "prizes/fPrize.h"
#include "prizes/fPrizePool.h"
#include "prizes/fPrizePoolSingle.h"
#include "shell/screens.h"

void RegisterPrizeScreens()
{
    screens::RegisterChild(QStringLiteral("fPrize"), [] { return new fPrize; });
    screens::RegisterChild(QStringLiteral("fPrizePool"), [] { return new fPrizePool; });
    screens::RegisterChild(QStringLiteral("fPrizePoolSingle"), [] { return new fPrizePoolSingle; });
}
