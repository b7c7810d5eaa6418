/*
 * Executes the commands behind the frame's tool windows and answers the questions that their
 * enabling rules ask. Execute sends a command to a helper, which makes its window on first use and
 * keeps it in a QPointer, so a window deleted by its Qt parent reads as null and is made again.
 * Settings are read and written through the pointers in options_, which fall back to the handler's
 * own copies. The clipboard manager gets callbacks for the bank's document, and TBankHost gives
 * that document a window which is hidden instead of closed. TFrameEnvironment reaches the handler
 * through gTools, which is null until a handler has been constructed.
 */
#include "shell/FrameToolCommands.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "commandbars/ClipLibPanel.h"
#include "commandbars/ClipNamePopup.h"
#include "commandbars/CustomizeMenusForm.h"
#include "commandbars/FindReplaceForm.h"
#include "commandbars/GoToForm.h"
#include "commandbars/OrganizeClipLibForm.h"
#include "commandbars/core/ClipboardManager.h"
#include "commandbars/core/GoToNumbers.h"
#include "editing/ZadovoRure.h"
#include "document/model/Document.h"
#include "editing/EditEntry.h"
#include "editing/fields/FieldOperations.h"
#include "formats/files/FileCommands.h"
#include "foundation/services/ProgramEventNumbers.h"
#include "foundation/services/ProgramEvents.h"
#include "foundation/services/SoundManager.h"
#include "shell/DocumentForm.h"
#include "shell/FrameDocuments.h"
#include "shell/MainForm.h"
#include "shell/core/CommandNumbers.h"
#include "shell/core/commands/MainMenuLayout.h"

