/*
 * Runs the main window of a Qt document editor: it builds the widgets, keeps the open documents
 * and joins user input, timers, tray and menus to the command manager. Input comes in through Qt
 * events and signals, largely run inside Guarded, which hands a thrown error to the emergency
 * handler so that it does not travel on into Qt. Commands then reach the group handlers, which
 * find the frame through MainForm and act on its documents. The environment and menu source
 * classes answer questions from the command side out of the frame and the shared shell state. The
 * State bits and Terminating are shared by nearly all of this and decide what may still run, above
 * all while the frame closes.
 */
#include "shell/MainForm.h"

#include "language/SpellCheckManager.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QVBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QResizeEvent>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "dialogs/FormatPaletteCommands.h"
#include "commandbars/KeyEvents.h"
#include "commandbars/ToolbarManager.h"
#include "commandbars/core/ClipboardManager.h"
#include "commandbars/core/HotKeyManager.h"
#include "formats/encryption/EncryptionManager.h"
#include "document/layout/ReformatQueue.h"
#include "document/model/Document.h"
#include "document/painting/PagePaintColors.h"
#include "formats/files/FileLocks.h"
#include "formats/files/LoadDocument.h"
#include "formats/files/SaveDocument.h"
#include "foundation/Errors.h"
#include "foundation/services/MessageBox.h"
#include "shell/DocumentBar.h"
#include "shell/DocumentForm.h"
#include "shell/FrameSpelling.h"
#include "shell/FrameDocuments.h"
#include "shell/FramePrintFrame.h"
#include "shell/startup/QtProgramStarter.h"
#include "shell/startup/ProgramUpdates.h"
#include "shell/FileDialogs.h"
#include "shell/QtMenus.h"
#include "shell/StatusBar.h"
#include "shell/core/CommandNumbers.h"
#include "shell/core/DocumentHistories.h"
#include "foundation/FileRoutines.h"
#include "foundation/services/SoundManager.h"
#include "foundation/settings/FavoriteLinks.h"
#include "foundation/text/Hyperlinks.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/services/ProgramEventNumbers.h"
#include "foundation/services/ProgramEvents.h"
#include "shell/core/commands/EditCommands.h"
#include "shell/core/ShellState.h"
#include "shell/core/commands/MainMenuLayout.h"
#include "shell/core/commands/FormatCommands.h"
#include "shell/core/status/StatusHints.h"
#include "shell/core/status/StatusIcons.h"
#include "foundation/settings/MeasurementsManager.h"
#include "foundation/services/SharedManagers.h"
#include "shell/core/startup/Startup.h"

namespace tavelmir {

namespace {

// The constructor sets this and the destructor clears it, so users of the pointer, such as
// TFrameEnvironment and the command handlers, must cope with null before and after the frame's
// life.
TMainForm* gMainForm = nullptr;

// The window command the frame runs itself, the way back from the tray;
// the other window commands are TFrameWindowHelpCommands'.
class TFrameWindowCommands final : public TCommandGroupHandler {
 public:
  // NotYet is the fallback on the same manager: it receives the commands this handler does not run
  // itself, and the tray command too when there is no frame.
  explicit TFrameWindowCommands(TCommandManager& manager) : NotYet(manager) {}
  void Execute(int32_t command) override {
    TMainForm* frame = MainForm();
    if (frame && command == cmd::RESTOREFROMSYSTEMTRAY)
      frame->RestoreFromTray();
    else
      NotYet.Execute(command);
  }
  // The argument is dropped, so a command behaves the same here with or without one.
  void ExecuteWithArgument(int32_t command, const TCommandArgument&) override { Execute(command); }
  // Names the same command that Execute handles itself; the two have to change together.
  bool Runs(int32_t command) const override { return command == cmd::RESTOREFROMSYSTEMTRAY; }

 private:
  TNotYetCommandGroup NotYet;
};

// The file commands of documents in windows; the others are
// TFrameFileToolCommands' (shell/FrameFileToolCommands.cpp).
class TFrameFileCommands final : public TCommandGroupHandler {
 public:
  explicit TFrameFileCommands(TCommandManager& manager) : NotYet(manager) {}
  // Works in two rounds: first the commands that need no active document, then those that act on
  // one. A document command such as SAVEDOC with no active document drops out of both rounds and
  // ends in NotYet, as an unknown number does.
  void Execute(int32_t command) override {
    TMainForm* frame = MainForm();
    if (frame == nullptr) return NotYet.Execute(command);
    TFrameDocuments& documents = frame->Documents();
    TFrameDocument* active = documents.Active();
    switch (command) {
      case cmd::OPENDOC:
        // What Open returns is not looked at, so a name refused with false does not keep the names
        // after it from being tried.
        for (const std::string& name : frame->AskOpenNames()) documents.Open(name);
        return;
      case cmd::HOTKEYS:
        // ShowHotKeys is an optional hook. While it is unset the command does nothing, but it
        // still counts as handled and does not go to NotYet.
        if (frame->ShowHotKeys) frame->ShowHotKeys();
        return;
      case cmd::EXIT:
        // Through the frame's close query: unsaved documents are asked about.
        frame->close();
        return;
      case cmd::EMAILDOC:
      case cmd::EMAILALLDOCS: {
        TQtProgramStarter starter;
        const std::vector<int> which = Chosen(documents, command == cmd::EMAILALLDOCS);
        // The list is empty for EMAILDOC without an active document and for EMAILALLDOCS without
        // any document; then no mail is started.
        if (!which.empty()) documents.SendDocumentsByMail(which, starter);
        return;
      }
      case cmd::SAVEALLDOCS:
        // One cancelled save ends the whole run. With three unsaved documents and a cancel at the
        // second, the first stays saved and the third is never asked about. Other results of Save
        // do not stop the loop.
        for (int i = 0; i < documents.Count(); ++i)
          if (documents.At(i).NeedsSaving() &&
              documents.FileCommands().Save(documents.At(i).DocumentModel()) == kCommandCancelled)
            return;
        return;
      default:
        break;
    }
    if (active != nullptr) {
      switch (command) {
        case cmd::CLOSEDOC:
          documents.CloseThroughQuery(*active);
          return;
        case cmd::SAVEDOC:
          documents.FileCommands().Save(active->DocumentModel());
          return;
        case cmd::SAVEDOCAS:
          documents.FileCommands().SaveAs(active->DocumentModel(), {}, true, {});
          return;
        default:
          break;
      }
    }
    NotYet.Execute(command);
  }
  void ExecuteWithArgument(int32_t command, const TCommandArgument&) override { Execute(command); }
  // The answer depends on the number alone and not on whether a document is active. A command
  // added to Execute has to be added here as well.
  bool Runs(int32_t command) const override {
    switch (command) {
      case cmd::OPENDOC:
      case cmd::HOTKEYS:
      case cmd::EXIT:
      case cmd::EMAILDOC:
      case cmd::EMAILALLDOCS:
      case cmd::SAVEALLDOCS:
      case cmd::CLOSEDOC:
      case cmd::SAVEDOC:
      case cmd::SAVEDOCAS: return true;
      default: return false;
    }
  }

