/*
 * Tests how TLineBreaker cuts a paragraph into lines and places the characters on them, with a
 * fixed-width font so that every expected position can be worked out by hand. A test fills
 * paragraph 0, sets its format values, lays it out with a width in twips and then reads the lines.
 * Texts gives the lines' characters and Xs their positions in layout units, 8 to a pixel at 100 %
 * zoom and 8 to 15 twips. A change of format or text shows in the lines only after another layout,
 * so BuildLines is called again after each one.
 */
#include "document/layout/LineBreaker.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/fonts-styles/KerningPairs.h"
#include "foundation/fonts-styles/TabTables.h"
#include "language/HyphenationPoints.h"
#include "platform/fake/FakeFixedFont.h"

namespace tavelmir {
namespace {

// Hyphenation points from a fixed list of words.
class TFixedHyphenator : public THyphenator {
 public:
  // Looks the word up exactly as given and ignores the first argument. A point is the number of
  // characters before a possible break, so {2, 6} splits hy-phen-ation. The vector is cleared
  // first, so an unlisted word leaves no points from an earlier one.
  void GetHyphenPoints(int32_t, std::string_view word, std::vector<int32_t>& points) override {
    ++Calls;
    points.clear();
    auto it = Words.find(std::string(word));
    if (it != Words.end()) points = it->second;
  }
  std::map<std::string, std::vector<int32_t>> Words;
  int Calls = 0;
};

// At 12 pt every character of the fake font is 64 layout units (8 pixels)
// wide, so 1200 twips (640 units) hold exactly ten characters.
constexpr int32_t kChar = 64;
constexpr int32_t kTenChars = 1200;

// Holds a document whose lines are made by the real line breaker. The members are destroyed in
// reverse order, so the document, which owns the breaker, must stay declared after the fonts and
// the hyphenator whose addresses the breaker is given.
class LineBreaking : public ::testing::Test {
 protected:
  fake::TFakeFontSystem fontSystem;
  TFontManager fonts{fontSystem, fcAnsi};
  TFixedHyphenator hyphenator;
  TDocument doc;

  void SetUp() override {
    doc.SetLineLayouter(std::make_unique<TLineBreaker>(&fonts, nullptr, &hyphenator));
    hyphenator.Words["hyphenation"] = {2, 6};
  }

  // Refills paragraph 0 in place, so a reference kept from an earlier call shows the new text too.
  // The size is in half points: 24 is 12 pt. The size slot goes in before the text so that it
  // applies to all of it.
  TParagraph& Make(const std::string& text, int32_t size = 24) {
    TParagraph& p = doc.Paragraph(0);
    p.ClearContent();
    p.AppendSlot(csSize, size);
    p.AppendText(text);
    p.EnsureParagraphMark();
    return p;
  }

  // The lines' texts, codes shown as visible marks.
  static std::vector<std::string> Texts(const TParagraph& p) {
    std::vector<std::string> out;
    for (const auto& line : p.Lines) {
      std::string s;
      for (int32_t i = 0; i < line->CharCount; ++i) {
        const uint8_t c = p.TextAt(line->FirstChar + i);
        switch (c) {
          case tcParagraphEnd: s += "P"; break;
          case tcColumnBreak: s += "#"; break;
          case tcLineBreak: s += "|"; break;
          case tcPageBreak: s += "^"; break;
          case tcTab: s += ">"; break;
          case tcNonBreakingHyphen: s += "="; break;
          case tcEmDash: s += "M"; break;
          case tcEnDash: s += "N"; break;
          case tcOptionalHyphen: s += "~"; break;
          // The non-breaking space has no mark of its own and comes out as its raw byte, which is
          // why an expected text below contains \x0A.
          default: s += static_cast<char>(c);
        }
      }
      out.push_back(s);
    }
    return out;
  }

