// The spelling dialog of an interactive check: one problem at a time, the
// suggestions, and the answers change, change all, ignore, ignore all, add
// to a user dictionary and correct everything automatically.
#pragma once

#include <QDialog>

#include "language/SpellCheckManager.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tavelmir {

class TSpellCheckForm final : public QDialog, public TSpellCheckDialog {
 public:
  enum TTag { tChange, tChangeAll, tIgnore, tIgnoreAll, tAddWord, tAddReplacement, tEdit, tAutoCorrectAll, tCancel };

  explicit TSpellCheckForm(TSpellCheckManager& manager, QWidget* parent = nullptr);
  TSpellAnswer Show(TSpellProblem& problem) override;

  QPushButton* Button(TTag tag) const { return buttons_[tag]; }
  QLineEdit* ReplaceWithEdit() const { return replaceWith_; }
  QLineEdit* MisspelledWordEdit() const { return misspelled_; }
  QListWidget* SuggestionList() const { return suggestions_; }
  QComboBox* LexiconBox() const { return lexicons_; }
  QLabel* MisspelledWordLabel() const { return misspelledLabel_; }

 private:
  void Clicked(TTag tag);
  void RefreshHints();
  void EditUserDictionary();
  std::string Replacement() const;

  TSpellCheckManager& manager_;
  TSpellProblem* problem_ = nullptr;
  int chosen_ = saIgnore;
  QLabel* misspelledLabel_;
  QLineEdit* misspelled_;
  QLineEdit* replaceWith_;
  QListWidget* suggestions_;
  QComboBox* lexicons_;
  QPushButton* buttons_[tCancel + 1] = {};
};

}  // namespace tavelmir
