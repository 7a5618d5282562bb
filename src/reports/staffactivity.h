#pragma once
// The staff activity slip: what a staff member entered since their last cleared report, as entries
// and takings per tournament, per single table and per payment type, printed on the receipt
// printer. Clearing the report leaves a marker row in the journal; the member's next report
// starts after it. The marker carries the moment of the collection, and a collection takes only
// rows written before that moment, so a row entered on another workstation while the slip prints
// is in the next report.

#include "database/database.h"
#include "database/writeoperation.h"
#include "values/currency.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

// The event name of a marker row.
inline constexpr char StaffReportMarker[] = "<STAFF REPORT>";

// One line of the slip: an event, a single table or a payment type, with its count and amount.
struct ActivityTotal {
    QString name;
    int count = 0;
    Currency amount;
};

// The journal columns a row of the activity is classified by; a Null one as an invalid value.
struct StaffJournalRow {
    QVariant tournamentId;
    QString eventName;
    QVariant tableName;
    QString type;
    Currency amount;
    QString paymentType;
};

struct StaffActivity {
    bool anyJournalRow = false;  // the member has rows in the journal, markers included
    QList<ActivityTotal> events;
    QList<ActivityTotal> tables;
    QList<ActivityTotal> paymentTypes;
    // Whether a tournament or a single table was met, and so whether clearing is offered.
    bool hasEntries() const { return !events.isEmpty() || !tables.isEmpty(); }
};

// Adds one row to the lists, in the order their first rows are met: a tournament row lists its
// event (entries and takings only from rows of an amount above 0), any other row with a table
// name its table (every receipt counted, whatever its amount); every receipt counts under its
// payment type too.
void ClassifyStaffActivityRow(StaffActivity &activity, const StaffJournalRow &row);

// One receipt under its payment type, types equal when they are trimmed and in upper case; the
// entry keeps the text first met. The empty text is left out.
void AddPaymentTypeAmount(QList<ActivityTotal> &paymentTypes, const QString &paymentType, Currency amount);

// The member's rows after their last marker and before the moment, in the order they were
// written.
StaffActivity CollectStaffActivity(db::Connection &connection, qint64 staffId, const QDateTime &collectedAt);

// Prints the "STAFF ACTIVITY REPORT" slip on the receipt printer; a slip longer than its page goes
// on on a new one. PrintError when the receipt printer is not installed or a step fails.
void PrintStaffActivity(const StaffActivity &activity, const QString &staffName, const QDateTime &printedAt);

// Clearing the report of the acting member, after the slip and the member's "Yes".
struct StaffReportClearing {
    Actor actor;  // 1 may clear their report
    QDateTime collectedAt;
};

enum class StaffReportRefusal { NotAllowed };

// Clears the report: one marker row stamped with the moment of the collection, written unless a
// marker of that moment or later stands already (the same report cleared twice).
WriteOutcome<Nothing, StaffReportRefusal> ClearStaffReport(const StaffReportClearing &clearing);
