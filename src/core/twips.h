#pragma once
// Screen positions and sizes are given in twips (1440 to the inch) and font sizes in points; the
// screens lay themselves out at 96 pixels to the inch, so one pixel is 15 twips.

#include <QtMath>

constexpr double TwipsPerPixel = 15.0;

inline int TwipsToPixels(double twips)
{
    return qRound(twips / TwipsPerPixel);
}

// A font size in points as pixels at the same scale (20 twips to the point).
inline int PointsToPixels(double points)
{
    return qRound(points * 20.0 / TwipsPerPixel);
}
