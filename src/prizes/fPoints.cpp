/*
 * Lists the points events and, for the chosen one, shows its status, points total and places grid.
 * Grid edits change Places in memory, recompute the balance, and hand each changed place to
 * m_unsavedPlaces, which writes it through savePlace. editsSaved must pass before another
 * tournament is shown or any button acts. The OK, Auto and Clear List buttons each write through
 * their own call, report the outcome and read the tournament again. ShowPointsList empties
 * Tournament and Places before reading, so a failed or missing read leaves Tournament.found false
 * and the buttons inert.
 */
#include "prizes/fPoints.h"

#include "formkit/dialogs.h"
#include "formkit/lists.h"
#include "formkit/outcomemessages.h"
#include "formkit/twips.h"
#include "prizes/celleditor.h"
#include "prizes/gamelist.h"
#include "prizes/pointstemplate.h"
#include "values/mMain.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

using namespace mMain;

namespace {

constexpr int FrameWidth = 10500;
constexpr int FrameHeight = 6600;

// Whole points with thousands separators and no decimals.
QString pointsText(qint64 points)
{
    return Currency::fromWhole(points).format(QStringLiteral("###,##0"));
}

// A template value in whole points.
qint64 wholePoints(Currency points)
{
    // Half-even rounding: 2.5 becomes 2 and 3.5 becomes 4.
    return points.toWholeRounded(Rounding::HalfEven);
}

}  // namespace

fPoints::fPoints()
{
    setObjectName(QStringLiteral("fPoints"));
    setWindowTitle(QStringLiteral("Points"));
    setFont(ScreenFont());
    FramePlus4 = NewPanel(this, "FramePlus4", QStringLiteral("Points"), {0, 0, FrameWidth, FrameHeight});
    FramePlus4->setFont(ScreenFont(11.25, true));

    lstMultitable = new QListWidget(FramePlus4);
    // Positions are in twips inside the frame.
    PlaceControl(lstMultitable, "lstMultitable", {120, 300, 5160, 6120});
    lstMultitable->setFont(ScreenFont());
    SetListTabStops(QStringLiteral("100;70"), lstMultitable);
    // While typed points wait for the lock the list keeps their tournament highlighted.
    OnItemChosen(
        lstMultitable, this, [this](qint64 id) { showTournament(id); }, [this] { showTournament(0); });

    QGroupBox *status = NewPanel(FramePlus4, "FramePlus2", QStringLiteral("Status"), {5400, 240, 4980, 1500});
    status->setFont(ScreenFont());
    Label19 = NewLabel(status, "Label19", QString(), {120, 240, 4700, 255});
    Label19->setFont(ScreenFont(9, true));
    // Each status line sits 225 twips below the one before; its value label shows "*" until a
    // tournament is read.
    const auto statusLine = [status](const char *name, const char *captionName, const char *caption, int row) {
        const int top = 540 + row * 225;
        NewLabel(status, captionName, QString::fromLatin1(caption), {120, top, 2400, 255});
        return NewLabel(status, name, QStringLiteral("*"), {2600, top, 2100, 255});
    };
    Label13 = statusLine("Label13", "Label4", "No of Multi-tables:", 0);
    Label14 = statusLine("Label14", "Label12", "No of Seats per Table:", 1);
    Label15 = statusLine("Label15", "Label18", "No of Entries:", 2);
    Label8 = statusLine("Label8", "Label17", "Seats Available:", 3);

    QGroupBox *totals = NewPanel(FramePlus4, "FramePlus3", QStringLiteral("Points"), {5400, 1800, 4980, 900});
    totals->setFont(ScreenFont());
    NewLabel(totals, "Label1", QStringLiteral("Balance:"), {120, 270, 1000, 255});
    Label11 = NewLabel(totals, "Label11", QStringLiteral("0"), {1140, 270, 1400, 255});
    Label11->setFont(ScreenFont(9, true));
    NewLabel(totals, "Label5", QStringLiteral("Total:"), {120, 540, 1000, 255});
    Label2 = NewLabel(totals, "Label2", QStringLiteral("0"), {1140, 540, 1400, 255});

    QGroupBox *prizes = NewPanel(FramePlus4, "FramePlus1", QStringLiteral("Prizes"), {5400, 2760, 4980, 3720});
    prizes->setFont(ScreenFont());
    Grid = new QTableWidget(prizes);
    PlaceControl(Grid, "Grid", {120, 240, 2400, 3360});
    PrepareEditedGrid(Grid);
    // lastColumn 1 limits the cursor to the Place and Points columns. A row beyond Places, or an
    // awarded place, can neither be opened nor emptied.
    auto *editor = new GridCellEditor(Grid, 1, [this](int row, int) {
        return row < Places.size() && !Places.at(row).isAwarded();
    });
    editor->takeNumbersOnly();
    Text1 = editor->box();
    connect(editor, &GridCellEditor::edited, this, &fPoints::applyEdit);
    // Delete goes through the same path as typing an empty text.
    connect(editor, &GridCellEditor::emptied, this, [this](int row, int column) { applyEdit(row, column, QString()); });

    NewLabel(prizes, "Label3", QStringLiteral("No of Places:"), {2760, 240, 1400, 255});
    Text2 = NewBox(prizes, "Text2", {2760, 510, 600, 300}, 3);
    Text2->setAlignment(Qt::AlignRight);
    Text2->setText(QStringLiteral("0"));
    Command1 = NewButton(prizes, "Command1", QStringLiteral("&OK"), {2760, 900, 1380, 375});
    Command3 = NewButton(prizes, "Command3", QStringLiteral("&Auto"), {2760, 1350, 1380, 375});
    Command2 = NewButton(prizes, "Command2", QStringLiteral("&Clear List"), {2760, 1800, 1380, 375});
    connect(Command1, &QPushButton::clicked, this, &fPoints::AddPointsPlaces);
    connect(Command3, &QPushButton::clicked, this, &fPoints::ApplyPointsTemplate);
    connect(Command2, &QPushButton::clicked, this, &fPoints::ClearPointsList);
    // With Places still empty this only sets up the two headed columns and a balance of zero.
    showGrid();
}

