#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/ui/TavelmirForm.h"

class QCheckBox;
class QListWidget;

namespace tavelmir {

class TDocument;

// A template file, or another open document, whose page settings and styles can be applied.
struct TTemplateSource {
  std::string Caption;              // "Template "%s"" or "Document "%s""
  std::string FileName;
  TDocument* OpenDocument = nullptr;  // an open document: used as it is
};

// Where the template dialog finds its sources.
class TTemplateSources {
 public:
  virtual ~TTemplateSources() = default;
  // Sorted; the active document left out.
  virtual std::vector<TTemplateSource> List(const TDocument& active) = 0;
  // A template read from its file (a built-in one from the program); null when unreadable.
  virtual std::unique_ptr<TDocument> Load(const TTemplateSource& source) = 0;
};

// The templates folder's files; no open documents until the document list gives them.
class TFolderTemplateSources final : public TTemplateSources {
 public:
  explicit TFolderTemplateSources(std::string templatesFolder) : folder_(std::move(templatesFolder)) {}
  std::vector<TTemplateSource> List(const TDocument& active) override;
  std::unique_ptr<TDocument> Load(const TTemplateSource& source) override;

 private:
  std::string folder_;
};

// "Apply Document Template": applies a source's page settings and styles to
// the active document, with a preview that is an ordinary undo step.
class TApplyTemplateForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  TApplyTemplateForm(TDocument& document, TTemplateSources& sources);
  ~TApplyTemplateForm() override;

  QListWidget* SourceList = nullptr;
  QCheckBox* PreviewBox = nullptr;

  bool PreviewApplied() const { return previewApplied_; }
  void DlgButtonClick(QObject* sender) override;
  void reject() override;

 private:
  void SourceChanged();
  void ApplySource(int row);
  void UndoPreview();

  TDocument& document_;
  TTemplateSources& sources_;
  std::vector<TTemplateSource> list_;
  bool previewApplied_ = false;
};

// Applies a source document's first page settings and its styles to the
// whole of `document` as one undoable operation.
void ApplyDocumentTemplate(TDocument& document, TDocument& source);

}  // namespace tavelmir
