// The Open dialog's previewer over any file: loaded quietly (nothing asked)
// and its first page painted as a thumbnail, or nothing shown.
#include <cstdint>

#include "FuzzFiles.h"
#include "formats/files/DocPreviewer.h"
#include "formats/files/LoadContext.h"
#include "shell/core/startup/ProgramServices.h"

using namespace tavelmir;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InstallHarnessServices();
  const fuzz::TInputFile input(data, size, ".rtf");
  TDocPreviewer previewer;
  if (previewer.LoadDocument(input.Path(), kDetectFormat)) previewer.PaintPreview(TSize{120, 160}, TSize{800, 600});
  return 0;
}
