// The owner-drawn progress bar: the position it keeps and each style probed by pixel in what it
// draws (the stub at 0, the block gaps, the frame's corners, the dark style, the text over the bar).
#include "formkit/xpprogressbar.h"

#include <QTest>

namespace {

using Rgb = std::tuple<int, int, int>;

const quint32 Blue = XP_ProgressBar::Rgb(40, 80, 200);
// That colour tinted by 150 and 180, scaled by 200, and the dark style's bar end.
const Rgb Bar{40, 80, 200}, Tint150{166, 182, 232}, Tint180{191, 203, 238}, Tint100{124, 148, 221},
    Scale200{31, 63, 157}, DarkEnd{25, 39, 84}, White{255, 255, 255}, Black{0, 0, 0};

Rgb pixel(const QImage &image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    return {c.red(), c.green(), c.blue()};
}

QImage draw(XP_ProgressBar &bar, int style, int value, QSize size = {200, 20})
{
    bar.resize(size);
    bar.setColor(Blue);
    bar.setScrolling(style);
    bar.setValue(value);
    return bar.grab().toImage();
}

}  // namespace

class TestXPProgressBar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void positionIsAPercentage();
    void styles_data();
    void styles();
    void textOverTheBar();
    void growingAndShrinking();
};

void TestXPProgressBar::positionIsAPercentage()
{
    XP_ProgressBar bar;
    bar.resize(200, 20);
    bar.setValue(150);
    QCOMPARE(bar.Value(), 100);
    QCOMPARE(bar.PercentDone(), 100);
    bar.setMax(400);  // no redraw, and the kept percentage stands
    QCOMPARE(bar.PercentDone(), 100);
    bar.setValue(100);
    QCOMPARE(bar.PercentDone(), 25);
    QCOMPARE(bar.Value(), 100);
    bar.setMax(0);  // never divides
    bar.setValue(5);
    QCOMPARE(bar.PercentDone(), 0);
}

void TestXPProgressBar::styles_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("value");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<Rgb>("colour");

    // Style 1 at 0: an 8-pixel stub in columns 4 to 11, shaded above and below.
    QTest::newRow("smooth stub start") << 1 << 0 << QPoint(4, 10) << Bar;
    QTest::newRow("smooth stub end") << 1 << 0 << QPoint(11, 10) << Bar;
    QTest::newRow("smooth after stub") << 1 << 0 << QPoint(12, 10) << White;
    QTest::newRow("smooth shade above") << 1 << 0 << QPoint(8, 3) << Tint150;
    QTest::newRow("smooth shade below") << 1 << 0 << QPoint(8, 16) << Tint150;
    QTest::newRow("negative as 0") << 1 << -20 << QPoint(11, 10) << Bar;
    // Full at 98, stopping 4 pixels short of the right edge.
    QTest::newRow("smooth full") << 1 << 98 << QPoint(194, 10) << Bar;
    QTest::newRow("smooth full stops short") << 1 << 98 << QPoint(196, 10) << White;
    // Style 0 at 50: blocks of 6 with 2-pixel gaps counted from column 3, up to column 98.
    QTest::newRow("blocks first block") << 0 << 50 << QPoint(9, 10) << Bar;
    QTest::newRow("blocks first gap") << 0 << 50 << QPoint(10, 10) << White;
    QTest::newRow("blocks second block") << 0 << 50 << QPoint(12, 10) << Bar;
    QTest::newRow("blocks last block") << 0 << 50 << QPoint(97, 10) << Bar;
    QTest::newRow("blocks last gap") << 0 << 50 << QPoint(98, 10) << White;
    QTest::newRow("blocks beyond") << 0 << 50 << QPoint(100, 10) << White;
    // The frame's softened corners.
    QTest::newRow("corner top left") << 0 << 50 << QPoint(0, 0) << White;
    QTest::newRow("corner inner") << 0 << 50 << QPoint(1, 1) << Rgb{119, 119, 119};
    QTest::newRow("corner top right") << 0 << 50 << QPoint(198, 1) << Rgb{104, 104, 104};
    QTest::newRow("corner bottom left") << 0 << 50 << QPoint(0, 17) << Rgb{127, 126, 125};
    QTest::newRow("corner bottom right") << 0 << 50 << QPoint(199, 19) << White;
    QTest::newRow("frame outline") << 1 << 50 << QPoint(100, 19) << Rgb{104, 104, 104};
    // Style 2 at 0: its blocks lie left of the area; only the frame shows.
    QTest::newRow("searching at 0") << 2 << 0 << QPoint(6, 10) << White;
    // Style 3: a light bar in a tinted outline, scaled by 100.
    QTest::newRow("flat outline") << 3 << 50 << QPoint(0, 10) << Tint100;
    QTest::newRow("flat bar") << 3 << 50 << QPoint(99, 10) << Tint180;
    QTest::newRow("flat track") << 3 << 50 << QPoint(100, 10) << White;
    // Style 6: black, a gradient from black to the dark tint, outlined in the scaled colour.
    QTest::newRow("dark outline") << 6 << 20 << QPoint(0, 10) << Scale200;
    QTest::newRow("dark bar start") << 6 << 20 << QPoint(2, 10) << Black;
    QTest::newRow("dark bar end") << 6 << 20 << QPoint(41, 10) << DarkEnd;
    QTest::newRow("dark track") << 6 << 20 << QPoint(150, 10) << Black;
    // Style 8 without a picture: its edge only.
    QTest::newRow("picture without picture") << 8 << 50 << QPoint(50, 10) << White;
}

