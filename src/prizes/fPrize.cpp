/*
 * Runs the results desk at which a cashier pays a player for a place in a game. Control moves in
 * stages: a player lookup in showPlayerGames fills the tournament and single-table combos;
 * choosing a game in gameChosen reads its places into Combo1 and m_places; choosing a place in
 * placeChosen reads its prize and points ids; and ProcessPrize pays them. Each stage first clears
 * what the later ones hold, through forgetGames and resetChoice, so the ids never belong to
 * entries no longer shown and Pay stays disabled until a place has been read. ClearDisplay, run on
 * every activation, also takes a handed-over receipt and drives the same stages for that player
 * and game.
 */
#include "prizes/fPrize.h"

#include "desk/deskplayer.h"
#include "desk/receiptslip.h"
#include "formkit/dialogs.h"
#include "formkit/formkit.h"
#include "formkit/lists.h"
#include "formkit/outcomemessages.h"
#include "players/playerrecord.h"
#include "prizes/prizepayment.h"
#include "prizes/prizepool.h"
#include "screens/popups.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

using namespace mMain;

namespace {

// The desk's size, handed to NewDeskPanel.
constexpr int DeskWidth = 13000;
constexpr int DeskHeight = 7900;

void showInformation(const QString &text, QWidget *owner)
{
    UnicodeMsgBox(text, MsgButtons::Ok, MsgIcon::Information, QString(), owner);
}

void fillGames(QComboBox *list, const QList<DeskGame> &games)
{
    // Signals are blocked so refilling does not run gameChosen; the index then goes to -1 so no
    // game is chosen until one is picked, and an empty list is disabled, which callers read as
    // having no games of this kind.
    const QSignalBlocker quiet(list);
    list->clear();
    for (const DeskGame &game : games)
        list->addItem(game.text, game.id);
    list->setCurrentIndex(-1);
    list->setEnabled(!games.isEmpty());
}

// Why the player has no game to choose.
QString unlistedText(UnlistedGames why)
{
    // NoPool falls out of the switch to the text after it, which also serves any value the switch
    // does not name.
    switch (why) {
    case UnlistedGames::NoPool:
        break;
    case UnlistedGames::PaidToHim:
        return QStringLiteral("The player has already been paid in every game\nwith a prize pool that the player "
                              "participated in.");
    case UnlistedGames::NoPlaceOpen:
        return QStringLiteral("No place is left open for the player in the prize pools\nof the games that the player "
                              "participated in.");
    }
    return QStringLiteral("A prize pool has not been created for any\ngames that the player participated in.");
}

// A box of the prize panel: bordered, centred, on pale yellow.
QLabel *newValueBox(QWidget *panel, const char *name, int top)
{
    QLabel *box = NewLabel(panel, name, QString(), {1500, top, 2400, 420});
    box->setFrameShape(QFrame::Box);
    box->setAlignment(Qt::AlignCenter);
    box->setFont(ScreenFont(12));
    PaintBackground(box, QColor(0xFF, 0xFF, 0x80));
    return box;
}

}  // namespace

fPrize::fPrize(QWidget *parent) : DeskScreen("fPrize", QStringLiteral("Results"), parent)
{
    buildControls();
    ApplyCurrencySymbol(this);
}

