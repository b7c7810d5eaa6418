#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/SoundPlayer.h"

namespace tavelmir {

// Waves larger than this are refused, whether read from a file or inflated
// from a sound scheme.
inline constexpr size_t kMaxWaveBytes = 32u << 20;

// Parses a RIFF "WAVE" file of PCM samples (8, 16, 24 or 32 bits, 1 to 8
// channels). Every chunk must lie inside the bytes given and the RIFF size
// must not claim more than there is; raises EError otherwise.
TWave ParseWave(const uint8_t* data, size_t size);
// Reads and parses a wave file of at most kMaxWaveBytes; raises EError.
TWave ReadWaveFile(const std::string& fileName);
// The bytes of a RIFF wave file holding the samples.
std::string BuildWaveFile(const TWave& wave);

}  // namespace tavelmir
