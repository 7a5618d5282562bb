/*
 * Implements nested waits. Each ServerWait links itself into a thread-local chain when constructed
 * and unlinks when destroyed. On the program's thread it installs an application event filter that
 * swallows user input and window closes during its turns. Work passed to whenFree or later during
 * a turn is stored on the outermost wait and posted again when that wait is destroyed.
 */
#include "database/serverwait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScopedValueRollback>
#include <QThread>

#include <utility>

namespace db {

namespace {

// Only the chain of waits is per thread; the showing and eachTurn hooks are shared by all threads.
thread_local ServerWait *innermost = nullptr;
std::function<void(bool)> showing;
std::function<void(ServerWait &)> eachTurn;

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

}  // namespace

WaitTiming &ServerWaitTiming()
{
    static WaitTiming timing;
    return timing;
}

// Off the program's thread, m_loopLevel stays -1 and no filter is installed, so turn does nothing
// there.
ServerWait::ServerWait() : m_outer(std::exchange(innermost, this))
{
    QCoreApplication *program = QCoreApplication::instance();
    if (!program || program->thread() != QThread::currentThread())
        return;
    m_loopLevel = QThread::currentThread()->loopLevel();
    program->installEventFilter(this);
}

// The order matters: hiding runs one last turn, then the wait is unlinked, so that any nested
// later call sees the outer waits.
ServerWait::~ServerWait()
{
    hide();
    innermost = m_outer;
    deliverHeldInput();
    // Posted, not run here: the code that waited is still on the stack.
    for (PutOff &putOff : m_putOff)
        if (putOff.context)
            later(putOff.context, std::move(putOff.work));
}

// Returns the innermost wait on this thread, or nullptr when no wait is active.
ServerWait *ServerWait::onThisThread()
{
    return innermost;
}

ServerWait *ServerWait::outermost()
{
    ServerWait *wait = this;
    while (wait->m_outer)
        wait = wait->m_outer;
    return wait;
}

// The whole chain is checked, since a turn of any outer wait counts.
bool ServerWait::inTurn()
{
    for (const ServerWait *wait = innermost; wait; wait = wait->m_outer)
        if (wait->m_inTurn)
            return true;
    return false;
}

void ServerWait::whenFree(QObject *context, std::function<void()> work)
{
    if (!inTurn()) {
        work();
        return;
    }
    // The work is stored on the outermost wait, so it runs only after the whole chain has ended,
    // in the order it was queued.
    innermost->outermost()->m_putOff.push_back({context, std::move(work)});
}

void ServerWait::later(QObject *context, std::function<void()> work)
{
    QMetaObject::invokeMethod(
        context, [context, work] { whenFree(context, work); }, Qt::QueuedConnection);
}

void ServerWait::show()
{
    m_heldInput.clear();
    // showing(true) is called only on the first show; calling show again only clears the held
    // input.
    if (!std::exchange(m_shown, true) && showing)
        showing(true);
}

void ServerWait::hide()
{
    if (!m_shown)
        return;
    turn();
    m_shown = false;
    if (showing)
        showing(false);
}

void ServerWait::turn(const std::function<void()> &how)
{
    if (m_loopLevel < 0)
        return;
    // The rollback restores the previous flag even when the work throws.
    const QScopedValueRollback<bool> turning(m_inTurn, true);
    if (eachTurn)
        eachTurn(*this);
    // A timer that comes due meanwhile fires at its next time after the wait: what it starts is
    // the program's own work.
    if (how)
        how();
    else if (m_shown)
        QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
    else
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
}

void ServerWait::showWith(std::function<void(bool)> show)
{
    showing = std::move(show);
}

bool ServerWait::eventFilter(QObject *object, QEvent *event)
{
    // Events in a nested event loop, such as a question dialog, pass through untouched.
    if (QThread::currentThread()->loopLevel() != m_loopLevel)
        return false;
    if (event->type() == QEvent::Close && object->isWidgetType()) {
        event->ignore();
        return true;
    }
    if (!m_inTurn || !isUserInput(event->type()))
        return false;
    // Before the wait is shown, input is cloned and held; afterwards it is still consumed but
    // dropped.
    if (!m_shown)
        m_heldInput.push_back({object, std::unique_ptr<QEvent>(event->clone())});
    return true;
}

void ServerWait::deliverHeldInput()
{
    for (HeldEvent &held : m_heldInput)
        if (held.receiver)
            QCoreApplication::postEvent(held.receiver, held.event.release());
    m_heldInput.clear();
}

// The previous hook is saved and restored on destruction, so nested OnEachTurn objects unwind in
// last-in, first-out order.
OnEachTurn::OnEachTurn(std::function<void(ServerWait &)> work) : m_replaced(std::exchange(eachTurn, std::move(work)))
{
}

OnEachTurn::~OnEachTurn()
{
    eachTurn = std::move(m_replaced);
}

}  // namespace db
