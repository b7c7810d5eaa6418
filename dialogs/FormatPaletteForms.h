#pragma once

#include <QListWidget>
#include <functional>
#include <memory>

#include "foundation/ui/TavelmirForm.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace tavelmir {

class TFormatPalette;

// A palette list: owner-drawn rows of 23 pixels, each the entry's name in
// its own format, row i showing entry i + 1.
class TPaletteList : public QListWidget {
 public:
  TPaletteList(TFormatPalette*& palette, QWidget* parent);
  // One empty row per entry when the count differs, then row `row` selected.
  void Synchronize(int row);

 private:
  TFormatPalette*& palette_;
};

// "Format Palette": the entries, their names and formats, and the palette file.
class TFormatPaletteForm : public TTavelmirForm {
  Q_OBJECT

 public:
  // `palette` may be replaced while the form lives (Load, Reset): it is read at every use.
  explicit TFormatPaletteForm(TFormatPalette*& palette, QWidget* parent = nullptr);

  // Runs the floating-palette command (7060, and 7065 when the window is hidden).
  std::function<void(bool floating)> ToggleFloating;
  std::function<bool()> FloatingEnabled;
  // "Format Picker": the dialog has hidden itself; the picker mouse tool starts.
  std::function<void()> OnPickFormat;
  // After entries change: the floating window's list follows.
  std::function<void()> OnEntriesChanged;

  TPaletteList* List = nullptr;
  QPushButton* UpBtn = nullptr;
  QPushButton* DownBtn = nullptr;
  QLineEdit* NameEdit = nullptr;
  QPlainTextEdit* CharacteristicsMemo = nullptr;
  QPushButton* ChangeBtn = nullptr;
  QPushButton* AddBtn = nullptr;
  QPushButton* PickerBtn = nullptr;
  QPushButton* DeleteBtn = nullptr;
  QPushButton* LoadBtn = nullptr;
  QPushButton* ResetBtn = nullptr;
  QPushButton* SaveBtn = nullptr;
  QCheckBox* FloatingBox = nullptr;
  QPushButton* CloseBtn = nullptr;

  int Selected() const { return selected_; }
  void Rebuild(int row);
  void ShowSelection();
  void AddBtnClick();
  void PickerBtnClick();
  void DeleteBtnClick();
  void MoveSelected(int delta);
  void ChangeBtnClick();
  void ResetBtnClick();
  void LoadBtnClick();
  void SaveBtnClick();

 private:
  TFormatPalette*& palette_;
  int selected_ = -1;
  bool updating_ = false;
};

// The floating palette: a stay-on-top tool window whose list fills it in whole rows.
class TFloatingFormatPaletteForm : public QWidget {
  Q_OBJECT

 public:
  TFloatingFormatPaletteForm(TFormatPalette*& palette, QWidget* parent = nullptr);

  // A row clicked: the entry's index (1..n).
  std::function<void(int entry)> OnEntryClicked;
  // The window was closed by the user.
  std::function<void()> OnClosed;

  TPaletteList* List = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace tavelmir
