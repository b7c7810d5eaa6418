/*
 * Tests temporary files and folder helpers against the real file system, inside scratch folders.
 * The TTempFiles tests ask for names, look on disk for what was made, and check that clean-up
 * removes the private folder without touching its neighbours or the targets of links. The
 * remaining tests cover size texts, path shortening, the stack of current folders and walks over a
 * small tree that holds a link to a folder outside it.
 */
#include "foundation/TempFiles.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>

#include "foundation/Errors.h"
#include "foundation/FileRoutines.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

// Uses lstat, so a link counts as existing even when its target is missing; stat would look
// through the link.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The temporary stream is closed at the end of the statement, so the file is complete on disk when
// the caller goes on.
void Touch(const std::string& path) { std::ofstream(path) << "x"; }

TEST(TempFiles, LiveInOnePrivateFolderAndAreMadeExclusively) {
  const std::string system = test::MakeScratchDir("tmp");
  TTempFiles temp(system);
  const std::string folder = temp.PrivateFolder();
  // 8 is the length of "/~Tavel-". Only this prefix is compared, since the rest of the folder name
  // is not fixed.
  EXPECT_EQ(folder.compare(0, system.size() + 8, system + "/~Tavel-"), 0);
  EXPECT_EQ(folder.back(), '/');
  struct stat st;
  ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The mask keeps the permission bits and drops the file type; 0700 leaves access to the owner
  // alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  EXPECT_EQ(temp.MakeTempFileName(".tmp"), folder + "~Tavel0.tmp");
  // A name taken by anything, even a dangling link, is skipped, never reused.
  ASSERT_EQ(::symlink("/nonexistent/target", (folder + "~Tavel1.tmp").c_str()), 0);
  EXPECT_EQ(temp.MakeTempFileName(".tmp"), folder + "~Tavel2.tmp");
  // The number is the first free one for each ending: .tmp has reached 2, yet .qad and the folder
  // below both get 0.
  EXPECT_EQ(temp.MakeTempFileNameOfKind(TTempFiles::KindSafeCopy), folder + "~Tavel0.qad");
  EXPECT_THROW(temp.MakeTempFileNameOfKind(4), EError);
  EXPECT_EQ(temp.MakeTempFolder(), folder + "~Tavel0/");
  // Unlike the other names, this one lies in the system folder itself and has no tilde.
  EXPECT_EQ(temp.MakeUninstallTempFileName(".exe"), system + "/Tavel0.exe");
  EXPECT_THROW(temp.MakeTempFileName("/../x"), EError);
}

TEST(TempFiles, AForkedChildLeavingKeepsItsParentsFiles) {
  TTempFiles temp(test::MakeScratchDir("fork"));
  const std::string file = temp.MakeTempFileName(".tmp");
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child holds a copy of the object but shares the disk with its parent, so anything
    // removed here would be missing in the parent's check. It leaves by _exit, which runs no
    // destructors and keeps it from carrying on with the test.
    temp.CleanUp();
    ::_exit(0);
  }
  int status = 0;
  // Waiting first makes sure the child's CleanUp has finished before the file is looked for.
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(Exists(file));
}

TEST(TempFiles, UserNamesCannotLeaveThePrivateFolder) {
  TTempFiles temp(test::MakeScratchDir("names"));
  for (const char* bad : {"", ".", "..", "../escape", "a/b", "/etc/passwd"}) {
    EXPECT_FALSE(temp.IsUsableFileName(bad)) << bad;
    EXPECT_THROW(temp.TempPathFor(bad), EError) << bad;
  }
  // 300 characters exceed the 255 bytes that common file systems allow for one name.
  EXPECT_FALSE(temp.IsUsableFileName(std::string(300, 'n')));
  EXPECT_TRUE(temp.IsUsableFileName("Letter to Anne.rtf"));
  EXPECT_FALSE(Exists(temp.TempPathFor("Letter to Anne.rtf")));  // the probe is removed again
  // Only the exact names "." and ".." are refused; a longer name may begin with two dots.
  EXPECT_TRUE(temp.IsUsableFileName("..hidden but fine"));
}

