/*
 * Draws and prints the desks' receipt slips. ReceiptSlipWriter holds one PrintDocument and draws a
 * slip in parts at fixed positions, in this order: head, event block, money line or prize rows,
 * table row, player and footer block, then end. Each Print* function fills one slip from its
 * values inside printSlip, which selects the receipt printer, makes the document, and turns a
 * PrintError into a message box and false. The writer carries two pieces of state between parts.
 * Its SlipKind picks the title, the rule heights and the staff line. m_tableRowPrinted moves the
 * player block down when a table row was printed.
 */
#include "desk/receiptslip.h"

#include "database/wallclock.h"
#include "formkit/dialogs.h"
#include "journal/journal.h"
#include "output/imagesize.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

#include <QFileInfo>

#include <functional>

namespace {

constexpr double RuleEnd = 4252.5;    // 7.5 cm
constexpr double LogoCentre = 2300;
constexpr double FooterCentre = 2211;
// Twips per centimetre. playerAndFooter uses it to turn its centimetre positions into document
// positions.
constexpr double CentimetreTwips = 567;

QString whole(qint64 value, const char *pattern)
{
    // Formats a whole number through Currency::fromWhole with the given pattern. It is used for
    // points and chip counts, which are not money.
    return Currency::fromWhole(value).format(QString::fromLatin1(pattern));
}

// The money line of an entry paid with points.
QString pointsPaid(qint64 points)
{
    return QStringLiteral("Entry Cost: ") + whole(points, "###,##0") + QStringLiteral(" Points");
}

}  // namespace

bool ReceiptSlipWriter::slotsStyle()
{
    // Only the system style INTSLOTS counts. In it, buy-in slips and copies leave out the money
    // line and the table row.
    return mMain::SystemStyle == QLatin1String("INTSLOTS");
}

QString ReceiptSlipWriter::money(Currency value)
{
    // The "###,##0" pattern shows whole units with no decimals. chargedMoney uses unitsOrCentsText
    // instead, for amounts printed as charged.
    return mMain::CurrencySymbol + value.format(QStringLiteral("###,##0"));
}

QString ReceiptSlipWriter::chargedMoney(Currency value)
{
    return mMain::CurrencySymbol + value.unitsOrCentsText();
}

QString ReceiptSlipWriter::entryCostText(Currency entryCost, Currency adminFee, Currency otherFee)
{
    return amountWithFees(QStringLiteral("Entry Cost: "), entryCost, adminFee, otherFee);
}

QString ReceiptSlipWriter::amountWithFees(const QString &label, Currency amount, Currency adminFee, Currency otherFee,
                                          MoneyText moneyText)
{
    // The breakdown is added only when the fees are not zero and PrintFees is set. The bracket
    // holds the amount less both fees, then each positive fee. For example, amount 110, admin fee
    // 10 and other fee 0 give "Entry Cost: 110 (100+10)", with the currency symbol before each
    // figure.
    QString text = label + moneyText(amount);
    if ((adminFee + otherFee).isZero() || !mMain::PrintFees)
        return text;
    text += QStringLiteral(" (") + moneyText(amount - adminFee - otherFee);
    if (adminFee > Currency())
        text += u'+' + moneyText(adminFee);
    if (otherFee > Currency())
        text += u'+' + moneyText(otherFee);
    return text + u')';
}

ReceiptSlipWriter::MoneyText ReceiptSlipWriter::moneyTextOf(const StoredReceipt &row)
{
    // Bulk rows show amounts as charged, and every other row shows whole units.
    return row.isBulk() ? chargedMoney : money;
}

void ReceiptSlipWriter::rule(double y)
{
    m_doc.drawRule(0, y, RuleEnd, y);
}

