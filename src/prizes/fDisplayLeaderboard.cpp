/*
 * Builds a frameless, self-deleting leaderboard window whose sizes are kept in twips and converted
 * to pixels, with a banded gradient rebuilt on each resize. Each activation queues a read through
 * the server wait. That read clears and refills the ten rows and replaces the ticker texts. A 50
 * ms timer slides the ticker label left and, once it has scrolled out, restarts it at the strip's
 * right edge with the next text. Clicking the "x" label closes the window.
 */
#include "prizes/fDisplayLeaderboard.h"

#include "database/database.h"
#include "database/serverwait.h"
#include "formkit/dialogs.h"
#include "formkit/formkit.h"
#include "formkit/twips.h"
#include "values/mMain.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace {

// All sizes are in twips; TickerStepTwips is how far the ticker moves on each timer tick.
constexpr int PlaceWidth = 615, NameWidth = 8535, PointsWidth = 1215, RowHeight = 375;
constexpr int BarHeight = 735, TickerTop = 120, TickerHeight = 495;
constexpr int TitleTop = 1000;
constexpr int TickerStepTwips = 25;

// The 18-point size is set in pixels, so the text keeps its size to the twip layout whatever the
// font's point mapping.
QFont rowFont(bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(PointsToPixels(18));
    font.setBold(bold);
    return font;
}

QLabel *rowLabel(QWidget *parent, const QString &name, int width, bool bold, Qt::Alignment alignment)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(rowFont(bold));
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->resize(TwipsToPixels(width), TwipsToPixels(RowHeight));
    PaintBackground(label, Qt::white);
    return label;
}

}  // namespace

// An empty size or fewer than 1 step returns the pixmap unfilled. Band i takes from + (to - from)
// * i / steps in integer arithmetic, so the last band stops one step short of the end colour. For
// example, navy (0,0,128) to white in 256 steps gives the last band red 255*255/256 = 254 and blue
// 128 + 127*255/256 = 254. Band edges come from the fractional band height, and the last band runs
// to the bottom, so rounding leaves no gap.
QPixmap BackgroundVerticalGradient(const QSize &size, const QColor &start, const QColor &end, int steps)
{
    QPixmap pixmap(size);
    if (steps < 1 || size.isEmpty())
        return pixmap;
    QPainter painter(&pixmap);
    const double band = static_cast<double>(size.height()) / steps;
    for (int i = 0; i < steps; ++i) {
        const auto channel = [i, steps](int from, int to) { return from + (to - from) * i / steps; };
        const QColor colour(channel(start.red(), end.red()), channel(start.green(), end.green()),
                            channel(start.blue(), end.blue()));
        const int top = static_cast<int>(band * i);
        const int bottom = i + 1 == steps ? size.height() : static_cast<int>(band * (i + 1));
        painter.fillRect(0, top, size.width(), bottom - top, colour);
    }
    return pixmap;
}

