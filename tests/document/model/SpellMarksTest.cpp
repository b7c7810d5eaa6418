/*
 * Checks how spelling marks for one line of text are found, kept and drawn. CollectLineSpellMarks
 * asks the spelling services about words, here a fake with fixed answers, and returns half-open
 * character ranges relative to the line, with a colour each. What it finds in body text is stored
 * in the paragraph together with the checked range, so a later call for the same line can skip the
 * services. DrawSpellMarks then turns ranges into zigzags on a canvas.
 */
#include "document/model/SpellMarks.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "document/model/Document.h"
#include "document/model/SpellCheckGeneration.h"
#include "platform/fake/RecordingCanvas.h"

namespace tavelmir {
namespace {

// Words are runs of letters; the language of a word is 1033 unless it starts
// with an upper-case Q (1031, which has no checker here).
class TFakeSpelling final : public TSpellMarkServices {
 public:
  TSpellWord GetWordAt(const TParagraph& p, int32_t position) override {
    // The tally lets a test tell fresh examination from reuse of stored marks.
    ++WordRequests;
    // Positions count from 1 and name the character just before them, so the caret at the end of a
    // word still finds that word; position 0 finds none.
    const int32_t at = position - 1;
    if (at < 0 || at >= p.TextLength() || !std::isalpha(p.TextAt(at))) return {};
    int32_t start = at, end = at;
    while (start > 0 && std::isalpha(p.TextAt(start - 1))) --start;
    while (end < p.TextLength() && std::isalpha(p.TextAt(end))) ++end;
    return {start, end - start, p.TextAt(start) == 'Q' ? 1031 : 1033, false};
  }
  bool HasSystemForLanguage(int32_t language) override { return language == 1033; }
  bool GetSystemForLanguage(int32_t) override { return true; }
  bool IsCachedMisspelling(int32_t, std::string_view word) override { return Misspelt.count(std::string(word)) > 0; }
  bool IsDoubledWord(std::string_view a, std::string_view b) override { return a == b; }
  // With this answer a word that is not in Misspelt stays unmarked, as see and word do below.
  int32_t EngineCheckWord(int32_t, std::string_view) override { return 2; }
  bool IsNumberingLabel(const TParagraph&, int32_t start, int32_t) override { return start == LabelStart; }

  std::set<std::string> Misspelt{"teh"};
  int32_t LabelStart = -1;
  int WordRequests = 0;
};

class SpellMarksTest : public ::testing::Test {
 protected:
  TParagraph& Make(const std::string& text) {
    // Each call refills paragraph 0, so a second call in one test returns the same object and its
    // earlier text is gone.
    TParagraph& p = doc.Paragraph(0);
    AdvanceSpellCheckGeneration();  // forgets what earlier cases recorded
    p.ClearContent();
    p.AppendText(text);
    p.EnsureParagraphMark();
    return p;
  }
  std::vector<TSpellMark> Collect(TParagraph& p, int32_t start, int32_t count, bool headerFooter = false) {
    return CollectLineSpellMarks(p, headerFooter, start, count, state, spelling);
  }

