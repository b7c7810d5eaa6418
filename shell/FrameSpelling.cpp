/*
 * Joins the spelling manager to the frame's menus and commands. The checker keeps a copy of the
 * misspelt word at the caret, and its ignore and add actions use that word's language to find the
 * spelling system. The context menu refreshes this copy before it offers corrections, so
 * TakeWordAtCaret has to follow the manager's CheckWordAtCaret. The remaining functions set the
 * typing language, step to the next problem and start an interactive check.
 */
#include "shell/FrameSpelling.h"

#include <QAction>
#include <QFont>
#include <QMenu>

#include "document/model/Document.h"
#include "foundation/Errors.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "language/SpellCheckManager.h"
#include "language/SpellCheckSystem.h"
#include "language/ui/LanguageChoice.h"
#include "foundation/text/Languages.h"
#include "platform/CodePages.h"
#include "shell/DocumentForm.h"
#include "shell/MainForm.h"

namespace tavelmir {

namespace {

// Null when there is no word or no system for its language, so callers must test the result.
TSpellCheckSystem* SystemOf(TSpellCheckManager& manager, const TMisspeltWord& word) {
  return word.Exists() ? manager.GetSystemForLanguage(word.Language, true) : nullptr;
}

// Falls back to 1252, the Windows Western European code page, when no system is at hand.
int32_t CodePageOf(const TSpellCheckSystem* system) { return system ? system->CodePage() : 1252; }

}  // namespace

void TFrameSpellChecker::TakeWordAtCaret() {
  const TWordAtCaret& w = manager_.WordAtCaret();
  // Cleared before the test, so a caret on a correct word leaves no earlier word behind.
  word_ = TMisspeltWord{};
  if (w.Span.Length <= 0 || !w.Misspelled) return;
  word_.Paragraph = w.Span.Start.Paragraph;
  word_.Offset = w.Span.Start.Offset;
  word_.Length = w.Span.Length;
  word_.Word = w.Word;
  word_.Language = w.Language;
  word_.Suggestions = w.Suggestions;
  word_.Doubled = w.Doubled;
}

void TFrameSpellChecker::IgnoreWord(const std::string& word) {
  if (TSpellCheckSystem* system = SystemOf(manager_, word_)) system->IgnoreWord(word);
  // Runs even if no system was found for the word's language.
  manager_.RecheckAllDocuments();
}

void TFrameSpellChecker::ClearIgnoredWords() {
  for (const auto& system : manager_.Systems()) {
    // Systems without an open session or an ignore list have nothing to clear; -1 marks the
    // missing list.
    if (!system->SessionOpen || system->IgnoreAllLexicon < 0) continue;
    system->CloseLexicon(system->IgnoreAllLexicon);
    system->IgnoreAllLexicon = -1;
    system->Reset();
  }
}

void TFrameSpellChecker::AddWordToLexicon(const std::string& word) {
  TSpellCheckSystem* system = SystemOf(manager_, word_);
  if (!system) return;
  const int32_t count = static_cast<int32_t>(system->EditableLexicons.size());
  // Keeps the remembered lexicon within range: with 3 lexicons, 5 becomes 2. Zero lexicons are
  // handled apart with -1, because std::clamp requires its lower bound not to exceed the upper
  // one.
  system->AddWordToLexicon(word, count == 0 ? -1 : std::clamp(system->LastUserLexicon, 0, count - 1));
  manager_.RecheckAllDocuments();
}

void TFrameSpellChecker::RecheckAllDocuments() { manager_.RecheckAllDocuments(); }
bool TFrameSpellChecker::ContinueRequested() const { return manager_.FullCheckRequested; }
void TFrameSpellChecker::ClearContinueRequest() { manager_.FullCheckRequested = false; }

// Returns false, with the menu untouched, when another checker is in use, text is selected or the
// caret is not on a misspelt word.
bool FillSpellingContextMenu(TDocument& document, TMainForm& frame, QMenu& menu) {
  auto* checker = dynamic_cast<TFrameSpellChecker*>(&SpellChecker());
  if (checker == nullptr || document.HasSelection()) return false;
  TSpellCheckManager& manager = GetSpellCheckManager();
  // A word still noted from typing is checked first, so that the result at the caret is up to
  // date.
  if (document.WordNoted) manager.RecheckNotedWord(document);
  manager.CheckWordAtCaret(document);
  checker->TakeWordAtCaret();
  const TMisspeltWord& word = checker->MisspeltWord();
  if (!word.Exists()) return false;
  const TSpellCheckSystem* system = SystemOf(manager, word);
  const int32_t codePage = CodePageOf(system);
  // A doubled word takes precedence over its suggestions, which are then not listed at all.
  const std::string popupName = word.Doubled ? "dbldwrd" : word.Suggestions.empty() ? "mspltwrd_nosugg" : "mspltwrd";
  if (!word.Doubled) {
    const TDocRange range{{word.Paragraph, word.Offset}, {word.Paragraph, word.Offset + word.Length}};
    TDocument* target = &document;
    for (size_t i = 0; i < word.Suggestions.size(); ++i) {
      // Copied for the lambda, because word refers to the checker's own record, which the next
      // check overwrites. It stays in the system's code page for ReplaceWord; only the menu label
      // is converted to UTF-8.
      const std::string suggestion = word.Suggestions[i];
      QAction* action = menu.addAction(QString::fromStdString(CodePageToUtf8(suggestion, codePage)));
      if (i == 0) {
        QFont bold = action->font();
        bold.setBold(true);
        action->setFont(bold);
      }
      // With the menu as context, the connection ends when the menu is destroyed. EAbort is caught
      // so that a cancelled replacement does not throw through Qt's signal delivery.
      QObject::connect(action, &QAction::triggered, &menu, [target, range, suggestion] {
        try {
          GetSpellCheckManager().ReplaceWord(*target, range, suggestion);
        } catch (const EAbort&) {
        }
      });
    }
  }
  if (QMenu* popup = frame.LoadPopupMenu(popupName)) {
    // The popup itself is not shown, so the signal is sent by hand to let its handlers prepare the
    // items first.
    emit popup->aboutToShow();
    for (QAction* action : popup->actions()) {
      if (action->text() == "?") continue;  // the suggestions stand there
      if (QMenu* sub = action->menu())
        for (QAction* item : sub->actions()) item->setVisible(item->text() != "?");
      // The same action then belongs to both menus; adding it does not transfer ownership.
      menu.addAction(action);
    }
  }
  return true;
}

void ShowDocumentDefaultLanguageDialog() {
  TMainForm* frame = MainForm();
  TDocument* document = frame ? frame->GetActiveDocument() : nullptr;
  if (!document) return;
  int32_t language = document->TypingLanguage;
  if (!ShowDefaultLanguageDialog(language, GetLanguageManager().DefaultLanguage(), frame)) return;
  document->TypingLanguage = language;
  // Follows the assignment, so that the format for new text at the caret can pick up the chosen
  // language.
  document->UpdateTypingFormat(document->Caret, 1);
  document->RestartBackgroundSpellCheck();
}

void StepToNextSpellingProblem(TDocument& document, TDocumentForm* window) {
  TSpellCheckManager& manager = GetSpellCheckManager();
  manager.RecheckNotedWord(document);
  const int32_t state = document.SpellCheckState;
  // In this state the background check is restarted and no step is taken.
  if (state == 1) {
    document.RestartBackgroundSpellCheck();
    return;
  }
  // State 3 looks for the next unchecked word; state 4, or 5 with misspellings found, looks for
  // the next misspelt one. Other states leave the caret alone.
  TSpellCheckMode mode = scmNextMisspelt;
  if (state == 3)
    mode = scmNextUnchecked;
  else if (state != 4 && !(state == 5 && document.SpellMisspellingsFound))
    return;
  manager.RunCheck(document, mode);
  // RunCheck may have moved the caret, so the word there is looked up again before it is read.
  manager.CheckWordAtCaret(document);
  const TWordAtCaret& word = manager.WordAtCaret();
  // The pop-up offers the suggestions; a word without any just gets the caret.
  if (window && word.Misspelled && !word.Suggestions.empty() && (manager.Flags() & kSpellUnderline) != 0)
    window->ShowSpellingMenuAtCaret();
}

bool RunDocumentSpellCheck(TDocument& document) {
  TSpellCheckManager& manager = GetSpellCheckManager();
  // Settles the word noted while typing before the interactive run begins.
  if (document.WordNoted) manager.RecheckNotedWord(document);
  manager.RunCheck(document, scmInteractive);
  return true;
}

}  // namespace tavelmir
