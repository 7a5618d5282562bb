#include "shell/login.h"

#include "core/database.h"
#include "core/mMain.h"
#include "core/passwords.h"

namespace {

// The first character of a locale format that is not a letter, or the fallback.
QChar separatorOf(const QString &format, QChar fallback)
{
    for (const QChar c : format)
        if (!c.isLetter() && !c.isSpace() && c != u'\'')
            return c;
    return fallback;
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
    db::Query row =
        connection.select(QStringLiteral("SELECT * FROM staff WHERE id = ? AND inactive = ?"), {staffId, false});
    if (row.next()) {
        const QString stored = row.text(QStringLiteral("password"));
        if (!stored.trimmed().isEmpty() && VerifyPassword(typed.trimmed().toUpper(), stored)) {
            // The stamp first, so that a failing write leaves nobody half logged in.
            connection.update(QStringLiteral("staff"),
                              db::Row().set(QStringLiteral("lastlogin"),
                                            LastLoginText(now, mMain::Clock24Hour, mMain::DayMonthOrder)),
                              QStringLiteral("id = ?"), {staffId});
            attempt.staff = true;
            mMain::StaffId = staffId;
            mMain::StaffName = row.text(QStringLiteral("firstname")).trimmed() + u' ' +
                               row.text(QStringLiteral("lastname")).trimmed();
            mMain::AccessLevel = static_cast<qint16>(row.integer(QStringLiteral("accesslevel")));
            mMain::AllPlayerFields = row.hasColumn(QStringLiteral("all_player_fields")) &&
                                     row.boolean(QStringLiteral("all_player_fields"));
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
