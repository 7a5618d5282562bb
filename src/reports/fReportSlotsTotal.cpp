/*
 * Builds the Slots Totals screen, two date pickers and a button, and writes the workbook for the
 * chosen range through RunExcelReport.
 */
#include "reports/fReportSlotsTotal.h"

#include "formkit/formkit.h"
#include "reports/slotstotals.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>

fReportSlotsTotal::fReportSlotsTotal()
    : ReportScreen("fReportSlotsTotal", QStringLiteral("Slots Totals"), QStringLiteral("Slots Totals"))
{
    setFont(ScreenFont(8.25));
    NewLabel(FramePlus1, "Label2", QStringLiteral("From:"), {3000, 2760, 1440, 255});
    DTPicker1 = NewRangePicker(FramePlus1, "DTPicker1", {4560, 2700, 1815, 375});
    NewLabel(FramePlus1, "Label3", QStringLiteral("To:"), {3000, 3360, 1440, 255});
    DTPicker2 = NewRangePicker(FramePlus1, "DTPicker2", {4560, 3300, 1815, 375});
    cmdReport = NewButton(FramePlus1, "cmdReport", QStringLiteral("&Create XLS"), {6840, 4080, 1335, 375});
    SetPanelFonts(8.25);
    connect(cmdReport, &QPushButton::clicked, this, &fReportSlotsTotal::CreateReport);
}

void fReportSlotsTotal::CreateReport()
{
    RunExcelReport({QStringLiteral("SlotsTotals"),
                    [this] {
                        // The range is put in order before the writer reads both pickers' dates.
                        // The check then always answers true, so it never holds the report back.
                        PutRangeInOrder(DTPicker1, DTPicker2);
                        return true;
                    },
                    {cmdReport}, nullptr,
                    [this](Workbook &book, db::Connection &connection) {
                        WriteSlotsTotalsSheet(book, connection, DTPicker1->date(), DTPicker2->date());
                    }});
}
