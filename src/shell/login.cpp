#include "shell/login.h"

#include "database/database.h"
#include "database/writeoperation.h"
#include "values/mMain.h"
#include "values/passwords.h"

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

// The master password as the first config row holds it: a hash, or a plain text the site set on
// the database; none when the column is missing.
struct StoredMaster {
    qint64 configId = 0;
    QString password;
};

std::optional<StoredMaster> storedMaster(db::Connection &connection)
{
    db::Query row = connection.select(QStringLiteral("SELECT * FROM config ORDER BY id"));
    if (!row.next() || !row.hasColumn(QStringLiteral("master_password")))
        return std::nullopt;
    return StoredMaster{row.integer(QStringLiteral("id")), row.text(QStringLiteral("master_password"))};
}

// Whether the text exactly as typed is the master password (a blank plain one never matches).
bool masterPasswordMatches(const std::optional<StoredMaster> &master, const QString &typed)
{
    if (!master)
        return false;
    if (IsPasswordHash(master->password))
        return VerifyPassword(typed, master->password);
    return !master->password.isEmpty() && master->password == typed;
}

// What the login's write operation found still true in its session.
struct LoginWrite {
    bool staff = false;   // the staff row was stamped
    bool master = false;  // the plain master password was replaced by its hash
};

// The login's one write operation, which reads the rows again: a password must still match
// (another workstation may have changed it meanwhile), and one stored as plain text is replaced by
// its hash in the same step, so it is accepted once. It stamps the staff row when stampStaff, and
// hashes the master password when plainMaster holds the typed text that matched it. The lock is
// tried once without a question, so a right password never waits for another workstation: while
// one holds the lock nothing is written (none), and the next login that gets it writes the stamp
// and the hashes.
std::optional<LoginWrite> recordLogin(bool stampStaff, qint32 staffId, const QString &compared, const QString &stamp,
                                      const QString &plainMaster)
{
    const auto outcome = RunWrite<LoginWrite, Nothing>([&](WriteSession &session) -> WriteStep<LoginWrite, Nothing> {
        db::Connection &c = session.connection();
        LoginWrite written;
        const std::optional<StaffLogin> member = stampStaff ? activeMember(c, staffId) : std::nullopt;
        if (member && passwordMatches(member->password, compared)) {
            db::Row changes;
            changes.set(QStringLiteral("lastlogin"), stamp);
            if (!IsPasswordHash(member->password))
                changes.set(QStringLiteral("password"), HashPassword(compared));
            written.staff = c.update(QStringLiteral("staff"), changes, QStringLiteral("id = ?"), {staffId}) == 1;
        }
        const std::optional<StoredMaster> master = plainMaster.isNull() ? std::nullopt : storedMaster(c);
        if (master && !IsPasswordHash(master->password) && masterPasswordMatches(master, plainMaster))
            written.master = c.update(QStringLiteral("config"),
                                      db::Row().set(QStringLiteral("master_password"), HashPassword(plainMaster)),
                                      QStringLiteral("id = ?"), {master->configId}) == 1;
        return written;
    }, LockWait::TryOnce);
    if (outcome.status == WriteStatus::Failed)
        throw db::DbError(outcome.failure);
    // Whether a write the server did not confirm was stored is not known: as without the lock, the
    // passwords as read decide, and the next login that gets the lock writes again.
    if (outcome.status == WriteStatus::NotLocked || outcome.status == WriteStatus::Unknown)
        return std::nullopt;
    return outcome.value;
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
    const QString compared = typed.trimmed().toUpper();
    const bool staffMatches = member && passwordMatches(member->password, compared);
    const std::optional<StoredMaster> master = storedMaster(connection);
    attempt.master = masterPasswordMatches(master, typed);
    const bool plainMaster = attempt.master && !IsPasswordHash(master->password);
    // The write first, so that a failing write leaves nobody half logged in. Without the lock the
    // passwords as read here decide.
    if (staffMatches || plainMaster) {
        const std::optional<LoginWrite> written =
            recordLogin(staffMatches, staffId, compared, LastLoginText(now, mMain::Clock24Hour, mMain::DayMonthOrder),
                        plainMaster ? typed : QString());
        attempt.staff = written ? written->staff : staffMatches;
        if (plainMaster && written)
            attempt.master = written->master;
    }
    if (attempt.staff) {
        mMain::StaffId = staffId;
        mMain::StaffName = member->firstName.trimmed() + u' ' + member->lastName.trimmed();
        mMain::AccessLevel = member->accessLevel;
        mMain::AllPlayerFields = member->allPlayerFields;
    }
    if (attempt.master) {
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
