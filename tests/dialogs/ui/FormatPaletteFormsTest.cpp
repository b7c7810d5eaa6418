// The format palette's dialog and floating window through its commands.
#include "dialogs/FormatPaletteForms.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>

#include "FormatDialogFixture.h"
#include "dialogs/FormatPaletteCommands.h"
#include "dialogs/core/FormatPalette.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/fonts-styles/Styles.h"
#include "platform/Fonts.h"
#include "shell/core/startup/ProgramServices.h"
#include "tests/support/TestPaths.h"

namespace tavelmir {
namespace {

namespace fs = std::filesystem;

// Tests the palette commands without any document: TFormatPaletteCommands creates the dialog or
// the floating window, the controls edit the palette it holds, and Shutdown decides whether the
// file is written. The constructor's last argument differs between the two tests, true where the
// palette must be saved and false where no file may appear. Each test works in a scratch folder
// that TearDown deletes.
class FormatPaletteFormsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::EnsureProgramServices(); }
  void SetUp() override {
    dir = test::MakeScratchDir("paletteforms");
    file = dir + "/Format Palette.fpl";
  }
  void TearDown() override { fs::remove_all(dir); }

  std::vector<std::string> Names(TFormatPalette& palette) {
    std::vector<std::string> names;
    // Entries are numbered from 1 while the list's rows start at 0, so row 17 is entry 18.
    for (int32_t i = 1; i <= palette.EntryCount(); ++i) names.push_back(palette.Entry(i).Name);
    return names;
  }

  TCommandEnvironment env;
  TCommandManager manager{env};
  std::string dir, file;
};

TEST_F(FormatPaletteFormsTest, TheDialogEditsEntriesAndTheChangedPaletteIsSavedAtExit) {
  std::vector<std::string> saved;
  {
    TFormatPaletteCommands commands(manager, file, true);
    commands.Execute(TFormatPaletteCommands::kCustomizePalette);
    TFormatPaletteForm& form = *commands.Form();
    ASSERT_TRUE(form.isVisible());
    EXPECT_EQ(form.List->count(), 16);
    EXPECT_EQ(commands.Palette().Entry(1).Name, "Bold");
    form.AddBtn->click();
    form.AddBtn->click();
    EXPECT_EQ(form.List->count(), 18);
    EXPECT_EQ(form.Selected(), 17);
    EXPECT_EQ(form.NameEdit->text().toStdString(), "Format 2");
    // Row 16 holds "Format 1", the first one added. With it gone, the next addition reuses the
    // free name instead of going on to "Format 3", and lands at the end as entry 18.
    form.List->setCurrentRow(16);
    form.DeleteBtn->click();
    form.AddBtn->click();
    EXPECT_EQ(form.NameEdit->text().toStdString(), "Format 1");
    form.NameEdit->clear();
    // clear() does not emit textEdited, which Qt reserves for typing by the user, so the signal is
    // sent by hand.
    emit form.NameEdit->textEdited(QString());
    EXPECT_EQ(commands.Palette().Entry(18).Name, "Format 1") << "an empty name changes nothing";
    form.List->setCurrentRow(0);
    form.DownBtn->click();
    EXPECT_EQ(commands.Palette().Entry(2).Name, "Bold");
    EXPECT_EQ(form.Selected(), 1);
    // Names are copied after the last edit and before Shutdown, so the reloaded file is compared
    // with the final order, including the moved "Bold".
    saved = Names(commands.Palette());
    commands.Shutdown();
  }
  TFormatPalette again(file);
  EXPECT_EQ(Names(again), saved);
}

TEST_F(FormatPaletteFormsTest, TheFloatingWindowComesWithItsOptionAndSnapsToWholeRows) {
  TFormatPaletteCommands commands(manager, file, false);
  commands.Execute(TFormatPaletteCommands::kFloatingPaletteOnOff);
  TFloatingFormatPaletteForm* floating = commands.FloatingForm();
  ASSERT_NE(floating, nullptr);
  EXPECT_TRUE(floating->isVisible());
  EXPECT_TRUE(floating->windowFlags() & Qt::Tool);
  EXPECT_TRUE(floating->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(floating->List->count(), 16);
  // Both results are multiples of 23: 57 is nearer to 2 rows (46) and 58 nearer to 3 (69), the
  // turning point being 57.5.
  for (const auto& [asked, snapped] : {std::pair{57, 46}, std::pair{58, 69}}) {
    floating->resize(150, asked);
    QCoreApplication::processEvents();
    EXPECT_EQ(floating->height(), snapped) << asked;
  }
  // The same command hides and shows the window in turn. It is shown again before the option is
  // switched off, so that the last visibility check proves the option hid it.
  commands.Execute(TFormatPaletteCommands::kShowFormatPalette);
  EXPECT_FALSE(floating->isVisible());
  commands.Execute(TFormatPaletteCommands::kShowFormatPalette);
  commands.Execute(TFormatPaletteCommands::kFloatingPaletteOnOff);
  EXPECT_FALSE(floating->isVisible());
  commands.Shutdown();
  EXPECT_FALSE(fs::exists(file)) << "unchanged and not to be saved";
}

}  // namespace
}  // namespace tavelmir
