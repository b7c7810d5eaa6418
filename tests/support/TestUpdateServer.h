// The tests' own update server (tests/program/update-server.py) over a
// scratch folder: started on a free port of 127.0.0.1, ended with the object.
#pragma once

#include <signal.h>
#include <sodium.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/TestPaths.h"

extern char** environ;

namespace tavelmir::test {

class TTestUpdateServer {
 public:
  // Serves `root`; Base() is empty when the server did not start.
  TTestUpdateServer(const std::string& root, const std::string& scratch) : Log(scratch + "/requests.log") {
    const std::string script = FixturesDir() + "/../program/update-server.py";
    const std::string portFile = scratch + "/port";
    std::vector<std::string> args{"python3", script, "serve", root, portFile, Log};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawnp(&pid_, "python3", nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
    for (int i = 0; pid_ > 0 && i < 200 && !std::filesystem::exists(portFile); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    if (std::filesystem::exists(portFile)) base_ = "http://127.0.0.1:" + ReadFileBytes(portFile) + "/";
  }
  ~TTestUpdateServer() { Stop(); }
  TTestUpdateServer(const TTestUpdateServer&) = delete;
  TTestUpdateServer& operator=(const TTestUpdateServer&) = delete;

  const std::string& Base() const { return base_; }
  // Nothing listens afterwards.
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

  const std::string Log;  // "PATH RANGE" a line

 private:
  pid_t pid_ = 0;
  std::string base_;
};

// A key pair of the test's own, signing as update installers are signed
// (Ed25519ph over the whole file).
struct TTestKeyPair {
  std::array<uint8_t, crypto_sign_PUBLICKEYBYTES> Public{};
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> Secret{};
  TTestKeyPair() {
    if (sodium_init() >= 0) crypto_sign_keypair(Public.data(), Secret.data());
  }
  std::string Sign(const std::string& bytes) const {
    crypto_sign_state state;
    crypto_sign_init(&state);
    crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_final_create(&state, signature, nullptr, Secret.data());
    return std::string(reinterpret_cast<char*>(signature), sizeof signature);
  }
};

}  // namespace tavelmir::test
