#pragma once
// The receipt slip: the one printed format of the receipt printer, a 7.8 x 10 cm page of fixed rows
// at positions in twips (logo, header, event, money, table and seat, player, staff and reference,
// footers), ended on a money slip by the cash-drawer kick. The buy-in desk prints its full form;
// the other desks' slips are this page with differences, drawn with the same rows. The prize slip
// has a title of its own, a lower event rule, a seat and prize block in place of the money line
// and the table row, and its player block lower down.

#include "journal/journal.h"
#include "output/printing.h"
#include "values/currency.h"

#include <QDate>
#include <QString>
#include <QTime>

class QWidget;

// What the slips of a player at a seat share: the buy-in, rebuy, add-on, chip-count and prize slips.
struct SeatSlip {
    QString eventName;
    QString venue;      // the tournament's
    QDate eventDate;    // the tournament's, or the single table's
    QTime eventTime;
    QString tableName;  // a rebuy's and an add-on's: the player's buy-in's
    int seatNo = 0;
    qint64 receiptNo = 0;
    QString playerName;    // as the desk shows it: first name, one blank, last name
    QString playerNumber;  // as the desk's number box shows it
};

// What a buy-in slip shows of its sale.
struct BuyInSlip : SeatSlip {
    bool singleSale = false;
    Currency entryCost;
    Currency rowAdminFee;  // as stored on the journal row
    Currency rowOtherFee;
    bool paidWithPoints = false;
    qint64 fppPointsPaid = 0;  // points paid for an entry bought with points
    qint64 fppBalance = 0;     // the player's balance after the sale
};

// What a rebuy or add-on slip shows of its sale.
struct RebuySlip : SeatSlip {
    QString caption;  // "Rebuy" or "Addon", the money line's label
    Currency amount;
    Currency adminFee;
    Currency otherFee;
};

// What a chip-count slip shows.
struct ChipCountSlip : SeatSlip {
    qint64 chips = 0;
};

// What a prize slip shows of a paid place.
struct PrizeSlip : SeatSlip {
    bool singleTable = false;  // the event block of a single table
    qint64 points = 0;
    Currency amount;
    qint64 place = 0;
};

// What the slip of a cancellation shows besides the cancelled row.
struct CancellationSlip {
    StoredReceipt row;         // as the cancellation left it
    bool singleTable = false;  // a single table's buy-in: its own event layout with the table's start
    QDate tableDate;
    QTime tableTime;
    Currency keptAmount;       // the money taken back, or a chip count's chips
    qint64 points = 0;         // a prize's points as they were before the cancellation
    bool openDrawer = false;   // "Open cash drawer" ticked
};

// What the short slip of a bulk rebuy and add-on sale shows.
struct BulkSlip {
    QString eventName;
    QString venue;
    Currency rebuyAmount;
    Currency addonAmount;
    qint64 receiptNo = 0;  // the last row's, named when printing fails
};

// The rows of the slip on an open document, each setting its own position and font. The settings
// (header, footers, print switches, style, symbol, captions, cashier) come from mMain. The prize
// slip stands lower from its event rule on and names who entered the prize; the cancellation slip
// has its own title, names who cancelled and has no slots-style variants.
enum class SlipKind { Entry, Prize, Cancellation };
// The slip's title: the configured header, "PRIZE" or "CANCELLED RECEIPT".
enum class SlipTitle { Header, Prize, Cancelled };

class ReceiptSlipWriter {
public:
    explicit ReceiptSlipWriter(PrintDocument &document, SlipKind kind = SlipKind::Entry)
        : m_doc(document), m_kind(kind)
    {
    }

