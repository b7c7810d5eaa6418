/*
 * Builds the Find / Replace tool window and turns its boxes and buttons into calls on one search
 * engine. A search or replacement asks the callback for the active document, does nothing without
 * one, converts the typed text to bytes, runs the engine and refills the drop-down lists from its
 * histories. The engine's Flags hold the options: ReadOptions copies the controls into them and
 * SetPage copies them back, with loading_ keeping the second from setting off the first.
 */
#include "commandbars/FindReplaceForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>

#include "commandbars/ToolbarManager.h"
#include "commandbars/core/ToolbarValues.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "foundation/EntryGuard.h"
#include "platform/CodePages.h"
#include "platform/KeyboardLayouts.h"
#include "shell/core/CommandNumbers.h"

namespace tavelmir {

namespace {

// The typed texts are Unicode on screen and one byte per character in the
// document: the input language's code page, as typing into the document.
std::string Typed(const QComboBox* box) {
  // The code page is looked up on each call, so the same text can give other bytes after the input
  // language changes. The loop runs over whole code points: a character the table lacks becomes a
  // single '?', even when it takes two UTF-16 units.
  const TCodePageTable& table = CodePageTableOrDefault(ActiveInputCodePage());
  std::string bytes;
  for (char32_t c : box->currentText().toStdU32String()) bytes += static_cast<char>(table.FromUnicodeOr(c, '?'));
  return bytes;
}

QString Shown(const std::string& bytes) {
  const TCodePageTable& table = CodePageTableOrDefault(ActiveInputCodePage());
  std::u32string text;
  // The cast keeps bytes above 127 positive; where char is signed, 0xE9 would otherwise reach the
  // table as -23.
  for (char c : bytes) text += table.ToUnicode(static_cast<uint8_t>(c));
  return QString::fromStdU32String(text);
}

}  // namespace

// The callback is kept and asked again at each action, so the window follows whichever document is
// active then. It may be empty or return null.
TFindReplaceForm::TFindReplaceForm(std::function<TDocument*()> activeDocument, QWidget* parent)
    : QWidget(parent, Qt::Tool), activeDocument_(std::move(activeDocument)) {
  setWindowTitle("Find / Replace");
  setObjectName("FindReplaceForm");
  auto* grid = new QGridLayout(this);
  tabs_ = new QTabBar(this);
  tabs_->addTab("Find");
  tabs_->addTab("Replace");
  grid->addWidget(tabs_, 0, 0, 1, 3);
  auto* findLabel = new QLabel("&Find:", this);
  findBox_ = new QComboBox(this);
  findBox_->setEditable(true);
  findLabel->setBuddy(findBox_);
  grid->addWidget(findLabel, 1, 0);
  grid->addWidget(findBox_, 1, 1);
  replaceLabel_ = new QLabel("&Replace with:", this);
  replaceBox_ = new QComboBox(this);
  replaceBox_->setEditable(true);
  replaceLabel_->setBuddy(replaceBox_);
  grid->addWidget(replaceLabel_, 2, 0);
  grid->addWidget(replaceBox_, 2, 1);
  auto symbolButton = [this] {
    auto* button = new QToolButton(this);
    button->setToolTip("Add special symbol");
    button->setIcon(ToolbarGlyph(cmd::SPECIALSYMBOLS, style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
    button->setText("^");
    return button;
  };
  findSymbols_ = symbolButton();
  replaceSymbols_ = symbolButton();
  grid->addWidget(findSymbols_, 1, 3);
  grid->addWidget(replaceSymbols_, 2, 3);
  for (int box = 0; box < 2; ++box) {
    QToolButton* button = box == 0 ? findSymbols_ : replaceSymbols_;
    // The menu is created at the first click on its button; box and button are captured by value
    // because both change with the loop.
    connect(button, &QToolButton::clicked, this, [this, box, button] {
      GuardEntry([&] { SpecialSymbolMenu(box)->popup(button->mapToGlobal(button->rect().topRight())); });
    });
  }
  caseBox_ = new QCheckBox("&Case sensitive", this);
  wholeBox_ = new QCheckBox("&Whole words only", this);
  directionBox_ = new QComboBox(this);
  // The order matters: SetPage and ReadOptions take index 0 as backward and 1 as forward.
  directionBox_->addItems({"Backward", "Forward"});
  auto* directionLabel = new QLabel("Search &direction:", this);
  directionLabel->setBuddy(directionBox_);
  grid->addWidget(caseBox_, 3, 0, 1, 2);
  grid->addWidget(wholeBox_, 4, 0, 1, 2);
  grid->addWidget(directionLabel, 5, 0);
  grid->addWidget(directionBox_, 5, 1);
  auto* findButton = new QPushButton("Find &Next", this);
  replaceButton_ = new QPushButton("Re&place", this);
  replaceAllButton_ = new QPushButton("Replace &All", this);
  auto* closeButton = new QPushButton("Close", this);
  findButton->setDefault(true);
  grid->addWidget(findButton, 1, 2);
  grid->addWidget(replaceButton_, 2, 2);
  grid->addWidget(replaceAllButton_, 3, 2);
  grid->addWidget(closeButton, 4, 2);

  connect(tabs_, &QTabBar::currentChanged, this, [this](int page) { GuardEntry([&] { SetPage(page); }); });
  for (QCheckBox* box : {caseBox_, wholeBox_})
    connect(box, &QCheckBox::toggled, this, [this] { GuardEntry([&] { ReadOptions(); }); });
  // Connected after the items were added, so the box's first index change does not reach
  // ReadOptions.
  connect(directionBox_, &QComboBox::currentIndexChanged, this, [this] { GuardEntry([&] { ReadOptions(); }); });
  connect(findButton, &QPushButton::clicked, this, [this] { GuardEntry([&] { FindNext(); }); });
  // Return and Escape in either box are the window's (an editable box keeps
  // them otherwise); the history is the engine's, not the box's.
  for (QComboBox* box : {findBox_, replaceBox_}) {
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->installEventFilter(this);
  }
  connect(replaceButton_, &QPushButton::clicked, this, [this] { GuardEntry([&] { ReplaceNext(); }); });
  connect(replaceAllButton_, &QPushButton::clicked, this, [this] { GuardEntry([&] { ReplaceAll(); }); });
  connect(closeButton, &QPushButton::clicked, this, [this] { hide(); });
  // Tab 0 is already current and sends no signal, so the call is needed to hide the replace row
  // and show the engine's flags.
  SetPage(0);
}

// Shows the replace controls on page 1 only and loads the option controls from the engine. When
// the tab really changes, setCurrentIndex comes back here through currentChanged; that inner call
// does the whole job and clears loading_, and the outer one then sets the same values again, which
// sends no more signals.
void TFindReplaceForm::SetPage(int page) {
  loading_ = true;
  tabs_->setCurrentIndex(page);
  const bool replace = page == 1;
  replaceLabel_->setVisible(replace);
  replaceBox_->setVisible(replace);
  replaceSymbols_->setVisible(replace);
  replaceButton_->setVisible(replace);
  replaceAllButton_->setVisible(replace);
  // Without loading_, each change here would run ReadOptions at once. With both flags set and both
  // boxes still clear, checking this one would rebuild Flags from a clear whole-words box and lose
  // that flag before the next line reads it.
  caseBox_->setChecked(engine_.Flags & kFindCaseSensitive);
  wholeBox_->setChecked(engine_.Flags & kFindWholeWords);
  directionBox_->setCurrentIndex((engine_.Flags & kFindBackward) ? 0 : 1);
  loading_ = false;
}

void TFindReplaceForm::ReadOptions() {
  if (loading_) return;
  // Flags is rebuilt from zero, so it holds no bits but these three. Case sensitive checked with
  // Backward chosen gives kFindCaseSensitive | kFindBackward.
  uint8_t flags = 0;
  if (caseBox_->isChecked()) flags |= kFindCaseSensitive;
  if (wholeBox_->isChecked()) flags |= kFindWholeWords;
  if (directionBox_->currentIndex() == 0) flags |= kFindBackward;
  engine_.Flags = flags;
}

QMenu* TFindReplaceForm::SpecialSymbolMenu(int box) {
  // A reference to the cached slot, so the assignment below stores the menu for later calls. Any
  // box number but 0 means the replacement.
  QMenu*& menu = symbolMenus_[box == 0 ? 0 : 1];
  if (menu) return menu;
  menu = new QMenu(this);
  QComboBox* target = box == 0 ? findBox_ : replaceBox_;
  for (const TSpecialSymbol& symbol : SpecialSymbols()) {
    // Some symbols are offered for searching only and are left out of the replacement's menu.
    if (box != 0 && !symbol.InReplaceMenu) continue;
    const QString escape = QString("^") + QChar(symbol.Escape);
    connect(menu->addAction(symbol.Caption), &QAction::triggered, this,
            [target, escape] { GuardEntry([&] { target->lineEdit()->insert(escape); }); });
  }
  return menu;
}

void TFindReplaceForm::LoadState(const TFindReplaceHistory& saved) {
  LoadFindReplaceState(engine_, saved);
  FillHistory(findBox_, engine_.FindHistory);
  FillHistory(replaceBox_, engine_.ReplaceHistory);
  // The current page is set again only to bring the loaded flags into the option controls.
  SetPage(tabs_->currentIndex());
}

void TFindReplaceForm::ShowPage(int page) {
  SetPage(page);
  if (isHidden()) {
    // Sized after SetPage has shown or hidden the replace row, so Place works with the final size.
    // A window already on screen is not placed again and stays where the user moved it.
    adjustSize();
    if (Place) Place(*this);
  }
  show();
  raise();
  activateWindow();
  findBox_->setFocus();
  findBox_->lineEdit()->selectAll();
}

bool TFindReplaceForm::WindowKey(const QKeyEvent& event) {
  // The keypad's Enter carries KeypadModifier, which is masked out so that it counts as plain.
  // With Shift, Ctrl or Alt the key is left to the normal handling.
  if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: FindNext(); return true;
    case Qt::Key_Escape: hide(); return true;
    default: return false;
  }
}

void TFindReplaceForm::keyPressEvent(QKeyEvent* event) {
  if (GuardEntry(false, [&] { return WindowKey(*event); }))
    event->accept();
  else
    QWidget::keyPressEvent(event);
}

bool TFindReplaceForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && GuardEntry(false, [&] { return WindowKey(*static_cast<QKeyEvent*>(event)); }))
    return true;
  // Keys that WindowKey took end above with true, so neither the line edit nor keyPressEvent sees
  // them and one Return starts one search.
  return QWidget::eventFilter(watched, event);
}

