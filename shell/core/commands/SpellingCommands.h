// The commands of the spelling context menus (813-840): ignore, add to the
// dictionary or to AutoCorrect, the spelling dialog on the word, and
// deleting a doubled word. They act on the misspelt word the spell checker
// remembers for the menu; the checker itself belongs to the language tools.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/core/commands/CommandManager.h"

namespace tavelmir {

// The word under the spelling context menu.
struct TMisspeltWord {
  int32_t Paragraph = -1;
  int32_t Offset = 0;
  int32_t Length = 0;
  std::string Word;
  int32_t Language = 0;
  std::vector<std::string> Suggestions;
  bool Doubled = false;  // the word repeats the one before it
  bool Exists() const { return Paragraph >= 0 && Length > 0; }
};

// What the context commands ask of the spell checker.
class TSpellChecker {
 public:
  virtual ~TSpellChecker() = default;
  // The word the menu was opened on; none when it was opened elsewhere.
  virtual const TMisspeltWord& MisspeltWord() const = 0;
  // The current system's ignore-all list.
  virtual void IgnoreWord(const std::string& word) = 0;
  // Closes the ignore-all list and resets the system; raises EError when
  // the engine fails (the system is reset all the same).
  virtual void ClearIgnoredWords() = 0;
  // Into the system's editable lexicon, a new user dictionary when it has none.
  virtual void AddWordToLexicon(const std::string& word) = 0;
  // Background checking of every document starts over.
  virtual void RecheckAllDocuments() = 0;
  // The interactive check asks to go on with the document after the word.
  virtual bool ContinueRequested() const = 0;
  virtual void ClearContinueRequest() = 0;
};

// No spell checker in this program yet: there is never a misspelt word,
// so every command finds nothing to act on.
class TNullSpellChecker final : public TSpellChecker {
 public:
  const TMisspeltWord& MisspeltWord() const override { return none_; }
  void IgnoreWord(const std::string&) override {}
  void ClearIgnoredWords() override {}
  void AddWordToLexicon(const std::string&) override {}
  void RecheckAllDocuments() override {}
  bool ContinueRequested() const override { return false; }
  void ClearContinueRequest() override {}

 private:
  TMisspeltWord none_;
};

// The installed checker; the null checker when none is installed.
TSpellChecker& SpellChecker();
// Installs `checker` (not owned); null goes back to the null checker.
void InstallSpellChecker(TSpellChecker* checker);

class TSpellingCommands final : public TCommandGroupHandler {
 public:
  explicit TSpellingCommands(TCommandManager& manager);
  void Execute(int32_t command) override;
  void ExecuteWithArgument(int32_t command, const TCommandArgument&) override { Execute(command); }
  static bool Handles(int32_t command);

 private:
  void SpellingDialogOnWord(TDocument& document, const TMisspeltWord& word);
  TCommandManager& manager_;
};

}  // namespace tavelmir