 private:
  // Every document, or the active one (none without one).
  static std::vector<int> Chosen(TFrameDocuments& documents, bool all) {
    // Collects positions in the order of the document list. Without an active document the pointer
    // is null and no element's address equals it, so asking for the active one gives an empty
    // list.
    std::vector<int> which;
    const TFrameDocument* active = documents.Active();
    for (int i = 0; i < documents.Count(); ++i)
      if (all || &documents.At(i) == active) which.push_back(i);
    return which;
  }

  TNotYetCommandGroup NotYet;
};

// Delivers its result through index, counted from zero. The section is found by comparing
// addresses, so Section(i) and GetSectionOfParagraph must give references to the same objects;
// without a match index stays 0.
std::string SectionOf(TDocument& document, int32_t paragraph, int32_t& index) {
  TSection* section = &document.GetSectionOfParagraph(paragraph);
  index = 0;
  for (int32_t i = 0; i < document.SectionCount(); ++i)
    if (&document.Section(i) == section) index = i;
  return {};
}

}  // namespace

TMainForm* MainForm() { return gMainForm; }

std::string TMainForm::TFrameMenuSources::UndoOperationName() const {
  TDocument* document = Frame.GetActiveDocument();
  // The namespace prefix is needed: inside the class the plain name means this method, which takes
  // no argument, and hides the free function.
  return document ? tavelmir::UndoOperationName(*document) : std::string();
}
std::string TMainForm::TFrameMenuSources::RedoOperationName() const {
  TDocument* document = Frame.GetActiveDocument();
  return document ? tavelmir::RedoOperationName(*document) : std::string();
}

std::vector<std::string> TMainForm::TFrameMenuSources::RecentDocuments() const {
  return DocumentHistories().List(THistory::RecentDocs).Items;
}

// The environment can be asked while no frame exists. It then answers neutrally: no active
// document, a count of 0 and an enabled frame.
TCommandDocument* TFrameEnvironment::ActiveDocument() { return gMainForm ? gMainForm->ActiveDocument() : nullptr; }
int TFrameEnvironment::DocumentCount() const { return gMainForm ? gMainForm->DocumentCount() : 0; }
TCommandDocument* TFrameEnvironment::DocumentAt(int index) {
  return gMainForm ? gMainForm->DocumentAt(index) : nullptr;
}
bool TFrameEnvironment::IsFrameEnabled() const { return !gMainForm || gMainForm->IsFrameEnabled(); }
// Has three answers: an empty optional means the clipboard could not be opened, which a caller
// must keep apart from false, where it was opened and holds nothing that can be pasted. Close
// belongs only to a successful Open.
std::optional<bool> TFrameEnvironment::ClipboardCanPaste() {
  TClipboardManager& clipboard = ClipboardManager();
  if (!clipboard.Open(0)) return std::nullopt;
  const bool canPaste = clipboard.CanPaste();
  clipboard.Close();
  return canPaste;
}
bool TFrameEnvironment::HoldsOwnClipboardData() const { return SystemClipboard().OwnsClipboard(); }
int32_t TFrameEnvironment::BrushCharFormatSlot(int slot) const { return CharFormatClipboard().Format[slot]; }
// The paragraph format clipboard is touched only once the shared managers have been created; until
// then each slot reads as unset.
int32_t TFrameEnvironment::BrushParFormatSlot(int slot) const {
  return SharedManagersCreated() ? ParFormatClipboard().ParFormat[slot] : FormatSlotUnset;
}
bool TFrameEnvironment::CharFormatClipboardHasContent() const { return CharFormatClipboard().HasFormat; }
bool TFrameEnvironment::ParFormatClipboardHasContent() const {
  return SharedManagersCreated() && ParFormatClipboard().HasFormat;
}
bool TFrameEnvironment::IsOverwriteMode() const { return gMainForm && gMainForm->IsOverwriteMode(); }
void TFrameEnvironment::CancelStatusMessage() {
  if (gMainForm) gMainForm->CancelStatusMessage();
}
void TFrameEnvironment::RequestInterfaceUpdate() {
  if (gMainForm) gMainForm->RequestInterfaceUpdate();
}
void TFrameEnvironment::ShowStatusMessage(const std::string& text) {
  if (gMainForm) gMainForm->ShowStatusMessage(text);
}
bool TFrameEnvironment::InPreview() const {
  TCommandDocument* document = gMainForm ? gMainForm->ActiveDocument() : nullptr;
  return document && document->IsInPreview();
}
// The frame pointer is used in the loop without a check because DocumentCount gives 0 when there
// is no frame, so the body is not entered. With no documents the answer is false.
bool TFrameEnvironment::AnyWindowNotMinimised() const {
  for (int i = 0; i < DocumentCount(); ++i)
    if (gMainForm->DocumentAt(i)->WindowState() != 1) return true;
  return false;
}
bool TFrameEnvironment::AnyWindowMinimisedByMinimizeAll() const { return !ShellState().MinimisedByAll.empty(); }
bool TFrameEnvironment::NewDocumentSpecialSymbols() const { return ShellState().NewDocSpecSymbols; }
bool TFrameEnvironment::IsFullScreen() const { return ShellState().FullScreen; }
int TFrameEnvironment::MouseToolMode() const { return ShellState().MouseMode; }
bool TFrameEnvironment::CollectsClipboardData() const { return ClipboardManager().Collecting(); }
// FLATBUTTONS has a field of its own. Other commands are turned into the position of a view byte,
// where a negative position means the command has none and the answer is false. The byte is looked
// up for preview or normal view, so the same command can answer differently in the two.
bool TFrameEnvironment::ViewOption(int32_t command) const {
  const TShellState& state = ShellState();
  if (command == cmd::FLATBUTTONS) return state.FlatDocBtnBar;
  const int byte = ViewByteOfCommand(command);
  return byte >= 0 && state.Byte(InPreview(), byte) != 0;
}
int TFrameEnvironment::ScrollBars() const { return ShellState().Byte(InPreview(), vbScrollBars); }
int TFrameEnvironment::DocumentBarPosition() const { return ShellState().DocBtnBarAlign; }
bool TFrameEnvironment::SpellAsYouType() const { return ShellState().SpellAsYouType(); }
bool TFrameEnvironment::UnderlineMistakes() const { return ShellState().UnderlineMistakes(); }
// The range test comes first and protects the array access: positions 0 to 3 are looked up, and -1
// or 4 simply gives false. VisibleIn takes 1 for preview and 0 for the normal view.
bool TFrameEnvironment::ToolbarVisible(int toolbar) const {
  return toolbar >= 0 && toolbar < 4 && ShellState().Toolbars.Toolbars[static_cast<size_t>(toolbar)].VisibleIn(InPreview() ? 1 : 0);
}
// Although const, this writes the shared DisplayMode before it counts, so asking for the number
// also leaves the toolbar set in the mode of the active document.
int TFrameEnvironment::VisibleToolbarCount() const {
  ShellState().ToolbarSet.DisplayMode = InPreview() ? 1 : 0;
  return ShellState().Toolbars.GetVisibleToolbarCount();
}
bool TFrameEnvironment::FlatButtons() const { return ShellState().Toolbars.FlatButtons; }
bool TFrameEnvironment::LargeButtons() const { return ShellState().Toolbars.LargeButtons; }
bool TFrameEnvironment::DropDownMenus() const { return ShellState().Toolbars.DropDownMenus; }
bool TFrameEnvironment::ComboBoxHints() const { return ShellState().Toolbars.ComboBoxHints; }
bool TFrameEnvironment::AlternativeCommandSet() const { return ShellState().ToolbarSet.Alternative; }
void TFrameEnvironment::CloseOverflowWindows() {
  if (TToolbarManager* toolbars = ToolbarManager()) toolbars->CloseOverflowWindows();
}
bool TFrameEnvironment::FloatingFormatPalette() const {
  const TFormatPaletteCommands* palette = FormatPaletteCommands();
  return palette && palette->FloatingEnabled();
}
bool TFrameEnvironment::FormatPaletteShown() const {
  const TFormatPaletteCommands* palette = FormatPaletteCommands();
  return palette && palette->FloatingShown();
}
// Before the program options exist, the answer is the one a freshly built TInternalOptions
// carries, so the default is kept in one place.
bool TMainForm::TFrameMenuSources::ShowHotKeys() const {
  const TOptions* options = ProgramOptions();
  return options ? options->Internal.ShowHotKeys : TInternalOptions().ShowHotKeys;
}
// An empty string means that no folder is set or that the options do not exist yet. Otherwise the
// path ends in a separator, so a file name can be appended directly.
std::string TMainForm::TFrameMenuSources::FavoritesFolder() const {
  const TOptions* options = ProgramOptions();
  return options && !options->Internal.FavFolder.empty() ? IncludeTrailingSeparator(options->Internal.FavFolder)
                                                         : std::string();
}
// An unset folder gives an empty list without starting a search on an empty path.
std::vector<std::string> TMainForm::TFrameMenuSources::FindFavorites() const {
  const std::string folder = FavoritesFolder();
  return folder.empty() ? std::vector<std::string>() : FindFavoriteLinks(folder);
}
std::string TMainForm::TFrameMenuSources::ResolveShortcut(const std::string& shortcut) const {
  return tavelmir::ResolveShortcut(shortcut);
}
std::string TMainForm::TFrameMenuSources::FavoriteItemCaption(const std::string& shortcut) const {
  return FavoriteCaption(shortcut);
}
bool TMainForm::TFrameMenuSources::FloatingFormatPalette() const {
  const TFormatPaletteCommands* palette = FormatPaletteCommands();
  return palette && palette->FloatingEnabled();
}

// Widgets and timers get the frame as parent, so Qt deletes them with it, while Docs is owned here
// and released by hand in the destructor. Docs starts as null and is created only after the work
// area, the document bar and the command handlers; until then ActiveWindow and DocumentCount
// answer as if nothing were open.
TMainForm::TMainForm(TCommandManager& manager, TTickClock clock)
    : Manager(&manager),
      Docs(nullptr),
      FrameTimers(std::make_unique<TFrameTimers>(*Manager, *this, clock)),
      Binder(std::make_unique<TMenuBinder>(*Manager, MenuSources)),
      Mirror(std::make_unique<TQtMenuMirror>([this](const TMenuItem& item) { Guarded([&] { Binder->ItemClicked(item); }); },
                                             [this](const std::string& message) { HandleException(message); }, this)),
      Mdi(new QMdiArea(this)),
      ToolbarRows(nullptr),
      DocBar(new TDocumentBar(this)),
      StatusBar(new TFrameStatusBar(this)),
      CornerButton(new QToolButton(this)),
      AutoSaveTimer(new QTimer(this)),
      StatusMessageTimer(new QTimer(this)) {
  // Set before anything else in the body, because code called from here on may look for the frame
  // through MainForm.
  gMainForm = this;
  // The OpenDoc event is raised only when Open reports success, so a refused file stays without
  // it.
  Binder->OpenFile = [this](const std::string& file) {
    if (Docs->Open(file)) NotifyEvent(ProgramEvent::OpenDoc);
  };
  setObjectName("MainForm");
  setWindowTitle(QApplication::applicationDisplayName().isEmpty() ? kApplicationTitle
                                                                   : QApplication::applicationDisplayName());
  setMinimumSize(350, 320);
  resize(592, 434 + 60);
  setAcceptDrops(true);
  Mdi->setObjectName("MdiArea");
  Mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The status bar is our own widget below the work area.
  auto* client = new QWidget(this);
  auto* column = new QVBoxLayout(client);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  ToolbarRows = new QVBoxLayout;
  ToolbarRows->setContentsMargins(0, 0, 0, 0);
  ToolbarRows->setSpacing(0);
  column->addLayout(ToolbarRows);
  // Stretch 1 gives the work area the height left over by the toolbar rows, the document bar and
  // the status bar, which are added without a stretch.
  column->addWidget(Mdi, 1);
  column->addWidget(DocBar);
  column->addWidget(StatusBar);
  DocBar->OnActivate = [this](int index) { Guarded([&] { Docs->List().Activate(index); }); };
  StatusBar->setFixedHeight(StatusBar->sizeHint().height());
  setCentralWidget(client);
  // The two handlers keep no pointer to the frame; they fetch it through MainForm at each command
  // and so notice when it has gone.
  Manager->SetGroupHandler(TCommandGroup::Window, std::make_unique<TFrameWindowCommands>(*Manager));
  Manager->SetGroupHandler(TCommandGroup::File, std::make_unique<TFrameFileCommands>(*Manager));
  // Relative names of the command line are the terminal's, taken where the program started.
  Docs = std::make_unique<TFrameDocuments>(*this, QDir::currentPath().toStdString());
  AutoSaveTimer->setObjectName("Timer9");
  // Only connected here. The timer starts when UpdateAutoSaveTimer gets a period above zero.
  connect(AutoSaveTimer, &QTimer::timeout, this, [this] { Guarded([&] { FrameTimers->OnTimer(ftAutoSave); }); });
  StatusMessageTimer->setObjectName("Timer6");
  // The timer repeats, so it goes on firing until CancelStatusMessage stops it.
  // ShowTimedStatusMessage starts it with the interval set here.
  StatusMessageTimer->setSingleShot(false);
  StatusMessageTimer->setInterval(kStatusMessageMs);
  connect(StatusMessageTimer, &QTimer::timeout, this, [this] { Guarded([&] { FrameTimers->OnTimer(ftStatusMessage); }); });
  // The corner button sends the frame to the tray; it never takes the focus.
  CornerButton->setObjectName("TrayCaptionButton");
  CornerButton->setFocusPolicy(Qt::NoFocus);
  CornerButton->setAutoRaise(true);
  CornerButton->setText(QString::fromUtf8("\u2193"));
  // Without a tray the button minimises the frame as its title bar does, and says so.
  CornerButton->setToolTip(QSystemTrayIcon::isSystemTrayAvailable()
                               ? QString::fromStdString(Manager->GetCommandHint(cmd::MINIMIZETOSYSTEMTRAY, false, false, true))
                               : tr("Minimize the window (this desktop has no system tray)"));
  connect(CornerButton, &QToolButton::clicked, this, [this] { Guarded([&] { Manager->Execute(cmd::MINIMIZETOSYSTEMTRAY); }); });
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { ClipboardChanged(); });
  // aboutToBlock comes when the event loop has nothing left to deliver and is about to wait, which
  // makes it the idle signal. instance() can be null, and then no idle pass is connected.
  if (auto* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { OnIdle(); });
  // The two file name questions are held as replaceable functions, so commands and the emergency
  // save can ask without knowing the dialog. The list of formats is read at the moment of the
  // question, not here.
  AskSaveName = [this](const std::string& proposed) { return AskSaveDocumentName(this, proposed, SaveNameFormats); };
  AskOpenNames = [this] { return AskOpenDocumentNames(this); };
  StartTimers();
}

