/*
 * Shows the multi-table tournaments in two views that take turns over the same area: a list with a
 * status panel and commands, and a seating matrix showing every table's seats.
 * SelectedTournamentId follows the list's choice. ShowTournamentStatus reads that tournament into
 * m_shown and m_shownId, and each command acts on m_shownId only while m_shown.found. The matrix
 * is rebuilt from the database, and Timer2 rebuilds it again while it is visible and the screen is
 * active. On activation, a TableAction in HandOverSelection selects its tournament and runs one
 * action on it.
 */
#include "seating/fAddTablesMulti.h"

#include "database/wallclock.h"
#include "formkit/dialogs.h"
#include "formkit/formkit.h"
#include "formkit/lists.h"
#include "formkit/outcomemessages.h"
#include "formkit/twips.h"
#include "screens/activescreen.h"
#include "seating/seatingmatrix.h"
#include "seating/tournamentstatus.h"
#include "tournaments/opentournaments.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

#include <optional>

using namespace mMain;

namespace {

// Both views share this outer size, in twips.
constexpr int TablesFrameWidth = 13215;
constexpr int TablesFrameHeight = 6855;
constexpr int MatrixGridTop = 1200;
constexpr int NameColumnWidth = 1000;
constexpr int SeatColumnWidth = 500;
// Width, in twips, of the thin last column and last row that close the grid; clicks on them are
// ignored.
constexpr int ClosingLineTwips = 10;
// With more grid rows than this, layOut stretches the matrix panel to the window's height instead
// of keeping its fixed size.
constexpr int RowsThatFit = 21;

const QColor LightGrey(224, 224, 224);
const QColor LineGrey(192, 192, 192);
const QColor DarkRed(192, 0, 0);

// Colours for both the grid cells and the legend boxes; Reserved breaks out to the shared dark red
// return.
QColor stateColour(SeatState state)
{
    switch (state) {
    case SeatState::Occupied: return {255, 255, 128};
    case SeatState::Vacant: return {0, 192, 0};
    case SeatState::Reserved: break;
    }
    return {192, 0, 0};
}

QString moneyText(Currency amount)
{
    return CurrencySymbol + amount.format(QStringLiteral("###,##0"));
}

QString countText(int count)
{
    // Counts go through the currency formatter with "##,##0" to get a thousands separator: 1234
    // shows as 1,234.
    return Currency::fromWhole(count).format(QStringLiteral("##,##0"));
}

// Whether the pending hand-over is one this screen takes: a command on a tournament's tables. Any
// other kind is left for the screen it was meant for.
bool tableActionHandedOver()
{
    return HandOverSelection.is(HandOver::Kind::TableAction);
}

QTableWidgetItem *cell(QTableWidget *grid, int row, int column)
{
    // A cell is created on first use, enabled but neither selectable nor editable, and centred.
    // Because clear() deletes the items, cells are made afresh after every clear.
    QTableWidgetItem *item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled);
        item->setTextAlignment(Qt::AlignCenter);
        grid->setItem(row, column, item);
    }
    return item;
}

}  // namespace

fAddTablesMulti::fAddTablesMulti(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fAddTablesMulti"));
    setWindowTitle(QStringLiteral("Multi / Seats && Tables"));  // a title bar reads "&" as a mnemonic
    setFont(ScreenFont(9));
    PaintBackground(this, QColor(192, 192, 192));
    buildTablesView();
    buildSeatingMatrix();
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(RefreshInterval);
    connect(Timer2, &QTimer::timeout, this, &fAddTablesMulti::timerTick);
    // Read at construction, while the hand-over that opened the screen is still pending;
    // CancelSeatingMatrix uses it to close the whole window.
    OpenedForMatrix = tableActionHandedOver() && HandOverSelection.action == HandOver::Action::Rearrange;
    // The screen starts in the list view.
    fraSeatingMatrix->hide();
}

