#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tavelmir {

// The user's sound settings ("Tavelmir.qsd"): the scheme chosen, the events
// that play nothing, and the events that play a wave file of their own.
class TSoundSettings {
 public:
  std::string SchemeFile;
  std::vector<int32_t> DisabledEvents;
  std::vector<std::pair<int32_t, std::string>> Overrides;  // event, wave file
  bool Changed = false;

  void Clear();
  void Assign(const TSoundSettings& other);
  // A missing or unreadable file reads as empty settings.
  void LoadFromFile(const std::string& fileName);
  // Raises EError when the file cannot be written; the old one is kept.
  void SaveToFile(const std::string& fileName) const;

  bool IsDisabled(int32_t event) const;
  void SetDisabled(int32_t event, bool disabled);
  // The wave file of an event: double clicks play the click's, every typed
  // key the default key's; empty when there is none.
  std::string GetOverride(int32_t event) const;
  void SetOverride(int32_t event, const std::string& fileName);  // empty removes it
};

}  // namespace tavelmir
