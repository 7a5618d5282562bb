#pragma once
// The download control of the upgrade dialogs: one resource read in the background into memory,
// with progress, completion and failure reported as signals on the user-interface thread, a busy
// flag the caller waits on while it yields to the event loop, and a save of the received bytes.
//
// Every read ends with exactly one DownloadComplete or DownloadFailed, after which Busy is false:
// a start the network refuses, a cancel, an HTTP status other than 2xx, a body shorter than its
// Content-Length and a transfer that stalls all end in DownloadFailed, so a waiting caller never
// hangs.

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class QNetworkAccessManager;
class QNetworkReply;

class NetGrab : public QObject {
    Q_OBJECT
public:
    // The read option that asks for a fresh copy from the server, never a cached one.
    static constexpr int ReadFresh = 16;
    // A transfer that receives nothing for this long fails.
    static constexpr int DefaultStallMs = 30000;

    explicit NetGrab(QObject *parent = nullptr);
    ~NetGrab() override;

    // True from DownloadStart until the read's completion or failure has been reported.
    bool Busy() const { return m_reply != nullptr || m_pendingFailure; }
    // The data of the last successful read; a failure leaves it unchanged.
    QByteArray Bytes() const { return m_received; }
    // The HTTP status of the last successful read (0 when it gave none).
    int Status() const { return m_status; }
    // Milliseconds from the start of the last read to its end; 0 while a read runs.
    qint64 Duration() const { return m_duration; }

    // Abandons the running read; its DownloadFailed follows through the event loop, and Busy
    // stays true until then. Nothing happens when no read runs.
    void DownloadCancel();
    // Starts reading the address; an empty address does nothing. A running read is cancelled
    // first and reports its failure before the new one starts.
    void DownloadStart(const QString &url, int options = ReadFresh);
    // Writes the bytes of the last read to the file, replacing it whole. False, and the file left
    // alone, when the last read failed or delivered no bytes, or when the file cannot be written.
    bool SaveAs(const QString &fileName);

    void setStallTimeout(int ms) { m_stall.setInterval(ms); }

Q_SIGNALS:
    void DownloadComplete(qint64 bytesRead);
    void DownloadFailed(int errorNumber, const QString &errorDescription);
    // bytesTotal is -1 when the server gave no size.
    void DownloadProgress(qint64 bytesRead, qint64 bytesTotal);

private:
    void onProgress(qint64 received, qint64 total);
    void onFinished();
    void fail(int errorNumber, const QString &description);
    void endRead();

    QNetworkAccessManager *m_network;
    QNetworkReply *m_reply = nullptr;
    QByteArray m_incoming;  // the running read's data so far
    QByteArray m_received;  // the last successful read's data
    qint64 m_byteCount = 0;
    int m_status = 0;
    qint64 m_duration = 0;
    QElapsedTimer m_started;
    QTimer m_stall;
    bool m_pendingFailure = false;  // a cancelled read whose failure is still to be reported
    quint64 m_readNumber = 0;       // tells a queued failure of an earlier read from the current one
};
