/*
 * Lays edited paragraphs out again while trying to keep their lines where they stand on the pages.
 * ReformatParagraph is the core: it either rebuilds the lines and puts the saved placement back,
 * or leaves in the change record where pagination has to resume. Two stores feed it: a queue that
 * Work empties from the back as one merged change, and an ordered set that collects paragraphs
 * while deferral is on and is emptied by ReformatDeferred. Both hold bare paragraph indexes, so an
 * edit that moves paragraphs must first empty or shift them.
 */
#include "document/layout/ReformatQueue.h"

#include <algorithm>
#include <cstring>

#include "document/model/Clock.h"
#include "document/model/Document.h"

namespace tavelmir {

void SetChangeStart(TDocument& document, TEditChangeInfo& change, int32_t paragraph) {
  change.FirstParagraph = kMixed;
  change.FirstPage = kMixed;
  if (paragraph < 0 || paragraph >= document.ParagraphCount()) return;
  const uint8_t part = document.GetTextPart(paragraph);
  const int32_t partStart = document.GetPartStart(part);
  while (paragraph > partStart && document.Paragraph(paragraph - 1).Format[psKeepNext] != 0) --paragraph;
  if (part == tpHeadersFooters) {
    change.FirstParagraph = paragraph;
    return;
  }
  // This is the paragraph the walk ended at, not the edited one. If 4 and 5 keep with next and 6
  // was edited, 4 must be laid out and placed, else both fields stay kMixed.
  const TParagraph& p = document.Paragraph(paragraph);
  if (p.GetLaidOut() && !p.Lines.empty() && p.Lines.front()->Page) {
    change.FirstParagraph = paragraph;
    change.FirstPage = p.Lines.front()->Page->PageIndex;
  }
}

void TParReformatingManager::AddPending(int32_t paragraph) {
  if (std::find(pending_.begin(), pending_.end(), paragraph) == pending_.end()) pending_.push_back(paragraph);
}

namespace {

bool SameWidthForAllLines(const TParagraph& p) {
  for (const auto& line : p.Lines)
    if (line->AvailableWidth != p.Lines.front()->AvailableWidth) return false;
  return true;
}

// Asked of every paragraph an edit touches: a search per code, not a loop per byte.
bool HasBreakOrNoteCodeFrom(const TParagraph& p, int32_t from) {
  const auto has = [&](uint8_t code, int32_t start) {
    return start < p.TextLength() &&
           std::memchr(p.Text.Data + start, code, static_cast<size_t>(p.TextLength() - start)) != nullptr;
  };
  const int32_t start = std::max(0, from);
  // Breaks count only from the start position on, but a note number anywhere in the paragraph
  // gives true.
  return has(tcPageBreak, start) || has(tcLineBreak, start) || has(tcColumnBreak, start) || has(tcNoteNumber, 0);
}

}  // namespace

void TParReformatingManager::ReformatParagraph(int32_t index, int32_t lineHint, TEditChangeInfo& change) {
  change = TEditChangeInfo{};
  if (index < 0 || index >= document_.ParagraphCount()) return;
  // Laid out once when the deferral ends, whatever this edit did.
  if (deferring_ > 0 && deferred_.count(index) != 0) return;
  // Must come before the lines are rebuilt or cleared, because the page is read from the old first
  // line.
  SetChangeStart(document_, change, index);
  TParagraph& p = document_.Paragraph(index);
  p.Index = index;
  // Starts one line before the hint, since an edit can pull text up into the previous line: hint 3
  // gives 2, hint 0 stays 0.
  const int32_t fromLine = std::max(lineHint - 1, 0);

  const bool fastPath = p.IsOnPage() && fromLine < p.GetLineCount() && SameWidthForAllLines(p) &&
                        !HasBreakOrNoteCodeFrom(p, p.Lines[fromLine]->FirstChar) &&
                        document_.GetTextPart(index) != tpHeadersFooters;
  if (!fastPath) {
    p.SetRunsNormalized(false);
    p.ClearLayout();
    return;
  }
  if (deferring_ > 0) {
    change.FirstParagraph = kMixed;
    change.FirstPage = kMixed;
    deferred_.insert(index);
    return;
  }

  // Copied by value because the rebuild replaces the lines, and a line that goes away clears its
  // entry in the page's list.
  std::vector<TParLineOnPageInfo> saved;
  saved.reserve(p.Lines.size());
  for (const auto& line : p.Lines)
    saved.push_back({line->Page, line->PageLineIndex, line->Top, line->Overflows, line->Column, line->Height});

  int32_t width;
  const TSection& section = document_.GetSectionOfParagraph(index);
  const TSection& pageSection = document_.GetPageSectionOf(section);
  // Outside columns the width comes from the section that sets the page; in a column the
  // paragraph's own section supplies the column layout.
  if (saved.front().Column < 0) {
    width = pageSection.Page.TextWidth;
  } else {
    TColumnInfo column;
    GetColumnGeometry(section.Params, pageSection.Page, saved.front().Column, column);
    width = column.Width;
  }
  p.SetRunsNormalized(false);
  p.BuildLines(width);

  // Old heights 18, 18, 20 against new 18, 20, 20 fail at the second line, and the change start
  // found above then stands.
  bool same = p.GetLineCount() == static_cast<int32_t>(saved.size());
  for (size_t i = 0; same && i < saved.size(); ++i)
    same = p.Lines[i]->Height == saved[i].Height && p.Lines[i]->Overflows == saved[i].Overflows;
  if (same) {
    for (size_t i = 0; i < saved.size(); ++i) {
      TParLine& line = *p.Lines[i];
      const TParLineOnPageInfo& at = saved[i];
      line.Page = at.Page;
      line.PageLineIndex = at.PageLineIndex;
      line.Top = at.Top;
      line.Column = at.Column;
      // The page's list may now be shorter than the saved index; entries added here are nil until
      // their lines are put back.
      if (at.Page && at.PageLineIndex >= 0) {
        if (static_cast<size_t>(at.PageLineIndex) >= at.Page->Lines.size())
          at.Page->Lines.resize(static_cast<size_t>(at.PageLineIndex) + 1, nullptr);
        at.Page->Lines[at.PageLineIndex] = &line;
      }
      if (static_cast<int32_t>(i) >= fromLine && line.Page)
        document_.AfterChange().AddLineToRedraw(index, static_cast<int32_t>(i));
    }
    change.FirstParagraph = kMixed;
  }
  document_.SetSwitch(TDocSwitch::PagesChanged, true);
}

void TParReformatingManager::ReformatDeferred(TEditChangeInfo& change) {
  if (deferred_.empty()) return;
  // Laid out for real meanwhile; what a failure leaves stays deferred.
  struct TResume {
    int32_t& Deferring;
    int32_t Saved;
    ~TResume() { Deferring = Saved; }
  } resume{deferring_, deferring_};
  // With deferral still on, ReformatParagraph would return at once for an index in the set, and
  // the loop would drop it without layout.
  deferring_ = 0;
  TEditChangeInfo laid;
  while (!deferred_.empty()) {
    const int32_t index = *deferred_.begin();
    if (index >= document_.ParagraphCount()) {
      // The set is ascending, so when its smallest index is past the end, the others are too.
      deferred_.clear();
      break;
    }
    TEditChangeInfo one;
    ReformatParagraph(index, 0, one);
    deferred_.erase(deferred_.begin());
    MergeChangeInfo(laid, one);
  }
  // The layout part of the merge; the caret and selection stay the edits'.
  TEditChangeInfo merged = change;
  MergeChangeInfo(merged, laid);
  change.FullRefresh = merged.FullRefresh;
  change.FirstParagraph = merged.FirstParagraph;
  change.FirstPage = merged.FirstPage;
}

// Indexes are those before the edit. With after 5, by -2 and removal of 4..5, the set {3, 4, 8}
// becomes {3, 6}.
void TParReformatingManager::ShiftDeferred(int32_t after, int32_t by, int32_t removeFirst, int32_t removeLast) {
  if (deferred_.empty()) return;
  std::set<int32_t> shifted;
  for (const int32_t p : deferred_) {
    if (p >= removeFirst && p <= removeLast) continue;
    shifted.insert(p > after ? p + by : p);
  }
  deferred_ = std::move(shifted);
}

void TParReformatingManager::Work(int64_t deadlineMs) {
  TSensitiveOperation sensitive(document_);
  TEditChangeInfo accumulated;
  bool first = true;
  while (!pending_.empty()) {
    if (!first && document_.Clock().NowMs() >= deadlineMs) break;
    first = false;
    TEditChangeInfo change;
    ReformatParagraph(pending_.back(), 0, change);
    MergeChangeInfo(accumulated, change);
    // Removed only after its layout, so an exception leaves the paragraph queued.
    pending_.pop_back();
  }
  accumulated.SetCaret(document_.Caret, document_.Caret.Line);
  document_.SetSwitch(TDocSwitch::KeepTypingFormat, true);
  document_.AfterChange().UpdateAfterChange(document_, accumulated);
}

void TParReformatingManager::ReformatPending() {
  if (pending_.empty()) return;
  if (document_.Window() && document_.Window()->IsViewBusy()) return;
  Work(INT64_MAX);
}

// With the last input at 1000, a call at 1299 does nothing and one at 1300 works until 1350; a
// paragraph begun before the deadline is finished.
bool TParReformatingManager::ReformatWhenIdle(int64_t lastUserInputMs) {
  if (pending_.empty()) return false;
  if (document_.Window() && document_.Window()->IsViewBusy()) return false;
  const int64_t now = document_.Clock().NowMs();
  if (now - lastUserInputMs < kIdleDelayMs) return false;
  Work(now + kSliceMs);
  return true;
}

}  // namespace tavelmir
