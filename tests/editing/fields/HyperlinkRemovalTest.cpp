/*
 * Checks what becomes of a hyperlink field when its text is replaced, when the link is removed but
 * the text kept, and when a deletion covers it. TLinkDocument builds the paragraph "go link on"
 * straight in the model and keeps both a pointer and a handle to the field, and the tests then
 * edit by character offsets and compare the run bytes after undo with those taken before. One test
 * swaps in RecordingFormatter, which writes to the shared gFormatted list, so it has to clear the
 * list first and uninstall the formatter afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/editing/EditFixture.h"
#include "document/model/fields/FieldTypes.h"
#include "editing/fields/HyperlinkRemoval.h"
#include "editing/TextDeletion.h"
#include "editing/TextInsertion.h"

namespace tavelmir::test {
namespace {

// "go [link] on" with a hyperlink over "link", underlined and coloured.
struct TLinkDocument : TEditDocument {
  TLinkDocument() : TEditDocument({"x"}) {
    RegisterTypingWorkers();
    RegisterDeleteWorkers();
    TParagraph& p = Doc.Paragraph(0);
    p.ClearContent();
    TField& field = Doc.AddField(std::make_unique<TField>(TFieldKind::Field, fieldtype::kHyperlink));
    field.Code = "HYPERLINK \"https://example.org\"";
    p.AppendText("go ");
    // The field marks and format slots take up no character offsets: "link" covers 3 to 7 in the
    // text, just as if there were no field.
    p.AppendFieldBegin(field);
    p.AppendSlot(csUnderline, 1);
    p.AppendSlot(csColor, 12);
    p.AppendText("link");
    p.AppendSlot(csUnderline, 0);
    p.AppendSlot(csColor, 0);
    p.AppendFieldEnd(field);
    p.AppendText(" on");
    p.AppendCode(tcParagraphEnd);
    p.NormalizeRuns();
    Link = &field;
    handle = field.Handle();
  }
  // Asks through the handle, because Link may point at a field that is gone. After an undo the
  // same handle must resolve again.
  bool HasLink() { return ResolveHandle<TField>(handle) != nullptr && Doc.FieldCount() == 1; }
  void Replace(int32_t from, int32_t to, const std::string& text) {
    TMemory typed;
    typed.AppendBytes(text.data(), static_cast<int32_t>(text.size()));
    TEditArgs args;
    // The range is half open, so 3 to 5 replaces "li" and leaves "nk", giving "go sitenk on".
    args.Start = At(0, from);
    args.End = At(0, to);
    args.Stream = &typed;
    ExecuteEdit(Doc, eoReplace, args);
  }
  TField* Link = nullptr;
  THandleTable::Handle handle = THandleTable::kNull;
};

TEST(ReplaceWorker, ReplacingExactlyAHyperlinksTextRemovesItAndPartOfItKeepsIt) {
  struct Case {
    int32_t from, to;
    bool keeps;
    std::string after;
  } cases[] = {
      {3, 7, false, "go site on"},
      {3, 5, true, "go sitenk on"},
      {4, 7, true, "go lsite on"},
      {2, 7, false, "gosite on"},  // the whole link inside goes with the text
  };
  for (const Case& c : cases) {
    TLinkDocument d;
    const std::string original = RunBytes(d.Doc);
    d.Replace(c.from, c.to, "site");
    EXPECT_EQ(Plain(d.Doc), c.after) << c.from << "-" << c.to;
    EXPECT_EQ(d.HasLink(), c.keeps) << c.from << "-" << c.to;
    d.Manager().UndoAll();
    EXPECT_EQ(RunBytes(d.Doc), original);
    EXPECT_TRUE(d.HasLink());
  }
}

std::vector<std::string> gFormatted;

void RecordingFormatter(TDocument&, const TDocRange& range, const TCharFormat& format, TEditChangeInfo&, TOperation*) {
  std::string slots;
  // A slot left at kMixed is one the caller does not set, so the string shows just the slots the
  // format changes.
  for (int s = 0; s < kCharSlotCount; ++s)
    if (format[s] != kMixed) slots += std::to_string(s) + "=" + std::to_string(format[s]) + " ";
  gFormatted.push_back(std::to_string(range.Start.Offset) + "-" + std::to_string(range.End.Offset) + " " + slots);
}

TEST(RemoveHyperlink, KeepsTheTextAndGivesItTheStylesUnderlineAndColourOnly) {
  TLinkDocument d;
  gFormatted.clear();
  SetTextFormatter(&RecordingFormatter);
  auto op = std::make_unique<TOperation>(d.Doc, 0);
  TEditChangeInfo change;
  RemoveHyperlink(d.Doc, *d.Link, change, op.get());
  // Uninstalled ahead of the checks, since a failing ASSERT returns at once and would leave the
  // recorder in place for later tests.
  SetTextFormatter(nullptr);
  EXPECT_EQ(Plain(d.Doc), "go link on");
  EXPECT_EQ(d.Doc.FieldCount(), 0);
  ASSERT_EQ(gFormatted.size(), 1u);
  EXPECT_EQ(gFormatted[0], "3-7 6=0 14=0 ");
  EXPECT_TRUE(change.HasSelection());
  // The operation was made by hand and is not the manager's, so it is undone directly.
  op->Undo(change);
  EXPECT_TRUE(d.HasLink());
}

// The format items after a field's end restore the text's own format; with
// the field deleted they are redundant and normalised away, so the deleted
// span must bring them back itself.
TEST(DeleteWorker, UndoGivesTheTextAfterADeletedFieldItsFormatBack) {
  for (const bool replace : {false, true}) {
    TLinkDocument d;
    const std::string original = RunBytes(d.Doc);
    if (replace) {
      d.Replace(2, 7, "site");
    } else {
      TEditArgs args;
      args.Start = At(0, 2);
      args.End = At(0, 7);
      ExecuteEdit(d.Doc, eoDelete, args);
    }
    TCharFormat f;
    // The last offset is the paragraph mark: the delete leaves "go on", six characters with the
    // mark, so offset 5 is read.
    d.Doc.GetCharFormat(0, d.Doc.Paragraph(0).TextLength() - 1, f);
    EXPECT_EQ(f[csUnderline], 0);
    d.Manager().UndoAll();
    EXPECT_EQ(RunBytes(d.Doc), original) << replace;
    // With the text restored, offset 9 is the "n" of "on", behind the link.
    d.Doc.GetCharFormat(0, 9, f);
    EXPECT_EQ(f[csUnderline], 0) << replace;
  }
}

}  // namespace
}  // namespace tavelmir::test