TMainForm::~TMainForm() {
  // Set first, because what follows can cause events: OnIdle's hooks, ClipboardChanged,
  // SyncWorkTimers and the interface refreshes look at this flag and keep away from a half
  // destroyed frame.
  Terminating = true;
  RemoveTrayIcon();
  // The documents and their windows go now, while the frame is whole; the
  // Zadovo Rure's window lies in the work area too.
  ClipboardManager().DropZadovoRure();
  Docs.reset();
  // Cleared after the documents have gone, so code run by their destruction still finds the frame.
  // The comparison leaves the pointer alone if it names another frame.
  if (gMainForm == this) gMainForm = nullptr;
}

// Creates and starts one timer for each entry of kWindowTimers, with a period no shorter than
// kMinTimerPeriodMs. The auto-save and status message timers are merely entered in the same map so
// that FindTimer knows them; they are not started here.
void TMainForm::StartTimers() {
  for (const TFrameTimerSpec& spec : kWindowTimers) {
    auto* timer = new QTimer(this);
    timer->setObjectName(QString("Timer%1").arg(spec.Id));
    timer->setInterval(std::max(spec.PeriodMs, kMinTimerPeriodMs));
    // A copy for the lambda, which runs long after this loop has ended.
    const int id = spec.Id;
    connect(timer, &QTimer::timeout, this, [this, id] { Guarded([&] { FrameTimers->OnTimer(id); }); });
    timer->start();
    Timers_[spec.Id] = timer;
  }
  Timers_[ftAutoSave] = AutoSaveTimer;
  Timers_[ftStatusMessage] = StatusMessageTimer;
}

