/*
 * Runs the spelling context-menu commands on the misspelt word that the installed spell checker
 * remembers. Execute takes the target document from the command manager and the word from the
 * checker, and lets a word command through only if the word still fits the document. Deleting and
 * interactive checking go back through the command manager after the word has been selected. The
 * checker sits in a service slot that falls back to a null checker.
 */
#include "shell/core/commands/SpellingCommands.h"

#include "document/model/Document.h"
#include "document/view/Caret.h"
#include "foundation/Errors.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ServiceRegistry.h"
#include "shell/core/CommandNumbers.h"
#include "shell/core/ShellDialogs.h"

namespace tavelmir {

namespace {

TServiceSlot<TSpellChecker>& CheckerSlot() {
  // The null checker is constructed before the slot that keeps its address, so it is also
  // destroyed after it.
  static TNullSpellChecker none;
  static TServiceSlot<TSpellChecker> slot("spell-checker", &none);
  return slot;
}
// Calling CheckerSlot during static initialisation creates the slot at program start instead of at
// its first use.
[[maybe_unused]] const bool registered = (CheckerSlot(), true);

constexpr int32_t kLaterLine = 0x7fffffff;

TDocRange RangeOf(const TMisspeltWord& word) {
  return {{word.Paragraph, word.Offset}, {word.Paragraph, word.Offset + word.Length}};
}

// The remembered word still lies in the document (an edit may have shortened it).
bool InDocument(const TDocument& document, const TMisspeltWord& word) {
  // The paragraph index is tested before Paragraph() is called with it. A word at offset 8 with
  // length 5 needs a paragraph of at least 13.
  return word.Exists() && word.Paragraph < document.ParagraphCount() && word.Offset >= 0 &&
         word.Offset + word.Length <= document.Paragraph(word.Paragraph).TextLength();
}

}  // namespace

TSpellChecker& SpellChecker() { return CheckerSlot().Get(); }
void InstallSpellChecker(TSpellChecker* checker) { CheckerSlot().Install(checker); }

TSpellingCommands::TSpellingCommands(TCommandManager& manager) : manager_(manager) {}

bool TSpellingCommands::Handles(int32_t command) {
  switch (command) {
    case cmd::IGNOREALL:
    case cmd::CLEARIGNOREDWORDS:
    case cmd::ADDTODICTIONARY:
    case cmd::ADDTOAUTOCORRECT:
    case cmd::SPELLINGDIALOG:
    case cmd::DELETEDOUBLEDWORD: return true;
    default: return false;
  }
}

void TSpellingCommands::Execute(int32_t command) {
  TCommandDocument* target = manager_.GetTargetDocument();
  TDocument* document = target ? target->Model() : nullptr;
  if (document == nullptr) return;
  TSpellChecker& checker = SpellChecker();
  // This is a copy, so the word stays the same here whatever the calls below do to the checker's
  // own.
  const TMisspeltWord word = checker.MisspeltWord();
  // Clearing the list needs no misspelt word, so it comes before the InDocument test. The recheck
  // follows even when clearing failed, because the system is reset in that case too.
  if (command == cmd::CLEARIGNOREDWORDS) {
    try {
      checker.ClearIgnoredWords();
    } catch (const EError& e) {
      ShowError(e.what());
    }
    checker.RecheckAllDocuments();
    return;
  }
  if (!InDocument(*document, word)) return;
  switch (command) {
    case cmd::IGNOREALL:
      // A doubled word is ignored as the pair, "the the", so that the single word is not put on
      // the list.
      checker.IgnoreWord(word.Doubled ? word.Word + " " + word.Word : word.Word);
      document->RepaintRange(RangeOf(word));
      break;
    case cmd::ADDTODICTIONARY:
      checker.AddWordToLexicon(word.Word);
      document->RepaintRange(RangeOf(word));
      break;
    case cmd::ADDTOAUTOCORRECT: ShellDialogs().ShowAutocorrectOptions(word.Language, word.Word); break;
    case cmd::SPELLINGDIALOG: SpellingDialogOnWord(*document, word); break;
    case cmd::DELETEDOUBLEDWORD:
      document->SetSelection(word.Paragraph, word.Offset, word.Paragraph, word.Offset + word.Length);
      manager_.Execute(cmd::DELETE);
      break;
    default: break;
  }
}

void TSpellingCommands::SpellingDialogOnWord(TDocument& document, const TMisspeltWord& word) {
  TSpellChecker& checker = SpellChecker();
  document.SetSelection(word.Paragraph, word.Offset, word.Paragraph, word.Offset + word.Length);
  // Under the flag the interactive check takes the selection as its whole task.
  {
    // The destructor clears the flag even if the check throws, and the inner block ends its life
    // before the follow-up check below, which must not be confined to the word.
    struct TFromContextMenu {
      uint8_t& Flags;
      explicit TFromContextMenu(uint8_t& flags) : Flags(flags) { Flags |= crfSpellingFromContextMenu; }
      ~TFromContextMenu() { Flags &= static_cast<uint8_t>(~crfSpellingFromContextMenu); }
    } fromMenu(manager_.RefreshFlags);
    // A request left over from an earlier check would otherwise start the second run below.
    checker.ClearContinueRequest();
    manager_.Execute(cmd::SPELLCHECK);
  }
  document.MoveCaretTo(word.Paragraph, word.Offset, kLaterLine, kCaretCancelSelection);
  // The user chose to go on with the rest of the document.
  if (checker.ContinueRequested()) manager_.Execute(cmd::SPELLCHECK);
}

}  // namespace tavelmir
