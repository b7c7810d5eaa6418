#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/fonts-styles/FormatRecords.h"

// The HTML writer: a document, or a range of it, as one web page with inline
// CSS, links, bookmarks, notes with links both ways, pictures as files beside
// the page (or in "<page>_files") and the page background. Every attribute
// value is quoted and escaped, so document text cannot make markup; anchors
// never nest (a bookmark inside a link splits the link), so pages parse
// cleanly (tools/check-html-page.py checks one).

namespace tavelmir {

class TDocObject;
class TDocument;
class TFontManager;
class TImageInfo;
class TSaveContext;

// The silent AutoCorrect pass before the export and the undo of what it
// changed afterwards. The language tools and the undo list provide the real
// one; until then the null pass changes nothing.
class TExportAutocorrection {
 public:
  virtual ~TExportAutocorrection() = default;
  // Corrects the whole document silently; true when it changed something.
  virtual bool Apply(TDocument& document) = 0;
  // Undoes the change Apply made and drops it from the redo list.
  virtual void Undo(TDocument& document) = 0;
};

class TNullExportAutocorrection : public TExportAutocorrection {
 public:
  bool Apply(TDocument&) override { return false; }
  void Undo(TDocument&) override {}
};

// Options of the SaveAsWeb section and what the dialog stored for the page.
struct TWebPageOptions {
  bool SepFldr = false;
  int32_t BkClr = kMixed;  // 0x00BBGGRR; kMixed none
  std::string BkImg;
  uint8_t DefImgFmt = 0;  // TWebImageFormat
  bool SmrtClrs = false;
  std::string Title, Keywords, Author;
  // Links inside a table of contents: text colour index and underline kind.
  int32_t TocLinkColor = 2;
  int32_t TocLinkUnderline = 1;
};

struct THtmlWriteServices {
  // The registered fonts of the document's font slots; required.
  const TFontManager* Fonts = nullptr;
  TWebPageOptions Web;
  // The Generator line: "Tavelmir Marivane <version>[, <web address>]".
  std::string Version;
  std::string WebAddress;
  // Null: nothing is corrected.
  TExportAutocorrection* Autocorrect = nullptr;
  // The dialog's picture of an object; null (or a null answer): the writer
  // makes its own in the default format, named Img00001... beside the page.
  std::function<TImageInfo*(const TDocObject& object)> ImageOf;
};

// Writes the page through the context's write routines. 0 written, 2 failed;
// whatever happens, the autocorrection is undone and the document, caret and
// selection are as they were.
int32_t WriteHtml(TSaveContext& context, const THtmlWriteServices& services);
int32_t WriteHtml(TSaveContext& context);
void InstallHtmlWriter(const THtmlWriteServices& services);
THtmlWriteServices& InstalledHtmlWriteServices();

// ---- Pieces of the page, for tests.
// Escapes & < > " and, outside a Symbol font, the curly quotes of 0x84, 0x91-0x94.
std::string HtmlEscape(const std::string& text, bool curlyQuotes = true);
// A name of the colour table, else "#rrggbb"; the colour is 0x00BBGGRR.
std::string HtmlColour(uint32_t colour);
// Blanks and the characters that would end a path in a URL, percent-encoded.
std::string UrlPath(const std::string& path);
// The CSS of a paragraph format: as an attribute ("style=\"...\"") or bare
// (without the final ";"). Empty when no slot is set.
std::string ParFormatToCss(const TParFormat& format, bool asAttribute);
// Twips as inches to hundredths / points to tenths, halves away from zero,
// in the shortest decimal form ("1.5", "-0.25", "12").
std::string TwipsToInches(int32_t twips);
std::string TwipsToPoints(int32_t twips);
// Text of one code page as the page holds it in `pageCodePage`.
std::string HtmlText(const std::string& bytes, int32_t codePage, int32_t pageCodePage);

}  // namespace tavelmir
