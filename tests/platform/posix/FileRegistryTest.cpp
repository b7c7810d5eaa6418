/*
 * Checks the settings store from its text form up to concurrent and failing commits. A registry
 * tree parses and serializes the text; a file registry holds a view of such a tree, takes writes
 * in memory and puts them on disk only at Commit, where they are merged with what other views have
 * stored meanwhile. The tests therefore open a second view, or read the file itself, to see what
 * was really saved. Crashes are played out in forked children, and I/O errors come from a file
 * system that fails on demand. The environment, the file system, the registry factory and the list
 * of damaged files are process-wide, so tests reset or scope them.
 */
#include "platform/posix/FileRegistry.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/Errors.h"
#include "platform/Files.h"
#include "platform/RegistryTree.h"
#include "platform/fake/FaultyFileSystem.h"
#include "platform/fake/MemoryRegistry.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

// The slash at the end matters: callers append file names such as "registry" directly to the
// result.
std::string Scratch(const char* tag) { return test::MakeScratchDir(tag) + "/"; }

TEST(RegistryTree, EveryKindOfValueSurvivesTheTextForm) {
  TRegistryTree tree;
  std::string awkward = "line\r\nbreak = % ] [x] ";
  // Appended as a character, because a zero byte inside the literal would end the string there.
  awkward += '\0';
  awkward += "\x7f\xc3\xa9";
  tree.WriteValue("Software\\A]B\\C=D", "name=with%", TRegistryValue::OfString(awkward));
  tree.WriteValue("Software\\Numbers", "Min", TRegistryValue::OfInteger(INT32_MIN));
  tree.WriteValue("Software\\Numbers", "Max", TRegistryValue::OfInteger(INT32_MAX));
  tree.WriteValue("Software\\Bytes", "Blob", TRegistryValue::OfBinary({0, 1, 0xfe, 0xff}));
  // An empty blob and a key without values are both easy to lose in a text form, so each must come
  // back as present.
  tree.WriteValue("Software\\Bytes", "Empty", TRegistryValue::OfBinary({}));
  tree.CreateKey("Software\\EmptyKey");

  TRegistryTree back = TRegistryTree::Parse(tree.Serialize());
  EXPECT_EQ(back.ReadValue("software\\a]b\\c=d", "NAME=WITH%"), TRegistryValue::OfString(awkward));
  EXPECT_EQ(back.ReadValue("Software\\Numbers", "min"), TRegistryValue::OfInteger(INT32_MIN));
  EXPECT_EQ(back.ReadValue("Software\\Numbers", "Max"), TRegistryValue::OfInteger(INT32_MAX));
  EXPECT_EQ(back.ReadValue("Software\\Bytes", "Blob"), TRegistryValue::OfBinary({0, 1, 0xfe, 0xff}));
  EXPECT_EQ(back.ReadValue("Software\\Bytes", "Empty"), TRegistryValue::OfBinary({}));
  // A backslash at either end of a path does not change which key it names.
  EXPECT_TRUE(back.KeyExists("\\Software\\EmptyKey\\"));
  // Writing the parsed tree again gives the same text, so repeated load and save cycles do not
  // alter the file.
  EXPECT_EQ(back.Serialize(), tree.Serialize());
}

TEST(RegistryTree, NamesKeepTheirCaseButCompareWithout) {
  TRegistryTree tree;
  tree.WriteValue("Software\\Brevimark", "DocsToKeep", TRegistryValue::OfInteger(1));
  tree.WriteValue("SOFTWARE\\brevimark", "DOCSTOKEEP", TRegistryValue::OfInteger(2));
  // The second write found the existing key and value: the spelling is that of the first write,
  // the number that of the second.
  EXPECT_EQ(tree.KeyNames(""), std::vector<std::string>{"Software"});
  EXPECT_EQ(tree.ValueNames("software\\BREVIMARK"), std::vector<std::string>{"DocsToKeep"});
  EXPECT_EQ(tree.ReadValue("Software\\Brevimark", "docstokeep")->Number, 2);
  EXPECT_TRUE(tree.DeleteKey("software"));
  EXPECT_FALSE(tree.KeyExists("Software\\Brevimark"));
  EXPECT_FALSE(tree.DeleteKey(""));  // the root stays
}

