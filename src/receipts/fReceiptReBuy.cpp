/*
 * Builds the bulk rebuy/add-on screen and sells counted rebuys and add-ons of one tournament.
 * ResetBulkForm refills the tournament list and chooses ChosenTournamentId again. That choice
 * makes ShowBulkTournament read the tournament's two unit prices. Typing a count re-runs
 * showAmounts. ProcessBulkRebuyAddon checks the counts against the prices with BulkGuard, then
 * sells and prints. m_pricesRead ties the prices to the chosen tournament, and no sale is tried
 * while it is false. Signal blockers stop the clearing of the boxes and the list from running the
 * handlers halfway through a reset.
 */
#include "receipts/fReceiptReBuy.h"

#include "desk/receiptslip.h"
#include "formkit/dialogs.h"
#include "formkit/formkit.h"
#include "formkit/lists.h"
#include "formkit/outcomemessages.h"
#include "receipts/rebuysale.h"
#include "tournaments/opentournaments.h"
#include "tournaments/tournamentrecord.h"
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

constexpr int FormWidth = 8400;
constexpr int FormHeight = 5500;

// A count as typed: its leading number, 0 when it has none.
qint64 countOf(const QLineEdit *box)
{
    return static_cast<qint64>(LeadingNumber(box->text()));
}

QLabel *boxedLabel(QWidget *parent, const char *name, const TwipsArea &area)
{
    // Framed and centred; used for the unit prices and the amounts.
    QLabel *label = NewLabel(parent, name, QString(), area);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

fReceiptReBuy::fReceiptReBuy(QWidget *parent) : DeskScreen("fReceiptReBuy", QStringLiteral("Bulk Rebuy / Addon"), parent)
{
    buildControls();
    ApplyCurrencySymbol(this);
}

void fReceiptReBuy::buildControls()
{
    FramePlus1 = NewDeskPanel("FramePlus1", QStringLiteral("Bulk Rebuy / Addon"), FormWidth, FormHeight);
    FramePlus1->setFont(ScreenFont(11.25, true));
    FramePlus3 = NewPanel(FramePlus1, "FramePlus3", QStringLiteral("Multi Table"), {120, 360, 8160, 1200});
    FramePlus3->setFont(ScreenFont());
    Label3 = NewLabel(FramePlus3, "Label3", QStringLiteral("Tournament:"), {120, 300, 2000, 255});
    cMultitable = NewCombo(FramePlus3, "cMultitable", {120, 600, 7900, 315});

    FramePlus5 = NewPanel(FramePlus1, "FramePlus5", QStringLiteral("Bulk Rebuy / Addon"), {120, 1680, 8160, 3700});
    FramePlus5->setFont(ScreenFont());
    lHead = NewLabel(FramePlus5, "lHead", QString(), {120, 360, 7900, 300});
    lHead->setAlignment(Qt::AlignCenter);
    QFont underlined = ScreenFont();
    underlined.setUnderline(true);
    lHead->setFont(underlined);
    // Builds one count row: caption, count box, unit price and amount. The widgets are handed back
    // through the reference parameters so the members get set.
    const auto countRow = [this](int top, const char *captionName, const QString &caption, const char *boxName,
                                 const char *atName, const char *singleName, const char *amountCaptionName,
                                 const char *amountName, QLabel *&captionLabel, QLineEdit *&box, QLabel *&at,
                                 QLabel *&single, QLabel *&amountCaption, QLabel *&amount) {
        captionLabel = NewLabel(FramePlus5, captionName, caption, {120, top + 60, 1300, 255});
        box = NewBox(FramePlus5, boxName, {1440, top, 800, 405}, 3);
        box->setFont(ScreenFont(12));
        box->setAlignment(Qt::AlignCenter);
        // A count takes digits and "-"; a count below 0 is refused by the sale.
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9]*")), box));
        at = NewLabel(FramePlus5, atName, QStringLiteral("@ $"), {2400, top + 60, 500, 255});
        single = boxedLabel(FramePlus5, singleName, {2900, top, 1500, 405});
        amountCaption = NewLabel(FramePlus5, amountCaptionName, QStringLiteral("Amount: $"), {4600, top + 60, 1100, 255});
        amount = boxedLabel(FramePlus5, amountName, {5760, top, 2200, 405});
    };
    countRow(900, "Label12", QStringLiteral("No of Rebuy: "), "Text1", "Label7", "lRebuySingle", "Label6", "lRebuy",
             Label12, Text1, Label7, lRebuySingle, Label6, lRebuy);
    countRow(1500, "Label4", QStringLiteral("No of Addon: "), "Text2", "Label1", "lAddonSingle", "Label2", "lAddon", Label4,
             Text2, Label1, lAddonSingle, Label2, lAddon);
    Label5 = NewLabel(FramePlus5, "Label5", QString(), {4600, 2220, 3360, 300});
    Label5->setFont(ScreenFont(9, true));
    cClear = NewButton(FramePlus5, "cClear", QStringLiteral("&Clear and Start Again"), {120, 2880, 3015, 405});
    cReceipt = NewButton(FramePlus5, "cReceipt", QStringLiteral("&Print Receipt "), {4945, 2760, 3015, 660});
    cReceipt->setFont(ScreenFont(9, true));

    // A new tournament reads its prices; each keystroke in either count re-runs the amounts.
    connect(cMultitable, &QComboBox::currentIndexChanged, this, &fReceiptReBuy::ShowBulkTournament);
    connect(Text1, &QLineEdit::textChanged, this, &fReceiptReBuy::showAmounts);
    connect(Text2, &QLineEdit::textChanged, this, &fReceiptReBuy::showAmounts);
    connect(cClear, &QPushButton::clicked, this, &fReceiptReBuy::ResetBulkForm);
    connect(cReceipt, &QPushButton::clicked, this, &fReceiptReBuy::ProcessBulkRebuyAddon);
}