// Lets the work timers run only while there is work, so that an idle program is not woken for
// nothing. A timer that already runs is left alone: QTimer::start would begin its interval anew,
// and as this runs at each idle moment, the timer might never come to fire.
void TMainForm::SyncWorkTimers() {
  if (Terminating) return;
  for (int id : kWorkTimers) {
    QTimer* timer = FindTimer(id);
    if (timer == nullptr) continue;
    const bool work = FrameTimers->HasWork(id);
    if (work && !timer->isActive()) timer->start();
    else if (!work && timer->isActive()) timer->stop();
  }
}

// Gives null for an unknown number. Looking up with find avoids the empty entry that the index
// operator would add.
QTimer* TMainForm::FindTimer(int id) const {
  auto it = Timers_.find(id);
  return it == Timers_.end() ? nullptr : it->second;
}

// An empty result from Update means that nothing is to change, and the running interval is not
// disturbed. A period of 0 switches auto-save off; a larger one restarts the timer with that many
// milliseconds. The mfsAutoSaveTimer bit follows whether the timer runs.
void TMainForm::UpdateAutoSaveTimer(int32_t minutes) {
  auto period = AutoSaveState.Update(minutes);
  if (!period) return;
  AutoSaveTimer->stop();
  State &= ~mfsAutoSaveTimer;
  if (*period > 0) {
    AutoSaveTimer->start(*period);
    State |= mfsAutoSaveTimer;
  }
}

void TMainForm::OnIdle() {
  // aboutToBlock also comes from nested loops (a modal box): the pass guards itself.
  Guarded([&] { FrameTimers->RunIdlePass(); });
  Guarded([&] { SyncWorkTimers(); });
  // Each step has its own Guarded, so an error in one does not skip the next. Terminating is
  // tested again at this point because an earlier step may have closed the frame.
  if (OnIdlePass && !Terminating) Guarded(OnIdlePass);
  if ((State & mfsClipboardChanged) && !Terminating && !EmergencyInProgress() &&
      QApplication::activeModalWidget() == nullptr) {
    // Cleared before the hook runs, so a clipboard change during the hook sets the bit again and
    // is taken up at a later idle moment. While a modal box or an emergency holds things up, the
    // bit stays set and several changes end in a single call.
    State &= ~mfsClipboardChanged;
    if (OnClipboardChangedIdle) Guarded(OnClipboardChangedIdle);
  }
}

// Does no clipboard work itself: it only leaves marks for later, since the signal can arrive in
// the middle of other work. The refresh flag is set even during startup and printing, but the bit
// that leads to OnClipboardChangedIdle is not.
void TMainForm::ClipboardChanged() {
  if (Terminating || EmergencyInProgress()) return;
  Manager->RefreshFlags |= crfClipboardChanged;
  // What the clipboard gets during a print run is not collected.
  if (!Starting && !IsPrinting()) {
    State |= mfsClipboardChanged;
    Manager->StampCommandTime();
  }
  RequestInterfaceUpdate();
}

// The common shell around callbacks from Qt. EAbort is swallowed without a message, since it
// stands for an operation given up on purpose; other errors go to HandleException with their text,
// or with a fixed one if they carry none. Clauses are tried in order, so EAbort has to stay ahead
// of std::exception. The caller is not told that something failed.
void TMainForm::Guarded(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    HandleException(e.what());
  } catch (...) {
    HandleException("Unknown error");
  }
}

void TMainForm::HandleException(const std::string& message) {
  try {
    Emergency.Handle(message);
  } catch (...) {
    // Nothing may escape into the toolkit.
  }
}

// ---- Documents

TFrameDocument* TMainForm::ActiveWindow() const { return Docs ? Docs->Active() : nullptr; }

// Null covers both cases, no document list yet or any more, and a list without an active window.
// Callers here test for it before each use.
TDocument* TMainForm::GetActiveDocument() const {
  TFrameDocument* window = ActiveWindow();
  return window ? &window->DocumentModel() : nullptr;
}

TFrameDocument* TMainForm::NewBlankDocument() { return &Docs->NewDocument(); }

bool TMainForm::OpenDocumentFile(const std::string& fileName) { return Docs->Open(fileName); }

TCommandDocument* TMainForm::ActiveDocument() { return ActiveWindow(); }
int TMainForm::DocumentCount() const { return Docs ? Docs->Count() : 0; }
// A position outside the list gives null and is never passed on to At.
TCommandDocument* TMainForm::DocumentAt(int index) {
  return Docs && index >= 0 && index < Docs->Count() ? &Docs->At(index) : nullptr;
}

// ---- Background work

bool TMainForm::ActiveViewBusy() const {
  TDocument* document = GetActiveDocument();
  return document && document->Window() && document->Window()->IsViewBusy();
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
  // A document's text area passes the hot key manager itself; what it left is not run twice.
  if (qobject_cast<TDocumentTextArea*>(QApplication::focusWidget())) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  // Stays false if the code below throws or finds no key, and the event then takes Qt's normal
  // way.
  bool handled = false;
  Guarded([&] {
    const TKeyStroke stroke = KeyStrokeOf(*event);
    // A stroke without a virtual key cannot be looked up, so it is left unhandled.
    if (stroke.VirtualKey == 0) return;
    GetEncryptionManager().AddEntropy(stroke.VirtualKey);
    // Tested before the hot keys, so in full screen Escape always leaves that mode, even if a hot
    // key is assigned to it.
    if (stroke.VirtualKey == vk::kEscape && Manager->Environment().IsFullScreen()) {
      Manager->Execute(cmd::HIDEALL);
      handled = true;
    } else if ((stroke.ShiftState & hotkey::kAlt) && !stroke.AltGr) {
      // Alt combinations have their own entry into the hot key manager. AltGr is kept out of it
      // because on many keyboard layouts it types ordinary characters.
      handled = HotKeyManager().SysKeyDown(stroke.ShiftState, stroke.VirtualKey, stroke.AltGr, stroke.NumLock);
    } else {
      handled = HotKeyManager().ProcessKey(stroke.ShiftState, stroke.VirtualKey, stroke.AltGr);
    }
  });
  if (handled) event->accept();
  else QMainWindow::keyPressEvent(event);
}

