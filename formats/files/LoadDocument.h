#pragma once

#include <cstdint>

#include "formats/files/LoadContext.h"

namespace tavelmir {

class TDocument;
struct TOptions;

// The document list's default templates of Write and text files.
class TDefaultTemplates {
 public:
  virtual ~TDefaultTemplates() = default;
  // The template for a file of `format` opened as `fileName`, or nullptr for
  // none (the file is itself a template, or no template is set). The loader
  // gives it back through Release once the reader has run.
  virtual TDocument* Acquire(int32_t format, const std::string& fileName) = 0;
  virtual void Release(TDocument* templateDocument) = 0;
};

// No templates: a Write or text file gets the program's default formats.
class TNullDefaultTemplates final : public TDefaultTemplates {
 public:
  TDocument* Acquire(int32_t, const std::string&) override { return nullptr; }
  void Release(TDocument*) override {}
};

// The installed templates; the null set until the document list installs its own.
TDefaultTemplates& DefaultTemplates();
// nullptr goes back to the null set. The caller keeps ownership.
void InstallDefaultTemplates(TDefaultTemplates* templates);

// The load settings the program's options give; without options (no
// options holder yet) the stored caret position is used.
TLoadSettings LoadSettingsFromOptions(const TOptions* options);

// Fills an empty document from a file or a memory block (TDocument.LoadFrom):
// opens and locks the file (a working copy when another program holds it,
// read-only when it may not be written), probes and detects the format, runs
// the reader and finishes the document. True on success; on failure the
// user has been told, Options.Format is -1 after a refused format test, and
// the caller frees the document.
bool LoadFrom(TDocument& document, TDocOpeningOptions& options, const TLoadSettings& settings = {});

// What opening a picture as a document says, with "%s" for its name: both for
// a picture file and for one detection finds under a document's name.
const char* PictureIsNoDocumentMessage();

// Fills an empty document from bytes of a known format that the program
// wrote itself (a copied range): no format test message, no question.
bool LoadQuietlyFromMemory(TDocument& document, const uint8_t* data, int32_t size, int32_t format,
                           const TLoadSettings& settings = {});

}  // namespace tavelmir
