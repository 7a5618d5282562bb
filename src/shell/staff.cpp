/*
 * Manages staff rows: checks, saves and deletes, each in its own write session, plus loading a row
 * into the edit fields and reformatting its lastlogin stamp. A save or delete first requires level
 * 3, and is refused with NotAllowed before the database is touched. Inside the session, a missing
 * row gives Gone, failed checks give Invalid, and deleting the only administrator gives
 * LastAdministrator. SoleAdministratorID is the guard that keeps at least one level-3 row: it
 * returns an id only when exactly one row has level 3.
 */
#include "shell/staff.h"

#include "values/mMain.h"
#include "values/passwords.h"
#include "values/texthelpers.h"

#include <QRegularExpression>

namespace {

// The access level as the number the rows and fields store.
constexpr int administrator = static_cast<int>(AccessLevel::Administrator);

std::optional<QString> refuseWithout(const Actor &actor)
{
    return RequireLevel(actor, AccessLevel::Administrator, QStringLiteral("manage staff"));
}

// This refusal is shared by the save and the delete whenever the row has disappeared.
const Refusal<StaffRefusal> gone{StaffRefusal::Gone, {QStringLiteral("The staff member no longer exists.")}};

QStringList staffErrors(db::Connection &connection, const StaffChange &change, bool hasStoredPassword)
{
    const StaffFields &fields = change.fields;
    QStringList errors;
    // Each failed check adds a line, so every problem is reported at once.
    if (fields.firstName.trimmed().isEmpty())
        errors << QStringLiteral("- First name not entered");
    if (fields.lastName.trimmed().isEmpty())
        errors << QStringLiteral("- Last name not entered");
    // An empty box keeps a stored password; a login without one needs one typed.
    if (fields.password.trimmed().isEmpty() && !hasStoredPassword)
        errors << QStringLiteral("- Password not entered");
    // Level 0 means no level was chosen.
    if (fields.accessLevel == 0)
        errors << QStringLiteral("- Access level not selected");
    // The check applies only when the edited row is the sole level-3 row. A new row (id 0) skips
    // it, and with several administrators the returned 9999999 does not match.
    if (change.id != 0 && change.id == SoleAdministratorID(connection)) {
        if (fields.accessLevel != administrator)
            errors << QStringLiteral("- You must have at least one staff member with level 3 access");
        if (fields.inactive)
            errors << QStringLiteral("- At least one staff member with level 3 access must be enabled");
    }
    return errors;
}

db::Row staffRow(const StaffFields &fields)
{
    db::Row row;
    row.set(QStringLiteral("firstname"), fields.firstName)
        .set(QStringLiteral("lastname"), fields.lastName)
        .set(QStringLiteral("loginid"), fields.loginId);
    // Stored as a hash of the password as the login compares it.
    if (!fields.password.trimmed().isEmpty())
        row.set(QStringLiteral("password"), HashPassword(fields.password.trimmed().toUpper()));
    // inactive and all_player_fields are stored as booleans.
    row.set(QStringLiteral("accesslevel"), fields.accessLevel)
        .set(QStringLiteral("title"), fields.title)
        .set(QStringLiteral("inactive"), fields.inactive)
        .set(QStringLiteral("all_player_fields"), fields.allPlayerFields);
    return row;
}

}  // namespace

bool IsAdministrator()
{
    return HasLevel(mMain::LoggedInActor().level, AccessLevel::Administrator);
}

qint32 SoleAdministratorID(db::Connection &connection)
{
    // Counts every level-3 row, disabled ones included.
    db::Query rows = connection.select(QStringLiteral("SELECT id FROM staff WHERE accesslevel = ?"), {3});
    qint32 id = 0;
    int count = 0;
    while (rows.next()) {
        id = static_cast<qint32>(rows.integer(QStringLiteral("id")));
        // The loop stops at the second match and returns 9999999 to mean several administrators.
        if (++count > 1)
            return 9999999;
    }
    // With no level-3 row, the result is 0.
    return count == 1 ? id : 0;
}

StaffResult DeleteStaffMember(const Actor &actor, qint32 id)
{
    if (auto refusal = refuseWithout(actor))
        return StaffResult::refused(StaffRefusal::NotAllowed, {*refusal});
    return RunWrite<Nothing, StaffRefusal>([id](WriteSession &session) -> WriteStep<Nothing, StaffRefusal> {
        db::Connection &c = session.connection();
        // An invalid result means no such row. A Null level is never treated as administrator.
        const QVariant level = c.scalar(QStringLiteral("SELECT accesslevel FROM staff WHERE id = ?"), {id});
        if (!level.isValid())
            return gone;
        // With two administrators, SoleAdministratorID gives 9999999, not this id, so the delete
        // goes ahead.
        if (!level.isNull() && level.toLongLong() == administrator && SoleAdministratorID(c) == id)
            return Refusal<StaffRefusal>{StaffRefusal::LastAdministrator,
                                         {QStringLiteral("Cannot delete the selected staff member, at least\n"
                                                         "one staff member must have level 3 access.")}};
        c.exec(QStringLiteral("DELETE FROM staff WHERE id = ?"), {id});
        return Nothing();
    });
}

