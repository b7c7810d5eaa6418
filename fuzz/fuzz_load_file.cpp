// Loading a file by path as the Open command does: format detection over
// whatever the file holds, then its reader; once straight and once through a
// working copy (as for a file another program holds). A document or a
// refusal with a message, never a crash; the file itself is left unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzFiles.h"
#include "document/model/Document.h"
#include "formats/files/LoadContext.h"
#include "formats/files/LoadDocument.h"
#include "formats/files/LoadSaveUi.h"
#include "shell/core/startup/ProgramServices.h"

using namespace tavelmir;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InstallHarnessServices();
  const fuzz::TInputFile input(data, size, ".doc");
  for (const bool workingCopy : {false, true}) {
    TScriptedLoadSaveUi ui;  // answers nothing: questions are cancelled, passwords refused
    TScopedLoadSaveUi scope(ui);
    TDocument document;
    document.SetSwitch(TDocSwitch::QuietWorkingCopy, true);
    TDocOpeningOptions options;
    options.FileName = input.Path();
    options.Format = kDetectFormat;
    TLoadSettings settings;
    settings.InsertingFile = workingCopy;
    if (LoadFrom(document, options, settings)) {
      if (document.PartSize(tpMain) < 1) std::abort();
    } else if (options.Format != kNoFormat && ui.Messages.empty() && ui.PasswordQuestions.empty()) {
      // A failed read says why (a cancelled password question says nothing).
      std::abort();
    }
  }
  return 0;
}
