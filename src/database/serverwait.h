#pragma once
// A wait on the database server from the program's thread (a connection opening, a write's lock
// statement, the pause between its tries): the program keeps drawing and its timers run. Until the
// wait is shown, the user's input given meanwhile is held and delivered once the wait has ended, so
// a slow answer costs a keystroke nothing. Once shown (another workstation holds the lock, or a
// connection has not opened within a second), the cursor says so and the input is dropped: neither
// acted on nor held back, where it would answer a question or start something once the wait is done.
// At the event loop's level the wait began at, no window closes meanwhile (the close is not acted
// on), so none is deleted under the wait; a window that runs an event loop of its own meanwhile
// (a question) closes as usual. Off the program's thread a wait turns nothing.

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QEvent;

namespace db {

class ServerWait : public QObject {
public:
    ServerWait();
    ~ServerWait() override;
    ServerWait(const ServerWait &) = delete;
    ServerWait &operator=(const ServerWait &) = delete;

    // How often a wait lets the program draw, and how long one lasts before it is shown when
    // nothing else shows it (another workstation known to hold the lock).
    static constexpr int TurnEveryMilliseconds = 50;
    static constexpr int ShownAfterMilliseconds = 1000;

    // The innermost wait on this thread, or none.
    static ServerWait *onThisThread();
    // Whether this thread is inside one of a wait's turns: a further wait must not begin there.
    static bool inTurn();

    // The wait is shown: the cursor says so, and input is dropped from now on, the held input too.
    void show();
    // It is no longer shown: the input given meanwhile is dropped, the cursor is back.
    void hide();
    bool shown() const { return m_shown; }
    // One turn of the event loop: the program draws and its timers run (how, else the pending events
    // processed). Once answered() says the server has answered (checked as a timer comes due in the
    // middle of the turn), a timer waits for its next time: what the answer grants is not yet used.
    void turn(const std::function<void()> &how = {}, const std::function<bool()> &answered = {});

    // How a wait is shown to the user; the dialog layer installs the cursor's.
    static void showWith(std::function<void(bool shown)> show);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void deliverHeldInput();

    ServerWait *m_outer = nullptr;
    int m_loopLevel = -1;  // the event loop's level the wait began at; -1 off the program's thread
    bool m_inTurn = false;
    bool m_shown = false;
    const std::function<bool()> *m_answered = nullptr;
    struct HeldEvent {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };
    std::vector<HeldEvent> m_heldInput;
};

}  // namespace db
