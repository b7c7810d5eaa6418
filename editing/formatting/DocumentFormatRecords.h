#pragma once

#include <cstdint>

#include "document/model/Document.h"
#include "document/model/SubOperation.h"
#include "foundation/Handles.h"

namespace tavelmir {

class TDocObject;
class TOperation;

// The format of a picture or embedded object as the format-picture edit
// passes it (five 32-bit values).
struct TObjectFormat {
  int32_t Width = 0, Height = 0;  // twips
  int32_t ScaleX = 100, ScaleY = 100;
  int32_t Flag = 1;
  bool operator==(const TObjectFormat&) const = default;
};
TObjectFormat GetObjectFormat(const TDocObject& object);

// Swaps an object's format with the one it holds and lays its paragraph out again.
class TFormatObjectOperation : public TSubOperation {
 public:
  // The creator sets ObjectFormat to the new format.
  TFormatObjectOperation(TDocument& document, int32_t paragraph, const TDocObject& object);
  int64_t GetSize() const override { return 2 * static_cast<int64_t>(sizeof(*this)); }
  void Undo(TEditChangeInfo& change) override;

  THandleTable::Handle Object;
  TObjectFormat ObjectFormat;
  int32_t Paragraph;
};

// Swaps the document's default language (0 none) with the one it holds; the
// edit entry restarts spell checking.
class TChangeDefLangOperation : public TSubOperation {
 public:
  TChangeDefLangOperation(TDocument& document, int32_t language) : TSubOperation(document), Language(language) {}
  void Undo(TEditChangeInfo& change) override;

  int32_t Language;
};

// Swaps the document's hyphenation options with the ones it holds; the
// whole document is laid out again.
class TChangeHyphenationOptionsOperation : public TSubOperation {
 public:
  TChangeHyphenationOptionsOperation(TDocument& document, const THyphenationSettings& options)
      : TSubOperation(document), Options(options) {}
  void Undo(TEditChangeInfo& change) override;

  THyphenationSettings Options;
};

// Registers the workers of kinds 25 (format picture: Start the object's
// position, Record a TObjectFormat), 29 (default language: Int1) and 51
// (hyphenation options: Record a THyphenationSettings). Each records
// nothing when the value is the one in effect.
void RegisterDocumentFormatWorkers();

}  // namespace tavelmir
