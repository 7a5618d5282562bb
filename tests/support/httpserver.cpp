#include "support/httpserver.h"

#include <QCryptographicHash>
#include <QTcpSocket>

namespace testsupport {

TestHttpServer::TestHttpServer()
{
    // No port given, so the system picks a free one; url reads it back from serverPort.
    if (!m_server.listen(QHostAddress::LocalHost))
        qFatal("the test HTTP server cannot listen");
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // Parented to the server so every socket is deleted with it.
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        }
    });
}

QString TestHttpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
}

void TestHttpServer::serveWithChecksum(const QString &path, const QByteArray &bytes, const QByteArray &published)
{
    serve(path, bytes);
    // Written as sha256sum does: lower-case hex, two spaces, the last path segment and a newline.
    const QByteArray sum = QCryptographicHash::hash(published.isNull() ? bytes : published, QCryptographicHash::Sha256);
    serve(path + QStringLiteral(".sha256"), sum.toHex() + "  " + path.section(u'/', -1).toUtf8() + "\n");
}

QString TestHttpServer::refusedUrl()
{
    QTcpServer probe;
    // The port is free once the probe closes, so connecting to it is refused.
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/version.txt").arg(port);
}

void TestHttpServer::answer(QTcpSocket *socket)
{
    // A request can arrive over several readyRead calls, so the part received so far is kept in a
    // socket property.
    const QByteArray received = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", received);
    if (!received.contains("\r\n\r\n"))
        return;
    // Disconnecting stops later data on this socket from producing a second answer.
    socket->disconnect(this);
    // The path is the second space-separated word of the request line, as in "GET /version.txt
    // HTTP/1.1".
    const QString path = QString::fromLatin1(received.split(' ').value(1));
    m_requests << path;
    const HttpAnswer answer = m_answers.value(path, HttpAnswer{404, QByteArray("Not found")});
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + (answer.status < 300 ? " OK" : " Failed") + "\r\n";
    if (answer.sendLength)
        head += "Content-Length: " +
                QByteArray::number(answer.claimedLength >= 0 ? answer.claimedLength : answer.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head + answer.body);
    if (!answer.stall)
        socket->disconnectFromHost();
}

}  // namespace testsupport
