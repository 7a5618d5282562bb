/*
 * Shows one day's single-table events as a grid of table headers, each above a list of its seats,
 * inside a scrolled viewport. BuildSingleChart rebuilds it from the database on Refresh, on Show
 * Closed, on a new picker date and on Timer1 while the screen is the active child. Label and List
 * keep the hidden templates at index 0 and table i at index i, with TableCount tables shown.
 * eventFilter sends mouse releases on grids and headers to SeatClicked and ShowSingleTablePopup,
 * which hand seat and table data from the widgets' Tags to the main window's pop-ups.
 */
#include "seating/fSeatingChartSingle.h"

#include "database/serverwait.h"
#include "database/wallclock.h"
#include "formkit/dialogs.h"
#include "formkit/formkit.h"
#include "formkit/lists.h"
#include "formkit/twips.h"
#include "screens/activescreen.h"
#include "screens/popups.h"
#include "seating/scrolledwindow.h"
#include "seating/singletables.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

using namespace mMain;

namespace {

// The templates' sizes and places, and the gap between tables.
constexpr int HeaderHeight = 495;
// Sizes are in twips, the units PlaceControl and TwipsRect take; a header sits directly above its
// grid, so one table occupies GridWidth by HeaderHeight + GridHeight.
constexpr int GridWidth = 2535;
constexpr int GridHeight = 2370;
constexpr int Gap = 100;
constexpr int SeatNumberWidth = 300;
constexpr int MinimumColumns = 3;

// A table whose singleStart is set gets ClosedColour, any other OpenColour, matching the OPEN and
// CLOSED legend boxes.
const QColor OpenColour(192, 255, 192);
const QColor ClosedColour(255, 192, 192);

// The fields of a grid's Tag.
enum GridTag { ClosedField, SeatCountField, TableIdField };

// Cells can be selected, which the highlight needs, but not edited.
QTableWidgetItem *newCell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

}  // namespace

fSeatingChartSingle::fSeatingChartSingle(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fSeatingChartSingle"));
    setWindowTitle(QStringLiteral("Single-table Seating"));
    setFont(ScreenFont(9));
    PaintBackground(this, QColor(192, 192, 192));
    buildControls();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(RefreshInterval);
    connect(Timer1, &QTimer::timeout, this, &fSeatingChartSingle::timerTick);
}

