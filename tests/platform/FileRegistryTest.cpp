/*
 * Checks a registry of keys and typed values that is kept as text in one file per user. The tree
 * tests cover the in-memory form and its text, including damaged text. The file tests write values
 * into a view, call Commit to bring them to disk and open a second view to see what was really
 * stored. Several use forked processes, to show that commits made at once are merged and that a
 * commit cut short leaves the old file whole. The environment variables and the registry factory
 * are shared by the process, so tests that change them reset them.
 */
#include "platform/posix/FileRegistry.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "foundation/Errors.h"
#include "platform/RegistryTree.h"
#include "platform/fake/MemoryRegistry.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

// The closing slash is needed because file names are appended directly to the folder.
std::string Scratch(const char* tag) { return test::MakeScratchDir(tag) + "/"; }

TEST(RegistryTree, EveryKindOfValueSurvivesTheTextForm) {
  TRegistryTree tree;
  // Holds line breaks, the signs the text form uses itself, a trailing space, a zero byte and
  // bytes above ASCII. The zero is added separately because a string literal would end at it.
  std::string awkward = "line\r\nbreak = % ] [x] ";
  awkward += '\0';
  awkward += "\x7f\xc3\xa9";
  tree.WriteValue("Software\\A]B\\C=D", "name=with%", TRegistryValue::OfString(awkward));
  tree.WriteValue("Software\\Numbers", "Min", TRegistryValue::OfInteger(INT32_MIN));
  tree.WriteValue("Software\\Numbers", "Max", TRegistryValue::OfInteger(INT32_MAX));
  tree.WriteValue("Software\\Bytes", "Blob", TRegistryValue::OfBinary({0, 1, 0xfe, 0xff}));
  tree.WriteValue("Software\\Bytes", "Empty", TRegistryValue::OfBinary({}));
  tree.CreateKey("Software\\EmptyKey");

  TRegistryTree back = TRegistryTree::Parse(tree.Serialize());
  // The names are asked for in another case than they were written in, so the lookup is checked
  // together with the escaping.
  EXPECT_EQ(back.ReadValue("software\\a]b\\c=d", "NAME=WITH%"), TRegistryValue::OfString(awkward));
  EXPECT_EQ(back.ReadValue("Software\\Numbers", "min"), TRegistryValue::OfInteger(INT32_MIN));
  EXPECT_EQ(back.ReadValue("Software\\Numbers", "Max"), TRegistryValue::OfInteger(INT32_MAX));
  EXPECT_EQ(back.ReadValue("Software\\Bytes", "Blob"), TRegistryValue::OfBinary({0, 1, 0xfe, 0xff}));
  EXPECT_EQ(back.ReadValue("Software\\Bytes", "Empty"), TRegistryValue::OfBinary({}));
  // An empty key has to be stored in its own right, and outer backslashes in a path make no
  // difference.
  EXPECT_TRUE(back.KeyExists("\\Software\\EmptyKey\\"));
  EXPECT_EQ(back.Serialize(), tree.Serialize());
}

// The first spelling of a name is kept: the second write changes the value from 1 to 2 but adds
// neither a key nor a value.
TEST(RegistryTree, NamesKeepTheirCaseButCompareWithout) {
  TRegistryTree tree;
  tree.WriteValue("Software\\Brevimark", "DocsToKeep", TRegistryValue::OfInteger(1));
  tree.WriteValue("SOFTWARE\\brevimark", "DOCSTOKEEP", TRegistryValue::OfInteger(2));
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
  // Only A and H remain. Among the others, 99999999999 does not fit 32 bits, "0g" is not
  // hexadecimal and "abc" has an odd number of digits. H is kept although its line ends in CR LF,
  // and a key line without its bracket creates no key.
  TRegistryTree tree = TRegistryTree::Parse(text);
  EXPECT_EQ(tree.ValueNames("Good"), (std::vector<std::string>{"A", "H"}));
  EXPECT_EQ(tree.ReadValue("Good", "H")->Number, -4);
  EXPECT_FALSE(tree.KeyExists("Trunc"));
}

