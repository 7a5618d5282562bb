#pragma once
// Whether a child screen is the one the user works in. The refresh timers of the seating charts
// and the Seating Matrix tick only then: their screen is the active child window and the main
// window is the active window of the desktop, so nothing rebuilds under a message box, a dialog
// or another program.

#include <functional>

class QWidget;

bool IsActiveChildScreen(const QWidget *screen);

// Calls left whenever a child window other than the screen's becomes the active one (put off while
// the program waits on the server, db::ServerWait::whenFree). Watches once per screen, however
// often it is asked; does nothing for a screen outside the main window.
void WhenChildScreenLeft(QWidget *screen, const std::function<void()> &left);
