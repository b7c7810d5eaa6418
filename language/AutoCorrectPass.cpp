/*
 * Walks the positions behind the words of a document, or of a range in one paragraph, and tries
 * rules there, each as its own edit. A change is already in the text when its answer is sought, so
 * refusing means undoing it, and keeping it links it to the edit before so that they can be undone
 * together. Answers that cover more than one change are kept in the program's shared AutoCorrect
 * manager. The shared report describes the last rule that ran and has to be read before another
 * one runs.
 */
#include "language/AutoCorrectPass.h"

#include <optional>
#include <utility>

#include "document/model/DocSwitches.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "document/model/TextUnits.h"
#include "editing/EditEntry.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "formats/web/HtmlWriter.h"
#include "foundation/text/CharacterTables.h"
#include "foundation/text/UiTexts.h"
#include "platform/CodePages.h"
#include "language/AutoCorrectLists.h"

namespace tavelmir {
namespace {

// Bit n selects rule n: 0x00F0 is rules 4 to 7, 0x3F0F is rules 0 to 3 and 8 to 13, and 0x0400 is
// rule 10, which the word rules contain as well.
constexpr TAutoCorrectRules kWordRules = 0x3F0F, kSpaceRules = 0x00F0, kHyperlinkRules = 0x0400;

bool IsSep(uint8_t c) { return c < 32 || CharacterTables().WordSeparatorChars[c]; }

// The walk's first position in a paragraph: behind the word at offset.
int32_t FirstPosition(TDocument& d, int32_t paragraph, int32_t offset) {
  TSeparatorGuard apostrophe('\'', true);
  const TTextSpan word = d.GetLinkOrWordAt({paragraph, offset});
  const int32_t mark = d.Paragraph(paragraph).TextLength() - 1;
  return std::min(word.Start.Offset + word.Length + 1, mark);
}

// The result must be greater than pos, or the loops over a paragraph would not end. With the text
// "cat dog" and its mark at offset 7, the walk visits 4 and 7: the jump over "dog" stops at the
// mark, and one more step gives 8, the text length, which ends it.
int32_t NextPosition(TDocument& d, int32_t paragraph, int32_t pos) {
  const TParagraph& par = d.Paragraph(paragraph);
  const int32_t mark = par.TextLength() - 1;
  if (pos < mark && (!IsSep(par.TextAt(pos)) || d.GetFilePathAt({paragraph, pos}).Length > 0)) {
    TSeparatorGuard apostrophe('\'', true);
    const TTextSpan word = d.GetLinkOrWordAt({paragraph, pos});
    int32_t next = std::max(word.Start.Offset + word.Length, pos + 1);
    if (next < mark) ++next;
    return next;
  }
  return pos + 1;
}

TAutoCorrectRules RulesAt(TDocument& d, int32_t paragraph, int32_t pos, int pass) {
  if (pass == 1) return kSpaceRules;
  if (pos < 2) return 1;
  // One separator behind the word puts the word's last character at pos - 2: at 4 behind "cat " it
  // is the t at offset 2. A separator found there means no word ends here, which leaves rule 0,
  // plus the hyperlink rule if the separator is part of a web address.
  if (IsSep(d.Paragraph(paragraph).TextAt(pos - 2)))
    return d.GetWebAddressAt({paragraph, pos - 2}).Length > 0 ? 1 | kHyperlinkRules : 1;
  return kWordRules;
}

// Runs one rule at a position as its own edit; true when it recorded one.
bool RunRule(TDocument& d, int32_t paragraph, int32_t pos, int rule, bool quiet) {
  // The optional makes this guard conditional and still keeps it alive until the edit below has
  // run.
  std::optional<TSwitchGuard> view;
  if (quiet) view.emplace(d, TDocSwitch::KeepView, TSwitchGuard::TValue::On);
  TSwitchGuard language(d, TDocSwitch::KeepTypingLanguage, TSwitchGuard::TValue::On);
  TEditArgs args;
  args.Start = {paragraph, pos};
  args.Byte1 = static_cast<uint8_t>(rule);
  ExecuteEdit(d, eoAutoCorrectRule, args);
  return d.Switch(TDocSwitch::EditRecorded);
}

void LinkLast(TDocument& d) {
  if (TOperationManager* m = OperationManagerOf(d))
    if (TOperation* last = m->LastOperation()) last->Linked = true;
}

// Clearing the redo history keeps Redo from bringing a refused change back.
void TakeBackLast(TDocument& d) {
  if (TOperationManager* m = OperationManagerOf(d)) {
    m->Undo();
    m->ClearRedoHistory();
  }
}

// A web address is one word for the walk, whatever the user's option says.
class TUrlsAsWords {
 public:
  // The old option value comes back in the destructor, on every way out of the pass. Copying is
  // deleted because each copy would restore the option again.
  TUrlsAsWords() : saved_(std::exchange(TextUnitOptions().TreatURLsAsWords, true)) {}
  ~TUrlsAsWords() { TextUnitOptions().TreatURLsAsWords = saved_; }
  TUrlsAsWords(const TUrlsAsWords&) = delete;
  TUrlsAsWords& operator=(const TUrlsAsWords&) = delete;

