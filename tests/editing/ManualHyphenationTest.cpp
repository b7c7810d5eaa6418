/*
 * Runs Hyphenate over small documents whose lines hold ten characters and checks the text, the
 * undo steps, the messages and the returned result. Prepare gives a document a line breaker that
 * takes its hyphenation points from a word table, and a scripted dialog plays the user. Table and
 * dialog belong to the fixture, so a test first queues the answers, then calls Hyphenate, then
 * reads what was asked. In the compared text a | separates paragraphs.
 */
#include "editing/ManualHyphenation.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "EditFixture.h"
#include "document/layout/LineBreaker.h"
#include "editing/formatting/DocumentFormatRecords.h"
#include "editing/TextDeletion.h"
#include "editing/TextInsertion.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/ServiceRegistry.h"
#include "language/HyphenationPoints.h"
#include "platform/fake/FakeFixedFont.h"
#include "platform/fake/FakeMessageDialog.h"
#include "shell/core/ShellState.h"

namespace tavelmir {
namespace {

using test::Plain;
using test::TEditDocument;

class TWordHyphenator : public THyphenator {
 public:
  void GetHyphenPoints(int32_t, std::string_view word, std::vector<int32_t>& points) override {
    // Clearing before the lookup means a word outside the table ends with no points, not with
    // those of the word before it.
    points.clear();
    auto it = Words.find(std::string(word));
    if (it != Words.end()) points = it->second;
  }
  std::map<std::string, std::vector<int32_t>> Words;
};

// Answers from a script: a break, -1 for "Don't Hyphenate", nullopt for
// Cancel (also when the script has run out); records what it was asked.
class TScriptedHyphenationDialog final : public TManualHyphenationDialog {
 public:
  // The object is the installed dialog exactly as long as it lives, unless a test installs
  // something else in between.
  TScriptedHyphenationDialog() { InstallManualHyphenationDialog(this); }
  ~TScriptedHyphenationDialog() override { InstallManualHyphenationDialog(nullptr); }

  struct TAsked {
    std::string Word;
    std::vector<int32_t> Points;
    int32_t LockedEnd, LockedStart;
    bool SpellAsYouType;
  };
  std::deque<std::optional<int32_t>> Answers;
  std::vector<TAsked> Asked;

  bool ShowManualHyphenation(const std::string& word, int32_t, const std::vector<int32_t>& points, int32_t& chosen,
                             int32_t lockedEnd, int32_t lockedStart) override {
    // The question is recorded before the answer is looked at, so a cancelled one counts as asked
    // too. The spelling state has to be read here, while the dialog is up, because the pass
    // restores it before it returns.
    Asked.push_back({word, points, lockedEnd, lockedStart, ShellState().SpellAsYouType()});
    // A nullopt answer stays at the front of the queue, so later questions are cancelled as well
    // until a test refills it. Real answers are used up one by one.
    if (Answers.empty() || !Answers.front()) return false;
    chosen = *Answers.front();
    Answers.pop_front();
    return true;
  }
};

// Every character of the fake font at 12 pt is 8 pixels wide: 1200 twips
// of text width hold ten characters.
class ManualHyphenation : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTypingWorkers();
    RegisterDeleteWorkers();
    RegisterDocumentFormatWorkers();
    InstallMessageBoxes(&boxes_);
    hyphenator_.Words["hyphenation"] = {2, 6};
    ShellState().SpellFlags |= 0x400;
  }
  void TearDown() override { ResetAllServices(); }

