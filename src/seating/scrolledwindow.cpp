/*
 * Implements the scrolling container by moving its child controls rather than painting an offset
 * image. m_offsetX/Y hold minus the bars' values, that is, how far the contents currently stand
 * from home. ArrangeConstituentControls measures the contents back at home, decides which bars are
 * needed and sets their ranges. Any bar value change runs ScrollContents, which shifts every
 * content control by the difference.
 */
#include "seating/scrolledwindow.h"

#include "formkit/formkit.h"
#include "formkit/twips.h"

#include <QScrollBar>

namespace {

constexpr int BarThicknessTwips = 255;
constexpr int SmallStepTwips = 60;

// A new bar has range 0 to 0, starts hidden, and has its thickness fixed to 255 twips.
QScrollBar *newBar(Qt::Orientation orientation, QWidget *parent, const char *name)
{
    auto *bar = new QScrollBar(orientation, parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setMinimum(0);
    bar->setMaximum(0);
    bar->setSingleStep(TwipsToPixels(SmallStepTwips));
    const int thickness = TwipsToPixels(BarThicknessTwips);
    if (orientation == Qt::Vertical)
        bar->resize(thickness, bar->height());
    else
        bar->resize(bar->width(), thickness);
    bar->hide();
    return bar;
}

// Shows the bar in front at the place with its range and page, or hides it back at value 0.
void arrangeBar(QScrollBar *bar, bool needed, const QRect &place, int range, int page)
{
    // Setting the value to 0 fires valueChanged, which scrolls the contents home before the bar
    // disappears.
    if (!needed) {
        bar->setValue(0);
        bar->hide();
        return;
    }
    bar->setGeometry(place);
    bar->setMaximum(range);
    bar->setPageStep(page);
    bar->show();
    // Raised so the bar stays above contents that move underneath it.
    bar->raise();
}

}  // namespace

ScrolledWindow::ScrolledWindow(QWidget *parent) : QWidget(parent)
{
    PaintBackground(this, QColor(192, 192, 192));
    vbarWindow = newBar(Qt::Vertical, this, "vbarWindow");
    hbarWindow = newBar(Qt::Horizontal, this, "hbarWindow");
    picCorner = new QWidget(this);
    picCorner->setObjectName(QStringLiteral("picCorner"));
    PaintBackground(picCorner, palette().color(QPalette::Button));
    picCorner->hide();
    // Tracking is on: a dragged thumb moves the contents as it goes, and once more when released.
    connect(vbarWindow, &QScrollBar::valueChanged, this, &ScrolledWindow::ScrollContents);
    connect(hbarWindow, &QScrollBar::valueChanged, this, &ScrolledWindow::ScrollContents);
}

// Asking Qt for winId makes the vertical bar a native window.
WId ScrolledWindow::HWnd()
{
    return vbarWindow->winId();
}

int ScrolledWindow::VScroll() const
{
    return vbarWindow->value();
}

void ScrolledWindow::SetVScroll(int value)
{
    vbarWindow->setValue(value);
}

int ScrolledWindow::HScroll() const
{
    return hbarWindow->value();
}

void ScrolledWindow::SetHScroll(int value)
{
    hbarWindow->setValue(value);
}

void ScrolledWindow::StoreScroll()
{
    m_storedH = HScroll();
    m_storedV = VScroll();
    // Both setters fire ScrollContents, so the controls move to home here.
    SetVScroll(0);
    SetHScroll(0);
}

void ScrolledWindow::ResetScroll()
{
    SetVScroll(m_storedV);
    SetHScroll(m_storedH);
}

QList<QWidget *> ScrolledWindow::contents() const
{
    QList<QWidget *> found;
    // isVisible is not checked, so hidden children count toward the extent too.
    for (QObject *child : children()) {
        auto *control = qobject_cast<QWidget *>(child);
        if (control && !control->isWindow() && control != vbarWindow && control != hbarWindow && control != picCorner)
            found << control;
    }
    return found;
}

void ScrolledWindow::ArrangeConstituentControls()
{
    // The extent of the contents where they would stand unscrolled.
    int extentWidth = 0;
    int extentHeight = 0;
    for (const QWidget *control : contents()) {
        const QRect place = control->geometry();
        // Subtracting the offset measures at home. For example, scrolled down by 200 (offset
        // -200), a control now at y -100 and 300 tall reaches 400.
        extentWidth = qMax(extentWidth, place.x() + place.width() - m_offsetX);
        extentHeight = qMax(extentHeight, place.y() + place.height() - m_offsetY);
    }

    const int innerWidth = width();
    const int innerHeight = height();
    const int barWidth = vbarWindow->width();
    const int barHeight = hbarWindow->height();
    int availableWidth = innerWidth;
    int availableHeight = innerHeight;
    // Each bar takes space from the other direction. For example, with an inner size of 400x300,
    // an extent of 390x310 and 17-pixel bars: no horizontal bar at first, then a vertical one (310
    // > 300), which leaves 383 of width < 390 and so adds the horizontal bar too.
    bool horizontal = extentWidth > availableWidth;
    if (horizontal)
        availableHeight -= barHeight;
    const bool vertical = extentHeight > availableHeight;
    if (vertical) {
        availableWidth -= barWidth;
        if (!horizontal && extentWidth > availableWidth) {
            horizontal = true;
            availableHeight -= barHeight;
        }
    }

    const int visibleWidth = vertical ? innerWidth - barWidth : innerWidth;
    // The range is the overflow beyond the available area; the page is the visible length of the
    // bar.
    arrangeBar(hbarWindow, horizontal, QRect(0, innerHeight - barHeight, visibleWidth, barHeight),
               extentWidth - availableWidth, visibleWidth);
    const int visibleHeight = horizontal ? innerHeight - barHeight : innerHeight;
    arrangeBar(vbarWindow, vertical, QRect(innerWidth - barWidth, 0, barWidth, visibleHeight),
               extentHeight - availableHeight, visibleHeight);

    if (horizontal && vertical) {
        picCorner->setGeometry(innerWidth - barWidth, innerHeight - barHeight, barWidth, barHeight);
        picCorner->show();
        picCorner->raise();
    } else {
        picCorner->hide();
    }
}

void ScrolledWindow::PlaceContent(QWidget *control, const QRect &unscrolled)
{
    control->setGeometry(unscrolled.translated(m_offsetX, m_offsetY));
}

void ScrolledWindow::ScrollContents()
{
    // For example, a horizontal value of 50 with the offset still at 0 gives dx -50.
    const int dx = -HScroll() - m_offsetX;
    const int dy = -VScroll() - m_offsetY;
    if (dx != 0 || dy != 0) {
        // One repaint for the whole step, however many controls move.
        setUpdatesEnabled(false);
        for (QWidget *control : contents())
            control->move(control->x() + dx, control->y() + dy);
        setUpdatesEnabled(true);
    }
    m_offsetX = -HScroll();
    m_offsetY = -VScroll();
}

void ScrolledWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ArrangeConstituentControls();
}

void ScrolledWindow::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // The first paint arranges once more, after the screen has placed its contents and the size
    // has settled.
    if (m_arrangedOnce)
        return;
    m_arrangedOnce = true;
    ArrangeConstituentControls();
}
