/*
 * Applies styles to paragraphs, replaces the style list and redefines a style from the selection.
 * ApplyStyle sets either the style number alone or the style's full formatting, keeping local
 * emphasis that stands out from the rest of a paragraph. A changed list travels in a
 * TFormatStyleListOperation, which swaps it with the document's list and, on its first run,
 * restyles the affected paragraphs through ApplyStyle into an inner operation.
 * UpdateStyleFromSelection builds such a changed list and hands it to ChangeStyleList, so both
 * share one undo path.
 */
#include "editing/formatting/StyleOperations.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldTypes.h"
#include "document/model/Paragraph.h"
#include "editing/formatting/CharacterFormatRecords.h"
#include "editing/EditEntry.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "editing/formatting/ParagraphFormatRecords.h"
#include "foundation/services/MessageBox.h"

namespace tavelmir {

namespace {

constexpr uint8_t kTocField = 13;
constexpr uint8_t kHyperlinkField = 88;

// A stretch of characters from Start up to but not including End that has one format and lies
// wholly inside or wholly outside a hyperlink.
struct TSegment {
  int32_t Start = 0, End = 0;
  TCharFormat Format;
  bool InHyperlink = false;
};

bool IsHyperlinkMark(const TRunItem& item) {
  if (!item.IsRecord || !IsFieldKind(item.Kind)) return false;
  // The item's value is a handle to the field; one that no longer resolves counts as no hyperlink.
  const TField* field = ResolveHandle<TField>(static_cast<THandleTable::Handle>(item.Value));
  return field && field->Kind == TFieldKind::Field && field->Type == kHyperlinkField;
}

// Looks from offset 0, so it answers for the start of the paragraph and not for a field that opens
// further on.
bool InsideField(TDocument& d, int32_t paragraph, uint8_t type) {
  TDocPos pos;
  MakeDocPos(paragraph, 0, pos);
  TDocRange range;
  return d.FindField(pos, range, TFieldTypeSet{}, type, static_cast<int>(TFieldKind::Field)) != nullptr;
}

// The value of a slot that covers most characters; a tie goes to the one seen first.
int32_t PredominantValue(const std::vector<TSegment>& segments, int slot) {
  std::vector<std::pair<int32_t, int32_t>> counts;  // value, characters, in order of appearance
  for (const TSegment& s : segments) {
    // Hyperlink text has an underline and colour of its own, which must not outvote the plain
    // text. If all segments are skipped, the result is kMixed.
    if ((slot == csUnderline || slot == csColor) && s.InHyperlink) continue;
    auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == s.Format[slot]; });
    if (it == counts.end())
      counts.emplace_back(s.Format[slot], s.End - s.Start);
    else
      it->second += s.End - s.Start;
  }
  int32_t best = kMixed, most = -1;
  // The strict comparison is what gives a tie to the earlier value. Six characters of value 1
  // against four of value 0 give 1.
  for (const auto& [value, chars] : counts)
    if (chars > most) {
      best = value;
      most = chars;
    }
  return best;
}

