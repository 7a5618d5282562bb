#include "clock/playwave.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace pendax {

namespace {

std::function<void(const QString &)> replacement;

void playOnDevice(const QString &path)
{
    // One effect for the program, released with the application: starting a sound stops the one
    // before.
    static QPointer<QSoundEffect> effect;
    if (!effect)
        effect = new QSoundEffect(QCoreApplication::instance());
    effect->stop();
    effect->setSource(QUrl::fromLocalFile(path));
    effect->play();
}

}  // namespace

void PlayWave(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return;
    if (replacement)
        replacement(path);
    else
        playOnDevice(path);
}

void SetWavePlayer(std::function<void(const QString &)> player)
{
    replacement = std::move(player);
}

}  // namespace pendax
