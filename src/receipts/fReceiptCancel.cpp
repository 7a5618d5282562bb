/*
 * Builds the cancel-receipt desk and drives its two steps. FindReceiptToCancel turns the typed or
 * handed-over number into a look-up finding and then does one of three things: keeps the row as
 * m_row, moves on to the receipt that must be cancelled first, or reports the finding and clears.
 * CancelReceipt sends a cancellation order for m_row and prints the slip. m_row is the state the
 * two steps share: only a Ready finding sets it, and ClearDisplay resets it, so the cancel button
 * does nothing while its rowId is 0.
 */
#include "receipts/fReceiptCancel.h"

#include "desk/receiptnumberbox.h"
#include "desk/receiptslip.h"
#include "formkit/dialogs.h"
#include "formkit/formkit.h"
#include "formkit/outcomemessages.h"
#include "journal/journal.h"
#include "values/mMain.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace mMain;

namespace {

constexpr int PanelWidth = 13215;
constexpr int PanelHeight = 6855;
// Background for an amount of zero; showRow paints it and ClearDisplay removes it by turning
// auto-fill off.
const QColor unpaidColour(0xFF, 0xC0, 0xC0);

// A caption and its value label on a row of the detail frame.
QLabel *detailPair(QWidget *frame, const char *name, const QString &caption, int top, bool bold, int width = 11000)
{
    // The caption label has no name; only the value label is named and returned, so callers keep
    // just the value.
    NewLabel(frame, {}, caption, {240, top, 1200, 300});
    QLabel *value = NewLabel(frame, name, QString(), {1560, top, width, 300});
    value->setFont(bold ? ScreenFont(8.25, true) : ScreenFont());
    return value;
}

}  // namespace

fReceiptCancel::fReceiptCancel(QWidget *parent) : DeskScreen("fReceiptCancel", QStringLiteral("Cancel Receipt"), parent)
{
    buildControls();
}

void fReceiptCancel::buildControls()
{
    FramePlus4 = NewDeskPanel("FramePlus4", QStringLiteral("Cancel Receipt"), PanelWidth, PanelHeight);

    FrameReceipt = NewPanel(FramePlus4, "FrameReceipt", QStringLiteral("Receipt"), {120, 300, 12975, 1300});
    NewLabel(FrameReceipt, {}, QStringLiteral("Receipt Number:"), {240, 540, 1800, 300});
    tReceipt = NewBox(FrameReceipt, "tReceipt", {2160, 420, 3000, 540}, 9);
    tReceipt->setFont(ScreenFont(14.25));
    cOK = NewButton(FrameReceipt, "cOK", QStringLiteral("&OK"), {5400, 480, 1800, 405});

    FrameDetail = NewPanel(FramePlus4, "FrameDetail", QStringLiteral("Detail"), {120, 1720, 12975, 3000});
    lPlayer = detailPair(FrameDetail, "lPlayer", QStringLiteral("Player:"), 360, false);
    lEvent = detailPair(FrameDetail, "lEvent", QStringLiteral("Event:"), 780, false);
    lTable = detailPair(FrameDetail, "lTable", QStringLiteral("Table:"), 1200, true);
    lSeat = detailPair(FrameDetail, "lSeat", QStringLiteral("Seat:"), 1620, true);
    Label5 = detailPair(FrameDetail, "Label5", QStringLiteral("Type:"), 2040, true);
    lAmount = detailPair(FrameDetail, "lAmount", QStringLiteral("Paid:"), 2460, true, 1800);

    FrameCancel = NewPanel(FramePlus4, "FrameCancel", QStringLiteral("Cancel"), {120, 4840, 12975, 1850});
    chkOpen = NewTickBox(FrameCancel, "chkOpen", QStringLiteral("Open cash drawer"), {240, 480, 3000, 300});
    cCancelReceipt = NewButton(FrameCancel, "cCancelReceipt", QStringLiteral("&Cancel Receipt and Pay Refund"),
                               {8760, 480, 4000, 660});
    cCancelReceipt->setFont(ScreenFont(9, true));

    // The key filter's callback and OK run the same look-up.
    FilterReceiptNumberKeys(tReceipt, [this] { FindReceiptToCancel(); });
    connect(cOK, &QPushButton::clicked, this, &fReceiptCancel::FindReceiptToCancel);
    connect(cCancelReceipt, &QPushButton::clicked, this, &fReceiptCancel::CancelReceipt);
}

void fReceiptCancel::Activated()
{
    // The drawer tick is usable only while receipts are printed; a Ready look-up narrows this
    // further for chip-count rows.
    chkOpen->setEnabled(PrintReceipts);
    // Only a receipt hand-over with a positive id is taken; its number is put in the box and
    // looked up at once.
    if (HandOverSelection.idOf(HandOver::Kind::Receipt) > 0) {
        tReceipt->setText(QString::number(HandOverSelection.take().id));
        FindReceiptToCancel();
    }
}

void fReceiptCancel::ClearDisplay()
{
    // With rowId back to 0, CancelReceipt returns at once until another Ready look-up fills m_row.
    m_row = StoredReceipt();
    for (QLabel *value : {lPlayer, lEvent, lTable, lSeat, Label5, lAmount})
        value->clear();
    // Undoes the light red that showRow paints for an amount of zero.
    lAmount->setAutoFillBackground(false);
    chkOpen->setChecked(false);
    setButtonsEnabled(true);
}