// Gives one paragraph a style's character format while keeping what stands out in it. The runs are
// cut into segments, the most common value of each slot is taken as the paragraph's basic look,
// and segments that depart from it are treated apart. depth carries open hyperlinks from one
// paragraph to the next, so paragraphs must be passed in document order.
void ApplyToParagraph(TDocument& d, int32_t k, const TCharFormat& style, int32_t& depth, bool inToc,
                      TEditChangeInfo& change, TOperation& operation) {
  TParagraph& p = d.Paragraph(k);
  if (!p.GetRunsNormalized()) p.NormalizeRuns();
  const int32_t length = p.TextLength();
  TEditChangeInfo step;
  auto apply = [&](int32_t from, int32_t to, const TCharFormat& format) {
    TDocRange r;
    r.Start.Paragraph = r.End.Paragraph = k;
    r.Start.Offset = from;
    r.End.Offset = to;
    ApplyCharFormat(d, r, format, step, &operation);
    MergeChangeInfo(d, change, step);
  };
  // Nothing but the mark: there is no text to compare, so it takes the style as a whole.
  if (length <= 1) {
    apply(0, length, style);
    return;
  }
  std::vector<TSegment> segments;
  TSegment current;
  // The walk starts from the default format, and slot records met on the way change it.
  current.Format = FormatDefaults().Char;
  current.InHyperlink = depth > 0;
  bool ended = false;
  auto close = [&](int32_t at) {
    current.End = at;
    // Two changes at the same place would make an empty segment; it is dropped, and ended stays
    // false until real text has been closed off.
    if (current.End > current.Start) {
      segments.push_back(current);
      ended = true;
    }
    current.Start = at;
    current.InHyperlink = depth > 0;
  };
  TRunWalker walker(p.Runs);
  TRunItem item;
  int32_t chars = 0;
  // Stops short of the closing mark, so the mark has no say in which value is predominant.
  while (walker.Next(item) && chars < length - 1) {
    if (item.IsRecord && IsSlotKind(item.Kind)) {
      // A record that repeats the present value does not start a new segment.
      if (current.Format[item.Kind] != item.Value) {
        close(chars);
        current.Format[item.Kind] = item.Value;
      }
      continue;
    }
    // Inside a table of contents hyperlink marks are passed over, so entries there take the
    // style's underline and colour too.
    if (!inToc && IsHyperlinkMark(item)) {
      // Closed before depth changes, so the text up to the mark keeps its old hyperlink state.
      close(chars);
      // Held at 0, so an end mark without a beginning cannot spoil the count for later hyperlinks.
      depth = std::max(0, depth + (item.Kind == rkFieldBegin ? 1 : -1));
      current.InHyperlink = depth > 0;
      continue;
    }
    if (item.OccupiesCharacter()) ++chars;
  }
  // One format throughout and no hyperlink: there is nothing to stand out, so the whole paragraph,
  // mark included, takes the style. A paragraph that is bold from end to end therefore loses its
  // bold under a style that is not bold.
  if (!ended && !current.InHyperlink) {
    apply(0, length, style);
    return;
  }
  close(chars);
  TCharFormat predominant;
  for (int s = 0; s < kCharSlotCount; ++s) predominant[s] = PredominantValue(segments, s);
  // Neighbouring segments that take the same format get it in one record:
  // a record rewrites the whole paragraph, so one per segment would make a
  // paragraph of many formatted words cost its length times their number.
  TCharFormat pending = MixedCharFormat();
  int32_t pendingStart = 0, pendingEnd = 0;
  for (const TSegment& segment : segments) {
    TCharFormat f = MixedCharFormat();
    for (int s = 0; s < kCharSlotCount; ++s) {
      // A slot left at kMixed is not changed, so hyperlink text keeps its underline and colour.
      if ((s == csUnderline || s == csColor) && segment.InHyperlink) continue;
      if (style[s] == kMixed) continue;
      if (segment.Format[s] == predominant[s])
        f[s] = style[s];
      else if (s >= csBold && s <= csUnderline)
        f[s] = style[s] ^ 1;
    }
    if (f == pending && segment.Start == pendingEnd) {
      pendingEnd = segment.End;
      continue;
    }
    apply(pendingStart, pendingEnd, pending);
    pending = f;
    pendingStart = segment.Start;
    pendingEnd = segment.End;
  }
  // The loop writes a stretch when the next one differs, so the last is still waiting here.
  apply(pendingStart, pendingEnd, pending);
}

void CaretOnly(const TDocument& d, TEditChangeInfo& change) {
  change = TEditChangeInfo{};
  change.CaretParagraph = d.Caret.Paragraph;
  change.CaretOffset = d.Caret.Offset;
}

}  // namespace

