#include "database/serverwait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScopedValueRollback>
#include <QThread>

#include <utility>

namespace db {

namespace {

thread_local ServerWait *innermost = nullptr;
std::function<void(bool)> showing;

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

ServerWait::ServerWait() : m_outer(std::exchange(innermost, this))
{
    QCoreApplication *program = QCoreApplication::instance();
    if (!program || program->thread() != QThread::currentThread())
        return;
    m_loopLevel = QThread::currentThread()->loopLevel();
    program->installEventFilter(this);
}

ServerWait::~ServerWait()
{
    hide();
    innermost = m_outer;
    deliverHeldInput();
}

ServerWait *ServerWait::onThisThread()
{
    return innermost;
}

bool ServerWait::inTurn()
{
    for (const ServerWait *wait = innermost; wait; wait = wait->m_outer)
        if (wait->m_inTurn)
            return true;
    return false;
}

void ServerWait::show()
{
    m_heldInput.clear();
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

void ServerWait::turn(const std::function<void()> &how, const std::function<bool()> &answered)
{
    if (m_loopLevel < 0)
        return;
    const QScopedValueRollback<bool> turning(m_inTurn, true);
    const QScopedValueRollback<const std::function<bool()> *> answer(m_answered, answered ? &answered : nullptr);
    if (how)
        how();
    else if (m_shown)
        QCoreApplication::processEvents();
    else
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ServerWait::showWith(std::function<void(bool)> show)
{
    showing = std::move(show);
}

bool ServerWait::eventFilter(QObject *object, QEvent *event)
{
    if (QThread::currentThread()->loopLevel() != m_loopLevel)
        return false;
    if (event->type() == QEvent::Close && object->isWidgetType()) {
        event->ignore();
        return true;
    }
    if (!m_inTurn)
        return false;
    // A timer's event dropped is not lost: the timer stays due and fires at its next time.
    if (event->type() == QEvent::Timer && m_answered && (*m_answered)())
        return true;
    if (!isUserInput(event->type()))
        return false;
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

}  // namespace db
