/*
 * Builds the Linked Tournaments screen: a flights list, an add-flight box and the selected
 * flight's tournaments. FillFlights reloads the flights with selection signals blocked, then
 * selects the first line, whose selection-change signal fills the tournaments list through
 * FillFlightTournaments. Each button reads the selected flight's id from the line's UserRole data,
 * asks for confirmation where needed, calls the matching flight write with the logged-in actor,
 * reports its outcome and refreshes the affected list. Flight closing and deleting use the
 * deliberate confirmation.
 */
#include "tournaments/fFlights.h"

#include "formkit/dialogs.h"
#include "formkit/formkit.h"
#include "formkit/lists.h"
#include "formkit/outcomemessages.h"
#include "tournaments/fSelectTournament.h"
#include "values/mMain.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace mMain;

namespace {

// The outer panel's size, in the same units as the rectangles below; resizeEvent uses it again to
// keep the panel centred.
constexpr int PanelWidth = 11040;
constexpr int PanelHeight = 6240;

QListWidgetItem *newLine(QListWidget *list, const QString &text, qint64 id)
{
    auto *item = new QListWidgetItem(text, list);
    // The flight or tournament id is kept in UserRole, where SelectedItemData and SelectByItemData
    // read it.
    item->setData(Qt::UserRole, id);
    return item;
}

bool confirmed(const QString &question, QWidget *owner)
{
    // Only Ok answers true; Cancel or closing the box answers false.
    return UnicodeMsgBox(question, MsgButtons::OkCancel, MsgIcon::Question, QString(), owner) == MsgResult::Ok;
}

}  // namespace

fFlights::fFlights(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fFlights"));
    setWindowTitle(QStringLiteral("Linked Tournaments"));
    setFont(ScreenFont());
    PaintBackground(this, QColor(192, 192, 192));

    FramePlus1 = NewPanel(this, "FramePlus1", QStringLiteral("Linked Tournaments - Flights"),
                          {0, 0, PanelWidth, PanelHeight});
    QGroupBox *flights = NewPanel(FramePlus1, "FramePlus2", QStringLiteral("Flights"), {240, 360, 4200, 4020});
    lstFlights = new QListWidget(flights);
    PlaceControl(lstFlights, "lstFlights", {120, 300, 3960, 3060});
    cmdCloseFlight = NewButton(flights, "cmdCloseFlight", QStringLiteral("&Close Flight"), {120, 3480, 1860, 375});
    cmdDeleteFlight = NewButton(flights, "cmdDeleteFlight", QStringLiteral("&Delete Flight"), {2220, 3480, 1860, 375});

    QGroupBox *adding = NewPanel(FramePlus1, "FramePlus3", QStringLiteral("Add a New Flight"), {240, 4500, 4200, 1500});
    NewLabel(adding, "", QStringLiteral("Name:"), {120, 390, 720, 255});
    txtLinked = NewBox(adding, "txtLinked", {840, 360, 3240, 315}, 50);
    cmdAddLinked = NewButton(adding, "cmdAddLinked", QStringLiteral("&Add"), {2580, 900, 1500, 375});

    QGroupBox *tournaments =
        NewPanel(FramePlus1, "FramePlus4", QStringLiteral("Multi-table Tournaments"), {4680, 360, 6120, 5640});
    lblLinked = NewLabel(tournaments, "lblLinked", QString(), {120, 300, 5880, 255});
    lstTournaments = new QListWidget(tournaments);
    PlaceControl(lstTournaments, "lstTournaments", {120, 660, 5880, 4320});
    cmdAddTourny = NewButton(tournaments, "cmdAddTourny", QStringLiteral("Add &Tournament"), {120, 5100, 1860, 375});
    cmdDeleteTourny =
        NewButton(tournaments, "cmdDeleteTourny", QStringLiteral("D&elete Tournament"), {2220, 5100, 1860, 375});
    // Only the outer panel's caption is large and bold.
    FramePlus1->setFont(ScreenFont(11.25, true));
    for (QWidget *inner : {flights, adding, tournaments})
        inner->setFont(ScreenFont());

    // The count check skips the selection change that an emptied list can raise.
    connect(lstFlights, &QListWidget::itemSelectionChanged, this, [this] {
        if (lstFlights->count() > 0)
            FillFlightTournaments();
    });
    connect(cmdAddLinked, &QPushButton::clicked, this, &fFlights::AddLinked);
    connect(cmdAddTourny, &QPushButton::clicked, this, &fFlights::AddTourny);
    connect(cmdDeleteTourny, &QPushButton::clicked, this, &fFlights::DeleteTourny);
    connect(cmdCloseFlight, &QPushButton::clicked, this, &fFlights::CloseFlight);
    connect(cmdDeleteFlight, &QPushButton::clicked, this, &fFlights::DeleteFlight);
}

void fFlights::ScreenActivated()
{
    // Tab stops must be set before lines are added, because the tournament lines are tab-separated
    // fields.
    SetListTabStops(QStringLiteral("100;70"), lstTournaments);
    MaximiseChildScreen(this);
    FillFlights();
}

void fFlights::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    CentrePanel(FramePlus1, this, PanelWidth, PanelHeight);
}

qint64 fFlights::selectedFlight() const
{
    return SelectedItemData(lstFlights);
}