void fSeatingChartSingle::buildControls()
{
    // These geometries are only starting places; layOut sets the frame, the viewport, the buttons
    // and the legend from the window size.
    FramePlus2 = NewPanel(this, "FramePlus2", QString(), {150, 100, 12000, 6000});
    Label1 = NewLabel(FramePlus2, "Label1", QStringLiteral("Date:"), {200, 220, 500, 285});
    DTPicker1 = new QDateEdit(FramePlus2);
    PlaceControl(DTPicker1, "DTPicker1", {800, 150, 1560, 375});
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setDisplayFormat(DatePickerFormat());
    DTPicker1->setDate(CurrentGamingDay());
    Check1 = NewTickBox(FramePlus2, "Check1", QStringLiteral("Show Closed"), {2510, 220, 1500, 285});
    Check1->setChecked(true);
    l1 = NewLabel(FramePlus2, "l1", QStringLiteral("Legend:"), {0, 220, 700, 285});
    const auto legend = [this](QAnyStringView name, const QString &caption, const QColor &colour) {
        QLabel *label = NewLabel(FramePlus2, name, caption, {0, 220, 800, 285});
        label->setAlignment(Qt::AlignCenter);
        label->setFrameShape(QFrame::Box);
        PaintBackground(label, colour);
        PaintText(label, QColor(128, 128, 128));
        return label;
    };
    l3 = legend("l3", QStringLiteral("OPEN"), OpenColour);
    l4 = legend("l4", QStringLiteral("CLOSED"), ClosedColour);
    Command3 = NewButton(FramePlus2, "Command3", QStringLiteral("&Add Table"), {0, 150, 1200, 375});
    Command1 = NewButton(FramePlus2, "Command1", QStringLiteral("&Refresh"), {0, 150, 1200, 375});
    Command2 = NewButton(FramePlus2, "Command2", QStringLiteral("&Cancel"), {0, 150, 1200, 375});
    picContainer = NewColourPanel(FramePlus2, "picContainer", QColor(192, 192, 192), {100, 570, 11750, 5200});
    ScrollableContainer1 = new ScrolledWindow(picContainer);
    ScrollableContainer1->setObjectName(QStringLiteral("ScrollableContainer1"));

    // addTable copies this header's font, alignment and frame shape into every header it makes, so
    // changing the template changes them all.
    auto *headerTemplate = new QLabel(ScrollableContainer1);
    PlaceControl(headerTemplate, "Label0", {2880, 0, GridWidth, HeaderHeight});
    headerTemplate->setAlignment(Qt::AlignCenter);
    headerTemplate->setFrameShape(QFrame::Box);
    headerTemplate->setFont(ScreenFont(8, true));
    headerTemplate->setAutoFillBackground(true);
    headerTemplate->hide();
    auto *gridTemplate = new QTableWidget(ScrollableContainer1);
    PlaceControl(gridTemplate, "List0", {2880, 600, GridWidth, GridHeight});
    gridTemplate->hide();
    // Assigning the lists here puts the templates at index 0, which unloadTables keeps when it
    // shrinks both lists back to one element.
    Label = {headerTemplate};
    List = {gridTemplate};

    connect(Command1, &QPushButton::clicked, this, [this] { BuildSingleChart(true); });
    connect(Check1, &QCheckBox::clicked, this, [this] { BuildSingleChart(true); });
    connect(Command2, &QPushButton::clicked, this, [this] { CloseChildScreen(this); });
    connect(Command3, &QPushButton::clicked, this, [this] {
        if (ScreenHost *main = HostOf(this))
            main->Open(QStringLiteral("fAddTables"));
    });
    // A date can arrive through either signal, or both; pickerEvent rebuilds only if the date
    // differs from ShownDate, so the second signal finds nothing new.
    connect(DTPicker1, &QDateEdit::dateChanged, this, &fSeatingChartSingle::pickerEvent);
    connect(DTPicker1, &QDateEdit::editingFinished, this, &fSeatingChartSingle::pickerEvent);
}

void fSeatingChartSingle::ScreenActivated()
{
    MaximiseChildScreen(this);
    // Stops refreshing once another child screen is in front; activation starts the timer again.
    WhenChildScreenLeft(this, [this] { Timer1->stop(); });
    BuildSingleChart(false);
    // A RefreshInterval of 0 turns automatic refresh off.
    AutoRefresh = RefreshInterval != 0;
    if (AutoRefresh) {
        Timer1->setInterval(RefreshInterval);
        Timer1->start();
    }
}

bool fSeatingChartSingle::DateChanged() const
{
    return DTPicker1->date() != ShownDate;
}

void fSeatingChartSingle::pickerEvent()
{
    // Leaving the picker is a focus change, which reaches a wait's turn too.
    db::ServerWait::whenFree(this, [this] {
        if (DateChanged())
            BuildSingleChart(false);
    });
}

void fSeatingChartSingle::timerTick()
{
    // Never under a message box, a dialog or another program, and not while another child is in front.
    if (IsActiveChildScreen(this))
        BuildSingleChart(false);
}

