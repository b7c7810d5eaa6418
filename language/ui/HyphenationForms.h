#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editing/ManualHyphenation.h"
#include "foundation/ui/TavelmirForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The hyphenation windows: a document's options, the user's own hyphenated
// words of a language, and the question where one word breaks.

namespace tavelmir {

struct THyphenationSettings;
class TLanguageHyphData;
class TUpDownEdit;

enum THyphOptionsResult : int { hoOk = 0, hoCancel = 1, hoManual = 2 };

// Edits the options in place on OK and on Manual, which starts manual hyphenation.
THyphOptionsResult ShowHyphenationOptions(THyphenationSettings& options, int32_t language);
// Edits the language's own words; true on OK (the lists then hold the edit).
bool CustomizeHyphenation(std::vector<std::string>& userWords, std::vector<std::string>& userHyphenated,
                          int32_t language, const std::string& pattern);

// Asks for the file the patterns are loaded from or saved to (UTF-8 path,
// "" when cancelled); tests put their own in. Both start in the documents folder.
using TAskPatternFile = std::function<std::string(bool save, const std::string& proposed)>;
void SetAskPatternFile(TAskPatternFile ask);

// Where the manual window goes the first time; the shell puts it at the bottom of its frame.
void SetManualHyphenationPlacement(std::function<void(QWidget& form)> place);

class THyphOptForm : public TStandardDialogForm {
  Q_OBJECT

 public:
  static constexpr int kModalManual = 6;  // the Yes result of Manual

  THyphOptForm(const THyphenationSettings& options, int32_t language);
  // The edits written into options.
  void WriteBack(THyphenationSettings& options) const;
  // Customize changed the words: Cancel reads "Close" and keeps the edits.
  bool CloseKeeps() const { return closeKeeps_; }
  void DlgButtonClick(QObject* sender) override;

  QCheckBox* AutoChkBx;
  QPushButton* CustomizeBtn;
  QCheckBox* CapsChkBx;
  TUpDownEdit* HyphZoneUpDnEdt;
  TUpDownEdit* ConsecHyphLimitUpDnEdt;
  QPushButton* ManualBtn;

 private:
  void CustomizeBtnClick();
  void ShowNoLimit();

  int32_t language_;
  int32_t zoneTwips_ = 0;
  int32_t zoneShown_ = 0;
  bool closeKeeps_ = false;
};

class TCustomizeAutoHyphForm : public TTavelmirForm {
  Q_OBJECT

 public:
  TCustomizeAutoHyphForm(const std::vector<std::string>& userHyphenated, int32_t language, const std::string& pattern);
  // The forms, in the order of their sorted words.
  std::vector<std::string> Hyphenated() const;
  const std::vector<std::string>& Words() const { return words_; }
  // The edit's text without blanks, doubled hyphens and hyphens at its ends.
  std::string NormalizePattern() const;

  QLineEdit* PatternEdt;
  QPushButton* AddBtn;
  QListWidget* PatternLstBx;
  QPushButton* DelBtn;
  QPushButton* LoadBtn;
  QPushButton* SaveBtn;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  void AddBtnClick();
  void DelBtnClick();
  void LoadBtnClick();
  void SaveBtnClick();
  void OKBtnClick();

 private:
  void UpdateControls();
  void PatternLstBxClick();
  std::string CurrentWord() const;
  // Puts the form in at its word's place, or over the form the word has.
  void Store(const std::string& form);

  int32_t language_;
  bool ready_ = false;
  bool fromListClick_ = false;
  std::vector<std::string> words_;  // lower case, without hyphens, sorted
};

// The word with its suggested points (red) and the chosen one (blue).
class THyphenationBox : public QWidget {
 public:
  THyphenationBox(const std::string& word, int32_t language, const std::vector<int32_t>& points, int32_t lockedStart,
                  int32_t lockedEnd, QWidget* parent);
  // -1 for none; other places are kept within the letters that may part.
  void SetSelection(int32_t index);
  int32_t Selection() const { return selection_; }
  void SetPoints(const std::vector<int32_t>& points);
  const std::vector<int32_t>& Points() const { return points_; }
  // The place a click at x chooses, as the mouse handler takes it.
  std::optional<int32_t> PlaceAt(int x) const;
  int PositionOf(int32_t place) const { return positions_[static_cast<size_t>(place)]; }
  std::function<void()> OnSelection;
  int32_t LockedStart() const { return lockedStart_; }
  int32_t LockedEnd() const { return lockedEnd_; }
  int32_t Length() const { return static_cast<int32_t>(word_.size()); }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  std::string word_;     // the document's 8-bit text
  QString shown_;
  std::vector<int> positions_;
  std::vector<int32_t> points_;
  int32_t lockedStart_, lockedEnd_;
  int32_t selection_ = -2;  // unset before the first choice
};

class TManualHyphForm : public TTavelmirForm {
  Q_OBJECT

 public:
  static constexpr int kModalYes = 6;
  static constexpr int kModalNo = 7;

  TManualHyphForm(const std::string& word, int32_t language, const std::vector<int32_t>& points, int32_t lockedEnd,
                  int32_t lockedStart);
  THyphenationBox* Box;
  QPushButton* YesBtn;
  QPushButton* NoBtn;
  QPushButton* CustomizeBtn;
  QPushButton* CancelBtn;

  void CustomizeBtnClick();

 private:
  void SelectionChanged();
  std::string word_;
  int32_t language_;
};

// The manual hyphenation window for the manual pass.
class TQtManualHyphenationDialog final : public TManualHyphenationDialog {
 public:
  bool ShowManualHyphenation(const std::string& word, int32_t language, const std::vector<int32_t>& points,
                             int32_t& chosen, int32_t lockedEnd, int32_t lockedStart) override;
};

}  // namespace tavelmir
