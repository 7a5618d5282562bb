#pragma once
// The clock window: one full-screen display of the level, the countdown, the blinds of this level
// and the next, the figures and the prize ladder. It shows what the ClockEngine holds and hands it
// the keys and mouse moves; the hot corner at the top right holds Help, Settings and Close.

#include "clock/clockengine.h"
#include "clock/clockstyle.h"
#include "clock/clocktime.h"

#include <QImage>
#include <QList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace pendax {

class AutoSizer;
class ClockLabel;
class ClockPicture;
class ClockShape;

class frmClock : public QWidget {
    Q_OBJECT
public:
    // Time comes from the system's monotonic clock unless a source is given.
    explicit frmClock(ClockTimeSource *time = nullptr, QWidget *parent = nullptr);
    ~frmClock() override;

    // The window's load: switches the screen saver off and runs the start-up sequence, which ends
    // with the welcome and the required-files check (FatalStartupError when files are missing).
    void Load();

    // Shows the blinds and ante of a level and the next, and the level number.
    void SetBlind(int level);
    // Shows the remaining time on the digits and centres them.
    void CountDown();
    // Runs the ticks that are due (the timer's work).
    void UpdateCountDown();
    // Rebuilds the prize ladder.
    void PrizePool();
    // The colour style, then the layout of every element.
    void UpdateDisplay();
    void ColorStyle();
    // The background picture, rescaled to the window.
    void RefreshBackground();
    void ShowMouse(bool show);
    // Brings the window up to date after the settings were saved: the counts, colours, background,
    // prize ladder, digits, level and blinds.
    void ApplySettings();
    // Shows the program folder's logo.jpg, or no logo when there is none.
    void ShowLogo();

    ClockEngine &engine() { return m_engine; }
    const StyleColors &colors() const { return m_colors; }
    const QImage &backgroundImage() const { return m_background; }

    // What Settings (F2, " S ") opens; the settings dialog installs it.
    static void SetSettingsDialog(std::function<void(QWidget *owner)> open);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildControls();
    void SetUpClock();
    void LayoutDisplay();
    void LayoutBlindBoxes();
    // Texts that grow shrink to their boxes instead of running under their neighbours; a text too
    // long even at the smallest size is cut inside its box. Only a changed text or room is measured.
    void fitTexts();
    // Fits the prize ladder when its texts or box changed; true when it did.
    bool fitLadder();
    void fitNotice();
    // The space kept between a text and the edge of its box, scaled to the layout.
    int gap() const;
    // The least space between a text that keeps its size and the edge of its box, or between the
    // ladder's places and amounts: half the gap.
    int margin() const;
    // Shows the start-up notices on the screen for a while, or until a key.
    void showNotices(const QStringList &notices);
    // The layout's size against the size it was designed at (1 before the window is scaled): the
    // height of the autosizer's band against the design's.
    double layoutScale() const;
    // How many times too wide or high for its room the worst of the texts that are not fitted to
    // their room is (the captions, PAUSED): 1 or less when all fit.
    double fixedTextsOverflow() const;
    // Fits the layout, its texts and the digits to the window's size.
    void fitToWindow();
    // A label's font size as designed, scaled to the layout.
    int fullPixels(const ClockLabel *label) const;
    void showDigits(bool recentre);
    // The digits in the size the layout gives them, smaller where the row would run over the
    // window's sides.
    void fitDigits();
    // The row of digits with the gaps between them: as shown, or in a font of the given size.
    int digitsWidth(std::optional<int> pixels = std::nullopt) const;
    void syncFromEngine();
    void armTimer();
    void showHotCorner(bool show);
    void openHelp();
    void openSettings();
    // Shows the clock paused while a dialog is open and restores its state afterwards.
    void runPaused(const std::function<void()> &dialog);
    void closeClicked();
    void centre(QWidget *control);

    std::unique_ptr<ClockTimeSource> m_ownTime;
    ClockEngine m_engine;
    QTimer m_timer;
    AutoSizer *m_autoSizer = nullptr;
    StyleColors m_colors;
    QImage m_background;
    bool m_ready = false;  // laid out and shown: the engine's changes reach the controls
    int m_shownLevel = -1;
    bool m_shownCursorHidden = false;
    bool m_screenSaverWasActive = false;
    int m_ladderLines = 9;  // lines of the prize ladder shown at once
    qsizetype m_digitsLead = 0;  // characters on the first digit when the digits were last fitted
    // What the prize ladder was last fitted for, and the font size it got.
    struct LadderFit {
        QString places;
        QString amounts;
        QSize placesBox;
        QSize amountsBox;
        int fullPixels = 0;
        int pixels = 0;
        bool operator==(const LadderFit &) const = default;
    };
    LadderFit m_ladderFit;
    QTimer *m_noticeTimer = nullptr;

public:
    // The controls, named as their objectName.
    ClockPicture *imgLogo = nullptr;
    ClockShape *shpLevel = nullptr, *Shape1 = nullptr, *Shape2 = nullptr, *Shape3 = nullptr;
    ClockShape *shpBlinds = nullptr, *shpNext = nullptr, *shpButton = nullptr;
    ClockLabel *lblTitle = nullptr, *lblLevelCaption = nullptr, *lblLevel = nullptr;
    QList<ClockLabel *> lblTimer, lblOutline;
    ClockLabel *lblPaused = nullptr, *lblPrizes = nullptr, *lblPrizePool1 = nullptr, *lblPrizePool2 = nullptr;
    ClockLabel *lblTotalTimeCaption = nullptr, *lblTotalTime = nullptr, *lblBreakCaption = nullptr,
               *lblBreak = nullptr, *lblStackCaption = nullptr, *lblStack = nullptr,
               *lblPlayersCaption = nullptr, *lblPlayers = nullptr, *lblPrizeCaption = nullptr,
               *lblPrize = nullptr;
    ClockLabel *lblBlindsCaption = nullptr, *lblBlinds = nullptr, *lblAnteCaption = nullptr, *lblAnte = nullptr;
    ClockLabel *lblNextLevelCaption = nullptr, *lblNextLevel = nullptr, *lblNextAnteCaption = nullptr,
               *lblNextAnte = nullptr;
    ClockLabel *lblBreakNotice = nullptr, *lblMarquee = nullptr, *lblNotice = nullptr;
    ClockLabel *lblHelp = nullptr, *lblSetup = nullptr, *lblClose = nullptr;
};

}  // namespace pendax