TEST(TempFiles, CleanUpRemovesOnlyThePrivateFolderAndFollowsNoLink) {
  const std::string system = test::MakeScratchDir("cleanup");
  const std::string outside = test::MakeScratchDir("outside");
  Touch(outside + "/precious");
  Touch(system + "/~TavelOther.tmp");  // another instance's or user's file
  std::string folder;
  {
    // The inner block ends the object's life before the last two checks, so they cover its
    // destructor as well as CleanUp.
    TTempFiles temp(system);
    folder = temp.PrivateFolder();
    Touch(temp.MakeTempFileName(".rtf"));
    const std::string sub = temp.MakeTempFolder();
    Touch(sub + "inner");
    // One link leads to a folder from inside a subfolder, the other to a file from the top level.
    // Both must be removed as links, leaving their targets alone.
    ASSERT_EQ(::symlink(outside.c_str(), (sub + "link").c_str()), 0);
    ASSERT_EQ(::symlink((outside + "/precious").c_str(), (folder + "filelink").c_str()), 0);
    temp.CleanUp();
    EXPECT_FALSE(Exists(folder));
    temp.CleanUp();  // twice is harmless
  }
  EXPECT_TRUE(Exists(outside + "/precious"));
  EXPECT_TRUE(Exists(system + "/~TavelOther.tmp"));
}

TEST(FileRoutines, FormatFileSizeWorkedValues) {
  // Plain bytes run up to 65534; 65535 is already shown as 63.999 KB rounded to 64. 1572864 is one
  // and a half megabytes and comes out as 1536 KB, while 16777215, one byte short of 16 MB, gets
  // two decimals. The last size needs 64 bits: 5 << 40 divided by 1048576 is 5242880.
  struct Case {
    int64_t Size;
    const char* Text;
  } cases[] = {{0, "0 bytes"},           {65534, "65 534 bytes"},  {65535, "64 KB"},
               {1048576, "1 MB"},        {1572864, "1 536 KB"},    {20971520, "20.00 MB"},
               {16777215, "16.00 MB"},   {3 * 1048576, "3 MB"},    {int64_t{5} << 40, "5 242 880.00 MB"}};
  for (const Case& c : cases) EXPECT_EQ(FormatFileSize(c.Size), c.Text) << c.Size;
}

TEST(FileRoutines, ShortenPathKeepsFirstFolderAndLastOnes) {
  // Each character counts as one unit, so the limits below are plain character counts.
  auto width = [](const std::string& s) { return static_cast<int>(s.size()); };
  const std::string path = "/home/anne/projects/letters/2024/march/letter.rtf";
  EXPECT_EQ(ShortenPathForDisplay(path, false, width, 10), "letter.rtf");
  EXPECT_EQ(ShortenPathForDisplay(path, true, width, 100), path);
  // This result has 26 characters. Keeping "2024/" as well would make 31, one over the limit.
  EXPECT_EQ(ShortenPathForDisplay(path, true, width, 30), "/home/.../march/letter.rtf");
  EXPECT_EQ(ShortenPathForDisplay(path, true, width, 5), "/home/.../march/letter.rtf");  // two folders stay
  EXPECT_EQ(ShortenPathForDisplay("/home/anne/x.rtf", true, width, 3), "/home/anne/x.rtf");
  // A folder name shortens like a full path, even with full paths off.
  EXPECT_EQ(ShortenPathForDisplay("/home/anne/a/b/c/", false, width, 12), "/home/.../c/");
}

TEST(FileRoutines, CurrentFolderStackRestoresAndToleratesEmptyPops) {
  const std::string start = GetCurrentFolder();
  PopCurrentFolder();  // empty stack: nothing
  EXPECT_EQ(GetCurrentFolder(), start);
  // Saves the folder in force now; the matching pop also puts the process back there for the tests
  // that follow.
  PushCurrentFolder();
  ASSERT_EQ(::chdir("/"), 0);
  EXPECT_EQ(GetCurrentFolder(), "/");
  PopCurrentFolder();
  EXPECT_EQ(GetCurrentFolder(), start);
}

