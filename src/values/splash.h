#pragma once
// The start-up steps report to the splash screen through these hooks; the splash screen installs
// them while it is shown. Without a splash screen they do nothing. A step that ends the start shows
// why through the message the program installs.

#include "values/messages.h"

#include <QString>

#include <functional>
#include <stdexcept>

struct SplashHooks {
    std::function<void(const QString &)> setNotice;
    std::function<void()> close;      // hides it
    std::function<bool()> isShown;
    std::function<void()> showAgain;  // after close
};

void InstallSplashHooks(SplashHooks hooks);
void SetSplashNotice(const QString &text);
void CloseSplashScreen();

// While it lives, a shown splash screen is hidden, and shown again when it ends: the splash screen
// stays on top of every window, so a message open during the start would be covered by it.
class SplashSetAside {
public:
    SplashSetAside();
    ~SplashSetAside();
    SplashSetAside(const SplashSetAside &) = delete;
    SplashSetAside &operator=(const SplashSetAside &) = delete;

private:
    bool m_hidden;
};

// A start-up failure that ends the program; its message has been shown already.
class FatalStartupError : public std::runtime_error {
public:
    explicit FatalStartupError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// How EndStartup shows its message; the program installs the dialog layer's message box. Without
// one the message goes to the log.
void InstallStartupMessage(std::function<void(const QString &message, MsgIcon icon)> show);
// Closes the splash screen, shows why the start cannot go on and throws FatalStartupError.
[[noreturn]] void EndStartup(const QString &message, MsgIcon icon);
