/*
 * Reads the steady clock in milliseconds for measuring intervals, not dates, through one instance
 * shared by all callers.
 */
#include "document/model/Clock.h"

#include <chrono>

namespace tavelmir {

int64_t TSteadyClock::NowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

TSteadyClock& TSteadyClock::Instance() {
  static TSteadyClock clock;
  return clock;
}

}  // namespace tavelmir
