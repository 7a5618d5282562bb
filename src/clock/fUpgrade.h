#pragma once
// The clock's online upgrade: the check at start-up for a newer version on the upgrade server,
// and the dialog that downloads the new program and its installer, proves each against the
// SHA-256 published beside it, and hands over to the installer.

#include "core/formkit.h"

#include <QString>

#include <functional>

class NetGrab;
class QLabel;
class QPushButton;
class XP_ProgressBar;

namespace pendax {

// The upgrade server's address from the setting upgrade_host: an https:// address (its
// certificate checked), or http://127.0.0.1 for a server on this machine; anything else, or no
// setting, is no server (empty).
QString UpgradeServer();

// What the check ended in.
enum class UpgradeOutcome { None, HandedOver };

// Asks the upgrade server for its version text and, when it is newer than this program, offers to
// download it. HandedOver: the installer has started and the clock is to end at once.
UpgradeOutcome CheckForNewVersion(QWidget *owner = nullptr);

class fUpgrade : public FormDialog {
    Q_OBJECT
public:
    // The hand-over step: starts the installer detached in the program folder; false when it could
    // not be started. Tests replace it; an empty function restores it.
    using HandOver = std::function<bool(const QString &program, const QString &folder)>;
    static void SetHandOver(HandOver handOver);

    explicit fUpgrade(QWidget *owner = nullptr);

    // The resource as text, or the empty text when the download failed.
    QString StringDownload(const QString &url);
    bool handedOver() const { return m_handedOver; }

    bool UpgradeCancelled = false;  // the user cancelled, or the download failed
    bool DownloadError = false;     // the last download failed

    XP_ProgressBar *XP_ProgressBar1 = nullptr;
    QLabel *lblFiles = nullptr, *lblSize = nullptr, *lblMessage = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr;
    NetGrab *NetGrab1 = nullptr;

public Q_SLOTS:
    void reject() override;

private:
    void start();
    void cancel();
    // Downloads the file and its checksum; true when the file is saved in the program folder
    // matching it. Otherwise it has told the user why and closed the dialog.
    bool fetchVerified(const QString &remoteName, const QString &savedName);
    // The bytes of a download; false when it failed.
    bool download(const QString &url, QByteArray &bytes);
    void waitWhileBusy();
    void showProgress(qint64 bytesRead, qint64 bytesTotal);
    void endWith(const QString &message);
    bool handOver();

    bool m_running = false;
    bool m_userCancelled = false;
    bool m_handedOver = false;
};

}  // namespace pendax
