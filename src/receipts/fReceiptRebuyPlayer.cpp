#include "receipts/fReceiptRebuyPlayer.h"

#include "desk/deskplayer.h"
#include "desk/receiptslip.h"
#include "formkit/dialogs.h"
#include "formkit/formkit.h"
#include "formkit/lists.h"
#include "formkit/outcomemessages.h"
#include "formkit/twips.h"
#include "journal/journal.h"
#include "players/playerrecord.h"
#include "receipts/paymentoptions.h"
#include "screens/popups.h"
#include "screens/taskpane.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace mMain;

namespace {

constexpr int DeskWidth = 13215;
constexpr int DeskHeight = 7050;
const QColor limitColour(0, 0, 0x80);
const QColor limitReachedColour(0xFF, 0, 0);

}  // namespace

RebuyDesk::RebuyDesk(RebuyKind kind, QAnyStringView name, QWidget *parent)
    : DeskScreen(name, ColumnsOf(kind).caption, parent), m_kind(kind)
{
    buildControls();
    ApplyCurrencySymbol(this);
}

void RebuyDesk::buildControls()
{
    const QString caption = ColumnsOf(m_kind).caption;
    FramePlus1 = NewDeskPanel("FramePlus1", caption, DeskWidth, DeskHeight);
    PaintBackground(FramePlus1, QColor(0xE0, 0xE0, 0xE0));
    if (m_kind == RebuyKind::Addon)
        FramePlus1->setStyleSheet(QStringLiteral("QGroupBox#FramePlus1::title { color: #1054C5; }"));

    player = new DeskPlayerPanels(FramePlus1, {"FramePlus2", {120, 300, 6400, 2450}, "FramePlus5", {6640, 300, 6455, 2450},
                                               ProperCaseKeepCapitals(PlayerNumberCaption) + u':'});
    static_cast<DeskPlayerControls &>(*this) = *player;

    FramePlus3 = NewPanel(FramePlus1, "FramePlus3", QStringLiteral("Multi Table"), {120, 2850, 12975, 1500});
    Label3 = NewLabel(FramePlus3, "Label3", QStringLiteral("Tournament:"), {120, 330, 1500, 255});
    cMultitable = NewCombo(FramePlus3, "cMultitable", {120, 600, 6160, 315});
    Label10 = NewLabel(FramePlus3, "Label10", caption + QStringLiteral(" Amount: $"), {6640, 360, 1800, 300});
    lAmt = NewLabel(FramePlus3, "lAmt", QString(), {8500, 240, 2400, 450});
    lAmt->setFont(ScreenFont(14.25));
    Label2 = NewLabel(FramePlus3, "Label2", caption + u':', {6640, 1020, 1800, 300});
    lRebuy = NewLabel(FramePlus3, "lRebuy", QString(), {8500, 1020, 4300, 300});
    lRebuy->setFont(ScreenFont(9, true));

    FramePlus4 = NewPanel(FramePlus1, "FramePlus4", caption, {120, 4450, 12975, 2450});
    Label5 = NewLabel(FramePlus4, "Label5", QString(), {120, 300, 6000, 1950});
    Label5->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label5->setFont(ScreenFont(9, true));
    Label6 = NewLabel(FramePlus4, "Label6", QStringLiteral("Payment Type:"), {6840, 300, 1300, 255});
    optPayment << new QRadioButton(FramePlus4);
    optPayment.first()->hide();  // shown once the payment types are read
    cClear = NewButton(FramePlus4, "cClear", QStringLiteral("&Clear and Start Again"), {9840, 660, 3015, 405});
    cReceipt = NewButton(FramePlus4, "cReceipt", QStringLiteral("&Pay and Print Receipt "), {9840, 1260, 3015, 660});
    cReceipt->setFont(ScreenFont(9, true));

    if (m_kind == RebuyKind::Rebuy) {
        // The bulk screen has no menu entry of its own: the rebuy desk leads to it.
        SmartUI1 = new TaskPane(this);
        PlaceControl(SmartUI1, "SmartUI1", {0, 0, 2800, 700});
        SmartUI1->addItem(QStringLiteral("Bulk Rebuy / Addon"), QStringLiteral("bulk"), TaskPane::picture(QStringLiteral("ADD")));
        connect(SmartUI1, &TaskPane::itemClicked, this, [this] {
            if (ScreenHost *main = HostOf(this))
                main->Open(QStringLiteral("fReceiptReBuy"));
        });
    }


    connect(player, &DeskPlayerPanels::lookUpAsked, this, &RebuyDesk::ok);
    connect(cMultitable, &QComboBox::currentIndexChanged, this, &RebuyDesk::tournamentChosen);
    connect(cClear, &QPushButton::clicked, this, [this] {
        ClearDisplay();
        tNumber->setFocus();
    });
    connect(cReceipt, &QPushButton::clicked, this, &RebuyDesk::ProcessSale);
}

