/*
 * Lets the user see and change the hot key of each listed command, and pick a key from those still
 * free. A choice in the category list refills the command list, and a choice there shows the
 * command's key and sets the buttons, so CatLstBxClick ends in CmdLstBxClick. The buttons write
 * straight into the shared THotKeyManager while the window is open. ShowHotKeysDialog therefore
 * saves the overrides first and puts them back unless the dialog ends with OK.
 */
#include "commandbars/HotKeysForm.h"

#include <QLabel>
#include <algorithm>

#include "commandbars/ToolbarManager.h"
#include "foundation/EntryGuard.h"
#include "foundation/services/MessageBox.h"
#include "platform/GlobalHotKeys.h"
#include "shell/core/commands/CommandManager.h"

namespace tavelmir {
namespace {

constexpr int kSpecialMenuCategory = 7;
constexpr int kAllCommands = 8;
// Both this command and those from kFirstValueCommand up are dropped from the lists, so no key can
// be given to them here.
constexpr int32_t kToolbarSetSwitch = 6263;  // no key of its own: it swaps the toolbar sets
constexpr int32_t kFirstValueCommand = 200000;

// Each value goes into the first "%s" still in the text, so values are listed in reading order.
// Surplus values are ignored, and markers left without a value stay as they are.
std::string Format(std::string pattern, const std::vector<std::string>& values) {
  for (const std::string& value : values) {
    const size_t at = pattern.find("%s");
    if (at == std::string::npos) break;
    pattern.replace(at, 2, value);
  }
  return pattern;
}

QPushButton* Button(QWidget* parent, const char* text, int x, int y, int w) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setGeometry(x, y, w, 25);
  return button;
}

}  // namespace

THotKeysForm::THotKeysForm(THotKeyManager& keys, TCommandManager& commands) : keys_(keys), commands_(commands) {
  setWindowTitle(QStringLiteral("Hot Keys"));
  setFixedSize(520, 330);
  SetHelpTopic(21900);
  auto* catLbl = new QLabel(QStringLiteral("&Categories:"), this);
  catLbl->setGeometry(8, 8, 150, 16);
  CatLstBx = new QListWidget(this);
  CatLstBx->setObjectName(QStringLiteral("CatLstBx"));
  CatLstBx->setGeometry(8, 26, 150, 200);
  catLbl->setBuddy(CatLstBx);
  auto* cmdLbl = new QLabel(QStringLiteral("Co&mmands:"), this);
  cmdLbl->setGeometry(166, 8, 220, 16);
  CmdLstBx = new QListWidget(this);
  CmdLstBx->setObjectName(QStringLiteral("CmdLstBx"));
  CmdLstBx->setGeometry(166, 26, 220, 200);
  UseCommandListDrawing(*CmdLstBx);
  cmdLbl->setBuddy(CmdLstBx);
  auto* keyLbl = new QLabel(QStringLiteral("Hot &Key:"), this);
  keyLbl->setGeometry(8, 236, 100, 16);
  HotKey = new THotKeyEdit(this, keys_);
  HotKey->setObjectName(QStringLiteral("HotKey"));
  HotKey->setGeometry(8, 254, 344, 24);
  keyLbl->setBuddy(HotKey);
  ChooseBtn = Button(this, "...", 356, 254, 30);
  ChooseBtn->setToolTip(QStringLiteral("Choose from the list of unused hot keys"));
  AssignBtn = Button(this, "&Assign", 396, 26, 116);
  RemoveBtn = Button(this, "&Remove", 396, 58, 116);
  RestoreBtn = Button(this, "R&estore Original", 396, 90, 116);
  RestoreAllBtn = Button(this, "Re&store All...", 396, 122, 116);
  DlgButtons()->PlaceButtons();

  for (int category = 0; category < TCommandManager::CategoryCount; ++category) {
    // Rows skip this category, so a row number is not a category number; the number travels in
    // Qt::UserRole instead.
    if (category == kSpecialMenuCategory) continue;
    auto* item = new QListWidgetItem(QString::fromStdString(commands_.CategoryName(category)), CatLstBx);
    item->setData(Qt::UserRole, category);
  }
  auto* all = new QListWidgetItem(QStringLiteral("All Commands"), CatLstBx);
  all->setData(Qt::UserRole, kAllCommands);
  // Wraps a handler so that it runs inside GuardEntry each time its signal fires, not once here.
  const auto guarded = [](auto body) { return [body] { GuardEntry(body); }; };
  connect(CatLstBx, &QListWidget::currentRowChanged, this, guarded([this] { CatLstBxClick(); }));
  connect(CmdLstBx, &QListWidget::currentRowChanged, this, guarded([this] { CmdLstBxClick(); }));
  connect(AssignBtn, &QPushButton::clicked, this, guarded([this] { AssignBtnClick(); }));
  connect(RemoveBtn, &QPushButton::clicked, this, guarded([this] { RemoveBtnClick(); }));
  connect(RestoreBtn, &QPushButton::clicked, this, guarded([this] { RestoreBtnClick(); }));
  connect(RestoreAllBtn, &QPushButton::clicked, this, guarded([this] { RestoreAllBtnClick(); }));
  connect(ChooseBtn, &QPushButton::clicked, this, guarded([this] { ChooseBtnClick(); }));
  // Must come after the connections: this first selection fires CatLstBxClick, which fills the
  // command list, the key and the button states.
  CatLstBx->setCurrentRow(0);
}

