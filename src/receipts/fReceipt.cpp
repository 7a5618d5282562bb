/*
 * Runs the buy-in desk: the cashier chooses a multi-table tournament or a single-table game, finds
 * the player, may pick a qualifier, a payment type and points, and Pay sells the entry through
 * SellBuyIn. Choosing an event takes two steps: picking a list item only shows its cost, and Buy
 * reads the event, stores EntryCost, locks both lists and sets EventChosen. ClearDisplay resets
 * the desk state, reads the payment types until a read succeeds, refills both lists and takes a
 * handed-over event. ProcessBuyIn copies the desk state into a BuyInSale.
 */
#include "receipts/fReceipt.h"

#include "database/wallclock.h"
#include "desk/deskplayer.h"
#include "desk/receiptslip.h"
#include "formkit/dialogs.h"
#include "formkit/formkit.h"
#include "formkit/lists.h"
#include "formkit/outcomemessages.h"
#include "formkit/twips.h"
#include "players/fPlayerProperties.h"
#include "players/playerrecord.h"
#include "receipts/fSelectSeat.h"
#include "seating/tablerow.h"
#include "tournaments/opentournaments.h"
#include "tournaments/qualifiers.h"
#include "tournaments/tournamentrecord.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

using namespace mMain;

namespace {

constexpr int DeskWidth = 13215;
constexpr int DeskHeight = 7970;
constexpr int QualifierWidth = 3900;
constexpr int PaymentLeft = 6840;
constexpr int EntryCostRole = Qt::UserRole + 1;

// The list price: the stored price in whole units, halves away from zero.
Currency listPrice(Currency stored)
{
    return stored.rounded(0, Rounding::HalfAwayFromZero);
}

QString wholeMoney(Currency price)
{
    return CurrencySymbol + price.format(QStringLiteral("####0"));
}

// A list item's text shown one part a line.
QString partsByLine(const QString &itemText)
{
    // Every " - " becomes a line break, so "Game - 19:00 - 26" shows as three lines.
    return QString(itemText).replace(QStringLiteral(" - "), QStringLiteral("\n"));
}

bool isSeatRefusal(BuyInRefusal reason)
{
    // ProcessBuyIn shows these three refusals under the "Receipt" caption instead of passing them
    // to ReportWriteOutcome.
    return reason == BuyInRefusal::SeatTaken || reason == BuyInRefusal::LastSeatSold || reason == BuyInRefusal::NoSeat;
}

}  // namespace

fReceipt::fReceipt(QWidget *parent) : DeskScreen("fReceipt", QStringLiteral("Receipt"), parent)
{
    buildControls();
    ApplyCurrencySymbol(this);
    // The first ClearDisplay reselects this tournament in the multi-table list.
    TournamentId = CurrentTournamentId;
}

// One of the two event panels: the list of events, the entry cost of the one chosen and its Buy.
QGroupBox *fReceipt::newEventPanel(const EventPanelNames &names, QLabel *&caption, QComboBox *&list,
                                   QLabel *&costCaption, QLabel *&cost, QPushButton *&buy)
{
    QGroupBox *panel = NewPanel(FramePlus1, names.panel, QString::fromLatin1(names.title), {120, names.top, 6400, 2450});
    caption = NewLabel(panel, names.caption, QString::fromLatin1(names.captionText), {120, 330, 1500, 255});
    list = NewCombo(panel, names.list, {120, 600, 6160, 315});
    costCaption = NewLabel(panel, names.costCaption, QStringLiteral("Entry Cost: $"), {120, 1260, 1500, 300});
    cost = NewLabel(panel, names.cost, QString(), {1650, 1140, 2000, 450});
    cost->setFont(ScreenFont(14.25));
    buy = NewButton(panel, names.buy, QString::fromLatin1(names.buyCaption), {5040, 1890, 1240, 405});
    return panel;
}

