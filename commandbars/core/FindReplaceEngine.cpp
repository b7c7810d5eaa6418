/*
 * Runs find, replace-next and replace-all over the document's current text range. TTextSearcher
 * does the matching; the code here decides where a pass starts, whether to offer another pass from
 * the far end, and what is recorded and reported. Each action resets restarts_, which AskRestart
 * counts up to its limit. ReplaceNext replaces a selected match and then hands over to FindNext,
 * while ReplaceAll loops by itself and sends its edits through TReplaceBatch, which turns them
 * into one undoable operation and must be finished for them to stay.
 */
#include "commandbars/core/FindReplaceEngine.h"

#include "document/layout/ReformatQueue.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "editing/EditEntry.h"
#include "editing/Operation.h"
#include "editing/TextDeletion.h"
#include "editing/OperationManager.h"
#include "foundation/Memory.h"
#include "document/model/DocumentHost.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ProgramEvents.h"

namespace tavelmir {

namespace {

TCaretPos At(int32_t paragraph, int32_t offset) {
  TCaretPos position;
  position.Paragraph = paragraph;
  position.Offset = offset;
  return position;
}

// The paragraph's mark is its last character, so length 6 puts the mark at 5 and the search starts
// at 4, the last character of text. An empty paragraph gives -1.
TCaretPos RangeEndForBackward(const TDocument& document, const TDocRange& range) {
  return At(range.End.Paragraph, document.Paragraph(range.End.Paragraph).TextLength() - 2);
}

}  // namespace

std::string NotFoundMessage(const std::string& findText) {
  return "No (other) instance of||\"" + findText + "\"||could be found.";
}

// The callers test this first and leave at once on false, before the histories, flags or selection
// are touched.
bool TFindReplaceEngine::CheckFindText(const std::string& findText) {
  if (!findText.empty()) return true;
  ShowInformation("Please specify text to find.");
  return false;
}

// Forward starts at the selection's end, so the match found last is not found again; backward
// starts one character before the selection or caret. atBoundary reports that the pass already
// starts at the range's edge, so that a failed search need not offer to start over.
TCaretPos TFindReplaceEngine::SearchStart(const TDocument& document, const TDocRange& range, bool& atBoundary) const {
  const bool backward = Flags & kFindBackward;
  TCaretPos start;
  if (!backward) {
    start = document.HasSelection() ? document.Selection.End : document.Caret;
    atBoundary = start.Paragraph == range.Start.Paragraph && start.Offset == 0;
  } else {
    start = document.HasSelection() ? document.Selection.Start : document.Caret;
    if (start.Offset > 0) {
      --start.Offset;
    } else if (start.Paragraph > range.Start.Paragraph) {
      // From the start of a paragraph the step back goes to the last character before the previous
      // paragraph's mark: length 8 gives offset 6.
      --start.Paragraph;
      start.Offset = document.Paragraph(start.Paragraph).TextLength() - 2;
    } else {
      start.Offset = -1;  // before the first character: nothing lies behind
    }
    atBoundary = start.Paragraph == range.End.Paragraph &&
                 start.Offset >= document.Paragraph(range.End.Paragraph).TextLength() - 1;
  }
  return start;
}

// True for a match that starts at the mark closing the range's last paragraph. Both replace
// actions leave such a match alone.
bool TFindReplaceEngine::IsFinalMark(const TDocument& document, const TDocRange& range, const TDocRange& match) const {
  return match.Start.Paragraph == range.End.Paragraph &&
         match.Start.Offset >= document.Paragraph(range.End.Paragraph).TextLength() - 1;
}

// The cheap tests come before the question: the limit on restarts, then whether the range holds
// more than a single paragraph mark. Only a Yes uses up a restart.
bool TFindReplaceEngine::AskRestart(TDocument& document, const TDocRange& range) {
  if (restarts_ >= kMaxRestarts) return false;
  const bool hasText = range.End.Paragraph > range.Start.Paragraph || document.Paragraph(range.Start.Paragraph).TextLength() > 1;
  if (!hasText) return false;
  const bool headerFooter = document.HeaderFooterField() != nullptr;
  const std::string text = headerFooter
      ? "Tavelmir has reached the end of the Header/Footer.||Would you like to relaunch searching from the beginning of the Header/Footer?"
      : "Tavelmir has reached the end of the document.||Would you like to relaunch searching from the beginning of the document?";
  if (ShowOptionalMessageBox(text, mkConfirmation, 19) != mrYes) return false;
  ++restarts_;
  return true;
}

bool TFindReplaceEngine::FindNext(TDocument& document, const std::string& findText) {
  if (!CheckFindText(findText)) return false;
  restarts_ = 0;
  // Recorded before the search, so a text that is not found enters the history too.
  FindHistory.Add(findText, Flags & kFindCaseSensitive);
  FindUsed = true;
  LastAction = faFindNext;
  const TSearchPattern pattern = ParseSearchText(findText);
  TTextSearcher searcher(document, pattern, Flags);
  TDocRange range;
  document.GetCurrentTextRange(range);
  bool atBoundary = false;
  TCaretPos start = SearchStart(document, range, atBoundary);
  const bool backward = Flags & kFindBackward;
  for (;;) {
    TDocRange found;
    if (searcher.Search(range, start, found)) {
      document.SetSelection(found.Start.Paragraph, found.Start.Offset, found.End.Paragraph, found.End.Offset);
      document.ScrollCaretIntoView(RecentreMatches ? 1 : 0);
      NotifyEvent(2500);
      return true;
    }
    // After a restart atBoundary is true, so a second pass without a match ends here. One call
    // therefore asks at most once.
    if (atBoundary || !AskRestart(document, range)) {
      ShowInformation(NotFoundMessage(findText));
      return false;
    }
    start = backward ? RangeEndForBackward(document, range) : At(range.Start.Paragraph, 0);
    atBoundary = true;
  }
}

void TFindReplaceEngine::Replace(TDocument& document, const TDocRange& match, const std::string& replacement,
                                 uint8_t caption) {
  TMemory stream;
  stream.AppendBytes(replacement.data(), static_cast<int32_t>(replacement.size()));
  TEditArgs args;
  args.Start = {match.Start.Paragraph, match.Start.Offset};
  args.End = {match.End.Paragraph, match.End.Offset};
  // The edit gets a pointer to a local stream, which is valid only until this function returns.
  args.Stream = &stream;
  args.Byte1 = 0;
  document.PendingOperationName = caption;
  ExecuteEdit(document, eoReplace, args);
}

namespace {

// The replacements of one Replace All as one undoable operation of the
// replace records, the screen refreshed once before a question and once at
// the end instead of after every match. Each paragraph is laid out again once
// per refresh, not after every match in it. A failure takes back what was done.
class TReplaceBatch {
 public:
  // Everything switched on here is switched off by the destructor, so the batch must live as long
  // as the replacing does. The operation manager may be null, which Refresh and Finish check for.
  explicit TReplaceBatch(TDocument& document)
      : document_(document),
        sensitive_(document),
        manager_(OperationManagerOf(document)),
        operation_(std::make_unique<TOperation>(document, caption::kReplaceAll)) {
    document_.SetSwitch(TDocSwitch::EditInProgress, true);
    document_.SetSwitch(TDocSwitch::PaintPostponed, true);
    document_.ReformatQueue().BeginDeferring();
  }
  ~TReplaceBatch() {
    try {
      // An operation still held here means Finish was not completed, as when an edit threw. Its
      // edits are rolled back, then the paragraphs are laid out and the window redrawn to match
      // the restored text.
      if (operation_ && !operation_->IsEmpty()) {
        operation_->Rollback();
        LayOutDeferred();
        if (TDocumentWindow* window = document_.Window()) window->Redraw();
      }
      LayOutDeferred();
    } catch (...) {
      // Already failing: the first error is the one the user hears of.
    }
    // Stands after the catch, so deferring and the two switches end even when the rollback fails.
    document_.ReformatQueue().EndDeferring();
    EndEdit();
  }
  TReplaceBatch(const TReplaceBatch&) = delete;
  TReplaceBatch& operator=(const TReplaceBatch&) = delete;