// Without full, just the style number is set and the formatting of the text stays. With full, each
// paragraph's characters are restyled and the paragraph slots follow in one record. The overrides
// count for full alone and replace the computed formats entirely. An invalid style index changes
// nothing and reports the caret.
void ApplyStyle(TDocument& d, const TDocRange& given, int32_t style, TEditChangeInfo& change, TOperation& operation,
                const TParFormat* parOverride, const TCharFormat* charOverride, bool full) {
  CaretOnly(d, change);
  TStyleList& styles = d.StyleList();
  if (!styles.IsValidIndex(style)) return;
  TDocRange range = given;
  NormalizeRange(range);
  const int32_t first = std::max(range.Start.Paragraph, 0);
  const int32_t last = std::min(range.End.Paragraph, d.ParagraphCount() - 1);
  TDocumentHost& host = d.Host();
  const bool progress = d.Switch(TDocSwitch::StyleListChanging) && first == 0;
  if (progress) host.StartProgress(d.ParagraphCount(), "Applying styles ...");
  TEditChangeInfo step;
  if (!full) {
    TParFormat f = MixedParFormat();
    f[psStyle] = style;
    FormatParagraphs(d, first, last, f, step, &operation);
    MergeChangeInfo(d, change, step);
  } else {
    TCharFormat charFormat;
    TParFormat parFormat;
    ComputeStyleAttrs(styles[style], charFormat, parFormat, 0);
    // Highlight and bullets found in the text survive a style, except while the table of contents
    // applies its own styles.
    if (!d.Switch(TDocSwitch::TocApplyingStyles)) {
      charFormat[csHighlight] = kMixed;
      parFormat[psBullet] = kMixed;
    }
    if (charOverride) charFormat = *charOverride;
    if (parOverride) parFormat = *parOverride;
    // Set after the override, which could otherwise carry another style number.
    parFormat[psStyle] = style;
    int32_t depth = 0;
    // A hyperlink opened in an earlier paragraph has its begin mark outside the range, so the
    // count has to start at 1.
    if (first > 0 && InsideField(d, first, kHyperlinkField) && !InsideField(d, first, kTocField)) depth = 1;
    for (int32_t k = first; k <= last; ++k) {
      ApplyToParagraph(d, k, charFormat, depth, InsideField(d, k, kTocField), change, operation);
      if (progress) host.StepProgress(k + 1);
    }
    FormatParagraphs(d, first, last, parFormat, step, &operation);
    MergeChangeInfo(d, change, step);
  }
  if (progress && last == d.ParagraphCount() - 1) host.EndProgress(1);
  change.CaretParagraph = d.Caret.Paragraph;
  change.CaretOffset = d.Caret.Offset;
}

TFormatStyleListOperation::TFormatStyleListOperation(TDocument& document, std::unique_ptr<TFormatStyleListInfo> info)
    : TSubOperation(document), Inner(std::make_unique<TOperation>(document, 8)), Info(std::move(info)) {}

TFormatStyleListOperation::~TFormatStyleListOperation() = default;

int64_t TFormatStyleListOperation::GetSize() const {
  int64_t size = static_cast<int64_t>(sizeof(*this)) + Inner->GetSize() + static_cast<int64_t>(sizeof(*Info));
  size += 4 * static_cast<int64_t>(Info->DeletedStyles.size() + Info->ChangedStyles.size());
  if (Info->NewStyleList) size += Info->NewStyleList->GetMemorySize();
  return size;
}

