#include "reports/reportscreens.h"

#include "reports/fReportPlayerList.h"
#include "shell/screens.h"

void RegisterReportScreens()
{
    screens::RegisterChild(QStringLiteral("fReportPlayerList"), [] { return new fReportPlayerList; });
}