// A picture of FilePath scaled to the target height; a missing file is no failure. endsAtX: the
// picture ends at x instead of beginning there. Leaves x after the picture when it begins there.
void ReceiptSlipWriter::picture(const QString &file, double x, double y, double targetHeight, bool endsAtX)
{
    const QString path = mMain::FilePath + file;
    if (!QFileInfo::exists(path))
        return;
    // GetLogoSize leaves the scaled size in modImage::LogoWidth and LogoHeight, which are read
    // straight after the call. A width of 0 draws nothing and leaves x where it was.
    modImage::GetLogoSize(path, static_cast<qint32>(targetHeight));
    const double width = modImage::LogoWidth;
    // With endsAtX the picture lies left of x. For example, seat.jpg at 3118.5 with a scaled width
    // of 300 spans 2818.5 to 3118.5, and the seat text then prints from 3118.5.
    const double left = endsAtX ? x - width : x;
    if (width > 0)
        m_doc.paintPicture(path, left, y, width, modImage::LogoHeight);
    if (!endsAtX)
        m_doc.setCurrentX(x + width);
}

void ReceiptSlipWriter::page()
{
    m_doc.beginReceiptPage();
}

void ReceiptSlipWriter::head()
{
    // Each slip kind maps to its title. A copy instead calls head(SlipTitle) itself, to choose by
    // the stored type.
    switch (m_kind) {
    case SlipKind::Entry:
        return head(SlipTitle::Header);
    case SlipKind::Prize:
        return head(SlipTitle::Prize);
    case SlipKind::Cancellation:
        return head(SlipTitle::Cancelled);
    }
}

void ReceiptSlipWriter::head(SlipTitle title)
{
    // Every slip starts a new receipt page here. The logo is scaled to height 1215 and centred on
    // LogoCentre, the title goes below it, and a rule closes the head.
    page();
    const QString logo = mMain::FilePath + QStringLiteral("logo.jpg");
    if (QFileInfo::exists(logo)) {
        modImage::GetLogoSize(logo, 1215);
        if (modImage::LogoWidth > 0)
            m_doc.paintPicture(logo, LogoCentre - modImage::LogoWidth / 2.0, 0, modImage::LogoWidth, modImage::LogoHeight);
    }
    m_doc.setFontName(QStringLiteral("Arial"));
    m_doc.setFontBold(true);
    switch (title) {
    case SlipTitle::Prize:
        m_doc.setFontSize(14);
        m_doc.moveTo(1587.6, 1304.1);
        m_doc.linePrint(QStringLiteral("PRIZE"));
        break;
    case SlipTitle::Cancelled:
        m_doc.setFontSize(12);
        m_doc.moveTo(822.15, 1304.1);
        m_doc.linePrint(QStringLiteral("CANCELLED RECEIPT"));
        break;
    case SlipTitle::Header:
        m_doc.setFontSize(12);
        // The receipt header is centred on the page from its measured width, while PRIZE and
        // CANCELLED RECEIPT start at fixed x positions.
        m_doc.moveTo((PrintDocument::ReceiptPageWidth - m_doc.textWidth(mMain::ReceiptHeader)) / 2, 1304.1);
        m_doc.PrintUnicodeText(mMain::ReceiptHeader, true);
        break;
    }
    rule(1701);
}

namespace {

void startEventBlock(PrintDocument &doc)
{
    // Every event block starts at the same y in bold size 14. endEventBlock then prints the date
    // line and the closing rule.
    doc.moveTo(0, 1814.4);
    doc.setFontBold(true);
    doc.setFontSize(14);
}

}  // namespace

void ReceiptSlipWriter::endEventBlock(const QDate &date, const QTime &time)
{
    m_doc.linePrint(FormatLongDate(date) + QStringLiteral(" - ") + FormatTime(time));
    // Prize slips put this rule lower, in step with the lower rows that prizeRows draws for them.
    rule(m_kind == SlipKind::Prize ? 2664.9 : 2608.2);
}

void ReceiptSlipWriter::tournamentEvent(const QString &eventName, const QString &venue, const QDate &date,
                                        const QTime &time)
{
    startEventBlock(m_doc);
    m_doc.PrintUnicodeText(eventName, true);
    m_doc.setFontBold(false);
    m_doc.setFontSize(10);
    m_doc.PrintUnicodeText(venue, true);
    endEventBlock(date, time);
}

