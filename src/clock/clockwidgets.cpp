/*
 * Measures clock texts and provides the self-sizing labels, outlined boxes and stretched pictures
 * of the clock window. Every measurement calls TextMeasurements::record first, so a scoped
 * TextMeasurements instance can log each text the clock measures. A ClockLabel keeps its caption
 * apart from the text it shows. Without a room the caption is shown whole. Once setRoom gives a
 * room, fitCaption picks a font size with FittingPixels or cuts the text with an ellipsis, and fit
 * then resizes an automatic-size label to the result. ClockShape and ClockPicture only store their
 * colours or pixmap and repaint.
 */
#include "clock/clockwidgets.h"

#include "formkit/twips.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace pendax {

namespace {

// The innermost live recorder, or null when nothing records. Each TextMeasurements puts itself
// here and keeps the one it replaced, so nested recorders form a stack.
TextMeasurements *measurements = nullptr;

// Copies the font and changes only its pixel size, so the caller's font keeps its own size.
QFont sizedFont(const QFont &font, int pixels)
{
    QFont sized(font);
    sized.setPixelSize(pixels);
    return sized;
}

// Records the text before eliding it to the width at the given size. A text that is cut ends in an
// ellipsis.
QString elidedText(const QFont &font, int pixels, const QString &text, int width)
{
    TextMeasurements::record(text);
    return QFontMetrics(sizedFont(font, pixels)).elidedText(text, Qt::ElideRight, width);
}

}  // namespace

// Installs this recorder as the current one and keeps the displaced recorder in m_previous.
TextMeasurements::TextMeasurements() : m_previous(std::exchange(measurements, this)) {}

// Puts back the recorder that was current before this one, so recorders have to end in the reverse
// order of their making.
TextMeasurements::~TextMeasurements()
{
    measurements = m_previous;
}

// Appends only to the innermost recorder, so an outer recorder misses the texts measured while an
// inner one lives.
void TextMeasurements::record(const QString &text)
{
    if (measurements)
        measurements->m_texts << text;
}

QSize TextRoom(const QFont &font, int pixels, const QString &text, int lines)
{
    TextMeasurements::record(text);
    const QFontMetrics metrics(sizedFont(font, pixels));
    int widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return {widest, metrics.height() + (lines - 1) * metrics.lineSpacing()};
}

// The zero-height rectangle lets only the width constrain the wrap, and the returned height grows
// with the wrapped lines.
QSize WrappedTextRoom(const QFont &font, int pixels, const QString &text, int width)
{
    TextMeasurements::record(text);
    return QFontMetrics(sizedFont(font, pixels)).boundingRect(QRect(0, 0, width, 0), Qt::TextWordWrap, text).size();
}

// Starts at full and shrinks until need fits in room or SmallestTextPixels is reached. Each step
// jumps by the smaller of the width and height ratios and drops at least one pixel, so the loop
// ends. Example: full 40 and a need 200 wide in a room 100 wide gives ratio 0.5, so 20 is tried
// next. A full at or below SmallestTextPixels is returned without any measuring.
int FittingPixels(int full, const QSize &room, const std::function<QSize(int pixels)> &need)
{
    int pixels = full;
    while (pixels > SmallestTextPixels) {
        const QSize needed = need(pixels);
        if (needed.width() <= room.width() && needed.height() <= room.height())
            break;
        // std::max(1, …) keeps an empty measurement from dividing by zero.
        const double ratio = std::min(double(room.width()) / std::max(1, needed.width()),
                                      double(room.height()) / std::max(1, needed.height()));
        pixels = std::max(SmallestTextPixels, std::min(pixels - 1, int(pixels * ratio)));
    }
    return pixels;
}

// The design points become pixels, at least 1, and are kept as the design size. Later fits change
// only the font's current size.
ClockLabel::ClockLabel(const QString &name, QWidget *parent, double points, bool autoSize)
    : QLabel(parent), m_autoSize(autoSize), m_designPixels(std::max(1, PointsToPixels(points)))
{
    setObjectName(name);
    QFont f(QStringLiteral("Tahoma"));
    f.setBold(true);
    f.setPixelSize(m_designPixels);
    setFont(f);
    setMargin(0);
    setIndent(0);
    // Plain text shows markup characters in a caption literally.
    setTextFormat(Qt::PlainText);
    fit();
}

// Returns false without measuring when the caption is unchanged. Without a room the text is shown
// whole and the label is resized. With a room the caption is fitted.
bool ClockLabel::setCaption(const QString &text)
{
    if (text == m_caption)
        return false;
    m_caption = text;
    if (m_room.isValid()) {
        fitCaption();
    } else {
        setText(text);
        fit();
    }
    return true;
}

