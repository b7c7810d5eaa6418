/*
 * Runs the general document loader over a byte buffer and hands back either a loaded document or
 * null, never an exception derived from std::exception.
 */
#include "dialogs/core/MemoryDocuments.h"

#include "document/model/Document.h"
#include "formats/files/FormatTable.h"
#include "formats/files/LoadDocument.h"

namespace tavelmir {

std::unique_ptr<TDocument> LoadRtfFromMemory(const uint8_t* data, size_t size) {
  auto document = std::make_unique<TDocument>(TDocumentKind::Background);
  document->SetSwitch(TDocSwitch::QuietWorkingCopy, true);
  TDocOpeningOptions options;
  options.Source = TDocOpeningOptions::FromMemory;
  // Only the pointer is handed over here, so the bytes must stay valid until LoadFrom returns.
  options.Data = data;
  options.DataSize = static_cast<int32_t>(size);
  options.Format = dfRtf;
  TLoadSettings settings;
  settings.SaveCaretPos = false;
  try {
    if (!LoadFrom(*document, options, settings)) return nullptr;
  } catch (const std::exception&) {
    return nullptr;
  }
  return document;
}

}  // namespace tavelmir
