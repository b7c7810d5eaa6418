/*
 * Carries out formatting commands on characters and paragraphs and records them in a TOperation.
 * The workers registered at the end unpack TEditArgs and mostly pass through FormatText, which
 * ends in ApplyCharFormat, or through FormatParagraphs. A format starts out with its slots at
 * kMixed, meaning "leave alone", and only the slots to be changed are filled. Functions that work
 * in several steps give each step its own TEditChangeInfo, merge it into the caller's, and set the
 * caret again at the end.
 */
#include "editing/formatting/FormatOperations.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "editing/formatting/CharacterFormatRecords.h"
#include "editing/EditEntry.h"
#include "editing/fields/HyperlinkRemoval.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "editing/formatting/ParagraphFormatRecords.h"
#include "editing/formatting/StyleOperations.h"
#include "foundation/Rounding.h"
#include "foundation/services/MessageBox.h"
#include "foundation/fonts-styles/TabTables.h"
#include "foundation/Units.h"

namespace tavelmir {

namespace {

// The standard font sizes in half-points.
constexpr int32_t kStandardSizes[] = {12, 14, 16, 18, 20, 22, 24, 28, 32, 36, 40, 44, 48, 52, 56, 72, 96, 144};

// Wipes whatever the change info held, so it has to run before any step is merged into it.
void CaretOnly(const TDocument& d, TEditChangeInfo& change) {
  change = TEditChangeInfo{};
  change.CaretParagraph = d.Caret.Paragraph;
  change.CaretOffset = d.Caret.Offset;
}

void Merge(TDocument& d, TEditChangeInfo& change, const TEditChangeInfo& step) { MergeChangeInfo(d, change, step); }

// Takes the range by value, so the caller's range keeps its direction while the copy is put in
// order.
TDocRange Normalized(TDocRange range) {
  NormalizeRange(range);
  return range;
}

TDocRange ParagraphPiece(int32_t paragraph, int32_t from, int32_t to) {
  return MakeDocRange(paragraph, from, paragraph, to);
}

}  // namespace

// Settles what an empty range stands for, then hands a real range to ApplyCharFormat. Since it
// begins by resetting the change info, callers that make several calls must pass a fresh one each
// time and merge the results.
void FormatText(TDocument& d, const TDocRange& given, const TCharFormat& given_format, uint8_t flags,
                TEditChangeInfo& change, TOperation& operation) {
  CaretOnly(d, change);
  // With each slot mixed there is nothing to apply, and the caller gets just the caret back.
  if (given_format == MixedCharFormat()) return;
  TCharFormat format = given_format;
  TDocRange range = Normalized(given);
  if (IsRangeEmpty(range) && (d.Host().FormatWithoutSelection() || d.Switch(TDocSwitch::FormatWordAtCaret))) {
    const TTextSpan word = d.GetWordAt(range.Start);
    const int32_t at = range.Start.Offset;
    // A language also takes the word when the caret touches its edge; other formats need the caret
    // strictly inside. For a word at offset 4 with length 5, carets 5 to 8 format it either way,
    // while 4 and 9 do so only for a language.
    const bool language = format[csLanguage] != kMixed;
    const bool inside = word.Length > 0 && word.Start.Paragraph == range.Start.Paragraph &&
                        (language ? at >= word.Start.Offset && at <= word.Start.Offset + word.Length
                                  : at > word.Start.Offset && at < word.Start.Offset + word.Length);
    const TParagraph& p = d.Paragraph(range.Start.Paragraph);
    if (inside) {
      range.Start.Offset = word.Start.Offset;
      range.End.Offset = word.Start.Offset + word.Length;
    } else if (p.TextLength() <= 1) {
      // The paragraph holds nothing but its mark, so the range grows to cover that one character
      // and the format is recorded on it.
      range.Start.Offset = 0;
      range.End.Offset = 1;
    }
  }
  if (IsRangeEmpty(range)) {
    // Only the typing format changes; nothing is recorded.
    for (int s = 0; s < kCharSlotCount; ++s) {
      if (format[s] == kMixed) continue;
      d.TypingFormat[s] = format[s];
      d.ShownFormat[s] = format[s];
    }
    if (d.Switch(TDocSwitch::ViewLive)) d.SetSwitch(TDocSwitch::TypingFormatChanged, true);
    change = TEditChangeInfo{};
    change.CaretParagraph = d.Caret.Paragraph;
    change.CaretOffset = d.Caret.Offset;
    return;
  }
  // With this switch on, slots the caller left mixed take the shown format, so the pending typing
  // format is written over the range together with the requested slots.
  if (d.Switch(TDocSwitch::TypingFormatChanged))
    for (int s = 0; s < kCharSlotCount; ++s)
      if (format[s] == kMixed) format[s] = d.ShownFormat[s];
  ApplyCharFormat(d, range, format, change, &operation);
  if (flags & kFormatClearSelection)
    change.SelStartParagraph = kMixed;
  else if (d.HasSelection())
    change.SetSelection(d.Selection);
}

// Works out the new value without limiting it; callers pass the result through ClampCharAttribute.
// A mixed value comes back as it is, because arithmetic on the marker would turn it into an
// ordinary number.
int32_t StepAttributeValue(int slot, int32_t value, int32_t step) {
  if (value == kMixed) return value;
  if (slot == csSize) {
    if (step == -2000) {
      // The table ascends, so the last size below the value is the nearest one: 23 gives 22. At 12
      // or less nothing matches and the value stays.
      int32_t result = value;
      for (int32_t size : kStandardSizes)
        if (size < value) result = size;
      return result;
    }
    if (step == 2000) {
      // The first larger size wins: 23 gives 24. From 144 upwards there is none, and the value
      // stays.
      for (int32_t size : kStandardSizes)
        if (size > value) return size;
      return value;
    }
    if (step > -2000 && step < 2000) return value + step;
    // A step of 2150 means 150 per cent, so a size of 24 becomes 36.
    return RoundHalfAwayToInt32(static_cast<double>(value) * (step - 2000) / 100.0);
  }
  // The old spacing goes to whole points before the step is added: 30 twips are 1.5 points,
  // rounded to 2, so a step of 20 gives 60 rather than 50.
  if (slot == csSpacing)
    return PointsToTwips(RoundHalfAway(TwipsInPoints(value))) + step;
  return value + step;
}

// The lower size limit of 2 half-points, one point, is also what ShrinkPageCountWorker tests to
// learn that no text can get smaller.
int32_t ClampCharAttribute(int slot, int32_t value) {
  switch (slot) {
    case csSize: return std::clamp(value, 2, 2000);
    case csSpacing: return std::clamp(value, -20000, 20000);
    case csOffset: return std::clamp(value, -1000, 1000);
    default: return value;
  }
}

// Tries the cheap cases first: an empty range steps the shown format, and a range of one common
// value is formatted in a single call. Only mixed values need the walk over the runs.
void StepCharAttribute(TDocument& d, const TDocRange& given, int slot, int32_t step, TEditChangeInfo& change,
                       TOperation& operation) {
  CaretOnly(d, change);
  // The slot indexes the format arrays below, so a value outside them is turned away here.
  if (slot < 0 || slot >= kCharSlotCount) return;
  const TDocRange range = Normalized(given);
  TCharFormat format = MixedCharFormat();
  if (IsRangeEmpty(range)) {
    format[slot] = ClampCharAttribute(slot, StepAttributeValue(slot, d.ShownFormat[slot], step));
    FormatText(d, range, format, 0, change, operation);
    return;
  }
  TCharFormat common;
  d.GetCommonCharFormat(range, common, false);
  if (common[slot] != kMixed) {
    const int32_t value = ClampCharAttribute(slot, StepAttributeValue(slot, common[slot], step));
    // A value already at its limit leaves the operation without a record.
    if (value == common[slot]) return;
    format[slot] = value;
    FormatText(d, range, format, 0, change, operation);
    return;
  }
  // Mixed values: each run of one value steps on its own, so the
  // differences between runs stay.
  struct TRun {
    int32_t Paragraph, From, To, Value;
  };
  // The runs are gathered in full before any is formatted, because formatting changes the run
  // records the walker reads.
  std::vector<TRun> runs;
  for (int32_t k = range.Start.Paragraph; k <= range.End.Paragraph && k < d.ParagraphCount(); ++k) {
    TParagraph& p = d.Paragraph(k);
    if (!p.GetRunsNormalized()) p.NormalizeRuns();
    const int32_t from = k == range.Start.Paragraph ? range.Start.Offset : 0;
    const int32_t to = k == range.End.Paragraph ? std::min(range.End.Offset, p.TextLength()) : p.TextLength();
    // The walk starts at the head of the paragraph even when the range begins later, since records
    // in front of the range decide the value in force at its start.
    TCharFormat f = FormatDefaults().Char;
    TRunWalker walker(p.Runs);
    TRunItem item;
    // A value of kMixed means that no run is open yet. With size 24 on characters 0 to 4, 28 from
    // 5 on, and a range from 2 to 8, the loop collects 2-5 with 24 and 5-8 with 28; a step of 1
    // then makes them 25 and 29.
    int32_t chars = 0, runStart = from, value = kMixed;
    while (walker.Next(item) && chars < to) {
      if (item.IsRecord && IsSlotKind(item.Kind)) {
        f[item.Kind] = item.Value;
        continue;
      }
      // Offsets count characters, so items that occupy none must not advance the counter.
      if (!item.OccupiesCharacter()) continue;
      if (chars >= from) {
        if (value != f[slot]) {
          if (chars > runStart && value != kMixed) runs.push_back({k, runStart, chars, value});
          runStart = chars;
          value = f[slot];
        }
      }
      ++chars;
    }
    // The loop stores a run only when the value changes, so the last one is stored here.
    if (chars > runStart && value != kMixed) runs.push_back({k, runStart, chars, value});
  }
  for (const TRun& run : runs) {
    const int32_t value = ClampCharAttribute(slot, StepAttributeValue(slot, run.Value, step));
    if (value == run.Value) continue;
    format[slot] = value;
    TEditChangeInfo step_change;
    // The pieces are not the user's selection; the flag keeps them from reporting one, and the
    // real selection is set once after the loop.
    FormatText(d, ParagraphPiece(run.Paragraph, run.From, run.To), format, kFormatClearSelection, step_change,
               operation);
    Merge(d, change, step_change);
  }
  change.CaretParagraph = d.Caret.Paragraph;
  change.CaretOffset = d.Caret.Offset;
  if (d.HasSelection()) change.SetSelection(d.Selection);
}

// Modes 0 and 1 move the left indent by the step, 2 sets a bullet and 3 removes it. Modes 4 and 5
// lower and raise the space before, 6 and 7 the space after, by a fixed 60 without using the step.
void StepIndentOrSpacing(TDocument& d, const TDocRange& given, int mode, int32_t step, TEditChangeInfo& change,
                         TOperation& operation) {
  CaretOnly(d, change);
  if (mode < 0 || mode > 7) return;
  const TDocRange range = Normalized(given);
  const int32_t first = std::max(range.Start.Paragraph, 0);
  const int32_t last = std::min(range.End.Paragraph, d.ParagraphCount() - 1);
  // An unset slot counts as 0, both for comparing paragraphs and as the starting point of the
  // arithmetic.
  auto value = [](const TParFormat& f, int slot) { return f[slot] == kMixed ? 0 : f[slot]; };
  // A group gets one format computed from its first paragraph, so it may hold only paragraphs that
  // agree in the slots the mode reads.
  auto sameGroup = [&](const TParFormat& a, const TParFormat& b) {
    if (mode <= 3)
      return value(a, psFirstIndent) == value(b, psFirstIndent) && value(a, psLeftIndent) == value(b, psLeftIndent) &&
             value(a, psBullet) == value(b, psBullet);
    const int slot = mode <= 5 ? psSpaceBefore : psSpaceAfter;
    return value(a, slot) == value(b, slot);
  };
  for (int32_t start = first; start <= last;) {
    int32_t end = start;
    // Groups stop at a section break because the limits below come from the page of a single
    // section.
    while (end + 1 <= last && !d.Paragraph(end).EndsWithSectionBreak() &&
           sameGroup(d.Paragraph(start).Format, d.Paragraph(end + 1).Format))
      ++end;
    const TParFormat& now = d.Paragraph(start).Format;
    const TPageParams& page = d.GetPageSection(end).Page;
    int32_t firstIndent = value(now, psFirstIndent), left = value(now, psLeftIndent);
    TParFormat f = MixedParFormat();
    switch (mode) {
      case 0:
        left = std::clamp(left + step, 0, std::max(page.TextWidth, 0));
        // A hanging first line may not reach past the margin. With left 270 and first -270, a step
        // of -100 gives left 170 and first -170.
        if (left < -firstIndent) firstIndent = -left;
        f[psFirstIndent] = firstIndent;
        f[psLeftIndent] = left;
        break;
      case 1: {
        const int32_t moved = std::clamp(left + step, 0, std::max(page.TextWidth, 0));
        // The first line stays where it is while the other lines move: left 0 and first 0 with a
        // step of 360 become 360 and -360.
        firstIndent -= moved - left;
        f[psFirstIndent] = firstIndent;
        f[psLeftIndent] = moved;
        break;
      }
      case 2:
        // An existing hanging indent is folded into the left indent first, so repeating the
        // command does not push the text further: left 540 and first -270 give 270, then 540 and
        // -270 again.
        if (firstIndent < 0) left += firstIndent;
        f[psLeftIndent] = std::max(left, 0) + 270;
        f[psFirstIndent] = -270;
        f[psBullet] = 1;
        break;
      case 3:
        if (firstIndent < 0) left += firstIndent;
        f[psLeftIndent] = std::max(left, 0);
        f[psFirstIndent] = 0;
        f[psBullet] = 0;
        break;
      default: {
        const int slot = mode <= 5 ? psSpaceBefore : psSpaceAfter;
        // Spacing grows to at most four tenths of the page height.
        const int32_t limit = page.PageHeight * 4 / 10;
        f[slot] = (mode == 4 || mode == 6) ? std::max(value(now, slot) - 60, 0)
                                           : std::min(value(now, slot) + 60, std::max(limit, 0));
        break;
      }
    }
    TEditChangeInfo step_change;
    FormatParagraphs(d, start, end, f, step_change, &operation);
    Merge(d, change, step_change);
    start = end + 1;
  }
  change.CaretParagraph = d.Caret.Paragraph;
  change.CaretOffset = d.Caret.Offset;
}

// Splits the range into pieces of one style each, because a piece is formatted from the style of
// its first paragraph. The first and last paragraphs stay separate, as the range may cover only
// part of them.
void ResetToStyleFormat(TDocument& d, const TDocRange& given, bool characters, TEditChangeInfo& change,
                        TOperation& operation) {
  CaretOnly(d, change);
  const TDocRange range = Normalized(given);
  const int32_t last = std::min(range.End.Paragraph, d.ParagraphCount() - 1);
  std::vector<TDocRange> pieces;
  if (range.Start.Paragraph == last) {
    pieces.push_back(range);
  } else {
    pieces.push_back(ParagraphPiece(range.Start.Paragraph, range.Start.Offset,
                                    d.Paragraph(range.Start.Paragraph).TextLength()));
    // Neighbours of equal style share a piece: inner paragraphs of styles A, B, B, C make three
    // pieces, not four.
    for (int32_t k = range.Start.Paragraph + 1; k < last;) {
      int32_t end = k;
      while (end + 1 < last && d.Paragraph(end + 1).Format[psStyle] == d.Paragraph(k).Format[psStyle]) ++end;
      TDocRange piece = ParagraphPiece(k, 0, 0);
      piece.End.Paragraph = end;
      piece.End.Offset = d.Paragraph(end).TextLength();
      pieces.push_back(piece);
      k = end + 1;
    }
    pieces.push_back(ParagraphPiece(last, 0, range.End.Offset));
  }
  TStyleList& styles = d.StyleList();
  for (const TDocRange& piece : pieces) {
    const int32_t style = d.Paragraph(piece.Start.Paragraph).Format[psStyle];
    // A paragraph whose style index is not in the list has nothing to be reset to and is skipped.
    if (!styles.IsValidIndex(style)) continue;
    TCharFormat charFormat;
    TParFormat parFormat;
    ComputeStyleAttrs(styles[style], charFormat, parFormat, 0);
    // Highlight and bullet are set to mixed so that the reset leaves them as they are in the text.
    charFormat[csHighlight] = kMixed;
    parFormat[psBullet] = kMixed;
    TEditChangeInfo step;
    if (characters)
      FormatText(d, piece, charFormat, 0, step, operation);
    else
      FormatParagraphs(d, piece.Start.Paragraph, piece.End.Paragraph, parFormat, step, &operation);
    Merge(d, change, step);
  }
  change.CaretParagraph = d.Caret.Paragraph;
  change.CaretOffset = d.Caret.Offset;
}

namespace {

void FormatTextWorker(TDocument& d, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  CaretOnly(d, change);
  if (args.CharFormat) FormatText(d, args.Range, *args.CharFormat, args.Byte1, change, operation);
}

void StepCharWorker(TDocument& d, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  StepCharAttribute(d, args.Range, args.Int1, args.Int2, change, operation);
}

// A style name takes precedence: it is applied to the whole selected paragraphs and the other
// formats are ignored, even if no such style exists. Otherwise the character format goes to the
// selection and the paragraph format to its paragraphs.
void FormatBrushWorker(TDocument& d, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  CaretOnly(d, change);
  TDocRange paragraphs;
  d.GetSelectedParagraphs(paragraphs);
  paragraphs.End.Offset = d.Paragraph(paragraphs.End.Paragraph).TextLength();
  if (!args.Text1.empty()) {
    const int32_t style = d.StyleList().IndexOfAltName(args.Text1);
    if (style >= 0) ApplyStyle(d, paragraphs, style, change, operation, nullptr, nullptr, true);
    return;
  }
  if (args.CharFormat) {
    // The brush carries the look of text, never its highlight.
    TCharFormat format = *args.CharFormat;
    format[csHighlight] = kMixed;
    FormatText(d, d.Selection, format, 0, change, operation);
  }
  if (args.ParFormat && !(*args.ParFormat == MixedParFormat())) {
    // The paragraph step is merged after FormatText has run, because FormatText resets the change
    // info it is given.
    TEditChangeInfo step;
    FormatParagraphs(d, paragraphs.Start.Paragraph, paragraphs.End.Paragraph, *args.ParFormat, step, &operation);
    Merge(d, change, step);
  }
}

// Takes half a point off the text again and again until the page count differs. Mixed sizes step
// run by run, and runs at the minimum wait there for the others, so the loop ends at the latest
// when the whole text has size 2.
void ShrinkPageCountWorker(TDocument& d, const TEditArgs&, TEditChangeInfo& change, TOperation& operation) {
  CaretOnly(d, change);
  if (d.PageCount() <= 1) {
    ShowMessageBox(kOnlyOnePageMessage, mkInformation, kMsgOK);
    return;
  }
  const TDocRange selection = d.Selection;
  const TCaretPos caret = d.Caret;
  TDocRange all;
  d.GetMainTextRange(all);
  // The page count reflects new sizes only after the layout has been dropped and built again, so
  // this follows each change of size and the rollback.
  auto repaginate = [&d] {
    d.Host().BeginStatusSave();
    d.FreeLayout();
    d.Paginate(0, INT32_MAX, 0);
    d.Host().EndStatusSave();
  };
  for (;;) {
    TCharFormat common;
    d.GetCommonCharFormat(all, common, false);
    if (common[csSize] == 2) {
      // Nothing smaller exists: everything this shrink did goes back.
      operation.Rollback();
      // The records are dropped once they are undone, so the operation does not keep steps that no
      // longer apply.
      operation.DropRecordsFrom(0);
      repaginate();
      ShowMessageBox(kCannotShrinkMessage, mkInformation, kMsgOK);
      CaretOnly(d, change);
      return;
    }
    const int32_t pages = d.PageCount();
    TEditChangeInfo step;
    StepCharAttribute(d, all, csSize, -1, step, operation);
    repaginate();
    if (d.PageCount() != pages) break;
  }
  d.Selection = selection;
  d.Caret = caret;
  // The merged steps are replaced by a full refresh, as the whole main text was laid out anew.
  change = TEditChangeInfo{};
  change.FullRefresh = true;
  change.SetSelection(selection);
  change.CaretParagraph = caret.Paragraph;
  change.CaretOffset = caret.Offset;
}

void FormatTabsWorker(TDocument& d, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  CaretOnly(d, change);
  if (args.Record == nullptr) return;
  // The record is copied because its range is filled in here and the caller's record is const.
  TTabRecord record = *static_cast<const TTabRecord*>(args.Record);
  if (d.HasSelection()) {
    record.Range = Normalized(d.Selection);
  } else {
    record.Range.Start = record.Range.End = d.Caret;
  }
  d.TabManager().InvalidateWorkTable();
  auto op = std::make_unique<TFormatTabsOperation>(d, record);
  // The first application goes through the operation's own Redo, so doing and redoing share one
  // path.
  op->Redo(change);
  operation.Append(std::move(op));
}

void ResetToStyleWorker(TDocument& d, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  TDocRange range = args.Range;
  // Without a range the caret stands in for it; FormatText then decides between word, paragraph
  // mark and typing format.
  if (IsRangeEmpty(range)) range.Start = range.End = d.Caret;
  ResetToStyleFormat(d, range, args.Byte1 == 1, change, operation);
}

void StepIndentWorker(TDocument& d, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  StepIndentOrSpacing(d, args.Range, args.Byte1, args.Int1, change, operation);
}

}  // namespace

// Has to run before these edit kinds are looked up, since the workers are reached through the
// registry and are otherwise local to this code.
void RegisterFormatWorkers() {
  RegisterEditWorker(eoFormatText, FormatTextWorker);
  RegisterEditWorker(eoStepCharAttribute, StepCharWorker);
  RegisterEditWorker(eoApplyFormatBrush, FormatBrushWorker);
  RegisterEditWorker(eoShrinkPageCount, ShrinkPageCountWorker);
  RegisterEditWorker(eoFormatTabs, FormatTabsWorker);
  RegisterEditWorker(eoResetToStyle, ResetToStyleWorker);
  RegisterEditWorker(eoStepIndent, StepIndentWorker);
  // A removed hyperlink's text takes its style's underline and colour through this worker's records.
  SetTextFormatter([](TDocument& document, const TDocRange& range, const TCharFormat& format,
                      TEditChangeInfo& change, TOperation* operation) {
    // Goes straight to ApplyCharFormat: the range is meant literally, without FormatText's
    // widening to a word or its typing format, and the operation is passed on as a pointer.
    ApplyCharFormat(document, range, format, change, operation);
  });
}

}  // namespace tavelmir
