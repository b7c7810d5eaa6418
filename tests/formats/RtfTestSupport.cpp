/*
 * Flattens the main text of the document last read into one UTF-8 string, so tests can compare
 * text whatever code page its runs use.
 */
#include "RtfTestSupport.h"

#include "foundation/text/TextRoutinesLocale.h"
#include "platform/CodePages.h"

namespace tavelmir::test {

std::string RtfReadFixture::MainTextUtf8() const {
  std::string out;
  for (int32_t i = 0; i < doc->PartSize(tpMain); ++i) {
    const TParagraph& p = doc->Paragraph(i);
    TCharFormat format = FormatDefaults().Char;
    TRunWalker walker(p.Runs);
    TRunItem item;
    while (walker.Next(item)) {
      if (item.IsRecord) {
        // Slot records change the format for the characters that follow, so the walk must apply
        // each one before it reads on; the font slot decides how later bytes are decoded.
        if (IsSlotKind(item.Kind)) format[item.Kind] = item.Value;
        if (item.Kind != rkSpecial) continue;
        switch (item.Value) {
          case tcEmDash: out += "\xE2\x80\x94"; break;
          case tcEnDash: out += "\xE2\x80\x93"; break;
          case tcNonBreakingHyphen: out += "\xE2\x80\x91"; break;
          case tcOptionalHyphen: out += "\xC2\xAD"; break;
          case tcNonBreakingSpace: out += "\xC2\xA0"; break;
          case tcNoteNumber: break;
          default: out += ' ';
        }
        continue;
      }
      int32_t codePage = 1252;
      const int32_t font = format[csFont];
      // A font index outside the registered list keeps 1252, and so does a charset whose code page
      // has no table.
      if (font >= 0 && font < static_cast<int32_t>(fonts.RegisteredFonts.size()))
        codePage = CharsetToCodePage(static_cast<uint8_t>(fonts.RegisteredFonts[static_cast<size_t>(font)].Charset));
      if (!CodePageService().FindTable(codePage)) codePage = 1252;
      out += CodePageToUtf8(std::string(1, static_cast<char>(item.Char)), codePage);
    }
    out += '\n';
  }
  return out;
}

}  // namespace tavelmir::test
