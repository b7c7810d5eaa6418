/*
 * Keeps a table from layout, virtual key and shift state to a one-byte character code, and answers
 * queries both ways: KeyToChar looks the key up, KeyScan searches the values. The constructor
 * fills in two small layouts through AddLayout and SetKey.
 */
#include "platform/fake/FakeKeyboardLayouts.h"

namespace tavelmir::fake {

TFakeKeyboardLayouts::TFakeKeyboardLayouts() {
  constexpr TLayoutHandle us = 0x04090409, russian = 0x04190419;
  AddLayout(us);
  for (uint8_t c = 'A'; c <= 'Z'; ++c) {
    // Letter keys have the code of their capital; adding 32 gives the small letter, 65 to 97.
    SetKey(us, c, false, static_cast<uint8_t>(c + 32));
    SetKey(us, c, true, c);
  }
  for (uint8_t c = '0'; c <= '9'; ++c) SetKey(us, c, false, c);
  SetKey(us, 0x20, false, ' ');
  AddLayout(russian);
  // Q W E F in code page 1251: й ц у а, capitals Й Ц У А.
  const struct {
    uint8_t key, plain, shifted;
  } cyrillic[] = {{'Q', 0xE9, 0xC9}, {'W', 0xF6, 0xD6}, {'E', 0xF3, 0xD3}, {'F', 0xE0, 0xC0}};
  for (const auto& k : cyrillic) {
    SetKey(russian, k.key, false, k.plain);
    SetKey(russian, k.key, true, k.shifted);
  }
  SetKey(russian, 0x20, false, ' ');
}

void TFakeKeyboardLayouts::AddLayout(TLayoutHandle layout) {
  order_.push_back(layout);
  // Indexing creates an empty table, so the layout is known before it has keys.
  keys_[layout];
}

void TFakeKeyboardLayouts::SetKey(TLayoutHandle layout, uint8_t virtualKey, bool shift, uint8_t code) {
  keys_[layout][{virtualKey, shift}] = code;
}

int16_t TFakeKeyboardLayouts::KeyScan(TLayoutHandle layout, int32_t, uint8_t code) {
  auto it = keys_.find(layout);
  if (it == keys_.end()) return kNoKeyScan;
  // The result combines the key with the shift flag: in the first layout 'a' gives 0x41 alone, 'A'
  // gives 0x41 with kKeyScanShift.
  for (const auto& [key, value] : it->second)
    if (value == code) return static_cast<int16_t>((key.second ? kKeyScanShift : 0) | key.first);
  return kNoKeyScan;
}

int32_t TFakeKeyboardLayouts::KeyToChar(TLayoutHandle layout, int32_t, uint8_t virtualKey, bool shift) {
  auto it = keys_.find(layout);
  if (it == keys_.end()) return -1;
  auto key = it->second.find({virtualKey, shift});
  return key == it->second.end() ? -1 : key->second;
}

}  // namespace tavelmir::fake
