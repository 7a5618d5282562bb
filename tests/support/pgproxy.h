#pragma once
// A forwarding proxy between the program and the test's PostgreSQL server, for the faults a
// network brings: a COMMIT or its answer lost with the connection, a server that takes no
// connections. It runs on a thread of its own, since a write blocks the test's thread.

#include "database/connectionsettings.h"

#include <QThread>

#include <sys/types.h>

#include <atomic>
#include <memory>

class QTcpServer;

namespace testsupport {

class PostgresProxy {
public:
    // What the proxy does to the next COMMIT that passes, once.
    enum class Drop {
        Nothing,
        Commit,        // the COMMIT never reaches the server; both sides of its connection close
        CommitAnswer,  // the server commits, its answer never reaches the client; both sides close
        CommitHeld,    // the COMMIT is held back, never sent; the connection stays until the server ends it
    };
    // How the proxy answers a new connection.
    enum class Admit {
        Everyone,
        Nobody,        // accepted and closed at once
        Silent,        // accepted and never answered, as a server that takes no connections
        ShuttingDown,  // answered as a server that is shutting down answers
    };

    // Listens on a free port of 127.0.0.1, in front of the server the settings name.
    explicit PostgresProxy(const db::ConnectionSettings &server);
    ~PostgresProxy();
    PostgresProxy(const PostgresProxy &) = delete;
    PostgresProxy &operator=(const PostgresProxy &) = delete;

    // The server's settings with the proxy in its place.
    db::ConnectionSettings settings() const;
    void dropNext(Drop what) { m_drop = what; }
    void admit(Admit who) { m_admit = who; }
    // The answer to every write lock statement (one that updates the lock row) is handed over this
    // late, as a busy server or network hands it; when the server ends the session meanwhile, the
    // connection's end follows the answer at once.
    void delayLockAnswers(int milliseconds) { m_lockAnswerDelay = milliseconds; }
    // From the next lock statement on, nothing more passes on its connection either way, as with a
    // server stopped or a host gone: its session is still there, holding what it took.
    void stallNextLock() { m_stallNextLock = true; }
    // From now on the answer to every write lock statement is held, each whole (to the server's
    // ready for the next query), until releaseLockAnswers().
    void holdLockAnswers() { m_holdLockAnswers = true; }
    // Lets the held lock answers, and those to come, go to the calling thread, each only while that
    // thread sleeps: an answer reaches it as it waits for one, never between two of its looks at
    // the connection. The thread must go on waiting for it.
    void releaseLockAnswers();
    // How many held lock answers have been handed over, each counted once it is written to the
    // connection: a turn that sees it counted comes after the answer was there to read.
    int lockAnswersHandedOver() const { return m_lockAnswersHandedOver; }
    // Closes the connections taken silently so far, as a server that gives up on them.
    void closeSilentConnections();
    // Each new connection reaches the server this late, so every open takes that much longer.
    void delayConnections(int milliseconds) { m_connectDelay = milliseconds; }
    // While held, nothing passes on any connection either way, as with a server's processes stopped;
    // let go, what was held passes on.
    void holdEverything(bool held) { m_holdEverything = held; }
    // Whether the COMMIT, or its answer, has been dropped or held.
    bool dropped() const { return m_drop == Drop::Nothing && m_droppedOnce; }
    // While held, a cancel request waits in the proxy before it reaches the server, as one whose
    // connection is slow to open; let go, it passes on.
    void holdCancels(bool held) { m_holdCancels = held; }
    // How many cancel requests have come, and how many of them the server has taken: it closes a
    // request's connection once it has acted on it.
    int cancelRequests() const { return m_cancelRequests; }
    int cancelsTaken() const { return m_cancelsTaken; }
    // From the next statement whose text names the words (a query, or a statement as it is
    // prepared) on, everything is held as holdEverything(true) holds it, that statement included:
    // a server stopped as that statement reaches it, after the connections before it have opened.
    void holdFromStatementNaming(const QByteArray &words);

    struct Shared {
        std::atomic<Drop> &drop;
        std::atomic<Admit> &admit;
        std::atomic<bool> &droppedOnce;
        std::atomic<int> &lockAnswerDelay;
        std::atomic<bool> &stallNextLock;
        std::atomic<bool> &holdEverything;
        std::atomic<int> &connectDelay;
        std::atomic<bool> &holdCancels;
        std::atomic<int> &cancelRequests;
        std::atomic<int> &cancelsTaken;
        std::atomic<bool> &holdLockAnswers;
        std::atomic<pid_t> &lockAnswersReleasedTo;
        std::atomic<int> &lockAnswersHandedOver;
        const QByteArray &holdWords;
        std::atomic<bool> &holdAtWords;
    };

private:
    db::ConnectionSettings m_server;
    int m_port = 0;
    std::atomic<Drop> m_drop{Drop::Nothing};
    std::atomic<Admit> m_admit{Admit::Everyone};
    std::atomic<bool> m_droppedOnce{false};
    std::atomic<int> m_lockAnswerDelay{0};
    std::atomic<bool> m_stallNextLock{false};
    std::atomic<bool> m_holdEverything{false};
    std::atomic<int> m_connectDelay{0};
    std::atomic<bool> m_holdCancels{false};
    std::atomic<int> m_cancelRequests{0};
    std::atomic<int> m_cancelsTaken{0};
    std::atomic<bool> m_holdLockAnswers{false};
    std::atomic<pid_t> m_lockAnswersReleasedTo{0};  // none yet
    std::atomic<int> m_lockAnswersHandedOver{0};
    QByteArray m_holdWords;  // written only while m_holdAtWords is false
    std::atomic<bool> m_holdAtWords{false};
    QThread m_thread;
    QTcpServer *m_listener = nullptr;
};

}  // namespace testsupport