// The timer is stopped for the rebuild and restarted at the end only if AutoRefresh is set, so no
// tick lands in the middle of it.
void fSeatingChartSingle::BuildSingleChart(bool scrollToTop)
{
    Timer1->stop();
    SuspendRedraw(picContainer);
    // The scroll position is saved and zeroed before the tables are replaced, then restored after
    // ArrangeConstituentControls unless scrollToTop asks to stay at the top.
    const int horizontal = ScrollableContainer1->HScroll();
    const int vertical = ScrollableContainer1->VScroll();
    ScrollableContainer1->SetVScroll(0);
    ScrollableContainer1->SetHScroll(0);
    const double containerWidth = PixelsToTwips(ScrollableContainer1->width());
    // Example: a viewport 11750 twips wide gives 11750 / 2535 - 1 = 3.64, rounded to 4 columns;
    // 8000 twips gives 2.16, rounded to 2 and raised to MinimumColumns, 3.
    const int columns = qMax(MinimumColumns, static_cast<int>(RoundHalfEven(containerWidth / GridWidth - 1)));
    unloadTables();
    ShownDate = DTPicker1->date();
    try {
        db::Connection &c = db::ReadConnection();
        for (const TableRow &table : SingleTablesOfDay(c, ShownDate, Check1->isChecked())) {
            // Tables are numbered from 1 in the order SingleTablesOfDay returns them, matching
            // their index in Label and List.
            TableCount += 1;
            addTable(TableCount, columns, table);
        }
    } catch (const db::DbError &) {
        // The chart shows what it could read; the next rebuild tries again.
    }
    ScrollableContainer1->ArrangeConstituentControls();
    if (!scrollToTop)
        restoreScroll(horizontal, vertical);
    // Rebuilds keep the highlight by table number and row, so it may end up on a different table
    // if the order changed.
    if (HighlightTable > TableCount)
        HighlightTable = -1;  // the highlighted grid is gone
    if (HighlightTable >= 1)
        highlight(HighlightTable, HighlightRow);
    ResumeRedraw(picContainer);
    if (AutoRefresh)
        Timer1->start();
}

// Hiding and reparenting take each widget off screen at once; deleteLater frees it once control
// returns to the event loop.
void fSeatingChartSingle::unloadTables()
{
    for (int i = 1; i <= TableCount; ++i) {
        for (QWidget *element : {static_cast<QWidget *>(Label.at(i)), static_cast<QWidget *>(List.at(i))}) {
            element->hide();
            element->setParent(nullptr);  // out of the viewport's contents at once
            element->deleteLater();
        }
    }
    Label.resize(1);
    List.resize(1);
    TableCount = 0;
}