  // Gives one entry more than the line has characters: entry i is the left edge of character i,
  // and the last entry is the right end of the line. The width of character i is therefore entry i
  // + 1 minus entry i.
  static std::vector<int32_t> Xs(const TParLine& line) {
    std::vector<int32_t> xs;
    for (int32_t i = 0; i <= line.CharCount; ++i) xs.push_back(line.GetCharPos(i));
    return xs;
  }
};

TEST_F(LineBreaking, BreaksAtOpportunitiesAndOverlongWords) {
  // The literals are split after a code because a \x escape takes in all hex digits that follow
  // it: in "\x0Cbb" the letters would become part of the escape.
  struct TCase {
    const char* Name;
    std::string Text;
    std::vector<std::string> Lines;
  } const cases[] = {
      {"after a space", "aaaa bbbb cccc", {"aaaa bbbb ", "ccccP"}},
      {"after a hyphen", "aaaaaa-bbbbbb", {"aaaaaa-", "bbbbbbP"}},
      {"after an em dash", "aaaaaa\x0C" "bbbbbb", {"aaaaaaM", "bbbbbbP"}},
      {"after an en dash", "aaaaaa\x0D" "bbbbbb", {"aaaaaaN", "bbbbbbP"}},
      {"after an optional hyphen", "aaaaaa\x0E" "bbbbbb", {"aaaaaa~", "bbbbbbP"}},
      {"not after a non-breaking hyphen", "aaaaaa\x0B" "bbbbbb", {"aaaaaa=bbb", "bbbP"}},
      {"not after a non-breaking space", "aaaaaa\x0A" "bbbbbb", {"aaaaaa\x0A" "bbb", "bbbP"}},
      {"a word wider than the line", "aaaaaaaaaaaaaaa", {"aaaaaaaaaa", "aaaaaP"}},
      {"a lone wide word after a short one", "ab cccccccccccc", {"ab ", "cccccccccc", "ccP"}},
      {"two spaces hang, the third starts the next line", "aaaaaaaaaa   b", {"aaaaaaaaaa  ", " bP"}},
      {"the paragraph mark may stand beyond the edge", "aaaaaaaaaa", {"aaaaaaaaaaP"}},
      {"line break", "aa\x05" "bb", {"aa|", "bbP"}},
      {"column break", "aa\x04" "bb", {"aa#", "bbP"}},
      {"page break", "aa\x06" "bb", {"aa^", "bbP"}},
  };
  for (const TCase& c : cases) {
    TParagraph& p = Make(c.Text);
    p.BuildLines(kTenChars);
    EXPECT_EQ(Texts(p), c.Lines) << c.Name;
    // Lines follow one another without gaps in text and run stream.
    int32_t next = 0, run = 0;
    for (const auto& line : p.Lines) {
      EXPECT_EQ(line->FirstChar, next) << c.Name;
      EXPECT_EQ(line->RunStart, run) << c.Name;
      next += line->CharCount;
      run += line->RunLength;
    }
    // Reaching both ends shows that the last line takes in whatever is left, the paragraph mark
    // and trailing format records included.
    EXPECT_EQ(next, p.TextLength()) << c.Name;
    EXPECT_EQ(run, p.Runs.Size) << c.Name;
  }
}

TEST_F(LineBreaking, OptionalHyphenShowsOnlyAtTheLineEnd) {
  TParagraph& p = Make("a\x0E" "b aaaaa\x0E" "bbbbbb");
  p.BuildLines(kTenChars);
  ASSERT_EQ(Texts(p), (std::vector<std::string>{"a~b aaaaa~", "bbbbbbP"}));
  const TParLine& line = *p.Lines[0];
  EXPECT_EQ(line.GetCharPos(2), kChar) << "no width inside the line";
  // Eight characters have a width here: a, b, the space and five a's. With the hyphen at the end
  // that makes 9 x 64 = 576 units, while the optional hyphen at index 1 still adds nothing.
  EXPECT_EQ(line.GetCharPos(10), 8 * kChar + kChar) << "the end hyphen";
}

TEST_F(LineBreaking, BreakCodesTakeTheRestOfTheLine) {
  TParagraph& p = Make("aa\x04" "bb");
  p.BuildLines(kTenChars);
  // The two letters end at 128 units and the break code is stretched from there to the line's edge
  // at 640. Centred text cannot do this, as the code would then leave no room to centre in, so
  // below it has a fixed width.
  EXPECT_EQ(p.Lines[0]->GetCharPos(3), 10 * kChar);
  EXPECT_TRUE(p.Lines[0]->EndsPage());
  EXPECT_TRUE(p.Lines[0]->EndsWithBreak());

  p.Format[psAlignment] = paCenter;
  p.BuildLines(kTenChars);
  const TParLine& centred = *p.Lines[0];
  EXPECT_EQ(centred.GetCharPos(3) - centred.GetCharPos(2), 150) << "centred: the caption width";

  TParagraph& q = Make("aaaaaaaaa\x05" "b");
  q.BuildLines(kTenChars);
  const TParLine& lineBreak = *q.Lines[0];
  // A line break stays narrow instead of filling the line. It counts as a break but, unlike the
  // column break above, does not end the page.
  EXPECT_EQ(lineBreak.GetCharPos(10) - lineBreak.GetCharPos(9), TwipsToLineUnits(11));
  EXPECT_TRUE(lineBreak.EndsWithBreak());
  EXPECT_FALSE(lineBreak.EndsPage());

  TParagraph& r = Make("\x06" "text");
  r.BuildLines(kTenChars);
  EXPECT_TRUE(r.Lines[0]->IsBreakOnly());
}

TEST_F(LineBreaking, TabStopsOfEveryKind) {
  // The stop at 1440 twips lies at 768 units. Text of two characters is 128 wide, so it starts at
  // 704 when centred on the stop and at 640 when it ends there. A decimal stop puts the separator
  // at 768: "12" before it starts at 640, and "125" without a separator ends at the stop and
  // starts at 576.
  struct TCase {
    const char* Name;
    uint8_t Kind;
    std::string Text;
    int32_t TextStart;  // x of the first character after the tab
  } const cases[] = {
      {"left", tkLeft, "\x07" "bb", 768},
      {"centre", tkCenter, "\x07" "bb", 768 - kChar},
      {"right", tkRight, "\x07" "bb", 768 - 2 * kChar},
      {"decimal", tkDecimal, "\x07" "12.5", 768 - 2 * kChar},
      {"decimal without separator", tkDecimal, "\x07" "125", 768 - 3 * kChar},
  };
  for (const TCase& c : cases) {
    TTabTable table;
    table.AddTab(PackTabStop(1440, c.Kind, tlDots));
    TParagraph& p = Make(c.Text);
    p.Format[psTabTable] = doc.TabManager().RegisterTable(table);
    p.BuildLines(3 * 1440);
    const TParLine& line = *p.Lines[0];
    EXPECT_EQ(line.GetCharPos(1), c.TextStart) << c.Name;
    // The stop's kind and leader are noted in the tab's record.
    int32_t tab = 0;
    // A zero byte starts a record of kRunRecordSize bytes, and any other byte is a single
    // character. Whole records must be stepped over, or a zero inside one would be taken for the
    // start of another.
    while (tab < p.Runs.Size && !(p.Runs.Data[tab] == 0 && p.Runs.Data[tab + 1] == rkSpecial &&
                                  p.Runs.Data[tab + 3] == tcTab))
      tab += p.Runs.Data[tab] == 0 ? kRunRecordSize : 1;
    // Without a match the search stops at or past the end of the stream, and the read of tab + 2
    // below would be out of range.
    ASSERT_LT(tab, p.Runs.Size);
    // The kind sits in the low four bits of the byte and the leader above them.
    EXPECT_EQ(p.Runs.Data[tab + 2], static_cast<uint8_t>(c.Kind | (tlDots << 4))) << c.Name;
  }
}

TEST_F(LineBreaking, DefaultStopsAndHangingIndent) {
  TParagraph& p = Make("a\x07" "b\x07" "c");
  p.BuildLines(3 * 1440);
  // In "a, tab, b, tab, c" entry 2 is the left edge of b and entry 4 that of c. No tab table is
  // set, so the tabs go to the default stops, 720 twips or 384 units apart.
  EXPECT_EQ(Xs(*p.Lines[0])[2], TwipsToLineUnits(720));
  EXPECT_EQ(Xs(*p.Lines[0])[4], TwipsToLineUnits(1440));
  // Each of two tabs in a row goes on to its own stop.
  TParagraph& twice = Make("a\x07\x07" "b");
  twice.BuildLines(3 * 1440);
  EXPECT_EQ(Xs(*twice.Lines[0])[2], TwipsToLineUnits(720));
  EXPECT_EQ(Xs(*twice.Lines[0])[3], TwipsToLineUnits(1440));
  // A tab at the start of an empty line stays on a stop at its own x.
  TParagraph& opening = Make("\x07" "b");
  opening.Format[psLeftIndent] = 720;
  opening.BuildLines(3 * 1440);
  EXPECT_EQ(Xs(*opening.Lines[0])[1], TwipsToLineUnits(720));

  TParagraph& q = Make("1\x07" "text");
  q.Format[psLeftIndent] = 720;
  q.Format[psFirstIndent] = -720;
  q.BuildLines(3 * 1440);
  // The first line starts at 720 - 720 = 0, and the tab then carries the text to 384 units, where
  // the following lines would start.
  EXPECT_EQ(q.Lines[0]->GetCharPos(0), 0);
  EXPECT_EQ(q.Lines[0]->GetCharPos(2), TwipsToLineUnits(720)) << "the tab goes to the left indent";
}

TEST_F(LineBreaking, AlignmentAndJustification) {
  TParagraph& p = Make("aaaa");
  p.Format[psAlignment] = paCenter;
  p.BuildLines(kTenChars);
  // Four characters take 256 of the 640 units and leave 384. Centring puts half of that, 192,
  // before the text and right alignment all of it. The paragraph mark does not count towards the
  // width.
  EXPECT_EQ(p.Lines[0]->GetCharPos(0), 3 * kChar);
  p.Format[psAlignment] = paRight;
  p.BuildLines(kTenChars);
  EXPECT_EQ(p.Lines[0]->GetCharPos(0), 6 * kChar);

  TParagraph& j = Make("aa bb cc dddd");
  j.Format[psAlignment] = paJustify;
  j.BuildLines(kTenChars);
  ASSERT_EQ(Texts(j), (std::vector<std::string>{"aa bb cc ", "ddddP"}));
  // Without its last space the line is 8 x 64 = 512 wide, which leaves 128 units for the two inner
  // spaces. Each grows from 64 to 128, so bb starts at 256 and cc at 512. The last space gets no
  // share and hangs from 640 to 704.
  EXPECT_EQ(Xs(*j.Lines[0]), (std::vector<int32_t>{0, 64, 128, 256, 320, 384, 512, 576, 640, 704}));
  EXPECT_EQ(j.Lines[1]->GetCharPos(0), 0) << "the last line is not stretched";

  // 578 units: two to share among four spaces; halves go to the even share.
  TParagraph& t = Make("a b c d e fff");
  t.Format[psAlignment] = paJustify;
  t.BuildLines(1084);
  ASSERT_EQ(t.Lines[0]->AvailableWidth, 9 * kChar + 2);
  ASSERT_EQ(Texts(t)[0], "a b c d e ");
  // After k spaces the shift is Round(2 * k / 4), giving 0, 1, 2, 2. Rounding the running total
  // matters: four single shares of 0.5 would each round to 0, and the line would end 2 units short
  // of its edge.
  const std::vector<int32_t> xs = Xs(*t.Lines[0]);
  EXPECT_EQ(xs[2] - 2 * kChar, 0);  // Round(0.5) = 0
  EXPECT_EQ(xs[4] - 4 * kChar, 1);
  EXPECT_EQ(xs[6] - 6 * kChar, 2);  // Round(1.5) = 2
  EXPECT_EQ(xs[8] - 8 * kChar, 2);

  TParagraph& b = Make("aa bb\x05" "cc dd");
  b.Format[psAlignment] = paJustify;
  b.BuildLines(kTenChars);
  EXPECT_EQ(Xs(*b.Lines[0]), (std::vector<int32_t>{0, 64, 128, 192, 256, 320, 320 + TwipsToLineUnits(11)}))
      << "a line ending with a line break is not stretched";
}

TEST_F(LineBreaking, HyphenationPointsFromTheLanguageTools) {
  doc.Hyphenation.Automatic = 1;
  doc.Hyphenation.Zone = 0;
  TParagraph& p = Make("aaa hyphenation");
  p.BuildLines(kTenChars);
  // After "aaa " there is room for six characters. "hy" and its hyphen need three, but "hyphen"
  // and a hyphen would need seven, so the break is at the earlier point.
  EXPECT_EQ(Texts(p), (std::vector<std::string>{"aaa hy", "phenationP"}));
  EXPECT_EQ(p.Lines[0]->Hyphenated, 1);
  // The hyphen is not a character of the text. Its width is added to the y, so the end of the
  // sixth character lies at seven widths.
  EXPECT_EQ(p.Lines[0]->GetCharPos(6), 7 * kChar) << "the end hyphen";

  // The null hyphenator finds no points: the word moves to the next line.
  doc.SetLineLayouter(std::make_unique<TLineBreaker>(&fonts, nullptr, nullptr));
  InstallHyphenator(nullptr);
  p.BuildLines(kTenChars);
  // The word has eleven letters, so even on a line of its own it does not fit and is cut after the
  // tenth.
  EXPECT_EQ(Texts(p), (std::vector<std::string>{"aaa ", "hyphenatio", "nP"}));

  // Off unless switched on, and never for a paragraph that forbids it.
  doc.SetLineLayouter(std::make_unique<TLineBreaker>(&fonts, nullptr, &hyphenator));
  p.Format[psNoHyphenation] = 1;
  p.BuildLines(kTenChars);
  EXPECT_EQ(Texts(p)[0], "aaa ");
  p.Format[psNoHyphenation] = 0;
  doc.Hyphenation.Automatic = 0;
  p.BuildLines(kTenChars);
  EXPECT_EQ(Texts(p)[0], "aaa ");

  // A hyphenation zone wider than the space left keeps the word whole.
  doc.Hyphenation.Automatic = 1;
  doc.Hyphenation.Zone = 2000;
  p.BuildLines(kTenChars);
  // The space left after "aaa " is six characters, or 720 twips, which is less than the zone of
  // 2000.
  EXPECT_EQ(Texts(p)[0], "aaa ");
}

TEST_F(LineBreaking, HeightsFollowLineSpacing) {
  // A positive spacing is a minimum and a negative one an exact height, in twips at 15 to a pixel:
  // 300 gives 20 pixels. With the multiple set, 240 stands for one line, so 360 gives 1.5 x 16 =
  // 24. A raise of 3 adds 4 pixels unless the height is exact.
  struct TCase {
    const char* Name;
    int32_t Spacing, Multiple, Raise;
    int32_t Height;
  } const cases[] = {
      {"single", 0, 0, 0, 16},
      {"at least, lower than natural", 120, 0, 0, 16},
      {"at least 20 pixels", 300, 0, 0, 20},
      {"exactly 20 pixels", -300, 0, 0, 20},
      {"one and a half", 360, 1, 0, 24},
      {"raised text adds its offset", 0, 0, 3, 20},
      {"raised text on an exact line adds nothing", -300, 0, 3, 20},
  };
  for (const TCase& c : cases) {
    TParagraph& p = doc.Paragraph(0);
    p.ClearContent();
    p.AppendSlot(csSize, 24);
    if (c.Raise) p.AppendSlot(csOffset, c.Raise);
    p.AppendText("abc");
    p.EnsureParagraphMark();
    p.Format[psLineSpacing] = c.Spacing;
    p.Format[psLineMultiple] = c.Multiple;
    p.BuildLines(kTenChars);
    ASSERT_EQ(p.GetLineCount(), 1) << c.Name;
    // Spacing and raised text change only Height; the ascent and descent together stay at the
    // font's own 16 pixels in every case.
    EXPECT_EQ(p.Lines[0]->Ascent + p.Lines[0]->Descent, 16) << c.Name;
    EXPECT_EQ(p.Lines[0]->Height, c.Height) << c.Name;
  }
}

TEST_F(LineBreaking, OneLineParagraphsStandAtTheirOwnHeights) {
  // The first line is measured in its first character's font, not in the
  // default 12-pt font that stands before the paragraph's own format.
  int32_t previous = 0;
  for (int32_t size : {16, 20, 24}) {
    TParagraph& p = Make("abc", size);
    p.BuildLines(kTenChars);
    ASSERT_EQ(p.GetLineCount(), 1) << size;
    const TParLine& line = *p.Lines[0];
    EXPECT_EQ(line.Height, line.Ascent + line.Descent) << size;
    // The sizes must stay in rising order, since each height is compared with the one before it.
    EXPECT_GT(line.Height, previous) << size;
    previous = line.Height;
  }
  EXPECT_EQ(previous, 16) << "12 pt";
  // The same holds for a paragraph holding only its mark.
  TParagraph& empty = Make("", 16);
  empty.BuildLines(kTenChars);
  EXPECT_LT(empty.Lines[0]->Height, 16);
}

TEST_F(LineBreaking, SpaceBeforeAndAfterGoToTheFirstAndLastLines) {
  TParagraph& p = Make("aaaa bbbb cccc dddd");
  p.Format[psSpaceBefore] = 240;  // 16 pixels
  p.Format[psSpaceAfter] = 120;   // 8 pixels
  p.BuildLines(kTenChars);
  ASSERT_EQ(p.GetLineCount(), 2);
  EXPECT_EQ(p.Lines[0]->Height, 16 + 16);
  EXPECT_EQ(p.Lines[1]->Height, 16 + 8);
  // The space is reported in pixels and by the first line only, so code that takes it off a line's
  // height gets zero for later lines.
  EXPECT_EQ(p.Lines[0]->GetSpaceBefore(), 16);
  EXPECT_EQ(p.Lines[1]->GetSpaceBefore(), 0);
}

TEST_F(LineBreaking, MixedSizesRaiseTheLine) {
  TParagraph& p = doc.Paragraph(0);
  p.ClearContent();
  p.AppendSlot(csSize, 24);
  p.AppendText("ab ");
  p.AppendSlot(csSize, 48);
  p.AppendText("cd");
  p.AppendSlot(csSize, 24);
  p.AppendText(" efghijklmn");
  p.EnsureParagraphMark();
  p.BuildLines(kTenChars);
  ASSERT_EQ(Texts(p), (std::vector<std::string>{"ab cd ", "efghijklmnP"}));
  // Three characters of 64 and two of 128 end at 448 units. The doubled size also doubles the
  // ascent, from 13 to 26.
  EXPECT_EQ(p.Lines[0]->GetCharPos(5), 3 * kChar + 4 * kChar);
  EXPECT_EQ(p.Lines[0]->Ascent, 26);
  EXPECT_EQ(p.Lines[1]->Ascent, 13) << "the big characters stay on their line";
  // The next line starts with the format in force where it starts.
  TCharFormat start;
  // The slot that sets the size back to 24 stands before the space, in the first line's part of
  // the stream. The second line can know the size only from its own stored start format.
  p.ReadFormatSnapshot(p.Lines[1]->StartFormat, start);
  EXPECT_EQ(start[csSize], 24);
}

TEST_F(LineBreaking, RelayoutInPlaceAndScreenWidths) {
  TParagraph& p = Make("aaaa bbbb cccc", 20);  // 54 units a character
  p.BuildLines(kTenChars);
  TParLine& line = *p.Lines[0];
  const std::vector<int32_t> before = Xs(line);
  EXPECT_TRUE(line.RelayoutInPlace());
  EXPECT_EQ(Xs(line), before);

  for (int32_t zoom : {100, 75, 150, 33}) {
    doc.Zoom = zoom;
    line.ComputeScreenWidths();
    ASSERT_EQ(line.ScreenWidthZoom, zoom);
    ASSERT_EQ(static_cast<int32_t>(line.ScreenWidths.size()), line.CharCount);
    int64_t sum = 0;
    for (int32_t w : line.ScreenWidths) sum += w;
    const int64_t layout = int64_t{line.GetCharPos(line.CharCount) - line.GetCharPos(0)} * zoom;
    // Layout units times zoom over 800 gives pixels: 8 units to a pixel, times 100 %. A line of
    // 540 units at 75 % is 40500 / 800 = 50, remainder 500, so 51 pixels. The widths must add up
    // to this rounded total, or rounding errors would pile up along the line.
    EXPECT_EQ(sum, layout / 800 + (layout % 800 > 400 ? 1 : 0)) << zoom;
  }
  doc.Zoom = 100;
  // The stored widths hold for one zoom only, so they are computed again before positions are
  // looked up at 100 %.
  line.ComputeScreenWidths();
  EXPECT_EQ(line.FindCharAtX(line.GetCharX(3) + 1), 3);
  EXPECT_EQ(line.GetCharX(0), 0);
}

TEST_F(LineBreaking, LayoutIsTheSameAtEveryZoom) {
  TParagraph& p = Make("The quick brown fox jumps over the lazy dog again and again", 22);
  p.BuildLines(kTenChars * 2);
  const std::vector<std::string> at100 = Texts(p);
  doc.SetZoom(37);
  p.BuildLines(kTenChars * 2);
  // Breaks are decided in layout units, not in screen pixels, so even a zoom that rounds badly
  // must not move a word to another line.
  EXPECT_EQ(Texts(p), at100);
}

TEST_F(LineBreaking, LayingOutFromALineGivesTheSameLines) {
  TParagraph& p = doc.Paragraph(0);
  p.ClearContent();
  p.AppendSlot(csSize, 24);
  p.AppendText("aaaa bbbb ");
  p.AppendSlot(csSize, 20);
  p.AppendText("cccc dddd eeee ffff gggg hhhh");
  p.EnsureParagraphMark();
  p.BuildLines(kTenChars);
  const std::vector<std::string> whole = Texts(p);
  // The positions are copied out because laying out again replaces the line objects from the given
  // line on.
  std::vector<std::vector<int32_t>> xs;
  for (const auto& line : p.Lines) xs.push_back(Xs(*line));
  ASSERT_GE(p.GetLineCount(), 3);
  for (int32_t from : {2, 1}) {
    doc.LineLayouter().LayoutLines(p, from, kTenChars);
    EXPECT_EQ(Texts(p), whole) << from;
    for (int32_t i = 0; i < p.GetLineCount(); ++i) EXPECT_EQ(Xs(*p.Lines[i]), xs[i]) << from << " " << i;
  }
}

TEST_F(LineBreaking, BulletedFirstLineStartsFurtherRight) {
  TParagraph& p = Make("aaaa bbbb cccc");
  p.Format[psBullet] = 1;
  p.BuildLines(kTenChars);
  EXPECT_EQ(p.Lines[0]->GetCharPos(0), TwipsToLineUnits(270)) << "at least 270 twips";
  EXPECT_EQ(p.Lines[1]->GetCharPos(0), 0);
  p.Format[psLeftIndent] = 720;
  p.Format[psFirstIndent] = -720;
  p.BuildLines(2 * kTenChars);
  // The first line's indents alone would start it at 720 - 720 = 0. With a bullet the text moves
  // on to the left indent, 384 units, which is more than the minimum.
  EXPECT_EQ(p.Lines[0]->GetCharPos(0), TwipsToLineUnits(720)) << "the hanging indent";
}

TEST_F(LineBreaking, KerningAndCapitals) {
  fontSystem.Kerning = {{'A', 'V', -100}};  // design units: -12.8 layout units at 12 pt
  TKerningPairsManager kerning;
  doc.SetLineLayouter(std::make_unique<TLineBreaker>(&fonts, &kerning, &hyphenator));
  TParagraph& p = doc.Paragraph(0);
  p.ClearContent();
  p.AppendSlot(csSize, 24);
  p.AppendSlot(csKerning, 2);
  p.AppendText("AVA");
  p.EnsureParagraphMark();
  p.BuildLines(kTenChars);
  EXPECT_EQ(Xs(*p.Lines[0]).at(1), kChar - 13) << "the pair moves the first character's end";
  // V and A in this order are no pair in the list, so the later positions keep the same shift of
  // 13 and gain no further one.
  EXPECT_EQ(Xs(*p.Lines[0]).at(2), 2 * kChar - 13);
  EXPECT_EQ(Xs(*p.Lines[0]).at(3), 3 * kChar - 13);

  // Small capitals: lower-case letters in the 80 % font, capitals full size.
  p.ClearContent();
  p.AppendSlot(csSize, 24);
  p.AppendSlot(csSmallCaps, 1);
  p.AppendText("aB");
  p.EnsureParagraphMark();
  p.BuildLines(kTenChars);
  // 80 % of 64 is 51.2, rounded to 51; the capital after it keeps its full 64.
  EXPECT_EQ(Xs(*p.Lines[0]).at(1), 51);
  EXPECT_EQ(Xs(*p.Lines[0]).at(2), 51 + kChar);
}

TEST_F(LineBreaking, DamagedStreamsAreLaidOutWithoutReadingPastThem) {
  doc.Hyphenation.Automatic = 1;
  // A fixed seed gives the same 200 streams on every run, so a round number in a failure message
  // is enough to repeat it. The upper bits are used because the low bits of such a generator
  // repeat after a few steps.
  uint32_t seed = 7;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  for (int round = 0; round < 200; ++round) {
    TParagraph& p = doc.Paragraph(0);
    p.ClearContent();
    const uint32_t runs = next() % 120, text = next() % 60;
    for (uint32_t i = 0; i < runs; ++i) {
      // About one byte in five becomes a record start. What follows it is random, so kinds may be
      // unknown and the last record may be cut off by the end of the stream.
      const uint32_t r = next();
      // Mostly letters and spaces, some record starts with any kind.
      p.Runs.AppendByte(r % 5 == 0 ? 0 : static_cast<uint8_t>(r % 3 == 0 ? ' ' : 'a' + r % 26));
    }
    // The text is filled independently of the runs, so the two disagree on the number of
    // characters, and either of them may be empty.
    for (uint32_t i = 0; i < text; ++i) p.Text.AppendByte(static_cast<uint8_t>(next() % 256));
    p.SetRunsNormalized(true);
    p.Format[psAlignment] = static_cast<int32_t>(round % 4);
    p.BuildLines(600 + static_cast<int32_t>(next() % 2000));
    int32_t consumed = 0;
    for (const auto& line : p.Lines) consumed += line->RunLength;
    // However damaged the stream is, the lines together must cover each of its bytes exactly once.
    EXPECT_EQ(consumed, p.Runs.Size) << round;
  }
}

}  // namespace
}  // namespace tavelmir