// Skips every measurement when the room, the full size and the current font size all match the
// last fit. A font size changed elsewhere, for example by setFontPixels, therefore forces a new
// fit.
void ClockLabel::setRoom(const QSize &room, int fullPixels)
{
    if (room == m_room && fullPixels == m_fullPixels && fontPixels() == m_fittedPixels)
        return;
    m_room = room;
    m_fullPixels = fullPixels;
    fitCaption();
}

// A caption whose first characters, one for each pixel of the room, already overflow it at the
// smallest size fits at no size: so a text of any length is measured only that far.
bool ClockLabel::overflowsAtAnySize(const QString &part) const
{
    // This is true only for a strict prefix, that is, when the caption has more characters than
    // the room has pixels of width.
    return part.size() < m_caption.size() && TextRoom(font(), SmallestTextPixels, part).width() > m_room.width();
}

void ClockLabel::fitCaption()
{
    // Too long for the room even at the smallest size: cut there, with an ellipsis.
    const QString part = m_caption.left(std::max(1, m_room.width()));
    // The smaller of the full and smallest sizes is the size at which an overlong prefix is
    // elided.
    int pixels = std::min(m_fullPixels, SmallestTextPixels);
    QString shown = m_caption;
    if (overflowsAtAnySize(part)) {
        shown = elidedText(font(), pixels, part, m_room.width());
    } else {
        const auto need = [this](int size) { return TextRoom(font(), size, m_caption); };
        pixels = FittingPixels(m_fullPixels, m_room, need);
        // FittingPixels stops at the smallest size even when the text still does not fit, so only
        // then is the width checked again and the caption elided. Overflowing the height alone
        // never elides.
        if (pixels <= SmallestTextPixels && need(pixels).width() > m_room.width())
            shown = elidedText(font(), pixels, m_caption, m_room.width());
    }
    // The font is set before setText and fit so that the size hint is measured at the fitted size.
    // m_fittedPixels keeps that size for setRoom's skip test.
    applyFontPixels(pixels);
    m_fittedPixels = fontPixels();
    setText(shown);
    fit();
}

// Clamped to 1 pixel, since a pixel size must be positive.
void ClockLabel::applyFontPixels(int pixels)
{
    QFont f = font();
    f.setPixelSize(std::max(1, pixels));
    setFont(f);
}

// Compares with the clamped value, so repeated calls with zero or negative pixels do not refit.
void ClockLabel::setFontPixels(int pixels)
{
    if (font().pixelSize() == std::max(1, pixels))
        return;
    applyFontPixels(pixels);
    fit();
}

void ClockLabel::setForeColor(const QColor &color)
{
    // An equal colour is skipped, so callers that set the same colour again and again cause no
    // palette change.
    if (foreColor() == color)
        return;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

QColor ClockLabel::foreColor() const
{
    return palette().color(QPalette::WindowText);
}

// Resizing to the size hint keeps the label's position, and its width and height follow the text.
// A label made without automatic size keeps the geometry the window gives it.
void ClockLabel::fit()
{
    if (!m_autoSize)
        return;
    TextMeasurements::record(text());
    resize(sizeHint());
}

// Emits clicked only for a left-button release that is still inside the label, so a press dragged
// off the label does nothing.
void ClockLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

ClockShape::ClockShape(const QString &name, QWidget *parent, bool rounded) : QWidget(parent), m_rounded(rounded)
{
    setObjectName(name);
    // Mouse events pass through the box, so mouse moves over it reach the window, which tracks
    // them for the hot corner.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ClockShape::setBorderColor(const QColor &color)
{
    m_border = color;
    update();
}

void ClockShape::setFillColor(const QColor &color)
{
    if (m_fill == color)
        return;
    m_fill = color;
    update();
}

void ClockShape::setFillSolid(bool solid)
{
    m_fillSolid = solid;
    update();
}

void ClockShape::setBackOpaque(bool opaque)
{
    m_backOpaque = opaque;
    update();
}

// The half-pixel inset keeps the 1-pixel border on whole pixels inside the widget. The radius is a
// tenth of the shorter side. Layers are painted back to front: the opaque white back, then the
// solid fill, then the border with no brush.
void ClockShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, m_rounded);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = m_rounded ? std::min(box.width(), box.height()) / 10.0 : 0.0;
    const auto fill = [&](const QColor &color) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(box, radius, radius);
    };
    if (m_backOpaque)
        fill(Qt::white);
    if (m_fillSolid)
        fill(m_fill);
    painter.setPen(QPen(m_border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, radius, radius);
}

ClockPicture::ClockPicture(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
}

void ClockPicture::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

// A null picture paints nothing, leaving whatever lies behind it visible. Otherwise the pixmap is
// scaled to the whole widget regardless of its aspect ratio.
void ClockPicture::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), m_picture);
}

}  // namespace pendax
