/*
 * Keeps a table of the installed keyboard layouts and uses it to retype text entered on the wrong
 * one. Refresh caches which key types each of the 256 character codes on a layout, and
 * TranslateChar looks a character up there, then asks the platform what that key gives on the
 * target layout. Layouts is empty until Refresh or UpdateCurrentLayout has run.
 */
#include "foundation/text/KeyboardLayouts.h"

namespace tavelmir {

TLayoutManager::TLayoutManager(IKeyboardLayouts& platform, TLanguageManager& languages)
    : platform_(platform), languages_(languages) {}

void TLayoutManager::Refresh() {
  Layouts.clear();
  for (TLayoutHandle handle : platform_.InstalledLayouts()) {
    TLayout layout;
    layout.Layout = handle;
    // Handle 0x04090409 gives 0x0409, language 1033.
    const int32_t language = static_cast<int32_t>(handle & 0xFFFF);
    layout.Name = languages_.GetLanguageName(language);
    layout.Charset = LanguageCharsetOf(language);
    for (int code = 0; code < 256; ++code)
      layout.KeyScan[code] = platform_.KeyScan(handle, layout.Charset, static_cast<uint8_t>(code));
    Layouts.push_back(std::move(layout));
  }
}

// CurrentIndex keeps its value when the active layout is not in the rebuilt list.
void TLayoutManager::UpdateCurrentLayout() {
  const TLayoutHandle active = platform_.ActiveLayout();
  Refresh();
  for (int32_t i = static_cast<int32_t>(Layouts.size()) - 1; i >= 0; --i)
    if (Layouts[i].Layout == active) {
      CurrentIndex = i;
      return;
    }
}

int32_t TLayoutManager::IndexOfLanguage(int32_t id) const {
  for (int32_t i = static_cast<int32_t>(Layouts.size()) - 1; i >= 0; --i)
    if (static_cast<int32_t>(Layouts[i].Layout & 0xFFFF) == id) return i;
  return CurrentIndex;
}

uint8_t TLayoutManager::TranslateChar(uint8_t c, int32_t from, int32_t to) const {
  const int32_t count = static_cast<int32_t>(Layouts.size());
  if (from < 0 || from >= count || to < 0 || to >= count) return c;
  const int16_t scan = Layouts[from].KeyScan[c];
  // Tested before the masks below, which would otherwise read a key out of the marker.
  if (scan == kNoKeyScan) return c;
  const uint8_t key = static_cast<uint8_t>(scan & 0xFF);
  const bool shift = (scan & kKeyScanShift) != 0;
  int32_t result = platform_.KeyToChar(Layouts[to].Layout, Layouts[to].Charset, key, shift);
  if (result < 0) result = c;  // the key types nothing there
  // Control codes come out as a space, even a character kept because the key types nothing.
  return result < 32 ? ' ' : static_cast<uint8_t>(result);
}

}  // namespace tavelmir
