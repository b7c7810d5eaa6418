#pragma once

#include "editing/formatting/CharacterFormatRecords.h"
#include "foundation/fonts-styles/TabTables.h"
#include "foundation/ui/TavelmirForm.h"

class QLabel;
class QListWidget;
class QRadioButton;

namespace tavelmir {

class TUpDownEdit;

// "Tabs": the stops of a working copy of one tab table and the document's
// default interval; OK hands back the number of an identical shared table.
class TEditTabsForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  TEditTabsForm(const TTabRecord& record, TTabManager& tabs, int32_t selectedIndex, bool hideDefaultInterval);

  const TTabRecord& Record() const { return record_; }
  const TTabTable& WorkTable() const { return table_; }

  QListWidget* PositionList = nullptr;
  QLabel* IntervalLabel = nullptr;
  TUpDownEdit* IntervalEdit = nullptr;
  QRadioButton* KindBtns[5] = {};
  QRadioButton* LeaderBtns[4] = {};
  QPushButton* AddBtn = nullptr;
  QPushButton* ModifyBtn = nullptr;
  QPushButton* DeleteBtn = nullptr;

  void DlgButtonClick(QObject* sender) override;
  void AddBtnClick();
  void ModifyBtnClick();
  void DeleteBtnClick();

 private:
  void FillList(int selectRow);
  void ShowSelection();
  void KindOrLeaderClick();
  int SelectedRow() const;

  TTabRecord record_;
  TTabManager& tabs_;
  TTabTable table_;
  bool hideInterval_;
  bool showing_ = false;
};

// "Tab position": one position, left and without leader.
class TEditTabStopForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  explicit TEditTabStopForm(int32_t position);
  int32_t Position() const;

  TUpDownEdit* PositionEdit = nullptr;
  void DlgButtonClick(QObject* sender) override;
};

}  // namespace tavelmir