bool TMainForm::IsPanning() const {
  const TFrameDocument* active = ActiveWindow();
  return active && (active->Form().MouseTrackingState() & mouseflag::kMiddlePanning);
}

// The anchor is kept in coordinates of the text area, while CursorPos gives screen coordinates, so
// it is converted to make the two comparable. With the text area's corner at (100, 200) on screen,
// an anchor of (30, 40) becomes (130, 240). Without an active document the result is a default
// point.
TPoint TMainForm::PanningAnchor() const {
  const TFrameDocument* active = ActiveWindow();
  if (!active) return {};
  const TPoint anchor = active->Form().Mouse().PanAnchor();
  const QPoint global = active->Form().TextArea().mapToGlobal(QPoint(anchor.X, anchor.Y));
  return {global.x(), global.y()};
}

TPoint TMainForm::CursorPos() const {
  const QPoint p = QCursor::pos();
  return {p.x(), p.y()};
}

void TMainForm::PanBy(TPoint step) {
  TDocument* document = GetActiveDocument();
  if (!document) return;
  TPoint target{document->ScrollPos.X + step.X, document->ScrollPos.Y + step.Y};
  // Changes target in place, so a step past the edge ends at the limit and not outside the
  // document.
  document->ClampScrollPos(target);
  document->SetScrollPos(target);
}

// Without a document the answer is true, as nothing is left to build; PaginatedToEndOnce answers
// false in that case.
bool TMainForm::PaginationComplete() const {
  TDocument* document = GetActiveDocument();
  return !document || document->Switch(TDocSwitch::AllPagesBuilt);
}

bool TMainForm::PaginatedToEndOnce() const {
  TDocument* document = GetActiveDocument();
  return document && document->Switch(TDocSwitch::PaginatedToEnd);
}

int32_t TMainForm::PageCount() const {
  TDocument* document = GetActiveDocument();
  return document ? document->PageCount() : 0;
}

void TMainForm::PaginateOnePage() {
  TDocument* document = GetActiveDocument();
  if (document == nullptr || document->Switch(TDocSwitch::AllPagesBuilt)) return;
  const int32_t count = document->PageCount();
  // Pages are counted from zero, so the present count is also the number of the next page to
  // build. With three pages built, 0 to 2, the call asks for page 3 and no further, which keeps
  // one step short.
  document->Paginate(count, count, count);
  // The scroll bars follow the longer extent.
  document->SetScrollPos(document->ScrollPos);
  RequestInterfaceUpdate();
}

void TMainForm::UpdatePageCountFields() {
  if (TDocument* document = GetActiveDocument()) document->UpdatePageFields();
}

bool TMainForm::ReformatWaiting() const {
  TDocument* document = GetActiveDocument();
  return document && document->ReformatQueue().HasPending();
}

void TMainForm::ReformatPending() {
  TDocument* document = GetActiveDocument();
  if (document && document->ReformatQueue().HasPending()) document->ReformatQueue().ReformatPending();
}

void TMainForm::SpellCheckStep() {
  TDocument* document = GetActiveDocument();
  // While a modal box is open the step is skipped, but the timers are still brought into line
  // below, so they stop once no work is left.
  if (document && QApplication::activeModalWidget() == nullptr) GetSpellCheckManager().BackgroundStep(*document);
  SyncWorkTimers();
}

bool TMainForm::CheckingAsYouType() const {
  return (GetSpellCheckManager().Flags() & kSpellCheckAsYouType) != 0;
}

int TMainForm::SpellingState() const {
  // Only a pass that is under way keeps the timers running.
  TDocument* document = GetActiveDocument();
  return document && document->SpellCheckState == 5 ? 5 : 0;
}

void TMainForm::SelectDocumentColors() {
  if (TDocument* document = GetActiveDocument()) SelectDocumentPalette(*document);
}

void TMainForm::AutoSaveAll() {
  for (int i = 0; i < Docs->Count(); ++i) Docs->FileCommands().AutoSave(Docs->At(i).DocumentModel());
}

// Measures every page of every open document, so the cost grows with the total number of pages.
// The result is 0 when nothing is open.
int32_t TMainForm::WidestPagePixels() const {
  int32_t widest = 0;
  for (int i = 0; i < Docs->Count(); ++i) {
    const TDocument& document = Docs->At(i).DocumentModel();
    for (int32_t page = 0; page < document.PageCount(); ++page) {
      TRect rect;
      document.GetPageRect(page, rect);
      widest = std::max(widest, rect.Width());
    }
  }
  return widest;
}

bool TMainForm::IsFrameEnabled() const {
  // A print run disables the work area while it runs.
  return QApplication::activeModalWidget() == nullptr && centralWidget()->isEnabled();
}

bool TMainForm::IsPrinting() const {
  const TFramePrintFrame* print = FramePrintFrame();
  return print != nullptr && print->Printing();
}

// A single document that was never saved but has been typed in does not count: both tests must
// hold.
bool TMainForm::OnlyUntitledDocument() const {
  if (DocumentCount() != 1) return false;
  const TFrameDocument& only = Docs->At(0);
  return only.IsNeverSaved() && !only.IsModified();
}

// ---- Menus and refresh

void TMainForm::BuildMenus(std::vector<uint8_t>* customLayout, int32_t lastRunVersion) {
  TMenuBuildContext context;
  context.EditMode = false;
  std::vector<uint8_t> none;
  // A null layout is replaced by an empty one. Captions are asked from the command manager while
  // the tree is built.
  MainMenu = BuildMainMenu(customLayout ? *customLayout : none, lastRunVersion, Starting, context,
                           [this](int32_t command) { return Manager->GetCommandCaption(command, true); });
  Binder->BindMenuCommands(MainMenu);
  Binder->RefreshMenu(MainMenu, TMenuKind::Main);
  // The counterpart of UpdateShownInterface, which only marks the menus as stale. The refresh put
  // off there happens here, just before a menu is shown.
  Mirror->SetBeforeShow([this] {
    Guarded([&] {
      if (MenusStale) RefreshMenuBar();
    });
  });
  Mirror->FillMenuBar(*menuBar(), MainMenu);
  menuBar()->setCornerWidget(CornerButton, Qt::TopRightCorner);
  CornerButton->show();
  // The status bar's pop-up.
  StatusBar->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(StatusBar, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    Guarded([&] {
      // Panel 6 has its own pop-up for spelling, withheld while the document is in print preview;
      // the rest of the bar shares STATBAR.
      const int panel = StatusBar->PanelAtPoint(at);
      if (panel == 6) {
        TDocument* document = GetActiveDocument();
        if (document && document->PrintPreview) return;
      }
      if (QMenu* menu = LoadPopupMenu(panel == 6 ? "STATBAR_SPLCHCK" : "STATBAR")) menu->popup(StatusBar->mapToGlobal(at));
    });
  });
  StatusBar->HintAt = [this](int panel, QPoint point) -> std::string {
    if (ActiveWindow() == nullptr) return {};
    TDocument* document = GetActiveDocument();
    std::string iconHint;
    if (panel == 4 && document) {
      // The icon is found from the distance to the panel's left edge. With the panel starting at
      // 300, a point at 318 asks for the icon at 18. A negative result means no icon there, and
      // one that is not lit gets no hint of its own.
      const int icon = StatusIconAt(point.x() - StatusBar->PanelRect(4).left());
      if (icon >= 0 && StatusIconsOf(*document)[static_cast<size_t>(icon)]) iconHint = kStatusIconHints[icon];
    }
    const int spelling = document ? ShownSpellingState(CheckingAsYouType(), document->SpellCheckState) : 0;
    return StatusPanelHint(panel, iconHint, spelling, document && document->PrintPreview);
  };
  connect(StatusBar, &TFrameStatusBar::PanelDoubleClicked, this,
          [this](int panel, QPoint point) { Guarded([&] { StatusBarDoubleClicked(panel, point); }); });
}

