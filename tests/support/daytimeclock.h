#pragma once
// The lists that hide past tournaments go by the gaming day, which is yesterday's date before
// 06:00; a test that counts its dates from today holds the clock at noon, whenever the suite runs.

#include "database/wallclock.h"

#include <memory>

namespace testsupport {

inline std::unique_ptr<WallClockOverride> DaytimeClock()
{
    return std::make_unique<WallClockOverride>(QDateTime(Now().date(), QTime(12, 0)));
}

}  // namespace testsupport
