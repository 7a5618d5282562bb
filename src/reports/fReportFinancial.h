#pragma once
// "Financial Reports": the Daily Summary Report, the Receipts Report or Banking over the days From
// to To as a workbook. To before From is taken as From; an empty journal has no report.

#include "screens/reportscreen.h"

class QComboBox;
class QDateEdit;
class QPushButton;

class fReportFinancial : public ReportScreen {
    Q_OBJECT
public:
    fReportFinancial();

    // Writes the report that cReport names.
    void CreateReport();

    QComboBox *cReport;
    QDateEdit *DTPicker1, *DTPicker2;
    QPushButton *cmdReport;

private:
    bool checks();
};
