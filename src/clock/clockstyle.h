#pragma once
// The colour styles of the clock display and the colour arithmetic of its shadow digits.

#include <QColor>

namespace pendax {

// What a colour style sets. The styles change only the window background, the title, the digits
// and the boxes; every other label keeps its designed colour.
struct StyleColors {
    QColor DigitColor = QColor(255, 255, 128);
    QColor DigitEndColor = QColor(128, 128, 128);
    QColor BackgroundColor = QColor(0, 0, 128);
    QColor TitleColor = QColor(224, 224, 224);
    QColor LadderHighlightColor = QColor(255, 224, 192);
    QColor BoxFillColor = QColor(248, 248, 248);
    bool BoxesVisible = true;
    bool BoxFillSolid = true;  // fill style 0
    bool BoxBackOpaque = true; // back style 1
};

// Applies style 0 White, 1 Grey, 2 Green, 3 Blue, 4 Purple or 5 Black to the colours; any other
// number sets only the box defaults (visible, filled, opaque).
void ApplyColorStyle(int style, StyleColors &colors);

// A colour (red in the low byte, then green, then blue) with each channel scaled by
// (10 + percent / 10) tenths, rounded, at most 255.
quint32 AdjustBrightness(quint32 color, double percent);
QColor AdjustBrightness(const QColor &color, double percent);

}  // namespace pendax
