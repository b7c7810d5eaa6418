/*
 * Moves document content through memory and into insertion streams. A range can be saved to bytes
 * and loaded again as a scratch document; InsertDocumentContent then hands a source document to
 * the installed inserter, or to the plain fallback here. The fallback walks the source's run
 * bytes, where single text bytes and fixed-size records are mixed, and writes text, character
 * formats and paragraph formats without anything that refers to the source.
 */
#include "editing/ScratchDocuments.h"

#include <algorithm>

#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "document/model/RunRecords.h"
#include "editing/TextRecords.h"
#include "formats/files/FormatTable.h"
#include "formats/files/LoadDocument.h"
#include "formats/files/SaveDocument.h"
#include "foundation/Errors.h"
#include "foundation/Memory.h"
#include "foundation/services/ServiceRegistry.h"

namespace tavelmir {

namespace {

// Empty: the text and its formats go in, without styles, pictures or fields.
TServiceValue<TDocumentInserter>& InserterSlot() {
  static TServiceValue<TDocumentInserter> slot("document-inserter");
  return slot;
}
// Touches the slot during static initialization, so it exists before the first install or lookup.
[[maybe_unused]] const bool registered = (InserterSlot(), true);

void TextAndFormatsInserter(TDocument& /*target*/, TDocument& source, TEncodedText& out, TOperation& /*operation*/,
                            TEditChangeInfo& change) {
  change = TEditChangeInfo{};
  EncodeTextAndFormats(source, out);
}

// Copies a paragraph's run bytes up to `end`, leaving out the items that
// name objects of the source document; a section break becomes a mark.
void AppendOwnRuns(const TParagraph& paragraph, int32_t end, TMemory& out) {
  const TMemory& runs = paragraph.Runs;
  int32_t i = 0;
  while (i < end) {
    // A zero byte opens a record only when a full record still fits; any other byte, or a zero too
    // close to the end, is copied singly.
    if (runs.Data[i] != 0 || i + kRunRecordSize > runs.Size) {
      out.AppendByte(runs.Data[i]);
      ++i;
      continue;
    }
    const uint8_t kind = runs.Data[i + 1];
    // Tested before the range check, which would otherwise decide by the kind's number; kinds
    // above rkSpecial are dropped.
    if (kind == rkSectionBreak) {
      out.AppendItem(rkSpecial, tcParagraphEnd);
    } else if (kind <= rkSpecial) {
      out.AppendBytes(runs.Data + i, kRunRecordSize);
    }
    i += kRunRecordSize;
  }
}

// The run index of a paragraph's closing mark (its last character).
int32_t IndexOfMark(const TParagraph& paragraph) {
  // Walks forward from the start, because bytes inside a record can look like text and only whole
  // steps stay aligned. Empty runs give 0.
  const TMemory& runs = paragraph.Runs;
  int32_t i = 0, mark = runs.Size;
  while (i < runs.Size) {
    if (runs.Data[i] == 0 && i + kRunRecordSize <= runs.Size) {
      if (IsCharacterKind(runs.Data[i + 1])) mark = i;
      i += kRunRecordSize;
    } else {
      mark = i;
      ++i;
    }
  }
  return mark;
}

}  // namespace

std::string SaveRangeToMemory(TDocument& document, const TDocRange& range, int32_t format) {
  TMemory memory;
  if (!SaveRangeToMemory(document, range, format, memory)) throw EAbort();
  return std::string(reinterpret_cast<const char*>(memory.Data), static_cast<size_t>(memory.Size));
}

std::unique_ptr<TDocument> LoadClipDocument(const std::string& bytes, int32_t format, int32_t* paragraphCount) {
  auto scratch = std::make_unique<TDocument>();
  TDocOpeningOptions options;
  options.Source = TDocOpeningOptions::FromMemory;
  options.Data = reinterpret_cast<const uint8_t*>(bytes.data());
  // The size field is 32 bits wide, so a longer buffer is cut at its largest value instead of
  // wrapping to a negative size.
  options.DataSize = static_cast<int32_t>(std::min<size_t>(bytes.size(), 0x7FFFFFFF));
  options.Format = format;
  TLoadSettings settings;
  settings.InsertingClip = true;
  if (!LoadFrom(*scratch, options, settings)) return nullptr;
  if (paragraphCount) *paragraphCount = options.ParagraphCount;
  return scratch;
}

void InstallDocumentInserter(TDocumentInserter inserter) { InserterSlot().Install(inserter); }

void InsertDocumentContent(TDocument& target, TDocument& source, TEncodedText& out, TOperation& operation,
                           TEditChangeInfo& change) {
  const TDocumentInserter inserter = InserterSlot().Get() ? InserterSlot().Get() : TextAndFormatsInserter;
  inserter(target, source, out, operation, change);
}

void EncodeTextAndFormats(const TDocument& source, TEncodedText& out) {
  out.Stream.Clear();
  out.Breaks = 0;
  out.Sections.clear();
  const TCharFormat& base = FormatDefaults().Char;
  // The stream opens with a value for every character slot, so the formats that follow build on a
  // known base and not on the look at the target.
  for (int slot = 0; slot < kCharSlotCount; ++slot) out.Stream.AppendItem(static_cast<uint16_t>(slot), base[slot]);
  const int32_t last = source.GetPartEnd(tpMain);
  for (int32_t p = 0; p <= last; ++p) {
    const TParagraph& paragraph = source.Paragraph(p);
    if (p == last) {
      // The last paragraph goes in without its mark, so the text after the insertion point joins
      // it. Three source paragraphs thus give two breaks.
      AppendOwnRuns(paragraph, IndexOfMark(paragraph), out.Stream);
      break;
    }
    const int32_t mark = IndexOfMark(paragraph);
    AppendOwnRuns(paragraph, std::min(paragraph.Runs.Size, mark + kRunRecordSize), out.Stream);
    out.Stream.AppendByte(kStreamParagraphEnd);
    ++out.Breaks;
    // The style sheet and tab tables are the source's own.
    TParFormat format = paragraph.Format;
    // Indexes into the source's tables would name unrelated entries in the target, so both slots
    // are neutralized in a copy and the source stays unchanged.
    format[psStyle] = 0;
    format[psTabTable] = -1;
    out.Stream.AppendByte(kStreamParFormat);
    out.Stream.AppendBytes(format.Slots.data(), kStreamParFormatBytes);
  }
}

}  // namespace tavelmir
