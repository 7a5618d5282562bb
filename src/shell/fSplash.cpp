/*
 * Builds the start-up splash: a frameless, on-top window centred on the primary screen, holding a
 * drawn picture and a notice line. The start-up reaches it only through the hooks installed in the
 * constructor, which the destructor clears.
 */
#include "shell/fSplash.h"

#include "formkit/formkit.h"
#include "formkit/twips.h"
#include "values/mMain.h"
#include "values/splash.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace {

// Window size in twips, converted to pixels in the constructor.
constexpr int Width = 5265;
constexpr int Height = 2475;
constexpr int ImageRight = 120 + 4995;  // the notice keeps its right edge here as its text changes

}  // namespace

// Draws a diagonal gradient with the title in the upper two thirds and a version line in the band
// from half to three quarters height. Example: 150 pixels high gives a 50-pixel title font and a
// 12-pixel line font.
QPixmap SplashPicture(QSize size)
{
    QPixmap picture(size);
    QPainter painter(&picture);
    QLinearGradient baize(0, 0, size.width(), size.height());
    baize.setColorAt(0, QColor(0x1e, 0x6b, 0x3a));
    baize.setColorAt(1, QColor(0x08, 0x2e, 0x17));
    painter.fillRect(picture.rect(), baize);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0xf5, 0xf0, 0xe1));
    QFont title(QStringLiteral("Tahoma"));
    title.setBold(true);
    title.setPixelSize(size.height() / 3);
    painter.setFont(title);
    painter.drawText(QRect(0, 0, size.width(), size.height() * 2 / 3), Qt::AlignCenter, QStringLiteral("Kivor"));
    QFont line(QStringLiteral("Tahoma"));
    line.setPixelSize(size.height() / 12);
    painter.setFont(line);
    painter.drawText(QRect(0, size.height() / 2, size.width(), size.height() / 4), Qt::AlignCenter,
                     QStringLiteral("\u2660 \u2665 \u2666 \u2663   Version ") + mMain::ProgramVersion());
    return picture;
}

fSplash::fSplash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("fSplash"));
    setWindowTitle(QStringLiteral("Kivor"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    PaintBackground(this, QColor(128, 128, 128));
    setFixedSize(TwipsToPixels(Width), TwipsToPixels(Height));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Image1 = NewLabel(this, "Image1", QString(), {120, 120, 4995, 2250});
    Image1->setFrameShape(QFrame::Box);
    // Sized to the contents rectangle, so the picture sits inside the box frame.
    Image1->setPixmap(SplashPicture(Image1->contentsRect().size()));

    // Sized to its text and placed against the picture's right edge as it changes.
    lblNotice = NewLabel(this, "lblNotice", QString(), {4440, 2040, 0, 0});
    lblNotice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblNotice->setFont(ScreenFont());
    QPalette light = lblNotice->palette();
    light.setColor(QPalette::WindowText, QColor(224, 224, 224));
    lblNotice->setPalette(light);

    // Shown again, it is painted at once: the start-up steps leave no time for the events.
    InstallSplashHooks({[this](const QString &text) { setNotice(text); }, [this] { hide(); },
                        [this] { return isVisible(); }, [this] { show(); repaint(); }});
}

fSplash::~fSplash()
{
    // Empty hooks mean the start-up no longer calls into this destroyed window.
    InstallSplashHooks({});
}

QString fSplash::notice() const
{
    return lblNotice->text();
}

// Keeps the right edge fixed: an 80-pixel text is placed at the pixel position of ImageRight minus
// 80. The repaint shows it at once, without waiting for events.
void fSplash::setNotice(const QString &text)
{
    lblNotice->setText(text);
    lblNotice->adjustSize();
    lblNotice->move(TwipsToPixels(ImageRight) - lblNotice->width(), lblNotice->y());
    lblNotice->repaint();
}
