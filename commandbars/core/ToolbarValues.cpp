/*
 * Turns what the user types or picks in the toolbar's boxes and drop-downs into values, menu items
 * and document edits. The parsers return a status and write their result on success alone, so a
 * caller can keep the old value and show a warning. The menu builders pack the choice into each
 * item's tag. The Apply functions go through the command manager or the editing layer rather than
 * changing the document's text themselves.
 */
#include "commandbars/core/ToolbarValues.h"

#include <algorithm>

#include "commandbars/core/ClipboardManager.h"
#include "dialogs/core/ColumnRules.h"
#include "editing/ClipboardFormats.h"
#include "foundation/text/DateTimeFormats.h"
#include "document/model/Document.h"
#include "document/model/PageFormatScope.h"
#include "editing/EditEntry.h"
#include "foundation/text/Languages.h"
#include "editing/OperationManager.h"
#include "foundation/Rounding.h"
#include "shell/core/CommandNumbers.h"
#include "shell/core/commands/CommandManager.h"
#include "shell/core/commands/FormatCommands.h"
#include "foundation/services/DialogExchange.h"

namespace tavelmir {

// Strips spaces and percent signs from the end in any mix, then leading spaces, so " 75 % " reads
// as 75. Text that is no whole number is Invalid; 9 or 501 is OutOfRange. In both cases `percent`
// keeps its old value.
TTypedValue ParseZoomText(const std::string& text, int32_t& percent) {
  std::string digits = text;
  while (!digits.empty() && (digits.back() == ' ' || digits.back() == '%')) digits.pop_back();
  size_t start = 0;
  while (start < digits.size() && digits[start] == ' ') ++start;
  int32_t value = 0;
  if (!ParseDecimalInteger(digits.substr(start), value)) return TTypedValue::Invalid;
  if (value < 10 || value > 500) return TTypedValue::OutOfRange;
  percent = value;
  return TTypedValue::Ok;
}

// The text is first scaled to tenths of a point, then divided by 5 to give half-points: "10.5" is
// 105 tenths and 21 half-points. The range is checked on half-points, so it allows 1 to 1000
// points.
TTypedValue ParseFontSizeText(const std::string& text, int32_t& halfPoints) {
  int32_t tenths = 0;
  if (!ParseDecimalInteger(ScaleDecimalText(text, 1), tenths)) return TTypedValue::Invalid;
  const int32_t value = MulDiv(tenths, 1, 5);
  if (value < 2 || value > 2000) return TTypedValue::OutOfRange;
  halfPoints = value;
  return TTypedValue::Ok;
}

// The inverse of the parser for whole half-points: 21 gives "10.5" and 24 gives "12".
std::string FontSizeText(int32_t halfPoints) {
  return std::to_string(halfPoints / 2) + (halfPoints % 2 ? ".5" : "");
}

std::string RangeWarning(const std::string& low, const std::string& high) {
  return "The number must be between " + low + " and " + high;
}

const std::vector<TZoomItem>& ZoomBoxItems() {
  // An item has either a percentage or a fit mode; the other field is 0, which tells the two kinds
  // apart.
  static const std::vector<TZoomItem> items = {
      {"500%", 500, 0}, {"250%", 250, 0}, {"200%", 200, 0}, {"150%", 150, 0},          {"100%", 100, 0},
      {"75%", 75, 0},   {"50%", 50, 0},   {"25%", 25, 0},   {"10%", 10, 0},            {"Page Width", 0, 1},
      {"Text Width", 0, 2}, {"Whole Page", 0, 3}, {"Two Pages", 0, 4},
  };
  return items;
}

// With three layouts and the second one current (1), the default is 1 to 0, tag 256. A tag splits
// back into source (tag / 256) and target (tag % 256) as long as there are at most 256 layouts.
std::vector<TLayoutMenuItem> LayoutConversionItems(const std::vector<std::string>& names, int current) {
  std::vector<TLayoutMenuItem> items;
  const int count = static_cast<int>(names.size());
  if (count < 2) return items;
  // A current layout outside the list counts as the first, and the one before the first wraps
  // round to the last.
  const int from = current >= 0 && current < count ? current : 0;
  const int to = from == 0 ? count - 1 : from - 1;
  for (int i = 0; i < count; ++i) {
    if (count > 2 && !items.empty()) items.push_back({});
    for (int j = 0; j < count; ++j)
      if (j != i)
        items.push_back({names[static_cast<size_t>(i)] + " >>> " + names[static_cast<size_t>(j)], j + 256 * i,
                         i == from && j == to});
  }
  return items;
}

// The colour goes first, and its outcome decides whether an underline follows. Text that already
// has an underline keeps its kind.
void ApplyToolbarUnderlineColor(TCommandManager& commands, TDocument* document, int32_t colour) {
  commands.ExecuteWithArgument(cmd::UNDERLINECOLORVALUE, colour);
  if (!document) return;
  const bool recorded = document->Switch(TDocSwitch::EditRecorded);
  // Stops when there is a selection but the colour command recorded no edit. Without a selection a
  // missing record is no obstacle, and the underline may still be added.
  if (!(recorded || !document->HasSelection()) || CurrentCharFormat(*document)[csUnderline] != 0) return;
  commands.ExecuteWithArgument(cmd::UNDERLINEVALUE, int32_t{1});
  // Linking needs two recorded operations: the last one, the underline, is tied to the colour
  // before it. If either was not recorded, the link would join it to an unrelated edit.
  if (!recorded || !document->Switch(TDocSwitch::EditRecorded)) return;
  if (TOperationManager* manager = OperationManagerOf(*document))
    if (TOperation* last = manager->LastOperation()) last->Linked = true;
}

// An index outside 0-7 is clamped, so -1 gives one column and 9 gives Right. The zeros at 3 and 7
// in the table are never used as counts, because those two return early with a pattern.
TSectionParams ColumnMenuPreset(int32_t index, const TPageParams& page) {
  static constexpr int32_t kCounts[8] = {1, 3, 5, 0, 2, 4, 6, 0};
  const int32_t i = std::clamp(index, 0, 7);
  if (i == 3 || i == 7) return ColumnPattern(i == 3 ? cpLeft : cpRight, page.TextWidth);
  TSectionParams columns;
  columns.ColumnCount = kCounts[i];
  columns.EqualWidth = 1;
  columns.ColumnSpacing = kPatternSpacing;
  // Comes last because the widths depend on the count and spacing set above.
  SetEqualColumnWidths(columns, page);
  return columns;
}

void ApplyToolbarColumns(TDocument& document, const TSectionParams& preset) {
  std::vector<TScopeItem> scopes;
  int32_t choice = kNoScopeChosen;  // the first the list offers
  // Fills in both the list and `choice`; the same choice is then passed on, so the edit hits the
  // scope offered first. With no scope on offer nothing is applied.
  FillPageFormatScopeList(document, scopes, choice);
  if (scopes.empty()) return;
  TSectionParams block = preset;
  block.BreakKind = 255;  // unchanged
  ApplyPageParamsToScope(document, choice, nullptr, &block);
}

std::string FirstParagraphOfSelection(TDocument& document) {
  TDocRange range = document.Selection;
  // A selection from paragraph 2, offset 5, into paragraph 4 is cut back to end at the last
  // character of paragraph 2. The change is made on a copy, so the document's selection stays.
  if (range.End.Paragraph != range.Start.Paragraph) {
    range.End.Paragraph = range.Start.Paragraph;
    range.End.Offset = document.Paragraph(range.Start.Paragraph).TextLength();
  }
  return document.GetRangeText(range);
}

std::string FontPreviewText(TDocument& document, bool wordAtCaret) {
  std::string text;
  if (document.HasSelection()) {
    text = FirstParagraphOfSelection(document);
  } else if (wordAtCaret) {
    const TTextSpan word = document.GetWordAt(document.Caret);
    const int32_t offset = document.Caret.Offset;
    // Both comparisons are strict: for a word at offset 10 of length 4 the caret counts at 11 to
    // 13, but not at 10 or 14.
    if (word.Start.Paragraph == document.Caret.Paragraph && word.Start.Offset < offset &&
        offset < word.Start.Offset + word.Length)
      text = document.GetSpanText(word);
  }
  const size_t first = text.find_first_not_of(' ');
  // Text of nothing but spaces must leave here, as the substring below needs a valid start.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void ApplyToolbarLanguage(TDocument& document, int32_t language, bool asDefault) {
  TEditArgs args;
  if (asDefault) {
    args.Int1 = language;
    ExecuteEdit(document, eoChangeDefaultLanguage, args);
  } else {
    // `args` holds only a pointer to this format, so it has to live until the edit has run.
    TCharFormat format = MixedCharFormat();
    format[csLanguage] = language;
    args.Range = document.Selection;
    args.CharFormat = &format;
    ExecuteEdit(document, eoFormatText, args);
  }
  GetLanguageManager().AddToHistory(language);
}

std::vector<TPasteMenuItem> PasteMenuItems(TClipboardManager& clipboard) {
  static const std::pair<int32_t, const char*> kFormats[] = {{cf::kText, "Plain Text"},
                                                             {cf::kUnicodeText, "Plain UNICODE Text"},
                                                             {cf::kRichText, "Rich Text Format"},
                                                             {cf::kEnhMetafile, "Metafile"},
                                                             {cf::kBitmap, "Bitmap"}};
  std::vector<TPasteMenuItem> items;
  // A clipboard the caller already holds open is used as it is and left open; one opened here is
  // closed again. If opening fails, the formats are left out but the history clips are still
  // listed.
  const bool wasOpen = clipboard.IsOpen();
  if (wasOpen || clipboard.Open(0)) {
    const int32_t best = clipboard.GetBestFormat();
    for (const auto& [format, name] : kFormats)
      if (clipboard.HasFormat(format)) items.push_back({name, format, format == best, false});
    if (!wasOpen) clipboard.Close();
  }
  const TClipHistory& history = clipboard.History();
  // The separator is added only between two non-empty groups. Clip tags are indexes that may equal
  // a format number, so the Clip flag must be checked before a tag is read.
  if (history.Size() > 0 && !items.empty()) items.push_back({});
  for (size_t i = 0; i < history.Size(); ++i)
    items.push_back({history.Item(i).Caption(), static_cast<int32_t>(i), false, true});
  return items;
}

std::vector<TDateTimeMenuItem> DateTimeMenuItems(const TLangDateTimeFormatInfo& formats, bool dates,
                                                 const TDateTimeValue& now) {
  constexpr int32_t kFirstFormatCommand = cmd::DATETIMEFORMAT0;
  std::vector<TDateTimeMenuItem> items;
  const int32_t chosen = dates ? formats.DefDateFmt : formats.DefTimeFmt;
  // Duplicates are kept, so two formats that look alike at `now` both appear, each with its own
  // tag: entry 3 gets 4263.
  for (const TDateTimeFormatEntry& entry : formats.BuildFormatList(dates ? dtkDates : dtkTimes, TRemoveDuplicates::No, now))
    items.push_back({FormatDateTimeForLanguage(entry.Picture, formats.Lang, now), kFirstFormatCommand + entry.Index,
                     entry.Index == chosen, false});
  // With 9 items the break falls on index 4, giving columns of 4 and 5. Below two items there is
  // no second half to start.
  if (dates && items.size() >= 2) items[items.size() / 2].NewColumn = true;
  return items;
}

// Whole points, unlike the half-points of ParseFontSizeText: 12 here is 24 there.
const std::vector<int32_t>& FontSizeBoxPoints() {
  static const std::vector<int32_t> points = {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
  return points;
}

}  // namespace tavelmir