void TFindReplaceForm::TakeTextAtCaret() {
  TDocument* document = activeDocument_ ? activeDocument_() : nullptr;
  if (!document) return;
  std::string text;
  if (document->HasSelection()) {
    text = FirstParagraphOfSelection(*document);
  } else {
    text = document->GetSpanText(document->GetWordAt(document->Caret));
  }
  // With no word or selected text the box keeps what it had.
  if (!text.empty()) findBox_->setCurrentText(Shown(text));
}

void TFindReplaceForm::FillHistory(QComboBox* box, const TFindHistory& history) {
  // Clearing an editable combo box also empties its edit line, so the text is saved first and put
  // back after the refill.
  const QString text = box->currentText();
  box->clear();
  for (const std::string& entry : history.Entries()) box->addItem(Shown(entry));
  box->setCurrentText(text);
}

void TFindReplaceForm::FindNext() {
  TDocument* document = activeDocument_ ? activeDocument_() : nullptr;
  if (!document) return;
  if (findBox_->currentText().isEmpty()) ShowPage(tabs_->currentIndex());
  // Set again before each search, since the window may have been shown or hidden since the last
  // one; F3-style repeats can run while it is hidden.
  engine_.RecentreMatches = isVisible();
  engine_.FindNext(*document, Typed(findBox_));
  FillHistory(findBox_, engine_.FindHistory);
}

