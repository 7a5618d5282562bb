/*
 * Shows the prize pool of one multi-table tournament and splits it by a template. fPrizePool fills
 * the shared game list with tournaments and keeps the chosen one in TournamentId;
 * CalculatePrizePool reads that tournament's figures into the status lines and passes its pool to
 * ShowPlaces. ApplyPrizePoolTemplate asks for a rounding step through the small fPrizePoolRounding
 * dialog and for a player count, loads the template's percentages for that count, writes the split
 * and recalculates. Activation checks EditsSaved first; when a typed edit cannot be saved, the
 * handover is dropped and nothing is read again.
 */
#include "prizes/fPrizePool.h"

#include "formkit/dialogs.h"
#include "formkit/lists.h"
#include "formkit/outcomemessages.h"
#include "prizes/gamelist.h"
#include "shared/prizepooltemplate.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using namespace mMain;

namespace {

QString wholeText(qint64 count)
{
    return QString::number(count);
}

}  // namespace

fPrizePoolRounding::fPrizePoolRounding(QWidget *parent)
    : FormDialog(parent, "fPrizePoolRounding", 3600, 2100, 9, Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Prize Pool"));
    QLabel *caption = NewLabel(this, "Label1", QStringLiteral("Round player prize amounts:"), {240, 180, 3200, 255});
    caption->setFont(ScreenFont(9, true));
    const QStringList captions{QStringLiteral("Nearest $1"), QStringLiteral("Nearest $10"), QStringLiteral("Nearest $100")};
    // Each option stores its step in m_rounding when clicked; the first option, step 0, is checked
    // from the start.
    const int steps[3] = {0, 10, 100};
    for (int i = 0; i < 3; ++i) {
        Option1[i] = new QRadioButton(captions.at(i), this);
        PlaceControl(Option1[i], QStringLiteral("Option1_%1").arg(i), {480, 540 + i * 300, 2600, 285});
        // The step is captured by value, since i moves on after the loop.
        connect(Option1[i], &QRadioButton::clicked, this, [this, step = steps[i]] { m_rounding = step; });
    }
    Option1[0]->setChecked(true);
    Command1 = NewButton(this, "Command1", QStringLiteral("&OK"), {2280, 1560, 1100, 375});
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    SetEnterButton(Command1);
}

fPrizePool::fPrizePool()
    : PrizePoolScreen(QStringLiteral("fPrizePool"), QStringLiteral("Prize Pool / Multi"),
                      QStringLiteral("Prize Pool / Multi-table"), "lstMultitable", true),
      lstMultitable(GameList)
{
    Label13 = StatusLine("Label13", QStringLiteral("No of Multi-tables:"), 0);
    Label14 = StatusLine("Label14", QStringLiteral("No of Seats per Table:"), 1);
    Label7 = StatusLine("Label7", QStringLiteral("Prize Pool Guarantee:"), 2);
    // Label20's caption is Label9, fetched back by name so both can be hidden together when there
    // is no shortfall.
    Label20 = StatusLine("Label20", QStringLiteral("Prize Pool Shortfall:"), 3, "Label9");
    Label9 = StatusPanel->findChild<QLabel *>(QStringLiteral("Label9"));
    PaintText(Label20, QColor(255, 0, 0));
    Label15 = StatusLine("Label15", QStringLiteral("No of Entries:"), 4);
    Label8 = StatusLine("Label8", QStringLiteral("Seats Available:"), 5);
    Label10 = StatusLine("Label10", QStringLiteral("Total Collected:"), 6);
    Label21 = StatusLine("Label21", QStringLiteral("Prize Pool Contribution:"), 7);
    ApplyCurrencySymbol(this);
}

void fPrizePool::GameChosen(qint64 id)
{
    TournamentId = id;
    CalculatePrizePool();
}

void fPrizePool::ScreenActivated()
{
    MaximiseChildScreen(this);
    show();
    if (!EditsSaved()) {
        HandOverSelection.clear();  // declined: no screen opened later may act on it
        return;
    }
    // A tournament handed over by another screen is taken in place of the current one.
    TournamentId = HandedOverTournament(TournamentId);
    FillList();
    CalculatePrizePool();
}

void fPrizePool::FillList()
{
    const db::Condition games = TournamentGamesStatement(false);
    FillGames(games.sql, games.params, QStringLiteral("event_name"), QStringLiteral("buy_in"), false);
    // The chosen tournament is read back from the list, since the refill may have kept or dropped
    // it.
    TournamentId = ChooseTournament(lstMultitable, TournamentId, this);
}

void fPrizePool::CalculatePrizePool()
{
    // The shown game is forgotten first, so with no tournament or a failed read the screen shows
    // none.
    ForgetGame();
    if (TournamentId == 0)
        return;
    try {
        db::Connection &c = db::ReadConnection();
        const TournamentPool t = CalculateTournamentPool(c, TournamentId, SystemStyle);
        Label19->setText(t.eventName);
        Label13->setText(wholeText(t.tables));
        Label14->setText(wholeText(t.seatsPerTable));
        Label15->setText(wholeText(t.entries));
        Label8->setText(wholeText(t.seatsAvailable()));
        Label10->setText(StatusMoney(t.totalCollected));
        // A guarantee not above zero is shown as zero.
        Label7->setText(StatusMoney(t.guarantee > Currency() ? t.guarantee : Currency()));
        Label21->setText(StatusMoney(t.contribution));
        Label20->setText(StatusMoney(t.shortfall));
        // Caption and value appear only when there is a shortfall.
        Label9->setVisible(!t.shortfall.isZero());
        Label20->setVisible(!t.shortfall.isZero());
        ShowPlaces(c, PrizeGame{TournamentId, 0, t.eventName, QString()}, t.pool);
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
    }
}

void fPrizePool::ApplyPrizePoolTemplate()
{
    // A split needs a chosen game and consent to replace its list.
    if (!Game.isChosen())
        return;
    if (!SplitMayReplaceList())
        return;
    {
        fPrizePoolRounding rounding(this);
        ExecModal(rounding);
        // The dialog lives only in this block; its step is read before it is destroyed.
        RoundingStep = rounding.Rounding();
    }
    const QString answer = InputText(QStringLiteral("Please enter the total number\nof players in the tournament"),
                                     QStringLiteral("Prize Pool"), Label15->text());
    // The answer's leading number rounded half to even, so 12.5 becomes 12; a count of 0 skips the
    // split but still recalculates.
    const qint64 players = RoundHalfEven(NumberAtStart(answer));
    if (players != 0) {
        // A count beyond what the template's ranges can hold has no column.
        const PrizePercentages percents =
            players > 0 && players <= 32767 ? LoadPrizePercentages(static_cast<int>(players)) : PrizePercentages();
        if (!percents.places.isEmpty())
            ReportWriteOutcome(ApplyPrizeSplit(LoggedInActor(), Game, Grid.pool, percents.places, RoundingStep), this);
        else if (percents.fault == PrizePoolTemplateFault::None)  // a fault in the file was told already
            UnicodeMsgBox(QStringLiteral("Cannot apply the auto prize pool!\n\nThe prize pool file does not exist\n"
                                         "or the no of players is not found."),
                          MsgButtons::Ok, MsgIcon::Information, QString(), this);
    }
    // Reset so the step does not carry over into a later split.
    RoundingStep = 0;
    CalculatePrizePool();
}
