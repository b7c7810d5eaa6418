// The format palette in the frame: the dialog's "Format Picker" turns the
// picker mouse tool on, a click on text adds the format there as a new
// entry and brings the text tool back; the check marks of 7060 and 7065
// follow the floating palette, also when its window is closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "FrameFixture.h"
#include "dialogs/FormatPaletteCommands.h"
#include "dialogs/FormatPaletteForms.h"
#include "dialogs/core/FormatPalette.h"
#include "document/model/Document.h"
#include "foundation/fonts-styles/Styles.h"
#include "shell/DocumentForm.h"
#include "shell/FrameDocuments.h"
#include "shell/FrameCommands.h"
#include "shell/core/ShellState.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

// Runs the format palette commands on a real frame and reads their effect from the palette, the
// windows and the manager's check marks. The picker test goes from the dialog's button through the
// shared mouse mode to a click in the text area, and from there to a new palette entry. The toggle
// test uses only commands and the closing of the floating window. The mouse mode lives in the
// global shell state, which is why the fixture resets it both before and after a test.
constexpr int32_t kPicker = TFormatPaletteCommands::kFormatPickerTool;
constexpr int32_t kFloating = TFormatPaletteCommands::kFloatingPaletteOnOff;
constexpr int32_t kShown = TFormatPaletteCommands::kShowFormatPalette;

class FormatPaletteFrameTest : public test::TFrameFixture {
 protected:
  std::string Folder;
  TFormatPaletteCommands* Palette = nullptr;

  void SetUp() override {
    TFrameFixture::SetUp();
    ShellState() = TShellState{};
    Folder = test::MakeScratchDir("palette-frame");
    Manager->AddCommandHandler(TFrameFileToolCommands::Handles, std::make_unique<TFrameFileToolCommands>(*Manager));
    auto palette = std::make_unique<TFormatPaletteCommands>(*Manager, Folder + "/Format Palette.fpl", false);
    // Taken before the move below hands the object to the manager; the fixture uses it but does
    // not own it.
    Palette = palette.get();
    Manager->AddCommandHandler(TFormatPaletteCommands::Handles, std::move(palette));
    Frame->AfterStartup();
    Frame->resize(800, 600);
    Frame->show();
  }
  void TearDown() override {
    // Needs the palette object alive, so it runs before the base class takes the frame's objects
    // down.
    Palette->Shutdown();
    TFrameFixture::TearDown();
    ShellState() = TShellState{};
    std::filesystem::remove_all(Folder);
  }
  // Dereferences without a check: a document must have been opened first.
  TFrameDocument& Active() { return *Frame->Documents().Active(); }
};

TEST_F(FormatPaletteFrameTest, ThePickerAddsTheClickedFormatAndGivesBackTheTextTool) {
  const std::string file = Folder + "/picked.rtf";
  // "Plain " takes offsets 0 to 5 and "Bold" 6 to 9. RTF gives font sizes in half-points, so fs32
  // is 16 points and appears as 32 in the entry's csSize.
  std::ofstream(file) << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Plain \\b\\fs32 Bold\\b0\\fs24  end\\par}";
  ASSERT_TRUE(Frame->OpenDocumentFile(file));
  TDocument& model = Active().DocumentModel();
  QApplication::processEvents();  // laid out in its window
  Manager->Execute(TFormatPaletteCommands::kCustomizePalette);
  TFormatPaletteForm* form = Palette->Form();
  ASSERT_NE(form, nullptr);
  const int32_t entries = Palette->Palette().EntryCount();

  form->PickerBtn->click();
  EXPECT_FALSE(form->isVisible()) << "the dialog makes way for the click";
  EXPECT_EQ(ShellState().MouseMode, 6);
  EXPECT_TRUE(Manager->IsCommandChecked(kPicker));

  // The caret serves as a ruler here: offset 8 lies in the middle of "Bold", and its rectangle
  // gives the point to click. It then returns to 0, so that the last check can tell whether the
  // click moved it.
  model.MoveCaretTo(0, 8, 0, 0);
  const QPoint bold = Active().Form().CaretRect().center() + QPoint(1, 0);
  model.MoveCaretTo(0, 0, 0, 0);
  QTest::mouseClick(&Active().Form().TextArea(), Qt::LeftButton, Qt::NoModifier, bold);

  EXPECT_EQ(ShellState().MouseMode, 0) << "back to the text tool";
  EXPECT_TRUE(form->isVisible());
  ASSERT_EQ(Palette->Palette().EntryCount(), entries + 1);
  // Entry counts from one while Selected counts from zero: with 3 entries before, the new one is
  // Entry(4) and Selected gives 3.
  const TStyle& entry = Palette->Palette().Entry(entries + 1);
  EXPECT_EQ(entry.Name, "Format 1");
  EXPECT_EQ(entry.CharFormat[csBold], 1);
  EXPECT_EQ(entry.CharFormat[csSize], 32);
  // The clicked text sets no highlight, and the entry holds kMixed for it rather than a colour.
  EXPECT_EQ(entry.CharFormat[csHighlight], kMixed);
  EXPECT_EQ(form->Selected(), entries) << "the new entry is selected";
  EXPECT_FALSE(Active().HasUndoHistory()) << "the document is only read";
  EXPECT_EQ(model.Caret.Offset, 0) << "the click placed no caret";
}

TEST_F(FormatPaletteFrameTest, TheCheckMarksFollowTheFloatingPalette) {
  Frame->NewBlankDocument();
  // The options of a run without settings live for the run: start from off.
  if (Manager->IsCommandChecked(kFloating)) Manager->Execute(kFloating);
  ASSERT_FALSE(Manager->IsCommandChecked(kFloating));
  EXPECT_FALSE(Manager->IsCommandChecked(kShown));

  Manager->Execute(kFloating);
  // The show command is a toggle, so it runs only if the palette is not shown yet; running it
  // regardless could hide the window.
  if (!Manager->IsCommandChecked(kShown)) Manager->Execute(kShown);
  EXPECT_TRUE(Manager->IsCommandChecked(kFloating));
  TFloatingFormatPaletteForm* floating = Palette->FloatingForm();
  ASSERT_NE(floating, nullptr);
  EXPECT_TRUE(floating->isVisible());
  EXPECT_TRUE(Manager->IsCommandChecked(kShown));

  // The pointer is used again after this, so closing must only hide the window and not destroy it.
  floating->close();
  EXPECT_FALSE(Manager->IsCommandChecked(kShown)) << "closing the window hides the palette";
  EXPECT_TRUE(Manager->IsCommandChecked(kFloating));

  Manager->Execute(kShown);
  EXPECT_TRUE(floating->isVisible());
  EXPECT_TRUE(Manager->IsCommandChecked(kShown));

  Manager->Execute(kFloating);
  EXPECT_FALSE(floating->isVisible());
  EXPECT_FALSE(Manager->IsCommandChecked(kFloating));
  EXPECT_FALSE(Manager->IsCommandChecked(kShown)) << "not shown while turned off";
}

}  // namespace
}  // namespace tavelmir
