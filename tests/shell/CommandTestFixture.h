// A command manager over one model document, the formatting workers, the
// shared managers on fake fonts, scripted message boxes and scripted record
// dialogs: what the tests of the formatting, value and insert commands share.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "editing/fields/FieldOperations.h"
#include "editing/formatting/FormatDialogs.h"
#include "editing/formatting/FormatOperations.h"
#include "editing/formatting/ParagraphFormatRecords.h"
#include "editing/formatting/StyleOperations.h"
#include "editing/TextDeletion.h"
#include "editing/TextInsertion.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/fonts-styles/TabTables.h"
#include "platform/fake/FakeFixedFont.h"
#include "platform/fake/FakeMessageDialog.h"
#include "foundation/text/CharacterTables.h"
#include "shell/core/CommandNumbers.h"
#include "shell/core/commands/FormatCommands.h"
#include "shell/core/commands/ModelCommandDocument.h"
#include "tests/editing/EditFixture.h"
#include "tests/editing/ScriptedDialogs.h"

namespace tavelmir::test {

// The frame's answers that the formatting commands read: one document, the
// mouse tool and the brush (the format clipboards).
struct TCommandTestEnvironment : TCommandEnvironment {
  TCommandDocument* Document = nullptr;
  int MouseTool = 0;
  int Documents = 1;
  std::vector<std::string> StatusMessages;
  bool ClipPanel = false;  // the clip library panel is shown, with clips and one selected
  bool ClipLibraryShown() const override { return ClipPanel; }
  bool ClipLibraryHasClips() const override { return ClipPanel; }
  bool ClipSelected() const override { return ClipPanel; }
  TCommandDocument* ActiveDocument() override { return Document; }
  int DocumentCount() const override { return Document ? Documents : 0; }
  int MouseToolMode() const override { return MouseTool; }
  int32_t BrushCharFormatSlot(int slot) const override { return CharFormatClipboard().Format[slot]; }
  int32_t BrushParFormatSlot(int slot) const override { return ParFormatClipboard().ParFormat[slot]; }
  bool CharFormatClipboardHasContent() const override { return CharFormatClipboard().HasFormat; }
  bool ParFormatClipboardHasContent() const override { return ParFormatClipboard().HasFormat; }
  void ShowStatusMessage(const std::string& text) override { StatusMessages.push_back(text); }
};

class TFakeFontHooks final : public TSharedManagerHooks {
 public:
  explicit TFakeFontHooks(IFontSystem& system) : system_(system) {}
  std::unique_ptr<TFontManager> CreateFontManager(int32_t charset) override {
    return std::make_unique<TFontManager>(system_, charset);
  }

 private:
  IFontSystem& system_;
};

struct TSharedManagersScope {
  fake::TFakeFontSystem Fonts;
  TFakeFontHooks Hooks{Fonts};
  TSharedManagersScope() {
    ResetSharedManagersForTests();
    CreateSharedManagers(&Hooks);
  }
  ~TSharedManagersScope() { ResetSharedManagersForTests(); }
};

struct CommandTest : testing::Test {
  TSharedManagersScope Shared;
  TEditDocument D{"one two", "three", "four"};
  TModelCommandDocument Target{D.Doc};
  TCommandTestEnvironment Environment;
  TCommandManager Manager{Environment};
  TFakeMessageDialog Dialog;
  TMessageBoxes Boxes{Dialog};
  TScriptedFormatDialogs Dialogs;

  CommandTest() {
    InitFormatDefaults();
    InitializeCharacterTables(1033);
    RegisterParagraphFormatWorker();
    RegisterFormatWorkers();
    RegisterStyleWorkers();
    RegisterTypingWorkers();
    RegisterDeleteWorkers();
    RegisterFieldEditWorkers();
    InstallMessageBoxes(&Boxes);
    InstallFormatDialogs(&Dialogs);
    CharFormatClipboard() = {};
    Environment.Document = &Target;
    Manager.AddCommandHandler(TFormatCommands::Handles, std::make_unique<TFormatCommands>(Manager));
    D.Doc.MoveCaretTo(0, 0, 0, 0);
  }
  ~CommandTest() override {
    ResetAllServices();
    CharFormatClipboard() = {};
  }

  // The steps a person undoes: a linked operation goes with the one before it.
  int32_t UndoCount() {
    int32_t steps = 0;
    for (int32_t i = 0; i <= D.Manager().Current(); ++i) steps += D.Manager().Operation(i).Linked ? 0 : 1;
    return steps;
  }
  void Select(int32_t p1, int32_t o1, int32_t p2, int32_t o2) { D.Doc.SetSelection(p1, o1, p2, o2); }
};

}  // namespace tavelmir::test
