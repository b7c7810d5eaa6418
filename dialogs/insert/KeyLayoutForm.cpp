/*
 * Runs the choice of two keyboard layouts, in two lists of the same names, and keeps the chosen
 * rows different. Each list's row change goes to Chosen, which stores the new row, moves the other
 * side away if both now match, and has ShowSelections put both rows back into the lists. The
 * fields source_ and target_ hold the result, and showing_ stops the lists' own signals from
 * coming back in.
 */
#include "dialogs/insert/KeyLayoutForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

#include "foundation/EntryGuard.h"

namespace tavelmir {

// With three layouts, a chosen 0 gives 1 and a chosen 2 gives 0. With a single layout, a chosen 0
// gives -1.
int32_t FirstOtherLayout(int32_t chosen, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (i != chosen) return i;
  return -1;
}

TChooseKeyLayoutForm::TChooseKeyLayoutForm(const std::vector<std::string>& layouts, int32_t source, int32_t target)
    : source_(source), target_(target) {
  setWindowTitle(tr("Convert Between Keyboard Layouts"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(tr("Keyboard layout &wrongly used to type text:"), this), 0, 0);
  grid->addWidget(new QLabel(tr("Keyboard layout to be u&sed to type text:"), this), 0, 1);
  SourceList = new QListWidget(this);
  TargetList = new QListWidget(this);
  for (QListWidget* list : {SourceList, TargetList}) {
    for (const std::string& name : layouts) list->addItem(QString::fromStdString(name));
    list->setMinimumSize(220, 160);
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { GuardEntry([&] { DlgButtonClick(SourceList); }); });
  }
  grid->addWidget(SourceList, 1, 0);
  grid->addWidget(TargetList, 1, 1);
  grid->addItem(new QSpacerItem(0, 40), 2, 0);  // the button row
  BindLabelMnemonics(*this);
  ShowSelections();
  // Connected only after the lists are filled and the first rows set, so building the form does
  // not count as a choice.
  connect(SourceList, &QListWidget::currentRowChanged, this, [this] { GuardEntry([&] { Chosen(true); }); });
  connect(TargetList, &QListWidget::currentRowChanged, this, [this] { GuardEntry([&] { Chosen(false); }); });
}

void TChooseKeyLayoutForm::Chosen(bool sourceList) {
  if (showing_) return;
  const int32_t count = SourceList->count();
  if (sourceList) {
    source_ = SourceList->currentRow();
    // The list just clicked wins and the other one gives way: with source 1 and target 2, picking
    // row 2 as source moves the target to row 0.
    if (source_ == target_) target_ = FirstOtherLayout(source_, count);
  } else {
    target_ = TargetList->currentRow();
    if (target_ == source_) source_ = FirstOtherLayout(target_, count);
  }
  ShowSelections();
}

void TChooseKeyLayoutForm::ShowSelections() {
  // setCurrentRow emits currentRowChanged. Without the flag, setting the first list would run
  // Chosen while the second still shows its old row. A row of -1 leaves that list without a
  // selection.
  showing_ = true;
  SourceList->setCurrentRow(source_);
  TargetList->setCurrentRow(target_);
  showing_ = false;
}

}  // namespace tavelmir
