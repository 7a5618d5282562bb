#pragma once
// Names as the imports read them from files: folded to the register's form, split into first and
// last name, and looked up in the register, case ignored. And why an import stops early when the
// write lock is not taken.

#include "database/database.h"
#include "database/writelock.h"

#include <QString>

#include <optional>

// The name as the register stores it: quotes and apostrophes removed, a few accented letters
// folded to plain ones, then proper-cased.
QString NormaliseName(const QString &name);

struct SplitName {
    QString first;
    QString last;  // empty for a name of one word
};

// The normalised name cut after its first word.
SplitName SplitPlayerName(const QString &name);

// The players whose first and last name, run together, equal the name's run together, case
// ignored. The look-up goes through the index on the first name: the stored first name must be
// one of the beginnings of the text.
db::Condition ExactNameMatch(const db::Dialect &dialect, const SplitName &name);

// The reason an import gives for stopping when the user declined to wait for the write lock.
inline const QString ImportLockDeclined = LockedByAnotherUser();

// The reason an import gives for stopping when a batch did not get the write lock: the lock's own
// failure, kept for the import to tell (LockFailureKept), or else the user declining to wait.
inline QString ImportLockNotTaken(const QString &lockFailure)
{
    return lockFailure.isEmpty() ? ImportLockDeclined : lockFailure;
}

// The reason an import gives for stopping when the server did not confirm the write of the lines
// from first to last (numbered as in the file).
inline QString ImportNotConfirmed(qint64 first, qint64 last)
{
    return QStringLiteral("The database server did not confirm the write of lines %1 to %2: they may have been stored.")
        .arg(first)
        .arg(last);
}
