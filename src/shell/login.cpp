#include "shell/login.h"

#include "core/database.h"
#include "core/mMain.h"
#include "core/passwords.h"
#include "core/writeoperation.h"

#include <optional>

namespace {

// The first character of a locale format that is not a letter, or the fallback.
QChar separatorOf(const QString &format, QChar fallback)
{
    for (const QChar c : format)
        if (!c.isLetter() && !c.isSpace() && c != u'\'')
            return c;
    return fallback;
}

// What the login needs of an active staff row.
struct StaffLogin {
    QString password;
    QString firstName;
    QString lastName;
    qint16 accessLevel = 0;
    bool allPlayerFields = false;
};

// The staff row when it is there and not disabled. Read to the end before anything is written, so
// no statement of this connection is open while a write session commits.
std::optional<StaffLogin> activeMember(db::Connection &connection, qint32 staffId)
{
    db::Query row =
        connection.select(QStringLiteral("SELECT * FROM staff WHERE id = ? AND inactive = ?"), {staffId, false});
    if (!row.next())
        return std::nullopt;
    return StaffLogin{row.text(QStringLiteral("password")), row.text(QStringLiteral("firstname")),
                      row.text(QStringLiteral("lastname")),
                      static_cast<qint16>(row.integer(QStringLiteral("accesslevel"))),
                      row.hasColumn(QStringLiteral("all_player_fields")) &&
                          row.boolean(QStringLiteral("all_player_fields"))};
}

// Whether the typed password, compared as the login compares it, matches the stored one: a hash, or a
// plain text left by a database carried over from before the hashes (a blank one never matches).
bool passwordMatches(const QString &stored, const QString &compared)
{
    if (IsPasswordHash(stored))
        return VerifyPassword(compared, stored);
    const QString plain = stored.trimmed().toUpper();
    return !plain.isEmpty() && plain == compared;
}

// Stamps the login in one write operation that reads the row again: the password must still match
// (another workstation may have changed it meanwhile), and a plain one is replaced by its hash in the
// same step, so it is accepted once.
bool stampLogin(qint32 staffId, const QString &compared, const QString &stamp)
{
    const auto outcome = RunWrite<Nothing, Nothing>([&](WriteSession &session) -> WriteStep<Nothing, Nothing> {
        const Refusal<Nothing> noMatch;
        db::Connection &c = session.connection();
        const std::optional<StaffLogin> member = activeMember(c, staffId);
        if (!member || !passwordMatches(member->password, compared))
            return noMatch;
        db::Row changes;
        changes.set(QStringLiteral("lastlogin"), stamp);
        if (!IsPasswordHash(member->password))
            changes.set(QStringLiteral("password"), HashPassword(compared));
        if (c.update(QStringLiteral("staff"), changes, QStringLiteral("id = ?"), {staffId}) != 1)
            return noMatch;
        return Nothing();
    });
    if (outcome.status == WriteStatus::Failed)
        throw db::DbError(outcome.failure);
    return outcome.done();
}

bool masterPasswordMatches(db::Connection &connection, const QString &typed)
{
    db::Query row = connection.select(QStringLiteral("SELECT * FROM config ORDER BY id"));
    if (!row.next() || !row.hasColumn(QStringLiteral("master_password")))
        return false;
    return VerifyPassword(typed, row.text(QStringLiteral("master_password")));
}

}  // namespace

QList<StaffListItem> ActiveStaff(db::Connection &connection)
{
    QList<StaffListItem> staff;
    db::Query rows =
        connection.select(QStringLiteral("SELECT id, firstname, lastname FROM staff WHERE inactive = ?"), {false});
    while (rows.next()) {
        const QString last = rows.text(QStringLiteral("lastname"));
        const QString first = rows.text(QStringLiteral("firstname"));
        staff.append({last.isEmpty() ? first : last + QStringLiteral(", ") + first,
                      static_cast<qint32>(rows.integer(QStringLiteral("id")))});
    }
    return staff;
}

LoginAttempt AttemptLogin(db::Connection &connection, qint32 staffId, const QString &typed, const QDateTime &now)
{
    LoginAttempt attempt;
    const std::optional<StaffLogin> member = activeMember(connection, staffId);
    if (member) {
        const QString compared = typed.trimmed().toUpper();
        const QString stamp = LastLoginText(now, mMain::Clock24Hour, mMain::DayMonthOrder);
        // The stamp first, so that a failing write leaves nobody half logged in.
        attempt.staff = passwordMatches(member->password, compared) && stampLogin(staffId, compared, stamp);
        if (attempt.staff) {
            mMain::StaffId = staffId;
            mMain::StaffName = member->firstName.trimmed() + u' ' + member->lastName.trimmed();
            mMain::AccessLevel = member->accessLevel;
            mMain::AllPlayerFields = member->allPlayerFields;
        }
    }
    if (masterPasswordMatches(connection, typed)) {
        attempt.master = true;
        mMain::AccessLevel = 3;
        mMain::AllPlayerFields = true;
        if (!attempt.staff)
            mMain::StaffName = QStringLiteral("Master");  // never an earlier member's name on rows and slips
    }
    return attempt;
}

QString LastLoginText(const QDateTime &when, bool clock24Hour, const QString &dayMonthOrder, const QLocale &locale)
{
    const QChar timeSeparator = separatorOf(locale.timeFormat(QLocale::ShortFormat), u':');
    const QChar dateSeparator = separatorOf(locale.dateFormat(QLocale::ShortFormat), u'/');
    QString timeFormat = QStringLiteral("hh") + timeSeparator + QStringLiteral("mm");
    if (!clock24Hour)
        timeFormat += QStringLiteral(" AP");
    const bool monthFirst = dayMonthOrder == QLatin1String("mm/dd");
    const QString dateFormat = (monthFirst ? QStringLiteral("MM") : QStringLiteral("dd")) + dateSeparator +
                               (monthFirst ? QStringLiteral("dd") : QStringLiteral("MM")) + dateSeparator +
                               QStringLiteral("yy");
    return locale.toString(when.time(), timeFormat) + QStringLiteral(" - ") + locale.toString(when.date(), dateFormat);
}
