/*
 * Supplies the program's clock: Now() reads the innermost live WallClockOverride, or else the
 * system time, cut to whole seconds, and the gaming-day and stamping helpers read through it.
 * Overrides stack, each restoring the one before at its end, so they must end in reverse order.
 */
#include "database/wallclock.h"

namespace {
WallClockOverride *activeOverride = nullptr;
}

QDateTime Now()
{
    QDateTime now = activeOverride ? activeOverride->now() : QDateTime::currentDateTime();
    const QTime time = now.time();
    // Drops the milliseconds, so 14:05:09.734 becomes 14:05:09.
    now.setTime(QTime(time.hour(), time.minute(), time.second()));
    return now;
}

QDate GamingDayOf(const QDateTime &moment)
{
    // 05:59 belongs to the day before; 06:00 already belongs to its own date.
    return moment.time() < QTime(6, 0) ? moment.date().addDays(-1) : moment.date();
}

QDate CurrentGamingDay()
{
    return GamingDayOf(Now());
}

WallClockOverride::WallClockOverride(const QDateTime &now) : m_now(now), m_previous(activeOverride)
{
    activeOverride = this;
}

WallClockOverride::~WallClockOverride()
{
    activeOverride = m_previous;
}

db::Row StampNow(db::Row row, const QString &dateColumn, const QString &timeColumn)
{
    // Read once, so the date and time come from one moment and cannot straddle midnight.
    const QDateTime now = Now();
    return row.set(dateColumn, now.date()).set(timeColumn, now.time());
}
