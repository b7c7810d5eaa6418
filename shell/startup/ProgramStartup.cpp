/*
 * Starts and ends the desktop program by creating, wiring and freeing its long-lived objects as a
 * start-up sequence asks for them. RunProgram builds the Qt application, one services object and
 * the sequence that calls it back. Settings are read from one storage kept open from the options
 * step until the options are loaded, so those steps must run in that order. The frame step hooks
 * callbacks and pointers to members into program-wide slots, and its release takes them out again
 * before the frame goes. When a log file is set, the first paint writes down what stands on the
 * screen.
 */
#include "editing/formatting/ParagraphFormatRecords.h"
#include "editing/TextDeletion.h"
#include "editing/TextInsertion.h"
#include "language/AutoCorrectAtCaret.h"
#include "language/AutoCorrectLists.h"
#include "platform/KeyboardLocks.h"
#include "shell/startup/ProgramStartup.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPalette>
#include <QSessionManager>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "commandbars/HotKeysForm.h"
#include "commandbars/CustomizeToolbarsForm.h"
#include "commandbars/NewCommandsForm.h"
#include "commandbars/MenuItemStyle.h"
#include "commandbars/ToolbarManager.h"
#include "commandbars/core/ClipboardManager.h"
#include "commandbars/core/HotKeyManager.h"
#include "dialogs/FormatPaletteCommands.h"
#include "dialogs/ProgramFormatDialogs.h"
#include "dialogs/insert/ProgramInsertDialogs.h"
#include "dialogs/core/FormatPalette.h"
#include "dialogs/ProgramFormatDialogs.h"
#include "dialogs/settings/SettingsForms.h"
#include "foundation/FileRoutines.h"
#include "dialogs/core/FormatPalette.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "formats/files/LoadSaveUiMessageBox.h"
#include "foundation/fonts-styles/ColorManager.h"
#include "foundation/EntryGuard.h"
#include "foundation/settings/OptionsEnvironment.h"
#include "foundation/ui/HelpWindow.h"
#include "foundation/ui/SessionQuestions.h"
#include "formats/ui/PasswordDialogs.h"
#include "platform/Registry.h"
#include "platform/ShellOpener.h"
#include "foundation/Errors.h"
#include "foundation/services/MessageBox.h"
#include "foundation/settings/OptionalMessages.h"
#include "foundation/settings/OptionsHolder.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/settings/RegistryEx.h"
#include "foundation/settings/SettingsStorage.h"
#include "editing/ManualHyphenation.h"
#include "language/HyphenationData.h"
#include "language/ui/HyphenationForms.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/services/SoundManager.h"
#include "foundation/ui/MessageDialog.h"
#include "platform/drawing/CanvasFactory.h"
#include "platform/Clipboard.h"
#include "platform/Files.h"
#include "platform/Fonts.h"
#include "platform/GlobalHotKeys.h"
#include "platform/KeyMap.h"
#include "platform/SoundPlayer.h"
#include "shell/startup/InstanceChannel.h"
#include "shell/DocumentBar.h"
#include "editing/fields/TableOfContents.h"
#include "formats/files/LoadDocument.h"
#include "platform/DesktopKeyState.h"
#include "shell/DocumentForm.h"
#include "shell/RulerWidget.h"
#include "document/model/Document.h"
#include "shell/FrameCommands.h"
#include "shell/FrameDocuments.h"
#include "shell/FramePrintFrame.h"
#include "shell/core/startup/FileAssociations.h"
#include "shell/core/startup/Uninstall.h"
#include "platform/DesktopIntegration.h"
#include "setup/core/InstallPlan.h"
#include "setup/core/SetupDesktop.h"
#include "foundation/FileRoutines.h"
#include "shell/core/InsertDialogs.h"
#include "shell/core/ShellDialogs.h"
#include "shell/FrameToolCommands.h"
#include "shell/MainForm.h"
#include "shell/MenuStepLog.h"
#include "shell/startup/StartupPrinting.h"
#include "shell/StatusBar.h"
#include "shell/startup/TavelmirApplication.h"
#include "shell/core/startup/CommandLine.h"
#include "shell/core/CommandNumbers.h"
#include "shell/core/DocumentHistories.h"
#include "shell/core/commands/FormatCommands.h"
#include "language/ui/SpellCheckSystemsPage.h"
#include "shell/startup/ProgramCommands.h"
#include "dialogs/settings/SplashWindow.h"
#include "shell/startup/ProgramFavorites.h"
#include "shell/startup/ProgramShellDialogs.h"
#include "shell/startup/ProgramUpdates.h"
#include "shell/startup/ProgramAddressBooks.h"
#include "dialogs/insert/AddressBookWindows.h"
#include "shell/FrameTextToolDialogs.h"
#include "shell/core/commands/HotKeyTarget.h"
#include "shell/FrameDefaultTemplate.h"
#include "shell/core/DocumentTemplates.h"
#include "shell/core/commands/PendingExitCommand.h"
#include "shell/core/UpdateSignature.h"
#include "shell/core/startup/ProgramServices.h"
#include "shell/startup/ProgramSpelling.h"
#include "language/SpellCheckManager.h"
#include "shell/core/startup/ServiceReport.h"
#include "shell/core/ShellState.h"
#include "shell/core/startup/Startup.h"
#include "shell/core/ZipFileWriter.h"

namespace tavelmir {

namespace {

// Milliseconds since the process started (the kernel's start time, so that
// loading the libraries counts too).
long ProcessAgeMs() {
  // The command name in this record stands in parentheses and may itself hold spaces or a closing
  // parenthesis, so the text is cut at the last one instead of being split from the start.
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  // Two characters on, past the parenthesis and the space, begins field 3, the process state; the
  // loop below counts from there.
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long start = 0;
  // Field 22 is the start time in clock ticks since boot. Should the text end earlier, start keeps
  // its 0 and the result is the time since boot.
  for (int i = 3; i <= 22 && fields >> field; ++i)
    if (i == 22) start = std::stoull(field);
  // The boot-time clock goes on counting while the machine sleeps, as the kernel's start time
  // does; a monotonic clock would give too small an age after a suspend.
  timespec now{};
  ::clock_gettime(CLOCK_BOOTTIME, &now);
  // With 100 ticks a second, a start of 250000 ticks is 2500000 ms; at a boot time of 2500.4 s the
  // age comes out as 400 ms.
  const double startMs = 1000.0 * static_cast<double>(start) / static_cast<double>(::sysconf(_SC_CLK_TCK));
  return static_cast<long>(now.tv_sec * 1000.0 + now.tv_nsec / 1e6 - startMs);
}

// Progress and questions of loading and saving through the frame.
// What the options ask of the shell: the session's documents, taken when
// the frame closed its windows.
class TShellOptionsPeers final : public TOptionsPeers {
 public:
  void SaveSpellCheckManager(TSettingsStorage& storage) override { GetSpellCheckManager().SaveSettings(storage); }
  void SaveLanguageHistory(TSettingsStorage& storage) override { SaveLanguageHistoryTo(storage); }
  // With no frame both outputs keep what the caller put in them, so a save after the frame is gone
  // does not empty the session list.
  void GetOpenDocumentFiles(std::vector<std::string>& files, std::string& active) override {
    TMainForm* frame = MainForm();
    if (frame == nullptr) return;
    files = frame->Documents().SessionFiles();
    active = frame->Documents().SessionActive();
  }
  // False means that no document is active and that neither output was written.
  bool GetActiveDocumentView(bool& specSymbols, bool& maximized) override {
    TFrameDocument* active = MainForm() ? MainForm()->Documents().Active() : nullptr;
    if (active == nullptr) return false;
    specSymbols = active->DocumentModel().Switch(TDocSwitch::ShowMarks);
    maximized = active->Form().isMaximized();
    return true;
  }
  uint8_t CurrentMouseMode() override { return static_cast<uint8_t>(ShellState().MouseMode); }
  // The Symbols window's font, language and character, once it exists.
  bool GetInsertSymbolState(TInsertSymbolFormState& state) override { return InsertSymbolState && InsertSymbolState(state); }
  // Empty until InstallProgramInsertDialogs fills it, long after the options holder took these
  // peers; until then GetInsertSymbolState answers false.
  std::function<bool(TInsertSymbolFormState&)> InsertSymbolState;
  void LoadRecentFiles(TSettingsStorage& storage) override { DocumentHistories().Load(storage); }
  void SaveRecentFiles(TSettingsStorage& storage) override { DocumentHistories().Save(storage); }
  // The recent files are cut to the new limit first, since that needs no frame; the rest stops
  // here when options are applied before the frame is made.
  void OptionsApplied(const TOptions& options) override {
    DocumentHistories().TruncateToLimit(options.General.DocsToKeep);
    TMainForm* frame = MainForm();
    if (frame == nullptr) return;
    frame->NewDocAtStartUpOption = options.General.NewDocAtStartUp;
    frame->UpdateAutoSaveTimer(options.LoadSave.AutoSave);
    if (RedrawWindows) RedrawWindows();
    frame->UpdateInterface();
  }
  // Set before the holder is built. It leads to RedrawDocumentWindows, which does nothing while
  // there is no frame.
  std::function<void()> RedrawWindows;
  // Writing all options to a new settings file writes every language set up.
  void SaveAutoCorrectManager(TSettingsStorage& storage) override {
    // Exporting is true while the holder's SavingToIniFile flag is set; an ordinary save passes
    // false.
    AutoCorrectManager().SaveSettings(storage, Exporting && Exporting());
  }
  // Answers from the flags of the options holder that owns these peers, so the callback tests that
  // the holder exists before reading them.
  std::function<bool()> Exporting;
  void MigrateFrenchAutoCorrectList() override { AutoCorrectManager().MigrateFrenchList(); }
  // The user's hyphenated words, when hyphenation was used this run.
  void SaveHyphenationManager(TSettingsStorage& storage) override {
    if (HyphManagerCreated()) GetHyphManager().SaveSettings(storage);
  }
};

// The scheme's default colours follow the desktop's palette.
class TQtColorServices final : public TColorServices {
 public:
  // The palette is fetched on each call, so a changed desktop theme shows at the next question.
  // Indexes without a case of their own get the text colour.
  TColorValue SystemColor(int32_t index) const override {
    const QPalette palette = QApplication::palette();
    QColor colour;
    switch (index) {
      case 5: colour = palette.color(QPalette::Base); break;
      case 15: colour = palette.color(QPalette::Button); break;
      case 16: colour = palette.color(QPalette::Dark); break;
      default: colour = palette.color(QPalette::Text); break;  // 8: window text
    }
    // Red goes into the lowest byte, then green, then blue: red 255, green 128 and blue 0 give 255
    // + 128 * 256 = 33023.
    return static_cast<TColorValue>(colour.red()) | static_cast<TColorValue>(colour.green()) << 8 |
           static_cast<TColorValue>(colour.blue()) << 16;
  }
  // Nothing draws with these yet: tokens, as the null services give.
  TBrushHandle CreateSolidBrush(TColorValue) override { return nextBrush_++; }
  void DeleteBrush(TBrushHandle) override {}

