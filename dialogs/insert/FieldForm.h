#pragma once

#include <cstdint>
#include <string>

#include "dialogs/core/FieldDialogRules.h"
#include "foundation/text/DateTime.h"
#include "foundation/ui/TavelmirForm.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QWidget;

namespace tavelmir {

class TDocument;
class TLangDateTimeFormatInfo;

// "Field": one of the ready-made fields with the formatting that suits it;
// OK gives its type and the instruction composed from the choices.
class TFieldForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  // `document` may be null (no styles, no bookmarks).
  TFieldForm(TDocument* document, int32_t language, const TDateTimeValue& now);

  uint8_t Kind() const;
  std::string Instruction() const;
  TFieldChoice Choice() const;
  void ChooseRow(int row);

  QListWidget* FieldList = nullptr;
  QLabel* Description = nullptr;
  QLabel* CaseLabel = nullptr;
  QListWidget* CaseList = nullptr;
  QLabel* NumberLabel = nullptr;
  QListWidget* NumberList = nullptr;
  QLabel* DateLabel = nullptr;
  QListWidget* DateList = nullptr;
  QLabel* TimeLabel = nullptr;
  QListWidget* TimeList = nullptr;
  QLabel* StyleLabel = nullptr;
  QListWidget* StyleList = nullptr;
  QWidget* SearchPanel = nullptr;
  QRadioButton* TopBtn = nullptr;
  QRadioButton* BottomBtn = nullptr;
  QLabel* BookmarkLabel = nullptr;
  QListWidget* BookmarkList = nullptr;
  QCheckBox* HyperlinkBox = nullptr;
  QCheckBox* RelativeBox = nullptr;

  void DlgButtonClick(QObject* sender) override;

 private:
  void FillDateSamples(uint8_t kind);

  TDocument* document_;
  int32_t language_;
  TDateTimeValue now_;
  bool numberChosen_ = false;
  bool filling_ = false;
};

// The row chosen last, for the next opening (the process keeps it).
int& LastInsertableFieldRow();

}  // namespace tavelmir
