#pragma once
// The clock's online upgrade: the check at start-up for a newer version on the upgrade server,
// and the dialog that downloads the new program and its installer, proves each against the
// SHA-256 published beside it, and hands over to the installer.

#include "formkit/upgradedialog.h"

namespace pendax {

// What the check ended in.
enum class UpgradeOutcome { None, HandedOver };

// Asks the upgrade server for its version text and, when it is newer than this program, offers to
// download it. HandedOver: the installer has started and the clock is to end at once.
UpgradeOutcome CheckForNewVersion(QWidget *owner = nullptr);

class fUpgrade : public UpgradeDialog {
    Q_OBJECT
public:
    explicit fUpgrade(QWidget *owner = nullptr);
};

}  // namespace pendax
