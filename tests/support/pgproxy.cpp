#include "support/pgproxy.h"

#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

#include <functional>

#include <unistd.h>

namespace testsupport {

namespace {

using Drop = PostgresProxy::Drop;
using Admit = PostgresProxy::Admit;

// The requests a client sends before its start-up message, each answered by one byte.
constexpr quint32 SslRequest = 80877103;
constexpr quint32 GssEncryptionRequest = 80877104;
// The whole of what a client sends on a connection of a cancel request's own.
constexpr quint32 CancelRequest = 80877102;

quint32 bigEndian32(const QByteArray &bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

// The whole first message of the buffer, taken from it; empty while it has not all arrived.
// Untyped messages (before the start-up's end) carry their length first, typed ones after a byte.
QByteArray takeMessage(QByteArray &buffer, bool typed)
{
    const qsizetype lengthAt = typed ? 1 : 0;
    if (buffer.size() < lengthAt + 4)
        return {};
    const qsizetype size = lengthAt + bigEndian32(buffer, lengthAt);
    if (buffer.size() < size)
        return {};
    const QByteArray message = buffer.left(size);
    buffer.remove(0, size);
    return message;
}

bool isCommitQuery(const QByteArray &message)
{
    return message.startsWith('Q') && message.mid(5).chopped(1).trimmed().toUpper() == "COMMIT";
}

// The NUL-ended text of a message that starts at the offset, and where the next one starts.
QByteArray textAt(const QByteArray &message, qsizetype &at)
{
    const qsizetype end = message.indexOf('\0', at);
    const QByteArray text = message.mid(at, end - at);
    at = end + 1;
    return text;
}

bool isLockStatement(const QByteArray &sql)
{
    return sql.contains("UPDATE \"lock\"");
}

bool isCommitComplete(const QByteArray &message)
{
    return message.startsWith('C') && message.mid(5).chopped(1) == "COMMIT";
}

// An error field: its code byte, its text, a terminating zero.
QByteArray field(char code, const QByteArray &text)
{
    return code + text + '\0';
}

// Whether the thread of this process sleeps, waiting for something (its socket's next bytes): its
// state, after its name in parentheses.
bool sleeps(pid_t thread)
{
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(thread));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype nameEnd = line.lastIndexOf(')');
    return nameEnd >= 0 && line.mid(nameEnd + 2, 1) == "S";
}

// One client's connection and the proxy's own to the server.
class Link : public QObject {
public:
    Link(QTcpSocket *client, const db::ConnectionSettings &server, const PostgresProxy::Shared &shared,
         QObject *listener)
        : QObject(listener), m_client(client), m_server(new QTcpSocket(this)), m_shared(shared)
    {
        client->setParent(this);
        connect(m_client, &QTcpSocket::readyRead, this, &Link::fromClient);
        connect(m_server, &QTcpSocket::readyRead, this, &Link::fromServer);
        connect(m_client, &QTcpSocket::disconnected, this, &Link::close);
        connect(m_server, &QTcpSocket::disconnected, this, &Link::serverClosed);
        // What the client sends meanwhile waits for the connection.
        QTimer::singleShot(m_shared.connectDelay.load(), this, [this, server] {
            m_server->connectToHost(server.host.isEmpty() ? QStringLiteral("127.0.0.1") : server.host,
                                    static_cast<quint16>(server.port > 0 ? server.port : 5432));
            m_serverAsked = true;
            fromClient();
        });
        // What was held passes on once let go.
        m_letGo.setInterval(10);
        connect(&m_letGo, &QTimer::timeout, this, [this] {
            if (held())
                return;
            m_letGo.stop();
            fromClient();
            fromServer();
        });
        m_handingOver.setInterval(1);
        connect(&m_handingOver, &QTimer::timeout, this, [this] {
            const pid_t thread = m_shared.lockAnswersReleasedTo;
            if (thread == 0 || !sleeps(thread))
                return;
            m_handingOver.stop();
            m_handOver();
            ++m_shared.lockAnswersHandedOver;
        });
    }

private:
    // Whether what comes is held, everything or a cancel request while cancels are: it stays in the
    // buffers until let go.
    bool held()
    {
        const bool holding = m_shared.holdEverything || (m_cancelRequest && m_shared.holdCancels);
        if (holding && !m_letGo.isActive())
            m_letGo.start();
        return holding;
    }

