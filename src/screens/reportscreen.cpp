/*
 * Shared base of the report screens, and the frame that runs a workbook report. The constructor
 * builds the captioned panel, and each resize centres it again using the stored height. Busy is
 * nothing but the widget's own wait cursor: SetBusy sets it, and IsBusy and closeEvent test it.
 * The member RunExcelReport forwards to the free function, which runs its steps in a fixed order.
 */
#include "screens/reportscreen.h"

#include "database/wallclock.h"
#include "formkit/dialogs.h"
#include "formkit/filehelpers.h"
#include "formkit/formkit.h"
#include "output/workbook.h"
#include "values/texthelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGroupBox>

ReportScreen::ReportScreen(QAnyStringView name, const QString &caption, const QString &panelCaption, int panelHeight)
    : m_panelHeight(panelHeight)
{
    setObjectName(name.toString());
    setWindowTitle(caption);
    setFont(ScreenFont());
    PaintBackground(this, QColor(192, 192, 192));
    FramePlus1 = NewPanel(this, "FramePlus1", panelCaption, {0, 0, PanelWidth, panelHeight});
}

void ReportScreen::ScreenActivated()
{
    MaximiseChildScreen(this);
    show();
    Activated();
}

bool ReportScreen::IsBusy() const
{
    // WA_SetCursor is set only while the widget has a cursor of its own. A wait cursor inherited
    // from a parent therefore does not count as busy.
    return testAttribute(Qt::WA_SetCursor) && cursor().shape() == Qt::WaitCursor;
}

void ReportScreen::SetBusy(bool busy)
{
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void ReportScreen::SetPanelFonts(double points)
{
    FramePlus1->setFont(ScreenFont(11.25, true));
    for (QWidget *control : FramePlus1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        control->setFont(ScreenFont(points));
}

void ReportScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The panel is centred using the stored height, because each screen may give its own.
    CentrePanel(FramePlus1, this, PanelWidth, m_panelHeight);
}

void ReportScreen::closeEvent(QCloseEvent *event)
{
    // A close asked for while busy beeps and is refused.
    if (IsBusy()) {
        QApplication::beep();
        event->ignore();
        return;
    }
    // Hidden first, and the main window given one turn to repaint before the screen goes.
    hide();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    event->accept();
}

// The global qualifier calls the free function rather than this member of the same name.
void ReportScreen::RunExcelReport(const ExcelReport &report)
{
    ::RunExcelReport(this, report);
}

void RunExcelReport(QWidget *screen, const ExcelReport &report)
{
    if (!IsExcelInstalled(screen))
        return;
    QString failure;
    // A database error in the checks is shown, and the run ends before any button is disabled.
    try {
        if (report.checks && !report.checks())
            return;
    } catch (const db::DbError &error) {
        ShowDbError(error, screen);
        return;
    }
    if (report.focus)
        report.focus->setFocus();
    for (QWidget *button : report.buttons)
        button->setEnabled(false);
    screen->setCursor(Qt::WaitCursor);
    QString path;
    try {
        Workbook book(report.fileStem);
        {
            db::Connection &connection = db::ReadConnection();
            report.write(book, connection);
        }
        // The path is set only when the save returns, so an empty failure always pairs with a
        // saved workbook.
        path = book.save();
    } catch (const db::DbError &error) {
        failure = error.description();
    } catch (const WorkbookError &error) {
        failure = QString::fromStdString(error.what());
    }
    // The cursor is restored before any message box, so a report screen is no longer busy while
    // the result is shown.
    screen->unsetCursor();
    if (failure.isEmpty())
        BringExcelToFront(path, screen);
    else
        UnicodeMsgBox(QStringLiteral("The report could not be written.\n\n") + failure, MsgButtons::Ok,
                      MsgIcon::Exclamation, QString(), screen);
    for (QWidget *button : report.buttons)
        button->setEnabled(true);
}

QDateEdit *NewRangePicker(QWidget *parent, QAnyStringView name, const TwipsArea &area)
{
    auto *picker = new QDateEdit(parent);
    PlaceControl(picker, name, area);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(DatePickerFormat());
    picker->setDate(Now().date());
    return picker;
}

void PutRangeInOrder(const QDateEdit *from, QDateEdit *to)
{
    // Only a strictly earlier To date is moved; equal dates are left as they are.
    if (to->date() < from->date())
        to->setDate(from->date());
}
