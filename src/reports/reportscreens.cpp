#include "reports/reportscreens.h"

#include "reports/fReportFinancial.h"
#include "reports/fReportPlayerList.h"
#include "reports/fReportWinnerList.h"
#include "shell/screens.h"

void RegisterReportScreens()
{
    screens::RegisterChild(QStringLiteral("fReportPlayerList"), [] { return new fReportPlayerList; });
    screens::RegisterChild(QStringLiteral("fReportWinnerList"), [] { return new fReportWinnerList; });
    screens::RegisterChild(QStringLiteral("fReportFinancial"), [] { return new fReportFinancial; });
}
