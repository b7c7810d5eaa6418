#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsEnvironment.h"

namespace tavelmir {

class TSettingsStorage;

// The command-line switches that choose where settings come from and go.
struct TOptionsCommandLine {
  bool DontLoadSettings = false;
  bool LoadSettingsFromIni = false;
  bool LoadSettingsFromReg = false;
  bool DontSaveSettings = false;
  bool SaveSettingsToIni = false;
  bool SaveSettingsToReg = false;
  std::string SettingsFileName;  // the switch's argument; empty for the default
  bool Restored = false;
  bool Maximized = false;
  bool PrintMode = false;  // started to print documents given on the command line
};

enum class TSettingsStoreKind { None, Registry, IniFile };

struct TLoadStorageChoice {
  TSettingsStoreKind Kind = TSettingsStoreKind::Registry;
  // Shown "Cannot open file" when the ini file named on the command line is missing.
  bool ReportMissingIniFile = false;
  bool operator==(const TLoadStorageChoice&) const = default;
};

// The first rule that applies, from the switches, the kind of drive the
// program runs from and whether the ini file exists.
TLoadStorageChoice ChooseLoadStorage(const TOptionsCommandLine& commandLine, bool programOnRemovableDrive,
                                     bool iniFileExists);
TSettingsStoreKind ChooseSaveStorage(const TOptionsCommandLine& commandLine, bool programOnRemovableDrive);

// The frame window's placement ("Internal\MainWnd"): its state and its
// normal (restored) rectangle in screen coordinates.
struct TMainWindowPlacement {
  uint8_t State = 2;  // 0 normal, 2 maximised
  int32_t X = 0, Y = 0, Width = 0, Height = 0;
  bool operator==(const TMainWindowPlacement&) const = default;
};

// The find and replace window's histories, oldest first.
struct TFindReplaceHistory {
  std::vector<std::string> Find;
  std::vector<std::string> Replace;
  uint8_t Flags = 0;
  bool operator==(const TFindReplaceHistory&) const = default;
};

struct TPreviewOptions {
  bool SpecSymbols = false;
  int32_t ZoomFactor = 100;
  uint8_t ZoomKind = 4;
  bool operator==(const TPreviewOptions&) const = default;
};

// The other subsystems that take part in loading and saving the options.
// Each default does nothing: the part it stands for is not there.
class TOptionsPeers {
 public:
  virtual ~TOptionsPeers() = default;
  virtual void LoadFontHistory(TSettingsStorage&) {}
  virtual void SaveFontHistory(TSettingsStorage&) {}
  virtual void SaveLanguageHistory(TSettingsStorage&) {}
  // The six recent-file lists, each in its own section.
  virtual void LoadRecentFiles(TSettingsStorage&) {}
  virtual void SaveRecentFiles(TSettingsStorage&) {}
  virtual void SaveSpellCheckManager(TSettingsStorage&) {}
  virtual void SaveAutoCorrectManager(TSettingsStorage&) {}
  virtual void SaveHyphenationManager(TSettingsStorage&) {}
  // The loaded placement is applied to the frame window; before saving the
  // frame reports its current one (false when there is no frame).
  virtual void PlaceFrameWindow(const TMainWindowPlacement&) {}
  virtual bool GetFrameWindowPlacement(TMainWindowPlacement&) { return false; }
  // The active document's view: special symbols shown, window maximised.
  virtual bool GetActiveDocumentView(bool& /*specSymbols*/, bool& /*maximized*/) { return false; }
  // The insert-symbol window's state, when that window exists.
  virtual bool GetInsertSymbolState(TInsertSymbolFormState&) { return false; }
  // Files of the open documents saved to a file, in list order, and the active one's ("" none).
  virtual void GetOpenDocumentFiles(std::vector<std::string>& /*files*/, std::string& /*active*/) {}
  // The process's current folder; empty to use the environment's.
  virtual std::string GetCurrentFolder() { return {}; }
  virtual void SetCurrentFolder(const std::string&) {}
  virtual bool CreateFolder(const std::string&) { return false; }
  virtual void AutoSaveIntervalChanged() {}
  virtual uint8_t CurrentMouseMode() { return 0; }
  virtual void ExecuteCommand(int32_t) {}
  virtual void ShowError(const std::string&) {}
  // Migration steps that belong to other parts.
  virtual void MigrateFrenchAutoCorrectList() {}
  virtual void SetOpenPictureFilterIndex(int32_t) {}
  virtual void RegisterDocumentTypes() {}
  virtual void DeleteShellIconCache() {}
  // After the options dialog: refresh windows, truncate the recent lists
  // and clipboard history to DocsToKeep, update the frame's bars, captions
  // and autosave timer, the clip library preview, the toolbars and the spell checker.
  virtual void OptionsApplied(const TOptions&) {}
};

// Makes the stores the holder reads and writes.
class TSettingsStorageFactory {
 public:
  virtual ~TSettingsStorageFactory() = default;
  virtual std::unique_ptr<TSettingsStorage> CreateRegistry();
  virtual std::unique_ptr<TSettingsStorage> CreateIniReader(const std::string& fileName);
  // Writes the file when finished (FinishIniWriter); raises EError when it cannot.
  virtual std::unique_ptr<TSettingsStorage> CreateIniWriter(const std::string& fileName);
  virtual void FinishIniWriter(TSettingsStorage& writer);
};

inline constexpr const char* kOptionsKeyPrefix = "\\Software\\Brevimark\\Tavelmir.1_x\\";
inline constexpr const char* kDefaultSettingsFileName = "Tavelmir.ini";

// Holds every program option for the life of the program.
class TOptionsHolder {
 public:
  enum : uint8_t { SavingToIniFile = 1 };

