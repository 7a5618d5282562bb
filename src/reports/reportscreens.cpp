/*
 * Registers the report screens by name with a factory each: seven as child screens, each built
 * with new, and the banking report as a modal built by NewBankingDialog.
 */
#include "reports/reportscreens.h"

#include "reports/fReportBanking.h"
#include "reports/fReportFinancial.h"
#include "reports/fReportLeaderboard.h"
#include "reports/fReportPlayerActivity.h"
#include "reports/fReportPlayerList.h"
#include "reports/fReportSlotsTotal.h"
#include "reports/fReportStaffActivity.h"
#include "reports/fReportWinnerList.h"
#include "screens/screens.h"

void RegisterReportScreens()
{
    screens::RegisterChild(QStringLiteral("fReportPlayerList"), [] { return new fReportPlayerList; });
    screens::RegisterChild(QStringLiteral("fReportWinnerList"), [] { return new fReportWinnerList; });
    screens::RegisterChild(QStringLiteral("fReportFinancial"), [] { return new fReportFinancial; });
    screens::RegisterChild(QStringLiteral("fReportStaffActivity"), [] { return new fReportStaffActivity; });
    screens::RegisterChild(QStringLiteral("fReportPlayerActivity"), [] { return new fReportPlayerActivity; });
    screens::RegisterChild(QStringLiteral("fReportSlotsTotal"), [] { return new fReportSlotsTotal; });
    screens::RegisterChild(QStringLiteral("fReportLeaderboard"), [] { return new fReportLeaderboard; });
    // The only modal here; its factory calls a function rather than a constructor.
    screens::RegisterModal(QStringLiteral("fReportBanking"), [] { return NewBankingDialog(); });
}