    void fromClient()
    {
        m_fromClient += m_client->readAll();
        if (!m_clientTyped && !m_cancelRequest && m_fromClient.size() >= 8 &&
            bigEndian32(m_fromClient, 4) == CancelRequest) {
            m_cancelRequest = true;
            ++m_shared.cancelRequests;
        }
        if (held() || !m_serverAsked)
            return;
        if (m_holding || m_stalled)
            return m_fromClient.clear();
        for (;;) {
            const QByteArray message = takeMessage(m_fromClient, m_clientTyped);
            if (message.isEmpty())
                return;
            if (m_clientTyped && namesHeldWords(message)) {
                m_fromClient.prepend(message);
                m_shared.holdEverything = true;
                held();
                return;
            }
            if (!m_clientTyped) {
                const quint32 code = bigEndian32(message, 4);
                if (code == SslRequest || code == GssEncryptionRequest)
                    ++m_oneByteAnswers;
                else
                    m_clientTyped = true;  // the start-up message
            } else if (message.startsWith('P')) {
                // Parse: its statement's name, then its text.
                qsizetype at = 5;
                const QByteArray name = textAt(message, at);
                if (isLockStatement(textAt(message, at)))
                    m_lockStatements.insert(name);
            } else if (message.startsWith('B') || message.startsWith('Q')) {
                // Bind: its portal's name, then its statement's; a simple query: its text.
                qsizetype at = 5;
                const QByteArray first = textAt(message, at);
                const bool lock = message.startsWith('Q') ? isLockStatement(first)
                                                          : m_lockStatements.contains(textAt(message, at));
                if (lock && m_shared.stallNextLock.exchange(false)) {
                    m_stalled = true;
                    return m_fromClient.clear();
                }
                m_delayingAnswer =
                    m_delayingAnswer || (lock && (m_shared.lockAnswerDelay > 0 || m_shared.holdLockAnswers));
            }
            if (isCommitQuery(message)) {
                if (takeDrop(Drop::Commit))
                    return close();
                if (takeDrop(Drop::CommitHeld)) {
                    m_holding = true;
                    return m_fromClient.clear();
                }
                m_commitSent = true;
            }
            m_server->write(message);
        }
    }

    void fromServer()
    {
        m_fromServer += m_server->readAll();
        if (held())
            return;
        if (m_stalled)
            return m_fromServer.clear();
        for (;;) {
            QByteArray message;
            if (m_oneByteAnswers > 0 && !m_fromServer.isEmpty()) {
                --m_oneByteAnswers;
                message = m_fromServer.left(1);
                m_fromServer.remove(0, 1);
            } else {
                message = takeMessage(m_fromServer, true);
            }
            if (message.isEmpty())
                return;
            if (m_commitSent && isCommitComplete(message)) {
                m_commitSent = false;
                if (takeDrop(Drop::CommitAnswer))
                    return close();
            }
            toClient(message);
        }
    }

    // A lock statement's answer is kept until its end (ready for the next query), then handed over
    // late or once released; nothing passes it meanwhile.
    void toClient(const QByteArray &message)
    {
        if (!m_delayingAnswer && m_delayed.isEmpty())
            return void(m_client->write(message));
        m_delayed += message;
        if (!m_delayingAnswer || !message.startsWith('Z'))
            return;
        m_delayingAnswer = false;
        handOverKept([] {});
    }

    // A session the server ends while a lock statement's answer is kept: the answer still comes as
    // it would, the connection's end right behind it, as a slow network hands both at once.
    void serverClosed()
    {
        if (m_cancelRequest)
            ++m_shared.cancelsTaken;
        fromServer();
        if (m_delayed.isEmpty())
            return close();
        m_server->disconnect(this);
        handOverKept([this] { m_client->disconnectFromHost(); });
    }

    // Hands the kept answer over, then does what follows: after the delay, or, held, once released
    // to a thread that sleeps.
    void handOverKept(const std::function<void()> &then)
    {
        m_handOver = [this, then] {
            m_client->write(std::exchange(m_delayed, {}));
            m_client->flush();
            then();
        };
        if (m_shared.holdLockAnswers)
            m_handingOver.start();
        else
            QTimer::singleShot(m_shared.lockAnswerDelay.load(), this, m_handOver);
    }

    // A query or a statement prepared whose text names the words the hold waits for, once.
    bool namesHeldWords(const QByteArray &message)
    {
        return (message.startsWith('Q') || message.startsWith('P')) && m_shared.holdAtWords.load() &&
               message.contains(m_shared.holdWords) && m_shared.holdAtWords.exchange(false);
    }

    bool takeDrop(Drop what)
    {
        Drop expected = what;
        if (!m_shared.drop.compare_exchange_strong(expected, Drop::Nothing))
            return false;
        m_shared.droppedOnce = true;
        return true;
    }

    void close()
    {
        m_client->disconnect(this);
        m_server->disconnect(this);
        m_client->abort();
        m_server->abort();
        deleteLater();
    }

