/*
 * Builds and runs the points-series screen: a list of series beside a name box with New Series,
 * Save and Delete buttons. FillPointsSeriesList reads the series from the database into the list,
 * each item keeping its series id under Qt::UserRole. Choosing an item copies that id into
 * SelectedId and its text into the name box, while losing the choice falls back to startNewSeries.
 * Save and Delete report their write outcome and then always refill the list, which first puts
 * SelectedId back to 0, the state that marks the name box as a new series.
 */
#include "prizes/fPointsType.h"

#include "database/database.h"
#include "formkit/dialogs.h"
#include "formkit/formkit.h"
#include "formkit/lists.h"
#include "formkit/outcomemessages.h"
#include "prizes/pointsseries.h"
#include "values/mMain.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// The panel's size in the units NewPanel and CentrePanel take; resizeEvent re-centres the panel
// with these same two values.
constexpr int FrameWidth = 7200;
constexpr int FrameHeight = 4200;

}  // namespace

fPointsType::fPointsType()
{
    setObjectName(QStringLiteral("fPointsType"));
    setWindowTitle(QStringLiteral("Points Series"));
    setFont(ScreenFont());
    FramePlus3 = NewPanel(this, "FramePlus3", QStringLiteral("Points Series"), {0, 0, FrameWidth, FrameHeight});
    FramePlus3->setFont(ScreenFont(11.25, true));
    List1 = new QListWidget(FramePlus3);
    PlaceControl(List1, "List1", {120, 360, 3000, 3700});
    List1->setFont(ScreenFont());
    // The name box holds the series highlighted; with none it holds a new one.
    OnItemChosen(
        List1, this,
        [this](qint64 id) {
            SelectedId = id;
            Text1->setText(SelectedItem(List1)->text());
        },
        [this] { startNewSeries(); });

    QGroupBox *status = NewPanel(FramePlus3, "FramePlus1", QStringLiteral("Status"), {3300, 300, 3780, 2100});
    status->setFont(ScreenFont());
    NewLabel(status, "Label1", QStringLiteral("Name:"), {120, 300, 3500, 255});
    Text1 = NewBox(status, "Text1", {120, 570, 3500, 300}, 50);
    Command2 = NewButton(status, "Command2", QStringLiteral("&New Series"), {120, 1080, 1100, 375});
    Command4 = NewButton(status, "Command4", QStringLiteral("&Save"), {1320, 1080, 1100, 375});
    Command3 = NewButton(status, "Command3", QStringLiteral("&Delete"), {2520, 1080, 1100, 375});
    connect(Command2, &QPushButton::clicked, this, &fPointsType::startNewSeries);
    connect(Command4, &QPushButton::clicked, this, &fPointsType::SavePointsSeries);
    connect(Command3, &QPushButton::clicked, this, &fPointsType::DeletePointsSeries);
    FillPointsSeriesList();
}

void fPointsType::ScreenActivated()
{
    MaximiseChildScreen(this);
    show();
}

void fPointsType::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    CentrePanel(FramePlus3, this, FrameWidth, FrameHeight);
}

void fPointsType::startNewSeries()
{
    List1->clearSelection();
    SelectedId = 0;
    Text1->clear();
}

void fPointsType::FillPointsSeriesList()
{
    // Emptied and reset to a new series before reading, so a failed read leaves no series chosen
    // rather than one that may no longer exist.
    List1->clear();
    startNewSeries();
    SuspendRedraw(List1);
    // The catch does not return, so ResumeRedraw below always pairs with SuspendRedraw, even after
    // a database error.
    try {
        db::Connection &c = db::ReadConnection();
        for (const PointsSeries &series : LoadPointsSeries(c)) {
            auto *item = new QListWidgetItem(series.name, List1);
            item->setData(Qt::UserRole, series.id);
        }
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
    }
    ResumeRedraw(List1);
    SelectFirstItem(List1);
}

void fPointsType::SavePointsSeries()
{
    // The leading :: calls the free function of the same name, not this member; the actor, the
    // chosen id (0 for a new series) and the typed name go as one argument.
    ReportWriteOutcome(::SavePointsSeries({mMain::LoggedInActor(), SelectedId, Text1->text()}), this);
    // Refilled whatever the outcome, so the list shows the names as stored even when the write was
    // refused.
    FillPointsSeriesList();
    List1->setFocus();
}

void fPointsType::DeletePointsSeries()
{
    // With nothing chosen there is nothing to delete, but the list is still read afresh.
    if (SelectedId != 0)
        ReportWriteOutcome(::DeletePointsSeries({mMain::LoggedInActor(), SelectedId}), this);
    FillPointsSeriesList();
    List1->setFocus();
}