void fSeatingChartSingle::addTable(int index, int columns, const TableRow &table)
{
    // Tables fill rows left to right. Example: index 5 with 4 columns gives row 1, column 0, so
    // left = 100 and top = 100 + (495 + 2370 + 100) = 3065.
    const int row = (index - 1) / columns;
    const int column = (index - 1) % columns;
    const int left = Gap + column * (GridWidth + Gap);
    const int top = Gap + row * (HeaderHeight + GridHeight + Gap);
    const QString id = QString::number(table.id);

    auto *header = new QLabel(ScrollableContainer1);
    PlaceControl(header, QStringLiteral("Label%1").arg(index), {left, top, GridWidth, HeaderHeight});
    header->setFont(Label.at(0)->font());
    header->setAlignment(Label.at(0)->alignment());
    header->setFrameShape(Label.at(0)->frameShape());
    header->setText(table.name + QStringLiteral("\n[") + FormatTime(table.time) + QStringLiteral(" - ") + CurrencySymbol +
                    table.singleBuyIn.format(QStringLiteral("####0")) + u']');
    PaintBackground(header, table.singleStart ? ClosedColour : OpenColour);
    // The header's Tag holds only the table id, which ShowSingleTablePopup passes to the table
    // pop-up.
    SetTag(header, {id});
    header->installEventFilter(this);
    header->show();
    header->raise();
    Label.append(header);

    auto *grid = new QTableWidget(ScrollableContainer1);
    PlaceControl(grid, QStringLiteral("List%1").arg(index), {left, top + HeaderHeight, GridWidth, GridHeight});
    grid->setFont(ScreenFont(8));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setShowGrid(false);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);  // the chart highlights, the user does not select
    grid->setStyleSheet(QStringLiteral("QTableWidget { background: white; outline: 0; }"));
    // Row n holds seat n, so rowAt gives the seat number directly; row 0 is an empty row of zero
    // height.
    const int seats = qMin(table.noOfPlayers, MaxSeats);
    grid->setColumnCount(3);
    grid->setRowCount(seats + 1);
    grid->setColumnHidden(0, true);  // the receipt numbers
    grid->setColumnWidth(1, TwipsToPixels(SeatNumberWidth));
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->setMinimumSectionSize(0);  // twelve seats fit the grid
    grid->setRowHeight(0, 0);
    // The inner height is split into MaxSeats rows whatever the table's seat count, so smaller
    // tables leave blank space below their last seat.
    const int rowHeight = qMax(1, (TwipsToPixels(GridHeight) - 2 * grid->frameWidth()) / MaxSeats);
    for (int n = 1; n <= seats; ++n) {
        const SeatSlot &seat = table.seat(n);
        grid->setRowHeight(n, rowHeight);
        // The hidden receipt column is what SeatClicked reads; a receipt of 0 gets only the
        // highlight and no pop-up.
        grid->setItem(n, 0, newCell(QString::number(seat.receiptNumber)));
        grid->setItem(n, 1, newCell(QString::number(n)));
        grid->setItem(n, 2, newCell(seat.isOccupied() ? seat.playerName : QString()));
    }
    SetTag(grid, {table.singleStart ? QStringLiteral("-1") : QStringLiteral("0"), QString::number(seats), id});
    // Mouse releases arrive on the viewport and focus loss on the grid itself, so eventFilter
    // watches both.
    grid->viewport()->installEventFilter(this);
    grid->installEventFilter(this);
    grid->show();
    grid->raise();
    List.append(grid);
}

void fSeatingChartSingle::restoreScroll(int horizontal, int vertical)
{
    // A hidden bar means the new content fits, so it goes back to 0; otherwise the saved value is
    // cut to the bar's new maximum.
    const auto limited = [](const QScrollBar *bar, int value) { return bar->isHidden() ? 0 : qMin(value, bar->maximum()); };
    ScrollableContainer1->SetVScroll(limited(ScrollableContainer1->vbarWindow, vertical));
    ScrollableContainer1->SetHScroll(limited(ScrollableContainer1->hbarWindow, horizontal));
}

void fSeatingChartSingle::highlight(int index, int row)
{
    QTableWidget *grid = List.at(index);
    grid->clearSelection();
    // Only the seat number and name columns are marked; an out-of-range row just leaves the grid
    // cleared.
    if (row >= 1 && row < grid->rowCount())
        grid->setRangeSelected(QTableWidgetSelectionRange(row, 1, row, 2), true);
}

void fSeatingChartSingle::clearHighlight()
{
    if (HighlightTable >= 1 && HighlightTable <= TableCount)
        List.at(HighlightTable)->clearSelection();
    HighlightTable = -1;
}

void fSeatingChartSingle::SeatClicked(int index, int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                      const QPoint &globalPos)
{
    // A shift-click does nothing, not even moving the highlight.
    if (modifiers == Qt::ShiftModifier)
        return;
    clearHighlight();
    QTableWidget *grid = List.at(index);
    // rowAt gives -1 for a click below the last row, after the old highlight has already been
    // cleared.
    if (row < 1)
        return;  // below the last seat: nothing to highlight
    HighlightTable = index;
    HighlightRow = row;
    highlight(index, row);
    const qint64 receipt = grid->item(row, 0)->text().toLongLong();
    ScreenHost *main = HostOf(this);
    if (receipt == 0 || button != Qt::RightButton || !main)
        return;  // the click only moved the highlight
    const QStringList tag = Tag(grid);
    const QString name = grid->item(row, 2)->text();
    // Cancel is offered only while the seat's table is not closed.
    main->enable(SingleSeatItem::Cancel, tag.value(ClosedField) != QLatin1String("-1"));
    main->PopUp(PopUpMenu::SingleSeat, {QString::number(receipt), tag.value(TableIdField), name}, globalPos, name);
}

