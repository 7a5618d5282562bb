/*
 * Shows the tables of the tournament chosen in the combo, one header label and one seat grid per
 * table, laid out in columns inside a scrolled window, and lets the director move, swap, bust and
 * search seated players. Label and List hold these controls by table index: entry 0 is an
 * invisible template, and entry i belongs to m_tables[i - 1], the table list read last. Every
 * rebuild goes through RequestRebuild and the single-shot Timer1, so requests made close together
 * give one BuildMultiChart, which reads the chart, repairs it when needed and passes it to
 * showTournament and showTables. Timer2 asks for a rebuild periodically while the screen is in
 * front. A move takes two picks: the first stores the MoveSource fields, the second confirms and
 * writes, and a MoveSourceTableId of 0 means no move is pending.
 */
#include "seating/fSeatingChartMulti.h"

#include "formkit/dialogs.h"
#include "formkit/formkit.h"
#include "formkit/lists.h"
#include "formkit/outcomemessages.h"
#include "formkit/twips.h"
#include "screens/activescreen.h"
#include "screens/popups.h"
#include "seating/fTournamentStats.h"
#include "seating/scrolledwindow.h"
#include "seating/seatgrid.h"
#include "seating/seatmoves.h"
#include "tournaments/opentournaments.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>

#include <cmath>

using namespace mMain;

namespace {

// Sizes are in twips; TwipsRect and TwipsToPixels turn them into pixels.
constexpr int HeaderHeight = 255;   // the template header's height
constexpr int GridWidth = 2535;     // the template grid's width
// Height of one seat row, so a grid is SeatsPerTable * 270 high, 2700 for a ten-seat table.
constexpr int SeatRowHeight = 270;
// Space between tables, and between the first row or column and the container's edge.
constexpr int Gap = 100;
constexpr int ButtonWidth = 1215;
constexpr int ButtonHeight = 375;
// Top of the button row; the caption and the tick box sit 70 lower so their text lines up with the
// buttons.
constexpr int ButtonTop = 120;

const QColor ChartGrey(192, 192, 192);
const QColor OpenHeaderColour(130, 194, 247);

// Set only on the headers that addTable creates, so eventFilter can find a header's table index;
// the template header has no such property, so a right press on it opens nothing.
const char *const ChartIndexProperty = "chartIndex";

QString seatText(int seat)
{
    return QString::number(seat);
}

}  // namespace

// Controls are built before the timers, since the timers' handlers use them.
fSeatingChartMulti::fSeatingChartMulti(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fSeatingChartMulti"));
    setWindowTitle(QStringLiteral("Multi-table Seating"));
    setFont(ScreenFont(9));
    PaintBackground(this, ChartGrey);
    buildControls();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    // Single-shot with a short delay, so that each RequestRebuild made before it fires restarts it
    // and only one build runs, using the scrollToTop of the last request.
    Timer1->setInterval(2);
    connect(Timer1, &QTimer::timeout, this, [this] {
        if (m_searching)
            m_rebuildHeld = true;  // the search works on what it showed; the rebuild waits for its end
        else
            BuildMultiChart(PendingScrollToTop);
    });
    // Repeating auto-refresh; it runs only once startAutoRefresh starts it, and BuildMultiChart
    // stops it while a build is in progress.
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(RefreshInterval);
    connect(Timer2, &QTimer::timeout, this, &fSeatingChartMulti::timer2Tick);
}

