/*
 * Answers the current UTC time from the installed clock, or from the system clock while none is
 * installed.
 */
#include "platform/time/utc_clock.h"

#include <chrono>

namespace tw {
namespace {
UtcClock* installed = nullptr;
}

int64_t SystemUtcClock::NowMilliseconds() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

const UtcClock& UtcClock::Current() {
  static const SystemUtcClock system;
  if (installed) return *installed;
  return system;
}

// The pointer is kept without ownership; null brings the system clock back.
void UtcClock::Install(UtcClock* clock) { installed = clock; }

}  // namespace tw
