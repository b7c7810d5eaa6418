// The choices of the last installation, kept for the next run under the
// program's settings key "Install", and the uninstall entry.
#pragma once

#include <string>

namespace tavelmir {

class IRegistry;

inline constexpr const char* kInstallKey = "\\Software\\Brevimark\\Tavelmir.1_x\\Install";

struct TSetupSettings {
  bool CreateGroup = true;
  std::string Group = "Tavelmir";
  std::string Prefix;               // the destination; "" gives ~/.local
  std::string Components = "ABCDEFGH";
  std::string Extensions = "AB";    // A RTF, B encrypted documents, C Word
  std::string Shortcuts = "AB";     // A desktop, B applications menu
  bool Launch = true;

  // A flag is set only when it reads "A".
  void Load(const IRegistry& registry);
  void Save(IRegistry& registry) const;
};

// The uninstall entry: its display name and the command that uninstalls.
void WriteUninstallEntry(IRegistry& registry, const std::string& installFolder);

// The letters of the set bits, A for bit 0.
std::string LettersOf(unsigned bits, int count);
unsigned BitsOf(const std::string& letters, int count);

}  // namespace tavelmir
