/*
 * Two helpers for a screen that sits directly in a QMdiSubWindow. One reports whether the screen
 * is where the user is working. The other calls back once another child window takes over, after
 * any server wait has finished.
 */
#include "screens/activescreen.h"

#include "database/serverwait.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// Marks a screen that is already watched, so that repeated requests connect only once.
const char *const watchedProperty = "watchedForLeaving";

}  // namespace

bool IsActiveChildScreen(const QWidget *screen)
{
    auto *window = qobject_cast<QMdiSubWindow *>(screen->parentWidget());
    QMdiArea *area = window ? window->mdiArea() : nullptr;
    // False for a screen not directly in a sub-window, and also when the main window is not the
    // active window.
    return area && area->activeSubWindow() == window && QApplication::activeWindow() == area->window();
}

void WhenChildScreenLeft(QWidget *screen, const std::function<void()> &left)
{
    auto *window = qobject_cast<QMdiSubWindow *>(screen->parentWidget());
    if (!window || !window->mdiArea() || screen->property(watchedProperty).toBool())
        return;
    screen->setProperty(watchedProperty, true);
    // With the screen as context, the connection ends when the screen is destroyed. A null
    // activation, meaning no child is active, is different from the screen's window and so also
    // triggers the call.
    QObject::connect(window->mdiArea(), &QMdiArea::subWindowActivated, screen,
                     [screen, window, left](QMdiSubWindow *active) {
                         // Another child activated in a wait's turn: what the screen stops or closes
                         // then may be what the wait is on.
                         if (active != window)
                             db::ServerWait::whenFree(screen, left);
                     });
}
