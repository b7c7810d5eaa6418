/*
 * Exercises the search for favourite links, the checks on their names and the plan that edits
 * them, on real files in a scratch folder. Links live under Folder and the documents they open
 * under Docs, so a test can tell a change to a link from a change to its target. A plan reads the
 * folder when it is built, collects edits in memory and touches the disk in Apply. Edits answer
 * with a refusal text, empty on success, and Apply returns a list of failures.
 */
#include "foundation/settings/FavoriteLinks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "foundation/text/Hyperlinks.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file under the folder (symbolic links as themselves) with its text.
std::map<std::string, std::string> Tree(const std::string& folder) {
  // The map sorts by relative path, so two snapshots compare equal whatever order the directory
  // iterator delivers. Folders get no entry, which means that an empty subfolder left behind does
  // not show.
  std::map<std::string, std::string> files;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    const std::string relative = fs::relative(it->path(), folder).string();
    // This test has to come first: is_regular_file follows symbolic links, so a link to a file
    // would otherwise be recorded with its target's text.
    if (it->is_symlink())
      files[relative] = "-> " + fs::read_symlink(it->path()).string();
    else if (it->is_regular_file())
      files[relative] = ReadText(it->path());
  }
  return files;
}

class FavoriteLinksTest : public testing::Test {
 protected:
  // Both paths end in a slash because the tests append names by plain concatenation.
  void SetUp() override {
    const std::string root = test::MakeScratchDir("favorite-links");
    Folder = root + "/Favorites/";
    Docs = root + "/docs/";
    fs::create_directories(Folder);
    fs::create_directories(Docs);
  }
  std::string Document(const std::string& name) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned.
    std::ofstream(Docs + name) << "the document " << name;
    return Docs + name;
  }
  std::string Link(const std::string& relative, const std::string& target) {
    // Creates the parent folders first, so a relative name such as a/deep/y.desktop works
    // directly.
    fs::create_directories(fs::path(Folder + relative).parent_path());
    CreateShortcut(Folder + relative, target, "", Docs);
    return Folder + relative;
  }
  // The plan's entry of that link name.
  static size_t At(const TFavoritesPlan& plan, const std::string& link) {
    // Looks up by Link, which keeps the name the file has on disk even after a planned rename or
    // move. Callers can thus go on using the old name until Apply.
    for (size_t i = 0; i < plan.Entries().size(); ++i)
      if (plan.Entries()[i].Link == link) return i;
    // Records the failure without ending the test. The 0 returned is only a usable index if the
    // plan has entries.
    ADD_FAILURE() << link << " is not listed";
    return 0;
  }

  std::string Folder, Docs;
};

TEST_F(FavoriteLinksTest, FindsTheLinksOfTheFolderAndItsSubfoldersSubfoldersFirst) {
  Link("z.rtf.desktop", Document("z.rtf"));
  Link("B/x.desktop", Document("x.rtf"));
  Link("a/deep/y.desktop", Document("y.rtf"));
  std::ofstream(Folder + "notes.txt") << "not a link";
  // A folder reached through a symbolic link is another place: not entered.
  fs::create_directories(Docs + "elsewhere");
  CreateShortcut(Docs + "elsewhere/far.desktop", Docs + "z.rtf", "", Docs);
  fs::create_directory_symlink(Docs + "elsewhere", Folder + "outside");
  // Subfolders come before the folder's own files, and B sorts before a because capitals precede
  // small letters in byte order. Neither notes.txt nor outside/far.desktop is listed.
  EXPECT_EQ(FindFavoriteLinks(Folder), (std::vector<std::string>{Folder + "B/x.desktop", Folder + "a/deep/y.desktop",
                                                                  Folder + "z.rtf.desktop"}));
  EXPECT_TRUE(FindFavoriteLinks(Folder + "missing/").empty());
  EXPECT_TRUE(FindFavoriteLinks("").empty());
}

