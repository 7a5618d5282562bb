/*
 * Prints a copy of a stored receipt chosen by number, either typed or handed over by a seat's
 * pop-up. FindReceiptToReprint reads the look-up and branches three ways: a receipt not found
 * shows a message, a ready one prints at once, and a row whose player still lacks a number opens
 * the registration frame. While that frame is open the look-up box and its OK are disabled. The
 * frame's OK registers the number, then prints and returns to the look-up. The receipt box is the
 * only source of the number for both look-up and printing, so it is cleared only after the print.
 */
#include "receipts/fReceiptReprint.h"

#include "desk/receiptnumberbox.h"
#include "formkit/dialogs.h"
#include "formkit/formkit.h"
#include "formkit/outcomemessages.h"
#include "journal/journal.h"
#include "players/numberkeys.h"
#include "receipts/receiptreprint.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace mMain;

namespace {

constexpr int PanelWidth = 9000;
constexpr int PanelHeight = 5900;

}  // namespace

fReceiptReprint::fReceiptReprint(QWidget *parent) : DeskScreen("fReceiptReprint", QStringLiteral("Reprint Receipt"), parent)
{
    buildControls();
}

void fReceiptReprint::buildControls()
{
    FramePlus2 = NewDeskPanel("FramePlus2", QStringLiteral("Receipt Reprint"), PanelWidth, PanelHeight);
    FramePlus2->setFont(ScreenFont(11.25, true));
    FramePlus1 = NewPanel(FramePlus2, "FramePlus1", QStringLiteral("Reprint Receipt"), {120, 360, 8760, 1300});
    FramePlus1->setFont(ScreenFont());
    Label1 = NewLabel(FramePlus1, "Label1", QStringLiteral("Receipt Number:"), {240, 540, 1800, 300});
    tReceipt = NewBox(FramePlus1, "tReceipt", {2160, 420, 3000, 540}, 9);
    tReceipt->setFont(ScreenFont(14.25));
    cOK = NewButton(FramePlus1, "cOK", QStringLiteral("&OK"), {5400, 480, 1800, 405});

    fraPlayer = NewPanel(FramePlus2, "fraPlayer", QStringLiteral("New player registration"), {120, 1780, 8760, 3960});
    fraPlayer->setFont(ScreenFont());
    Label2 = NewLabel(fraPlayer, "Label2", QStringLiteral("First name:"), {240, 420, 1800, 300});
    lblFirstName = NewLabel(fraPlayer, "lblFirstName", QString(), {2160, 420, 6400, 300});
    lblFirstName->setFont(ScreenFont(9, true));
    Label4 = NewLabel(fraPlayer, "Label4", QStringLiteral("Last name:"), {240, 840, 1800, 300});
    lblLastName = NewLabel(fraPlayer, "lblLastName", QString(), {2160, 840, 6400, 300});
    lblLastName->setFont(ScreenFont(9, true));
    Label6 = NewLabel(fraPlayer, "Label6", NicknameCaption + u':', {240, 1380, 1800, 300});
    txtNickname = NewBox(fraPlayer, "txtNickname", {2160, 1320, 4000, 360});
    Label7 = NewLabel(fraPlayer, "Label7", ProperCaseKeepCapitals(PlayerNumberCaption) + u':', {240, 2000, 1800, 300});
    txtPlayerNo = NewBox(fraPlayer, "txtPlayerNo", {2160, 1860, 4000, 540}, 50);
    txtPlayerNo->setFont(ScreenFont(14.25));
    cmdPlayerOk = NewButton(fraPlayer, "cmdPlayerOk", QStringLiteral("O&K"), {2160, 2880, 1800, 405});
    cmdPlayerCancel = NewButton(fraPlayer, "cmdPlayerCancel", QStringLiteral("&Cancel"), {4360, 2880, 1800, 405});
    fraPlayer->hide();

    // Enter in the receipt box runs the look-up just as the OK button does.
    FilterReceiptNumberKeys(tReceipt, [this] { FindReceiptToReprint(); });
    FilterPlayerNumberKeys(txtPlayerNo);
    connect(cOK, &QPushButton::clicked, this, &fReceiptReprint::FindReceiptToReprint);
    connect(cmdPlayerOk, &QPushButton::clicked, this, &fReceiptReprint::RegisterLatePlayerNumber);
    connect(cmdPlayerCancel, &QPushButton::clicked, this, &fReceiptReprint::closeRegistration);
}

void fReceiptReprint::Activated()
{
    // The registration frame is hidden and the look-up re-enabled before any hand-over is taken,
    // so a frame left open on an earlier visit never stays in front of a new receipt.
    showLookUp();
    if (const HandOver value = HandOverSelection.take(); value.is(HandOver::Kind::Receipt)) {
        tReceipt->setText(QString::number(value.id));
        FindReceiptToReprint();
    }
}

