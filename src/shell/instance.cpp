/*
 * Keeps one copy per key. The constructor first connects to a server under the key, and only when
 * none answers does it listen itself, with user-only access. Each later copy's connection triggers
 * bringToFront, which discards the connection and restores the main window.
 */
#include "shell/instance.h"

#include "values/mMain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#include <unistd.h>

InstanceGuard::InstanceGuard(const QString &key)
{
    // Failures here are ignored: at worst a second copy starts.
    if (askOtherCopy(key)) {
        m_anotherCopy = true;
        return;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(key)) {
        if (askOtherCopy(key)) {  // started at the same moment
            m_anotherCopy = true;
            return;
        }
        QLocalServer::removeServer(key);  // left behind by a copy that crashed
        m_server->listen(key);
    }
    connect(m_server, &QLocalServer::newConnection, this, &InstanceGuard::bringToFront);
}

QString InstanceGuard::DefaultKey()
{
    // The user id and the canonical program folder are hashed to 24 hex characters, so each user
    // and folder gets its own key.
    const QByteArray who = QByteArray::number(getuid()) + '\n' + QDir(mMain::ProgramFolder()).canonicalPath().toUtf8();
    return QStringLiteral("kivor-") +
           QString::fromLatin1(QCryptographicHash::hash(who, QCryptographicHash::Sha256).toHex().left(24));
}

bool InstanceGuard::askOtherCopy(const QString &key)
{
    QLocalSocket socket;
    socket.connectToServer(key);
    if (!socket.waitForConnected(1000))
        return false;
    socket.disconnectFromServer();  // the connection itself is the request
    return true;
}

void InstanceGuard::bringToFront()
{
    // Every pending connection is taken and deleted; otherwise they would stay queued on the
    // server.
    while (QLocalSocket *request = m_server->nextPendingConnection())
        request->deleteLater();
    if (!m_window)
        return;
    // Clearing the minimised flag restores the window before it is raised.
    m_window->setWindowState((m_window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
