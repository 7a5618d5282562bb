/*
 * Checks the upgrade server for a newer version and runs the download dialog. serverVersion reads
 * the version text through a hidden fUpgrade whose download a timer cancels. CheckForUpgrade
 * compares that text with the program's version, answers a manual check through reportNoUpgrade,
 * asks the user, and on Yes unloads the splash screen and shows fUpgrade modally. The two download
 * helpers call the inherited download and then read NetGrab1's status code.
 */
#include "shell/fUpgrade.h"

#include "formkit/dialogs.h"
#include "formkit/filehelpers.h"
#include "output/netgrab.h"
#include "shell/fSplash.h"
#include "values/currency.h"
#include "values/hosts.h"
#include "values/mMain.h"

#include <QApplication>
#include <QTimer>
#include <QUrl>

namespace {

const QString UpgradePath = QStringLiteral("/software/upgrade/kivor/");

UpgradeProduct managerProduct()
{
    const QString notCorrect = QStringLiteral("New version file did not download correctly!\n"
                                              "Upgrade was not completed, please try again later.");
    // Cancel closes the dialog without a word; the manager runs on.
    return {UpgradePath, QStringLiteral("kivor"), QStringLiteral("Kivor.upg"), QColor(16, 84, 197), 4, QString(),
            notCorrect};
}

// The version text on the server, trimmed; empty when there is none or no server is set.
QString serverVersion(const QString &server)
{
    if (server.isEmpty())
        return {};
    fUpgrade probe;
    // The timer bounds the wait: after VersionCheckMilliseconds the download is cancelled.
    // NetGrab1 is the timer's context, so a timer that has not yet fired when the probe is
    // destroyed goes with it.
    QTimer::singleShot(VersionCheckMilliseconds, probe.NetGrab1, [&probe] { probe.NetGrab1->DownloadCancel(); });
    return probe.StringDownload(server + UpgradePath + QStringLiteral("version.txt")).trimmed();
}

bool offerNewVersion()
{
    return UnicodeMsgBox(QStringLiteral("A new version of Kivor is available.\r\n\r\n"
                                        "Do you want to download and install it now?"),
                         MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes;
}

// Only the manual check answers when there is nothing to install.
void reportNoUpgrade(const QString &remote, const QString &local)
{
    QString text;
    // A remote version whose leading number is 0 is reported as no contact. An equal version is
    // reported as up to date, and anything else, such as an older server version, as no upgrade.
    if (LeadingNumber(remote) == 0)
        text = QStringLiteral("Could not contact the upgrade server!");
    else if (remote == local)
        text = QStringLiteral("Your software is already up to date!\r\n\r\n") + ProgramTitle() +
               QStringLiteral(" version: ") + local;
    else
        text = QStringLiteral("No upgrade is available!");
    UnicodeMsgBox(text, MsgButtons::Ok, MsgIcon::Information);
}

}  // namespace

fUpgrade::fUpgrade(QWidget *owner) : UpgradeDialog(owner, managerProduct(), 4515, 2400, 840) {}

bool fUpgrade::DownloadFile(const QString &strURL, const QString &strDestination)
{
    QByteArray bytes;
    if (!download(strURL, bytes))
        return false;
    const int status = NetGrab1->Status();
    // A 206 answer counts as success as well as 200; any other status, or a failed save, gives
    // false.
    return (status == 200 || status == 206) && NetGrab1->SaveAs(strDestination);
}

bool fUpgrade::DoesHTTPFileExist(const QString &strURL)
{
    QByteArray bytes;
    return download(strURL, bytes) && NetGrab1->Status() == 200;
}

UpgradeOutcome CheckForUpgrade(bool manual, std::unique_ptr<fSplash> *splash)
{
    const QString server = UpgradeServer();
    // A server on this machine needs no internet connection.
    const bool local = QUrl(server).host() == QLatin1String("127.0.0.1");
    // A manual check goes on without a server or connection, so that reportNoUpgrade can still
    // answer the user.
    if (!manual && (server.isEmpty() || (!local && !IsInternetConnected())))
        return UpgradeOutcome::None;
    const QString localVersion = mMain::ProgramVersion();
    const QString remote = serverVersion(server);
    // A remote text with leading number 0 is never newer, so a failed check never offers an
    // upgrade.
    const bool newer = LeadingNumber(remote) != 0 && mMain::CompareVersions(remote, localVersion) > 0;
    if (!newer) {
        if (manual)
            reportNoUpgrade(remote, localVersion);
        return UpgradeOutcome::None;
    }
    // Only a visible splash is hidden and shown again on No; one that was already hidden stays
    // hidden.
    fSplash *shown = splash && *splash && (*splash)->isVisible() ? splash->get() : nullptr;
    if (shown)
        shown->hide();
    if (!offerNewVersion()) {
        if (shown)
            shown->show();
        return UpgradeOutcome::None;
    }
    if (splash)
        splash->reset();
    fUpgrade dialog(QApplication::activeWindow());
    ExecModal(dialog);
    return dialog.handedOver() ? UpgradeOutcome::HandedOver : UpgradeOutcome::None;
}

void CheckForUpgradeFromMenu()
{
    if (CheckForUpgrade(true) == UpgradeOutcome::HandedOver)
        QCoreApplication::exit(0);
}
