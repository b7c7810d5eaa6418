/*
 * Turns program events into sounds. OnEvent drops suspended and disabled events, loads the scheme
 * when first needed, and passes a file name or wave bytes to Play, which parses them and hands the
 * samples to the player. The constructor reads the settings and the destructor writes them back if
 * they changed. The player is borrowed and must outlive the manager, whose destructor may still
 * stop it.
 */
#include "foundation/services/SoundManager.h"

#include "foundation/Errors.h"
#include "foundation/FileRoutines.h"
#include "foundation/services/MessageBox.h"
#include "foundation/text/TextRoutines.h"
#include "foundation/services/WaveFile.h"

namespace tavelmir {

namespace {

TSoundManager* gSoundManager = nullptr;

// For other events the result is false and sound is left unset, so test the result first.
bool SystemSoundOf(int32_t event, TSystemSound& sound) {
  switch (event) {
    case ProgramEvent::WarningMsg: sound = TSystemSound::Exclamation; return true;
    case ProgramEvent::ErrorMsg: sound = TSystemSound::Hand; return true;
    case ProgramEvent::InformationMsg: sound = TSystemSound::Asterisk; return true;
    case ProgramEvent::ConfirmationMsg: sound = TSystemSound::Question; return true;
    default: return false;
  }
}

}  // namespace

std::string SoundSettingsFileName(const std::string& switchArgument, const std::string& dataFolder) {
  return SettingsFileIn(switchArgument, "Tavelmir.qsd", dataFolder);
}

TSoundManager* SoundManager() { return gSoundManager; }

TSoundManager::TSoundManager(TEventManager& events, ISoundPlayer& player, TSoundManagerSetup setup)
    : TEventHandler(events), player_(player), setup_(std::move(setup)) {
  if (setup_.DontLoadSettings || !FileExists(setup_.SettingsFileName))
    Settings.Clear();
  else
    Settings.LoadFromFile(setup_.SettingsFileName);
  if (!gSoundManager) gSoundManager = this;
}

TSoundManager::~TSoundManager() {
  UnloadScheme();
  if (Settings.Changed && !setup_.DontSaveSettings) {
    try {
      Settings.SaveToFile(setup_.SettingsFileName);
    } catch (const EError&) {
      // At exit there is no one left to tell; the old settings file is kept.
    }
  }
  if (gSoundManager == this) gSoundManager = nullptr;
}

void TSoundManager::LoadScheme() {
  UnloadScheme();
  {
    // While the box below is open loaded_ is still false, so an event it raises would enter
    // LoadScheme again. Suspended, OnEvent returns before it gets that far.
    TSuspendSounds quiet(this);
    scheme_ = std::make_unique<TSoundScheme>(Settings.SchemeFile, setup_.ProgramFolder);
    if (!scheme_->Valid()) {
      const std::string text = FormatWithText(
          "File \"%s\" is corrupted, or is not a valid data plugin.||Do you wish to retain this data plugin and "
          "make another attempt later?",
          Settings.SchemeFile);
      if (ShowMessageBox(text, mkWarning, kMsgYesNo) == mrNo) {
        Settings.SchemeFile.clear();
        Settings.Changed = true;
      }
      // After either answer an empty name gives a valid scheme without sounds; only No also
      // forgets the file for later runs.
      scheme_ = std::make_unique<TSoundScheme>("", setup_.ProgramFolder);
    }
  }
  // Set after a failed load too, so the question does not come back with each event.
  loaded_ = true;
}

void TSoundManager::UnloadScheme() {
  if (!loaded_) return;
  player_.Stop();
  scheme_.reset();
  loaded_ = false;
}

bool TSoundManager::SchemeHasSound(int32_t event) {
  if (!loaded_) LoadScheme();
  return scheme_ && scheme_->HasSound(event);
}

bool TSoundManager::IsTypingSoundEnabled() const { return !Settings.IsDisabled(ProgramEvent::TypeDefaultKey); }

void TSoundManager::OnEvent(int32_t event) {
  if (suspendCount_ != 0 || Settings.IsDisabled(event)) return;
  if (!loaded_) LoadScheme();
  const std::string file = Settings.GetOverride(event);
  if (!file.empty()) {
    Play(file, nullptr);
    return;
  }
  // Reached only without an override: a user's wave that fails to play does not fall back to the
  // scheme.
  if (const std::vector<uint8_t>* wave = scheme_ ? scheme_->GetWave(event) : nullptr) {
    Play({}, wave);
    return;
  }
  TSystemSound sound;
  if (SystemSoundOf(event, sound)) player_.PlaySystemSound(sound);
}

bool TSoundManager::Play(const std::string& fileName, const std::vector<uint8_t>* wave) {
  if (!ProtectCurrent) player_.Stop();
  TWave samples;
  try {
    if (wave)
      samples = ParseWave(wave->data(), wave->size());
    else if (!fileName.empty())
      samples = ReadWaveFile(fileName);
    else
      return false;
  } catch (const EError&) {
    return false;
  }
  const bool started = player_.PlayWave(samples, !Asynchronous, ProtectCurrent);
  // The flag stays set when nothing started, so the protection passes to the next sound that does.
  if (started && ProtectCurrent) ProtectCurrent = false;
  return started;
}

}  // namespace tavelmir