  // breaks: the replacement holds paragraph ends.
  void Replace(const TDocRange& match, const TMemory& text, bool breaks) {
    TEditChangeInfo one;
    const TDocPos start{match.Start.Paragraph, match.Start.Offset}, end{match.End.Paragraph, match.End.Offset};
    // Edits that add or join paragraphs run on laid-out lines, as alone.
    if (breaks || match.Start.Paragraph != match.End.Paragraph) {
      // The waiting paragraphs are laid out before deferring is turned off, so this edit starts
      // from lines that are up to date.
      LayOutDeferred();
      TParReformatingManager& queue = document_.ReformatQueue();
      queue.EndDeferring();
      // Turns deferring back on when the block is left, also by an exception, so the destructor's
      // EndDeferring keeps its partner.
      struct TResume {
        TParReformatingManager& Queue;
        ~TResume() { Queue.BeginDeferring(); }
      } resume{queue};
      ReplaceRange(document_, start, end, one, operation_.get(), 0, text);
    } else {
      ReplaceRange(document_, start, end, one, operation_.get(), 0, text);
    }
    // Gathers the changes of all edits since the last refresh, so Refresh can report them in one
    // update.
    MergeChangeInfo(document_, change_, one);
    pending_ = true;
  }
  // Shows what was replaced so far.
  void Refresh() {
    if (!pending_) return;
    LayOutDeferred();
    // Painting is let through just for this one update and postponed again for the replacements
    // that may follow.
    document_.SetSwitch(TDocSwitch::PaintPostponed, false);
    if (manager_) manager_->UpdateAfterChange(change_);
    document_.SetSwitch(TDocSwitch::PaintPostponed, true);
    change_ = TEditChangeInfo{};
    pending_ = false;
  }
  void Finish() {
    // The refresh comes first, while the operation is still held, so a failure in it is still
    // rolled back by the destructor. An empty operation is not recorded and leaves nothing to
    // undo.
    Refresh();
    if (!operation_->IsEmpty() && manager_) {
      manager_->AddOperation(std::move(operation_));
      document_.SetSwitch(TDocSwitch::EditRecorded, true);
      document_.SetSwitch(TDocSwitch::FieldIndexStale, true);
    }
    // Without a manager the operation is still held here; dropping it keeps the destructor from
    // taking the finished replacements back.
    operation_.reset();
  }

