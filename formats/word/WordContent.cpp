// Fonts, tab tables and text of the readers' output.

#include "formats/word/WordContent.h"

#include "platform/CodePages.h"

namespace tavelmir {

namespace {

// Folds only the ASCII letters A to Z. Bytes above 127 must match exactly, so two names that
// differ in the case of an accented letter count as different.
bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

// Pitch and family take no part in the match: a font found again keeps those of its first
// registration. New fonts go to the end, so indices given out earlier stay valid.
int32_t TWordContent::RegisterFont(const std::string& name, uint8_t charset, uint8_t pitchFamily) {
  for (size_t i = 0; i < Fonts.size(); ++i)
    if (Fonts[i].Charset == charset && SameTextIgnoringCase(Fonts[i].Name, name)) return static_cast<int32_t>(i);
  Fonts.push_back({name, charset, pitchFamily});
  return static_cast<int32_t>(Fonts.size() - 1);
}

int32_t TWordContent::IndexOfFontName(const std::string& name) const {
  for (size_t i = 0; i < Fonts.size(); ++i)
    if (SameTextIgnoringCase(Fonts[i].Name, name)) return static_cast<int32_t>(i);
  return -1;
}

// An index outside Fonts comes back unchanged, so callers may pass a negative one through.
int32_t TWordContent::CharsetVariant(int32_t font, uint8_t charset) {
  if (font < 0 || font >= static_cast<int32_t>(Fonts.size())) return font;
  if (Fonts[font].Charset == kSymbolCharset || Fonts[font].Charset == charset) return font;
  // A copy, because RegisterFont may grow Fonts and a reference into it would not outlive that.
  const TWordFont f = Fonts[font];
  return RegisterFont(f.Name, charset, f.PitchFamily);
}

// An empty list gets -1, no table. The comparison follows the order of the stops, so the same
// stops in another order make a second table.
int32_t TWordContent::RegisterTabTable(const std::vector<TWordTabStop>& stops) {
  if (stops.empty()) return -1;
  for (size_t i = 0; i < TabTables.size(); ++i)
    if (TabTables[i] == stops) return static_cast<int32_t>(i);
  TabTables.push_back(stops);
  return static_cast<int32_t>(TabTables.size() - 1);
}

std::string TWordContent::ParagraphUtf8(int32_t index) const {
  std::string out;
  if (index < 0 || index >= static_cast<int32_t>(Paragraphs.size())) return out;
  const TWordParagraph& p = Paragraphs[index];
  // Runs start in the default character format's font.
  auto pageOfFont = [&](int32_t font) {
    if (font < 0 || font >= static_cast<int32_t>(Fonts.size())) return 1252;
    const uint8_t cs = Fonts[font].Charset;
    return cs == kSymbolCharset ? 1252 : CodePageOfCharset(cs).value_or(1252);
  };
  int32_t codePage = pageOfFont(FormatDefaults().Char[csFont]);
  size_t item = 0;
  size_t i = 0;
  while (i < p.Text.size()) {
    // Every item at or before this byte takes effect first, and of several font changes the last
    // one counts. The list is taken as it stands, so it has to be in offset order.
    while (item < p.Items.size() && p.Items[item].Offset <= static_cast<int32_t>(i)) {
      const TWordItem& it = p.Items[item++];
      if (it.Kind == csFont) codePage = pageOfFont(it.Value);
    }
    // Up to the next item, as one run of one code page.
    size_t end = p.Text.size();
    // With 10 bytes of text and font items at 0 and 4, bytes 0 to 3 are converted in the first
    // font's code page and 4 to 9 in the second's.
    if (item < p.Items.size()) end = std::min(end, static_cast<size_t>(std::max(p.Items[item].Offset, 0)));
    if (end <= i) end = i + 1;
    std::string run;
    for (size_t k = i; k < end; ++k) {
      const uint8_t c = static_cast<uint8_t>(p.Text[k]);
      if (c >= 32) {
        run += static_cast<char>(c);
        continue;
      }
      // The characters gathered so far must go out before the code's replacement, or the two would
      // change places.
      out += CodePageToUtf8(run, codePage);
      run.clear();
      if (c == tcTab) out += '\t';
      else if (c == tcNonBreakingHyphen) out += '-';
      else if (c == tcEmDash) out += "\xE2\x80\x94";
      else if (c == tcEnDash) out += "\xE2\x80\x93";
      else if (c != tcParagraphEnd && c != tcOptionalHyphen) out += ' ';
    }
    out += CodePageToUtf8(run, codePage);
    i = end;
  }
  return out;
}

std::string TWordContent::TextUtf8(int parts) const {
  int32_t count = 0;
  for (int i = 0; i < parts && i < 4; ++i) count += PartSizes[i];
  // Part sizes of 10, 3, 0 and 2 give 13 paragraphs for two parts. Four parts take every
  // paragraph, also those the sizes do not cover.
  if (parts >= 4 || count > static_cast<int32_t>(Paragraphs.size())) count = static_cast<int32_t>(Paragraphs.size());
  std::string out;
  for (int32_t i = 0; i < count; ++i) {
    out += ParagraphUtf8(i);
    out += '\n';
  }
  return out;
}

}  // namespace tavelmir