void fFlights::FillFlights()
{
    lblLinked->clear();
    lstTournaments->clear();
    {
        // Without the blocker, clearing the list would raise a selection change and reload the
        // tournaments of a flight that is going away.
        const QSignalBlocker quiet(lstFlights);
        lstFlights->clear();
    }
    try {
        db::Connection &connection = db::ReadConnection();
        SuspendRedraw(lstFlights);
        for (const FlightLine &flight : OpenFlights(connection))
            newLine(lstFlights, flight.name, flight.id);
        ResumeRedraw(lstFlights);
    } catch (const db::DbError &error) {
        // Redraw is resumed on the error path too, so a failed read does not leave the list
        // frozen.
        ResumeRedraw(lstFlights);
        ShowDbError(error, this);
        return;
    }
    // Selecting the first line raises the selection change that fills the tournaments list; after
    // an error the method returns first, leaving both lists empty.
    SelectFirstItem(lstFlights);
}

void fFlights::FillFlightTournaments()
{
    // Until the chosen flight is read no heading names the one shown before.
    lblLinked->clear();
    lstTournaments->clear();
    const qint64 flightId = selectedFlight();
    // 0 means no flight line is selected, and both the heading and the list stay empty.
    if (flightId == 0)
        return;
    try {
        db::Connection &connection = db::ReadConnection();
        lblLinked->setText(FlightName(connection, flightId));
        FillTournamentList(lstTournaments, FlightTournaments(connection, flightId), [this](const OpenTournament &t) {
            return EventListLine(t.eventName, t.date, t.time, t.buyIn, this);
        });
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
    }
}

void fFlights::FillFlightsFromTournaments()
{
    lstFlights->clear();
    try {
        db::Connection &connection = db::ReadConnection();
        // These lines are added by name only and carry no id in UserRole.
        lstFlights->addItems(FlightNamesOfComingTournaments(connection));
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
    }
}

void fFlights::AddLinked()
{
    if (txtLinked->text().trimmed().isEmpty()) {
        ShowDataErrors({QStringLiteral("- No name has been entered")}, this);
        txtLinked->setFocus();
        return;
    }
    // The trimmed name is written back into the box so the user sees exactly what is confirmed and
    // stored.
    const QString name = txtLinked->text().trimmed();
    txtLinked->setText(name);
    if (!confirmed(QStringLiteral("You are about to add a linked tournament,\n") + name + QStringLiteral(", please confirm!"),
                   this))
        return;
    // FillFlights selects the first line again; the new flight is then selected by the id the
    // write returned, but only when the write succeeded.
    const FlightAdded result = AddFlight(LoggedInActor(), name);
    txtLinked->clear();
    FillFlights();
    // The message sends the user to "Add Tournament", which adds to the flight chosen: the new one.
    if (result.done())
        SelectByItemData(lstFlights, result.value);
    // The follow-up message appears only when ReportWriteOutcome answers true for the write.
    if (ReportWriteOutcome(result, this))
        UnicodeMsgBox(QStringLiteral("Linked Tournament has been created!\n\nNow use the \"Add Tournament\" button to "
                                     "add tournaments\n(flights) to the Linked Tournament."),
                      MsgButtons::Ok, MsgIcon::Information, QString(), this);
}

void fFlights::AddTourny()
{
    const qint64 flightId = selectedFlight();
    if (flightId == 0)
        return;
    // Search mode only returns the chosen id without making it the current tournament; true limits
    // the list to tournaments not yet in any flight.
    fSelectTournament picker(fSelectTournament::Mode::Search, true, this);
    ExecModal(picker);
    // An id of 0 means the picker was cancelled or nothing was chosen.
    if (picker.ID() == 0)
        return;
    ReportWriteOutcome(LinkTournamentToFlight(LoggedInActor(), flightId, picker.ID()), this);
    FillFlightTournaments();
}

void fFlights::DeleteTourny()
{
    const qint64 tournamentId = SelectedItemData(lstTournaments);
    if (tournamentId == 0)
        return;
    // The line's tab-separated fields are joined with " - " for the question, so
    // "Event\t05/03\t14:30" reads "Event - 05/03 - 14:30".
    const QString line = SelectedItem(lstTournaments)->text().replace(u'\t', QStringLiteral(" - "));
    if (!ConfirmDeliberately(QStringLiteral("Are you sure that you want to permanently delete\n\"") + line +
                                 QStringLiteral("\"\n\nfrom the Linked Tournament ") +
                                 SelectedItem(lstFlights)->text() + u'?',
                             MsgButtons::OkCancel, MsgIcon::Question, this))
        return;
    // The flight id is read again at this point; the modal question keeps the selection from
    // changing in between.
    ReportWriteOutcome(UnlinkTournamentFromFlight(LoggedInActor(), selectedFlight(), tournamentId), this);
    FillFlightTournaments();
}

void fFlights::CloseFlight()
{
    const qint64 flightId = selectedFlight();
    if (flightId == 0)
        return;
    // Closes several tournaments at once: an Enter out of habit must not.
    if (!ConfirmDeliberately(QStringLiteral("If you continue all tournaments linked to ") +
                                 SelectedItem(lstFlights)->text() + QStringLiteral("\nwill also be closed. Please confirm?"),
                             MsgButtons::OkCancel, MsgIcon::Question, this))
        return;
    // The leading :: calls the free flight function, not this member of the same name.
    ReportWriteOutcome(::CloseFlight(LoggedInActor(), flightId), this);
    // The flights list is reloaded and its first line selected, so the closed flight is no longer
    // the selection.
    FillFlights();
}

void fFlights::DeleteFlight()
{
    const qint64 flightId = selectedFlight();
    if (flightId == 0)
        return;
    if (!ConfirmDeliberately(QStringLiteral("Are you sure that you want to permanently delete ") +
                                 SelectedItem(lstFlights)->text() + u'?',
                             MsgButtons::OkCancel, MsgIcon::Question, this))
        return;
    ReportWriteOutcome(::DeleteFlight(LoggedInActor(), flightId), this);
    FillFlights();
}