void fPrize::buildControls()
{
    FramePlus4 = NewDeskPanel("FramePlus4", QStringLiteral("Results"), DeskWidth, DeskHeight);
    FramePlus4->setFont(ScreenFont(11.25, true));

    player = new DeskPlayerPanels(FramePlus4, {"FramePlus1", {120, 300, 6400, 2450}, "FramePlus2", {120, 2850, 6400, 2000},
                                               ProperCaseKeepCapitals(PlayerNumberCaption) + u':'});
    // Copies the controls the player panels built into this desk's own DeskPlayerControls base, so
    // the desk reaches them directly.
    static_cast<DeskPlayerControls &>(*this) = *player;

    QGroupBox *multi = NewPanel(FramePlus4, "FramePlus3", QStringLiteral("Multi Table"), {120, 4950, 6400, 1300});
    NewLabel(multi, "Label2", QStringLiteral("Tournament:"), {120, 330, 1500, 255});
    cMultiTable = NewCombo(multi, "cMultiTable", {120, 600, 6160, 315});
    QGroupBox *single = NewPanel(FramePlus4, "FramePlus6", QStringLiteral("Single Table"), {120, 6350, 6400, 1300});
    NewLabel(single, "Label3", QStringLiteral("Game:"), {120, 330, 1500, 255});
    cSingleTable = NewCombo(single, "cSingleTable", {120, 600, 6160, 315});

    QGroupBox *prize = NewPanel(FramePlus4, "FramePlus5", QStringLiteral("Prize"), {6640, 300, 6240, 7350});
    PaintBackground(prize, QColor(0xFF, 0xFF, 0xC0));
    lHead = NewLabel(prize, "lHead", QString(), {120, 360, 6000, 600});
    lHead->setFont(ScreenFont(9, true));
    lHead->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lHead->setWordWrap(true);
    Label12 = NewLabel(prize, "Label12", QStringLiteral("Place: "), {120, 1260, 1300, 300});
    Combo1 = NewCombo(prize, "Combo1", {1500, 1200, 1600, 380});
    Combo1->setFont(ScreenFont(12));
    Label6 = NewLabel(prize, "Label6", QStringLiteral("Amount: $"), {120, 1920, 1300, 300});
    lCash = newValueBox(prize, "lCash", 1860);
    Label4 = NewLabel(prize, "Label4", QStringLiteral("Points:"), {120, 2580, 1300, 300});
    lPoints = newValueBox(prize, "lPoints", 2520);
    cClear = NewButton(prize, "cClear", QStringLiteral("&Clear and Start Again"), {120, 6450, 2900, 405});
    cReceipt = NewButton(prize, "cReceipt", QStringLiteral("&Pay and Print Receipt "), {3120, 6195, 3000, 660});
    cReceipt->setFont(ScreenFont(9, true));
    cEditPrizePool = NewButton(prize, "cEditPrizePool", QStringLiteral("&Edit Prize Pool"), {120, 5940, 2900, 405});

    connect(player, &DeskPlayerPanels::lookUpAsked, this, &fPrize::UpdateDisplay);
    // Both combos lead to gameChosen, with a flag telling which one changed; the blockers in
    // fillGames keep refills from reaching it.
    connect(cMultiTable, &QComboBox::currentIndexChanged, this, [this] { gameChosen(false); });
    connect(cSingleTable, &QComboBox::currentIndexChanged, this, [this] { gameChosen(true); });
    connect(Combo1, &QComboBox::currentIndexChanged, this, &fPrize::placeChosen);
    connect(cClear, &QPushButton::clicked, this, [this] {
        ClearDisplay();
        tNumber->setFocus();
    });
    connect(cReceipt, &QPushButton::clicked, this, &fPrize::ProcessPrize);
    connect(cEditPrizePool, &QPushButton::clicked, this, &fPrize::editPrizePool);

    // Only the desk's own caption is large and bold; the panels inside keep the screen's font.
    for (QGroupBox *panel : FramePlus4->findChildren<QGroupBox *>(Qt::FindDirectChildrenOnly))
        panel->setFont(ScreenFont());
}

void fPrize::Activated()
{
    ClearDisplay();
}

// Forgets the chosen game and place.
void fPrize::resetChoice()
{
    // Every id is zeroed and Pay disabled, so ProcessPrize cannot run with the ids of a game or
    // place no longer shown.
    GameTournamentId = 0;
    GameTableId = 0;
    IsSingleTable = false;
    PrizePlaceId = 0;
    PointsPlaceId = 0;
    m_places.clear();
    {
        // Blocked so emptying Combo1 does not run placeChosen on the emptied list.
        const QSignalBlocker quiet(Combo1);
        Combo1->clear();
    }
    Combo1->setEnabled(false);
    cReceipt->setEnabled(false);
    cEditPrizePool->setEnabled(false);
    for (QLabel *label : {lHead, lCash, lPoints})
        label->clear();
    // Drawn again by default; gameChosen turns it off for a single table.
    lPoints->setAutoFillBackground(true);
}

// Forgets the player's games with the chosen game and place.
void fPrize::forgetGames()
{
    resetChoice();
    fillGames(cMultiTable, {});
    fillGames(cSingleTable, {});
}

void fPrize::ClearDisplay()
{
    player->clear();
    forgetGames();
    cClear->setEnabled(true);
    takeHandOver();
}