void fSeatingChartMulti::buildControls()
{
    l2 = NewLabel(this, "l2", QStringLiteral("Multi"), {120, 6120, 855, 255});
    l2->setAlignment(Qt::AlignCenter);
    PaintBackground(l2, OpenHeaderColour);
    l2->hide();  // only the colour of an open tournament's headers
    // The initial place only; layOut sizes this panel, the container and the buttons to the
    // window.
    FramePlus2 = NewPanel(this, "FramePlus2", QString(), {150, 100, 12000, 6000});
    lblTourny = NewLabel(FramePlus2, "lblTourny", QStringLiteral("Tournament:"), {200, ButtonTop + 70, 1000, 255});
    cMultitable = NewCombo(FramePlus2, "cMultitable", {1300, ButtonTop, 4800, 315});
    Check1 = NewTickBox(FramePlus2, "Check1", QStringLiteral("List all"), {6250, ButtonTop + 70, 1100, 255});
    Check1->setFont(ScreenFont(9, true));
    // Each button starts at left 0; layOut gives it its place and width.
    const auto button = [this](QAnyStringView name, const QString &caption) {
        return NewButton(FramePlus2, name, caption, {0, ButtonTop, ButtonWidth, ButtonHeight});
    };
    Command6 = button("Command6", QStringLiteral("&Info"));
    Command5 = button("Command5", QStringLiteral("Seating &Matrix"));
    Command3 = button("Command3", QStringLiteral("&Add Table"));
    Command4 = button("Command4", QStringLiteral("&Search"));
    Command2 = button("Command2", QStringLiteral("&Cancel"));
    Command1 = button("Command1", QStringLiteral("&Refresh"));
    // Holds the scrolled window, which layOut stretches to fill it.
    picContainer = NewColourPanel(FramePlus2, "picContainer", ChartGrey, {100, 570, 11000, 5000});
    ScrollableContainer1 = new ScrolledWindow(picContainer);
    ScrollableContainer1->setObjectName(QStringLiteral("ScrollableContainer1"));

    // The templates: invisible, and the look every header and grid takes.
    auto *header = new QLabel(ScrollableContainer1);
    PlaceControl(header, "Label(0)", {0, 0, GridWidth, HeaderHeight});
    header->setFont(ScreenFont(9, true));
    header->setAlignment(Qt::AlignCenter);
    header->setFrameShape(QFrame::Box);
    header->setTextFormat(Qt::PlainText);
    header->hide();
    // Entry 0 of Label; tables take entries from 1, so header i and grid i belong to the same
    // table.
    Label << header;
    auto *grid = new SeatGrid(ScrollableContainer1);
    PlaceControl(grid, "List(0)", {0, 0, GridWidth, SeatRowHeight});
    // The template grid's cursor is copied by addTable, so a pointer set on it reaches grids added
    // later.
    grid->hide();
    List << grid;

    // Activated is emitted only by a user's choice; FillChartTournamentCombo also blocks signals
    // while it refills.
    connect(cMultitable, &QComboBox::activated, this, &fSeatingChartMulti::tournamentChosen);
    connect(Check1, &QCheckBox::clicked, this, &fSeatingChartMulti::listAllClicked);
    connect(Command1, &QPushButton::clicked, this, &fSeatingChartMulti::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, [this] { CloseChildScreen(this); });
    // Add Table asks the tables screen to hide its Seating Matrix, whereas Seating Matrix asks for
    // Rearrange with it shown.
    connect(Command3, &QPushButton::clicked, this,
            [this] { openTablesScreen(HandOver::Action::AddTables, true); });
    connect(Command4, &QPushButton::clicked, this, &fSeatingChartMulti::SearchSeatedPlayer);
    connect(Command5, &QPushButton::clicked, this,
            [this] { openTablesScreen(HandOver::Action::Rearrange, false); });
    connect(Command6, &QPushButton::clicked, this, [this] { ShowTournamentInfo(this, ChartTournamentId); });
}

void fSeatingChartMulti::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void fSeatingChartMulti::layOut()
{
    // Below 2000 twips high or 3000 wide nothing is moved, and every control keeps its last place.
    const double width = PixelsToTwips(this->width());
    const double height = PixelsToTwips(this->height());
    if (height < 2000 || width < 3000)
        return;
    // Inset 150 on the left and 100 at the top, which leaves 300 on the right and 700 at the
    // bottom.
    FramePlus2->setGeometry(TwipsRect(150, 100, width - 450, height - 800));
    const double panelWidth = PixelsToTwips(FramePlus2->width());
    const double panelHeight = PixelsToTwips(FramePlus2->height());
    picContainer->setGeometry(TwipsRect(100, 570, panelWidth - 250, panelHeight - 800));
    ScrollableContainer1->setGeometry(0, 0, picContainer->width(), picContainer->height());
    // The buttons stand in one row from the right, "&Cancel" ending at the viewport's right edge,
    // each wide enough for its caption.
    int right = TwipsToPixels(panelWidth - 250);
    // Cancel comes first because it is the rightmost button, and each next one goes to the left of
    // the previous, a Gap apart.
    for (QPushButton *b : {Command2, Command1, Command4, Command3, Command5, Command6}) {
        const int buttonWidth = std::max(TwipsToPixels(ButtonWidth), b->sizeHint().width());
        b->setGeometry(right - buttonWidth, TwipsToPixels(ButtonTop), buttonWidth, TwipsToPixels(ButtonHeight));
        right -= buttonWidth + TwipsToPixels(Gap);
    }
    // The caption is sized to its text, so the combo starts 100 to its right and the tick box 150
    // to the right of the combo, whatever the font.
    lblTourny->adjustSize();
    cMultitable->move(lblTourny->geometry().right() + TwipsToPixels(100), cMultitable->y());
    Check1->move(cMultitable->geometry().right() + TwipsToPixels(150), Check1->y());
}