// Brings the paragraphs into line with the new list. It runs once, on the first Redo and after the
// swap, and files its steps into Inner, which later runs replay. Old style numbers are mapped to
// new ones, then neighbouring paragraphs with the same outcome are handled together.
void TFormatStyleListOperation::Reapply(TEditChangeInfo& change) {
  TDocument& d = Document();
  const TStyleList& old = *Info->NewStyleList;  // after the swap: the list the paragraphs were made with
  const TStyleList& now = d.StyleList();
  const int32_t n = old.Count();
  // Status -1 unchanged, 0 deleted, 1 changed; the new index and whether to re-apply.
  std::vector<int32_t> status(n, -1), newIndex(n), reapply(n, 0);
  for (int32_t s : Info->DeletedStyles)
    if (s >= 0 && s < n) status[s] = 0;
  for (int32_t s : Info->ChangedStyles)
    if (s >= 0 && s < n) status[s] = 1;
  for (int32_t i = 0; i < n; ++i) newIndex[i] = i;
  if (!Info->DeletedStyles.empty() || !Info->ChangedStyles.empty()) {
    for (int32_t i = 0; i < n; ++i) {
      if (status[i] != 0) continue;
      // Styles behind a deleted one move up by one: with style 1 of five deleted, newIndex becomes
      // 0, 1, 1, 2, 3. The entry of the deleted style itself is replaced in the next loop.
      for (int32_t j = i + 1; j < n; ++j) --newIndex[j];
    }
    // A separate loop, because the ancestor search reads newIndex of other styles and needs all
    // shifts done.
    for (int32_t i = 0; i < n; ++i) {
      if (status[i] == 1) reapply[i] = 1;
      if (status[i] != 0) continue;
      // A deleted style gives way to the style now bearing its name, else to the first ancestor
      // listed that was not deleted, else to style 0.
      int32_t target = now.IndexOfAltName(old[i].DisplayName);
      if (target < 0) {
        std::vector<int32_t> bases;
        old.CollectAncestors(i, bases);
        for (int32_t b : bases)
          if (status[b] != 0) {
            target = newIndex[b];
            break;
          }
      }
      newIndex[i] = target < 0 ? 0 : target;
      reapply[i] = 1;
    }
  }
  auto oldStyleOf = [&](int32_t paragraph) {
    const int32_t s = d.Paragraph(paragraph).Format[psStyle];
    // A paragraph whose number is not in the old list is treated as having style 0.
    return s >= 0 && s < n ? s : 0;
  };
  for (int32_t k = 0; k < d.ParagraphCount();) {
    // Paragraphs from k on still have their old numbers, as ApplyStyle has so far written to those
    // before k.
    const int32_t s = oldStyleOf(k);
    int32_t end = k;
    while (end + 1 < d.ParagraphCount()) {
      const int32_t t = oldStyleOf(end + 1);
      if (newIndex[t] != newIndex[s] || reapply[t] != reapply[s]) break;
      ++end;
    }
    const int32_t target = std::min(newIndex[s], now.Count() - 1);
    // Paragraphs whose number stays and whose style was not touched are left out, so they add
    // nothing to the record.
    if (target >= 0 && (target != d.Paragraph(k).Format[psStyle] || reapply[s])) {
      TDocRange range;
      range.Start.Paragraph = k;
      range.End.Paragraph = end;
      range.End.Offset = d.Paragraph(end).TextLength();
      TEditChangeInfo step;
      // ReapplyByNumber keeps the text's formatting and corrects the style number alone.
      const bool full = reapply[s] && !Info->ReapplyByNumber;
      if (status[s] == 1) {
        TCharFormat newChar, oldChar;
        TParFormat newPar, oldPar;
        ComputeStyleAttrs(now[target], newChar, newPar, 0);
        ComputeStyleAttrs(old[s], oldChar, oldPar, 0);
        // For a changed style, slots that are the same in the old and new definition are taken
        // out, so a change of size alone does not reset a font set by hand.
        StripEqualCharFormat(newChar, oldChar);
        StripEqualParFormat(newPar, oldPar);
        ApplyStyle(d, range, target, step, *Inner, &newPar, &newChar, full);
      } else {
        ApplyStyle(d, range, target, step, *Inner, nullptr, nullptr, full);
      }
      MergeChangeInfo(d, change, step);
    }
    k = end + 1;
  }
  if (Info->UpdateStyle && now.IsValidIndex(Info->CurrentStyle)) {
    d.CurrentParFormat[psStyle] = Info->CurrentStyle;
    TEditChangeInfo step;
    // This files a list change of its own into Inner, so it is undone and redone together with
    // this one.
    UpdateStyleFromSelection(d, step, *Inner);
    MergeChangeInfo(d, change, step);
  }
}