    QTcpSocket *m_client;
    QTcpSocket *m_server;
    PostgresProxy::Shared m_shared;
    QByteArray m_fromClient;
    QByteArray m_fromServer;
    bool m_clientTyped = false;
    int m_oneByteAnswers = 0;
    bool m_commitSent = false;
    bool m_holding = false;  // a COMMIT held back: nothing more goes to the server
    bool m_stalled = false;  // nothing more passes either way
    bool m_delayingAnswer = false;
    QByteArray m_delayed;
    QSet<QByteArray> m_lockStatements;  // the names the client prepared lock statements under
    QTimer m_letGo;
    bool m_serverAsked = false;  // the connection to the server is being made
    bool m_cancelRequest = false;  // the connection carries a cancel request
    std::function<void()> m_handOver;  // of the kept answer
    QTimer m_handingOver;              // looks whether a held answer may go
};

// Answers a new connection as a server that is shutting down: no encryption, then the refusal.
class ShuttingDownAnswer : public QObject {
public:
    ShuttingDownAnswer(QTcpSocket *client, QObject *listener) : QObject(listener), m_client(client)
    {
        client->setParent(this);
        connect(m_client, &QTcpSocket::readyRead, this, &ShuttingDownAnswer::fromClient);
        connect(m_client, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    }

private:
    void fromClient()
    {
        m_buffer += m_client->readAll();
        for (QByteArray message = takeMessage(m_buffer, false); !message.isEmpty();
             message = takeMessage(m_buffer, false)) {
            const quint32 code = bigEndian32(message, 4);
            if (code == SslRequest || code == GssEncryptionRequest) {
                m_client->write("N");
                continue;
            }
            const QByteArray fields = field('S', "FATAL") + field('V', "FATAL") + field('C', "57P03") +
                                      field('M', "the database system is shutting down") + '\0';
            QByteArray length(4, '\0');
            qToBigEndian<quint32>(static_cast<quint32>(fields.size() + 4), length.data());
            m_client->write('E' + length + fields);
            m_client->disconnectFromHost();
            return;
        }
    }

    QTcpSocket *m_client;
    QByteArray m_buffer;
};

class Listener : public QTcpServer {
public:
    Listener(const db::ConnectionSettings &server, const PostgresProxy::Shared &shared)
        : m_server(server), m_shared(shared)
    {
        connect(this, &QTcpServer::newConnection, this, &Listener::admitPending);
    }

    void closeSilent()
    {
        for (const QPointer<QTcpSocket> &client : std::exchange(m_silent, {}))
            if (client)
                client->abort();
    }

private:
    void admitPending()
    {
        while (QTcpSocket *client = nextPendingConnection()) {
            switch (m_shared.admit.load()) {
            case Admit::Everyone:
                new Link(client, m_server, m_shared, this);
                break;
            case Admit::Nobody:
                client->abort();
                client->deleteLater();
                break;
            case Admit::Silent:
                client->setParent(this);
                connect(client, &QTcpSocket::readyRead, client, [client] { client->readAll(); });
                connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
                m_silent.append(client);
                break;
            case Admit::ShuttingDown:
                new ShuttingDownAnswer(client, this);
                break;
            }
        }
    }

    db::ConnectionSettings m_server;
    PostgresProxy::Shared m_shared;
    QList<QPointer<QTcpSocket>> m_silent;
};

}  // namespace

PostgresProxy::PostgresProxy(const db::ConnectionSettings &server) : m_server(server)
{
    m_thread.start();
    m_listener = new Listener(server, {m_drop, m_admit, m_droppedOnce, m_lockAnswerDelay, m_stallNextLock,
                                       m_holdEverything, m_connectDelay, m_holdCancels, m_cancelRequests,
                                       m_cancelsTaken, m_holdLockAnswers, m_lockAnswersReleasedTo,
                                       m_lockAnswersHandedOver, m_holdWords, m_holdAtWords});
    m_listener->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_listener, &QObject::deleteLater);
    QMetaObject::invokeMethod(
        m_listener,
        [this] {
            m_listener->listen(QHostAddress::LocalHost);
            m_port = m_listener->serverPort();
        },
        Qt::BlockingQueuedConnection);
}

PostgresProxy::~PostgresProxy()
{
    m_thread.quit();
    m_thread.wait();
}

void PostgresProxy::releaseLockAnswers()
{
    m_lockAnswersReleasedTo = gettid();
}

void PostgresProxy::closeSilentConnections()
{
    auto *listener = static_cast<Listener *>(m_listener);
    QMetaObject::invokeMethod(listener, [listener] { listener->closeSilent(); }, Qt::QueuedConnection);
}

void PostgresProxy::holdFromStatementNaming(const QByteArray &words)
{
    m_holdAtWords = false;
    m_holdWords = words;
    m_holdAtWords = true;
}

db::ConnectionSettings PostgresProxy::settings() const
{
    db::ConnectionSettings proxied = m_server;
    proxied.host = QStringLiteral("127.0.0.1");
    proxied.port = m_port;
    return proxied;
}

}  // namespace testsupport