std::string THotKeysForm::Hint(int32_t command) const { return commands_.GetCommandHint(command, false, false, true); }

// Gives -1 when no row is current, which the handlers test as a negative command.
int32_t THotKeysForm::SelectedCommand() const {
  const QListWidgetItem* item = CmdLstBx->currentItem();
  return item ? item->data(Qt::UserRole).toInt() : -1;
}

void THotKeysForm::CatLstBxClick() {
  const QListWidgetItem* item = CatLstBx->currentItem();
  if (!item) return;
  const int category = item->data(Qt::UserRole).toInt();
  // The set has one bit for each category: category 3 gives 0x08. The value for all commands,
  // 0x17F, has bits 0 to 6 and 8, leaving out bit 7, the category the list skips too.
  const uint16_t set = category == kAllCommands ? 0x17F : static_cast<uint16_t>(1u << category);
  std::vector<TCommandManager::TCategoryItem> list = commands_.ListCategoryCommands(set);
  std::erase_if(list, [](const TCommandManager::TCategoryItem& i) {
    return i.Command == kToolbarSetSwitch || i.Command >= kFirstValueCommand;
  });
  // One category keeps the manager's order. Only the joined list is sorted by text, and the stable
  // sort keeps commands with equal texts in the order they came.
  if (category == kAllCommands)
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.Text < b.Text; });
  // Without the blocker, clearing and selecting would call CmdLstBxClick on a half-built list. The
  // explicit call at the end runs once, and also when the list is empty, where it clears the key
  // and disables Remove and Restore.
  const QSignalBlocker blocker(CmdLstBx);
  CmdLstBx->clear();
  for (const auto& entry : list) {
    auto* row = new QListWidgetItem(QString::fromStdString(entry.Text), CmdLstBx);
    row->setData(Qt::UserRole, entry.Command);
  }
  if (CmdLstBx->count() > 0) CmdLstBx->setCurrentRow(0);
  CmdLstBxClick();
}

void THotKeysForm::CmdLstBxClick() {
  const int32_t command = SelectedCommand();
  const uint32_t key = command < 0 ? 0 : keys_.CommandToKey(command);
  HotKey->SetHotKey(key);
  RemoveBtn->setEnabled(key != 0);
  // Compares with the default key, not with the presence of a key: a command whose default was
  // removed has key 0, so Remove is off but Restore is on.
  RestoreBtn->setEnabled(command >= 0 && key != keys_.DefaultKeyOf(command));
}

void THotKeysForm::AssignBtnClick() {
  const int32_t selected = SelectedCommand();
  const uint32_t candidate = HotKey->HotKey();
  if (selected < 0 || candidate == 0) return;
  // Taken before the assignment, because CmdLstBxClick later replaces the text in the control.
  const std::string keyText = HotKey->text().toStdString();
  // The callback gets the command that holds the key now, and its answer tells AssignHotKey
  // whether the user agreed to take the key away.
  const TAssignOutcome outcome = AssignHotKey(keys_, selected, candidate, [&](int32_t holder) {
    const std::string question = Format(
        "The \"%s\" hot key is already assigned to the \"%s\" command.||Would you like to reassign this hot key "
        "to the \"%s\" command? The \"%s\" command would have no hot key assigned.",
        {keyText, Hint(holder), Hint(selected), Hint(holder)});
    return ShowMessageBox(question, mkConfirmation, kMsgYesNo) == mrYes;
  });
  if (outcome == TAssignOutcome::SequenceRefused) {
    std::string prefixes;
    // The separator goes before each prefix but the first, so the list neither starts nor ends
    // with a line break.
    for (uint32_t prefix : keys_.PrefixKeys()) prefixes += (prefixes.empty() ? "" : "\r") + keys_.KeyToText(prefix);
    ShowInformation(Format("The \"%s\" operation cannot be associated with\ra hot key containing any of the "
                           "following components:\r\r%s",
                           {Hint(selected), prefixes}));
  } else if (outcome == TAssignOutcome::Reserved) {
    ShowInformation(Format("The \"%s\" hot key is reserved. Please choose another hot key.", {keyText}));
  }
  // After a refused sequence the typed key stays in the control for correction. After the other
  // outcomes the control shows the key the manager now holds, so a reserved key disappears from
  // it.
  if (outcome != TAssignOutcome::SequenceRefused) CmdLstBxClick();
  HotKey->setFocus();
}

