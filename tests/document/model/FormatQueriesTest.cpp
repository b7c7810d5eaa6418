/*
 * Checks how character and paragraph formats are read back from a document: at one offset, over a
 * range, from a raw run stream, and for typing at the caret. Tests share a fixture whose two short
 * paragraphs differ in size and bold, so expected values can be traced by offset. Where values in
 * a range disagree, the result is kMixed for that property only. The font resolver and the format
 * tool are state outside the document, so tests that change them put them back at the end.
 */
#include "document/model/FormatQueries.h"

#include <gtest/gtest.h>

#include "document/model/Document.h"
#include "foundation/fonts-styles/Styles.h"

namespace tavelmir {
namespace {

// The arguments are start paragraph, start offset, end paragraph and end offset.
constexpr auto Range = MakeDocRange;

class FormatQueries : public ::testing::Test {
 protected:
  TDocument doc;

  // "ab" at 10 pt, then "cd" at 12 pt; a second paragraph "ef" at 12 pt.
  void SetUp() override {
    TParagraph& p = doc.Paragraph(0);
    // The new document's paragraph already holds a size record and a mark; both have to go before
    // the test's own runs are laid down.
    p.ClearContent();
    p.AppendSlot(csSize, 20);
    p.AppendText("ab");
    p.AppendSlot(csSize, 24);
    p.AppendText("cd");
    p.EnsureParagraphMark();
    TParagraph& q = doc.AppendParagraph();
    q.AppendSlot(csSize, 24);
    q.AppendSlot(csBold, 1);
    q.AppendText("ef");
    q.EnsureParagraphMark();
  }
};

TEST_F(FormatQueries, FormatAtAnOffsetIsThatOfTheCharacterBefore) {
  struct {
    // Offset 2 lies between "b" and "c" and takes the 10 pt of "b"; offset 3 takes the 12 pt of
    // "c". Offset 0 has no character before it and uses the first one.
    int32_t Offset, Size;
  } const cases[] = {{0, 20}, {1, 20}, {2, 20}, {3, 24}, {4, 24}};
  for (const auto& c : cases) {
    TCharFormat f;
    doc.GetCharFormat(0, c.Offset, f);
    EXPECT_EQ(f[csSize], c.Size) << c.Offset;
  }
}

TEST_F(FormatQueries, CommonFormatsOfARange) {
  TCharFormat f;
  doc.GetCommonCharFormat(Range(0, 0, 0, 2), f, false);
  EXPECT_EQ(f[csSize], 20);
  doc.GetCommonCharFormat(Range(0, 1, 0, 4), f, false);
  EXPECT_EQ(f[csSize], kMixed) << "10 and 12 pt";
  // Starts exactly at the change to 12 pt, so the 10 pt of "ab" does not count. Bold is off in
  // "cd" and on in "ef", hence mixed.
  doc.GetCommonCharFormat(Range(0, 2, 1, 2), f, false);
  EXPECT_EQ(f[csSize], 24);
  EXPECT_EQ(f[csBold], kMixed);
  // A range ending at offset 0 of its last paragraph takes nothing from it.
  doc.GetCommonCharFormat(Range(0, 2, 1, 0), f, false);
  EXPECT_EQ(f[csBold], 0);

  TParFormat pf;
  doc.Paragraph(1).Format[psAlignment] = paRight;
  doc.GetCommonParFormat(Range(0, 0, 1, 1), pf, false);
  EXPECT_EQ(pf[psAlignment], kMixed);
  EXPECT_EQ(pf[psLeftIndent], doc.Paragraph(0).Format[psLeftIndent]);
}

TEST_F(FormatQueries, RangeFormatDiffers) {
  TCharFormat f = FormatDefaults().Char;
  f[csSize] = 24;
  // The range holds just "d", 12 pt and not bold, which matches the defaults with the size set to
  // 24.
  EXPECT_FALSE(doc.RangeFormatDiffers(Range(0, 3, 0, 4), f));
  EXPECT_TRUE(doc.RangeFormatDiffers(Range(0, 0, 0, 2), f));
  EXPECT_TRUE(doc.RangeFormatDiffers(Range(0, 3, 1, 1), f)) << "the bold record";
}

TEST_F(FormatQueries, ApplyRunFormatsMergesFontsOfOneFace) {
  // Index 1 and index 0 both resolve to 0, so they count as equal and the format keeps its own
  // index. Index 2 resolves to 1 and makes the font mixed.
  SetFontIdResolver([](int32_t index) { return index / 2; });  // 0 and 1 share a face
  TMemory runs;
  runs.AppendItem(csFont, 1);
  runs.AppendByte('a');
  TCharFormat f = FormatDefaults().Char;
  f[csFont] = 0;
  ApplyRunFormats(runs, 0, runs.Size, true, f);
  EXPECT_EQ(f[csFont], 0);
  runs.AppendItem(csFont, 2);
  ApplyRunFormats(runs, 0, runs.Size, true, f);
  EXPECT_EQ(f[csFont], kMixed);
  // The resolver is shared by the whole program and would otherwise affect later tests.
  SetFontIdResolver(nullptr);
}

TEST_F(FormatQueries, LineSpacingRules) {
  struct {
    int32_t Spacing, Multiple, Natural, Single, Height;
  } const cases[] = {
      {-300, 0, 40, 40, 20},  // exactly, whatever the natural height
      {-300, 0, 5, 5, 20},
      {360, 1, 16, 16, 24},   // one and a half lines
      {240, 1, 16, 16, 16},
      {120, 1, 1, 1, 1},      // at least one pixel
      {300, 0, 16, 16, 20},   // at least
      {300, 0, 30, 30, 30},
      {360, 2, 16, 16, 16},   // an unknown multiple keeps the natural height
  };
  for (const auto& c : cases) {
    TParFormat pf = FormatDefaults().Par;
    pf[psLineSpacing] = c.Spacing;
    pf[psLineMultiple] = c.Multiple;
    EXPECT_EQ(doc.ApplyLineSpacing(c.Natural, c.Single, pf), c.Height) << c.Spacing << " " << c.Multiple;
  }
}

TEST_F(FormatQueries, InFrontOfAFieldToTheParagraphEndTheStyleFormatApplies) {
  auto normal = std::make_unique<TStyle>(&doc.StyleList());
  normal->Name = "Normal";
  // Starts with everything unset, so the style contributes only the size set next.
  normal->CharFormat = MixedCharFormat();
  normal->CharFormat[csSize] = 22;
  normal->ParFormat = MixedParFormat();
  const int32_t styleIndex = doc.StyleList().Add(std::move(normal));
  TField& field = doc.AddField(std::make_unique<TField>(TFieldKind::Field, fieldtype::kPage));
  TParagraph& p = doc.Paragraph(0);
  p.ClearContent();
  p.AppendSlot(csLanguage, 1031);
  p.AppendSlot(csSize, 40);
  p.AppendFieldBegin(field);
  p.AppendText("12");
  p.AppendFieldEnd(field);
  p.EnsureParagraphMark();
  p.Format[psStyle] = styleIndex;
  TCharFormat f;
  doc.GetCharFormat(0, 0, f);
  // The field runs up to the paragraph end, so offset 0 takes the style's size 22 instead of the
  // 40 in the text. The language, which the style leaves unset, still comes from the text's own
  // record.
  EXPECT_EQ(f[csSize], 22);
  EXPECT_EQ(f[csLanguage], 1031);
  // Plain lookups see the text itself.
  TSwitchGuard plain(doc, TDocSwitch::PlainFormatLookup, TSwitchGuard::TValue::On);
  doc.GetCharFormat(0, 0, f);
  EXPECT_EQ(f[csSize], 40);
}

TEST_F(FormatQueries, TypingFormatsAndTheHighlighter) {
  doc.Caret.Paragraph = 0;
  doc.Caret.Offset = 3;
  doc.TypingFormat = FormatDefaults().Char;
  doc.TypingFormat[csSize] = 24;
  doc.UpdateTypingFormat(doc.Caret, 1);
  EXPECT_EQ(doc.ShownFormat[csSize], 24);
  EXPECT_EQ(doc.FormatAfterCaret[csSize], 24);

  FormatTool().Mode = 4;
  // In this mode the highlighter's colour is laid over the format shown at the caret.
  FormatTool().HighlighterColor = 7;
  doc.UpdateTypingFormat(doc.Caret, 1);
  EXPECT_EQ(doc.ShownFormat[csHighlight], 7);
  FormatTool() = TFormatToolState{};

  doc.Selection = Range(0, 0, 0, 2);
  doc.UpdateTypingFormat(doc.Caret, 1);
  // With a selection the shown format is that of the selected "ab", although the caret still
  // stands at offset 3.
  EXPECT_EQ(doc.ShownFormat[csSize], 20);
  EXPECT_EQ(doc.FormatAfterCaret[csSize], 24) << "one past the selection end";

  doc.SaveRangeEdgeFormats(Range(0, 0, 0, 2));
  EXPECT_EQ(doc.EdgeFormats[0][csSize], 20);
  // The second entry belongs to the character behind the range, "c", and not to the last one
  // inside it.
  EXPECT_EQ(doc.EdgeFormats[1][csSize], 24);
}

}  // namespace
}  // namespace tavelmir
