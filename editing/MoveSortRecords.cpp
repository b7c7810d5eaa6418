// Undo records that move text and sort paragraphs.

#include <algorithm>

#include "document/model/Document.h"
#include "editing/OperationManager.h"
#include "editing/TextRecords.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "platform/CodePages.h"

namespace tavelmir {

namespace {

bool Before(const TDocPos& a, const TDocPos& b) { return CompareDocPos(a, b) < 0; }

}  // namespace

// Takes the text out at the source, puts it in at the target, then rewrites SourceStart, SourceEnd
// and Target to describe the way back, so that running it again reverses the move. The new
// positions are worked out before the document changes.
void TMoveTextOperation::Undo(TEditChangeInfo& change) {
  change = TEditChangeInfo{};
  TDocument& d = Document();
  const TDocPos S = SourceStart, E = SourceEnd;
  TDocPos T = Target;
  const int32_t L = E.Paragraph - S.Paragraph;
  TDocPos newStart, newEnd, newTarget;
  if (Before(T, S)) {
    newStart = T;
    newEnd = MakeDocPos(T.Paragraph + L, L == 0 ? E.Offset - S.Offset + T.Offset : E.Offset);
    int32_t offset = S.Offset;
    // Example in one paragraph: T at 2, S at 5 and E at 8 put the moved text at 2 to 5, with 8 as
    // the way back. If T stands in an earlier paragraph, the offset stays that of S.
    if (S.Paragraph == T.Paragraph) offset = L == 0 ? E.Offset : S.Offset - T.Offset + E.Offset;
    newTarget = MakeDocPos(E.Paragraph, offset);
  } else {
    // A target that is not before S is taken to be at or behind E. With S at 5, E at 8 and T at 12
    // in one paragraph, the text ends up at 9 to 12 and returns to 5; T itself becomes 9, since
    // the insertion runs after the removal.
    newStart = MakeDocPos(T.Paragraph - L, T.Paragraph == E.Paragraph ? T.Offset - E.Offset + S.Offset : T.Offset);
    newEnd = MakeDocPos(T.Paragraph, L == 0 ? E.Offset - S.Offset + newStart.Offset : E.Offset);
    newTarget = S;
    if (T.Paragraph == E.Paragraph) T.Offset = L == 0 ? T.Offset - (E.Offset - S.Offset) : T.Offset - E.Offset + S.Offset;
    T.Paragraph -= L;
  }

  // Take the text out, keeping the marks before it as they were.
  TInsertDeleteOperation removed(d, true);
  removed.Start = S;
  removed.End = E;
  removed.ParagraphBreaks = L;
  removed.MarksBefore = MarksBefore;
  const uint8_t part = d.GetTextPart(S.Paragraph);
  TEditChangeInfo step;
  removed.Redo(step);
  MergeChangeInfo(d, change, step);

  // The moved text keeps its whole format at the target.
  TInsertDeleteOperation inserted(d, false);
  for (int slot = 0; slot < kCharSlotCount; ++slot)
    inserted.Stream.AppendItem(static_cast<uint16_t>(slot), d.EdgeFormats[0][slot]);
  inserted.Stream.AppendMemory(removed.Stream);
  removed.HandObjectsTo(inserted);
  // The pictures its stream names live on in the moved text.
  removed.Stream.Clear();
  inserted.Start = T;
  inserted.ParagraphBreaks = L;
  inserted.TextPart = part;
  {
    TSwitchGuard suspended(d, TDocSwitch::FieldRepairSuspended, TSwitchGuard::TValue::On);
    inserted.Redo(step);
  }
  MergeChangeInfo(d, change, step);
  // The next run takes out the text just inserted, so it needs the marks in front of that place.
  MarksBefore = inserted.MarksBefore;
  SourceStart = newStart;
  SourceEnd = newEnd;
  Target = newTarget;
  // Both scratch records now hold nothing: the text and its objects are in the document.
  change.SelStartParagraph = newStart.Paragraph;
  change.SelStartOffset = newStart.Offset;
  change.SelEndParagraph = newEnd.Paragraph;
  change.SelEndOffset = newEnd.Offset;
  change.CaretParagraph = newEnd.Paragraph;
  change.CaretOffset = newEnd.Offset;
  change.CaretLineHint = 0;
}

namespace {

std::string SortKey(const TParagraph& p) {
  std::string bytes(reinterpret_cast<const char*>(p.Text.Data), static_cast<size_t>(std::max(0, p.Text.Size - 1)));
  return CodePageToUtf8(bytes, DefaultCodePage());
}

}  // namespace

void TSortParsOperation::Exchange(int32_t a, int32_t b) {
  Document().SwapParagraphs(a, b);
  Swaps.push_back(a);
  Swaps.push_back(b);
  const int32_t low = std::min(a, b);
  if (FirstSwapped == kMixed || low < FirstSwapped) FirstSwapped = low;
}

// The first run sorts and records its swaps; later runs replay the recorded list without comparing
// texts again.
void TSortParsOperation::Undo(TEditChangeInfo& change) {
  change = TEditChangeInfo{};
  TDocument& d = Document();
  if (!Sorted) {
    FirstSwapped = kMixed;
    Swaps.clear();
    // Keys move with their paragraphs; equal texts by the collation fall
    // back to their bytes, so the order is the same every time.
    std::vector<std::string> keys;
    for (int32_t i = FirstParagraph; i <= LastParagraph; ++i) keys.push_back(SortKey(d.Paragraph(i)));
    auto compare = [&](int32_t a, int32_t b) {
      const std::string& ka = keys[static_cast<size_t>(a - FirstParagraph)];
      const std::string& kb = keys[static_cast<size_t>(b - FirstParagraph)];
      int32_t r = CompareTextCase(ka, kb);
      if (r == 0) r = ka < kb ? -1 : (kb < ka ? 1 : 0);
      return Descending ? -r : r;
    };
    auto exchange = [&](int32_t a, int32_t b) {
      if (a == b) return;
      Exchange(a, b);
      std::swap(keys[static_cast<size_t>(a - FirstParagraph)], keys[static_cast<size_t>(b - FirstParagraph)]);
    };
    // Quicksort over indexes with the middle element as pivot.
    auto sort = [&](auto&& self, int32_t lo, int32_t hi) -> void {
      while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        // The pivot waits at hi while the smaller elements gather from lo on. For keys C, A, B at
        // 10 to 12, A goes to 12 and then to 10, leaving A, B, C. Even sorted input can record
        // swaps this way.
        exchange(mid, hi);
        int32_t store = lo;
        for (int32_t i = lo; i < hi; ++i)
          if (compare(i, hi) < 0) exchange(i, store++);
        exchange(store, hi);
        // Recursing into the smaller side and looping on the larger keeps the recursion depth
        // logarithmic.
        if (store - lo < hi - store) {
          self(self, lo, store - 1);
          lo = store + 1;
        } else {
          self(self, store + 1, hi);
          hi = store - 1;
        }
      }
    };
    if (FirstParagraph >= 0 && LastParagraph < d.ParagraphCount()) sort(sort, FirstParagraph, LastParagraph);
    Sorted = true;
  } else {
    for (size_t i = 0; i + 1 < Swaps.size(); i += 2) d.SwapParagraphs(Swaps[i], Swaps[i + 1]);
  }
  // Reversing the flat list turns 4,7,4,5 into 5,4,7,4: the pairs now run last to first, and the
  // order within a pair does not matter to a swap. The reversal after the next run brings the
  // forward order back.
  std::reverse(Swaps.begin(), Swaps.end());
  if (FirstSwapped != kMixed) change.FullRefresh = true;
  change.CaretParagraph = std::min(d.Caret.Paragraph, d.ParagraphCount() - 1);
  change.CaretOffset = d.Caret.Offset;
}

}  // namespace tavelmir
