#pragma once

#include <cstdint>
#include <string>

#include "foundation/Errors.h"

namespace tavelmir {

// A picture file that a reader refuses. It is an abort, so callers that end
// a refused load silently keep doing so; its text says what was wrong for
// the callers that report it.
class EInvalidPicture : public EAbort {
 public:
  explicit EInvalidPicture(const std::string& message) : EAbort(message) {}
};

// Decoded pictures larger than this are refused before anything is allocated.
constexpr std::uint64_t kMaxDecodedPictureBytes = 256ull << 20;

}  // namespace tavelmir
