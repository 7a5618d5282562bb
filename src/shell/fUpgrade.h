#pragma once
// The manager's online upgrade: the version check against the upgrade server (at start-up and
// from Help), the "Download New Version" dialog, and the two downloads that the template menu
// uses on a hidden instance.

#include "formkit/upgradedialog.h"

#include <memory>

class fSplash;

class fUpgrade : public UpgradeDialog {
    Q_OBJECT
public:
    explicit fUpgrade(QWidget *owner = nullptr);

    // Fetches the address into the file, written whole: only a complete 200 or 206 answer is
    // kept. False, and the file left as it was, otherwise.
    bool DownloadFile(const QString &strURL, const QString &strDestination);
    // Whether the server answers the address with 200.
    bool DoesHTTPFileExist(const QString &strURL);
};

// How long the version check waits for the upgrade server: it holds up the start-up.
inline int VersionCheckMilliseconds = 3000;

// What the version check ended in.
enum class UpgradeOutcome { None, HandedOver };

// Asks the upgrade server for the current version and, when it is newer than this program, offers
// to install it. A check that is not manual stays silent unless there is a newer version. The
// start-up hands over its splash screen: hidden while the question is up, shown again on No,
// unloaded on Yes. HandedOver: the installer runs and the manager is to end at once.
UpgradeOutcome CheckForUpgrade(bool manual, std::unique_ptr<fSplash> *splash = nullptr);

// The version check of Help "Check for &new version": the manager ends after a hand-over.
void CheckForUpgradeFromMenu();