// A handed-over receipt number: its player, and the game of its buy-in chosen.
void fPrize::takeHandOver()
{
    const HandOver value = HandOverSelection.take();
    // Anything other than a receipt is not acted on here.
    if (!value.is(HandOver::Kind::Receipt))
        return;
    const qint64 receiptNo = value.id;
    HandOver game;
    QString number;
    try {
        db::Connection &connection = db::ReadConnection();
        const std::optional<StoredReceipt> row = ReadStoredReceipt(connection, receiptNo);
        const std::optional<StoredPlayer> player = row ? ReadPlayer(connection, row->playerId) : std::nullopt;
        // A receipt or player that cannot be found ends the handover quietly, leaving the cleared
        // desk.
        if (!player)
            return;
        // A positive tournament id marks a tournament buy-in, otherwise the table id names a
        // single table; e.g. tournamentId 0 and tableId 12 gives single table 12.
        game = row->tournamentId > 0 ? HandOver::tournament(row->tournamentId) : HandOver::singleTable(row->tableId);
        number = player->playerNumber;
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
        return;
    }
    // Written before the lookup, so showPlayerGames looks up this receipt's player.
    tNumber->setText(number);
    showPlayerGames(game);
    // Combo1 is enabled only once showPlaces has run, so here the handed-over game was chosen and
    // its places read, and the cashier goes straight to the place.
    if (Combo1->isEnabled()) {
        Combo1->setFocus();
        return;
    }
    // Games were listed but the handed-over one was not chosen among them; with none listed at all
    // showPlayerGames has already said why. Either way the desk closes.
    if (cMultiTable->isEnabled() || cSingleTable->isEnabled())
        showInformation(QStringLiteral("No prize pool has been entered."), this);
    CloseChildScreen(this);
}

void fPrize::UpdateDisplay()
{
    showPlayerGames({});
}

void fPrize::showPlayerGames(const HandOver &game)
{
    // The lookup comes first; forgetGames then clears the old lists whether or not a player was
    // found.
    const bool found = player->lookUp().has_value();
    // Another player's games and places are not his; nobody's are nobody's, and until both lists
    // are read the player has none.
    forgetGames();
    if (!found)
        return;
    QList<DeskGame> tournaments;
    QList<DeskGame> singleTables;
    UnlistedGames unlisted = UnlistedGames::NoPool;
    try {
        db::Connection &connection = db::ReadConnection();
        tournaments = PlayerTournaments(connection, SelectedPlayerId);
        singleTables = PlayerSingleTables(connection, SelectedPlayerId);
        // The reason is asked for only when both lists are empty, the one case in which it is
        // shown.
        if (tournaments.isEmpty() && singleTables.isEmpty())
            unlisted = WhyNoGameListed(connection, SelectedPlayerId);
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
        return;
    }
    fillGames(cMultiTable, tournaments);
    fillGames(cSingleTable, singleTables);
    // The handed-over game is selected only in the combo of its own kind, and only when that combo
    // has entries.
    if (cMultiTable->isEnabled() && game.is(HandOver::Kind::Tournament))
        SelectByItemData(cMultiTable, game.id);
    if (cSingleTable->isEnabled() && game.is(HandOver::Kind::SingleTable))
        SelectByItemData(cSingleTable, game.id);
    if (!cMultiTable->isEnabled() && !cSingleTable->isEnabled())
        showInformation(unlistedText(unlisted), this);
}

void fPrize::gameChosen(bool singleTable)
{
    QComboBox *list = singleTable ? cSingleTable : cMultiTable;
    // With no game chosen there is nothing to read.
    if (list->currentIndex() < 0)
        return;
    // Until the chosen game and its places are read the desk holds none: Pay must never pay a
    // place of the game shown before.
    resetChoice();
    const qint64 id = list->currentData().toLongLong();
    QList<DeskPlace> places;
    try {
        db::Connection &connection = db::ReadConnection();
        places = singleTable ? SingleTablePlaces(connection, id) : TournamentPlaces(connection, id);
    } catch (const db::DbError &error) {
        {
            // An unread game is not chosen, so choosing it again reads it again.
            const QSignalBlocker quiet(list);
            list->setCurrentIndex(-1);
        }
        ShowDbError(error, this);
        return;
    }
    // Set only after the places were read, so a failed read leaves every id at 0 from resetChoice.
    GameTournamentId = singleTable ? 0 : id;
    GameTableId = singleTable ? id : 0;
    IsSingleTable = singleTable;
    // Editing the pool is offered only to actors whose level meets PrizeListLevel.
    cEditPrizePool->setEnabled(HasLevel(LoggedInActor().level, PrizeListLevel));
    // A single table pays no points: its box stays blank and is not drawn.
    lPoints->setAutoFillBackground(!singleTable);
    showPlaces(list->currentText(), places);
}