void TFormatStyleListOperation::Redo(TEditChangeInfo& change) {
  change = TEditChangeInfo{};
  TDocument& d = Document();
  if (!Info->NewStyleList) return;
  // The document's previous list comes back into Info, ready for Undo. The swap comes first
  // because the steps below use the numbers of the new list.
  Info->NewStyleList = d.SwapStyleList(std::move(Info->NewStyleList));
  d.ClearParagraphLayouts();
  // No paragraph keeps its lines: the whole text is laid out and painted again.
  change.FullRefresh = true;
  // Later runs replay the recorded steps; working them out again would file them into Inner a
  // second time.
  if (Done) {
    TEditChangeInfo inner;
    Inner->Redo(inner);
    MergeChangeInfo(d, change, inner);
  } else {
    Reapply(change);
    Done = true;
  }
  change.SelStartParagraph = kMixed;
  change.CaretParagraph = d.Caret.Paragraph;
  change.CaretOffset = d.Caret.Offset;
}

void TFormatStyleListOperation::Undo(TEditChangeInfo& change) {
  change = TEditChangeInfo{};
  TDocument& d = Document();
  if (!Info->NewStyleList) return;
  // The reverse order of Redo: the inner steps are taken back while the new list is still in
  // place, and then the lists are swapped.
  Inner->Undo(change);
  Info->NewStyleList = d.SwapStyleList(std::move(Info->NewStyleList));
  d.ClearParagraphLayouts();
  change.FullRefresh = true;
  change.SelStartParagraph = kMixed;
  change.CaretParagraph = d.Caret.Paragraph;
  change.CaretOffset = d.Caret.Offset;
}

void ChangeStyleList(TDocument& d, const TDocRange& range, std::unique_ptr<TFormatStyleListInfo> info,
                     TEditChangeInfo& change, TOperation& operation) {
  CaretOnly(d, change);
  if (!info) return;
  // Read now, because info is empty once it has been moved into the record.
  const int32_t apply = info->CurrentStyle;
  const bool update = info->UpdateStyle;
  if (info->NewStyleList) {
    auto record = std::make_unique<TFormatStyleListOperation>(d, std::move(info));
    TEditChangeInfo step;
    record->Redo(step);
    MergeChangeInfo(d, change, step);
    operation.Append(std::move(record));
  }
  // The style is applied to the range after the new list is in. With update set this is skipped,
  // as the record's first run deals with the current style.
  if (apply >= 0 && !update) {
    // With this switch off ApplyStyle shows no progress for the single range.
    TSwitchGuard quiet(d, TDocSwitch::StyleListChanging, TSwitchGuard::TValue::Off);
    TEditChangeInfo step;
    ApplyStyle(d, range, apply, step, operation, nullptr, nullptr, true);
    MergeChangeInfo(d, change, step);
  }
  if (!d.Switch(TDocSwitch::TypingFormatChanged)) d.SetSwitch(TDocSwitch::KeepTypingFormat, false);
  if (d.HasSelection()) change.SetSelection(d.Selection);
  change.CaretParagraph = d.Caret.Paragraph;
  change.CaretOffset = d.Caret.Offset;
}

