#pragma once

#include <functional>

#include "document/model/SectionRecords.h"
#include "editing/formatting/FormatDialogs.h"
#include "foundation/ui/TavelmirForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;

namespace tavelmir {

class TUpDownEdit;

// "Insert Page Numbers": where the number goes and whether the first page shows it.
class TPageNumForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  explicit TPageNumForm(const TPageNumbersRecord& record);
  TPageNumbersRecord Record() const;

  // "Format...": the shell's page numbering format command; true when it changed the document.
  std::function<bool()> FormatPageNumbers;

  QComboBox* PositionList = nullptr;
  QComboBox* AlignmentList = nullptr;
  QCheckBox* FirstPageBox = nullptr;
  QPushButton* FormatBtn = nullptr;
  QLabel* Preview = nullptr;

  void FormatBtnClick();

 private:
  void PaintPreview();
};

// "Page Numbering Format": the number style and where numbering starts.
class TPgnFmtForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  explicit TPgnFmtForm(const TPageNumbering& record);
  const TPageNumbering& Record() const { return record_; }
  bool Changed() const { return record_.Style != original_.Style || record_.Start != original_.Start; }

  QComboBox* StyleList = nullptr;
  QRadioButton* ContinueBtn = nullptr;
  QRadioButton* StartAtBtn = nullptr;
  TUpDownEdit* StartEdit = nullptr;

  void DlgButtonClick(QObject* sender) override;

 private:
  void ShowStart();

  TPageNumbering record_;
  TPageNumbering original_;
  bool showing_ = false;
};

}  // namespace tavelmir
