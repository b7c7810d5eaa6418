/*
 * Turns a paragraph's single-byte text into UTF-8, changing code page where the run stream changes
 * font. ParagraphTextUtf8 walks runs and text side by side and feeds a TCodePageText, which
 * gathers bytes and converts them in batches. A batch holds bytes of one code page, so it is
 * flushed before the page changes or finished UTF-8 is added.
 */
#include "document/model/ParagraphText.h"

#include <optional>

#include "document/model/Paragraph.h"
#include "document/model/RunRecords.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "platform/CodePages.h"

namespace tavelmir {

namespace {
constexpr int32_t kAnsiCodePage = 1252;
}

int32_t CodePageOfFont(const TFontManager& fonts, int32_t font, TSymbolText symbols) {
  if (font < 0 || font >= static_cast<int32_t>(fonts.RegisteredFonts.size())) return kAnsiCodePage;
  const int32_t charset = fonts.RegisteredFonts[static_cast<size_t>(font)].Charset;
  // Tested before the cast to a byte below, which would turn 257 into 1 and pick another character
  // set.
  if (charset < 0 || charset > 255) return kAnsiCodePage;
  if (charset == kSymbolCharset && symbols == TSymbolText::AsAnsi) return kAnsiCodePage;
  const std::optional<int32_t> codePage = CodePageOfCharset(static_cast<uint8_t>(charset));
  return codePage ? *codePage : kAnsiCodePage;
}

TCodePageText::TCodePageText(const TFontManager& fonts, TSymbolText symbols)
    : fonts_(fonts), symbols_(symbols), codePage_(CodePageOfFont(fonts, FormatDefaults().Char[csFont], symbols)) {}

void TCodePageText::Flush() {
  if (bytes_.empty()) return;
  out_ += CodePageToUtf8(bytes_, codePage_);
  bytes_.clear();
}

void TCodePageText::SetFont(int32_t font) {
  const int32_t next = CodePageOfFont(fonts_, font, symbols_);
  // Fonts that share a code page go on in the same batch. A real change must flush before
  // codePage_ is overwritten, because Flush converts with it.
  if (next == codePage_) return;
  Flush();
  codePage_ = next;
}

void TCodePageText::AddUtf8(std::string_view text) {
  // Bytes gathered earlier come first in the text, so they go out before the addition.
  Flush();
  out_ += text;
}

std::string TCodePageText::Take() {
  Flush();
  std::string text;
  text.swap(out_);
  return text;
}

std::string ParagraphTextUtf8(const TParagraph& paragraph, const TFontManager& fonts, TSymbolText symbols) {
  TCodePageText text(fonts, symbols);
  auto put = [&](uint8_t b) {
    if (b >= 32) {
      text.AddByte(b);
      return;
    }
    switch (b) {
      case tcTab: text.AddUtf8("\t"); break;
      case tcColumnBreak:
      case tcLineBreak:
      case tcPageBreak: text.AddUtf8(" "); break;
      case tcNonBreakingSpace: text.AddUtf8("\u00A0"); break;
      case tcNonBreakingHyphen: text.AddUtf8("\u2011"); break;
      case tcEmDash: text.AddUtf8("\u2014"); break;
      case tcEnDash: text.AddUtf8("\u2013"); break;
      default: break;
    }
  };
  // The run stream says where the font changes; the text gives the characters.
  int32_t offset = 0;
  TRunWalker walker(paragraph.Runs);
  TRunItem item;
  while (offset < paragraph.TextLength() && walker.Next(item)) {
    if (item.IsRecord && item.Kind == csFont) {
      text.SetFont(item.Value);
      continue;
    }
    // Slot records take no place in the text: for a font record, an "a" and a tab record the
    // offset ends at 2.
    if (item.OccupiesCharacter()) put(paragraph.TextAt(offset++));
  }
  // Text the run stream does not cover (a stream out of step) comes out as well.
  while (offset < paragraph.TextLength()) put(paragraph.TextAt(offset++));
  return text.Take();
}

}  // namespace tavelmir
