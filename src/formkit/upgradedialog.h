#pragma once
// The "Download New Version" dialog that both programs show when their upgrade server offers a
// newer version: "&Start" downloads the new program and the installer, keeps each only when it
// matches the SHA-256 published beside it ("<name>.sha256"), writes "target" (the program folder),
// makes the installer executable and hands over to it; "&Cancel" stops a running download, and no
// partial file is left. Each program derives its own dialog, giving its names and texts.

#include "formkit/formkit.h"

#include <QColor>
#include <QString>

#include <functional>

class NetGrab;
class QLabel;
class QPushButton;
class XP_ProgressBar;

// What differs between the programs that upgrade themselves.
struct UpgradeProduct {
    QString serverFolder;   // on the upgrade server, "/software/upgrade/<program>/"
    QString programName;    // the new program's name in that folder
    QString savedName;      // the name it is saved under in the program folder
    QColor barColour;
    int barStyle = 0;
    QString cancelledText;  // after the user cancelled; empty: the dialog closes without a word
    QString failedText;     // after a download failed
};

class UpgradeDialog : public FormDialog {
    Q_OBJECT
public:
    // The hand-over step: starts the installer detached in the program folder; false when it could
    // not be started. Tests replace it; an empty function restores it.
    using HandOver = std::function<bool(const QString &program, const QString &folder)>;
    static void SetHandOver(HandOver handOver);

    // The resource as text, or the empty text when the download failed.
    QString StringDownload(const QString &url);
    // True once the installer has started: the program is to end at once.
    bool handedOver() const { return m_handedOver; }

    bool UpgradeCancelled = false;  // the user cancelled, or the download failed
    bool DownloadError = false;     // the last download failed

    XP_ProgressBar *XP_ProgressBar1 = nullptr;
    QLabel *lblFiles = nullptr, *lblSize = nullptr, *lblMessage = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr;
    NetGrab *NetGrab1 = nullptr;

public Q_SLOTS:
    void reject() override;

protected:
    // The inner size and the top of the file and size labels, in twips.
    UpgradeDialog(QWidget *owner, UpgradeProduct product, int widthTwips, int heightTwips, int labelsTop);

    // The bytes of a download; false when it failed.
    bool download(const QString &url, QByteArray &bytes);

private:
    void start();
    void cancel();
    // Downloads the file and its checksum; true when the file is saved in the program folder
    // matching it. Otherwise it has told the user why and closed the dialog.
    bool fetchVerified(const QString &remoteName, const QString &savedName);
    void waitWhileBusy();
    void showProgress(qint64 bytesRead, qint64 bytesTotal);
    void endWith(const QString &message);
    bool handOver();

    UpgradeProduct m_product;
    bool m_running = false;
    bool m_userCancelled = false;
    bool m_handedOver = false;
};
