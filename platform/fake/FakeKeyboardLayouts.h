#pragma once

#include <map>
#include <utility>
#include <vector>

#include "platform/KeyboardLayouts.h"

namespace tavelmir::fake {

// Layouts given key by key; characters are taken as bytes whatever the
// character set. By default a US layout (0x04090409) with the letters and
// digits, and a Russian one (0x04190419) with a few letters in code page 1251.
class TFakeKeyboardLayouts final : public IKeyboardLayouts {
 public:
  TFakeKeyboardLayouts();

  std::vector<TLayoutHandle> InstalledLayouts() override { return order_; }
  TLayoutHandle ActiveLayout() override { return Active; }
  int16_t KeyScan(TLayoutHandle layout, int32_t charset, uint8_t code) override;
  int32_t KeyToChar(TLayoutHandle layout, int32_t charset, uint8_t virtualKey, bool shift) override;

  void AddLayout(TLayoutHandle layout);
  void SetKey(TLayoutHandle layout, uint8_t virtualKey, bool shift, uint8_t code);

  TLayoutHandle Active = 0x04090409;

 private:
  std::vector<TLayoutHandle> order_;
  std::map<TLayoutHandle, std::map<std::pair<uint8_t, bool>, uint8_t>> keys_;
};

}  // namespace tavelmir::fake