void fReceipt::buildControls()
{
    FramePlus1 = NewDeskPanel("FramePlus1", QStringLiteral("Receipt"), DeskWidth, DeskHeight);

    FramePlus5 = newEventPanel({"FramePlus5", "Multi Table", 300, "Label3", "Tournament:", "cMultitable", "Label2",
                                "lBuyin", "cTournamentBuyin", "&Buy"},
                               Label3, cMultitable, Label2, lBuyin, cTournamentBuyin);
    FramePlus6 = newEventPanel({"FramePlus6", "Single Table", 2850, "Label9", "Game:", "cSingletable", "Label10",
                                "lSingleTableBuyin", "cSingleTableBuyin", "Bu&y"},
                               Label9, cSingletable, Label10, lSingleTableBuyin, cSingleTableBuyin);

    player = new DeskPlayerPanels(FramePlus1, {"FramePlus2", {6640, 300, 6455, 2450}, "FramePlus3", {6640, 2850, 6455, 2450},
                                               ProperCaseKeepCapitals(PlayerNumberCaption) + u':', true});
    // The desk's own DeskPlayerControls base takes the panels' values, so tNumber and lName below
    // are the panels' ones.
    static_cast<DeskPlayerControls &>(*this) = *player;
    // The buy-in desk's detail panel also shows the points balance and edits the player.
    Label5 = NewLabel(player->detail, "Label5", QString(), {3000, 1500, 3320, 300});
    Label5->setFont(ScreenFont(9, true));
    Label5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PaintText(Label5, QColor(0x80, 0, 0));
    cNewPlayer = NewButton(player->detail, "cNewPlayer", QStringLiteral("&New / Edit Player"), {120, 1900, 2400, 405});
    PlaceControl(cmdPlayerActivity, "cmdPlayerActivity", {2640, 1900, 2400, 405});
    QWidget::setTabOrder(cNewPlayer, cmdPlayerActivity);

    FramePayment = NewPanel(FramePlus1, "FramePlus7", QStringLiteral("Payment"), {120, 5400, 12975, 2450});
    Label4 = NewLabel(FramePayment, "Label4", QString(), {120, 300, 3400, 1950});
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Shape4 = NewColourPanel(FramePayment, "Shape4", QColor(0xFF, 0xFF, 0xC0), {3660, 300, 1800, 450});
    chkFPP = NewTickBox(Shape4, "chkFPP", QStringLiteral("Use FPP"), {120, 60, 1560, 330});
    chkPrintCopy = NewTickBox(FramePayment, "chkPrintCopy", QStringLiteral("Print copy"), {3660, 960, 1800, 300});
    Label6 = NewLabel(FramePayment, "Label6", QStringLiteral("Payment Type:"), {PaymentLeft, 300, 1300, 255});
    // This one button is the template that LoadPaymentTypes hands to PlacePaymentOptions, after
    // which optPayment holds the placed buttons.
    optPayment << new QRadioButton(FramePayment);
    PlaceControl(optPayment.first(), "optPayment(0)", {PaymentLeft, 420, 2700, 255});
    // Shown once the payment types are read.
    Label6->hide();
    optPayment.first()->hide();
    cClear = NewButton(FramePayment, "cClear", QStringLiteral("&Clear and Start Again"), {9840, 660, 3015, 405});
    cReceipt = NewButton(FramePayment, "cReceipt", QStringLiteral("&Pay and Print Receipt "), {9840, 1260, 3015, 660});
    cReceipt->setFont(ScreenFont(9, true));

    // The panel starts at 6640 + 6455 + 105 = 13200 twips and ends at 17100, inside the 13215 +
    // 3900 = 17115 that PlacePanel gives the desk while it shows.
    FramePlus4 = NewPanel(FramePlus1, "FramePlus4", QStringLiteral("Qualifiers"), {6640 + 6455 + 105, 2850, QualifierWidth, 5000});
    Label8 = NewLabel(FramePlus4, "Label8", QStringLiteral("Search for names containing:"), {120, 300, 3660, 255});
    txtQualifier = NewBox(FramePlus4, "txtQualifier", {120, 600, 3660, 315});
    lstQualifier = new QListWidget(FramePlus4);
    PlaceControl(lstQualifier, "lstQualifier", {120, 1020, 3660, 3840});
    FramePlus4->hide();

    connect(player, &DeskPlayerPanels::lookUpAsked, this, [this] {
        // Resetting the qualifier first lets UpdateDisplay refill the qualifier list for the
        // player just looked up.
        QualifierId = 0;
        UpdateDisplay();
    });
    connect(player, &DeskPlayerPanels::newPlayerAsked, this, &fReceipt::newOrEditPlayer);
    connect(cNewPlayer, &QPushButton::clicked, this, &fReceipt::newOrEditPlayer);
    connect(cMultitable, &QComboBox::currentIndexChanged, this, &fReceipt::tournamentChosen);
    connect(cSingletable, &QComboBox::currentIndexChanged, this, &fReceipt::singleTableChosen);
    connect(cTournamentBuyin, &QPushButton::clicked, this, &fReceipt::TournamentBuyin);
    connect(cSingleTableBuyin, &QPushButton::clicked, this, [this] {
        SingleTableBuyin();
        cReceipt->setFocus();
    });
    connect(cClear, &QPushButton::clicked, this, [this] {
        ClearDisplay();
        tNumber->setFocus();
    });
    connect(cReceipt, &QPushButton::clicked, this, &fReceipt::ProcessBuyIn);
    connect(txtQualifier, &QLineEdit::textChanged, this, &fReceipt::FillQualifierList);
    // With none highlighted the sale uses none; the player shown and the payment stay.
    OnItemChosen(lstQualifier, this, [this](qint64 id) { qualifierPicked(id); }, [this] { QualifierId = 0; });
}

