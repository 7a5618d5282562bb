/*
 * Supplies the clock's product details to the shared upgrade dialog and runs the start-up check.
 * The check fetches the server's version text and compares it with the running version. Only when
 * the server's version is newer does it ask the user, and only then does it run the download
 * dialog modally.
 */
#include "clock/fUpgrade.h"

#include "formkit/dialogs.h"
#include "values/currency.h"
#include "values/hosts.h"
#include "values/mMain.h"

namespace pendax {

namespace {

const QString UpgradePath = QStringLiteral("/software/upgrade/pendax/");

UpgradeProduct clockProduct()
{
    // The same cancellation text fills both message places of the product.
    const QString cancelled = QStringLiteral("Download cancelled!\n\nUpgrade to new version was not completed.");
    return {UpgradePath, QStringLiteral("pendax"), QStringLiteral("PENDAX.upg"), QColor(44, 132, 190), 1, cancelled,
            cancelled};
}

}  // namespace

UpgradeOutcome CheckForNewVersion(QWidget *owner)
{
    // An empty server setting skips the check without any download.
    const QString server = UpgradeServer();
    if (server.isEmpty())
        return UpgradeOutcome::None;
    QString version;
    {
        // The probe dialog exists only for the download and is destroyed before any message box
        // appears.
        fUpgrade probe(owner);
        version = probe.StringDownload(server + UpgradePath + QStringLiteral("version.txt"));
    }
    // An empty text (a failed download) or one that is no version (an error page) asks nothing,
    // nor does the running version or an older one.
    if (LeadingNumber(version) == 0 || mMain::CompareVersions(version, mMain::ProgramVersion()) <= 0)
        return UpgradeOutcome::None;
    if (UnicodeMsgBox(QStringLiteral("A new version of this software is available! \n\n"
                                     "Do you want to download and install it now?"),
                      MsgButtons::YesNo, MsgIcon::Information, QString(), owner) != MsgResult::Yes)
        return UpgradeOutcome::None;
    fUpgrade dialog(owner);
    ExecModal(dialog);
    // The outcome is HandedOver only when the dialog reports that it handed over, whatever button
    // closed it.
    return dialog.handedOver() ? UpgradeOutcome::HandedOver : UpgradeOutcome::None;
}

fUpgrade::fUpgrade(QWidget *owner) : UpgradeDialog(owner, clockProduct(), 4500, 2340, 960) {}

}  // namespace pendax