 private:
  bool saved_;
};

class TDocumentPass {
 public:
  TDocumentPass(TDocument& d, TAutoCorrectQuestions* q) : d_(d), q_(q), applyAll_(q == nullptr) {}

  TAutoCorrectPassResult Run() {
    TAutoCorrectManager& manager = AutoCorrectManager();
    int32_t first = d_.Caret.Paragraph, last = first;
    TDocRange text;
    d_.GetCurrentTextRange(text);
    // The selection has to be read before MoveCaretTo below, which cancels it.
    const bool hadSelection = d_.HasSelection();
    if (!q_) {
      first = 0;
      last = d_.ParagraphCount() - 1;
    } else if (hadSelection) {
      TDocRange s = d_.Selection;
      NormalizeRange(s);
      first = s.Start.Paragraph;
      last = s.End.Paragraph;
    } else {
      last = text.End.Paragraph;
    }
    d_.MoveCaretTo(first, 0, 0, kCaretCancelSelection);
    manager.BeginAutocorrect(q_ == nullptr);
    bool marksShown = false;
    if (!q_) {
      // Decide never asks in a silent pass and accepts this rule on a recorded 1, so without this
      // line each hyperlink would be taken back.
      manager.RuleAnswers[arHyperlinks] = 1;
    } else {
      if (!d_.Switch(TDocSwitch::ShowMarks)) {
        q_->ToggleMarks(d_);
        marksShown = true;
      }
      StartProgress(first, last);
      manager.RuleAnswers = {};
      q_->Begin();
    }
    d_.SetSwitch(TDocSwitch::ChangedByAutocorrect, false);
    {
      TSwitchGuard busy(d_, TDocSwitch::Busy, TSwitchGuard::TValue::On);
      TUrlsAsWords urls;
      Paragraphs(first, last);
      // Second leg of a pass that began at the caret: with text in paragraphs 0 to 9 and the caret
      // in 4, the first leg covers 4 to 9 and this one 0 to 3. A selection or a cancelled first
      // leg gets no second one.
      if (q_ && !result_.Cancelled && !hadSelection && text.Start.Paragraph < first) {
        StartProgress(text.Start.Paragraph, first - 1);
        Paragraphs(text.Start.Paragraph, first - 1);
      }
    }
    if (q_) {
      d_.Host().EndProgress(result_.Cancelled ? 0 : 1);
      if (marksShown) q_->ToggleMarks(d_);
    }
    manager.EndAutocorrect();
    if (q_) {
      q_->End();
      d_.SetCaret(d_.Caret, kCaretCancelSelection);
    }
    return result_;
  }

 private:
  // Steps are counted from the leg's first paragraph, so a leg from 4 to 9 has a total of 5 and
  // reports 0 to 5.
  void StartProgress(int32_t first, int32_t last) {
    progressFirst_ = first;
    d_.Host().StartProgress(last - first, "AutoCorrect...");
  }

  void Paragraphs(int32_t first, int32_t last) {
    for (int32_t p = first; p <= last && p < d_.ParagraphCount(); ++p) {
      if (q_) d_.Host().StepProgress(p - progressFirst_);
      if (!Paragraph(p)) {
        result_.Cancelled = true;
        return;
      }
      // Decide sets Asked with the first question; before that the window is not polled.
      if (q_ && AutoCorrectManager().Asked && q_->Poll() == acCancel) {
        result_.Cancelled = true;
        return;
      }
    }
  }