void fSeatingChartMulti::ScreenActivated()
{
    MaximiseChildScreen(this);
    // On leaving, the auto-refresh stops and the read connection is dropped, so no rebuild reads
    // while the screen is elsewhere.
    WhenChildScreenLeft(this, [this] {
        Timer2->stop();
        m_connection.reset();
    });
    // The current tournament is used only when none has been chosen yet, so a choice stays across
    // activations.
    if (ChartTournamentId == 0)
        ChartTournamentId = CurrentTournamentId;
    FillChartTournamentCombo();
    RequestRebuild(false);
    // A RefreshInterval of 0 turns the auto-refresh off.
    AutoRefresh = RefreshInterval != 0;
    startAutoRefresh();
}

void fSeatingChartMulti::FillChartTournamentCombo()
{
    // No selection signal reaches tournamentChosen while the list is cleared and refilled.
    const QSignalBlocker quiet(cMultitable);
    cMultitable->clear();
    try {
        OpenTournamentFilter filter;
        // With List all ticked, closed tournaments are listed too, latest first.
        if (Check1->isChecked()) {
            filter.closedToo = true;
            filter.order = OpenTournamentFilter::Order::LatestFirst;
        }
        FillTournamentList(cMultitable, ReadOpenTournaments(db::ReadConnection(), filter), NameDateTimeLine);
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
    }
    // ChartTournamentId is left unchanged here; when it is not listed, the combo shows nothing
    // while the chart still builds for that id.
    if (!SelectByItemData(cMultitable, ChartTournamentId))
        cMultitable->setCurrentIndex(-1);
}

void fSeatingChartMulti::tournamentChosen()
{
    const int index = cMultitable->currentIndex();
    // Nothing happens for an empty combo, no selection, or a choice of the tournament already
    // shown.
    if (cMultitable->count() == 0 || index < 0)
        return;
    const qint64 id = cMultitable->itemData(index).toLongLong();
    if (id == ChartTournamentId)
        return;
    ChartTournamentId = id;
    // A new tournament drops the highlight and any pending move, and its chart starts scrolled to
    // the top.
    HighlightTable = -1;
    RequestRebuild(true);
    forgetPendingMove();
    SetMovePointer(true);
}

void fSeatingChartMulti::listAllClicked()
{
    FillChartTournamentCombo();
    const int index = cMultitable->currentIndex();
    // After the list changes, the chart follows the combo: an id still listed stays, and one no
    // longer listed gives 0, so BuildMultiChart shows no tables.
    ChartTournamentId = index < 0 ? 0 : cMultitable->itemData(index).toLongLong();
    RequestRebuild(true);
}

void fSeatingChartMulti::RequestRebuild(bool scrollToTop)
{
    // A later request before Timer1 fires replaces this flag.
    PendingScrollToTop = scrollToTop;
    Timer1->start();
}

void fSeatingChartMulti::Command1_Click()
{
    RequestRebuild(true);
}

void fSeatingChartMulti::startAutoRefresh()
{
    if (!AutoRefresh) {
        Timer2->stop();
        return;
    }
    // Restarting resets the countdown, so after each build a full interval passes before the next
    // automatic tick.
    Timer2->setInterval(RefreshInterval);
    Timer2->start();
}

void fSeatingChartMulti::timer2Tick()
{
    // Only in front: no other child window active, no dialog or message box open, the
    // tournament list closed.
    if (IsActiveChildScreen(this) && !cMultitable->view()->isVisible())
        RequestRebuild(false);
}

