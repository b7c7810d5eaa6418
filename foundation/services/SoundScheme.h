#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/services/DataPlugin.h"

namespace tavelmir {

inline constexpr uint32_t kSoundSchemeSignature = 0xAFE54C04;

// One "SOUND" element of a scheme: the event it sounds for and its wave,
// inflated on first use.
struct TSoundSample {
  std::unique_ptr<TDPElementList> Elements;
  std::string EventName;
  int32_t Event = -1;  // -1: unknown name, or no "WAVE"
  const TDPElement* WaveElement = nullptr;
  std::vector<uint8_t> Wave;
  bool Inflated = false;
  bool Broken = false;  // inflating failed or passed the cap
};

// A sound scheme (".qsn"): a data plugin of "SOUND" elements, each a nested
// container of "EVENT" (the event's name) and "WAVE" (a zlib-compressed wave
// file). The empty scheme has no file and is valid.
class TSoundScheme {
 public:
  // An empty name makes the empty scheme. A file that cannot be opened or
  // read is reported by the plugin and leaves the scheme invalid.
  TSoundScheme(const std::string& fileName, const std::string& programFolder);
  bool Valid() const { return valid_; }
  const TDataPlugin* Plugin() const { return plugin_.get(); }
  const std::vector<std::unique_ptr<TSoundSample>>& Samples() const { return samples_; }

  // The last sample for the event, -1 when there is none.
  int32_t FindSample(int32_t event) const;
  bool HasSound(int32_t event) const { return FindSample(event) >= 0; }
  // The event's wave file bytes, inflated on first use; nullptr when there is
  // none or it cannot be inflated within kMaxWaveBytes.
  const std::vector<uint8_t>* GetWave(int32_t event);

 private:
  std::unique_ptr<TDataPlugin> plugin_;
  std::vector<std::unique_ptr<TSoundSample>> samples_;
  bool valid_ = false;
};

// Inflates the zlib data of [start, start + inputSize) of the plugin file, giving
// at most maxOutput bytes; false when the stream is broken, longer than its
// input, or inflates past maxOutput.
bool InflateBounded(const TDataPlugin& plugin, int64_t start, int64_t inputSize, size_t maxOutput,
                    std::vector<uint8_t>& output);

// Builds a scheme file's bytes from (event name, wave file bytes) pairs.
std::string BuildSoundScheme(const std::string& authorInfo,
                             const std::vector<std::pair<std::string, std::string>>& sounds);

}  // namespace tavelmir
