#pragma once
// The start-up steps report to the splash screen through these hooks; the splash screen installs
// them while it is shown. Without a splash screen they do nothing.

#include <QString>

#include <functional>

struct SplashHooks {
    std::function<void(const QString &)> setNotice;
    std::function<void()> close;
};

void InstallSplashHooks(SplashHooks hooks);
void SetSplashNotice(const QString &text);
void CloseSplashScreen();
