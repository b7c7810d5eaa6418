// The MS Word reader over hostile input. A compound file is read as it is;
// any other input is split into a WordDocument and a table stream (the first
// two bytes give the split), so that the fuzzer reaches the FIB, tables and
// FKP pages without having to build a compound file. What is read is then
// filled into a document, as loading does. Failures must be EError with a
// message; nothing may crash, hang or read past a buffer. The document is
// then saved in both Word formats and what was saved is read back.
#include <cstdint>
#include <vector>

#include "document/model/Document.h"
#include "formats/files/LoadContext.h"
#include "formats/files/LoadSaveUi.h"
#include "formats/word/WordDocumentFill.h"
#include "formats/files/SaveContext.h"
#include "formats/files/SaveDocument.h"
#include "formats/word/WordReader.h"
#include "formats/word/WordWriter.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/Memory.h"
#include "foundation/services/SharedManagers.h"
#include "platform/StructuredStorage.h"
#include "shell/core/startup/ProgramServices.h"

using namespace tavelmir;

namespace {

class TNoBytes : public TLoadSource {
 public:
  int64_t Size() const override { return 0; }
  int32_t ReadAt(int64_t, void*, int32_t) override { return 0; }
  bool IsFile() const override { return true; }
};

void Fill(TWordContent& content) {
  InstallHarnessServices();
  TDocument document;
  TDocOpeningOptions options;
  TNoBytes source;
  TScriptedLoadSaveUi ui;
  TLoadContext context(options, document, source, ui);
  document.PrepareForFilling();
  context.CurrentParagraph = &document.Paragraph(document.GetPartEnd(tpMain));
  FillDocumentFromWordContent(content, context);
  document.FinishFilling();
  TWordWriteServices services;
  services.Fonts = &FontManager();
  services.UserLanguage = 1033;
  for (int32_t format : {dfWord97, dfWord6}) {
    TDocSavingOptions saving;
    saving.Format = format;
    saving.Range = WholeDocumentRange(document);
    saving.Destination = TDocSavingOptions::ToMemory;
    TMemory memory;
    saving.Memory = &memory;
    TSaveContext save(saving, document, nullptr, ui);
    if (WriteMSWordDocument(save, services) != kSaveDone) continue;
    std::unique_ptr<TStructuredStorage> storage =
        OpenStructuredStorageFromMemory(memory.Data, static_cast<size_t>(memory.Size));
    TWordContent back;
    ReadMSWordDocument(*storage, "saved", back);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TWordContent content;
  try {
    if (HasCompoundFileSignature(data, size)) {
      std::unique_ptr<TStructuredStorage> storage = OpenStructuredStorageFromMemory(data, size);
      ReadMSWordDocument(*storage, "fuzz", content);
    } else if (size >= 2) {
      const size_t split = std::min<size_t>(size - 2, static_cast<size_t>(data[0] | (data[1] << 8)) * 64);
      TMemoryStorage storage;
      storage.AddStream("WordDocument", std::vector<uint8_t>(data + 2, data + 2 + split));
      storage.AddStream("1Table", std::vector<uint8_t>(data + 2 + split, data + size));
      storage.AddStream("0Table", std::vector<uint8_t>(data + 2 + split, data + size));
      storage.AddStream("Data", std::vector<uint8_t>(data + 2, data + size));
      ReadMSWordDocument(storage, "fuzz", content);
    }
    Fill(content);
  } catch (const EError&) {
  }
  return 0;
}