void ReceiptSlipWriter::singleTableEvent(const QString &tableName, int seatNo, const QString &venue, const QDate &date,
                                         const QTime &time)
{
    startEventBlock(m_doc);
    // When slotsEntry() holds, heat and seat share one line, with the seat at x 2835, and no venue
    // follows. Otherwise "Single Table" and the venue are printed.
    if (slotsEntry()) {
        m_doc.PrintUnicodeText(QStringLiteral("Heat: ") + tableName, false);
        m_doc.setCurrentX(2835);
        m_doc.linePrint(QStringLiteral("Seat: ") + QString::number(seatNo));
    } else {
        m_doc.linePrint(QStringLiteral("Single Table"));
    }
    m_doc.setFontBold(false);
    m_doc.setFontSize(10);
    if (!slotsEntry())
        m_doc.PrintUnicodeText(venue, true);
    endEventBlock(date, time);
}

void ReceiptSlipWriter::moneyLine(const QString &text, bool unicode)
{
    // The money line always stands at the same y. Callers pass false for points and chip counts,
    // and true for texts built with the currency symbol.
    m_doc.moveTo(0, 2721.6);
    m_doc.setFontBold(true);
    m_doc.setFontSize(10);
    if (unicode)
        m_doc.PrintUnicodeText(text, false);
    else
        m_doc.linePrint(text);
}

void ReceiptSlipWriter::tableRow(const QString &tableName, int seatNo)
{
    constexpr double top = 2948.4;
    constexpr double seatX = 3118.5;
    m_doc.moveTo(0, top);
    m_doc.setFontSize(14);
    m_doc.setFontBold(true);
    picture(QStringLiteral("table.jpg"), 0, top, 350, false);
    m_doc.PrintUnicodeText(QStringLiteral("Table: ") + tableName, true);
    m_doc.moveTo(seatX, top);
    picture(QStringLiteral("seat.jpg"), seatX, top, 350, true);
    m_doc.linePrint(QStringLiteral("Seat: ") + QString::number(seatNo));
    rule(3345.3);
    // A printed table row moves the player block from 4.8 cm down to 6.1 cm.
    m_tableRowPrinted = true;
}

void ReceiptSlipWriter::prizeRows(const PrizeSlip &slip)
{
    constexpr double secondColumn = 2551.5;
    // The same rows serve prize slips and cancelled prizes. Prize slips draw them lower, for
    // example the seat line at 2778.3 instead of 2664.9.
    const bool prizeSlip = m_kind == SlipKind::Prize;
    const double seatTop = prizeSlip ? 2778.3 : 2664.9;
    const double prizeTop = prizeSlip ? 3118.5 : 3005.1;
    m_doc.moveTo(0, seatTop);
    m_doc.setFontSize(9);
    m_doc.setFontBold(true);
    m_doc.PrintUnicodeText(QStringLiteral("Table: ") + slip.tableName + QStringLiteral("  Seat: ") +
                               QString::number(slip.seatNo),
                           false);
    // Points appear in the second column only when they are positive.
    if (slip.points > 0) {
        m_doc.moveTo(secondColumn, seatTop);
        m_doc.linePrint(QStringLiteral("Points: ") + whole(slip.points, "###,##0"));
    }
    m_doc.moveTo(0, prizeTop);
    m_doc.setFontSize(14);
    m_doc.PrintUnicodeText(QStringLiteral("Prize: ") + money(slip.amount), false);
    m_doc.moveTo(secondColumn, prizeTop);
    m_doc.linePrint(QStringLiteral("Place: ") + QString::number(slip.place) + OrdinalSuffix(slip.place));
    rule(prizeSlip ? 3515.4 : 3345.3);
    // The player block then stands where it does below a table row.
    m_tableRowPrinted = !prizeSlip;
}

QString ReceiptSlipWriter::numberLine(const QString &playerNumber, qint64 fppBalance)
{
    QString line = ProperCaseKeepCapitals(mMain::PlayerNumberCaption) + QStringLiteral(": ") + playerNumber;
    // The points figure is added only under the system style OTHER and only for a positive
    // balance.
    if (mMain::SystemStyle == QLatin1String("OTHER") && fppBalance > 0)
        line += QStringLiteral("     Frequent Player Points: ") + whole(fppBalance, "###,###");
    return line;
}

