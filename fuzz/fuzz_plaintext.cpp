// Plain-text reading and writing over hostile bytes, through the loader's
// memory source (no slack past the block), and the format probes over the
// same bytes. Reading must stay inside the block; writing what was read and
// reading it again must give the same paragraphs.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "formats/files/DocumentFormats.h"
#include "formats/files/LoadDocument.h"
#include "formats/files/LoadSaveUi.h"
#include "formats/files/SaveDocument.h"
#include "foundation/Memory.h"
#include "shell/core/startup/ProgramServices.h"

using namespace tavelmir;

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

std::vector<std::string> Texts(const TDocument& document) {
  std::vector<std::string> texts;
  for (int32_t p = 0; p <= document.GetPartEnd(tpMain); ++p) {
    const TParagraph& paragraph = document.Paragraph(p);
    texts.emplace_back(reinterpret_cast<const char*>(paragraph.Text.Data), static_cast<size_t>(paragraph.TextLength()));
  }
  return texts;
}

bool Read(const uint8_t* data, int32_t size, TDocument& document) {
  TDocOpeningOptions options;
  options.Source = TDocOpeningOptions::FromMemory;
  options.Format = dfAnsiText;
  options.Data = data;
  options.DataSize = size;
  return LoadFrom(document, options);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InstallHarnessServices();
  if (size > (1 << 20)) return 0;
  std::vector<uint8_t> bytes(data, data + size);
  const auto count = static_cast<int32_t>(size);
  (void)DetectProbeFormat(bytes.data(), count, count);
  (void)RtfLeadLength(bytes.data(), count);

  TDocument document;
  Check(Read(bytes.data(), count, document));
  TMemory out;
  TDocSavingOptions save;
  save.Destination = TDocSavingOptions::ToMemory;
  save.Memory = &out;
  save.Format = dfAnsiText;
  save.Range = WholeDocumentRange(document);
  Check(SaveTo(document, save) == kSaveDone);

  // Codes the writer turns into other bytes (line and column breaks, the
  // special hyphens and spaces) do not come back as themselves.
  for (uint8_t b : bytes)
    if (b == 11 || b == 15 || b == 16 || b == 31 || b == 160) return 0;
  TDocument again;
  Check(Read(out.Data, out.Size, again));
  // Memory copies end with the last mark as a line end: one more empty paragraph.
  std::vector<std::string> first = Texts(document), second = Texts(again);
  Check(second.size() == first.size() + 1);
  second.pop_back();
  Check(first == second);
  return 0;
}