TEST(RegistryTree, DamagedLinesAreSkippedAndTheRestIsKept) {
  const std::string text =
      "Brevimark registry 1\n"
      "s Orphan=before any key\n"
      "[Good]\n"
      "s A=kept\n"
      "i B=12x\n"
      "i C=99999999999\n"
      "b D=0g\n"
      "b E=abc\n"
      "s F=bad %zz escape\n"
      "q G=unknown kind\n"
      "s =no name\n"
      "garbage\n"
      "i H=-4\r\n"
      "[Trunc";
  TRegistryTree tree = TRegistryTree::Parse(text);
  // Only A and H parse. The others fail on trailing characters (12x), a number beyond 32 bits, a
  // digit that is not hexadecimal (0g), an odd count of digits (abc), a bad escape, an unknown
  // kind, an empty name or no recognisable form. H shows that a carriage return before the line
  // end is accepted.
  EXPECT_EQ(tree.ValueNames("Good"), (std::vector<std::string>{"A", "H"}));
  EXPECT_EQ(tree.ReadValue("Good", "H")->Number, -4);
  EXPECT_FALSE(tree.KeyExists("Trunc"));
}

// The lines of `text` that the store cannot read, in order.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  // Cuts at newlines only, so a carriage return stays part of its line, and a newline at the end
  // of the text adds no empty line: "a\nb\n" gives "a" and "b". Text without a final newline still
  // yields its last line.
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

TEST(RegistryTree, UnreadableLinesSurviveTheTextFormUnchanged) {
  const std::string text =
      "Brevimark registry 1\n"
      "s Orphan=before any key\n"
      "[Good]\n"
      "s A=kept\n"
      "i B=12x\n"
      "s F=bad %zz escape\r\n"
      "[Broken\n"
      "i Width=800\n"
      "s Path=moved?\n"
      "[Next]\n"
      "b Odd=0A0\n"
      "i Ok=1\n";
  TRegistryTree tree = TRegistryTree::Parse(text);
  // The seven are the orphan, B, F, the broken header, the two values below it and Odd, which has
  // three hexadecimal digits.
  EXPECT_EQ(tree.UnreadLineCount(), 7u);
  // Values under a header without "]" are never filed under the key before it.
  EXPECT_EQ(tree.ValueNames("Good"), std::vector<std::string>{"A"});
  EXPECT_EQ(tree.ReadValue("Next", "Ok")->Number, 1);
  tree.WriteValue("Good", "New", TRegistryValue::OfInteger(5));
  const std::string written = tree.Serialize();
  const std::vector<std::string> lines = LinesOf(written);
  // Each line must turn up exactly once, neither dropped nor doubled, and F keeps its carriage
  // return.
  for (const char* damaged : {"s Orphan=before any key", "i B=12x", "s F=bad %zz escape\r", "[Broken",
                              "i Width=800", "s Path=moved?", "b Odd=0A0"})
    EXPECT_EQ(std::count(lines.begin(), lines.end(), damaged), 1) << damaged << "\n" << written;
  // Read again, the file means the same and is written the same: the lines
  // after the damaged header still belong to no key.
  TRegistryTree again = TRegistryTree::Parse(written);
  EXPECT_EQ(again.ValueNames("Good"), (std::vector<std::string>{"A", "New"}));
  EXPECT_EQ(again.UnreadLineCount(), 7u);
  EXPECT_EQ(again.Serialize(), written);
  // Deleting a key keeps the unreadable lines it held.
  EXPECT_TRUE(again.DeleteKey("Good"));
  // What remains is the heading line, the seven unreadable lines, and the header of Next with its
  // one value.
  EXPECT_EQ(LinesOf(again.Serialize()).size(), 1u + 7u + 2u);
}

