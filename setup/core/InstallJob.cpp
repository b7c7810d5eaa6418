/*
 * Extracts the planned files one by one on a worker thread, publishing progress and state through
 * the channel and putting each write problem to whoever answers there. The constructor adds up the
 * bytes, Start launches Run, and Run ends in Done, Aborted or Failed. The log is shared by
 * reference, so others must leave it alone until Join returns.
 */
#include "setup/core/InstallJob.h"

#include "foundation/services/MessageBox.h"

namespace tavelmir {

std::string WriteFailureMessage(const std::string& target) {
  return "Cannot create file \"" + target + "\".\nAnother application might already be using this file.";
}

TInstallJob::TInstallJob(const TPayload& payload, std::string prefix, std::vector<std::vector<TFileToInstall>> plan,
                         TInstallLog& log)
    : payload_(payload), prefix_(std::move(prefix)), plan_(std::move(plan)), log_(log) {
  for (const auto& list : plan_)
    for (const TFileToInstall& file : list) total_ += file.Entry->Size;
  channel_.SetProgress(0, total_);
}

// Abort comes first, since joining alone would wait for the rest of the plan.
TInstallJob::~TInstallJob() {
  channel_.Abort();
  Join();
}

void TInstallJob::Start() {
  channel_.SetState(TWorkerState::Running);
  thread_ = std::thread([this] { Run(); });
}

void TInstallJob::Join() {
  if (thread_.joinable()) thread_.join();
}

// Each component owns the bytes up to its running end: with sizes 100, no files and 50, done 99
// gives 0, 100 gives 2, and 150 falls back to 2, the last one with files.
int TInstallJob::ComponentAt(int64_t done) const {
  int64_t end = 0;
  int last = -1;
  for (size_t c = 0; c < plan_.size(); ++c) {
    if (plan_[c].empty()) continue;
    last = static_cast<int>(c);
    for (const TFileToInstall& file : plan_[c]) end += file.Entry->Size;
    if (done < end) return last;
  }
  return last;
}

void TInstallJob::Run() {
  channel_.SetState(TWorkerState::Running);
  int64_t done = 0;
  for (const auto& list : plan_) {
    for (const TFileToInstall& file : list) {
      if (channel_.AbortRequested()) {
        channel_.SetState(TWorkerState::Aborted);
        return;
      }
      // The suspension also covers the folder lines added during extraction.
      if (!file.Logged) log_.Suspend();
      const std::string target = prefix_ + file.Target;
      bool stop = false;
      for (;;) {
        const std::string problem = ExtractPayloadEntry(payload_, *file.Entry, prefix_, file.Target,
                                                        [this](const std::string& folder) { log_.Add("Made Dir: " + folder); });
        if (problem.empty()) {
          log_.Add("File Copy: " + target);
          break;
        }
        const std::optional<int16_t> answer = channel_.Ask({target, problem});
        if (!answer || *answer == mrAbort) {
          stop = true;
          break;
        }
        if (*answer == mrIgnore) break;
        // Retry: the file again from its first byte.
      }
      if (!file.Logged) log_.Resume();
      if (stop) {
        channel_.SetState(channel_.AbortRequested() ? TWorkerState::Aborted : TWorkerState::Failed);
        return;
      }
      // An ignored file counts too, so progress still reaches total_.
      done += file.Entry->Size;
      channel_.SetProgress(done, total_);
    }
  }
  channel_.SetState(TWorkerState::Done);
}

}  // namespace tavelmir
