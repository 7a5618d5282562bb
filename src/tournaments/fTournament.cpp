/*
 * A list screen over the tournament table with six columns, plus a "List all" box that widens
 * RefreshSelection from the open tournaments to every row. Add and edit talk to the
 * fTournamentProperties dialog through the shared EditMode, EditRecordId and HandOverSelection
 * values: each is set, the dialog is shown modal, and then the list is refreshed. After a saved
 * add, the handed-over tournament can lead on to the add-tables screen in the host window. Delete
 * asks for a deliberate confirmation, then reports the outcome and refreshes when the row was
 * deleted or had already gone.
 */
#include "tournaments/fTournament.h"

#include "formkit/dialogs.h"
#include "formkit/formkit.h"
#include "formkit/outcomemessages.h"
#include "formkit/twips.h"
#include "screens/popups.h"
#include "screens/screens.h"
#include "tournaments/opentournaments.h"
#include "tournaments/tournamentdelete.h"
#include "values/mMain.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QTableView>

using namespace mMain;

namespace {

// Positions in the SetUpList column order below. NameColumn reads the name to delete, and Date and
// Time are the sort keys, so reordering the columns means changing these too.
constexpr int NameColumn = 0;
constexpr int DateColumn = 1;
constexpr int TimeColumn = 2;

}  // namespace

fTournament::fTournament(QWidget *parent) : ListScreen(parent)
{
    setObjectName(QStringLiteral("fTournament"));
    setWindowTitle(QStringLiteral("Tournament"));
    setFont(ScreenFont());
    Check1 = new QCheckBox(QStringLiteral("List all"), xpframe1);
    Check1->setObjectName(QStringLiteral("Check1"));
    xpframe1->layout()->addWidget(Check1);
    // Only the user's click lists again; the tick that a search sets lists nothing.
    connect(Check1, &QCheckBox::clicked, this, &ListScreen::RefreshList);
    // A search finds past and closed tournaments too, and the box shows it.
    connect(txtSearch, &QLineEdit::textChanged, Check1, [this] { Check1->setChecked(true); });

    SetUpList(QStringLiteral("tournament"),
              {{QStringLiteral("event_name"), QStringLiteral("Tournament Name")},
               {QStringLiteral("date"), QStringLiteral("Date"), ListColumn::Date},
               {QStringLiteral("time"), QStringLiteral("Time"), ListColumn::Time},
               {QStringLiteral("tables"), QStringLiteral("Tables"), ListColumn::Number},
               {QStringLiteral("seats_per_table"), QStringLiteral("Seats"), ListColumn::Number},
               {QStringLiteral("venue"), QStringLiteral("Venue")}});
    // Twips, one per column in SetUpList order and converted to pixels. The loop bound of 6 must
    // match both this array and the column count.
    const int widths[] = {4155, 1005, 975, 735, 690, 2130};
    for (int column = 0; column < 6; ++column)
        ssDBgrid1->horizontalHeader()->resizeSection(column, TwipsToPixels(widths[column]));
}

ListSelection fTournament::RefreshSelection() const
{
    // The second part orders rows by date and then by time; the where part starts empty, which
    // lists every row.
    ListSelection selection{{}, {DateColumn, TimeColumn}};
    if (!Check1->isChecked())
        selection.where = OpenTournaments(HideTourny);
    return selection;
}

void fTournament::AddTournament()
{
    EditMode = QStringLiteral("add");
    // Cleared first so that a leftover hand-over is not taken as the new tournament; the dialog
    // sets one only after a saved add.
    HandOverSelection.clear();
    screens::ShowModal(QStringLiteral("fTournamentProperties"), this);
    // Refreshed before the hand-over is checked, so the new row is listed whether or not tables
    // are added next.
    RefreshList();
    // A successful add answers the new tournament.
    const HandOver added = HandOverSelection.take();
    // A cancel or failed save leaves no tournament hand-over, and the method ends here.
    if (!added.is(HandOver::Kind::Tournament))
        return;
    if (UnicodeMsgBox(added.name + QStringLiteral("\nis a new tournament!\n\nDo you want to add tables now?"),
                      MsgButtons::YesNo, MsgIcon::Question, QString(), this) != MsgResult::Yes)
        return;
    // HandOverSelection now carries the add-tables action and the new id for fAddTablesMulti.
    // Without a host window nothing opens, though the hand-over is still set.
    HandOverSelection = HandOver::tableAction(HandOver::Action::AddTables, added.id);
    if (ScreenHost *main = HostOf(this))
        main->Open(QStringLiteral("fAddTablesMulti"));
}

void fTournament::EditTournament()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    // The dialog reads this id when EditMode is "edit".
    EditRecordId = static_cast<qint32>(ListRecordset->id(row));
    EditMode = QStringLiteral("edit");
    screens::ShowModal(QStringLiteral("fTournamentProperties"), this);
    RefreshList();
}

void fTournament::DeleteTournament()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    // Read before deleting so that the refusal message can still name the tournament.
    const QString name = ListRecordset->text(row, NameColumn);
    if (!ConfirmDeliberately(QStringLiteral("Are you sure you want to permanently delete this tournament?\n\n") + name,
                             MsgButtons::YesNo, MsgIcon::Question, this))
        return;
    const TournamentDeleteResult result = DeleteTournamentRecord(LoggedInActor(), ListRecordset->id(row));
    // A Gone refusal gets its own wording with the name; any other refusal shows its own lines.
    const auto showRefusal = [&](const Refusal<TournamentRefusal> &refusal) {
        const QString text = refusal.reason == TournamentRefusal::Gone
                                 ? name + QStringLiteral(" was not deleted: the tournament no longer exists.")
                                 : refusal.lines.join(u'\n');
        UnicodeMsgBox(text, MsgButtons::Ok, MsgIcon::Information, QString(), this);
    };
    // Gone meanwhile: listed again without it.
    if (ReportWriteOutcome(result, this, {}, showRefusal) || result.refusedFor(TournamentRefusal::Gone))
        RefreshList();
}
