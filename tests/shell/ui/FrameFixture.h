// What the frame window's tests share: Qt's drawing surfaces, scripted
// message boxes, the shared managers and a command manager with its frame.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "formats/files/LoadSaveUiMessageBox.h"
#include "formats/rtf/RtfWriter.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/fonts-styles/ColorManager.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/services/SharedManagers.h"
#include "platform/drawing/CanvasFactory.h"
#include "platform/fake/FakeMessageDialog.h"
#include "platform/qt/QtCanvasFactory.h"
#include "shell/FrameCommands.h"
#include "shell/MainForm.h"
#include "shell/startup/ProgramCommands.h"
#include "shell/core/startup/ProgramServices.h"
#include "support/TestPaths.h"

namespace tavelmir::test {

class TFrameFixture : public ::testing::Test {
 protected:
  uint32_t Now = 1000;
  TQtCanvasFactory Surfaces;
  std::unique_ptr<TCanvasFactoryScope> Scope;
  TFakeMessageDialog Dialog;
  TMessageBoxes Boxes{Dialog};
  TMessageBoxLoadSaveUi LoadSave;
  TFrameEnvironment Env;
  TFrameEditServices EditServices;  // of the program's edit commands
  std::unique_ptr<TCommandManager> Manager;
  std::unique_ptr<TMainForm> Frame;

  // Every command handler the program adds at start-up beside the frame's
  // own groups, so commands run as they do in the program. The palette has
  // no file: the built-in one, never saved.
  TProgramCommandHandlers AddProgramCommands(TFrameToolOptions tools = {}) {
    TProgramCommandSetup setup;
    setup.EditServices = &EditServices;
    setup.Tools = std::move(tools);
    setup.SavePaletteAtExit = false;
    return AddProgramCommandHandlers(*Manager, std::move(setup));
  }

  void SetUp() override {
    // The program's fonts, file system and layouts, as the program starts with.
    if (!ProgramServicesInstalled()) {
      InstallProgramServices();
    } else {
      ResetSharedManagersForTests();
      CreateSharedManagers();
      // Saved RTF names its fonts from the new font manager, not the freed one.
      TRtfWriteServices rtf;
      rtf.Fonts = &FontManager();
      InstallRtfWriter(rtf);
    }
    Scope = std::make_unique<TCanvasFactoryScope>(Surfaces);
    ColorManager().SchemePalette.ApplyScheme(DefaultColorScheme());
    ColorManager().UseSchemePalette();
    InstallMessageBoxes(&Boxes);
    InstallLoadSaveUi(&LoadSave);
    Manager = std::make_unique<TCommandManager>(Env, [this] { return Now; });
    Frame = std::make_unique<TMainForm>(*Manager, [this] { return Now; });
  }
  void TearDown() override {
    Frame.reset();
    Manager.reset();
    ResetAllServices();
    ResetSharedManagersForTests();
    Scope.reset();
  }
};

// The frame started and shown, its documents saved as RTF, and a scratch
// folder of its own for the files a test writes.
class TFrameFilesFixture : public TFrameFixture {
 protected:
  explicit TFrameFilesFixture(std::string tag) : tag_(std::move(tag)) {}
  std::string Folder;

  void SetUp() override {
    TFrameFixture::SetUp();
    Frame->AfterStartup();
    Frame->resize(800, 600);
    Frame->show();
    Folder = MakeScratchDir(tag_);
  }
  void TearDown() override {
    TFrameFixture::TearDown();
    ResetAllServices();
    std::filesystem::remove_all(Folder);
  }

 private:
  std::string tag_;
};

}  // namespace tavelmir::test
