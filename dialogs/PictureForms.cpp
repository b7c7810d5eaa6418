/*
 * Runs two small dialogs, one for the size of a picture and one for a font scaling percentage. In
 * the picture dialog scales_ holds the current state: ControlChanged turns an edited size or scale
 * into new scales, and ShowValues works out the other fields from them. The flag showing_ keeps
 * the fields written by ShowValues from coming back as user changes. The font dialog just holds a
 * number, which the functions beside it remember for the next time.
 */
#include "dialogs/PictureForms.h"

#include <QCheckBox>
#include <cmath>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "foundation/EntryGuard.h"
#include "foundation/Rounding.h"
#include "foundation/settings/MeasurementsManager.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/ui/ValidationEdit.h"

namespace tavelmir {

namespace {

void SetUpScaleEdit(TUpDownEdit& edit, int32_t min, int32_t max) {
  edit.SetNrOfDigitsAfterSeparator(0);
  edit.SetTailString("%");
  edit.SetMin(min);
  edit.SetMax(max);
  edit.Increment = 1;
}

// Stops at the first invalid edit, so the user gets one error message at a time. True means the
// dialog must stay open.
bool RefuseInvalid(std::initializer_list<TValidationEdit*> edits) {
  for (TValidationEdit* edit : edits) {
    if (!edit->IsTextValid()) {
      edit->ShowValueError();
      return true;
    }
  }
  return false;
}

}  // namespace

TObjectFormatForm::TObjectFormatForm(const TPictureFormatRecord& record)
    : record_(record), scales_(PictureScalesOf(record)) {
  setWindowTitle(tr("Picture"));
  SetHelpTopic(19000);
  const TMeasurementsManager& units = MeasurementsManager();
  auto* layout = new QVBoxLayout(this);
  auto* size = new QGroupBox(tr("Size"), this);
  auto* sizeGrid = new QGridLayout(size);
  sizeGrid->addWidget(new QLabel(tr("&Width:"), size), 0, 0);
  WidthEdit = new TUpDownEdit(size);
  sizeGrid->addWidget(WidthEdit, 0, 1);
  sizeGrid->addWidget(new QLabel(tr("&Height:"), size), 1, 0);
  HeightEdit = new TUpDownEdit(size);
  sizeGrid->addWidget(HeightEdit, 1, 1);
  layout->addWidget(size);
  auto* scale = new QGroupBox(tr("Scale"), this);
  auto* scaleGrid = new QGridLayout(scale);
  scaleGrid->addWidget(new QLabel(tr("W&idth:"), scale), 0, 0);
  ScaleXEdit = new TUpDownEdit(scale);
  scaleGrid->addWidget(ScaleXEdit, 0, 1);
  scaleGrid->addWidget(new QLabel(tr("H&eight:"), scale), 1, 0);
  ScaleYEdit = new TUpDownEdit(scale);
  scaleGrid->addWidget(ScaleYEdit, 1, 1);
  layout->addWidget(scale);
  LockBox = new QCheckBox(tr("&Lock aspect ratio"), this);
  layout->addWidget(LockBox);
  OriginalLabel = new QLabel(this);
  layout->addWidget(OriginalLabel);
  layout->addSpacing(40);  // the button row

  const std::pair<TUpDownEdit*, int32_t> sizes[] = {{WidthEdit, record_.Width}, {HeightEdit, record_.Height}};
  for (const auto& [edit, original] : sizes) {
    edit->SetNrOfDigitsAfterSeparator(2);
    edit->SetTailString(units.GetUnitSuffix());
    // The size limits are the scale limits applied to the original size, so both pairs of fields
    // allow the same span.
    edit->SetMin(units.TwipsToUnits(original * kMinPictureScale / 100));
    // Multiplied in 64 bits, because a large size times the maximum scale may not fit in 32 bits
    // before the division by 100.
    edit->SetMax(units.TwipsToUnits(static_cast<int32_t>(int64_t{original} * kMaxPictureScale / 100)));
    edit->Increment = 10;
  }
  SetUpScaleEdit(*ScaleXEdit, kMinPictureScale, kMaxPictureScale);
  SetUpScaleEdit(*ScaleYEdit, kMinPictureScale, kMaxPictureScale);
  // Borrows the width edit's number format for the label, so it has to come after the loop that
  // sets the decimals and the suffix.
  TValidatedNumber shown = WidthEdit->Number();
  OriginalLabel->setText(QString::fromStdString("Original size: width = " +
                                                shown.FormatValue(units.TwipsToUnits(record_.Width)) +
                                                ", height = " + shown.FormatValue(units.TwipsToUnits(record_.Height))));
  // Range checks stay off until the first fill is done, so that a picture already outside the
  // limits can still be shown.
  for (TUpDownEdit* edit : {WidthEdit, HeightEdit, ScaleXEdit, ScaleYEdit}) {
    edit->OnValueChanged = [this](TValidationEdit* e) { GuardEntry([&] { ControlChanged(e); }); };
    edit->SetCheckRange(false);
  }
  connect(LockBox, &QCheckBox::toggled, this, [this] { GuardEntry([&] { ControlChanged(LockBox); }); });
  ShowValues(nullptr);
  for (TUpDownEdit* edit : {WidthEdit, HeightEdit, ScaleXEdit, ScaleYEdit}) edit->SetCheckRange(true);
}

// Works on a copy of record_, so it can be called repeatedly while the dialog's own scales stay
// unrounded.
TPictureFormatRecord TObjectFormatForm::Record() const {
  TPictureFormatRecord record = record_;
  StorePictureScales(record, scales_);
  return record;
}

// Rewrites the fields from scales_ but leaves out except, the control being edited, so the user's
// typing is not replaced. Sizes come from the unrounded scales, while the percentages are rounded
// half to even: 62.5 shows as 62 and 63.5 as 64. Pass nullptr to fill every field.
void TObjectFormatForm::ShowValues(QObject* except) {
  showing_ = true;
  const TMeasurementsManager& units = MeasurementsManager();
  if (except != WidthEdit) WidthEdit->SetValue(units.TwipsToUnits(ScaledWidth(record_, scales_)));
  if (except != HeightEdit) HeightEdit->SetValue(units.TwipsToUnits(ScaledHeight(record_, scales_)));
  if (except != ScaleXEdit) ScaleXEdit->SetValue(RoundHalfEvenToInt32(scales_.X));
  if (except != ScaleYEdit) ScaleYEdit->SetValue(RoundHalfEvenToInt32(scales_.Y));
  if (except != LockBox) LockBox->setChecked(scales_.Locked);
  showing_ = false;
}

// Ignores text that is not valid yet, which leaves scales_ at the last good state while the user
// types. showing_ is needed for the box as well, since Qt sends toggled for setChecked too.
void TObjectFormatForm::ControlChanged(QObject* sender) {
  if (showing_) return;
  const TMeasurementsManager& units = MeasurementsManager();
  if (sender == LockBox) {
    scales_.Locked = LockBox->isChecked();
  } else {
    auto* edit = static_cast<TValidationEdit*>(sender);
    if (!edit->IsTextValid()) return;
    if (sender == WidthEdit) SetPictureWidth(record_, scales_, units.UnitsToTwips(edit->Value()));
    if (sender == HeightEdit) SetPictureHeight(record_, scales_, units.UnitsToTwips(edit->Value()));
    if (sender == ScaleXEdit) SetPictureScale(scales_, true, edit->Value());
    if (sender == ScaleYEdit) SetPictureScale(scales_, false, edit->Value());
  }
  ShowValues(sender);
}

// Buttons other than OK close without a check. For OK, an invalid field clears the modal result
// and the dialog stays open.
void TObjectFormatForm::DlgButtonClick(QObject* sender) {
  auto* button = qobject_cast<TDlgButton*>(sender);
  if (button && button->Kind() != dbkOK) return;
  if (RefuseInvalid({WidthEdit, HeightEdit, ScaleXEdit, ScaleYEdit})) SetModalResult(kModalNone);
}

namespace {
// Without the program's options (tests, tools) the value lives for the run.
int32_t& UnsavedScaleFactor() {
  static int32_t percent = TInternalOptions{}.LastFntScaleFactor;
  return percent;
}
}  // namespace

// Reads from the same place SetLastFontScaleFactor writes to, as long as program options are not
// set up or removed between the two calls.
int32_t LastFontScaleFactor() {
  const TOptions* options = ProgramOptions();
  return options ? options->Internal.LastFntScaleFactor : UnsavedScaleFactor();
}

void SetLastFontScaleFactor(int32_t percent) {
  if (TOptions* options = ProgramOptions())
    options->Internal.LastFntScaleFactor = percent;
  else
    UnsavedScaleFactor() = percent;
}

TScaleFontForm::TScaleFontForm(int32_t percent) {
  setWindowTitle(tr("Proportional Font Scaling"));
  SetHelpTopic(17000);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("&Scale by"), this));
  ScaleEdit = new TUpDownEdit(this);
  layout->addWidget(ScaleEdit);
  layout->addSpacing(40);  // the button row
  // Whole percentages from 1 to 1000. The range is set before the starting value is written.
  SetUpScaleEdit(*ScaleEdit, 1, 1000);
  ScaleEdit->SetValue(percent);
  resize(240, 110);
}

// Reads the edit directly, so it must be called while the form exists, and after OK has accepted
// the text.
int32_t TScaleFontForm::Percent() const { return ScaleEdit->Value(); }

void TScaleFontForm::DlgButtonClick(QObject* sender) {
  auto* button = qobject_cast<TDlgButton*>(sender);
  if (button && button->Kind() != dbkOK) return;
  if (RefuseInvalid({ScaleEdit})) SetModalResult(kModalNone);
}

}  // namespace tavelmir
