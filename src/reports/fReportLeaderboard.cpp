/*
 * Builds the Leaderboard screen: an editable series combo filled with "All" and every stored
 * points series, two date pickers that start at today, and buttons for the workbook and for the
 * full-screen display. Choice reads the controls each time it is called. Because of that, the
 * workbook writer and the display, which gets Choice as a callback, both see the current series
 * and dates. The display is made once, held in a QPointer, and closed when this screen's close is
 * accepted.
 */
#include "reports/fReportLeaderboard.h"

#include "database/wallclock.h"
#include "formkit/dialogs.h"
#include "formkit/formkit.h"
#include "journal/journal.h"
#include "prizes/fDisplayLeaderboard.h"
#include "prizes/pointsseries.h"
#include "values/texthelpers.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>

fReportLeaderboard::fReportLeaderboard()
    : ReportScreen("fReportLeaderboard", QStringLiteral("Leaderboard"), QStringLiteral("Leaderboard"))
{
    NewLabel(FramePlus1, "Label1", QStringLiteral("Points Series:"), {3000, 2040, 1440, 255});
    Combo1 = NewEditableCombo(FramePlus1, "Combo1", {4560, 1980, 3615, 405});
    NewLabel(FramePlus1, "Label2", QStringLiteral("From:"), {3000, 2760, 1440, 255});
    NewLabel(FramePlus1, "Label3", QStringLiteral("To:"), {3000, 3360, 1440, 255});
    // Both pickers are built the same way, 600 apart: DTPicker1 at 2700 and DTPicker2 at 3300.
    QDateEdit **pickers[2] = {&DTPicker1, &DTPicker2};
    for (int i = 0; i < 2; ++i) {
        *pickers[i] = new QDateEdit(FramePlus1);
        PlaceControl(*pickers[i], QStringLiteral("DTPicker%1").arg(i + 1), {4560, 2700 + 600 * i, 1815, 375});
        (*pickers[i])->setCalendarPopup(true);
        (*pickers[i])->setDisplayFormat(DatePickerFormat());
        (*pickers[i])->setDate(Now().date());
    }
    cmdReport = NewButton(FramePlus1, "cmdReport", QStringLiteral("&Create XLS"), {5400, 4080, 1335, 375});
    Command1 = NewButton(FramePlus1, "Command1", QStringLiteral("&Display"), {6840, 4080, 1335, 375});
    // The bold frame font is for the frame's title; each direct child is then given the plain
    // screen font, and the combo a larger size.
    FramePlus1->setFont(ScreenFont(11.25, true));
    for (QWidget *control : FramePlus1->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        control->setFont(ScreenFont());
    Combo1->setFont(ScreenFont(12));
    connect(cmdReport, &QPushButton::clicked, this, &fReportLeaderboard::CreateReport);
    connect(Command1, &QPushButton::clicked, this, &fReportLeaderboard::ShowDisplay);

    // "All" carries id -1, so choosing it passes -1 as the series id.
    Combo1->addItem(QStringLiteral("All"), -1);
    try {
        db::Connection &c = db::ReadConnection();
        for (const PointsSeries &series : LoadPointsSeries(c))
            Combo1->addItem(series.name, series.id);
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
    }
    Combo1->setCurrentIndex(0);
}

LeaderboardChoice fReportLeaderboard::Choice() const
{
    LeaderboardChoice choice;
    choice.seriesName = Combo1->currentText();
    // A typed name that matches no item exactly leaves seriesId at LeaderboardChoice's default.
    const int index = Combo1->findText(choice.seriesName, Qt::MatchExactly);
    if (index >= 0)
        choice.seriesId = Combo1->itemData(index).toLongLong();
    choice.from = DTPicker1->date();
    choice.to = DTPicker2->date();
    return choice;
}

bool fReportLeaderboard::journalHasRows()
{
    if (CountTransactions() > 0)
        return true;
    UnicodeMsgBox(QStringLiteral("No information available to produce report"), MsgButtons::Ok, MsgIcon::Information,
                  QString(), this);
    return false;
}

void fReportLeaderboard::CreateReport()
{
    RunExcelReport({QStringLiteral("Leaderboard"),
                    [this] {
                        // The dates are put in order before the journal check, so the workbook
                        // always gets To no earlier than From.
                        if (DTPicker2->date() < DTPicker1->date())
                            DTPicker2->setDate(DTPicker1->date());
                        return journalHasRows();
                    },
                    {cmdReport}, nullptr,
                    [this](Workbook &book, db::Connection &connection) {
                        WriteLeaderboardSheet(book, connection, Choice());
                    }});
}

void fReportLeaderboard::ShowDisplay()
{
    try {
        // CountTransactions can throw here, outside RunExcelReport, so the database error is shown
        // by this method.
        if (!journalHasRows())
            return;
    } catch (const db::DbError &error) {
        ShowDbError(error, this);
        return;
    }
    // The QPointer becomes null once the display is deleted, and a new one is made on the next
    // click.
    if (!Display)
        Display = new fDisplayLeaderboard([this] { return Choice(); }, this);
    Display->showMaximized();
    Display->raise();
    Display->activateWindow();
}

void fReportLeaderboard::closeEvent(QCloseEvent *event)
{
    ReportScreen::closeEvent(event);
    // The display is closed only when this screen's close was accepted, so a cancelled close
    // leaves both windows open.
    if (event->isAccepted() && Display)
        Display->close();
}
