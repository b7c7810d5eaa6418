// Sound schemes and waves from hostile bytes: the container, the nested
// sound elements, bounded inflation and the wave parser.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/Errors.h"
#include "foundation/services/ProgramEvents.h"
#include "foundation/services/SoundScheme.h"
#include "foundation/services/WaveFile.h"

// Parses the bytes as a wave, then hands them through a temporary file to the sound scheme reader
// and parses the wave it returns for each sample's event.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavelmir;
  try {
    ParseWave(data, size);
  } catch (const EError&) {
  }
  char path[] = "/tmp/tavelmir-fuzz-qsn-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return 0;
  // A short or failed write drops the input, so the scheme reads the whole of it or nothing.
  if (write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    unlink(path);
    return 0;
  }
  close(fd);
  {
    TSoundScheme scheme(path, "/nonexistent/");
    for (const auto& sample : scheme.Samples()) {
      if (const std::vector<uint8_t>* wave = scheme.GetWave(sample->Event)) {
        try {
          ParseWave(wave->data(), wave->size());
        } catch (const EError&) {
        }
      }
    }
    if (scheme.Plugin()) (void)scheme.Plugin()->GetAuthorInfo();
  }
  // By now the block above has destroyed the scheme.
  unlink(path);
  return 0;
}
