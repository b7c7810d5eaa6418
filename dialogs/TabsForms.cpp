/*
 * Edits tab stops in two dialogs: one for a whole table with its default interval, the other for a
 * single position. The table dialog works on its own copy, and its buttons change that copy
 * through the tab rule functions, which return the row to select next; FillList and ShowSelection
 * then bring the list and buttons up to date. Only OK registers the copy with the tab manager and
 * puts the resulting number into the record. Values the user sees are in the chosen unit of
 * measurement, while stored ones are in twips.
 */
#include "dialogs/TabsForms.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/core/TabsRules.h"
#include "editing/formatting/FormatDialogs.h"
#include "foundation/EntryGuard.h"
#include "foundation/settings/MeasurementsManager.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/ui/ValidationEdit.h"

namespace tavelmir {

namespace {

// In twips, 1440 to the inch, so about 0.01 inch.
constexpr int32_t kMinTabPosition = 15;

// The limits are converted because the edit works in the user's unit, not in twips. Both dialogs
// call this before they set a value.
void SetUpPositionEdit(TUpDownEdit& edit) {
  const TMeasurementsManager& units = MeasurementsManager();
  edit.SetNrOfDigitsAfterSeparator(2);
  edit.SetTailString(units.GetUnitSuffix());
  edit.SetMin(units.TwipsToUnits(kMinTabPosition));
  edit.SetMax(units.TwipsToUnits(TTabManager::kMaxLineWidth));
  edit.Increment = 10;
}

// The index of a caption here is the kind or leader number stored in a tab stop, so neither array
// may be reordered on its own.
const char* const kKinds[] = {"&left", "&center", "&right", "d&ecimal", "&bar"};
const char* const kLeaders[] = {"&1 none", "&2 ..........", "&3 ----------", "&4 _____"};

}  // namespace

// The record is copied and tabs is kept by reference, so the manager must outlive the form.
TEditTabsForm::TEditTabsForm(const TTabRecord& record, TTabManager& tabs, int32_t selectedIndex,
                             bool hideDefaultInterval)
    : record_(record), tabs_(tabs), hideInterval_(hideDefaultInterval) {
  setWindowTitle(tr("Tabs"));
  SetHelpTopic(11000);
  // With kMixed or an unknown table number, the dialog starts with an empty table.
  if (record_.TabTable != kMixed && tabs_.IsValidIndex(record_.TabTable)) table_.Assign(tabs_.Table(record_.TabTable));

  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(tr("&Tab positions:"), this), 0, 0);
  PositionList = new QListWidget(this);
  layout->addWidget(PositionList, 1, 0, 3, 1);
  IntervalLabel = new QLabel(tr("Default tab &positions:"), this);
  layout->addWidget(IntervalLabel, 0, 1);
  IntervalEdit = new TUpDownEdit(this);
  layout->addWidget(IntervalEdit, 1, 1);
  auto* kinds = new QGroupBox(tr("Alignment"), this);
  auto* kindColumn = new QVBoxLayout(kinds);
  for (int i = 0; i < 5; ++i) {
    KindBtns[i] = new QRadioButton(tr(kKinds[i]), kinds);
    kindColumn->addWidget(KindBtns[i]);
    connect(KindBtns[i], &QRadioButton::clicked, this, [this] { GuardEntry([&] { KindOrLeaderClick(); }); });
  }
  layout->addWidget(kinds, 2, 1);
  auto* leaders = new QGroupBox(tr("Leader"), this);
  auto* leaderColumn = new QVBoxLayout(leaders);
  for (int i = 0; i < 4; ++i) {
    LeaderBtns[i] = new QRadioButton(tr(kLeaders[i]), leaders);
    leaderColumn->addWidget(LeaderBtns[i]);
    connect(LeaderBtns[i], &QRadioButton::clicked, this, [this] { GuardEntry([&] { KindOrLeaderClick(); }); });
  }
  layout->addWidget(leaders, 3, 1);
  auto* row = new QHBoxLayout;
  AddBtn = new QPushButton(tr("&Add..."), this);
  ModifyBtn = new QPushButton(tr("&Modify..."), this);
  DeleteBtn = new QPushButton(tr("&Delete"), this);
  row->addWidget(AddBtn);
  row->addWidget(ModifyBtn);
  row->addWidget(DeleteBtn);
  layout->addLayout(row, 4, 0, 1, 2);
  layout->addItem(new QSpacerItem(0, 40), 5, 0);  // the button row

  SetUpPositionEdit(*IntervalEdit);
  IntervalLabel->setVisible(!hideInterval_);
  IntervalEdit->setVisible(!hideInterval_);
  // Filled even when hidden; DlgButtonClick then leaves the interval alone and the record keeps
  // its value.
  IntervalEdit->SetValue(MeasurementsManager().TwipsToUnits(record_.DefaultInterval));
  connect(AddBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { AddBtnClick(); }); });
  connect(ModifyBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { ModifyBtnClick(); }); });
  connect(DeleteBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { DeleteBtnClick(); }); });
  connect(PositionList, &QListWidget::itemClicked, this, [this] { GuardEntry([&] { ShowSelection(); }); });
  connect(PositionList, &QListWidget::itemDoubleClicked, this, [this] { GuardEntry([&] { ModifyBtnClick(); }); });
  // kNoTabRow means that the caller asks for no particular stop, so the first one is selected.
  FillList(selectedIndex != TFormatDialogs::kNoTabRow ? selectedIndex : 0);
  ShowSelection();
  adjustSize();
}

int TEditTabsForm::SelectedRow() const { return PositionList->currentRow(); }