void ReceiptSlipWriter::playerAndFooter(const QString &playerName, const QString &numberLine, qint64 receiptNo,
                                        double referenceDateX)
{
    // The block base in centimetres, kept in single precision as the positions were measured.
    float base = m_kind == SlipKind::Prize ? 6.4f : m_tableRowPrinted ? 6.1f : 4.8f;
    // at() reads base each time it is called, so each step that advances base moves the next item
    // down. After a table row, 6.1 × 567 gives about 3458.7 for the player lines, the rule goes at
    // 6.9 × 567 ≈ 3912.3, and the next lines at 7.0 × 567 = 3969.
    const auto at = [&base] { return static_cast<double>(base * static_cast<float>(CentimetreTwips)); };
    m_doc.moveTo(0, at());
    m_doc.setFontSize(9);
    m_doc.setFontBold(false);
    m_doc.PrintUnicodeText(QStringLiteral("Player: ") + playerName, true);
    m_doc.linePrint(numberLine);
    base += 0.8f;
    rule(at());
    base += 0.1f;
    m_doc.moveTo(0, at());
    m_doc.setFontSize(9);
    // Each printed staff or reference line moves base down 0.5 cm, so the closing rule, drawn 0.1
    // cm above base, and the footers follow whatever was printed.
    if (mMain::PrintReceivedBy) {
        m_doc.PrintUnicodeText(staffLine(), true);
        base += 0.5f;
    }
    if (mMain::PrintReferenceNo) {
        m_doc.continuingPrint(QStringLiteral("Reference No: ") + QString::number(receiptNo));
        m_doc.setCurrentX(referenceDateX);
        const QDateTime now = Now();
        m_doc.continuingPrint(FormatShortDate(now.date(), false) + QStringLiteral(" - ") + FormatTime(now.time()));
        base += 0.5f;
    }
    // With neither line printed, no second rule is drawn and the footers start right at base.
    if (mMain::PrintReferenceNo || mMain::PrintReceivedBy)
        rule(static_cast<double>((base - 0.1f) * static_cast<float>(CentimetreTwips)));
    m_doc.moveTo(0, at());
    m_doc.setFontSize(6);
    m_doc.setFontBold(false);
    // ReceiptFooter2 prints above ReceiptFooter, each centred on FooterCentre from its measured
    // width.
    for (const QString &footer : {mMain::ReceiptFooter2, mMain::ReceiptFooter}) {
        m_doc.setCurrentX(FooterCentre - m_doc.textWidth(footer) / 2);
        m_doc.PrintUnicodeText(footer, true);
    }
}

QString ReceiptSlipWriter::staffLine() const
{
    // A cashier set with setCashier, as copies do with the stored staff name, replaces
    // mMain::StaffName. The test is isNull, not isEmpty, so a stored empty name also replaces it.
    const QString cashier = m_cashier.isNull() ? mMain::StaffName : m_cashier;
    switch (m_kind) {
    case SlipKind::Prize:
        return QStringLiteral("Entered By: ") + cashier;
    case SlipKind::Cancellation:
        return QStringLiteral("Cancelled By: ") + cashier;
    case SlipKind::Entry:
        break;
    }
    return QStringLiteral("Received By: ") + cashier;
}

void ReceiptSlipWriter::end(bool kick)
{
    // The drawer is kicked before endDoc, as part of the same document.
    if (kick)
        m_doc.CashDrawerKick();
    m_doc.endDoc();
}

QString CancellationPrinterFailureMessage(qint64 receiptNo)
{
    // Shown after a cancellation's slip fails to print. The database change is already made, so
    // the text asks only for a reprint of the numbered receipt.
    return QStringLiteral("There is a problem with your printer and the\n"
                          "receipt could not be printed!\n\n"
                          "However, the database has been updated and the\n"
                          "receipt has been cancelled.\n\n"
                          "You will need to correct the printer problem and\n"
                          "re-print this receipt receipt (no. ") +
           QString::number(receiptNo) + QStringLiteral(").");
}

