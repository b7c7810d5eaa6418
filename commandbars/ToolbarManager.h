// The toolbars of the frame: turns the toolbar settings into rows of
// buttons, split buttons, text buttons and value boxes docked at the top of
// the frame, with an overflow window for what does not fit; keeps their
// states in step with the command manager, runs their commands, and switches
// every toolbar to its alternative list when Ctrl is pressed twice.
#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commandbars/ToolbarButtonImages.h"
#include "commandbars/core/ToolbarLayout.h"
#include "commandbars/core/ToolbarSettings.h"
#include "foundation/fonts-styles/FormatRecords.h"

class QAbstractItemView;
class QBoxLayout;
class QComboBox;
class QPainter;
class QMenu;
class QWidget;

namespace tavelmir {

class TCommandManager;
class TDocument;
class TToolbarRow;
class TToolbarOverflowWindow;

class TToolbarManager final : public QObject {
  Q_OBJECT

 public:
  struct TSetup {
    std::string FileName;
    bool DontLoadSettings = false;
    bool DontSaveSettings = false;
  };
  // What the manager asks of the frame.
  struct TFrame {
    QWidget* Window = nullptr;       // parent of the overflow windows and menus
    QBoxLayout* Dock = nullptr;      // the docked rows go here, top to bottom
    std::function<void()> FocusDocument;
    std::function<void()> UpdateInterface;
    std::function<void(const std::function<void()>&)> Guarded;
    std::function<QMenu*(const std::string& name)> PopupMenu;  // a menu resource, bound
    std::function<bool()> InPreview;
    std::function<bool()> FullScreen;
    std::function<TDocument*()> ActiveDocument;
    // The find (replace) history, most recent first, and the text of its box.
    struct TSearchHistory {
      std::vector<std::string> Entries;
      std::string Current;
    };
    std::function<TSearchHistory(bool replace)> SearchHistory;
    // Searches (replaces) with a history entry as Find Next (Replace Next) does.
    std::function<void(const std::string& text, bool replace)> SearchWith;
  };

  // Loads the settings file into `settings` (the program's one toolbar
  // state), or the built-in defaults.
  TToolbarManager(TCommandManager& commands, TToolbarSettings& settings, TToolbarSetState& set, TSetup setup);
  // Writes the settings when they changed (unless told not to).
  ~TToolbarManager() override;

  void SetFrame(TFrame frame);
  void BuildToolbars();
  void UpdateAllToolbars();
  void UpdateToolbarButtons(int toolbar);
  void RepaintToolbars();
  bool IsToolbarShown(int toolbar) const;
  int GetToolbarsHeight() const;
  void SwitchCommandSet();
  void CloseOverflowWindows();
  void ClearKeepOverflow() { KeepOverflow = false; }
  bool DropDownToolbarItem(int32_t command);
  // Set while the Customize dialog is open: every item enabled, up, not mixed.
  void SetNeutral(bool neutral);
  bool Neutral() const { return NeutralFlag; }
  const TToolbarButtonImages& Images();
  TToolbarSettings& Settings() { return Settings_; }
  TToolbarSetState& SetState() { return Set; }
  const std::string& FileName() const { return Setup.FileName; }
  // Writes the settings to another file (personal settings).
  void SaveToFile(const std::string& fileName) const { Settings_.SaveToFile(fileName); }
  TCommandManager& Commands() { return Commands_; }

  // Every control of the shown rows, for the start-up log: its toolbar, its
  // command (the more button 2000000000) and its place on the screen.
  struct TControlPlace {
    int Toolbar;
    int Row;
    int32_t Command;
    QRect Screen;
  };
  std::vector<TControlPlace> ControlPlaces() const;
  // The control of a command in toolbar `toolbar`'s rows; null when none.
  QWidget* FindControl(int toolbar, int32_t command) const;
  // After every build of the toolbars (the start-up log's).
  std::function<void()> OnBuilt;
  // Keys of the whole program pass here (the Ctrl-twice switch).
  bool eventFilter(QObject* watched, QEvent* event) override;

  // Row items call these.
  void ToolButtonClick(QWidget& control, int32_t command);
  void MoreButtonClick(int toolbar);
  void OverflowCustomizeClick(int toolbar);
  void ComboBoxApply(QWidget& box, int32_t command, bool fromList);
  void ComboBoxEscape();
  bool ClicksEnabled() const { return ClicksOn; }
  int RememberedCustomizePanel = 0;

 private:
  void BuildToolbar(int toolbar, int& rowCounter);
  void FillRow(TToolbarRow& row, int toolbar, const TToolbarRowLayout& layout, bool first);
  void FillMenu(QMenu& menu, int32_t command);
  void ChooseColour(int32_t command, int32_t colour);
  // The colour index the Highlight or Font Color button shows.
  int ButtonColour(int32_t command) const;
  // The mouse tool is the format brush.
  bool BrushMode() const;
  // What the pickers and boxes show: the brush's format while it is on, else the document's.
  TCharFormat ShownCharFormat(TDocument& document) const;
  void PaintBrushCombo(QComboBox& box, int32_t command);
  // The frame a formatting button gets while the format brush is on; none otherwise.
  QColor BrushFrameColour(int32_t command, bool down, bool mixed) const;
  // Undo and Redo name their operation, Format Brush the palette entry at the caret.
  std::string ButtonHint(int32_t command);
  // The colour a colour picker shows as current, and the swatch of its "Auto".
  int32_t CurrentColour(int32_t command) const;
  QColor AutomaticColour(int32_t command) const;
  void RefreshCombo(QWidget& box, int32_t command);
  // The preview beside the Style, Font and Font size lists: item `index` as it would look.
  void PaintComboPreview(QPainter& painter, const QRect& area, QComboBox& box, int32_t command, int index);
  void Run(const std::function<void()>& fn);
  TToolbarOverflowWindow& Overflow(int toolbar);

  TCommandManager& Commands_;
  TToolbarSettings& Settings_;
  TToolbarSetState& Set;
  TSetup Setup;
  TFrame Frame;
  std::unique_ptr<TToolbarButtonImages> ImageStore;
  std::array<std::vector<QPointer<TToolbarRow>>, kToolbarCount> Rows;
  std::array<QPointer<TToolbarOverflowWindow>, kToolbarCount> Overflows;
  TCtrlTwiceDetector CtrlTwice;
  QElapsedTimer Clock;
  // The key event last seen: an event passes the filter once per widget it
  // travels, and the next one may lie at the same address.
  struct TSeenKey {
    const void* Event = nullptr;
    int Type = 0, Key = 0;
    quint64 Time = 0;
    bool operator==(const TSeenKey&) const = default;
  } LastKey;
  bool ClicksOn = false;
  bool NeutralFlag = false;
  bool KeepOverflow = false;
  bool Building = false;
};

// The program's manager while it exists; null before and after.
TToolbarManager* ToolbarManager();
// Named glyphs of the glyph list: the folders of the clip library.
inline constexpr int32_t kFolderGlyph = 1000001000;
inline constexpr int32_t kOpenFolderGlyph = 1000001010;
// The command's glyph (a named glyph too) while the toolbars exist, else `otherwise`.
QIcon ToolbarGlyph(int32_t command, const QIcon& otherwise);
// Command lists draw their entries (command in Qt::UserRole) as the
// Toolbars dialog does, with the glyphs, once the toolbars exist.
void UseCommandListDrawing(QAbstractItemView& list);

}  // namespace tavelmir