void fAddTablesMulti::buildTablesView()
{
    FramePlus3 = NewPanel(this, "FramePlus3", QStringLiteral("Multi-table - Tables and seats"),
                          {0, 0, TablesFrameWidth, TablesFrameHeight});
    FramePlus3->setFont(ScreenFont(11.25, true));
    PaintBackground(FramePlus3, LightGrey);
    lstMultitable = new QListWidget(FramePlus3);
    PlaceControl(lstMultitable, "lstMultitable", {120, 360, 5415, 5415});
    lstMultitable->setFont(ScreenFont(9));
    SetListTabStops(QStringLiteral("100;70"), lstMultitable);
    OnItemChosen(
        lstMultitable, this,
        [this](qint64 id) {
            // The chosen entry becomes the tournament that later reloads keep selected.
            SelectedTournamentId = id;
            ShowTournamentStatus();
        },
        [this] {
            // An id of 0 means no tournament is chosen.
            SelectedTournamentId = 0;
            forgetTournament();
        });
    buildStatusPanel();

    fMulti = NewPanel(FramePlus3, "fMulti", QStringLiteral("Add New Tables"), {120, 5880, 12975, 855});
    fMulti->setFont(ScreenFont(9));
    NewLabel(fMulti, {}, QStringLiteral("Name / Number:"), {240, 390, 1440, 285});
    Text4 = NewBox(fMulti, "Text4", {1740, 360, 5400, 315});
    Command1 = NewButton(fMulti, "Command1", QStringLiteral("Add &Table(s)"), {7260, 330, 1800, 375});
    NewLabel(fMulti, {}, QStringLiteral("(separate table names with a comma)"), {9180, 390, 3700, 285});
    connect(Command1, &QPushButton::clicked, this, &fAddTablesMulti::AddTablesFromList);
}