void fReceipt::LoadPaymentTypes(db::Connection &connection)
{
    const PaymentTypes types = ReadPaymentTypes(ReadPaymentColumns(connection));
    // The flag is set before the empty check, so a read that finds no types is not repeated at
    // later clears and optPayment stays empty.
    m_paymentTypesRead = true;
    if (types.captions.isEmpty()) {
        UnicodeMsgBox(QStringLiteral("There are no Receipt Payment Types setup!\nPlease edit the System Options."),
                      MsgButtons::Ok, MsgIcon::Information, QString(), this);
        optPayment.clear();
        return;
    }
    optPayment = PlacePaymentOptions(FramePayment, Label6, optPayment.first(), types, 71);
    // Both indexes point into optPayment; every use checks them against optPayment.size() first.
    DefaultPaymentIndex = types.defaultIndex;
    QualifierPaymentIndex = types.qualifierIndex;
}

QString fReceipt::SelectedPaymentType() const
{
    for (const QRadioButton *option : optPayment) {
        if (option->isChecked())
            return option->text();
    }
    // With no button checked the sale gets an empty payment type.
    return QString();
}

void fReceipt::Activated()
{
    ClearDisplay();
}

void fReceipt::PlacePanel()
{
    // The qualifier panel widens the desk to the right while it is shown; the desk itself stays
    // centred, so the buttons under the cashier's mouse do not move when the panel opens. Only a
    // window too narrow for the panel moves the desk left, as far as the panel needs.
    const int width = DeskWidth + (FramePlus4->isVisible() ? QualifierWidth : 0);
    FramePlus1->resize(TwipsToPixels(width), TwipsToPixels(DeskHeight));
    DeskScreen::PlacePanel();
    // For example, a right edge at pixel 1099 in a 1000-pixel window gives 1100 - 1000 = 100, so
    // the desk moves 100 left, never past 0.
    const int overflow = FramePlus1->geometry().right() + 1 - this->width();
    if (overflow > 0)
        FramePlus1->move(std::max(0, FramePlus1->x() - overflow), FramePlus1->y());
}

void fReceipt::ClearDisplay()
{
    // Hidden first so that PlacePanel at the end sizes the desk without the qualifier width.
    FramePlus4->hide();
    {
        // Blocked so that clearing the search text does not run FillQualifierList.
        const QSignalBlocker quiet(txtQualifier);
        txtQualifier->clear();
    }
    lstQualifier->clear();
    QualifierId = 0;
    FppBalance = 0;
    player->clear();
    SingleTableId = 0;
    EntryCost = Currency();
    EventChosen = false;

    FramePlus6->setEnabled(true);
    for (QLabel *label : {Label5, lBuyin, lSingleTableBuyin, Label4})
        label->clear();
    showFppOffer(false);
    chkPrintCopy->setChecked(false);
    chkPrintCopy->hide();
    {
        // Blocked so that emptying the lists does not run tournamentChosen or singleTableChosen.
        const QSignalBlocker quietMulti(cMultitable);
        const QSignalBlocker quietSingle(cSingletable);
        cMultitable->clear();
        cSingletable->clear();
    }
    cSingleTableBuyin->setEnabled(true);
    // The tournament Buy stays off until tournamentChosen runs; the tournament list stays off
    // until fillTournamentList finds rows.
    cTournamentBuyin->setEnabled(false);
    cMultitable->setEnabled(false);
    cSingletable->setEnabled(true);

    bool listsRead = true;
    try {
        db::Connection &connection = db::ReadConnection();
        // The payment types are read at the first clear, and again at each clear until a read
        // succeeds; from then on the buttons stay as they are.
        if (!m_paymentTypesRead)
            LoadPaymentTypes(connection);
        fillTournamentList(connection);
        fillSingleTableList(connection);
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
        listsRead = false;
    }
    // This runs even after a failed read; Pay still waits for the payment types.
    enableSale(true);
    // A handed-over game waits for lists it can be found in: the next clear that reads them takes it.
    if (listsRead)
        takeHandOver();
    // An index past the placed buttons, or no buttons at all, leaves no type checked.
    if (DefaultPaymentIndex < optPayment.size())
        optPayment[DefaultPaymentIndex]->setChecked(true);
    PlacePanel();
}