void fSeatingChartMulti::BuildMultiChart(bool scrollToTop)
{
    // Reading may let the program handle events, so a build asked for during a read is postponed
    // through Timer1 instead of running inside it.
    if (m_building) {
        RequestRebuild(scrollToTop);
        return;
    }
    // Both timers stop so that, after the read, an active Timer1 means a request made during the
    // read.
    Timer2->stop();
    Timer1->stop();
    ChartData chart;
    // With no tournament chosen, the empty chart is shown, which removes every table.
    if (ChartTournamentId != 0) {
        try {
            // The rollback clears m_building when the read ends, also when it throws.
            const QScopedValueRollback<bool> building(m_building, true);
            chart = ReadChart(readConnection(), ChartTournamentId);
        } catch (const db::DbError &) {
            // A database that cannot be read leaves the chart empty; a later refresh shows it again
            // on a connection of its own.
            m_connection.reset();
        }
        if (Timer1->isActive())
            return;  // asked for again while it read: the chart shows what that rebuild reads
        // A chart the read marks as needing repair is repaired before it is shown; when the repair
        // is not done, the chart is shown as read.
        if (chart.needsRepair()) {
            const ChartRepairOutcome repair = RepairChart(ChartTournamentId, chart);
            if (repair.done())
                ApplyRepair(chart, repair.value);
        }
    }
    showTournament(chart);
    if (scrollToTop) {
        ScrollableContainer1->SetVScroll(0);
        ScrollableContainer1->SetHScroll(0);
    }
    // The auto-refresh starts again only after a build that showed its chart; an early return
    // leaves that to the rebuild that follows.
    startAutoRefresh();
}

db::Connection &fSeatingChartMulti::readConnection()
{
    // A new connection is opened when none is held or when db::ConnectionString changed since it
    // was opened.
    if (!m_connection || m_connectionSettings != db::ConnectionString) {
        m_connection.reset();
        // Opened aside: the screen may be left while the program draws during the wait.
        db::Connection opened(db::ConnectionString);
        m_connection.emplace(std::move(opened));
        m_connectionSettings = db::ConnectionString;
    }
    return *m_connection;
}

void fSeatingChartMulti::showTournament(const ChartData &chart)
{
    // Status fields and command states change only for a chart that was found; the tables are
    // replaced either way.
    if (chart.found) {
        // SeatsPerTable must be set before showTables, which uses it to size and place every grid.
        TournamentClosed = chart.closed;
        SeatsPerTable = chart.seatsPerTable;
        TournamentType = chart.type;
        m_allowRebuy = chart.allowRebuy;
        m_allowAddon = chart.allowAddon;
        Command3->setEnabled(!chart.closed);
        Command5->setEnabled(!chart.closed);
        if (ScreenHost *main = HostOf(this)) {
            main->enable(MultiSeatItem::Rebuy, chart.allowRebuy);
            main->enable(MultiSeatItem::Addon, chart.allowAddon);
        }
    }
    showTables(chart.tables);
}

void fSeatingChartMulti::showTables(const QList<TableRow> &tables)
{
    // Redraw is suspended at the first change only, and resumed only if something changed, so a
    // refresh with nothing new causes no redraw.
    bool changed = false;
    const auto changing = [&] {
        if (!changed)
            SuspendRedraw(picContainer);
        changed = true;
    };
    // Extra tables are removed from the end: with 5 shown and 3 read, removeTablesFrom(4) deletes
    // tables 5 and 4.
    if (TableCount() > tables.size()) {
        changing();
        removeTablesFrom(static_cast<int>(tables.size()) + 1);
    }
    while (TableCount() < tables.size()) {
        changing();
        addTable();
    }
    const int columns = chartColumns();
    // Headers are white for a closed tournament and take l2's colour for an open one.
    const QColor headerColour = TournamentClosed ? QColor(Qt::white) : l2->palette().color(QPalette::Window);
    for (int i = 1; i <= TableCount(); ++i) {
        const TableRow &table = tables[i - 1];
        QLabel *header = Label[i];
        if (placeTable(i, columns))
            changing();
        if (header->text() != table.name || header->palette().color(QPalette::Window) != headerColour) {
            changing();
            header->setText(table.name);
            PaintBackground(header, headerColour);
        }
        // The tag carries the tournament, its type and the table name that the header popup is
        // given; it is set on every pass.
        SetTag(header, {QString::number(ChartTournamentId), TournamentType, table.name});
        if (List[i]->SetRows(SeatGridRows(table)))
            changing();
        // Every other table's highlight is cleared (row 0), so only the stored highlight survives
        // a rebuild.
        List[i]->SetHighlightRow(i == HighlightTable ? HighlightRow : 0);
    }
    // Kept so that an index i maps to m_tables[i - 1].id when moving or busting.
    m_tables = tables;
    ScrollableContainer1->ArrangeConstituentControls();
    if (changed)
        ResumeRedraw(picContainer);
}

