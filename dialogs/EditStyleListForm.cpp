/*
 * Lets the user rearrange a document's styles on a private copy of the list and reports the
 * outcome through the caller's info structure. The constructor copies the list and stamps the
 * styles with their original positions in OldIndex; the button and drop handlers change the copy,
 * record original positions in deleted_ and changed_, and rebuild the tree. selected_ and
 * applyStyle_ are positions in the working copy, so code that shifts styles must set them again
 * before BuildTree. OK and Apply run CheckList first and StoreResult last, which moves the copy
 * out if something changed; Cancel leaves the info alone.
 */
#include "dialogs/EditStyleListForm.h"

#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTreeWidget>
#include <algorithm>
#include <functional>

#include "commandbars/core/HotKeyManager.h"
#include "dialogs/core/StyleListRules.h"
#include "document/model/Document.h"
#include "editing/formatting/FormatDialogs.h"
#include "foundation/EntryGuard.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/fonts-styles/StyleDescriptions.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/text/TextRoutines.h"

namespace tavelmir {

namespace {

// "View as" for the run of the program: 0 tree, 1 list.
int& ViewKind() {
  static int kind = 0;
  return kind;
}

// Skipped while there is no style manager.
void MatchNames(TStyleList& list) {
  if (TStyleManager* manager = StyleManagerIfCreated()) manager->MatchBuiltInNames(list);
}

// A tree whose drops re-base a style instead of moving items.
class TStyleTree final : public QTreeWidget {
 public:
  // InternalMove limits drops to drags begun in this tree, which lets dropEvent take the current
  // item as the dragged style.
  TStyleTree(QWidget* parent, std::function<void(int32_t, int32_t)> drop) : QTreeWidget(parent), drop_(std::move(drop)) {
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setHeaderHidden(true);
  }

 protected:
  void dropEvent(QDropEvent* event) override {
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    QTreeWidgetItem* dragged = currentItem();
    // Qt removes the dragged item from the view after a completed move. Reporting IgnoreAction
    // prevents that, because the tree is rebuilt from the style list instead.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    // A drop on empty space has no target and changes nothing. Both style numbers are read before
    // drop_ runs, since a successful drop clears the tree and destroys these items.
    if (target && dragged)
      GuardEntry([&] { drop_(dragged->data(0, Qt::UserRole).toInt(), target->data(0, Qt::UserRole).toInt()); });
  }

 private:
  std::function<void(int32_t, int32_t)> drop_;
};

}  // namespace

// Both arguments are kept as references, so the info and the original list must outlive the form.
TEditStyleListForm::TEditStyleListForm(TFormatStyleListInfo& info, const TStyleList& styles)
    : info_(info), original_(styles), working_(std::make_unique<TStyleList>(styles.Document, styles.TabManager)) {
  setWindowTitle(tr("Document Style List"));
  SetHelpTopic(12000);
  DlgButtons()->ButtonIndexes = "021";
  DlgButtons()->RecreateButtons();
  working_->Assign(styles);
  // Links a style to its place in the original list even after the copy shifts. Three styles start
  // as 0, 1, 2; deleting the middle one leaves 0 and 2. Styles created or imported here get -1.
  for (int32_t i = 0; i < working_->Count(); ++i) (*working_)[i].OldIndex = i;
  applyStyle_ = info_.CurrentStyle;
  // The caller may pass no valid current style; the selection then falls back to style 0, while
  // applyStyle_ keeps the value and no style gets the arrows.
  selected_ = working_->IsValidIndex(applyStyle_) ? applyStyle_ : 0;

  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(tr("&Styles:"), this), 0, 0);
  Tree = new TStyleTree(this, [this](int32_t dragged, int32_t target) { DropStyle(dragged, target); });
  layout->addWidget(Tree, 1, 0, 6, 1);
  auto* view = new QHBoxLayout;
  view->addWidget(new QLabel(tr("View as ..."), this));
  TreeBtn = new QRadioButton(tr("&tree"), this);
  ListBtn = new QRadioButton(tr("&list"), this);
  view->addWidget(TreeBtn);
  view->addWidget(ListBtn);
  layout->addLayout(view, 7, 0);
  Description = new QLabel(this);
  Description->setWordWrap(true);
  layout->addWidget(Description, 8, 0, 1, 2);
  NewBtn = new QPushButton(tr("&New..."), this);
  ModifyBtn = new QPushButton(tr("&Modify..."), this);
  DeleteBtn = new QPushButton(tr("&Delete"), this);
  ImportBtn = new QPushButton(tr("&Import..."), this);
  int row = 1;
  for (QPushButton* button : {NewBtn, ModifyBtn, DeleteBtn, ImportBtn}) layout->addWidget(button, row++, 1);
  layout->addItem(new QSpacerItem(0, 40), 9, 0);  // the button row
  (ViewKind() == 1 ? ListBtn : TreeBtn)->setChecked(true);