void fSeatingChartSingle::ShowSingleTablePopup(int index, const QPoint &globalPos)
{
    ScreenHost *main = HostOf(this);
    if (!main)
        return;
    const QStringList tag = Tag(List.at(index));
    const bool closed = tag.value(ClosedField) == QLatin1String("-1");
    // Add Seat needs an open table with fewer than MaxSeats seats; Receipt, Close Table and Delete
    // Table need only an open table.
    main->enable(SingleHeadItem::AddSeat, tag.value(SeatCountField).toInt() != MaxSeats && !closed);
    for (SingleHeadItem item : {SingleHeadItem::Receipt, SingleHeadItem::CloseTable, SingleHeadItem::DeleteTable})
        main->enable(item, !closed);
    main->PopUp(PopUpMenu::SingleHead, Tag(Label.at(index)), globalPos);
}

bool fSeatingChartSingle::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Each release is checked against every shown table. Any button on a grid goes to
        // SeatClicked, but only a right click on a header opens a pop-up; handled releases are
        // consumed.
        for (int i = 1; i <= TableCount; ++i) {
            if (watched == List.at(i)->viewport()) {
                SeatClicked(i, List.at(i)->rowAt(mouse->position().toPoint().y()), mouse->button(),
                            mouse->modifiers(), mouse->globalPosition().toPoint());
                return true;
            }
            if (watched == Label.at(i) && mouse->button() == Qt::RightButton) {
                ShowSingleTablePopup(i, mouse->globalPosition().toPoint());
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusOut) {
        // A pop-up menu opening over the grid leaves its highlight.
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
            for (int i = 1; i <= TableCount; ++i) {
                if (watched == List.at(i)) {
                    List.at(i)->clearSelection();
                    if (HighlightTable == i)
                        HighlightTable = -1;
                }
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void fSeatingChartSingle::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void fSeatingChartSingle::layOut()
{
    const int width = static_cast<int>(PixelsToTwips(this->width()));
    const int height = static_cast<int>(PixelsToTwips(this->height()));
    // Below about 3000 by 2000 twips the layout is left as it is rather than shrunk.
    if (height < 2000 || width < 3000)
        return;
    const int frameWidth = width - 450;
    const int frameHeight = height - 800;
    FramePlus2->setGeometry(TwipsRect(150, 100, frameWidth, frameHeight));
    const int viewportWidth = frameWidth - 250;
    picContainer->setGeometry(TwipsRect(100, 570, viewportWidth, frameHeight - 800));
    ScrollableContainer1->setGeometry(0, 0, picContainer->width(), picContainer->height());
    // The buttons in one row from the right edge of the viewport, 100 apart.
    const int buttonTop = 150;
    int left = 100 + viewportWidth;
    // Cancel goes rightmost, then Refresh, then Add Table. Example: a viewport 11750 wide and
    // buttons 1200 wide put them at 10650, 9350 and 8050.
    for (QPushButton *button : {Command2, Command1, Command3}) {
        const int buttonWidth = static_cast<int>(PixelsToTwips(button->width()));
        left -= buttonWidth;
        button->setGeometry(TwipsRect(left, buttonTop, buttonWidth, 375));
        left -= Gap;
    }
    // The legend ends 400 twips left of Add Table. In the example above, legendLeft is 8050 - 2800
    // = 5250, so the three labels run from 5250 to 7650.
    const int legendLeft = left + Gap - 2800;
    l1->setGeometry(TwipsRect(legendLeft, buttonTop + 70, 700, 285));
    l3->setGeometry(TwipsRect(legendLeft + 700, buttonTop + 70, 800, 285));
    l4->setGeometry(TwipsRect(legendLeft + 1600, buttonTop + 70, 800, 285));
}
