// "AutoCorrect Options: <language>": the program's AutoCorrect switches and
// the language's replacement list, exceptions, ordinals and quote style.
// Changes take effect at once (there is no Cancel); the language's set is
// marked changed for the next options save.
#pragma once

#include <QDialog>
#include <QStyledItemDelegate>
#include <string>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace tavelmir {

class TAutoCorrectLangOptions;
struct TOptions;

// Draws a replacement entry: its from-text, and at the middle its to-text with
// "^s^" shown as "°" and the part after "^^" smaller and raised.
class TReplacementDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class TAutoCorrectOptionsForm final : public QDialog {
 public:
  // options: the program's switches (not owned; null: none are shown changed).
  TAutoCorrectOptionsForm(int32_t language, TOptions* options, QWidget* parent = nullptr);

  // Shows a text in the Replace edit and focuses the With edit.
  void Preset(const std::string& from);

  // The accept rules of the list editors.
  static bool ValidCapSentException(const std::string& text);
  static bool ValidFileExtension(const std::string& text);

  QCheckBox* AsYouType;
  QCheckBox* InitCaps;
  QCheckBox* CapSent;
  QCheckBox* CapsLock;
  QCheckBox* RemoveSpaces;
  QCheckBox* RplcQuotes;
  QRadioButton* QuoteStyles[4];
  QCheckBox* FmtUrl;
  QCheckBox* Ordinal;
  QCheckBox* Fract;
  QCheckBox* Rplc;
  QCheckBox* Splchk;
  QPushButton* RulesBtn;
  QPushButton* CapSentExceptBtn;
  QPushButton* OrdinalBtn;
  QPushButton* FileExtBtn;
  QPushButton* OtherExBtn;
  QPushButton* MoreOptBtn;
  QLineEdit* RplcEdit;
  QLineEdit* WithEdit;
  QListWidget* RplcList;
  QPushButton* AddBtn;
  QPushButton* RplcBtn;
  QPushButton* DelBtn;
  QPushButton* CloseBtn;

 private:
  void FillList(int select);
  void UpdateControls();
  void ScrollListToEdit(const std::string& from, const std::string& to);
  void ControlChange();
  void ListClick();
  void AddClick();
  void ReplaceClick();
  void DeleteClick();
  void EditList(int which);

  TAutoCorrectLangOptions& set_;
  TOptions* options_;
  bool ready_ = false;
  bool fromList_ = false;
  bool searchByWith_ = false;  // typing in With alone: its text drives the list's scrolling
};

// "Smart Space Management": the separators that take a space before them and
// after them, and the two spacing switches; true on OK, which writes them back.
class TSmartSpaceRulesForm final : public QDialog {
 public:
  TSmartSpaceRulesForm(TAutoCorrectLangOptions& options, QWidget* parent = nullptr);
  QLineEdit* RightAdjEdit;  // "Space BEFORE": the signs that do not attach to the text before them
  QLineEdit* LeftAdjEdit;   // "Space AFTER"
  QCheckBox* TwoSpaces;
  QCheckBox* NonbrSpaces;
  void Apply();

 private:
  TAutoCorrectLangOptions& set_;
};

// The dialog for a language, modal; true when closed with Close (always).
bool ShowAutoCorrectOptions(int32_t language, const std::string& from, QWidget* parent = nullptr);

}  // namespace tavelmir
