#pragma once

#include <QWidget>
#include <functional>

#include "commandbars/core/FindReplaceEngine.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QMenu;
class QTabBar;
class QToolButton;

namespace tavelmir {

class TDocument;

// The modeless "Find / Replace" window: a Find and a Replace page over one
// engine. One instance for the run; closing hides it.
class TFindReplaceForm final : public QWidget {
 public:
  explicit TFindReplaceForm(std::function<TDocument*()> activeDocument, QWidget* parent = nullptr);

  // Shows the window on page 0 (Find) or 1 (Replace).
  void ShowPage(int page);
  // The find box takes the active document's selection within its first
  // paragraph, or without one the word at the caret.
  void TakeTextAtCaret();
  // Kinds: 0 find next, 1 replace next, 2 the last action again, 3 replace all.
  void RepeatSearch(int kind);
  void FindNext();
  void ReplaceNext();
  void ReplaceAll();

  TFindReplaceEngine& Engine() { return engine_; }
  // The histories and flags from the options (at start-up), and for them (at exit).
  void LoadState(const TFindReplaceHistory& saved);
  TFindReplaceHistory State() const { return FindReplaceState(engine_); }
  // The special-symbol menu of a box (0 find, 1 replacement); choosing a
  // line types its escape over the box's selection.
  QMenu* SpecialSymbolMenu(int box);
  QComboBox* FindBox() const { return findBox_; }
  QComboBox* ReplaceBox() const { return replaceBox_; }
  // Places the hidden window before it shows (the frame puts it at its bottom edge).
  std::function<void(QWidget& form)> Place;

 protected:
  void closeEvent(class QCloseEvent* event) override;
  // Return runs Find Next, the window's default button; Escape closes.
  void keyPressEvent(class QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool WindowKey(const class QKeyEvent& event);
  void SetPage(int page);
  void ReadOptions();
  void FillHistory(QComboBox* box, const TFindHistory& history);

  std::function<TDocument*()> activeDocument_;
  TFindReplaceEngine engine_;
  QTabBar* tabs_;
  QComboBox* findBox_;
  QComboBox* replaceBox_;
  QToolButton* findSymbols_;
  QToolButton* replaceSymbols_;
  QMenu* symbolMenus_[2] = {nullptr, nullptr};
  QLabel* replaceLabel_;
  QCheckBox* caseBox_;
  QCheckBox* wholeBox_;
  QComboBox* directionBox_;
  QPushButton* replaceButton_;
  QPushButton* replaceAllButton_;
  bool loading_ = false;
};

}  // namespace tavelmir