// A damaged store (from a real report) keeps its damaged lines byte for byte
// through a commit, and names itself once as damaged.
TEST(FileRegistry, DamagedStoreKeepsItsLinesThroughACommit) {
  const std::string folder = Scratch("damaged");
  const std::string original = test::ReadFileBytes(test::FixturesDir() + "/registry/settings-corrupt-registry");
  // With an empty fixture the loop over its lines further down would check nothing and still pass.
  ASSERT_FALSE(original.empty());
  ReplaceFileContents(folder + "registry", original);
  // Taking the list also empties it, so names reported by earlier tests cannot mix with the one
  // expected below.
  TakeDamagedSettingsFiles();
  {
    TFileRegistry reg(folder);
    EXPECT_FALSE(reg.ReadValue("Software\\A", "Width"));  // under the header without "]"
    EXPECT_EQ(reg.ReadValue("Software\\A", "Zoom")->Number, 150);
    reg.WriteValue("Software\\A", "Zoom", TRegistryValue::OfInteger(175));
    reg.Commit();
  }
  EXPECT_EQ(TakeDamagedSettingsFiles(), std::vector<std::string>{folder + "registry"});
  const std::vector<std::string> after = LinesOf(ReadWholeFile(folder + "registry"));
  for (const std::string& line : LinesOf(original)) {
    // This line was replaced by the new value 175, so it is rightly absent afterwards.
    if (line == "i Zoom=150") continue;
    // The prefix test has to come first: back() must not be called on an empty line.
    if (line.rfind("[", 0) == 0 && line.back() == ']') continue;  // headers are written again
    EXPECT_EQ(std::count(after.begin(), after.end(), line), 1) << line;
  }
  TFileRegistry reg(folder);
  EXPECT_EQ(reg.ReadValue("Software\\A", "Zoom")->Number, 175);
  EXPECT_FALSE(reg.ReadValue("Software\\A", "Width"));
  EXPECT_EQ(reg.ReadValue("Software\\C", "Last")->Text, "omega");
  // Told once per process, however often the store is read.
  EXPECT_TRUE(TakeDamagedSettingsFiles().empty());
}

TEST(FileRegistry, CommitsToOneFileUnderTheConfigFolder) {
  const std::string config = Scratch("xdg");
  const char* oldHome = std::getenv("HOME");
  // Copied before setenv runs, since changing the environment may invalidate the pointer getenv
  // returned. Later the pointer is only compared with null, to tell an unset HOME from an empty
  // one.
  const std::string home = oldHome ? oldHome : "";
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  EXPECT_EQ(TFileRegistry::DefaultFolder(), config + "Brevimark/");
  ::setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
  ::setenv("HOME", "/home/someone", 1);
  // A relative XDG_CONFIG_HOME does not count, so the folder falls back to .config under HOME.
  EXPECT_EQ(TFileRegistry::DefaultFolder(), "/home/someone/.config/Brevimark/");
  ::unsetenv("XDG_CONFIG_HOME");
  if (oldHome) ::setenv("HOME", home.c_str(), 1);
  else ::unsetenv("HOME");

  // The test does not create this folder itself; the store has to be able to commit into it all
  // the same.
  const std::string folder = config + "Brevimark/";
  {
    TFileRegistry reg(folder);
    reg.WriteValue("Software\\Brevimark\\Tavelmir.1_x\\General", "Zoom", TRegistryValue::OfInteger(150));
    reg.Commit();
  }
  TFileRegistry again(folder);
  EXPECT_EQ(again.ReadValue("software\\brevimark\\tavelmir.1_x\\general", "zoom")->Number, 150);
  
}