 private:
  void LayOutDeferred() { document_.ReformatQueue().ReformatDeferred(change_); }
  void EndEdit() {
    document_.SetSwitch(TDocSwitch::EditInProgress, false);
    document_.SetSwitch(TDocSwitch::PaintPostponed, false);
  }

  TDocument& document_;
  TSensitiveOperation sensitive_;
  TOperationManager* manager_;
  std::unique_ptr<TOperation> operation_;
  TEditChangeInfo change_;
  bool pending_ = false;
};

}  // namespace

// Replaces only when the selection is itself a match, then looks for the next one. With no such
// selection the call just finds. The result tells whether a next match was found, not whether
// anything was replaced.
bool TFindReplaceEngine::ReplaceNext(TDocument& document, const std::string& findText, const std::string& replaceText) {
  if (!CheckFindText(findText)) return false;
  restarts_ = 0;
  FindHistory.Add(findText, Flags & kFindCaseSensitive);
  ReplaceHistory.Add(replaceText, Flags & kFindCaseSensitive);
  TDocRange range;
  document.GetCurrentTextRange(range);
  if (document.HasSelection()) {
    const TSearchPattern pattern = ParseSearchText(findText);
    // The test searches forward from the selection's start whatever the direction flag says; a
    // match equal to the selection proves that the selected text fits the pattern and the other
    // flags.
    TTextSearcher searcher(document, pattern, Flags & ~kFindBackward);
    TDocRange found;
    const TDocRange selection = document.Selection;
    if (searcher.Search(range, selection.Start, found) && SameRange(found, selection) &&
        !IsFinalMark(document, range, found)) {
      const std::string replacement = ParseReplaceText(replaceText);
      Replace(document, found, replacement, caption::kReplaceText);
      if (replacement.find('\r') == std::string::npos) {
        const int32_t end = found.Start.Offset + static_cast<int32_t>(replacement.size());
        // Keeps FindNext off the new text. With "cat" at offset 10 replaced by "horse", a forward
        // search goes on from 15; backward the caret stands at 10 and SearchStart steps to 9.
        const int32_t caret = (Flags & kFindBackward) ? found.Start.Offset : end;
        document.SetSelection(found.Start.Paragraph, caret, found.Start.Paragraph, caret);
      }
    }
  }
  const bool result = FindNext(document, findText);
  // Set after FindNext, which records the action as a plain find.
  ReplaceUsed = true;
  LastAction = faReplace;
  return result;
}

// Each pass replaces matches until none is left, then may offer another from the far end. Forward
// there is at most one further pass, which stops at the place where the action began. Backward may
// ask again after each pass that replaced something, until AskRestart refuses.
int32_t TFindReplaceEngine::ReplaceAll(TDocument& document, const std::string& findText, const std::string& replaceText) {
  if (!CheckFindText(findText)) return 0;
  restarts_ = 0;
  FindHistory.Add(findText, Flags & kFindCaseSensitive);
  ReplaceHistory.Add(replaceText, Flags & kFindCaseSensitive);
  const bool backward = Flags & kFindBackward;
  TDocRange range;
  document.GetCurrentTextRange(range);
  // Collapses the selection to the end the search comes from, so that matches inside it are
  // replaced too.
  if (document.HasSelection()) {
    const TCaretPos at = backward ? document.Selection.End : document.Selection.Start;
    document.SetSelection(at.Paragraph, at.Offset, at.Paragraph, at.Offset);
  }
  bool atBoundary = false;
  const TCaretPos caret = document.Caret;
  TCaretPos start;
  if (!backward) {
    start = caret;
    atBoundary = caret.Paragraph == range.Start.Paragraph && caret.Offset == 0;
  } else {
    start = SearchStart(document, range, atBoundary);
  }
  const std::string replacement = ParseReplaceText(replaceText);
  // Where the inserted text ends, relative to its start: the breaks it makes
  // and the length of its last line.
  int32_t insertedBreaks = 0;
  size_t lastLine = 0;
  // For "ab\r\ncd" this counts one break and puts the last line at index 4, which leaves a last
  // line of 2 characters.
  for (size_t i = 0; i < replacement.size(); ++i)
    if (replacement[i] == '\n') {
      ++insertedBreaks;
      lastLine = i + 1;
    }
  const auto lastLineLength = static_cast<int32_t>(replacement.size() - lastLine);
  const TSearchPattern pattern = ParseSearchText(findText);
  TTextSearcher searcher(document, pattern, Flags);
  TMemory replacementStream;
  replacementStream.AppendBytes(replacement.data(), static_cast<int32_t>(replacement.size()));
  TReplaceBatch batch(document);
  // Forward, a pass after a restart ends where the action began, so text
  // this action inserted is never searched again.
  TCaretPos origin = start;
  bool restarted = false;
  int32_t count = 0;
  for (;;) {
    int32_t replacedInPass = 0;
    bool reachedOrigin = false;
    for (;;) {
      TDocRange found;
      if (!searcher.Search(range, start, found) || IsFinalMark(document, range, found)) break;
      // A match that reaches past the origin would touch text the first pass already dealt with.
      if (!backward && restarted && CompareDocPos(found.End, origin) > 0) {
        reachedOrigin = true;
        break;
      }
      batch.Replace(found, replacementStream, insertedBreaks > 0);
      ++count;
      ++replacedInPass;
      // The edit may have changed the number of paragraphs, so the range is read afresh before the
      // next search.
      document.GetCurrentTextRange(range);
      // Going on behind the inserted text keeps a replacement that contains the search text from
      // being matched forever. With the "ab\r\ncd" above, a match in paragraph 4 ends in paragraph
      // 5 at offset 2.
      const TCaretPos insertedEnd = insertedBreaks == 0
          ? At(found.Start.Paragraph, found.Start.Offset + static_cast<int32_t>(replacement.size()))
          : At(found.Start.Paragraph + insertedBreaks, lastLineLength);
      // The origin moves with the text before it. In the match's own paragraph it keeps its
      // distance from the match's end: origin 20, with 5 to 8 replaced by 5 characters, becomes 10
      // + (20 - 8) = 22. In a later paragraph only its number changes, by the breaks added less
      // the paragraphs joined.
      if (restarted && !backward) {
        const int32_t paragraphShift = insertedBreaks - (found.End.Paragraph - found.Start.Paragraph);
        if (found.End.Paragraph == origin.Paragraph)
          origin = At(insertedEnd.Paragraph, insertedEnd.Offset + (origin.Offset - found.End.Offset));
        else
          origin.Paragraph += paragraphShift;
      }
      if (backward) {
        start = found.Start;
        // With no character before the match there is nothing left to search, so the pass ends.
        if (!document.PrevCharPos(start)) break;
      } else {
        start = insertedEnd;
      }
    }
    if (reachedOrigin || (restarted && !backward)) break;
    // The pass started at the range's edge and replaced nothing, so another would find nothing
    // either.
    if (atBoundary && replacedInPass == 0) break;
    // Brings the screen up to date, so the user sees the replacements made so far while answering
    // the question.
    batch.Refresh();
    if (!AskRestart(document, range)) break;
    start = backward ? RangeEndForBackward(document, range) : At(range.Start.Paragraph, 0);
    atBoundary = true;
    restarted = true;
  }
  // Must precede the messages below, so that the result is recorded and on screen when they
  // appear.
  batch.Finish();
  if (count > 0) {
    ShowInformation("Search complete. Replaced " + std::to_string(count) + " occurrences.");
  } else {
    document.CancelSelection();
    ShowInformation(NotFoundMessage(findText));
  }
  ReplaceUsed = true;
  LastAction = faReplaceAll;
  return count;
}

// Starts from fresh histories, so nothing from before the load mixes in. Only the three search
// flags are taken over, and the case flag among them is passed on for each text added.
void LoadFindReplaceState(TFindReplaceEngine& engine, const TFindReplaceHistory& saved) {
  engine.Flags = saved.Flags & (kFindCaseSensitive | kFindWholeWords | kFindBackward);
  engine.FindHistory = TFindHistory();
  engine.ReplaceHistory = TFindHistory();
  const bool caseSensitive = engine.Flags & kFindCaseSensitive;
  for (const std::string& text : saved.Find) engine.FindHistory.Add(text, caseSensitive);
  for (const std::string& text : saved.Replace) engine.ReplaceHistory.Add(text, caseSensitive);
}

TFindReplaceHistory FindReplaceState(const TFindReplaceEngine& engine) {
  TFindReplaceHistory state;
  // Stored in the reverse of the history's own order, since loading adds the texts back one at a
  // time. The flags are stored unmasked; loading filters them.
  state.Find.assign(engine.FindHistory.Entries().rbegin(), engine.FindHistory.Entries().rend());
  state.Replace.assign(engine.ReplaceHistory.Entries().rbegin(), engine.ReplaceHistory.Entries().rend());
  state.Flags = engine.Flags;
  return state;
}

const std::vector<TSpecialSymbol>& SpecialSymbols() {
  // Built once, on the first call, and kept until the program ends, so the returned reference
  // stays valid.
  static const std::vector<TSpecialSymbol> symbols = {
      {"&Paragraph End Mark", 'p', true}, {"&Line Break", 'l', true},       {"Col&umn Break", 'n', true},
      {"P&age Break", 'm', true},         {"Section &Break", 'b', false},   {"&Tab", 't', true},
      {"Pi&cture", 'g', false},           {"&Object", 'o', false},          {"&Footnote/Endnote Mark", 'f', false},
      {"Nonbreaking &Space", 's', true},  {"Nonbreaking &Hyphen", '~', true}, {"Optio&nal Hyphen", '-', true},
      {"Long &Dash", '+', true},          {"Sho&rt Dash", '=', true},       {"L&id Symbol", '^', true},
      {"An&y Character", '?', false},     {"Any Di&git", '#', false},       {"Any L&etter", '$', false},
  };
  return symbols;
}

}  // namespace tavelmir