  bool Paragraph(int32_t p) {
    // An interactive pass goes over the paragraph twice, first for the word rules and then for the
    // spaces; a silent one goes once, for hyperlinks.
    for (int pass = q_ ? 0 : 0; pass < (q_ ? 2 : 1); ++pass) {
      int32_t pos = FirstPosition(d_, p, 0);
      // The length is read anew each time because a rule may have changed the text.
      while (pos < d_.Paragraph(p).TextLength()) {
        const TAutoCorrectRules rules = q_ ? RulesAt(d_, p, pos, pass) : kHyperlinkRules;
        for (int n = 0; n < kAutoCorrectRuleCount; ++n) {
          if (!(rules >> n & 1)) continue;
          if (!RunRule(d_, p, pos, n, applyAll_)) continue;
          d_.SetSwitch(TDocSwitch::ChangedByAutocorrect, true);
          const TAutoCorrectAnswer answer = Decide(n);
          // Cancelling takes back the change on display; those accepted earlier stay.
          if (answer == acCancel) {
            TakeBackLast(d_);
            return false;
          }
          if (answer == acReject || answer == acRejectAll) {
            TakeBackLast(d_);
            if (answer == acRejectAll) Record(n, 2);
            // The spaces are back: the walk goes on behind them.
            if (n == arRemoveSpaces) pos = AutoCorrectReport().RemovedEnd;
          } else {
            if (answer == acAcceptAll) Record(n, 1);
            if (answer == acAutoCorrectAll) {
              // Rules without an answer become accepted, while a "never" survives: answers 0, 1, 2
              // turn into 1, 1, 2. From here on Decide no longer asks and the edits run quietly.
              for (uint8_t& a : AutoCorrectManager().RuleAnswers) a = a == 0 ? 1 : a;
              applyAll_ = true;
            }
            // The edit may have moved the text, so the walk goes on from where it left the caret.
            pos = d_.Caret.Paragraph == p ? d_.Caret.Offset : pos;
            if (n == arAddSpaces && AutoCorrectReport().SpaceBefore) ++pos;
            // The first kept change stays unlinked, so undoing the pass stops there and does not
            // reach the user's edit before it.
            if (++result_.Count > 1) LinkLast(d_);
          }
        }
        pos = NextPosition(d_, p, pos);
      }
    }
    return true;
  }

  // Replacements are decided per from-text, the other rules as a whole. Once everything is applied
  // without asking, a replacement passes unless its decision is 2, but another rule needs a
  // recorded 1. A window that closes without an answer counts as Cancel.
  TAutoCorrectAnswer Decide(int rule) {
    TAutoCorrectManager& m = AutoCorrectManager();
    const uint8_t ruleAnswer = m.RuleAnswers[static_cast<size_t>(rule)];
    const uint8_t decision = rule == arReplaceText ? m.DecisionOf(AutoCorrectReport().From) : ruleAnswer;
    if (applyAll_) return (rule == arReplaceText ? decision != 2 : ruleAnswer == 1) ? acAccept : acReject;
    if (decision == 1) return acAccept;
    if (decision == 2) return acReject;
    d_.ScrollCaretIntoView(1);
    const int32_t language = d_.TypingFormat[csLanguage];
    const std::string prompt = BuildRulePrompt(rule, m.GetOptions(language));
    const TAutoCorrectAnswer answer = q_->Ask(prompt, AutoCorrectReport().Word, language);
    m.Asked = true;
    return answer == acNone ? acCancel : answer;
  }

  void Record(int rule, uint8_t decision) {
    TAutoCorrectManager& m = AutoCorrectManager();
    if (rule == arReplaceText) m.Decide(AutoCorrectReport().From, decision);
    else m.RuleAnswers[static_cast<size_t>(rule)] = decision;
  }