void fSeatingChartMulti::addTable()
{
    // Entry 0 is the template, so the new table's index equals the current size.
    const int i = static_cast<int>(Label.size());
    QLabel *templateHeader = Label[0];
    auto *header = new QLabel(ScrollableContainer1);
    header->setObjectName(QStringLiteral("Label(%1)").arg(i));
    header->setFont(templateHeader->font());
    header->setAlignment(templateHeader->alignment());
    header->setFrameShape(templateHeader->frameShape());
    header->setTextFormat(Qt::PlainText);
    header->setProperty(ChartIndexProperty, i);
    // The event filter receives this header's mouse presses, which opens the header popup on a
    // right press.
    header->installEventFilter(this);
    header->show();
    Label << header;

    auto *grid = new SeatGrid(ScrollableContainer1);
    grid->setObjectName(QStringLiteral("List(%1)").arg(i));
    // Only a cursor set explicitly on the template is copied; since SetMovePointer also sets the
    // template's, a grid added during a pending move gets the cross pointer too.
    if (List[0]->testAttribute(Qt::WA_SetCursor))
        grid->setCursor(List[0]->cursor());
    // Each handler captures its index i; tables are only removed from the end, so the index holds
    // as long as the grid exists.
    connect(grid, &SeatGrid::mouseReleased, this,
            [this, i](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int row) {
                seatReleased(i, button, modifiers, row);
            });
    connect(grid, &SeatGrid::doubleClicked, this, [this, i](int row) { seatDoubleClicked(i, row); });
    connect(grid, &SeatGrid::focusLost, this, [this, i] { seatFocusLost(i); });
    grid->show();
    List << grid;
}

void fSeatingChartMulti::removeTablesFrom(int index)
{
    // Header and grid are deleted in pairs from the end, which keeps Label and List the same
    // length.
    while (TableCount() >= index) {
        delete Label.takeLast();
        delete List.takeLast();
    }
    // A highlight on a removed table is dropped.
    if (HighlightTable >= index)
        HighlightTable = -1;
}

int fSeatingChartMulti::chartColumns() const
{
    const double width = PixelsToTwips(ScrollableContainer1->width());
    // For 12000 twips: 12000 / 2535 - 1 = 3.73, which rounds to 4 columns; at least 3 are used for
    // any width.
    const int columns = static_cast<int>(std::nearbyint(width / GridWidth - 1));  // halves to even
    return std::max(columns, 3);
}

bool fSeatingChartMulti::placeTable(int index, int columns)
{
    // Tables fill rows left to right: with 4 columns, table 5 is row 1, column 0.
    const int row = (index - 1) / columns;
    const int column = (index - 1) % columns;
    // Every table is as tall as SeatsPerTable makes it; for 10 seats, table 5 gets top (255 + 2700
    // + 100) * 1 + 100 = 3155 and left 100.
    const double top = (HeaderHeight + SeatsPerTable * SeatRowHeight + Gap) * row + Gap;
    const double left = (GridWidth + Gap) * column + Gap;
    const QRect header = TwipsRect(left, top, GridWidth, HeaderHeight);
    const QRect grid = TwipsRect(left, top + HeaderHeight, GridWidth, SeatsPerTable * SeatRowHeight);
    const QPoint offset(-ScrollableContainer1->HScroll(), -ScrollableContainer1->VScroll());
    // Current geometry is compared after the scroll offset is applied, so a table already in place
    // is not moved and counts as no change.
    if (Label[index]->geometry() == header.translated(offset) && List[index]->geometry() == grid.translated(offset))
        return false;
    ScrollableContainer1->PlaceContent(Label[index], header);
    ScrollableContainer1->PlaceContent(List[index], grid);
    return true;
}

