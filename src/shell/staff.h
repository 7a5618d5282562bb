#pragma once
// The work of the staff screens: who may keep the staff logins, deleting a login, and reading,
// checking and storing one staff row. At least one row with access level 3 always remains:
// the only level-3 row (disabled rows count) can be neither deleted nor lowered nor disabled.

#include "database/database.h"
#include "database/writeoperation.h"

#include <QLocale>
#include <QString>
#include <QStringList>

// Administrators (access level 3; a level above 3 acts as 3) keep the staff logins and the system
// options. The screens ask this themselves, not only through the menus.
bool IsAdministrator();

// The id of the only staff row with access level 3; 0 when there is none, 9999999 when there are
// two or more. Disabled rows count like any other.
qint32 SoleAdministratorID(db::Connection &connection);

enum class StaffRefusal { NotAllowed, Invalid, LastAdministrator, Gone };
// Refused as Invalid: the refusal's lines are the error lines in their order, each beginning
// with "- ".
using StaffResult = WriteOutcome<Nothing, StaffRefusal>;

// Deletes a staff row unless it is the only level-3 row, both read in the write session of the
// delete. The caller needs access level 3.
StaffResult DeleteStaffMember(const Actor &actor, qint32 id);

// What the staff dialog shows and takes. The stored password is never read into it: password is
// what the user typed, and an empty box when editing keeps the stored one.
struct StaffFields {
    QString firstName;
    QString lastName;
    QString loginId;
    QString password;
    QString title;
    int accessLevel = 0;  // 1, 2 or 3; 0 when none is chosen
    bool inactive = false;
    bool allPlayerFields = false;
    QString lastLogin;  // the stored stamp, shown only
};

// A staff row to add (id 0) or to change, and the access level of who asks.
struct StaffChange {
    Actor actor;
    qint32 id = 0;
    StaffFields fields;
};

// Checks the fields and adds or writes the row in one write session; the checks that read rows
// (the stored password, the only level-3 row) read them in the session. The caller needs access
// level 3.
StaffResult SaveStaffMember(const StaffChange &change);

// "edit": the row with the id (throws db::DbError when it no longer exists); "add": empty fields.
StaffFields LoadStaffMember(db::Connection &connection, const QString &mode, qint32 id);

// The last-login label: the stored stamp ("14:30 - 05/03/24", or with the locale's AM/PM mark)
// shown as the date by DayMonthShort with a two-digit year, " - " and the time by FormatTime:
// "5/3/24 - 14:30". Empty for a member who never logged in; a stamp that cannot be read shows as
// stored.
QString LastLoginLabel(const QString &stored, const QLocale &locale = QLocale());
