/*
 * Downloads an upgrade as two files, the product's program and then "bootstrap", checks each
 * against its published SHA-256 checksum before saving it in the program folder, and then starts
 * bootstrap. Each download starts on the NetGrab control and waits in a local event loop, so the
 * buttons and the progress display keep working meanwhile. Cancelling from either button cancels
 * the running download and sets flags that fetchVerified reads once the download returns. Every
 * failure shows its message and closes the dialog as rejected; only a started installer closes it
 * as accepted.
 */
#include "formkit/upgradedialog.h"

#include "formkit/dialogs.h"
#include "formkit/xpprogressbar.h"
#include "output/netgrab.h"
#include "values/hosts.h"
#include "values/mMain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>

namespace {

const QColor Grey(128, 128, 128);
const QString NotCorrect = QStringLiteral("New version file did not download correctly!\n"
                                          "Upgrade was not completed, please try again later.");

// Shared by every dialog: once set through SetHandOver, it starts the installer in place of
// startDetached.
UpgradeDialog::HandOver handOverStep;

bool startDetached(const QString &program, const QString &folder)
{
    return QProcess::startDetached(program, {}, folder);
}

QString programFolder()
{
    return QDir::cleanPath(QDir(mMain::ProgramFolder()).absolutePath());
}

// The first word of a checksum file ("<hex>  <name>" or the bare hex) against the bytes.
bool matchesChecksum(const QByteArray &bytes, const QByteArray &checksumFile)
{
    // simplified collapses the spacing so the first word is the hex, and lowering it matches
    // toHex. Anything but 64 characters, the length of a SHA-256 in hex, never matches.
    const QByteArray expected = checksumFile.simplified().split(' ').value(0).toLower();
    return expected.size() == 64 &&
           expected == QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

}  // namespace

void UpgradeDialog::SetHandOver(HandOver handOver)
{
    handOverStep = std::move(handOver);
}

UpgradeDialog::UpgradeDialog(QWidget *owner, UpgradeProduct product, int widthTwips, int heightTwips, int labelsTop)
    : FormDialog(owner, "fUpgrade", widthTwips, heightTwips, 8.25, Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_product(std::move(product))
{
    setWindowTitle(QStringLiteral("Download New Version"));
    PaintBackground(this, Qt::white);
    QWidget *frame = NewPanel(this, "fraProgress", QStringLiteral("Progress"), {120, 240, 4215, 612});
    XP_ProgressBar1 = new XP_ProgressBar(frame);
    PlaceControl(XP_ProgressBar1, "XP_ProgressBar1", {120, 240, 3975, 255});
    lblFiles = NewLabel(this, "lblFiles", QString(), {120, labelsTop, 2000, 240});
    lblSize = NewLabel(this, "lblSize", QString(), {2160, labelsTop, 2175, 240});
    lblSize->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel *label : {lblFiles, lblSize})
        PaintText(label, Grey);
    lblMessage = NewLabel(this, "lblMessage", QStringLiteral("Click Start to commence the upgrade"), {240, 1320, 4100, 300});
    lblMessage->setFont(ScreenFont(9));
    QWidget *strip = NewColourPanel(this, "Picture2", Qt::white, {0, heightTwips - 615, widthTwips, 615});
    Command1 = NewButton(strip, "Command1", QStringLiteral("&Start"), {2040, 120, 1095, 375});
    Command2 = NewButton(strip, "Command2", QStringLiteral("&Cancel"), {3240, 120, 1095, 375});
    NetGrab1 = new NetGrab(this);

    XP_ProgressBar1->setMax(100);
    XP_ProgressBar1->setMin(0);
    XP_ProgressBar1->setValue(0);
    XP_ProgressBar1->setColor(XP_ProgressBar::Rgb(m_product.barColour.red(), m_product.barColour.green(),
                                                  m_product.barColour.blue()));
    XP_ProgressBar1->setScrolling(m_product.barStyle);

    connect(Command1, &QPushButton::clicked, this, &UpgradeDialog::start);
    connect(Command2, &QPushButton::clicked, this, &UpgradeDialog::cancel);
    // A failure stops the control and marks the download, so download answers false once the wait
    // ends.
    connect(NetGrab1, &NetGrab::DownloadFailed, this, [this] {
        NetGrab1->DownloadCancel();
        UpgradeCancelled = true;
        DownloadError = true;
    });
    connect(NetGrab1, &NetGrab::DownloadProgress, this, &UpgradeDialog::showProgress);
}

QString UpgradeDialog::StringDownload(const QString &url)
{
    QByteArray bytes;
    return download(url, bytes) ? QString::fromLatin1(bytes) : QString();
}

bool UpgradeDialog::download(const QString &url, QByteArray &bytes)
{
    DownloadError = false;
    // An empty address fails at once, without starting the control.
    if (url.isEmpty())
        return false;
    NetGrab1->DownloadStart(url);
    waitWhileBusy();
    if (DownloadError)
        return false;
    bytes = NetGrab1->Bytes();
    return true;
}

void UpgradeDialog::waitWhileBusy()
{
    // An idle control has nothing to wait for, and no signal would end the loop.
    if (!NetGrab1->Busy())
        return;
    // The dialog's buttons and the control's signals are handled while it waits.
    QEventLoop loop;
    connect(NetGrab1, &NetGrab::DownloadComplete, &loop, &QEventLoop::quit);
    connect(NetGrab1, &NetGrab::DownloadFailed, &loop, &QEventLoop::quit);
    loop.exec();
}

void UpgradeDialog::showProgress(qint64 bytesRead, qint64 bytesTotal)
{
    const qint64 kilobytes = bytesRead / 1024;
    // Below 1 kb no number is shown, only " kb"; larger counts take the locale's digit grouping.
    QString text = (kilobytes > 0 ? QLocale().toString(kilobytes) : QString()) + QStringLiteral(" kb");
    // A server that gives no size shows the kilobytes only.
    if (bytesTotal > 0) {
        // For 512000 of 1024000 bytes this shows "500 kb - 50%"; the clamp keeps the bar within 0
        // to 100 when more arrives than the total given.
        const int percent = static_cast<int>(std::clamp<qint64>(bytesRead * 100 / bytesTotal, 0, 100));
        XP_ProgressBar1->setValue(percent);
        text += QStringLiteral(" - %1%").arg(percent);
    }
    lblSize->setText(text);
}

void UpgradeDialog::start()
{
    // A disabled Start button marks a run in progress; cancel reads it.
    Command1->setEnabled(false);
    lblMessage->hide();
    m_running = true;
    lblFiles->setText(QStringLiteral("1 of 2"));
    // A failed step has already shown its message and closed the dialog.
    if (!fetchVerified(m_product.programName, m_product.savedName))
        return;
    lblFiles->setText(QStringLiteral("2 of 2"));
    if (!fetchVerified(QStringLiteral("bootstrap"), QStringLiteral("bootstrap")))
        return;
    if (!handOver())
        return;
    m_handedOver = true;
    m_running = false;
    accept();
}

bool UpgradeDialog::fetchVerified(const QString &remoteName, const QString &savedName)
{
    UpgradeCancelled = false;
    const QString server = UpgradeServer();
    // With no upgrade server the address is empty, and the checksum download below fails.
    const QString url = server.isEmpty() ? QString() : server + m_product.serverFolder + remoteName;
    const QString saved = programFolder() + u'/' + savedName;
    // The checksum first, so the file is the download that SaveAs writes.
    QByteArray checksum, bytes;
    const bool checked = download(url.isEmpty() ? url : url + QStringLiteral(".sha256"), checksum);
    // A cancel during the checksum download leaves any saved file as it was.
    if (m_userCancelled) {
        endWith(m_product.cancelledText);
        return false;
    }
    if (!checked) {
        // A file saved by an earlier attempt is removed, since it can no longer be checked.
        QFile::remove(saved);
        endWith(NotCorrect);
        return false;
    }
    if (!download(url, bytes)) {
        endWith(m_userCancelled ? m_product.cancelledText : m_product.failedText);
        return false;
    }
    // Only a file that matches its published checksum is kept, so no earlier file is taken for it.
    if (!matchesChecksum(bytes, checksum) || !NetGrab1->SaveAs(saved)) {
        QFile::remove(saved);
        endWith(NotCorrect);
        return false;
    }
    return true;
}

bool UpgradeDialog::handOver()
{
    const QString folder = programFolder();
    const QString installer = folder + QStringLiteral("/bootstrap");
    // The downloaded installer is made executable for its owner before it is started.
    QFile::setPermissions(installer, QFile::permissions(installer) | QFile::ExeOwner | QFile::ExeUser);
    // The target file holds the program folder in native separators, ending in CRLF; QSaveFile
    // writes it whole or not at all.
    QSaveFile target(folder + QStringLiteral("/target"));
    const bool written = target.open(QIODevice::WriteOnly) &&
                         target.write(QDir::toNativeSeparators(folder).toUtf8() + "\r\n") > 0 && target.commit();
    const HandOver start = handOverStep ? handOverStep : startDetached;
    // If the target file was not written, the installer is not started.
    if (written && start(installer, folder))
        return true;
    m_running = false;
    UnicodeMsgBox(QStringLiteral("The installer could not be started:\n\n") + installer +
                      QStringLiteral("\n\nUpgrade to new version was not completed."),
                  MsgButtons::Ok, MsgIcon::Exclamation, QString(), this);
    done(Rejected);
    return false;
}

// An empty message closes the dialog without a box.
void UpgradeDialog::endWith(const QString &message)
{
    m_running = false;
    if (!message.isEmpty())
        UnicodeMsgBox(message, MsgButtons::Ok, MsgIcon::Information, QString(), this);
    done(Rejected);
}

void UpgradeDialog::cancel()
{
    // While Start is still enabled no run has begun, so the dialog just closes.
    if (Command1->isEnabled()) {
        FormDialog::reject();
        return;
    }
    // fetchVerified reads m_userCancelled after the download's wait ends to word its message.
    NetGrab1->DownloadCancel();
    UpgradeCancelled = true;
    m_userCancelled = true;
}

// The window's close button while a download runs cancels it; the dialog closes once the
// download has ended and the cancellation has been reported.
void UpgradeDialog::reject()
{
    if (m_running)
        cancel();
    else
        FormDialog::reject();
}
