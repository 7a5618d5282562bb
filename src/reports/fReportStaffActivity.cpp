/*
 * Builds the Staff Report screen and runs its one action: read the logged-in member's activity,
 * print it on the receipt printer and, if it holds entries, offer to clear it. Each step can end
 * the run with a message. The collection moment is read once and shared by the reading, the
 * printout and the clearing, so all three cover the same span.
 */
#include "reports/fReportStaffActivity.h"

#include "database/wallclock.h"
#include "formkit/dialogs.h"
#include "formkit/formkit.h"
#include "formkit/outcomemessages.h"
#include "output/printing.h"
#include "values/mMain.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

fReportStaffActivity::fReportStaffActivity()
    : ReportScreen("fReportStaffActivity", QStringLiteral("Staff Report"), QStringLiteral("Staff Activity Report"))
{
    FramePlus2 = NewPanel(FramePlus1, "FramePlus2", QStringLiteral("Activity from last report until now for:"),
                          {3600, 1800, 6015, 1215});
    Label2 = NewLabel(FramePlus2, "Label2", mMain::StaffName, {240, 480, 5535, 375});
    cmdReport = NewButton(FramePlus1, "cmdReport", QStringLiteral("&Print Summary"), {5040, 3480, 3135, 495});
    FramePlus1->setFont(ScreenFont(11.25, true));
    for (QWidget *control : {static_cast<QWidget *>(FramePlus2), static_cast<QWidget *>(cmdReport)})
        control->setFont(ScreenFont());
    Label2->setFont(ScreenFont(12, true));
    connect(cmdReport, &QPushButton::clicked, this, &fReportStaffActivity::PrintSummary);
}

void fReportStaffActivity::PrintSummary()
{
    // Without a receipt printer, nothing is read or printed and the button is never disabled.
    if (!mMain::PrintReceipts) {
        UnicodeMsgBox(QStringLiteral("You do not have a receipt printer installed\nor setup, this report cannot be printed!"),
                      MsgButtons::Ok, MsgIcon::Information, QString(), this);
        return;
    }
    cmdReport->setEnabled(false);
    SetBusy(true);
    // CollectStaffActivity catches the database and print errors it meets and returns normally, so
    // the button and the busy state come back after each of its returns.
    CollectStaffActivity();
    SetBusy(false);
    cmdReport->setEnabled(true);
}

void fReportStaffActivity::CollectStaffActivity()
{
    const Actor actor = mMain::LoggedInActor();
    const QDateTime collectedAt = Now();
    try {
        db::Connection &connection = db::ReadConnection();
        // The leading :: calls the free function of the same name, which this member would
        // otherwise hide.
        m_activity = ::CollectStaffActivity(connection, actor.staffId, collectedAt);
    } catch (const db::DbError &error) {
        // Reset so that Activity() shows no lists left over from an earlier run.
        m_activity = StaffActivity();
        ShowDbError(error, this);
        return;
    }
    if (!m_activity.anyJournalRow) {
        UnicodeMsgBox(QStringLiteral("Nothing to report!"), MsgButtons::Ok, MsgIcon::Information, QString(), this);
        return;
    }
    try {
        // A failed print only shows a message; the run still goes on to the entries check and the
        // offer to clear.
        PrintStaffActivity(m_activity, actor.staffName, collectedAt);
    } catch (const PrintError &) {
        UnicodeMsgBox(QStringLiteral("Check Printer - Could not print report"), MsgButtons::Ok, MsgIcon::Exclamation,
                      QString(), this);
    }
    if (!m_activity.hasEntries()) {
        UnicodeMsgBox(QStringLiteral("There were no entries processed since the last report"), MsgButtons::Ok,
                      MsgIcon::Information, QString(), this);
        return;
    }
    // Asked even after a failed print; an Enter out of habit must not clear a report nobody holds.
    if (!ConfirmDeliberately(QStringLiteral("Do you want to clear this staff report?"), MsgButtons::YesNo,
                             MsgIcon::Question, this))
        return;
    ReportWriteOutcome(ClearStaffReport({actor, collectedAt}), this);
}
