/*
 * Runs downloads, the update check and the installer fetch against a local HTTP server and looks
 * at what arrives on disk. In the plain download tests a worker thread runs DownloadFile while the
 * test thread polls the channel, records each question and answers it until the worker reports
 * Done. Root holds what the server hands out, Temp receives the files, and the server's log shows
 * which requests and ranges were sent. The installer test goes on to the exit step, where a
 * callback takes the place of starting a process.
 */
#include "shell/core/UpdateDownload.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "shell/core/UpdateSignature.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TestUpdateServer.h"

namespace tavelmir {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary that closes at the end of the statement, so the bytes are written out
// before the next request can ask for them.
void Write(const std::string& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The numbers 0, 1, 2 ... as text, `size` bytes: every byte's place shows.
std::string Numbered(size_t size, char salt = 'a') {
  // The salt follows each number, as in "0a1a2a" or "0b1b2b", so a file pieced together from two
  // different texts shows in a comparison.
  std::string text;
  for (size_t i = 0; text.size() < size; ++i) text += std::to_string(i) + salt;
  // The last number may run past the size, so the text is cut to the exact length.
  text.resize(size);
  return text;
}

// A log that does not exist gives an empty list. Each log line is a path, a blank and the range,
// with "-" for a request without one.
std::vector<std::string> Lines(const std::string& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The test's own HTTP server (tests/program/update-server.py) over a scratch folder.
class UpdateDownloadTest : public testing::Test {
 protected:
  void SetUp() override {
    // sodium_init returns 1 when the library was set up before, so only a negative value is a
    // failure.
    ASSERT_GE(sodium_init(), 0);
    Dir = test::MakeScratchDir("update-download");
    Root = Dir + "/root";
    Temp = Dir + "/temp";
    // Both folders exist before the server starts on Root.
    fs::create_directories(Root);
    fs::create_directories(Temp);
    Server = std::make_unique<test::TTestUpdateServer>(Root, Dir);
    Base = Server->Base();
    Log = Server->Log;
    // A fatal failure in SetUp keeps the test body from running without a server.
    ASSERT_FALSE(Base.empty()) << "the test server did not start";
  }

  // Runs the download with a partner that answers each question as `answer` says.
  TDownloadResult Download(const std::string& path, int64_t largest,
                           std::function<void(TDownloadChannel&, TDownloadTrouble)> answer) {
    TDownloadChannel channel;
    // Set before the thread starts; set later, it could overwrite the worker's Done and the loop
    // below would not end.
    channel.SetState(TWorkerState::Running);
    TDownloadRequest request;
    // Base ends with a slash, so the paths are given without one: "setup.run" appears in the log
    // as "/setup.run".
    request.Url = Base + path;
    request.LocalFile = Temp + "/got";
    request.LargestSize = largest;
    request.ConnectSeconds = 5;
    request.StallSeconds = 5;
    TDownloadResult result;
    std::thread worker([&] {
      result = DownloadFile(request, channel);
      // Done comes after the result is stored, as it ends the polling loop.
      channel.SetState(TWorkerState::Done);
    });
    while (channel.State() != TWorkerState::Done) {
      // The tests compare Asked exactly, so an answered question must no longer be pending when
      // the loop comes round again 5 ms later.
      if (const auto question = channel.PendingQuestion()) {
        Asked.push_back(question->Trouble);
        answer(channel, question->Trouble);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The result belongs to the worker until the join; only then may this thread read it.
    worker.join();
    return result;
  }
  static void Retry(TDownloadChannel& c, TDownloadTrouble) { c.Answer(TDownloadAnswer::Retry); }

  std::unique_ptr<test::TTestUpdateServer> Server;
  std::string Dir, Root, Temp, Log, Base;
  // The troubles in the order they were asked about. The list grows over several downloads, so the
  // tests empty it before each one.
  std::vector<TDownloadTrouble> Asked;
};

TEST_F(UpdateDownloadTest, ADroppedDownloadResumesAtItsByteOrRestartsEmptiedWhenTheLengthChanged) {
  const std::string body = Numbered(300000);
  // A dropped transfer breaks off after 150000 of the 300000 bytes, so the next request carries
  // "bytes=150000-". In the grow case the file is then 200000 bytes long, the half already
  // received is useless, and a third request without a range fetches the new text from the start.
  const std::string half = std::to_string(body.size() / 2);
  Write(Root + "/setup.run", body);
  Write(Root + "/setup.run.v2", Numbered(200000, 'b'));
  struct TCase {
    const char* Path;
    std::string Arrives;
    std::vector<std::string> Requests;  // path and Range of each request
  } cases[] = {
      {"setup.run", body, {"/setup.run -"}},
      {"drop/setup.run", body, {"/drop/setup.run -", "/drop/setup.run bytes=" + half + "-"}},
      // The same length again, but the server ignores the range: start over at 0.
      {"norange/setup.run", body, {"/norange/setup.run -", "/norange/setup.run bytes=" + half + "-"}},
      {"grow/setup.run",
       Numbered(200000, 'b'),
       {"/grow/setup.run -", "/grow/setup.run bytes=" + half + "-", "/grow/setup.run -"}},
  };
  for (const TCase& c : cases) {
    // Without this the log would still hold the requests of the case before.
    fs::remove(Log);
    Asked.clear();
    const TDownloadResult result = Download(c.Path, int64_t{1} << 20, Retry);
    EXPECT_TRUE(result.Complete) << c.Path << ": " << result.Message;
    // As the text differs from place to place, a second half written at the wrong offset would
    // show here.
    EXPECT_EQ(test::ReadFileBytes(Temp + "/got"), c.Arrives) << c.Path;
    EXPECT_EQ(Lines(Log), c.Requests) << c.Path;
    // Only a drop asks, once, as a closed connection.
    const size_t drops = std::string(c.Path).find('/') == std::string::npos ? 0 : 1;
    // The grow case sends three requests but asks once: starting over after a changed length
    // raises no question of its own.
    EXPECT_EQ(Asked, std::vector<TDownloadTrouble>(drops, TDownloadTrouble::ConnectionClosed)) << c.Path;
    fs::remove(Temp + "/got");
  }
}

TEST_F(UpdateDownloadTest, WhatDoesNotArriveWholeLeavesNoFile) {
  // Two names, because the drop path breaks off just once for each file and two of the cases need
  // a drop.
  for (const char* name : {"/setup.run", "/again.run"}) Write(Root + name, Numbered(100000));
  const auto abort = [](TDownloadChannel& c, TDownloadTrouble) { c.Answer(TDownloadAnswer::Abort); };
  // The dialog closing while the worker waits for an answer.
  const auto close = [](TDownloadChannel& c, TDownloadTrouble) { c.Abort(); };
  struct TCase {
    const char* Path;
    // 99999 is one byte less than the file has, so the limit is crossed by the very last byte.
    int64_t Largest;
    std::function<void(TDownloadChannel&, TDownloadTrouble)> Answer;
    // An empty list means the download ends without asking, as it does for too many bytes and for
    // status 404.
    std::vector<TDownloadTrouble> Asked;
    // Empty when the channel itself was aborted: that ends the download without a message, while
    // the answer Abort leaves one.
    std::string Says;  // a part of the message
  } cases[] = {
      {"nolength/setup.run", 1 << 20, abort, {TDownloadTrouble::CannotConnect}, "canceled updating"},
      {"drop/setup.run", 1 << 20, abort, {TDownloadTrouble::ConnectionClosed}, "canceled updating"},
      {"drop/again.run", 1 << 20, close, {TDownloadTrouble::ConnectionClosed}, ""},  // each file drops once
      {"setup.run", 99999, abort, {}, "sent more than it may"},
      {"missing.run", 1 << 20, abort, {}, "status 404"},
  };
  for (const TCase& c : cases) {
    Asked.clear();
    const TDownloadResult result = Download(c.Path, c.Largest, c.Answer);
    EXPECT_FALSE(result.Complete) << c.Path;
    EXPECT_EQ(Asked, c.Asked) << c.Path;
    if (c.Says.empty()) EXPECT_EQ(result.Message, "") << c.Path;
    else EXPECT_NE(result.Message.find(c.Says), std::string::npos) << c.Path << ": " << result.Message;
    EXPECT_FALSE(fs::exists(Temp + "/got")) << c.Path;
  }
  // Nothing listens: the connection question; Retry asks again, Abort ends it.
  Server->Stop();
  Asked.clear();
  int questions = 0;
  const TDownloadResult result = Download("setup.run", 1 << 20, [&](TDownloadChannel& c, TDownloadTrouble) {
    // The first question gets Retry and the second Abort, which makes exactly two entries in
    // Asked.
    c.Answer(++questions < 2 ? TDownloadAnswer::Retry : TDownloadAnswer::Abort);
  });
  EXPECT_FALSE(result.Complete);
  EXPECT_EQ(Asked, std::vector<TDownloadTrouble>(2, TDownloadTrouble::CannotConnect));
  EXPECT_FALSE(fs::exists(Temp + "/got"));
}

TEST_F(UpdateDownloadTest, TheCheckReadsTheAnswerAndLeavesNoFile) {
  fs::create_directories(Root + "/cgi-bin");
  Write(Root + "/cgi-bin/update_tavelmir.cgi",
        "[General]\nUpdate_Count=1\nUpdate_URL=downloads/setup.run\n"
        "[Update_1]\nVersion=99.1\nType=1\nRelease_Date=20270301\nDetails=New||Better\n");
  TDownloadChannel channel;
  const auto iso = [](int32_t y, int32_t m, int32_t d) {
    return std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d);
  };
  // TMPDIR points temporary files at Temp during the call, so an empty Temp afterwards shows that
  // nothing was left behind.
  setenv("TMPDIR", Temp.c_str(), 1);
  // This runs on the test's own thread with nobody answering the channel, so the test relies on a
  // check that raises no question.
  const TUpdateCheckResult check = CheckForUpdate(Base, "1.6", channel, iso);
  unsetenv("TMPDIR");
  ASSERT_TRUE(check.Complete) << check.Message;
  EXPECT_EQ(check.Answer.Kind, 1);
  EXPECT_EQ(check.Answer.NewestVersion, "99.1");
  EXPECT_EQ(check.Answer.InstallerPath, "downloads/setup.run");
  EXPECT_EQ(check.Answer.Details, "Version 99.1 (released on 2027-3-1)\n-------\nNew\nBetter\n\n");
  // One request without a range, with the language added as a query.
  EXPECT_EQ(Lines(Log), std::vector<std::string>{"/cgi-bin/update_tavelmir.cgi?lang=en -"});
  EXPECT_TRUE(fs::is_empty(Temp));
  // An answer over 1 MiB is refused.
  Write(Root + "/cgi-bin/update_tavelmir.cgi", std::string((1 << 20) + 1, ';'));
  setenv("TMPDIR", Temp.c_str(), 1);
  const TUpdateCheckResult big = CheckForUpdate(Base, "1.6", channel, iso);
  unsetenv("TMPDIR");
  EXPECT_FALSE(big.Complete);
  EXPECT_TRUE(fs::is_empty(Temp));
}

TEST_F(UpdateDownloadTest, OnlyAnInstallerWithAGoodSignatureIsKeptAndStartedAtExit) {
  // The verifier below knows only the public key of `ours`.
  const test::TTestKeyPair ours, others;
  const std::string installer = "#!/bin/sh\n" + Numbered(150000);
  // Bad is signed with the right key over other bytes, OtherKey over the right bytes with the
  // wrong key, and Truncated serves 100000 bytes under a signature of the whole installer.
  enum TServe { Good, Bad, Missing, OtherKey, Truncated };
  struct TCase {
    TServe Serve;
    const char* Says;
  } cases[] = {{Good, ""},
               {Bad, "could not be verified"},
               {Missing, "status 404"},
               {OtherKey, "could not be verified"},
               {Truncated, "could not be verified"}};
  for (const TCase& c : cases) {
    // Clearing the folder removes the signature of the round before, which would otherwise be
    // served in the Missing case.
    fs::remove_all(Root);
    fs::create_directories(Root + "/downloads");
    const std::string served = c.Serve == Truncated ? installer.substr(0, 100000) : installer;
    Write(Root + "/downloads/TavelmirSetup.run", served);
    if (c.Serve != Missing)
      Write(Root + "/downloads/TavelmirSetup.run.sig", c.Serve == OtherKey ? others.Sign(installer)
                                                       : c.Serve == Bad  ? ours.Sign(installer + "x")
                                                                         : ours.Sign(installer));
    TDownloadChannel channel;
    TEd25519SignatureVerifier verifier(ours.Public);
    const TInstallerFetch fetch = FetchUpdateInstaller(Base, "downloads/TavelmirSetup.run", Temp, channel, verifier);
    if (c.Serve != Good) {
      EXPECT_EQ(fetch.Installer, "") << c.Serve;
      EXPECT_NE(fetch.Message.find(c.Says), std::string::npos) << c.Serve << ": " << fetch.Message;
      // Temp must be empty, so a refused fetch also removes any folder it made there, not just the
      // files.
      EXPECT_TRUE(fs::is_empty(Temp)) << c.Serve;
      continue;
    }
    ASSERT_NE(fetch.Installer, "") << fetch.Message;
    EXPECT_EQ(fs::path(fetch.Installer).filename(), "TavelmirSetup.run");
    EXPECT_EQ(test::ReadFileBytes(fetch.Installer), installer);
    struct stat folder, file;
    ASSERT_EQ(::stat(fs::path(fetch.Installer).parent_path().c_str(), &folder), 0);
    ASSERT_EQ(::stat(fetch.Installer.c_str(), &file), 0);
    // Folder and file are open to their owner alone, and the file carries the execute bit it needs
    // to be started.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(file.st_mode & 0777, 0700u);
    // The exit step checks again and starts it by argument vector.
    std::vector<std::vector<std::string>> started;
    EXPECT_TRUE(RunPendingExitCommand(fetch.Installer, verifier,
                                      {[&](const std::vector<std::string>& argv) {
                                         started.push_back(argv);
                                         return true;
                                       },
                                       nullptr}));
    // The argument vector is the path alone, with no shell in front of it.
    EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{fetch.Installer}}));
    // The Good case comes first and the later ones expect an empty Temp, so the folder it kept has
    // to go.
    fs::remove_all(fs::path(fetch.Installer).parent_path());
  }
}

TEST(UpdateAddressTest, ServerAddressesAndInstallerNames) {
  // A missing slash after the host is added, and a folder in the server address is kept. An
  // address that cannot be used gives an empty string.
  EXPECT_EQ(UpdateAddress("https://u.example", "a/b.run"), "https://u.example/a/b.run");
  EXPECT_EQ(UpdateAddress("http://u.example:8080/up/", "b.run"), "http://u.example:8080/up/b.run");
  EXPECT_EQ(UpdateAddress("ftp://u.example/", "b.run"), "");
  EXPECT_EQ(UpdateAddress("https://u.example/?x", "b.run"), "");
  EXPECT_EQ(UpdateAddress("https://u.example/", "../b.run"), "");
  // User name and port are not part of the host.
  EXPECT_EQ(HostOfAddress("http://user@u.example:8080/up/"), "u.example");
  EXPECT_EQ(UpdateInstallerName("downloads/TavelmirSetup-1.7.run?x=1"), "TavelmirSetup-1.7.run");
  // No name, a leading dot, a blank or a percent sign each lead to the fixed name instead.
  for (const char* odd : {"downloads/", "a/.hidden", "a/name with blank", "a/%41"})
    EXPECT_EQ(UpdateInstallerName(odd), "TavelmirUpdate") << odd;
  EXPECT_TRUE(UpdateServerReachable("http://127.0.0.1:9/"));
  EXPECT_FALSE(UpdateServerReachable("not an address"));
}

}  // namespace
}  // namespace tavelmir
