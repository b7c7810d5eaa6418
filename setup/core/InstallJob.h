// The install thread: extracts the planned files into the prefix, asking
// through the worker channel what to do when a file cannot be written
// (Abort, Retry from its first byte, or Ignore it), and stopping after the
// file in progress when the interface aborts. The log is the job's while it
// runs and the interface's after Join.
#pragma once

#include <string>
#include <thread>
#include <vector>

#include "foundation/services/WorkerChannel.h"
#include "setup/core/InstallPlan.h"

namespace tavelmir {

struct TWriteQuestion {
  std::string Target;
  std::string Problem;
};
// The message-box answer: mrAbort, mrRetry or mrIgnore.
using TInstallChannel = TWorkerChannel<TWriteQuestion, int16_t>;

// "Cannot create file ..." with the target, as the question shows it.
std::string WriteFailureMessage(const std::string& target);

class TInstallJob {
 public:
  // prefix ends in "/".
  TInstallJob(const TPayload& payload, std::string prefix, std::vector<std::vector<TFileToInstall>> plan,
              TInstallLog& log);
  ~TInstallJob();
  TInstallJob(const TInstallJob&) = delete;
  TInstallJob& operator=(const TInstallJob&) = delete;

  void Start();
  // Runs the job on the calling thread (tests).
  void Run();
  void Join();
  TInstallChannel& Channel() { return channel_; }
  int64_t TotalBytes() const { return total_; }
  // The component whose files are being written at `done` bytes; -1 before any.
  int ComponentAt(int64_t done) const;
  const std::vector<std::vector<TFileToInstall>>& Plan() const { return plan_; }

 private:
  const TPayload& payload_;
  std::string prefix_;
  std::vector<std::vector<TFileToInstall>> plan_;
  TInstallLog& log_;
  TInstallChannel channel_;
  int64_t total_ = 0;
  std::thread thread_;
};

}  // namespace tavelmir
