/*
 * Shows the open tournaments in a grid and lets the user pick one with OK or a double-click. In
 * Search mode the pick only sets the id the caller reads afterwards; otherwise it becomes the
 * current tournament, stored in the shared values and shown as the host's caption. The list is
 * read into a ListSnapshot over a connection opened for each refresh, and the notLinked flag
 * restricts it to tournaments with no flight.
 */
#include "tournaments/fSelectTournament.h"

#include "formkit/dialogs.h"
#include "screens/listgrid.h"
#include "screens/listsnapshot.h"
#include "screens/popups.h"
#include "tournaments/opentournaments.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

using namespace mMain;

namespace {

// The dialog and its left-hand panel, in twips.
constexpr int FormWidth = 10590;
constexpr int FormHeight = 3735;
constexpr int PanelWidth = 2850;

// Indexes into the snapshot's columns as declared in the constructor: event name, date, then time.
constexpr int NameColumn = 0;
constexpr int DateColumn = 1;
constexpr int TimeColumn = 2;

}  // namespace

QString CurrentTournamentCaption(const QString &name, const QDate &date, const QTime &time)
{
    // The caption has a space on each side, three spaces before the bracket, and the short date
    // and time inside it: " Name   [date time] ".
    return QLatin1Char(' ') + name + QStringLiteral("   [") + FormatShortDate(date) + QLatin1Char(' ') +
           FormatTime(time) + QStringLiteral("] ");
}

fSelectTournament::fSelectTournament(Mode mode, bool notLinked, QWidget *parent)
    : FormDialog(parent, "fSelectTournament", FormWidth, FormHeight), m_mode(mode), m_notLinked(notLinked)
{
    setWindowTitle(QStringLiteral("Select Tournament"));
    PaintBackground(this, QColor(192, 192, 192));
    // The column order here fixes the column indexes defined above.
    ListRecordset = new ListSnapshot(QStringLiteral("tournament"),
                                     {{QStringLiteral("event_name"), QStringLiteral("Event Name")},
                                      {QStringLiteral("date"), QStringLiteral("Date"), ListColumn::Date},
                                      {QStringLiteral("time"), QStringLiteral("Time"), ListColumn::Time},
                                      {QStringLiteral("tables"), QStringLiteral("Tables"), ListColumn::Number},
                                      {QStringLiteral("seats_per_table"), QStringLiteral("Seats"), ListColumn::Number},
                                      {QStringLiteral("venue"), QStringLiteral("Venue")}},
                                     this);
    buildControls();
    RefreshTournamentSelectList();
}

fSelectTournament::~fSelectTournament() = default;

void fSelectTournament::buildControls()
{
    QWidget *panel = NewColourPanel(this, "picLeft",
                                    QApplication::palette().color(QPalette::Active, QPalette::Highlight),
                                    {0, 0, PanelWidth, FormHeight});
    cmdAction[0] = NewButton(panel, "cmdAction(0)", QStringLiteral("&OK"), {120, 240, 1245, 375});
    cmdAction[1] = NewButton(panel, "cmdAction(1)", QStringLiteral("&Cancel"), {1485, 240, 1245, 375});
    SetEscapeButton(cmdAction[1]);

    ssDBgrid1 = NewGrid(this, "ssDBgrid1", {PanelWidth + 60, 120, 7575, 3495});
    // The grid is bound to the snapshot, so it must be created after ListRecordset.
    SetUpListGrid(ssDBgrid1, ListRecordset, 1200);
    // The picker lists in its own order; its headings do not sort.
    ssDBgrid1->horizontalHeader()->setSectionsClickable(false);

    connect(cmdAction[0], &QPushButton::clicked, this, &fSelectTournament::ChooseTournament);
    connect(cmdAction[1], &QPushButton::clicked, this, &QDialog::reject);
    connect(ssDBgrid1, &QTableView::doubleClicked, this, &fSelectTournament::ChooseTournament);
}

void fSelectTournament::RefreshTournamentSelectList()
{
    // The tournament filter follows HideTourny, and the rows are ordered by the date and time
    // columns.
    ListSelection selection{OpenTournaments(HideTourny), {DateColumn, TimeColumn}};
    if (m_notLinked) {
        // notLinked adds the condition that the tournament's flight_id is 0, which keeps
        // tournaments already in a flight off the list.
        selection.where.sql += QStringLiteral(" AND flight_id = ?");
        selection.where.params << 0;
    }
    try {
        // The old connection is closed before a new one is opened on each refresh.
        ListConnection.reset();
        ListConnection.emplace(db::ConnectionString);
        ListRecordset->Refresh(*ListConnection, selection);
    } catch (const db::DbError &error) {
        // After a failed read the snapshot is emptied so the grid shows no rows from an earlier
        // read.
        ListRecordset->Clear();
        ShowDbError(error, this);
    }
    // The grid stands at its first row even when the read failed.
    StandAtFirstRow(ssDBgrid1);
}

void fSelectTournament::ChooseTournament()
{
    // OK and a double-click share this path; with no highlighted row nothing happens and the
    // dialog stays open.
    const int row = HighlightedRow(ssDBgrid1);
    if (row < 0)
        return;
    const auto id = static_cast<qint32>(ListRecordset->id(row));
    if (m_mode == Mode::Search) {
        m_id = id;
        accept();
        return;
    }
    const QString name = ListRecordset->text(row, NameColumn);
    // Without a host the caption is skipped, but the current tournament is still set.
    if (ScreenHost *main = HostOf(parentWidget()))
        main->ShowCurrentTournament(
            CurrentTournamentCaption(name, ListRecordset->date(row, DateColumn), ListRecordset->time(row, TimeColumn)));
    CurrentTournamentId = id;
    CurrentTournamentName = name;
    accept();
}