void fReceiptReBuy::Activated()
{
    ResetBulkForm();
}

void fReceiptReBuy::ResetBulkForm()
{
    // Once set, ChosenTournamentId is kept across resets, even if the current tournament changes
    // later.
    if (ChosenTournamentId == 0 && CurrentTournamentId != 0)
        ChosenTournamentId = CurrentTournamentId;
    // A copy is taken because filling the list can change the current item, and ShowBulkTournament
    // then overwrites ChosenTournamentId with it.
    const qint64 chosen = ChosenTournamentId;
    m_rebuyPrice = m_addonPrice = Currency();
    m_pricesRead = false;
    for (QLineEdit *box : {Text1, Text2}) {
        // Blocked so that clearing does not run showAmounts with the old prices.
        const QSignalBlocker quiet(box);
        box->clear();
    }
    for (QLabel *label : {lRebuy, lAddon, lRebuySingle, lAddonSingle, lHead, Label5})
        label->clear();
    {
        const QSignalBlocker quiet(cMultitable);
        cMultitable->clear();
    }
    try {
        db::Connection &connection = db::ReadConnection();
        OpenTournamentFilter filter;
        // Only tournaments that are not past and not chip counts are offered.
        filter.past = OpenTournamentFilter::Past::Hidden;
        filter.kind = OpenTournamentFilter::Kind::NotChipCount;
        FillTournamentList(cMultitable, ReadOpenTournaments(connection, filter), NameDateTimeLine);
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
    }
    // An empty list, whether none are open or the read failed, is disabled.
    cMultitable->setEnabled(cMultitable->count() > 0);
    // The tournament kept is chosen again, with its prices.
    SelectByItemData(cMultitable, chosen);
}

void fReceiptReBuy::ShowBulkTournament()
{
    // -1 when the list is empty or was just cleared.
    if (cMultitable->currentIndex() < 0)
        return;
    lHead->setText(cMultitable->currentText());
    ChosenTournamentId = cMultitable->currentData().toLongLong();
    try {
        db::Connection &connection = db::ReadConnection();
        // The read fills both unit prices at once; a failed read zeroes both and clears
        // m_pricesRead, so Print does nothing until a later read succeeds.
        if (const auto tournament = ReadTournament(connection, ChosenTournamentId)) {
            m_rebuyPrice = tournament->reBuy;
            m_addonPrice = tournament->addon;
        }
        m_pricesRead = true;
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
        m_rebuyPrice = m_addonPrice = Currency();
        m_pricesRead = false;
    }
    lRebuySingle->setText(m_rebuyPrice.toShortString());
    lAddonSingle->setText(m_addonPrice.toShortString());
    showAmounts();
    // Focus goes to the rebuy count, the first thing the cashier types.
    Text1->setFocus();
}

// Each amount is its count times its unit price; the total as the slip shows what is collected,
// the symbol alone for 0.
void fReceiptReBuy::showAmounts()
{
    // For example, a rebuy price of 50 with "3" typed gives 150. An empty add-on box counts as 0
    // and leaves its amount label blank, so the total is 150.
    const Currency rebuys = m_rebuyPrice * countOf(Text1);
    const Currency addons = m_addonPrice * countOf(Text2);
    lRebuy->setText(Text1->text().isEmpty() ? QString() : rebuys.toShortString());
    lAddon->setText(Text2->text().isEmpty() ? QString() : addons.toShortString());
    const Currency total = rebuys + addons;
    Label5->setText(QStringLiteral("Total: ") + (total.isZero() ? CurrencySymbol : ChargedMoneyText(total)));
}

void fReceiptReBuy::ProcessBulkRebuyAddon()
{
    // Nothing chosen, or prices that could not be read: the guard would call them missing.
    if (ChosenTournamentId == 0 || !m_pricesRead)
        return;
    BulkRebuySale sale;
    sale.actor = LoggedInActor();
    sale.tournamentId = ChosenTournamentId;
    sale.rebuys = countOf(Text1);
    sale.addons = countOf(Text2);
    // BulkGuard returns refusal lines when the counts and prices do not make a sale; they are
    // shown together and nothing is sold.
    if (const auto refused = BulkGuard(sale, m_rebuyPrice, m_addonPrice)) {
        UnicodeMsgBox(refused->lines.join(u'\n'), MsgButtons::Ok, MsgIcon::Information, QString(), this);
        return;
    }
    // Disabled during the sale so it cannot be sent twice.
    cReceipt->setEnabled(false);
    const BulkResult outcome = SellBulkRebuy(sale);
    cReceipt->setEnabled(true);
    // The outcome is reported to the cashier, and the slip prints only when that report says done
    // and printing is on.
    const bool done = ReportWriteOutcome(outcome, this);
    if (done && PrintReceipts)
        PrintBulkReceipt(outcome.value.slip, this);
    // Cleared when the sale was stored or may have been, so it is not sold twice; otherwise the
    // counts stay for another try.
    if (StoredOrUnconfirmed(outcome))
        ResetBulkForm();
}
