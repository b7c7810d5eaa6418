#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tavelmir {

// What the Go To window asks of the active document for one target (0 page,
// 1 section, 2 paragraph, 3 line): the 1-based number at the caret, the
// largest number, and moving the caret to a 0-based number.
struct TGoToDocument {
  std::function<int32_t(int target)> Current;
  std::function<int32_t(int target)> Maximum;
  std::function<void(int target, int32_t number)> MoveTo;
  // Target 4: the bookmark names (by name or by location) and going to one.
  std::function<std::vector<std::string>(bool byLocation)> Bookmarks;
  std::function<void(const std::string& name)> GoToBookmark;
};

// The "Go To" window: stays on top of the frame, hidden on close.
class TGoToForm final : public QWidget {
 public:
  // sortSetting: the "BkmkSort" option (0 by name, 1 by location), kept by the caller.
  explicit TGoToForm(TGoToDocument document, QWidget* parent = nullptr, uint8_t* sortSetting = nullptr);

  void SelectTarget(int target);
  void UpdateControls();
  // The default button: Go with an entry, Next without.
  void Go();
  void Previous();

  QLineEdit* NumberEdit() const { return number_; }
  QPushButton* GoButton() const { return go_; }
  QPushButton* PreviousButton() const { return previous_; }
  QComboBox* BookmarkBox() const { return bookmarks_; }
  QRadioButton* ByNameButton() const { return byName_; }

 protected:
  void closeEvent(class QCloseEvent* event) override;
  // Return clicks the default button (when enabled); Escape closes.
  void keyPressEvent(class QKeyEvent* event) override;

 private:
  TGoToDocument document_;
  QComboBox* targets_;
  QLabel* numberLabel_;
  QLineEdit* number_;
  QComboBox* bookmarks_;
  QLabel* sortLabel_;
  QRadioButton* byName_;
  QRadioButton* byLocation_;
  uint8_t ownSort_ = 1;
  uint8_t* sort_;
  QPushButton* previous_;
  QPushButton* go_;
  bool ready_ = false;
};

}  // namespace tavelmir
