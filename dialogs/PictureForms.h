#pragma once

#include "dialogs/core/PictureFormatRules.h"
#include "foundation/ui/TavelmirForm.h"

class QCheckBox;
class QLabel;

namespace tavelmir {

class TUpDownEdit;

// "Picture": the displayed size of a picture, as a size or as scales.
class TObjectFormatForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  explicit TObjectFormatForm(const TPictureFormatRecord& record);
  // The record with the scales rounded.
  TPictureFormatRecord Record() const;

  TUpDownEdit* WidthEdit = nullptr;
  TUpDownEdit* HeightEdit = nullptr;
  TUpDownEdit* ScaleXEdit = nullptr;
  TUpDownEdit* ScaleYEdit = nullptr;
  QCheckBox* LockBox = nullptr;
  QLabel* OriginalLabel = nullptr;

  void DlgButtonClick(QObject* sender) override;

 private:
  void ShowValues(QObject* except);
  void ControlChanged(QObject* sender);

  TPictureFormatRecord record_;
  TPictureScales scales_;
  bool showing_ = false;
};

// "Proportional Font Scaling": a percentage, remembered for the next time.
class TScaleFontForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  explicit TScaleFontForm(int32_t percent);
  int32_t Percent() const;

  TUpDownEdit* ScaleEdit = nullptr;
  void DlgButtonClick(QObject* sender) override;
};

// The last scaling percentage ("LastFntScaleFactor").
int32_t LastFontScaleFactor();
void SetLastFontScaleFactor(int32_t percent);

}  // namespace tavelmir