  TDocument doc;
  TFakeSpelling spelling;
  TSpellMarkState state{kSpellCheckAsYouType | kSpellUnderline | kSpellReportDoubled, false, 0, false, {}, false, {}};
};

TEST_F(SpellMarksTest, ShownOnlyWithBothFlagsOutsidePreviewForADocumentWithMarks) {
  EXPECT_TRUE(SpellMarksShown(state));
  TSpellMarkState s = state;
  s.Flags = kSpellCheckAsYouType;
  EXPECT_FALSE(SpellMarksShown(s));
  s = state;
  s.PrintPreview = true;
  EXPECT_FALSE(SpellMarksShown(s));
  s = state;
  s.SpellingState = 1;
  EXPECT_FALSE(SpellMarksShown(s));
}

TEST_F(SpellMarksTest, FoundMarksAreStoredAndReusedOnTheNextPaint) {
  TParagraph& p = Make("see teh Qux word");
  const auto marks = Collect(p, 0, 16);
  EXPECT_EQ(marks, (std::vector<TSpellMark>{{4, 7, kMisspeltMarkColor}, {8, 11, kUncheckedMarkColor}}));
  EXPECT_TRUE(p.IsSpellChecked(0, 16));
  ASSERT_EQ(p.WordMarks().size(), 2u);
  const int before = spelling.WordRequests;
  const auto again = Collect(p, 0, 16);
  EXPECT_EQ(spelling.WordRequests, before);
  // Stored marks come last to first.
  EXPECT_EQ(again, (std::vector<TSpellMark>{{8, 11, kUncheckedMarkColor}, {4, 7, kMisspeltMarkColor}}));
  // Header and footer text is examined afresh every time.
  Collect(p, 0, 16, true);
  EXPECT_GT(spelling.WordRequests, before);
}

TEST_F(SpellMarksTest, WordsLeftUnmarked) {
  TParagraph& p = Make("teh teh");
  // Typing inside the word at the caret: not marked until the caret leaves it.
  state.Typing = true;
  state.Caret = {0, 7};
  EXPECT_EQ(Collect(p, 0, 7), (std::vector<TSpellMark>{{0, 3, kMisspeltMarkColor}}));
  // A numbering label and the position the spelling tools asked to leave alone.
  TParagraph& q = Make("Qa teh");
  state.Typing = false;
  spelling.LabelStart = 0;
  state.HasUnmarkedPos = true;
  // Offset 3 is where teh starts; Qa would otherwise get the mark for a language without a
  // checker.
  state.UnmarkedPos = {0, 3};
  EXPECT_TRUE(Collect(q, 0, 6).empty());
}

TEST_F(SpellMarksTest, DoubledWordsOnlyWithTheirFlag) {
  TParagraph& p = Make("the  the");
  // Neither word is in Misspelt, so the mark comes from doubling alone. The second of the pair
  // gets it, and two spaces between do not part them.
  EXPECT_EQ(Collect(p, 0, 8), (std::vector<TSpellMark>{{5, 8, kMisspeltMarkColor}}));
  TParagraph& q = Make("the  the");
  state.Flags &= static_cast<uint16_t>(~kSpellReportDoubled);
  EXPECT_TRUE(Collect(q, 0, 8).empty());
}

TEST_F(SpellMarksTest, AWordAcrossTwoLinesIsMarkedOnBoth) {
  TParagraph& p = Make("abcdefg tehxx yz");  // "tehxx" is 8..12, lines 0..9 and 10..16
  spelling.Misspelt = {"tehxx"};
  EXPECT_EQ(Collect(p, 0, 10), (std::vector<TSpellMark>{{8, 10, kMisspeltMarkColor}}));
  // The word covers 8 to 13 in the paragraph. Ranges are cut to the line and counted from its
  // start: 8 to 10 on the first, and 13 - 10 = 3 as the end on the second.
  EXPECT_EQ(Collect(p, 10, 7), (std::vector<TSpellMark>{{0, 3, kMisspeltMarkColor}}));
  // Now stored: the first line draws it from the paragraph.
  EXPECT_EQ(Collect(p, 0, 10), (std::vector<TSpellMark>{{8, 10, kMisspeltMarkColor}}));
}

TEST_F(SpellMarksTest, MarksAreZigzagsUnderTheirCharacters) {
  TRecordingCanvas canvas;
  TStripGeometry strip;
  strip.TextOrigin = 20;
  strip.CutX = 5;
  strip.CharX = {0, 6, 12, 18};
  const TSpellMark marks[] = {{1, 3, kMisspeltMarkColor}};
  EXPECT_TRUE(DrawSpellMarks(canvas, strip, {}, marks, 30));
  const auto lines = canvas.CallsOf(TCanvasCallKind::Polyline);
  ASSERT_EQ(lines.size(), 1u);
  // A character's x is TextOrigin - CutX + CharX: 20 - 5 + 6 = 21 for character 1 and 20 - 5 + 18
  // = 33 for the end, character 3.
  EXPECT_EQ(lines[0].Points.front().X, 21);
  EXPECT_EQ(lines[0].Points.back().X, 33);
  EXPECT_EQ(lines[0].State.Pen.Color, kMisspeltMarkColor);
  EXPECT_FALSE(DrawSpellMarks(canvas, strip, {}, {}, 30));
}

}  // namespace
}  // namespace tavelmir
