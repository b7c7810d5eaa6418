#include <gtest/gtest.h>

#include <deque>

#include "commandbars/core/HotKeyManager.h"
#include "document/model/TextUnits.h"
#include "editing/SmartSpacing.h"
#include "editing/TextInsertion.h"
#include "foundation/settings/RegistryEx.h"
#include "foundation/text/CharacterTables.h"
#include "language/AutoCorrectAtCaret.h"
#include "language/AutoCorrectLists.h"
#include "formats/web/HtmlWriter.h"
#include "language/AutoCorrectPass.h"
#include "shell/core/startup/ProgramServices.h"
#include "shell/core/window/DocumentKeys.h"
#include "tests/editing/EditFixture.h"
#include "tests/foundation/StorageRoundTrip.h"

namespace tavelmir {
namespace {

// A manager of the test's own over a registry in memory.
struct TListsFixture {
  std::shared_ptr<TRegistryTree> Tree = std::make_shared<TRegistryTree>();
  std::unique_ptr<TAutoCorrectManager> Manager;
  TListsFixture() {
    InstallHarnessServices();
    Restart();
  }
  ~TListsFixture() { InstallAutoCorrectManager(nullptr); }
  // A new manager over the same settings, as after a restart.
  void Restart() {
    Manager = std::make_unique<TAutoCorrectManager>();
    Manager->LoadStorage = [this] { return std::unique_ptr<TSettingsStorage>(test::MemoryRegistryStorage(Tree)); };
    InstallAutoCorrectManager(Manager.get());
  }
  void Save() {
    auto storage = test::MemoryRegistryStorage(Tree);
    Manager->SaveSettings(*storage);
  }
};

TEST(AutoCorrectLists, ALanguageWithoutSettingsGetsExactlyTheBuiltInLists) {
  TListsFixture f;
  TAutoCorrectLangOptions& english = f.Manager->GetOptions(0x0409);
  TAutoCorrectList expected(true);
  expected.Assign(BuiltInList("RplcTxt_9"));
  EXPECT_EQ(english.RplcTxt.Items(), expected.Items());
  EXPECT_EQ(english.OtherEx.Count(), static_cast<int32_t>(BuiltInList("OtherEx_9").size()));
  EXPECT_EQ(&f.Manager->GetOptions(0x040C), &f.Manager->GetOptions(0x0C0C));  // one set per primary language
  EXPECT_EQ(f.Manager->GetOptions(0x0407).Quotes, 2);
  // A language without lists of its own takes the general replacements.
  EXPECT_EQ(f.Manager->GetOptions(0x0413).RplcTxt.Count(), 8);
}

TEST(AutoCorrectLists, ARemovedEntryStaysRemovedAfterARestart) {
  TListsFixture f;
  TAutoCorrectLangOptions& english = f.Manager->GetOptions(9);
  const int32_t teh = english.FindReplacementIndex("teh");
  ASSERT_GE(teh, 0);
  english.RplcTxt.Remove(english.RplcTxt.Items()[static_cast<size_t>(teh)]);
  english.SetReplacement("qwz", "quiz");
  english.SetReplacement("(c)", "(C)");  // a built-in entry changed: listed once
  f.Save();
  f.Restart();
  TAutoCorrectLangOptions& again = f.Manager->GetOptions(9);
  EXPECT_EQ(again.FindReplacementIndex("teh"), -1);
  ASSERT_GE(again.FindReplacementIndex("qwz"), 0);
  int32_t copyrights = 0;
  for (const std::string& e : again.RplcTxt.Items()) copyrights += e.rfind("(c)\t", 0) == 0;
  EXPECT_EQ(copyrights, 1);
  EXPECT_EQ(again.RplcTxt.Items()[static_cast<size_t>(again.FindReplacementIndex("(c)"))], "(c)\t(C)");
}

TEST(AutoCorrectLists, OldSettingsLoseTheFaultyFrenchReplacements) {
  TListsFixture f;
  TAutoCorrectLangOptions& french = f.Manager->GetOptions(12);
  french.SetReplacement("- ", "\x96");
  french.SetReplacement("acceuillaient", "paccueillaient");
  french.SetReplacement("ca va", "\xE7" "a va");
  f.Save();
  f.Restart();
  f.Manager->MigrateFrenchList();
  f.Save();
  f.Restart();
  const TAutoCorrectLangOptions& mended = f.Manager->GetOptions(12);
  EXPECT_EQ(mended.FindReplacementIndex("- "), -1);
  const int32_t typo = mended.FindReplacementIndex("acceuillaient");
  ASSERT_GE(typo, 0);
  EXPECT_EQ(mended.RplcTxt.Items()[static_cast<size_t>(typo)], "acceuillaient\taccueillaient");
  EXPECT_GE(mended.FindReplacementIndex("ca va"), 0);  // the user's own entries stay
  // A replacement the user changed on purpose is left alone.
  TAutoCorrectLangOptions& again = f.Manager->GetOptions(12);
  again.SetReplacement("acceuillaient", "paccueillaient!");
  f.Manager->MigrateFrenchList();
  EXPECT_EQ(again.RplcTxt.Items()[static_cast<size_t>(again.FindReplacementIndex("acceuillaient"))],
            "acceuillaient\tpaccueillaient!");
}

TEST(AutoCorrectLists, OrdinalEndings) {
  TListsFixture f;
  const struct {
    int32_t Language;
    const char* Word;
    int32_t Suffix;
  } cases[] = {{9, "21st", 2}, {9, "111th", 2}, {9, "11st", 0}, {9, "XIth", 2}, {9, "2nd", 2},
               {9, "3th", 0},  {7, "21st", 0},  {12, "1er", 2},  {12, "XIXe", 1}, {12, "Le", 0}};
  for (const auto& c : cases)
    EXPECT_EQ(f.Manager->GetOptions(c.Language).FindOrdinalSuffix(c.Word), c.Suffix) << c.Word;
}

TEST(AutoCorrectLists, FrenchLigatures) {
  const struct {
    const char* From;
    const char* To;
  } applied[] = {{"coeur", "c\x9C" "ur"}, {"soeur", "s\x9C" "ur"}, {"moelleux", "moelleux"},
                 {"Caen", "Caen"},        {"loess", "l\x9C" "ss"}, {"Oeuvre", "\x8C" "uvre"}};
  for (const auto& c : applied) EXPECT_EQ(ApplyLigatures(c.From), c.To) << c.From;
  EXPECT_EQ(ExpandLigatures("\x8C" "uvre"), "Oeuvre");
  EXPECT_EQ(ExpandLigatures("\x8C" "UVRE"), "OEUVRE");
}

TEST(AutoCorrectLists, SmartSpacingReadsTheLanguagesTablesAsTheUserSetThem) {
  TListsFixture f;
  test::TEditDocument d{"a?"};
  d.Doc.TypingFormat[csLanguage] = 0x0409;
  EXPECT_TRUE(SpacingOptionsAt(d.Doc, 0, 0).RightAdjSep['?']);
  f.Manager->GetOptions(9).RightAdjSep['?'] = false;  // "?" now takes a space before it
  EXPECT_FALSE(SpacingOptionsAt(d.Doc, 0, 0).RightAdjSep['?']);
  EXPECT_FALSE(SpacingOptionsAt(d.Doc, 0, 0).RightAdjSep[' ']);
}

// ---- Typing

// A document typed into through the window's keys.
struct TTypedDocument {
  test::TEditDocument D{""};
  THotKeyManager HotKeys;
  TDocumentKeys Keys{D.Doc, HotKeys};
  explicit TTypedDocument(const char* start = "") {
    Keys.InputCodePage = 1252;
    D.Doc.TypingFormat[csLanguage] = 0x0409;
    Type(start);
  }
  void Type(std::string_view text) {
    for (char c : text) Keys.TypeText(std::u32string(1, static_cast<unsigned char>(c) < 0x80 ? c : U'?'));
  }
};

struct TTyping : TListsFixture, TTypedDocument {
  explicit TTyping(const char* start = "") : TTypedDocument(start) {}
};

TEST(AutoCorrectTyping, TehAndASpaceBecomeTheAndOneUndoBringsItBack) {
  TTyping t;
  t.Type("teh ");
  EXPECT_EQ(test::Plain(t.D.Doc), "The ");
  EXPECT_EQ(t.D.Doc.Caret.Offset, 4);
  t.D.Manager().Undo();
  EXPECT_EQ(test::Plain(t.D.Doc), "teh ");
}

TEST(AutoCorrectTyping, RulesWhileTyping) {
  const struct {
    const char* Typed;
    const char* Result;
  } cases[] = {
      {"Teh ", "The "},         {"so TEH ", "So THE "},       {"so THe ", "So The "},
      {"so THE ", "So THE "},   {"so TH3 ", "So TH3 "},       {"so (c)", "So \xA9"},
      {"on MONDAY ", "On MONDAY "}, {"no tHE ", "No tHE "},    // Caps Lock off: left alone
      {"so \"a\" ", "So \x93" "a\x94 "}, {"a@b.c", "a@b.c"},  {"the 21st ", "The 21st "},
      {"etc. done ", "Etc. done "}, {"it ends. then ", "It ends. Then "},
  };
  for (const auto& c : cases) {
    TTyping t;
    t.Type(c.Typed);
    EXPECT_EQ(test::Plain(t.D.Doc), c.Result) << c.Typed;
  }
}

TEST(AutoCorrectTyping, EdgesOfTheRules) {
  TListsFixture f;
  // The look-back window is 64 characters and takes the typed space too.
  const std::string longest(63, 'q'), tooLong(65, 'q');
  f.Manager->GetOptions(9).SetReplacement(longest, "short");
  f.Manager->GetOptions(9).SetReplacement(tooLong, "short");
  const struct {
    int32_t Language;
    std::string Typed;
    std::string Result;
  } cases[] = {
      {0x0409, "so " + longest + " ", "So short "},
      {0x0409, "so " + tooLong + " ", "So " + tooLong + " "},
      {0x0409, "take 3/1/5 now", "Take 3/1/5 now"},            // no fraction inside a longer run
      {0x0409, "in '90' and", "In \x91" "90\x92 and"},       // quotes, not the year's apostrophe
  };
  for (const auto& c : cases) {
    TTypedDocument t;
    t.D.Doc.TypingFormat[csLanguage] = c.Language;
    t.Type(c.Typed);
    EXPECT_EQ(test::Plain(t.D.Doc), c.Result) << c.Typed;
  }
}

TEST(AutoCorrectTyping, CapsLockOnIsMendedAndSwitchedOff) {
  TListsFixture f;
  bool on = true;
  InstallCapsLockKey({[&on] { return on; }, [&on] { on = false; }});
  TTypedDocument t("so tHE ");
  InstallCapsLockKey({});
  EXPECT_EQ(test::Plain(t.D.Doc), "So The ");
  EXPECT_FALSE(on);
}

TEST(AutoCorrectTyping, RaisedAndLoweredParts) {
  // The vertical position of the character at an offset (the format at
  // offset + 1 is the character's own).
  const auto vertical = [](TTypedDocument& t, int32_t offset) {
    TCharFormat f;
    t.D.Doc.GetCharFormat(0, offset + 1, f);
    return f[csVertical];
  };
  TListsFixture lists;
  TTypedDocument cubic("so cm3 ");  // the longer entry wins over "m3"
  EXPECT_EQ(test::Plain(cubic.D.Doc), "So cm3 ");
  EXPECT_EQ(vertical(cubic, 5), 1);
  EXPECT_NE(vertical(cubic, 4), 1);
  TTypedDocument ordinal("the 21st ");
  EXPECT_EQ(vertical(ordinal, 6), 1);
  EXPECT_NE(vertical(ordinal, 5), 1);
  TTypedDocument half("take 3/5 now");  // 1/2 has an entry of its own: ½
  EXPECT_EQ(vertical(half, 5), 1);
  EXPECT_EQ(vertical(half, 7), 2);
  TTypedDocument slashes("take 1/2/3 now");  // not a fraction
  EXPECT_NE(vertical(slashes, 5), 1);
  TTypedDocument year("in '90 and");
  EXPECT_EQ(test::Plain(year.D.Doc), "In \x92" "90 and");
  TTypedDocument german("");
  german.D.Doc.TypingFormat[csLanguage] = 0x0407;
  german.Type("er sagt \"ja\" ");
  EXPECT_EQ(test::Plain(german.D.Doc), "Er sagt \x84ja\x93 ");
}

TEST(AutoCorrectTyping, AWebAddressBecomesAHyperlinkAfterASpaceOnly) {
  TTyping t("see www.example.com.");
  EXPECT_EQ(t.D.Doc.FieldCount(), 0);  // a full stop is no end of an address
  TTyping link("see www.example.com ");
  ASSERT_EQ(link.D.Doc.FieldCount(), 1);
  EXPECT_NE(link.D.Doc.Field(0).Code.find("www.example.com"), std::string::npos);
  EXPECT_EQ(test::Plain(link.D.Doc).substr(0, 4), "See ");  // no capital for the address after "see"
  link.D.Manager().Undo();
  EXPECT_EQ(link.D.Doc.FieldCount(), 0);
}

TEST(AutoCorrectTyping, EveryWordReplacementTypedGivesItsReplacement) {
  TTyping t;
  for (const std::string& entry : BuiltInList("RplcTxt_9")) {
    std::string from, to;
    SplitReplacement(entry, from, to);
    const bool word = std::all_of(from.begin(), from.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
    if (!word || from == "i") continue;
    TTypedDocument typing("so ");
    typing.Type(from + " ");
    std::string expected = to;
    if (const size_t m = expected.find("^^"); m != std::string::npos) expected.erase(m, 2);
    EXPECT_EQ(test::Plain(typing.D.Doc), "So " + expected + " ") << from;
    typing.D.Manager().Undo();
    EXPECT_EQ(test::Plain(typing.D.Doc).substr(3), from + " ") << from;
  }
}

// ---- Passes

// Answers in order; records the questions.
class TScriptedQuestions final : public TAutoCorrectQuestions {
 public:
  explicit TScriptedQuestions(std::deque<TAutoCorrectAnswer> answers) : answers_(std::move(answers)) {}
  TAutoCorrectAnswer Ask(const std::string& prompt, const std::string&, int32_t) override {
    Prompts.push_back(prompt);
    if (Document) MarksWhenAsked.push_back(Document->Switch(TDocSwitch::ShowMarks));
    if (answers_.empty()) return acAccept;
    const TAutoCorrectAnswer a = answers_.front();
    answers_.pop_front();
    return a;
  }
  std::vector<std::string> Prompts;
  TDocument* Document = nullptr;  // when set, whether its marks showed at each question
  std::vector<bool> MarksWhenAsked;

 private:
  std::deque<TAutoCorrectAnswer> answers_;
};

struct TPass {
  TListsFixture Lists;
  test::TEditDocument D;
  explicit TPass(std::initializer_list<const char*> texts) : D(texts) {
    RegisterTypingWorkers();
    RegisterAutoCorrectWorkers();
    TCharFormat english = MixedCharFormat();
    english[csLanguage] = 0x0409;
    D.Doc.TypingFormat[csLanguage] = 0x0409;
    D.Doc.MoveCaretTo(0, 0, 0, 0);
  }
};

TEST(AutoCorrectPass, TehCatAsksReplacementThenCapitalAndCountsTwo) {
  TPass p({"teh cat"});
  TScriptedQuestions q({acAccept, acAccept});
  const TAutoCorrectPassResult r = AutocorrectDocument(p.D.Doc, &q);
  EXPECT_EQ(test::Plain(p.D.Doc), "The cat");
  ASSERT_EQ(q.Prompts.size(), 2u);
  EXPECT_EQ(q.Prompts[0], "Replace\r\"teh\" with\r\"the\"");
  EXPECT_EQ(q.Prompts[1], "Capitalize first letter of sentence");
  EXPECT_EQ(r.Count, 2);
  EXPECT_FALSE(r.Cancelled);
  EXPECT_EQ(AutoCorrectCompleteMessage(r.Count), "AutoCorrect complete.||2 change(s) made.");
}

TEST(AutoCorrectPass, CancelKeepsTheChangesBeforeAndOneUndoTakesThemBack) {
  TPass p({"teh cat", "teh dog"});
  TScriptedQuestions q({acAccept, acAccept, acAccept, acCancel});
  const TAutoCorrectPassResult r = AutocorrectDocument(p.D.Doc, &q);
  EXPECT_TRUE(r.Cancelled);
  EXPECT_EQ(r.Count, 3);
  EXPECT_EQ(test::Plain(p.D.Doc), "The cat|the dog");
  p.D.Manager().Undo();
  EXPECT_EQ(test::Plain(p.D.Doc), "teh cat|teh dog");
}

TEST(AutoCorrectPass, ShowsProgressAndTheMarksWhileItAsks) {
  // From the caret's paragraph to the end, then a new display for the
  // paragraphs before it; the marks are switched on and back off.
  TPass p({"ok.", "teh cat", "fine."});
  p.D.Doc.MoveCaretTo(1, 0, 0, 0);
  TScriptedQuestions q({});
  q.Document = &p.D.Doc;
  AutocorrectDocument(p.D.Doc, &q);
  EXPECT_EQ(p.D.Host.Progress, (std::vector<std::string>{"start 1 AutoCorrect...", "step 0", "step 1",
                                                         "start 0 AutoCorrect...", "step 0", "end 1"}));
  ASSERT_FALSE(q.MarksWhenAsked.empty());
  for (bool shown : q.MarksWhenAsked) EXPECT_TRUE(shown);
  EXPECT_FALSE(p.D.Doc.Switch(TDocSwitch::ShowMarks));

  // Marks already shown stay shown; a cancelled pass leaves the display unfilled.
  TPass shown({"teh cat"});
  shown.D.Doc.SetSwitch(TDocSwitch::ShowMarks, true);
  TScriptedQuestions cancel({acCancel});
  AutocorrectDocument(shown.D.Doc, &cancel);
  EXPECT_TRUE(shown.D.Doc.Switch(TDocSwitch::ShowMarks));
  EXPECT_EQ(shown.D.Host.Progress, (std::vector<std::string>{"start 0 AutoCorrect...", "step 0", "end 0"}));

  // A silent pass shows nothing; it links the address also where the user
  // does not take addresses as words, and gives that option back.
  TPass silent({"see www.example.com/a-b now"});
  TextUnitOptions().TreatURLsAsWords = false;
  AutocorrectDocument(silent.D.Doc, nullptr);
  EXPECT_FALSE(TextUnitOptions().TreatURLsAsWords);
  TextUnitOptions().TreatURLsAsWords = true;
  ASSERT_EQ(silent.D.Doc.FieldCount(), 1);
  EXPECT_NE(silent.D.Doc.Field(0).Code.find("www.example.com/a-b"), std::string::npos);
  EXPECT_TRUE(silent.D.Host.Progress.empty());
  EXPECT_FALSE(silent.D.Doc.Switch(TDocSwitch::ShowMarks));
}

TEST(AutoCorrectPass, AcceptAllAndRejectAllHoldForThePass) {
  TPass p({"teh a. teh b. tihs c."});
  // Accept All on the first "teh", Reject All on capitals: the second "teh"
  // is replaced unasked, no capital is asked again, "tihs" is asked.
  TScriptedQuestions q({acAcceptAll, acRejectAll, acAccept});
  AutocorrectDocument(p.D.Doc, &q);
  EXPECT_EQ(test::Plain(p.D.Doc), "the a. the b. this c.");
  ASSERT_EQ(q.Prompts.size(), 3u);
  EXPECT_EQ(q.Prompts[2], "Replace\r\"tihs\" with\r\"this\"");
  // Rejected for good: typing does not capitalise either until the next pass.
  EXPECT_EQ(AutoCorrectManager().RuleAnswers[arCapitalizeSentence], 2);
  TTypedDocument typed("it ends. then ");
  EXPECT_EQ(test::Plain(typed.D.Doc), "it ends. then ");
}

TEST(AutoCorrectPass, AutoCorrectAllKeepsTheRestButNotWhatWasRejectedForGood) {
  TPass p({"teh cat. tihs dog. teh end."});
  // "teh" rejected for good, then AutoCorrect All on its capital.
  TScriptedQuestions q({acRejectAll, acAutoCorrectAll});
  const TAutoCorrectPassResult r = AutocorrectDocument(p.D.Doc, &q);
  EXPECT_EQ(test::Plain(p.D.Doc), "Teh cat. This dog. Teh end.");
  EXPECT_EQ(q.Prompts.size(), 2u);
  EXPECT_EQ(r.Count, 4);  // two capitals, "this" and its capital
}

TEST(AutoCorrectPass, ASelectionLimitsThePassToItsParagraphs) {
  TPass p({"teh a", "teh b", "teh c"});
  p.D.Doc.SetSelection(1, 2, 1, 4);
  TScriptedQuestions q({});
  AutocorrectDocument(p.D.Doc, &q);
  EXPECT_EQ(test::Plain(p.D.Doc), "teh a|The b|teh c");
}

TEST(AutoCorrectPass, TheSpacesPassMendsSpacesAroundPunctuation) {
  const struct {
    const char* Before;
    const char* After;
  } cases[] = {
      {"One  two", "One two"},            // several spaces between words become one
      {"End.  Next", "End.  Next"},       // two may stay after a sentence
      {"Wait , then", "Wait, then"},      // none before a comma
      {"Yes,no", "Yes, no"},              // one after it
      {"Pi is 3.14 here", "Pi is 3.14 here"},  // a number is left whole
      {"Go (now)", "Go (now)"},
  };
  for (const auto& c : cases) {
    TPass p({c.Before});
    TScriptedQuestions q({});
    AutocorrectDocument(p.D.Doc, &q);
    EXPECT_EQ(test::Plain(p.D.Doc), c.After) << c.Before;
  }
}

TEST(AutoCorrectPass, AWebPageGetsItsLinksAndTheDocumentKeepsItsText) {
  TPass p({"see www.example.com now", "teh end"});
  TExportAutocorrection& pass = WebPageAutocorrection();
  ASSERT_TRUE(pass.Apply(p.D.Doc));
  ASSERT_EQ(p.D.Doc.FieldCount(), 1);  // only the address: nothing else is corrected
  EXPECT_EQ(test::Plain(p.D.Doc), "see www.example.com now|teh end");
  pass.Undo(p.D.Doc);
  EXPECT_EQ(p.D.Doc.FieldCount(), 0);
  EXPECT_FALSE(p.D.Manager().CanRedo());
  // A document without an undo list is left alone.
  test::TEditDocument background({"see www.example.com now"}, TDocumentKind::Background);
  EXPECT_FALSE(pass.Apply(background.Doc));
  EXPECT_EQ(background.Doc.FieldCount(), 0);
}

// The text of a paragraph made French.
void MakeFrench(TDocument& doc) {
  TCharFormat french = MixedCharFormat();
  french[csLanguage] = 0x040C;
  TEditArgs args;
  args.Range.Start = {0, 0};
  args.Range.End = {0, doc.Paragraph(0).TextLength() - 1};
  args.CharFormat = &french;
  ExecuteEdit(doc, eoFormatText, args);
  doc.TypingFormat[csLanguage] = 0x040C;
}

TEST(AutoCorrectPass, TheFrenchDateRangeSuperscriptsItsOrdinalOnly) {
  TPass p({"le 1er janvier Le 2e"});
  MakeFrench(p.D.Doc);
  TTextSpan range;
  range.Start = {0, 3};
  range.Length = 11;  // "1er janvier"
  EXPECT_TRUE(AutocorrectRange(p.D.Doc, range, 1u << arOrdinals));
  // The format at an offset is the one of the character before it.
  TCharFormat f;
  p.D.Doc.GetCharFormat(0, 6, f);
  EXPECT_EQ(f[csVertical], 1);  // "er"
  p.D.Doc.GetCharFormat(0, 4, f);
  EXPECT_NE(f[csVertical], 1);
  p.D.Doc.GetCharFormat(0, 20, f);
  EXPECT_NE(f[csVertical], 1);  // outside the range
  EXPECT_EQ(test::Plain(p.D.Doc), "le 1er janvier Le 2e");
}

TEST(AutoCorrectPass, FrenchLanguageRulesAndRomanLookAlikes) {
  // "Le" at a sentence start is no Roman fifty with an ordinal "e".
  TPass p({"Le coeur bat 1234567 fois 1234 mots"});
  MakeFrench(p.D.Doc);
  TScriptedQuestions q({});
  AutocorrectDocument(p.D.Doc, &q);
  EXPECT_EQ(test::Plain(p.D.Doc), "Le c\x9C" "ur bat 1\x0A" "234\x0A" "567 fois 1234 mots");
  // French puts a non-breaking space before "!", which neither table holds.
  TPass bang({"Quel mot !"});
  MakeFrench(bang.D.Doc);
  TScriptedQuestions none({});
  AutocorrectDocument(bang.D.Doc, &none);
  EXPECT_EQ(test::Plain(bang.D.Doc), "Quel mot\x0A!");
  TCharFormat f;
  p.D.Doc.GetCharFormat(0, 2, f);
  EXPECT_NE(f[csVertical], 1);
}

}  // namespace
}  // namespace tavelmir
