/*
 * Draws the upgrade dialogs' progress bar. Every setter that takes effect stores its value and
 * calls DrawProgressBar, which renders the whole bar into an off-screen image and schedules a
 * repaint; paintEvent renders again and copies the image's top-left part onto the control. render
 * points m_painter at the buffer, clears it, dispatches on the style to one drawing routine and
 * draws the percentage last, so the primitives may only be called while render runs. Styles 0 to 2
 * share the geometry, fill and frame steps, and styles 3 to 9 each have their own routine. Colours
 * travel between routines as packed integers and become QColor only at the painter.
 */
#include "formkit/xpprogressbar.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr quint32 White = 0xFFFFFFu;
constexpr quint32 Black = 0;
constexpr quint32 Silver = 0xC0C0C0u;

// The integer nearest to x, a half going to the even neighbour.
int nearest(double x)
{
    return static_cast<int>(std::nearbyint(x));
}

// One packed colour with all three channels equal to n; grey(160) gives 0xA0A0A0.
quint32 grey(int n)
{
    return XP_ProgressBar::Rgb(n, n, n);
}

// The channels unpack in the order Rgb packs them: red in the low byte, green in the second, blue
// in the third.
int red(quint32 c) { return c & 0xFF; }
int green(quint32 c) { return (c >> 8) & 0xFF; }
int blue(quint32 c) { return (c >> 16) & 0xFF; }

QColor toQColor(quint32 c)
{
    return QColor(red(c), green(c), blue(c));
}

// Each channel moved towards white by the amount (0 keeps the colour, 255 gives white).
quint32 tintColor(quint32 c, int amount)
{
    // With amount 150 a channel of 0 becomes 150, 255 stays 255, and 100 becomes 150 + 10500 / 255
    // = 191 by integer division; std::min only matters for amounts above 255.
    const auto channel = [amount](int ch) { return std::min(255, amount + ((255 - amount) * ch) / 255); };
    return XP_ProgressBar::Rgb(channel(red(c)), channel(green(c)), channel(blue(c)));
}

quint32 blendColors(quint32 first, quint32 second, int weight)
{
    // weight is first's share out of 255 and the rest is second's; scale's weight 200 against
    // black turns a channel of 255 into 200 and one of 100 into 78.4, rounded to 78.
    const auto channel = [weight](int a, int b) {
        return nearest((255 - weight) * b / 255.0 + weight * a / 255.0);
    };
    return XP_ProgressBar::Rgb(channel(red(first), red(second)), channel(green(first), green(second)),
                               channel(blue(first), blue(second)));
}

// The colours of the platform's drawn edges.
const quint32 EdgeShadow = grey(160);
const quint32 EdgeHighlight = White;
const quint32 EdgeLight = grey(227);
const quint32 EdgeDarkShadow = grey(105);

}  // namespace

// Red goes in the low byte and blue in the third, so Rgb(1, 2, 3) is 0x030201; channels are not
// clipped, so each must already lie within 0 to 255.
quint32 XP_ProgressBar::Rgb(int r, int g, int b)
{
    return static_cast<quint32>(r) | (static_cast<quint32>(g) << 8) | (static_cast<quint32>(b) << 16);
}

XP_ProgressBar::XP_ProgressBar(QWidget *parent) : QWidget(parent)
{
    // The widget covers every pixel itself from the buffer, so Qt need not clear the background
    // before paintEvent.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The palette is read once here; a later palette change reaches the bar only through another
    // setColor.
    m_color = translateColor(SystemHighlight);
}

quint32 XP_ProgressBar::translateColor(quint32 colour) const
{
    // A value without the high bit is already a packed colour and is returned unchanged.
    if (!(colour & 0x80000000u))
        return colour;
    QPalette::ColorRole role = QPalette::Highlight;
    // The low byte picks a palette role; any index the switch does not list, 13 included, falls
    // back to Highlight.
    switch (colour & 0xFFu) {
    case 5: role = QPalette::Base; break;
    case 8: role = QPalette::Text; break;
    case 14: role = QPalette::HighlightedText; break;
    case 15: role = QPalette::Button; break;
    case 16: role = QPalette::Mid; break;
    case 18: role = QPalette::ButtonText; break;
    default: break;
    }
    const QColor c = palette().color(role);
    return Rgb(c.red(), c.green(), c.blue());
}