void RebuyDesk::LoadPaymentTypes()
{
    bool noneMarked = false;
    PaymentTypes types;
    try {
        types = RebuyPaymentTypes(ReadPaymentColumns(db::ReadConnection()), noneMarked);
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
        return;
    }
    m_paymentTypesRead = true;
    if (noneMarked)
        UnicodeMsgBox(QStringLiteral("There are no Receipt Payment Types\nsetup for Rebuy/Add-on!\n\nPlease edit the System Options."),
                      MsgButtons::Ok, MsgIcon::Information, QString(), this);
    if (types.captions.isEmpty())
        return;
    optPayment = PlacePaymentOptions(FramePlus4, Label6, optPayment.first(), types, 70);
}

QString RebuyDesk::SelectedPaymentType() const
{
    for (const QRadioButton *option : optPayment) {
        if (option->isChecked() && !option->isHidden())
            return option->text();
    }
    return QString();
}

void RebuyDesk::Activated()
{
    ClearDisplay();
    // A desk that could not read its payment types sells nothing; the failure was just shown.
    if (m_paymentTypesRead)
        takeHandOver();
    else
        HandOverSelection.clear();
}

void RebuyDesk::ClearDisplay()
{
    player->clear();
    TournamentId = 0;
    lAmt->clear();
    Label5->clear();
    {
        const QSignalBlocker quiet(cMultitable);
        cMultitable->clear();
    }
    cMultitable->setEnabled(false);
    cReceipt->setEnabled(false);
    lRebuy->clear();
    PaintText(lRebuy, limitColour);
    // Read at the first clear, and again at each clear until a read succeeds; from then on the
    // buttons stay as they are. Until then Pay stays disabled, as no tournament can be chosen.
    if (!m_paymentTypesRead)
        LoadPaymentTypes();
}

bool RebuyDesk::ok()
{
    const QString typed = tNumber->text();
    ClearDisplay();
    tNumber->setText(typed);
    // Without its payment types the desk looks nothing up: the clear has just shown why.
    return m_paymentTypesRead && UpdateDisplay();
}

bool RebuyDesk::UpdateDisplay()
{
    if (!player->lookUp())
        return false;
    bool read = true;
    try {
        db::Connection &connection = db::ReadConnection();
        FillTournamentList(cMultitable, EligibleTournaments(connection, m_kind, SelectedPlayerId), NameDateTimeLine);
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
        read = false;
    }
    cMultitable->setEnabled(cMultitable->count() > 0);
    return read;
}