  // Connected to clicked, which setChecked does not emit, so presetting the button above does not
  // build the tree.
  connect(TreeBtn, &QRadioButton::clicked, this, [this] { GuardEntry([&] { ViewKind() = 0; BuildTree(); }); });
  connect(ListBtn, &QRadioButton::clicked, this, [this] { GuardEntry([&] { ViewKind() = 1; BuildTree(); }); });
  // The style chosen with the mouse or the keyboard (arrows, typing its name).
  connect(Tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    GuardEntry([&] {
      // Clearing and filling the tree also moves its current item. Without the filling_ test that
      // would overwrite selected_ while BuildTree still needs it.
      if (!item || filling_) return;
      selected_ = item->data(0, Qt::UserRole).toInt();
      ShowDescription();
    });
  });
  connect(Tree, &QTreeWidget::itemDoubleClicked, this, [this] {
    GuardEntry([&] {
      // A double click counts as Apply. DlgButtonClick only sets the result, so the form is closed
      // here, and it stays open when the list check failed.
      DlgButtonClick(DlgButtons()->Button(dbkApply));
      if (ModalResult() != kModalNone) CloseWithModalResult();
    });
  });
  connect(NewBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { NewBtnClick(); }); });
  connect(ModifyBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { ModifyBtnClick(); }); });
  connect(DeleteBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { DeleteBtnClick(); }); });
  connect(ImportBtn, &QPushButton::clicked, this, [this] { GuardEntry([&] { ImportBtnClick(); }); });
  BuildTree();
  resize(460, 400);
}

TEditStyleListForm::~TEditStyleListForm() = default;

// Rebuilds all items from the working list, so item pointers held across this call are dead. The
// item data carries the style number, because the sorted row says nothing about it.
void TEditStyleListForm::BuildTree() {
  filling_ = true;
  Tree->clear();
  std::vector<int32_t> order;
  for (int32_t i = 0; i < working_->Count(); ++i) order.push_back(i);
  std::sort(order.begin(), order.end(), [this](int32_t a, int32_t b) {
    return QString::fromStdString((*working_)[a].DisplayName)
               .compare(QString::fromStdString((*working_)[b].DisplayName), Qt::CaseInsensitive) < 0;
  });
  const bool list = ViewKind() == 1;
  Tree->setRootIsDecorated(!list);
  // In tree view this adds the styles based on the given one and recurses into them: with 0 on -1,
  // 1 on 0 and 2 on 1, the result is three nested levels. In list view the single call with base
  // -1 adds the styles flat.
  std::function<void(QTreeWidgetItem*, int32_t)> addBelow = [&](QTreeWidgetItem* parent, int32_t base) {
    for (int32_t s : order) {
      const TStyle& style = (*working_)[s];
      if (!list && style.BasedOn != base) continue;
      if (list && base != -1) continue;
      const std::string text = s == applyStyle_ ? ">>> " + style.DisplayName + " <<<" : style.DisplayName;
      auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(Tree);
      item->setText(0, QString::fromStdString(text));
      item->setData(0, Qt::UserRole, s);
      if (s == selected_) Tree->setCurrentItem(item);
      // The s != base test stops a style that is based on itself from recursing forever.
      if (!list && s != base) addBelow(item, s);
    }
  };
  addBelow(nullptr, -1);
  Tree->expandAll();
  filling_ = false;
  ShowDescription();
}

void TEditStyleListForm::Select(int32_t style) {
  // An invalid number keeps the old selection, but the tree is still rebuilt.
  if (working_->IsValidIndex(style)) selected_ = style;
  BuildTree();
}

void TEditStyleListForm::ShowDescription() {
  if (!working_->IsValidIndex(selected_)) return;
  Description->setText(
      QString::fromStdString(DescribeFormatting((*working_)[selected_], true, TPlainStyleDescriptionServices{})));
}