namespace tavelmir {

namespace {

// Does not own the handler: the command manager does, and the constructor and destructor keep this
// pointer in step with it.
TFrameToolCommands* gTools = nullptr;

// Serves as the panel's minimum width and as the dock's first width, so the dock opens as narrow
// as the panel allows.
constexpr int kClipPanelWidth = 155;

// Hides the bank's window; the work area's current window becomes a
// document's again, so that commands keep their target.
void HideCollectorWindow(TDocumentForm& form) {
  // The window is hidden before the search below, and nothing more is done if another window is
  // current, since that one already is the commands' target.
  form.hide();
  TMainForm* frame = MainForm();
  if (frame == nullptr || frame->Area().currentSubWindow() != &form) return;
  // The window active before the bank's: the history lists the most recent last.
  const QList<QMdiSubWindow*> history = frame->Area().subWindowList(QMdiArea::ActivationHistoryOrder);
  // Walks from the most recent window backwards and skips hidden ones. With the history A, B, bank
  // it picks B, or A if B is hidden; if no other window is visible, the activation stays as it is.
  for (auto it = history.rbegin(); it != history.rend(); ++it)
    if (*it != &form && (*it)->isVisible()) {
      frame->Area().setActiveSubWindow(*it);
      return;
    }
}

}  // namespace

// The bank's document gets a window in the frame's work area that closing
// only hides; everything else is the frame documents' host.
class TFrameToolCommands::TBankHost final : public TNullDocumentHost {
 public:
  // The frame's documents make the window, and this host then adapts it. A window that is not a
  // TDocumentForm is passed on unadapted, and without a frame the base class decides what is made.
  std::unique_ptr<TDocumentWindow> CreateWindow(TDocument& document) override {
    TMainForm* frame = MainForm();
    if (frame == nullptr) return TNullDocumentHost::CreateWindow(document);
    std::unique_ptr<TDocumentWindow> window = frame->Documents().CreateWindow(document);
    if (auto* form = dynamic_cast<TDocumentForm*>(window.get())) {
      form->setWindowTitle(kZadovoRureCaption);
      form->setObjectName("ZadovoRureWindow");
      // Answering false refuses the close, so the window and the bank's document live on and
      // ToggleCollectorWindow can show them again.
      form->OnCloseQuery = [form] {
        HideCollectorWindow(*form);
        return false;
      };
      // The window starts out hidden: making the bank, for example by a first append, must not put
      // a window in front of the document being edited.
      HideCollectorWindow(*form);
    }
    return window;
  }
  // Without a frame the window is destroyed when this returns, because the parameter owns it.
  void ReleaseWindowLater(std::unique_ptr<TDocumentWindow> window) override {
    if (TMainForm* frame = MainForm()) frame->Documents().ReleaseWindowLater(std::move(window));
  }
  void RequestInterfaceUpdate() override {
    if (TMainForm* frame = MainForm()) frame->RequestInterfaceUpdate();
  }
  std::string UserName() const override {
    TMainForm* frame = MainForm();
    return frame ? frame->Documents().UserName() : std::string();
  }
  // A missing frame counts as terminating, as there is nothing left to work for.
  bool IsTerminating() const override {
    TMainForm* frame = MainForm();
    return frame == nullptr || frame->IsTerminating();
  }
  bool OverwriteMode() const override {
    TMainForm* frame = MainForm();
    return frame && frame->IsOverwriteMode();
  }
};

// Must list the same commands as the switch in Execute: one listed only here would just refresh
// the interface, and one listed only there would not be claimed for this handler.
bool TFrameToolCommands::Handles(int32_t command) {
  switch (command) {
    case cmd::MENUS:
    case cmd::APPENDTOZADOVORURE:
    case cmd::CUTTOZADOVORURE:
    case cmd::CLEARZADOVORURE:
    case cmd::PASTEZADOVORURE:
    case cmd::ZADOVORURECOLLECTSCLIPBOARDDATA:
    case cmd::FIND:
    case cmd::REPLACE:
    case cmd::FINDNEXT:
    case cmd::REPLACENEXT:
    case cmd::REDOLASTFINDREPLACEOPERATION:
    case cmd::REPLACEALL:
    case cmd::REMOVEALLTEXTSTOFIND:
    case cmd::REMOVEALLREPLACEMENTTEXTS:
    case cmd::GOTO:
    case cmd::ORGANIZECLIPS:
    case cmd::VIEWZADOVORURE:
    case cmd::CLIPLIBRARY:
      return true;
    default:
      return false;
  }
}

// After the two fallbacks below, options_ may point into this object itself. Copying would leave
// such pointers aimed at the old object, which is why the deleted copy operations matter. The rest
// of the class can use both pointers without a null test.
TFrameToolCommands::TFrameToolCommands(TCommandManager& manager, TFrameToolOptions options)
    : manager_(manager), options_(std::move(options)), bankHost_(std::make_unique<TBankHost>()) {
  if (!options_.Options) options_.Options = &ownOptions_;
  if (!options_.FindReplace) options_.FindReplace = &ownHistory_;
  RunMenuEditor = [](TMenuEditorServices services) { return ShowCustomizeMenusDialog(std::move(services), MainForm()); };
  // Captures this because the dialog needs folderQuestion_, which lives as long as the handler
  // does.
  RunOrganizeDialog = [this](TClipLibraryOptions& clipOptions) {
    ShowOrganizeClipLibDialog(clipOptions, folderQuestion_, MainForm());
  };
  InstallZadovoRureServices();
  gTools = this;
}

TFrameToolCommands::~TFrameToolCommands() {
  // If a second handler was made meanwhile, gTools already points at that one and must stay.
  if (gTools == this) gTools = nullptr;
}

TFrameToolCommands* FrameToolCommands() { return gTools; }

// Makes the Find / Replace window if need be, without showing it, because the histories live in
// its engine once they are loaded from the options.
std::vector<std::string> TFrameToolCommands::SearchHistory(bool replace, std::string& current) {
  TFindReplaceForm& form = FindReplaceWindow();
  current = (replace ? form.ReplaceBox() : form.FindBox())->currentText().toStdString();
  return (replace ? form.Engine().ReplaceHistory : form.Engine().FindHistory).Entries();
}

void TFrameToolCommands::SearchWith(const std::string& text, bool replace) {
  TFindReplaceForm& form = FindReplaceWindow();
  (replace ? form.ReplaceBox() : form.FindBox())->setEditText(QString::fromStdString(text));
  // The box holds what to search for: the command searches at once.
  (replace ? form.Engine().ReplaceUsed : form.Engine().FindUsed) = true;
  // Run through the manager, the command comes back to Execute, which calls RepeatSearch(1) for a
  // replacement or RepeatSearch(0) for a search on the text just put in the box.
  manager_.Execute(replace ? cmd::REPLACENEXT : cmd::FINDNEXT);
}

TFindReplaceForm* TFrameToolCommands::FindWindow() const { return find_; }
TGoToForm* TFrameToolCommands::GoToWindow() const { return goTo_; }
TClipLibPanel* TFrameToolCommands::ClipPanel() const { return panel_; }

TClipNamePopup& TFrameToolCommands::ClipNamePopup() {
  if (!clipNames_) {
    clipNames_ = new TClipNamePopup(MainForm());
    // Both callbacks look things up when they are called, so a folder or panel changed later is
    // seen. The default folder is only returned here; OrganizeClips and ToggleClipLibrary also
    // store it in the options.
    clipNames_->LibraryFolder = [this] {
      const std::string& folder = options_.Options->ClipLib.Folder;
      return folder.empty() ? options_.DefaultClipFolder : folder;
    };
    clipNames_->PanelFolder = [this]() -> const TClipLibFolder* { return panel_ ? panel_->FilledFolder() : nullptr; };
  }
  return *clipNames_;
}

bool TFrameToolCommands::ClipNamePopupShown() const { return clipNames_ && clipNames_->Shown(); }

bool TFrameToolCommands::ReplaceClipNamesAsYouType() const { return options_.Options->ClipLib.ReplaceAsYouType; }

void TFrameToolCommands::HideClipNamePopup() {
  if (clipNames_) clipNames_->HidePopup();
}
QDockWidget* TFrameToolCommands::ClipDock() const { return dock_; }

TFrameToolCommands& InstallFrameToolCommands(TCommandManager& manager, TFrameToolOptions options) {
  auto tools = std::make_unique<TFrameToolCommands>(manager, std::move(options));
  // The reference is taken before the pointer is moved. Moving a unique_ptr hands over ownership
  // but leaves the object where it is, so the reference stays good while the manager keeps the
  // handler.
  TFrameToolCommands& result = *tools;
  manager.AddCommandHandler(&TFrameToolCommands::Handles, std::move(tools));
  return result;
}

// The callbacks ask for the main form each time they run instead of capturing it, so they also
// cope with a call made while there is no frame.
void TFrameToolCommands::InstallZadovoRureServices() {
  TClipboardManager::TZadovoRureServices services;
  services.Host = bankHost_.get();
  services.Template = []() -> std::unique_ptr<TDocument> {
    TMainForm* frame = MainForm();
    if (frame == nullptr) return nullptr;
    // Only a copy of the template will do; an open template keeps the built-in page.
    std::unique_ptr<TDocument> owned;
    frame->Documents().LoadTemplate("", owned);
    return owned;
  };
  services.Save = [](TDocument& bank) {
    TMainForm* frame = MainForm();
    // Any result other than kCommandSaved, and a missing frame too, is reported as not saved.
    return frame && frame->Documents().FileCommands().Save(bank) == kCommandSaved;
  };
  services.Show = [](TDocument& bank) {
    auto* form = dynamic_cast<TDocumentForm*>(bank.Window());
    TMainForm* frame = MainForm();
    if (form == nullptr || frame == nullptr) return;
    form->show();
    frame->Area().setActiveSubWindow(form);
  };
  ClipboardManager().SetZadovoRureServices(std::move(services));
}

// The manager's target document, which the commands work on. The Find / Replace and Go To windows
// ask the frame for its active document instead.
TDocument* TFrameToolCommands::ActiveModel() const {
  TCommandDocument* target = manager_.GetTargetDocument();
  return target ? target->Model() : nullptr;
}

void TFrameToolCommands::Execute(int32_t command) {
  // The helpers below rely on this test; ToggleClipLibrary, for one, uses the frame without
  // checking it again.
  if (MainForm() == nullptr) return;
  switch (command) {
    case cmd::MENUS:
      ShowMenuEditor();
      break;
    case cmd::APPENDTOZADOVORURE:
    case cmd::CUTTOZADOVORURE:
    case cmd::CLEARZADOVORURE:
    case cmd::PASTEZADOVORURE:
    case cmd::ZADOVORURECOLLECTSCLIPBOARDDATA:
      ZadovoRureCommand(command);
      break;
    case cmd::VIEWZADOVORURE:
      ToggleCollectorWindow();
      break;
    case cmd::FIND:
    case cmd::REPLACE:
      // The text at the caret must be taken before the page is shown, so that the window opens
      // with it already in place.
      if (options_.Options->Edit.FindWordAtCursor) FindReplaceWindow().TakeTextAtCaret();
      FindReplaceWindow().ShowPage(command == cmd::FIND ? 0 : 1);
      break;
    case cmd::FINDNEXT:
      // The number tells RepeatSearch what to repeat: 0 the search, 1 the replacement, 2 the last
      // operation of either kind, 3 a replacement throughout.
      FindReplaceWindow().RepeatSearch(0);
      break;
    case cmd::REPLACENEXT:
      FindReplaceWindow().RepeatSearch(1);
      break;
    case cmd::REDOLASTFINDREPLACEOPERATION:
      FindReplaceWindow().RepeatSearch(2);
      break;
    case cmd::REPLACEALL:
      FindReplaceWindow().RepeatSearch(3);
      break;
    case cmd::REMOVEALLTEXTSTOFIND:
    case cmd::REMOVEALLREPLACEMENTTEXTS: {
      TFindReplaceForm& form = FindReplaceWindow();
      // Works on a copy of the window's state and loads it back, so clearing one list leaves the
      // other list and the flags as they were.
      TFindReplaceHistory state = form.State();
      (command == cmd::REMOVEALLTEXTSTOFIND ? state.Find : state.Replace).clear();
      form.LoadState(state);
      break;
    }
    case cmd::GOTO:
      ShowGoTo();
      break;
    case cmd::ORGANIZECLIPS:
      OrganizeClips();
      break;
    case cmd::CLIPLIBRARY:
      ToggleClipLibrary();
      break;
    default:
      break;
  }
  // Also reached when a helper gave up early, since a return there leaves only the helper.
  manager_.Environment().RequestInterfaceUpdate();
}

// ---- The menu editor

void TFrameToolCommands::ShowMenuEditor() {
  // The editor knows neither the options nor the manager and works through the callbacks filled in
  // here. They capture both by reference, which is sound because the two outlive the run of the
  // dialog.
  TOptions& options = *options_.Options;
  TMenuEditorServices services;
  TCommandManager& manager = manager_;
  // A tab separates the caption from the key text. ShowHotKeys is read on each call, so captions
  // asked for after SetShowHotKeys follow the new setting.
  const auto caption = [&manager, &options](int32_t command) {
    std::string text = manager.GetCommandCaption(command, true);
    if (options.Internal.ShowHotKeys) {
      const std::string key = manager.KeyTextOf(command);
      if (!key.empty()) text += "\t" + key;
    }
    return text;
  };
  // Read once, so that the menu shown in the editor and the menu rebuilt afterwards are based on
  // the same version; 0 stands in when no callback is set.
  const int32_t version = options_.LastRunVersion ? options_.LastRunVersion() : 0;
  services.LoadMenu = [&options, caption, version] {
    // Building from a copy leaves the saved layout untouched until the editor calls SaveMenu or
    // DiscardSavedMenu.
    std::vector<uint8_t> layout = options.Internal.MainMenu;
    TMenuBuildContext context;
    context.EditMode = true;
    return BuildMainMenu(layout, version, false, context, caption).Items;
  };
  services.Commands = [&manager](int category) {
    // Turns a category number into a bit mask: category 3 gives 1 << 3 = 8. A number of
    // CategoryCount or more gives 0xFF, which asks for the eight lowest categories together. The
    // number must not be negative, as it is used as a shift.
    const uint16_t categories =
        category >= TCommandManager::CategoryCount ? uint16_t{0xFF} : static_cast<uint16_t>(1u << category);
    std::vector<int32_t> commands;
    for (const TCommandManager::TCategoryItem& item : manager.ListCategoryCommands(categories))
      commands.push_back(item.Command);
    return commands;
  };
  services.Hint = [&manager](int32_t command) { return manager.GetCommandHint(command, false, false, true); };
  services.MenuCaption = caption;
  // These callbacks change the options the moment they are called. A false answer from
  // RunMenuEditor skips the rebuild but takes back nothing that was written here.
  services.SaveMenu = [&options](const std::vector<uint8_t>& saved) { options.Internal.MainMenu = saved; };
  services.DiscardSavedMenu = [&options] { options.Internal.MainMenu.clear(); };
  services.ShowHotKeys = [&options] { return options.Internal.ShowHotKeys; };
  services.SetShowHotKeys = [&options](bool on) { options.Internal.ShowHotKeys = on; };
  if (!RunMenuEditor(std::move(services))) return;
  if (TMainForm* frame = MainForm()) {
    frame->BuildMenus(&options.Internal.MainMenu, version);
    ++menuRebuilds_;
  }
}

// ---- The Zadovo Rure

void TFrameToolCommands::ZadovoRureCommand(int32_t command) {
  TClipboardManager& clipboard = ClipboardManager();
  TDocument* document = ActiveModel();
  switch (command) {
    case cmd::APPENDTOZADOVORURE:
    case cmd::CUTTOZADOVORURE: {
      // A document marked as the collector is refused, because the bank would otherwise be
      // appended to itself.
      if (document == nullptr || !document->HasSelection() ||
          document->Switch(TDocSwitch::CollectorDocument))
        return;
      // The selection has to be copied before DELETE runs, since the deletion takes it away.
      clipboard.GetZadovoRure().AppendSelection(*document, document->Selection);
      if (command == cmd::APPENDTOZADOVORURE) {
        NotifyEvent(ProgramEvent::ZadovoRureAppend);
      } else {
        {
          // The inner block ends the silence before the cut is announced: the deletion makes no
          // sound of its own, while the ZadovoRureCut event below can be heard.
          TSuspendSounds quiet(SoundManager());
          manager_.Execute(cmd::DELETE);
        }
        NotifyEvent(ProgramEvent::ZadovoRureCut);
      }
      break;
    }
    case cmd::CLEARZADOVORURE:
      if (!clipboard.HasZadovoRure()) return;
      clipboard.GetZadovoRure().Clear();
      NotifyEvent(ProgramEvent::ZadovoRureClear);
      break;
    case cmd::PASTEZADOVORURE:
      // The order of the tests matters: the bank is asked whether it is empty only once it is
      // known to exist.
      if (document == nullptr || !clipboard.HasZadovoRure() || clipboard.GetZadovoRure().IsEmpty()) return;
      ExecuteEdit(*document, eoPasteClipCollector);
      NotifyEvent(ProgramEvent::ZadovoRurePaste);
      break;
    case cmd::ZADOVORURECOLLECTSCLIPBOARDDATA:
      clipboard.SetCollecting(!clipboard.Collecting());
      break;
    default:
      break;
  }
}

TDocumentForm* TFrameToolCommands::CollectorWindow() const {
  TClipboardManager& clipboard = ClipboardManager();
  if (!clipboard.HasZadovoRure()) return nullptr;
  // The cast also gives null when the bank has no window or one of another kind, so callers have a
  // single case to test.
  return dynamic_cast<TDocumentForm*>(clipboard.GetZadovoRure().Bank().Window());
}

bool TFrameToolCommands::CollectorWindowVisible() const {
  TDocumentForm* form = CollectorWindow();
  return form && form->isVisible();
}

void TFrameToolCommands::ToggleCollectorWindow() {
  if (TDocumentForm* form = CollectorWindow(); form && form->isVisible()) {
    HideCollectorWindow(*form);
    return;
  }
  // CollectorWindow answers null while there is no bank, so the window is looked up afresh here
  // through GetZadovoRure, which is called without asking whether the bank exists.
  TDocument& bank = ClipboardManager().GetZadovoRure().Bank();
  auto* form = dynamic_cast<TDocumentForm*>(bank.Window());
  TMainForm* frame = MainForm();
  if (form == nullptr || frame == nullptr) return;
  form->show();
  frame->Area().setActiveSubWindow(form);
}

void TFrameToolCommands::ClipboardChanged() {
  TMainForm* frame = MainForm();
  TClipboardManager& clipboard = ClipboardManager();
  if (!clipboard.Open(0)) return;
  // Closes the clipboard on every way out from here on, including the early return below. It is
  // set up only after Open has succeeded, so a failed Open is not followed by a Close.
  struct TCloseClipboard {
    TClipboardManager& Clipboard;
    ~TCloseClipboard() { Clipboard.Close(); }
  } close{clipboard};
  if (!clipboard.CanPaste()) return;
  TDocumentForm* bankWindow = CollectorWindow();
  // Tells the manager whether the bank's own window is the current one, so that a change made
  // there can be treated differently from one made elsewhere. Without a frame the answer is false.
  const bool bankActive =
      bankWindow && bankWindow->isVisible() && frame && frame->Area().currentSubWindow() == bankWindow;
  clipboard.ClipboardChanged(options_.Options->General.DocsToKeep, bankActive);
}

// ---- Find / Replace and Go To

TFindReplaceForm& TFrameToolCommands::FindReplaceWindow() {
  // Made at the first request and reused. If Qt has deleted the window along with its parent, the
  // next request makes a new one and loads it from the options again.
  if (!find_) {
    find_ = new TFindReplaceForm([] {
      TMainForm* frame = MainForm();
      return frame ? frame->GetActiveDocument() : nullptr;
    }, MainForm());
    find_->Place = [](QWidget& form) {
      if (TMainForm* frame = MainForm()) frame->PlaceFormAtBottom(form, false);
    };
    find_->LoadState(*options_.FindReplace);
  }
  return *find_;
}

void TFrameToolCommands::StoreState() {
  // If the window was not made in this session, the stored histories are left alone and not
  // replaced by empty ones.
  if (find_) *options_.FindReplace = find_->State();
}

void TFrameToolCommands::ShowGoTo(int target) {
  if (TDocument* document = ActiveModel(); document && document->HeaderFooterField() != nullptr)
    manager_.Execute(cmd::HEADERANDFOOTER);
  if (!goTo_) {
    TGoToDocument document;
    // Looked up at each call, so the one window follows the user from document to document. With
    // no active document the numbers are 0, the bookmark list is empty and the moves do nothing.
    const auto active = []() -> TDocument* {
      TMainForm* frame = MainForm();
      return frame ? frame->GetActiveDocument() : nullptr;
    };
    document.Current = [active](int target) {
      TDocument* d = active();
      return d ? GoToCurrentNumber(*d, target) : 0;
    };
    document.Maximum = [active](int target) {
      TDocument* d = active();
      return d ? GoToMaximumNumber(*d, target) : 0;
    };
    document.MoveTo = [active](int target, int32_t number) {
      if (TDocument* d = active()) GoToNumber(*d, target, number);
    };
    document.Bookmarks = [active](bool byLocation) {
      TDocument* d = active();
      return d ? GoToBookmarkNames(*d, byLocation) : std::vector<std::string>();
    };
    document.GoToBookmark = [active](const std::string& name) {
      if (TDocument* d = active()) tavelmir::GoToBookmark(*d, name, true);
    };
    goTo_ = new TGoToForm(std::move(document), MainForm(), &options_.Options->Internal.BkmkSort);
  }
  if (target >= 0) goTo_->SelectTarget(target);
  goTo_->UpdateControls();
  // Placed only when it comes up from hidden, so a window that is already open stays where the
  // user has put it. The size is adjusted first because the placement depends on it.
  if (goTo_->isHidden()) {
    goTo_->adjustSize();
    if (TMainForm* frame = MainForm()) frame->PlaceFormAtBottom(*goTo_, true);
  }
  goTo_->show();
  goTo_->raise();
  goTo_->activateWindow();
  goTo_->NumberEdit()->setFocus();
}

// ---- The clip library

void TFrameToolCommands::OrganizeClips() {
  TClipLibraryOptions& clipOptions = options_.Options->ClipLib;
  if (clipOptions.Folder.empty()) clipOptions.Folder = options_.DefaultClipFolder;
  RunOrganizeDialog(clipOptions);
  // The dialog may have changed the folder or the clips in it, so a panel that exists reads them
  // again.
  if (panel_) panel_->Rescan(true);
}

void TFrameToolCommands::AfterStartup() {
  TClipLibraryOptions& clipOptions = options_.Options->ClipLib;
  // ToggleClipLibrary flips the option and acts on the new value. Starting from true it would hide
  // the panel; set to false first, it goes back to true and the dock is made and shown.
  if (!clipOptions.Visible) return;
  // The command shows the panel by turning its option on.
  clipOptions.Visible = false;
  if (manager_.IsCommandEnabled(cmd::CLIPLIBRARY))
    manager_.Execute(cmd::CLIPLIBRARY);
  else
    clipOptions.Visible = true;  // kept for the next start
}

// Answers from the option, which ToggleClipLibrary keeps in step with the dock, so it can be asked
// before the dock exists.
bool TFrameToolCommands::ClipLibraryShown() const { return options_.Options->ClipLib.Visible; }

bool TFrameToolCommands::ClipLibraryHasClips() const { return panel_ && panel_->List()->count() > 0; }

bool TFrameToolCommands::ClipSelected() const { return panel_ && panel_->List()->currentItem() != nullptr; }

void TFrameToolCommands::ToggleClipLibrary() {
  TMainForm* frame = MainForm();
  TClipLibraryOptions& clipOptions = options_.Options->ClipLib;
  // The option is flipped first and the dock then follows it. When the panel goes away, the focus
  // returns to the active document so that typing continues there.
  clipOptions.Visible = !clipOptions.Visible;
  if (!clipOptions.Visible) {
    if (dock_) dock_->hide();
    if (TFrameDocument* active = frame->ActiveWindow()) active->Form().setFocus();
    return;
  }
  if (clipOptions.Folder.empty()) clipOptions.Folder = options_.DefaultClipFolder;
  if (!dock_) {
    dock_ = new QDockWidget("Clip Library", frame);
    // Qt's main window tells docks apart by object name when it saves and restores its layout.
    dock_->setObjectName("ClipLibraryDock");
    dock_->setFeatures(QDockWidget::NoDockWidgetFeatures);
    // An empty widget in place of the title bar removes the bar.
    dock_->setTitleBarWidget(new QWidget(dock_));
    panel_ = new TClipLibPanel(clipOptions, dock_);
    panel_->setMinimumWidth(kClipPanelWidth);
    TCommandManager& manager = manager_;
    // The panel's commands run inside the frame's Guarded call, and the frame is looked up at that
    // moment, so nothing runs once it is gone.
    panel_->RunCommand = [&manager](int32_t command) {
      if (TMainForm* owner = MainForm()) owner->Guarded([&] { manager.Execute(command); });
    };
    panel_->InsertEnabled = [&manager] { return manager.IsCommandEnabled(cmd::INSERTCLIP); };
    dock_->setWidget(panel_);
    frame->addDockWidget(Qt::RightDockWidgetArea, dock_);
    frame->resizeDocks({dock_.data()}, {kClipPanelWidth}, Qt::Horizontal);
  }
  // Read again at each showing, because the folder's contents may have changed while the dock was
  // hidden.
  panel_->Rescan(true);
  dock_->show();
}

// ---- What the rules ask of the frame

bool TFrameEnvironment::CollectorExists() const { return ClipboardManager().HasZadovoRure(); }
// A bank that does not exist counts as empty, and is then not asked for its contents.
bool TFrameEnvironment::CollectorIsEmpty() const {
  TClipboardManager& clipboard = ClipboardManager();
  return !clipboard.HasZadovoRure() || clipboard.GetZadovoRure().IsEmpty();
}
// This answer and the three after it are false while no handler exists, so the rules can be
// evaluated before the tools are installed.
bool TFrameEnvironment::CollectorWindowVisible() const { return gTools && gTools->CollectorWindowVisible(); }
bool TFrameEnvironment::ClipLibraryShown() const { return gTools && gTools->ClipLibraryShown(); }
bool TFrameEnvironment::ClipLibraryHasClips() const { return gTools && gTools->ClipLibraryHasClips(); }
bool TFrameEnvironment::ClipSelected() const { return gTools && gTools->ClipSelected(); }
void TFrameEnvironment::HideClipNamePopup() {
  if (gTools) gTools->HideClipNamePopup();
}

}  // namespace tavelmir
