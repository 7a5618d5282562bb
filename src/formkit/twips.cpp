/*
 * Converts twips and points to pixels and back at the primary screen's logical DPI, rounding to
 * whole pixels: at 96 DPI, 567 twips give 38 pixels.
 */
#include "formkit/twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

double ScreenDpi()
{
    // A core-only application has no screens to ask.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            return screen->logicalDotsPerInchX();
    return 96.0;
}

int TwipsToPixels(double twips)
{
    return static_cast<int>(std::lround(twips * ScreenDpi() / 1440.0));
}

double PixelsToTwips(double pixels)
{
    return pixels * 1440.0 / ScreenDpi();
}

QRect TwipsRect(double left, double top, double width, double height)
{
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

int PointsToPixels(double points)
{
    // 10 points are 200 twips, which is 13 pixels at 96 DPI.
    return TwipsToPixels(points * 20.0);
}