void TEditStyleListForm::MarkChanged(int32_t style) { MarkStyleChanged(*working_, style, changed_); }

bool TEditStyleListForm::DropStyle(int32_t dragged, int32_t target) {
  // On a refusal the tree and selection stay as they were; otherwise the dragged style remains
  // selected in its new place.
  if (!RebaseStyle(*working_, dragged, target, changed_)) return false;
  selected_ = dragged;
  BuildTree();
  return true;
}

void TEditStyleListForm::NewBtnClick() {
  auto style = std::make_unique<TStyle>(working_.get());
  style->Name = style->DisplayName = NewStyleName(*working_);
  // No original position: deleting this style later must not report a deleted original.
  style->OldIndex = -1;
  const int32_t index = working_->Add(std::move(style));
  working_->SetBasedOn(index, selected_);
  working_->SetNextStyle(index, index);
  MatchNames(*working_);
  // The dialog edits the style already in the list, so cancelling has to take it out again. No
  // change mark is needed, as StoreResult notices the different count.
  if (FormatDialogs().ShowEditStyleDialog((*working_)[index], index, 0)) {
    MatchNames(*working_);
    selected_ = index;
  } else {
    working_->Delete(index);
  }
  BuildTree();
}

void TEditStyleListForm::ModifyBtnClick() {
  if (!working_->IsValidIndex(selected_)) return;
  TStyle& style = (*working_)[selected_];
  // Editing a copy means a cancelled dialog leaves the listed style untouched.
  std::unique_ptr<TStyle> copy = TStyle::CreateCopy(working_.get(), style);
  if (!FormatDialogs().ShowEditStyleDialog(*copy, selected_, 0)) return;
  MarkChanged(selected_);
  // Assign takes over the copy's contents, so the link to the original position is saved and put
  // back around it.
  const int32_t start = style.OldIndex;
  style.Assign(*copy);
  style.OldIndex = start;
  MatchNames(*working_);
  BuildTree();
}

void TEditStyleListForm::DeleteBtnClick() {
  if (!working_->IsValidIndex(selected_)) return;
  TStyle& style = (*working_)[selected_];
  // Style 0 is the fallback base and selection elsewhere in this form, so it has to stay.
  if (selected_ == 0) {
    ShowWarning("Style \"" + style.DisplayName + "\" is the Default Style and cannot be deleted.");
    return;
  }
  const int16_t answer =
      ShowMessageBox("Delete Style \"" + style.DisplayName + "\" with all its Derivatives?", mkConfirmation, kMsgYesNoCancel);
  // Yes deletes the derivatives too, No deletes this style alone, and other answers change
  // nothing.
  if (answer != mrYes && answer != mrNo) return;
  std::vector<int32_t> doomed{selected_};
  const std::vector<int32_t> below = StyleDerivatives(*working_, selected_);
  if (answer == mrYes) doomed.insert(doomed.end(), below.begin(), below.end());
  const int32_t base = style.BasedOn < 0 ? 0 : style.BasedOn;
  // Remembered by address, because the deletions below shift the positions; both are looked up
  // again afterwards.
  TStyle* applied = working_->IsValidIndex(applyStyle_) ? &(*working_)[applyStyle_] : nullptr;
  TStyle* keep = &(*working_)[base];
  for (int32_t s : doomed) {
    const int32_t start = (*working_)[s].OldIndex;
    // A style made in this session is unknown to the caller, so it is dropped without a record.
    if (start < 0) continue;
    deleted_.push_back(start);
    // A deleted original is no longer reported as changed.
    changed_.erase(std::remove(changed_.begin(), changed_.end(), start), changed_.end());
    if (applied == &(*working_)[s]) applied = nullptr;
  }
  // The direct derivatives survive but lose their base, so they count as changed. This must happen
  // before deletion, while the numbers are still valid.
  if (answer == mrNo)
    for (int32_t s : below)
      if ((*working_)[s].BasedOn == selected_) MarkChanged(s);
  // Highest position first: for 2, 5 and 3 the order is 5, 3, 2, and no removal shifts one still
  // to come.
  std::sort(doomed.rbegin(), doomed.rend());
  for (int32_t s : doomed) working_->Delete(s);
  applyStyle_ = -1;
  selected_ = 0;
  for (int32_t i = 0; i < working_->Count(); ++i) {
    if (&(*working_)[i] == applied) applyStyle_ = i;
    if (&(*working_)[i] == keep) selected_ = i;
  }
  BuildTree();
}

