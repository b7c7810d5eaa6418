#pragma once

// Spell checking as the program installs it: the manager over the installed
// systems (the shipped ones when the user installed none), the marks'
// services, the checker of the spelling commands and the spelling dialog.

#include <memory>
#include <string>
#include <vector>

namespace tavelmir {

class TMainForm;
class TSpellCheckManager;
struct TOptions;
class TSettingsStorage;

// The language history's section of a settings storage.
void SaveLanguageHistoryTo(TSettingsStorage& storage);

class TProgramSpelling {
 public:
  TProgramSpelling();
  ~TProgramSpelling();
  TProgramSpelling(const TProgramSpelling&) = delete;
  TProgramSpelling& operator=(const TProgramSpelling&) = delete;

  TSpellCheckManager& Manager() { return *manager_; }
  // With the options loaded and the frame made; the language history and the
  // systems' language flags are read from `settings`, kept for systems that
  // load later (none: the history starts from the systems' languages).
  void Install(TMainForm& frame, const std::vector<std::string>& systems, std::unique_ptr<TSettingsStorage> settings);
  void Uninstall();

 private:
  struct TParts;
  std::unique_ptr<TSpellCheckManager> manager_;
  std::unique_ptr<TParts> parts_;
  std::unique_ptr<TSettingsStorage> settings_;
};

// The shipped system files ("*.qsc" of the folder), by name.
std::vector<std::string> ShippedSpellCheckSystems(const std::string& folder);

}  // namespace tavelmir
