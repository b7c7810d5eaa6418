// The one way a worker thread (printing, the update download, setup
// extraction) and the interface thread talk: the worker's state and progress
// are atomic, a question the worker asks waits for the interface's answer,
// and an abort wakes a waiting worker. Nothing else is shared between them.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

namespace tavelmir {

enum class TWorkerState : uint8_t { Idle, Running, Asking, Done, Failed, Aborted };

template <typename TQuestion, typename TAnswer>
class TWorkerChannel {
 public:
  // Worker side.
  void SetState(TWorkerState state) { state_.store(state); }
  void SetProgress(int64_t done, int64_t total) {
    total_.store(total);
    done_.store(done);
  }
  bool AbortRequested() const { return abort_.load(); }
  // Waits until the interface answers; nothing when the work was aborted.
  std::optional<TAnswer> Ask(TQuestion question) {
    std::unique_lock lock(mutex_);
    if (abort_.load()) return std::nullopt;
    question_ = std::move(question);
    answer_.reset();
    state_.store(TWorkerState::Asking);
    answered_.wait(lock, [this] { return answer_.has_value() || abort_.load(); });
    question_.reset();
    if (abort_.load()) return std::nullopt;
    state_.store(TWorkerState::Running);
    return std::exchange(answer_, std::nullopt);
  }

  // Interface side.
  TWorkerState State() const { return state_.load(); }
  int64_t Done() const { return done_.load(); }
  int64_t Total() const { return total_.load(); }
  // The worker's open question, if it waits for one.
  std::optional<TQuestion> PendingQuestion() const {
    std::lock_guard lock(mutex_);
    return answer_ ? std::nullopt : question_;
  }
  void Answer(TAnswer answer) {
    {
      std::lock_guard lock(mutex_);
      if (!question_) return;
      answer_ = std::move(answer);
    }
    answered_.notify_all();
  }
  // Asks the worker to stop; a worker waiting for an answer gets none.
  void Abort() {
    {
      std::lock_guard lock(mutex_);
      abort_.store(true);
    }
    answered_.notify_all();
  }
  // Before the channel serves the next piece of work.
  void Reset() {
    std::lock_guard lock(mutex_);
    abort_.store(false);
    question_.reset();
    answer_.reset();
    done_.store(0);
    total_.store(0);
    state_.store(TWorkerState::Idle);
  }

 private:
  std::atomic<TWorkerState> state_{TWorkerState::Idle};
  std::atomic<int64_t> done_{0}, total_{0};
  std::atomic<bool> abort_{false};
  mutable std::mutex mutex_;
  std::condition_variable answered_;
  std::optional<TQuestion> question_;
  std::optional<TAnswer> answer_;
};

}  // namespace tavelmir
