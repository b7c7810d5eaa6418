// tvdump --edit: record-level edits with undo and redo, saved; over the corpus
// the save after undo-all equals the unedited save and the one after redo-all
// the edited save.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "tests/tools/TvdumpRunner.h"
#include "support/TestPaths.h"

namespace {

using namespace tavelmir::test;
namespace fs = std::filesystem;

// The revision and print times are those of the save.
std::string WithoutSaveTime(std::string rtf) {
  for (const char* group : {"{\\revtim", "{\\printim"}) {
    const size_t at = rtf.find(group);
    if (at == std::string::npos) continue;
    const size_t end = rtf.find('}', at);
    if (end != std::string::npos) rtf.erase(at, end - at + 1);
  }
  return rtf;
}

const char* const kEdits =
    "# edits any document takes\n"
    "insert 0 0 Tavelmir edits\\nsecond line\n"
    "delete 0 1 0 3\n"
    "insert 1 2 xyz\n"
    "delete 0 5 1 1\n"
    "move 0 0 0 2 0 6\n";

// The workers of typing, replacing, moving and deleting. The paragraph
// breaks are in the plain-file test only: a break repaginates, and a corpus
// document's header page fields then save the new page count, not the one
// read from the file (so even an undone break saves differently).
const char* const kWorkers =
    "type 0 1 Typed\\tby hand\n"
    "type 0 2 Z\n"
    "replace 0 0 0 3 Replaced\n"
    "move-text 0 0 0 2 0 9\n"
    "delete-text 0 1 0 4\n";
const char* const kTyping =
    "type 0 1 Typed\\nby hand\\tand\\n\\nblank\n"
    "type 0 2 Z\n"
    "replace 0 0 0 3 Replaced\n"
    "move-text 0 0 0 2 1 1\n"
    "delete-text 0 1 1 2\n";

// Character and paragraph format through their workers, in the first
// paragraph (after kEdits a document may have no other); across a
// paragraph's mark in the plain-file test.
const char* const kFormats =
    "char-format 0 0 0 4 bold=1\n"
    "char-format 0 2 0 8 size=40 italic=1 underline=1\n"
    "par-format 0 0 left=720 first=-360 align=1\n";
const char* const kFormatsAcross =
    "char-format 0 3 1 2 color=6 strike=1\n"
    "par-format 0 1 after=120\n";

// Copying, page settings and columns through their workers.
const char* const kSectionWorkers =
    "copy-text 0 0 0 3 0 5\n"
    "page-margin 0 0 left 7344\n"
    "page-turn 0 0\n"
    "columns 0 0 2 720\n"
    "section-break 0 2\n"
    "page-numbers 0 0 4 5\n";

class TvdumpEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(Tvdump())) GTEST_SKIP() << "tvdump not built";
    folder_ = MakeScratchDir("tvdump-edit");
  }
  void TearDown() override {
    if (!folder_.empty()) fs::remove_all(folder_);
  }
  // Saves FILE as RTF after a script; the saved bytes, or nothing when tvdump failed.
  std::optional<std::string> SaveAfter(const std::string& script, const std::string& file) {
    Put(folder_ + "/script.txt", script);
    const TRun run = RunTvdump("--edit " + Quote(folder_ + "/script.txt") + " --save 0 " + Quote(folder_ + "/out.rtf") +
                                   " " + Quote(file),
                               folder_);
    lastError_ = run.Err;
    if (run.Status != 0) return std::nullopt;
    return WithoutSaveTime(Get(folder_ + "/out.rtf"));
  }
  // FILE saved after SCRIPT, checking that undo-all gives `plain` back and
  // redo-all the edited save again; nothing when the script failed.
  std::optional<std::string> ExpectUndoAndRedoGiveBack(const std::string& script, const std::string& file,
                                                       const std::optional<std::string>& plain) {
    const auto edited = SaveAfter(script, file);
    EXPECT_TRUE(edited) << file << ": " << lastError_;
    if (!edited) return std::nullopt;
    EXPECT_EQ(SaveAfter(script + "undo-all\n", file), plain) << file;
    EXPECT_EQ(SaveAfter(script + "undo-all\nredo-all\n", file), edited) << file;
    return edited;
  }
  std::string folder_;
  std::string lastError_;
};

