#include "clock/playwave.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

#include <memory>

namespace pendax {

namespace {

std::function<void(const QString &)> replacement;

void playOnDevice(const QString &path)
{
    // One effect for the program: starting a sound stops the one before.
    static std::unique_ptr<QSoundEffect> effect;
    if (!effect) {
        effect = std::make_unique<QSoundEffect>();
        // Released before the application goes, with the audio back end.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { effect.reset(); });
    }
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
