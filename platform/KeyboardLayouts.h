#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace tavelmir {

// A keyboard layout; its low 16 bits are the layout's language id.
using TLayoutHandle = uint32_t;

// A key-scan result: the virtual key (Windows numbering) in the low byte and
// the shift state in the high byte, bit 0 of which is Shift.
inline constexpr int16_t kNoKeyScan = -1;  // 0xFFFF: no key gives the character
inline constexpr int16_t kKeyScanShift = 0x100;

// The installed keyboard layouts and what their keys give. Characters are
// bytes of a document character set, as the text being converted holds them.
class IKeyboardLayouts {
 public:
  virtual ~IKeyboardLayouts() = default;
  // In the system's order; never empty.
  virtual std::vector<TLayoutHandle> InstalledLayouts() = 0;
  virtual TLayoutHandle ActiveLayout() = 0;
  // The key, with or without Shift, that types `code` on the layout.
  virtual int16_t KeyScan(TLayoutHandle layout, int32_t charset, uint8_t code) = 0;
  // The character the key gives with the shift state; -1 when it gives none
  // (or none that the character set can hold).
  virtual int32_t KeyToChar(TLayoutHandle layout, int32_t charset, uint8_t virtualKey, bool shift) = 0;
};

// The process-wide layouts: start-up installs the real ones, tests a fake;
// the real ones are made on first use otherwise.
IKeyboardLayouts& KeyboardLayouts();
void InstallKeyboardLayouts(std::unique_ptr<IKeyboardLayouts> layouts);

// The code page typed text becomes: that of the active layout's language,
// else the default one.
int32_t ActiveInputCodePage();

// Layouts through libxkbcommon, read from XKB_DEFAULT_LAYOUT or the system's
// keyboard settings; a single US layout of our own where none can be read.
std::unique_ptr<IKeyboardLayouts> CreatePosixKeyboardLayouts();

}  // namespace tavelmir
