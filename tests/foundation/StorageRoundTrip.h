#pragma once

#include <memory>
#include <string>

#include "foundation/settings/IniFile.h"
#include "foundation/settings/RegistryEx.h"
#include "platform/fake/MemoryRegistry.h"

namespace tavelmir::test {

// A registry storage over a tree in memory that outlives the storage.
inline std::unique_ptr<TRegistryEx> MemoryRegistryStorage(std::shared_ptr<TRegistryTree> tree) {
  return std::make_unique<TRegistryEx>(std::make_unique<TMemoryRegistry>(std::move(tree)));
}

// The text an ini writer would write.
inline std::string IniText(const TIniFile& writer) {
  std::string text;
  for (const std::string& line : writer.Lines()) text += line + "\r\n";
  return text;
}

inline std::unique_ptr<TIniFile> IniReader(const std::string& text) {
  auto reader = std::make_unique<TIniFile>("", false);
  reader->LoadFromText(text);
  return reader;
}

}  // namespace tavelmir::test
