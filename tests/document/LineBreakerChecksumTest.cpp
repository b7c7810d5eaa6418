// A mixed document laid out, measured for the screen and paginated, with
// every line record folded into one checksum. The value was taken from the
// line breaker before its speed work: any change to a break, a position, a
// height or a screen width shows here.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/layout/LineBreaker.h"
#include "document/layout/Page.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/fonts-styles/KerningPairs.h"
#include "foundation/fonts-styles/TabTables.h"
#include "language/HyphenationPoints.h"
#include "platform/Fonts.h"
#include "platform/fake/FakeFixedFont.h"

namespace tavelmir {
namespace {

// Widths that differ by character, face, weight, slant and size, so that a
// width taken from the wrong font changes the lines.
class TProportionalFont final : public IPlatformFont {
 public:
  // A negative height is taken as the em size itself, a positive one as a cell height of which
  // four fifths are em, and zero gives 128: -240 yields 240, and 240 yields 192. The seed mixes
  // the face name with weight and slant, so each of these shifts the widths below. The loop reads
  // face_, since the parameter has already been moved from.
  TProportionalFont(const TFontRequest& request, std::string face) : request_(request), face_(std::move(face)) {
    em_ = request.Height < 0 ? -request.Height : (request.Height > 0 ? request.Height * 4 / 5 : 128);
    seed_ = 17;
    for (char c : face_) seed_ = seed_ * 31 + static_cast<uint8_t>(c);
    seed_ += request.Weight / 100 * 7 + (request.Italic ? 3 : 0);
  }
  std::string FaceName() const override { return face_; }
  TTextMetric Metrics() const override {
    TTextMetric m;
    // Ascent lies between 70 and just under 80 percent of the em and descent between 20 and 23.6,
    // chosen by the seed. With an em of 200 and a remainder of 50 the ascent is 200 * 750 / 1000 =
    // 150.
    m.Ascent = em_ * (700 + seed_ % 100) / 1000;
    m.Descent = em_ * (200 + seed_ % 37) / 1000;
    m.Height = m.Ascent + m.Descent;
    m.ExternalLeading = em_ * (seed_ % 3) / 50;
    m.AveCharWidth = m.MaxCharWidth = request_.Width > 0 ? request_.Width : em_ / 2;
    m.Weight = request_.Weight;
    m.Italic = request_.Italic;
    m.PitchAndFamily = tmpfVector | tmpfTrueType | tmpfVariablePitch;
    m.Charset = request_.Charset;
    return m;
  }
  void CharWidths(int32_t (&widths)[256]) const override {
    // A requested width replaces the usual half em as the average. Each character then gets 60 to
    // 140 percent of it: with an average of 64 and a remainder of 80 the width is 64 * 140 / 100 =
    // 89. The multiplication is unsigned, so its overflow wraps and the result is the same on
    // every platform.
    const int32_t average = request_.Width > 0 ? request_.Width : em_ / 2;
    for (int c = 0; c < 256; ++c)
      widths[c] = average * (60 + static_cast<int32_t>((static_cast<uint32_t>(c) * 2654435761u + seed_) % 81)) / 100;
  }
  std::vector<TKerningPair> KerningPairs() const override {
    // AVAST and Tomorrow in the word list contain these pairs, so kerned runs really are measured.
    // At an em of 240 the amounts are -20, -15 and -20.
    return {{'A', 'V', -em_ / 12}, {'T', 'o', -em_ / 16}, {'V', 'A', -em_ / 12}};
  }

