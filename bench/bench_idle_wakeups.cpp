// Wake-ups of an idle frame with one document: the program (Tavelmir, next
// to the bench's folder) started on a short document on the X display,
// left to settle, then its main thread's voluntary context switches counted
// over a few seconds. Needs an X display (DISPLAY set, e.g. under Xvfb);
// elsewhere it reports why it measured nothing. Goal: 2 a second at most.

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "bench/BenchServices.h"

namespace {

namespace fs = std::filesystem;

// The main thread's voluntary context switches, or -1 when the process is gone.
long VoluntarySwitches(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(line.find(':') + 1));
  return -1;
}

void BM_IdleWakeups(benchmark::State& state) {
  const fs::path program = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "Tavelmir";
  if (std::getenv("DISPLAY") == nullptr || !fs::exists(program)) {
    state.SkipWithError("no X display or no program next to the bench: run under Xvfb with DISPLAY set");
    for (auto _ : state) {
    }
    return;
  }
  const fs::path folder = fs::temp_directory_path() / ("tavelmir-idle-" + std::to_string(getpid()));
  fs::create_directories(folder / "home");
  fs::create_directories(folder / "runtime");
  fs::permissions(folder / "runtime", fs::perms::owner_all);
  const fs::path document = folder / "idle.rtf";
  {
    std::ofstream out(document);
    out << "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 ";
    for (int i = 0; i < 200; ++i) out << "An idle line of text " << i << ".\\par ";
    out << "}";
  }
  const auto settle = std::chrono::milliseconds(tavelmir::bench::SmokeRun() ? 500 : 4000);
  const auto span = std::chrono::milliseconds(tavelmir::bench::SmokeRun() ? 500 : 5000);
  double rate = 0;
  for (auto _ : state) {
    const pid_t pid = fork();
    if (pid == 0) {
      setenv("HOME", (folder / "home").c_str(), 1);
      setenv("XDG_CONFIG_HOME", (folder / "home" / ".config").c_str(), 1);
      setenv("XDG_RUNTIME_DIR", (folder / "runtime").c_str(), 1);
      setenv("QT_QPA_PLATFORM", "xcb", 1);
      execl(program.c_str(), program.c_str(), document.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    std::this_thread::sleep_for(settle);
    const long before = VoluntarySwitches(pid);
    std::this_thread::sleep_for(span);
    const long after = VoluntarySwitches(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (before < 0 || after < 0) {
      state.SkipWithError("the program did not stay up");
      break;
    }
    rate = static_cast<double>(after - before) / std::chrono::duration<double>(span).count();
  }
  fs::remove_all(folder);
  state.counters["wakeups_per_s"] = rate;
}

BENCHMARK(BM_IdleWakeups)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
