#pragma once

// The frame's side of spell checking: the checker the spelling commands ask,
// the spelling part of a document window's context menu and the F7 check.

#include "shell/core/commands/SpellingCommands.h"

class QMenu;

namespace tavelmir {

class TDocument;
class TDocumentForm;
class TMainForm;
class TSpellCheckManager;

class TFrameSpellChecker final : public TSpellChecker {
 public:
  explicit TFrameSpellChecker(TSpellCheckManager& manager) : manager_(manager) {}
  const TMisspeltWord& MisspeltWord() const override { return word_; }
  void IgnoreWord(const std::string& word) override;
  void ClearIgnoredWords() override;
  void AddWordToLexicon(const std::string& word) override;
  void RecheckAllDocuments() override;
  bool ContinueRequested() const override;
  void ClearContinueRequest() override;
  // The manager's word at the caret becomes the menu's word.
  void TakeWordAtCaret();

 private:
  TSpellCheckManager& manager_;
  TMisspeltWord word_;
};

// When the caret stands on a misspelt word: fills the menu with its
// suggestions and the spelling pop-up, and answers true.
bool FillSpellingContextMenu(TDocument& document, TMainForm& frame, QMenu& menu);
// The status bar's spelling book double-clicked: on to the next misspelling
// (or word of no known language) with its pop-up, or a pass started afresh.
void StepToNextSpellingProblem(TDocument& document, TDocumentForm* window);
// The interactive check of the document (F7).
bool RunDocumentSpellCheck(TDocument& document);
// "Default Language Coding" for the active document: how its typed text is coded.
void ShowDocumentDefaultLanguageDialog();

}  // namespace tavelmir
