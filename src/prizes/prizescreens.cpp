/*
 * Registers each prize screen in the screen catalogue under its class name, with a factory lambda
 * that creates a new instance of that screen every time the catalogue calls it.
 */
#include "prizes/prizescreens.h"

#include "prizes/fPoints.h"
#include "prizes/fPointsType.h"
#include "prizes/fPrize.h"
#include "prizes/fPrizePool.h"
#include "prizes/fPrizePoolSingle.h"
#include "prizes/fPrizeSlots.h"
#include "screens/screens.h"

void RegisterPrizeScreens()
{
    screens::RegisterChild(QStringLiteral("fPrize"), [] { return new fPrize; });
    screens::RegisterChild(QStringLiteral("fPrizePool"), [] { return new fPrizePool; });
    screens::RegisterChild(QStringLiteral("fPrizePoolSingle"), [] { return new fPrizePoolSingle; });
    screens::RegisterChild(QStringLiteral("fPoints"), [] { return new fPoints; });
    screens::RegisterChild(QStringLiteral("fPointsType"), [] { return new fPointsType; });
    screens::RegisterChild(QStringLiteral("fPrizeSlots"), [] { return new fPrizeSlots; });
}