TEST(FileRegistry, CommitsToOneFileUnderTheConfigFolder) {
  const std::string config = Scratch("xdg");
  const char* oldHome = std::getenv("HOME");
  // Copied at once, because the pointer from getenv may no longer be valid after the setenv calls
  // below.
  const std::string home = oldHome ? oldHome : "";
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  EXPECT_EQ(TFileRegistry::DefaultFolder(), config + "Brevimark/");
  ::setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
  ::setenv("HOME", "/home/someone", 1);
  // A relative XDG_CONFIG_HOME is ignored, so the folder falls back to .config under HOME.
  EXPECT_EQ(TFileRegistry::DefaultFolder(), "/home/someone/.config/Brevimark/");
  ::unsetenv("XDG_CONFIG_HOME");
  if (oldHome) ::setenv("HOME", home.c_str(), 1);
  else ::unsetenv("HOME");

  const std::string folder = config + "Brevimark/";
  {
    TFileRegistry reg(folder);
    reg.WriteValue("Software\\Brevimark\\Tavelmir.1_x\\General", "Zoom", TRegistryValue::OfInteger(150));
    reg.Commit();
  }
  // The first view is gone by now, so the value can only come from the file.
  TFileRegistry again(folder);
  EXPECT_EQ(again.ReadValue("software\\brevimark\\tavelmir.1_x\\general", "zoom")->Number, 150);
  // The temporary file must not remain after a successful commit.
  EXPECT_EQ(::access((folder + "registry.new").c_str(), F_OK), -1);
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
    // A child has to leave through _exit, even after an exception. If it returned, it would carry
    // on as a second test runner.
    if (pid == 0) {
      int status = 0;
      try {
        TFileRegistry reg(folder);
        for (int i = 0; i < Writes; ++i) {
          reg.WriteValue("Shared", "c" + std::to_string(c) + "_" + std::to_string(i), TRegistryValue::OfInteger(i));
          // All children write this one value as well, so they compete for the same entry and not
          // just for the file.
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
  // All children must have finished before the store is opened for checking.
  for (pid_t pid : pids) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  TFileRegistry reg(folder);
  for (int c = 0; c < Children; ++c)
    for (int i = 0; i < Writes; ++i)
      EXPECT_EQ(reg.ReadValue("Shared", "c" + std::to_string(c) + "_" + std::to_string(i)),
                TRegistryValue::OfInteger(i));
  // 4 children with 25 values each, plus the shared "Last", make 101.
  EXPECT_EQ(reg.ValueNames("Shared").size(), size_t{Children * Writes + 1});
}

// Both views are opened before either commits, so neither has seen the other's values. A commit
// must therefore add its own changes to what the file holds at that moment, not write its whole
// view over it.
TEST(FileRegistry, ViewsMergeInsteadOfOverwriting) {
  const std::string folder = Scratch("merge");
  TFileRegistry a(folder), b(folder);
  a.WriteValue("K", "FromA", TRegistryValue::OfString("a"));
  b.WriteValue("K", "FromB", TRegistryValue::OfString("b"));
  b.WriteValue("K", "Both", TRegistryValue::OfString("b"));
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
  // A deletion is a change like a write and reaches other views only through Commit.
  EXPECT_FALSE(TFileRegistry(folder).ReadValue("K", "FromA"));
}

// A writer killed in the middle of a commit leaves the old store readable,
// and the next commit proceeds over the half-written temp file.
TEST(FileRegistry, CrashDuringCommitKeepsTheOldStore) {
  const std::string folder = Scratch("crash");
  {
    TFileRegistry reg(folder);
    // Old and new text use different letters, so a mixture of the two would show.
    reg.WriteValue("K", "Old", TRegistryValue::OfString(std::string(5000, 'o')));
    reg.Commit();
  }
  for (const char* stage : {"partly-written", "before-rename"}) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      TFileRegistry reg(folder);
      reg.WriteValue("K", "New", TRegistryValue::OfString(std::string(5000, 'n')));
      // The probe is called with the name of each stage, and _exit ends the process on the spot,
      // without destructors or flushing, much like a kill.
      reg.CommitProbe = [stage](std::string_view at) {
        if (at == stage) ::_exit(7);
      };
      try {
        reg.Commit();
      } catch (...) {
      }
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    // Status 7 proves that the stage was reached. A commit that ran through or threw would give 0,
    // and the checks below would then say nothing about a crash.
    EXPECT_EQ(WEXITSTATUS(status), 7) << stage;
    TFileRegistry after(folder);
    EXPECT_EQ(after.ReadValue("K", "Old")->Text, std::string(5000, 'o')) << stage;
    EXPECT_FALSE(after.ReadValue("K", "New")) << stage;
  }
  // The leftovers of the last killed writer are still in the folder when this commit starts.
  TFileRegistry reg(folder);
  reg.WriteValue("K", "New", TRegistryValue::OfString("n"));
  reg.Commit();
  TFileRegistry after(folder);
  EXPECT_EQ(after.ReadValue("K", "New")->Text, "n");
  EXPECT_EQ(after.ReadValue("K", "Old")->Text, std::string(5000, 'o'));
}

TEST(FileRegistry, UnwritableFolderRaisesAndKeepsTheChanges) {
  // /proc lets nobody create folders, not even root, so the failure does not depend on who runs
  // the test.
  TFileRegistry reg("/proc/cannot-create-here/");
  reg.WriteValue("K", "V", TRegistryValue::OfInteger(1));
  EXPECT_THROW(reg.Commit(), EError);
  // The failed commit must not discard the pending value.
  EXPECT_EQ(reg.ReadValue("K", "V")->Number, 1);
}

TEST(UserRegistry, FactoryCanBeSwappedAndRestored) {
  auto tree = std::make_shared<TRegistryTree>();
  SetUserRegistryFactory(TMemoryRegistry::Factory(tree));
  // This object is gone at the end of the statement; the next one finds the value because the
  // factory gives both the same tree.
  OpenUserRegistry()->WriteValue("K", "V", TRegistryValue::OfInteger(3));
  EXPECT_EQ(OpenUserRegistry()->ReadValue("K", "V")->Number, 3);
  // An empty factory brings back the file registry, which the cast then confirms.
  SetUserRegistryFactory({});
  EXPECT_NE(dynamic_cast<TFileRegistry*>(OpenUserRegistry().get()), nullptr);
}

}  // namespace
}  // namespace tavelmir
