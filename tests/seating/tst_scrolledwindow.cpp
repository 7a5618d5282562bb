// The scrolled viewport: which bars the contents need, their places and ranges, the corner box,
// scrolling the contents, arranging again after the contents shrink, and the first paint.
#include "seating/scrolledwindow.h"

#include <QScrollBar>
#include <QTest>

namespace {

QWidget *place(ScrolledWindow &window, const QRect &area)
{
    auto *control = new QWidget(&window);
    control->setGeometry(area);
    return control;
}

}  // namespace

class TestScrolledWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyShowsNoBars();
    void barsForTheContents_data();
    void barsForTheContents();
    void hiddenControlsCount();
    void scrollingMovesEveryControl();
    void shrunkContentsComeBackToTheOrigin();
    void storeAndResetScroll();
    void tallerThanSixteenBits();
    void firstPaintArranges();
};

void TestScrolledWindow::emptyShowsNoBars()
{
    ScrolledWindow window;
    window.resize(400, 200);
    window.ArrangeConstituentControls();
    QVERIFY(window.vbarWindow->isHidden());
    QVERIFY(window.hbarWindow->isHidden());
    QVERIFY(window.picCorner->isHidden());
    QCOMPARE(window.VScroll(), 0);
    QCOMPARE(window.HScroll(), 0);
}

void TestScrolledWindow::barsForTheContents_data()
{
    QTest::addColumn<QSize>("extent");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");

    // The inner size is 400 x 200 pixels; b stands for a bar's thickness.
    QTest::newRow("exactly as large") << QSize(400, 200) << false << false;
    // 401 pixels is one more than the 400 available, so only the horizontal bar is needed; a
    // height of 100 still fits in 200 minus the bar's thickness.
    QTest::newRow("one pixel wider") << QSize(401, 100) << true << false;
    QTest::newRow("one pixel taller") << QSize(100, 201) << false << true;
    // A height of 201 needs the vertical bar, which leaves 400 - b of the width; 395 is more than
    // that whenever b is above 5, so the horizontal bar follows.
    QTest::newRow("taller, then too wide beside the bar") << QSize(395, 201) << true << true;
    // A width of 533 needs the horizontal bar, which leaves 200 - b of the height; 193 is more
    // than that whenever b is above 7, so the vertical bar follows.
    QTest::newRow("wider, then too tall above the bar") << QSize(533, 193) << true << true;
}

// The expected geometry is built from the bar thicknesses read after arranging. A bar's maximum is
// the extent minus the room the other bar leaves, and its page step is that room. For example, 401
// wide with no vertical bar gives room 400, maximum 1 and page step 400.
void TestScrolledWindow::barsForTheContents()
{
    QFETCH(QSize, extent);
    QFETCH(bool, horizontal);
    QFETCH(bool, vertical);
    ScrolledWindow window;
    window.resize(400, 200);
    place(window, QRect(QPoint(0, 0), extent));
    window.ArrangeConstituentControls();

    const int barWidth = window.vbarWindow->width();
    const int barHeight = window.hbarWindow->height();
    QCOMPARE(window.hbarWindow->isVisibleTo(&window), horizontal);
    QCOMPARE(window.vbarWindow->isVisibleTo(&window), vertical);
    QCOMPARE(window.picCorner->isVisibleTo(&window), horizontal && vertical);
    const int availableWidth = 400 - (vertical ? barWidth : 0);
    const int availableHeight = 200 - (horizontal ? barHeight : 0);
    if (horizontal) {
        QCOMPARE(window.hbarWindow->geometry(), QRect(0, 200 - barHeight, availableWidth, barHeight));
        QCOMPARE(window.hbarWindow->maximum(), extent.width() - availableWidth);
        QCOMPARE(window.hbarWindow->pageStep(), availableWidth);
    }
    if (vertical) {
        QCOMPARE(window.vbarWindow->geometry(), QRect(400 - barWidth, 0, barWidth, availableHeight));
        QCOMPARE(window.vbarWindow->maximum(), extent.height() - availableHeight);
        QCOMPARE(window.vbarWindow->pageStep(), availableHeight);
    }
    // The corner box fills the square where the two bars would otherwise overlap, at the
    // bottom-right of the 400 x 200 area.
    if (horizontal && vertical)
        QCOMPARE(window.picCorner->geometry(), QRect(400 - barWidth, 200 - barHeight, barWidth, barHeight));
}

