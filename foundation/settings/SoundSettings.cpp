/*
 * Holds a sound scheme's file name, the events switched off and the sound files that replace the
 * scheme's own, and stores them in an ini file with one section for each. The two lists are saved
 * as a "Count" followed by numbered keys, so loading and saving must agree on the names. Lookups
 * search the lists in order, and changes stay in memory until SaveToFile is called.
 */
#include "foundation/settings/SoundSettings.h"

#include <algorithm>
#include <climits>

#include "foundation/FileRoutines.h"
#include "foundation/settings/IniFile.h"
#include "foundation/services/ProgramEventNumbers.h"

namespace tavelmir {

namespace {
// Loading and saving share these section names; changing one would leave the settings in existing
// files unread.
constexpr const char* kGeneral = "General Settings";
constexpr const char* kDisabled = "Disabled Events";
constexpr const char* kOverrides = "Overrides";
}  // namespace

void TSoundSettings::Clear() {
  SchemeFile.clear();
  DisabledEvents.clear();
  Overrides.clear();
}

void TSoundSettings::Assign(const TSoundSettings& other) {
  SchemeFile = other.SchemeFile;
  DisabledEvents = other.DisabledEvents;
  Overrides = other.Overrides;
}

void TSoundSettings::LoadFromFile(const std::string& fileName) {
  // Cleared before the file check, so a missing file gives empty settings and not those loaded
  // earlier.
  Clear();
  if (!FileExists(fileName)) return;
  TIniFile ini(fileName, false);
  ini.OpenSection(kGeneral);
  SchemeFile = ini.ReadString("SoundScheme", "");
  ini.OpenSection(kDisabled);
  const int32_t disabledCount = ini.ReadInteger("Count", 0, INT32_MAX, 0);
  for (int32_t i = 0; i < disabledCount; ++i) {
    const int32_t event = ini.ReadInteger(std::to_string(i), 0, INT32_MAX, -1);
    if (event < 0) continue;  // a key missing or not a number
    DisabledEvents.push_back(event);
  }
  ini.OpenSection(kOverrides);
  const int32_t overrideCount = ini.ReadInteger("Count", 0, INT32_MAX, 0);
  for (int32_t i = 0; i < overrideCount; ++i) {
    const std::string index = std::to_string(i);
    const int32_t event = ini.ReadInteger(index, 0, INT32_MAX, -1);
    if (event < 0) continue;
    // Entry 2 has its event number under "2" and its file under "Wav2". An entry without a file is
    // left out, since GetOverride uses an empty name to say there is no override.
    std::string wave = ini.ReadString("Wav" + index, "");
    if (!wave.empty()) Overrides.emplace_back(event, std::move(wave));
  }
}

void TSoundSettings::SaveToFile(const std::string& fileName) const {
  TIniFile ini(fileName, true);
  ini.OpenSection(kGeneral);
  ini.WriteString("SoundScheme", SchemeFile);
  ini.OpenSection(kDisabled);
  ini.WriteInteger("Count", static_cast<int32_t>(DisabledEvents.size()));
  for (size_t i = 0; i < DisabledEvents.size(); ++i) ini.WriteInteger(std::to_string(i), DisabledEvents[i]);
  ini.OpenSection(kOverrides);
  ini.WriteInteger("Count", static_cast<int32_t>(Overrides.size()));
  for (size_t i = 0; i < Overrides.size(); ++i) {
    ini.WriteInteger(std::to_string(i), Overrides[i].first);
    // The index ties the file name to the event number written just above, so both must use the
    // same one.
    ini.WriteString("Wav" + std::to_string(i), Overrides[i].second);
  }
  ini.Close();
}

bool TSoundSettings::IsDisabled(int32_t event) const {
  return std::find(DisabledEvents.begin(), DisabledEvents.end(), event) != DisabledEvents.end();
}

void TSoundSettings::SetDisabled(int32_t event, bool disabled) {
  auto it = std::find(DisabledEvents.begin(), DisabledEvents.end(), event);
  // The check keeps repeated calls from adding the same event twice.
  if (disabled && it == DisabledEvents.end()) DisabledEvents.push_back(event);
  if (!disabled && it != DisabledEvents.end()) DisabledEvents.erase(it);
}

std::string TSoundSettings::GetOverride(int32_t event) const {
  // Double clicks share the sound of a single click, and the whole typing range, both ends
  // included, shares that of the default key. The mapping is made only here, so an override for
  // these events has to be set under the shared number.
  if (event == ProgramEvent::MouseDoubleClick) event = ProgramEvent::MouseClick;
  if (event >= ProgramEvent::FirstTypingEvent && event <= ProgramEvent::LastTypingEvent)
    event = ProgramEvent::TypeDefaultKey;
  // The first match wins if a loaded file lists an event more than once.
  for (const auto& [number, file] : Overrides)
    if (number == event) return file;
  return {};
}

void TSoundSettings::SetOverride(int32_t event, const std::string& fileName) {
  // Removes each entry for the event, including repeats from a loaded file, so at most one remains
  // after the call. An empty file name therefore just deletes the override.
  Overrides.erase(std::remove_if(Overrides.begin(), Overrides.end(), [&](const auto& o) { return o.first == event; }),
                  Overrides.end());
  if (!fileName.empty()) Overrides.emplace_back(event, fileName);
}

}  // namespace tavelmir
