// What the toolbar's Zoom and Font size boxes make of typed text, and the
// fixed items of the value boxes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/model/PageParams.h"

namespace tavelmir {

class TCommandManager;
class TDocument;
class TClipboardManager;
class TLangDateTimeFormatInfo;
struct TDateTimeValue;

enum class TTypedValue : uint8_t { Ok, Invalid, OutOfRange };

// "75 %", "75%" or "75": 75; the percentage must lie in 10-500.
TTypedValue ParseZoomText(const std::string& text, int32_t& percent);
// Points with one decimal, in half-points (tenths x 1/5, rounded); 2-2000.
TTypedValue ParseFontSizeText(const std::string& text, int32_t& halfPoints);
// The size shown in the box: half-points / 2 without trailing zeros.
std::string FontSizeText(int32_t halfPoints);

// The warning of a value outside its range, with the limits filled in.
std::string RangeWarning(const std::string& low, const std::string& high);
inline constexpr char kInvalidNumberWarning[] = "The specified number is invalid";

struct TZoomItem {
  std::string Text;
  int16_t Percent;
  uint8_t FitMode;
};
const std::vector<TZoomItem>& ZoomBoxItems();
// "6" ... "72".
const std::vector<int32_t>& FontSizeBoxPoints();

// The items of the keyboard-layout conversion menu: for every source
// layout i (a separator before its group when there are more than two
// layouts) one item per target j != i, "%s >>> %s", tag j + 256 i. The
// default converts from the current layout to the one before it. Fewer
// than two layouts give no items.
struct TLayoutMenuItem {
  std::string Caption;  // empty: a separator
  int32_t Tag = -1;
  bool Default = false;
};
std::vector<TLayoutMenuItem> LayoutConversionItems(const std::vector<std::string>& names, int current);

// An underline colour chosen from the toolbar: text without an underline
// gets a single one with it, and one Undo takes both back.
void ApplyToolbarUnderlineColor(TCommandManager& commands, TDocument* document, int32_t colour);

// The column layouts of the toolbar's Columns menu: 1, 3, 5 columns, Left;
// 2, 4, 6 columns, Right (0-7), the equal ones 720 twips apart, Left and
// Right a third and two thirds of the page's text.
TSectionParams ColumnMenuPreset(int32_t index, const TPageParams& page);
// A column layout chosen from the toolbar: applied to the scope the page
// format offers first, the breaks between sections kept.
void ApplyToolbarColumns(TDocument& document, const TSectionParams& preset);
// A recent language chosen from the toolbar: the selection's language (or,
// `asDefault`, the document's typing language); it becomes the most recent.
void ApplyToolbarLanguage(TDocument& document, int32_t language, bool asDefault);
// The selected text of the selection's first paragraph (document bytes).
std::string FirstParagraphOfSelection(TDocument& document);
// The Font box's preview text (document bytes): the selection's (its first
// paragraph), or with `wordAtCaret` the word the caret stands strictly
// inside; trimmed of spaces. Empty: the preview shows the font's name.
std::string FontPreviewText(TDocument& document, bool wordAtCaret);

// The Paste drop-down: the formats the clipboard holds that can be pasted,
// in the order plain text, Unicode text, RTF, metafile, bitmap (tag = the
// format, the one a paste would choose the default), then, after a
// separator, the clips of the history (tag = the clip's index).
struct TPasteMenuItem {
  std::string Caption;  // empty: a separator
  int32_t Tag = 0;
  bool Default = false;
  bool Clip = false;
};
std::vector<TPasteMenuItem> PasteMenuItems(TClipboardManager& clipboard);

// The quick date (or time) drop-down of a language: every date (time)
// format shown at `now`, tag 4260 + its number, the language's default
// format the default item; with dates the second half starts a new column.
struct TDateTimeMenuItem {
  std::string Caption;
  int32_t Tag = 0;
  bool Default = false;
  bool NewColumn = false;
};
std::vector<TDateTimeMenuItem> DateTimeMenuItems(const TLangDateTimeFormatInfo& formats, bool dates,
                                                 const TDateTimeValue& now);

}  // namespace tavelmir
