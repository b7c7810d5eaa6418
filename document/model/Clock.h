#pragma once

#include <cstdint>

namespace tavelmir {

// Milliseconds of a monotonic clock. Idle work takes it from here so that
// its time limits are tested with a clock the test advances.
class TClock {
 public:
  virtual ~TClock() = default;
  virtual int64_t NowMs() const = 0;
};

class TSteadyClock : public TClock {
 public:
  int64_t NowMs() const override;
  static TSteadyClock& Instance();
};

}  // namespace tavelmir
