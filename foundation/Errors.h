#pragma once

#include <stdexcept>
#include <string>

namespace tavelmir {

// Base of the program's own errors; the message is UTF-8 and shown to the user as is.
class EError : public std::runtime_error {
 public:
  explicit EError(const std::string& message) : std::runtime_error(message) {}
};

// The silent abort: ends an operation (a cancelled question, a refused file)
// without a message. Callers catch it at the operation's boundary.
class EAbort : public EError {
 public:
  EAbort() : EError("Operation aborted") {}

 protected:
  // For aborts that carry a reason the caller may show (a refused picture).
  explicit EAbort(const std::string& message) : EError(message) {}
};

// An allocation the program could not make.
class EOutOfMemory : public EError {
 public:
  EOutOfMemory() : EError("Out of memory") {}
};

// A text that does not hold the number or date asked for.
class EConvertError : public EError {
 public:
  explicit EConvertError(const std::string& message) : EError(message) {}
};

}  // namespace tavelmir
