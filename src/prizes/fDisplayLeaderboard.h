#pragma once
// The full-screen leaderboard: a title, the ten leading players in large rows and everyone after
// them in a ticker that scrolls along a blue bar near the bottom, over a gradient from navy to
// white. It reads the leaderboard screen's series and dates each time it becomes active; the title
// is set once, when it opens.

#include "prizes/leaderboard.h"

#include <QPixmap>
#include <QWidget>

#include <functional>

class QLabel;
class QTimer;

// The background: `steps` horizontal bands from the start colour at the top to the end colour,
// each channel stepping by (end - start) * band / steps.
QPixmap BackgroundVerticalGradient(const QSize &size, const QColor &start, const QColor &end, int steps);

class fDisplayLeaderboard : public QWidget {
    Q_OBJECT
public:
    explicit fDisplayLeaderboard(std::function<LeaderboardChoice()> choice, QWidget *parent = nullptr);

    // Reads the leaderboard and fills the rows and the ticker texts.
    void FillLeaderboardDisplay();
    // Moves the ticker one step; the next text follows once the last has left the window.
    void TickerStep();

    QStringList TickerTexts;  // never empty: one empty text while nobody is beyond tenth place
    int TickerIndex = 0;      // from 0

    QLabel *lblHeader[3];
    QLabel *lblPlace[LeaderboardRows], *lblName[LeaderboardRows], *lblPoints[LeaderboardRows];
    QWidget *picScrollBack, *picScroll;
    QLabel *lblScroll, *lblClose;
    QTimer *Timer1;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layOut();
    void showTicker(int index);

    std::function<LeaderboardChoice()> m_choice;
    QPixmap m_background;
};
