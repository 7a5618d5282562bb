#pragma once
// "Staff Report": prints the logged-in member's activity since their last cleared report on the
// receipt printer (staffactivity.h) and offers to clear it.

#include "reports/staffactivity.h"
#include "screens/reportscreen.h"

class QLabel;
class QPushButton;

class fReportStaffActivity : public ReportScreen {
    Q_OBJECT
public:
    fReportStaffActivity();

    // "&Print Summary": collects, prints and offers the clearing, busy meanwhile.
    void PrintSummary();

    QGroupBox *FramePlus2;
    QLabel *Label2;  // the member logged in when the screen opened
    QPushButton *cmdReport;

    // The lists of the last run.
    const StaffActivity &Activity() const { return m_activity; }

private:
    void CollectStaffActivity();
    StaffActivity m_activity;
};
