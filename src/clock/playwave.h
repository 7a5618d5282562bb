#pragma once
// The clock's sounds: wave files played asynchronously; a new sound replaces one still playing.
// Without an audio device the sounds are silent and the clock runs on.

#include <QString>

#include <functional>

namespace pendax {

// Plays the wave file at path when it exists; otherwise nothing happens.
void PlayWave(const QString &path);

// Replaces the player (tests record what would have been played); an empty function restores the
// sound device.
void SetWavePlayer(std::function<void(const QString &)> player);

}  // namespace pendax