void TestXPProgressBar::styles()
{
    QFETCH(int, style);
    QFETCH(int, value);
    QFETCH(QPoint, at);
    QFETCH(Rgb, colour);
    XP_ProgressBar bar;
    QCOMPARE(pixel(draw(bar, style, value), at.x(), at.y()), colour);
}

// Style 9 at 50 with its text in the middle: the part over the bar is white, the rest black.
void TestXPProgressBar::textOverTheBar()
{
    XP_ProgressBar bar;
    QFont font = bar.font();
    font.setPixelSize(14);
    bar.setFont(font);
    bar.setShowText(true);
    const QImage image = draw(bar, 9, 50, {200, 24});
    bool whiteOverBar = false, blackOverTrack = false;
    for (int y = 3; y < 21; ++y) {
        for (int x = 60; x < 140; ++x) {
            const auto [r, g, b] = pixel(image, x, y);
            if (x < 98 && r > 235 && g > 235)
                whiteOverBar = true;
            if (x > 100 && r < 60 && g < 60 && b < 60)
                blackOverTrack = true;
            QVERIFY2(!(x > 100 && r > 235 && g > 235 && b > 235 && y > 12), "white text beyond the bar");
        }
    }
    QVERIFY(whiteOverBar);
    QVERIFY(blackOverTrack);

    // Style 2 says "Searching.." instead of the percentage: wider than "50 %".
    const QImage searching = draw(bar, 2, 50, {200, 24});
    int left = 200;
    for (int x = 3; x < 197 && left == 200; ++x)
        for (int y = 5; y < 19; ++y)
            if (std::get<0>(pixel(searching, x, y)) < 40 && std::get<1>(pixel(searching, x, y)) < 40)
                left = x;
    QVERIFY2(left < 75, qPrintable(QString::number(left)));
}

void TestXPProgressBar::growingAndShrinking()
{
    XP_ProgressBar bar;
    QCOMPARE(pixel(draw(bar, 1, 100, {100, 20}), 94, 10), Bar);
    QCOMPARE(pixel(draw(bar, 1, 100, {300, 30}), 294, 15), Bar);
    QCOMPARE(pixel(draw(bar, 1, 100, {100, 20}), 94, 10), Bar);
    QCOMPARE(pixel(draw(bar, 1, 100, {100, 20}), 97, 10), White);
}

QTEST_MAIN(TestXPProgressBar)
#include "tst_xpprogressbar.moc"
