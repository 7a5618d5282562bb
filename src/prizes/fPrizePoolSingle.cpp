/*
 * Runs the single-table prize pool screen on top of PrizePoolScreen. The list holds today's and
 * yesterday's single tables. Choosing one sets TableId and recomputes that table's pool into the
 * four status lines and the places grid. The base class calls back through GameChosen, ApplySplit
 * and Recalculate. The automatic split reads its entry count back from the Label15 text, so
 * CalculateSinglePrizePool must have shown the current table before ApplySingleTableSplit runs.
 */
#include "prizes/fPrizePoolSingle.h"

#include "database/wallclock.h"
#include "formkit/dialogs.h"
#include "formkit/lists.h"
#include "formkit/outcomemessages.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

#include <QLabel>
#include <QListWidget>

using namespace mMain;

// List1 is bound to the same widget the base class fills as GameList, so the hand-over and
// selection code below works on the list the base reads.
fPrizePoolSingle::fPrizePoolSingle()
    : PrizePoolScreen(QStringLiteral("fPrizePoolSingle"), QStringLiteral("Prize Pool / Single"),
                      QStringLiteral("Prize Pool / Single-table"), "List1", false),
      List1(GameList)
{
    Label14 = StatusLine("Label14", QStringLiteral("No of Seats:"), 0);
    Label15 = StatusLine("Label15", QStringLiteral("No of Entries:"), 1);
    Label8 = StatusLine("Label8", QStringLiteral("Seats Available:"), 2);
    Label10 = StatusLine("Label10", QStringLiteral("Total Collected:"), 3);
    ApplyCurrencySymbol(this);
}

void fPrizePoolSingle::GameChosen(qint64 id)
{
    TableId = id;
    CalculateSinglePrizePool();
}

void fPrizePoolSingle::ScreenActivated()
{
    // While an edit waits unsaved, nothing is reloaded and the screen is only brought forward with
    // what it already shows.
    if (EditsSaved()) {
        FillList();
        CalculateSinglePrizePool();
    } else {
        HandOverSelection.clear();  // declined: no screen opened later may act on it
    }
    MaximiseChildScreen(this);
    show();
}

void fPrizePoolSingle::FillList()
{
    const QDate today = Now().date();
    // Today's and yesterday's tables, closed ones too, the newest first.
    FillGames(QStringLiteral("SELECT id, name, date, time, single_buy_in FROM tables WHERE single = ? AND date IN (?, ?) "
                             "ORDER BY date, time, id"),
              {true, today, today.addDays(-1)}, QStringLiteral("name"), QStringLiteral("single_buy_in"), true);
    // take() empties HandOverSelection whatever its kind, so a hand-over of any other kind is
    // dropped here as well.
    if (const HandOver value = HandOverSelection.take(); value.is(HandOver::Kind::SingleTable)) {
        const qint64 handed = value.id;
        if (SelectByItemData(List1, handed))
            TableId = handed;
        else
            UnicodeMsgBox(QStringLiteral("Cannot edit the selected table."), MsgButtons::Ok, MsgIcon::Information,
                          QString(), this);
    }
    SelectFirstItem(List1);
}

void fPrizePoolSingle::CalculateSinglePrizePool()
{
    // Runs before the id check, so with no table chosen, or on a read that throws, no earlier
    // table's game stays in use.
    ForgetGame();
    if (TableId < 1)
        return;
    try {
        db::Connection &c = db::ReadConnection();
        const SingleTablePool t = CalculateSingleTablePool(c, TableId, SystemStyle);
        // The buy-in is shown as a whole amount with no decimals, after the table's name and start
        // time.
        Label19->setText(t.name + QStringLiteral(" - ") + FormatTime(t.time) + QStringLiteral(" - ") + CurrencySymbol +
                         t.buyIn.format(QStringLiteral("####0")));
        Label14->setText(QString::number(t.seats));
        Label15->setText(QString::number(t.entries));
        Label8->setText(QString::number(t.seatsAvailable()));
        Label10->setText(StatusMoney(t.totalCollected()));
        ShowPlaces(c, PrizeGame{0, TableId, t.eventName, t.name}, t.pool);
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
    }
}

void fPrizePoolSingle::ApplySingleTableSplit()
{
    if (!Game.isChosen() || !SplitMayReplaceList())
        return;
    // The split is sized by the entry count as Label15 shows it, taken from its leading number and
    // rounded to a whole count.
    const QList<Currency> percents = SingleTableSplit(RoundHalfEven(NumberAtStart(Label15->text())));
    ReportWriteOutcome(ApplyPrizeSplit(LoggedInActor(), Game, Grid.pool, percents, 0, Remainder::LeftShown), this);
    // The pool is read afresh so that the grid shows the places exactly as they were stored.
    CalculateSinglePrizePool();
}
