#pragma once
// What the benchmarks report of their repeated runs.

#include <QList>

#include <algorithm>

namespace testsupport {

// The middle one of the times measured (the upper middle of an even count).
inline double Median(QList<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace testsupport
