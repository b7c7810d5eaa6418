/*
 * Reads and builds sound schemes, data plugins that pair event names with zlib-compressed waves.
 * The constructor only indexes the SOUND elements; GetWave inflates a wave through InflateBounded
 * when it is first asked for and keeps the result. BuildSoundScheme writes the layout the
 * constructor reads, an EVENT and a WAVE inside each SOUND.
 */
#include "foundation/services/SoundScheme.h"

#include <zlib.h>

#include "foundation/Errors.h"
#include "foundation/services/ProgramEvents.h"
#include "foundation/services/WaveFile.h"

namespace tavelmir {

namespace {
constexpr int64_t kInflatePiece = 16384;
constexpr uint8_t kTextElement = 0;
constexpr uint8_t kDataElement = 1;
}  // namespace

TSoundScheme::TSoundScheme(const std::string& fileName, const std::string& programFolder) {
  if (fileName.empty()) {
    valid_ = true;
    return;
  }
  plugin_ = std::make_unique<TDataPlugin>();
  if (!plugin_->Open(FindFileInProgramFolder(fileName, programFolder), kSoundSchemeSignature)) return;
  try {
    for (const TDPElement& element : plugin_->Elements().Elements()) {
      if (element.Name != "SOUND") continue;
      auto sample = std::make_unique<TSoundSample>();
      sample->Elements = std::make_unique<TDPElementList>(element.DataStart, element.DataEnd, *plugin_);
      sample->EventName = sample->Elements->ReadText("EVENT", "");
      sample->Event = TEventManager::FindEventId(sample->EventName);
      // A sample with an unknown event or no wave stays in the list under a negative event, which
      // FindSample never matches.
      if (sample->Event >= 0) {
        sample->WaveElement = sample->Elements->Find("WAVE");
        if (!sample->WaveElement) sample->Event = -1;
      }
      samples_.push_back(std::move(sample));
    }
    valid_ = true;
  } catch (const EError&) {
    valid_ = false;
  }
}

// Searches from the end, so the last sample of an event wins: if samples 0 and 2 share one, the
// answer is 2.
int32_t TSoundScheme::FindSample(int32_t event) const {
  if (!plugin_ || event < 0) return -1;
  for (size_t i = samples_.size(); i-- > 0;)
    if (samples_[i]->Event == event) return static_cast<int32_t>(i);
  return -1;
}

// Each wave is tried once: Inflated or Broken records the outcome, and a broken one gives null
// from then on. The pointer is into the scheme's own sample and ends with the scheme.
const std::vector<uint8_t>* TSoundScheme::GetWave(int32_t event) {
  const int32_t index = FindSample(event);
  if (index < 0) return nullptr;
  TSoundSample& sample = *samples_[index];
  if (!sample.Inflated && !sample.Broken) {
    const TDPElement& wave = *sample.WaveElement;
    if (InflateBounded(*plugin_, wave.DataStart, wave.Size(), kMaxWaveBytes, sample.Wave))
      sample.Inflated = true;
    else
      sample.Broken = true;
  }
  return sample.Inflated ? &sample.Wave : nullptr;
}

// Returns true only when the stream reached its end within maxOutput bytes; after any false result
// output is empty.
bool InflateBounded(const TDataPlugin& plugin, int64_t start, int64_t inputSize, size_t maxOutput,
                    std::vector<uint8_t>& output) {
  output.clear();
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  std::vector<uint8_t> in(kInflatePiece), out(kInflatePiece);
  int64_t consumed = 0;
  int result = Z_OK;
  bool ok = false;
  try {
    while (result != Z_STREAM_END) {
      if (z.avail_in == 0) {
        // An inputSize of 40000 is read as 16384, 16384 and 7232 bytes, so reading never passes
        // the element's end.
        const int64_t piece = std::min(kInflatePiece, inputSize - consumed);
        if (piece <= 0) break;  // the element ends before the stream
        plugin.ReadExactly(start + consumed, in.data(), piece);
        consumed += piece;
        z.next_in = in.data();
        z.avail_in = static_cast<uInt>(piece);
      }
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      result = inflate(&z, Z_NO_FLUSH);
      if (result != Z_OK && result != Z_STREAM_END) break;
      const size_t produced = out.size() - z.avail_out;
      if (output.size() + produced > maxOutput) {
        // This same call may have returned Z_STREAM_END; without the overwrite, ok would become
        // true for a wave that is over the limit and cut short.
        result = Z_BUF_ERROR;
        break;
      }
      output.insert(output.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(produced));
    }
    ok = result == Z_STREAM_END;
  } catch (const EError&) {
    ok = false;
  }
  inflateEnd(&z);
  if (!ok) output.clear();
  return ok;
}

std::string BuildSoundScheme(const std::string& authorInfo,
                             const std::vector<std::pair<std::string, std::string>>& sounds) {
  TDataPluginWriter scheme(kSoundSchemeSignature);
  scheme.Add("AUTHORINFO", kTextElement, authorInfo);
  for (const auto& [event, wave] : sounds) {
    // The buffer starts at zlib's worst-case size; compress2 then puts the real length in
    // packedSize, and the resize trims the rest.
    uLongf packedSize = compressBound(static_cast<uLong>(wave.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(wave.data()),
                  static_cast<uLong>(wave.size()), Z_BEST_COMPRESSION) != Z_OK)
      throw EError("Cannot compress the sound of " + event);
    packed.resize(packedSize);
    TDataPluginWriter sound(0, false);
    sound.Add("EVENT", kTextElement, event);
    sound.Add("WAVE", kDataElement, packed);
    scheme.Add("SOUND", kDataElement, sound.Bytes());
  }
  return scheme.Bytes();
}

}  // namespace tavelmir