void TEditTabsForm::FillList(int selectRow) {
  PositionList->clear();
  for (const std::string& text : TabListRows(table_, MeasurementsManager()))
    PositionList->addItem(QString::fromStdString(text));
  // Forces the row into the list: with 3 stops, 5 becomes 2 and -1 becomes 0. An empty table must
  // be skipped, as std::clamp needs an upper limit that is not below the lower one; SelectedRow()
  // is then -1.
  if (table_.Count() > 0) PositionList->setCurrentRow(std::clamp(selectRow, 0, table_.Count() - 1));
}

// Shows the selected stop's kind and leader on the radio buttons and enables what applies to it.
// With an empty table all of these buttons are disabled and unchecked.
void TEditTabsForm::ShowSelection() {
  showing_ = true;
  const bool any = table_.Count() > 0;
  const int row = SelectedRow();
  TTabStopInfo info;
  if (any && row >= 0) UnpackTabStop(table_.Stops[row], info);
  // A bar tab is shown without a leader, so the leader buttons are unchecked and disabled for it.
  const bool bar = any && info.Kind == tkBar;
  for (int i = 0; i < 5; ++i) {
    KindBtns[i]->setEnabled(any);
    // An exclusive radio button cannot simply be unchecked, so the rule is lifted while the state
    // is set. Without this the last checked button would stay on when no stop is left.
    KindBtns[i]->setAutoExclusive(false);
    KindBtns[i]->setChecked(any && info.Kind == i);
    KindBtns[i]->setAutoExclusive(true);
  }
  for (int i = 0; i < 4; ++i) {
    LeaderBtns[i]->setEnabled(any && !bar);
    LeaderBtns[i]->setAutoExclusive(false);
    LeaderBtns[i]->setChecked(any && !bar && info.Leader == i);
    LeaderBtns[i]->setAutoExclusive(true);
  }
  ModifyBtn->setEnabled(any);
  DeleteBtn->setEnabled(any);
  showing_ = false;
}

void TEditTabsForm::KindOrLeaderClick() {
  if (showing_ || SelectedRow() < 0) return;
  // The defaults hold where no button is checked. After a bar tab the leader buttons are all off,
  // so changing it to another kind gives tlNone.
  uint8_t kind = tkLeft, leader = tlNone;
  for (int i = 0; i < 5; ++i)
    if (KindBtns[i]->isChecked()) kind = static_cast<uint8_t>(i);
  for (int i = 0; i < 4; ++i)
    if (LeaderBtns[i]->isChecked()) leader = static_cast<uint8_t>(i);
  SetTabStopKind(table_, SelectedRow(), kind, leader);
  // A change to or from a bar tab also changes whether the leader buttons can be used.
  ShowSelection();
}

void TEditTabsForm::AddBtnClick() {
  // Checked first, so the user is not asked for a position that could not be added.
  if (IsTabTableFull(table_)) {
    ShowWarning(TabTableFullMessage());
    return;
  }
  int32_t position = kMixed;
  if (FormatDialogs().ShowTabStopDialog(position)) FillList(AddTabStopAt(table_, position));
  ShowSelection();
}

void TEditTabsForm::ModifyBtnClick() {
  const int row = SelectedRow();
  if (row < 0) return;
  int32_t position = TabStopPosition(table_.Stops[row]);
  // Moving a stop can change its place in the list, so the row to select comes from MoveTabStop.
  // If the dialog is cancelled, the table stays as it was.
  if (FormatDialogs().ShowTabStopDialog(position)) FillList(MoveTabStop(table_, row, position));
  ShowSelection();
}

void TEditTabsForm::DeleteBtnClick() {
  // DeleteBtn is disabled while the table is empty. FillList brings the returned row into range,
  // or selects nothing once the last stop is gone.
  FillList(DeleteTabStop(table_, SelectedRow()));
  ShowSelection();
}

// A sender that is not a TDlgButton counts as OK; other buttons leave the record untouched. The
// interval is checked before the table is registered, so a refused value changes nothing and
// kModalNone keeps the dialog open.
void TEditTabsForm::DlgButtonClick(QObject* sender) {
  auto* button = qobject_cast<TDlgButton*>(sender);
  if (button && button->Kind() != dbkOK) return;
  if (!hideInterval_) {
    if (!IntervalEdit->IsTextValid()) {
      IntervalEdit->ShowValueError();
      SetModalResult(kModalNone);
      return;
    }
    record_.DefaultInterval = MeasurementsManager().UnitsToTwips(IntervalEdit->Value());
  }
  record_.TabTable = tabs_.RegisterTable(table_);
}

TEditTabStopForm::TEditTabStopForm(int32_t position) {
  setWindowTitle(tr("Tab position"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("&Tab position:"), this));
  PositionEdit = new TUpDownEdit(this);
  layout->addWidget(PositionEdit);
  layout->addSpacing(40);  // the button row
  SetUpPositionEdit(*PositionEdit);
  // kMixed means that there is no position to start from, so the field is left empty instead of
  // showing a number.
  if (position == kMixed)
    PositionEdit->SetEmpty(true);
  else
    PositionEdit->SetValue(MeasurementsManager().TwipsToUnits(position));
  resize(220, 110);
}

// The value is packed into a stop and read back, so the caller gets the position as a tab stop
// would hold it.
int32_t TEditTabStopForm::Position() const {
  return TabStopPosition(PackTabStop(MeasurementsManager().UnitsToTwips(PositionEdit->Value()), tkLeft, tlNone));
}

// Only checks the text; nothing is stored here, so the caller reads Position() while the form
// still exists.
void TEditTabStopForm::DlgButtonClick(QObject* sender) {
  auto* button = qobject_cast<TDlgButton*>(sender);
  if (button && button->Kind() != dbkOK) return;
  if (!PositionEdit->IsTextValid()) {
    PositionEdit->ShowValueError();
    SetModalResult(kModalNone);
  }
}

}  // namespace tavelmir
