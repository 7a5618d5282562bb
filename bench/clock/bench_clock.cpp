// What the clock costs on a full-screen 1920x1080 display with a background picture: laying out the
// display and rescaling a 4000x3000 JPEG at start, and the processor time of one tick with its
// repaint. Run offscreen: QT_QPA_PLATFORM=offscreen build/test/bench/clock_bench_clock
#include "clock/clockini.h"
#include "clock/clocktime.h"
#include "clock/frmClock.h"
#include "clock/mClock.h"
#include "clock/playwave.h"
#include "formkit/dialogs.h"
#include "values/mMain.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace {

// A time source the benchmark moves by hand: the clock reads its elapsed milliseconds from
// elapsedMs, and each advance moves them by an exact amount, so every pass of the tick loop sees
// exactly one second go by without waiting for it.
class ManualTime : public pendax::ClockTimeSource {
public:
    qint64 elapsedMs() const override { return m_now; }
    void advance(qint64 ms) { m_now += ms; }

private:
    qint64 m_now = 0;
};

// Processor time used by the whole process, from POSIX CLOCK_PROCESS_CPUTIME_ID, as seconds; for
// example 2 s and 500000000 ns read as 2.5. Time the process spends waiting is not counted, unlike
// the wall timer.
double processorSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Makes the file's folder first, because every path here lies under a temporary directory that
// starts empty.
void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
}

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir root;
    const QString clockFolder = root.filePath(QStringLiteral("manager/clock"));
    // The program folder points into the temporary directory, so SetUpFolders lays the clock's
    // folders out there and they go away with root at the end of main.
    mMain::SetProgramFolder(clockFolder);
    mMain::CurrencySymbol = QStringLiteral("$");
    SetProgramTitle(pendax::ClockTitle);
    pendax::SetUpFolders();
    // A player that does nothing, so ticks and level changes play no sound during the run.
    pendax::SetWavePlayer([](const QString &) {});

    // Thirty levels: level n has small blind n*100, big blind n*200, no ante and 20 minutes, and
    // every fourth level has a 10 in the Break column; for example level 4 writes
    // "4,400,800,0,20,10".
    QByteArray blinds = "Level,SB,BB,Ante,Minutes,Break\r\n";
    for (int level = 1; level <= 30; ++level)
        blinds += QByteArray::number(level) + ',' + QByteArray::number(level * 100) + ',' +
                  QByteArray::number(level * 200) + ",0,20," + (level % 4 == 0 ? "10" : "0") + "\r\n";
    write(pendax::Folders.BlindsPath + QStringLiteral("Bench.blinds.csv"), blinds);
    write(pendax::Folders.ManagerPath + QStringLiteral("prize-pool.csv"),
          "h\r\nx,1-500\r\n1,25\r\n2,15\r\n3,10\r\n4,8\r\n5,7\r\n6,6\r\n7,5\r\n8,5\r\n9,5\r\n10,5\r\n11,5\r\n12,4\r\n");

    // A photograph-like picture: smooth colour with fine noise, which is what makes JPEG work.
    QImage picture(4000, 3000, QImage::Format_RGB32);
    // A fixed seed, so every run draws the same picture and the timings compare like with like.
    QRandomGenerator random(1);
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        // Red rises by one every 16 columns and green every 12 rows, each with noise below 24, and
        // blue sits near 128 with noise below 48; & 0xFF wraps a channel past 255, for example red
        // at x = 3999 is 249 plus noise.
        for (int x = 0; x < picture.width(); ++x)
            line[x] = qRgb((x / 16 + random.bounded(24)) & 0xFF, (y / 12 + random.bounded(24)) & 0xFF,
                           (128 + random.bounded(48)) & 0xFF);
    }
    QDir().mkpath(pendax::Folders.BackgroundPath);
    picture.save(pendax::Folders.BackgroundPath + QStringLiteral("Photo.jpg"), "JPG", 90);

    // The settings Load reads: the 30-level blinds file written above and the generated picture as
    // the background.
    auto &t = pendax::TournamentSettings;
    t.Blinds = QStringLiteral("Bench.blinds.csv");
    t.Title = QStringLiteral("Benchmark Main Event");
    t.Players = 180;
    t.Entries = 240;
    t.Buyin = Currency::fromWhole(100);
    pendax::DisplaySettings.Background = QStringLiteral("Photo.jpg");

    DialogScript script;
    ManualTime time;
    // Both timers start before the clock is built, so start-up covers construction, Load, layout
    // and the first repaint.
    const double startCpu = processorSeconds();
    QElapsedTimer wall;
    wall.start();
    pendax::frmClock clock(&time);
    clock.Load();
    // The offscreen screen is smaller than the wall display measured here.
    clock.setWindowState(Qt::WindowNoState);
    clock.resize(1920, 1080);
    // Delivers the pending resize and layout events first, so the forced repaint draws at
    // 1920x1080.
    QCoreApplication::processEvents();
    clock.repaint();
    const double startWall = wall.nsecsElapsed() / 1e6;
    const double startProcessor = (processorSeconds() - startCpu) * 1000;
    std::printf("start-up: layout and 4000x3000 background rescaled to %dx%d: %.0f ms wall, %.0f ms processor\n",
                clock.width(), clock.height(), startWall, startProcessor);

    // A running hour: every tick, its repaint and the ladder rebuild every third second.
    clock.engine().setPaused(false);
    const int ticks = 3600;
    const double tickCpu = processorSeconds();
    // Each pass moves the manual time by exactly 1000 ms, lets the clock count down, then
    // processes events so the repaint it caused is paid for inside the measured time.
    for (int i = 0; i < ticks; ++i) {
        time.advance(1000);
        clock.UpdateCountDown();
        QCoreApplication::processEvents();
    }
    // Milliseconds of processor per tick; dividing by 10 gives the share of a 1000 ms second, for
    // example 2.5 ms per tick is 0.25%.
    const double perTick = (processorSeconds() - tickCpu) * 1000 / ticks;
    std::printf("tick: %.3f ms processor per tick with its repaint (%.2f%% of each second), over %d ticks\n", perTick,
                perTick / 10.0, ticks);
    return 0;
}
