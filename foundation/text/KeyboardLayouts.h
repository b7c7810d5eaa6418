#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/text/Languages.h"
#include "platform/KeyboardLayouts.h"

namespace tavelmir {

// One installed keyboard layout.
struct TLayout {
  TLayoutHandle Layout = 0;  // low 16 bits: the language id
  std::string Name;
  int16_t KeyScan[256] = {};  // for every character code: key and shift state, kNoKeyScan when none
  int32_t Charset = 0;
};

// The installed layouts, the active one, and what the key that types a
// character on one layout types on another (converting text typed on the
// wrong layout).
class TLayoutManager {
 public:
  explicit TLayoutManager(IKeyboardLayouts& platform = KeyboardLayouts(),
                          TLanguageManager& languages = GetLanguageManager());

  void Refresh();
  void UpdateCurrentLayout();
  int32_t IndexOfLanguage(int32_t id) const;
  // From and To are indexes into Layouts.
  uint8_t TranslateChar(uint8_t c, int32_t from, int32_t to) const;
  TLayoutHandle GetCurrentLayout() const { return platform_.ActiveLayout(); }

  std::vector<TLayout> Layouts;
  int32_t CurrentIndex = 0;

 private:
  IKeyboardLayouts& platform_;
  TLanguageManager& languages_;
};

}  // namespace tavelmir
