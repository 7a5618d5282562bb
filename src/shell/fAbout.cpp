/*
 * Shows the About dialog, made from the loaded configuration only: version, engine, paths,
 * printers and refresh interval. The template host is a link that turns red and underlined while
 * hovered. The event filter sets the hovered state on the first mouse move over the link. A 50 ms
 * timer then polls the pointer through the shared pointerSource and clears the state once the
 * pointer leaves the margin around the link.
 */
#include "shell/fAbout.h"

#include "formkit/twips.h"
#include "shell/fSplash.h"
#include "values/hosts.h"
#include "values/mMain.h"

#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace {

const QColor LinkBlue(0, 0, 0xFF);
const QColor LinkRed(0xFF, 0, 0);
constexpr int LinkMargin = 15;  // twips around the link that still count as over it

// Shared by every fAbout; empty means the real cursor position is used.
fAbout::PointerSource pointerSource;

QString engineName()
{
    return mMain::SqlServerMode ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite");
}

QString refreshText()
{
    // 0 is shown as "Never"; other values are milliseconds shown as seconds in the locale's number
    // format, so 2500 becomes "2.5 seconds".
    if (mMain::RefreshInterval == 0)
        return QStringLiteral("Never");
    return QLocale().toString(mMain::RefreshInterval / 1000.0) + QStringLiteral(" seconds");
}

}  // namespace

void fAbout::SetPointerSource(PointerSource source)
{
    pointerSource = std::move(source);
}

fAbout::fAbout(QWidget *owner) : FormDialog(owner, "fAbout", 9345, 3510)
{
    setWindowTitle(QStringLiteral("About..."));
    QLabel *picture = NewLabel(this, "Picture2", QString(), {120, 240, 4995, 2250});
    picture->setFrameShape(QFrame::Box);
    picture->setPixmap(SplashPicture(picture->contentsRect().size()));

    const auto info = [this](const char *name, int top, const QString &text) {
        QLabel *label = NewLabel(this, name, text, {5280, top, 3900, 240});
        PaintText(label, QColor(0x40, 0x40, 0x40));
        label->adjustSize();
        return label;
    };
    Label8 = info("Label8", 600, QStringLiteral("Version: ") + mMain::VersionText);
    Label7 = info("Label7", 840, QStringLiteral("Database Type: ") + engineName());
    Label1 = info("Label1", 1080, QStringLiteral("Database: ") + mMain::DatabaseName);
    Label3 = info("Label3", 1320, QStringLiteral("Files: ") + mMain::FilePath);
    Label4 = info("Label4", 1560, QStringLiteral("App: ") + QDir::toNativeSeparators(mMain::ProgramFolder()));
    Label5 = info("Label5", 1800, QStringLiteral("Receipt Printer: ") + mMain::ReceiptPrinter);
    Label6 = info("Label6", 2040, QStringLiteral("Card Printer: ") + mMain::CardPrinter);
    Label9 = info("Label9", 2280, QStringLiteral("Auto Refresh: ") + refreshText());

    const QString site = TemplateHost().toString();
    lblURL = NewLabel(this, "lblURL", site, {6720, 2640, 2500, 240});
    lblURL->setFont(ScreenFont(8.25));
    lblURL->setCursor(Qt::PointingHandCursor);
    lblURL->adjustSize();
    lblURL->setMouseTracking(true);
    lblURL->installEventFilter(this);
    // With no template host text, the link is hidden.
    lblURL->setVisible(!site.isEmpty());
    setLinkHovered(false);

    QWidget *strip = NewColourPanel(this, "Picture1", QColor(0xE0, 0xE0, 0xE0), {0, 3510 - 555, 9345, 555});
    acmdOk = NewButton(strip, "acmdOk", QStringLiteral("OK"), {7920, 90, 1215, 375});
    SetEnterButton(acmdOk);
    SetEscapeButton(acmdOk);
    connect(acmdOk, &QPushButton::clicked, this, &QDialog::accept);

    Timer1.setInterval(50);
    connect(&Timer1, &QTimer::timeout, this, &fAbout::Timer1_Timer);
    // The timer runs from the start and stops itself on the first tick that finds the pointer away
    // from the link.
    Timer1.start();
}

bool fAbout::linkHovered() const
{
    // The underline is the only record of the hovered state, so setLinkHovered alone decides it.
    return lblURL->font().underline();
}

void fAbout::setLinkHovered(bool hovered)
{
    PaintText(lblURL, hovered ? LinkRed : LinkBlue);
    QFont font = lblURL->font();
    font.setUnderline(hovered);
    lblURL->setFont(font);
}

bool fAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblURL) {
        // Only the first move into the link restarts polling; moves while already hovered change
        // nothing.
        if (event->type() == QEvent::MouseMove && !linkHovered()) {
            setLinkHovered(true);
            Timer1.start();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // A mouse release on the link opens the template host in the platform's browser.
            QDesktopServices::openUrl(TemplateHost());
        }
    }
    return FormDialog::eventFilter(watched, event);
}

// The link goes back to blue once the pointer is more than the margin away from it.
void fAbout::Timer1_Timer()
{
    // Global coordinates are mapped into the dialog, the same coordinates as the label's geometry.
    const QPoint pointer = mapFromGlobal(pointerSource ? pointerSource() : QCursor::pos());
    const int margin = TwipsToPixels(LinkMargin);
    const QRect near = lblURL->geometry().adjusted(-margin, -margin, margin + 1, margin + 1);
    // QRect::contains takes the right and bottom edges as inside, as the margin's bounds are.
    if (near.contains(pointer))
        return;
    setLinkHovered(false);
    Timer1.stop();
}
