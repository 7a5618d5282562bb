/*
 * Keeps the hooks the splash screen installed and passes notices and the close request to them; a
 * hook left unset is skipped.
 */
#include "core/splash.h"

namespace {
SplashHooks installed;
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