// Each child writes its own values, committing after every one, while the
// others do the same; none may lose another's values.
TEST(FileRegistry, ProcessesWritingAtOnceLoseNothing) {
  const std::string folder = Scratch("concurrent");
  constexpr int Children = 4, Writes = 25;
  std::vector<pid_t> pids;
  for (int c = 0; c < Children; ++c) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // A failed expectation inside the child would not reach the parent's test result, so the
      // child reports through its exit status. It leaves with _exit, which skips the exit handlers
      // and buffered output inherited from the parent.
      int status = 0;
      try {
        TFileRegistry reg(folder);
        for (int i = 0; i < Writes; ++i) {
          reg.WriteValue("Shared", "c" + std::to_string(c) + "_" + std::to_string(i), TRegistryValue::OfInteger(i));
          // All children fight over this one value, while the values named after the child and the
          // round belong to one writer each.
          reg.WriteValue("Shared", "Last", TRegistryValue::OfInteger(c));
          reg.Commit();
        }
      } catch (...) {
        status = 1;
      }
      ::_exit(status);
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The exit status has a meaning only if the child ended normally rather than by a signal,
    // hence the order of the two checks.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  TFileRegistry reg(folder);
  for (int c = 0; c < Children; ++c)
    for (int i = 0; i < Writes; ++i)
      EXPECT_EQ(reg.ReadValue("Shared", "c" + std::to_string(c) + "_" + std::to_string(i)),
                TRegistryValue::OfInteger(i));
  // Four children with 25 values each, plus the shared Last, make 101 names; no stray or duplicate
  // entry may appear.
  EXPECT_EQ(reg.ValueNames("Shared").size(), size_t{Children * Writes + 1});
}

TEST(FileRegistry, ViewsMergeInsteadOfOverwriting) {
  const std::string folder = Scratch("merge");
  // Both views are opened before either writes, so neither has seen the other's values when it
  // commits.
  TFileRegistry a(folder), b(folder);
  a.WriteValue("K", "FromA", TRegistryValue::OfString("a"));
  b.WriteValue("K", "FromB", TRegistryValue::OfString("b"));
  b.WriteValue("K", "Both", TRegistryValue::OfString("b"));
  // Written after b's value but committed before it, which shows that the order of commits
  // decides, not the order of writes.
  a.WriteValue("K", "Both", TRegistryValue::OfString("a"));
  a.Commit();
  b.Commit();  // the later commit wins for the value both wrote
  EXPECT_EQ(b.ReadValue("K", "FromA")->Text, "a");  // b sees a's value after its commit
  TFileRegistry c(folder);
  EXPECT_EQ(c.ReadValue("K", "FromA")->Text, "a");
  EXPECT_EQ(c.ReadValue("K", "FromB")->Text, "b");
  EXPECT_EQ(c.ReadValue("K", "Both")->Text, "b");
  c.DeleteValue("K", "FromA");
  c.Commit();
  // A fresh view reads the disk, so this shows that a deletion is carried into the store like any
  // other change.
  EXPECT_FALSE(TFileRegistry(folder).ReadValue("K", "FromA"));
}