// Builds a tree with nested folders, an empty one, a file of another type and a link to Outside,
// whose keep.txt shows whether a walk went through the link.
class FolderTree : public ::testing::Test {
 protected:
  void SetUp() override {
    Root = test::MakeScratchDir("tree") + "/";
    Outside = test::MakeScratchDir("tree-outside") + "/";
    Touch(Outside + "keep.txt");
    ::mkdir((Root + "a").c_str(), 0700);
    ::mkdir((Root + "a/deep").c_str(), 0700);
    ::mkdir((Root + "empty").c_str(), 0700);
    Touch(Root + "top.txt");
    Touch(Root + "a/one.txt");
    Touch(Root + "a/deep/two.txt");
    Touch(Root + "a/skip.rtf");
    ::symlink(Outside.c_str(), (Root + "a/link").c_str());
  }
  std::string Root, Outside;
};

TEST_F(FolderTree, WalksListFindAndCopyWithoutFollowingLinks) {
  std::vector<std::string> found;
  FindFilesInTree(Root, "*.txt", found);
  // The three are top.txt, one.txt and two.txt; skip.rtf does not match the pattern.
  EXPECT_EQ(found.size(), 3u);
  EXPECT_EQ(found.back(), Root + "top.txt");  // subfolders first, then the folder's own files
  for (const std::string& f : found) EXPECT_EQ(f.find("keep.txt"), std::string::npos);

  std::vector<std::string> all;
  ListFolderTree(Root, all);
  // Going through the link would add keep.txt and push the count past eight.
  EXPECT_EQ(all.size(), 8u);
  auto pos = [&](const std::string& s) { return std::find(all.begin(), all.end(), s) - all.begin(); };
  // Here a folder comes before its contents, the opposite of FindFilesInTree, which puts
  // subfolders' files before the folder's own.
  EXPECT_LT(pos(Root + "a/"), pos(Root + "a/one.txt"));
  EXPECT_LT(pos(Root + "a/deep/"), pos(Root + "a/deep/two.txt"));

  // A copy into a folder inside the source does not copy its own output.
  CopyFolderTree(Root, Root + "copy/", false);
  EXPECT_TRUE(Exists(Root + "copy/a/deep/two.txt"));
  EXPECT_FALSE(Exists(Root + "copy/copy"));
  struct stat st;
  ASSERT_EQ(::lstat((Root + "copy/a/link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));

  RemoveEmptySubfolders(Root);
  EXPECT_FALSE(Exists(Root + "empty"));
  EXPECT_TRUE(Exists(Root + "a"));
  EXPECT_GT(GetFolderSizeOnDisk(Root), 0);

  DeleteFolderTree(Root);
  EXPECT_FALSE(Exists(Root));
  // By now both the original link and its copy have been deleted, and the folder they led to is
  // untouched.
  EXPECT_TRUE(Exists(Outside + "keep.txt"));
}

TEST(FileRoutines, NamesAndSizes) {
  // Only a dot in the last part of the path starts an extension; the one in "a.b" is left alone.
  EXPECT_EQ(RemoveFileExt("/a.b/c.rtf"), "/a.b/c");
  EXPECT_EQ(RemoveFileExt("/a.b/c"), "/a.b/c");
  // -1 keeps a missing file apart from an empty one, whose size is 0.
  EXPECT_EQ(GetFileSizeByName("/nonexistent"), -1);
  EXPECT_TRUE(IsFolderEmpty(test::MakeScratchDir("empty")));
  const std::string dir = test::MakeScratchDir("sizes");
  { std::ofstream(dir + "/f") << "hello"; }
  EXPECT_EQ(GetFileSizeByName(dir + "/f"), 5);
  EXPECT_EQ(GetFileSizeOnDisk(dir + "/f") % GetClusterSize(dir), 0);
  EXPECT_EQ(FormatFileSizeOf(dir + "/f"), "5 bytes");
  EXPECT_FALSE(IsFolderEmpty(dir));
  EXPECT_EQ(GetFileWriteTime(dir + "/f") % 2, 0);
}

}  // namespace
}  // namespace tavelmir
