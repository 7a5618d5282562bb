#pragma once
// A wait on the database server from the program's thread (a connection opening, a statement of a
// write's take, the pause between its tries, a statement that finds the SQLite file busy). Its
// turns let Qt draw: paints, exposes, resizes, layouts, activation and focus changes go on. Nothing
// of the program's own work runs in a turn: timers wait for their next time after the wait, and the
// program's queued work (whenFree, later) is put off, to run in order once the outermost wait has
// ended. Until the wait is shown, the user's input given meanwhile is held and delivered once the
// wait has ended, so a slow answer costs a keystroke nothing. Once shown (another workstation holds
// the lock, a connection has not opened within a second, or the SQLite file stayed busy as long),
// the cursor says so and the input is dropped: neither acted on nor held back, where it would
// answer a question or start something once the wait is done. At the event loop's level the wait
// began at, no window closes meanwhile (the close is not acted on), so none is deleted under the
// wait; a window that runs an event loop of its own meanwhile (a question) closes as usual. Off the
// program's thread a wait turns nothing.

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QEvent;

namespace db {

// How long the waits on the server last.
struct WaitTiming {
    // How often a wait lets the program draw.
    int turnEveryMilliseconds = 50;
    // How long a wait lasts before it is shown when nothing else shows it (another workstation
    // known to hold the lock).
    int shownAfterMilliseconds = 1000;
    // How long a server is given after a statement is cancelled at its bound: to take the cancel
    // request, and then, from its taking, to answer the statement. Long enough for a server that
    // answers at all.
    int cancelAnswerMilliseconds = 3000;
    // How long a statement waits while another connection keeps the SQLite file busy (a writer, or
    // one recovering the write-ahead log after a crash) before it fails as busy.
    int busyFileMilliseconds = 5000;
};

// The timing every wait uses; tests set it.
WaitTiming &ServerWaitTiming();

class ServerWait : public QObject {
public:
    ServerWait();
    ~ServerWait() override;
    ServerWait(const ServerWait &) = delete;
    ServerWait &operator=(const ServerWait &) = delete;

    // The innermost wait on this thread, or none.
    static ServerWait *onThisThread();
    // Whether this thread is inside one of a wait's turns: a further wait must not begin there.
    static bool inTurn();

    // Runs the work now, unless this thread is inside a turn of a wait: then it is put off, to run
    // in order with the rest of the program's put-off work once the outermost wait has ended (not
    // at all when the context is gone by then). For what a paint, a focus change or an activation
    // starts that may read, write, rebuild or close.
    static void whenFree(QObject *context, std::function<void()> work);
    // The program's queued call: runs the work at a later turn of the event loop, never inside a
    // wait on the server (there it is put off as whenFree puts it off).
    static void later(QObject *context, std::function<void()> work);

    // The wait is shown: the cursor says so, and input is dropped from now on, the held input too.
    void show();
    // It is no longer shown: the input given meanwhile is dropped, the cursor is back.
    void hide();
    bool shown() const { return m_shown; }
    // One turn of the event loop without timers: Qt draws (how, else the pending events processed).
    void turn(const std::function<void()> &how = {});

    // How a wait is shown to the user; the dialog layer installs the cursor's.
    static void showWith(std::function<void(bool shown)> show);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    struct PutOff {
        QPointer<QObject> context;
        std::function<void()> work;
    };
    ServerWait *outermost();
    void deliverHeldInput();

    ServerWait *m_outer = nullptr;
    int m_loopLevel = -1;  // the event loop's level the wait began at; -1 off the program's thread
    bool m_inTurn = false;
    bool m_shown = false;
    struct HeldEvent {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };
    std::vector<HeldEvent> m_heldInput;
    std::vector<PutOff> m_putOff;  // the outermost wait's
};

// A test's look into every turn of a wait on this thread while it lives: the work runs at the
// start of each turn, inside it, as the input that reaches a turn would.
class OnEachTurn {
public:
    explicit OnEachTurn(std::function<void(ServerWait &wait)> work);
    ~OnEachTurn();
    OnEachTurn(const OnEachTurn &) = delete;
    OnEachTurn &operator=(const OnEachTurn &) = delete;

private:
    std::function<void(ServerWait &)> m_replaced;
};

}  // namespace db
