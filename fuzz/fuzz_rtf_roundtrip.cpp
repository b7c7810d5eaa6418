// The writers fed by the RTF reader: what the reader makes of any bytes is
// written as RTF and read again, and its text must not change; the plain
// text writers write it too.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "document/model/Document.h"
#include "document/model/ParagraphText.h"
#include "formats/files/LoadContext.h"
#include "formats/rtf/RtfReader.h"
#include "formats/files/SaveDocument.h"
#include "foundation/Errors.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/Memory.h"
#include "foundation/services/SharedManagers.h"
#include "shell/core/startup/ProgramServices.h"

using namespace tavelmir;

namespace {

// The main text, each paragraph in its fonts' code pages.
std::vector<std::string> MainText(const TDocument& document) {
  std::vector<std::string> text;
  for (int32_t p = 0; p <= document.GetPartEnd(tpMain); ++p)
    text.push_back(ParagraphTextUtf8(document.Paragraph(p), FontManager()));
  return text;
}

bool Read(TDocument& document, std::string_view rtf) {
  TRtfReadServices services;
  services.Fonts = &FontManager();
  TRtfReadResult result;
  try {
    ReadRtfText(document, rtf, services, result);
    return true;
  } catch (const EError&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InstallHarnessServices();
  const std::string input(reinterpret_cast<const char*>(data), size);
  TDocument document;
  if (!Read(document, input)) return 0;
  const std::vector<std::string> before = MainText(document);
  for (const int32_t format : {dfAnsiText, dfDosText}) {
    TMemory text;
    (void)SaveRangeToMemory(document, WholeDocumentRange(document), format, text);
  }
  TMemory rtf;
  if (!SaveRangeToMemory(document, WholeDocumentRange(document), dfRtf, rtf)) return 0;
  TDocument again;
  if (!Read(again, std::string_view(reinterpret_cast<const char*>(rtf.Data), static_cast<size_t>(rtf.Size))))
    std::abort();
  if (MainText(again) != before) std::abort();
  return 0;
}