TEST_F(TvdumpEdit, EditsUndoAndRedoOnAPlainFile) {
  Put(folder_ + "/a.txt", "first line\nsecond\n");
  const auto plain = SaveAfter("", folder_ + "/a.txt");
  const auto edited = SaveAfter(std::string(kEdits), folder_ + "/a.txt");
  ASSERT_TRUE(plain && edited) << lastError_;
  EXPECT_NE(*plain, *edited);
  EXPECT_EQ(SaveAfter(std::string(kEdits) + "undo-all\n", folder_ + "/a.txt"), plain);
  EXPECT_EQ(SaveAfter(std::string(kEdits) + "undo-all\nredo-all\n", folder_ + "/a.txt"), edited);
  EXPECT_EQ(SaveAfter(std::string(kEdits) + "undo\nundo\nredo\nredo\n", folder_ + "/a.txt"), edited);
  EXPECT_EQ(SaveAfter("sort 0 0\nundo\n", folder_ + "/a.txt"), plain);
  const std::string typing = std::string(kEdits) + kTyping;
  const auto typed = SaveAfter(typing, folder_ + "/a.txt");
  ASSERT_TRUE(typed) << lastError_;
  EXPECT_NE(*typed, *edited);
  EXPECT_EQ(SaveAfter(typing + "undo-all\n", folder_ + "/a.txt"), plain);
  EXPECT_EQ(SaveAfter(typing + "undo-all\nredo-all\n", folder_ + "/a.txt"), typed);
}

TEST_F(TvdumpEdit, FormatsUndoAndRedoOnAPlainFile) {
  Put(folder_ + "/a.txt", "first line\nsecond\n");
  const auto plain = SaveAfter("", folder_ + "/a.txt");
  ASSERT_TRUE(plain) << lastError_;
  std::optional<std::string> previous = plain;
  // Each line changes the save; undoing all of them gives the plain save back.
  std::string script;
  std::istringstream lines(std::string(kFormats) + kFormatsAcross);
  for (std::string line; std::getline(lines, line);) {
    script += line + "\n";
    const auto formatted = SaveAfter(script, folder_ + "/a.txt");
    ASSERT_TRUE(formatted) << line << ": " << lastError_;
    EXPECT_NE(*formatted, *previous) << line;
    EXPECT_EQ(SaveAfter(script + "undo-all\n", folder_ + "/a.txt"), plain) << line;
    EXPECT_EQ(SaveAfter(script + "undo-all\nredo-all\n", folder_ + "/a.txt"), formatted) << line;
    previous = formatted;
  }
  EXPECT_NE(previous->find("\\b"), std::string::npos);
  EXPECT_NE(previous->find("\\li720"), std::string::npos);
}

TEST_F(TvdumpEdit, TypedTextAppearsWhereItWasTyped) {
  Put(folder_ + "/a.txt", "first line\nsecond\n");
  ASSERT_TRUE(SaveAfter("type 1 3 TYPED\\nNEW\n", folder_ + "/a.txt")) << lastError_;
  const TRun dump = RunTvdump(Quote(folder_ + "/out.rtf"), folder_);
  ASSERT_EQ(dump.Status, 0) << dump.Err;
  EXPECT_NE(dump.Out.find("secTYPED"), std::string::npos) << dump.Out;
  EXPECT_NE(dump.Out.find("NEWond"), std::string::npos) << dump.Out;
  EXPECT_FALSE(SaveAfter("type 0 0\n", folder_ + "/a.txt"));
  EXPECT_NE(lastError_.find("script.txt:1: nothing to type"), std::string::npos) << lastError_;
}

