/*
 * Builds and drives the full-screen tournament clock window. ClockEngine holds the tournament
 * state and the time, and the window reacts to its changed signal in syncFromEngine. That method
 * writes the texts, fits them only when a text or the prize ladder changed, and rearms a
 * single-shot timer for the next tick. SetUpClock lays the display out once at design size and
 * lets AutoSizer record its proportions. fitToWindow then scales the layout into the real window
 * and fits each label that has a room through setRoom, FittingPixels and fitLadder. Keys, the
 * hot-corner buttons and closing all go through the engine, which is paused while a dialog is
 * open.
 */
#include "clock/frmClock.h"

#include "clock/autosizer.h"
#include "clock/background.h"
#include "clock/blinds.h"
#include "clock/clockini.h"
#include "clock/clockstartup.h"
#include "clock/clockwidgets.h"
#include "clock/frmHelp.h"
#include "clock/mClock.h"
#include "clock/modScreensaver.h"
#include "formkit/dialogs.h"
#include "formkit/twips.h"
#include "values/mMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

namespace pendax {

namespace {

// The size at which the display is laid out before it is scaled to the screen.
constexpr int DesignWidth = 18195;
constexpr int DesignHeight = 10635;

// Set by SetSettingsDialog. While it is empty, the settings key and button only pause and resume
// the clock.
std::function<void(QWidget *)> settingsDialog;

// Converts twips of the design layout to pixels.
int tw(double twips)
{
    return TwipsToPixels(twips);
}

int rightOf(const QWidget *w)
{
    return w->x() + w->width();
}

int bottomOf(const QWidget *w)
{
    return w->y() + w->height();
}

// The layout is scaled down for a narrow window no further than this.
constexpr double SmallestBandScale = 0.1;

// Seconds a start-up notice stays on the clock screen unless a key takes it away.
constexpr int NoticeSeconds = 60;

// The first lines of a text, each with its line break.
QString firstLines(const QString &text, int lines)
{
    // end moves past each line break in turn, and a last line without a break ends at the text's
    // end. Example: "a\nb\nc" with 2 lines gives "a\nb\n", and 0 lines gives an empty text.
    qsizetype end = 0;
    for (int i = 0; i < lines && end < text.size(); ++i) {
        const qsizetype lineBreak = text.indexOf(u'\n', end);
        end = lineBreak < 0 ? text.size() : lineBreak + 1;
    }
    return text.left(end);
}

}  // namespace

void frmClock::SetSettingsDialog(std::function<void(QWidget *owner)> open)
{
    settingsDialog = std::move(open);
}

// A null time source makes the window create and own a steady one.
frmClock::frmClock(ClockTimeSource *time, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      m_ownTime(time ? nullptr : std::make_unique<SteadyTimeSource>()),
      m_engine(time ? *time : *m_ownTime)
{
    setObjectName(QStringLiteral("frmClock"));
    setWindowTitle(ClockTitle);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(PointsToPixels(8.25));
    setFont(f);
    // Mouse tracking delivers moves with no button pressed, which the hot corner needs.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    buildControls();
    m_autoSizer = new AutoSizer(this);
    // The hot corner stays in the window's corner.
    for (QWidget *corner : std::initializer_list<QWidget *>{shpButton, lblHelp, lblSetup, lblClose})
        m_autoSizer->keepAtTop(corner);
    // Single shot: armTimer restarts the timer after every tick with the time left to the next
    // one.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &frmClock::UpdateCountDown);
    connect(&m_engine, &ClockEngine::changed, this, &frmClock::syncFromEngine);
}

frmClock::~frmClock() = default;

void frmClock::buildControls()
{
    const QColor grey(128, 128, 128);
    const auto label = [this](const char *name, double points, const QString &text = QString(),
                              bool autoSize = true) {
        // setCaption before any room is set shows the text whole and sizes the label to it.
        auto *l = new ClockLabel(QString::fromLatin1(name), this, points, autoSize);
        l->setCaption(text);
        l->setForeColor(Qt::black);
        return l;
    };
    // Boxes first, so the labels stand in front of them.
    shpLevel = new ClockShape(QStringLiteral("shpLevel"), this, false);
    Shape2 = new ClockShape(QStringLiteral("Shape2"), this, false);
    Shape1 = new ClockShape(QStringLiteral("Shape1"), this, true);
    Shape3 = new ClockShape(QStringLiteral("Shape3"), this, false);
    shpBlinds = new ClockShape(QStringLiteral("shpBlinds"), this, true);
    shpNext = new ClockShape(QStringLiteral("shpNext"), this, true);
    imgLogo = new ClockPicture(QStringLiteral("imgLogo"), this);

    lblTitle = label("lblTitle", 36);
    lblTitle->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblLevelCaption = label("lblLevelCaption", 24, QStringLiteral("Level"));
    lblLevelCaption->setForeColor(grey);
    lblLevel = label("lblLevel", 48);
    lblLevel->setForeColor(QColor(64, 64, 64));
    lblLevel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // The outline digits are made hidden, and LayoutDisplay keeps them hidden in every style.
    for (int i = 0; i < 5; ++i) {
        lblOutline << label(qPrintable(QStringLiteral("lblOutline(%1)").arg(i)), 185.25);
        lblOutline[i]->hide();
    }
    for (int i = 0; i < 5; ++i) {
        lblTimer << label(qPrintable(QStringLiteral("lblTimer(%1)").arg(i)), 180);
        lblTimer[i]->move(0, tw(1800));
    }
    lblPrizes = label("lblPrizes", 14.25, QStringLiteral("Prizes:"));
    lblPrizes->setForeColor(grey);
    // Made without automatic size: the ladder labels keep the geometry that LayoutDisplay gives
    // them, and fitLadder changes only their font and captions.
    lblPrizePool1 = label("lblPrizePool1", 20.25, QString(), false);
    lblPrizePool1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblPrizePool2 = label("lblPrizePool2", 20.25, QString(), false);
    lblPrizePool2->setAlignment(Qt::AlignRight | Qt::AlignTop);
    const auto caption = [&](const char *name, const char *text) {
        ClockLabel *l = label(name, 14.25, QString::fromLatin1(text));
        l->setForeColor(grey);
        return l;
    };
    lblTotalTimeCaption = caption("lblTotalTimeCaption", "Total Time:");
    lblTotalTime = label("lblTotalTime", 21.75, QStringLiteral("00:00"));
    lblBreakCaption = caption("lblBreakCaption", "Time to Break:");
    lblBreak = label("lblBreak", 21.75, QStringLiteral("--:--"));
    lblStackCaption = caption("lblStackCaption", "Avg Stack:");
    lblStack = label("lblStack", 21.75, QStringLiteral("0"));
    lblPlayersCaption = caption("lblPlayersCaption", "Players:");
    lblPlayers = label("lblPlayers", 21.75, QStringLiteral("/"));
    lblPrizeCaption = caption("lblPrizeCaption", "Total Prize Pool:");
    lblPrize = label("lblPrize", 21.75);
    lblBlindsCaption = label("lblBlindsCaption", 36, QStringLiteral("Blinds:"));
    lblBlinds = label("lblBlinds", 36, QStringLiteral("-/-"));
    lblAnteCaption = label("lblAnteCaption", 21.75, QStringLiteral("Ante:"));
    lblAnte = label("lblAnte", 21.75, QStringLiteral("-"));
    lblNextLevelCaption = label("lblNextLevelCaption", 24, QStringLiteral("Next:"));
    lblNextLevel = label("lblNextLevel", 24, QStringLiteral("-/-"));
    lblNextAnteCaption = label("lblNextAnteCaption", 18, QStringLiteral("Ante:"));
    lblNextAnte = label("lblNextAnte", 18, QStringLiteral("-"));
    lblBreakNotice = label("lblBreakNotice", 48, QStringLiteral("BREAK"));
    lblBreakNotice->setForeColor(QColor(192, 64, 0));
    lblBreakNotice->hide();
    lblMarquee = label("lblMarquee", 20.25);
    lblMarquee->hide();

    // The start-up notices, on the screen instead of in boxes that would wait for an OK.
    lblNotice = label("lblNotice", 14.25, QString(), false);
    lblNotice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Word wrap lets fitNotice measure the notice with WrappedTextRoom inside a fixed width.
    lblNotice->setWordWrap(true);
    lblNotice->setAutoFillBackground(true);
    QPalette notice = lblNotice->palette();
    notice.setColor(QPalette::Window, Qt::white);
    lblNotice->setPalette(notice);
    lblNotice->setFrameShape(QFrame::Box);
    lblNotice->hide();
    // The timer hides the notice directly. A key release both hides it and stops the timer.
    m_noticeTimer = new QTimer(this);
    m_noticeTimer->setObjectName(QStringLiteral("tmrNotice"));
    m_noticeTimer->setSingleShot(true);
    m_noticeTimer->setInterval(NoticeSeconds * 1000);
    connect(m_noticeTimer, &QTimer::timeout, lblNotice, &QWidget::hide);

    // The paused state: visible when the window is made, so the clock starts paused.
    lblPaused = label("lblPaused", 60, QStringLiteral("PAUSED"), false);
    lblPaused->setAlignment(Qt::AlignCenter);
    lblPaused->setForeColor(Qt::white);
    lblPaused->setAutoFillBackground(true);
    QPalette paused = lblPaused->palette();
    paused.setColor(QPalette::Window, QColor(192, 0, 0));
    lblPaused->setPalette(paused);
    // PAUSED has a fixed box and is not resized to its text, so fixedTextsOverflow checks that its
    // text fits that box.
    lblPaused->resize(tw(7245), tw(1500));

    shpButton = new ClockShape(QStringLiteral("shpButton"), this, true);
    shpButton->setFillColor(Qt::white);
    shpButton->setBorderColor(Qt::white);
    shpButton->hide();
    // The hot-corner buttons have a fixed size and start hidden, and showHotCorner reveals them.
    const auto button = [&](const char *name, const char *text, const char *tip) {
        ClockLabel *l = label(name, 9, QString::fromLatin1(text), false);
        l->setForeColor(Qt::white);
        l->setAlignment(Qt::AlignCenter);
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, QColor(0, 0, 255));
        l->setPalette(p);
        l->setFrameShape(QFrame::Box);
        l->setLineWidth(1);
        l->setToolTip(QString::fromLatin1(tip));
        l->resize(tw(320), tw(270));
        l->hide();
        return l;
    };
    lblHelp = button("lblHelp", " ? ", "Help");
    lblSetup = button("lblSetup", " S ", "Settings");
    lblClose = button("lblClose", " X ", "Close");
    connect(lblHelp, &ClockLabel::clicked, this, &frmClock::openHelp);
    connect(lblSetup, &ClockLabel::clicked, this, &frmClock::openSettings);
    connect(lblClose, &ClockLabel::clicked, this, &frmClock::closeClicked);
}

void frmClock::Load()
{
    // Notices raised during start-up are kept until SetUpClock shows them on the screen.
    KeepStartupNotices();
    lblPrizePool1->setCaption(QString());
    lblPrizePool2->setCaption(QString());
    // The screen saver is turned off only if it was on, and closeEvent turns it back on in that
    // case only.
    m_screenSaverWasActive = IsScreenSaverActive();
    if (m_screenSaverWasActive)
        SetScreenSaverActive(false);
    SetUpClock();
}

void frmClock::centre(QWidget *control)
{
    control->move(width() / 2 - control->width() / 2, control->y());
}

void frmClock::SetUpClock()
{
    // The window is laid out hidden at design size, so every position is in design pixels when
    // AutoSizer records the proportions.
    hide();
    resize(tw(DesignWidth), tw(DesignHeight));
    m_ladderLines = 9;

    // The hot corner at the top right.
    lblClose->move(width() - tw(100) - lblClose->width(), tw(60));
    lblSetup->move(lblClose->x() - tw(50) - lblSetup->width(), tw(60));
    lblHelp->move(lblSetup->x() - tw(50) - lblHelp->width(), tw(60));
    // The button box runs from 100 twips left of the help button to the right edge and covers the
    // buttons' height plus a margin. mouseMoveEvent opens the corner inside it.
    shpButton->setGeometry(lblHelp->x() - tw(100), 0, width() - (lblHelp->x() - tw(100)), lblHelp->height() + tw(120));

    // PAUSED starts 300 twips below the first timer digit and is centred.
    lblPaused->move(0, bottomOf(lblTimer[0]) + tw(300));
    centre(lblPaused);

    ShowLogo();

    m_engine.readCounts();
    m_engine.updateCounters();
    LoadBlinds();
    m_engine.prizePool();
    m_engine.setUpLevelTime();
    UpdateDisplay();

    // The proportions of the layout just made, before the window takes the screen's size.
    QCoreApplication::processEvents();
    m_autoSizer->GetProps();
    showFullScreen();
    // Without a window manager (a TV box) nobody sizes the window: it takes the screen itself.
    if (const QScreen *display = screen())
        setGeometry(display->geometry());
    activateWindow();
    setFocus();

    // m_ready unlocks the fitting in syncFromEngine and the refit in resizeEvent. Before it is
    // set, only captions are written.
    m_ready = true;
    fitToWindow();
    SetBlind(TournamentSettings.Level);
    // The time is shown after the fit, so the digits are centred in the real window.
    CountDown();

    ShowWelcome();
    CheckRequiredFiles();
    showNotices(TakeStartupNotices());
}

void frmClock::showNotices(const QStringList &notices)
{
    // An empty list shows nothing and starts no timer. Several notices are joined with blank lines
    // between them.
    if (notices.isEmpty())
        return;
    lblNotice->setCaption(notices.join(QStringLiteral("\n\n")));
    lblNotice->show();
    lblNotice->raise();
    fitNotice();
    m_noticeTimer->start();
}

void frmClock::ShowLogo()
{
    const QString logo = QDir(mMain::ProgramFolder()).filePath(QStringLiteral("logo.jpg"));
    // A missing or unreadable logo gives a null picture, which hides the control.
    const QPixmap logoPicture = QFileInfo::exists(logo) ? QPixmap(logo) : QPixmap();
    imgLogo->setPicture(logoPicture);
    imgLogo->setVisible(!logoPicture.isNull());
}

void frmClock::ApplySettings()
{
    // Runs after a settings change. It rereads the counts and reapplies colours, background, prize
    // pool, time and blinds, but does not redo the layout.
    m_engine.refreshCounts();
    m_engine.updateCounters();
    ColorStyle();
    RefreshBackground();
    PrizePool();
    CountDown();
    SetBlind(TournamentSettings.Level);
}

void frmClock::ColorStyle()
{
    ApplyColorStyle(DisplaySettings.Color_Style, m_colors);
    update();
    lblTitle->setForeColor(m_colors.TitleColor);
    // All six boxes follow BoxesVisible, but only five take the box fill. Shape1, the ladder
    // highlight, gets its own colour in LayoutDisplay.
    for (ClockShape *box : {shpLevel, Shape1, Shape2, Shape3, shpBlinds, shpNext})
        box->setVisible(m_colors.BoxesVisible);
    for (ClockShape *box : {shpLevel, Shape2, Shape3, shpBlinds, shpNext})
        box->setFillColor(m_colors.BoxFillColor);
}

void frmClock::UpdateDisplay()
{
    ColorStyle();
    LayoutDisplay();
}

void frmClock::LayoutDisplay()
{
    const auto boxStyle = [this](ClockShape *box) {
        box->setFillColor(m_colors.BoxFillColor);
        box->setFillSolid(m_colors.BoxFillSolid);
        box->setBackOpaque(m_colors.BoxBackOpaque);
        box->setVisible(m_colors.BoxesVisible);
    };
    const auto under = [](ClockLabel *label, const QWidget *above, int gap) {
        label->move(above->x(), bottomOf(above) + gap);
    };
    const auto rightAlign = [](ClockLabel *label, const QWidget *with) {
        label->move(rightOf(with) - label->width(), label->y());
    };

    // The ladder's line height: the highlight bar lies exactly behind its first line.
    const int lh = QFontMetrics(lblPrizePool1->font()).lineSpacing();
    imgLogo->setGeometry(tw(200), tw(500), tw(2655), tw(1335));
    lblTitle->move(0, tw(800));
    centre(lblTitle);
    lblTitle->setForeColor(m_colors.TitleColor);
    shpLevel->setGeometry(width() - tw(200) - tw(2655), tw(500), tw(2655), tw(1335));
    boxStyle(shpLevel);
    lblLevel->move(rightOf(shpLevel) - lblLevel->width(), tw(700));
    lblLevelCaption->move(shpLevel->x() + tw(50), shpLevel->y());

    // The digits are first set at the full 150-point size and centred on their total width with a
    // 100-twip gap after each. fitDigits later shrinks them to the window.
    int total = 0;
    for (ClockLabel *digit : lblTimer) {
        digit->setFontPixels(PointsToPixels(150));
        digit->setForeColor(m_colors.DigitColor);
        total += digit->width() + tw(100);
    }
    lblTimer[0]->move(width() / 2 - total / 2, tw(1800));
    for (int i = 1; i < 5; ++i)
        lblTimer[i]->move(rightOf(lblTimer[i - 1]) + tw(100), lblTimer[0]->y());
    for (int i = 0; i < 5; ++i) {
        ClockLabel *shadow = lblOutline[i];
        shadow->setVisible(false);  // the shadow digits stay hidden in every style
        // Each shadow is 5 points larger than its digit and sits offset up and to the left by the
        // digit's size, in a darker shade of the digit's colour.
        shadow->setFontPixels(lblTimer[i]->fontPixels() + PointsToPixels(5));
        shadow->setGeometry(lblTimer[i]->x() - tw(30), lblTimer[i]->y() - tw(60), lblTimer[i]->width(),
                            lblTimer[i]->height());
        shadow->setForeColor(AdjustBrightness(lblTimer[i]->foreColor(), -90));
    }

    // Shape1's top, 2·lh + 4500 twips, equals lblPrizePool1's top: Shape2's top (lh + 4400), plus
    // 100, plus one line for the "Prizes:" caption.
    Shape1->setGeometry(tw(250), 2 * lh + tw(4500), tw(3740), lh);
    Shape1->setFillColor(m_colors.LadderHighlightColor);
    Shape1->setVisible(m_colors.BoxesVisible);
    // Shape2 is tall enough for the caption line, m_ladderLines ladder lines and a 100-twip
    // margin.
    Shape2->setGeometry(tw(100), lh + tw(4400), tw(4040), (m_ladderLines + 1) * lh + tw(100));
    boxStyle(Shape2);
    lblPrizes->move(Shape2->x() + tw(200), Shape2->y() + tw(100));
    lblPrizePool1->setGeometry(Shape2->x() + tw(200), Shape2->y() + tw(100) + lh, tw(1800), m_ladderLines * lh);
    lblPrizePool2->setGeometry(lblPrizePool1->x() + tw(1200), lblPrizePool1->y(), tw(2440), lblPrizePool1->height());
    // The ladder labels are raised above the highlight bar, so its colour shows behind their text.
    lblPrizePool2->raise();
    lblPrizePool1->raise();

    // Shape3 mirrors Shape2 on the right, with the same top and height.
    Shape3->setGeometry(width() - tw(100) - tw(4040), Shape2->y(), tw(4040), Shape2->height());
    boxStyle(Shape3);
    lblTotalTimeCaption->move(Shape3->x() + tw(500), Shape3->y() + tw(100));
    under(lblTotalTime, lblTotalTimeCaption, 0);
    under(lblBreakCaption, lblTotalTime, tw(150));
    under(lblBreak, lblBreakCaption, 0);
    under(lblStackCaption, lblBreak, tw(150));
    under(lblStack, lblStackCaption, 0);
    under(lblPlayersCaption, lblStack, tw(150));
    under(lblPlayers, lblPlayersCaption, 0);
    under(lblPrizeCaption, lblPlayers, tw(150));
    under(lblPrize, lblPrizeCaption, 0);

    // The first width of the blinds box is the caption and value widths plus margins.
    // LayoutBlindBoxes later resizes it to the widest of the four values.
    shpBlinds->setGeometry(0, tw(6720), lblBlinds->width() + lblBlindsCaption->width() + tw(900),
                           lblBlindsCaption->height() + lblAnteCaption->height() + tw(60));
    centre(shpBlinds);
    boxStyle(shpBlinds);
    lblBlindsCaption->move(shpBlinds->x() + tw(250), shpBlinds->y());
    lblBlinds->move(rightOf(shpBlinds) - tw(250) - lblBlinds->width(), shpBlinds->y());
    lblAnteCaption->move(0, shpBlinds->y() + lblBlindsCaption->height());
    rightAlign(lblAnteCaption, lblBlindsCaption);
    lblAnte->move(lblBlinds->x(), lblAnteCaption->y());
    lblBreakNotice->move(0, lblBlindsCaption->y() + tw(140));
    centre(lblBreakNotice);
    shpNext->setGeometry(shpBlinds->x(), bottomOf(shpBlinds) + tw(500), shpBlinds->width(),
                         lblNextLevelCaption->height() + lblNextAnteCaption->height() + tw(60));
    boxStyle(shpNext);
    lblNextLevelCaption->move(0, shpNext->y());
    rightAlign(lblNextLevelCaption, lblBlindsCaption);
    lblNextLevel->move(lblBlinds->x(), lblNextLevelCaption->y());
    lblNextAnteCaption->move(0, shpNext->y() + lblNextLevelCaption->height());
    rightAlign(lblNextAnteCaption, lblBlindsCaption);
    lblNextAnte->move(lblBlinds->x(), lblNextAnteCaption->y());
    lblMarquee->move(lblMarquee->x(), height() - (lblMarquee->height() + tw(100)));
    fitTexts();
}

void frmClock::SetBlind(int level)
{
    // A blinds or ante text that BlindTextsFor leaves empty keeps the current caption. The next
    // level's texts are always set.
    const BlindTexts texts = BlindTextsFor(level);
    if (texts.blinds)
        lblBlinds->setCaption(*texts.blinds);
    if (texts.ante)
        lblAnte->setCaption(*texts.ante);
    lblNextLevel->setCaption(texts.nextBlinds);
    lblNextAnte->setCaption(texts.nextAnte);
    // The number keeps its right edge on the level box as it grows.
    const int right = rightOf(lblLevel);
    lblLevel->setCaption(QString::number(level));
    lblLevel->move(right - lblLevel->width(), lblLevel->y());
    // m_shownLevel lets syncFromEngine call this again only when the level changes.
    m_shownLevel = level;
    fitTexts();
}

double frmClock::layoutScale() const
{
    // The ratio of AutoSizer's band height to the design height. Each label's design size times
    // this ratio is its full size in the window.
    return m_autoSizer->band().height() / double(tw(DesignHeight));
}

// Returns the largest ratio of needed to available room among the texts that no room fits: the
// five captions, "Prizes:", "Level" and PAUSED. A value above 1 means one of them overflows: a
// caption 220 wide in 200 of room gives 1.1.
double frmClock::fixedTextsOverflow() const
{
    double worst = 0;
    const auto need = [&worst](int width, int room) { worst = std::max(worst, double(width) / std::max(1, room)); };
    const int gap = margin();
    for (const ClockLabel *caption : {lblTotalTimeCaption, lblBreakCaption, lblStackCaption, lblPlayersCaption,
                                      lblPrizeCaption})
        need(caption->width() + gap, rightOf(Shape3) - caption->x());
    need(lblPrizes->width() + gap, rightOf(Shape2) - lblPrizes->x());
    need(lblLevelCaption->width() + gap, rightOf(shpLevel) - lblLevelCaption->x());
    const QSize paused = TextRoom(lblPaused->font(), lblPaused->fontPixels(), lblPaused->text());
    need(paused.width(), lblPaused->width());
    need(paused.height(), lblPaused->height());
    return worst;
}

void frmClock::fitToWindow()
{
    // The layout follows the window's height; on a window too narrow for that, it is scaled down
    // into a band across the window until every text that keeps its size has its room.
    m_autoSizer->setBandScale(1);
    for (double over = fixedTextsOverflow(); over > 1 && m_autoSizer->bandScale() > SmallestBandScale;
         over = fixedTextsOverflow())
        m_autoSizer->setBandScale(m_autoSizer->bandScale() * std::min(0.99, 1 / over));
    fitTexts();
    if (!lblNotice->isHidden())
        fitNotice();
    // The digits are recentred because their positions change with the new scale.
    showDigits(true);
}

int frmClock::fullPixels(const ClockLabel *label) const
{
    return qRound(label->designPixels() * layoutScale());
}

void frmClock::LayoutBlindBoxes()
{
    // The boxes stay between the prize ladder's box and the figures' box: wide blinds shrink.
    const int gap = tw(100);
    // The room left for a value is the space between the side boxes, less a gap on each side, the
    // caption's width and the box's 900 twips of margins.
    const int room = Shape3->x() - rightOf(Shape2) - 2 * gap - lblBlindsCaption->width() - tw(900);
    const QList<ClockLabel *> values{lblBlinds, lblAnte, lblNextLevel, lblNextAnte};
    int widest = 0;
    for (ClockLabel *value : values) {
        // The window height is given as the room's height, so in practice only the width forces a
        // smaller font or an ellipsis.
        value->setRoom(QSize(room, height()), fullPixels(value));
        widest = std::max(widest, value->width());
    }
    shpBlinds->resize(lblBlindsCaption->width() + widest + tw(900), shpBlinds->height());
    centre(shpBlinds);
    lblBlindsCaption->move(shpBlinds->x() + tw(250), lblBlindsCaption->y());
    for (ClockLabel *caption : {lblAnteCaption, lblNextLevelCaption, lblNextAnteCaption})
        caption->move(rightOf(lblBlindsCaption) - caption->width(), caption->y());
    // Every value starts at the widest value's left edge, so the four values line up in one
    // column.
    for (ClockLabel *value : values)
        value->move(rightOf(shpBlinds) - (widest + tw(250)), value->y());
    shpNext->setGeometry(shpBlinds->x(), shpNext->y(), shpBlinds->width(), shpNext->height());
    centre(lblBreakNotice);
}

int frmClock::gap() const
{
    // At least 2 pixels, so margin is at least 1.
    return std::max(2, qRound(tw(100) * layoutScale()));
}

int frmClock::margin() const
{
    return gap() / 2;
}

void frmClock::fitTexts()
{
    LayoutBlindBoxes();
    const int gap = this->gap();
    // The level number, five digits and more, in its box below the "Level" caption, its right edge
    // on the box's.
    const int levelTop = bottomOf(lblLevelCaption);
    // The level number's room runs from below the caption to one pixel above the box's bottom,
    // less a gap of width.
    lblLevel->setRoom(QSize(shpLevel->width() - gap, bottomOf(shpLevel) - levelTop - 1), fullPixels(lblLevel));
    lblLevel->move(rightOf(shpLevel) - lblLevel->width(), levelTop);
    // The title between the logo and the level box.
    lblTitle->setRoom(QSize(shpLevel->x() - rightOf(imgLogo) - 2 * gap, height()), fullPixels(lblTitle));
    centre(lblTitle);
    for (ClockLabel *figure : {lblTotalTime, lblBreak, lblStack, lblPlayers, lblPrize})
        figure->setRoom(QSize(rightOf(Shape3) - figure->x() - gap, height()), fullPixels(figure));
    fitLadder();
    // The two side boxes, of one height, hold the ladder and the figures whole.
    const int contentBottom = std::max(bottomOf(lblPrize), bottomOf(lblPrizePool1)) + gap;
    // The side boxes only grow here: their height never drops below their current height.
    const int boxHeight = std::max(Shape2->height(), contentBottom - Shape2->y());
    Shape2->resize(Shape2->width(), boxHeight);
    Shape3->resize(Shape3->width(), boxHeight);
    // PAUSED stands between the digits and the blinds, never over the blinds line.
    const int pausedBottom = shpBlinds->y() - gap;
    // PAUSED moves up only when it would reach into the gap above the blinds box, and never moves
    // down.
    if (bottomOf(lblPaused) > pausedBottom)
        lblPaused->move(lblPaused->x(), pausedBottom - lblPaused->height());
}

void frmClock::fitNotice()
{
    // A notice covers the blinds boxes, between the side boxes, no lower than the foot of the window.
    const int gap = this->gap();
    // The notice spans between the side boxes, from the blinds box's top to a gap above the
    // window's foot. Its height is then shrunk to the wrapped text.
    lblNotice->setGeometry(rightOf(Shape2) + gap, shpBlinds->y(), Shape3->x() - rightOf(Shape2) - 2 * gap,
                           height() - gap - shpBlinds->y());
    lblNotice->setMargin(gap);
    // frame is the border the contents rect leaves out plus twice the gap, which is the label's
    // margin on both sides. room is what remains for the text.
    const QSize frame = lblNotice->size() - lblNotice->contentsRect().size() + QSize(2 * gap, 2 * gap);
    const QSize room = lblNotice->size() - frame;
    const auto need = [&](int pixels) { return WrappedTextRoom(lblNotice->font(), pixels, lblNotice->text(), room.width()); };
    const int pixels = FittingPixels(fullPixels(lblNotice), room, need);
    lblNotice->setFontPixels(pixels);
    // The width stays, and the height becomes the wrapped text at the chosen size plus the frame,
    // so the box ends below the last line.
    lblNotice->resize(lblNotice->width(), need(pixels).height() + frame.height());
}

bool frmClock::fitLadder()
{
    // The box shows LadderLines lines of the ladder and cuts the rest. Its font is the largest in
    // which that many lines fit the box's height and every line of the whole ladder its width, so
    // the size stays while the lines run through; places and amounts in one size, lines level.
    const PrizeLadder &ladder = m_engine.ladder();
    LadderFit fit{ladder.places(), ladder.amounts(), lblPrizePool1->size(), lblPrizePool2->size(),
                  fullPixels(lblPrizePool1), lblPrizePool1->fontPixels()};
    // An unchanged ladder, box size, full size and font size returns false without measuring,
    // which keeps ticks cheap.
    if (fit == m_ladderFit)
        return false;
    const auto fitting = [&](const ClockLabel *label, const QString &text) {
        return FittingPixels(fit.fullPixels, label->size(), [&](int pixels) {
            return TextRoom(label->font(), pixels, text, m_ladderLines);
        });
    };
    // Both columns take the smaller of their two fits, so places and amounts share one size.
    fit.pixels = std::min(fitting(lblPrizePool1, fit.places), fitting(lblPrizePool2, fit.amounts));
    // The places, from the left, and the amounts, from the right, never meet.
    const QSize line(rightOf(lblPrizePool2) - lblPrizePool1->x() - margin(), lblPrizePool1->height());
    // The widest place and the widest amount, side by side, must fit the span from the places'
    // left edge to the amounts' right edge, less a margin. The height of 0 makes only the width
    // count.
    fit.pixels = FittingPixels(fit.pixels, line, [&](int pixels) {
        const QFont &font = lblPrizePool1->font();
        return QSize(TextRoom(font, pixels, fit.places).width() + TextRoom(font, pixels, fit.amounts).width(), 0);
    });
    lblPrizePool1->setFontPixels(fit.pixels);
    lblPrizePool2->setFontPixels(fit.pixels);
    // Only the first m_ladderLines lines are shown, but the size was chosen against every line.
    lblPrizePool1->setCaption(firstLines(fit.places, m_ladderLines));
    lblPrizePool2->setCaption(firstLines(fit.amounts, m_ladderLines));
    // The highlight bar lies behind the first line, one line high.
    Shape1->setGeometry(Shape1->x(), lblPrizePool1->y(), Shape1->width(), QFontMetrics(lblPrizePool1->font()).lineSpacing());
    m_ladderFit = fit;
    return true;
}

void frmClock::showDigits(bool recentre)
{
    // One character to a digit; minutes of three digits and more ("125:00") put their leading
    // digits together on the first, so the time is shown whole.
    const QString &time = m_engine.digitsText();
    // lead is how many characters go to the first label: all but the last four. Example: "125:00"
    // has 6 characters and lead 2, so the labels show "12", "5", ":", "0", "0". A four-character
    // time leaves the last label empty.
    const qsizetype lead = std::max<qsizetype>(1, time.size() - 4);
    for (int i = 0; i < 5; ++i) {
        const QString c = i == 0 ? time.left(lead) : time.mid(lead + i - 1, 1);
        if (lblTimer[i]->text() != c) {
            lblTimer[i]->setCaption(c);
            lblOutline[i]->setCaption(c);
        }
    }
    // Another number of digits is fitted and centred at once, even from a key while paused.
    if (!recentre && lead == m_digitsLead)
        return;
    fitDigits();
    // Centred with a gap after the last digit, as the design has it.
    int x = width() / 2 - (digitsWidth() + tw(100)) / 2;
    for (int i = 0; i < 5; ++i) {
        if (i > 0)
            x = rightOf(lblTimer[i - 1]) + tw(100);
        if (lblTimer[i]->x() != x)
            lblTimer[i]->move(x, lblTimer[i]->y());
    }
}

int frmClock::digitsWidth(std::optional<int> pixels) const
{
    // Counts the four 100-twip gaps between the five labels and none after the last. With pixels
    // given, each digit's text is measured at that size instead of taking its current width.
    int total = int(lblTimer.size() - 1) * tw(100);
    for (const ClockLabel *digit : lblTimer)
        total += pixels ? TextRoom(digit->font(), *pixels, digit->text()).width() : digit->width();
    return total;
}

void frmClock::fitDigits()
{
    // Another number of minute digits starts again from the size the layout gives.
    if (const qsizetype lead = lblTimer[0]->text().size(); lead != m_digitsLead) {
        m_digitsLead = lead;
        for (ClockLabel *digit : lblTimer)
            digit->setFontPixels(m_autoSizer->fontPixels(digit));
    }
    const QSize room(width() - 2 * gap(), height());
    // Digits that already fit the window less a gap on each side keep their size.
    if (digitsWidth() <= room.width())
        return;
    const int pixels = FittingPixels(lblTimer[0]->fontPixels(), room,
                                     [this](int size) { return QSize(digitsWidth(size), 0); });
    for (ClockLabel *digit : lblTimer)
        digit->setFontPixels(pixels);
}

void frmClock::CountDown()
{
    m_engine.showTime();  // the window shows it when the engine reports the change
}

void frmClock::UpdateCountDown()
{
    // Each tick lets the engine catch up with the time source and then rearms the timer.
    m_engine.catchUp();
    armTimer();
}

void frmClock::PrizePool()
{
    m_engine.prizePool();
}

void frmClock::armTimer()
{
    const qint64 due = m_engine.msToNextTick();
    // A negative due from the engine stops the timer, and a due of zero still waits 1 ms.
    if (due < 0)
        m_timer.stop();
    else if (m_engine.inCatchUp())
        m_timer.start(250);  // a box shown by a tick is open: look again later, not at once
    else
        m_timer.start(static_cast<int>(std::max<qint64>(due, 1)));
}

void frmClock::syncFromEngine()
{
    // The figures are written from the start, so the layout measures the texts it centres.
    const CounterTexts &counters = m_engine.counters();
    bool textsChanged = false;
    for (const auto &[label, text] : {std::pair{lblTotalTime, m_engine.totalTime()},
                                      {lblBreak, m_engine.timeToBreak()},
                                      {lblTitle, counters.title},
                                      {lblPlayers, m_engine.playersText()},
                                      {lblPrize, counters.prize},
                                      {lblStack, counters.stack}})
        textsChanged |= label->setCaption(text);
    // Before SetUpClock finishes, only the captions are written: no fitting, no visibility changes
    // and no timer.
    if (!m_ready)
        return;
    // Texts are fitted when they change, not at every tick: a tick that changes none measures none.
    if (fitLadder() || textsChanged)
        fitTexts();
    lblPaused->setVisible(m_engine.paused());
    const bool onBreak = m_engine.onBreak();
    // Acts only when the break state differs from the notice's visibility, so the visibilities are
    // not rewritten at every tick.
    if (lblBreakNotice->isHidden() == onBreak) {
        lblBreakNotice->setVisible(onBreak);
        for (ClockLabel *l : {lblBlinds, lblBlindsCaption, lblAnteCaption, lblAnte})
            l->setVisible(!onBreak);
    }
    if (TournamentSettings.Level != m_shownLevel)
        SetBlind(TournamentSettings.Level);
    // The colour is set at every sync, and setForeColor skips a colour that is unchanged.
    const QColor digitColor = m_engine.digitsEnded() ? m_colors.DigitEndColor : m_colors.DigitColor;
    for (ClockLabel *digit : lblTimer)
        digit->setForeColor(digitColor);
    showDigits(m_engine.takeRecentre());
    if (m_engine.cursorHidden() != m_shownCursorHidden)
        ShowMouse(!m_engine.cursorHidden());
    armTimer();
}

void frmClock::ShowMouse(bool show)
{
    m_shownCursorHidden = !show;
    if (show)
        unsetCursor();
    else
        setCursor(Qt::BlankCursor);
}

void frmClock::RefreshBackground()
{
    const QString &name = DisplaySettings.Background;
    // An empty name clears the picture. A name whose file is not found keeps the current picture.
    if (name.isEmpty()) {
        m_background = QImage();
        update();
        return;
    }
    const QString path = FileInFolder(Folders.BackgroundPath, name);
    if (path.isEmpty())
        return;  // the current picture stays
    const qreal ratio = devicePixelRatioF();
    // The image is loaded at the window's size in device pixels, so every resize reloads it.
    m_background = LoadRescaledBackground(path, QSize(qRound(width() * ratio), qRound(height() * ratio)));
    m_background.setDevicePixelRatio(ratio);
    update();
}

void frmClock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The background colour is painted first, then the picture over it from the top left.
    painter.fillRect(rect(), m_colors.BackgroundColor);
    if (!m_background.isNull())
        painter.drawImage(0, 0, m_background);
}

