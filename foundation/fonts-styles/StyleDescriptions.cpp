/*
 * Turns a style's own formatting into readable English text. DescribeFormatting gathers phrases
 * through DescribeChar and then DescribePar into a TItems, joins them, and on request puts the
 * base style's name in front and the hot key behind. Undefined slots, marked kMixed, mostly yield
 * no phrase, so the text shows what the style itself sets. Font names, lengths and key names come
 * from the services object passed in.
 */
#include "foundation/fonts-styles/StyleDescriptions.h"

#include <algorithm>
#include <tuple>
#include <cctype>
#include <cstdio>
#include <vector>

#include "foundation/fonts-styles/FontManager.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/fonts-styles/TabTables.h"
#include "foundation/text/UiTexts.h"
#include "foundation/Units.h"

namespace tavelmir {

namespace {

// The underline kinds in the order of the underline names.
const int32_t kUnderlineKinds[] = {0, 1, 2, 3, 4, 6, 7, 9, 10, 11, 20, 23, 25, 26, 27, 39, 43, 55};
// Kinds and names are matched by position, so an entry added to one table needs its partner at the
// same place in the other.
static_assert(std::size(kUnderlineKinds) == std::tuple_size_v<decltype(UnderlineNames)>);

std::string Lower(std::string text) {
  // The cast to unsigned char matters because std::tolower has undefined behaviour for negative
  // values, which bytes above 127 may be.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// An index outside the table is shown as its number, so a damaged value such as 99 reads "99" and
// does not index past the names.
std::string ColorName(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(TextColorNames.size())) return std::to_string(index);
  return TextColorNames[static_cast<size_t>(index)];
}

// Points of a length in twips, as general floating-point text.
std::string Points(int32_t twips) { return FormatGeneralNumber(static_cast<double>(twips) * 5 / 100); }

bool Defined(int32_t v) { return v != kMixed; }

class TItems {
 public:
  void Add(const std::string& item) { items_.push_back(item); }
  // An undefined value adds nothing; zero gives the "off" phrase and other values the "on" phrase.
  void OnOff(int32_t value, const char* on, const char* off) {
    if (Defined(value)) Add(value != 0 ? on : off);
  }
  std::string Join() const {
    std::string text;
    for (size_t i = 0; i < items_.size(); ++i) {
      if (i > 0) text += "; ";
      text += items_[i];
    }
    return text;
  }

