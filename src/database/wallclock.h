#pragma once
// The wall clock that every stamp the manager writes reads: receipts, the ledger, the last login,
// the player register's dates. Tests set it with a WallClockOverride.

#include "database/database.h"

#include <QDateTime>

// The local date and time, to the second.
QDateTime Now();

// The gaming day a moment belongs to: the card room's day runs from 06:00 to 06:00 the next
// morning, so before 06:00 it is the day before's date.
QDate GamingDayOf(const QDateTime &moment);
// The gaming day of Now().
QDate CurrentGamingDay();

// Sets a date column and a time-of-day column of the row to Now().
db::Row StampNow(db::Row row, const QString &dateColumn, const QString &timeColumn);

// While it lives, Now() answers the time it holds instead of the system's.
class WallClockOverride {
public:
    explicit WallClockOverride(const QDateTime &now);
    ~WallClockOverride();
    WallClockOverride(const WallClockOverride &) = delete;
    WallClockOverride &operator=(const WallClockOverride &) = delete;

    void set(const QDateTime &now) { m_now = now; }
    const QDateTime &now() const { return m_now; }

private:
    QDateTime m_now;
    WallClockOverride *m_previous;
};
