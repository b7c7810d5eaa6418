#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace tavelmir {

// PCM samples as a wave file holds them (little-endian, interleaved).
struct TWave {
  uint16_t Channels = 1;
  uint32_t SampleRate = 22050;
  uint16_t BitsPerSample = 16;
  std::vector<uint8_t> Samples;

  int64_t FrameCount() const {
    const int64_t frame = int64_t(Channels) * (BitsPerSample / 8);
    return frame > 0 ? int64_t(Samples.size()) / frame : 0;
  }
  // Milliseconds of sound.
  int64_t DurationMs() const { return SampleRate ? FrameCount() * 1000 / SampleRate : 0; }
};

// The desktop's sounds for the four kinds of message.
enum class TSystemSound : uint8_t { Exclamation, Hand, Asterisk, Question };

// Plays one wave at a time.
class ISoundPlayer {
 public:
  virtual ~ISoundPlayer() = default;
  // Starts the wave, after stopping any other unless dontInterrupt is set;
  // with dontInterrupt and a wave still playing, returns false at once. With
  // wait, returns when the wave has played to its end. False when it did not
  // start.
  virtual bool PlayWave(const TWave& wave, bool wait, bool dontInterrupt) = 0;
  virtual void Stop() = 0;
  virtual bool IsPlaying() = 0;
  virtual bool PlaySystemSound(TSystemSound sound) = 0;
};

// Where no sound device exists (a build machine, a session without audio):
// every sound "plays" at once and is heard by no one.
class TSilentSoundPlayer final : public ISoundPlayer {
 public:
  bool PlayWave(const TWave&, bool, bool) override { return true; }
  void Stop() override {}
  bool IsPlaying() override { return false; }
  bool PlaySystemSound(TSystemSound) override { return true; }
};

// The program's player on the default output, or the silent one when the
// machine lists no audio output (implemented in platform/qt).
std::unique_ptr<ISoundPlayer> CreateSoundPlayer();

// The desktop's own sound for a message kind (the freedesktop sound theme's
// "dialog-warning" and the like, through libcanberra); false when there is
// no sound service.
bool PlayDesktopEventSound(TSystemSound sound);

}  // namespace tavelmir