void fPrize::showPlaces(const QString &head, const QList<DeskPlace> &places)
{
    lHead->setText(head);
    m_places = places;
    {
        const QSignalBlocker quiet(Combo1);
        Combo1->clear();
        for (const DeskPlace &p : places)
            Combo1->addItem(QString::number(p.place), p.prizeId);
        // Set to -1 under the blocker and then to 0 unblocked, so placeChosen runs once for the
        // first place; with no places Combo1 is enabled but empty and Pay stays off.
        Combo1->setCurrentIndex(-1);
    }
    Combo1->setEnabled(true);
    if (!places.isEmpty())
        Combo1->setCurrentIndex(0);
}

void fPrize::placeChosen()
{
    const int index = Combo1->currentIndex();
    // Until the chosen place is read there is none to pay.
    PrizePlaceId = 0;
    PointsPlaceId = 0;
    cReceipt->setEnabled(false);
    lCash->clear();
    lPoints->clear();
    // Also covers an empty list, where the index is -1.
    if (index < 0 || index >= m_places.size())
        return;
    ChosenPlace chosen;
    try {
        db::Connection &connection = db::ReadConnection();
        // GameTournamentId is 0 for a single table.
        chosen = ChoosePlace(connection, GameTournamentId, m_places.at(index));
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
        return;
    }
    PrizePlaceId = chosen.prizeId;
    PointsPlaceId = chosen.pointsId;
    // A zero id leaves its box blank; Pay is enabled once the read succeeds, whichever of the two
    // ids is set.
    if (PrizePlaceId != 0)
        lCash->setText(chosen.amount.toShortString());
    if (PointsPlaceId != 0)
        lPoints->setText(QString::number(chosen.points));
    cReceipt->setEnabled(true);
}

void fPrize::editPrizePool()
{
    // Nothing opens when the desk has no host.
    if (ScreenHost *main = HostOf(this))
        main->RunPopUp(PrizePoolCommand(IsSingleTable ? HandOver::singleTable(GameTableId)
                                                      : HandOver::tournament(GameTournamentId)));
}

void fPrize::ProcessPrize()
{
    PrizePayment payment;
    payment.playerId = SelectedPlayerId;
    payment.playerName = lName->text();
    payment.playerNumber = tNumber->text();
    payment.tournamentId = GameTournamentId;
    payment.singleTableId = GameTableId;
    payment.prizePlaceId = PrizePlaceId;
    payment.pointsPlaceId = PointsPlaceId;
    payment.actor = LoggedInActor();
    try {
        db::Connection &connection = db::ReadConnection();
        // Every question about an earlier award must be confirmed; one Cancel stops the payment
        // before anything is written.
        for (const QString &question : PriorAwardQuestions(connection, payment)) {
            if (!ConfirmDeliberately(question, MsgButtons::OkCancel, MsgIcon::Information, this))
                return;
        }
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
        return;
    }
    // No second payment while this one waits for the lock.
    cReceipt->setEnabled(false);
    cClear->setEnabled(false);
    const auto outcome = PayPrize(payment);
    // Clear comes back right after the write, while Pay stays off until the desk is cleared or the
    // game's places are read again.
    cClear->setEnabled(true);
    const bool done = ReportWriteOutcome(outcome, this, {}, {}, WriteSubject::PlayerActivity);
    // Printed only when the write was reported done, the payment asks for a slip and receipts are
    // printed at all.
    if (done && outcome.value.slipWanted && PrintReceipts)
        PrintPrizeReceipt(outcome.value, true, this);
    // A stored or unconfirmed payment clears the desk for the next player; any other outcome
    // re-reads the game's places.
    if (StoredOrUnconfirmed(outcome)) {
        ClearDisplay();
        tNumber->setFocus();
        return;
    }
    // The list may show a place paid meanwhile elsewhere.
    gameChosen(IsSingleTable);
}
