/*
 * Checks what comes along when one document is put into another, or a part is duplicated within
 * one: section settings, header texts, styles and notes. ReadSource fills a source from RTF, and
 * InsertWhole puts it at the start of the target in two stages, InsertDocument and then
 * InsertFormattedText, recorded in one operation. The copy and delete tests use the same two
 * helpers to build their documents and then clear the undo history. Undo has to bring back the
 * stories and styles as well as the text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EditFixture.h"
#include "document/model/Section.h"
#include "editing/DocumentInsertion.h"
#include "editing/TextCopy.h"
#include "editing/TextDeletion.h"
#include "editing/TextInsertion.h"
#include "formats/rtf/RtfReader.h"
#include "foundation/services/SharedManagers.h"
#include "shell/core/startup/ProgramServices.h"
#include "support/HarnessServices.h"

namespace tavelmir::test {
namespace {

void ReadSource(TDocument& source, const std::string& rtf) {
  // The services must be set up before FontManager() is asked for below, because the reader needs
  // the shared font manager.
  test::UseHarnessServices();
  TRtfReadServices services;
  services.Fonts = &FontManager();
  TRtfReadResult result;
  ReadRtfText(source, rtf, services, result);
}

// Inserts the source (its first `whole` paragraphs whole, -1 all) at the
// target's start as one undoable step.
void InsertWhole(TEditDocument& target, TDocument& source, int32_t whole = -1) {
  // One operation serves both stages, so a single undo takes out the styles and stories as well as
  // the text. It is added to the manager last, when everything has been recorded.
  auto operation = std::make_unique<TOperation>(target.Doc, 18);
  TDocumentInsertion inserted;
  TEditChangeInfo change, step;
  // The part size is a count of paragraphs, so by default every main paragraph of the source is
  // taken with its mark.
  InsertDocument(target.Doc, source, whole < 0 ? source.PartSize(tpMain) : whole, change, operation.get(), inserted);
  ASSERT_FALSE(inserted.PlainText);
  TCaretPos start;
  target.Doc.UpdateTypingFormat(start, 0);
  // InsertDocument has prepared the encoded text in `inserted`; this call puts it into the main
  // text at the very start.
  InsertFormattedText(target.Doc, inserted.Encoded, At(0, 0), step, operation.get(), 0, tpMain);
  target.Manager().AddOperation(std::move(operation));
}

std::string StoryText(TDocument& d, const TField* story) {
  if (!story) return "(none)";
  // The field's range is looked up through the index, which the edits before may have left out of
  // date.
  d.RebuildFieldIndex();
  TDocRange range;
  d.GetFieldRange(*story, range);
  std::string out;
  for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph; ++p) {
    const TParagraph& par = d.Paragraph(p);
    // The last character is the paragraph's end code, which is left out. Paragraphs are joined
    // without a separator.
    for (int32_t i = 0; i + 1 < par.TextLength(); ++i) out += static_cast<char>(par.TextAt(i));
  }
  return out;
}

constexpr const char* kLandscapeWithHeader =
    "{\\rtf1\\sectd\\landscape\\pgwsxn15840\\pghsxn12240\\marglsxn1000\\margrsxn1100\\margtsxn1200\\margbsxn1300"
    "\\cols2{\\header Head\\par}\\sectfullsaved Body\\par}";

TEST(InsertDocument, AnEmptyTargetTakesTheSettingsAndStoriesOfASectionSavedInFull) {
  struct Case {
    const char* name;
    const char* targetText;
    const char* rtf;
    bool takes;
  } cases[] = {
      {"empty target, saved in full", "", kLandscapeWithHeader, true},
      {"target with text", "x", kLandscapeWithHeader, false},
      {"not saved in full", "",
       "{\\rtf1\\sectd\\landscape\\pgwsxn15840\\pghsxn12240\\cols2{\\header Head\\par} Body\\par}", false},
  };
  // The settings are taken when two conditions hold: the target has no text and the source carries
  // \sectfullsaved. The second case breaks the first condition and the third breaks the other, and
  // either is enough to leave the target's page, columns and headers unchanged.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEditDocument target({c.targetText});
    // Copied before the insertion, so that the target's own page settings can be compared after it
    // and after the undo.
    const TPageParams page = target.Doc.Section(0).Page;
    const std::string before = RunBytes(target.Doc);
    TDocument source;
    ReadSource(source, c.rtf);
    InsertWhole(target, source);
    const TSection& section = target.Doc.Section(target.Doc.SectionCount() - 1);
    if (c.takes) {
      EXPECT_EQ(section.Page.Orientation, 1);
      EXPECT_EQ(section.Page.PageWidth, 15840);
      EXPECT_EQ(section.Page.LeftMargin, 1000);
      EXPECT_EQ(section.Page.BottomMargin, 1300);
      EXPECT_EQ(section.Params.ColumnCount, 2);
      EXPECT_EQ(StoryText(target.Doc, section.HeaderFooter(hfHeader)), "Head");
      EXPECT_EQ(target.Doc.PartSize(tpHeadersFooters), 1);
    } else {
      EXPECT_EQ(section.Page.Orientation, page.Orientation);
      EXPECT_EQ(section.Page.PageWidth, page.PageWidth);
      EXPECT_EQ(section.Params.ColumnCount, 1);
      EXPECT_EQ(section.HeaderFooter(hfHeader), nullptr);
      // A story no section names stays out: it would be an orphan.
      EXPECT_EQ(target.Doc.PartSize(tpHeadersFooters), 0);
    }
    const std::string after = RunBytes(target.Doc);
    target.Manager().UndoAll();
    EXPECT_EQ(RunBytes(target.Doc), before);
    EXPECT_EQ(target.Doc.Section(0).Page.PageWidth, page.PageWidth);
    EXPECT_EQ(target.Doc.Section(0).Params.ColumnCount, 1);
    EXPECT_EQ(target.Doc.Section(0).HeaderFooter(hfHeader), nullptr);
    target.Manager().RedoAll();
    EXPECT_EQ(RunBytes(target.Doc), after);
  }
}

TEST(InsertDocument, TheStylesTheInsertedParagraphsUseComeAlong) {
  // "Quote" is based on "Base"; "Unused" stays behind; the target's own
  // "Shared" is kept as it is. The partial last paragraph's style counts too.
  constexpr const char* kRtf =
      "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\fi100 Base;}{\\s2\\sbasedon1\\li400 Quote;}"
      "{\\s3\\li500 Tail;}{\\s4\\li600 Shared;}{\\s5\\li700 Unused;}}"
      "\\pard\\s2 Quoted\\par\\pard\\s4 Kept\\par\\pard\\s3 partial}";
  // The target has "Normal" and its own "Shared", with an indent of 60 where the source's "Shared"
  // has 600. The indent therefore shows which of the two definitions survived.
  TEditDocument target({"x"});
  AddBuiltInStyle(target.Doc, 0, "Normal");
  const int32_t shared = AddBuiltInStyle(target.Doc, 0, "Shared");
  // The helper adds a built-in style, and clearing the flag turns it into an ordinary one that is
  // matched with the source by its name.
  target.Doc.StyleList().Item(shared).IsBuiltIn = false;
  target.Doc.StyleList().Item(shared).ParFormat[psLeftIndent] = 60;
  const int32_t styles = target.Doc.StyleList().Count();
  const std::string before = RunBytes(target.Doc);
  TDocument source;
  ReadSource(source, kRtf);
  ASSERT_EQ(source.PartSize(tpMain), 3);

  // With 2 of the 3 paragraphs whole, the last one comes without its mark and runs into the
  // target's text, giving "partialx".
  InsertWhole(target, source, 2);

  const TStyleList& list = target.Doc.StyleList();
  // The three new styles are "Quote", "Base" and "Tail". "Base" is used by no paragraph and comes
  // because "Quote" is based on it.
  ASSERT_EQ(list.Count(), styles + 3);
  const int32_t quote = list.IndexOfName("Quote"), base = list.IndexOfName("Base");
  ASSERT_GE(quote, 0);
  ASSERT_GE(base, 0);
  EXPECT_GE(list.IndexOfName("Tail"), 0);
  // The link must point to the place "Base" has in the target's list, which need not be the number
  // it had in the source.
  EXPECT_EQ(list.Item(quote).BasedOn, base);
  EXPECT_EQ(list.IndexOfName("Unused"), -1);
  EXPECT_EQ(list.Item(shared).ParFormat[psLeftIndent], 60);
  EXPECT_EQ(Plain(target.Doc), "Quoted|Kept|partialx");
  EXPECT_EQ(target.Doc.Paragraph(0).Format[psStyle], quote);
  EXPECT_EQ(target.Doc.Paragraph(1).Format[psStyle], shared);

  target.Manager().UndoAll();
  EXPECT_EQ(RunBytes(target.Doc), before);
  EXPECT_EQ(target.Doc.StyleList().Count(), styles);
}

TEST(InsertDocument, APartOfOneParagraphBringsNoStyle) {
  TEditDocument target({"x"});
  AddBuiltInStyle(target.Doc, 0, "Normal");
  const int32_t styles = target.Doc.StyleList().Count();
  TDocument source;
  ReadSource(source, "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1\\li400 Quote;}}\\pard\\s1 words}");
  TDocumentInsertion inserted;
  TEditChangeInfo change;
  // With a count of 0 the one paragraph comes without its mark, and the paragraph style belongs to
  // the mark, so the target's style list must not grow.
  InsertDocument(target.Doc, source, 0, change, nullptr, inserted);
  EXPECT_EQ(target.Doc.StyleList().Count(), styles);
}

TEST(InsertDocument, NoteTextsComeAlongWithTheirReferences) {
  for (const char* existing : {"", "old note"}) {
    SCOPED_TRACE(existing);
    TEditDocument target({"x"});
    if (*existing) {
      TDocument withNote;
      ReadSource(withNote, std::string("{\\rtf1 y{\\footnote ") + existing + "}\\par}");
      InsertWhole(target, withNote);
      // The earlier note belongs to the starting state. Without clearing the history, UndoAll
      // below would take it out too.
      target.Manager().ClearUndoHistory();
    }
    const std::string before = Plain(target.Doc);
    const int32_t notesBefore = target.Doc.PartSize(tpFootnotes);
    TDocument source;
    ReadSource(source, "{\\rtf1 a{\\footnote note text}b\\par}");
    InsertWhole(target, source);
    EXPECT_EQ(target.Doc.PartSize(tpFootnotes), notesBefore + 1);
    // The new note text goes first, its reference is linked to it.
    const TParagraph& note = target.Doc.Paragraph(target.Doc.GetPartStart(tpFootnotes));
    std::string noteText;
    for (int32_t i = 0; i + 1 < note.TextLength(); ++i) noteText += static_cast<char>(note.TextAt(i));
    EXPECT_NE(noteText.find("note text"), std::string::npos) << noteText;
    std::string notes;
    // Fields are visited by index, and the older reference has the lower one. The result is
    // therefore "[old note][note text]", although the new note text stands first among the
    // footnotes.
    for (int32_t i = 0; i < target.Doc.FieldCount(); ++i) {
      const TField& f = target.Doc.Field(i);
      if (f.Kind != TFieldKind::NoteReference) continue;
      ASSERT_NE(f.LinkedNote(), nullptr);
      notes += "[" + StoryText(target.Doc, f.LinkedNote()) + "]";
    }
    EXPECT_EQ(notes, *existing ? "[old note][note text]" : "[note text]");
    target.Manager().UndoAll();
    EXPECT_EQ(Plain(target.Doc), before);
    EXPECT_EQ(target.Doc.PartSize(tpFootnotes), notesBefore);
  }
}

// Duplicating text with a note reference or a section break gives the copy
// a note text, or a section with header texts, of its own.
TEST(CopyWorker, ACopiedNoteOrSectionBringsItsOwnStories) {
  RegisterCopyWorker();
  struct Case {
    const char* name;
    const char* rtf;
    int32_t p1, o1, p2, o2, pt, ot;
    uint8_t part;
    int32_t storiesAfter;
  } cases[] = {
      {"a note", "{\\rtf1 ab{\\footnote one}cd\\par}", 0, 1, 0, 2, 0, 4, tpFootnotes, 2},
      {"a section break", "{\\rtf1{\\header Head\\par A\\par}one\\sect\\sectd two\\par}", 0, 0, 1, 0, 1, 3,
       tpHeadersFooters, 4},
  };
  // The expected count is in paragraphs of the part. The header has two, "Head" and "A", so a
  // second set makes 4; the note has one, so its copy makes 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEditDocument d({""});
    TDocument source;
    ReadSource(source, c.rtf);
    InsertWhole(d, source);
    d.Manager().ClearUndoHistory();
    const std::string before = RunBytes(d.Doc);
    const int32_t stories = d.Doc.PartSize(c.part);
    const int32_t sections = d.Doc.SectionCount();
    TEditArgs args;
    args.Start = At(c.p1, c.o1);
    args.End = At(c.p2, c.o2);
    args.Target = At(c.pt, c.ot);
    ExecuteEdit(d.Doc, eoCopyText, args);
    // Checked first, because an edit that was not recorded would otherwise show up as missing
    // stories and a failing undo.
    ASSERT_TRUE(d.Doc.Switch(TDocSwitch::EditRecorded));
    EXPECT_EQ(d.Doc.PartSize(c.part), c.storiesAfter) << Plain(d.Doc);
    if (c.part == tpHeadersFooters) {
      ASSERT_EQ(d.Doc.SectionCount(), sections + 1);
      // The copied section has a header text of its own, a new one.
      const TField* original = d.Doc.Section(0).HeaderFooter(hfHeader);
      // The copied break goes to the end of "two", behind the first break, so its section has
      // index 1.
      const TField* copied = d.Doc.Section(1).HeaderFooter(hfHeader);
      ASSERT_NE(original, nullptr);
      ASSERT_NE(copied, nullptr);
      EXPECT_NE(original, copied);
    } else {
      for (int32_t i = 0; i < d.Doc.FieldCount(); ++i)
        if (d.Doc.Field(i).Kind == TFieldKind::NoteReference) {
          EXPECT_NE(d.Doc.Field(i).LinkedNote(), nullptr);
        }
    }
    d.Manager().UndoAll();
    EXPECT_EQ(d.Doc.PartSize(c.part), stories);
    EXPECT_EQ(RunBytes(d.Doc), before);
  }
}

TEST(DeleteWorker, DeletingANoteReferenceDeletesItsTextAndUndoBringsItBack) {
  RegisterDeleteWorkers();
  struct Case {
    const char* name;
    int32_t from, to;  // offsets in "abcde", the references on b and d
    std::string notes;  // note texts left
  } cases[] = {
      {"first reference", 1, 3, "[two]"},
      {"both references", 0, 5, ""},
      {"no reference", 2, 3, "[one][two]"},
  };
  // A reference takes no offset of its own. The range 1 to 3 removes "bc" with the reference after
  // "b", while 2 to 3 removes "c" and leaves the references on both sides, so both notes stay.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEditDocument d({"z"});
    TDocument source;
    ReadSource(source, "{\\rtf1 ab{\\footnote one}cd{\\footnote two}e\\par}");
    InsertWhole(d, source);
    d.Manager().ClearUndoHistory();
    // The footnote texts follow the main text here, and "z" is the target's own paragraph, pushed
    // down by the insertion.
    ASSERT_EQ(Plain(d.Doc), "abcde|z|one|two");
    ASSERT_EQ(d.Doc.PartSize(tpFootnotes), 2);
    const std::string before = RunBytes(d.Doc);
    TEditArgs del;
    del.Start = At(0, c.from);
    del.End = At(0, c.to);
    ExecuteEdit(d.Doc, eoDelete, del);
    std::string notes;
    for (int32_t p = d.Doc.GetPartStart(tpFootnotes); p <= d.Doc.GetPartEnd(tpFootnotes); ++p) {
      const TParagraph& par = d.Doc.Paragraph(p);
      std::string text;
      // Codes below the space are skipped as well as the end code, and a paragraph with nothing
      // else in it is not counted as a note.
      for (int32_t i = 0; i + 1 < par.TextLength(); ++i)
        if (par.TextAt(i) >= ' ') text += static_cast<char>(par.TextAt(i));
      if (!text.empty()) notes += "[" + text + "]";
    }
    EXPECT_EQ(notes, c.notes);
    d.Manager().UndoAll();
    EXPECT_EQ(RunBytes(d.Doc), before);
  }
}

}  // namespace
}  // namespace tavelmir::test
