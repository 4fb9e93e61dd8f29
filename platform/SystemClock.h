#pragma once
// The real clocks of the machine: the wall clock from the system time, the uptime
// from the boot-time clock (which keeps counting while the machine sleeps) and the
// loop time from the monotonic clock. Stateless; freely shared across threads.

#include "platform/Clock.h"

namespace platform {

class SystemClock final : public Clock {
public:
    double now() const override;
    std::optional<double> uptime() const override;
    double loopTime() const override;
};

}  // namespace platform
