#pragma once
// "Slots Totals": the players' heat scores added up over the days From to To, as a workbook
// (slotstotals.h). To before From is taken as From.

#include "screens/reportscreen.h"

class QDateEdit;
class QPushButton;

class fReportSlotsTotal : public ReportScreen {
    Q_OBJECT
public:
    fReportSlotsTotal();

    void CreateReport();

    QDateEdit *DTPicker1, *DTPicker2;
    QPushButton *cmdReport;
};
