#pragma once
// A small HTTP server on 127.0.0.1 for the download tests: each path answers as the test set it
// (status, body, with or without a Content-Length, a body cut short, a transfer that stalls);
// any other path answers 404. The machine's network is never used.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

namespace testsupport {

struct HttpAnswer {
    int status = 200;
    QByteArray body;
    bool sendLength = true;
    // A Content-Length larger than the body: the server closes after the body (a cut transfer).
    qint64 claimedLength = -1;
    // The connection stays open after the body, sending nothing more.
    bool stall = false;
};

class TestHttpServer : public QObject {
    Q_OBJECT
public:
    TestHttpServer();

    // The address of a path on this server ("http://127.0.0.1:port/path").
    QString url(const QString &path) const;
    void serve(const QString &path, const HttpAnswer &answer) { m_answers.insert(path, answer); }
    void serve(const QString &path, const QByteArray &body) { serve(path, HttpAnswer{200, body}); }
    // The file at the path and, at the path with ".sha256", the SHA-256 of published (of the file
    // itself when none is given) as sha256sum writes it.
    void serveWithChecksum(const QString &path, const QByteArray &bytes, const QByteArray &published = QByteArray());
    // The paths asked for, in order.
    const QStringList &requests() const { return m_requests; }
    // An address on 127.0.0.1 where nothing listens.
    static QString refusedUrl();

private:
    void answer(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QString, HttpAnswer> m_answers;
    QStringList m_requests;
};

}  // namespace testsupport
