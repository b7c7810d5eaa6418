// AutoCorrect over existing text: the document pass walks the positions
// behind the words and runs each rule there as an undoable edit of its own
// (kind 32), asking about every change while it is on display; the range
// pass applies a set of rules inside one paragraph without asking.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/fonts-styles/FormatRecords.h"
#include "language/AutoCorrectAtCaret.h"

namespace tavelmir {

class TDocument;
class TAutoCorrectLangOptions;

// Answers of the confirmation window.
enum TAutoCorrectAnswer : uint8_t {
  acNone = 0,
  acAccept = 1,
  acAcceptAll = 2,
  acAutoCorrectAll = 3,
  acReject = 4,
  acRejectAll = 5,
  acCancel = 6,
};

// The confirmation window as the pass sees it.
class TAutoCorrectQuestions {
 public:
  virtual ~TAutoCorrectQuestions() = default;
  // Before the first and after the last question: only the window takes input.
  virtual void Begin() {}
  virtual void End() {}
  // Waits for the answer about the change on display. word: the text the
  // rule worked on (the window offers to add it to the exceptions).
  virtual TAutoCorrectAnswer Ask(const std::string& prompt, const std::string& word, int32_t language) = 0;
  // Between questions: acCancel when the user cancelled meanwhile, else acNone.
  virtual TAutoCorrectAnswer Poll() { return acNone; }
  // Shows or hides the document's formatting marks, so that the user sees
  // the spaces the pass asks about; the program runs its View command.
  virtual void ToggleMarks(TDocument& document);
};

struct TAutoCorrectPassResult {
  int32_t Count = 0;  // changes kept
  bool Cancelled = false;
};

// The selection's paragraphs, or from the caret's paragraph to the end of
// its text and then from its start; questions null: silent (hyperlinks only).
TAutoCorrectPassResult AutocorrectDocument(TDocument& document, TAutoCorrectQuestions* questions);
// The closing message of an interactive pass that was not cancelled.
std::string AutoCorrectCompleteMessage(int32_t count);
// Runs the rules over a range of one paragraph, each change linked to the
// step before it; true when something changed.
bool AutocorrectRange(TDocument& document, const TTextSpan& range, TAutoCorrectRules rules);
// Saving as a web page: a silent pass over the document before writing
// (web addresses become hyperlinks), taken back with one Undo afterwards.
// Only documents with an undo list are corrected.
class TExportAutocorrection;
TExportAutocorrection& WebPageAutocorrection();

// The question about the last run's change of a rule.
std::string BuildRulePrompt(int rule, const TAutoCorrectLangOptions& options);

}  // namespace tavelmir
