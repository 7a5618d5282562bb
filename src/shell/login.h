#pragma once
// The work of the login dialog: the list of active staff and one login attempt.

#include "database/wallclock.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

namespace db {
class Connection;
}

struct StaffListItem {
    QString text;  // last name, ", " and first name; the first name alone without a last name
    qint32 id = 0;
};

// The staff members whose login is not disabled, in the order the rows come.
QList<StaffListItem> ActiveStaff(db::Connection &connection);

struct LoginAttempt {
    bool staff = false;   // the chosen staff member's own password
    bool master = false;  // the site's master password
    bool good() const { return staff || master; }
};

// One attempt for the chosen staff row with the typed password. A staff password matches when the
// typed text, trimmed and upper-cased, gives the row's stored hash; a disabled row or one without a
// stored password never matches. A password stored as plain text (databases carried over) matches
// when it is the same trimmed and upper-cased. The master password (config.master_password) matches
// the text exactly as typed, a hash or a plain text the site set on the database. A password stored
// as plain text is replaced by its hash in the login's one write session, so it is accepted as plain
// text once only. A staff match sets StaffId, StaffName, AccessLevel, AllPlayerFields and stamps
// the row's lastlogin; a master match gives level 3 with all player fields, and names the user
// "Master" unless the staff password matched too. The write session tries the lock once without
// asking: while another workstation holds it, a right password still logs in, and the stamp and
// the hashes wait for the next login that gets the lock (a plain password stays plain until then).
LoginAttempt AttemptLogin(db::Connection &connection, qint32 staffId, const QString &typed,
                          const QDateTime &now = Now());

// The lastlogin stamp: "hh:mm" (with the locale's AM/PM mark on the 12-hour clock), " - ", and the
// date as day, month and two-digit year in the order of DayMonthOrder, with the locale's separators.
QString LastLoginText(const QDateTime &when, bool clock24Hour, const QString &dayMonthOrder,
                      const QLocale &locale = QLocale());
