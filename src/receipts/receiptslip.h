#pragma once
// The receipt slip: the one printed format of the receipt printer, a 7.8 x 10 cm page of fixed rows
// at positions in twips (logo, header, event, money, table and seat, player, staff and reference,
// footers), ended on a money slip by the cash-drawer kick. The buy-in desk prints its full form;
// the other desks' slips are this page with differences, drawn with the same rows.

#include "core/currency.h"
#include "core/printing.h"

#include <QDate>
#include <QString>
#include <QTime>

class QWidget;

// What a buy-in slip shows of its sale.
struct BuyInSlip {
    bool singleSale = false;
    QString eventName;  // the tournament's
    QString venue;      // the tournament's
    QDate eventDate;    // the tournament's, or the single table's
    QTime eventTime;
    QString tableName;
    int seatNo = 0;
    qint64 receiptNo = 0;
    Currency entryCost;
    Currency rowAdminFee;  // as stored on the journal row
    Currency rowOtherFee;
    bool paidWithPoints = false;
    qint64 fppPointsPaid = 0;
    qint64 fppBalance = 0;
    QString playerName;    // first name, one blank, last name
    QString playerNumber;  // as the desk's number box shows it
};

// The rows of the slip on an open document, each setting its own position and font. The settings
// (header, footers, print switches, style, symbol, captions, cashier) come from mMain.
class ReceiptSlipWriter {
public:
    explicit ReceiptSlipWriter(PrintDocument &document) : m_doc(document) {}

    // Page set-up, the blank first line, the logo, the header and rule 1.
    void head();
    // Event line, venue line and date line of a tournament, then rule 2.
    void tournamentEvent(const QString &eventName, const QString &venue, const QDate &date, const QTime &time);
    // "Single Table" with the venue, or in the slots style "Heat: " name with the seat; then rule 2.
    void singleTableEvent(const QString &tableName, int seatNo, const QDate &date, const QTime &time);
    // The money line: the entry cost with its fees, or the points paid.
    void moneyLine(const QString &text, bool unicode);
    // The table row with its pictures, then rule 3.
    void tableRow(const QString &tableName, int seatNo);
    // The player and number lines, rule 4, the staff and reference lines, rule 5 and the footers,
    // from the block base (centimetres) that the style gives.
    void playerAndFooter(const QString &playerName, const QString &playerNumber, qint64 fppBalance, qint64 receiptNo);
    // The drawer kick of a money slip (first print only), then the end of the page and the job.
    void end(bool kick);

    // Whether the style leaves out the money line, the table row and rule 3.
    static bool slotsStyle();
    // "Entry Cost: " with the price and, when fees are printed, the net entry and the fees.
    static QString entryCostText(Currency entryCost, Currency adminFee, Currency otherFee);
    // The money text: the currency symbol and the whole units with separators ("$1,250").
    static QString money(Currency value);

private:
    void rule(double y);
    void picture(const QString &file, double x, double y, double targetHeight, bool endsAtX);
    PrintDocument &m_doc;
};

// Prints one buy-in slip on the receipt printer, with the drawer kick when firstPrint (a copy has
// none). A failure at any step, the receipt printer not installed included, ends the slip and
// shows the printer-failure message naming the receipt; answers whether the slip printed.
bool PrintBuyInReceipt(const BuyInSlip &slip, bool firstPrint, QWidget *owner = nullptr);

// The message of a slip that could not be printed, ending with the receipt number.
QString PrinterFailureMessage(qint64 receiptNo);