void TFindReplaceForm::ReplaceNext() {
  TDocument* document = activeDocument_ ? activeDocument_() : nullptr;
  if (!document) return;
  engine_.RecentreMatches = isVisible();
  engine_.ReplaceNext(*document, Typed(findBox_), Typed(replaceBox_));
  FillHistory(findBox_, engine_.FindHistory);
  FillHistory(replaceBox_, engine_.ReplaceHistory);
}

void TFindReplaceForm::ReplaceAll() {
  TDocument* document = activeDocument_ ? activeDocument_() : nullptr;
  if (!document) return;
  // The window is out of the way while the engine runs and comes back only if it was on screen
  // before.
  const bool wasVisible = isVisible();
  hide();
  engine_.ReplaceAll(*document, Typed(findBox_), Typed(replaceBox_));
  FillHistory(findBox_, engine_.FindHistory);
  FillHistory(replaceBox_, engine_.ReplaceHistory);
  if (wasVisible) show();
}

void TFindReplaceForm::RepeatSearch(int kind) {
  switch (kind) {
    case 0:
      // A search that has not been used yet opens its page instead of running; the same goes for
      // both kinds of replacement with page 1.
      engine_.FindUsed ? FindNext() : ShowPage(0);
      break;
    case 1:
      engine_.ReplaceUsed ? ReplaceNext() : ShowPage(1);
      break;
    case 3:
      engine_.ReplaceUsed ? ReplaceAll() : ShowPage(1);
      break;
    default:
      // Kind 2 and any unlisted number repeat the last action. When that was neither kind of
      // replacement, it is Find Next.
      if (engine_.LastAction == TFindReplaceEngine::faReplace) ReplaceNext();
      else if (engine_.LastAction == TFindReplaceEngine::faReplaceAll) ReplaceAll();
      else FindNext();
      break;
  }
}

void TFindReplaceForm::closeEvent(QCloseEvent* event) {
  // Hidden, never freed: the texts and options last the whole run.
  event->ignore();
  hide();
}

}  // namespace tavelmir
