#pragma once

#include <QImage>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/Options.h"
#include "foundation/ui/TavelmirForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace tavelmir {

class TDocument;
class TUpDownEdit;

// Where the dialog finds templates: their names as listed, and a template
// loaded by name (kept in `owned` unless it is an open document; null when
// it cannot be read).
struct TTocTemplates {
  std::function<std::vector<std::string>()> Names;
  std::function<TDocument*(const std::string& name, std::unique_ptr<TDocument>& owned)> Load;
};

// "Table Of Contents": the settings a table is built with, and a preview of
// a table built with them from sample headings.
class TTocForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  TTocForm(const TGenerateTOC_Options& options, TTocTemplates templates);
  const TGenerateTOC_Options& Record() const { return record_; }
  // How many times the preview was built.
  int PreviewBuilds() const { return previewBuilds_; }
  const QImage& PreviewImage() const { return preview_; }

  QCheckBox* ShowTitleBox = nullptr;
  QLineEdit* TitleEdit = nullptr;
  QCheckBox* PageNumBox = nullptr;
  QCheckBox* RightAlignBox = nullptr;
  QComboBox* LeaderList = nullptr;
  TUpDownEdit* LevelsEdit = nullptr;
  QComboBox* FormatList = nullptr;
  QLabel* Preview = nullptr;

  void DlgButtonClick(QObject* sender) override;
  void ControlChange(QObject* sender);

 private:
  void RecordToControls();
  void BuildPreview();

  TGenerateTOC_Options record_;
  TTocTemplates templates_;
  QImage preview_;
  bool suspended_ = false;
  int previewBuilds_ = 0;
};

}  // namespace tavelmir
