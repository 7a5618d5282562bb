/*
 * The player list screen, built on ListScreen. The constructor picks the long or the short grid
 * from AllPlayerFields and hands its columns to SetUpList for the players table. Adding and
 * editing set the shared EditMode (and, for editing, SelectedPlayerId) and then open
 * fPlayerProperties modally, which reads both when it is built; the list is read again afterwards.
 * Deleting checks the Supervisor level, asks for confirmation, calls DeletePlayerRecord and shows
 * the outcome.
 */
#include "players/fPlayer.h"

#include "formkit/dialogs.h"
#include "formkit/formkit.h"
#include "formkit/outcomemessages.h"
#include "players/fPlayerProperties.h"
#include "players/numberkeys.h"
#include "players/playerrecord.h"
#include "values/mMain.h"

#include <QLineEdit>
#include <QTableView>

using namespace mMain;

namespace {

// The index of player_number among the grid columns below (last name, first name, nickname, player
// number). Keys are filtered only while the search uses this column.
constexpr int PlayerNumberColumn = 3;

// The columns of the grid: the extended grid (0) shows all eight, the short grid (1) the first four.
QList<ListColumn> gridColumns(int gridIndex)
{
    // In these styles the street and suburb fields hold residence and nationality, so only their
    // captions change; the field names stay the same.
    const bool international =
        SystemStyle == QLatin1String("VELD") || SystemStyle == QLatin1String("INTSLOTS");
    QList<ListColumn> columns{{QStringLiteral("last_name"), QStringLiteral("Last Name")},
                              {QStringLiteral("first_name"), QStringLiteral("First Name")},
                              {QStringLiteral("nickname"), NicknameCaption},
                              {QStringLiteral("player_number"), PlayerNumberCaption, ListColumn::Digits}};
    if (gridIndex == 0)
        columns << ListColumn{QStringLiteral("mobile"), MobileCaption}
                << ListColumn{QStringLiteral("email"), QStringLiteral("Email")}
                << ListColumn{QStringLiteral("street"),
                              international ? QStringLiteral("Residence") : QStringLiteral("Street")}
                << ListColumn{QStringLiteral("suburb"),
                              international ? NationalityCaption : QStringLiteral("Suburb")};
    return columns;
}

}  // namespace

fPlayer::fPlayer(QWidget *parent) : ListScreen(parent)
{
    setObjectName(QStringLiteral("fPlayer"));
    setWindowTitle(QStringLiteral("Players"));
    setFont(ScreenFont());
    GridIndex = AllPlayerFields ? 0 : 1;
    // The grid in use carries its index; the other is never shown, so it is not made.
    ssDBgrid1->setObjectName(QStringLiteral("ssDBgrid1(%1)").arg(GridIndex));
    SetUpList(QStringLiteral("players"), gridColumns(GridIndex));
}

bool fPlayer::SearchKeyAccepted(const QKeyEvent &key) const
{
    // Every key is accepted in the other columns. Only a search by player number passes the key
    // and the current search text to PlayerNumberKeyAccepted.
    return SearchColumn != PlayerNumberColumn || PlayerNumberKeyAccepted(key, txtSearch->text());
}

void fPlayer::AddPlayer()
{
    EditMode = QStringLiteral("add");
    fPlayerProperties dialog(this);
    ExecModal(dialog);
    RefreshPlayerList();
}

void fPlayer::EditPlayer()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    // The id is narrowed to qint32 for SelectedPlayerId, which fPlayerProperties reads in
    // loadPlayer.
    SelectedPlayerId = static_cast<qint32>(ListRecordset->id(row));
    EditMode = QStringLiteral("edit");
    fPlayerProperties dialog(this);
    ExecModal(dialog);
    RefreshPlayerList();
}

void fPlayer::DeletePlayer()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    // A refusal from RequireLevel is shown to the user, and nothing is deleted.
    if (auto refusal = RequireLevel(LoggedInActor(), ::AccessLevel::Supervisor, QStringLiteral("delete"))) {
        UnicodeMsgBox(*refusal, MsgButtons::Ok, MsgIcon::Information, QString(), this);
        return;
    }
    // Columns 1 and 0 are the first and last names, so the confirmation and the messages show
    // "First Last".
    const QString name = ListRecordset->text(row, 1) + u' ' + ListRecordset->text(row, 0);
    if (!ConfirmDeliberately(QStringLiteral("Are you sure you want to permanently delete this player?\n\n") + name,
                             MsgButtons::YesNo, MsgIcon::Question, this))
        return;
    const PlayerDeleteResult result = DeletePlayerRecord(LoggedInActor(), ListRecordset->id(row));
    const auto showRefusal = [&](const Refusal<PlayerRefusal> &refusal) {
        QString text = refusal.lines.join(u'\n');
        if (refusal.reason == PlayerRefusal::HasTransactions)
            text = name + QStringLiteral(" has transactions listed!\n\nThe player cannot be deleted");
        else if (refusal.reason == PlayerRefusal::Gone)
            text = name + QStringLiteral(" was not deleted: the player is no longer in the register.");
        UnicodeMsgBox(text, MsgButtons::Ok, MsgIcon::Information, QString(), this);
    };
    // A refusal other than the player's transactions may mean the list is stale: it is read again.
    if (ReportWriteOutcome(result, this, {}, showRefusal) ||
        (result.status == WriteStatus::Refused && !result.refusedFor(PlayerRefusal::HasTransactions)))
        RefreshPlayerList();
}
