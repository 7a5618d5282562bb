/*
 * Registers the data exchange screens in the screen catalogue: the two data sync dialogs as modal
 * screens and the four import screens as child screens. Each name is paired with a factory that
 * builds a new screen each time it is called.
 */
#include "exchange/exchangescreens.h"

#include "exchange/fDataSync.h"
#include "exchange/fImport.h"
#include "exchange/fImportTournament.h"
#include "screens/screens.h"

void RegisterExchangeScreens()
{
    screens::RegisterModal(QStringLiteral("fDataSync"), [] { return new fDataSync; });
    screens::RegisterModal(QStringLiteral("fDataSyncAuto"), [] { return new fDataSyncAuto; });
    screens::RegisterChild(QStringLiteral("fImport"), [] { return new fImport; });
    screens::RegisterChild(QStringLiteral("fImportRegistrations"), [] { return new fImportRegistrations; });
    screens::RegisterChild(QStringLiteral("fImportQualifiers"), [] { return new fImportQualifiers; });
    screens::RegisterChild(QStringLiteral("fImportResults"), [] { return new fImportResults; });
}