StaffResult SaveStaffMember(const StaffChange &change)
{
    if (auto refusal = refuseWithout(change.actor))
        return StaffResult::refused(StaffRefusal::NotAllowed, {*refusal});
    return RunWrite<Nothing, StaffRefusal>([&change](WriteSession &session) -> WriteStep<Nothing, StaffRefusal> {
        db::Connection &c = session.connection();
        bool hasStoredPassword = false;
        if (change.id != 0) {
            // The stored password is read in the same session as the write, so the checks see the
            // row as it will be updated.
            const QVariant stored = c.scalar(QStringLiteral("SELECT password FROM staff WHERE id = ?"), {change.id});
            if (!stored.isValid())
                return gone;
            // A stored password that is only spaces counts as none.
            hasStoredPassword = !stored.toString().trimmed().isEmpty();
        }
        if (const QStringList errors = staffErrors(c, change, hasStoredPassword); !errors.isEmpty())
            return Refusal<StaffRefusal>{StaffRefusal::Invalid, errors};
        if (change.id == 0)
            c.insert(QStringLiteral("staff"), staffRow(change.fields));
        else if (c.update(QStringLiteral("staff"), staffRow(change.fields), QStringLiteral("id = ?"), {change.id}) != 1)
            return gone;
        return Nothing();
    });
}

StaffFields LoadStaffMember(db::Connection &connection, const QString &mode, qint32 id)
{
    StaffFields fields;
    // Any mode other than "edit" returns blank fields and ignores id.
    if (mode != QLatin1String("edit"))
        return fields;
    db::Query row = connection.select(QStringLiteral("SELECT * FROM staff WHERE id = ?"), {id});
    if (!row.next())
        throw db::DbError(QStringLiteral("The staff member no longer exists."));
    fields.firstName = row.text(QStringLiteral("firstname"));
    fields.lastName = row.text(QStringLiteral("lastname"));
    fields.loginId = row.text(QStringLiteral("loginid"));
    fields.title = row.text(QStringLiteral("title"));
    // The level is taken from the column's text through LeadingNumber.
    fields.accessLevel = static_cast<int>(LeadingNumber(row.text(QStringLiteral("accesslevel"))));
    fields.inactive = !row.isNull(QStringLiteral("inactive")) && row.boolean(QStringLiteral("inactive"));
    fields.allPlayerFields =
        !row.isNull(QStringLiteral("all_player_fields")) && row.boolean(QStringLiteral("all_player_fields"));
    // This is the raw stamp; LastLoginLabel formats it for display.
    fields.lastLogin = row.text(QStringLiteral("lastlogin"));
    return fields;
}

QString LastLoginLabel(const QString &stored, const QLocale &locale)
{
    if (stored.trimmed().isEmpty())
        return {};
    // hh:mm, an optional morning or afternoon mark, " - ", then two numbers in DayMonthOrder and
    // the year.
    static const QRegularExpression stamp(QStringLiteral(
        R"(^\s*(\d{1,2})\D(\d{2})\s*([^\s\d-]*)\s*-\s*(\d{1,2})\D(\d{1,2})\D(\d{2}|\d{4})\s*$)"));
    // Captures: 1 hour, 2 minutes, 3 mark, 4 and 5 the day and month numbers, 6 the year.
    const QRegularExpressionMatch m = stamp.match(stored);
    if (!m.hasMatch())
        return stored;
    int hour = m.captured(1).toInt();
    const QString mark = m.captured(3);
    if (!mark.isEmpty()) {
        // The mark counts as afternoon when it equals the locale's PM text or starts with P; any
        // other mark counts as morning. "7:30 PM" gives 19, "12:15 AM" gives 0, and "12:15 PM"
        // gives 12.
        const bool pm = mark.compare(locale.pmText(), Qt::CaseInsensitive) == 0 ||
                        mark.startsWith(u'P', Qt::CaseInsensitive);
        hour = hour % 12 + (pm ? 12 : 0);
    }
    const bool monthFirst = mMain::DayMonthOrder == QLatin1String("mm/dd");
    const int first = m.captured(4).toInt();
    const int second = m.captured(5).toInt();
    int year = m.captured(6).toInt();
    // The two-digit year pivots at 30: "29" gives 2029 and "30" gives 1930.
    if (m.captured(6).size() == 2)
        year += year < 30 ? 2000 : 1900;
    // For example, "05/03/24" is 3 May 2024 under "mm/dd", and 5 March otherwise.
    const QDate date(year, monthFirst ? first : second, monthFirst ? second : first);
    const QTime time(hour, m.captured(2).toInt());
    // A month of 13 or an hour of 25 fails here, and the stored text is shown unchanged.
    if (!date.isValid() || !time.isValid())
        return stored;
    return FormatShortDate(date, false) + QStringLiteral(" - ") + FormatTime(time);
}
