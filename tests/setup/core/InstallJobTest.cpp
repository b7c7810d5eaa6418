/*
 * Runs an install job against a folder that blocks one of three files, and plays the user's part
 * through the job's channel. Each blocked test starts the job, waits for the question, answers
 * retry, ignore or abort, waits for the final state and joins before it looks at the disk and the
 * log. The last test clears the block and runs the job directly.
 */
#include "setup/core/InstallJob.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "foundation/services/MessageBox.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

namespace fs = std::filesystem;

class InstallJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::MakeScratchDir("install-job");
    std::ofstream(dir_ + "/image", std::ios::binary) << std::string(64, '\x7f');
    std::vector<TPackedFile> files;
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
      std::ofstream(dir_ + "/" + name, std::ios::binary) << std::string(40000, name[0]);
      files.push_back({std::string("lib/tavelmir/") + name, dir_ + "/" + name});
    }
    ASSERT_EQ(WritePayload(dir_ + "/image", files, dir_ + "/setup"), "");
    payload_ = TPayload::Open(dir_ + "/setup");
    ASSERT_TRUE(payload_);
    prefix_ = dir_ + "/prefix/";
    // b.txt is made a folder with something in it, so the finished file cannot replace it and the
    // job has to ask. a.txt comes before it and c.txt after, which shows what was done on either
    // side of the answer.
    fs::create_directories(prefix_ + "lib/tavelmir/b.txt/blocker");
    plan_.resize(kComponentCount);
    // The plan keeps the addresses of payload_'s entries, so payload_ must stay open as long as
    // plan_ is in use.
    for (const TPayloadEntry& entry : payload_->Entries()) plan_[0].push_back({&entry, entry.Name, true});
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The interface's side: waits for a question or the end (an answered
  // question stays until the worker takes its answer).
  static TWorkerState WaitForChange(TInstallChannel& channel) {
    // 2000 waits of 5 ms give up after about ten seconds; the state returned then fails the
    // caller's comparison instead of hanging the test.
    for (int i = 0; i < 2000; ++i) {
      const TWorkerState state = channel.State();
      // Without this, a wait right after Answer could return the Asking that was just answered.
      const bool answered = state == TWorkerState::Asking && !channel.PendingQuestion();
      if (state != TWorkerState::Running && state != TWorkerState::Idle && !answered) return state;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return channel.State();
  }

  std::string dir_, prefix_;
  std::unique_ptr<TPayload> payload_;
  std::vector<std::vector<TFileToInstall>> plan_;
};

TEST_F(InstallJobTest, RetryWritesTheFileAgainFromItsStart) {
  TInstallLog log;
  TInstallJob job(*payload_, prefix_, plan_, log);
  job.Start();
  ASSERT_EQ(WaitForChange(job.Channel()), TWorkerState::Asking);
  EXPECT_EQ(job.Channel().PendingQuestion()->Target, prefix_ + "lib/tavelmir/b.txt");
  fs::remove_all(prefix_ + "lib/tavelmir/b.txt");
  job.Channel().Answer(mrRetry);
  ASSERT_EQ(WaitForChange(job.Channel()), TWorkerState::Done);
  job.Join();
  EXPECT_EQ(test::ReadFileBytes(prefix_ + "lib/tavelmir/b.txt"), std::string(40000, 'b'));
  EXPECT_EQ(log.Lines().back(), "File Copy: " + prefix_ + "lib/tavelmir/c.txt");
  // 3 * 40000 bytes: the failed attempt at b.txt is not counted on top.
  EXPECT_EQ(job.Channel().Done(), 120000);
}

TEST_F(InstallJobTest, IgnoreSkipsTheFileAndGoesOn) {
  TInstallLog log;
  TInstallJob job(*payload_, prefix_, plan_, log);
  job.Start();
  ASSERT_EQ(WaitForChange(job.Channel()), TWorkerState::Asking);
  job.Channel().Answer(mrIgnore);
  ASSERT_EQ(WaitForChange(job.Channel()), TWorkerState::Done);
  job.Join();
  EXPECT_TRUE(fs::is_directory(prefix_ + "lib/tavelmir/b.txt/blocker"));
  EXPECT_TRUE(fs::exists(prefix_ + "lib/tavelmir/c.txt"));
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"File Copy: " + prefix_ + "lib/tavelmir/a.txt",
                                                   "File Copy: " + prefix_ + "lib/tavelmir/c.txt"}));
}

TEST_F(InstallJobTest, AbortEndsTheInstallWithNoHalfFile) {
  TInstallLog log;
  TInstallJob job(*payload_, prefix_, plan_, log);
  job.Start();
  ASSERT_EQ(WaitForChange(job.Channel()), TWorkerState::Asking);
  job.Channel().Answer(mrAbort);
  ASSERT_EQ(WaitForChange(job.Channel()), TWorkerState::Failed);
  job.Join();
  EXPECT_FALSE(fs::exists(prefix_ + "lib/tavelmir/c.txt"));
  // Counting every regular file also catches a temporary left under another name.
  size_t files = 0;
  for (auto it = fs::recursive_directory_iterator(prefix_); it != fs::recursive_directory_iterator(); ++it)
    files += it->is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1u);  // a.txt, whole
  EXPECT_EQ(test::ReadFileBytes(prefix_ + "lib/tavelmir/a.txt"), std::string(40000, 'a'));
}

TEST_F(InstallJobTest, UnloggedFilesLeaveNoLines) {
  fs::remove_all(prefix_ + "lib/tavelmir/b.txt");
  // fs::remove takes only an empty folder, hence b.txt goes first. lib stays, so the job makes and
  // logs one folder.
  fs::remove(prefix_ + "lib/tavelmir");
  plan_[0][1].Logged = false;
  TInstallLog log;
  TInstallJob job(*payload_, prefix_, plan_, log);
  // Nothing blocks a file now, so no question comes that would need an answer while this thread is
  // inside Run.
  job.Run();
  EXPECT_EQ(job.Channel().State(), TWorkerState::Done);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Made Dir: " + prefix_ + "lib/tavelmir/",
                                                   "File Copy: " + prefix_ + "lib/tavelmir/a.txt",
                                                   "File Copy: " + prefix_ + "lib/tavelmir/c.txt"}));
  EXPECT_EQ(job.ComponentAt(0), 0);
}

}  // namespace
}  // namespace tavelmir
