#pragma once

#include <string>

#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "formats/files/FormatTable.h"
#include "formats/files/LoadDocument.h"

namespace tavelmir::test {

// Loads RTF from memory into a document; false when it cannot be read.
inline bool LoadRtfText(TDocument& document, const std::string& rtf) {
  TDocOpeningOptions options;
  options.Source = TDocOpeningOptions::FromMemory;
  options.Data = reinterpret_cast<const uint8_t*>(rtf.data());
  options.DataSize = static_cast<int32_t>(rtf.size());
  options.Format = dfRtf;
  return LoadFrom(document, options);
}

// The character format at an offset of a paragraph.
inline TCharFormat CharFormatAt(const TDocument& document, int32_t paragraph, int32_t offset) {
  TCharFormat format;
  document.Paragraph(paragraph).GetCharFormatAt(offset, format);
  return format;
}

}  // namespace tavelmir::test
