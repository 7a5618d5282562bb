/*
 * Sets a StyleColors record from a colour style number and scales colours for the shadow digits.
 * ApplyColorStyle first resets the three box flags, then lets each known style overwrite its
 * colours; an unknown style leaves every colour as it was. The packed AdjustBrightness does the
 * arithmetic, and the QColor overload packs into and unpacks from the same layout.
 */
#include "clock/clockstyle.h"

#include "values/currency.h"

#include <algorithm>

namespace pendax {

void ApplyColorStyle(int style, StyleColors &c)
{
    // The flags are reset on each call so that moving away from White or Grey does not keep hidden
    // or hollow boxes; the colours themselves are not reset.
    c.BoxesVisible = true;
    c.BoxFillSolid = true;
    c.BoxBackOpaque = true;
    const QColor box(248, 248, 248);
    switch (style) {
    case 0:  // White
        c.DigitColor = QColor(128, 0, 0);
        c.DigitEndColor = QColor(0, 0, 255);
        c.BackgroundColor = QColor(255, 255, 255);
        c.TitleColor = QColor(0, 0, 0);
        c.LadderHighlightColor = QColor(254, 255, 215);
        // White and Grey never set BoxFillColor, so it keeps whatever the record held.
        c.BoxesVisible = false;
        break;
    case 1:  // Grey
        c.DigitColor = QColor(128, 0, 0);
        c.DigitEndColor = QColor(255, 128, 0);
        c.BackgroundColor = QColor(238, 232, 234);
        c.TitleColor = QColor(0, 0, 0);
        c.LadderHighlightColor = QColor(254, 255, 215);
        c.BoxFillSolid = false;
        c.BoxBackOpaque = false;
        break;
    case 2:  // Green
        c.DigitColor = QColor(255, 255, 0);
        c.DigitEndColor = QColor(192, 255, 192);
        c.BackgroundColor = QColor(124, 134, 55);
        c.TitleColor = QColor(255, 255, 255);
        c.LadderHighlightColor = QColor(254, 255, 215);
        c.BoxFillColor = box;
        break;
    case 3:  // Blue
        c.DigitColor = QColor(255, 255, 128);
        c.DigitEndColor = QColor(128, 128, 128);
        c.BackgroundColor = QColor(0, 0, 128);
        c.TitleColor = QColor(224, 224, 224);
        c.LadderHighlightColor = QColor(255, 224, 192);
        c.BoxFillColor = box;
        break;
    case 4:  // Purple
        c.DigitColor = QColor(192, 255, 255);
        c.DigitEndColor = QColor(128, 128, 128);
        c.BackgroundColor = QColor(128, 0, 128);
        c.TitleColor = QColor(255, 255, 255);
        c.LadderHighlightColor = QColor(255, 192, 255);
        c.BoxFillColor = box;
        break;
    case 5:  // Black
        c.DigitColor = QColor(255, 255, 192);
        c.DigitEndColor = QColor(128, 128, 128);
        c.BackgroundColor = QColor(64, 64, 64);
        c.TitleColor = QColor(224, 224, 224);
        c.LadderHighlightColor = QColor(255, 224, 192);
        c.BoxFillColor = box;
        break;
    default:
        break;
    }
}

quint32 AdjustBrightness(quint32 color, double percent)
{
    // The factor is rounded to whole tenths: percent 30 gives 13 (×1.3), and percent 25 gives
    // 12.5, which rounds half-even to 12.
    const double factor = static_cast<double>(RoundHalfEven(10.0 + percent / 10.0));
    const auto channel = [factor](quint32 value) {
        // Channel 200 at factor 13 becomes 260, which is capped to 255.
        return static_cast<quint32>(std::min<qint64>(255, RoundHalfEven(value * factor / 10.0)));
    };
    const quint32 red = channel(color & 0xFF);
    const quint32 green = channel((color >> 8) & 0xFF);
    const quint32 blue = channel((color >> 16) & 0xFF);
    // The channels are repacked in the input order: red in the low byte, blue in the third.
    return red + green * 256 + blue * 65536;
}

QColor AdjustBrightness(const QColor &color, double percent)
{
    // Alpha is not packed, and the three-argument QColor built below is opaque whatever the
    // input's alpha.
    const quint32 value = AdjustBrightness(quint32(color.red()) | (quint32(color.green()) << 8) |
                                               (quint32(color.blue()) << 16),
                                           percent);
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

}  // namespace pendax
