// mkscheme: writes a sound scheme (".qsn") from wave files.
//   mkscheme OUTPUT.qsn "author info" EVENT=FILE.wav ...
// Every wave is checked as the program reads it, and every event name must
// be a program event, so that a scheme that builds also plays.
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/Errors.h"
#include "foundation/FileRoutines.h"
#include "foundation/services/ProgramEvents.h"
#include "foundation/services/SoundScheme.h"
#include "foundation/services/WaveFile.h"
#include "platform/Files.h"

int main(int argc, char** argv) {
  using namespace tavelmir;
  if (argc < 3) {
    std::fprintf(stderr, "usage: mkscheme OUTPUT.qsn AUTHORINFO EVENT=FILE.wav...\n");
    return 2;
  }
  try {
    std::vector<std::pair<std::string, std::string>> sounds;
    for (int i = 3; i < argc; ++i) {
      const std::string arg = argv[i];
      const size_t eq = arg.find('=');
      if (eq == std::string::npos) throw EError("not EVENT=FILE: " + arg);
      const std::string event = arg.substr(0, eq), file = arg.substr(eq + 1);
      if (TEventManager::FindEventId(event) < 0) throw EError("unknown event " + event);
      std::string bytes = ReadWholeFile(file);
      ParseWave(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      sounds.emplace_back(event, std::move(bytes));
    }
    ReplaceFileContents(argv[1], BuildSoundScheme(argv[2], sounds));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mkscheme: %s\n", e.what());
    return 1;
  }
  return 0;
}
