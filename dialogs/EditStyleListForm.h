#pragma once

#include <memory>
#include <vector>

#include "foundation/ui/TavelmirForm.h"

class QLabel;
class QRadioButton;
class QTreeWidget;

namespace tavelmir {

class TStyleList;
struct TFormatStyleListInfo;

// "Document Style List": the styles as a tree by derivation or as a list,
// created, modified, deleted and re-based on a working copy of the list.
class TEditStyleListForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  TEditStyleListForm(TFormatStyleListInfo& info, const TStyleList& styles);
  ~TEditStyleListForm() override;

  QTreeWidget* Tree = nullptr;
  QRadioButton* TreeBtn = nullptr;
  QRadioButton* ListBtn = nullptr;
  QLabel* Description = nullptr;
  QPushButton* NewBtn = nullptr;
  QPushButton* ModifyBtn = nullptr;
  QPushButton* DeleteBtn = nullptr;
  QPushButton* ImportBtn = nullptr;

  TStyleList& Working() { return *working_; }
  int32_t Selected() const { return selected_; }
  void Select(int32_t style);
  // A drop of one style onto another; false when refused.
  bool DropStyle(int32_t dragged, int32_t target);
  void NewBtnClick();
  void ModifyBtnClick();
  void DeleteBtnClick();
  void ImportBtnClick();
  void DlgButtonClick(QObject* sender) override;
  // After OK or Apply: hands the working list to the info when anything changed.
  void StoreResult();

 private:
  void BuildTree();
  void ShowDescription();
  void MarkChanged(int32_t style);
  bool CheckList();

  TFormatStyleListInfo& info_;
  const TStyleList& original_;
  std::unique_ptr<TStyleList> working_;
  std::vector<int32_t> deleted_;
  std::vector<int32_t> changed_;
  int32_t selected_ = 0;
  int32_t applyStyle_ = -1;
  bool apply_ = false;
  bool filling_ = false;  // the tree being built: its current item is set, not chosen
};

}  // namespace tavelmir