// Builds a pop-up at its first use and keeps it under its name, so later calls return the same
// menu. Its contents are renewed each time it opens.
QMenu* TMainForm::LoadPopupMenu(const std::string& name) {
  TPopup& popup = Popups[name];
  if (popup.Menu == nullptr) {
    TMenuBuildContext context;
    context.EditMode = false;
    popup.Tree = BuildMenuFromResource(name, context);
    Binder->BindMenuCommands(popup.Tree);
    popup.Menu = new TQtMenu(this);
    popup.Menu->setObjectName(QString::fromStdString(name));
    QMenu* menu = popup.Menu;
    // Opening a pop-up refreshes its states first.
    connect(menu, &QMenu::aboutToShow, this, [this, name] {
      Guarded([&] {
        // The entry is looked up again by name, so the lambda need not keep a reference into
        // Popups beyond this call.
        TPopup& p = Popups[name];
        // While this object lives, command states are judged against the active document window;
        // the end of the block takes the override back.
        TCommandManager::TTargetOverride scope(*Manager, ActiveWindow());
        Binder->RefreshMenu(p.Tree, name == "SYSTRAY" ? TMenuKind::Tray : TMenuKind::Popup);
        Mirror->FillMenu(*p.Menu, p.Tree);
      });
    });
    // Also filled once now, so that the menu already holds its items before it is first opened.
    Mirror->FillMenu(*menu, popup.Tree);
  }
  return popup.Menu;
}

void TMainForm::StatusBarDoubleClicked(int panel, QPoint point) {
  if (ActiveWindow() == nullptr) return;
  const QRect rect = StatusBar->PanelRect(panel);
  switch (panel) {
    case 0:  // a page in the left half, a section in the right
      // The argument chooses what to go to. With a panel 120 wide, a click 40 from its left edge
      // lies below 60 and passes 0, the page; one at 80 passes 1, the section.
      Manager->ExecuteWithArgument(cmd::GOTOTARGETVALUE, int32_t{point.x() - rect.left() < rect.width() / 2 ? 0 : 1});
      break;
    case 1:
      Manager->ExecuteWithArgument(cmd::GOTOTARGETVALUE, int32_t{3});
      break;
    case 3:
      Manager->Execute(cmd::TOGGLEINSERTOVERWRITE);
      break;
    case 5:
      Manager->Execute(cmd::LANGUAGE);
      break;
    case 6:
      // Steps to the next problem only with checking as you type switched on and outside print
      // preview; otherwise the double click does nothing.
      if (TDocument* document = GetActiveDocument(); document && !document->PrintPreview && CheckingAsYouType())
        StepToNextSpellingProblem(*document, &ActiveWindow()->Form());
      break;
    default:
      break;
  }
}

void TMainForm::PlaceFormAtBottom(QWidget& form, bool aboveStatusBar) const {
  const QRect frame = frameGeometry();
  // A window not yet shown has no border; the frame's own tells its size.
  const QSize border = form.isVisible() ? form.frameGeometry().size() - form.size() : frame.size() - size();
  const QSize outer = form.size() + border;
  int bottom = frame.y() + frame.height();
  if (aboveStatusBar && StatusBar->isVisible()) bottom -= StatusBar->height();
  // Centres the form and lets its outer edge rest on the bottom line. For a frame at x 100 and 800
  // wide, a form 300 wide goes to 100 + 250 = 350. With the frame's bottom at 650 and a visible
  // status bar 20 high, a form 100 high starts at 530.
  form.move(frame.x() + (frame.width() - outer.width()) / 2, bottom - outer.height());
}

// The full refresh, with the menu bar brought up to date at once. UpdateShownInterface does the
// rest of the same work but leaves the menus until one is opened. The pending bit is cleared
// first, so if a refresh sets it again, it stays set.
void TMainForm::UpdateInterface() {
  if (Terminating || EmergencyInProgress()) return;
  State &= ~mfsUpdateInterface;
  RefreshMenuBar();
  UpdateStatusPanels();
  UpdateDocumentBar();
  if (OnToolbarsRefresh) OnToolbarsRefresh();
}

void TMainForm::UpdateShownInterface() {
  if (Terminating || EmergencyInProgress()) return;
  State &= ~mfsUpdateInterface;
  // Every menu action's state costs more than the key that changed it; a
  // menu takes them when it opens.
  MenusStale = true;
  UpdateStatusPanels();
  UpdateDocumentBar();
  if (OnToolbarsRefresh) OnToolbarsRefresh();
}

void TMainForm::SetMenuGlyphs(std::function<QIcon(int32_t command)> glyphs) { Mirror->SetMenuImages(std::move(glyphs)); }

void TMainForm::RefreshMenuBar() {
  MenusStale = false;
  // Before BuildMenus has run there is no tree to refresh.
  if (MainMenu.Items.empty()) return;
  TCommandManager::TTargetOverride scope(*Manager, ActiveWindow());
  Binder->RefreshMenu(MainMenu, TMenuKind::Main);
  Binder->RefreshFavorites(MainMenu);
  Binder->RefreshRecentDocuments(MainMenu);
  Binder->RefreshWindowList(MainMenu);
  // Comes last: the steps above change only the tree, and this carries the finished result over to
  // the Qt menu bar.
  Mirror->UpdateMenuBar(*menuBar(), MainMenu);
}

void TMainForm::UpdateDocumentBar() {
  std::vector<TDocumentBarEntry> entries;
  int active = -1;
  const TFrameDocument* current = ActiveWindow();
  for (int i = 0; i < Docs->Count(); ++i) {
    const TFrameDocument& document = Docs->At(i);
    QString caption = QString::fromStdString(document.Caption());
    // Qt reads a single ampersand in a caption as the mark of a shortcut letter. Doubling it keeps
    // the name readable, so that R&D is passed as R&&D and appears as R&D.
    entries.push_back({caption.replace("&", "&&").toStdString(), document.FileName()});
    if (&document == current) active = i;
  }
  // The buttons are rebuilt only when a caption or file name differs from the last time; a mere
  // change of window just moves the mark. An active value of -1 means that no document is active.
  if (entries != DocBarEntries) {
    DocBarEntries = entries;
    DocBar->SetDocuments(entries, active);
  } else if (active != DocBar->Active()) {
    DocBar->SetActive(active);
  }
}