// Fills an event list from the rows: each item's text as describe gives it followed by the list
// price, its item data the row's id, and the price kept beside it. Nothing is chosen afterwards.
void fReceipt::fillEventList(QComboBox *list, db::Query &rows, const QString &priceColumn,
                             const std::function<QString(const db::Query &)> &describe)
{
    // The blocker holds to the end, so adding items and setting -1 emit nothing; callers select
    // afterwards with signals on.
    const QSignalBlocker quiet(list);
    SuspendRedraw(list);
    while (rows.next()) {
        const Currency price = listPrice(rows.money(priceColumn));
        list->addItem((describe(rows) + QStringLiteral(" - ") + wholeMoney(price)).trimmed(),
                      rows.integer(QStringLiteral("id")));
        // The list price is kept on each item, and the handlers and Buy read the cost from there,
        // not from the text.
        list->setItemData(list->count() - 1, QVariant::fromValue(price), EntryCostRole);
    }
    list->setCurrentIndex(-1);
    ResumeRedraw(list);
}

void fReceipt::fillTournamentList(db::Connection &connection)
{
    OpenTournamentFilter filter;
    filter.kind = OpenTournamentFilter::Kind::NotChipCount;
    const QList<OpenTournament> tournaments = ReadOpenTournaments(connection, filter);
    FillTournamentList(cMultitable, tournaments, [](const OpenTournament &t) {
        return (t.eventName + QStringLiteral(" - ") + FormatShortDate(t.date, false) + u' ' + FormatTime(t.time) +
                QStringLiteral(" - ") + wholeMoney(listPrice(t.buyIn)))
            .trimmed();
    });
    // Item i is paired with tournaments[i], so the list must hold exactly these tournaments in
    // this order.
    for (int i = 0; i < tournaments.size(); ++i)
        cMultitable->setItemData(i, QVariant::fromValue(listPrice(tournaments[i].buyIn)), EntryCostRole);
    if (cMultitable->count() > 0) {
        cMultitable->setEnabled(true);
        // With signals on, reselecting TournamentId runs tournamentChosen, which shows the cost
        // and enables Buy.
        SelectByItemData(cMultitable, TournamentId);
    }
}

void fReceipt::fillSingleTableList(db::Connection &connection)
{
    const QDate gamingDay = CurrentGamingDay();
    db::Condition day = SystemStyle == QLatin1String("INTSLOTS") ? SlotsStyleSingleTables(gamingDay)
                                                                  : SingleTablesOfGamingDay(gamingDay);
    // Only games with single_start false, latest time first within each date.
    db::Query q = connection.select(QStringLiteral("SELECT id, name, time, single_buy_in FROM tables WHERE %1 "
                                                   "AND single_start = ? ORDER BY date, time DESC, id")
                                        .arg(day.sql),
                                    day.params + QVariantList{false});
    fillEventList(cSingletable, q, QStringLiteral("single_buy_in"), [](const db::Query &row) {
        return row.text(QStringLiteral("name")) + QStringLiteral(" - ") + FormatTime(row.time(QStringLiteral("time")));
    });
    if (cSingletable->count() == 0) {
        // With no game listed the whole single-table panel is off until a later clear finds one.
        FramePlus6->setEnabled(false);
        return;
    }
    cSingletable->setEnabled(true);
    // LastSingleTableId, set at the last single-table sale, brings that game back as the choice.
    SelectByItemData(cSingletable, LastSingleTableId);
}

void fReceipt::takeHandOver()
{
    // take() empties the hand-over even when the id is not listed; a listed id is bought at once,
    // as if Buy were pressed.
    const HandOver value = HandOverSelection.take();
    if (value.is(HandOver::Kind::Tournament) && SelectByItemData(cMultitable, value.id))
        TournamentBuyin();
    else if (value.is(HandOver::Kind::SingleTable) && SelectByItemData(cSingletable, value.id))
        SingleTableBuyin();
}

