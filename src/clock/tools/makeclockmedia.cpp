// Makes the clock's shipped media in the build: the countdown and level-end sounds and the default
// background picture, so the build needs no downloaded files.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// Samples per second of every sound; the wave header's sample rate and byte rate are both derived
// from it, so the two always agree.
constexpr int SampleRate = 22050;

// Sine tones one after another, each with a short fade in and out so they do not click.
QByteArray tones(const QList<QPair<double, double>> &frequencyAndSeconds)
{
    QByteArray samples;
    for (const auto &[frequency, seconds] : frequencyAndSeconds) {
        // The sample count is truncated, not rounded: 0.15 seconds at 22050 is 3307.5, which gives
        // 3307 samples.
        const int count = static_cast<int>(seconds * SampleRate);
        // The fade lasts 22050 / 100 = 220 samples, a hundredth of a second.
        const int fade = SampleRate / 100;
        for (int i = 0; i < count; ++i) {
            // The envelope climbs from 0 over the first fade samples, falls to 0 over the last
            // ones and is 1 between; a tone shorter than two fades never reaches full loudness.
            const double envelope = std::min({1.0, i / double(fade), (count - i) / double(fade)});
            // Scaling by 0.6 keeps the peak well below full scale, so the cast to 16 bits cannot
            // overflow.
            const double value = std::sin(2 * std::numbers::pi * frequency * i / SampleRate) * envelope * 0.6;
            const auto sample = static_cast<qint16>(value * 32767);
            // Each 16-bit sample is stored low byte first, the little-endian order of PCM wave
            // data.
            samples.append(static_cast<char>(sample & 0xFF));
            samples.append(static_cast<char>((sample >> 8) & 0xFF));
        }
    }
    return samples;
}

void putLittle(QByteArray &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool writeWave(const QString &path, const QByteArray &samples)
{
    QByteArray wave("RIFF");
    // The RIFF size counts everything after this field: the 36 header bytes that follow plus the
    // samples.
    putLittle(wave, 36 + samples.size(), 4);
    wave.append("WAVEfmt ");
    putLittle(wave, 16, 4);
    putLittle(wave, 1, 2);  // PCM
    putLittle(wave, 1, 2);  // mono
    putLittle(wave, SampleRate, 4);
    // The byte rate is the sample rate times 2 bytes, since every sample is one 16-bit mono value;
    // the next two fields are the block size of 2 bytes and 16 bits per sample.
    putLittle(wave, SampleRate * 2, 4);
    putLittle(wave, 2, 2);
    putLittle(wave, 16, 2);
    wave.append("data");
    putLittle(wave, samples.size(), 4);
    wave.append(samples);
    QFile file(path);
    // False when the file cannot be opened or fewer bytes were written than the wave holds.
    return file.open(QIODevice::WriteOnly) && file.write(wave) == wave.size();
}

bool writeBackground(const QString &path)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    QPainter painter(&image);
    // The centre sits above the middle of the picture; its farthest corner lies about 1188 pixels
    // away, inside the 1300 radius, so no corner reaches the outer colour fully.
    QRadialGradient light(QPointF(960, 380), 1300);
    light.setColorAt(0, QColor(24, 40, 150));
    light.setColorAt(1, QColor(0, 0, 60));
    painter.fillRect(image.rect(), light);
    painter.end();
    // Saved as JPEG at quality 90; save answers false when the file cannot be written.
    return image.save(path, "JPG", 90);
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Exit code 2 means wrong arguments and 1 means a file could not be written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: makeclockmedia CLOCKFOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // The result of mkpath is not checked; a missing folder shows up as a failed write below.
    folder.mkpath(QStringLiteral("sounds"));
    folder.mkpath(QStringLiteral("background"));
    // The writes are joined with &&, so the first failure stops the rest and leaves the later
    // files unwritten.
    const bool ok = writeWave(folder.filePath(QStringLiteral("sounds/Count.wav")), tones({{880, 0.15}})) &&
                    writeWave(folder.filePath(QStringLiteral("sounds/End.wav")),
                              tones({{660, 0.3}, {880, 0.3}, {1100, 0.6}})) &&
                    writeBackground(folder.filePath(QStringLiteral("background/Blue.jpg")));
    if (!ok) {
        std::fprintf(stderr, "makeclockmedia: could not write the media files\n");
        return 1;
    }
    return 0;
}
