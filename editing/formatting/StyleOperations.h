#pragma once

#include <cstdint>
#include <memory>

#include "document/model/EditChangeInfo.h"
#include "document/model/SubOperation.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "foundation/fonts-styles/Styles.h"

namespace tavelmir {

class TDocument;
class TOperation;

// Gives the paragraphs of a range a style. Without full mode only their style
// number changes; in full mode each paragraph takes the style's formats while
// its direct formatting stays: per slot the value covering most characters
// is taken as the old style's and becomes the new style's, other values of
// bold, italic, the strike-throughs and underline stay the opposite of the
// style, any other direct value stays. Hyperlink text keeps its underline and
// colour. Overrides replace the style's formats whole.
void ApplyStyle(TDocument& document, const TDocRange& range, int32_t style, TEditChangeInfo& change,
                TOperation& operation, const TParFormat* parOverride, const TCharFormat* charOverride, bool full);

// Installs an edited style list and applies the info's style; the info
// passes to the record or is freed.
void ChangeStyleList(TDocument& document, const TDocRange& range, std::unique_ptr<TFormatStyleListInfo> info,
                     TEditChangeInfo& change, TOperation& operation);

inline constexpr const char* kMixedStylesMessage =
    "The \"%s\" operation can only be applied to a selection of paragraphs of the same style.";

// Redefines the style of the selection's paragraphs from the selection's formats.
void UpdateStyleFromSelection(TDocument& document, TEditChangeInfo& change, TOperation& operation);

// The document's style list swapped with the info's on every run; the first
// run renumbers the paragraphs of deleted styles and re-applies the changed
// styles inside Inner, later runs replay it.
class TFormatStyleListOperation : public TSubOperation {
 public:
  TFormatStyleListOperation(TDocument& document, std::unique_ptr<TFormatStyleListInfo> info);
  ~TFormatStyleListOperation() override;
  int64_t GetSize() const override;
  void Undo(TEditChangeInfo& change) override;
  void Redo(TEditChangeInfo& change) override;

  std::unique_ptr<TOperation> Inner;
  bool Done = false;
  std::unique_ptr<TFormatStyleListInfo> Info;

 private:
  void Reapply(TEditChangeInfo& change);
};

// Registers the workers of kinds 10, 11 and 12.
void RegisterStyleWorkers();

}  // namespace tavelmir