void fReceipt::tournamentChosen()
{
    if (cMultitable->currentIndex() < 0)
        return;
    lBuyin->setText(cMultitable->currentData(EntryCostRole).value<Currency>().format(QStringLiteral("####0")));
    // TournamentId follows the list at the pick, before Buy.
    TournamentId = cMultitable->currentData().toLongLong();
    cTournamentBuyin->setEnabled(true);
}

void fReceipt::singleTableChosen()
{
    if (cSingletable->currentIndex() < 0)
        return;
    // SingleTableId is set only by Buy, so a game that is picked but not bought does not enter a
    // sale.
    lSingleTableBuyin->setText(cSingletable->currentData(EntryCostRole).value<Currency>().format(QStringLiteral("####0")));
    cSingleTableBuyin->setEnabled(true);
}

void fReceipt::showFppOffer(bool shown)
{
    Shape4->setVisible(shown);
    chkFPP->setVisible(shown);
    // Unticked when hidden so a returning offer starts unticked; the sale also needs the box
    // visible.
    if (!shown)
        chkFPP->setChecked(false);
}

// The event is taken only once what it needs is read; when a read fails the lists stay open and
// Pay asks for an event.
void fReceipt::TournamentBuyin()
{
    if (cMultitable->currentIndex() < 0)
        return;
    const qint64 id = cMultitable->currentData().toLongLong();
    std::optional<TournamentRecord> tournament;
    bool anyQualifiers = false;
    QList<QualifierRow> qualifiers;
    // All three reads come before anything changes, so a failure leaves the lists open and
    // EventChosen false.
    try {
        db::Connection &connection = db::ReadConnection();
        tournament = ReadTournament(connection, id);
        anyQualifiers = HasQualifiers(connection, id);
        qualifiers = UnusedQualifiers(connection, id, QString());
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
        return;
    }
    // Locking both lists is what the Pay guard takes as a bought event: it checks both lists for
    // being enabled together.
    for (QWidget *control : std::initializer_list<QWidget *>{cMultitable, cSingletable, cTournamentBuyin, cSingleTableBuyin})
        control->setEnabled(false);
    EntryCost = cMultitable->currentData(EntryCostRole).value<Currency>();
    EventChosen = true;
    showFppOffer(false);
    Label4->setText(partsByLine(cMultitable->currentText()));
    if (tournament) {
        // Only a tournament row found sets these; otherwise DuplicatesAllowed and the copy tick
        // keep their earlier state.
        DuplicatesAllowed = tournament->duplicate;
        // The offer is judged on the stored buy-in, while EntryCost holds the rounded list price.
        showFppOffer(PointsCover(FppBalance, tournament->buyIn, FppValue));
        chkPrintCopy->setVisible(PrintReceipts && tournament->printReceipt);
    }
    // Shown when the tournament has any qualifiers, even if none is unused; the list holds the
    // unused ones unfiltered.
    ShowQualifierFrame(anyQualifiers);
    showQualifiers(qualifiers);
}

void fReceipt::SingleTableBuyin()
{
    if (cSingletable->currentIndex() < 0)
        return;
    const qint64 id = cSingletable->currentData().toLongLong();
    std::optional<TableRow> table;
    try {
        table = ReadTable(db::ReadConnection(), id);
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
        return;
    }
    SingleTableId = id;
    Label4->setText(partsByLine(cSingletable->currentText()));
    for (QWidget *control : std::initializer_list<QWidget *>{cMultitable, cSingletable, cTournamentBuyin, cSingleTableBuyin})
        control->setEnabled(false);
    // The qualifier panel and the copy tick stay as ClearDisplay left them.
    EntryCost = cSingletable->currentData(EntryCostRole).value<Currency>();
    EventChosen = true;
    if (table) {
        DuplicatesAllowed = table->singleDuplicate;
        showFppOffer(PointsCover(FppBalance, table->singleBuyIn, FppValue));
    }
}

