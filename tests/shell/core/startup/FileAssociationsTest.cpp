/*
 * Checks that associating file types makes the program their default handler, and that undoing it
 * gives the types back. The fixture joins an in-memory registry, which remembers extensions and
 * earlier handlers, with the desktop integration, which is asked afterwards who handles a type.
 * Its tests are skipped where xdg-mime is absent. The extension and spell-check tests need no
 * desktop and use no fixture.
 */
#include "shell/core/startup/FileAssociations.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "foundation/FileRoutines.h"
#include "platform/DesktopIntegration.h"
#include "platform/fake/MemoryRegistry.h"
#include "tests/support/PrivateDesktop.h"
#include "tests/support/TestPaths.h"

namespace tavelmir {
namespace {

// The shell's "command -v" ends with 0 only if the tool is found; its output is thrown away.
bool HaveXdgTools() { return std::system("command -v xdg-mime >/dev/null 2>&1") == 0; }

class FileAssociationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveXdgTools()) GTEST_SKIP() << "xdg-mime absent";
  }
  // Members are built in this order and destroyed in reverse. The private desktop must come first,
  // because the integration is fetched after it and the associations use its program path as well
  // as the registry.
  test::PrivateDesktop desktop;
  TMemoryRegistry registry;
  IDesktopIntegration& xdg = UserDesktopIntegration();
  TFileAssociations associations{registry, xdg, desktop.program};
};

TEST(FileAssociationExtensions, OneToSixteenLettersOrDigits) {
  EXPECT_EQ(NormalizeExtension("DOC"), ".doc");
  EXPECT_EQ(NormalizeExtension(".Txt"), ".txt");
  EXPECT_EQ(NormalizeExtension("abcdefghijklmnop"), ".abcdefghijklmnop");
  // An empty result means refused. The long name has 17 letters, one more than the accepted one
  // above, and the last entry ends in a letter outside ASCII.
  for (const char* bad : {"", ".", "abcdefghijklmnopq", "a b", "../x", "d;rm", "t\xc3\xa9"})
    EXPECT_EQ(NormalizeExtension(bad), "") << bad;
}

TEST(SpellCheckSystems, TheSwitchAppendsASystem) {
  TMemoryRegistry registry;
  InstallSpellCheckSystem(registry, "/opt/t/English.qsc");
  InstallSpellCheckSystem(registry, "/opt/t/Deutsch.qsc");
  // The separator goes in front of each added path, the first included, hence the leading ";".
  EXPECT_EQ(registry.ReadValue(kSpellCheckKey, "Systems")->Text, ";/opt/t/English.qsc;/opt/t/Deutsch.qsc");
}

TEST_F(FileAssociationsTest, DocAndTxtAreRememberedAndSettingsTypesAreNot) {
  // One string carries several extensions, parted by "_".
  associations.AssociateFileTypes("doc_txt");
  EXPECT_EQ(associations.RememberedExtensions(), ".doc .txt ");
  for (const char* type : {"application/msword", "text/plain"}) EXPECT_EQ(xdg.QueryDefault(type), kDesktopId) << type;
  // These rows are associated although the list names none of them, but they stay out of the
  // remembered extensions.
  for (int row = 2; row < kFileTypeCount; ++row) {
    EXPECT_EQ(xdg.QueryDefault(kFileTypes[row].MimeType), kDesktopId) << kFileTypes[row].Extension;
    EXPECT_EQ(associations.RememberedExtensions().find(kFileTypes[row].Extension), std::string::npos);
  }
  // Our own types are known to the desktop by their extension.
  EXPECT_EQ(xdg.MimeTypeOfExtension("qsn"), "application/x-tavelmir-sound-scheme");
  // The desktop entry we wrote is valid.
  if (std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0) {
    // The quotes keep a path with spaces one word for the shell. The folder must end in "/", since
    // the file name is simply appended.
    const std::string command = "desktop-file-validate '" + xdg.ApplicationsFolder() + kDesktopId + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
}

TEST_F(FileAssociationsTest, EmptyListAssociatesAllEightRows) {
  // An empty list stands for the whole table, not for nothing.
  associations.AssociateFileTypes("");
  EXPECT_EQ(associations.RememberedExtensions(), ".rtf .cod ");
  for (const TFileTypeRow& row : kFileTypes) EXPECT_EQ(xdg.QueryDefault(row.MimeType), kDesktopId) << row.Extension;
}

TEST_F(FileAssociationsTest, UnassociatingRestoresThePreviousHandler) {
  // The other program has to be the default before the association, so that there is a handler to
  // save.
  desktop.AddApplication("other.desktop", "application/rtf;");
  xdg.SetDefault("other.desktop", "application/rtf");
  associations.AssociateFileTypes("rtf");
  EXPECT_EQ(xdg.QueryDefault("application/rtf"), kDesktopId);
  associations.AssociateFileType("rtf", true);  // again: the saved handler stays the other program's
  // By the second call the current handler is our own entry. Saving that one would lose
  // "other.desktop", and the undoing below would have nothing to go back to.
  EXPECT_EQ(registry.ReadValue(std::string(kAssociationsKey) + "\\.rtf", "Save")->Text, "other.desktop");
  associations.UnassociateExtension(".rtf");
  EXPECT_EQ(xdg.QueryDefault("application/rtf"), "other.desktop");
  EXPECT_FALSE(registry.KeyExists(std::string(kAssociationsKey) + "\\.rtf"));
  EXPECT_EQ(associations.RememberedExtensions(), "");
}

TEST_F(FileAssociationsTest, AHandlerThatTookOverSinceIsKept) {
  desktop.AddApplication("other.desktop", "application/rtf;");
  desktop.AddApplication("third.desktop", "application/rtf;");
  xdg.SetDefault("other.desktop", "application/rtf");
  associations.AssociateFileTypes("rtf");
  // The saved handler is still "other.desktop", but the default is no longer ours. Undoing must
  // then leave the default alone and only drop the saved key.
  xdg.SetDefault("third.desktop", "application/rtf");
  associations.UnassociateAll();
  EXPECT_EQ(xdg.QueryDefault("application/rtf"), "third.desktop");
  EXPECT_FALSE(registry.KeyExists(std::string(kAssociationsKey) + "\\.rtf"));
}

TEST_F(FileAssociationsTest, UnknownExtensionsGetATypeOfOurs) {
  // No known type has this extension, so one is made with the extension at the end of its name.
  associations.AssociateFileTypes("zq9");
  EXPECT_EQ(xdg.MimeTypeOfExtension("zq9"), "application/x-tavelmir-ext-zq9");
  EXPECT_EQ(xdg.QueryDefault("application/x-tavelmir-ext-zq9"), kDesktopId);
}

}  // namespace
}  // namespace tavelmir
