// Every way the program replaces a file goes through the installed file
// system: a disk that fills up, a sync or a rename refused makes each of
// them fail cleanly, with the old file as it was and nothing left beside it.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "foundation/Errors.h"
#include "foundation/settings/IniFile.h"
#include "foundation/Resources.h"
#include "pictures/Graphic.h"
#include "platform/Files.h"
#include "platform/fake/FaultyFileSystem.h"
#include "shell/core/ShellRoutines.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

// The steps of replacing a file at which a fault can be set.
enum class TFaultAt { Write, Sync, Rename };

// Sets exactly one fault. The write fault also gets a budget of 10 bytes, which the writers below
// exceed: the texts alone are 100 bytes, and the picture has 8 x 8 x 3 = 192 bytes of pixels.
void Arm(TFaultyFileSystem& fs, TFaultAt at) {
  switch (at) {
    case TFaultAt::Write:
      fs.WriteBudget = 10;
      fs.WriteFault.Armed = true;
      break;
    case TFaultAt::Sync: fs.SyncFault.Armed = true; break;
    case TFaultAt::Rename: fs.RenameFault.Armed = true; break;
  }
}

// The iterator leaves out "." and "..", so a folder holding just the target counts 1, and a
// leftover temporary file would make it 2.
int EntriesIn(const std::string& folder) {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// One way of replacing a file. Both tests run the whole table, so a new row is checked with faults
// and without.
struct TWritePath {
  const char* Name;
  // Replaces the file; true when it reported the failure (raised or said so).
  std::function<bool(const std::string& path)> FailsCleanly;
};

// Counts only EError as a reported failure. An exception of another type passes through and fails
// the test.
bool Raises(const std::function<void()>& write) {
  try {
    write();
  } catch (const EError&) {
    return true;
  }
  return false;
}

// Rows whose writer throws go through Raises; the resource export reports by its return value,
// which is negated so that true means failure in every row. The ini row closes the file inside
// Raises, so an error raised by Close counts too.
const TWritePath kWritePaths[] = {
    {"ReplaceFileContents",
     [](const std::string& path) { return Raises([&] { ReplaceFileContents(path, std::string(100, 'n')); }); }},
    {"SaveTextToFile",
     [](const std::string& path) { return Raises([&] { SaveTextToFile(path, std::string(100, 'n')); }); }},
    {"IniFileClose", [](const std::string& path) {
       return Raises([&] {
         TIniFile ini(path, true);
         ini.OpenSection("General");
         ini.WriteString("Name", std::string(100, 'n'));
         ini.Close();
       });
     }},
    {"PictureExport", [](const std::string& path) {
       return Raises([&] {
         TBitmapGraphic picture;
         picture.Bitmap() = TBitmap(8, 8, 24);
         picture.SaveToFile(path);
       });
     }},
    {"ResourceExport",
     [](const std::string& path) { return !SaveResourceToFile("EVENTNAMES", "EVENTNAMES", path); }},
};

TEST(WritePaths, EachFailsCleanlyUnderAFaultyFileSystem) {
  for (const TWritePath& writer : kWritePaths) {
    for (const TFaultAt at : {TFaultAt::Write, TFaultAt::Sync, TFaultAt::Rename}) {
      const std::string folder = test::MakeScratchDir("writepaths");
      const std::string path = folder + "/target";
      // Written before the faulty system is installed, so the old contents are surely there to be
      // kept.
      ReplaceFileContents(path, "old contents");
      // A new faulty system for each writer and fault, so no used-up budget or fault carries over
      // from one case to the next.
      auto faulty = std::make_unique<TFaultyFileSystem>(CreatePosixFileSystem());
      Arm(*faulty, at);
      {
        // The block ends before the checks, so the contents are read back without the faulty
        // system in place.
        TScopedFileSystem scoped(std::move(faulty));
        EXPECT_TRUE(writer.FailsCleanly(path)) << writer.Name << " " << static_cast<int>(at);
      }
      EXPECT_EQ(ReadWholeFile(path), "old contents") << writer.Name << " " << static_cast<int>(at);
      EXPECT_EQ(EntriesIn(folder), 1) << writer.Name << " " << static_cast<int>(at);
    }
  }
}

// Without faults each of them does replace the file (so the table above does
// not pass by failing for another reason).
TEST(WritePaths, EachReplacesTheFileWhenNothingFails) {
  for (const TWritePath& writer : kWritePaths) {
    const std::string folder = test::MakeScratchDir("writepaths-ok");
    const std::string path = folder + "/target";
    ReplaceFileContents(path, "old contents");
    // False here means that the writer reported no failure; the next check then proves that it
    // changed the file.
    EXPECT_FALSE(writer.FailsCleanly(path)) << writer.Name;
    EXPECT_NE(ReadWholeFile(path), "old contents") << writer.Name;
    EXPECT_EQ(EntriesIn(folder), 1) << writer.Name;
  }
}

// Replacing by renaming onto the given path would turn the link into a plain file, so the link has
// to be resolved first. The mode is set between the two writes, so 0640 survives only if the
// second write carries it over.
TEST(ReplaceFileContents, KeepsTheModeAndWritesThroughALink) {
  const std::string folder = test::MakeScratchDir("replace");
  const std::string target = folder + "/target";
  ReplaceFileContents(target, "one");
  std::filesystem::permissions(target, std::filesystem::perms(0640));
  std::filesystem::create_symlink(target, folder + "/link");
  ReplaceFileContents(folder + "/link", "two");
  EXPECT_TRUE(std::filesystem::is_symlink(folder + "/link"));
  EXPECT_EQ(ReadWholeFile(target), "two");
  EXPECT_EQ(static_cast<int>(std::filesystem::status(target).permissions()), 0640);
  // A folder in the way is refused and left alone.
  std::filesystem::create_directory(folder + "/taken");
  EXPECT_THROW(ReplaceFileContents(folder + "/taken", "x"), EFileError);
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/taken"));
  // The target, the link and the folder "taken": the refused write left no temporary file.
  EXPECT_EQ(EntriesIn(folder), 3);
}

TEST(ReadWholeFile, MissingIsNotFoundAndLargeIsRefused) {
  const std::string folder = test::MakeScratchDir("readwhole");
  try {
    ReadWholeFile(folder + "/missing");
    // Without this the test would pass when nothing is thrown, since the kind is checked only in
    // the handler.
    ADD_FAILURE() << "no error";
  } catch (const EFileError& e) {
    EXPECT_EQ(e.Kind, TFileErrorKind::NotFound);
  }
  ReplaceFileContents(folder + "/ten", "0123456789");
  // The limit is inclusive: ten bytes pass with a limit of 10 and are refused with 9.
  EXPECT_EQ(ReadWholeFile(folder + "/ten", 10), "0123456789");
  try {
    ReadWholeFile(folder + "/ten", 9);
    ADD_FAILURE() << "no error";
  } catch (const EFileError& e) {
    EXPECT_EQ(e.Kind, TFileErrorKind::TooLarge);
  }
  EXPECT_THROW(ReadWholeFile(folder), EFileError);
}

}  // namespace
}  // namespace tavelmir
