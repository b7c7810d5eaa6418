#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelmir {

enum class TRegistryValueKind : uint8_t { String, Integer, Binary };

struct TRegistryValue {
  TRegistryValueKind Kind = TRegistryValueKind::String;
  std::string Text;            // String
  int32_t Number = 0;          // Integer
  std::vector<uint8_t> Bytes;  // Binary

  static TRegistryValue OfString(std::string text);
  static TRegistryValue OfInteger(int32_t number);
  static TRegistryValue OfBinary(std::vector<uint8_t> bytes);
  bool operator==(const TRegistryValue&) const = default;
};

// One view of the per-user settings registry: a tree of keys holding typed
// values. Key paths name keys from the root with "\" between the names; empty
// names (a leading, trailing or doubled "\") are ignored. Key and value names
// compare without regard to ASCII case and keep the case they were made with.
// Changes are visible at once in this view and reach the shared store at
// Commit.
class IRegistry {
 public:
  virtual ~IRegistry() = default;

  virtual bool KeyExists(std::string_view path) const = 0;
  // Creates the key and every missing key above it.
  virtual void CreateKey(std::string_view path) = 0;
  // Removes the key with everything below it; false when it did not exist.
  virtual bool DeleteKey(std::string_view path) = 0;
  virtual std::vector<std::string> KeyNames(std::string_view path) const = 0;

  virtual std::optional<TRegistryValue> ReadValue(std::string_view path, std::string_view name) const = 0;
  // Creates the key when it is missing.
  virtual void WriteValue(std::string_view path, std::string_view name, const TRegistryValue& value) = 0;
  virtual bool DeleteValue(std::string_view path, std::string_view name) = 0;
  virtual std::vector<std::string> ValueNames(std::string_view path) const = 0;

  // Makes this view's changes durable in the shared store, merged with what
  // other views committed meanwhile (the later write of one value wins).
  // Raises EError when the store cannot be written; nothing is lost then.
  virtual void Commit() = 0;
};

using TRegistryFactory = std::function<std::unique_ptr<IRegistry>()>;

// A new view of the current user's registry. By default the file store under
// $XDG_CONFIG_HOME/Brevimark/ (or ~/.config/Brevimark/).
std::unique_ptr<IRegistry> OpenUserRegistry();
// Replaces what OpenUserRegistry makes (tests, portable mode); an empty
// factory restores the default.
void SetUserRegistryFactory(TRegistryFactory factory);
// A view of the default store (platform/posix).
std::unique_ptr<IRegistry> OpenDefaultUserRegistry();

// Settings files holding lines the program cannot read (kept as they are).
// A store notes itself whenever it is read; TakeDamagedSettingsFiles hands
// each file out once per process, so the user is told once.
void NoteDamagedSettingsFile(const std::string& path);
std::vector<std::string> TakeDamagedSettingsFiles();

}  // namespace tavelmir