fDisplayLeaderboard::fDisplayLeaderboard(std::function<LeaderboardChoice()> choice, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_choice(std::move(choice))
{
    setObjectName(QStringLiteral("fDisplayLeaderboard"));
    setWindowTitle(QStringLiteral("Leaderboard"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(false);

    // The choice is read here only for the title; each later fill reads it again, but the title
    // stays as set now.
    const LeaderboardChoice chosen = m_choice();
    const QString title = chosen.seriesId > 0 ? chosen.seriesName.toUpper() : QStringLiteral("LEADERBOARD");
    const QColor titleColours[3] = {QColor(255, 255, 128), QColor(128, 128, 128), QColor(255, 128, 0)};
    // The grey and orange copies lie behind the yellow one.
    for (int i = 2; i >= 0; --i) {
        lblHeader[i] = new QLabel(title, this);
        lblHeader[i]->setObjectName(QStringLiteral("lblHeader_%1").arg(i));
        lblHeader[i]->setTextFormat(Qt::PlainText);
        QFont font(QStringLiteral("Arial Black"));
        font.setPixelSize(PointsToPixels(36));
        font.setBold(true);
        lblHeader[i]->setFont(font);
        PaintText(lblHeader[i], titleColours[i]);
        lblHeader[i]->adjustSize();
    }
    for (int i = 0; i < LeaderboardRows; ++i) {
        lblPlace[i] = rowLabel(this, QStringLiteral("lblPlace_%1").arg(i + 1), PlaceWidth, false, Qt::AlignLeft);
        lblName[i] = rowLabel(this, QStringLiteral("lblName_%1").arg(i + 1), NameWidth, false, Qt::AlignLeft);
        lblPoints[i] = rowLabel(this, QStringLiteral("lblPoints_%1").arg(i + 1), PointsWidth, true, Qt::AlignRight);
    }

    // The zero widths are placeholders; layOut sets the real geometry on each resize.
    picScrollBack = NewColourPanel(this, "picScrollBack", QColor(0, 0, 192), {0, 0, 0, BarHeight});
    picScroll = NewColourPanel(picScrollBack, "picScroll", QColor(0, 0, 192), {0, TickerTop, 0, TickerHeight});
    lblScroll = new QLabel(picScroll);
    lblScroll->setObjectName(QStringLiteral("lblScroll"));
    lblScroll->setTextFormat(Qt::PlainText);
    QFont tickerFont(QStringLiteral("Arial"));
    tickerFont.setPixelSize(PointsToPixels(15.75));
    lblScroll->setFont(tickerFont);
    PaintText(lblScroll, Qt::white);

    lblClose = new QLabel(QStringLiteral("x"), this);
    lblClose->setObjectName(QStringLiteral("lblClose"));
    lblClose->setAlignment(Qt::AlignCenter);
    lblClose->setFrameShape(QFrame::Box);
    lblClose->setToolTip(QStringLiteral("Close"));
    lblClose->resize(TwipsToPixels(255), TwipsToPixels(255));
    PaintText(lblClose, Qt::white);
    lblClose->installEventFilter(this);

    // One empty text keeps the modulo and at() in TickerStep valid before the first fill.
    TickerTexts = QStringList{QString()};
    Timer1 = new QTimer(this);
    // At 50 ms per tick and 25 twips per step, the ticker moves 500 twips a second.
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, &fDisplayLeaderboard::TickerStep);
    Timer1->start();
}

void fDisplayLeaderboard::layOut()
{
    const int width = static_cast<int>(PixelsToTwips(this->width()));
    const int height = static_cast<int>(PixelsToTwips(this->height()));
    // The margin centres the row block: the three label widths plus two 20-twip gaps, 10405 twips
    // in all. For example, a window 15360 twips wide gives (15360 - 10405) / 2 = 2477. A window
    // narrower than the block gets a margin of 0.
    const int margin = std::max(0, (width - (PlaceWidth + NameWidth + PointsWidth + 40)) / 2);
    lblClose->move(TwipsToPixels(width - (255 + 50)), TwipsToPixels(50));
    // The bar spans the full width and sits 1000 twips above the bottom edge.
    picScrollBack->setGeometry(0, TwipsToPixels(height - (BarHeight + 1000)), this->width(), TwipsToPixels(BarHeight));
    const int tickerLeft = margin / 2;
    // The ticker strip is inset by half the margin on each side.
    picScroll->setGeometry(TwipsToPixels(tickerLeft), TwipsToPixels(TickerTop),
                           this->width() - 2 * TwipsToPixels(tickerLeft), TwipsToPixels(TickerHeight));
    // The grey copy sits 50 twips right of the yellow title and the orange copy 50 twips left of
    // it.
    const int offsets[3] = {0, 50, -50};
    for (int i = 0; i < 3; ++i)
        lblHeader[i]->move(TwipsToPixels(margin + offsets[i]), TwipsToPixels(TitleTop));
    // Rows start 800 twips below the title's actual height, then step by RowHeight + 370 twips.
    const int firstRow = TitleTop + static_cast<int>(PixelsToTwips(lblHeader[0]->height())) + 800;
    for (int i = 0; i < LeaderboardRows; ++i) {
        const int top = TwipsToPixels((RowHeight + 370) * i + firstRow);
        lblPlace[i]->move(TwipsToPixels(margin), top);
        lblName[i]->move(lblPlace[i]->x() + lblPlace[i]->width() + TwipsToPixels(20), top);
        lblPoints[i]->move(lblName[i]->x() + lblName[i]->width() + TwipsToPixels(20), top);
    }
}

void fDisplayLeaderboard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The gradient pixmap is exactly the window's size, so it is rebuilt here; paintEvent only
    // draws it.
    m_background = BackgroundVerticalGradient(size(), QColor(0, 0, 128), QColor(255, 255, 255), 256);
    layOut();
}

void fDisplayLeaderboard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_background);
}

void fDisplayLeaderboard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // An activation reaches a wait's turn too: the read waits until the wait has ended.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        db::ServerWait::whenFree(this, [this] { FillLeaderboardDisplay(); });
}

bool fDisplayLeaderboard::eventFilter(QObject *watched, QEvent *event)
{
    // The close acts on the button's release, and the event is consumed.
    if (watched == lblClose && event->type() == QEvent::MouseButtonRelease) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void fDisplayLeaderboard::FillLeaderboardDisplay()
{
    // Rows are cleared before the read, so a failed read leaves them blank rather than stale.
    for (int i = 0; i < LeaderboardRows; ++i) {
        lblPlace[i]->clear();
        lblName[i]->clear();
        lblPoints[i]->clear();
    }
    QList<LeaderboardEntry> entries;
    try {
        db::Connection &c = db::ReadConnection();
        entries = LoadLeaderboard(c, m_choice());
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
    }
    // Only the first LeaderboardRows entries go into the rows; fewer entries leave the remaining
    // rows blank.
    for (int i = 0; i < std::min<qsizetype>(LeaderboardRows, entries.size()); ++i) {
        // The leading blank on place and name, and the trailing blank on points, keep the text off
        // the label edges.
        lblPlace[i]->setText(QStringLiteral(" ") + QString::number(i + 1));
        lblName[i]->setText(QStringLiteral(" ") + entries.at(i).name.toUpper());
        lblPoints[i]->setText(LeaderboardPoints(entries.at(i).total) + QStringLiteral(" "));
    }
    TickerTexts = LeaderboardTickerTexts(entries);
    // Keeps TickerTexts non-empty for the modulo in TickerStep.
    if (TickerTexts.isEmpty())
        TickerTexts << QString();
    // The label keeps its position; only its text and width change, so the new first text carries
    // on from wherever the old one stood.
    showTicker(0);
}

void fDisplayLeaderboard::showTicker(int index)
{
    TickerIndex = index;
    lblScroll->setText(TickerTexts.at(index));
    lblScroll->adjustSize();
}

void fDisplayLeaderboard::TickerStep()
{
    // Once the label's right edge has passed the strip's left edge (x below minus its width), it
    // restarts at the strip's right edge with the next text. After the last text it wraps to the
    // first.
    lblScroll->move(lblScroll->x() - TwipsToPixels(TickerStepTwips), 0);
    if (lblScroll->x() < -lblScroll->width()) {
        lblScroll->move(picScroll->width(), 0);
        showTicker((TickerIndex + 1) % TickerTexts.size());
    }
}