void fPoints::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    CentrePanel(FramePlus4, this, FrameWidth, FrameHeight);
}

void fPoints::ScreenActivated()
{
    MaximiseChildScreen(this);
    show();
    // Pending edits that cannot be saved leave the screen showing what it had.
    if (!editsSaved()) {
        HandOverSelection.clear();  // declined: no screen opened later may act on it
        return;
    }
    // Moves to a tournament handed over by another screen, or keeps the current one.
    TournamentId = HandedOverTournament(TournamentId);
    FillList();
    ShowPointsList();
}

void fPoints::FillList()
{
    try {
        db::Connection &c = db::ReadConnection();
        FillGameList(lstMultitable, c, TournamentGamesStatement(true), QStringLiteral("event_name"),
                     QStringLiteral("buy_in"));
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
    }
    const qint64 shown = ChooseTournament(lstMultitable, TournamentId, this);
    // With no points event listed there is none to act on.
    TournamentId = lstMultitable->count() > 0 ? shown : 0;
}

void fPoints::ShowPointsList()
{
    // The editor is hidden before Places is replaced, so no further typing reaches a row of the
    // old list.
    Text1->hide();
    // Until the chosen tournament is read, the screen holds none: the buttons must never act on
    // the tournament shown before.
    Tournament = {};
    Places.clear();
    try {
        if (TournamentId != 0) {
            db::Connection &c = db::ReadConnection();
            const PointsTournament t = LoadPointsTournament(c, TournamentId);
            // A tournament that is not found leaves Tournament empty and Places cleared.
            if (t.found) {
                Places = LoadPointsPlaces(c, TournamentId);
                Tournament = t;
            }
        }
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
    }
    showStatus();
    // The places box shows the count read, which ClearPointsList tests before it acts.
    Text2->setText(QString::number(Places.size()));
    showGrid();
}

void fPoints::showTournament(qint64 id)
{
    // When the edits cannot be saved, the selection changes nothing here.
    if (!editsSaved())
        return;
    TournamentId = id;
    ShowPointsList();
}