 private:
  // Counts up with each brush asked for; the first token is 1, so it differs from a zero handle.
  TBrushHandle nextBrush_ = 1;
};

// Passes the progress of loading and saving on to the main form, looked up at each call, so that a
// load or save without a frame runs on silently. Questions are left to the message box base class.
class TFrameLoadSaveUi final : public TMessageBoxLoadSaveUi {
 public:
  // The form counts in 32 bits, so a larger total is clamped to INT32_MAX; the real total is kept
  // for scaling the steps.
  void StartProgress(int64_t total, const std::string& message) override {
    if (TMainForm* f = MainForm()) f->StartProgress(static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX)), message);
    Total = total;
  }
  // With a total of 4294967294, twice INT32_MAX, a done value of 2147483647 is passed on as
  // 1073741823, half of the clamped total. Smaller totals pass their steps unchanged.
  void StepProgress(int64_t done) override {
    // Scaled into 32 bits the same way as the total.
    if (TMainForm* f = MainForm()) f->StepProgress(static_cast<int32_t>(Total > INT32_MAX ? done * INT32_MAX / Total : done));
  }
  void EndProgress(bool completed) override {
    if (TMainForm* f = MainForm()) f->EndProgress(completed);
  }
  void SetStatusBarMode(int32_t mode) override {
    if (TMainForm* f = MainForm()) f->SetStatusBarMode(static_cast<uint8_t>(mode));
  }

 private:
  // The unclamped total of the running operation; StepProgress compares it with INT32_MAX to tell
  // whether StartProgress had to clamp.
  int64_t Total = 0;
};

// Carries out the steps of TStartup and owns what they make. Create and Free are called per
// object, and many callbacks capture this object and read its members when they run, so a member
// may be filled in after the callback that uses it was installed.
class TProgramServices final : public TStartupServices {
 public:
  // The message boxes go in at once, so they are there before any start-up step runs. An empty log
  // variable counts as an unset one.
  TProgramServices(TTavelmirApplication& application, int argc, char** argv)
      : App(application), Argc(argc), Argv(argv), Boxes(Dialog) {
    InstallMessageBoxes(&Boxes);
    const char* log = std::getenv("TAVELMIR_STARTUP_LOG");
    if (log != nullptr && *log != '\0') LogFile = log;
  }
  // Both slots may still point at members of this object, so they are cleared before those members
  // are destroyed.
  ~TProgramServices() override {
    InstallLoadSaveUi(nullptr);
    InstallMessageBoxes(nullptr);
  }

  const TCommandLine& CommandLine() const override { return ProgramCommandLine(); }
  // True also while there are no options yet and when the command line asks for printing, because
  // a print run does not reopen the session.
  bool SessionListEmpty() override {
    return !Options || CommandLine().StartupFileMode() == sfmPrint || SessionDocumentNames(Options->DocsToReload).empty();
  }

  void ParseCommandLine() override {
    tavelmir::ParseCommandLine(Argc, Argv, kUserLanguage);
  }

