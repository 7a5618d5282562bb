#pragma once
// What every report screen shares: a maximised child window of the main window with one captioned
// panel kept in its middle, a busy state shown by the hourglass pointer (the only busy flag) while
// a report runs, during which the screen refuses to close, and the frame that runs one workbook
// report: the availability test, the report's own checks, busy, the rows written on one
// connection, the workbook saved and handed to the user, idle again.

#include "database/database.h"
#include "screens/screens.h"

#include <QList>
#include <QWidget>

#include <functional>

class QDateEdit;
class QGroupBox;
class Workbook;
struct TwipsArea;

// One workbook report as a screen runs it.
struct ExcelReport {
    QString fileStem;                // the saved workbook's name begins with it
    std::function<bool()> checks;    // the report's own checks; false ends the run as it stands
    QList<QWidget *> buttons;        // disabled while the report runs
    QWidget *focus = nullptr;        // takes the focus when the report starts
    std::function<void(Workbook &, db::Connection &)> write;  // title, headers, rows, totals, formats, widths
};

class ReportScreen : public QWidget, public ActivatedScreen {
    Q_OBJECT
public:
    // The panel is 13215 twips wide and panelHeight high.
    ReportScreen(QAnyStringView name, const QString &caption, const QString &panelCaption,
                 int panelHeight = DefaultPanelHeight);

    // Maximises the window, then lets the screen refresh what it shows.
    void ScreenActivated() override;

    // Busy while the pointer is the hourglass.
    bool IsBusy() const;
    void SetBusy(bool busy);

    QGroupBox *FramePlus1;

    static constexpr int PanelWidth = 13215;
    static constexpr int DefaultPanelHeight = 6855;

protected:
    // The panel's caption in Tahoma 11.25 bold, the controls placed on it in the screen's font.
    void SetPanelFonts(double points = 9);
    // What a screen does each time it becomes the active child window, after it is maximised.
    virtual void Activated() {}

    // Runs the report in the frame. A database or workbook failure is shown with its description;
    // whatever happens, the buttons are enabled again and the pointer is the default afterwards.
    void RunExcelReport(const ExcelReport &report);

    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    int m_panelHeight;
};

// The same frame for a screen that is no report screen: its pointer is the hourglass meanwhile.
void RunExcelReport(QWidget *screen, const ExcelReport &report);

// A date picker of a report's range, showing today's date when the screen loads.
QDateEdit *NewRangePicker(QWidget *parent, QAnyStringView name, const TwipsArea &area);
// A To date before the From date becomes the From date, in the picker too.
void PutRangeInOrder(const QDateEdit *from, QDateEdit *to);