  TDocument& d_;
  TAutoCorrectQuestions* q_;
  bool applyAll_;
  int32_t progressFirst_ = 0;
  TAutoCorrectPassResult result_;
};

// Fills up to two placeholders. The second search starts behind the inserted text, so a "%s"
// inside a is left as it is.
std::string Fill(std::string format, const std::string& a, const std::string& b = {}) {
  size_t p = format.find("%s");
  if (p != std::string::npos) {
    format.replace(p, 2, a);
    p = format.find("%s", p + a.size());
    if (p != std::string::npos) format.replace(p, 2, b);
  }
  return format;
}

}  // namespace

void TAutoCorrectQuestions::ToggleMarks(TDocument& document) {
  document.SetSwitch(TDocSwitch::ShowMarks, !document.Switch(TDocSwitch::ShowMarks));
}

std::string BuildRulePrompt(int rule, const TAutoCorrectLangOptions& options) {
  const TAutoCorrectReport& report = AutoCorrectReport();
  if (rule == arReplaceText) {
    if (report.SuperscriptStart >= 0) return "Superscript the abbreviated part";
    std::string to = report.To;
    // This must come before the conversion to UTF-8, since 0xB0 is the degree sign as a single
    // Windows-1252 byte.
    for (size_t p; (p = to.find("^s^")) != std::string::npos;) to.replace(p, 3, "\xB0");
    return Fill(AutoCorrectActionTexts[0], CodePageToUtf8(report.From, 1252), CodePageToUtf8(to, 1252));
  }
  if (rule == arQuotes) {
    if (report.StraightQuote == '\'')
      return Fill("Replace straight '\rwith curly %s", CodePageToUtf8(std::string(1, static_cast<char>(report.CurlyQuote)), 1252));
    // The mask keeps the index within 0 to 3.
    return Fill(AutoCorrectActionTexts[4], QuoteStyleNames[static_cast<size_t>(options.Quotes & 3)]);
  }
  if (rule >= arLanguage1) {
    if (options.FlagSetIndex < 0) return {};
    const TLangSpecificFlags& set = AutoCorrectLangFlags[static_cast<size_t>(options.FlagSetIndex)];
    const int k = rule - arLanguage1;
    return k < set.Count ? set.Captions[k] : "";
  }
  return rule >= 0 && rule < static_cast<int>(AutoCorrectActionTexts.size()) ? AutoCorrectActionTexts[static_cast<size_t>(rule)] : "";
}

TAutoCorrectPassResult AutocorrectDocument(TDocument& document, TAutoCorrectQuestions* questions) {
  TDocumentPass pass(document, questions);
  return pass.Run();
}

std::string AutoCorrectCompleteMessage(int32_t count) {
  return "AutoCorrect complete.||" + std::to_string(count) + " change(s) made.";
}

namespace {

class TWebPageAutocorrection final : public TExportAutocorrection {
 public:
  // Without an undo list the changes could not be taken back after writing, so no pass is run
  // then.
  bool Apply(TDocument& document) override {
    return OperationManagerOf(document) && AutocorrectDocument(document, nullptr).Count > 0;
  }
  // One Undo is enough because the pass linked its changes. Call it just after Apply returned
  // true; otherwise it would take back an edit of the user's.
  void Undo(TDocument& document) override { TakeBackLast(document); }
};

}  // namespace

TExportAutocorrection& WebPageAutocorrection() {
  static TWebPageAutocorrection pass;
  return pass;
}

bool AutocorrectRange(TDocument& document, const TTextSpan& range, TAutoCorrectRules rules) {
  const int32_t p = range.Start.Paragraph;
  if (p < 0 || p >= document.ParagraphCount()) return false;
  document.SetSwitch(TDocSwitch::ChangedByAutocorrect, false);
  bool changed = false;
  // The end is worked out once from the range as given, while the paragraph's length is read again
  // on each round.
  const int32_t end = range.Start.Offset + range.Length;
  for (int pass = 0; pass < 2; ++pass) {
    int32_t pos = FirstPosition(document, p, range.Start.Offset);
    while (pos < end && pos < document.Paragraph(p).TextLength()) {
      // The caller's set can only narrow the rules: with 0x0400 alone, the second pass has 0x00F0
      // & 0x0400 = 0 and runs nothing.
      const TAutoCorrectRules set = RulesAt(document, p, pos, pass) & rules;
      for (int n = 0; n < kAutoCorrectRuleCount; ++n) {
        if (!(set >> n & 1) || !RunRule(document, p, pos, n, true)) continue;
        document.SetSwitch(TDocSwitch::ChangedByAutocorrect, true);
        // Unlike in the document pass, the first change is linked too, which joins it to the step
        // that came before this call.
        LinkLast(document);
        changed = true;
      }
      pos = NextPosition(document, p, pos);
    }
  }
  return changed;
}

}  // namespace tavelmir
