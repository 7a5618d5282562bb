/*
 * Runs the staff list screen, and every path into it checks administrator rights through
 * allowed(): the constructor, add, edit and delete. Adding and editing set mMain::EditMode, and
 * EditRecordId for edits, then show the properties dialog modally; that dialog's constructor reads
 * those values. Deleting asks for confirmation with the member's full name before calling
 * DeleteStaffMember.
 */
#include "shell/fEmployee.h"

#include "formkit/dialogs.h"
#include "formkit/outcomemessages.h"
#include "shell/fEmployeeProperties.h"
#include "shell/staff.h"
#include "values/mMain.h"

fEmployee::fEmployee(QWidget *parent) : ListScreen(parent)
{
    setObjectName(QStringLiteral("fEmployee"));
    setWindowTitle(QStringLiteral("Staff"));
    // A refused user sees the message from allowed() and gets a disabled screen with no list set
    // up.
    if (!allowed()) {
        setEnabled(false);  // nothing is read or offered
        return;
    }
    // The id and the shown columns: never the password, which no screen shows.
    SetUpList(QStringLiteral("staff"), {{QStringLiteral("firstname"), QStringLiteral("First Name")},
                                        {QStringLiteral("lastname"), QStringLiteral("Last Name")},
                                        {QStringLiteral("title"), QStringLiteral("Title")},
                                        {QStringLiteral("loginid"), QStringLiteral("Login ID")},
                                        {QStringLiteral("accesslevel"), QStringLiteral("Access Level"), ListColumn::Number},
                                        {QStringLiteral("lastlogin"), QStringLiteral("Last Login")}});
}

bool fEmployee::allowed()
{
    if (IsAdministrator())
        return true;
    UnicodeMsgBox(SecurityRefusal(QStringLiteral("manage staff")), MsgButtons::Ok, MsgIcon::Information, QString(),
                  this);
    return false;
}

void fEmployee::showDialog()
{
    fEmployeeProperties dialog(this);
    ExecModal(dialog);
    // The dialog's result is not checked, so the list is read again after Cancel as well as after
    // OK.
    RefreshStaffList();
}

void fEmployee::AddStaff()
{
    if (!allowed())
        return;
    mMain::EditMode = QStringLiteral("add");
    showDialog();
}

void fEmployee::EditStaff()
{
    // The row test comes first, so with no row selected the rights check and its refusal message
    // are skipped.
    if (CurrentRow() < 0 || !allowed())
        return;
    mMain::EditRecordId = CurrentValue(QStringLiteral("id")).toInt();
    mMain::EditMode = QStringLiteral("edit");
    showDialog();
}

void fEmployee::DeleteStaff()
{
    if (CurrentRow() < 0 || !allowed())
        return;
    const QString name = CurrentValue(QStringLiteral("firstname")).toString() + u' ' +
                         CurrentValue(QStringLiteral("lastname")).toString();
    if (!ConfirmDeliberately(QStringLiteral("Are you sure you want to permanently delete this staff member?\n\n") + name,
                             MsgButtons::YesNo, MsgIcon::Question, this))
        return;
    const StaffResult result = DeleteStaffMember(mMain::LoggedInActor(), CurrentValue(QStringLiteral("id")).toInt());
    // Gone meanwhile: the list is read again.
    if (ReportWriteOutcome(result, this) || result.refusedFor(StaffRefusal::Gone))
        RefreshStaffList();
}