  // The steps build on each other: the frame step dereferences Options and passes by Toolbars and
  // Spelling when they were not made, so the options must come before the frame, and the other two
  // as well if they are to be hooked up.
  void Create(TStartupObject object) override {
    switch (object) {
      case TStartupObject::SoundManager: {
        const TCommandLine& line = CommandLine();
        const TOptionsEnvironment& environment = SystemOptionsEnvironment();
        TSoundManagerSetup setup;
        setup.SettingsFileName =
            SoundSettingsFileName(line.GetSwitchArgument(swSoundSettingsFileName), environment.ProgramDataFolder());
        setup.ProgramFolder = InstalledDataPath("");
        setup.DontLoadSettings = line.HasSwitch(swDontLoadSettings);
        setup.DontSaveSettings = line.HasSwitch(swDontSaveSettings);
        // The sound manager keeps company with this player by reference, so the player is made
        // first; Free drops them the other way round.
        SoundPlayer = CreateSoundPlayer();
        Sounds = std::make_unique<TSoundManager>(EventManager(), *SoundPlayer, std::move(setup));
        break;
      }
      case TStartupObject::OptionsHolder: {
        const TCommandLine& line = CommandLine();
        TOptionsCommandLine switches;
        switches.DontLoadSettings = line.HasSwitch(swDontLoadSettings);
        switches.LoadSettingsFromIni = line.HasSwitch(swLoadSettingsFromIni);
        switches.LoadSettingsFromReg = line.HasSwitch(swLoadSettingsFromReg);
        switches.DontSaveSettings = line.HasSwitch(swDontSaveSettings);
        switches.SaveSettingsToIni = line.HasSwitch(swSaveSettingsToIni);
        switches.SaveSettingsToReg = line.HasSwitch(swSaveSettingsToReg);
        switches.SettingsFileName = line.GetSwitchArgument(swSettingsFileName);
        switches.Restored = line.HasSwitch(swRestored);
        switches.Maximized = line.HasSwitch(swMaximized);
        switches.PrintMode = line.StartupFileMode() == sfmPrint;
        // The peers are filled before the holder exists because its constructor takes them.
        // Exporting therefore tests Options, which is still null while the holder is being built.
        auto peers = std::make_shared<TShellOptionsPeers>();
        peers->RedrawWindows = [this] { RedrawDocumentWindows(); };
        peers->Exporting = [this] { return Options && (Options->Flags & TOptionsHolder::SavingToIniFile) != 0; };
        Options = std::make_unique<TOptionsHolder>(SystemOptionsEnvironment(), switches, peers);
        // This storage serves the start-up, frame and option settings in turn; LoadOptions drops
        // it after the last of them.
        Storage = Options->CreateLoadStorage();
        // Links, printing, templates and the editing tools read their options here.
        InstallProgramOptions(&Options->Options);
        // The limit is asked through the callback each time it is needed, so a changed option
        // counts at once; 10 stands in while there are no options.
        DocumentHistories() = TDocumentHistories([this] { return Options ? Options->Options.General.DocsToKeep : 10; });
        InstallInsertedFilesHistory(&InsertedFiles);
        break;
      }
      case TStartupObject::SharedManagers:
        InstallCoreServices();
        break;
      case TStartupObject::Frame:
        // Every menu draws its items with the command glyphs; the application owns the style.
        QApplication::setStyle(new TMenuItemStyle);
        // Commands outlives the frame, being a member made with this object, so the frame can
        // refer to it for its whole life.
        Frame = std::make_unique<TMainForm>(Commands);
        Frame->SetSessionName(CommandLine().GetSessionName());
        Frame->SetStartedInPrintMode(CommandLine().StartupFileMode() == sfmPrint);
        // Runs after this step is over, when Toolbars and the status bar can be asked for their
        // real places on the screen.
        Frame->OnFirstPaint = [this] { FirstPaint(); };
        Frame->Documents().RecentlyUsedFile = RecentlyUsedListPath();
        if (!LogFile.empty())
          Frame->OnDocumentOpened = [this](const std::string& file) { std::ofstream(LogFile, std::ios::app) << "open " << file << "\n"; };
        // The callback uses Frame without a test, which holds because Free clears it before the
        // frame is reset.
        App.OnException = [this](const std::string& message) { Frame->HandleException(message); };
        // What escapes a guarded entry goes to the frame's emergency save.
        SetEmergencyHandler([this](const std::string& message) { Frame->HandleException(message); });
        // These installers hand out pointers into Options and callbacks onto Frame, so both must
        // exist by now. InstallHotKeys also puts in the insert dialogs, and InstallCommands fills
        // Tools and PaletteCommands, which callbacks installed earlier test before use.
        InstallDesktopServices();
        InstallToolbars();
        InstallHotKeys();
        InstallCommands();
        StartInstanceServer();
        InstallProgramShellDialogs();
        // The record dialogs open on the active document.
        RecordDialogs.ActiveDocument = [this] { return Frame->GetActiveDocument(); };
        // Commands and the active document are looked up when the dialog asks, so the page number
        // format opens on the document active at that moment.
        RecordDialogs.FormatPageNumbers = [this] { return RunPageNumberingFormat(Commands, Frame->GetActiveDocument()); };
        RecordDialogs.TemplatesFolder = Options->Environment().TemplatesFolder;
        // Refers to the frame's document list, so Free has to drop it before the frame.
        DefaultTemplate = std::make_unique<TFrameDefaultTemplate>(Frame->Documents());
        // Write and text files, new documents and tables of contents take the document list's templates.
        InstallDefaultTemplates(&Frame->Documents().Templates());
        SetTocTemplateSource(&Frame->Documents().Templates());
        // Long pagination runs count their pages in the status bar.
        PaginationStatus = std::make_unique<TFramePaginationProgress>(*Frame);
        // The slot takes a bare pointer; PaginationStatus keeps the object, and Free clears the
        // slot before resetting it.
        SetPaginationProgress(PaginationStatus.get());
        // Set before the format dialogs are installed, so that they never stand in their slot
        // without a default template.
        RecordDialogs.DefaultTemplate = DefaultTemplate.get();
        InstallFormatDialogs(&RecordDialogs);
        // Print runs show the frame's picture, rest its timers and disable it while they run.
        PrintFrame = std::make_unique<TFramePrintFrame>(*Frame);
        // Made and installed apart, so the object already stands in its member when the print code
        // can reach it.
        PrintFrame->Install();
        // Spelling over the systems the options name.
        if (Spelling) {
          // Spelling gets a storage of its own, because it keeps it for systems that load later,
          // while the shared one is dropped in LoadOptions.
          Spelling->Install(*Frame, Options ? Options->SpellCheckSystems : std::vector<std::string>{},
                            Options ? Options->CreateLoadStorage() : nullptr);
        }
        break;
      case TStartupObject::ClipboardManager:
        // The desktop clipboard goes into its slot first, since the manager on the next line is
        // built over SystemClipboard(). Free undoes the steps in reverse order.
        InstallClipboard(CreateDesktopClipboard());
        Clipboard = std::make_unique<TClipboardManager>(SystemClipboard());
        InstallClipboardManager(Clipboard.get());
        break;
      case TStartupObject::AutoCorrectOptions:
        // Each language's lists come from the built-in ones and the user's settings.
        AutoCorrect = std::make_unique<TAutoCorrectManager>();
        // The lists themselves are not read in this step; the manager gets the locale and a way to
        // open a storage when it needs one.
        AutoCorrect->UserLocale = kUserLanguage;
        // Opens a fresh storage for each request and gives null once the options are gone, so the
        // manager must be ready for no settings.
        AutoCorrect->LoadStorage = [this] {
          return Options ? Options->CreateLoadStorage() : std::unique_ptr<TSettingsStorage>();
        };
        InstallAutoCorrectManager(AutoCorrect.get());
        break;
      case TStartupObject::ToolbarManager: {
        const TCommandLine& line = CommandLine();
        TToolbarManager::TSetup setup;
        setup.FileName = ToolbarSettingsFileName(line.GetSwitchArgument(swToolbarSettingsFileName),
                                                 SystemOptionsEnvironment().ProgramDataFolder());
        setup.DontLoadSettings = line.HasSwitch(swDontLoadSettings);
        setup.DontSaveSettings = line.HasSwitch(swDontSaveSettings);
        // Works on the toolbar state held in ShellState and has no window yet; InstallToolbars
        // gives it the frame in the frame step.
        Toolbars = std::make_unique<TToolbarManager>(Commands, ShellState().Toolbars, ShellState().ToolbarSet, std::move(setup));
        break;
      }
      case TStartupObject::SpellCheckSettings:
        // Only the object is made here. The frame step installs it, as that needs the frame and
        // the list of systems from the options.
        Spelling = std::make_unique<TProgramSpelling>();
        break;
      default:
        // Find and replace comes with the tool commands, the document list
        // with the frame; the format table needs no object.
        break;
    }
  }