void fReceiptCancel::setButtonsEnabled(bool enabled)
{
    cOK->setEnabled(enabled);
    cCancelReceipt->setEnabled(enabled);
}

void fReceiptCancel::showRow(const StoredReceipt &row)
{
    lPlayer->setText(row.playerName);
    lEvent->setText(row.eventName);
    lTable->setText(row.tableName);
    lSeat->setText(QString::number(row.seatNo));
    // moneyTextOf picks a formatter suited to this row, which is then applied to its amount.
    lAmount->setText(ReceiptSlipWriter::moneyTextOf(row)(row.amount));
    Label5->setText(row.type);
    // Nothing was paid in money (an entry paid with points, a chip count): shown in light red.
    if (row.amount.isZero())
        PaintBackground(lAmount, unpaidColour);
}

// The desk moves on to the receipt to cancel first.
void fReceiptCancel::lookUpAgain(qint64 receiptNo)
{
    // The number goes into the box first because FindReceiptToCancel reads it back from there.
    tReceipt->setText(QString::number(receiptNo));
    FindReceiptToCancel();
}

void fReceiptCancel::FindReceiptToCancel()
{
    // An empty or unreadable number gives 0; the row on show is then left untouched.
    const qint64 receiptNo = ReceiptNumberValue(tReceipt->text());
    if (receiptNo == 0)
        return;
    // The old row is forgotten before the read, so a failed look-up leaves nothing that could be
    // cancelled.
    ClearDisplay();
    setButtonsEnabled(false);
    CancelLookUp lookUp;
    try {
        db::Connection &connection = db::ReadConnection();
        lookUp = LookUpReceiptToCancel(connection, receiptNo);
    } catch (const db::DbError &error) {
        // Re-enabled on failure so the cashier can try again.
        setButtonsEnabled(true);
        ShowDbError(error, this);
        return;
    }
    setButtonsEnabled(true);
    const QString message = CancelFindingMessage(lookUp);
    if (lookUp.finding == CancelFinding::NotFound) {
        UnicodeMsgBox(message, MsgButtons::Ok, MsgIcon::Information, QString(), this);
        return;
    }
    // Every finding from here on shows its row, even one that will not be cancelled.
    showRow(lookUp.row);
    switch (lookUp.finding) {
    case CancelFinding::Ready:
        m_row = lookUp.row;
        // Only here does the desk hold a cancellable row; for a chip-count row the drawer tick is
        // disabled.
        chkOpen->setEnabled(PrintReceipts && m_row.type != journal::ChipCount().stored);
        return;
    case CancelFinding::PrizeFirst: {
        // A prize must go first: Cancel leaves the desk empty, while OK moves on to the receipt
        // named in the finding.
        const MsgResult answer = UnicodeMsgBox(message, MsgButtons::OkCancel, MsgIcon::Question, QString(), this);
        ClearDisplay();
        if (answer == MsgResult::Ok)
            lookUpAgain(lookUp.firstReceiptNo);
        return;
    }
    case CancelFinding::AddonFirst:
    case CancelFinding::RebuyFirst:
        // An add-on or rebuy goes first without asking; the message appears over the row moved to.
        ClearDisplay();
        lookUpAgain(lookUp.firstReceiptNo);
        UnicodeMsgBox(message, MsgButtons::Ok, MsgIcon::Information, QString(), this);
        return;
    case CancelFinding::NotFound:
    case CancelFinding::SeveralRows:
    case CancelFinding::AlreadyCancelled:
    case CancelFinding::NoReversal:
        UnicodeMsgBox(message, MsgButtons::Ok, MsgIcon::Information, QString(), this);
        // These findings leave nothing to cancel, so the row is cleared once the message is read.
        ClearDisplay();
        return;
    }
}

void fReceiptCancel::CancelReceipt()
{
    // Nothing was loaded by a Ready look-up.
    if (m_row.rowId == 0)
        return;
    if (!ConfirmDeliberately(QStringLiteral("Are you sure you want to cancel this receipt?"), MsgButtons::YesNo,
                             MsgIcon::Question, this))
        return;
    ReceiptCancellation order;
    order.actor = LoggedInActor();
    order.rowId = m_row.rowId;
    // A tick counts only while the box is enabled, so no drawer opens when receipts are not
    // printed or the row is a chip count.
    order.openDrawer = chkOpen->isEnabled() && chkOpen->isChecked();
    // No second press while the lock may be waited for.
    setButtonsEnabled(false);
    const CancelResult outcome = CancelStoredReceipt(order);
    setButtonsEnabled(true);
    if (!ReportWriteOutcome(outcome, this, {}, {}, WriteSubject::PlayerActivity)) {
        // A refusal means the row on show is no longer what can be cancelled; a cancellation the
        // server did not confirm may have been stored.
        if (outcome.status == WriteStatus::Refused || StoredOrUnconfirmed(outcome))
            ClearDisplay();
        return;
    }
    // The slip prints only when printing is on and the outcome asks for it.
    if (PrintReceipts && outcome.value.slipWanted)
        PrintCancellationReceipt(outcome.value.slip, this);
    // After success the typed number stays, and focus returns to the box for the next receipt.
    ClearDisplay();
    tReceipt->setFocus();
}