// A crash half way through writing the new store, or just before it takes
// the old one's place, leaves the old store; the temp file left behind is no
// hindrance to the next commit.
TEST(FileRegistry, CrashDuringCommitKeepsTheOldStore) {
  const std::string folder = Scratch("crash");
  {
    TFileRegistry reg(folder);
    reg.WriteValue("K", "Old", TRegistryValue::OfString(std::string(5000, 'o')));
    reg.Commit();
  }
  enum class TCrashAt { BeforeReplace, PartlyWritten, BeforeRename };
  for (const TCrashAt stage : {TCrashAt::BeforeReplace, TCrashAt::PartlyWritten, TCrashAt::BeforeRename}) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      auto faulty = std::make_unique<TFaultyFileSystem>(CreatePosixFileSystem());
      // Ends the process on the spot when a fault strikes, so no destructor or error handler can
      // tidy up, just as in a crash. Status 7 sets this apart from a child that reaches its normal
      // end with 0.
      faulty->OnFault = [] { ::_exit(7); };
      if (stage == TCrashAt::PartlyWritten) {
        // The new value alone has 5000 characters, so a budget of 2500 bytes runs out in the
        // middle of the new store.
        faulty->WriteBudget = 2500;
        faulty->WriteFault.Armed = true;
      }
      if (stage == TCrashAt::BeforeRename) faulty->RenameFault.Armed = true;
      // Takes ownership of the faulty file system, so its faults must be armed before this line.
      // The registry is opened after it, so that its commit meets the faults.
      TScopedFileSystem scoped(std::move(faulty));
      TFileRegistry reg(folder);
      reg.WriteValue("K", "New", TRegistryValue::OfString(std::string(5000, 'n')));
      // For this stage no fault is armed; the probe, which is called during the commit, ends the
      // child instead.
      if (stage == TCrashAt::BeforeReplace)
        reg.CommitProbe = [](std::string_view) { ::_exit(7); };
      // If the commit merely throws or succeeds, the child goes on to exit with 0 and the parent's
      // check for 7 fails.
      try {
        reg.Commit();
      } catch (...) {
      }
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7) << static_cast<int>(stage);
    // The faults existed only in the child, so the parent reads what is really on disk with its
    // ordinary file system.
    TFileRegistry after(folder);
    EXPECT_EQ(after.ReadValue("K", "Old")->Text, std::string(5000, 'o')) << static_cast<int>(stage);
    EXPECT_FALSE(after.ReadValue("K", "New")) << static_cast<int>(stage);
  }
  // The folder now carries whatever three crashed commits left in it.
  TFileRegistry reg(folder);
  reg.WriteValue("K", "New", TRegistryValue::OfString("n"));
  reg.Commit();
  TFileRegistry after(folder);
  EXPECT_EQ(after.ReadValue("K", "New")->Text, "n");
  EXPECT_EQ(after.ReadValue("K", "Old")->Text, std::string(5000, 'o'));
}

// A commit that fails on the way (disk full, sync or rename refused) raises,
// leaves the old store as it was and keeps the view's changes for a retry.
TEST(FileRegistry, FailedCommitRaisesAndKeepsTheOldStore) {
  const std::string folder = Scratch("faulty");
  {
    TFileRegistry reg(folder);
    reg.WriteValue("K", "Old", TRegistryValue::OfString(std::string(5000, 'o')));
    reg.Commit();
  }
  const std::string before = ReadWholeFile(folder + "registry");
  for (int fault = 0; fault < 3; ++fault) {
    auto faulty = std::make_unique<TFaultyFileSystem>(CreatePosixFileSystem());
    // Kept so the faults can be set through a plain reference; ownership moves to the scope a few
    // lines down.
    TFaultyFileSystem& fs = *faulty;
    // The old store holds more than 5000 bytes, so 100 bytes are certain to run out during the
    // write.
    if (fault == 0) fs.WriteBudget = 100;
    (fault == 0 ? fs.WriteFault : fault == 1 ? fs.SyncFault : fs.RenameFault).Armed = true;
    TScopedFileSystem scoped(std::move(faulty));
    TFileRegistry reg(folder);
    reg.WriteValue("K", "New", TRegistryValue::OfInteger(fault));
    EXPECT_THROW(reg.Commit(), EError) << fault;
    // The view still answers with its own uncommitted value, so a caller can try Commit again
    // without writing it anew.
    EXPECT_EQ(reg.ReadValue("K", "New")->Number, fault);
    EXPECT_EQ(ReadWholeFile(folder + "registry"), before) << fault;
  }
  // No temporary file is left beside the store.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  // Directory iteration has no defined order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  // The lock file is expected to stay behind after a commit; anything else here would be a
  // leftover of a failed one.
  EXPECT_EQ(names, (std::vector<std::string>{"registry", "registry.lock"}));
}