void TMainForm::UpdateStatusPanels() {
  TDocument* document = GetActiveDocument();
  if (document == nullptr) {
    for (int panel : {0, 1, 2, 3, 5, 6}) StatusBar->SetPanelText(panel, {});
    StatusBar->SetPanelText(4, "000000");
    return;
  }
  const int32_t pages = std::max<int32_t>(document->PageCount(), 1);
  // Caret.Page counts from zero, hence the added 1. The number is held to the page count, since
  // the caret may stand beyond the pages built so far: caret page 4 with 3 pages shows 3/3, and a
  // document without built pages shows 1/1.
  const int32_t page = std::min(document->Caret.Page + 1, pages);
  int32_t section = 0;
  SectionOf(*document, document->Caret.Paragraph, section);
  char text[160];
  std::snprintf(text, sizeof text, " Page %d/%d   Sec %d/%d", page, pages, section + 1, document->SectionCount());
  StatusBar->SetPanelText(0, text);
  // The line and column panel is emptied while something is selected.
  if (document->HasSelection()) {
    StatusBar->SetPanelText(1, {});
  } else {
    const TCaretLineOnPage at = CaretLineOnPage(*document);
    std::snprintf(text, sizeof text, " At %s  Line %d  Col %d", MeasurementsManager().FormatTwips(at.TopTwips).c_str(),
                  at.Line, at.Column);
    StatusBar->SetPanelText(1, text);
  }
  StatusBar->SetPanelText(2, document->IsModified() ? " Modified" : "");
  StatusBar->SetPanelText(3, IsOverwriteMode() ? " Ovr" : " Ins");
  StatusBar->SetPanelText(4, StatusIconString(StatusIconsOf(*document)));
  const bool asYouType = CheckingAsYouType();
  StatusBar->SetPanelText(6, SpellingPanelText(asYouType, document->PrintPreview,
                                               SpellingIconCell(asYouType, document->SpellCheckState,
                                                                FrameTimers->SpellIconPhase())));
}

// ---- Status bar

void TMainForm::SetStatusBarMode(uint8_t mode) { StatusBar->SetMode(mode); }
void TMainForm::SetStatusText(const std::string& text) { StatusBar->SetSimpleText(text); }
std::string TMainForm::GetStatusText() const { return StatusBar->SimpleText(); }

void TMainForm::ShowPaginationStatus(const std::string& text) {
  // A pass's own progress line keeps its bar; the panels give way to the text.
  if (StatusBar->Mode() == 0) StatusBar->SetMode(2);
  StatusBar->SetSimpleText(text);
  // Paints at once and does not wait for the event loop, which may not get a turn while a long
  // pass is running.
  StatusBar->repaint();
  // Outside a status save nothing would put the panels back: the next idle moment does.
  if (StatusSave.Depth == 0)
    QTimer::singleShot(0, this, [this, text] {
      // Goes back to the panels only if this very text is still showing. If another message has
      // replaced it in the meantime, that message is left in place.
      if (StatusBar->Mode() == 2 && StatusBar->SimpleText() == text) StatusBar->SetMode(0);
    });
}

void TMainForm::BeginStatusSave() { StatusSave.Begin(StatusBar->Mode(), StatusBar->SimpleText()); }

void TMainForm::EndStatusSave() {
  if (!StatusSave.End()) return;
  // The saved text matters only if the bar was showing text, that is, in a mode other than 0. It
  // is put back before the mode changes, so the older display does not come up with the newer
  // text.
  if (StatusSave.SavedMode != 0) StatusBar->SetSimpleText(StatusSave.SavedText);
  if (StatusSave.SavedMode != StatusBar->Mode()) StatusBar->SetMode(StatusSave.SavedMode);
}

void TMainForm::StartProgress(int32_t total, const std::string& message) {
  // With the status bar hidden nothing is started and mfsProgressShown stays unset, which turns
  // the later StepProgress and EndProgress calls into no-ops.
  if (!StatusBar->isVisible()) return;
  Progress.Start(total);
  StatusBar->Progress().setValue(0);
  StatusBar->SetSimpleText(message);
  // The progress bar begins behind the message: a text 140 pixels wide in the bar's font puts it
  // at 160.
  StatusBar->PlaceProgress(StatusBar->fontMetrics().horizontalAdvance(QString::fromStdString(message)) + 20);
  // Must come before the mode is set. It can switch the bar to mode 0 itself, and a message timer
  // left running would later do the same and hide the progress bar.
  CancelStatusMessage();
  StatusBar->SetMode(1);
  State |= mfsProgressShown;
}

void TMainForm::StepProgress(int32_t done) {
  if (!HasState(mfsProgressShown)) return;
  const int32_t position = Progress.Step(done);
  // A negative position means there is nothing new to draw. Larger ones are capped at 24, the
  // value EndProgress uses for a completed run, so 30 is drawn as 24.
  if (position >= 0) StatusBar->Progress().setValue(std::min(position, 24));
}

void TMainForm::EndProgress(bool completed) {
  if (!HasState(mfsProgressShown)) return;
  if (completed) StatusBar->Progress().setValue(24);
  StatusBar->SetMode(0);
  State &= ~mfsProgressShown;
}

int TMainForm::ProgressPosition() const { return Progress.Position(); }

// Starting a timer that already runs begins its interval again, so a message that follows another
// gets its full time on screen.
void TMainForm::ShowTimedStatusMessage() {
  StatusMessageTimer->start();
  State |= mfsStatusMessage;
}

void TMainForm::CancelStatusMessage() {
  // The bit tells whether a timed message is showing. Without this test, a call made with none
  // showing could wipe out a progress bar or another text.
  if (!HasState(mfsStatusMessage)) return;
  StatusMessageTimer->stop();
  State &= ~mfsStatusMessage;
  if (StatusBar->Mode() != 0) StatusBar->SetMode(0);
}

void TMainForm::ShowStatusMessage(const std::string& text) {
  StatusBar->SetSimpleText(text);
  StatusBar->SetMode(2);
  ShowTimedStatusMessage();
}

bool TMainForm::ShowNextDeferredMessage() { return CurrentMessageBoxes().ShowNextQueuedMessage(); }

void TMainForm::ShowTips() {
  State &= ~mfsShowTips;
  // Holds the sounds back until the end of this method, so it has to be a named object that
  // outlives the command.
  TSuspendSounds quiet(SoundManager());
  Manager->Execute(cmd::TAVELMIRTIPS);
}

// ---- Tray

void TMainForm::MinimizeToTray() {
  if (HasState(mfsInTray)) return;
  UpdateInterface();
  AddTrayIcon();
  // Without a tray the window could not come back from hiding.
  if (Tray)
    hide();
  else
    showMinimized();
  // Set in both cases, hidden or merely minimised. RestoreFromTray depends on it, and changeEvent
  // clears it when the desktop itself brings a minimised frame back.
  State |= mfsInTray;
}

// Undoes whichever way MinimizeToTray took. A call while the frame is not in the tray does
// nothing, so repeated requests do no harm.
void TMainForm::RestoreFromTray() {
  if (!HasState(mfsInTray)) return;
  if (isMinimized())
    showNormal();
  else
    show();
  raise();
  activateWindow();
  State &= ~mfsInTray;
}

