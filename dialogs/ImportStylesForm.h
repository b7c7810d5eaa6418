#pragma once

#include <memory>
#include <vector>

#include "dialogs/ApplyTemplateForm.h"
#include "foundation/ui/TavelmirForm.h"

class QListWidget;

namespace tavelmir {

class TStyleList;
struct TImportStylesInfo;

// "Import Styles": a template or another open document, and which of its styles to import.
class TImportStylesForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  TImportStylesForm(const TDocument* editedDocument, TTemplateSources& sources);
  ~TImportStylesForm() override;

  QListWidget* SourceList = nullptr;
  QListWidget* StyleList = nullptr;

  // On OK: the chosen source (owned by the caller unless it is an open
  // document) and the chosen style numbers.
  TDocument* TakeSource(bool& owned);
  std::vector<int32_t> ChosenStyles() const;
  void DlgButtonClick(QObject* sender) override;

 private:
  void SourceChanged();

  TTemplateSources& sources_;
  std::vector<TTemplateSource> list_;
  std::unique_ptr<TDocument> loaded_;
  TDocument* source_ = nullptr;
};

}  // namespace tavelmir
