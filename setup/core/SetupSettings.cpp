/*
 * Keeps the setup choices between runs as string values in the registry and writes the uninstall
 * entry. Load and Save spell out the same value names, so a name must change in both. A flag is
 * stored as "A" or as empty text. LettersOf and BitsOf turn a bit set into such letters and back.
 */
#include "setup/core/SetupSettings.h"

#include "platform/Registry.h"
#include "shell/core/startup/Uninstall.h"

namespace tavelmir {

namespace {

// A missing value and one that is not a string both give the fallback.
std::string ReadText(const IRegistry& registry, const char* name, const std::string& fallback) {
  const std::optional<TRegistryValue> value = registry.ReadValue(kInstallKey, name);
  if (!value || value->Kind != TRegistryValueKind::String) return fallback;
  return value->Text;
}

}  // namespace

// Text fields fall back to what they already hold, but a missing flag loads as true, even where it
// was false before.
void TSetupSettings::Load(const IRegistry& registry) {
  CreateGroup = ReadText(registry, "CREATE_PRG_GRP", "A") == "A";
  Group = ReadText(registry, "GROUP", Group);
  Prefix = ReadText(registry, "MAINDIR", Prefix);
  Components = ReadText(registry, "COMPONENTS (1.5.3)", Components);
  Extensions = ReadText(registry, "EXTENSIONS", Extensions);
  Shortcuts = ReadText(registry, "SHORTCUTS", Shortcuts);
  Launch = ReadText(registry, "LAUNCH", "A") == "A";
}

void TSetupSettings::Save(IRegistry& registry) const {
  registry.CreateKey(kInstallKey);
  auto put = [&](const char* name, const std::string& text) {
    registry.WriteValue(kInstallKey, name, TRegistryValue::OfString(text));
  };
  put("CREATE_PRG_GRP", CreateGroup ? "A" : "");
  put("GROUP", Group);
  put("MAINDIR", Prefix);
  put("COMPONENTS (1.5.3)", Components);
  put("EXTENSIONS", Extensions);
  put("SHORTCUTS", Shortcuts);
  put("LAUNCH", Launch ? "A" : "");
}

void WriteUninstallEntry(IRegistry& registry, const std::string& installFolder) {
  registry.CreateKey(kUninstallKey);
  registry.WriteValue(kUninstallKey, "DisplayName", TRegistryValue::OfString("Tavelmir Marivane"));
  registry.WriteValue(kUninstallKey, "UninstallString",
                      TRegistryValue::OfString("\"" + installFolder + "Tavelmir\" -ui"));
}

// Bits 5 with count 3 give "AC"; bits from count upward are left out.
std::string LettersOf(unsigned bits, int count) {
  std::string letters;
  for (int i = 0; i < count; ++i)
    if (bits & (1u << i)) letters += static_cast<char>('A' + i);
  return letters;
}

// The order of the letters and repeats do not matter: "CA" with count 3 gives 5.
unsigned BitsOf(const std::string& letters, int count) {
  unsigned bits = 0;
  for (int i = 0; i < count; ++i)
    if (letters.find(static_cast<char>('A' + i)) != std::string::npos) bits |= 1u << i;
  return bits;
}

}  // namespace tavelmir
