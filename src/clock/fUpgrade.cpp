#include "clock/fUpgrade.h"

#include "core/currency.h"
#include "core/dialogs.h"
#include "core/hosts.h"
#include "core/mMain.h"
#include "core/netgrab.h"
#include "core/xpprogressbar.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QGroupBox>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QUrl>

namespace pendax {

namespace {

const QString UpgradePath = QStringLiteral("/software/upgrade/pendax/");
const QColor Grey(128, 128, 128);

fUpgrade::HandOver handOverStep;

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
    const QByteArray expected = checksumFile.simplified().split(' ').value(0).toLower();
    return expected.size() == 64 &&
           expected == QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

}  // namespace

QString UpgradeServer()
{
    const QUrl url(UpgradeHost.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return {};
    const bool secure = url.scheme() == QLatin1String("https");
    // Plain HTTP only to this machine, where the tests' server runs.
    const bool local = url.scheme() == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1");
    if (!secure && !local)
        return {};
    QString address = url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment);
    while (address.endsWith(u'/'))
        address.chop(1);
    return address;
}

UpgradeOutcome CheckForNewVersion(QWidget *owner)
{
    const QString server = UpgradeServer();
    if (server.isEmpty())
        return UpgradeOutcome::None;
    QString version;
    {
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
    return dialog.handedOver() ? UpgradeOutcome::HandedOver : UpgradeOutcome::None;
}

void fUpgrade::SetHandOver(HandOver handOver)
{
    handOverStep = std::move(handOver);
}

fUpgrade::fUpgrade(QWidget *owner)
    : FormDialog(owner, "fUpgrade", 4500, 2340, 8.25, Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Download New Version"));
    PaintBackground(this, Qt::white);
    QWidget *frame = NewPanel(this, "fraProgress", QStringLiteral("Progress"), {120, 240, 4215, 612});
    XP_ProgressBar1 = new XP_ProgressBar(frame);
    PlaceControl(XP_ProgressBar1, "XP_ProgressBar1", {120, 240, 3975, 255});
    lblFiles = NewLabel(this, "lblFiles", QString(), {120, 960, 2000, 240});
    lblSize = NewLabel(this, "lblSize", QString(), {2160, 960, 2175, 240});
    lblSize->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel *label : {lblFiles, lblSize})
        PaintText(label, Grey);
    lblMessage = NewLabel(this, "lblMessage", QStringLiteral("Click Start to commence the upgrade"), {240, 1320, 4100, 300});
    lblMessage->setFont(ScreenFont(9));
    Command1 = NewButton(this, "Command1", QStringLiteral("&Start"), {2040, 1845, 1095, 375});
    Command2 = NewButton(this, "Command2", QStringLiteral("&Cancel"), {3240, 1845, 1095, 375});
    NetGrab1 = new NetGrab(this);

    XP_ProgressBar1->setMax(100);
    XP_ProgressBar1->setMin(0);
    XP_ProgressBar1->setValue(0);
    XP_ProgressBar1->setColor(XP_ProgressBar::Rgb(44, 132, 190));
    XP_ProgressBar1->setScrolling(1);

    connect(Command1, &QPushButton::clicked, this, &fUpgrade::start);
    connect(Command2, &QPushButton::clicked, this, &fUpgrade::cancel);
    connect(NetGrab1, &NetGrab::DownloadFailed, this, [this] {
        NetGrab1->DownloadCancel();
        UpgradeCancelled = true;
        DownloadError = true;
    });
    connect(NetGrab1, &NetGrab::DownloadProgress, this, &fUpgrade::showProgress);
}

QString fUpgrade::StringDownload(const QString &url)
{
    QByteArray bytes;
    return download(url, bytes) ? QString::fromLatin1(bytes) : QString();
}

bool fUpgrade::download(const QString &url, QByteArray &bytes)
{
    DownloadError = false;
    NetGrab1->DownloadStart(url);
    waitWhileBusy();
    if (DownloadError)
        return false;
    bytes = NetGrab1->Bytes();
    return true;
}

void fUpgrade::waitWhileBusy()
{
    if (!NetGrab1->Busy())
        return;
    // The dialog's buttons and the control's signals are handled while it waits.
    QEventLoop loop;
    connect(NetGrab1, &NetGrab::DownloadComplete, &loop, &QEventLoop::quit);
    connect(NetGrab1, &NetGrab::DownloadFailed, &loop, &QEventLoop::quit);
    loop.exec();
}

void fUpgrade::showProgress(qint64 bytesRead, qint64 bytesTotal)
{
    const qint64 kilobytes = bytesRead / 1024;
    QString text = (kilobytes > 0 ? QLocale().toString(kilobytes) : QString()) + QStringLiteral(" kb");
    // A server that gives no size shows the kilobytes only.
    if (bytesTotal > 0) {
        const int percent = static_cast<int>(std::clamp<qint64>(bytesRead * 100 / bytesTotal, 0, 100));
        XP_ProgressBar1->setValue(percent);
        text += QStringLiteral(" - %1%").arg(percent);
    }
    lblSize->setText(text);
}

void fUpgrade::start()
{
    Command1->setEnabled(false);
    lblMessage->hide();
    m_running = true;
    lblFiles->setText(QStringLiteral("1 of 2"));
    if (!fetchVerified(QStringLiteral("pendax"), QStringLiteral("PENDAX.upg")))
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

bool fUpgrade::fetchVerified(const QString &remoteName, const QString &savedName)
{
    UpgradeCancelled = false;
    const QString url = UpgradeServer() + UpgradePath + remoteName;
    const QString saved = programFolder() + u'/' + savedName;
    const QString cancelled = QStringLiteral("Download cancelled!\n\nUpgrade to new version was not completed.");
    const QString notCorrect = QStringLiteral("New version file did not download correctly!\n"
                                              "Upgrade was not completed, please try again later.");
    // The checksum first, so the file is the download that SaveAs writes.
    QByteArray checksum, bytes;
    const bool checked = download(url + QStringLiteral(".sha256"), checksum);
    if (m_userCancelled) {
        endWith(cancelled);
        return false;
    }
    if (!checked) {
        QFile::remove(saved);
        endWith(notCorrect);
        return false;
    }
    if (!download(url, bytes)) {
        endWith(cancelled);
        return false;
    }
    // Only a file that matches its published checksum is kept, so no earlier file is taken for it.
    if (!matchesChecksum(bytes, checksum) || !NetGrab1->SaveAs(saved)) {
        QFile::remove(saved);
        endWith(notCorrect);
        return false;
    }
    return true;
}

bool fUpgrade::handOver()
{
    const QString folder = programFolder();
    const QString installer = folder + QStringLiteral("/bootstrap");
    QFile::setPermissions(installer, QFile::permissions(installer) | QFile::ExeOwner | QFile::ExeUser);
    QSaveFile target(folder + QStringLiteral("/target"));
    const bool written = target.open(QIODevice::WriteOnly) &&
                         target.write(QDir::toNativeSeparators(folder).toUtf8() + "\r\n") > 0 && target.commit();
    const HandOver start = handOverStep ? handOverStep : startDetached;
    if (written && start(installer, folder))
        return true;
    m_running = false;
    UnicodeMsgBox(QStringLiteral("The installer could not be started:\n\n") + installer +
                      QStringLiteral("\n\nUpgrade to new version was not completed."),
                  MsgButtons::Ok, MsgIcon::Exclamation, QString(), this);
    done(Rejected);
    return false;
}

void fUpgrade::endWith(const QString &message)
{
    m_running = false;
    UnicodeMsgBox(message, MsgButtons::Ok, MsgIcon::Information, QString(), this);
    done(Rejected);
}

void fUpgrade::cancel()
{
    if (Command1->isEnabled()) {
        FormDialog::reject();
        return;
    }
    NetGrab1->DownloadCancel();
    UpgradeCancelled = true;
    m_userCancelled = true;
}

// The window's close button while a download runs cancels it; the dialog closes once the
// download has ended and the cancellation has been reported.
void fUpgrade::reject()
{
    if (m_running)
        cancel();
    else
        FormDialog::reject();
}

}  // namespace pendax
