#pragma once

#include <cstdint>
#include <memory>

namespace tavelmir {

// The shared read buffer: one block of 64 KB and the slack a refill needs,
// made on first use and kept for the program's life. A load that starts
// while another holds it (a template loaded for a text file, a preview)
// gets a block of its own for its duration.
class TReadBufferLease {
 public:
  static constexpr int32_t kBlockSize = 65536;
  static constexpr int32_t kBufferSize = kBlockSize + 35;

  TReadBufferLease();
  ~TReadBufferLease();
  TReadBufferLease(const TReadBufferLease&) = delete;
  TReadBufferLease& operator=(const TReadBufferLease&) = delete;

  uint8_t* Data() const { return data_; }
  bool IsShared() const { return shared_; }

 private:
  uint8_t* data_;
  std::unique_ptr<uint8_t[]> own_;
  bool shared_;
};

}  // namespace tavelmir
