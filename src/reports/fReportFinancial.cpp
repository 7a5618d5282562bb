/*
 * Lets the user pick one of three financial reports and a date range, and writes that report into
 * a workbook. The reports table pairs each combo entry, by position, with its file stem and writer
 * function. CreateReport looks up the chosen entry and passes RunExcelReport the stem, checks as
 * the precondition, the report button, and a writer that calls the entry's function with both
 * dates.
 */
#include "reports/fReportFinancial.h"

#include "formkit/dialogs.h"
#include "formkit/formkit.h"
#include "journal/journal.h"
#include "reports/financial.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>

namespace {

// One row of the report list: its caption, its workbook file stem and the function that fills the
// book for a date range.
struct FinancialReport {
    const char *name;
    const char *fileStem;
    void (*write)(Workbook &, db::Connection &, QDate, QDate);
};
// The combo index selects from this array, so the order of these entries is the order of the
// combo's items.
const FinancialReport reports[] = {{"Daily Summary Report", "DailySummary", WriteDailySummary},
                                   {"Receipts Report", "Receipts", WriteReceipts},
                                   {"Banking", "Banking", WriteBanking}};

}  // namespace

fReportFinancial::fReportFinancial()
    : ReportScreen("fReportFinancial", QStringLiteral("Financial Reports"), QStringLiteral("Financial Reports"))
{
    NewLabel(FramePlus1, "Label1", QStringLiteral("Report name:"), {3000, 2040, 1440, 255});
    cReport = NewCombo(FramePlus1, "cReport", {4560, 1980, 3615, 405});
    for (const FinancialReport &report : reports)
        cReport->addItem(QString::fromLatin1(report.name));
    cReport->setCurrentIndex(0);
    NewLabel(FramePlus1, "Label2", QStringLiteral("From:"), {3000, 2760, 1440, 255});
    DTPicker1 = NewRangePicker(FramePlus1, "DTPicker1", {4560, 2700, 1815, 375});
    NewLabel(FramePlus1, "Label3", QStringLiteral("To:"), {3000, 3360, 1440, 255});
    DTPicker2 = NewRangePicker(FramePlus1, "DTPicker2", {4560, 3300, 1815, 375});
    cmdReport = NewButton(FramePlus1, "cmdReport", QStringLiteral("&Create XLS"), {6840, 4080, 1335, 375});
    SetPanelFonts();
    connect(cmdReport, &QPushButton::clicked, this, &fReportFinancial::CreateReport);
}

bool fReportFinancial::checks()
{
    // A To date earlier than From is moved to From before the journal is counted.
    PutRangeInOrder(DTPicker1, DTPicker2);
    // An empty journal gives no report, whatever the dates.
    if (CountTransactions() == 0) {
        UnicodeMsgBox(QStringLiteral("No information available to produce report"), MsgButtons::Ok,
                      MsgIcon::Information, QString(), this);
        return false;
    }
    return true;
}

void fReportFinancial::CreateReport()
{
    const int chosen = cReport->currentIndex();
    // The index is -1 when nothing is selected; both ends are guarded so reports[chosen] stays in
    // range.
    if (chosen < 0 || chosen >= int(std::size(reports)))
        return;
    const FinancialReport &report = reports[chosen];
    // report refers into the namespace-level array, so the writer lambda's reference stays valid
    // for as long as RunExcelReport keeps the lambda.
    RunExcelReport({QString::fromLatin1(report.fileStem), [this] { return checks(); }, {cmdReport}, nullptr,
                    [this, &report](Workbook &book, db::Connection &connection) {
                        report.write(book, connection, DTPicker1->date(), DTPicker2->date());
                    }});
}