// Both helpers derive from the stored colour, so they follow setColor; tint(0) is the colour
// itself and tint(255) is white.
quint32 XP_ProgressBar::tint(int amount) const
{
    return tintColor(m_color, amount);
}

// scale(255) is the colour itself and scale(0) is black.
quint32 XP_ProgressBar::scale(int weight) const
{
    return blendColors(m_color, Black, weight);
}

// These setters redraw at once, unlike setBrushStyle, setMin and setMax, which only store their
// value.
void XP_ProgressBar::setColor(quint32 colour)
{
    m_color = translateColor(colour);
    DrawProgressBar();
}

void XP_ProgressBar::setImage(const QImage &image)
{
    m_image = image;
    DrawProgressBar();
}

void XP_ProgressBar::setOrientation(int orientation)
{
    m_orientation = orientation;
    DrawProgressBar();
}

void XP_ProgressBar::setScrolling(int style)
{
    m_scrolling = style;
    DrawProgressBar();
}

void XP_ProgressBar::setShowText(bool show)
{
    m_showText = show;
    DrawProgressBar();
}

// Rebuilt from the stored whole percentage, so a value can come back changed: with Min 0 and Max
// 200, setValue(3) stores 1.5 rounded to 2, and Value then gives 4.
int XP_ProgressBar::Value() const
{
    if (m_max <= m_min)
        return m_min;
    return nearest(m_min + m_percentDone * (m_max - m_min) / 100.0);
}

void XP_ProgressBar::setValue(int value)
{
    // Values outside Min..Max are not clipped here; render caps a percentage above 100 the next
    // time it draws.
    m_percentDone = m_max <= m_min ? 0 : nearest((value - m_min) * 100.0 / (m_max - m_min));
    DrawProgressBar();
}

void XP_ProgressBar::DrawProgressBar()
{
    // render fills the buffer now, and update only schedules paintEvent, which renders once more
    // at the size the control has by then.
    render();
    update();
}

void XP_ProgressBar::paintEvent(QPaintEvent *)
{
    // Rendering again here keeps the image in step with any size change since the last draw.
    render();
    QPainter painter(this);
    // Only the control's own rectangle is copied, because the buffer can be larger than the
    // control.
    painter.drawImage(QPoint(0, 0), m_buffer, QRect(0, 0, width(), height()));
}

void XP_ProgressBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ensureBuffer(width(), height());
}

void XP_ProgressBar::ensureBuffer(int w, int h)
{
    // Nothing is allocated for an empty control, so the buffer stays null and render returns
    // early; a buffer already large enough in both directions is kept.
    if (w <= 0 || h <= 0 || (m_buffer.width() >= w && m_buffer.height() >= h))
        return;
    // Each side keeps the larger of the old and new sizes, so a control that shrinks and then
    // grows back reuses the same image.
    m_buffer = QImage(std::max(w, m_buffer.width()), std::max(h, m_buffer.height()), QImage::Format_RGB32);
}

void XP_ProgressBar::render()
{
    ensureBuffer(width(), height());
    if (m_buffer.isNull())
        return;
    // The cap is written back, so PercentDone reads 100 after a larger value has been drawn.
    if (m_percentDone > 100)
        m_percentDone = 100;
    m_right = width();
    m_bottom = height();
    QPainter painter(&m_buffer);
    // The primitives draw through m_painter; it is cleared again before the local painter goes out
    // of scope.
    m_painter = &painter;
    const int style = m_scrolling;
    // Style 6 draws on black and every other style on white.
    fillRectangle({0, 0, m_right, m_bottom}, style == 6 ? Black : White);
    switch (style) {
    case 3: drawFlatStyle(); break;
    case 4: drawEtchedStyle(); break;
    case 5: drawShadedStyle(); break;
    case 6: drawDarkStyle(); break;
    case 7: drawHatchedStyle(); break;
    case 8: drawPictureStyle(); break;
    case 9: drawGlossyStyle(); break;
    // Styles 0 to 2 and any unknown style take this path: bar geometry, fill, block gaps for style
    // 0 only, then the frame over the edges.
    default:
        computeBarGeometry(style);
        fillXPBar(style);
        if (style == 0)
            drawBlockGaps();
        drawXPFrame();
        break;
    }
    // The text comes last for every style, so it lies on top of the bar.
    drawPercentText(style);
    m_painter = nullptr;
}