    // The page set-up and the blank first line.
    void page();
    // The page, the logo, the kind's title and rule 1.
    void head();
    // The same with the title given (a copy's title follows the row it copies).
    void head(SlipTitle title);
    // The cashier named on the staff line: the logged-in one unless set (a copy names the row's).
    void setCashier(const QString &name) { m_cashier = name; }
    // Event line, venue line and date line of a tournament, then rule 2.
    void tournamentEvent(const QString &eventName, const QString &venue, const QDate &date, const QTime &time);
    // "Single Table" with the venue, or on an entry slip in the slots style "Heat: " name with the
    // seat; then rule 2.
    void singleTableEvent(const QString &tableName, int seatNo, const QString &venue, const QDate &date,
                          const QTime &time);
    // The money line: the entry cost with its fees, or the points paid.
    void moneyLine(const QString &text, bool unicode);
    // The table row with its pictures, then rule 3.
    void tableRow(const QString &tableName, int seatNo);
    // The table and seat line with the points, the prize and place line, then rule 3: lower on the
    // prize slip, where the money line and the table row stand on the slips of a stored prize.
    void prizeRows(const PrizeSlip &slip);
    // The player and number lines, rule 4, the staff and reference lines (the print date at
    // referenceDateX), rule 5 and the footers. The block stands lower on a slip with a table row.
    void playerAndFooter(const QString &playerName, const QString &numberLine, qint64 receiptNo,
                         double referenceDateX = 2551.5);
    // The drawer kick of a money slip (first print only), then the end of the page and the job.
    void end(bool kick);

    // Whether the style leaves out the money line, the table row and rule 3 of a buy-in slip.
    static bool slotsStyle();
    // "Entry Cost: " with the price and, when fees are printed, the net entry and the fees.
    static QString entryCostText(Currency entryCost, Currency adminFee, Currency otherFee);
    // How a slip or a desk writes an amount: WholeMoneyText or ChargedMoneyText.
    using MoneyText = QString (*)(Currency);
    // The label and the amount with, when fees are printed, the net amount and the fees.
    static QString amountWithFees(const QString &label, Currency amount, Currency adminFee, Currency otherFee,
                                  MoneyText moneyText = WholeMoneyText);
    // How a stored row's amounts are shown again: a bulk row's as its slip charged them, any other
    // row's in whole units.
    static MoneyText moneyTextOf(const StoredReceipt &row);
    // The number line: the configured caption and the number, with the points balance in the
    // domestic style.
    static QString numberLine(const QString &playerNumber, qint64 fppBalance = 0);

private:
    bool slotsEntry() const { return m_kind == SlipKind::Entry && slotsStyle(); }
    QString staffLine() const;
    void endEventBlock(const QDate &date, const QTime &time);
    void rule(double y);
    void picture(const QString &file, double x, double y, double targetHeight, bool endsAtX);
    PrintDocument &m_doc;
    SlipKind m_kind;
    QString m_cashier;
    bool m_tableRowPrinted = false;
};

// Prints one buy-in slip on the receipt printer, with the drawer kick when firstPrint (a copy has
// none). A failure at any step, the receipt printer not installed included, ends the slip and
// shows the printer-failure message naming the receipt; answers whether the slip printed.
bool PrintBuyInReceipt(const BuyInSlip &slip, bool firstPrint, QWidget *owner = nullptr);

// Prints the slip of a rebuy or an add-on, always with the drawer kick; a failure shows the
// printer-failure message. Answers whether the slip printed.
bool PrintRebuyReceipt(const RebuySlip &slip, QWidget *owner = nullptr);
// Prints the slip of a chip count: no money, no kick.
bool PrintChipCountReceipt(const ChipCountSlip &slip, QWidget *owner = nullptr);
// Prints the slip of a paid place with the drawer kick when firstPrint, for a points-only place
// too.
bool PrintPrizeReceipt(const PrizeSlip &slip, bool firstPrint, QWidget *owner = nullptr);
// Prints the short slip of a bulk sale with the drawer kick.
bool PrintBulkReceipt(const BulkSlip &slip, QWidget *owner = nullptr);

// Prints the slip of a cancelled row, with the drawer kick when the drawer is to open; a failure
// shows the cancellation's printer-failure message. Answers whether the slip printed.
bool PrintCancellationReceipt(const CancellationSlip &slip, QWidget *owner = nullptr);
// Prints a copy of a stored row, rebuilt from the row and today's settings, never with the kick; a
// failure shows the reprint-failure message. Answers whether the copy printed.
bool PrintReceiptCopy(const StoredReceipt &row, QWidget *owner = nullptr);

// The message of a slip that could not be printed, ending with the receipt number.
QString PrinterFailureMessage(qint64 receiptNo);
// The same for the slip of a cancellation.
QString CancellationPrinterFailureMessage(qint64 receiptNo);
