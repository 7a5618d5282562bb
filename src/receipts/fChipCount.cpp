/*
 * Runs the chip-count desk. ClearDisplay resets the desk, refills the list of open chip-count
 * events and takes a handed-over tournament if one waits. Print Receipt runs the guards, then the
 * seat check on a read connection, and only then EnterChipCount. TournamentId follows the event
 * list's current item, and the player and chips are read from the controls at the press.
 */
#include "receipts/fChipCount.h"

#include "desk/deskplayer.h"
#include "desk/receiptslip.h"
#include "formkit/dialogs.h"
#include "formkit/formkit.h"
#include "formkit/lists.h"
#include "formkit/outcomemessages.h"
#include "tournaments/opentournaments.h"
#include "tournaments/tournamentrecord.h"
#include "values/currency.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

using namespace mMain;

namespace {

constexpr int DeskWidth = 13215;
constexpr int DeskHeight = 5300;
const QString deskCaption = QStringLiteral("Chip Count Receipt");

}  // namespace

fChipCount::fChipCount(QWidget *parent) : DeskScreen("fChipCount", deskCaption, parent)
{
    buildControls();
}

void fChipCount::buildControls()
{
    FramePlus3 = NewDeskPanel("FramePlus3", deskCaption, DeskWidth, DeskHeight);
    // The caption exactly as configured, unlike the money desks.
    player = new DeskPlayerPanels(FramePlus3, {"FramePlus1", {120, 300, 6400, 2450}, "FramePlus2", {6640, 300, 6455, 2450},
                                               PlayerNumberCaption});
    // The desk's own DeskPlayerControls base is assigned from the panels, so the tNumber and lName
    // read below take the panels' values.
    static_cast<DeskPlayerControls &>(*this) = *player;

    FramePlus5 = NewPanel(FramePlus3, "FramePlus5", QStringLiteral("Chip Count"), {120, 2850, 12975, 2300});
    Label3 = NewLabel(FramePlus5, "Label3", QStringLiteral("Chip Count Tournament:"), {120, 330, 2500, 255});
    cMultiTable = NewCombo(FramePlus5, "cMultiTable", {120, 600, 6160, 315});
    Label2 = NewLabel(FramePlus5, "Label2", QStringLiteral("Chip Amount:"), {6640, 330, 1500, 255});
    Text1 = NewBox(FramePlus5, "Text1", {6640, 600, 3000, 420}, 12);
    Text1->setFont(ScreenFont(12));
    Text1->setAlignment(Qt::AlignCenter);
    // Only digits get in, so an empty box is the one non-number it can hold; toLongLong reads it
    // as 0.
    Text1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Text1));
    cClear = NewButton(FramePlus5, "cClear", QStringLiteral("&Clear and Start Again"), {120, 1500, 3015, 405});
    cReceipt = NewButton(FramePlus5, "cReceipt", QStringLiteral("&Print Receipt "), {9840, 1380, 3015, 660});
    cReceipt->setFont(ScreenFont(9, true));

    connect(player, &DeskPlayerPanels::lookUpAsked, this, &fChipCount::UpdateDisplay);
    connect(cMultiTable, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Emptying the list reports index -1, which is skipped, so ClearDisplay resets
        // TournamentId itself.
        if (index >= 0)
            TournamentId = cMultiTable->itemData(index).toLongLong();
    });
    connect(cClear, &QPushButton::clicked, this, [this] {
        ClearDisplay();
        tNumber->setFocus();
    });
    connect(cReceipt, &QPushButton::clicked, this, &fChipCount::ProcessChipCount);
}

void fChipCount::Activated()
{
    ClearDisplay();
}

void fChipCount::ClearDisplay()
{
    TournamentId = 0;
    player->clear();
    Text1->clear();
    {
        // Blocked so that emptying the list emits nothing to the handler above.
        const QSignalBlocker quiet(cMultiTable);
        cMultiTable->clear();
    }
    fillEventList();
    // A chip-count table head hands its tournament over.
    if (const HandOver value = HandOverSelection.take(); value.is(HandOver::Kind::Tournament))
        SelectByItemData(cMultiTable, value.id);
}

void fChipCount::fillEventList()
{
    try {
        db::Connection &connection = db::ReadConnection();
        OpenTournamentFilter filter;
        filter.kind = OpenTournamentFilter::Kind::ChipCount;
        // Item text: the event name, two spaces, the short date and time, " - ", then the currency
        // symbol and buy-in in whole units, all trimmed.
        FillTournamentList(cMultiTable, ReadOpenTournaments(connection, filter), [](const OpenTournament &t) {
            return (t.eventName + QStringLiteral("  ") + FormatShortDate(t.date, false) + u' ' + FormatTime(t.time) +
                    QStringLiteral(" - ") + CurrencySymbol + t.buyIn.format(QStringLiteral("####0")))
                .trimmed();
        });
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
    }
}

void fChipCount::UpdateDisplay()
{
    player->lookUp();
}

void fChipCount::showRefusal(const Refusal<ChipCountRefusal> &refusal)
{
    const QString text = refusal.lines.join(u'\n');
    // The refusal's lines are shown one to a line; only TableFull gets the desk's caption.
    if (refusal.reason == ChipCountRefusal::AlreadySeated)
        UnicodeMsgBox(text, MsgButtons::Ok, MsgIcon::Exclamation, QString(), this);
    else
        UnicodeMsgBox(text, MsgButtons::Ok, MsgIcon::Information,
                      refusal.reason == ChipCountRefusal::TableFull ? deskCaption : QString(), this);
}

void fChipCount::ProcessChipCount()
{
    ChipCountEntry entry;
    entry.actor = LoggedInActor();
    entry.tournamentId = TournamentId;
    entry.playerId = SelectedPlayerId;
    entry.playerName = lName->text();
    entry.playerNumber = tNumber->text();
    entry.chips = Text1->text().toLongLong();
    // The guards need no database, so the seat check runs only once they pass; a read error ends
    // the press with nothing written.
    ChipCountCheck check = ChipCountGuard(entry);
    if (!check) {
        try {
            db::Connection &connection = db::ReadConnection();
            check = CheckChipCountSeat(connection, entry);
        } catch (const db::DbError &error) {
            ShowDbError(error, this);
            return;
        }
    }
    if (check) {
        showRefusal(*check);
        return;
    }
    // No second press while the lock may be waited for.
    cReceipt->setEnabled(false);
    // EnterChipCount checks again in its write session, so a seat taken since the read check comes
    // back from here as a refusal.
    const ChipCountResult outcome = EnterChipCount(entry);
    cReceipt->setEnabled(true);
    if (ReportWriteOutcome(outcome, this, QString(), [this](const Refusal<ChipCountRefusal> &r) { showRefusal(r); },
                           WriteSubject::PlayerActivity))
        afterEntry(outcome.value);
    // Any other outcome keeps the event, player and chips on the desk for another press.
    if (!StoredOrUnconfirmed(outcome))
        return;
    ClearDisplay();
    tNumber->setFocus();
}

// After the commit: the slip, or the seat in a message when receipts are not printed.
void fChipCount::afterEntry(const EnteredChipCount &entered)
{
    if (!entered.slipWanted)
        return;
    const ChipCountSlip &slip = entered.slip;
    if (PrintReceipts)
        PrintChipCountReceipt(slip, this);
    else
        UnicodeMsgBox(ChipCountSeatMessage(slip.playerName, slip.tableName, slip.seatNo), MsgButtons::Ok,
                      MsgIcon::Information, QString(), this);
}