  uint8_t Flags = 0;
  TOptions Options;
  std::string BackupFolder;
  TPreviewOptions PreviewOptions;
  TViewBars DocViewBars;
  TViewBars PreviewViewBars;
  // Held here for the windows that show them.
  TMainWindowPlacement MainWindow;
  TFindReplaceHistory FindReplace;
  TSettingsBlock HotKeyOverrides;
  std::vector<std::string> SpellCheckSystems;
  std::string DocsToReload;
  std::string ReloadDocToActivate;
  // When set, loading and ApplyOptions give it the current scheme (not owned).
  TColorManager* Colors = nullptr;

  TOptionsHolder(TOptionsEnvironment environment, TOptionsCommandLine commandLine,
                 std::shared_ptr<TOptionsPeers> peers = nullptr,
                 std::shared_ptr<TSettingsStorageFactory> storages = nullptr);
  TOptionsHolder(const TOptionsHolder&) = delete;
  TOptionsHolder& operator=(const TOptionsHolder&) = delete;

  const TOptionsEnvironment& Environment() const { return Env; }
  const TOptionsCommandLine& CommandLine() const { return Switches; }
  TOptionsPeers& Peers() { return *PeerParts; }

  std::string ExpandInProgramFolder(const std::string& fileName) const;
  std::string SettingsFileName() const;
  bool IsProgramOnRemovableDrive() const;

  // A new storage to load from, with the key prefix set.
  std::unique_ptr<TSettingsStorage> CreateLoadStorage();
  // What the start-up reads before the frame window exists, and after it.
  void LoadStartUpSettings(TSettingsStorage& storage);
  void LoadFrameSettings(TSettingsStorage& storage);
  void LoadOptions(TSettingsStorage& storage);
  // The three loads of the start-up in their order.
  void LoadAll(TSettingsStorage& storage);
  void SaveSettings();
  void SaveToRegistry(const TOptions& options);
  void SaveToIniFile(const TOptions& options, const std::string& fileName);
  void SaveOptions(const TOptions& options, TSettingsStorage& storage);
  void ApplyViewSettings(const TViewBars& bars);
  void ApplyOptions();
  void MigrateSettings(int32_t lastRunVersion);
  int32_t LastRunVersion() const { return LoadedRunVersion; }

  // The folder options' defaults below the program's data folder.
  std::string DefaultFavFolder() const { return Env.ProgramDataFolder() + "Favorites/"; }
  std::string DefaultAddressBookFolder() const { return Env.ProgramDataFolder() + "Address Books/"; }
  std::string DefaultBackupFolder() const { return Env.ProgramDataFolder() + "Backup/"; }
  std::string DefaultClipLibraryFolder() const { return Env.ProgramDataFolder() + "Clip Library/"; }

 private:
  void LoadInternal(TSettingsStorage& s);
  void LoadMainWindow(TSettingsStorage& s);
  void LoadFindReplace(TSettingsStorage& s);
  void LoadGeneral(TSettingsStorage& s);
  void LoadViewAndEdit(TSettingsStorage& s);
  void LoadLoadSave(TSettingsStorage& s);
  void LoadPrintAndTools(TSettingsStorage& s);
  void LoadColorsAndLanguage(TSettingsStorage& s);
  void SaveInternal(const TOptions& o, TSettingsStorage& s);
  void SaveMainWindow(TSettingsStorage& s);
  void SaveFindReplace(TSettingsStorage& s);
  void SaveGeneral(const TOptions& o, TSettingsStorage& s);
  void SaveViewAndEdit(const TOptions& o, TSettingsStorage& s);
  void SaveLoadSave(const TOptions& o, TSettingsStorage& s);
  void SavePrintAndTools(const TOptions& o, TSettingsStorage& s);
  void SaveColorsAndLanguage(const TOptions& o, TSettingsStorage& s);

  TOptionsEnvironment Env;
  TOptionsCommandLine Switches;
  std::shared_ptr<TOptionsPeers> PeerParts;
  std::shared_ptr<TSettingsStorageFactory> Storages;
  int32_t LoadedRunVersion = 0;
};

// The view record keys of the "View" and "Preview" sections.
TViewBars ReadViewRecord(TSettingsStorage& storage, const TViewBars& defaults, bool readMouseMode);
void WriteViewRecord(TSettingsStorage& storage, const TViewBars& bars);

}  // namespace tavelmir