  // The document must already have a paragraph for each text; the strings it was built with only
  // set their number. The text width is 3200 - 2 * 1000 = 1200 twips.
  void Prepare(TEditDocument& d, const std::vector<std::string>& texts) {
    // The line breaker is handed pointers to fixture members. They outlive it because the document
    // is a local of the test body and dies before the fixture.
    d.Doc.SetLineLayouter(std::make_unique<TLineBreaker>(&fonts_, nullptr, &hyphenator_));
    TPageParams& page = d.Doc.Section(0).Page;
    page.LeftMargin = page.RightMargin = 1000;
    page.PageWidth = 3200;
    for (size_t i = 0; i < texts.size(); ++i) {
      TParagraph& p = d.Doc.Paragraph(static_cast<int32_t>(i));
      p.ClearContent();
      p.AppendSlot(csSize, 24);
      p.AppendText(texts[i]);
      p.AppendCode(tcParagraphEnd);
      p.NormalizeRuns();
    }
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& r : messages_.Requests) out.push_back(r.Text);
    return out;
  }

  fake::TFakeFontSystem fontSystem_;
  TFontManager fonts_{fontSystem_, fcAnsi};
  TWordHyphenator hyphenator_;
  TFakeMessageDialog messages_;
  TMessageBoxes boxes_{messages_};
  TScriptedHyphenationDialog dialog_;
};

// The hyphen's character code as a char, so that it can be joined into the strings compared with
// Plain.
const char kOptional = static_cast<char>(tcOptionalHyphen);

TEST_F(ManualHyphenation, AddsTheChosenBreakAndTakesItOutAgain) {
  TEditDocument d({"x"});
  Prepare(d, {"aaaa hyphenation"});
  THyphenationSettings options;
  options.Zone = 200;

  // A break after two letters gives "aaaa hy-", eight of the ten columns. The other point, after
  // six letters, would need twelve.
  dialog_.Answers = {2};
  auto result = Hyphenate(d.Doc, options);
  EXPECT_FALSE(result.Cancelled);
  EXPECT_EQ(Plain(d.Doc), std::string("aaaa hy") + kOptional + "phenation");
  ASSERT_EQ(dialog_.Asked.size(), 1u);
  EXPECT_EQ(dialog_.Asked[0].Word, "hyphenation");
  EXPECT_EQ(dialog_.Asked[0].Points, (std::vector<int32_t>{2, 6}));
  EXPECT_EQ(dialog_.Asked[0].LockedStart, 0);
  EXPECT_EQ(dialog_.Asked[0].LockedEnd, 6);  // "aaaa " and five letters fit
  // Spelling as you type is off while the question is open and on again once the pass is over.
  EXPECT_FALSE(dialog_.Asked[0].SpellAsYouType);
  EXPECT_TRUE(ShellState().SpellAsYouType());
  EXPECT_EQ(d.Doc.Hyphenation.Zone, 200);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Hyphenation is complete."});
  // The options and the hyphen: two steps.
  EXPECT_EQ(d.Manager().Count(), 2);

  // Asked again, the word comes with its hyphen; "Don't Hyphenate" removes
  // it. Whole on a line of its own, the word is too long there: asked again.
  dialog_.Asked.clear();
  // The first -1 takes the hyphen out. The word then has 11 letters for a line of ten, so a second
  // -1 is needed to leave it whole.
  dialog_.Answers = {-1, -1};
  Hyphenate(d.Doc, options);
  ASSERT_EQ(dialog_.Asked.size(), 2u);
  EXPECT_EQ(dialog_.Asked[0].Word, "hyphenation");
  EXPECT_EQ(dialog_.Asked[1].Word, "hyphenation");
  EXPECT_EQ(dialog_.Asked[1].LockedEnd, 1);
  EXPECT_EQ(Plain(d.Doc), "aaaa hyphenation");
  // Two steps from the first pass plus the removal. The same options given again add no step.
  EXPECT_EQ(d.Manager().Count(), 3);

  // Undo brings the hyphen back, and undo again takes it away.
  d.Manager().Undo();
  EXPECT_EQ(Plain(d.Doc), std::string("aaaa hy") + kOptional + "phenation");
  d.Manager().Undo();
  EXPECT_EQ(Plain(d.Doc), "aaaa hyphenation");
}

TEST_F(ManualHyphenation, MovesAnExistingHyphen) {
  TEditDocument d({"x"});
  // The hyphen stands after six letters, where the line would need twelve columns, so the word is
  // still open to a better break. Answer 2 moves it to the word's other point.
  Prepare(d, {std::string("aaaa hyphen") + kOptional + "ation"});
  dialog_.Answers = {2};
  Hyphenate(d.Doc, THyphenationSettings{});
  EXPECT_EQ(Plain(d.Doc), std::string("aaaa hy") + kOptional + "phenation");
  // One delete, one typing, the options unchanged.
  EXPECT_EQ(d.Manager().Count(), 2);
}

