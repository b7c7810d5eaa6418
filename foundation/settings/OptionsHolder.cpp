/*
 * Decides where the program's options are read from and written to, and carries out the loading,
 * saving, applying and migrating around that choice. The command-line switches decide first, and
 * the kind of drive the program runs from matters only without them. CreateLoadStorage opens the
 * chosen store, which the load methods then read into Options, while SaveSettings picks its target
 * by separate rules and hands Options to SaveOptions. Stores come from the factory and effects on
 * other subsystems go through the peers object, so both can be replaced. MigrateSettings relies on
 * Options having been loaded, because it looks at the run count.
 */
#include "foundation/settings/OptionsHolder.h"

#include "foundation/Errors.h"
#include "foundation/settings/IniFile.h"
#include "foundation/settings/RegistryEx.h"
#include "foundation/settings/SettingsStorage.h"
#include "platform/Drives.h"

namespace tavelmir {

// The order of the tests is the priority: not loading beats the ini switch, which beats the
// registry switch. An ini file asked for by switch but missing gives no store and an error report,
// not a fall back to the registry. Without switches, a program on a removable drive uses its ini
// file only if there is one.
TLoadStorageChoice ChooseLoadStorage(const TOptionsCommandLine& commandLine, bool programOnRemovableDrive,
                                     bool iniFileExists) {
  if (commandLine.DontLoadSettings) return {TSettingsStoreKind::None, false};
  if (commandLine.LoadSettingsFromIni) {
    if (iniFileExists) return {TSettingsStoreKind::IniFile, false};
    return {TSettingsStoreKind::None, true};
  }
  if (commandLine.LoadSettingsFromReg) return {TSettingsStoreKind::Registry, false};
  if (programOnRemovableDrive && iniFileExists) return {TSettingsStoreKind::IniFile, false};
  return {TSettingsStoreKind::Registry, false};
}

// Unlike loading, this does not ask whether the ini file exists: on a removable drive the first
// save goes to the ini file, and later loads can then find it there.
TSettingsStoreKind ChooseSaveStorage(const TOptionsCommandLine& commandLine, bool programOnRemovableDrive) {
  if (commandLine.DontSaveSettings) return TSettingsStoreKind::None;
  if (commandLine.SaveSettingsToIni) return TSettingsStoreKind::IniFile;
  if (commandLine.SaveSettingsToReg) return TSettingsStoreKind::Registry;
  if (programOnRemovableDrive) return TSettingsStoreKind::IniFile;
  return TSettingsStoreKind::Registry;
}

std::unique_ptr<TSettingsStorage> TSettingsStorageFactory::CreateRegistry() { return std::make_unique<TRegistryEx>(); }

std::unique_ptr<TSettingsStorage> TSettingsStorageFactory::CreateIniReader(const std::string& fileName) {
  return std::make_unique<TIniFile>(fileName, false);
}

std::unique_ptr<TSettingsStorage> TSettingsStorageFactory::CreateIniWriter(const std::string& fileName) {
  return std::make_unique<TIniFile>(fileName, true);
}

void TSettingsStorageFactory::FinishIniWriter(TSettingsStorage& writer) {
  // A factory may hand out another kind of storage, which is left alone here.
  if (auto* ini = dynamic_cast<TIniFile*>(&writer)) ini->Close();
}

namespace {

// Commits a registry storage so that a failed save is reported, not swallowed.
void CommitRegistry(TSettingsStorage& storage) {
  if (auto* registry = dynamic_cast<TRegistryEx*>(&storage)) registry->Commit();
}

}  // namespace

// Options is declared before Env and so is initialised first, which lets it read the default
// language before environment is moved from. LoadedRunVersion comes after Env and must read the
// moved-to copy. Null peers or storages are replaced by the default objects, so the other methods
// use both pointers without a check.
TOptionsHolder::TOptionsHolder(TOptionsEnvironment environment, TOptionsCommandLine commandLine,
                               std::shared_ptr<TOptionsPeers> peers,
                               std::shared_ptr<TSettingsStorageFactory> storages)
    : Options(environment.DefaultLanguage),
      Env(std::move(environment)),
      Switches(std::move(commandLine)),
      PeerParts(peers ? std::move(peers) : std::make_shared<TOptionsPeers>()),
      Storages(storages ? std::move(storages) : std::make_shared<TSettingsStorageFactory>()),
      LoadedRunVersion(Env.ProgramVersion) {
  Options.Internal.LastRunVer = Env.ProgramVersion;
}

// A name with a "/" anywhere is kept as it is, even a relative one such as "sub/my.ini"; a bare
// "my.ini" is appended to the program folder, which must end in "/".
std::string TOptionsHolder::ExpandInProgramFolder(const std::string& fileName) const {
  if (fileName.find('/') != std::string::npos) return fileName;
  return Env.ProgramFolder + fileName;
}

std::string TOptionsHolder::SettingsFileName() const {
  return ExpandInProgramFolder(Switches.SettingsFileName.empty() ? kDefaultSettingsFileName
                                                                 : Switches.SettingsFileName);
}

bool TOptionsHolder::IsProgramOnRemovableDrive() const { return DriveInfo().IsOnRemovableDrive(Env.ProgramFolder); }

std::unique_ptr<TSettingsStorage> TOptionsHolder::CreateLoadStorage() {
  const std::string iniName = SettingsFileName();
  // The drive is asked only when no switch decides.
  const bool decided = Switches.DontLoadSettings || Switches.LoadSettingsFromIni || Switches.LoadSettingsFromReg;
  const bool removable = !decided && IsProgramOnRemovableDrive();
  const TLoadStorageChoice choice = ChooseLoadStorage(Switches, removable, Env.Exists(iniName));
  std::unique_ptr<TSettingsStorage> storage;
  switch (choice.Kind) {
    // A plain base storage is used instead of null, so the prefix can be set below and callers can
    // load in the same way for each kind.
    case TSettingsStoreKind::None: storage = std::make_unique<TSettingsStorage>(); break;
    case TSettingsStoreKind::IniFile: storage = Storages->CreateIniReader(iniName); break;
    case TSettingsStoreKind::Registry: storage = Storages->CreateRegistry(); break;
  }
  if (choice.ReportMissingIniFile) PeerParts->ShowError("Cannot open file \"" + iniName + "\"");
  storage->KeyPrefix = kOptionsKeyPrefix;
  return storage;
}

void TOptionsHolder::LoadStartUpSettings(TSettingsStorage& storage) {
  storage.OpenSection("General");
  Options.General.ShowSplash = storage.ReadBool("ShowSplash", true);
  TMemory block;
  storage.ReadBinary("HotKeyOverrides", block);
  HotKeyOverrides.assign(block.Data, block.Data + block.Size);
}

void TOptionsHolder::LoadFrameSettings(TSettingsStorage& storage) {
  storage.OpenSection("Internal\\Menus");
  Options.Internal.ShowHotKeys = storage.ReadBool("ShowHotKeys", true);
  {
    const std::string prefix = storage.KeyPrefix;
    // The prefix is lengthened for this one binary read and put back before the next section is
    // opened; otherwise later reads through the same storage would carry the menu path too.
    storage.KeyPrefix += "Internal\\Menus\\";
    TMemory block;
    storage.ReadBinary("MainMenu", block);
    Options.Internal.MainMenu.assign(block.Data, block.Data + block.Size);
    storage.KeyPrefix = prefix;
  }
  storage.OpenSection("Internal");
  // A store without this value counts as written by the running version, so LastRunVersion() then
  // reports no older one.
  LoadedRunVersion = storage.ReadInteger("LastRunVer", INT32_MIN, INT32_MAX, Env.ProgramVersion);
  Options.Internal.LastRunVer = LoadedRunVersion;
}

void TOptionsHolder::LoadAll(TSettingsStorage& storage) {
  LoadStartUpSettings(storage);
  LoadFrameSettings(storage);
  LoadOptions(storage);
}

void TOptionsHolder::SaveSettings() {
  // The && skips the drive query when a save switch already decides, as the drive would then make
  // no difference.
  switch (ChooseSaveStorage(Switches, !(Switches.DontSaveSettings || Switches.SaveSettingsToIni ||
                                        Switches.SaveSettingsToReg) &&
                                          IsProgramOnRemovableDrive())) {
    case TSettingsStoreKind::None: return;
    case TSettingsStoreKind::IniFile: SaveToIniFile(Options, SettingsFileName()); return;
    case TSettingsStoreKind::Registry: SaveToRegistry(Options); return;
  }
}

// Writes the options passed in, which need not be the holder's own Options.
void TOptionsHolder::SaveToRegistry(const TOptions& options) {
  std::unique_ptr<TSettingsStorage> registry = Storages->CreateRegistry();
  SaveOptions(options, *registry);
  CommitRegistry(*registry);
}

void TOptionsHolder::SaveToIniFile(const TOptions& options, const std::string& fileName) {
  // The guard clears the flag on every way out, including an exception from saving. It is declared
  // before the writer and so destroyed after it, which keeps the flag set until the writer is
  // gone.
  struct TFlagGuard {
    uint8_t& Flags;
    explicit TFlagGuard(uint8_t& flags) : Flags(flags) { Flags |= SavingToIniFile; }
    ~TFlagGuard() { Flags &= static_cast<uint8_t>(~SavingToIniFile); }
  } guard(Flags);
  std::unique_ptr<TSettingsStorage> writer = Storages->CreateIniWriter(fileName);
  SaveOptions(options, *writer);
  // Finishing is an explicit step so that a file that cannot be written raises its error here, to
  // the caller.
  Storages->FinishIniWriter(*writer);
}

void TOptionsHolder::ApplyViewSettings(const TViewBars& bars) {
  TViewOptions& view = Options.View;
  view.MarginBorders = bars.MarginBorders;
  view.Ruler = bars.Ruler;
  view.VerRuler = bars.VerRuler;
  view.Bookmarks = bars.Bookmarks;
  view.ScrollBars = bars.ScrollBars;
  view.DocBtnBar = bars.DocBtnBar;
  view.StatusBar = bars.StatusBar;
  // The mouse mode has no field in TViewOptions, so it is passed on as a command, and only when it
  // changes: mode 3 becomes command 703.
  if (bars.MouseMode != PeerParts->CurrentMouseMode()) PeerParts->ExecuteCommand(700 + bars.MouseMode);
}

void TOptionsHolder::ApplyOptions() {
  // The colour manager, if there is one, gets the scheme before the peers are told, so windows
  // they refresh can already use the new colours.
  if (Colors) Colors->ApplyOptions(Options.ColorScheme);
  PeerParts->OptionsApplied(Options);
}

void TOptionsHolder::MigrateSettings(int32_t lastRunVersion) {
  const int32_t v = lastRunVersion;
  if (v < 10501000) PeerParts->MigrateFrenchAutoCorrectList();
  if (v < 10102010) PeerParts->SetOpenPictureFilterIndex(14);
  if (v < 10102012) {
    std::unique_ptr<TSettingsStorage> registry = Storages->CreateRegistry();
    // This storage comes straight from the factory with no key prefix set here, so the full path
    // is spelled out.
    registry->OpenSection(std::string(kOptionsKeyPrefix) + "Internal");
    std::string associations = registry->ReadString("FileAssoc", std::string());
    static const std::string kDropped = ".qts .qsc .qsn .qsd .fpl ";
    // The extensions are removed only as one unbroken run in this order, with the closing space:
    // ".rtf .qts .qsc .qsn .qsd .fpl .doc " becomes ".rtf .doc ". Without a match nothing is
    // written.
    if (const size_t at = associations.find(kDropped); at != std::string::npos) {
      associations.erase(at, kDropped.size());
      registry->WriteString("FileAssoc", associations);
      CommitRegistry(*registry);
    }
  }
  // The remaining steps concern document types and icons registered on this machine, and are
  // skipped for a program carried on a removable drive.
  if (IsProgramOnRemovableDrive()) return;
  std::unique_ptr<TSettingsStorage> registry = Storages->CreateRegistry();
  registry->OpenSection(std::string(kOptionsKeyPrefix) + "Install");
  // A run count of 0 only records the version. RunCount is also 0 before loading, so calling this
  // too early would take this branch.
  if (Options.Internal.RunCount == 0) {
    registry->WriteInteger("IconsUpdatedForVer", v);
  } else if (v <= 10500000 && registry->ReadInteger("IconsUpdatedForVer", INT32_MIN, INT32_MAX, 0) < 10500000) {
    PeerParts->RegisterDocumentTypes();
    PeerParts->DeleteShellIconCache();
    registry->WriteInteger("IconsUpdatedForVer", v);
  } else {
    // Nothing was written on this path, so there is nothing to commit.
    return;
  }
  CommitRegistry(*registry);
}

}  // namespace tavelmir
