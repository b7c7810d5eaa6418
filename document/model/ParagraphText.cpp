#include "document/model/ParagraphText.h"

#include <optional>

#include "document/model/Paragraph.h"
#include "document/model/RunRecords.h"
#include "foundation/FontManager.h"
#include "foundation/FormatRecords.h"
#include "platform/CodePages.h"

namespace tavelmir {

namespace {
constexpr int32_t kAnsiCodePage = 1252;
}

int32_t CodePageOfFont(const TFontManager& fonts, int32_t font, TSymbolText symbols) {
  if (font < 0 || font >= static_cast<int32_t>(fonts.RegisteredFonts.size())) return kAnsiCodePage;
  const int32_t charset = fonts.RegisteredFonts[static_cast<size_t>(font)].Charset;
  if (charset < 0 || charset > 255) return kAnsiCodePage;
  if (charset == kSymbolCharset && symbols == TSymbolText::AsAnsi) return kAnsiCodePage;
  const std::optional<int32_t> codePage = CodePageOfCharset(static_cast<uint8_t>(charset));
  return codePage ? *codePage : kAnsiCodePage;
}

std::string ParagraphTextUtf8(const TParagraph& paragraph, const TFontManager& fonts, TSymbolText symbols) {
  std::string bytes;
  std::string out;
  int32_t codePage = CodePageOfFont(fonts, FormatDefaults().Char[csFont], symbols);
  auto flush = [&] {
    out += CodePageToUtf8(bytes, codePage);
    bytes.clear();
  };
  auto put = [&](uint8_t b) {
    if (b >= 32) {
      bytes.push_back(static_cast<char>(b));
      return;
    }
    flush();
    switch (b) {
      case tcTab: out += '\t'; break;
      case tcColumnBreak:
      case tcLineBreak:
      case tcPageBreak: out += ' '; break;
      case tcNonBreakingSpace: out += "\u00A0"; break;
      case tcNonBreakingHyphen: out += "\u2011"; break;
      case tcEmDash: out += "\u2014"; break;
      case tcEnDash: out += "\u2013"; break;
      default: break;
    }
  };
  // The run stream says where the font changes; the text gives the characters.
  int32_t offset = 0;
  TRunWalker walker(paragraph.Runs);
  TRunItem item;
  while (offset < paragraph.TextLength() && walker.Next(item)) {
    if (item.IsRecord && item.Kind == csFont) {
      const int32_t next = CodePageOfFont(fonts, item.Value, symbols);
      if (next != codePage) {
        flush();
        codePage = next;
      }
      continue;
    }
    if (item.OccupiesCharacter()) put(paragraph.TextAt(offset++));
  }
  // Text the run stream does not cover (a stream out of step) comes out as well.
  while (offset < paragraph.TextLength()) put(paragraph.TextAt(offset++));
  flush();
  return out;
}

}  // namespace tavelmir
