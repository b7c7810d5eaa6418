/*
 * Converts between the bytes of a RIFF wave file and a TWave. Reading checks the size, the RIFF
 * header and then each chunk in turn until the samples are found, and raises EError at the first
 * rule broken. Building writes the plain form of the same layout: one format chunk followed by one
 * data chunk.
 */
#include "foundation/services/WaveFile.h"

#include <cstring>

#include "foundation/Errors.h"
#include "foundation/FileRoutines.h"
#include "platform/Files.h"

namespace tavelmir {

namespace {

// Numbers in the file are little-endian; assembling them byte by byte works on any host and at
// unaligned addresses.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void Put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& s, uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}

constexpr uint16_t kPcmFormat = 1;
constexpr uint16_t kExtensibleFormat = 0xFFFE;

}  // namespace

TWave ParseWave(const uint8_t* data, size_t size) {
  if (size > kMaxWaveBytes) throw EError("The wave is too large");
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    throw EError("Not a RIFF wave");
  // Held in 64 bits so that adding 8 to a size near the 32-bit limit cannot wrap and slip past the
  // check. The RIFF size leaves out its own 8-byte header but counts the 4 bytes of "WAVE", hence
  // the minimum of 4.
  const uint64_t riffSize = U32(data + 4);
  if (riffSize + 8 > size || riffSize < 4) throw EError("The wave's RIFF size does not match its length");
  const size_t end = static_cast<size_t>(riffSize + 8);
  TWave wave;
  bool haveFormat = false, haveData = false;
  size_t pos = 12;
  while (pos + 8 <= end) {
    const uint8_t* chunk = data + pos;
    const uint64_t chunkSize = U32(chunk + 4);
    if (pos + 8 + chunkSize > end) throw EError("A wave chunk runs past the end");
    const uint8_t* body = chunk + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (chunkSize < 16) throw EError("The wave's format chunk is short");
      const uint16_t format = U16(body);
      if (format != kPcmFormat && format != kExtensibleFormat) throw EError("The wave is not PCM");
      wave.Channels = U16(body + 2);
      wave.SampleRate = U32(body + 4);
      const uint16_t blockAlign = U16(body + 12);
      wave.BitsPerSample = U16(body + 14);
      // The block size must agree with the other fields: 16-bit stereo needs 2 * 2 = 4. These
      // checks also keep the frame size below from being zero.
      if (wave.Channels < 1 || wave.Channels > 8 || wave.SampleRate < 1000 || wave.SampleRate > 384000 ||
          (wave.BitsPerSample != 8 && wave.BitsPerSample != 16 && wave.BitsPerSample != 24 &&
           wave.BitsPerSample != 32) ||
          blockAlign != wave.Channels * (wave.BitsPerSample / 8))
        throw EError("The wave's format is not supported");
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) throw EError("The wave's data comes before its format");
      wave.Samples.assign(body, body + chunkSize);
      haveData = true;
      break;
    }
    // Chunks start at even offsets, so an odd one is followed by a pad byte: a 13-byte body moves
    // pos by 8 + 13 + 1 = 22.
    pos += 8 + static_cast<size_t>(chunkSize) + (chunkSize & 1);
  }
  if (!haveData) throw EError("The wave has no data");
  const size_t frame = size_t(wave.Channels) * (wave.BitsPerSample / 8);
  // Drops an incomplete last frame: 10 bytes of 4-byte frames become 8.
  wave.Samples.resize(wave.Samples.size() / frame * frame);
  return wave;
}

TWave ReadWaveFile(const std::string& fileName) {
  const int64_t size = GetFileSizeByName(fileName);
  if (size < 0 || static_cast<uint64_t>(size) > kMaxWaveBytes) throw EError("Cannot read the wave \"" + fileName + "\"");
  std::string bytes;
  try {
    // The limit is passed again because the file can grow after its size was taken.
    bytes = ReadWholeFile(fileName, static_cast<int64_t>(kMaxWaveBytes));
  } catch (const EFileError&) {
    throw EError("Cannot read the wave \"" + fileName + "\"");
  }
  return ParseWave(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string BuildWaveFile(const TWave& wave) {
  std::string s = "RIFF";
  // The 36 is 4 for "WAVE", 24 for the format chunk with its header and 8 for the data header;
  // 1000 sample bytes give 1036.
  Put32(s, static_cast<uint32_t>(36 + wave.Samples.size()));
  s += "WAVEfmt ";
  Put32(s, 16);
  Put16(s, kPcmFormat);
  Put16(s, wave.Channels);
  Put32(s, wave.SampleRate);
  const uint16_t blockAlign = static_cast<uint16_t>(wave.Channels * (wave.BitsPerSample / 8));
  Put32(s, wave.SampleRate * blockAlign);
  Put16(s, blockAlign);
  Put16(s, wave.BitsPerSample);
  s += "data";
  Put32(s, static_cast<uint32_t>(wave.Samples.size()));
  s.append(reinterpret_cast<const char*>(wave.Samples.data()), wave.Samples.size());
  return s;
}

}  // namespace tavelmir