// --- Primitives ---

void XP_ProgressBar::fillRectangle(const Edges &area, quint32 colour)
{
    // An empty or inverted rectangle draws nothing, so callers can pass a bar end of 0 or less
    // without checking it.
    if (area.right > area.left && area.bottom > area.top)
        m_painter->fillRect(QRect(area.left, area.top, area.right - area.left, area.bottom - area.top),
                            toQColor(colour));
}

void XP_ProgressBar::frameRectangle(const Edges &area, quint32 colour)
{
    // Four one-pixel strips just inside the area's edges; each corner is painted twice.
    fillRectangle({area.left, area.top, area.right, area.top + 1}, colour);
    fillRectangle({area.left, area.bottom - 1, area.right, area.bottom}, colour);
    fillRectangle({area.left, area.top, area.left + 1, area.bottom}, colour);
    fillRectangle({area.right - 1, area.top, area.right, area.bottom}, colour);
}

void XP_ProgressBar::setPixel(int x, int y, quint32 colour)
{
    fillRectangle({x, y, x + 1, y + 1}, colour);
}

// A one-pixel line without its end point.
void XP_ProgressBar::drawLine(int x1, int y1, int x2, int y2, quint32 colour)
{
    // Bresenham's line from the start up to, but not including, the end: drawLine(2, 1, 5, 1) sets
    // x 2, 3 and 4, and equal ends set no pixel.
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int error = dx - dy;
    for (int x = x1, y = y1; x != x2 || y != y2;) {
        setPixel(x, y, colour);
        const int twice = 2 * error;
        if (twice > -dy) {
            error -= dy;
            x += sx;
        }
        if (twice < dx) {
            error += dx;
            y += sy;
        }
    }
}

// The second coordinate serves twice: the step count along the gradient and the far end of each
// line across it. n = 0 draws one line in the start colour; a negative n draws nothing.
void XP_ProgressBar::drawGradient(quint32 start, quint32 end, int x1, int y1, int x2, int y2, bool horizontal)
{
    // Either end may be a system colour, so both are translated before their channels are read.
    start = translateColor(start);
    end = translateColor(end);
    const int n = horizontal ? x2 : y2;
    // Each channel moves by (end - start) / n per line, so red going from 0 to 100 with n = 4
    // gives 0, 25, 50, 75 and 100 across five lines.
    const auto step = [n](int from, int to) { return n == 0 ? 0.0f : static_cast<float>(to - from) / n; };
    const float stepRed = step(red(start), red(end));
    const float stepGreen = step(green(start), green(end));
    const float stepBlue = step(blue(start), blue(end));
    // i runs up to n inclusive, drawing n + 1 lines: for a horizontal gradient each is a column
    // from y1 towards y2, for a vertical one a row from x1 towards x2.
    for (int i = 0; i <= n; ++i) {
        const quint32 colour = Rgb(nearest(red(start) + stepRed * i), nearest(green(start) + stepGreen * i),
                                   nearest(blue(start) + stepBlue * i));
        if (horizontal)
            drawLine(x1 + i, y1, x1 + i, y2, colour);
        else
            drawLine(x1, y1 + i, x2, y1 + i, colour);
    }
}

// One line of the platform's drawn edge around the area: top and left in one colour, bottom and
// right in the other.
void XP_ProgressBar::drawEdgeLine(const Edges &area, quint32 topLeft, quint32 bottomRight)
{
    // The top and left strips stop one pixel short, so the bottom-right colour owns the top-right
    // and bottom-left corner pixels.
    fillRectangle({area.left, area.top, area.right - 1, area.top + 1}, topLeft);
    fillRectangle({area.left, area.top, area.left + 1, area.bottom - 1}, topLeft);
    fillRectangle({area.left, area.bottom - 1, area.right, area.bottom}, bottomRight);
    fillRectangle({area.right - 1, area.top, area.right, area.bottom}, bottomRight);
}

// --- Styles 0 to 2 ---