void THotKeysForm::RemoveBtnClick() {
  if (SelectedCommand() < 0) return;
  // Stores key 0 as an override, so the command has no key; RestoreBtnClick instead drops the
  // override, which brings the default back.
  keys_.SetOverride(SelectedCommand(), 0);
  CmdLstBxClick();
}

void THotKeysForm::RestoreBtnClick() {
  if (SelectedCommand() < 0) return;
  keys_.RemoveOverride(SelectedCommand());
  CmdLstBxClick();
}

void THotKeysForm::RestoreAllBtnClick() {
  if (ShowMessageBox("Do you want to restore the original hot keys of Tavelmir?", mkConfirmation, kMsgYesNo) != mrYes)
    return;
  // Affects all commands, not just the listed ones, yet cancelling the dialog still undoes it.
  keys_.ClearOverrides();
  CmdLstBxClick();
}

void THotKeysForm::ChooseBtnClick() {
  uint32_t key = 0;
  // Only puts the key into the control; the command gets it when Assign is clicked.
  if (ChooseFreeHotKey(keys_, key)) HotKey->SetHotKey(key);
}

TChooseHotKeyForm::TChooseHotKeyForm(const THotKeyManager& keys) : free_(keys.GetFreeKeys()) {
  setWindowTitle(QStringLiteral("Choose Hot Key"));
  setFixedSize(260, 320);
  LstBx = new QListWidget(this);
  LstBx->setObjectName(QStringLiteral("LstBx"));
  LstBx->setGeometry(8, 8, 244, 268);
  DlgButtons()->PlaceButtons();
  // Rows are added in the order of free_, which lets SelectedKey use the row number as an index.
  for (uint32_t key : free_) LstBx->addItem(QString::fromStdString(keys.KeyToText(key)));
  if (LstBx->count() > 0) LstBx->setCurrentRow(0);
  connect(LstBx, &QListWidget::itemDoubleClicked, this, [this] { DlgButtonClick(LstBx); });
}

uint32_t TChooseHotKeyForm::SelectedKey() const {
  const int row = LstBx->currentRow();
  // No current row gives 0, the value for no key.
  return row >= 0 && static_cast<size_t>(row) < free_.size() ? free_[static_cast<size_t>(row)] : 0;
}

void ShowHotKeysDialog(THotKeyManager& keys, TCommandManager& commands, IGlobalHotKeys& global,
                       const std::function<void()>& afterOk) {
  // The keys being edited must not fire meanwhile.
  keys.UnregisterGlobalHotKeys(global);
  // Taken before the form exists, so it holds the overrides as they were before any edit.
  const std::vector<uint8_t> kept = keys.OverridesBlock();
  struct TReregister {
    THotKeyManager& Keys;
    IGlobalHotKeys& Global;
    ~TReregister() { Keys.RegisterGlobalHotKeys(Global); }
  } reregister{keys, global};
  // Declared after reregister and so destroyed before it. The global keys are registered last,
  // from the overrides that were accepted or put back, and also when an exception leaves this
  // function.
  THotKeysForm form(keys, commands);
  form.exec();
  if (form.ModalResult() == kModalOK) {
    if (afterOk) afterOk();
  } else {
    keys.SetOverridesBlock(kept);
  }
}

bool ChooseFreeHotKey(const THotKeyManager& keys, uint32_t& key) {
  TChooseHotKeyForm form(keys);
  form.exec();
  // On a false return the caller's key is left untouched.
  if (form.ModalResult() != kModalOK || form.SelectedKey() == 0) return false;
  key = form.SelectedKey();
  return true;
}

}  // namespace tavelmir
