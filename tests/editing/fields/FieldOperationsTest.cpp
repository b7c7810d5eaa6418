/*
 * Runs the editing commands for bookmarks, fields and hyperlinks through ExecuteEdit and compares
 * the paragraph, written out with its marks, before and after undo and redo. The fixture registers
 * the command workers for each test and takes them out again, because the registry outlives a
 * test. Commands read their target from the selection or the caret, so tests set one of these
 * first and pass the rest in TEditArgs. The later tests cover suggested names, moving between
 * bookmarks and following links, with fake dialogs and openers installed as services that must be
 * reset before those local objects die.
 */
#include "editing/fields/FieldOperations.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include "foundation/services/ServiceRegistry.h"
#include "tests/editing/EditFixture.h"
#include "document/model/fields/FieldCodes.h"
#include "editing/fields/FieldUpdate.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "platform/fake/FakeMessageDialog.h"
#include "platform/fake/RecordingShellOpener.h"
#include "tests/support/TestPaths.h"
#include "foundation/text/CharacterTables.h"

namespace tavelmir {
namespace {

using test::Plain;
using test::TEditDocument;

// The first paragraph with its marks: "[" and "]" for a field's begin and
// end, "{" and "}" for a bookmark's, each followed by the object's code.
std::string Marked(const TDocument& doc, int32_t paragraph = 0) {
  std::string out;
  TRunWalker walker(doc.Paragraph(paragraph).Runs);
  TRunItem item;
  while (walker.Next(item)) {
    if (!item.IsRecord) {
      // Codes below 32, such as the paragraph end, are left out of the text.
      if (item.Char >= 32) out += static_cast<char>(item.Char);
      continue;
    }
    if (item.Kind != rkFieldBegin && item.Kind != rkFieldEnd) continue;
    const TField* f = ResolveHandle<TField>(static_cast<THandleTable::Handle>(item.Value));
    if (!f) continue;
    const bool bookmark = f->Kind == TFieldKind::Bookmark;
    out += item.Kind == rkFieldBegin ? (bookmark ? "{" : "[") : (bookmark ? "}" : "]");
    // Keeps the code up to its first space, so "PAGE \* roman" shows as PAGE. A code without a
    // space is kept whole, as find then gives npos.
    out += f->Code.substr(0, f->Code.find(' '));
  }
  return out;
}

class FieldOperations : public ::testing::Test {
 protected:
  void SetUp() override { RegisterFieldEditWorkers(); }
  // Clears the registration of these commands one by one. The update command is not among them, so
  // a test that registers it has to clear it itself.
  void TearDown() override {
    for (TEditOperationKind k : {eoInsertBookmark, eoDeleteBookmark, eoRemoveField, eoEditField, eoInsertHyperlink,
                                 eoInsertField, eoRemoveTableOfContents, eoRemoveHyperlink, eoRemoveHyperlinks,
                                 eoDeactivateBrokenHyperlinks})
      RegisterEditWorker(k, nullptr);
  }
  // Sets the caret to the end of the selection as well, so commands that look at the caret see a
  // position that agrees with the selection.
  void Select(TEditDocument& d, int32_t a, int32_t b) {
    d.Doc.SetSelection(0, a, 0, b);
    d.Doc.Caret.Paragraph = 0;
    d.Doc.Caret.Offset = b;
  }
  // Drops the selection first, since a leftover one would make a command act on it instead of on
  // the caret.
  void Caret(TEditDocument& d, int32_t offset) {
    d.Doc.CancelSelection();
    d.Doc.Caret.Paragraph = 0;
    d.Doc.Caret.Offset = offset;
  }
  TScopedCharacterTables tables_{1033};
};

TEST_F(FieldOperations, BookmarksInsertedRemovedAndUndone) {
  TEditDocument d({"abcdef"});
  Select(d, 1, 3);
  TEditArgs args;
  args.Text1 = "First";
  ExecuteEdit(d.Doc, eoInsertBookmark, args);
  EXPECT_EQ(Marked(d.Doc), "a{Firstbc}Firstdef");
  // A bookmark beginning where another ends: its begin mark goes before
  // the old end mark, its end mark after every mark at its offset.
  Select(d, 3, 3);
  d.Doc.Caret.Offset = 3;
  args.Text1 = "Second";
  ExecuteEdit(d.Doc, eoInsertBookmark, args);
  EXPECT_EQ(Marked(d.Doc), "a{Firstbc{Second}First}Seconddef");
  // Bookmark names are found without regard to case: "second" matches "Second".
  EXPECT_TRUE(ContainsBookmark(d.Doc, "second"));

  // Removing leaves the text; undo puts the object back in place.
  args.Text1 = "First";
  ExecuteEdit(d.Doc, eoDeleteBookmark, args);
  EXPECT_EQ(Marked(d.Doc), "abc{Second}Seconddef");
  EXPECT_FALSE(ContainsBookmark(d.Doc, "First"));
  d.Manager().Undo();
  EXPECT_EQ(Marked(d.Doc), "a{Firstbc{Second}First}Seconddef");
  // After the undone removal two steps remain, the second insertion and then the first, so these
  // two calls bring back the bare text. The single redo below replays the first insertion only.
  d.Manager().Undo();
  d.Manager().Undo();
  EXPECT_EQ(Marked(d.Doc), "abcdef");
  EXPECT_EQ(d.Doc.FieldCount(), 0);
  d.Manager().Redo();
  EXPECT_EQ(Marked(d.Doc), "a{Firstbc}Firstdef");
}

TEST_F(FieldOperations, FieldsInsertedEditedRemovedAndUndone) {
  TEditDocument d({"abcd"});
  Caret(d, 2);
  TEditArgs args;
  // Byte1 picks the field type and Text1 holds just the switches. The command puts the type's name
  // in front, giving "PAGE \* roman".
  args.Byte1 = fieldtype::kPage;
  args.Text1 = "\\* roman";
  ExecuteEdit(d.Doc, eoInsertField, args);
  EXPECT_EQ(Marked(d.Doc), "ab[PAGE?]PAGEcd");
  ASSERT_EQ(d.Doc.FieldCount(), 1);
  TField& f = d.Doc.Field(0);
  EXPECT_EQ(f.Code, "PAGE \\* roman");
  // The caret moves from 2 to 3, past the one-character result "?".
  EXPECT_EQ(d.Doc.Caret.Offset, 3);

  // Starts from empty arguments so that the type and switches of the insertion do not leak into
  // the edit, which names its field by pointer and takes the full code.
  args = {};
  args.Field = &f;
  args.Text1 = "PAGE \\* ROMAN";
  ExecuteEdit(d.Doc, eoEditField, args);
  EXPECT_EQ(f.Code, "PAGE \\* ROMAN");
  d.Manager().Undo();
  EXPECT_EQ(f.Code, "PAGE \\* roman");
  d.Manager().Redo();

  // Removed at the caret: its result stays as text.
  Caret(d, 2);
  args = {};
  args.Byte1 = fieldtype::kPage;
  ExecuteEdit(d.Doc, eoRemoveField, args);
  EXPECT_EQ(Marked(d.Doc), "ab?cd");
  d.Manager().Undo();
  EXPECT_EQ(Marked(d.Doc), "ab[PAGE?]PAGEcd");
  d.Manager().UndoAll();
  EXPECT_EQ(Marked(d.Doc), "abcd");
}

TEST_F(FieldOperations, AnInsertedFieldShowsItsResultAndGoesWithOneUndo) {
  // With the update worker present the insertion also fills in the result. Both changes must form
  // one step, which is why CanUndo is false after a single undo.
  RegisterFieldUpdateWorker();
  TEditDocument d({"abcd"});
  Caret(d, 2);
  TEditArgs args;
  args.Byte1 = fieldtype::kTitle;
  ExecuteEdit(d.Doc, eoInsertField, args);
  EXPECT_EQ(Marked(d.Doc), "ab[TITLE(None)]TITLEcd");
  // The caret goes behind the result: 2 plus the 6 characters of "(None)". Redo has to bring it
  // back to the same place.
  EXPECT_EQ(d.Doc.Caret.Offset, 8);
  d.Manager().Undo();
  EXPECT_EQ(Marked(d.Doc), "abcd");
  EXPECT_FALSE(d.Manager().CanUndo());
  d.Manager().Redo();
  EXPECT_EQ(Marked(d.Doc), "ab[TITLE(None)]TITLEcd");
  EXPECT_EQ(d.Doc.Caret.Offset, 8);
  // The fixture's TearDown does not cover this command, so without this line the worker would stay
  // registered for later tests.
  RegisterEditWorker(eoUpdateFields, nullptr);
}

TEST_F(FieldOperations, HyperlinksInsertedOverSelectionTextOrNothing) {
  TEditDocument d({"see here now"});
  TEditArgs args;
  args.Text1 = BuildHyperlinkFieldCode("http://example.org", "");
  // Over the selection, no display text.
  Select(d, 4, 8);
  ExecuteEdit(d.Doc, eoInsertHyperlink, args);
  EXPECT_EQ(Marked(d.Doc), "see [HYPERLINKhere]HYPERLINK now");
  EXPECT_FALSE(d.Doc.HasSelection());
  // Replacing the selected text and adding the marks form one step, so one undo is enough here and
  // after the display text below.
  d.Manager().Undo();
  EXPECT_EQ(Marked(d.Doc), "see here now");

  // A display text replaces the selection.
  Select(d, 4, 8);
  args.Text2 = "there";
  ExecuteEdit(d.Doc, eoInsertHyperlink, args);
  EXPECT_EQ(Marked(d.Doc), "see [HYPERLINKthere]HYPERLINK now");
  d.Manager().Undo();
  EXPECT_EQ(Marked(d.Doc), "see here now");

  // Neither: an empty hyperlink at the caret.
  Caret(d, 3);
  // The arguments are reused, so the display text must be cleared or "there" would be inserted at
  // the caret.
  args.Text2.clear();
  ExecuteEdit(d.Doc, eoInsertHyperlink, args);
  EXPECT_EQ(Marked(d.Doc), "see[HYPERLINK]HYPERLINK here now");
}

TEST_F(FieldOperations, HyperlinksRemovedAtTheCaretInTheSelectionOrWhenBroken) {
  TFakeMessageDialog dialog;
  TMessageBoxes boxes(dialog);
  InstallMessageBoxes(&boxes);
  // Declared after the dialog and the boxes, so it is destroyed before them and the services drop
  // their pointers while both still exist. It also runs when a failed ASSERT leaves the test
  // early.
  struct TUninstall {
    ~TUninstall() { ResetAllServices(); }
  } uninstall;
  const std::string plain = "one two three";
  // Puts a bookmark on "one", then a link on each word: the first points to that bookmark, the
  // second to a bookmark that does not exist, the third to a web address. Only the second counts
  // as broken.
  auto build = [&](TEditDocument& d) {
    TEditArgs args;
    Select(d, 0, 3);
    args.Text1 = "Here";
    ExecuteEdit(d.Doc, eoInsertBookmark, args);
    const struct {
      int32_t From, To;
      const char* Target;
    } links[] = {{0, 3, "#Here"}, {4, 7, "#Gone"}, {8, 13, "http://example.org"}};
    for (const auto& l : links) {
      Select(d, l.From, l.To);
      args.Text1 = BuildHyperlinkFieldCode(l.Target, "");
      ExecuteEdit(d.Doc, eoInsertHyperlink, args);
    }
  };
  const std::string all = "{Here[HYPERLINKone}Here]HYPERLINK [HYPERLINKtwo]HYPERLINK [HYPERLINKthree]HYPERLINK";
  const struct {
    const char* Name;
    TEditOperationKind Kind;
    // In "one two three" the links cover 0 to 3, 4 to 7 and 8 to 13. Caret 5 lies in the second.
    // Selection 3 to 5 merely touches the end of the first and takes in part of the second, yet
    // both are removed.
    int32_t From, To;  // the selection, or the caret when equal
    int Answer;        // the button clicked when asked, -1 none asked
    const char* After;
  } cases[] = {
      {"at the caret", eoRemoveHyperlink, 5, 5, -1, "{Here[HYPERLINKone}Here]HYPERLINK two [HYPERLINKthree]HYPERLINK"},
      {"touching the selection", eoRemoveHyperlinks, 3, 5, -1, "{Hereone}Here two [HYPERLINKthree]HYPERLINK"},
      {"broken, yes", eoDeactivateBrokenHyperlinks, 0, 0, mbYes,
       "{Here[HYPERLINKone}Here]HYPERLINK two [HYPERLINKthree]HYPERLINK"},
      {"broken, no", eoDeactivateBrokenHyperlinks, 0, 0, mbNo, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TEditDocument d({plain.c_str()});
    build(d);
    ASSERT_EQ(Marked(d.Doc), all);
    dialog.Requests.clear();
    // The answer is queued beforehand, because the command asks and waits for it while it runs.
    if (c.Answer >= 0) dialog.Click(c.Answer);
    if (c.From == c.To)
      Caret(d, c.From);
    else
      Select(d, c.From, c.To);
    ExecuteEdit(d.Doc, c.Kind);
    EXPECT_EQ(dialog.Requests.size(), c.Answer >= 0 ? 1u : 0u);
    EXPECT_EQ(Marked(d.Doc), c.After ? c.After : all);
    EXPECT_EQ(Plain(d.Doc), plain);
    // A refused question changes nothing, so there is no removal to undo. For the other rows one
    // undo must bring back the removed links together, even where there were two.
    if (!c.After) continue;
    d.Manager().Undo();
    EXPECT_EQ(Marked(d.Doc), all);
  }
  // Without a selection the selection command only says why.
  TEditDocument d({plain.c_str()});
  build(d);
  Caret(d, 5);
  dialog.Requests.clear();
  ExecuteEdit(d.Doc, eoRemoveHyperlinks);
  ASSERT_EQ(dialog.Requests.size(), 1u);
  EXPECT_NE(dialog.Requests[0].Text.find("\"deactivate hyperlinks\" operation"), std::string::npos);
  EXPECT_EQ(Marked(d.Doc), all);
}

// Builds a table of contents by hand, with a link around its entry and a page reference inside
// that link, followed by a bookmark and an unrelated link. Removing the table takes its own marks
// and those of the two fields nested in it, so five objects become two, while the bookmark and the
// later link stay.
TEST_F(FieldOperations, RemovingATableKeepsItsTextAndTheBookmarks) {
  TEditDocument d({""});
  TParagraph& p = d.Doc.Paragraph(0);
  p.ClearContent();
  auto add = [&](TFieldKind kind, uint8_t type, const char* code) -> TField& {
    TField& f = d.Doc.AddField(std::make_unique<TField>(kind, type));
    f.Code = code;
    return f;
  };
  TField& toc = add(TFieldKind::Field, fieldtype::kToc, "TOC \\o \"1-3\"");
  TField& link = add(TFieldKind::Field, fieldtype::kHyperlink, "HYPERLINK \\l \"H1\"");
  TField& ref = add(TFieldKind::Field, fieldtype::kPageRef, "PAGEREF H1");
  TField& mark = add(TFieldKind::Bookmark, 0, "H1");
  TField& after = add(TFieldKind::Field, fieldtype::kHyperlink, "HYPERLINK \"http://x\"");
  p.AppendFieldBegin(toc);
  p.AppendFieldBegin(link);
  p.AppendText("Intro ");
  p.AppendFieldBegin(ref);
  p.AppendText("1");
  p.AppendFieldEnd(ref);
  p.AppendFieldEnd(link);
  p.AppendFieldEnd(toc);
  p.AppendFieldBegin(mark);
  p.AppendText("Intro");
  p.AppendFieldEnd(mark);
  p.AppendFieldBegin(after);
  p.AppendText("x");
  p.AppendFieldEnd(after);
  p.AppendCode(tcParagraphEnd);
  p.NormalizeRuns();
  // The marks were appended straight to the paragraph, so the field index is declared stale before
  // a command has to look fields up.
  d.Doc.SetSwitch(TDocSwitch::FieldIndexStale, true);
  const std::string whole = Marked(d.Doc);
  // Offset 2 is inside "Intro ", within the link as well as the table. The type in Byte1 says that
  // the table is meant.
  Caret(d, 2);
  TEditArgs args;
  args.Byte1 = fieldtype::kToc;
  ExecuteEdit(d.Doc, eoRemoveTableOfContents, args);
  EXPECT_EQ(Marked(d.Doc), "Intro 1{H1Intro}H1[HYPERLINKx]HYPERLINK");
  // Three fields go, but as one undo step.
  ASSERT_EQ(d.Manager().Count(), 1);
  d.Manager().Undo();
  EXPECT_EQ(Marked(d.Doc), whole);
  EXPECT_EQ(d.Doc.FieldCount(), 5);
}

TEST_F(FieldOperations, SuggestedBookmarkNames) {
  TEditDocument d({"2nd \"Quarter\" results", "x"});
  // Only the end is set, so the range relies on starting at paragraph 0, offset 0.
  TDocRange all;
  all.End.Offset = 21;
  // The leading digit, the spaces and the quotes each turn into "_", so the space and quote before
  // Quarter give two in a row. A name already in use gets "_1" added, as the second check shows.
  EXPECT_EQ(SuggestBookmarkName(d.Doc, all), "_nd__Quarter__results");
  Select(d, 0, 21);
  TEditArgs args;
  args.Text1 = "_nd__Quarter__results";
  ExecuteEdit(d.Doc, eoInsertBookmark, args);
  EXPECT_EQ(SuggestBookmarkName(d.Doc, all), "_nd__Quarter__results_1");

  // An empty range at the end of a paragraph.
  Caret(d, 21);
  TDocRange empty;
  empty.Start.Offset = empty.End.Offset = 21;
  EXPECT_EQ(SuggestBookmarkName(d.Doc, empty), "Bookmark_1");
  // Inserted in lower case, it still blocks "Bookmark_1", so the next suggestion counts on to 2.
  args.Text1 = "bookmark_1";
  ExecuteEdit(d.Doc, eoInsertBookmark, args);
  EXPECT_EQ(SuggestBookmarkName(d.Doc, empty), "Bookmark_2");

  // Cut to 32 characters before the trailing "_" go.
  TEditDocument l({"abcdefghijklmnopqrstuvwxyz12345 7890"});
  TDocRange r;
  r.End.Offset = 36;
  EXPECT_EQ(SuggestBookmarkName(l.Doc, r), "abcdefghijklmnopqrstuvwxyz12345");
}

TEST_F(FieldOperations, NextAndPreviousBookmarksWrap) {
  TEditDocument d({"aaa bbb ccc"});
  TEditArgs args;
  for (auto [name, a, b] : {std::tuple{"A", 0, 3}, {"B", 4, 7}, {"C", 8, 11}}) {
    Select(d, a, b);
    args.Text1 = name;
    ExecuteEdit(d.Doc, eoInsertBookmark, args);
  }
  // Offset 5 is inside B, which begins at 4. The next bookmark is the next one to begin, so the
  // caret goes to C at 8.
  Caret(d, 5);
  GoToNextBookmark(d.Doc);
  EXPECT_EQ(d.Doc.Caret.Offset, 8);
  GoToNextBookmark(d.Doc);  // after the last: the first
  EXPECT_EQ(d.Doc.Caret.Offset, 0);
  GoToPreviousBookmark(d.Doc);  // before the first: the last
  EXPECT_EQ(d.Doc.Caret.Offset, 8);
  GoToPreviousBookmark(d.Doc);
  EXPECT_EQ(d.Doc.Caret.Offset, 4);

  // The name is matched without regard to case, and the true argument also selects the bookmark's
  // text.
  GoToBookmark(d.Doc, "c", true);
  EXPECT_EQ(d.Doc.Caret.Offset, 8);
  EXPECT_TRUE(d.Doc.HasSelection());
  // An unknown name must leave the caret where it is, so it is first put at 1, where no bookmark
  // begins.
  Caret(d, 1);
  GoToBookmark(d.Doc, "nowhere", false);
  EXPECT_EQ(d.Doc.Caret.Offset, 1);
}

// Keeps the targets in the order they arrive, which lets a test see both what was opened and that
// nothing was.
class TRecordingOpener : public THyperlinkOpener {
 public:
  void Open(const std::string& target) override { Opened.push_back(target); }
  std::vector<std::string> Opened;
};

TEST_F(FieldOperations, FollowedLinksGoToBookmarksOrTheOpener) {
  TEditDocument d({"aaa bbb"});
  // Relative targets are resolved against this file's directory: "sub/other.doc" becomes
  // "/home/user/docs/sub/other.doc". The path is only used as text, so it need not exist.
  d.Doc.FileName = "/home/user/docs/report.doc";
  Select(d, 4, 7);
  TEditArgs args;
  args.Text1 = "bm";
  ExecuteEdit(d.Doc, eoInsertBookmark, args);
  Caret(d, 0);
  TRecordingOpener opener;
  SetHyperlinkOpener(&opener);
  // Resolving a relative target must not change the working directory of the process, which the
  // end of the test compares with this.
  const std::string cwd = std::filesystem::current_path().string();

  FollowHyperlink(d.Doc, BuildHyperlinkFieldCode("#bm", ""));
  EXPECT_EQ(d.Doc.Caret.Offset, 4);
  EXPECT_TRUE(opener.Opened.empty());
  FollowHyperlink(d.Doc, BuildHyperlinkFieldCode("#gone", ""));  // nothing
  // A code without any target is ignored just like a link to a missing bookmark.
  FollowHyperlink(d.Doc, "HYPERLINK");
  EXPECT_TRUE(opener.Opened.empty());

  for (const char* target : {"http://example.org/a", "https://example.org/b", "someone@example.org"})
    FollowHyperlink(d.Doc, BuildHyperlinkFieldCode(target, ""));
  FollowHyperlink(d.Doc, BuildHyperlinkFieldCode("sub/other.doc", ""));
  FollowHyperlink(d.Doc, BuildHyperlinkFieldCode("/tmp/x.doc", ""));
  const std::vector<std::string> expected = {"http://example.org/a", "https://example.org/b",
                                             "mailto:someone@example.org", "/home/user/docs/sub/other.doc",
                                             "/tmp/x.doc"};
  EXPECT_EQ(opener.Opened, expected);
  EXPECT_EQ(std::filesystem::current_path().string(), cwd);
  // The registry still points to the local opener, so it has to be reset before the test returns.
  ResetAllServices();
}

// Through the program's opener: web and mail addresses reach the desktop;
// a program, a script or a desktop entry next to the document never runs.
TEST_F(FieldOperations, FollowedLinksNeverStartAProgram) {
  TFakeMessageDialog dialog;
  TMessageBoxes boxes(dialog);
  InstallMessageBoxes(&boxes);
  auto recording = std::make_unique<TRecordingShellOpener>();
  // The reference is taken before ownership moves to the registry and stays usable until the
  // services are reset.
  TRecordingShellOpener& desktop = *recording;
  InstallShellOpener(std::move(recording));
  TOptions options;
  InstallProgramOptions(&options);
  TProgramHyperlinkOpener links;
  SetHyperlinkOpener(&links);
  // Comes after every installed object, so the reset runs before the link opener, options and
  // dialog are destroyed.
  struct TUninstall {
    ~TUninstall() {
      ResetAllServices();
    }
  } uninstall;

  const std::string dir = test::MakeScratchDir("followed-links");
  auto make = [&](const char* name, const char* content, mode_t mode) {
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    ::chmod(path.c_str(), mode);
  };
  // The literal is split because a hex escape takes in every hex digit that follows, and the "E"
  // of "ELF" is one. Only this file has the execute bit. The script and the desktop entry are
  // refused without it, so the file mode alone does not decide.
  make("tool", "\x7f" "ELF....", 0755);
  make("run.sh", "echo hi\n", 0644);
  make("start.desktop", "[Desktop Entry]\nType=Application\nExec=xterm\n", 0644);
  TEditDocument d({"aaa bbb"});
  d.Doc.FileName = dir + "/report.doc";
  for (const char* target : {"tool", "run.sh", "start.desktop"}) {
    SCOPED_TRACE(target);
    dialog.Requests.clear();
    dialog.Click(mbYes);  // whatever the user would answer
    FollowHyperlink(d.Doc, BuildHyperlinkFieldCode(target, ""));
    EXPECT_TRUE(desktop.Opened.empty());
    ASSERT_FALSE(dialog.Requests.empty());
    EXPECT_EQ(dialog.Requests.back().Kind, mkError);
    // A message that did not use the queued answer would leave it for the next target, so the
    // script is emptied each time.
    dialog.Script.clear();
  }
  for (const char* target : {"http://example.org/a", "https://example.org/b", "someone@example.org"})
    FollowHyperlink(d.Doc, BuildHyperlinkFieldCode(target, ""));
  // The count of three also confirms that none of the refused files reached the desktop.
  ASSERT_EQ(desktop.Opened.size(), 3u);
  EXPECT_EQ(desktop.Opened[0], "http://example.org/a");
  EXPECT_EQ(desktop.Opened[1], "https://example.org/b");
  EXPECT_NE(desktop.Opened[2].find("mailto:someone@example.org"), std::string::npos);
}

}  // namespace
}  // namespace tavelmir
