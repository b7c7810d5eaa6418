// The frame window: a QMainWindow whose QMdiArea holds one sub-window per
// open document. It owns the menus, the status bar, the tray icon and its
// corner button, the frame timers and the idle pass, answers the requests
// of later starts, and catches what escapes a command (the emergency save).
// Its timers are QTimers named "Timer<id>" running TFrameTimers'
// decisions; the idle pass runs on the event dispatcher's aboutToBlock. Hot
// keys reach it only when no document text area has the focus, so no key
// runs twice.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/layout/Pagination.h"
#include "foundation/ResourceMenus.h"
#include "shell/DocumentBar.h"
#include "shell/FileDialogs.h"
#include "shell/core/commands/CommandManager.h"
#include "shell/core/startup/FrameExceptions.h"
#include "shell/core/FrameTimers.h"
#include "shell/core/startup/InstanceProtocol.h"
#include "shell/core/commands/MenuBinding.h"
#include "shell/core/status/StatusProgress.h"

class QIcon;
class QMdiArea;
class QMimeData;
class QMenu;
class QMdiSubWindow;
class QSystemTrayIcon;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace tavelmir {

class TDocument;
class TFrameDocument;
class TFrameDocuments;
class TFrameStatusBar;
class TQtMenuMirror;

// State flags of the frame.
enum TMainFormState : uint32_t {
  mfsUpdateInterface = 1u << 0,
  mfsStatusMessage = 1u << 3,
  mfsRestoreCursor = 1u << 5,
  mfsInTray = 1u << 7,
  mfsTrayIcon = 1u << 8,
  mfsClosing = 1u << 9,
  mfsEndingSession = 1u << 10,
  mfsAutoSaveTimer = 1u << 13,
  mfsClipboardChanged = 1u << 14,
  mfsShowTips = 1u << 15,
  mfsProgressShown = 1u << 21,
};

class TMainForm : public QMainWindow,
                  public TFrameWork,
                  public TInstanceFrame,
                  public TEmergencyFrame {
  Q_OBJECT
 public:
  // The manager outlives the frame; clock: its idle clock.
  explicit TMainForm(TCommandManager& manager, TTickClock clock = SteadyTickCount);
  ~TMainForm() override;

  TCommandManager& Commands() { return *Manager; }
  bool IsOverwriteMode() const { return Overwrite; }
  void SetOverwriteMode(bool on) { Overwrite = on; }
  TFrameTimers& Timers() { return *FrameTimers; }
  TFrameStatusBar& Status() { return *StatusBar; }
  QMdiArea& Area() { return *Mdi; }
  TDocumentBar& DocButtonBar() { return *DocBar; }

  // The document of the current sub-window (activeSubWindow() is null while
  // a tool window is active); null when none.
  TFrameDocument* ActiveWindow() const;
  TDocument* GetActiveDocument() const;
  // The open documents in their windows, in the document list.
  TFrameDocuments& Documents() const { return *Docs; }
  // A new empty document (the blank start-up document too).
  TFrameDocument* NewBlankDocument();
  // Opens a file in a new window; false (the user told) when it cannot.
  bool OpenDocumentFile(const std::string& fileName);
  // What a drop onto the frame carries: its local files open, other addresses are left.
  void OpenDroppedFiles(const QMimeData& data);

  // From the user's customised layout (written back when new commands were
  // added to it), else from "MAIN".
  void BuildMenus(std::vector<uint8_t>* customLayout = nullptr, int32_t lastRunVersion = 0);
  // A pop-up of the "_MENU" resources, made on first use and bound.
  QMenu* LoadPopupMenu(const std::string& name);
  // What a double click on a status panel runs.
  void StatusBarDoubleClicked(int panel, QPoint point);
  // Puts a tool window centred on the frame with its bottom edge on the
  // frame's, raised by the status bar's height when asked.
  void PlaceFormAtBottom(QWidget& form, bool aboveStatusBar) const;
  void UpdateInterface() override;
  // The status bar and the document bar; the menus refresh when one opens.
  void UpdateShownInterface() override;
  // The main menu's states, recent documents and window list, into the menu bar.
  void RefreshMenuBar();
  // The command glyphs of the menus (the toolbar images).
  void SetMenuGlyphs(std::function<QIcon(int32_t command)> glyphs);
  bool HasState(uint32_t flag) const { return (State & flag) != 0; }
  uint32_t StateFlags() const { return State; }

  // Status bar (modes 0 panels, 1 text and progress, 2 text).
  void SetStatusBarMode(uint8_t mode);
  void SetStatusText(const std::string& text);
  std::string GetStatusText() const;
  void BeginStatusSave() override;
  void EndStatusSave() override;
  void StartProgress(int32_t total, const std::string& message);
  void StepProgress(int32_t done);
  void EndProgress(bool completed);
  int ProgressPosition() const;
  void ShowTimedStatusMessage();
  // Pagination's count of pages made ("Creating pages: %d"), painted at once.
  void ShowPaginationStatus(const std::string& text);
  void UpdateAutoSaveTimer(int32_t minutes);
  const TAutoSaveTimer& AutoSave() const { return AutoSaveState; }
  // The running timers by name ("Timer1" ...).
  QTimer* FindTimer(int id) const;

  // Tray.
  void MinimizeToTray() override;
  void RestoreFromTray() override;
  void AddTrayIcon();
  void RemoveTrayIcon() override;
  int TrayIconCount() const;
  QToolButton* TrayButton() const { return CornerButton; }

  // The guard at our entries: runs fn, handing what escapes to the frame's
  // exception handler (the silent abort ends quietly).
  void Guarded(const std::function<void()>& fn);
  void HandleException(const std::string& message);
  bool EmergencyInProgress() const override { return Emergency.EmergencyInProgress(); }

  // The deferred start-up work; StartingUp is true until it ran. Files
  // named on the command line keep the tips window away.
  void AfterStartup(bool filesOnCommandLine = false);
  bool StartingUp() const override { return Starting; }
  void SetStartedInPrintMode(bool on) { PrintMode = on; }
  void SetSessionName(std::string name) { Session = std::move(name); }
  // Asked when some instance sits in the tray (request 8).
  std::function<bool()> OtherInstanceInTray;
  // Renews this instance's place in the activation order.
  std::function<void()> OnActivated;
  // After a document was opened from a file.
  std::function<void(const std::string& fileName)> OnDocumentOpened;
  // Reports "the first document painted" once.
  std::function<void()> OnFirstPaint;
  // The document of a running sensitive operation (the document list's); none until it is there.
  std::function<TEmergencyDocument*()> SensitiveOperationDocument;
  // The save dialog of Save As and of the emergency save, and the open
  // dialog (tests answer them).
  std::function<std::string(const std::string& proposed)> AskSaveName;
  // The formats the next AskSaveName offers; the Save As dialog of the file
  // commands sets them around it and reads the chosen entry back.
  TSaveDialogFormats SaveNameFormats;
  std::function<std::vector<std::string>()> AskOpenNames;
  // The Hot Keys dialog (start-up provides it with the key managers).
  std::function<void()> ShowHotKeys;
  // The toolbars: rows docked at the top of the frame go into this layout;
  // their states follow every interface update, their rows the frame's width,
  // and the idle pass ends the keep-open time of an overflow window.
  QVBoxLayout& ToolbarDock() { return *ToolbarRows; }
  std::function<void()> OnToolbarsRefresh;
  std::function<void()> OnFrameResized;
  std::function<void()> OnIdlePass;
  // The idle step after the clipboard changed (the clip history and the Zadovo Rure).
  std::function<void()> OnClipboardChangedIdle;
  // The options the frame reads, until the options holder is wired in.
  bool NewDocAtStartUpOption = true;
  // The tips at start-up follow the live option Internal/AdviseAtStartUp once start-up says so.
  bool AdviseFollowsOptions = false;

  // What the command environment answers while the frame exists.
  TCommandDocument* ActiveDocument();
  int DocumentCount() const override;
  TCommandDocument* DocumentAt(int index);
  bool IsFrameEnabled() const override;
  void CancelStatusMessage() override;
  void RequestInterfaceUpdate() override { State |= mfsUpdateInterface; }
  void ShowStatusMessage(const std::string& text);

  // TFrameWork: the background work over the active document and the list.
  bool PaginationComplete() const override;
  bool PaginatedToEndOnce() const override;
  int32_t PageCount() const override;
  void PaginateOnePage() override;
  void UpdatePageCountFields() override;
  void ReformatPending() override;
  bool ReformatWaiting() const override;
  // While a print run lays the document out for the printer (FramePrintFrame).
  bool IsPrinting() const override;
  void SelectDocumentColors() override;
  void AutoSaveAll() override;
  void SpellCheckStep() override;
  int SpellingState() const override;
  // The spelling option "check as you type", as the book shows it.
  bool CheckingAsYouType() const;
  int32_t WidestPagePixels() const override;
  // Middle-button panning of the active window: the anchor and the pointer on the screen.
  bool IsPanning() const override;
  TPoint PanningAnchor() const override;
  TPoint CursorPos() const override;
  void PanBy(TPoint step) override;
  bool IsTerminating() const override { return Terminating; }
  bool HasActiveDocument() const override { return ActiveWindow() != nullptr; }
  bool InterfaceUpdateRequested() const override { return HasState(mfsUpdateInterface); }
  bool ShowTipsRequested() const override { return HasState(mfsShowTips); }
  void ShowTips() override;
  bool InTray() const override { return HasState(mfsInTray); }
  bool ShowNextDeferredMessage() override;

  // TInstanceFrame
  bool StartedInPrintMode() const override { return PrintMode; }
  bool ActiveViewBusy() const override;
  bool IsMinimized() const override { return isMinimized(); }
  std::string SessionName() const override { return Session; }
  bool NewDocAtStartUp() const override { return NewDocAtStartUpOption; }
  bool AdviseAtStartUp() const override;
  bool OnlyUntitledDocument() const override;
  bool AnyInstanceInTray() const override;
  void Activate() override;
  void ExecuteCommand(int32_t command) override;
  void FlagShowTips() override { State |= mfsShowTips; }
  bool OpenFile(const std::string& fileName) override { return OpenDocumentFile(fileName); }
  void Minimize() override { showMinimized(); }
  void CloseThroughQuery() override;

  // TEmergencyFrame
  TEmergencyDocument* SensitiveDocument() override;
  void ShowError(const std::string& message) override;
  bool AskYesNo(const std::string& message) override;
  void SaveAs(TEmergencyDocument& document, const std::string& proposedName) override;
  void CloseDocument(TEmergencyDocument& document) override;
  int WindowState() const override;
  void SetWindowState(int state) override;
  void ResetAfterEmergency() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Keys no document window took (no document, or the focus elsewhere in
  // the frame): Esc leaves full screen, the rest run their hot keys.
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void UpdateStatusPanels();
  void UpdateDocumentBar();
  void StartTimers();
  // Starts the timers of kWorkTimers that have work and stops those that have none.
  void SyncWorkTimers();
  void OnIdle();
  void ClipboardChanged();

  TCommandManager* Manager;
  std::unique_ptr<TFrameDocuments> Docs;
  std::unique_ptr<TFrameTimers> FrameTimers;
  // What the menus show of the active document (the operations Undo and Redo name).
  class TFrameMenuSources final : public TMenuSources {
   public:
    explicit TFrameMenuSources(TMainForm& frame) : Frame(frame) {}
    std::vector<std::string> RecentDocuments() const override;
    std::string UndoOperationName() const override;
    std::string RedoOperationName() const override;
    bool FloatingFormatPalette() const override;
    bool ShowHotKeys() const override;
    // The links of the favourites folder, each shown by its own name.
    std::string FavoritesFolder() const override;
    std::vector<std::string> FindFavorites() const override;
    std::string ResolveShortcut(const std::string& shortcut) const override;
    std::string FavoriteItemCaption(const std::string& shortcut) const override;

   private:
    TMainForm& Frame;
  };
  TFrameMenuSources MenuSources{*this};
  std::unique_ptr<TMenuBinder> Binder;
  std::unique_ptr<TQtMenuMirror> Mirror;
  TMenuItem MainMenu;
  struct TPopup {
    TMenuItem Tree;
    QMenu* Menu = nullptr;
  };
  std::map<std::string, TPopup> Popups;
  QMdiArea* Mdi;
  QVBoxLayout* ToolbarRows;
  TDocumentBar* DocBar;
  std::vector<TDocumentBarEntry> DocBarEntries;
  TFrameStatusBar* StatusBar;
  QToolButton* CornerButton;
  QPointer<QSystemTrayIcon> Tray;
  std::map<int, QTimer*> Timers_;
  QTimer* AutoSaveTimer;
  QTimer* StatusMessageTimer;
  TAutoSaveTimer AutoSaveState;
  TStatusProgress Progress;
  TStatusSave StatusSave;
  TFrameExceptionHandler Emergency{*this};
  uint32_t State = 0;
  // The menu bar's menus show states older than the last interface update.
  bool MenusStale = false;
  bool Starting = true;
  bool Terminating = false;
  bool PrintMode = false;
  bool Overwrite = false;
  std::string Session;
};

// The frame while it exists; null before and after.
TMainForm* MainForm();

// The command manager's view of the program: the frame's answers while a
// frame exists, a program without one before and after. Made with the
// command manager, before the frame, and freed after it.
class TFrameEnvironment final : public TCommandEnvironment {
 public:
  TCommandDocument* ActiveDocument() override;
  int DocumentCount() const override;
  TCommandDocument* DocumentAt(int index) override;
  bool IsFrameEnabled() const override;
  bool IsOverwriteMode() const override;
  void CancelStatusMessage() override;
  void RequestInterfaceUpdate() override;
  void ShowStatusMessage(const std::string& text) override;
  void HideClipNamePopup() override;
  std::optional<bool> ClipboardCanPaste() override;
  bool HoldsOwnClipboardData() const override;
  // The mouse tool, view options, toolbars and windows (ShellState).
  bool AnyWindowNotMinimised() const override;
  bool AnyWindowMinimisedByMinimizeAll() const override;
  bool IsFullScreen() const override;
  int MouseToolMode() const override;
  bool CollectsClipboardData() const override;
  bool NewDocumentSpecialSymbols() const override;
  bool ViewOption(int32_t command) const override;
  int ScrollBars() const override;
  int DocumentBarPosition() const override;
  bool SpellAsYouType() const override;
  bool UnderlineMistakes() const override;
  bool ToolbarVisible(int toolbar) const override;
  int VisibleToolbarCount() const override;
  bool FlatButtons() const override;
  bool LargeButtons() const override;
  bool DropDownMenus() const override;
  bool ComboBoxHints() const override;
  bool AlternativeCommandSet() const override;
  void CloseOverflowWindows() override;

  // The format brush is the format clipboards.
  int32_t BrushCharFormatSlot(int slot) const override;
  int32_t BrushParFormatSlot(int slot) const override;
  bool CharFormatClipboardHasContent() const override;
  bool ParFormatClipboardHasContent() const override;
  // The Zadovo Rure and the clip library panel (shell/FrameToolCommands.cpp).
  bool CollectorExists() const override;
  bool CollectorIsEmpty() const override;
  bool CollectorWindowVisible() const override;
  bool ClipLibraryShown() const override;
  bool ClipLibraryHasClips() const override;
  bool ClipSelected() const override;
  // The format palette's floating window (dialogs/FormatPaletteCommands.h).
  bool FloatingFormatPalette() const override;
  bool FormatPaletteShown() const override;
  // The update server can be reached (shell/startup/ProgramUpdates.cpp).
  bool InternetAvailable() const override;
 private:
  bool InPreview() const;
};

// Where pagination reports the pages it made: the frame's status bar.
class TFramePaginationProgress final : public TPaginationProgress {
 public:
  explicit TFramePaginationProgress(TMainForm& frame) : frame_(frame) {}
  void ShowStatus(const std::string& text) override { frame_.ShowPaginationStatus(text); }

 private:
  TMainForm& frame_;
};

}  // namespace tavelmir
