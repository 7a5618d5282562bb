#pragma once
// "Leaderboard": players ranked by their points in a period, of every series or one, written into
// a workbook with a column per day ("&Create XLS") or shown full screen ("&Display"). The display
// reads this screen's series and dates whenever it becomes active and closes with it.

#include "prizes/leaderboard.h"
#include "screens/reportscreen.h"

#include <QPointer>

class QComboBox;
class QDateEdit;
class QPushButton;
class fDisplayLeaderboard;

class fReportLeaderboard : public ReportScreen {
    Q_OBJECT
public:
    fReportLeaderboard();

    void CreateReport();
    void ShowDisplay();
    // The series and period chosen; a typed series name that names no series means every series.
    LeaderboardChoice Choice() const;

    QComboBox *Combo1;
    QDateEdit *DTPicker1, *DTPicker2;
    QPushButton *cmdReport, *Command1;
    QPointer<fDisplayLeaderboard> Display;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool journalHasRows();
};