void frmClock::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    RefreshBackground();
    // The window manager may size the window after the start-up laid it out: fit it again.
    if (m_ready)
        fitToWindow();
}

void frmClock::keyReleaseEvent(QKeyEvent *event)
{
    // Auto-repeated releases are ignored, so a held key acts once.
    if (event->isAutoRepeat())
        return;
    // Any key takes a notice away, and does its own work as well.
    lblNotice->hide();
    m_noticeTimer->stop();
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    std::optional<ClockKey> key;
    // Minus, plus, asterisk, slash, 5 and 6 act only on the keypad. The Right arrow and Clear act
    // as keypad 6 and 5 from anywhere.
    switch (event->key()) {
    case Qt::Key_Space: key = ClockKey::Space; break;
    // F1 and F2 open their dialogs directly instead of passing a key to the engine.
    case Qt::Key_F1: openHelp(); return;
    case Qt::Key_F2: openSettings(); return;
    case Qt::Key_F5: key = ClockKey::LevelDown; break;
    case Qt::Key_F6: key = ClockKey::LevelUp; break;
    case Qt::Key_F7: key = ClockKey::EntriesDown; break;
    case Qt::Key_F8: key = ClockKey::EntriesUp; break;
    case Qt::Key_F9: key = ClockKey::MinuteDown; break;
    case Qt::Key_F10: key = ClockKey::MinuteUp; break;
    case Qt::Key_F11: key = ClockKey::SecondDown; break;
    case Qt::Key_F12: key = ClockKey::SecondUp; break;
    case Qt::Key_Minus: if (keypad) key = ClockKey::PlayersDown; break;
    case Qt::Key_Plus: if (keypad) key = ClockKey::PlayersUp; break;
    case Qt::Key_Asterisk: if (keypad) key = ClockKey::RebuysDown; break;
    case Qt::Key_6: if (keypad) key = ClockKey::RebuysUp; break;
    case Qt::Key_Right: key = ClockKey::RebuysUp; break;
    case Qt::Key_Slash: if (keypad) key = ClockKey::AddonsDown; break;
    case Qt::Key_5: if (keypad) key = ClockKey::AddonsUp; break;
    case Qt::Key_Clear: key = ClockKey::AddonsUp; break;
    default: break;
    }
    if (key)
        m_engine.handleKey(*key);
}