void fAddTablesMulti::buildStatusPanel()
{
    FramePlus1 = NewPanel(FramePlus3, "FramePlus1", QStringLiteral("Status"), {5655, 360, 7440, 5415});
    FramePlus1->setFont(ScreenFont(9));
    Label17 = NewLabel(FramePlus1, "Label17", QString(), {240, 300, 4680, 300});
    Label17->setFont(ScreenFont(9, true));
    // Shown only while a closed tournament is shown; showStatus toggles it.
    Label26 = NewLabel(FramePlus1, "Label26", QStringLiteral("Closed"), {6000, 300, 1200, 300});
    PaintText(Label26, QColor(255, 0, 0));
    Label26->hide();
    const auto caption = [this](QAnyStringView name, const QString &text, int top) {
        return NewLabel(FramePlus1, name, text, {240, top, 2400, 285});
    };
    const auto value = [this](QAnyStringView name, int top) {
        QLabel *label = NewLabel(FramePlus1, name, QStringLiteral("*"), {2640, top, 1200, 285});
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    const auto line = [this](int top) { NewColourPanel(FramePlus1, {}, LineGrey, {240, top, 4680, 15}); };
    caption({}, QStringLiteral("No of Multi-tables:"), 720);
    Label13 = value("Label13", 720);
    caption({}, QStringLiteral("No of Seats per Table:"), 1080);
    Label14 = value("Label14", 1080);
    line(1440);
    caption({}, QStringLiteral("No of Entries:"), 1560);
    Label8 = value("Label8", 1560);
    caption({}, QStringLiteral("Seats Available:"), 1920);
    Label9 = value("Label9", 1920);
    // Sits beside "Seats Available" and shows the reserved count, or nothing when no seat is
    // reserved.
    Label25 = NewLabel(FramePlus1, "Label25", QString(), {3960, 1920, 1000, 285});
    PaintText(Label25, DarkRed);
    line(2280);
    Label2 = caption("Label2", QStringLiteral("Rebuy:"), 2400);
    Label1 = value("Label1", 2400);
    Label16 = caption("Label16", QStringLiteral("Addon:"), 2760);
    Label3 = value("Label3", 2760);
    line(3120);
    caption({}, QStringLiteral("Total Collected:"), 3240);
    Label10 = value("Label10", 3240);

    const auto button = [this](QAnyStringView name, const QString &caption, int top) {
        return NewButton(FramePlus1, name, caption, {4920, top, 2400, 375});
    };
    Command2 = button("Command2", QStringLiteral("Add &Seat - To each table"), 720);
    Command4 = button("Command4", QStringLiteral("&Refresh Status"), 1200);
    Command3 = button("Command3", QStringLiteral("&Close Tournament"), 1680);
    Command5 = button("Command5", QStringLiteral("&Delete Table"), 2160);
    Command6 = button("Command6", QStringLiteral("&Seating Matrix"), 2640);
    connect(Command2, &QPushButton::clicked, this, &fAddTablesMulti::AddSeatToEachTable);
    connect(Command4, &QPushButton::clicked, this, &fAddTablesMulti::ShowTournamentStatus);
    connect(Command3, &QPushButton::clicked, this, &fAddTablesMulti::CloseTournament);
    // Called with no name offered; dispatchHandOver offers the handed-over one.
    connect(Command5, &QPushButton::clicked, this, [this] { DeleteTournamentTable(); });
    connect(Command6, &QPushButton::clicked, this, &fAddTablesMulti::ShowSeatingMatrix);
}

void fAddTablesMulti::buildSeatingMatrix()
{
    fraSeatingMatrix = NewPanel(this, "fraSeatingMatrix", QStringLiteral("Seating Matrix"),
                                {0, 0, TablesFrameWidth, TablesFrameHeight});
    fraSeatingMatrix->setFont(ScreenFont(9, true));
    PaintBackground(fraSeatingMatrix, LightGrey);
    Label18 = NewLabel(fraSeatingMatrix, "Label18", QString(), {240, 480, 12700, 300});
    flxSeatGrid = new QTableWidget(fraSeatingMatrix);
    // This height is only the starting one; layOut sets it again from the panel's height.
    PlaceControl(flxSeatGrid, "flxSeatGrid", {240, MatrixGridTop, 7455, TablesFrameHeight - 1680});
    flxSeatGrid->setFont(ScreenFont(9));
    flxSeatGrid->horizontalHeader()->hide();
    flxSeatGrid->verticalHeader()->hide();
    flxSeatGrid->setSelectionMode(QAbstractItemView::NoSelection);
    flxSeatGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flxSeatGrid->setFocusPolicy(Qt::NoFocus);
    connect(flxSeatGrid, &QTableWidget::cellClicked, this, &fAddTablesMulti::ToggleSeatReservation);

    FramePlus2 = NewColourPanel(fraSeatingMatrix, "FramePlus2", Qt::white, {7920, MatrixGridTop, 2400, 2880});
    const auto legend = [this](QAnyStringView name, const QString &caption, SeatState state, int top) {
        NewLabel(FramePlus2, {}, caption, {240, top, 1920, 285})->setAlignment(Qt::AlignCenter);
        QLabel *box = NewLabel(FramePlus2, name, QStringLiteral("0"), {480, top + 285, 1440, 480});
        box->setFont(ScreenFont(11.25, true));
        box->setAlignment(Qt::AlignCenter);
        box->setFrameShape(QFrame::Box);
        PaintBackground(box, stateColour(state));
        PaintText(box, Qt::black);
        return box;
    };
    Label20 = legend("Label20", QStringLiteral("Vacant"), SeatState::Vacant, 120);
    Label22 = legend("Label22", QStringLiteral("Reserved"), SeatState::Reserved, 1020);
    Label24 = legend("Label24", QStringLiteral("Occupied"), SeatState::Occupied, 1920);
    const auto button = [this](QAnyStringView name, const QString &caption, int top) {
        QPushButton *b = NewButton(fraSeatingMatrix, name, caption, {7920, top, 2400, 375});
        b->setFont(ScreenFont(9));
        return b;
    };
    Command8 = button("Command8", QStringLiteral("Refresh &Matrix"), 4200);
    Command7 = button("Command7", QStringLiteral("&Add Seat - To each table"), 4680);
    cmdCancelSeatingMatrix = button("cmdCancelSeatingMatrix", QStringLiteral("&Cancel"), 5160);
    connect(Command8, &QPushButton::clicked, this, [this] { RefreshSeatingMatrix(false); });
    // The matrix's own add-seat button asks, adds the seat, then rebuilds the grid keeping its
    // scroll position.
    connect(Command7, &QPushButton::clicked, this, [this] {
        if (!confirmAddSeat())
            return;
        addSeatToEachTable();
        RefreshSeatingMatrix(false);
    });
    connect(cmdCancelSeatingMatrix, &QPushButton::clicked, this, &fAddTablesMulti::CancelSeatingMatrix);
}

void fAddTablesMulti::ScreenActivated()
{
    // The child window is maximised on every activation.
    if (auto *window = qobject_cast<QMdiSubWindow *>(parentWidget()))
        window->showMaximized();
    // Stopping Timer2 is handed to WhenChildScreenLeft on every activation.
    WhenChildScreenLeft(this, [this] { Timer2->stop(); });
    // A hand-over's id takes precedence over the remembered choice; with neither, the current
    // tournament is used.
    const bool handedOver = tableActionHandedOver();
    if (handedOver)
        SelectedTournamentId = HandOverSelection.id;
    else if (SelectedTournamentId == 0)
        SelectedTournamentId = CurrentTournamentId;
    // After a failed read the list view comes back with the status cleared, whichever view was up.
    if (!readTournaments()) {
        // A handed-over command meets no tournament it could act on: the failure is all it says.
        if (handedOver)
            HandOverSelection.clear();
        showTablesView();
        return;
    }
    // Without a hand-over, a matrix that was showing is rebuilt keeping its scroll position.
    if (handedOver) {
        dispatchHandOver();
    } else if (fraSeatingMatrix->isVisible()) {
        RefreshSeatingMatrix(false);
    }
}

bool fAddTablesMulti::readTournaments()
{
    // Both steps must succeed; either failure clears the status, so no command targets a stale
    // tournament.
    if (FillList() && ShowTournamentStatus())
        return true;
    forgetTournament();
    return false;
}

void fAddTablesMulti::dispatchHandOver()
{
    // A local copy is taken; the steps below work from it.
    const HandOver handOver = HandOverSelection.take();
    // A tournament that even FillList's second, wider read did not list ends here, with a message
    // in the list view.
    if (!selectTournament(handOver.id)) {
        showTablesView();
        UnicodeMsgBox(QStringLiteral("Cannot edit the selected tournament."), MsgButtons::Ok, MsgIcon::Information,
                      QString(), this);
        return;
    }
    using Action = HandOver::Action;
    // Rearrange opens the matrix; every other action runs from the list view.
    if (handOver.action == Action::Rearrange) {
        ShowSeatingMatrix();
        return;
    }
    showTablesView();
    switch (handOver.action) {
    case Action::AddSeat: AddSeatToEachTable(); break;
    case Action::CloseOrOpen: CloseTournament(); break;
    // Delete offers the handed-over table name as the input box's starting text.
    case Action::Delete: DeleteTournamentTable(handOver.name); break;
    default: break;
    }
}

void fAddTablesMulti::showTablesView()
{
    Timer2->stop();
    fraSeatingMatrix->hide();
    FramePlus3->show();
}

bool fAddTablesMulti::FillList()
{
    // A read error is held until the redraw and cursor are restored, and only then shown.
    std::optional<db::DbError> failure;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SuspendRedraw(lstMultitable);
    {
        const QSignalBlocker quiet(lstMultitable);
        lstMultitable->clear();
        try {
            db::Connection &c = db::ReadConnection();
            const auto line = [this](const OpenTournament &t) {
                return EventListLine(t.eventName, t.date, t.time, t.buyIn, lstMultitable);
            };
            FillTournamentList(lstMultitable, ReadOpenTournaments(c, {}), line);
            // A handed-over tournament that the list leaves out as past, but that is open and
            // dated yesterday or later, is still reached.
            const qint64 handedOver = HandOverSelection.id;
            // Only a TableAction whose id the first read left out triggers the second read,
            // filtered to that one tournament.
            if (tableActionHandedOver() && !SelectByItemData(lstMultitable, handedOver)) {
                OpenTournamentFilter late;
                late.past = OpenTournamentFilter::Past::BeforeYesterday;
                late.tournamentId = handedOver;
                FillTournamentList(lstMultitable, ReadOpenTournaments(c, late), line);
            }
        } catch (const db::DbError &error) {
            failure = error;
        }
    }
    // The tournament chosen stays chosen; when it is no longer listed, the first one is.
    if (!selectTournament(SelectedTournamentId) && lstMultitable->count() > 0)
        selectTournament(lstMultitable->item(0)->data(Qt::UserRole).toLongLong());
    ResumeRedraw(lstMultitable);
    QApplication::restoreOverrideCursor();
    if (failure)
        ShowDbError(*failure, this);  // no wait cursor over the box
    return !failure;
}

bool fAddTablesMulti::selectTournament(qint64 id)
{
    // A linear search over the UserRole ids. The row is set with signals blocked so no item-chosen
    // handler runs, and the id is recorded only when it is found.
    for (int row = 0; row < lstMultitable->count(); ++row) {
        if (lstMultitable->item(row)->data(Qt::UserRole).toLongLong() == id) {
            const QSignalBlocker quiet(lstMultitable);
            lstMultitable->setCurrentRow(row);
            SelectedTournamentId = id;
            return true;
        }
    }
    return false;
}

bool fAddTablesMulti::ShowTournamentStatus()
{
    // With no tournament chosen there is nothing to read; the status is left as it was and this
    // counts as success.
    if (SelectedTournamentId == 0)
        return true;
    forgetTournament();
    TournamentStatus status;
    try {
        db::Connection &c = db::ReadConnection();
        status = ReadTournamentStatus(c, SelectedTournamentId);
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
        return false;
    }
    // A tournament that is not found leaves m_shown cleared and the figures at "*", still
    // answering true.
    if (status.found) {
        m_shownId = SelectedTournamentId;
        m_shown = status;
    }
    showStatus();
    return true;
}

void fAddTablesMulti::forgetTournament()
{
    m_shownId = 0;
    m_shown = {};
    showStatus();
}

QString fAddTablesMulti::shownTitle() const
{
    // Empty until a tournament is read, so both headings go blank.
    if (!m_shown.found)
        return {};
    return m_shown.eventName + (m_shown.closed ? QStringLiteral(" (Closed)") : QString());
}

void fAddTablesMulti::showStatus()
{
    const TournamentStatus &status = m_shown;
    const bool read = status.found;
    // Before a read every figure shows "*"; after one it shows the number.
    const auto figure = [read](int count) { return read ? QString::number(count) : QStringLiteral("*"); };
    Label17->setText(shownTitle());
    Label18->setText(shownTitle());
    Label13->setText(figure(status.tables));
    Label14->setText(figure(status.seatsPerTable));
    Label8->setText(figure(status.entries));
    Label9->setText(figure(status.seatsAvailable()));
    Label10->setText(read ? moneyText(status.totalCollected) : QStringLiteral("*"));
    const bool open = read && !status.closed;
    // Seat adding needs an open tournament whose seat count is below MaxSeatsPerTable; at the
    // limit both add-seat buttons are off.
    for (QPushButton *button : {Command2, Command7})
        button->setEnabled(open && status.seatsPerTable < MaxSeatsPerTable);
    for (QPushButton *button : {Command3, Command1, Command5})
        button->setEnabled(open);
    // The matrix opens for closed tournaments too; ToggleSeatReservation refuses changes there.
    Command6->setEnabled(read);
    Label26->setVisible(read && status.closed);
    // The rebuy and addon captions carry a count only when it is nonzero; with none, the value
    // shows 0, or "*" before a read.
    Label2->setText(status.rebuys ? QStringLiteral("Rebuy: ") + QString::number(status.rebuys) : QStringLiteral("Rebuy:"));
    Label1->setText(status.rebuys ? moneyText(status.rebuyMoney) : figure(0));
    Label16->setText(status.addons ? QStringLiteral("Addon: ") + QString::number(status.addons) : QStringLiteral("Addon:"));
    Label3->setText(status.addons ? moneyText(status.addonMoney) : figure(0));
    Label25->setText(status.reserved ? QString::number(status.reserved) + QStringLiteral(" reserved") : QString());
}

template <typename Value>
bool fAddTablesMulti::reportOutcome(const WriteOutcome<Value, TablesRefusal> &outcome)
{
    // Refusals go through showRefusal; every other outcome is left to ReportWriteOutcome.
    return ReportWriteOutcome(outcome, this, {},
                              [this](const Refusal<TablesRefusal> &refusal) { showRefusal(refusal); });
}

void fAddTablesMulti::showRefusal(const Refusal<TablesRefusal> &refusal)
{
    const QString message = refusalText(refusal);
    // Refusals with no text (name used, seat limit, occupied seat) show no message box.
    if (!message.isEmpty())
        UnicodeMsgBox(message, MsgButtons::Ok, MsgIcon::Information, QString(), this);
}

QString fAddTablesMulti::refusalText(const Refusal<TablesRefusal> &refusal)
{
    switch (refusal.reason) {
    case TablesRefusal::NotAllowed:
        // NotAllowed carries its own text, one reason per line.
        return refusal.lines.join(u'\n');
    case TablesRefusal::Gone:
    case TablesRefusal::Closed:
        return QStringLiteral("Cannot edit the selected tournament.");
    case TablesRefusal::PlayersSeated:
        return QStringLiteral(
            "A table cannot be deleted if players are seated,\nmove them to other tables and try again");
    case TablesRefusal::NameUsed:   // collected by the caller
    case TablesRefusal::SeatLimit:  // more than 12 seats is refused without a word
    case TablesRefusal::Occupied:   // so is a click on an occupied seat
        break;
    }
    return {};
}

void fAddTablesMulti::tellWhereTheListStopped(const TablesAdded &result)
{
    const TablesOutcome &stop = result.stop;
    QString why;
    MsgIcon icon = MsgIcon::Exclamation;
    // Done means the whole list went in and nothing is said; otherwise the reason, when there is
    // one, comes above stopLists().
    switch (stop.status) {
    case WriteStatus::Done:
        return;
    case WriteStatus::Refused:
        why = refusalText(stop.refusal);
        icon = MsgIcon::Information;
        break;
    case WriteStatus::NotLocked:
        // A lock failure with its own text keeps the exclamation icon; without text, the
        // locked-by-another-user message is shown as information.
        why = result.lockFailure;
        if (why.isEmpty()) {
            why = LockedByAnotherUser();
            icon = MsgIcon::Information;
        }
        break;
    case WriteStatus::Failed:
        why = stop.failure;
        break;
    case WriteStatus::Unknown:
        why = WriteNotConfirmed(WriteSubject::Record);
        break;
    }
    UnicodeMsgBox((why.isEmpty() ? QString() : why + QStringLiteral("\n\n")) + result.stopLists(), MsgButtons::Ok,
                  icon, QString(), this);
}

void fAddTablesMulti::AddTablesFromList()
{
    // Needs a tournament read into the status panel.
    if (lstMultitable->count() == 0 || !m_shown.found)
        return;
    // The cleaned list is written back so the user sees what will be added. The question counts
    // its comma-separated pieces, so "A,B,C" asks about 3 tables.
    const QString cleaned = CleanTableList(Text4->text());
    Text4->setText(cleaned);
    if (cleaned.trimmed().isEmpty()) {
        ShowDataErrors({QStringLiteral("- No name/number has been entered")}, this);
        Text4->setFocus();
        return;
    }
    const QStringList pieces = cleaned.split(u',');
    // The id is copied before the modal question.
    const qint64 tournamentId = m_shownId;
    if (UnicodeMsgBox(m_shown.eventName + QStringLiteral("\n\nYou are about to add ") + QString::number(pieces.size()) +
                          QStringLiteral(" table(s):\n") + cleaned + QStringLiteral("\n\nPlease confirm?"),
                      MsgButtons::OkCancel, MsgIcon::Question, QString(), this) != MsgResult::Ok)
        return;
    // The result reports where the write stopped, the names already used and the names not added.
    const TablesAdded result = AddTournamentTables(LoggedInActor(), tournamentId, pieces);
    tellWhereTheListStopped(result);
    if (!result.used.isEmpty())
        UnicodeMsgBox(QStringLiteral("Table(s): ") + result.used.join(QStringLiteral(", ")) +
                          QStringLiteral(" already being used in this tournament"),
                      MsgButtons::Ok, MsgIcon::Information, QString(), this);
    // The status is read again whatever happened, so the table count is current.
    ShowTournamentStatus();
    // What was not added stays to be added again.
    Text4->setText(result.notAdded.join(u','));
}

bool fAddTablesMulti::confirmAddSeat()
{
    // Needs a shown tournament; only OK counts as yes.
    return m_shown.found &&
           UnicodeMsgBox(m_shown.eventName +
                             QStringLiteral("\n\nYou are about to add a seat to each table,\nplease confirm?"),
                         MsgButtons::OkCancel, MsgIcon::Question, QString(), this) == MsgResult::Ok;
}

void fAddTablesMulti::addSeatToEachTable()
{
    // Adds one seat to every table of the shown tournament, then reads the status again.
    reportOutcome(AddSeatsToTables(LoggedInActor(), m_shownId, 1));
    ShowTournamentStatus();
}

void fAddTablesMulti::AddSeatToEachTable()
{
    if (lstMultitable->count() == 0 || !confirmAddSeat())
        return;
    addSeatToEachTable();
}

void fAddTablesMulti::CloseTournament()
{
    if (lstMultitable->count() == 0)
        return;
    // With entries listed but none read, the user is asked to select one.
    if (!m_shown.found) {
        UnicodeMsgBox(QStringLiteral("Select a tournament to close"), MsgButtons::Ok, MsgIcon::Information, QString(),
                      this);
        return;
    }
    const qint64 tournamentId = m_shownId;
    if (UnicodeMsgBox(shownTitle() + QStringLiteral("\n\nAre you sure that you want to close the tournament?"),
                      MsgButtons::YesNo, MsgIcon::Question, QString(), this) != MsgResult::Yes)
        return;
    // readTournaments is used instead of ShowTournamentStatus, so the list is reloaded as well.
    reportOutcome(::CloseTournament(LoggedInActor(), tournamentId, SystemStyle));
    readTournaments();
}

void fAddTablesMulti::DeleteTournamentTable(const QString &offeredName)
{
    if (lstMultitable->count() == 0 || !m_shown.found)
        return;
    const qint64 tournamentId = m_shownId;
    const QString title = shownTitle();
    // The typed name is looked up in the shown tournament before any confirmation; an empty answer
    // ends here.
    const QString name = InputText(
        title + QStringLiteral("\n\n\nEnter the table name/number that you want to delete"),
        QStringLiteral("Delete Table"), offeredName);
    if (name.isEmpty())
        return;
    std::optional<qint64> tableId;
    try {
        db::Connection &c = db::ReadConnection();
        tableId = FindTournamentTable(c, tournamentId, name);
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
        return;
    }
    if (!tableId) {
        UnicodeMsgBox(QStringLiteral("Table ") + name + QStringLiteral(" is not being used in this tournament"),
                      MsgButtons::Ok, MsgIcon::Information, QString(), this);
        return;
    }
    if (!ConfirmDeliberately(title + QStringLiteral("\n\nAre you sure that you want to permanently delete the table?"),
                             MsgButtons::YesNo, MsgIcon::Question, this))
        return;
    reportOutcome(::DeleteTournamentTable(LoggedInActor(), tournamentId, *tableId));
    ShowTournamentStatus();
    // The add field is emptied after the attempt, whatever its outcome.
    Text4->clear();
}

int fAddTablesMulti::shownSeatsPerTable() const
{
    // Clamped to 0..MaxSeats: a negative count gives no seat columns, only the name column and the
    // closing column.
    return qBound(0, m_shown.seatsPerTable, MaxSeats);
}

void fAddTablesMulti::ShowSeatingMatrix()
{
    if (!m_shown.found)
        return;
    fraSeatingMatrix->show();
    FramePlus3->hide();
    // A one-cell "Loading...." grid is painted at once with repaint, before the read, so the view
    // switch shows immediately.
    flxSeatGrid->setEnabled(false);
    flxSeatGrid->clear();
    flxSeatGrid->setRowCount(1);
    flxSeatGrid->setColumnCount(1);
    flxSeatGrid->setColumnWidth(0, TwipsToPixels(NameColumnWidth));
    cell(flxSeatGrid, 0, 0)->setText(QStringLiteral("Loading...."));
    repaint();
    RefreshSeatingMatrix(true);
    // layOut runs after the fill, because the row count decides the matrix panel's size.
    layOut();
}

void fAddTablesMulti::RefreshSeatingMatrix(bool scrollToTop)
{
    // The timer restarts after every fill, so the next tick comes a full interval after the latest
    // refresh.
    Timer2->stop();
    FillSeatingMatrix(scrollToTop);
    startTimer2();
}

void fAddTablesMulti::startTimer2()
{
    // An interval of zero or less leaves automatic refresh off.
    if (RefreshInterval > 0) {
        Timer2->setInterval(RefreshInterval);
        Timer2->start();
    }
}

void fAddTablesMulti::FillSeatingMatrix(bool scrollToTop)
{
    flxSeatGrid->setEnabled(false);
    SuspendRedraw(flxSeatGrid);
    const int seats = shownSeatsPerTable();
    // The scroll position is saved before clearing and restored afterwards, unless scrollToTop is
    // set.
    const int topRow = flxSeatGrid->verticalScrollBar()->value();
    flxSeatGrid->clear();
    flxSeatGrid->setRowCount(1);
    // The columns are the names, one per seat, and the thin closing column: 10 seats give 12
    // columns, the closing one at index 11.
    flxSeatGrid->setColumnCount(seats + 2);
    cell(flxSeatGrid, 0, 0)->setText(QStringLiteral("Table/Seat"));
    flxSeatGrid->setColumnWidth(0, TwipsToPixels(NameColumnWidth));
    for (int n = 1; n <= seats + 1; ++n) {
        if (n <= seats)
            cell(flxSeatGrid, 0, n)->setText(QString::number(n));
        cell(flxSeatGrid, 0, n)->setBackground(Qt::white);
        flxSeatGrid->setColumnWidth(n, TwipsToPixels(n <= seats ? SeatColumnWidth : ClosingLineTwips));
    }
    // Index 0 stands for the header row, so MatrixTableIds[row] is the table id of grid row row.
    MatrixTableIds = {0};
    // No count of the tournament shown before stands beside the grid.
    for (QLabel *count : {Label20, Label22, Label24})
        count->setText(QStringLiteral("*"));
    // The counts stay at "*" when no tournament is shown or the read below fails before the
    // legend.
    if (m_shown.found)
        fillMatrixRows(seats);
    if (!scrollToTop)
        flxSeatGrid->verticalScrollBar()->setValue(topRow);
    ResumeRedraw(flxSeatGrid);
    flxSeatGrid->setEnabled(true);
}

void fAddTablesMulti::fillMatrixRows(int seats)
{
    try {
        db::Connection &c = db::ReadConnection();
        const QList<MatrixLine> lines = ReadMatrixLines(c, m_shownId, seats);
        // Two extra rows for the header at 0 and the closing row: 5 tables make 7 rows, the
        // closing one at index 6.
        flxSeatGrid->setRowCount(static_cast<int>(lines.size()) + 2);
        int row = 1;
        for (const MatrixLine &line : lines) {
            QTableWidgetItem *name = cell(flxSeatGrid, row, 0);
            name->setText(line.name);
            name->setBackground(Qt::white);
            MatrixTableIds << line.tableId;
            for (int n = 1; n <= seats; ++n)
                cell(flxSeatGrid, row, n)->setBackground(stateColour(line.seats[n - 1]));
            ++row;
        }
        // After the loop row is one past the last table, which is the closing row.
        flxSeatGrid->setRowHeight(row, TwipsToPixels(ClosingLineTwips));
        const MatrixLegend legend = ReadMatrixLegend(c, m_shownId, seats);
        Label20->setText(countText(legend.vacant));
        Label22->setText(countText(legend.reserved));
        Label24->setText(countText(legend.occupied));
    } catch (const db::DbError &) {
        // The grid shows what was built so far, as a timer's fill would again in a moment.
    }
}

void fAddTablesMulti::ToggleSeatReservation(int row, int column)
{
    const int seats = shownSeatsPerTable();
    // The thin last column and last row name no seat.
    const bool closingLine = column == seats + 1 || row == flxSeatGrid->rowCount() - 1;
    const bool corner = row == 0 && column == 0;  // names no seat and no table
    // MatrixTableIds holding only its leading 0 means no table rows were built.
    if (closingLine || corner || MatrixTableIds.size() <= 1 || !m_shown.found)
        return;
    if (m_shown.closed) {
        UnicodeMsgBox(QStringLiteral("Seating matrix cannot be changed because\nthe tournament is closed!"),
                      MsgButtons::Ok, MsgIcon::Information, QString(), this);
        return;
    }
    // A fill that failed part way leaves more grid rows than ids; clicks on those rows are
    // ignored.
    if (column > seats || row >= MatrixTableIds.size())
        return;
    // The write's own wait shows the cursor, and takes it away before any question it asks.
    flxSeatGrid->setEnabled(false);
    // The click is sent as a table id and a column: the header row gives id 0, and the name column
    // gives column 0.
    const MatrixClick click{row == 0 ? 0 : MatrixTableIds[row], column};
    const TablesOutcome outcome = ::ToggleSeatReservation(LoggedInActor(), m_shownId, seats, click);
    if (outcome.refusedFor(TablesRefusal::Occupied)) {
        flxSeatGrid->setEnabled(true);
        return;  // nothing written, nothing to rebuild
    }
    reportOutcome(outcome);
    // Any other outcome is reported and the grid rebuilt in place, which also enables it again.
    FillSeatingMatrix(false);
}

void fAddTablesMulti::CancelSeatingMatrix()
{
    // A screen opened directly for the matrix closes entirely; otherwise the status is read again
    // and the list view returns.
    if (OpenedForMatrix) {
        if (auto *window = qobject_cast<QMdiSubWindow *>(parentWidget()))
            window->close();
        else
            close();
        return;
    }
    ShowTournamentStatus();
    showTablesView();
}

void fAddTablesMulti::timerTick()
{
    // Ticks do nothing while another child is active or the list view is showing.
    if (IsActiveChildScreen(this) && fraSeatingMatrix->isVisible())
        RefreshSeatingMatrix(false);
}

void fAddTablesMulti::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void fAddTablesMulti::layOut()
{
    // Both panels are centred in the window, with sizes converted to twips first.
    const int width = static_cast<int>(PixelsToTwips(this->width()));
    const int height = static_cast<int>(PixelsToTwips(this->height()));
    const int left = (width - TablesFrameWidth) / 2;
    const int top = (height - TablesFrameHeight) / 2;
    FramePlus3->setGeometry(TwipsRect(left, top, TablesFrameWidth, TablesFrameHeight));
    // A tall grid makes the matrix panel start 120 twips down and be 250 twips shorter than the
    // window.
    if (flxSeatGrid->rowCount() > RowsThatFit)
        fraSeatingMatrix->setGeometry(TwipsRect(left, 120, TablesFrameWidth, height - 250));
    else
        fraSeatingMatrix->setGeometry(TwipsRect(left, top, TablesFrameWidth, TablesFrameHeight));
    // The grid takes the matrix panel's height less 1680 twips, so it follows either panel size.
    flxSeatGrid->setGeometry(
        TwipsRect(240, MatrixGridTop, 7455, PixelsToTwips(fraSeatingMatrix->height()) - 1680));
}