 private:
  std::vector<std::string> items_;
};

// Adds the character phrases in slot order, with a few that depend on two slots. withDefaults
// fills in font and size alone, so a style without a base still states them: the default size of
// 24 half-points reads "12 pt".
void DescribeChar(const TStyle& style, bool withDefaults, const IStyleDescriptionServices& services, TItems& items) {
  const TCharFormat& own = style.CharFormat;
  TCharFormat cf = own;
  if (withDefaults) {
    if (!Defined(cf[csFont])) cf[csFont] = FormatDefaults().Char[csFont];
    if (!Defined(cf[csSize])) cf[csSize] = FormatDefaults().Char[csSize];
  }
  if (Defined(cf[csFont])) items.Add("font: " + services.FaceName(cf[csFont]));
  if (Defined(cf[csSize])) items.Add("font size: " + FormatGeneralNumber(cf[csSize] / 2.0) + " pt");
  items.OnOff(cf[csBold], "bold", "not bold");
  items.OnOff(cf[csItalic], "italic", "not italic");
  if (Defined(cf[csStrike])) {
    // "not strike" is said just when double strike is explicitly 0 too, so a doubly struck style
    // is not also described as not struck.
    if (cf[csStrike] == 1)
      items.Add("strike");
    else if (cf[csDoubleStrike] == 0)
      items.Add("not strike");
  }
  if (cf[csDoubleStrike] == 1) items.Add("double strike");
  // A kind that is missing from the table adds no phrase.
  if (Defined(cf[csUnderline]))
    for (size_t i = 0; i < std::size(kUnderlineKinds); ++i)
      if (kUnderlineKinds[i] == cf[csUnderline]) items.Add(UnderlineNames[i]);
  if (Defined(cf[csUnderlineColor])) items.Add(Lower("underline color: " + ColorName(cf[csUnderlineColor])));
  if (Defined(cf[csSmallCaps]) && (cf[csSmallCaps] & 0xFF) != 0) items.Add("small caps");
  if (Defined(cf[csAllCaps])) {
    if ((cf[csAllCaps] & 0xFF) != 0)
      items.Add("all caps");
    else if (own[csSmallCaps] == 0)
      items.Add("no caps");
  }
  items.OnOff(cf[csShadow], "shadow", "no shadow");
  items.OnOff(cf[csOutline], "outline", "no outline");
  items.OnOff(cf[csEmboss], "emboss", "no emboss");
  items.OnOff(cf[csEngrave], "engrave", "no engrave");
  if (Defined(cf[csColor])) items.Add(Lower("foreground color: " + ColorName(cf[csColor])));
  if (Defined(cf[csVertical])) {
    if (cf[csVertical] == 0) items.Add("no scripts");
    if (cf[csVertical] == 1) items.Add("superscript");
    if (cf[csVertical] == 2) items.Add("subscript");
  }
  if (Defined(cf[csScale]))
    items.Add(cf[csScale] == 100 ? std::string("no character scaling")
                                 : "character scale: " + std::to_string(cf[csScale]) + "%");
  if (Defined(cf[csSpacing]))
    items.Add(cf[csSpacing] == 0 ? std::string("no expansion") : "expansion: " + Points(cf[csSpacing]) + " pt");
  if (Defined(cf[csOffset])) {
    int64_t offset = cf[csOffset];
    if (offset == 0)
      items.Add("no vertical offset");
    else if (offset < 0)
      items.Add("vertical offset down: " + std::to_string(-offset) + " pt");
    else
      items.Add("vertical offset up: " + std::to_string(offset) + " pt");
  }
  if (Defined(cf[csKerning]))
    items.Add(cf[csKerning] == 0 ? std::string("no kerning")
                                 : "kerning: " + std::to_string(cf[csKerning] / 2) + " pt and greater");
}

void DescribePar(const TStyle& style, const IStyleDescriptionServices& services, TItems& items) {
  const TParFormat& pf = style.ParFormat;
  const int32_t f = pf[psFirstIndent], l = pf[psLeftIndent];
  if (Defined(f))
    items.Add(f < 0 ? "first line outdent: " + services.FormatTwips(-f) : "first line indent: " + services.FormatTwips(f));
  // A hanging indent is shown by where the first line starts. With left 720 and first -360 the
  // text gives an outdent of 360 and a left indent of 360, not 720.
  if (Defined(l)) items.Add("left indent: " + services.FormatTwips(Defined(f) && f < 0 ? l + f : l));
  // The two slots are read together: a nonzero multiple makes 240 one line, so 300 reads as a
  // multiple of 1.25. With multiple 0, a value of -240 reads "exactly: 12 pt" and 240 reads "at
  // least: 12 pt".
  const int32_t v = pf[psLineSpacing], multiple = pf[psLineMultiple];
  if (Defined(v) && Defined(multiple)) {
    if (multiple != 0) {
      if (v == 240)
        items.Add("single line spacing");
      else if (v == 360)
        items.Add("1.5 lines spacing");
      else if (v == 480)
        items.Add("double line spacing");
      else
        items.Add("single line spacing multiple: " + FormatGeneralNumber(v / 240.0));
    } else if (v < 1) {
      items.Add("line spacing exactly: " + Points(-v) + " pt");
    } else {
      items.Add("line spacing at least: " + Points(v) + " pt");
    }
  }
  if (Defined(pf[psRightIndent])) items.Add("right indent: " + services.FormatTwips(pf[psRightIndent]));
  if (Defined(pf[psAlignment])) {
    static const char* const kAlignments[] = {"left alignment", "centered alignment", "right alignment",
                                              "justified alignment"};
    if (pf[psAlignment] >= 0 && pf[psAlignment] <= 3) items.Add(kAlignments[pf[psAlignment]]);
  }
  items.OnOff(pf[psKeepNext], "keep with next paragraph", "do not keep with next paragraph");
  items.OnOff(pf[psKeepTogether], "keep intact", "do not keep intact");
  items.OnOff(pf[psPageBreakBefore], "page break before", "no page break before");
  items.OnOff(pf[psWidowControl], "widow/orphan control", "no widow/orphan control");
  if (pf[psNoHyphenation] == 1) items.Add("do not hyphenate");
  if (Defined(pf[psSpaceBefore])) items.Add("spacing before: " + Points(pf[psSpaceBefore]) + " pt");
  if (Defined(pf[psSpaceAfter])) items.Add("spacing after: " + Points(pf[psSpaceAfter]) + " pt");
  // The tab index has meaning just within the tab manager of the owning list. A style with no
  // owner, no manager or an index the manager rejects gets no tab phrase.
  const int32_t tab = pf[psTabTable];
  const TTabManager* tabs = style.Owner ? style.Owner->TabManager : nullptr;
  if (Defined(tab) && tab != -1 && tabs && tabs->IsValidIndex(tab)) {
    std::string text = "tabs: ";
    const TTabTable& table = tabs->Table(tab);
    for (int i = 0; i < table.Count(); ++i) {
      if (i > 0) text += ", ";
      uint8_t kind = TabStopKind(table.Stops[static_cast<size_t>(i)]);
      // A kind beyond the known formats falls back to the bare position.
      std::string format = kind < TabKindFormats.size() ? TabKindFormats[kind] : "%s";
      std::string position = services.FormatTwips(TabStopPosition(table.Stops[static_cast<size_t>(i)]));
      size_t at = format.find("%s");
      text += at == std::string::npos ? format : format.replace(at, 2, position);
    }
    items.Add(text);
  }
}

}  // namespace

std::string FormatGeneralNumber(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  std::string text = buffer;
  // snprintf takes its decimal sign from the C locale; a comma is turned into a point so the text
  // reads the same under such locales.
  std::replace(text.begin(), text.end(), ',', '.');
  return text;
}

std::string TPlainStyleDescriptionServices::FaceName(int32_t fontIndex) const {
  // The shared font manager is asked just when the shared managers exist. Without them, or with an
  // empty face name, font 3 is called "font 3".
  std::string face = SharedManagersCreated() ? FontManager().GetFaceName(fontIndex) : std::string();
  return face.empty() ? "font " + std::to_string(fontIndex) : face;
}

std::string TPlainStyleDescriptionServices::FormatTwips(int32_t twips) const {
  return FormatGeneralNumber(TwipsInPoints(twips)) + " pt";
}

std::string DescribeFormatting(const TStyle& style, bool withBaseAndHotKey,
                               const IStyleDescriptionServices& services) {
  const TStyleList* list = style.Owner;
  // A base index the list does not hold counts as no base. The style is then described with
  // default font and size instead of a base name.
  const bool hasBase = style.BasedOn != -1 && list && list->IsValidIndex(style.BasedOn);
  TItems items;
  // With a base, the base's name already stands for the inherited font and size, so no defaults
  // are spelled out.
  DescribeChar(style, withBaseAndHotKey && !hasBase, services, items);
  DescribePar(style, services, items);
  std::string text = items.Join();
  if (!withBaseAndHotKey) return text;
  // Gives for example "Normal + bold; italic", or just the base name when the style sets nothing
  // of its own.
  if (hasBase) text = list->Item(style.BasedOn).DisplayName + (text.empty() ? "" : " + " + text);
  std::string key = style.HotKey != 0 ? services.HotKeyText(style.HotKey) : std::string();
  // The carriage return separates the key from earlier text and is left out when the key is the
  // whole description.
  if (!key.empty()) text += (text.empty() ? "" : "\r") + ("Hot key: " + key);
  return text;
}

}  // namespace tavelmir
