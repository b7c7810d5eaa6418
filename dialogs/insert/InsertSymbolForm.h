#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/ui/TavelmirForm.h"

class QComboBox;
class QLabel;
class QListWidget;
class QTabWidget;

namespace tavelmir {

class TCharMapControl;
class TDocument;
struct TInsertSymbolFormState;

// One of the special typographic symbols: what the list draws and the command that inserts it.
struct TSpecialSymbol {
  uint8_t Display;  // a byte of code page 1252
  const char* Name;
  int32_t Command;
};
extern const TSpecialSymbol kSpecialSymbols[17];

// What the Symbols window needs of the program.
struct TSymbolWindowHost {
  std::function<TDocument*()> ActiveDocument;
  std::function<void(int32_t command)> ExecuteCommand;
  std::function<std::string(int32_t command)> CommandKeyText;
  // The clip library's folder; empty: no clip library.
  std::function<std::string()> ClipLibraryFolder;
  // A clip was written: its path.
  std::function<void(const std::string& path)> ClipAdded;
  // The status bar line while the window is active; empty returns it to panels.
  std::function<void(const std::string& text)> ShowStatus;
};

// "Symbols": a font's characters and the special symbols, inserted into the
// active document or stored as clips. Modeless and stay-on-top; as a picker
// it runs modally with the font fixed and the second page hidden.
class TInsertSymbolForm : public TTavelmirForm {
  Q_OBJECT

 public:
  TInsertSymbolForm(TSymbolWindowHost host, TInsertSymbolFormState& state);

  void ShowSymbol(const std::string& fontName, int32_t language, int32_t code);
  void RefreshLists();
  // The chosen code, 0 when cancelled.
  int32_t PickSymbol(const std::string& fontName, int32_t language, const uint8_t* mask);
  bool Picking() const { return picking_; }
  // The window's state as the options save it.
  void GetState(TInsertSymbolFormState& state) const;

  void InsertClick();
  void AddToClipLibraryClick();
  void UpdateStatus();
  void SyncCombos();

  QTabWidget* Pages = nullptr;
  QWidget* SymbolsPage = nullptr;
  QWidget* SpecialPage = nullptr;
  QLabel* FontLabel = nullptr;
  QComboBox* FontList = nullptr;
  QLabel* LanguageLabel = nullptr;
  QComboBox* LanguageList = nullptr;
  TCharMapControl* CharMap = nullptr;
  QListWidget* SpecialList = nullptr;
  QPushButton* AddClipBtn = nullptr;
  QPushButton* InsertBtn = nullptr;
  QPushButton* CloseBtn = nullptr;

 protected:
  bool event(QEvent* e) override;

 private:
  void FontChanged(bool language);
  void BeginPick(const std::string& fontName, int32_t language, const uint8_t* mask);
  void EndPick();

  TSymbolWindowHost host_;
  TInsertSymbolFormState& state_;
  bool picking_ = false;
  bool syncing_ = false;
  QRect savedBounds_;
};

}  // namespace tavelmir
