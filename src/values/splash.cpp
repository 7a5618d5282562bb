/*
 * Keeps the installed hooks and the start-up message function in file-local state. Each hook is
 * tested before it is called, so one that was never installed is skipped.
 */
#include "values/splash.h"

#include <QDebug>

namespace {
SplashHooks installed;
std::function<void(const QString &, MsgIcon)> startupMessage;
}

void InstallSplashHooks(SplashHooks hooks)
{
    installed = std::move(hooks);
}

void SetSplashNotice(const QString &text)
{
    if (installed.setNotice)
        installed.setNotice(text);
}

void CloseSplashScreen()
{
    if (installed.close)
        installed.close();
}

// True only when an isShown hook exists and reports the splash as shown; the destructor then shows
// again only what this object hid.
SplashSetAside::SplashSetAside() : m_hidden(installed.isShown && installed.isShown())
{
    if (m_hidden)
        CloseSplashScreen();
}

SplashSetAside::~SplashSetAside()
{
    if (m_hidden && installed.showAgain)
        installed.showAgain();
}

void InstallStartupMessage(std::function<void(const QString &message, MsgIcon icon)> show)
{
    startupMessage = std::move(show);
}

void EndStartup(const QString &message, MsgIcon icon)
{
    CloseSplashScreen();
    if (startupMessage)
        startupMessage(message, icon);
    else
        qWarning().noquote() << message;
    // Thrown after the message is shown, so whoever catches it need not show the reason again.
    throw FatalStartupError(message);
}
