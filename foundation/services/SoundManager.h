#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/services/ProgramEvents.h"
#include "foundation/services/SoundScheme.h"
#include "foundation/settings/SoundSettings.h"
#include "platform/SoundPlayer.h"

namespace tavelmir {

// Where the manager keeps its settings and what the command line says.
struct TSoundManagerSetup {
  std::string SettingsFileName;  // full name of "Tavelmir.qsd"
  std::string ProgramFolder;     // where schemes named without a folder are looked for
  bool DontLoadSettings = false;
  bool DontSaveSettings = false;
};

// The settings file: the switch's argument, or "Tavelmir.qsd"; a name
// without a folder lives in the user's data folder.
std::string SoundSettingsFileName(const std::string& switchArgument, const std::string& dataFolder);

// Plays the sounds of program events: the user's own wave for the event,
// else the scheme's, else the desktop's sound for the four message kinds.
class TSoundManager final : public TEventHandler {
 public:
  TSoundManager(TEventManager& events, ISoundPlayer& player, TSoundManagerSetup setup);
  ~TSoundManager() override;

  TSoundSettings Settings;
  // True: sounds play without waiting. False: Play returns when the sound ended.
  bool Asynchronous = true;
  // The sound playing must not be cut off: the next one plays only when no
  // other is playing. Cleared once a sound started with it.
  bool ProtectCurrent = false;

  void OnEvent(int32_t event) override;
  void LoadScheme();
  void UnloadScheme();
  void SuspendSounds() { ++suspendCount_; }
  void ResumeSounds() { --suspendCount_; }
  bool SchemeHasSound(int32_t event);
  bool IsTypingSoundEnabled() const;
  // A wave file, or a wave file's bytes in memory; true when it started.
  bool Play(const std::string& fileName, const std::vector<uint8_t>* wave);

  TSoundScheme* Scheme() { return scheme_.get(); }
  bool SchemeLoaded() const { return loaded_; }
  const TSoundManagerSetup& Setup() const { return setup_; }
  ISoundPlayer& Player() { return player_; }

 private:
  ISoundPlayer& player_;
  TSoundManagerSetup setup_;
  std::unique_ptr<TSoundScheme> scheme_;
  int32_t suspendCount_ = 0;
  bool loaded_ = false;
};

// The program's sound manager, or nullptr before the main block made it.
TSoundManager* SoundManager();

// Keeps sounds suspended for its lifetime (bulk work, modal dialogs).
class TSuspendSounds {
 public:
  explicit TSuspendSounds(TSoundManager* manager) : manager_(manager) {
    if (manager_) manager_->SuspendSounds();
  }
  ~TSuspendSounds() {
    if (manager_) manager_->ResumeSounds();
  }
  TSuspendSounds(const TSuspendSounds&) = delete;
  TSuspendSounds& operator=(const TSuspendSounds&) = delete;

 private:
  TSoundManager* manager_;
};

}  // namespace tavelmir
