/*
 * Runs the Banking dialog, which closes the cash-drawer period. Activate empties the count and
 * loads the open period through showPeriod, which keeps it in m_period and fills in the computer's
 * figures. Each edit of the notes or coin recomputes m_deposit, and UpdateLabels then refreshes
 * the deposit, the balance, its colour and the comment box. CloseDrawerPeriod passes the actor,
 * the loaded period, the deposit and the comment to the drawer close. It reloads the figures after
 * a PeriodMoved refusal, and on success prints the slip when receipts are printed and accepts the
 * dialog.
 */
#include "reports/fReportBanking.h"

#include "formkit/dialogs.h"
#include "formkit/numbervalidator.h"
#include "formkit/outcomemessages.h"
#include "output/cashdrawer.h"
#include "values/currency.h"
#include "values/mMain.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <memory>

namespace {

// Green when the count is above the computer's total, red when it is below.
const QColor Surplus(0xC0, 0xFF, 0xC0);
const QColor Shortfall(0xFF, 0xC0, 0xC0);

// A figure of the count: right-aligned in a single border.
QLabel *newFigure(QWidget *parent, QAnyStringView name, const TwipsArea &area)
{
    QLabel *label = NewLabel(parent, name, QString(), area);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFrameShape(QFrame::Box);
    // Without auto-fill, the Window colour that UpdateLabels sets in the palette would not be
    // painted behind the figure.
    label->setAutoFillBackground(true);
    return label;
}

// A box of the count: a minus sign in front, digits and a decimal point with at most two decimals,
// since sales carry cents; as many digits as a price takes; right-aligned.
QLineEdit *newCountBox(QWidget *parent, QAnyStringView name, const TwipsArea &area)
{
    QLineEdit *box = NewBox(parent, name, area);
    box->setAlignment(Qt::AlignRight);
    box->setValidator(new NumberValidator(box, {12, 2, true}));
    return box;
}

}  // namespace

fReportBanking::fReportBanking(QWidget *parent) : FormDialog(parent, "fReportBanking", 7440, 5400)
{
    setWindowTitle(QStringLiteral("Banking"));
    PaintBackground(this, QColor(0xE0, 0xE0, 0xE0));

    QGroupBox *drawer = NewPanel(this, "Frame1", QStringLiteral("Cash Drawer"), {120, 120, 3480, 2400});
    NewLabel(drawer, "", QStringLiteral("Total Notes:"), {120, 420, 1440, 255});
    Text1 = newCountBox(drawer, "Text1", {1680, 360, 1560, 315});
    NewLabel(drawer, "", QStringLiteral("Total Coin:"), {120, 840, 1440, 255});
    Text2 = newCountBox(drawer, "Text2", {1680, 780, 1560, 315});
    NewLabel(drawer, "", QStringLiteral("Bank Deposit:"), {120, 1260, 1440, 255});
    Label7 = newFigure(drawer, "Label7", {1680, 1200, 1560, 315});
    Command1 = NewButton(drawer, "Command1", QStringLiteral("&Open Drawer"), {1680, 1800, 1560, 375});

    QGroupBox *computer = NewPanel(this, "Frame2", QStringLiteral("Computer"), {3720, 120, 3600, 2400});
    NewLabel(computer, "", QStringLiteral("Receipts:"), {120, 420, 1680, 255});
    Label5 = newFigure(computer, "Label5", {1800, 360, 1560, 315});
    NewLabel(computer, "", QStringLiteral("Less Refund/Payout:"), {120, 840, 1680, 255});
    Label8 = newFigure(computer, "Label8", {1800, 780, 1560, 315});
    NewLabel(computer, "", QStringLiteral("Total:"), {120, 1260, 1680, 255});
    Label10 = newFigure(computer, "Label10", {1800, 1200, 1560, 315});

    QGroupBox *balance = NewPanel(this, "Frame3", QStringLiteral("Balance"), {120, 2640, 7200, 2640});
    NewLabel(balance, "", QStringLiteral("Balance:"), {120, 420, 1440, 255});
    Label15 = newFigure(balance, "Label15", {1680, 360, 1560, 315});
    NewLabel(balance, "", QStringLiteral("Comment:"), {120, 840, 1440, 255});
    Text3 = NewNotesBox(balance, "Text3", {1680, 780, 5400, 1200});
    Command2 = NewButton(balance, "Command2", QStringLiteral("&Save Banking"), {5520, 2100, 1560, 375});

    // Both count boxes feed the same handler, because the deposit is the sum of the two.
    connect(Text1, &QLineEdit::textChanged, this, &fReportBanking::countChanged);
    connect(Text2, &QLineEdit::textChanged, this, &fReportBanking::countChanged);
    connect(Text3, &QPlainTextEdit::textChanged, this, &fReportBanking::limitComment);
    // The lambda drops the clicked flag and calls OpenCashDrawer with no arguments.
    connect(Command1, &QPushButton::clicked, this, [] { OpenCashDrawer(); });
    // This connects to the member CloseDrawerPeriod; the member hides the free function of the
    // same name, which is why the member calls ::CloseDrawerPeriod.
    connect(Command2, &QPushButton::clicked, this, &fReportBanking::CloseDrawerPeriod);
}

