#pragma once
// The clock's time source: a monotonic count of milliseconds, replaceable so tests can step it.
// The countdown is computed from it, so a busy moment never loses time.

#include <QElapsedTimer>
#include <QtGlobal>

namespace pendax {

class ClockTimeSource {
public:
    virtual ~ClockTimeSource() = default;
    // Milliseconds since an arbitrary start; never goes back.
    virtual qint64 elapsedMs() const = 0;
};

// The system's monotonic clock.
class SteadyTimeSource : public ClockTimeSource {
public:
    SteadyTimeSource() { m_timer.start(); }
    qint64 elapsedMs() const override { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
};

}  // namespace pendax