void fSeatingChartMulti::SetMovePointer(bool normal)
{
    // Includes the template grid, so grids added later copy the same pointer.
    for (SeatGrid *grid : std::as_const(List)) {
        if (normal)
            grid->unsetCursor();
        else
            grid->setCursor(Qt::CrossCursor);
    }
}

void fSeatingChartMulti::setHighlight(int table, int row)
{
    // Stored even when the table is not shown, for showTables to apply at the next rebuild.
    HighlightTable = table;
    HighlightRow = row;
    if (table >= 1 && table <= TableCount())
        List[table]->SetHighlightRow(row);
}

void fSeatingChartMulti::clearHighlight()
{
    if (HighlightTable >= 1 && HighlightTable <= TableCount())
        List[HighlightTable]->SetHighlightRow(0);
    HighlightTable = -1;
}

bool fSeatingChartMulti::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const QVariant index = watched->property(ChartIndexProperty);
        // Only headers carrying the index property respond; the event is still passed on.
        if (index.isValid() && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
            ShowMultiTablePopup(index.toInt());
    }
    return QWidget::eventFilter(watched, event);
}

void fSeatingChartMulti::ShowMultiTablePopup(int tableIndex)
{
    ScreenHost *main = HostOf(this);
    // Commands that change the tournament are enabled only when it is open; Add Seat also needs
    // fewer than MaxSeats seats.
    if (!main || tableIndex < 1 || tableIndex > TableCount())
        return;
    const bool open = !TournamentClosed;
    for (MultiHeadItem item : {MultiHeadItem::Receipt, MultiHeadItem::AddTable, MultiHeadItem::CloseTournament,
                               MultiHeadItem::DeleteTable})
        main->enable(item, open);
    main->enable(MultiHeadItem::AddSeat, open && SeatsPerTable < MaxSeats);
    main->PopUp(PopUpMenu::MultiHead, Tag(Label[tableIndex]), QCursor::pos());
}

void fSeatingChartMulti::seatReleased(int tableIndex, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int row)
{
    // A release with Shift held changes nothing.
    if (modifiers == Qt::ShiftModifier)
        return;
    SeatGrid *grid = List[tableIndex];
    clearHighlight();
    // A release below the last row (row < 0) highlights the last row.
    setHighlight(tableIndex, row < 0 ? grid->RowCount() - 1 : row);
    const ChartSeatRow *seat = grid->SeatRow(HighlightRow);
    // The seat popup opens only on a right release over a seat holding a receipt.
    if (!seat || seat->receiptNumber == 0 || button != Qt::RightButton)
        return;
    showSeatPopup(tableIndex, *seat);
}

void fSeatingChartMulti::showSeatPopup(int tableIndex, const ChartSeatRow &seat)
{
    ScreenHost *main = HostOf(this);
    if (!main)
        return;
    const bool open = !TournamentClosed;
    // Reprint stays available for a closed tournament; rebuy and add-on also depend on what the
    // tournament allows.
    main->enable(MultiSeatItem::Reprint, true);
    main->enable(MultiSeatItem::Cancel, open);
    main->enable(MultiSeatItem::Move, open);
    main->enable(MultiSeatItem::Rebuy, open && m_allowRebuy);
    main->enable(MultiSeatItem::Addon, open && m_allowAddon);
    main->enable(MultiSeatItem::Bust, open);
    // The popup is given the receipt, tournament id, table index, seat, player number and name, in
    // this order.
    main->PopUp(PopUpMenu::MultiSeat,
                {QString::number(seat.receiptNumber), QString::number(ChartTournamentId), QString::number(tableIndex),
                 seatText(seat.seat), seat.playerNumber, seat.playerName},
                QCursor::pos(), seat.playerName);
}

void fSeatingChartMulti::seatDoubleClicked(int tableIndex, int row)
{
    const ChartSeatRow *seat = List[tableIndex]->SeatRow(row);
    // The first pick needs a seat with a receipt; once a move is pending, any row, an empty seat
    // too, can be the target.
    if (!seat || (MoveSourceTableId == 0 && seat->receiptNumber <= 0))
        return;
    if (TournamentClosed) {
        UnicodeMsgBox(QStringLiteral("Cannot move player because\nthe tournament is closed!"), MsgButtons::Ok,
                      MsgIcon::Information, QString(), this);
        return;
    }
    const ChartSeatRow target = *seat;  // a rebuild may replace the grid's rows meanwhile
    // Set around the call so that MovePlayer skips its instruction box for a pick made by
    // double-click.
    MoveByDoubleClick = true;
    MovePlayer(tableIndex, target.playerName, static_cast<int>(target.receiptNumber), target.seat, target.playerNumber);
    MoveByDoubleClick = false;
}

