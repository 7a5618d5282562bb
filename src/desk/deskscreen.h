#pragma once
// What every cashier's desk shares (the buy-in, rebuy, add-on, bulk rebuy, chip-count, cancel,
// reprint and results desks): a maximised child window of the main window on the grey background,
// in the screen font, with one captioned panel kept in its middle, and what the desk does each
// time it becomes the active child window.

#include "screens/screens.h"

#include <QWidget>

class QGroupBox;

class DeskScreen : public QWidget, public ActivatedScreen {
    Q_OBJECT
public:
    DeskScreen(QAnyStringView name, const QString &caption, QWidget *parent);

    // Maximises the window, places the panel and shows the window, then lets the desk refresh.
    void ScreenActivated() final;

protected:
    // The desk's panel at the top-left of the window, widthTwips x heightTwips; it is kept in the
    // middle of the window from then on.
    QGroupBox *NewDeskPanel(QAnyStringView name, const QString &caption, int widthTwips, int heightTwips);
    // Puts the panel in the middle of the window; a desk whose panel grows places it itself.
    virtual void PlacePanel();
    // What the desk does each time it becomes the active child window, once shown.
    virtual void Activated() = 0;

    void resizeEvent(QResizeEvent *event) override;

private:
    QGroupBox *m_panel = nullptr;
    int m_panelWidth = 0;
    int m_panelHeight = 0;
};
