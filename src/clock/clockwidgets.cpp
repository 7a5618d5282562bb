#include "clock/clockwidgets.h"

#include "formkit/twips.h"

#include <QMouseEvent>
#include <QPainter>

namespace pendax {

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
    setTextFormat(Qt::PlainText);
    fit();
}

void ClockLabel::setCaption(const QString &text)
{
    if (text == this->text())
        return;
    setText(text);
    fit();
}

void ClockLabel::setFontPixels(int pixels)
{
    pixels = std::max(1, pixels);
    if (font().pixelSize() == pixels)
        return;
    QFont f = font();
    f.setPixelSize(pixels);
    setFont(f);
    fit();
}

void ClockLabel::setForeColor(const QColor &color)
{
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

void ClockLabel::fit()
{
    if (m_autoSize)
        resize(sizeHint());
}

void ClockLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

ClockShape::ClockShape(const QString &name, QWidget *parent, bool rounded) : QWidget(parent), m_rounded(rounded)
{
    setObjectName(name);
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

void ClockPicture::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), m_picture);
}

}  // namespace pendax