void TMainForm::AddTrayIcon() {
  // The bit keeps a second icon from being made. The icon outlasts a restore and is used again at
  // the next minimising. When the desktop has no tray, Tray stays null, and MinimizeToTray tests
  // for that.
  if (HasState(mfsTrayIcon) || !QSystemTrayIcon::isSystemTrayAvailable()) return;
  Tray = new QSystemTrayIcon(windowIcon(), this);
  Tray->setObjectName("TrayIcon");
  Tray->setToolTip(windowTitle().left(63));
  connect(Tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    // Both kinds of click restore the frame. A double click may be reported as a single one first;
    // the second command then finds mfsInTray cleared and has no effect.
    if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
      Guarded([&] { Manager->Execute(cmd::RESTOREFROMSYSTEMTRAY); });
  });
  Tray->setContextMenu(LoadPopupMenu("SYSTRAY"));
  Tray->show();
  State |= mfsTrayIcon;
}

void TMainForm::RemoveTrayIcon() {
  if (!HasState(mfsTrayIcon)) return;
  delete Tray.data();
  State &= ~mfsTrayIcon;
}

int TMainForm::TrayIconCount() const { return static_cast<int>(findChildren<QSystemTrayIcon*>().size()); }

// ---- Instance requests

bool TMainForm::AnyInstanceInTray() const {
  // The frame's own state is tested first; the hook about other instances is optional and counts
  // as false when unset.
  return HasState(mfsInTray) || (OtherInstanceInTray && OtherInstanceInTray());
}

void TMainForm::Activate() {
  if (isMinimized()) showNormal();
  // Best effort: a compositor may refuse to raise us.
  raise();
  activateWindow();
}

void TMainForm::ExecuteCommand(int32_t command) { Manager->Execute(command); }

void TMainForm::CloseThroughQuery() {
  // Puts the close off until control is back in the event loop, so the caller can finish before
  // closeEvent asks its questions and takes the windows down.
  QTimer::singleShot(0, this, [this] { close(); });
}

// ---- Emergency

TEmergencyDocument* TMainForm::SensitiveDocument() {
  return SensitiveOperationDocument ? SensitiveOperationDocument() : nullptr;
}

// The prefix leads to the free function. Without it the method would call itself without end.
void TMainForm::ShowError(const std::string& message) { tavelmir::ShowError(message); }

bool TMainForm::AskYesNo(const std::string& message) {
  // Only an explicit Yes counts; any other way of leaving the box is taken as No.
  return ShowMessageBox(message, mkError, kMsgYesNo) == mrYes;
}

void TMainForm::SaveAs(TEmergencyDocument& document, const std::string& proposedName) {
  auto* window = dynamic_cast<TFrameDocument*>(&document);
  if (window == nullptr) return;
  const std::string name = AskSaveName ? AskSaveName(proposedName) : std::string();
  // An empty name means that the question was cancelled or that no question is installed; nothing
  // is saved and the document keeps its target.
  if (name.empty()) return;
  // A file of its own: the damaged document never overwrites the original.
  AssignSaveTarget(window->DocumentModel(), name);
  TDocSavingOptions options;
  options.Range = WholeDocumentRange(window->DocumentModel());
  options.DocumentName = name;
  SaveTo(window->DocumentModel(), options);
}

void TMainForm::CloseDocument(TEmergencyDocument& document) {
  if (auto* window = dynamic_cast<TFrameDocument*>(&document)) Docs->CloseAtOnce(*window);
}

// Uses 0 for normal, 1 for minimised and 2 for maximised, the same numbers SetWindowState takes.
// Minimised is tested first because Qt can report a window as both at once.
int TMainForm::WindowState() const { return isMinimized() ? 1 : isMaximized() ? 2 : 0; }

void TMainForm::SetWindowState(int state) {
  if (state == 1)
    showMinimized();
  else if (state == 2)
    showMaximized();
  else
    showNormal();
}

// An exception can jump over the EndStatusSave that belongs to a BeginStatusSave. The depth would
// then stay above zero, and ShowPaginationStatus would no longer arrange for the panels to return.
void TMainForm::ResetAfterEmergency() { StatusSave.Depth = 0; }

// ---- Window life

bool TMainForm::AdviseAtStartUp() const {
  // With AdviseFollowsOptions off, the options are not consulted and the answer is false.
  const TOptions* options = AdviseFollowsOptions ? ProgramOptions() : nullptr;
  return options && options->Internal.AdviseAtStartUp;
}

void TMainForm::AfterStartup(bool filesOnCommandLine) {
  Starting = false;
  // The tips are only noted here; ShowTips clears the bit again when it runs them. Files named on
  // the command line keep them from being considered at all.
  if (!filesOnCommandLine && TipsDueAtStartUp(*this)) State |= mfsShowTips;
  RequestInterfaceUpdate();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // The clipboard's questions (large or encrypted data left to others) first.
  bool clipboardAgrees = true;
  // The variable starts as true, so if the query fails with an exception, which Guarded absorbs,
  // closing goes on and the user is not locked in.
  Guarded([&] { clipboardAgrees = ClipboardManager().QueryClose(); });
  if (!clipboardAgrees) {
    event->ignore();
    return;
  }
  State |= mfsClosing;
  // A due monthly update check, unless the session is ending.
  if (!HasState(mfsEndingSession)) Guarded([&] { OfferDueUpdateCheck(); });
  // The session the next start reopens, taken before the windows go.
  Docs->RememberSession();
  // Each document window asks about its own unsaved changes.
  const bool allClosed = Docs->CloseAll();
  // Cleared whether or not the documents agreed. After a refusal the frame goes on working, and
  // the next close is treated as an ordinary one again.
  State &= ~(mfsClosing | mfsEndingSession);
  if (!allClosed) {
    event->ignore();
    return;
  }
  // Set only once no document has objected, since from here on idle hooks and refreshes stay quiet
  // for good.
  Terminating = true;
  event->accept();
  QApplication::quit();
}

void TMainForm::changeEvent(QEvent* event) {
  // Minimised for want of a tray, the frame is back once the desktop restores it.
  if (event->type() == QEvent::WindowStateChange && HasState(mfsInTray) && !Tray && !isMinimized() && isVisible())
    State &= ~mfsInTray;
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    // Marks the favourites as changed whenever the frame becomes active, since their folder may
    // have been altered from another program in the meantime.
    Manager->RefreshFlags |= crfFavoritesChanged;
    if (OnActivated) OnActivated();
    RequestInterfaceUpdate();
  }
  QMainWindow::changeEvent(event);
}

void TMainForm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // A change of height alone does not call the hook; only the width counts.
  if (OnFrameResized && !Terminating && event->size().width() != event->oldSize().width()) Guarded(OnFrameResized);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
  // Qt delivers a drop only after the drag was accepted, so data without URLs never gets as far as
  // dropEvent.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
  OpenDroppedFiles(*event->mimeData());
  event->acceptProposedAction();
}

void TMainForm::OpenDroppedFiles(const QMimeData& data) {
  const auto urls = data.urls();
  // Each file has its own Guarded, so one that fails does not keep the rest from opening. URLs
  // that are not local files, such as web links, are passed over.
  for (const QUrl& url : urls)
    if (url.isLocalFile()) Guarded([&] { OpenDocumentFile(url.toLocalFile().toStdString()); });
}

}  // namespace tavelmir