TEST_F(ManualHyphenation, SkipsAndCountsParagraphsThatMayNotBeHyphenated) {
  TEditDocument d({"x", "y", "z"});
  Prepare(d, {"aaaa hyphenation", "bbbb hyphenation", "cccc hyphenation"});
  d.Doc.Paragraph(0).Format[psNoHyphenation] = 1;
  d.Doc.Paragraph(2).Format[psNoHyphenation] = 1;
  // One answer is enough, because only the middle paragraph leads to a question.
  dialog_.Answers = {2};
  const auto result = Hyphenate(d.Doc, THyphenationSettings{});
  EXPECT_EQ(result.Skipped, 2);
  EXPECT_EQ(Plain(d.Doc), std::string("aaaa hyphenation|bbbb hy") + kOptional + "phenation|cccc hyphenation");
  ASSERT_EQ(Messages().size(), 1u);
  // rfind with position 0 tests for a prefix: the completion text comes first and the count of
  // skipped paragraphs follows in the same box.
  EXPECT_EQ(Messages()[0].rfind("Hyphenation is complete.", 0), 0u);
  EXPECT_NE(Messages()[0].find("skipped over 2 paragraph(s)"), std::string::npos);
}

TEST_F(ManualHyphenation, CancelEndsThePassAndKeepsWhatWasDone) {
  TEditDocument d({"x", "y"});
  Prepare(d, {"aaaa hyphenation", "bbbb hyphenation"});
  // The second question is cancelled: the hyphen already set in the first paragraph stays, and the
  // completion message is not shown.
  dialog_.Answers = {2, std::nullopt};
  const auto result = Hyphenate(d.Doc, THyphenationSettings{});
  EXPECT_TRUE(result.Cancelled);
  EXPECT_EQ(dialog_.Asked.size(), 2u);
  EXPECT_EQ(Plain(d.Doc), std::string("aaaa hy") + kOptional + "phenation|bbbb hyphenation");
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(d.Doc.HasSelection());
}

TEST_F(ManualHyphenation, OnlyTheSelectionAndWordsWithoutDataToo) {
  TEditDocument d({"x", "y"});
  Prepare(d, {"aaaa hyphenation", "bbbb wordwithoutdata"});
  // The selection covers only "bbbb " and ends where the long word begins, yet that word is asked
  // about. The first paragraph lies outside and is left alone.
  d.Doc.SetSelection(1, 0, 1, 5);
  dialog_.Answers = {3};
  Hyphenate(d.Doc, THyphenationSettings{});
  ASSERT_EQ(dialog_.Asked.size(), 1u);
  EXPECT_EQ(dialog_.Asked[0].Word, "wordwithoutdata");
  // Without known points the dialog is still shown, and a break the user picks freely, here after
  // three letters, is accepted.
  EXPECT_TRUE(dialog_.Asked[0].Points.empty());
  EXPECT_EQ(Plain(d.Doc), std::string("aaaa hyphenation|bbbb wor") + kOptional + "dwithoutdata");
}

TEST_F(ManualHyphenation, WithoutTheWindowThePassSaysSoAndChangesNothing) {
  // The fixture's dialog installed itself on construction, so it has to be taken out to get a
  // program without one. The pass then reports itself as cancelled.
  InstallManualHyphenationDialog(nullptr);
  TEditDocument d({"x"});
  Prepare(d, {"aaaa hyphenation"});
  EXPECT_TRUE(Hyphenate(d.Doc, THyphenationSettings{}).Cancelled);
  EXPECT_EQ(Plain(d.Doc), "aaaa hyphenation");
  EXPECT_EQ(Messages(), std::vector<std::string>{"The \"Manual Hyphenation\" dialog is not part of this program yet"});
  InstallManualHyphenationDialog(&dialog_);
}

}  // namespace
}  // namespace tavelmir
