// The update installer that the update check may leave for the end of the
// run. It is started only when a detached signature over it verifies
// against the program's own public key, and then by argument vector, never
// through a shell; otherwise the user is told where the file is.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tavelmir {

class TSignatureVerifier {
 public:
  virtual ~TSignatureVerifier() = default;
  // True when the file's detached signature verifies against the built-in key.
  virtual bool Verify(const std::string& file) = 0;
};

// Where no key is given (tools, tests): nothing verifies.
class TNullSignatureVerifier final : public TSignatureVerifier {
 public:
  bool Verify(const std::string&) override { return false; }
};

// The path of the downloaded installer; empty when none.
std::string& PendingExitCommand();

struct TExitCommandActions {
  // Starts the program with its arguments, no shell; false when it could not.
  std::function<bool(const std::vector<std::string>&)> Spawn;
  std::function<void(const std::string&)> Tell;
};

// Runs the pending installer when it verifies; true when it was started.
bool RunPendingExitCommand(const std::string& installer, TSignatureVerifier& verifier,
                           const TExitCommandActions& actions);
// posix_spawn of argv[0] with the arguments, in the background.
bool SpawnDetached(const std::vector<std::string>& argv);

}  // namespace tavelmir