bool fReportBanking::Activate()
{
    // Clearing the boxes fires countChanged against the old m_period. showPeriod below recomputes
    // the labels with the period just read.
    Text1->clear();
    Text2->clear();
    m_deposit = Currency();
    std::optional<DrawerPeriod> period;
    try {
        db::Connection &connection = db::ReadConnection();
        period = ReadOpenDrawerPeriod(connection);
    } catch (const db::DbError &error) {
        // When the read fails, the dialog is not shown, so it never closes a period it could not
        // load.
        ShowDbError(error, nullptr);
        return false;
    }
    // An empty banking ledger has no open period to count against.
    if (!period) {
        UnicodeMsgBox(QStringLiteral("There is no banking information"), MsgButtons::Ok, MsgIcon::Information);
        return false;
    }
    showPeriod(*period);
    // Open Drawer is enabled only when receipt printing is switched on.
    Command1->setEnabled(mMain::PrintReceipts);
    return true;
}

void fReportBanking::showPeriod(const DrawerPeriod &period)
{
    // m_period has to be stored before UpdateLabels, because Balance reads it.
    m_period = period;
    Label5->setText(period.credit.unitsOrCentsText());
    Label8->setText(period.debit.unitsOrCentsText());
    Label10->setText(period.total().unitsOrCentsText());
    UpdateLabels();
}

void fReportBanking::countChanged()
{
    m_deposit = CountedDeposit(Text1->text(), Text2->text());
    UpdateLabels();
}

void fReportBanking::UpdateLabels()
{
    const Currency balance = Balance();
    Label7->setText(m_deposit.unitsOrCentsText());
    Label15->setText(balance.unitsOrCentsText());
    QPalette palette = Label15->palette();
    // A zero balance takes the button colour, so it blends in. For example, a deposit of 520
    // against a total of 500 gives +20 and shows green.
    const QColor colour = balance.isZero() ? palette.color(QPalette::Button)
                                           : (balance > Currency() ? Surplus : Shortfall);
    palette.setColor(QPalette::Window, colour);
    Label15->setPalette(palette);
    // The comment box is enabled only when the count and the computer disagree.
    Text3->setEnabled(!balance.isZero());
}

void fReportBanking::limitComment()
{
    const QString text = Text3->toPlainText();
    // setPlainText below emits textChanged again. The shortened text passes this test, so the
    // handler does not recurse.
    if (text.size() <= DrawerCommentLength)
        return;
    QTextCursor cursor = Text3->textCursor();
    const int position = cursor.position();
    Text3->setPlainText(text.left(DrawerCommentLength));
    // The caret goes back where the typing was, or to the end of the text when it lay beyond the
    // cut.
    cursor.setPosition(std::min(position, DrawerCommentLength));
    Text3->setTextCursor(cursor);
}

void fReportBanking::CloseDrawerPeriod()
{
    // The global scope operator reaches the drawer-count function rather than this member.
    const DrawerCloseResult result = ::CloseDrawerPeriod(
        {mMain::LoggedInActor(), m_period, m_deposit, Text3->toPlainText()});
    // After PeriodMoved, the figures are reread so the screen shows the drawer as it now stands,
    // as the refusal message asks the cashier to check.
    if (result.refusedFor(DrawerCloseRefusal::PeriodMoved)) {
        try {
            db::Connection &connection = db::ReadConnection();
            if (const std::optional<DrawerPeriod> period = ReadOpenDrawerPeriod(connection))
                showPeriod(*period);
        } catch (const db::DbError &) {
            // The refusal below still tells the cashier to check the figures.
        }
    }
    // ReportWriteOutcome tells the cashier of any refusal; only a committed close gets past this
    // line.
    if (!ReportWriteOutcome(result, this))
        return;
    // The slip is printed only after the commit; a printing failure leaves the period closed.
    if (mMain::PrintReceipts)
        PrintBankDeposit(result.value.deposit, result.value.closedAt);
    UnicodeMsgBox(QStringLiteral("Banking details saved!\n\nPlease deposit ") + RegionalMoneyText(result.value.deposit) +
                      QStringLiteral(" at the bank."),
                  MsgButtons::Ok, MsgIcon::Information, QString(), this);
    // accept closes the dialog after the cashier has been told the amount to deposit.
    accept();
}

fReportBanking *NewBankingDialog()
{
    // The unique_ptr deletes the dialog if Activate refuses; release hands a loaded dialog to the
    // caller.
    auto dialog = std::make_unique<fReportBanking>();
    if (!dialog->Activate())
        return nullptr;
    return dialog.release();
}
