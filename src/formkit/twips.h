#pragma once
// Screen positions and sizes are given in twips (1440 to the inch, 567 to the centimetre) and font
// sizes in points (20 twips to the point). These turn them into pixels of the screen and back, at
// the screen's logical resolution.

#include <QRect>

// The screen's logical dots per inch (96 when there is no screen).
double ScreenDpi();
int TwipsToPixels(double twips);
double PixelsToTwips(double pixels);
// A rectangle given in twips, in pixels.
QRect TwipsRect(double left, double top, double width, double height);
// A font size in points as pixels at the same scale.
int PointsToPixels(double points);