// The store is a link into a dotfiles folder: every earlier setting is read
// through it, and the commit writes the target, leaving the link a link.
TEST(FileRegistry, SymlinkedStoreKeepsEverySetting) {
  const std::string dotfiles = Scratch("dotfiles");
  const std::string folder = Scratch("linked");
  {
    TFileRegistry reg(dotfiles);
    reg.WriteValue("K", "Earlier", TRegistryValue::OfString("kept"));
    reg.Commit();
  }
  ASSERT_EQ(::symlink((dotfiles + "registry").c_str(), (folder + "registry").c_str()), 0);
  {
    TFileRegistry reg(folder);
    EXPECT_EQ(reg.ReadValue("K", "Earlier")->Text, "kept");
    reg.WriteValue("K", "Later", TRegistryValue::OfInteger(2));
    reg.Commit();
  }
  EXPECT_TRUE(std::filesystem::is_symlink(folder + "registry"));
  // Opened through the real folder, not the link, to show that the new value reached the target
  // file.
  TFileRegistry target(dotfiles);
  EXPECT_EQ(target.ReadValue("K", "Earlier")->Text, "kept");
  EXPECT_EQ(target.ReadValue("K", "Later")->Number, 2);
}

// A store that cannot be read is not an empty one: the view runs on its
// defaults, and no commit replaces the settings it never saw.
TEST(FileRegistry, UnreadableStoreKeepsEverySetting) {
  const std::string folder = Scratch("unreadable");
  {
    TFileRegistry reg(folder);
    reg.WriteValue("K", "Earlier", TRegistryValue::OfString("kept"));
    reg.Commit();
  }
  const std::string before = ReadWholeFile(folder + "registry");
  {
    auto faulty = std::make_unique<TFaultyFileSystem>(CreatePosixFileSystem());
    // Access denied is not the same as a missing file: a new folder simply starts with an empty
    // store, while here settings exist that the view could not load.
    faulty->OpenFault = {true, TFileErrorKind::AccessDenied, -1};
    TScopedFileSystem scoped(std::move(faulty));
    TFileRegistry reg(folder);
    EXPECT_FALSE(reg.ReadValue("K", "Earlier"));
    reg.WriteValue("K", "Later", TRegistryValue::OfInteger(2));
    // The view knows only Later. Writing that out as the whole store would erase Earlier, so the
    // commit has to raise.
    EXPECT_THROW(reg.Commit(), EError);
  }
  EXPECT_EQ(ReadWholeFile(folder + "registry"), before);
  // Readable again, the next view sees every setting.
  TFileRegistry reg(folder);
  EXPECT_EQ(reg.ReadValue("K", "Earlier")->Text, "kept");
}

TEST(FileRegistry, UnwritableFolderRaisesAndKeepsTheChanges) {
  // Linux lets nobody create a folder under /proc, not even root, so the commit fails whichever
  // user runs the tests.
  TFileRegistry reg("/proc/cannot-create-here/");
  reg.WriteValue("K", "V", TRegistryValue::OfInteger(1));
  EXPECT_THROW(reg.Commit(), EError);
  EXPECT_EQ(reg.ReadValue("K", "V")->Number, 1);
}

TEST(UserRegistry, FactoryCanBeSwappedAndRestored) {
  auto tree = std::make_shared<TRegistryTree>();
  SetUserRegistryFactory(TMemoryRegistry::Factory(tree));
  OpenUserRegistry()->WriteValue("K", "V", TRegistryValue::OfInteger(3));
  // The value is found through a second call because both registries work on the tree handed to
  // the factory.
  EXPECT_EQ(OpenUserRegistry()->ReadValue("K", "V")->Number, 3);
  // An empty factory brings back the default, which opens the file store.
  SetUserRegistryFactory({});
  EXPECT_NE(dynamic_cast<TFileRegistry*>(OpenUserRegistry().get()), nullptr);
}

}  // namespace
}  // namespace tavelmir