QString PrinterFailureMessage(qint64 receiptNo)
{
    return QStringLiteral("There is a problem with your printer and the\n"
                          "receipt could not be printed!\n\n"
                          "However, the database has been updated and the\n"
                          "receipt has been been added.\n\n"
                          "You will need to correct the printer problem and\n"
                          "re-print this receipt (no. ") +
           QString::number(receiptNo) + QStringLiteral(").");
}

namespace {

// Prints one slip drawn by draw on the receipt printer; a failure at any step, the receipt printer
// not installed included, ends the slip and shows the failure message.
bool printSlip(const QString &failureMessage, QWidget *owner, const std::function<void(PrintDocument &)> &draw)
{
    // SelectReceiptPrinter runs inside the try, so a missing receipt printer ends in the same
    // message as a failure while drawing. Only PrintError is caught, and true means draw finished.
    try {
        SelectReceiptPrinter();
        PrintDocument document(QStringLiteral("Receipt"));
        draw(document);
        return true;
    } catch (const PrintError &) {
        UnicodeMsgBox(failureMessage, MsgButtons::Ok, MsgIcon::Exclamation, QString(), owner);
        return false;
    }
}

bool printSlip(qint64 receiptNo, QWidget *owner, const std::function<void(PrintDocument &)> &draw)
{
    // For new slips, where the message names the receipt number to reprint.
    return printSlip(PrinterFailureMessage(receiptNo), owner, draw);
}

// The print date of the reference line of the rebuy, add-on and prize slips, and of the
// chip-count slip.
constexpr double RebuyReferenceDateX = 2835;
constexpr double ChipCountReferenceDateX = 2721.6;

}  // namespace

bool PrintBuyInReceipt(const BuyInSlip &slip, bool firstPrint, QWidget *owner)
{
    return printSlip(slip.receiptNo, owner, [&slip, firstPrint](PrintDocument &document) {
        ReceiptSlipWriter writer(document);
        writer.head();
        if (slip.singleSale)
            writer.singleTableEvent(slip.tableName, slip.seatNo, mMain::VenueName, slip.eventDate, slip.eventTime);
        else
            writer.tournamentEvent(slip.eventName, slip.venue, slip.eventDate, slip.eventTime);
        if (!ReceiptSlipWriter::slotsStyle()) {
            // A points-paid entry shows the points spent instead of the cost and fees.
            if (slip.paidWithPoints)
                writer.moneyLine(pointsPaid(slip.fppPointsPaid), false);
            else
                writer.moneyLine(ReceiptSlipWriter::entryCostText(slip.entryCost, slip.rowAdminFee, slip.rowOtherFee),
                                 true);
            writer.tableRow(slip.tableName, slip.seatNo);
        }
        writer.playerAndFooter(slip.playerName, ReceiptSlipWriter::numberLine(slip.playerNumber, slip.fppBalance),
                               slip.receiptNo);
        writer.end(firstPrint);
    });
}

namespace {

// A slip of a player at a tournament seat: the money or chips line, the number line, where the
// reference line's print date stands, and whether the drawer opens.
struct SeatSlipLines {
    QString moneyText;
    bool unicodeMoney = true;
    QString numberLine;
    double referenceDateX = 0;
    bool kick = true;
};

bool printSeatSlip(const SeatSlip &slip, const SeatSlipLines &lines, QWidget *owner)
{
    return printSlip(slip.receiptNo, owner, [&slip, &lines](PrintDocument &document) {
        ReceiptSlipWriter writer(document);
        writer.head();
        writer.tournamentEvent(slip.eventName, slip.venue, slip.eventDate, slip.eventTime);
        writer.moneyLine(lines.moneyText, lines.unicodeMoney);
        writer.tableRow(slip.tableName, slip.seatNo);
        writer.playerAndFooter(slip.playerName, lines.numberLine, slip.receiptNo, lines.referenceDateX);
        writer.end(lines.kick);
    });
}

}  // namespace

