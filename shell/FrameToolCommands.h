// The frame's tool windows and their commands: the menu editor (635), the
// Zadovo Rure (3440-3485, 6400), the Find / Replace window (3640-3665), Go To
// (4500), Organize Clips (5215) and the clip library panel (6450), with the
// answers their enabling and check rules ask of the frame.
#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "commandbars/core/ClipLibPanelRules.h"
#include "dialogs/settings/BackupFilesForm.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsHolder.h"
#include "shell/core/commands/CommandManager.h"

class QDockWidget;

namespace tavelmir {

class TClipLibPanel;
class TClipNamePopup;
class TDocument;
class TDocumentForm;
class TFindReplaceForm;
class TGoToForm;
class TMainForm;
struct TMenuEditorServices;

// What the tool commands read and write of the options. Unset pointers are
// the handler's own defaults (tests).
struct TFrameToolOptions {
  TOptions* Options = nullptr;  // ClipLib, Internal (BkmkSort, MainMenu, ShowHotKeys), General.DocsToKeep
  // Loaded into the Find / Replace window when it is made; StoreState writes it back.
  TFindReplaceHistory* FindReplace = nullptr;
  // The clip library folder when the options name none.
  std::string DefaultClipFolder;
  // The version that ran last, for the new commands of a rebuilt menu.
  std::function<int32_t()> LastRunVersion;
};

class TFrameToolCommands final : public TCommandGroupHandler {
 public:
  static bool Handles(int32_t command);

  TFrameToolCommands(TCommandManager& manager, TFrameToolOptions options);
  ~TFrameToolCommands() override;
  TFrameToolCommands(const TFrameToolCommands&) = delete;
  TFrameToolCommands& operator=(const TFrameToolCommands&) = delete;

  void Execute(int32_t command) override;
  void ExecuteWithArgument(int32_t command, const TCommandArgument&) override { Execute(command); }

  // The rules' questions.
  bool CollectorWindowVisible() const;
  bool ClipLibraryShown() const;
  bool ClipLibraryHasClips() const;
  bool ClipSelected() const;

  // The frame's idle step after the clipboard changed: the clip goes to the
  // Zadovo Rure while it collects, else to the clip history.
  void ClipboardChanged();
  // The Find / Replace window's histories and flags into the options.
  void StoreState();
  // The deferred start-up step: the clip library panel shown at the last
  // close comes back, at the folder and clip it showed.
  void AfterStartup();

  // The windows, once made (null before).
  TFindReplaceForm* FindWindow() const;
  // The find (replace) history, most recent first, and the text of its box;
  // a search (replacement) with one of its entries, as Find Next (Replace
  // Next) runs it without opening the window.
  std::vector<std::string> SearchHistory(bool replace, std::string& current);
  void SearchWith(const std::string& text, bool replace);
  TGoToForm* GoToWindow() const;
  TClipLibPanel* ClipPanel() const;
  QDockWidget* ClipDock() const;
  // The clip-name pop-up of typed star words, made on first use.
  TClipNamePopup& ClipNamePopup();
  bool ClipNamePopupShown() const;
  bool ReplaceClipNamesAsYouType() const;
  void HideClipNamePopup();
  // The Zadovo Rure's window; null while the bank does not exist.
  TDocumentForm* CollectorWindow() const;
  int MenuRebuilds() const { return menuRebuilds_; }
  // The Go To window, shown on the active document; a target of 0 or more
  // is chosen in it first.
  void ShowGoTo(int target = -1);

  // The modal dialogs, replaceable by tests: the menu editor (true on OK)
  // and Organize Clip Library.
  std::function<bool(TMenuEditorServices services)> RunMenuEditor;
  std::function<void(TClipLibraryOptions& options)> RunOrganizeDialog;

 private:
  TDocument* ActiveModel() const;
  void ShowMenuEditor();
  void ZadovoRureCommand(int32_t command);
  void ToggleCollectorWindow();
  TFindReplaceForm& FindReplaceWindow();
  void OrganizeClips();
  void ToggleClipLibrary();
  void InstallZadovoRureServices();

  TCommandManager& manager_;
  TFrameToolOptions options_;
  TOptions ownOptions_;
  TFindReplaceHistory ownHistory_;
  TQtChangeSystemFolderQuestion folderQuestion_;
  class TBankHost;
  std::unique_ptr<TBankHost> bankHost_;
  QPointer<TFindReplaceForm> find_;
  QPointer<TGoToForm> goTo_;
  QPointer<TClipLibPanel> panel_;
  QPointer<QDockWidget> dock_;
  QPointer<TClipNamePopup> clipNames_;
  int menuRebuilds_ = 0;
};

// The program's tool commands while they exist; null before and after.
TFrameToolCommands* FrameToolCommands();
// Adds the handler for its commands to the manager, which owns it.
TFrameToolCommands& InstallFrameToolCommands(TCommandManager& manager, TFrameToolOptions options);

}  // namespace tavelmir
