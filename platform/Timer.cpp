#include "platform/Timer.h"

namespace platform {

Timer::Timer(double fireDate, double interval, bool repeats, uint64_t sequence, Callback callback)
    : fireDate_(fireDate),
      interval_(interval),
      repeats_(repeats),
      sequence_(sequence),
      callback_(std::move(callback)) {}

void Timer::invalidate() { valid_.store(false); }

}  // namespace platform