bool PrintRebuyReceipt(const RebuySlip &slip, QWidget *owner)
{
    // The slip's caption labels the amount with its fees, and the drawer opens.
    return printSeatSlip(slip,
                         {ReceiptSlipWriter::amountWithFees(slip.caption + QStringLiteral(": "), slip.amount, slip.adminFee,
                                                            slip.otherFee),
                          true, ReceiptSlipWriter::numberLine(slip.playerNumber), RebuyReferenceDateX, true},
                         owner);
}

bool PrintChipCountReceipt(const ChipCountSlip &slip, QWidget *owner)
{
    // Chip counts are not money: whole-number formatting, linePrint, a plain "Number:" line and no
    // drawer kick.
    return printSeatSlip(slip,
                         {QStringLiteral("Chip Count: ") + whole(slip.chips, "###,###,##0"), false,
                          QStringLiteral("Number: ") + slip.playerNumber, ChipCountReferenceDateX, false},
                         owner);
}

bool PrintPrizeReceipt(const PrizeSlip &slip, bool firstPrint, QWidget *owner)
{
    return printSlip(slip.receiptNo, owner, [&slip, firstPrint](PrintDocument &document) {
        ReceiptSlipWriter writer(document, SlipKind::Prize);
        writer.head();
        if (slip.singleTable)
            writer.singleTableEvent(slip.tableName, slip.seatNo, mMain::VenueName, slip.eventDate, slip.eventTime);
        else
            writer.tournamentEvent(slip.eventName, slip.venue, slip.eventDate, slip.eventTime);
        writer.prizeRows(slip);
        writer.playerAndFooter(slip.playerName, ReceiptSlipWriter::numberLine(slip.playerNumber), slip.receiptNo,
                               RebuyReferenceDateX);
        writer.end(firstPrint);
    });
}

bool PrintBulkReceipt(const BulkSlip &slip, QWidget *owner)
{
    return printSlip(slip.receiptNo, owner, [&slip](PrintDocument &document) {
        ReceiptSlipWriter writer(document);
        writer.page();
        document.moveTo(0, 141.75);
        document.setFontName(QStringLiteral("Arial"));
        document.setFontBold(true);
        const QString rule(23, u'-');
        const auto line = [&document](double size, const QString &text, bool unicode) {
            document.setFontSize(size);
            if (unicode)
                document.PrintUnicodeText(text, true);
            else
                document.linePrint(text);
        };
        line(12, rule, false);
        line(12, QStringLiteral("REBUY / ADDON"), false);
        line(10, slip.venue, true);
        line(10, slip.eventName, true);
        line(12, QString(), false);
        line(12, QStringLiteral("Rebuy: ") + ReceiptSlipWriter::chargedMoney(slip.rebuyAmount), true);
        line(12, QStringLiteral("Addon: ") + ReceiptSlipWriter::chargedMoney(slip.addonAmount), true);
        // The total is the sum of the two amounts, worked out here.
        line(12, QStringLiteral("Total: ") + ReceiptSlipWriter::chargedMoney(slip.rebuyAmount + slip.addonAmount), true);
        const QDateTime now = Now();
        line(10, FormatShortDate(now.date(), false) + QStringLiteral(" - ") + FormatTime(now.time()), false);
        line(10, QString(), false);
        line(10, QStringLiteral("By: ") + mMain::StaffName, true);
        line(12, rule, false);
        writer.end(true);
    });
}

namespace {

// The table and prize rows of a stored prize.
PrizeSlip storedPrize(const StoredReceipt &row, qint64 points)
{
    PrizeSlip prize;
    prize.tableName = row.tableName;
    prize.seatNo = row.seatNo;
    prize.points = points;
    prize.amount = row.amount;
    prize.place = row.place;
    return prize;
}

// The event block of a stored row: a single table's (tournament 0) or a tournament's.
void storedEvent(ReceiptSlipWriter &writer, const StoredReceipt &row, const QDate &date, const QTime &time,
                 bool singleTable)
{
    if (singleTable)
        writer.singleTableEvent(row.tableName, row.seatNo, row.venue, date, time);
    else
        writer.tournamentEvent(row.eventName, row.venue, date, time);
}

}  // namespace