void fSeatingChartMulti::seatFocusLost(int tableIndex)
{
    // Losing focus removes the grid's highlight, and forgets it if it was the stored one.
    List[tableIndex]->SetHighlightRow(0);
    if (HighlightTable == tableIndex)
        HighlightTable = -1;
}

void fSeatingChartMulti::forgetPendingMove()
{
    // A MoveSourceTableId of 0 is what marks no pending move; the other MoveSource fields are left
    // as they were.
    MoveSourceTable.clear();
    MoveSourceTableId = 0;
}

void fSeatingChartMulti::MovePlayer(int tableIndex, const QString &playerName, int receiptNumber, int seatNumber,
                                    const QString &playerNumber)
{
    // Reserved seats and closed tournaments cannot take part in a move; either only beeps.
    if (playerName == QLatin1String("Reserved") || TournamentClosed) {
        QApplication::beep();
        return;
    }
    if (tableIndex < 1 || tableIndex > TableCount())
        return;
    const qint64 tableId = m_tables[tableIndex - 1].id;
    const QString tableName = Label[tableIndex]->text();
    // First pick: the source is recorded and the pointer turns into a cross until the target pick;
    // Cancel in the instruction box forgets it.
    if (MoveSourceTableId == 0) {
        MoveSourceTable = tableName;
        MoveSourceSeat = seatNumber;
        MoveSourceName = playerName;
        MoveSourceReceipt = receiptNumber;
        MoveSourceTableId = tableId;
        MoveSourceNumber = playerNumber;
        if (!MoveByDoubleClick &&
            UnicodeMsgBox(playerName + QStringLiteral("\nTable: ") + tableName + QStringLiteral(", Seat: ") +
                              seatText(seatNumber) +
                              QStringLiteral("\n\nNow select the seat that you want the player moved to\n"
                                             "and double-click the mouse button."),
                          MsgButtons::OkCancel, MsgIcon::None, QString(), this) != MsgResult::Ok) {
            forgetPendingMove();
            return;
        }
        SetMovePointer(false);
        return;
    }
    // Picking the source seat again cancels the move.
    if (tableId == MoveSourceTableId && seatNumber == MoveSourceSeat) {
        SetMovePointer(true);
        forgetPendingMove();
        return;
    }
    const QString source = MoveSourceName + QStringLiteral(" (Table: ") + MoveSourceTable + QStringLiteral(", Seat: ") +
                           seatText(MoveSourceSeat) + u')';
    // A target seat holding a name means a swap; a blank name means a move into an empty seat.
    const bool swap = !playerName.trimmed().isEmpty();
    const QString question =
        swap ? QStringLiteral("Are you sure you want to SWAP\n") + source + QStringLiteral("\nand\n") + playerName +
                   QStringLiteral(" (Table: ") + tableName + QStringLiteral(", Seat: ") + seatText(seatNumber) +
                   QStringLiteral(")?")
             : QStringLiteral("Are you sure you want to move ") + MoveSourceName + QStringLiteral("\n\nFROM Table: ") +
                   MoveSourceTable + QStringLiteral(", Seat: ") + seatText(MoveSourceSeat) +
                   QStringLiteral("\nTO Table: ") + tableName + QStringLiteral(", Seat: ") + seatText(seatNumber) +
                   u'?';
    const MsgResult answer = UnicodeMsgBox(question, MsgButtons::OkCancel, MsgIcon::Question, QString(), this);
    // The pointer and the pending move are reset before the answer is checked, so Cancel also ends
    // the move.
    SetMovePointer(true);
    const ShownSeat from{MoveSourceTableId, MoveSourceSeat, MoveSourceName, MoveSourceReceipt};
    forgetPendingMove();
    if (answer != MsgResult::Ok)
        return;
    const SeatMoveOutcome outcome =
        MoveSeatedPlayer(LoggedInActor(), ChartTournamentId, from, {tableId, seatNumber, playerName, receiptNumber});
    // The chart is refreshed whatever the outcome, and the outcome is reported afterwards.
    RequestRebuild(false);
    ReportWriteOutcome(outcome, this);
}

