/*
 * Checks how a document, or only its selection, is made ready for printing, and how envelope pages
 * at the end are offered. The selection is copied into a document of its own, which is laid out
 * and can be handed to a print run while the source stays as it was. The page tests first lay the
 * text out with PrepareDocumentForPrinting, because page numbers and page counts exist only after
 * that. The envelope test uses its own print frame to record the text that reaches the Envelopes
 * command.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EditFixture.h"
#include "document/layout/Page.h"
#include "document/printing/EnvelopePages.h"
#include "document/printing/PrintFrame.h"
#include "document/printing/PrintPageList.h"
#include "document/printing/PrintRun.h"
#include "document/printing/PrintServices.h"
#include "editing/fields/FieldUpdate.h"
#include "editing/PrintServices.h"
#include "formats/files/FormatTable.h"
#include "formats/files/LoadDocument.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ServiceRegistry.h"
#include "platform/fake/FakeMessageDialog.h"
#include "platform/fake/FakePrinter.h"
#include "foundation/text/CharacterTables.h"
#include "shell/core/startup/ProgramServices.h"
#include "support/HarnessServices.h"
#include "support/TestPaths.h"

namespace tavelmir::test {
namespace {

// Answers so that a run never stops to wait: margins stay as they are, each pass is confirmed and
// errors are dropped.
class TGoAhead : public TPrintQuestions {
 public:
  TMarginAnswer AskMarginScaling(int32_t) override { return TMarginAnswer::AsIs; }
  bool ConfirmPass(const std::string&, int32_t, int32_t, const TTwoSidedSettings&) override { return true; }
  void ShowError(const std::string&) override {}
};

class PrintPreparation : public testing::Test {
 protected:
  void SetUp() override {
    test::UseHarnessServices();
    InstallPrintServices();
    RegisterFieldUpdateWorker();
  }
  // One test takes the print services away, so they are installed again for whatever runs next.
  void TearDown() override { InstallPrintServices(); }
  TScopedCharacterTables tables_{1033};
};

// A long text; the selection from the middle of one page into the next.
TEST_F(PrintPreparation, TheSelectionPrintsAsTextOfItsOwnNotThePagesItTouches) {
  std::vector<std::string> lines;
  for (int i = 0; i < 150; ++i) lines.push_back("Line " + std::to_string(i) + " of the long text");
  TEditDocument d({"x"});
  d.Doc.PrepareForFilling();
  for (size_t i = 0; i < lines.size(); ++i) {
    // The document already has one paragraph; it takes the first line, and the others are appended
    // behind it.
    TParagraph& p = i == 0 ? d.Doc.Paragraph(0) : d.Doc.AppendParagraph(tpMain);
    p.ClearContent();
    p.AppendText(lines[i].c_str());
    p.AppendCode(tcParagraphEnd);
  }
  d.Doc.FinishFilling();
  PrepareDocumentForPrinting(d.Doc, false);
  ASSERT_GE(d.Doc.PageCount(), 3);
  // The last line of page 1 and the first line of page 2, from the second word on.
  int32_t last = 0;
  while (d.Doc.Paragraph(last + 1).Lines.back()->Page->PageIndex == 0) ++last;
  // After the loop, last is the last paragraph that ends on the first page. Offset 5 skips "Line "
  // there, and offset 4 on the next page takes just "Line". If last were 49, the copy would read
  // "49 of the long text|Line".
  d.Doc.SetSelection(last, 5, last + 1, 4);

  std::unique_ptr<TDocument> copy = PrepareSelectionForPrinting(d.Doc, true);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Plain(*copy), lines[static_cast<size_t>(last)].substr(5) + "|" +
                              lines[static_cast<size_t>(last) + 1].substr(0, 4));
  // The selection touches two pages of the source, but its two short paragraphs fit on one page of
  // the copy.
  EXPECT_EQ(copy->PageCount(), 1);
  // The document is untouched.
  EXPECT_GE(d.Doc.PageCount(), 3);
  EXPECT_TRUE(d.Doc.HasSelection());

  TFakePrinter printer;
  TGoAhead questions;
  TPrintChoices choices;
  // Page ranges count from 0 and include their end, so the last page is PageCount() - 1.
  choices.Pages = ExpandPageList({{0, copy->PageCount() - 1}}, TPrintSubset::AllPages, false);
  TPrintRun run(*copy, printer, questions, choices);
  EXPECT_TRUE(run.Run());
  EXPECT_EQ(printer.Sides.size(), 1u);

  // Nothing selected, or nothing to copy with: the run ends quietly.
  d.Doc.CancelSelection();
  EXPECT_EQ(PrepareSelectionForPrinting(d.Doc, false), nullptr);
  d.Doc.SetSelection(0, 0, 0, 3);
  SetPrintServices(nullptr);
  EXPECT_EQ(PrepareSelectionForPrinting(d.Doc, false), nullptr);
}

// A header, a field and a picture: the copy keeps what the selection holds,
// and the header of a section whose end the selection takes.
TEST_F(PrintPreparation, TheSelectionCopyKeepsItsFieldsPicturesAndTheHeadersOfItsSections) {
  std::string hex;
  // RTF holds picture data as hex digits. The bytes must be unsigned, or a value such as 0x89, the
  // first byte of a PNG, could give a negative index; here it becomes "89".
  for (unsigned char c : ReadFileBytes(FixturesDir() + "/png/grey-2.png")) {
    static const char digits[] = "0123456789abcdef";
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  ASSERT_FALSE(hex.empty());
  // One section with a header, a paragraph with a field whose stored result is "Report", a
  // paragraph with the picture, and a last line.
  const std::string rtf = "{\\rtf1\\ansi{\\header Head\\par}Before {\\field{\\*\\fldinst TITLE}{\\fldrslt Report}} after\\par "
                          "{\\pict\\pngblip\\picw2\\pich2 " + hex + "}\\par Last\\par}";
  TEditDocument d({""});
  d.Doc.FreeLayout();
  ASSERT_TRUE(LoadQuietlyFromMemory(d.Doc, reinterpret_cast<const uint8_t*>(rtf.data()),
                                    static_cast<int32_t>(rtf.size()), dfRtf));
  // The source must have its header, or the cases that expect none in the copy would prove
  // nothing.
  ASSERT_NE(d.Doc.GetHeaderFooter(0, 1), nullptr);
  PrepareDocumentForPrinting(d.Doc, false);
  const int32_t last = d.Doc.GetPartEnd(tpMain);
  // TextLength counts the paragraph mark, so the second case stops just before the final one. A
  // section's header goes with the mark that ends the section, hence only Select All brings it
  // along. In the first case the range starts inside "Before" and ends right behind the picture.
  struct {
    const char* Name;
    TCaretPos Start, End;
    bool Header;
  } const cases[] = {
      {"from the field into the picture's paragraph", {0, 2}, {1, 1}, false},
      {"to the end of the text, not its last mark", {0, 0}, {last, d.Doc.Paragraph(last).TextLength() - 1}, false},
      {"Select All", {}, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.Header)
      d.Doc.SelectAll();
    else
      d.Doc.SetSelection(c.Start.Paragraph, c.Start.Offset, c.End.Paragraph, c.End.Offset);
    std::unique_ptr<TDocument> copy = PrepareSelectionForPrinting(d.Doc, false);
    ASSERT_NE(copy, nullptr);
    int32_t fields = 0;
    // The document's list can hold entries of other kinds, so only real fields are counted; each
    // comparison adds 0 or 1.
    for (int32_t i = 0; i < copy->FieldCount(); ++i) fields += copy->Field(i).Kind == TFieldKind::Field;
    EXPECT_EQ(fields, 1);
    EXPECT_EQ(copy->Objects().Count(), 1);
    EXPECT_EQ(copy->GetHeaderFooter(0, 1) != nullptr, c.Header);
    // Laid out for printing: the header is on the page.
    ASSERT_GE(copy->PageCount(), 1);
    EXPECT_EQ(copy->Pages[0]->Header() != nullptr, c.Header);
    EXPECT_NE(Plain(*copy).find("Report"), std::string::npos) << Plain(*copy);
  }
}

TEST_F(PrintPreparation, FieldsAreUpdatedWhenTheOptionAsksAndTheDateOfPrintingIsKept) {
  for (const bool update : {false, true}) {
    SCOPED_TRACE(update);
    TEditDocument d({""});
    d.Doc.Info.Properties.Title = "Report";
    TParagraph& p = d.Doc.Paragraph(0);
    p.ClearContent();
    // The field is put together by hand: begin code, the old result, end code. Its title in the
    // document's properties differs from "old", so the text shows whether an update took place.
    TField& f = d.Doc.AddField(std::make_unique<TField>(TFieldKind::Field, fieldtype::kTitle));
    f.Code = "TITLE";
    p.AppendFieldBegin(f);
    p.AppendText("old");
    p.AppendFieldEnd(f);
    p.AppendCode(tcParagraphEnd);
    p.NormalizeRuns();
    // The field codes went straight into the paragraph, so the document has to be told that its
    // field index no longer fits.
    d.Doc.SetSwitch(TDocSwitch::FieldIndexStale, true);
    PrepareDocumentForPrinting(d.Doc, update);
    EXPECT_EQ(Plain(d.Doc), update ? "Report" : "old");
    EXPECT_GE(d.Doc.PageCount(), 1);
    // Updated fields are one step the user can undo.
    EXPECT_EQ(d.Manager().Current(), update ? 0 : -1);
  }
  TEditDocument d({"text"});
  EXPECT_EQ(d.Doc.Info.Printed, 0);
  MarkPrinted(d.Doc);
  EXPECT_GT(d.Doc.Info.Printed, 40000);  // days since 1899: after 2009
}

}  // namespace
}  // namespace tavelmir::test

namespace tavelmir::test {
namespace {

// Collects the text that is selected at the moment the command runs, which is the only time it can
// be seen, since the selection is gone once the offer returns. Doc must be set beforehand and is
// not owned. Text from several runs is added up in Selected.
class TEnvelopeFrame : public TPrintFrame {
 public:
  int32_t Runs = 0;
  std::string Selected;
  TDocument* Doc = nullptr;
  void RunEnvelopesCommand() override {
    ++Runs;
    TDocRange r = Doc->Selection;
    // The range is a copy, so putting its ends in order leaves the document's own selection alone.
    NormalizeRange(r);
    for (int32_t p = r.Start.Paragraph; p <= r.End.Paragraph; ++p) {
      if (p > r.Start.Paragraph) Selected += '|';
      const TParagraph& par = Doc->Paragraph(p);
      // Paragraphs before the last are taken up to their mark, which is left out; the last one
      // only up to the end of the selection.
      const int32_t to = p == r.End.Paragraph ? r.End.Offset : par.TextLength() - 1;
      for (int32_t i = p == r.Start.Paragraph ? r.Start.Offset : 0; i < to; ++i)
        Selected += static_cast<char>(par.TextAt(i));
    }
  }
};

// Two pages of text, then an envelope page (address and return address).
TEST(EnvelopePages, TrailingEnvelopePagesAreCountedAndOfferedAfterPrinting) {
  test::UseHarnessServices();
  TFakeMessageDialog dialog;
  TMessageBoxes boxes(dialog);
  InstallMessageBoxes(&boxes);
  TEditDocument d({"first", "second", "", "Ms Smith", "Mr Jones"});
  // The first style must be a plain one, because setting psStyle to 0 further down has to mean "no
  // envelope style".
  if (d.Doc.StyleList().Count() == 0) AddBuiltInStyle(d.Doc, 0, "Normal");
  const int32_t address = AddBuiltInStyle(d.Doc, kEnvelopeAddressStyle, "Envelope Address");
  const int32_t back = AddBuiltInStyle(d.Doc, kEnvelopeReturnStyle, "Envelope Return");
  // Page breaks: "second" on page 2, the envelope on page 3.
  for (int32_t p : {1, 2}) {
    TParagraph& par = d.Doc.Paragraph(p);
    par.ClearContent();
    // The break opens the paragraph, so what follows it starts a new page. Paragraph 2 holds
    // nothing but the break and its mark, which puts both addresses on page 3.
    par.AppendCode(tcPageBreak);
    if (p == 1) par.AppendText("second");
    par.AppendCode(tcParagraphEnd);
    par.NormalizeRuns();
  }
  d.Doc.Paragraph(3).Format[psStyle] = address;
  d.Doc.Paragraph(4).Format[psStyle] = back;
  PrepareDocumentForPrinting(d.Doc, false);
  ASSERT_EQ(d.Doc.PageCount(), 3);
  EXPECT_EQ(CountTrailingEnvelopePages(d.Doc), 1);

  TEnvelopeFrame frame;
  frame.Doc = &d.Doc;
  SetPrintFrame(&frame);
  // No: nothing happens. Yes: the envelope text goes to the Envelopes command.
  dialog.Click(mbNo);
  // The click is set before the call, as the question is asked and answered inside it.
  OfferEnvelopePrinting(d.Doc, 1);
  EXPECT_EQ(frame.Runs, 0);
  dialog.Click(mbYes);
  OfferEnvelopePrinting(d.Doc, 1);
  EXPECT_EQ(frame.Runs, 1);
  EXPECT_NE(frame.Selected.find("Ms Smith|Mr Jones"), std::string::npos) << frame.Selected;
  EXPECT_FALSE(d.Doc.HasSelection());
  // Once the command has run, the caret stands at the end of the text, before the last paragraph's
  // mark.
  EXPECT_EQ(d.Doc.Caret.Paragraph, 4);
  EXPECT_EQ(d.Doc.Caret.Offset, d.Doc.Paragraph(4).TextLength() - 1);
  ASSERT_EQ(dialog.Requests.size(), 2u);
  EXPECT_NE(dialog.Requests[0].Text.find("envelope(s) attached"), std::string::npos);

  // Without envelope styles on the last page there is nothing to offer.
  d.Doc.Paragraph(3).Format[psStyle] = 0;
  d.Doc.Paragraph(4).Format[psStyle] = 0;
  EXPECT_EQ(CountTrailingEnvelopePages(d.Doc), 0);
  // With a count of 0 no question is shown, so the number of requests stays at two.
  OfferEnvelopePrinting(d.Doc, 0);
  EXPECT_EQ(dialog.Requests.size(), 2u);
  // The boxes and the dialog are locals, so the services are reset before they go out of scope.
  ResetAllServices();
}

}  // namespace
}  // namespace tavelmir::test