void XP_ProgressBar::computeBarGeometry(int style)
{
    // Style 0 draws 6-pixel blocks 2 pixels apart, a pitch of 8; styles 1 and 2 use a pitch of 2.
    m_blockWidth = style == 0 ? 6 : 0;
    m_blockGap = 2;
    const int pitch = m_blockWidth + m_blockGap;
    const int l3 = 3;
    m_barRect = {l3, 0, m_right, m_bottom};
    const double fraction = std::max(0.0, m_percentDone / 98.0);  // full at 98
    if (m_orientation == 0) {
        // The right edge snaps down onto the pitch grid counted from x 3: with m_right 203 at 49%,
        // x = 200 x 0.5 + 3 = 103, and taking off 100 mod 8 = 4 leaves 99.
        const int x = nearest((m_right - l3) * fraction + l3);
        m_barRect.right = std::max(l3, x - ((x - l3) % pitch));
    } else {
        // With m_bottom 100 at 49%, y is 50; in C++ (50 - 100) % 8 is -2, so the top becomes 52,
        // six pitches above the bottom.
        const int y = nearest(m_bottom * (1 - fraction));
        // The remainder is 0 or negative: the top moves down onto the grid counted from the bottom.
        m_barRect.top = std::min(m_bottom, y - ((y - m_bottom) % pitch));
    }
}

void XP_ProgressBar::fillXPBar(int style)
{
    const int b = m_bottom;
    if (m_orientation == 0) {
        if (m_barRect.right <= 14)
            m_barRect.right = 12;  // an 8-pixel stub shows even at 0
        // A bar end that would come within 4 pixels of the right edge is drawn 4 pixels shorter.
        const int end = m_barRect.right + 4 > m_right ? m_barRect.right - 4 : m_barRect.right;
        if (style == 2) {
            // Style 2 draws three 10-pixel-wide segments 12 pixels apart; at 100% the first starts
            // at the bar end, and lower percentages shift all three left by up to 45 pixels, each
            // segment darker than the one before.
            for (int i = 0; i < 3; ++i) {
                const int left =
                    nearest(m_barRect.right + (m_blockGap + 10) * i - (100 - m_percentDone) / 100.0 * 45);
                drawGradient(tint(220 - 40 * i), tint(200 - 40 * i), left, 3, 9, b - 2, true);
            }
            return;
        }
        // Seven rows from y 3 fade from light to the colour, the solid band starts at row 8, and
        // the bottom fade from row b - 10 paints over the band's last two rows; all of them stop
        // before x end.
        drawGradient(tint(150), m_color, 4, 3, end, 6, false);
        fillRectangle({4, 8, end, b - 8}, m_color);
        drawGradient(m_color, tint(150), 4, b - 10, end, 6, false);
        return;
    }
    const int top = m_barRect.top;
    // Vertically, style 2 draws three 10-row bands from the bar top, each running from the right
    // edge leftwards, and the percentage shifts only the top.
    if (style == 2) {
        for (int i = 0; i < 3; ++i)
            drawGradient(tint(220 - 40 * i), tint(200 - 40 * i), m_right - 2, top + (m_blockGap + 10) * i, 2, 9,
                         false);
        return;
    }
    // Columns 4 to 8 fade in, the solid fill runs from 9 to m_right - 9, and columns m_right - 8
    // to m_right - 4 fade out, all from the bar top to the bottom.
    drawGradient(tint(150), m_color, 4, top, 4, b, true);
    fillRectangle({9, top, m_right - 8, b}, m_color);
    drawGradient(m_color, tint(150), m_right - 8, top, 4, b, true);
}

void XP_ProgressBar::drawBlockGaps()
{
    const int pitch = m_blockWidth + m_blockGap;
    if (m_orientation == 0) {
        // White 2-pixel stripes cut the bar into blocks: from a left of 3 they cover columns
        // 10-11, 18-19 and so on up to the bar end.
        for (int x = m_barRect.left + m_blockWidth; x <= m_barRect.right; x += pitch)
            fillRectangle({x + 1, 0, x + 3, m_bottom}, White);
        return;
    }
    // Vertically the stripes are counted from the bottom, each covering rows y - 2 and y - 1
    // across the full width from x 3.
    for (int y = m_barRect.bottom; y >= m_barRect.top + m_blockWidth; y -= pitch)
        fillRectangle({3, y - 2, m_right, y}, White);
}

