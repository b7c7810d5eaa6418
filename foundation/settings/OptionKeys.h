#pragma once

#include <cstdint>
#include <span>
#include <variant>

#include "foundation/settings/SettingsStorage.h"

namespace tavelmir {

// One plain option of a settings record: its key, where it lives in the
// record, and how it is stored. A table of them serves both loading and
// saving, so a key is written once and both keep the same order.
template <class TRecord>
struct TOptionKey {
  enum TStored : uint8_t { Flag, Number };
  const char* Key;
  std::variant<bool TRecord::*, uint8_t TRecord::*, int32_t TRecord::*> Member;
  TStored Stored = Flag;
  int32_t Min = 0;
  int32_t Max = 1;
  int32_t Default = 0;
};

template <class TRecord>
void LoadOptionKeys(TSettingsStorage& s, TRecord& record, std::span<const TOptionKey<TRecord>> keys) {
  for (const TOptionKey<TRecord>& k : keys) {
    const int32_t value = k.Stored == TOptionKey<TRecord>::Flag ? (s.ReadBool(k.Key, k.Default != 0) ? 1 : 0)
                                                                : s.ReadInteger(k.Key, k.Min, k.Max, k.Default);
    std::visit(
        [&](auto member) { record.*member = static_cast<std::remove_reference_t<decltype(record.*member)>>(value); },
        k.Member);
  }
}

template <class TRecord>
void SaveOptionKeys(TSettingsStorage& s, const TRecord& record, std::span<const TOptionKey<TRecord>> keys) {
  for (const TOptionKey<TRecord>& k : keys) {
    const int32_t value = std::visit([&](auto member) { return static_cast<int32_t>(record.*member); }, k.Member);
    if (k.Stored == TOptionKey<TRecord>::Flag)
      s.WriteBool(k.Key, value != 0);
    else
      s.WriteInteger(k.Key, value);
  }
}

}  // namespace tavelmir