void fSeatingChartMulti::Bust(int tableIndex, int seatNumber)
{
    if (tableIndex < 1 || tableIndex > TableCount())
        return;
    // When no row has that seat, the name stays empty and the receipt 0.
    ShownSeat seat{m_tables[tableIndex - 1].id, seatNumber, QString(), 0};
    for (const ChartSeatRow &row : List[tableIndex]->SeatRows()) {
        if (row.seat == seatNumber) {
            seat.playerName = row.playerName;
            seat.receiptNumber = row.receiptNumber;
        }
    }
    if (!ConfirmDeliberately(QStringLiteral("Are you sure that you want to remove\n\n") + seat.playerName +
                                 QStringLiteral("\nTable: ") + Label[tableIndex]->text() + QStringLiteral(", Seat: ") +
                                 seatText(seatNumber) + QStringLiteral("\n\nfrom the tournament?"),
                             MsgButtons::YesNo, MsgIcon::Question, this))
        return;
    ReportWriteOutcome(BustSeatedPlayer(LoggedInActor(), ChartTournamentId, seat), this);
    // After the report, the chart is rebuilt and scrolled to the top, whatever the outcome.
    Command1_Click();
}

void fSeatingChartMulti::SearchSeatedPlayer()
{
    if (TableCount() == 0)
        return;
    // Kept stopped while the name is typed, so no refresh fires during the input box.
    Timer2->stop();
    const QString answer =
        InputText(QStringLiteral("Find a player seated in:\n") + cMultitable->currentText() +
                      QStringLiteral("\n\n\n\nEnter the player's name or part of name to find"),
                  QStringLiteral("Player Search"))
            .trimmed();
    if (!answer.isEmpty()) {
        // One rebuild now, then none until the search ends: it steps through what it showed.
        BuildMultiChart(true);
        Timer2->stop();
        m_searching = true;
        // The match ignores case and accepts part of a name: "ann" finds "JOANNE SMITH".
        const QString wanted = answer.toUpper();
        bool found = false;
        for (int i = 1; i <= TableCount(); ++i) {
            const QList<ChartSeatRow> rows = List[i]->SeatRows();
            // j is the 1-based row number that setHighlight expects, 0 meaning no highlight.
            for (int j = 1; j <= rows.size(); ++j) {
                const ChartSeatRow &seat = rows[j - 1];
                if (!seat.playerName.toUpper().contains(wanted))
                    continue;
                found = true;
                const MsgResult more = UnicodeMsgBox(
                    seat.playerName + QStringLiteral("\nTABLE: ") + Label[i]->text().trimmed() +
                        QStringLiteral(" - SEAT: ") + seatText(seat.seat) + QStringLiteral("\n\n\nContinue player search?"),
                    MsgButtons::OkCancel, MsgIcon::None, QString(), this);
                // Cancel keeps this seat highlighted and ends both loops; answering OK to every
                // match shows nothing more.
                if (more != MsgResult::Ok) {
                    clearHighlight();
                    setHighlight(i, j);
                    i = TableCount();  // stop here
                    break;
                }
            }
        }
        if (!found)
            UnicodeMsgBox(answer + QStringLiteral(" - Not Found"), MsgButtons::Ok, MsgIcon::Information, QString(), this);
        m_searching = false;
        // A rebuild that Timer1 asked for during the search runs now.
        if (m_rebuildHeld) {
            m_rebuildHeld = false;
            Timer1->start();
        }
    }
    // The auto-refresh restarts also when the name given was empty.
    startAutoRefresh();
}

void fSeatingChartMulti::openTablesScreen(HandOver::Action action, bool hideSeatingMatrix)
{
    // Nothing opens without a chosen tournament; otherwise fAddTablesMulti receives the action for
    // the chart's tournament.
    if (ChartTournamentId == 0)
        return;
    if (ScreenHost *main = HostOf(this))
        main->RunPopUp(ShowCommand(HandOver::tableAction(action, ChartTournamentId), QStringLiteral("fAddTablesMulti"),
                                   hideSeatingMatrix));
}