void frmClock::showHotCorner(bool show)
{
    for (QWidget *w : std::initializer_list<QWidget *>{shpButton, lblClose, lblSetup, lblHelp})
        w->setVisible(show);
    // The engine is told whether the corner is open as well as the buttons being shown or hidden.
    m_engine.setHotCornerOpen(show);
}

void frmClock::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF at = event->position();
    // The corner opens while the pointer is right of the button box's left edge and above its
    // bottom. The engine sees every move as well.
    showHotCorner(at.x() > shpButton->x() && at.y() < shpButton->height());
    m_engine.mouseMoved(at.x(), at.y());
}

void frmClock::runPaused(const std::function<void()> &dialog)
{
    // The dialog runs with the cursor shown and the clock paused. It resumes only if it was
    // running before, so a paused clock stays paused, and the hot corner is closed afterwards.
    m_engine.revealCursor();
    const bool wasPaused = m_engine.paused();
    m_engine.setPaused(true);
    dialog();
    if (!wasPaused)
        m_engine.setPaused(false);
    showHotCorner(false);
}

void frmClock::openHelp()
{
    runPaused([this] {
        frmHelp help(this);
        ExecModal(help);
    });
}

void frmClock::openSettings()
{
    runPaused([this] {
        if (settingsDialog)
            settingsDialog(this);
    });
}

void frmClock::closeClicked()
{
    // The settings file is written before close. closeEvent writes it again when the exit is
    // confirmed.
    ClockIniFile(QStringLiteral("write"));
    close();
}

void frmClock::closeEvent(QCloseEvent *event)
{
    // The clock is paused while the question is open. A No resumes it only if it was running and
    // ignores the close.
    const bool wasPaused = m_engine.paused();
    m_engine.setPaused(true);
    if (UnicodeMsgBox(QStringLiteral("Are you sure that you want to exit ") + ClockTitle + u'?', MsgButtons::YesNo,
                      MsgIcon::Question, QString(), this) != MsgResult::Yes) {
        if (!wasPaused)
            m_engine.setPaused(false);
        event->ignore();
        return;
    }
    // Whichever way the close was asked for, the clock comes back as it stands.
    ClockIniFile(QStringLiteral("write"));
    // The tick timer is stopped so no tick runs after the window accepts the close.
    m_timer.stop();
    if (m_screenSaverWasActive)
        SetScreenSaverActive(true);
    event->accept();
}

}  // namespace pendax