// A hidden control still counts toward the extent. The control at 300 to 400 is the lowest, so the
// maximum is 400 - 200 = 200, and no horizontal bar takes height away because every control is
// only 100 wide.
void TestScrolledWindow::hiddenControlsCount()
{
    ScrolledWindow window;
    window.resize(400, 200);
    place(window, QRect(0, 0, 100, 100));
    place(window, QRect(0, 300, 100, 100))->hide();
    window.ArrangeConstituentControls();
    QVERIFY(window.vbarWindow->isVisibleTo(&window));
    QCOMPARE(window.vbarWindow->maximum(), 200);
}

void TestScrolledWindow::scrollingMovesEveryControl()
{
    ScrolledWindow window;
    window.resize(400, 200);
    QList<QWidget *> controls{place(window, QRect(10, 20, 100, 100)), place(window, QRect(200, 700, 100, 100)),
                              place(window, QRect(600, 300, 50, 50))};
    // The lowest bottom is 800 and the widest right edge is 650, so both bars show and the
    // vertical maximum is 600 plus the bar's thickness, which is above 400.
    window.ArrangeConstituentControls();
    // A dragged thumb sends one change per step, and another when it is released.
    for (int value : {1, 37, 250, 400}) {
        // Each position is compared with the control's first place minus the value. Successive
        // changes must replace the offset, not add to it.
        window.vbarWindow->setSliderPosition(value);
        QCOMPARE(controls[0]->y(), 20 - value);
        QCOMPARE(controls[1]->y(), 700 - value);
        QCOMPARE(controls[2]->y(), 300 - value);
    }
    // The horizontal change moves every control sideways and keeps the vertical offset of 400.
    window.SetHScroll(90);
    QCOMPARE(controls[0]->pos(), QPoint(10 - 90, 20 - 400));
    QCOMPARE(controls[2]->pos(), QPoint(600 - 90, 300 - 400));
}

// After scrolling to the bottom and deleting the tall control, the remaining 10..60 control fits.
// Arranging again must hide the bar and undo the old offset, not leave the control 700 pixels
// above view.
void TestScrolledWindow::shrunkContentsComeBackToTheOrigin()
{
    ScrolledWindow window;
    window.resize(400, 200);
    QWidget *tall = place(window, QRect(0, 0, 100, 900));
    QWidget *top = place(window, QRect(0, 10, 100, 50));
    window.ArrangeConstituentControls();
    window.SetVScroll(window.vbarWindow->maximum());
    delete tall;
    window.ArrangeConstituentControls();
    QVERIFY(window.vbarWindow->isHidden());
    QCOMPARE(window.VScroll(), 0);
    QCOMPARE(top->y(), 10);
}

// StoreScroll puts controls back at their unscrolled places. ResetScroll applies the saved offsets
// again, so (0, 0) becomes (-200, -300).
void TestScrolledWindow::storeAndResetScroll()
{
    ScrolledWindow window;
    window.resize(400, 200);
    QWidget *control = place(window, QRect(0, 0, 1000, 1000));
    window.ArrangeConstituentControls();
    window.SetVScroll(300);
    window.SetHScroll(200);
    window.StoreScroll();
    QCOMPARE(control->pos(), QPoint(0, 0));
    window.ResetScroll();
    QCOMPARE(control->pos(), QPoint(-200, -300));
}

// The bottom at 40100 is beyond what a signed 16-bit value holds. No horizontal bar is needed, so
// the maximum is 40100 - 200 = 39900 and the last control ends exactly at the viewport's bottom.
void TestScrolledWindow::tallerThanSixteenBits()
{
    ScrolledWindow window;
    window.resize(400, 200);
    QWidget *last = place(window, QRect(0, 40000, 100, 100));
    window.ArrangeConstituentControls();
    window.SetVScroll(window.vbarWindow->maximum());
    QCOMPARE(window.VScroll(), 40100 - 200);
    QCOMPARE(last->geometry().bottom() + 1, 200);
}

// Showing and painting the window arrange the controls without an explicit call, so the bar
// appears for the 900-high control.
void TestScrolledWindow::firstPaintArranges()
{
    ScrolledWindow window;
    window.resize(400, 200);
    QWidget *tall = place(window, QRect(0, 0, 100, 900));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(window.vbarWindow->isVisible());
    // At 50 high the contents would need no bar, so a visible bar after the repaint shows that
    // nothing was arranged again.
    tall->resize(100, 50);
    window.repaint();
    QVERIFY(window.vbarWindow->isVisible());  // a later paint arranges nothing
}

QTEST_MAIN(TestScrolledWindow)
#include "tst_scrolledwindow.moc"