void fReceipt::UpdateDisplay()
{
    const std::optional<FoundPlayer> found = player->lookUp();
    if (!found) {
        Label5->clear();
        FppBalance = 0;
        return;
    }
    // A negative balance counts as 0, and the label shows only above zero.
    FppBalance = qMax<qint64>(0, found->fppPoints);
    Label5->setText(FppBalance > 0 ? QStringLiteral("FPP: ") + Currency::fromWhole(FppBalance).format(QStringLiteral("###,###"))
                                   : QString());
    // EntryCost stays zero until Buy, so no offer is made before it; Buy judges the offer against
    // the balance read here.
    if (EntryCost > Currency())
        showFppOffer(PointsCover(FppBalance, EntryCost, FppValue));
    // The refill is unfiltered, so showQualifiers can find the player's own unused qualifier and
    // choose it.
    if (FramePlus4->isVisible() && QualifierId == 0)
        FillQualifierList(QString());
}

void fReceipt::lookUpNumber(const QString &number)
{
    tNumber->setText(number);
    UpdateDisplay();
}

void fReceipt::newOrEditPlayer()
{
    // The dialog is scoped so that it is gone before SelectedPlayerId is read.
    EditMode = SelectedPlayerId != 0 ? QStringLiteral("edit") : QStringLiteral("add");
    {
        fPlayerProperties dialog(this);
        ExecModal(dialog);
    }
    // A dialog that leaves no player clears the whole desk, the bought event included.
    if (SelectedPlayerId <= 0) {
        ClearDisplay();
        return;
    }
    try {
        db::Connection &connection = db::ReadConnection();
        // The player is read again for a number that may have changed, then looked up as if it
        // were typed.
        if (const auto edited = ReadPlayer(connection, SelectedPlayerId))
            lookUpNumber(edited->playerNumber);
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
    }
}

void fReceipt::ShowQualifierFrame(bool shown)
{
    FramePlus4->setVisible(shown);
    PlacePanel();
}

void fReceipt::FillQualifierList(const QString &filter)
{
    // Runs only with a tournament selected, reading that tournament's unused qualifiers that match
    // the filter.
    if (!AnyItemSelected(cMultitable))
        return;
    try {
        showQualifiers(UnusedQualifiers(db::ReadConnection(), cMultitable->currentData().toLongLong(), filter));
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
    }
}

// No qualifier read leaves the list as it was, with none highlighted: only the chosen one is. The
// player's own becomes the chosen one, and the qualifier payment, where one is marked, is selected
// while the list holds any; without one the cashier's choice stands.
void fReceipt::showQualifiers(const QList<QualifierRow> &qualifiers)
{
    QualifierId = 0;
    if (qualifiers.isEmpty())
        lstQualifier->clearSelection();
    else
        lstQualifier->clear();
    // A later row of the same player replaces an earlier one as the chosen qualifier.
    for (const QualifierRow &qualifier : qualifiers) {
        auto *item = new QListWidgetItem(qualifier.firstName + u' ' + qualifier.lastName);
        item->setData(Qt::UserRole, qualifier.id);
        lstQualifier->addItem(item);
        // A qualifier without a player is never taken as the player's own.
        if (SelectedPlayerId != 0 && qualifier.playerId == SelectedPlayerId)
            QualifierId = qualifier.id;
    }
    if (QualifierId > 0) {
        // The player is the one shown already: highlighting the row reads nothing again.
        const QSignalBlocker quiet(lstQualifier);
        SelectByItemData(lstQualifier, QualifierId);
    }
    if (lstQualifier->count() > 0 && QualifierPaymentIndex && *QualifierPaymentIndex < optPayment.size())
        optPayment[*QualifierPaymentIndex]->setChecked(true);
}

void fReceipt::qualifierPicked(qint64 id)
{
    QualifierId = id;
    QString number;
    try {
        db::Connection &connection = db::ReadConnection();
        SelectedPlayerId = static_cast<qint32>(QualifierPlayer(connection, QualifierId));
        number = connection.scalar(QStringLiteral("SELECT player_number FROM players WHERE id = ?"), {SelectedPlayerId})
                     .toString();
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
        return;
    }
    // With QualifierId set, the lookup does not refill the list, so the pick and its highlight
    // stay.
    lookUpNumber(number);
}

// Pay waits for the payment types: without them a sale would store none.
void fReceipt::enableSale(bool enabled)
{
    cReceipt->setEnabled(enabled && m_paymentTypesRead);
    cClear->setEnabled(enabled);
}