TEST_F(TvdumpEdit, ABadLineNamesItsNumber) {
  Put(folder_ + "/a.txt", "text\n");
  struct {
    const char* Script;
    const char* Message;
  } cases[] = {
      {"insert 0 0 ok\n\nfrobnicate\n", "script.txt:3: unknown command \"frobnicate\""},
      {"delete 0 3 0 1\n", "script.txt:1: the end is not after the start"},
      {"insert 9 0 x\n", "script.txt:1: paragraph 9 is not in the main text"},
      {"insert 0 99 x\n", "script.txt:1: offset 99 is past paragraph 0"},
      {"undo\n", "script.txt:1: nothing to undo"},
      {"insert 0 x y\n", "script.txt:1: expected an offset"},
      {"char-format 0 0 0 2 boldness=1\n", "script.txt:1: unknown format slot \"boldness\""},
      {"char-format 0 0 0 2 bold=x\n", "script.txt:1: bad value for \"bold\""},
      {"char-format 0 0 0 2\n", "script.txt:1: no format slot given"},
      {"par-format 0 7 left=1\n", "script.txt:1: no such paragraphs to format"},
      {"page-margin 0 0 middle 10\n", "script.txt:1: unknown page side \"middle\""},
      {"columns 0 0 65 720\n", "script.txt:1: columns are 1 to 64"},
      {"page-turn 1 0\n", "script.txt:1: no such paragraphs"},
      {"copy-text 0 3 0 1 0 0\n", "script.txt:1: the end is not after the start"},
      {"page-turn 0 0 extra\n", "script.txt:1: unexpected \"extra\""},
      {"section-break 0 7\n", "script.txt:1: break kinds are 0 to 3"},
      {"section-break 5 1\n", "script.txt:1: no such paragraph"},
      {"page-numbers 0 0 9 1\n", "script.txt:1: styles are 0 to 4"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(SaveAfter(c.Script, folder_ + "/a.txt")) << c.Script;
    EXPECT_NE(lastError_.find(c.Message), std::string::npos) << lastError_;
  }
}

// The corpus passes below each take every kCorpusShards-th document from the
// shard's own on, so that ctest runs them side by side.
constexpr int kCorpusShards = 8;

class TvdumpEditCorpus : public TvdumpEdit, public ::testing::WithParamInterface<int> {
 protected:
  // The shard's documents of those kinds, each taken when it opens.
  template <typename Check>
  void ForEachOpenedDocument(std::initializer_list<const char*> kinds, int every, Check check) {
    TAVELMIR_REQUIRE_CORPUS();
    int checked = 0, index = 0, listed = 0;
    for (const std::string& file : CorpusFiles(kinds)) {
      if (index++ % every != 0) continue;
      if (listed++ % kCorpusShards != GetParam()) continue;
      const auto plain = SaveAfter("", file);
      if (!plain) continue;  // documents that do not open
      check(file, plain);
      ++checked;
    }
    if (listed > GetParam()) {
      EXPECT_GT(checked, 0);
    }
  }
};

TEST_P(TvdumpEditCorpus, UndoAllAndRedoAllSaveWhatTheyStartedFrom) {
  ForEachOpenedDocument({"rtf", "doc", "wri"}, 1, [&](const std::string& file, const std::optional<std::string>& plain) {
    for (const std::string& script : {std::string(kEdits), std::string(kEdits) + kWorkers, std::string(kEdits) + kFormats})
      ExpectUndoAndRedoGiveBack(script, file, plain);
  });
}

TEST_F(TvdumpEdit, CopyPageAndColumnLines) {
  Put(folder_ + "/a.txt", "first line\nsecond\n");
  const auto plain = SaveAfter("", folder_ + "/a.txt");
  ASSERT_TRUE(plain) << lastError_;
  const auto edited = ExpectUndoAndRedoGiveBack(kSectionWorkers, folder_ + "/a.txt", plain);
  ASSERT_TRUE(edited);
  EXPECT_NE(edited->find("firstfir line"), std::string::npos) << *edited;
  EXPECT_NE(edited->find("\\margl4896"), std::string::npos) << *edited;  // 60 % of the page kept to 40 %
  EXPECT_NE(edited->find("\\paperw15840\\paperh12240"), std::string::npos) << *edited;
  EXPECT_NE(edited->find("\\cols2"), std::string::npos) << *edited;
  EXPECT_NE(edited->find("\\pgnucrm"), std::string::npos) << *edited;
  EXPECT_NE(edited->find("\\pgnstarts5"), std::string::npos) << *edited;
}

// Every third corpus document, to keep the run short: the copy, page and
// column workers, then undo-all saves the unedited document, redo-all the edited one.
TEST_P(TvdumpEditCorpus, SectionAndCopyWorkersUndoAndRedo) {
  const std::string script = std::string(kEdits) + kSectionWorkers;
  ForEachOpenedDocument({"rtf", "doc", "wri"}, 3, [&](const std::string& file, const std::optional<std::string>& plain) {
    ExpectUndoAndRedoGiveBack(script, file, plain);
  });
}

// Updating every field and undoing the update saves the document as it was.
TEST_P(TvdumpEditCorpus, FieldUpdateUndoneSavesWhatItStartedFrom) {
  ForEachOpenedDocument({"rtf", "doc"}, 1, [&](const std::string& file, const std::optional<std::string>& plain) {
    EXPECT_EQ(SaveAfter("update-fields\nundo-all\n", file), plain) << file;
  });
}

INSTANTIATE_TEST_SUITE_P(Shards, TvdumpEditCorpus, ::testing::Range(0, kCorpusShards));

}  // namespace