// Redefines the style of the selected paragraphs, or of the caret's, from the formatting found
// there. The paragraph format comes from the first of them and the character format from the start
// of the selection or the caret. The result goes out as a list change with one changed style.
void UpdateStyleFromSelection(TDocument& d, TEditChangeInfo& change, TOperation& operation) {
  CaretOnly(d, change);
  TDocRange paragraphs;
  d.GetSelectedParagraphs(paragraphs);
  TParFormat common;
  paragraphs.End.Offset = d.Paragraph(paragraphs.End.Paragraph).TextLength();
  d.GetCommonParFormat(paragraphs, common, false);
  const int32_t style = common[psStyle];
  TStyleList& styles = d.StyleList();
  // Selected paragraphs of different styles give kMixed: it is unclear which style is meant, so
  // the user is told and nothing changes.
  if (style == kMixed || !styles.IsValidIndex(style)) {
    char text[200];
    std::snprintf(text, sizeof text, kMixedStylesMessage, "update style");
    ShowMessageBox(text, mkInformation, kMsgOK);
    return;
  }
  TDocRange selection = d.Selection;
  NormalizeRange(selection);
  TParFormat parFormat = d.Paragraph(d.HasSelection() ? selection.Start.Paragraph : d.Caret.Paragraph).Format;
  TCharFormat charFormat;
  if (d.HasSelection()) {
    d.GetCharFormatAtPos(selection.Start, charFormat);
  } else {
    d.GetCharFormatAtPos(d.Caret, charFormat);
    // Formatting chosen at the caret but not yet typed with takes precedence over that of the text
    // there.
    if (d.Switch(TDocSwitch::TypingFormatChanged)) charFormat = d.TypingFormat;
  }
  const TStyle& target = styles[style];
  TCharFormat baseChar = FormatDefaults().Char;
  TParFormat basePar = FormatDefaults().Par;
  // A style holds what differs from the style it is based on, or from the defaults when it has no
  // valid base, so that look is worked out to be taken away below.
  if (styles.IsValidIndex(target.BasedOn)) ComputeStyleAttrs(styles[target.BasedOn], baseChar, basePar, 0);
  StripEqualCharFormat(charFormat, baseChar);
  StripEqualParFormat(parFormat, basePar);
  parFormat[psBullet] = kMixed;
  charFormat[csHighlight] = kMixed;
  charFormat[csLanguage] = kMixed;
  // Put back after the stripping, so the comparison and the stored format both have the style's
  // own number.
  parFormat[psStyle] = style;
  // The style already looks like this, so no record is made.
  if (charFormat == target.CharFormat && parFormat == target.ParFormat) return;
  auto info = std::make_unique<TFormatStyleListInfo>();
  info->NewStyleList = std::make_unique<TStyleList>(&d, &d.TabManager());
  // Changes go into a copy; the document's own list is replaced when the record swaps them, which
  // is what makes Undo possible.
  info->NewStyleList->Assign(styles);
  info->NewStyleList->Item(style).CharFormat = charFormat;
  info->NewStyleList->Item(style).ParFormat = parFormat;
  // Naming the style here makes Reapply carry its new look to the paragraphs that use it.
  info->ChangedStyles.push_back(style);
  ChangeStyleList(d, selection, std::move(info), change, operation);
}

namespace {

// With no selection the style goes to the caret's paragraph, wherever the
// empty selection was last left.
TDocRange RangeOrCaret(const TDocument& d, TDocRange range) {
  if (IsRangeEmpty(range)) range.Start = range.End = d.Caret;
  return range;
}

// Int1 is the style index, and a Byte1 other than 0 asks for the full formatting instead of the
// number alone.
void ApplyStyleWorker(TDocument& d, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  ApplyStyle(d, RangeOrCaret(d, args.Range), args.Int1, change, operation, nullptr, nullptr, args.Byte1 != 0);
}

void ChangeStyleListWorker(TDocument& d, const TEditArgs& args, TEditChangeInfo& change, TOperation& operation) {
  CaretOnly(d, change);
  if (args.Record == nullptr) return;
  // The worker takes over the info's contents.
  auto* given = const_cast<TFormatStyleListInfo*>(static_cast<const TFormatStyleListInfo*>(args.Record));
  // The caller's info is moved from in spite of its const pointer, so its style list is gone after
  // the edit.
  ChangeStyleList(d, RangeOrCaret(d, args.Range), std::make_unique<TFormatStyleListInfo>(std::move(*given)), change,
                  operation);
}

void UpdateStyleWorker(TDocument& d, const TEditArgs&, TEditChangeInfo& change, TOperation& operation) {
  UpdateStyleFromSelection(d, change, operation);
}

}  // namespace

void RegisterStyleWorkers() {
  RegisterEditWorker(eoApplyStyle, ApplyStyleWorker);
  RegisterEditWorker(eoChangeStyleList, ChangeStyleListWorker);
  RegisterEditWorker(eoUpdateStyle, UpdateStyleWorker);
}

}  // namespace tavelmir