void XP_ProgressBar::drawXPFrame()
{
    const int r = m_right, b = m_bottom;
    // The inner bevel lines come first, then the one-pixel outer border, then the corner dots over
    // both.
    drawLine(2, 1, r - 2, 1, grey(190));
    drawLine(2, b - 2, r - 2, b - 2, grey(239));
    drawLine(1, 2, 1, b - 2, grey(190));
    drawLine(2, 2, 2, b - 2, grey(239));
    drawLine(2, 2, r - 2, 2, grey(239));
    drawLine(r - 2, 2, r - 2, b - 2, grey(239));
    frameRectangle({0, 0, r, b}, grey(104));
    struct Dot {
        int x, y;
        quint32 colour;
    };
    // The softened corners: the left column first, then the right.
    const Dot dots[] = {
        {0, 0, White},
        {0, 1, Rgb(172, 171, 166)},
        {0, 2, Rgb(127, 126, 125)},
        {1, 0, Rgb(172, 171, 167)},
        {1, 1, grey(119)},
        {2, 0, Rgb(127, 126, 125)},
        {2, 2, grey(190)},
        {0, b - 1, White},
        {1, b - 1, Rgb(172, 171, 166)},
        {2, b - 1, Rgb(127, 126, 125)},
        {0, b - 3, Rgb(127, 126, 125)},
        {0, b - 2, Rgb(172, 171, 167)},
        {1, b - 2, grey(119)},
        {r - 1, 0, White},
        {r - 1, 1, grey(190)},
        {r - 1, 2, Rgb(127, 126, 125)},
        {r - 2, 2, grey(190)},
        {r - 2, 1, grey(104)},
        {r - 1, b - 1, White},
        {r - 1, b - 2, grey(190)},
        {r - 1, b - 3, Rgb(127, 126, 125)},
        {r - 2, b - 2, grey(119)},
        {r - 2, b - 1, grey(190)},
        {r - 3, b - 1, Rgb(127, 126, 125)},
    };
    for (const Dot &dot : dots)
        setPixel(dot.x, dot.y, dot.colour);
}

// --- Styles 3 to 9 ---

void XP_ProgressBar::drawFlatStyle()
{
    // The bar starts at x 1 and ends at the percentage of the full width: 37% of 200 pixels ends
    // it at 74.
    frameRectangle({0, 0, m_right, m_bottom}, tint(100));
    m_barRect = {1, 1, nearest(m_percentDone / 100.0 * m_right), m_bottom - 1};
    fillRectangle(m_barRect, tint(180));
}

void XP_ProgressBar::drawEtchedStyle()
{
    drawEdgeLine({0, 0, m_right, m_bottom}, EdgeShadow, EdgeHighlight);
    drawEdgeLine({1, 1, m_right - 1, m_bottom - 1}, EdgeHighlight, EdgeShadow);
    // The gradient's step count is the bar width, so at 50% with m_right 204 it draws 101 columns
    // from x 2 to 102, each from y 2 down to m_bottom - 4.
    drawGradient(tint(140), tint(200), 2, 2, nearest(m_percentDone / 100.0 * (m_right - 4)), m_bottom - 3, true);
}

void XP_ProgressBar::drawShadedStyle()
{
    frameRectangle({0, 0, m_right, m_bottom}, tint(10));
    // Dividing by 101 keeps the bar short of the right edge even at 100%: with m_right 202 it ends
    // at 200.
    const int x = nearest(m_percentDone / 101.0 * m_right);
    m_barRect.right = x;
    // The unfilled track is shaded first across the whole interior, then the bar is drawn over it,
    // then a one-pixel line marks where the bar ends.
    drawGradient(m_color, tint(100), 2, 2, m_right - 2, m_bottom - 5, false);
    drawGradient(tint(250), m_color, 3, 3, x, m_bottom - 6, false);
    drawLine(x, 2, x, m_bottom - 2, tint(25));
}

void XP_ProgressBar::drawDarkStyle()
{
    frameRectangle({0, 0, m_right, m_bottom}, scale(200));
    // Where the bar has not reached, the black background from render shows; the bar fades from
    // black to a slightly lightened darker shade of the colour.
    drawGradient(Black, tintColor(scale(100), 10), 2, 2, nearest(m_percentDone / 100.0 * (m_right - 5)),
                 m_bottom - 2, true);
}

