#pragma once
// The work of the system options screen: the config row read into what the screen shows, the
// payment types with their markers, and the save (checks, the row in one transaction, this
// workstation's printers and the settings file).

#include "database/writeoperation.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>

// One payment row of the screen: its caption and its three marks.
struct PaymentRow {
    QString caption;
    bool isDefault = false;  // "<D>": chosen first on the buy-in desk (one row at most)
    bool qualifier = false;  // "<Q>": chosen first for a qualifier (one row at most)
    bool rebuy = false;      // "<R>": offered on the rebuy and add-on desks
};
using PaymentRows = std::array<PaymentRow, 7>;

// The seven columns payment_1 to payment_7 as rows: every marker removed from the caption and
// turned into its mark. Markers are matched exactly (case counts); when several columns carry
// "<D>" (or "<Q>"), the later one holds it.
PaymentRows UnpackPayments(const QStringList &columns);
// The rows as the seven columns: rows with a blank caption are skipped whatever their marks, the
// others packed in order as the caption as typed followed by "<D>", "<Q>", "<R>" as marked; the
// rest empty. When every caption is blank: "Non-cash<D><R>", "Cash<R>", "Qualifier<Q>".
QStringList PackPayments(const PaymentRows &rows);

// The system style codes by the style list's positions.
const QStringList &SystemStyleCodes();  // "VELD", "OTHER", "INTSLOTS"

// What the screen shows of the config row: the style, and each setting that has a control on the
// screen (config::Setting::control), by column: ticks as ticks, boxes as their text (numbers as
// plain text). A column without a value gives an empty box or an unticked box.
struct SystemOptions {
    int style = -1;  // position in the style list; -1 none chosen
    QHash<QString, bool> ticks;
    QHash<QString, QString> texts;
    PaymentRows payments;
    // This workstation's printers: a device name or "None".
    QString receiptPrinter;
    QString cardPrinter;

    bool tick(const char *column) const { return ticks.value(QString::fromLatin1(column)); }
    QString text(const char *column) const { return texts.value(QString::fromLatin1(column)); }
};

// The first config row (printers not included). Throws db::DbError.
SystemOptions ReadSystemOptions(db::Connection &connection);

// Done: the value holds the notices to show, in order. Refused: the refusal's one line says why.
using OptionsSaveResult = WriteOutcome<QStringList, Nothing>;

// Checks and saves; the caller needs access level 3. A refusal changes nothing. The nickname rule
// and the digits default change the options on their way (nickname_blank, player_no_digits). The
// row is written in one write session, then ReceiptPrinter and CardPrinter take the chosen
// printers and the settings file is written again. Throws FatalStartupError after its message
// when the settings file cannot be written.
OptionsSaveResult SaveSystemOptions(const Actor &actor, SystemOptions &options);