// The checks before the lock, with their questions, and the seat picker of manual seating.
bool fReceipt::passesPrechecks(BuyInSale &sale)
{
    bool manual = false;
    try {
        db::Connection &connection = db::ReadConnection();
        // Seats, then findings, then manual seating; any stop returns false with nothing sold.
        if (const QString seats = CheckBuyInSeats(connection, sale); !seats.isEmpty()) {
            UnicodeMsgBox(seats, MsgButtons::Ok, MsgIcon::Information, QString(), this);
            return false;
        }
        for (const QString &finding : EntryFindings(connection, sale)) {
            // Without duplicates the first finding stops the sale; with them each finding needs
            // its own confirmation.
            if (!DuplicatesAllowed) {
                UnicodeMsgBox(finding, MsgButtons::Ok, MsgIcon::Information, QString(), this);
                return false;
            }
            if (!ConfirmDeliberately(EntryQuestion(finding), MsgButtons::OkCancel, MsgIcon::Question, this))
                return false;
        }
        // Manual seating is asked only for tournaments, read again here.
        if (!sale.isSingleTableSale()) {
            const auto tournament = ReadTournament(connection, TournamentId);
            manual = tournament && tournament->manualSeating;
        }
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
        return false;
    }
    if (!manual)
        return true;
    fSelectSeat picker(TournamentId, this);
    ExecModal(picker);
    const std::optional<ChosenSeat> chosen = picker.chosenSeat();
    if (!chosen)
        return false;
    // The picked seat travels in the sale; without manual seating these keep the BuyInSale
    // defaults.
    sale.chosenTableId = chosen->tableId;
    sale.chosenSeat = chosen->seat;
    return true;
}

void fReceipt::ProcessBuyIn()
{
    // The third argument is true while both lists are enabled, that is while no event has been
    // bought.
    if (const QString guard = BuyInGuardMessage(EventChosen, SelectedPlayerId,
                                                cMultitable->isEnabled() && cSingletable->isEnabled());
        !guard.isEmpty()) {
        UnicodeMsgBox(guard, MsgButtons::Ok, MsgIcon::Information, QString(), this);
        return;
    }
    BuyInSale sale;
    FillBuyInSettings(sale);
    sale.tournamentId = TournamentId;
    sale.singleTableId = SingleTableId;
    sale.entryCost = EntryCost;
    sale.duplicatesAllowed = DuplicatesAllowed;
    // Points pay only when the offer is visible and ticked.
    sale.payWithPoints = chkFPP->isVisible() && chkFPP->isChecked();
    sale.playerId = SelectedPlayerId;
    sale.playerName = lName->text();
    sale.playerNumber = tNumber->text();
    sale.qualifierId = QualifierId;
    sale.paymentType = SelectedPaymentType();
    if (!passesPrechecks(sale))
        return;
    // Remembered before the sale, so the next clear reselects this game even if the sale fails.
    if (sale.isSingleTableSale())
        LastSingleTableId = SingleTableId;
    enableSale(false);
    const BuyInResult outcome = SellBuyIn(sale);
    if (outcome.done())
        afterSale(outcome.value);
    else if (outcome.status == WriteStatus::Refused && isSeatRefusal(outcome.refusal.reason))
        UnicodeMsgBox(outcome.refusal.lines.join(u'\n'), MsgButtons::Ok, MsgIcon::Information,
                      QStringLiteral("Receipt"), this);
    else
        ReportWriteOutcome(outcome, this, {}, {}, WriteSubject::PlayerActivity);
    // Any other outcome turns the buttons back on and keeps the whole desk for another try.
    if (!StoredOrUnconfirmed(outcome)) {
        enableSale(true);
        return;
    }
    ClearDisplay();
    tNumber->setFocus();
}

// After the commit: the slip with the drawer kick and the copy, or the seat message.
void fReceipt::afterSale(const SoldBuyIn &sold)
{
    if (!sold.slipWanted)
        return;
    if (!PrintReceipts) {
        // With manual seating the cashier picked the seat in fSelectSeat, so no seat message is
        // shown.
        if (!sold.manualSeating)
            UnicodeMsgBox(SeatAllocationMessage(sold.playerName, sold.tableName, sold.seatNo), MsgButtons::Ok,
                          MsgIcon::Information, QString(), this);
        return;
    }
    PrintBuyInReceipt(sold, true, this);
    // The copy prints second, with false, and only when ticked; the tick shows only for
    // tournaments that print receipts.
    if (chkPrintCopy->isChecked())
        PrintBuyInReceipt(sold, false, this);
}