  // Each case first empties the program-wide slots that point at the object and then destroys it;
  // the other way round, a slot would hold a dangling pointer for a moment. Resetting an object
  // that was not made does nothing, so an interrupted start-up can be unwound too.
  void Free(TStartupObject object) override {
    switch (object) {
      case TStartupObject::ToolbarManager:
        Toolbars.reset();  // writes changed toolbar settings
        break;
      case TStartupObject::SoundManager:
        // The manager refers to the player and may still use it while it writes its settings, so
        // it goes first.
        Sounds.reset();  // writes changed sound settings
        SoundPlayer.reset();
        break;
      case TStartupObject::OptionsHolder:
        // The exit step, after the options are gone, checks the installer against this key.
        if (Options) ExitUpdateKey = Options->Options.Internal.UpdateKey;
        ReleaseSplashWindow();  // shown after the options, gone with them however the start-up ends
        // The slot points at the options inside the holder, so it is emptied before the holder is
        // destroyed two lines down.
        InstallProgramOptions(nullptr);
        // Still set when the start-up ended before LoadOptions; it came from the holder and is
        // dropped before it.
        Storage.reset();
        Options.reset();
        InstallInsertedFilesHistory(nullptr);
        DocumentHistories() = TDocumentHistories{};  // its limit asked the options
        break;
      case TStartupObject::SharedManagers:
        InstallLoadSaveUi(nullptr);
        FreeProgramServices();
        SetColorServices(nullptr);
        InstallMessageBoxes(&Boxes);  // the program's boxes until it ends
        break;
      case TStartupObject::SpellCheckSettings:
        Spelling.reset();  // saves the systems that changed
        break;
      case TStartupObject::AutoCorrectOptions:
        // The slot is emptied before the manager goes, so that SaveAutoCorrectManager, which
        // reaches it through the slot, must have run by then.
        InstallAutoCorrectManager(nullptr);
        AutoCorrect.reset();
        break;
      case TStartupObject::ClipboardManager:
        InstallClipboardManager(nullptr);
        Clipboard.reset();
        InstallClipboard(nullptr);
        break;
      case TStartupObject::Frame:
        // Spelling was installed on this frame and has to let go while the frame still exists. The
        // object itself lives on until its own step, where it saves.
        if (Spelling) Spelling->Uninstall();
        // The handler calls Frame without a test, so it must be gone before the frame is.
        SetEmergencyHandler({});
        InstallDefaultTemplates(nullptr);
        SetTocTemplateSource(nullptr);
        SetPaginationProgress(nullptr);
        PaginationStatus.reset();
        // The slot holds a bare pointer to KeyState, hence the order of these two lines.
        InstallKeyStateSource(nullptr);
        KeyState.reset();
        UninstallQtHelp();
        InstallShellOpener(nullptr);
        InstallPasswordDialogs(nullptr);
        InstallShellDialogs(nullptr);
        InstallInsertDialogs(nullptr);
        InstallTextToolDialogs(nullptr);
        InstallFormatDialogs(nullptr);
        // RecordDialogs is a member and outlives this step, so its pointer to the default template
        // is cleared before the template is destroyed.
        RecordDialogs.DefaultTemplate = nullptr;
        RecordDialogs.FormatPageNumbers = nullptr;
        DefaultTemplate.reset();
        // The palette commands belong to Commands, which stays alive, so they are shut down
        // explicitly while the frame is still there.
        if (PaletteCommands) PaletteCommands->Shutdown();
        HotKeyManager().SetTarget(nullptr);
        // The key object's callback runs commands through Frame->Guarded, so no system-wide key
        // may arrive once the frame is going.
        GlobalKeys.reset();
        App.OnException = nullptr;
        // Answers to other instances are worked out on the frame, so the server stops before it.
        Server.reset();
        PrintFrame.reset();
        // Last of the step: the print frame, the pagination status and the default template all
        // refer to the frame or its documents and were dropped above.
        Frame.reset();
        break;
      default:
        break;
    }
  }

  // Runs the switches that do one job without a frame. The result tells whether any of them was
  // given, not whether it succeeded.
  bool RunOneShotSwitches() override {
    bool ran = false;
    // The order is fixed by this list, whatever the order on the command line. Uninstalling stands
    // last; it takes the message boxes away when it ends.
    for (int s : {swAssociate, swInstallSpellChecker, swUninstall}) {
      if (!CommandLine().HasSwitch(s)) continue;
      ran = true;
      // Each switch gets a registry of its own, so its changes are written or lost apart from
      // those of the others.
      std::unique_ptr<IRegistry> registry = OpenUserRegistry();
      if (s == swInstallSpellChecker) {
        // The setup program hands over the spell-check system files it installed.
        InstallSpellCheckSystem(*registry, CommandLine().GetSwitchArgument(s));
      } else if (s == swAssociate) {
        TFileAssociations associations(*registry, UserDesktopIntegration(), RunningProgramFile());
        associations.AssociateFileTypes(CommandLine().GetSwitchArgument(s));
      } else {
        RunUninstall(*registry);
      }
      // A failed write is reported on the error stream and the loop goes on, so one switch cannot
      // keep the next from running.
      try {
        registry->Commit();
      } catch (const EError& e) {
        std::cerr << "Tavelmir: " << e.what() << "\n";
      }
    }
    return ran;
  }

  // The installation the setup program made: the program lies in
  // PREFIX/lib/tavelmir/, its log beside it; the desktop files it made are
  // the user's.
  void RunUninstall(IRegistry& registry) {
    InstallMessageBoxes(&Boxes);
    const std::filesystem::path folder = std::filesystem::path(RunningProgramFolder()).lexically_normal();
    TUninstallSetup setup;
    // The folder ends in a separator, so the first parent_path only strips that. From
    // /opt/demo/lib/tavelmir/ the three steps give /opt/demo/lib/tavelmir, /opt/demo/lib and
    // /opt/demo, the prefix.
    setup.ProgramFolder = IncludeTrailingSeparator(folder.parent_path().parent_path().parent_path().string());
    // The log's name is appended directly, which relies on the folder ending in a separator.
    setup.LogFile = RunningProgramFolder() + kInstallLogName;
    setup.ProgramFile = RunningProgramFile();
    setup.ShortcutFolders = SetupShortcutFolders(SetupDesktopOfUser(""));
    TSocketInstanceFinder instances;
    TFileAssociations associations(registry, UserDesktopIntegration(), setup.ProgramFile);
    Uninstall(setup, instances, associations, registry);
    // Clears the slot, so a message box is no longer available to anything that runs after the
    // uninstall.
    InstallMessageBoxes(nullptr);
  }

