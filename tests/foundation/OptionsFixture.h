/*
 * Gives option tests a holder that runs without a real registry, ini files, windows or drives. The
 * fixture owns in-memory storages, recording peers and a fake drive service, and hands the first
 * two to the holder it makes. A test fills these objects beforehand, lets the holder work and then
 * reads back what arrived in them. The drive service is global, so it is installed before the test
 * body and reset after it.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "StorageRoundTrip.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/settings/OptionsHolder.h"
#include "platform/Drives.h"
#include "platform/fake/FakeDriveInfo.h"

namespace tavelmir::test {

// Stores in memory: a registry tree shared by every view, ini files as texts.
class TMemoryStorageFactory : public TSettingsStorageFactory {
 public:
  // Storages made earlier and later work on this one tree, so a value written through one can be
  // read through the next.
  std::shared_ptr<TRegistryTree> Tree = std::make_shared<TRegistryTree>();
  std::map<std::string, std::string> IniFiles;
  std::vector<std::string> IniReads;

  std::unique_ptr<TSettingsStorage> CreateRegistry() override { return MemoryRegistryStorage(Tree); }
  // A file that is not in the map reads as empty text, and the lookup itself adds an empty entry,
  // so a name found in IniFiles does not prove that it was written. IniReads keeps the order and
  // repeats of the requests.
  std::unique_ptr<TSettingsStorage> CreateIniReader(const std::string& fileName) override {
    IniReads.push_back(fileName);
    return IniReader(IniFiles[fileName]);
  }
  // Text reaches IniFiles only here, replacing what was stored under that name. A writer that is
  // not a TIniFile makes the cast throw std::bad_cast.
  void FinishIniWriter(TSettingsStorage& writer) override {
    auto& ini = dynamic_cast<TIniFile&>(writer);
    IniFiles[ini.FileName()] = IniText(ini);
  }
};

// Calls with an effect go into one list, so a test can check their order across different methods.
// The queries answer from the fields the test sets and leave the caller's struct untouched when
// the matching flag is false.
class TRecordingPeers : public TOptionsPeers {
 public:
  std::vector<std::string> Events;
  std::vector<std::string> Errors;
  bool HasFrame = false;
  TMainWindowPlacement Frame;
  bool HasSymbolWindow = false;
  TInsertSymbolFormState Symbol;
  std::vector<std::string> OpenFiles;
  std::string ActiveFile;

  void ShowError(const std::string& text) override { Errors.push_back(text); }
  bool GetFrameWindowPlacement(TMainWindowPlacement& p) override {
    if (HasFrame) p = Frame;
    return HasFrame;
  }
  bool GetInsertSymbolState(TInsertSymbolFormState& s) override {
    if (HasSymbolWindow) s = Symbol;
    return HasSymbolWindow;
  }
  void GetOpenDocumentFiles(std::vector<std::string>& files, std::string& active) override {
    files = OpenFiles;
    active = ActiveFile;
  }
  void MigrateFrenchAutoCorrectList() override { Events.push_back("french"); }
  void SetOpenPictureFilterIndex(int32_t i) override { Events.push_back("filter " + std::to_string(i)); }
  void RegisterDocumentTypes() override { Events.push_back("register"); }
  void DeleteShellIconCache() override { Events.push_back("icons"); }
  void ExecuteCommand(int32_t c) override { Events.push_back("command " + std::to_string(c)); }
};

// Fixed values keep results independent of the machine and the day. It is returned by value, so a
// test can change fields before passing it to MakeHolder.
inline TOptionsEnvironment TestEnvironment() {
  TOptionsEnvironment env;
  env.ScreenWidth = 1024;
  env.ScreenHeight = 768;
  env.ProgramFolder = "/opt/tavelmir/";
  env.ProgramFolderWritable = false;
  env.UserDataFolder = "/home/ann/.local/share/Tavelmir/";
  env.CurrentFolder = "/home/ann/work/";
  env.DocumentsFolder = "/home/ann/Documents/";
  env.DesktopFolder = "/home/ann/Desktop/";
  env.TemplatesFolder = "/home/ann/.local/share/Tavelmir/Templates/";
  env.UserName = "ann";
  env.Today = 45000;
  env.ProgramVersion = kProgramVersion;
  env.DefaultLanguage = 1033;
  env.MetricDefault = true;
  env.RtfClipboardFormat = 49300;
  env.FileExists = [](const std::string&) { return false; };
  return env;
}

class OptionsFixture : public testing::Test {
 protected:
  std::shared_ptr<TMemoryStorageFactory> Storages = std::make_shared<TMemoryStorageFactory>();
  std::shared_ptr<TRecordingPeers> Peers = std::make_shared<TRecordingPeers>();
  std::shared_ptr<TFakeDriveInfo> Drives = std::make_shared<TFakeDriveInfo>();

  void SetUp() override { SetDriveInfo(Drives); }
  void TearDown() override { ResetAllServices(); }

  // Holders made in the same test share Storages and Peers, so a second one can read what the
  // first saved, and recorded events add up across both.
  std::unique_ptr<TOptionsHolder> MakeHolder(TOptionsEnvironment env = TestEnvironment(),
                                             TOptionsCommandLine commandLine = {}) {
    return std::make_unique<TOptionsHolder>(std::move(env), std::move(commandLine), Peers, Storages);
  }
};

}  // namespace tavelmir::test