TEST_F(FavoriteLinksTest, AddedLinkOpensTheDocumentAndShowsItsName) {
  const std::string document = Document("Report 1.rtf");
  const std::string link = AddFavoriteLink(Folder + "new/", document);
  EXPECT_EQ(link, Folder + "new/Report 1.rtf.desktop");
  EXPECT_EQ(ResolveShortcut(link), document);
  // Only the .desktop ending is dropped, so the document's own extension stays visible.
  EXPECT_EQ(FavoriteCaption(link), "Report 1.rtf");
  EXPECT_EQ(FavoriteCaption("/f/Plain"), "Plain");
}

// Both checks return a reason, and an empty string means accepted. A subfolder may have several
// parts, as in a/b, while a name must be a single part. Dots are refused when they form a whole
// part: ".." fails, yet "..hidden dots" passes.
TEST(FavoriteNames, RefusesNamesThatWouldLeadOutOfTheFolder) {
  const struct {
    std::string Name;
    bool Name_ok;
    bool Subfolder_ok;
  } cases[] = {
      {"Quarterly report", true, true},
      {"", false, true},  // as a subfolder: the folder itself
      {".", false, false},
      {"..", false, false},
      {"../x", false, false},
      {"a/../b", false, false},
      {"a/b", false, true},
      {"/etc", false, false},
      {"a//b", false, false},
      {"tab\there", false, false},
      {"line\nfeed", false, false},
      {std::string(250, 'n'), false, false},
      {"..hidden dots", true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RefuseFavoriteName(c.Name).empty(), c.Name_ok) << "name \"" << c.Name << "\"";
    EXPECT_EQ(RefuseFavoriteSubfolder(c.Name).empty(), c.Subfolder_ok) << "subfolder \"" << c.Name << "\"";
  }
}

TEST_F(FavoriteLinksTest, DeletingRemovesTheLinkItselfNeverWhatItLeadsTo) {
  const std::string document = Document("kept.rtf");
  Link("kept.rtf.desktop", document);
  // A link file that is a symbolic link to a desktop entry elsewhere.
  const std::string foreign = Docs + "foreign.desktop";
  CreateShortcut(foreign, document, "", Docs);
  fs::create_symlink(foreign, Folder + "foreign.desktop");
  const std::string foreignText = ReadText(foreign);

  TFavoritesPlan plan(Folder);
  // Two entries show that a link file which is itself a symbolic link is listed, unlike a folder
  // reached through one. The assert stops the test here, as the deletions below need both entries.
  ASSERT_EQ(plan.Entries().size(), 2u);
  plan.Delete(At(plan, "kept.rtf.desktop"));
  plan.Delete(At(plan, "foreign.desktop"));
  EXPECT_TRUE(plan.Changed());
  EXPECT_TRUE(plan.Apply().empty());
  EXPECT_TRUE(Tree(Folder).empty());
  EXPECT_EQ(ReadText(document), "the document kept.rtf");
  // Removing the symbolic link must leave the desktop entry it points to, and that entry's
  // document, as they were.
  EXPECT_EQ(ReadText(foreign), foreignText);
}

TEST_F(FavoriteLinksTest, RenamesAndMovesLinksOnlyToFreeNamesInsideTheFolder) {
  Link("a.desktop", Document("a.rtf"));
  Link("b.desktop", Document("b.rtf"));
  Link("c.desktop", Document("c.rtf"));
  TFavoritesPlan plan(Folder);
  // A name another link still has is refused until that one moves away.
  EXPECT_FALSE(plan.Rename(At(plan, "a.desktop"), "b").empty());
  EXPECT_EQ(plan.Rename(At(plan, "b.desktop"), "swap"), "");
  EXPECT_FALSE(plan.Rename(At(plan, "a.desktop"), "b").empty()) << "b's link is still on disk until Apply";
  EXPECT_EQ(plan.Rename(At(plan, "a.desktop"), "Quarterly report"), "");
  // The target folder does not exist yet and may be given with a closing slash.
  EXPECT_EQ(plan.Move(At(plan, "c.desktop"), "Work/2026/"), "");
  EXPECT_FALSE(plan.Move(At(plan, "c.desktop"), "../out").empty());
  EXPECT_FALSE(plan.Rename(At(plan, "c.desktop"), "../c").empty());
  // Name holds the planned place, while the lookup still uses the old link name. Both refused
  // edits leave the earlier move in force.
  EXPECT_EQ(plan.Entries()[At(plan, "c.desktop")].Name, "Work/2026/c.desktop") << "a refusal changes nothing";
  EXPECT_TRUE(plan.Apply().empty());
  const auto tree = Tree(Folder);
  // Tree counts files, so the new Work/2026 folders add nothing to the three links.
  EXPECT_EQ(tree.size(), 3u);
  EXPECT_EQ(ResolveShortcut(Folder + "Quarterly report.desktop"), Docs + "a.rtf");
  EXPECT_EQ(ResolveShortcut(Folder + "swap.desktop"), Docs + "b.rtf");
  EXPECT_EQ(ResolveShortcut(Folder + "Work/2026/c.desktop"), Docs + "c.rtf");
  EXPECT_EQ(FindFavoriteLinks(Folder).size(), 3u);
}

