/*
 * Checks that copying text within a document duplicates everything the range holds, and that a
 * plain text source is inserted as plain text. The copy tests run eoCopyText through ExecuteEdit,
 * so a TWorkers must be made first, and they compare the document before the edit, after it, after
 * undo and after redo. Fields and pictures must come out as new objects, independent of the ones
 * they were copied from. The last test calls InsertDocument directly and looks at the bytes it
 * returns.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EditFixture.h"
#include "document/model/objects/DocObject.h"
#include "editing/DocumentInsertion.h"
#include "editing/TextCopy.h"
#include "editing/TextDeletion.h"
#include "editing/TextInsertion.h"
#include "shell/core/startup/ProgramServices.h"
#include "support/HarnessServices.h"

namespace tavelmir::test {
namespace {

struct TWorkers {
  TWorkers() {
    // The RTF reader and writer measure and name fonts.
    test::UseHarnessServices();
    // Delete workers are needed as well as the copy worker, because the picture test deletes the
    // copy it has made.
    RegisterTypingWorkers();
    RegisterDeleteWorkers();
    RegisterCopyWorker();
  }
};

void Copy(TEditDocument& d, TDocPos start, TDocPos end, TDocPos target) {
  TEditArgs args;
  args.Start = start;
  args.End = end;
  args.Target = target;
  ExecuteEdit(d.Doc, eoCopyText, args);
}

TEST(CopyWorker, DuplicatesTextAndItsParagraphsAndUndoes) {
  TWorkers workers;
  struct Case {
    int32_t p1, o1, p2, o2, pt, ot;
    std::string after;
  } cases[] = {
      {0, 1, 0, 3, 1, 1, "abcd|ebcf|gh"},         // inside one paragraph
      {0, 2, 1, 1, 2, 0, "abcd|ef|cd|egh"},       // across a mark
      {0, 0, 1, 2, 2, 0, "abcd|ef|abcd|efgh"},    // up to a mark
      {0, 0, 1, 3, 2, 0, "abcd|ef|abcd|ef|gh"},   // whole paragraphs with their marks
      {1, 0, 2, 3, 0, 0, "ef|ghabcd|ef|gh"},      // the final mark is never copied
      {0, 0, 0, 0, 1, 0, "abcd|ef|gh"},           // nothing to copy
  };
  // Offsets count from 0 and a paragraph's mark takes the one after its text, so (0,0) to (1,3)
  // covers "abcd" and "ef" with both marks. In the second case "cd", the mark and "e" go in front
  // of "gh", which gives "cd|egh".
  for (const Case& c : cases) {
    TEditDocument d({"abcd", "ef", "gh"});
    d.Doc.Paragraph(1).Format[psAlignment] = paCenter;
    const std::string original = RunBytes(d.Doc);
    Copy(d, At(c.p1, c.o1), At(c.p2, c.o2), At(c.pt, c.ot));
    EXPECT_EQ(Plain(d.Doc), c.after) << c.p1 << "," << c.o1 << " " << c.p2 << "," << c.o2;
    const std::string copied = RunBytes(d.Doc);
    d.Manager().UndoAll();
    EXPECT_EQ(RunBytes(d.Doc), original);
    d.Manager().RedoAll();
    EXPECT_EQ(RunBytes(d.Doc), copied);
  }
  // Whole paragraphs keep their paragraph format.
  TEditDocument d({"abcd", "ef", "gh"});
  d.Doc.Paragraph(1).Format[psAlignment] = paCenter;
  // The copied mark of "ef" carries the centred alignment to the new first paragraph, and "abcd",
  // pushed down to index 1, stays left aligned.
  Copy(d, At(1, 0), At(1, 3), At(0, 0));
  ASSERT_EQ(Plain(d.Doc), "ef|abcd|ef|gh");
  EXPECT_EQ(d.Doc.Paragraph(0).Format[psAlignment], paCenter);
  EXPECT_EQ(d.Doc.Paragraph(1).Format[psAlignment], paLeft);
}

TEST(CopyWorker, ACopiedFieldAndPictureAreNewAndDeletingTheCopyLeavesTheOriginal) {
  TWorkers workers;
  TEditDocument d({"x"});
  TParagraph& p = d.Doc.Paragraph(0);
  p.ClearContent();
  auto owned = std::make_unique<TDocPicture>(&d.Doc);
  owned->Width = 1440;
  owned->Height = 720;
  owned->Image.Kind = TDocObjectImage::ikBitmap;
  const uint8_t png[] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 1, 2, 3, 0xFF};
  owned->Image.PackedData.AssignBytes(png, sizeof png);
  TDocObject& picture = d.Doc.Objects().AddObject(std::move(owned));
  TField& field = d.Doc.AddField(std::make_unique<TField>(TFieldKind::Field, fieldtype::kPage));
  field.Code = "PAGE";
  p.AppendText("A ");
  p.AppendFieldBegin(field);
  p.AppendText("1");
  p.AppendFieldEnd(field);
  p.AppendPicture(picture);
  p.AppendText(" B");
  p.AppendCode(tcParagraphEnd);
  p.NormalizeRuns();
  const int32_t fields = d.Doc.FieldCount();
  ASSERT_EQ(Plain(d.Doc), "A 1\x08 B");
  // The text "A 1\x08 B" is six characters long, the picture being one of them, and the field's
  // begin and end codes take no offset. The range 0 to 6 is therefore the whole text without its
  // mark, and the copy fills 6 to 12.
  Copy(d, At(0, 0), At(0, 6), At(0, 6));
  EXPECT_EQ(Plain(d.Doc), "A 1\x08 BA 1\x08 B");
  EXPECT_EQ(d.Doc.Objects().Count(), 2);
  EXPECT_EQ(d.Doc.FieldCount(), fields + 1);
  TDocObject* copy = &d.Doc.Objects().Object(1);
  EXPECT_NE(copy, &picture);
  EXPECT_EQ(copy->Width, 1440);

  TEditArgs del;
  del.Start = At(0, 6);
  del.End = At(0, 12);
  ExecuteEdit(d.Doc, eoDelete, del);
  EXPECT_EQ(Plain(d.Doc), "A 1\x08 B");
  EXPECT_EQ(d.Doc.FieldCount(), fields);
  // The handles of the first field and picture must still lead to the same objects, which shows
  // that deleting the copy did not take them along.
  EXPECT_EQ(ResolveHandle<TField>(field.Handle()), &field);
  EXPECT_EQ(ResolveHandle<TDocObject>(picture.Handle()), &picture);
  d.Manager().UndoAll();
  EXPECT_EQ(Plain(d.Doc), "A 1\x08 B");
  EXPECT_EQ(d.Doc.FieldCount(), fields);
}

TEST(InsertDocument, ATextSourceGivesPlainTextWithItsCodesTurnedBack) {
  TEditDocument target({""});
  TDocument source;
  source.Format = 5;
  source.PrepareForFilling();
  TParagraph& a = source.Paragraph(0);
  // The literal is split because "\x07b" would be read as one hexadecimal escape.
  a.AppendText("a\x07" "b");
  a.AppendCode(tcParagraphEnd);
  TParagraph& b = source.AppendParagraph(tpMain);
  b.AppendText("c\x0A");
  b.AppendCode(tcParagraphEnd);
  source.FinishFilling();
  struct Case {
    int32_t whole;
    std::string text;
  } cases[] = {{2, "a\tb\r\nc\xA0\r\n"}, {1, "a\tb\r\nc\xA0"}, {0, "a\tb"}};
  // The count says how many paragraphs come with their line end, and the paragraph after them
  // comes without one. With 1 the text stops after "c\xA0", and with 0 it is "a\tb" alone. Code 7
  // turns into a tab and code 10 into \xA0.
  for (const Case& c : cases) {
    TDocumentInsertion out;
    TEditChangeInfo change;
    InsertDocument(target.Doc, source, c.whole, change, nullptr, out);
    EXPECT_TRUE(out.PlainText);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.Text.Data), static_cast<size_t>(out.Text.Size)), c.text)
        << c.whole;
  }
}

}  // namespace
}  // namespace tavelmir::test