// A seat's pop-up hands over the receipt number of the buy-in: its player and tournament are
// chosen. Anything that is not a receipt number of a stored row is no hand-over.
void RebuyDesk::takeHandOver()
{
    const HandOver value = HandOverSelection.take();
    if (!value.is(HandOver::Kind::Receipt))
        return;
    const qint64 receipt = value.id;
    qint64 tournament = 0;
    QString number;
    try {
        db::Connection &connection = db::ReadConnection();
        const std::optional<StoredReceipt> row = ReadStoredReceipt(connection, receipt);
        const std::optional<StoredPlayer> player = row ? ReadPlayer(connection, row->playerId) : std::nullopt;
        if (!player)
            return;
        tournament = row->tournamentId;
        number = player->playerNumber;
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
        return;
    }
    tNumber->setText(number);
    // What could not be read has been shown; an empty list then says nothing of the player.
    if (!ok())
        return;
    if (m_kind == RebuyKind::Addon && cMultitable->count() == 0) {
        UnicodeMsgBox(QStringLiteral("The player must REBUY before an ADDON can be receipted!"), MsgButtons::Ok,
                      MsgIcon::Information, QString(), this);
        CloseChildScreen(this);
        return;
    }
    if (!SelectByItemData(cMultitable, tournament))
        CloseChildScreen(this);
}

void RebuyDesk::tournamentChosen()
{
    if (cMultitable->currentIndex() < 0)
        return;
    // Until the chosen tournament is read the desk holds none: no amount, name or limit of the
    // one chosen before, and Pay off.
    TournamentId = 0;
    for (QLabel *label : {lAmt, Label5, lRebuy})
        label->clear();
    cReceipt->setEnabled(false);
    const qint64 chosen = cMultitable->currentData().toLongLong();
    RebuyChoice choice;
    try {
        db::Connection &connection = db::ReadConnection();
        choice = ReadRebuyChoice(connection, m_kind, chosen, SelectedPlayerId);
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
        return;
    }
    TournamentId = chosen;
    lAmt->setText(choice.price.format(QStringLiteral("##,##0")));
    QString text = cMultitable->currentText();
    if (m_kind == RebuyKind::Addon)
        text.replace(QStringLiteral(" - "), QStringLiteral("\n"));
    Label5->setText(text);
    showLimit(choice);
    if (!choice.buyInFound) {
        cReceipt->setEnabled(false);
        UnicodeMsgBox(QStringLiteral("The player's buy-in for this tournament has been cancelled."), MsgButtons::Ok,
                      MsgIcon::Information, QString(), this);
    }
}

// The label and Pay always follow the tournament chosen last.
void RebuyDesk::showLimit(const RebuyChoice &choice)
{
    lRebuy->setText(choice.limitText());
    PaintText(lRebuy, choice.limitReached() ? limitReachedColour : limitColour);
    cReceipt->setEnabled(!choice.limitReached());
}

void RebuyDesk::ProcessSale()
{
    RebuySale sale;
    sale.kind = m_kind;
    sale.actor = LoggedInActor();
    sale.tournamentId = TournamentId;
    sale.playerId = SelectedPlayerId;
    sale.playerName = lName->text();
    sale.playerNumber = tNumber->text();
    sale.paymentType = SelectedPaymentType();
    // No second press while the lock may be waited for.
    cReceipt->setEnabled(false);
    const RebuyResult outcome = SellRebuy(sale);
    const bool done = ReportWriteOutcome(outcome, this, {}, {}, WriteSubject::PlayerActivity);
    if (done && outcome.value.slipWanted && PrintReceipts)
        PrintRebuyReceipt(outcome.value.slip, this);
    if (StoredOrUnconfirmed(outcome)) {
        ClearDisplay();
        tNumber->setFocus();
        return;
    }
    // A refused lock leaves the choice as it was; a refusal stands until another choice.
    cReceipt->setEnabled(outcome.status != WriteStatus::Refused);
    if (outcome.refusedFor(RebuyRefusal::LimitReached)) {
        lRebuy->setText(outcome.refusal.lines.join(u'\n'));
        PaintText(lRebuy, limitReachedColour);
    }
}

fReceiptRebuyPlayer::fReceiptRebuyPlayer(QWidget *parent) : RebuyDesk(RebuyKind::Rebuy, "fReceiptRebuyPlayer", parent)
{
}

fReceiptAddonPlayer::fReceiptAddonPlayer(QWidget *parent) : RebuyDesk(RebuyKind::Addon, "fReceiptAddonPlayer", parent)
{
}