 private:
  TFontRequest request_;
  std::string face_;
  int32_t em_ = 0;
  uint32_t seed_ = 0;
};

class TProportionalFontSystem final : public IFontSystem {
 public:
  std::vector<TFontFaceInfo> EnumerateFaces() override { return fake::TFakeFontSystem::DefaultFaces(); }
  std::unique_ptr<IPlatformFont> CreateFont(const TFontRequest& request) override {
    for (const TFontFaceInfo& face : fake::TFakeFontSystem::DefaultFaces())
      if (face.Name == request.Face) return std::make_unique<TProportionalFont>(request, face.Name);
    // A face outside the list gets an Arial font that also reports Arial as its name, so a request
    // for an unknown face still measures predictably.
    return std::make_unique<TProportionalFont>(request, "Arial");
  }
};

// Points after every third letter of words of six letters or more.
class TEveryThirdHyphenator final : public THyphenator {
 public:
  void GetHyphenPoints(int32_t, std::string_view word, std::vector<int32_t>& points) override {
    // Cleared before the length test, so a short word leaves no points from the word before it.
    points.clear();
    if (word.size() < 6) return;
    // The bound keeps at least three letters after each point. The 11 letters of hyphenation give
    // 3 and 6, and 9 is refused because only two would follow.
    for (size_t i = 3; i + 2 < word.size(); i += 3) points.push_back(static_cast<int32_t>(i));
  }
};

// A repeatable generator: the state wraps at 32 bits, and the low eight bits, the least random in
// this kind of generator, are dropped. Results therefore have 24 bits.
uint32_t Next(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

struct THash {
  uint64_t Value = 1469598103934665603ull;
  void Add(int64_t v) {
    // Every value is widened to 64 bits and fed low byte first, so neither the byte order of the
    // machine nor the width of a field matters. Multiplying after each byte makes the result
    // depend on the order of the values.
    for (int i = 0; i < 8; ++i) {
      Value ^= static_cast<uint8_t>(v >> (8 * i));
      Value *= 1099511628211ull;
    }
  }
};

// Lays out one generated document and folds the outcome into checksums. The member order matters:
// fonts refers to fontSystem, and the layouter owned by doc holds pointers to the three objects
// before it. As the last member, doc is destroyed first, while they still exist.
class LineBreakerChecksum : public ::testing::Test {
 protected:
  TProportionalFontSystem fontSystem;
  TFontManager fonts{fontSystem, fcAnsi};
  TKerningPairsManager kerning;
  TEveryThirdHyphenator hyphenator;
  TDocument doc;

  void SetUp() override {
    InitFormatDefaults();
    doc.SetLineLayouter(std::make_unique<TLineBreaker>(&fonts, &kerning, &hyphenator));
  }

  // Many more font variants than the font cache holds, every kind of run
  // that selects a font or changes measuring, tabs, breaks and alignments.
  void Fill(int32_t paragraphs) {
    // The literals are split around the control codes because a hex escape takes in every hex
    // digit that follows: without the split, the b of breaking would become part of the code 0B.
    static const char* const words[] = {"the",      "AVAST",   "Tomorrow", "of",       "paragraphs", "breaks",
                                        "well-known", "at",    "hyphenation", "1.25", "justification",
                                        "\x0E" "op\x0E" "tional", "non\x0B" "breaking", "x"};
    const int32_t faces[] = {fonts.RegisterFont("Arial", kMixed, 0, false),
                             fonts.RegisterFont("Times New Roman", kMixed, 0, false),
                             fonts.RegisterFont("Courier New", kMixed, 0, false),
                             fonts.RegisterFont("Missing Face", kMixed, 0, false)};
    const int32_t sizes[] = {16, 20, 22, 24, 28, 36};
    TTabTable table;
    table.AddTab(PackTabStop(1440, tkCenter, tlDots));
    table.AddTab(PackTabStop(2880, tkDecimal, tlNone));
    table.AddTab(PackTabStop(4320, tkRight, tlNone));
    const int32_t tabs = doc.TabManager().RegisterTable(table);
    // The seed is fixed and the draws form one sequence, so adding or removing a single Next()
    // call changes everything after it, and with it the checksums.
    uint32_t seed = 99;
    for (int32_t i = 0; i < paragraphs; ++i) {
      TParagraph& p = i == 0 ? doc.Paragraph(0) : doc.AppendParagraph(tpMain);
      // A new document already has paragraph 0. It is emptied so that it holds only generated
      // content, like the appended ones.
      if (i == 0) p.ClearContent();
      p.Format = FormatDefaults().Par;
      // The settings repeat at different intervals, so they meet in changing combinations.
      // Paragraph 16, for instance, has both the tab table, 16 % 5 = 1, and the hanging indent, 16
      // % 7 = 2.
      p.Format[psAlignment] = static_cast<int32_t>(i % 4);
      p.Format[psKeepNext] = i % 9 == 0 ? 1 : 0;
      p.Format[psWidowControl] = 1;
      p.Format[psSpaceAfter] = 60 * (i % 3);
      p.Format[psSpaceBefore] = 40 * (i % 2);
      if (i % 5 == 1) p.Format[psTabTable] = tabs;
      if (i % 7 == 2) {
        p.Format[psLeftIndent] = 360;
        p.Format[psFirstIndent] = -360;
      }
      if (i % 11 == 3) p.Format[psRightIndent] = 720;
      if (i % 13 == 4) p.Format[psNoHyphenation] = 1;
      const int32_t count = 5 + static_cast<int32_t>(Next(seed) % 80);
      for (int32_t w = 0; w < count; ++w) {
        const uint32_t r = Next(seed);
        // A new set of character attributes starts at every fifth word. All are taken from the
        // single draw r at different shifts, so a run needs no further draws.
        if (w % 5 == 0) {
          p.AppendSlot(csFont, faces[r % 4]);
          p.AppendSlot(csSize, sizes[(r >> 2) % 6]);
          p.AppendSlot(csBold, (r >> 5) % 3 == 0 ? 1 : 0);
          p.AppendSlot(csItalic, (r >> 7) % 4 == 0 ? 1 : 0);
          p.AppendSlot(csSmallCaps, (r >> 9) % 11 == 0 ? 1 : 0);
          p.AppendSlot(csAllCaps, (r >> 11) % 13 == 0 ? 1 : 0);
          p.AppendSlot(csVertical, static_cast<int32_t>((r >> 13) % 17 == 0 ? 1 + (r >> 18) % 2 : 0));
          p.AppendSlot(csScale, (r >> 15) % 9 == 0 ? 150 : 100);
          p.AppendSlot(csSpacing, (r >> 17) % 10 == 0 ? 20 : 0);
          p.AppendSlot(csKerning, (r >> 19) % 3 == 0 ? 2 : 0);
          p.AppendSlot(csOffset, (r >> 21) % 19 == 0 ? 3 : 0);
          p.AppendSlot(csUnderline, (r >> 23) % 15 == 0 ? 1 : 0);
        }
        if (w > 0) {
          // Of 97 remainders one gives a tab, one a line break and one a column break, the last
          // only in every third paragraph. The others give a space. The first word has no
          // separator before it.
          const uint32_t s = r % 97;
          if (s == 0)
            p.AppendCode(tcTab);
          else if (s == 1)
            p.AppendCode(tcLineBreak);
          else if (s == 2 && i % 3 == 0)
            p.AppendCode(tcColumnBreak);
          else
            p.AppendChar(' ');
        }
        p.AppendText(words[(r >> 3) % (sizeof words / sizeof words[0])]);
      }
      p.AppendCode(tcParagraphEnd);
    }
  }

  static void AddLine(THash& h, const TParLine& line) {
    h.Add(line.FirstChar);
    h.Add(line.CharCount);
    h.Add(line.RunStart);
    h.Add(line.RunLength);
    h.Add(line.AvailableWidth);
    h.Add(line.Ascent);
    h.Add(line.Descent);
    h.Add(line.TextAscent);
    h.Add(line.Height);
    h.Add(line.RaiseExtra);
    h.Add(line.LowerExtra);
    h.Add(line.Overflows);
    h.Add(line.Hyphenated);
    h.Add(line.Footnote);
    h.Add(line.Endnote);
    // The number of positions goes in before the positions themselves, so a value moving from one
    // line to the next changes the checksum even if the values stay in the same order.
    h.Add(static_cast<int64_t>(line.Positions.size()));
    for (uint32_t word : line.Positions) h.Add(word);
  }

  uint64_t LayoutChecksum(int32_t width) {
    THash h;
    for (int32_t i = 0; i < doc.ParagraphCount(); ++i) {
      TParagraph& p = doc.Paragraph(i);
      p.BuildLines(width);
      h.Add(p.GetLineCount());
      for (const auto& line : p.Lines) AddLine(h, *line);
    }
    return h.Value;
  }

  // Measures the lines that the last layout left behind and builds none itself, so a layout must
  // have run before. The zoom goes back to 100 for whatever follows.
  uint64_t ScreenChecksum(int32_t zoom) {
    doc.Zoom = zoom;
    THash h;
    for (int32_t i = 0; i < doc.ParagraphCount(); ++i)
      for (const auto& line : doc.Paragraph(i).Lines) {
        line->ComputeScreenWidths();
        for (int32_t w : line->ScreenWidths) h.Add(w);
      }
    doc.Zoom = 100;
    return h.Value;
  }

  uint64_t PageChecksum() {
    // Pages point at lines owned by the paragraphs, so the pages are dropped before the lines are.
    // Clearing the layout makes pagination start without the lines of an earlier width.
    doc.Pages.clear();
    for (int32_t i = 0; i < doc.ParagraphCount(); ++i) doc.Paragraph(i).ClearLayout();
    doc.Paginate(0, INT_MAX, 0);
    THash h;
    h.Add(doc.PageCount());
    for (const auto& page : doc.Pages) {
      h.Add(static_cast<int64_t>(page->Lines.size()));
      for (const TParLine* line : page->Lines) {
        // The vertical position belongs to a line placed on a page, so it is added here and not in
        // AddLine, which also serves lines that have not been placed.
        h.Add(line->Top);
        AddLine(h, *line);
      }
    }
    return h.Value;
  }
};

TEST_F(LineBreakerChecksum, MixedDocumentLinesAreUnchanged) {
  Fill(400);
  // Set before the first layout, since the line breaker hyphenates by itself only with this on.
  // The check for hyphenated lines below would fail otherwise.
  doc.Hyphenation.Automatic = 1;
  doc.Hyphenation.Zone = 0;
  doc.Hyphenation.MaxConsecutive = 2;
  // Twice, so that the second pass meets fonts in whatever state the first left them.
  const uint64_t narrow = LayoutChecksum(3000);
  int32_t hyphenated = 0;
  for (int32_t i = 0; i < doc.ParagraphCount(); ++i)
    for (const auto& line : doc.Paragraph(i).Lines) hyphenated += line->Hyphenated;
  EXPECT_GT(hyphenated, 0) << "the document exercises hyphenation";
  EXPECT_FALSE(kerning.Items.empty()) << "and pair kerning";
  EXPECT_EQ(LayoutChecksum(3000), narrow);
  // This layout must come directly before the screen checksums: they measure its lines, at 9360,
  // and not those at 3000.
  const uint64_t wide = LayoutChecksum(9360);
  const uint64_t screen100 = ScreenChecksum(100);
  const uint64_t screen150 = ScreenChecksum(150);
  const uint64_t pages = PageChecksum();
  // These numbers depend on the generated text, the test fonts and the hash as much as on the line
  // breaker, so a change to any of them alters the values too. Comparing narrow, wide, screen and
  // page results separately shows which stage moved.
  EXPECT_EQ(narrow, 0x200292f9e4821714u);
  EXPECT_EQ(wide, 0xc72c43fbf01dcebcu);
  EXPECT_EQ(screen100, 0x21c51b3365b55e5cu);
  EXPECT_EQ(screen150, 0x4c90772592430f49u);
  EXPECT_EQ(pages, 0x6498cc64938f5ab2u);
}

}  // namespace
}  // namespace tavelmir
