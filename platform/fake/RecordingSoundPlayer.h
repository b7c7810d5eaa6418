#pragma once

#include <vector>

#include "platform/SoundPlayer.h"

namespace tavelmir {

// Records what it is asked to play. A wave stays "playing" until Stop, or
// until FinishPlaying; a wave asked to wait is over when PlayWave returns.
class TRecordingSoundPlayer final : public ISoundPlayer {
 public:
  struct TPlayed {
    TWave Wave;
    bool Wait;
    bool DontInterrupt;
  };
  std::vector<TPlayed> Played;
  std::vector<TSystemSound> SystemSounds;
  int Stops = 0;
  int Refused = 0;  // waves refused because another was playing
  bool Playing = false;

  bool PlayWave(const TWave& wave, bool wait, bool dontInterrupt) override {
    if (dontInterrupt && Playing) {
      ++Refused;
      return false;
    }
    Played.push_back({wave, wait, dontInterrupt});
    Playing = !wait;
    return true;
  }
  void Stop() override {
    ++Stops;
    Playing = false;
  }
  bool IsPlaying() override { return Playing; }
  bool PlaySystemSound(TSystemSound sound) override {
    SystemSounds.push_back(sound);
    return true;
  }
  void FinishPlaying() { Playing = false; }
};

}  // namespace tavelmir
