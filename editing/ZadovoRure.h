#pragma once

#include <functional>
#include <memory>
#include <string>

#include "document/model/EditChangeInfo.h"
#include "foundation/fonts-styles/FormatRecords.h"

namespace tavelmir {

class TDocument;
class TDocumentHost;
class TOperation;
class TEditClipboard;

// The caption of the collector's window; its document has no file name.
inline constexpr const char* kZadovoRureCaption = "Zadovo Rure";

// The Zadovo Rure: a document of its own with a window, flagged as the
// collector, into which selections (or, while collecting, everything that
// reaches the clipboard) are appended, each clip a paragraph of its own,
// and from which the whole collection is pasted at once. Every append and
// every emptying is one undoable step of the bank; a failed edit replaces
// the bank by a new empty document.
class TZadovoRure {
 public:
  // The default template ("Normal.rtf") whose first section's page settings
  // the bank takes; nullptr or a null result keeps the built-in ones.
  using TTemplateSource = std::function<std::unique_ptr<TDocument>()>;

  explicit TZadovoRure(TDocumentHost& host, TTemplateSource defaultTemplate = {});
  ~TZadovoRure();
  TZadovoRure(const TZadovoRure&) = delete;
  TZadovoRure& operator=(const TZadovoRure&) = delete;

  TDocument& Bank() const { return *bank_; }
  // One paragraph holding only its mark.
  bool IsEmpty() const;
  void NewDocument();
  void Clear();
  // A copy of the source's range at the end of the bank; nothing changes
  // when the range cannot be written or read back.
  void AppendSelection(TDocument& source, const TDocRange& range);
  // What the open clipboard holds (text or RTF), as the collector does.
  void AppendClipboard(TEditClipboard& clipboard);
  // Edit kind 16: the whole bank at the target's caret (over the selection
  // when typing replaces it), without a mark after the last clip.
  void InsertInto(TDocument& target, TOperation& operation, TEditChangeInfo& change);

  // The WiseCut&Paste option: spacing at both ends of an insertion.
  bool SmartSpacing = false;

 private:
  void AppendDocument(TDocument& scratch);

  TDocumentHost& host_;
  TTemplateSource template_;
  std::unique_ptr<TDocument> bank_;
};

}  // namespace tavelmir
