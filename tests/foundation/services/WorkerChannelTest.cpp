/*
 * Runs a real worker thread against the channel while the test thread plays the answering side.
 * Ask blocks the worker until Answer or Abort arrives, so each test first waits for the question
 * to appear. Results written by the worker are read after join, which makes those reads free of
 * races.
 */
#include "foundation/services/WorkerChannel.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace tavelmir {
namespace {

using TChannel = TWorkerChannel<std::string, int>;

// Spins without a time limit: a worker that never asks hangs the test instead of failing it.
void WaitForQuestion(const TChannel& channel) {
  while (!channel.PendingQuestion()) std::this_thread::yield();
}

TEST(WorkerChannel, TheWorkerWaitsForTheAnswerToItsQuestion) {
  TChannel channel;
  std::optional<int> got;
  std::thread worker([&] {
    channel.SetState(TWorkerState::Running);
    got = channel.Ask("Retry?");
    channel.SetProgress(10, 10);
    channel.SetState(TWorkerState::Done);
  });
  WaitForQuestion(channel);
  EXPECT_EQ(*channel.PendingQuestion(), "Retry?");
  EXPECT_EQ(channel.State(), TWorkerState::Asking);
  channel.Answer(4);
  worker.join();
  EXPECT_EQ(got, 4);
  EXPECT_EQ(channel.State(), TWorkerState::Done);
  EXPECT_EQ(channel.Done(), 10);
  EXPECT_FALSE(channel.PendingQuestion());
}

TEST(WorkerChannel, AnAbortWakesAWaitingWorkerAndRefusesLaterQuestions) {
  TChannel channel;
  // Both start filled, so finding them empty proves that Ask returned no answer.
  std::optional<int> first = 1, second = 1;
  std::thread worker([&] {
    first = channel.Ask("one");
    second = channel.Ask("two");
  });
  WaitForQuestion(channel);
  channel.Abort();
  worker.join();
  EXPECT_FALSE(first);
  EXPECT_FALSE(second);
  EXPECT_TRUE(channel.AbortRequested());
  channel.Answer(3);  // no question: ignored
  channel.Reset();
  EXPECT_FALSE(channel.AbortRequested());
  EXPECT_EQ(channel.State(), TWorkerState::Idle);
}

}  // namespace
}  // namespace tavelmir
