#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Registry.h"

namespace tavelmir {

// The registry's keys and values in memory, with the text form the file
// store keeps on disk. Shared by the file store and the in-memory fake.
class TRegistryTree {
 public:
  TRegistryTree();
  ~TRegistryTree();
  TRegistryTree(TRegistryTree&&) noexcept;
  TRegistryTree& operator=(TRegistryTree&&) noexcept;

  bool KeyExists(std::string_view path) const;
  void CreateKey(std::string_view path);
  bool DeleteKey(std::string_view path);
  std::vector<std::string> KeyNames(std::string_view path) const;
  std::optional<TRegistryValue> ReadValue(std::string_view path, std::string_view name) const;
  void WriteValue(std::string_view path, std::string_view name, const TRegistryValue& value);
  bool DeleteValue(std::string_view path, std::string_view name);
  std::vector<std::string> ValueNames(std::string_view path) const;

  // The text form: a first line naming the format, then for each key a line
  // "[path]" followed by its values as "s name=text", "i name=number" or
  // "b name=hex". Control characters, "%", "=" in names and "]" in paths are
  // written as %XX, so every value survives whatever bytes it holds.
  std::string Serialize() const;
  // Lines that do not parse are kept as they are, with the key they stand
  // under, and written back unchanged by Serialize; values under a damaged
  // key header are kept so too, never filed under another key.
  static TRegistryTree Parse(std::string_view text);
  // How many lines Parse kept without reading them.
  size_t UnreadLineCount() const { return UnreadLines; }

  static constexpr std::string_view FormatLine = "Brevimark registry 1";

 private:
  struct TKey;
  static std::vector<std::string> SplitPath(std::string_view path);
  const TKey* Find(std::string_view path) const;
  TKey* Make(std::string_view path);
  std::unique_ptr<TKey> Root;
  size_t UnreadLines = 0;
};

// ASCII case folding, the comparison of registry names.
std::string FoldRegistryName(std::string_view name);

}  // namespace tavelmir