void XP_ProgressBar::drawHatchedStyle()
{
    drawEdgeLine({0, 0, m_right, m_bottom}, EdgeLight, EdgeDarkShadow);
    drawEdgeLine({1, 1, m_right - 1, m_bottom - 1}, EdgeShadow, EdgeHighlight);
    m_barRect = {2, 2, nearest(m_percentDone / 101.0 * m_right), m_bottom - 2};
    static const Qt::BrushStyle hatches[] = {Qt::HorPattern,  Qt::VerPattern, Qt::FDiagPattern,
                                             Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    fillRectangle(m_barRect, tint(140));  // shows between the hatch lines
    // A brush style outside 0 to 5 leaves only the solid fill, and an empty bar skips the hatch
    // entirely.
    if (m_brushStyle < 0 || m_brushStyle > 5 || m_barRect.right <= m_barRect.left)
        return;
    m_painter->fillRect(QRect(m_barRect.left, m_barRect.top, m_barRect.right - m_barRect.left,
                              m_barRect.bottom - m_barRect.top),
                        QBrush(toQColor(m_color), hatches[m_brushStyle]));
}

void XP_ProgressBar::drawPictureStyle()
{
    drawEdgeLine({0, 0, m_right, m_bottom}, EdgeShadow, EdgeHighlight);
    if (m_image.isNull())
        return;
    // The image is tiled as a texture brush across the bar, which also stops short of the right
    // edge by dividing by 101; with no image only the edge is drawn.
    const int w = nearest(m_percentDone / 101.0 * m_right);
    m_barRect.right = w;
    if (w > 0 && m_bottom > 4)
        m_painter->fillRect(QRect(2, 2, w, m_bottom - 4), QBrush(m_image));
}

void XP_ProgressBar::drawGlossyStyle()
{
    // The top half fades from white to silver and the bottom half is solid silver; the bar is then
    // drawn over both halves the same way and the frame last. With m_bottom 23, h is 10.
    const int x = nearest(m_percentDone / 100.0 * (m_right - 4));
    m_barRect.right = x;
    const int h = nearest((m_bottom - 3) / 2.0);
    drawGradient(White, Silver, 2, 2, m_right - 3, h, false);
    drawGradient(Silver, Silver, 2, h, m_right - 3, h, false);
    drawGradient(tint(150), scale(180), 2, 2, x, h, false);
    drawGradient(scale(190), m_color, 2, h, x, h, false);
    drawXPFrame();
}

// The percentage centred on the bar; styles 6 and 9 draw the part over the bar in a contrasting
// colour.
void XP_ProgressBar::drawPercentText(int style)
{
    // Style 2 shows a fixed text in place of the percentage.
    const QString text = style == 2 ? QStringLiteral("Searching..") : QString::number(m_percentDone) + QStringLiteral(" %");
    if (!m_showText)
        return;
    m_painter->setFont(font());
    const QFontMetrics metrics(font());
    const int w = metrics.horizontalAdvance(text), h = metrics.height();
    // The text box is centred on the control and sized by the widget font's metrics.
    m_textRect.left = nearest(m_right / 2.0 - w / 2.0);
    m_textRect.top = nearest(m_bottom / 2.0 - h / 2.0);
    m_textRect.right = m_textRect.left + w;
    m_textRect.bottom = m_textRect.top + h;
    // The bar end here is measured on the full width for every style, not taken from m_barRect.
    const double barEnd = m_percentDone / 100.0 * m_right;
    const bool overBar = style == 6 || style == 9;
    // Each draw clips to its own area inside save and restore, so the clip does not carry over
    // into later drawing.
    const auto draw = [&](const Edges &area, quint32 colour) {
        if (area.right <= area.left)
            return;
        const QRect clip(area.left, area.top, area.right - area.left, area.bottom - area.top);
        m_painter->save();
        m_painter->setClipRect(clip);
        m_painter->setPen(toQColor(colour));
        m_painter->drawText(QRect(m_textRect.left, m_textRect.top, w, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                            text);
        m_painter->restore();
    };
    // For styles 6 and 9 with m_right 200 and a 30-pixel text at 85..115: at 50% the bar ends at
    // 100, so the whole text is drawn first and its left 15 pixels are drawn again in the contrast
    // colour; once the bar passes 115, only the contrast copy is drawn.
    if (!(overBar && barEnd > m_textRect.right))
        draw(m_textRect, style == 6 ? Silver : Black);
    if (!overBar || barEnd < m_textRect.left)
        return;
    Edges covered = m_textRect;
    covered.right = nearest(barEnd);
    draw(covered, style == 6 ? tint(80) : White);
}