void fReceiptReprint::closeEvent(QCloseEvent *event)
{
    // A hand-over still pending when the screen closes is dropped, so a later activation cannot
    // take it.
    HandOverSelection.clear();
    QWidget::closeEvent(event);
}

void fReceiptReprint::showLookUp()
{
    fraPlayer->hide();
    cOK->setEnabled(true);
    tReceipt->setEnabled(true);
}

void fReceiptReprint::FindReceiptToReprint()
{
    // A number read as 0 is taken as none, and nothing is looked up.
    const qint64 receiptNo = ReceiptNumberValue(tReceipt->text());
    if (receiptNo == 0)
        return;
    ReprintLookUp lookUp;
    try {
        db::Connection &connection = db::ReadConnection();
        lookUp = LookUpReceiptToReprint(connection, receiptNo);
    } catch (const db::DbError &error) {
        // A database failure is shown, and the look-up ends with nothing printed and the box left
        // as typed.
        ShowDbError(error, this);
        return;
    }
    switch (lookUp.finding) {
    case ReprintFinding::NotFound:
        UnicodeMsgBox(ReceiptNotFoundMessage(receiptNo), MsgButtons::Ok, MsgIcon::Information, QString(), this);
        return;
    case ReprintFinding::NeedsPlayerNumber:
        openRegistration(lookUp);
        return;
    case ReprintFinding::Ready:
        // ReprintReceipt reads the number from the box again, so the box is cleared only after it.
        ReprintReceipt();
        tReceipt->clear();
        tReceipt->setFocus();
        return;
    }
}

void fReceiptReprint::ReprintReceipt()
{
    if (!PrintReceipts) {
        UnicodeMsgBox(QStringLiteral("Printing of receipts has been disabled!\nThis can be changed in File -> System Options."),
                      MsgButtons::Ok, MsgIcon::Information, QString(), this);
        return;
    }
    std::optional<StoredReceipt> row;
    try {
        db::Connection &connection = db::ReadConnection();
        // The number is read from the box once more rather than passed in; a row that is not found
        // prints nothing and shows nothing.
        row = ReadStoredReceipt(connection, ReceiptNumberValue(tReceipt->text()));
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
        return;
    }
    if (row)
        PrintReceiptCopy(*row, this);
}

// The frame shows the player as the look-up read him: a nickname not read would be stored blank.
void fReceiptReprint::openRegistration(const ReprintLookUp &lookUp)
{
    txtPlayerNo->clear();
    fraPlayer->show();
    // The look-up controls stay disabled while the frame is open, so a second receipt cannot be
    // looked up over the pending registration.
    cOK->setEnabled(false);
    tReceipt->setEnabled(false);
    // Kept for RegisterLatePlayerNumber, which sends them along with what the cashier types.
    m_rowId = lookUp.stored.rowId;
    m_playerId = lookUp.stored.playerId;
    m_storedNickname = lookUp.player.nickname;
    lblFirstName->setText(lookUp.player.firstName);
    lblLastName->setText(lookUp.player.lastName);
    txtNickname->setText(lookUp.player.nickname);
    // With no nickname on record the cursor starts in the nickname box, else in the player number
    // box.
    if (txtNickname->text().isEmpty())
        txtNickname->setFocus();
    else
        txtPlayerNo->setFocus();
}

void fReceiptReprint::closeRegistration()
{
    // Used by Cancel and after a registration that printed: the frame hides and the receipt box is
    // emptied for the next number.
    showLookUp();
    tReceipt->clear();
    tReceipt->setFocus();
}

void fReceiptReprint::RegisterLatePlayerNumber()
{
    LateRegistration registration;
    registration.options = PlayerOptionsFromSettings();
    registration.playerId = m_playerId;
    registration.rowId = m_rowId;
    registration.storedNickname = m_storedNickname;
    registration.nickname = txtNickname->text();
    registration.playerNumber = txtPlayerNo->text();
    // The global function is called with :: because the member of the same name would otherwise
    // call itself.
    const LateRegistrationResult outcome = ::RegisterLatePlayerNumber(registration);
    // The answer is whether the number was registered; refusals reach the handler below, where an
    // invalid entry lists its data errors and returns the cursor to the nickname.
    const bool registered = ReportWriteOutcome(outcome, this, QString(), [this](const Refusal<LateRegistrationRefusal> &r) {
        if (r.reason == LateRegistrationRefusal::Invalid) {
            ShowDataErrors(r.lines, this);
            txtNickname->setFocus();
        } else {
            UnicodeMsgBox(r.lines.join(u'\n'), MsgButtons::Ok, MsgIcon::Information, QString(), this);
        }
    });
    // On any refusal or failure the frame stays open with what was typed, so the cashier can
    // correct it.
    if (!registered)
        return;
    // The receipt box still holds the number, disabled but not cleared, so the copy prints before
    // closeRegistration empties it.
    ReprintReceipt();
    closeRegistration();
}