void fPoints::showStatus()
{
    const bool read = Tournament.found;
    // The counts show "*" while no tournament is read.
    const auto count = [read](qint64 value) { return read ? QString::number(value) : QStringLiteral("*"); };
    Label13->setText(count(Tournament.tables));
    Label14->setText(count(Tournament.seatsPerTable));
    Label15->setText(count(Tournament.entries));
    Label8->setText(count(Tournament.seatsAvailable()));
    Label19->setText(Tournament.eventName);
    Label2->setText(pointsText(Tournament.totalPoints));
}

void fPoints::showGrid()
{
    Grid->setColumnCount(2);
    Grid->setHorizontalHeaderLabels({QStringLiteral("Place"), QStringLiteral("Points")});
    Grid->setRowCount(Places.size());
    for (int row = 0; row < Places.size(); ++row) {
        const PointsPlace &p = Places.at(row);
        const qint64 values[2] = {p.place, p.points};
        for (int column = 0; column < 2; ++column) {
            // Every cell gets an item; applyEdit and the editor's open dereference it.
            auto *item = new QTableWidgetItem(QString::number(values[column]));
            item->setTextAlignment(column == 0 ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
            Grid->setItem(row, column, item);
        }
    }
    for (int column = 0; column < 2; ++column)
        Grid->setColumnWidth(column, TwipsToPixels(1000));
    showBalance();
}

void fPoints::showBalance()
{
    // PointsBalance works from the tournament total and the current in-memory places, so it
    // reflects edits not yet written.
    Balance = PointsBalance(Tournament.totalPoints, Places);
    Label11->setText(pointsText(Balance));
}

void fPoints::applyEdit(int row, int column, const QString &text)
{
    // The rows the editor refuses are refused here too, and also for the Delete path.
    if (row >= Places.size() || Places.at(row).isAwarded())
        return;
    // The text's leading number is rounded half-even to whole points, so 12.5 becomes 12.
    const qint64 value = NumberAtStartMoney(text).toWholeRounded(Rounding::HalfEven);
    PointsPlace &place = Places[row];
    if (column == 0) {
        place.place = value;
        // An emptied cell shows blank while the place keeps the parsed value. A place number
        // changes no balance, so it goes straight to the save.
        Grid->item(row, 0)->setText(text.isEmpty() ? QString() : QString::number(value));
        SaveGrid(row);
        return;
    }
    // The limit is the balance plus what this place already holds. For example, a balance of 100
    // with this place at 50 allows up to 150. A larger value puts the limit into the box, whose
    // textChanged brings it back here as an allowed value.
    const qint64 limit = Balance + place.points;
    if (value > limit) {
        Text1->setText(QString::number(limit));
        return;
    }
    place.points = value;
    Grid->item(row, 1)->setText(text.isEmpty() ? QString() : QString::number(value));
    UpdateGridAmts(row);
}

void fPoints::UpdateGridAmts(int row)
{
    showBalance();
    SaveGrid(row);
}

void fPoints::SaveGrid(int row)
{
    // The save is identified by tournament and place id; the name is the readable label for the
    // pending edit.
    const PointsPlace &place = Places.at(row);
    const QString name = QStringLiteral("%1: place %2, %3 points").arg(Tournament.eventName).arg(place.place).arg(place.points);
    m_unsavedPlaces.save({TournamentId, place.id, name, {LoggedInActor(), TournamentId, place}});
}

bool fPoints::editsSaved()
{
    return m_unsavedPlaces.readyToReload(lstMultitable, this);
}

WriteStatus fPoints::savePlace(const PointsPlaceSave &place)
{
    const auto outcome = SavePointsPlace(place);
    // A refused lock keeps the edit for its next try; anything else but a save is told, and the list read again.
    if (!outcome.done() && outcome.status != WriteStatus::NotLocked) {
        ReportWriteOutcome(outcome, this);
        ShowPointsList();
    }
    return outcome.status;
}

void fPoints::closeEvent(QCloseEvent *event)
{
    // Hands any pending place edits to m_unsavedPlaces before the window closes.
    m_unsavedPlaces.leave(this);
    QWidget::closeEvent(event);
}

void fPoints::AddPointsPlaces()
{
    // Every button needs a tournament read and no pending edits.
    if (!Tournament.found || !editsSaved())
        return;
    // A count of 0 means there is nothing to add.
    const qint64 wanted = ConfirmedPlaceCount(Text2, Places.size(), QStringLiteral("points prize list"), this);
    if (wanted == 0)
        return;
    const auto outcome = ::AddPointsPlaces(LoggedInActor(), Tournament, wanted);
    // A refused lock ends here without a report or a reread.
    if (outcome.status == WriteStatus::NotLocked)
        return;
    ReportWriteOutcome(outcome, this);
    ShowPointsList();
}

void fPoints::ClearPointsList()
{
    // An empty place count means there is nothing to clear.
    if (!Tournament.found || NumberAtStart(Text2->text()) == 0 || !editsSaved())
        return;
    // The list is never cleared while any of its places has been awarded.
    if (std::any_of(Places.cbegin(), Places.cend(), [](const PointsPlace &p) { return p.isAwarded(); })) {
        UnicodeMsgBox(PointsClearRefusedText(), MsgButtons::Ok, MsgIcon::Information, QString(), this);
        return;
    }
    if (ConfirmDeliberately(QStringLiteral("Are you sure you want to clear the list"), MsgButtons::OkCancel,
                            MsgIcon::Question, this))
        ReportWriteOutcome(::ClearPointsList(LoggedInActor(), TournamentId), this);
    // The list is read again whether or not the clear was confirmed.
    ShowPointsList();
}

void fPoints::ApplyPointsTemplate()
{
    if (!Tournament.found || !editsSaved())
        return;
    if (std::any_of(Places.cbegin(), Places.cend(), [](const PointsPlace &p) { return p.isAwarded(); })) {
        UnicodeMsgBox(PointsApplyRefusedText(), MsgButtons::Ok, MsgIcon::Information, QString(), this);
        return;
    }
    const QString structure = ChooseFromList(QStringLiteral("Select the points structure that you want to apply"),
                                             LoadPointsStructureNames(PointsTemplatePath()), QStringLiteral("Points"));
    if (structure.isEmpty())
        return;
    const qint64 players = RoundHalfEven(NumberAtStart(
        InputText(QStringLiteral("Please enter the total number\nof players in the tournament"), QStringLiteral("Points"),
                  Label15->text())));
    // A count beyond what the template's ranges hold is no answer.
    if (players == 0 || players > 32767 || players < -32768)
        return;
    // After the range test the player count fits in an int.
    const PointsStructure list = LoadPointsStructure(PointsTemplatePath(), static_cast<int>(players), structure);
    // A file that is there but not in the format says so, and only so.
    if (list.malformed || list.places.isEmpty()) {
        UnicodeMsgBox(list.malformed ? QStringLiteral("The prize pool template file is not the correct format")
                                     : QStringLiteral("Cannot apply the auto prize pool!\n\nThe prize pool file does not exist\n"
                                                      "or the no of players is not found."),
                      MsgButtons::Ok, MsgIcon::Information, QString(), this);
        return;
    }
    // Each template value is rounded before it is summed, so listTotal is the total that is
    // written. For example, 10.5 and 20.5 become 10 and 20, a total of 30.
    QList<qint64> points;
    qint64 listTotal = 0;
    for (Currency p : list.places) {
        points << wholePoints(p);
        listTotal += points.last();
    }
    // The tournament total is adjusted only when the new list was written.
    if (ReportWriteOutcome(ApplyPointsList(LoggedInActor(), Tournament, points), this))
        adjustTotal(listTotal);
    ShowPointsList();
}

void fPoints::adjustTotal(qint64 listTotal)
{
    // A list total above the tournament total raises it without asking. A smaller total asks
    // first, after the list is read again so the applied places show behind the question. Equal
    // totals need no change.
    if (listTotal == Tournament.totalPoints)
        return;
    if (listTotal < Tournament.totalPoints) {
        ShowPointsList();
        if (!ConfirmDeliberately(QStringLiteral("The tournament points total is greater\nthan the total of points in "
                                                "the list. Ie.\n\nDo you want to adjust the tournament total?"),
                                 MsgButtons::YesNo, MsgIcon::Question, this))
            return;
    }
    ReportWriteOutcome(SetTournamentPointsTotal(LoggedInActor(), TournamentId, listTotal), this);
}