  // The link names the running executable itself, whatever name it was started by. With the error
  // code given, a failed read yields an empty string instead of an exception.
  static std::string RunningProgramFile() {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).string();
  }

  bool IsInstanceInTray() override {
    TSocketInstanceDirectory directory(DefaultInstanceFolder(InstanceMarker()));
    return tavelmir::IsInstanceInTray(directory);
  }

  bool HandOverToRunningInstance() override {
    TSocketInstanceDirectory directory(DefaultInstanceFolder(InstanceMarker()));
    // The current folder travels with the request, since file names on the command line may be
    // relative to it and the running instance has a folder of its own.
    return tavelmir::HandOverToRunningInstance(directory,
                                               HandOverRequestFrom(CommandLine(), QDir::currentPath().toStdString()));
  }

  // Needs the holder and the storage of the options step. The result is the user's choice about
  // the splash window; the key overrides are handed over now, before the frame's menus show key
  // texts.
  bool LoadStartUpSettings() override {
    Options->LoadStartUpSettings(*Storage);
    HotKeyManager().SetOverridesBlock(Options->HotKeyOverrides);
    return Options->Options.General.ShowSplash;
  }
  void ShowSplash() override {
    const bool onScreen = ShowSplashWindow();
    if (!LogFile.empty()) std::ofstream(LogFile, std::ios::app) << (onScreen ? "splash shown\n" : "splash shown, not yet on the screen\n");
  }
  void ReleaseSplash() override {
    ReleaseSplashWindow();
    if (!LogFile.empty()) std::ofstream(LogFile, std::ios::app) << "splash released\n";
  }
  // Before the frame exists only the display name is kept; LoadOptions later copies it to the
  // window title.
  void SetApplicationTitle(const std::string& title) override {
    QGuiApplication::setApplicationDisplayName(QString::fromStdString(title));
    if (Frame) Frame->setWindowTitle(QString::fromStdString(title));
  }
  void LoadFrameSettings() override { Options->LoadFrameSettings(*Storage); }
  void BuildMenus() override { Frame->BuildMenus(&Options->Options.Internal.MainMenu, Options->LastRunVersion()); }
  // The last reader of the start-up storage. LoadFrameSettings uses the same one and dereferences
  // it, so it must have run before this.
  void LoadOptions() override {
    Options->LoadOptions(*Storage);
    Storage.reset();
    // A damaged settings file is told once, when the frame is first idle.
    TellDamagedSettingsFiles();
    // The view state moves from the options into ShellState here, and SaveSettings moves it back.
    LoadViewState(ShellState(), *Options);
    Frame->setWindowTitle(QGuiApplication::applicationDisplayName());
    Frame->NewDocAtStartUpOption = Options->Options.General.NewDocAtStartUp;
    Frame->AdviseFollowsOptions = true;
    Frame->UpdateAutoSaveTimer(Options->Options.LoadSave.AutoSave);
    // The document list keeps its own copy of the backup folder. It is refreshed when the folder
    // changes, through FolderChanged in the backup dialog's services.
    Frame->Documents().FileCommandOptions().Backup.Folder = Options->BackupFolder;
  }
  void BuildToolbars() override {
    if (Toolbars) Toolbars->BuildToolbars();
  }
  void UpdateInterface() override { Frame->UpdateInterface(); }
  void ShowFrame() override {
    Frame->resize(800, 600);
    Frame->show();
  }
  // Opens the last session first and then the files of the command line; a print run skips the
  // session and prints instead. A new document is made only if nothing is open after that.
  void OpenStartupDocuments() override {
    // What autosaves killed with the last run left in the safe-copy folder.
    RemoveStaleFilesIn(Frame->Documents().FileCommandOptions().SafeCopyFolder);
    TFrameDocuments& documents = Frame->Documents();
    TDocumentList& list = documents.List();
    list.SetNewDocAtStartup(Frame->NewDocAtStartUpOption);
    // Marks everything opened up to the matching call below as part of the start-up.
    list.SetStartupOpening(true);
    // The built-in templates are written only when settings may be saved and the templates folder
    // can be entered, so a run told not to save leaves that folder alone.
    if (!CommandLine().HasSwitch(swDontSaveSettings) && documents.EnterTemplatesFolder())
      WriteBuiltInTemplates(documents.TemplatesFolder());
    if (CommandLine().StartupFileMode() != sfmPrint)
      documents.OpenSession(Options->DocsToReload, Options->ReloadDocToActivate);
    // Names of the command line are the terminal's, relative to where it stands.
    for (const std::string& file : CommandLineFiles())
      if (!Frame->OpenDocumentFile(file)) break;
    list.SetStartupOpening(false);
    // Printing follows after the start-up mark is cleared, with the request taken from the command
    // line.
    if (CommandLine().StartupFileMode() == sfmPrint) PrintStartupDocuments(*Frame, CommandLinePrintRequest(CommandLine()));
    // Four conditions have to hold: no document in the list, no print run, no switch against it,
    // and the option for a new document at start-up. A file that could not be opened thus still
    // leaves the user with an empty document.
    if (list.Count() == 0 && CommandLine().StartupFileMode() != sfmPrint &&
        !CommandLine().HasSwitch(swDontCreateNewDoc) && Frame->NewDocAtStartUpOption)
      CreateStartupDocument();
  }
  // The New Document command's document (the default format's template),
  // without the template window and without its sound.
  void CreateStartupDocument() {
    // Silences sounds until the end of this function, so it must be declared before the command
    // runs.
    TSuspendSounds quiet(SoundManager());
    // A reference, so the changes below reach the live option that the command reads; a copy would
    // leave the template window on.
    bool& askTemplate = Options->Options.General.AlwaysShowTemplWnd;
    const bool asked = std::exchange(askTemplate, false);
    Frame->Guarded([&] { Commands.Execute(cmd::NEWDOC); });
    askTemplate = asked;
  }
  // Posted instead of called, because quit has no effect before the event loop runs; the timer
  // fires once it has started.
  void QuitAfterPrinting() override { QTimer::singleShot(0, &App, [] { QApplication::quit(); }); }
  void MinimizeToTray() override { Frame->MinimizeToTray(); }
  void PostAfterStartup() override {
    // Runs at the first turn of the event loop, after the start-up has returned. The frame is the
    // timer's context object, so the call is dropped if the frame is destroyed first.
    QTimer::singleShot(0, Frame.get(), [this] {
      Frame->Guarded([&] {
        Frame->AfterStartup(!CommandLineFiles().empty());
        if (Tools) Tools->AfterStartup();
        // Last, so that the frame and its panels stand behind the notice.
        if (Toolbars)
          ShowNewCommandsNotice(Commands, Toolbars->Images(), Options->LastRunVersion(),
                                Options->Environment().ProgramVersion, Frame.get());
      });
    });
  }
  // Blocks until the program quits. System-wide keys are registered only for the time the loop
  // runs, so none of their commands arrives during start-up or shutdown.
  void RunMessageLoop() override {
    // Session end: the frame's close query, its questions shown only when
    // the session manager allows them; then the options are saved.
    InstallSessionEndQuestions(App, [this] { return Frame->close(); });
    if (GlobalKeys) HotKeyManager().RegisterGlobalHotKeys(*GlobalKeys);
    App.exec();
    if (GlobalKeys) HotKeyManager().UnregisterGlobalHotKeys(*GlobalKeys);
  }
  // Also reached when the start-up ended before a frame was made, hence the test.
  void RemoveTrayIcon() override {
    if (Frame) Frame->RemoveTrayIcon();
  }
  // Tools, key overrides and view state are gathered into the options first, since SaveSettings
  // writes what the options hold at that moment. An EAbort ends the save without a word; other
  // exceptions are shown, so that shutdown can go on.
  void SaveSettings() override {
    try {
      if (Options) {
        if (Tools) Tools->StoreState();
        Options->HotKeyOverrides = HotKeyManager().OverridesBlock();
        StoreViewState(ShellState(), *Options);
        Options->SaveSettings();
      }
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
      ShowSystemErrorBox(std::string("Exception:||") + e.what());
    }
  }
  void ShowStartupError(const std::string& message) override { ShowSystemErrorBox(message); }
  void StartPendingExitCommand() override {
    // The installer starts only when its signature verifies against the update key.
    TEd25519SignatureVerifier verifier(Options ? Options->Options.Internal.UpdateKey : ExitUpdateKey);
    RunPendingExitCommand(PendingExitCommand(), verifier, {SpawnDetached, [](const std::string& m) { ShowSystemErrorBox(m); }});
  }

 private:
  // One value goes to the command line, the AutoCorrect manager and the core services, so that all
  // three work with the same language.
  static constexpr unsigned kUserLanguage = 1033;

  // The core's one wiring over Qt's drawing surfaces, then what only the
  // shell has: its dialog boxes and the frame's progress and questions.
  void InstallCoreServices() {
    TProgramServicesOptions options;
    options.UserLanguage = kUserLanguage;
    options.Surfaces = CreateQtCanvasFactory();
    options.HyphenationFile = InstalledDataPath(kHyphenationFileName);
    // Called when hyphenation first wants its settings, which may be after the options are gone;
    // null then means no settings. The key prefix is set here, as the other storages made in this
    // class are handed on without one.
    options.HyphenationSettings = [this]() -> std::unique_ptr<TSettingsStorage> {
      if (!Options) return nullptr;
      std::unique_ptr<TSettingsStorage> storage = Options->CreateLoadStorage();
      if (storage) storage->KeyPrefix = kOptionsKeyPrefix;
      return storage;
    };
    InstallProgramServices(std::move(options));
    InstallMessageBoxes(&Boxes);
    InstallLoadSaveUi(&LoadSaveUi);
    InstallZipFileWriter();
    // The colour services go in before the scheme is applied, so that the scheme's system colours
    // are asked of the desktop's palette.
    SetColorServices(&Colors);
    ColorManager().SchemePalette.ApplyScheme(DefaultColorScheme());
    ColorManager().UseSchemePalette();
  }

  // The help window, links handed to the desktop, and the password
  // questions of encrypted documents.
  void InstallDesktopServices() {
    // The help window gets a pointer to the live options, so it must be uninstalled before the
    // holder is freed; the frame's release does that.
    InstallQtHelp(InstalledDataPath("help/"), &Options->Options);
    InstallShellOpener(CreateDesktopShellOpener());
    // Points straight at the option, so a change in the settings counts for the next password
    // question without another call.
    InstallPasswordDialogs(&Options->Options.LoadSave.ReuseEncPass);
    // AutoCorrect mends words typed with Caps Lock on by accident and switches it off.
    InstallCapsLockKey({DesktopCapsLockOn, SwitchDesktopCapsLockOff});
    // The core asks which keys and buttons are down of the display itself.
    KeyState = CreateDesktopKeyState();
    InstallKeyStateSource(KeyState.get());
  }

  // The toolbars dock in the frame and follow its updates; the menus take their glyphs.
  void InstallToolbars() {
    // Without a toolbar manager none of the callbacks below is set, which is why those on the
    // frame can use Toolbars without a test.
    if (!Toolbars) return;
    TToolbarManager::TFrame frame;
    frame.Window = Frame.get();
    frame.Dock = &Frame->ToolbarDock();
    // Gives the keyboard back to the text of the active document; with no document open it does
    // nothing.
    frame.FocusDocument = [this] {
      if (TFrameDocument* active = Frame->ActiveWindow()) active->Form().TextArea().setFocus();
    };
    frame.UpdateInterface = [this] { Frame->UpdateInterface(); };
    frame.Guarded = [this](const std::function<void()>& fn) { Frame->Guarded(fn); };
    frame.PopupMenu = [this](const std::string& name) { return Frame->LoadPopupMenu(name); };
    frame.InPreview = [this] { return Frame->GetActiveDocument() && Frame->GetActiveDocument()->PrintPreview; };
    frame.FullScreen = [] { return ShellState().FullScreen; };
    frame.ActiveDocument = [this] { return Frame->GetActiveDocument(); };
    // Tools is filled only later, in InstallCommands, so it is tested at each call. SearchHistory
    // returns the entries and writes the current text through its second argument.
    frame.SearchHistory = [this](bool replace) {
      TToolbarManager::TFrame::TSearchHistory history;
      if (Tools) history.Entries = Tools->SearchHistory(replace, history.Current);
      return history;
    };
    frame.SearchWith = [this](const std::string& text, bool replace) {
      if (Tools) Tools->SearchWith(text, replace);
    };
    // The callbacks are moved into the manager here, so anything added to them has to come before
    // this line.
    Toolbars->SetFrame(std::move(frame));
    Frame->OnToolbarsRefresh = [this] { Toolbars->UpdateAllToolbars(); };
    Frame->OnFrameResized = [this] { Toolbars->BuildToolbars(); };
    Frame->OnIdlePass = [this] { Toolbars->ClearKeepOverflow(); };
    Frame->SetMenuGlyphs([this](int32_t command) { return Toolbars->Images().MenuIcon(command); });
    ShellDialogsOfProgram.CustomizeToolbars = [this] { return ShowCustomizeToolbarsDialog(*Toolbars, Frame.get()); };
  }

  // Keys run commands through the manager; menus and hints show key texts;
  // system-wide keys where the display has them.
  void InstallHotKeys() {
    HotKeyManager().SetTarget(&HotKeyTarget);
    // While a modal dialog is open the hot keys run no commands, so that typing in a dialog cannot
    // change the document behind it.
    HotKeyTarget.WindowTakesInput = [] { return QApplication::activeModalWidget() == nullptr; };
    HotKeyManager().LayoutKeyName = [](uint8_t key) { return ProgramKeyMap().KeyName(key); };
    // A command's text is found in two steps, command to key and key to text, at each request; a
    // changed key therefore shows in menus without being set again.
    Commands.SetKeyTextSource([](int32_t command) { return HotKeyManager().KeyToText(HotKeyManager().CommandToKey(command)); });
    InstallProgramInsertDialogs();
    // The frame's file group opens the Hot Keys dialog.
    Frame->ShowHotKeys = [this] {
      ShowHotKeysDialog(HotKeyManager(), Commands, *GlobalKeys, [this] { Frame->UpdateInterface(); });
    };
    // Made after the dialog callback above, which dereferences it only when the dialog opens.
    GlobalKeys = CreateGlobalHotKeys();
    // A system-wide key arrives outside any command of the frame, so the command is run through
    // Guarded, which takes care of its exceptions.
    GlobalKeys->OnHotKey = [this](int32_t command) { Frame->Guarded([&] { Commands.Execute(command); }); };
  }

  // The insert dialogs and the Symbols window work on the active document.
  void InstallProgramInsertDialogs() {
    InsertDialogsOfProgram.ActiveDocument = [this] { return Frame->GetActiveDocument(); };
    TSymbolWindowHost& symbols = InsertDialogsOfProgram.SymbolHost;
    symbols.ExecuteCommand = [this](int32_t command) { Commands.Execute(command); };
    symbols.CommandKeyText = [](int32_t command) { return HotKeyManager().KeyToText(HotKeyManager().CommandToKey(command)); };
    // An empty base folder stays empty instead of turning into a path at the root; /srv/clips
    // becomes /srv/clips/Clip Library.
    symbols.ClipLibraryFolder = [this] {
      const std::string base = Options->Options.ClipLib.Folder;
      return base.empty() ? base : base + "/Clip Library";
    };
    symbols.ClipAdded = [this](const std::string& path) { Options->Options.ClipLib.RecentClip = path; };
    // An empty text sets the status bar back to mode 0. Otherwise mode 2 is set first and the text
    // after it.
    symbols.ShowStatus = [this](const std::string& text) {
      Frame->SetStatusBarMode(text.empty() ? 0 : 2);
      if (!text.empty()) Frame->SetStatusText(text);
    };
    InsertDialogsOfProgram.Templates.Names = [this] { return ListTemplates(Frame->Documents().TemplatesFolder()); };
    // A template that had to be loaded is handed to the caller through the owned argument.
    InsertDialogsOfProgram.Templates.Load = [this](const std::string& name, std::unique_ptr<TDocument>& owned) {
      return Frame->Documents().LoadTemplate(name, owned);
    };
    InstallInsertDialogs(&InsertDialogsOfProgram);
    InstallTextToolDialogs(&TextToolDialogsOfFrame);
    // The holder knows its peers only by their base class, so the cast finds the shell's own. From
    // here on the saved options can include the state of the Symbols window.
    if (auto* peers = dynamic_cast<TShellOptionsPeers*>(&Options->Peers()))
      peers->InsertSymbolState = [this](TInsertSymbolFormState& state) { return InsertDialogsOfProgram.GetSymbolState(state); };
  }

  // The template chooser and the Sounds dialog; the shell's other dialogs are still missing.
  // The palette's colours on every document window.
  void RedrawDocumentWindows() {
    // The options can be applied before the frame is made, and the peers call this then.
    if (!Frame) return;
    // The colours are chosen once for all windows, before the first of them draws.
    Frame->SelectDocumentColors();
    for (int i = 0; i < Frame->Documents().Count(); ++i) Frame->Documents().At(i).Form().Redraw();
  }

  // The shell's dialogs: templates, sounds, options, about and the rest of the settings.
  void InstallProgramShellDialogs() {
    // The folder is filled in even when it cannot be entered, so the caller can name it in a
    // message; the result tells whether it can be used.
    ShellDialogsOfProgram.EnterTemplatesFolder = [this](std::string& folder) {
      folder = Frame->Documents().TemplatesFolder();
      return Frame->Documents().EnterTemplatesFolder();
    };
    // A pointer into the options, so the dialog's choice is saved with them. The dialogs must
    // leave their slot before the holder is freed.
    ShellDialogsOfProgram.LastUsedDocTemplate = &Options->Options.Internal.LastUsedDocTemplate;
    ShellDialogsOfProgram.Holder = Options.get();
    TOptionsDialogServices& options = ShellDialogsOfProgram.OptionsServices;
    options.FullScreen = [] { return ShellState().FullScreen; };
    options.InPrintPreview = [this] {
      TCommandDocument* document = Frame->ActiveDocument();
      return document && document->IsInPreview();
    };
    options.RefreshWindows = [this] { RedrawDocumentWindows(); };
    options.FavoriteFonts = &FontManager().FavoriteFonts;
    // Every installed face, whatever "favourite fonts only" says.
    options.AllFontNames = [this] {
      // The font list reads this option itself, so it is switched off for the call and put back
      // afterwards; leaving it off would change the user's setting.
      const bool favoritesOnly = Options->Options.General.FavFonts;
      Options->Options.General.FavFonts = false;
      std::vector<std::string> names;
      for (const TFontNameItem& item : FontManager().FillFontNames(TFontListScope::FavoritesFirstThenAll))
        names.push_back(item.Name);
      Options->Options.General.FavFonts = favoritesOnly;
      // Favourites come first and may return in the full list. Sorting brings equal names
      // together, as unique drops only neighbours: Sans, Mono, Sans becomes Mono, Sans.
      std::sort(names.begin(), names.end());
      names.erase(std::unique(names.begin(), names.end()), names.end());
      return names;
    };
    const auto browse = [](QWidget* parent, const std::string& start) {
      // A cancelled dialog gives an empty string, which the callers have to take as no choice.
      const QString chosen = QFileDialog::getExistingDirectory(parent, QString(), QString::fromStdString(start),
                                                               QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
      return chosen.toStdString();
    };
    options.BrowseFolder = browse;
    TBackupDialogServices& backups = ShellDialogsOfProgram.BackupServices;
    backups.BrowseFolder = browse;
    // The folder passed in is not used; the command finds the backup folder itself.
    backups.OpenFolder = [this](const std::string&) { Commands.Execute(cmd::VIEWBACKUPS); };
    backups.FolderQuestion = &FolderQuestion;
    backups.FolderChanged = [this](const std::string& folder) { Frame->Documents().FileCommandOptions().Backup.Folder = folder; };
    InstallFavoritesDialog(ShellDialogsOfProgram, Options->Options.Internal.FavFolder, Commands, FolderQuestion, browse);
    InstallProgramAddressBooks(ShellDialogsOfProgram, Options->Options.Internal.Envelopes, FolderQuestion);
    options.EditAddressBooks = [this](QWidget* parent) { ShellDialogsOfProgram.AddressBooks->ShowAddressBooks(parent); };
    options.EditBackups = [this](QWidget* parent, TLoadSaveOptions& loadSave) {
      tavelmir::ShowBackupFilesDialog(loadSave, Options->BackupFolder, ShellDialogsOfProgram.BackupServices, parent);
    };
    ShellDialogsOfProgram.TemplatesFolder = IncludeTrailingSeparator(Frame->Documents().TemplatesFolder());
    // The message boxes ask their own table; the options keep it for the settings.
    options.OptionalMessagesRestored = [this](const TSettingsBlock& answers) {
      // Answers missing from a shorter block are set to 0, so with 3 stored answers the entries
      // from index 3 on are reset instead of keeping their old value.
      for (int i = 0; i < kOptionalMessageCount; ++i)
        Boxes.Answers().SetAnswer(i, i < static_cast<int>(answers.size()) ? answers[i] : 0);
    };
    options.CurrentOptionalMessages = [this] {
      TSettingsBlock answers(kOptionalMessageCount);
      for (int i = 0; i < kOptionalMessageCount; ++i) answers[i] = Boxes.Answers().Answer(i);
      return answers;
    };
    options.EditOptionalMessages = [this](QWidget* parent) {
      // The dialog works on a copy of the boxes' answers, so cancelling changes nothing. On
      // acceptance both holders are updated: the options for saving and the boxes for asking.
      TSettingsBlock answers = ShellDialogsOfProgram.OptionsServices.CurrentOptionalMessages();
      if (!ShowOptionalMessagesDialog(answers, parent)) return;
      Options->Options.Internal.OptionalMsgs = answers;
      ShellDialogsOfProgram.OptionsServices.OptionalMessagesRestored(answers);
    };
    options.EditDocumentFormats = [this](QWidget* parent, TDefaultDocTemplates& templates) {
      tavelmir::ShowDocFormatsDialog(templates, ShellDialogsOfProgram.TemplatesFolder,
                                     [this](std::string& name) { return ShellDialogsOfProgram.ChooseTemplateName(name); },
                                     parent);
    };
    TPersonalSettingsWriters& personal = ShellDialogsOfProgram.PersonalSettings;
    personal.DataFolder = IncludeTrailingSeparator(Options->Environment().ProgramDataFolder());
    personal.DesktopFolder = IncludeTrailingSeparator(Options->Environment().DesktopFolder);
    personal.ProgramFile = QCoreApplication::applicationFilePath().toStdString();
    // Writes the options as they stand in memory to the named file. The next three writers do
    // nothing when their manager is missing.
    personal.SaveOptions = [this](const std::string& file) { Options->SaveToIniFile(Options->Options, file); };
    personal.SaveToolbars = [this](const std::string& file) {
      if (Toolbars) Toolbars->SaveToFile(file);
    };
    personal.SaveSounds = [this](const std::string& file) {
      if (Sounds) Sounds->Settings.SaveToFile(file);
    };
    personal.SavePalette = [this](const std::string& file) {
      if (PaletteCommands) PaletteCommands->Palette().SaveToFile(file);
    };
    ShellDialogsOfProgram.MinimizeProgram = [this] { Frame->showMinimized(); };
    options.OnToolbarOptionsApplied = [this] {
      if (Toolbars) Toolbars->BuildToolbars();
    };
    options.RefreshSymbolLists = [this] {
      // The window is made on demand; when there is none, there are no lists to refresh.
      if (TInsertSymbolForm* symbols = InsertDialogsOfProgram.SymbolsWindow()) symbols->RefreshLists();
    };
    // The systems page acts on the live systems at once; closing it rechecks the documents.
    options.EditSpellCheckSystems = [](QWidget* parent) {
      // The dialog lives on the stack and owns the page as its child, so the page is still valid
      // after exec returns, when its changes are applied.
      QDialog window(parent);
      window.setWindowTitle("Spellcheck Systems & Dictionaries");
      auto* layout = new QVBoxLayout(&window);
      QWidget* page = CreateSpellCheckSystemsPage(&window);
      layout->addWidget(page);
      auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &window);
      // A dialog box's Close button reports itself as rejected, so this is the connection that
      // closes the window. The result of exec is not looked at; the page is applied however it was
      // closed.
      QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
      layout->addWidget(buttons);
      window.exec();
      ApplySpellCheckSystemsPage(page);
    };
    InstallShellDialogs(&ShellDialogsOfProgram);
    InstallUpdateCheck(ShellDialogsOfProgram, *Frame);
    // The manual pass asks at the bottom of the frame, a little above its status bar.
    SetManualHyphenationPlacement([this](QWidget& form) {
      // This callback is not among those the frame's release takes back, so it tests the frame at
      // each call.
      if (!Frame) return;
      Frame->PlaceFormAtBottom(form, true);
      // Raises the form by 15 percent of the frame's height: 120 pixels for a frame 800 high.
      form.move(form.x(), form.y() - Frame->height() * 15 / 100);
    });
    InstallManualHyphenationDialog(&ManualHyphenation);
  }

  // Every command handler beside the frame's own groups, with the options
  // of the tools (menu editor, Zadovo Rure, Find / Replace, Go To, clip library).
  void InstallCommands() {
    // The setup holds pointers into Options and into this object, so both must outlive the
    // handlers.
    TProgramCommandSetup setup;
    setup.EditServices = &EditServices;
    setup.Tools.Options = &Options->Options;
    setup.Tools.FindReplace = &Options->FindReplace;
    setup.Tools.DefaultClipFolder = Options->DefaultClipLibraryFolder();
    setup.Tools.LastRunVersion = [this] { return Options->LastRunVersion(); };
    // The default file name is used when the command line names no palette file.
    setup.PaletteFile = CommandLine().GetSwitchArgument(swFormatPaletteFileName, DefaultPaletteFileName());
    setup.SavePaletteAtExit = !CommandLine().HasSwitch(swDontSaveSettings);
    const TProgramCommandHandlers handlers = AddProgramCommandHandlers(Commands, std::move(setup));
    // Both handlers belong to Commands, and the bare pointers stay valid as long as it does.
    // Before this line they are null, which the callbacks installed earlier check for.
    Tools = handlers.Tools;
    PaletteCommands = handlers.Palette;
    Frame->OnClipboardChangedIdle = [this] { Tools->ClipboardChanged(); };
  }

  void StartInstanceServer() {
    Server = std::make_unique<TInstanceServer>(DefaultInstanceFolder(InstanceMarker()),
                                               [this](const TInstanceRequest& request) {
                                                 // Stays 0 when the guarded call is cut short by an
                                                 // exception, so the asking instance still gets a
                                                 // defined answer.
                                                 int32_t answer = 0;
                                                 Frame->Guarded([&] { answer = AnswerInstanceRequest(*Frame, request); });
                                                 return answer;
                                               });
    try {
      Server->Listen();
    } catch (const EError& e) {
      // The program works alone; later starts open their own frames.
      std::cerr << "Tavelmir: " << e.what() << "\n";
      // A server that cannot listen is dropped, and the return leaves both frame callbacks below
      // unset.
      Server.reset();
      return;
    }
    // A copy, so the search for other instances can leave this one out by its socket path even
    // when the server is gone.
    const std::string own = Server->SocketPath();
    // Each activation of the frame touches the server, which marks this instance as the one used
    // last.
    Frame->OnActivated = [this] {
      if (Server) Server->Touch();
    };
    Frame->OtherInstanceInTray = [own] {
      TSocketInstanceDirectory others(DefaultInstanceFolder(InstanceMarker()), kInstanceTimeoutMs, own);
      return tavelmir::IsInstanceInTray(others);
    };
  }

  // Each control of the toolbars: toolbar, row, command and its rectangle on the screen.
  void LogToolbars(std::ostream& out) {
    // Uses Toolbars without a test; FirstPaint calls it only where the manager exists.
    for (const TToolbarManager::TControlPlace& place : Toolbars->ControlPlaces())
      out << "toolbar " << place.Toolbar << " " << place.Row << " " << place.Command << " " << place.Screen.x() << " "
          << place.Screen.y() << " " << place.Screen.width() << " " << place.Screen.height() << "\n";
  }

  void FirstPaint() {
    // Without a log file nothing is measured and the menus are not stepped through.
    if (LogFile.empty()) return;
    std::ofstream out(LogFile, std::ios::app);
    out << "first-paint-ms " << ProcessAgeMs() << "\n";
    // What stands installed: the real part, or still its stand-in.
    for (const TServiceState& service : InstalledServiceStates())
      out << "service " << service.Name << (service.Real ? " real" : " null") << "\n";
    if (Toolbars) {
      out << "service toolbars real\n";
      LogToolbars(out);
      // Later builds are logged too, each after a "toolbars-built" line.
      Toolbars->OnBuilt = [this] {
        std::ofstream later(LogFile, std::ios::app);
        later << "toolbars-built\n";
        LogToolbars(later);
      };
    }
    for (QAction* menu : Frame->menuBar()->actions()) out << "menu " << menu->text().toStdString() << "\n";
    // The read-only data the program found beside itself.
    for (const char* name : {"help/", kHyphenationFileName, "SpellCheck/"})
      out << "data " << name << (QFileInfo::exists(QString::fromStdString(InstalledDataPath(name))) ? " found" : " missing")
          << "\n";
    LogMenuSteps(*Frame->menuBar(), Frame->Status(), Dialog, LogFile);
    // Brings the status bar up to date after the menu steps, before its texts and places are read.
    Frame->UpdateInterface();
    out << "status0 " << Frame->Status().PanelText(0) << "\n";
    // The spelling book's panel on the screen, for checks of its picture.
    const QRect book = Frame->Status().PanelRect(6);
    const QPoint bookAt = Frame->Status().mapToGlobal(book.topLeft());
    out << "spellbook " << bookAt.x() << " " << bookAt.y() << " " << book.width() << " " << book.height() << "\n";
    TDocumentBar& bar = Frame->DocButtonBar();
    for (int i = 0; i < bar.ButtonCount(); ++i)
      if (bar.Button(i).isVisible()) out << "docbar " << bar.Button(i).text().toStdString() << "\n";
    // The first page as it stands on the screen, cut to the text area.
    if (TFrameDocument* active = Frame->ActiveWindow()) {
      TDocument& document = active->DocumentModel();
      TDocumentForm& form = active->Form();
      TRect page;
      document.GetPageRect(0, page);
      // The page rectangle is in document pixels, so the scroll position is taken off before
      // mapping. With the text area at screen x 100, a page left of 20 and a scroll of 50, the
      // page begins at 70.
      const QRect onScreen(form.TextArea().mapToGlobal(QPoint(page.Left - document.ScrollPos.X, page.Top - document.ScrollPos.Y)),
                           QSize(page.Width(), page.Height()));
      // The cut leaves only the part inside the text area; a page that begins at 70 is cut to
      // begin at 100.
      const QRect visible = onScreen & QRect(form.TextArea().mapToGlobal(QPoint(0, 0)), form.TextArea().size());
      // The last two numbers tell how far into the page the visible part begins, 30 across in the
      // same example, so a picture of the screen can be laid over the right part of the page.
      out << "page " << visible.x() << " " << visible.y() << " " << visible.width() << " " << visible.height() << " "
          << visible.x() - onScreen.x() << " " << visible.y() - onScreen.y() << "\n";
      out << "zoom " << document.Zoom << "\n";
      if (const QWidget& ruler = form.HorizontalRuler(); ruler.isVisible()) {
        const QPoint at = ruler.mapToGlobal(QPoint(0, 0));
        out << "ruler " << at.x() << " " << at.y() << " " << ruler.width() << " " << ruler.height() << "\n";
      }
    }
  }

  TTavelmirApplication& App;
  int Argc;
  char** Argv;
  // Declared before Boxes, which is built over it. Members are made in this order and destroyed in
  // the reverse one, so the order of declarations matters all through this list.
  TQtMessageDialog Dialog;
  TMessageBoxes Boxes;
  TFrameEnvironment Environment;
  // Built over Environment and declared ahead of everything that refers to the commands, so it is
  // destroyed after them.
  TCommandManager Commands{Environment};
  TFrameLoadSaveUi LoadSaveUi;
  std::unique_ptr<ISoundPlayer> SoundPlayer;
  // Stands after the player it uses, so it is destroyed first even when Free was not called for
  // it.
  std::unique_ptr<TSoundManager> Sounds;
  std::unique_ptr<TOptionsHolder> Options;
  TInsertedFilesToHistories InsertedFiles;
  // Set from the options step until LoadOptions; null during the rest of the run.
  std::unique_ptr<TSettingsStorage> Storage;
  std::unique_ptr<TClipboardManager> Clipboard;
  std::unique_ptr<TAutoCorrectManager> AutoCorrect;
  std::unique_ptr<TProgramSpelling> Spelling;
  TProgramFormatDialogs RecordDialogs;
  // A copy of the update key, taken when the options are freed, for the exit command that runs
  // after them.
  std::string ExitUpdateKey;
  TFormatPaletteCommands* PaletteCommands = nullptr;  // owned by Commands
  std::unique_ptr<TToolbarManager> Toolbars;  // made before the frame, freed after it
  std::unique_ptr<TMainForm> Frame;
  // This member and the two after it refer to the frame, so they are declared after it and go
  // before it.
  std::unique_ptr<TFramePrintFrame> PrintFrame;
  std::unique_ptr<TFrameDefaultTemplate> DefaultTemplate;  // of Frame's documents
  std::unique_ptr<TFramePaginationProgress> PaginationStatus;  // of Frame
  std::unique_ptr<TKeyStateSource> KeyState;
  TFrameToolCommands* Tools = nullptr;  // the command manager's
  TProgramHotKeyTarget HotKeyTarget{Commands};
  TFrameEditServices EditServices;
  TProgramShellDialogs ShellDialogsOfProgram{[](const std::string& message) { ShowInformation(message); }};
  TQtManualHyphenationDialog ManualHyphenation;
  TQtChangeSystemFolderQuestion FolderQuestion;
  TFrameTextToolDialogs TextToolDialogsOfFrame;
  TProgramInsertDialogs InsertDialogsOfProgram{[](const std::string& message) { ShowInformation(message); }};
  std::unique_ptr<IGlobalHotKeys> GlobalKeys;
  std::unique_ptr<TInstanceServer> Server;
  // Empty means that no log is written; each writer tests this or is installed only when it is
  // set.
  std::string LogFile;
  TQtColorServices Colors;
};

}  // namespace

// The list lies in the user's data folder: /data in the variable gives /data/recently-used.xbel,
// while an unset, empty or relative value leads to the default below the home folder.
std::string RecentlyUsedListPath() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // The XDG base folders ignore a relative path in the variable.
  if (data && data[0] == '/') return std::string(data) + "/recently-used.xbel";
  return QDir::homePath().toStdString() + "/.local/share/recently-used.xbel";
}

// The objects are destroyed in reverse order: the start-up sequence, then the services with their
// windows, then the Qt application, which has to outlive every widget. The result of the sequence
// is the exit code.
int RunProgram(int argc, char** argv) {
  TTavelmirApplication application(argc, argv);
  QGuiApplication::setApplicationName("Tavelmir");
  QGuiApplication::setApplicationDisplayName(kApplicationTitle);
  // Closing or hiding the last window must not end the program, since it can live on in the tray;
  // it ends by an explicit quit.
  QApplication::setQuitOnLastWindowClosed(false);
  // The command manager comes first and goes last.
  TProgramServices services(application, argc, argv);
  TStartup startup(services);
  return startup.Run();
}

}  // namespace tavelmir
