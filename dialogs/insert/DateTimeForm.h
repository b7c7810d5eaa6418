#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/text/DateTime.h"
#include "foundation/text/DateTimeFormats.h"
#include "foundation/ui/TavelmirForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace tavelmir {

// "Date & Time": a language's formats, shown as samples of the moment it
// opened; the defaults, overrides, case and field choice. It edits a copy
// of the options' formats and writes it back on OK.
class TDateTimeForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  TDateTimeForm(TDateTimeFormatInfo& options, int32_t caretLanguage, const TDateTimeValue& now);

  int32_t Language() const { return language_; }
  const TDateTimeFormatInfo& Copy() const { return copy_; }
  // The format index of the selected row; -1 without one.
  int32_t SelectedFormat() const;
  bool SelectedIsTime() const { return isTime_; }
  // The hint over a point of the format list's viewport; empty: none.
  std::string HintAt(int x, int y) const;

  QListWidget* FormatList = nullptr;
  QPushButton* DefaultDateBtn = nullptr;
  QPushButton* DefaultTimeBtn = nullptr;
  QPushButton* EditBtn = nullptr;
  QPushButton* RestoreBtn = nullptr;
  QComboBox* LanguageList = nullptr;
  QListWidget* CaseList = nullptr;
  QCheckBox* AutoUpdateBox = nullptr;
  // "&Edit..."'s dialog; none: the Edit Date/Time Format form.
  std::function<bool(std::string& format, bool isTime, int32_t language)> EditFormat;

  void DlgButtonClick(QObject* sender) override;
  void SetDefault(bool time);
  void EditClick();
  void RestoreClick();
  void RebuildList();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  TLangDateTimeFormatInfo& Info() { return copy_.GetLanguageInfo(language_); }

  TDateTimeFormatInfo& options_;
  TDateTimeFormatInfo copy_;
  TDateTimeValue now_;
  int32_t language_ = 0;
  bool isTime_ = false;
  bool filling_ = false;
};

// "Edit Date/Time Format": the picture with a live preview and the legend of its elements.
class TEditDateFmtForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  TEditDateFmtForm(const std::string& format, bool isTime, int32_t language, const TDateTimeValue& now);
  std::string Format() const;

  QLineEdit* FormatEdit = nullptr;
  QLineEdit* PreviewEdit = nullptr;
  QPlainTextEdit* LegendMemo = nullptr;

  void DlgButtonClick(QObject* sender) override;

 private:
  void ShowPreview();
  int32_t language_;
  TDateTimeValue now_;
};

// The legend of the picture elements: time elements only for a time format.
std::string DateTimeLegend(bool timeOnly);
// A sample in the case of case row 0-4, for a language (UTF-8 in and out).
std::string CaseConvertedSample(const std::string& utf8, int caseOption, int32_t language);

bool EditDateTimeFormat(std::string& format, bool isTime, int32_t language, const TDateTimeValue& now);

}  // namespace tavelmir
