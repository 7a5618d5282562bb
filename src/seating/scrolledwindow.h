#pragma once
// ScrolledWindow: a window onto child controls that may reach beyond it, with a vertical and a
// horizontal scroll bar that appear only when the contents need them. It keeps no picture of the
// contents: scrolling moves the contained controls themselves, so a control's position is always
// its unscrolled position less the bars' values.
//
// The contents are every child widget placed on the control (hidden ones included), but for its own
// bars and corner box. A screen places its controls, then calls ArrangeConstituentControls; the
// control arranges itself again when it is resized and on its first paint. Positions are pixels;
// the bars' ranges are whole ints, so contents far taller than 32767 twips stay reachable.

#include <QWidget>

class QScrollBar;

class ScrolledWindow : public QWidget {
    Q_OBJECT
public:
    explicit ScrolledWindow(QWidget *parent = nullptr);

    // The window handle of the vertical bar; asking for it makes the bar a native window.
    WId HWnd();
    // The bars' values. Setting one moves the contents; the value must lie within the bar's range.
    int VScroll() const;
    void SetVScroll(int value);
    int HScroll() const;
    void SetHScroll(int value);
    // Remembers both values and scrolls to the top-left; ResetScroll scrolls back to them.
    void StoreScroll();
    void ResetScroll();
    // Measures the contents and shows, places and ranges the bars and the corner box, or hides them.
    void ArrangeConstituentControls();
    // Places a contained control at its unscrolled area (pixels), where the bars' values put it, so
    // that a screen can change some of its contents without scrolling all of them home and back.
    void PlaceContent(QWidget *control, const QRect &unscrolled);

    QScrollBar *vbarWindow;
    QScrollBar *hbarWindow;
    QWidget *picCorner;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QWidget *> contents() const;
    // Moves the contents to where the bars' values put them.
    void ScrollContents();

    int m_offsetX = 0;
    int m_offsetY = 0;
    int m_storedH = 0;
    int m_storedV = 0;
    bool m_arrangedOnce = false;
};