void TEditStyleListForm::ImportBtnClick() {
  TImportStylesInfo import(nullptr);
  TDocument* source = nullptr;
  if (!FormatDialogs().ShowImportStylesDialog(*working_, import, source)) return;
  // A template read for the import has no window and is ours to free; an open document is not.
  std::unique_ptr<TDocument> owned(source && !source->Window() ? source : nullptr);
  const int32_t before = working_->Count();
  import.ReplaceExisting = true;
  if (!working_->ImportStyles(import, true)) return;
  // Styles past the old count were appended by the import and have no original.
  for (int32_t i = before; i < working_->Count(); ++i) (*working_)[i].OldIndex = -1;
  // A replaced style that was itself new this session needs no change mark.
  for (int32_t replaced : import.Replaced)
    if ((*working_)[replaced].OldIndex >= 0) MarkChanged(replaced);
  if (!import.Added.empty())
    selected_ = import.Added.front();
  else if (!import.Replaced.empty())
    selected_ = import.Replaced.front();
  BuildTree();
}

// Returns true if the form may close. A duplicate name always refuses, even after the user renames
// the style, so the check runs afresh on the next OK.
bool TEditStyleListForm::CheckList() {
  for (int32_t a = 0; a < working_->Count(); ++a) {
    for (int32_t b = a + 1; b < working_->Count(); ++b) {
      if (!SameTextAscii((*working_)[a].DisplayName, (*working_)[b].DisplayName)) continue;
      ShowWarning("The Style List being edited contains several Styles with the same \"" + (*working_)[b].DisplayName +
                  "\" name. Duplicate names are not allowed. Please rename Style(s).");
      selected_ = b;
      BuildTree();
      if (FormatDialogs().ShowEditStyleDialog((*working_)[b], b, 1)) BuildTree();
      return false;
    }
  }
  for (int32_t a = 0; a < working_->Count(); ++a) {
    const int32_t key = (*working_)[a].HotKey;
    // Zero means no hot key and never clashes.
    if (key == 0) continue;
    for (int32_t b = a + 1; b < working_->Count(); ++b) {
      if ((*working_)[b].HotKey != key) continue;
      const int16_t answer = ShowMessageBox("Styles \"" + (*working_)[a].DisplayName + "\" and \"" +
                                                (*working_)[b].DisplayName + "\" have same hot key (" +
                                                HotKeyManager().KeyToText(static_cast<uint32_t>(key)) + ").",
                                            mkWarning, MsgButtonBit(mbIgnore) | MsgButtonBit(mbCancel));
      // The first clash found decides: Ignore accepts the list, Cancel keeps the form open.
      return answer == mrIgnore;
    }
  }
  return true;
}

void TEditStyleListForm::DlgButtonClick(QObject* sender) {
  auto* button = qobject_cast<TDlgButton*>(sender);
  // Cancel skips the checks and stores nothing. A sender that is no dialog button is treated like
  // OK.
  if (button && button->Kind() == dbkCancel) return;
  if (!CheckList()) {
    SetModalResult(kModalNone);
    return;
  }
  apply_ = button && button->Kind() == dbkApply;
  SetModalResult(kModalOK);
  StoreResult();
}

void TEditStyleListForm::StoreResult() {
  // After Apply this is a position in the working list, which may differ from the original
  // numbering; -1 asks for no style to be applied.
  info_.CurrentStyle = apply_ ? selected_ : -1;
  info_.DeletedStyles = deleted_;
  info_.ChangedStyles = changed_;
  // Must be worked out before working_ is moved away. The count reveals added styles, which are in
  // neither vector.
  const bool changed = !deleted_.empty() || !changed_.empty() || working_->Count() != original_.Count();
  info_.ListChanged = changed;
  info_.NewStyleList = changed ? std::move(working_) : nullptr;
  // The list was handed over, so a new copy is made to keep Working() and the other methods from
  // using a null pointer.
  if (!working_) {
    working_ = std::make_unique<TStyleList>(original_.Document, original_.TabManager);
    working_->Assign(original_);
  }
}

}  // namespace tavelmir
