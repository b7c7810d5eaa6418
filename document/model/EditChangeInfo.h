#pragma once

#include <cstdint>

#include "foundation/fonts-styles/FormatRecords.h"

namespace tavelmir {

// What an edit, undo, redo or reformat pass changed, for the after-change
// refresh. FirstParagraph kMixed: nothing to lay out or paginate again.
// SelStartParagraph kMixed: no selection is to be installed. The caret
// fields always name where the caret goes afterwards.
struct TEditChangeInfo {
  bool FullRefresh = false;
  int32_t FirstParagraph = kMixed;
  int32_t FirstPage = kMixed;  // the page where FirstParagraph's layout starts; kMixed unknown
  int32_t SelStartParagraph = kMixed;
  int32_t SelStartOffset = kMixed;
  int32_t SelEndParagraph = 0;
  int32_t SelEndOffset = 0;
  int32_t CaretParagraph = 0;
  int32_t CaretOffset = 0;
  int32_t CaretLineHint = 0;

  bool HasSelection() const { return SelStartParagraph != kMixed; }
  void SetSelection(const TDocRange& range) {
    SelStartParagraph = range.Start.Paragraph;
    SelStartOffset = range.Start.Offset;
    SelEndParagraph = range.End.Paragraph;
    SelEndOffset = range.End.Offset;
  }
  // Where the caret goes, with its line hint.
  void SetCaret(const TCaretPos& caret, int32_t lineHint) {
    CaretParagraph = caret.Paragraph;
    CaretOffset = caret.Offset;
    CaretLineHint = lineHint;
  }
};

// Merges a newer record into an accumulated one: ORs the full refresh (which
// drops the first paragraph), keeps the earliest first changed paragraph
// with its page, and takes selection and caret from the newer record. The
// undo list's merge adds the header/footer rule on top of this one.
void MergeChangeInfo(TEditChangeInfo& accumulated, const TEditChangeInfo& newer);

class TDocument;

// The after-change refresh, which the undo list of editing implements:
// lays out again from the recorded start, repaginates, repaints the listed
// lines and places the caret.
class TAfterChangeProcessor {
 public:
  virtual ~TAfterChangeProcessor() = default;
  // Remembers a line to repaint after the current change; a pair listed already is ignored.
  virtual void AddLineToRedraw(int32_t paragraph, int32_t line) = 0;
  virtual void UpdateAfterChange(TDocument& document, TEditChangeInfo& change) = 0;
  // The document as it stands was written to its file: undo and redo back
  // to this state leave it unmodified.
  virtual void MarkSaved() {}
  // Saving ends the undo history unless the options keep it.
  virtual void ClearUndoHistory() {}
};

// Background documents (and windowed ones until editing installs its undo
// list) refresh nothing after a change.
class TNullAfterChangeProcessor : public TAfterChangeProcessor {
 public:
  void AddLineToRedraw(int32_t, int32_t) override {}
  void UpdateAfterChange(TDocument&, TEditChangeInfo&) override {}
};

}  // namespace tavelmir
