#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/fonts-styles/FormatRecords.h"

namespace tavelmir {

class TDocument;
class TField;
class TFontManager;
class TLoadContext;
class TParagraph;
class TStyleList;

// The bytes the RTF reader reads: a window of unread bytes that Refill
// extends. The reader never looks past Unread().
class TRtfByteSource {
 public:
  // Refill leaves at least this many bytes unread unless the source ends.
  static constexpr int32_t kLookahead = 32;

  virtual ~TRtfByteSource() = default;
  virtual const uint8_t* Current() const = 0;
  virtual int32_t Unread() const = 0;
  virtual void Advance(int32_t count) = 0;
  virtual void Refill() = 0;
  // Called now and then while the reader moves on (the loader's progress bar).
  virtual void ReportProgress() {}
};

// A block in memory, read as it is: no slack bytes are assumed after it.
class TRtfMemorySource final : public TRtfByteSource {
 public:
  TRtfMemorySource(const void* data, size_t size)
      : p_(static_cast<const uint8_t*>(data)), end_(p_ + size) {}
  explicit TRtfMemorySource(std::string_view text) : TRtfMemorySource(text.data(), text.size()) {}
  const uint8_t* Current() const override { return p_; }
  int32_t Unread() const override {
    const std::ptrdiff_t n = end_ - p_;
    return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
  }
  void Advance(int32_t count) override { p_ += count < Unread() ? (count > 0 ? count : 0) : Unread(); }
  void Refill() override {}

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

// What the reader uses of the program beyond the document.
struct TRtfReadServices {
  // Registers the font table; required.
  TFontManager* Fonts = nullptr;
  // The style sheet new documents start from; its first style becomes the
  // read style sheet's first. Null: a plain "Normal".
  const TStyleList* DefaultStyles = nullptr;
  // Character set of the program's default language.
  int32_t DefaultCharset = 0;
};

// What reading hands back to loading besides the document's content.
struct TRtfReadResult {
  // Paragraphs of the footnote, endnote and header/footer parts, in order;
  // they already stand in the document's parts.
  std::vector<TParagraph*> PartLists[3];
  // The paragraph being filled when the stream ended.
  TParagraph* CurrentParagraph = nullptr;
  // The caret position the file stored (\dskparnr, \dskcharnr); kMixed when none.
  TDocPos SavedCaret{kMixed, kMixed};
  // False once a style sheet with whole formats was read (\stloverrides
  // marks one that holds differences only).
  bool StylesReduced = true;
  int32_t CharCount = 0;
  // Sections written whole (\sectfullsaved), by section index.
  std::vector<uint8_t> SectionsSavedWhole;
  // The stream ended inside open groups (a file cut short); what it held was read.
  bool EndedEarly = false;
};

// Reads an RTF stream into a document that has been prepared for filling
// (TDocument::PrepareForFilling): the stream begins at its first "{". Fields
// left open at the end are closed. Raises EError (or EAbort from the source)
// when reading cannot go on; malformed input otherwise ends quietly.
void ReadRtfStream(TDocument& document, TRtfByteSource& source, const TRtfReadServices& services,
                   TRtfReadResult& result);

// Reads a whole RTF text into a new document the way the loader finishes a
// load: the empty paragraph that the last \par opened is removed and every
// paragraph gets its mark. For the clipboard, clips and tests.
void ReadRtfText(TDocument& document, std::string_view text, const TRtfReadServices& services,
                 TRtfReadResult& result);

// The loader's entry for formats 0 and 4: reads from the context's position
// (past the header of an encrypted document) with the program's shared
// managers. False after an error, which a file source reports to the user.
bool ReadRtf(TLoadContext& context);

// The font manager ReadRtf registers the font table in: the shared one, or,
// in a tool that creates no shared managers (tvdump), one of the reader's own
// over the platform's fonts. A run's font slot indexes its RegisteredFonts.
TFontManager& RtfReaderFontManager();

// Runs a writer with its installed services; services that name no font
// manager write with RtfReaderFontManager as it is at that moment, so that a
// manager freed and created again is never written from after its end.
template <class TContext, class TServices, class TWrite>
int32_t WriteWithReaderFonts(TContext& context, const TServices& installed, TWrite write) {
  if (installed.Fonts) return write(context, installed);
  TServices services = installed;
  services.Fonts = &RtfReaderFontManager();
  return write(context, services);
}

}  // namespace tavelmir
