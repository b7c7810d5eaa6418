#pragma once

#include <cstdint>

#include "foundation/FormatRecords.h"

namespace tavelmir {

// What an edit, undo, redo or reformat pass changed, for the after-change
// refresh. FirstParagraph kMixed: nothing to lay out or paginate again.
struct TEditChangeInfo {
  bool FullRefresh = false;
  int32_t FirstParagraph = kMixed;
  int32_t FirstLine = 0;
  int32_t FirstPage = kMixed;
  bool HasSelection = false;
  TDocRange Selection;
  bool HasCaret = false;
  TCaretPos Caret;
};

// Merges a newer record into an accumulated one: ORs the full refresh, keeps
// the earliest first changed paragraph (with its line) and page, and takes
// selection and caret from the newer record when it has them.
void MergeChangeInfo(TEditChangeInfo& accumulated, const TEditChangeInfo& newer);

class TDocument;

// The after-change refresh, which the undo manager of editing implements:
// lays out again from the recorded start, repaginates, repaints the listed
// lines and places the caret.
class TAfterChangeProcessor {
 public:
  virtual ~TAfterChangeProcessor() = default;
  // Remembers a line to repaint after the current change; a pair listed already is ignored.
  virtual void AddLineToRedraw(int32_t paragraph, int32_t line) = 0;
  virtual void UpdateAfterChange(TDocument& document, const TEditChangeInfo& change) = 0;
};

// Until editing installs its undo manager nothing is refreshed after a change.
class TNullAfterChangeProcessor : public TAfterChangeProcessor {
 public:
  void AddLineToRedraw(int32_t, int32_t) override {}
  void UpdateAfterChange(TDocument&, const TEditChangeInfo&) override {}
};

}  // namespace tavelmir
