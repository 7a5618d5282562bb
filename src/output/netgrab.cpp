/*
 * Fetches one URL at a time into memory and reports the outcome by signal. m_reply marks a running
 * read; each progress step restarts the stall timer and drains the reply into m_incoming.
 * onFinished, the stall timeout and DownloadCancel each call endRead first, so a reply reports
 * once; only a complete, successful read replaces m_received, which SaveAs writes.
 */
#include "output/netgrab.h"

#include "database/serverwait.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

NetGrab::NetGrab(QObject *parent) : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    m_stall.setSingleShot(true);
    m_stall.setInterval(DefaultStallMs);
    connect(&m_stall, &QTimer::timeout, this, [this] {
        if (!m_reply)
            return;
        const QString why = QStringLiteral("The transfer stalled: nothing arrived for %1 seconds.")
                                .arg(m_stall.interval() / 1000.0);
        // endRead comes first so the aborted reply's finish no longer reaches onFinished and the
        // failure is reported once.
        endRead();
        fail(QNetworkReply::TimeoutError, why);
    });
}

NetGrab::~NetGrab()
{
    endRead();
}

void NetGrab::DownloadStart(const QString &url, int options)
{
    if (url.isEmpty())
        return;
    // A running read is cancelled and its failure reported now; fail clears m_pendingFailure and
    // the read number then moves on, so the report DownloadCancel defers never fires as well.
    if (Busy()) {
        DownloadCancel();
        fail(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"));
    }
    ++m_readNumber;
    m_duration = 0;
    m_incoming.clear();
    m_started.start();

    QNetworkRequest request{QUrl(url)};
    if (options & ReadFresh) {
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setRawHeader("Cache-Control", "no-cache");
    }
    // A refused address (no host, a scheme the network cannot read) still gets a reply that
    // finishes with its error, so it ends as any failed read does.
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &NetGrab::onProgress);
    connect(m_reply, &QNetworkReply::finished, this, &NetGrab::onFinished);
    m_stall.start();
}

void NetGrab::DownloadCancel()
{
    if (!m_reply)
        return;
    endRead();
    // Reported through the event loop, as the read's own end would be.
    m_pendingFailure = true;
    // The captured read number keeps this report from reaching a read started in the meantime.
    db::ServerWait::later(this, [this, read = m_readNumber] {
        if (m_pendingFailure && read == m_readNumber)
            fail(QNetworkReply::OperationCanceledError, QStringLiteral("Operation canceled"));
    });
}

bool NetGrab::SaveAs(const QString &fileName)
{
    // m_byteCount is 0 after any failure, even though m_received still holds an earlier read's
    // bytes, so a failed read saves nothing.
    if (m_byteCount == 0)
        return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(m_received);
    return file.commit();
}

void NetGrab::onProgress(qint64 received, qint64 total)
{
    m_stall.start();
    m_incoming += m_reply->readAll();
    Q_EMIT DownloadProgress(received, total);
}

void NetGrab::onFinished()
{
    // The error, status and length are taken before endRead aborts the reply, which would change
    // its error.
    QNetworkReply *reply = m_reply;
    m_incoming += reply->readAll();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    endRead();

    if (error != QNetworkReply::NoError) {
        fail(error, errorText);
        return;
    }
    const int code = status.toInt();
    if (status.isValid() && (code < 200 || code > 299)) {
        fail(code, QStringLiteral("The server answered with status %1.").arg(code));
        return;
    }
    // A body shorter than its Content-Length, say 1000 of 2048 bytes, fails even without a network
    // error.
    if (length.isValid() && m_incoming.size() < length.toLongLong()) {
        fail(QNetworkReply::RemoteHostClosedError,
             QStringLiteral("The transfer ended after %1 of %2 bytes.").arg(m_incoming.size()).arg(length.toLongLong()));
        return;
    }
    m_duration = m_started.elapsed();
    m_received = m_incoming;
    m_incoming.clear();
    m_byteCount = m_received.size();
    m_status = code;
    Q_EMIT DownloadComplete(m_byteCount);
}

void NetGrab::fail(int errorNumber, const QString &description)
{
    m_pendingFailure = false;
    m_duration = m_started.isValid() ? m_started.elapsed() : 0;
    m_incoming.clear();
    m_byteCount = 0;
    Q_EMIT DownloadFailed(errorNumber, description);
}

void NetGrab::endRead()
{
    m_stall.stop();
    if (!m_reply)
        return;
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    // Disconnected before the abort so the finished signal it raises reaches no slot; deleteLater
    // because endRead may run inside this reply's own signal.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}