bool PrintCancellationReceipt(const CancellationSlip &slip, QWidget *owner)
{
    const StoredReceipt &row = slip.row;
    return printSlip(CancellationPrinterFailureMessage(row.receiptNo), owner, [&](PrintDocument &document) {
        ReceiptSlipWriter writer(document, SlipKind::Cancellation);
        writer.head();
        if (slip.singleTable)
            storedEvent(writer, row, slip.tableDate, slip.tableTime, true);
        else
            storedEvent(writer, row, row.eventDate, row.eventTime, false);
        // A cancelled prize gets the prize rows with the slip's points. Any other row shows the
        // kept amount: as chips for a tournament chip count, otherwise as money.
        if (row.type == journal::Prize().cancelled) {
            writer.prizeRows(storedPrize(row, slip.points));
        } else {
            if (row.chipCount > 0 && row.tournamentId > 0)
                writer.moneyLine(QStringLiteral("Chip Count: ") + slip.keptAmount.format(QStringLiteral("###,###,##0")),
                                 false);
            else
                writer.moneyLine(QStringLiteral("Entry Cost: ") + ReceiptSlipWriter::money(slip.keptAmount), true);
            writer.tableRow(row.tableName, row.seatNo);
        }
        writer.playerAndFooter(row.playerName, QStringLiteral("Number: ") + row.playerNumber, row.receiptNo);
        // openDrawer decides the kick. A failed print still leaves the cancellation stored, as its
        // message says.
        writer.end(slip.openDrawer);
    });
}

bool PrintReceiptCopy(const StoredReceipt &row, QWidget *owner)
{
    const QString failure = QStringLiteral("The receipt could not be re-printed!\nCorrect the printer problem and try again.");
    return printSlip(failure, owner, [&row](PrintDocument &document) {
        ReceiptSlipWriter writer(document);
        writer.setCashier(row.staffName);
        if (row.type.contains(QLatin1String("Cancelled")))
            writer.head(SlipTitle::Cancelled);
        else
            writer.head(row.type == journal::Prize().stored ? SlipTitle::Prize : SlipTitle::Header);
        storedEvent(writer, row, row.eventDate, row.eventTime, row.tournamentId == 0);
        if (row.isPrize()) {
            writer.prizeRows(storedPrize(row, row.prizePoints));
        } else if (!ReceiptSlipWriter::slotsStyle()) {
            // The order of the tests matters: a chip count first, then a negative fppPoints
            // printed as a positive points count, then money labelled by the stored rebuy or
            // add-on type, with bulk rows as charged.
            if (row.chipCount > 0 && row.tournamentId > 0) {
                writer.moneyLine(QStringLiteral("Chip Count: ") + whole(row.chipCount, "###,###,##0"), false);
            } else if (row.fppPoints < 0) {
                writer.moneyLine(pointsPaid(-row.fppPoints), false);
            } else {
                const QString label = row.type == journal::PlayerRebuy().stored   ? QStringLiteral("Rebuy: ")
                                      : row.type == journal::PlayerAddon().stored ? QStringLiteral("Addon: ")
                                                                                  : QStringLiteral("Entry Cost: ");
                writer.moneyLine(ReceiptSlipWriter::amountWithFees(label, row.amount, row.adminFee, row.otherFee,
                                                                   ReceiptSlipWriter::moneyTextOf(row)),
                                 true);
            }
            writer.tableRow(row.tableName, row.seatNo);
        }
        // Only the plain receipt type gets the full number line with the points balance; every
        // other row prints "Number:" and the number.
        const QString numberLine = row.type == journal::Receipt().stored
                                       ? ReceiptSlipWriter::numberLine(row.playerNumber, row.fppBalance)
                                       : QStringLiteral("Number: ") + row.playerNumber;
        writer.playerAndFooter(row.playerName, numberLine, row.receiptNo);
        writer.end(false);
    });
}