TEST_F(FavoriteLinksTest, AnUnappliedPlanChangesNothing) {
  Link("a.desktop", Document("a.rtf"));
  Link("sub/b.desktop", Document("b.rtf"));
  const auto before = Tree(Folder);
  {
    TFavoritesPlan plan(Folder);
    plan.Rename(At(plan, "a.desktop"), "renamed");
    plan.Delete(At(plan, "sub/b.desktop"));
    // The new document itself is written under Docs, so it cannot disturb the comparison of
    // Folder.
    plan.Add(Document("new.rtf"));
    EXPECT_TRUE(plan.Changed());
  }
  EXPECT_EQ(Tree(Folder), before);
}

TEST_F(FavoriteLinksTest, ObsoleteLinksAreMarkedAndNewOnesAddedUnderFreeNames) {
  Link("here.desktop", Document("here.rtf"));
  // No document is written for this target, which makes the link obsolete from the start.
  Link("gone.desktop", Docs + "gone.rtf");
  // The link is named after n.rtf but opens other.rtf. It occupies the name that adding sub/n.rtf
  // would normally get, without being a favourite for that document.
  Link("n.rtf.desktop", Document("other.rtf"));
  const std::string other = Docs + "sub/n.rtf";
  fs::create_directories(Docs + "sub");
  std::ofstream(other) << "another n";
  TFavoritesPlan plan(Folder);
  EXPECT_EQ(plan.MarkObsolete(), 1);
  // The count covers newly marked links, so a second pass over the same plan finds none.
  EXPECT_EQ(plan.MarkObsolete(), 0);
  EXPECT_FALSE(plan.Add(Docs + "here.rtf").empty()) << "already a favourite";
  EXPECT_EQ(plan.Add(other), "");
  EXPECT_TRUE(plan.Apply().empty());
  EXPECT_FALSE(fs::exists(Folder + "gone.desktop"));
  EXPECT_TRUE(fs::exists(Folder + "here.desktop"));
  // n.rtf.desktop is taken, so the added link gets " (2)" before the ending and the existing link
  // keeps its target.
  EXPECT_EQ(ResolveShortcut(Folder + "n.rtf (2).desktop"), other);
  EXPECT_EQ(ResolveShortcut(Folder + "n.rtf.desktop"), Docs + "other.rtf");
}

TEST_F(FavoriteLinksTest, AFolderSwappedForASymbolicLinkIsNotFollowed) {
  Link("sub/a.desktop", Document("a.rtf"));
  TFavoritesPlan plan(Folder);
  plan.Delete(At(plan, "sub/a.desktop"));
  // Meanwhile someone puts a link to another folder in the subfolder's place.
  fs::create_directories(Docs + "victim");
  std::ofstream(Docs + "victim/a.desktop") << "not ours";
  fs::rename(Folder + "sub", Docs + "moved-away");
  // The planned path sub/a.desktop now resolves to victim/a.desktop, a file the plan never listed.
  fs::create_directory_symlink(Docs + "victim", Folder + "sub");
  // The deletion is reported as one failure, and the file behind the swapped folder keeps its
  // text.
  EXPECT_EQ(plan.Apply().size(), 1u);
  EXPECT_EQ(ReadText(Docs + "victim/a.desktop"), "not ours");
}

}  // namespace
}  // namespace tavelmir
