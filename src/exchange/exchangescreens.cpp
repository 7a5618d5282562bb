#include "exchange/exchangescreens.h"

#include "exchange/fDataSync.h"
#include "shell/screens.h"

void RegisterExchangeScreens()
{
    screens::RegisterModal(QStringLiteral("fDataSync"), [] { return new fDataSync; });
    screens::RegisterModal(QStringLiteral("fDataSyncAuto"), [] { return new fDataSyncAuto; });
}
