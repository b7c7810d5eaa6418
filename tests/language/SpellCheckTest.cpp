// Spell checking over the fake engine: systems and lexicon files, word
// boundaries, the background pass on a clock of the test's own, the
// interactive run and the faults the checker must not have.
#include <gtest/gtest.h>

#include <deque>
#include <fstream>

#include "document/model/SpellCheckGeneration.h"
#include "editing/TextDeletion.h"
#include "editing/EditEntry.h"
#include "editing/TextInsertion.h"
#include "editing/formatting/FormatOperations.h"
#include "foundation/services/MessageBox.h"
#include "foundation/settings/IniFile.h"
#include "language/AutoCorrectLists.h"
#include "language/SpellCheckManager.h"
#include "language/SpellCheckSystem.h"
#include "language/SpellWordCheck.h"
#include "platform/Files.h"
#include "platform/SpellEngine.h"
#include "platform/fake/FakeMessageDialog.h"
#include "platform/fake/FakeSpellEngine.h"
#include "shell/core/startup/ProgramServices.h"
#include "support/TestPaths.h"
#include "editing/formatting/HeaderFooterEditing.h"
#include "tests/document/PaginationFakes.h"
#include "tests/editing/EditFixture.h"

namespace tavelmir {
namespace {

// Runs the spell-check manager over a fake engine and two tiny dictionaries, English and French,
// written to a scratch folder. TSpellFixture installs the manager and engine for the program, and
// TCheckedDocument makes a document coded in one language; tests using both construct the fixture
// first, so the document goes away before the services do. Background tests step the pass by hand
// and move the fixture's clock themselves. Interactive tests put a dialog object in place of the
// user, collect the words it is shown and read the message boxes afterwards.
void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A scratch folder holding an English system over a word list, the engine installed.
struct TSpellFixture {
  std::string Dir = test::MakeScratchDir("spellcheck");
  TAutoCorrectManager AutoCorrect;
  TSpellCheckManager Manager;
  std::vector<std::string> Messages;
  // Leaves the program's global services pointing into this object, the clock included, so it has
  // to stay in place for as long as a check can run.
  TSpellFixture(const std::string& words = "this\nis\na\ntest\nwell\nknown\nwell-known\nhomme\ncat\n") {
    InstallHarnessServices();
    InstallAutoCorrectManager(&AutoCorrect);
    InstallSpellEngine(CreateFakeSpellEngine());
    SpellCheckFolders() = {Dir + "/shipped/", Dir + "/user/"};
    // Only the shipped folder is made. A test that finds files in the user folder shows that the
    // checker made that folder itself.
    FileSystem().MakeFolderIfMissing(Dir + "/shipped/", 0700);
    Write(Dir + "/shipped/en.aff", "SET UTF-8\n");
    // A Hunspell word list opens with a line for the number of words; here that line does not
    // follow the list's real length.
    Write(Dir + "/shipped/en.dic", "1\n" + words);
    Write(Dir + "/shipped/fr.aff", "SET UTF-8\n");
    Write(Dir + "/shipped/fr.dic", "1\nhomme\nchat\n");
    Write(Dir + "/shipped/English.qsc", System(1033, "en.dic"));
    Write(Dir + "/shipped/French.qsc", System(1036, "fr.dic"));
    Manager.SetSystemFiles({"English.qsc", "French.qsc"});
    Manager.Clock = [this] { return Now; };
    InstallSpellCheckManager(&Manager);
  }
  // Clears the global pointers before the members they point to are destroyed. The scratch folder
  // stays on disk, and a test reads its files after the fixture is gone.
  ~TSpellFixture() {
    InstallSpellCheckManager(nullptr);
    InstallAutoCorrectManager(nullptr);
    InstallSpellEngine(nullptr);
    SpellCheckFolders() = {};
  }
  // Writes the ini text of a system file: its language, one fixed lexicon, and one editable
  // lexicon if a name is given. With an empty name the editable count is 0.
  static std::string System(int language, const std::string& dic, const std::string& editable = "") {
    return "[General]\nLanguage=" + std::to_string(language) + "\nDescription=test\n[Fixed Lexicons]\nCount=1\nLexicon1=" +
           dic + "\n[Editable Lexicons]\nCount=" + (editable.empty() ? "0" : "1\nLexicon1=" + editable) + "\n";
  }
  // In milliseconds: the test of the seven-second wait moves it by 6999 and then by 1.
  int64_t Now = 1000;
};

// A document whose text is coded in one language.
struct TCheckedDocument {
  test::TEditDocument D;
  // The edit workers are registered first because the language is set through an ordinary edit, as
  // a user's formatting would be.
  TCheckedDocument(std::initializer_list<const char*> texts, int32_t language = 1033) : D(texts) {
    RegisterTypingWorkers();
    RegisterDeleteWorkers();
    RegisterFormatWorkers();
    TCharFormat f = MixedCharFormat();
    f[csLanguage] = language;
    TEditArgs args;
    args.Range = {{0, 0}, {D.Doc.ParagraphCount() - 1, D.Doc.Paragraph(D.Doc.ParagraphCount() - 1).TextLength()}};
    args.CharFormat = &f;
    ExecuteEdit(D.Doc, eoFormatText, args);
    // Forgets the language edit, so that an Undo in a test takes back the check's changes and not
    // the coding.
    D.Manager().ClearUndoHistory();
    // Text typed later gets the same language.
    D.Doc.TypingFormat[csLanguage] = language;
  }
  // The marked words of a paragraph, as text.
  std::vector<std::string> Marked(int32_t paragraph = 0) {
    // A mark of value 255 stands for a misspelled word. Its bounds are character offsets in the
    // paragraph, the end not included.
    std::vector<std::string> out;
    const TParagraph& p = D.Doc.Paragraph(paragraph);
    for (const TWordMark& m : p.WordMarks())
      if (m.Value == 255) out.push_back(std::string(reinterpret_cast<const char*>(p.Text.Data) + m.Start, static_cast<size_t>(m.End - m.Start)));
    return out;
  }
};

// Gives the word the checker finds at an offset of the first paragraph, or an empty string when it
// finds none. The skip flag and the language are dropped.
std::string WordAt(TSpellCheckManager& m, TDocument& d, int32_t offset) {
  TTextSpan span;
  bool skip = false;
  int32_t language = 0;
  if (!m.GetWordAt(d, {0, offset}, span, skip, language)) return "";
  return d.GetSpanText(span);
}

TEST(SpellCheckWords, HyphenatedWordsStayWholeWhenKnownAndSplitOtherwise) {
  TSpellFixture f;
  TCheckedDocument d({"a well-known test, well-kniwn \"cat\""});
  // "well-known" is in the fixture's word list as a whole, so offset 3, inside "well", gives the
  // full compound. "well-kniwn" is not, so offsets 19 and 26 give its two halves apart.
  EXPECT_EQ(WordAt(f.Manager, d.D.Doc, 3), "well-known");
  EXPECT_EQ(WordAt(f.Manager, d.D.Doc, 19), "well");   // "well-kniwn" is no known compound
  EXPECT_EQ(WordAt(f.Manager, d.D.Doc, 26), "kniwn");
  EXPECT_EQ(WordAt(f.Manager, d.D.Doc, 32), "cat");    // quotes trimmed
}

TEST(SpellCheckWords, MarkSignsAndUnitDotsEndWordsSaveTheCatalanDot) {
  struct TCase {
    const char* Text;
    int32_t Language;
    int32_t Offset;
    const char* Word;
  } const cases[] = {
      {"Windows\xAE test", 1033, 2, "Windows"},  {"SharePoint\x99 cat", 1033, 3, "SharePoint"},
      {"\xA9this test", 1033, 3, "this"},         {"A\xB7m test", 1033, 3, "m"},
      {"col\xB7lecci\xF3", 1027, 2, "col\xB7lecci\xF3"},
  };
  for (const TCase& c : cases) {
    TSpellFixture f;
    TCheckedDocument d({c.Text}, c.Language);
    EXPECT_EQ(WordAt(f.Manager, d.D.Doc, c.Offset), c.Word) << c.Text;
  }
}

TEST(SpellCheckBackground, AnOptionalHyphenInsideAWordIsNotChecked) {
  TSpellFixture f;
  TCheckedDocument d({"this is a te\x0Est"});
  f.Manager.RestartBackgroundSpellCheck(d.D.Doc);
  // State 5 means the pass is still running. The tick limit turns a pass that does not end into a
  // failed expectation instead of a hang.
  for (int tick = 0; tick < 20 && d.D.Doc.SpellCheckState == 5; ++tick) f.Manager.BackgroundStep(d.D.Doc);
  EXPECT_EQ(d.D.Doc.SpellCheckState, 2);
  EXPECT_TRUE(d.Marked().empty());
}

TEST(SpellCheckWords, FrenchElisionChecksTheWordAfterTheApostrophe) {
  TSpellFixture f;
  // "l'homme" is not in the French list, but "homme" is; offset 4 lies in the part after the
  // apostrophe.
  TCheckedDocument d({"l'homme"}, 1036);
  EXPECT_EQ(WordAt(f.Manager, d.D.Doc, 4), "homme");
}

TEST(SpellCheckWords, NearMissesComeFirstAndADoubledLetterBest) {
  std::vector<std::string> list = {"Hiss", "Thess", "T hiss", "This", "Thins"};
  ReorderSuggestions("Thiss", 1033, 1252, list);
  // The other suggestions are also a letter or so away, but "This" is the typed word with its
  // doubled s made single, and that ranks first.
  EXPECT_EQ(list.front(), "This");
  list = {"tests", "test", "hostess"};
  ReorderSuggestions("tesst", 1033, 1252, list);
  EXPECT_EQ(list.front(), "test");
  // "hostess" is no near miss of "tesst", so it ends up behind both closer words.
  EXPECT_EQ(list.back(), "hostess");
}

TEST(SpellCheckBackground, StatesGoFromOneToFiveToTheirEnd) {
  struct TCase {
    const char* Text;
    int32_t Language;
    // The pass ends in 2 when nothing was marked, in 4 when a word was, and in 3 when no installed
    // system knows the language, as for German 1031 here.
    int32_t State;
  } cases[] = {{"this is a test", 1033, 2}, {"this is a tesst", 1033, 4}, {"ceci", 1031, 3}};
  for (const TCase& c : cases) {
    TSpellFixture f;
    TCheckedDocument d({c.Text}, c.Language);
    EXPECT_EQ(d.D.Doc.SpellCheckState, 1) << c.Text;
    f.Manager.RestartBackgroundSpellCheck(d.D.Doc);
    EXPECT_EQ(d.D.Doc.SpellCheckState, 5) << c.Text;
    for (int tick = 0; tick < 20 && d.D.Doc.SpellCheckState == 5; ++tick) f.Manager.BackgroundStep(d.D.Doc);
    EXPECT_EQ(d.D.Doc.SpellCheckState, c.State) << c.Text;
  }
}

TEST(SpellCheckBackground, TheNotedWordIsLeftAloneUntilTheCaretLeavesOrSevenSecondsPass) {
  TSpellFixture f;
  TCheckedDocument d({"this tesst"});
  // Offset 8 lies inside "tesst", so that is the word noted, at clock time 1000.
  d.D.Doc.Caret = {0, 8};
  f.Manager.NoteWordAtCaret(d.D.Doc);
  ASSERT_TRUE(d.D.Doc.WordNoted);
  f.Manager.RestartBackgroundSpellCheck(d.D.Doc);
  d.D.Doc.WordNoted = true;  // the restart after the noted edit keeps it noted, as typing does
  // One millisecond short of the seven seconds: the word must stay unmarked and the pass
  // unfinished.
  f.Now += 6999;
  for (int tick = 0; tick < 5; ++tick) f.Manager.BackgroundStep(d.D.Doc);
  EXPECT_TRUE(d.Marked().empty());
  EXPECT_EQ(d.D.Doc.SpellCheckState, 5);  // the pass waits for the noted word
  // At exactly 7000 milliseconds the wait is over, and the same pass marks the word and ends.
  f.Now += 1;
  for (int tick = 0; tick < 5 && d.D.Doc.SpellCheckState == 5; ++tick) f.Manager.BackgroundStep(d.D.Doc);
  EXPECT_EQ(d.Marked(), std::vector<std::string>{"tesst"});
  EXPECT_EQ(d.D.Doc.SpellCheckState, 4);
  // Noted again, then the caret leaves: checked at once.
  d.D.Doc.Caret = {0, 8};
  f.Manager.NoteWordAtCaret(d.D.Doc);
  d.D.Doc.Caret = {0, 2};
  f.Manager.CaretMoved(d.D.Doc);
  EXPECT_FALSE(d.D.Doc.WordNoted);
  // Leaving the word puts the document back from its finished state 4 to 5, so the next steps
  // check that word again.
  EXPECT_EQ(d.D.Doc.SpellCheckState, 5);
}

TEST(SpellCheckBackground, AWordEndingAtTheStepsStartDoesNotHoldThePass) {
  // Steps of 32 characters: words ending exactly at a step's start once held it forever.
  TSpellFixture f;
  std::string text;
  // Every seventh word is wrong, at i = 0, 7, 14, 21, 28 and 35, which makes the six marks
  // expected below. The wrong words are one letter longer than the others, so the word ends shift
  // against the step starts along the text.
  for (int i = 0; i < 40; ++i) text += i % 7 ? (i % 2 ? "this " : "test ") : "tesst ";
  TCheckedDocument d({text.c_str()});
  f.Manager.RestartBackgroundSpellCheck(d.D.Doc);
  // The text has 206 characters, about seven steps of 32, so 200 ticks are far more than a working
  // pass needs.
  for (int tick = 0; tick < 200 && d.D.Doc.SpellCheckState == 5; ++tick) f.Manager.BackgroundStep(d.D.Doc);
  EXPECT_EQ(d.D.Doc.SpellCheckState, 4);
  EXPECT_EQ(d.Marked(), std::vector<std::string>(6, "tesst"));
}

// Answers the spelling dialog from a script.
class TScriptedDialog final : public TSpellCheckDialog {
 public:
  TScriptedDialog(TSpellCheckManager& m, std::deque<std::function<TSpellAnswer(TSpellProblem&)>> steps)
      : manager_(m), steps_(std::move(steps)) {}
  TSpellAnswer Show(TSpellProblem& problem) override {
    Shown.push_back(problem.Text);
    // With the script used up the answer is Cancel, so a problem the test did not foresee ends the
    // run instead of going round in it. Its word is still recorded in Shown.
    if (steps_.empty()) return saCancel;
    auto step = steps_.front();
    // Taken off before it is called, so a check started from inside the step cannot play the same
    // step again.
    steps_.pop_front();
    return step(problem);
  }
  std::vector<std::string> Shown;

 private:
  TSpellCheckManager& manager_;
  std::deque<std::function<TSpellAnswer(TSpellProblem&)>> steps_;
};

TEST(SpellCheckInteractive, AutocorrectAllTakesFirstSuggestionsAndOneUndoTakesAllBack) {
  TSpellFixture f;
  // Two words have a close match in the list and "qqqq" has none, so a run that took the first
  // suggestion blindly would have nothing to put in its place.
  TCheckedDocument d({"tesst this qqqq tesst cat"});
  TFakeMessageDialog boxes;
  TMessageBoxes messages(boxes);
  InstallMessageBoxes(&messages);
  TScriptedDialog dialog(f.Manager, {[&](TSpellProblem&) {
                           f.Manager.AutoCorrectAll = true;
                           return saChange;
                         }});
  f.Manager.Dialog = &dialog;
  d.D.Doc.Caret = {0, 0};
  f.Manager.RunCheck(d.D.Doc, scmInteractive);
  InstallMessageBoxes(nullptr);
  // "qqqq" has no suggestion: kept, not deleted.
  EXPECT_EQ(test::Plain(d.D.Doc), "test this qqqq test cat");
  // The first problem is answered by hand; the flag set in that answer settles the rest without
  // showing the dialog.
  EXPECT_EQ(dialog.Shown.size(), 1u);
  EXPECT_FALSE(f.Manager.AutoCorrectAll);  // it lasts one run
  // Both replacements go back with a single Undo, so the run has to record its changes as one
  // step.
  d.D.Manager().Undo();
  EXPECT_EQ(test::Plain(d.D.Doc), "tesst this qqqq tesst cat");
}

TEST(SpellCheckInteractive, ANestedRunLeavesTheOuterRunsAutocorrectAll) {
  TSpellFixture f;
  TCheckedDocument d({"tesst tesst2 tesst"});
  TFakeMessageDialog boxes;
  TMessageBoxes messages(boxes);
  InstallMessageBoxes(&messages);
  TScriptedDialog dialog(f.Manager, {[&](TSpellProblem& p) {
                           // Set before the inner run, to see whether that run's end clears it. If
                           // it did, the last "tesst" would come to the dialog, whose script is
                           // then empty, and stay unchanged after the Cancel.
                           f.Manager.AutoCorrectAll = true;
                           // Painting under the dialog runs a range check of its own.
                           TDocRange r{{0, 0}, {0, 5}};
                           f.Manager.RunCheck(*p.Document, scmRange, &r);
                           EXPECT_TRUE(f.Manager.AutoCorrectAll);
                           // The inner run must not report the outer one as finished either.
                           EXPECT_TRUE(f.Manager.Running());
                           return saChange;
                         }});
  f.Manager.Dialog = &dialog;
  f.Manager.RunCheck(d.D.Doc, scmInteractive);
  InstallMessageBoxes(nullptr);
  EXPECT_EQ(test::Plain(d.D.Doc), "test tesst2 test");
  EXPECT_FALSE(f.Manager.Running());
}

// The problems an interactive run shows, ignoring each, and the messages it asks.
struct TInteractiveRun {
  TFakeMessageDialog Boxes;
  // Built over Boxes, which therefore has to be declared first. The constructor installs it for
  // the program and the destructor takes it out, so requests can still be read after the run.
  TMessageBoxes Messages{Boxes};
  std::vector<std::string> Shown;  // "paragraph:word"
  TInteractiveRun() { InstallMessageBoxes(&Messages); }
  ~TInteractiveRun() { InstallMessageBoxes(nullptr); }
  // Runs one interactive check, ignoring each problem so the text stays as it was. The dialog is a
  // local object, so the manager's pointer to it is cleared before returning.
  void Run(TSpellFixture& f, TDocument& d) {
    TScriptedDialog dialog(f.Manager, {});
    struct TIgnoring final : TSpellCheckDialog {
      std::vector<std::string>& Out;
      explicit TIgnoring(std::vector<std::string>& out) : Out(out) {}
      TSpellAnswer Show(TSpellProblem& p) override {
        // The checker selects the problem before it shows the dialog, so the selection's start
        // tells which paragraph the word is in.
        Out.push_back(std::to_string(p.Document->Selection.Start.Paragraph) + ":" + p.Text);
        return saIgnore;
      }
    } ignoring(Shown);
    f.Manager.Dialog = &ignoring;
    f.Manager.RunCheck(d, scmInteractive);
    f.Manager.Dialog = nullptr;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& r : Boxes.Requests) out.push_back(r.Text);
    return out;
  }
};

TEST(SpellCheckInteractive, AfterASelectionTheRestOfTheTextIsOfferedAfterItThenBeforeIt) {
  struct TCase {
    int Answer;
    std::vector<std::string> Shown;
  } const cases[] = {
      {mbYes, {"1:tesst", "2:qqqq", "0:zzzz"}},
      {mbNo, {"1:tesst"}},
  };
  for (const TCase& c : cases) {
    TSpellFixture f;
    TCheckedDocument d({"this zzzz", "cat tesst", "a qqqq"});
    TInteractiveRun run;
    // The answer is given beforehand, because the question comes up in the middle of Run.
    run.Boxes.Click(c.Answer);
    d.D.Doc.SetSelection(1, 0, 1, 9);
    run.Run(f, d.D.Doc);
    EXPECT_EQ(run.Shown, c.Shown) << c.Answer;
    // Either answer gives two boxes: the question about the rest and the closing report.
    ASSERT_EQ(run.Boxes.Requests.size(), 2u);
    EXPECT_NE(run.Boxes.Requests[0].Text.find("remainder of this document"), std::string::npos);
    EXPECT_NE(run.Boxes.Requests[1].Text.find("Spellchecking complete."), std::string::npos);
    // The progress display ran over the checked paragraphs and ended as completed.
    const std::vector<std::string>& progress = d.D.Host.Progress;
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), "start 1 Spellchecking ...");
    EXPECT_EQ(progress.back(), "end 1");
  }
}

TEST(SpellCheckInteractive, TextWithoutLanguageCodingIsCodedAsTheUserChoosesAndCheckedAgain) {
  struct TCase {
    bool Chosen;
    std::vector<std::string> Shown;
    size_t Messages;
  } const cases[] = {{true, {"0:tesst"}, 2}, {false, {}, 1}};
  for (const TCase& c : cases) {
    TSpellFixture f;
    TCheckedDocument d({"this tesst"}, kNoProofingLanguage);
    int32_t offered = 0;
    f.Manager.UserDefaultLanguage = 1033;
    f.Manager.ChooseLanguage = [&](int32_t& language) {
      // The user's default language arrives as the proposal in the same variable that carries the
      // choice back. Leaving it unchanged and returning true accepts 1033.
      offered = language;
      return c.Chosen;
    };
    TInteractiveRun run;
    run.Run(f, d.D.Doc);
    EXPECT_EQ(offered, 1033);
    EXPECT_EQ(run.Shown, c.Shown);
    ASSERT_EQ(run.Boxes.Requests.size(), c.Messages);
    EXPECT_NE(run.Texts()[0].find("No specific language coding could be found"), std::string::npos);
    // Offset 6 is inside "tesst": the coding must have reached the document's text and not just
    // the check.
    EXPECT_EQ(d.D.Doc.GetLanguageAt(0, 6), c.Chosen ? 1033 : kNoProofingLanguage);
    if (c.Chosen) {
      EXPECT_NE(run.Texts()[1].find("Spellchecking complete."), std::string::npos);
    }
  }
}

TEST(SpellCheckInteractive, UncodedTextBesideCodedTextEndsTheReportWithTheCaution) {
  TSpellFixture f;
  TCheckedDocument d({"this tesst", "zzzz"});
  TCharFormat none = MixedCharFormat();
  // Takes the language off the second paragraph alone. "zzzz" would be an error in English, so its
  // absence from Shown proves that uncoded text was passed over.
  none[csLanguage] = kNoProofingLanguage;
  TEditArgs args;
  args.Range = {{1, 0}, {1, 4}};
  args.CharFormat = &none;
  ExecuteEdit(d.D.Doc, eoFormatText, args);
  d.D.Doc.Caret = {0, 0};
  TInteractiveRun run;
  run.Run(f, d.D.Doc);
  EXPECT_EQ(run.Shown, std::vector<std::string>{"0:tesst"});
  // Since part of the text could be checked, the user is not asked for a language; the caution
  // comes within the single closing report.
  ASSERT_EQ(run.Boxes.Requests.size(), 1u);
  EXPECT_NE(run.Texts()[0].find("Caution! All text fragments with no specific language coding"), std::string::npos);
  EXPECT_NE(run.Texts()[0].find("Launch spellchecking again."), std::string::npos);
}

TEST(SpellCheckInteractive, AfterTheBodyTheHeadersAndFootersAreCheckedWhenTheUserSaysYes) {
  struct TCase {
    int Answer;
    std::vector<std::string> Shown;
  } const cases[] = {{mbYes, {"0:zzzz", "header:tesst"}}, {mbNo, {"0:zzzz"}}};
  for (const TCase& c : cases) {
    TSpellFixture f;
    TCheckedDocument d({"this zzzz"});
    TDocument& doc = d.D.Doc;
    // Gives the document real pages through a simple layouter, one character to a line, before its
    // header is edited.
    doc.SetLineLayouter(std::make_unique<test::TOneCharPerLineLayouter>());
    test::TPaginationDoc::SetTextHeight(doc.Section(0), 200);
    test::PaginateWhole(doc);
    // A header with a misspelling, typed while the header is edited.
    ToggleHeaderFooterMode(doc);
    TMemory typed;
    for (char ch : std::string("tesst")) typed.AppendByte(static_cast<uint8_t>(ch));
    TEditArgs type;
    type.Stream = &typed;
    ExecuteEdit(doc, eoTypeText, type);
    ToggleHeaderFooterMode(doc);
    ASSERT_EQ(doc.GetTextPart(doc.Caret.Paragraph), tpMain);
    std::vector<int32_t> commands;
    f.Manager.ExecuteCommand = [&](int32_t command) {
      commands.push_back(command);
      // The checker asks for header editing through a program command, which the test carries out
      // here. If it only noted the command, the caret would stay in the body and the header's word
      // would not be reached.
      if (command == 7200) ToggleHeaderFooterMode(doc);
    };
    TInteractiveRun run;
    run.Boxes.Click(c.Answer);
    doc.Caret = {0, 0};
    struct TWhere final : TSpellCheckDialog {
      std::vector<std::string>& Out;
      explicit TWhere(std::vector<std::string>& out) : Out(out) {}
      TSpellAnswer Show(TSpellProblem& p) override {
        // The text part of the selected paragraph tells header text from body text, which the
        // paragraph number alone would not.
        const bool header = p.Document->GetTextPart(p.Document->Selection.Start.Paragraph) == tpHeadersFooters;
        Out.push_back((header ? "header" : std::to_string(p.Document->Selection.Start.Paragraph)) + ":" + p.Text);
        return saIgnore;
      }
    } where(run.Shown);
    f.Manager.Dialog = &where;
    f.Manager.RunCheck(doc, scmInteractive);
    f.Manager.Dialog = nullptr;
    EXPECT_EQ(run.Shown, c.Shown) << c.Answer;
    ASSERT_GE(run.Boxes.Requests.size(), 1u);
    EXPECT_NE(run.Texts()[0].find("checking the body of this document"), std::string::npos);
    // Header editing ends where it began: in the body.
    EXPECT_EQ(doc.GetTextPart(doc.Caret.Paragraph), tpMain) << c.Answer;
    if (c.Answer == mbYes) {
      // The same command switches header editing on and off, so a run that entered the headers
      // must have sent it first on the way in and last on the way out.
      EXPECT_EQ(commands.front(), 7200);
      EXPECT_EQ(commands.back(), 7200);
    }
  }
}

TEST(SpellCheckInteractive, ASingleWordCheckAsksNothingAfterTheWord) {
  TSpellFixture f;
  TCheckedDocument d({"this tesst", "a qqqq"});
  // Makes the manager treat the run as a check of one word. The flag also has to reach the dialog,
  // which the scripted step records.
  f.Manager.SingleWordCheck = [] { return true; };
  std::vector<bool> singleWord;
  TScriptedDialog dialog(f.Manager, {[&](TSpellProblem& p) {
                           singleWord.push_back(p.SingleWordCheck);
                           return saIgnore;
                         }});
  TInteractiveRun run;
  f.Manager.Dialog = &dialog;
  // Selects just "tesst", offsets 5 to 10. The second paragraph holds another error, which must be
  // neither shown nor offered.
  d.D.Doc.SetSelection(0, 5, 0, 10);
  f.Manager.RunCheck(d.D.Doc, scmInteractive);
  EXPECT_EQ(dialog.Shown, std::vector<std::string>{"tesst"});
  EXPECT_EQ(singleWord, std::vector<bool>{true});
  EXPECT_TRUE(run.Boxes.Requests.empty());  // no rest-of-document question, no report
}

TEST(SpellCheckSystems, AddToDictionaryMakesAUserDictionaryThatANewSessionReads) {
  std::string user;
  {
    TSpellFixture f;
    TSpellCheckSystem* english = f.Manager.GetSystemForLanguage(1033, true);
    ASSERT_NE(english, nullptr);
    // Asking before the word is added puts the answer "misspelled" into the cache; the second
    // question shows that adding the word does away with that stale answer.
    EXPECT_EQ(CheckWordCached(*english, "tesst", 1033, nullptr), wsMisspelled);
    // The English system of the fixture lists no editable lexicon, so the word has nowhere to go
    // until a new dictionary is made for the user.
    english->AddWordToLexicon("tesst", -1);
    EXPECT_EQ(CheckWordCached(*english, "tesst", 1033, nullptr), wsAccepted);
    user = f.Dir;
  }
  // The shipped system stays; the changed one is the user's, naming the new dictionary.
  EXPECT_EQ(ReadWholeFile(user + "/user/My Dictionary 1.tlx"), "tesst\n");
  EXPECT_NE(ReadWholeFile(user + "/user/English.qsc").find("My Dictionary 1.tlx"), std::string::npos);
  EXPECT_EQ(ReadWholeFile(user + "/shipped/English.qsc").find("My Dictionary"), std::string::npos);
}

TEST(SpellCheckSystems, LanguageFlagsSavedWithTheSettingsAreReadBackWhenTheSystemsLoad) {
  TSpellFixture f;
  const std::string settings = f.Dir + "/settings.ini";
  const auto& systems = f.Manager.Systems();
  // The systems are loaded before their flags are set, because loading itself fills in the flags.
  for (const auto& system : systems) ASSERT_TRUE(system->Load(false));
  systems[0]->LanguageFlags = 0x1234;
  // Zero must be saved and read back like another value, and not be taken for "no setting", which
  // would bring the default back.
  systems[1]->LanguageFlags = 0;
  {
    TIniFile writer(settings, true);
    f.Manager.SaveSettings(writer);
    writer.Close();
  }
  // Each under its primary language's number.
  const std::string text = ReadWholeFile(settings);
  EXPECT_NE(text.find("[SpellCheck\\9]"), std::string::npos) << text;
  EXPECT_NE(text.find("[SpellCheck\\12]"), std::string::npos) << text;
  struct TCase {
    bool WithSettings;
    // The same file is used twice. Without LoadSettings both systems must fall back to the default
    // flags, which proves that the first case really got its values from the settings.
    int32_t English, French;
  } cases[] = {{true, 0x1234, 0}, {false, TSpellCheckSystem::kDefaultLanguageFlags, TSpellCheckSystem::kDefaultLanguageFlags}};
  for (const TCase& c : cases) {
    TIniFile reader(settings, false);
    TSpellCheckSystem::LoadSettings = c.WithSettings ? &reader : nullptr;
    TSpellCheckManager loaded;
    loaded.SetSystemFiles({"English.qsc", "French.qsc"});
    for (const auto& system : loaded.Systems()) ASSERT_TRUE(system->Load(false));
    // The pointer is static and the reader is local to the loop, so it is cleared before the
    // reader goes away.
    TSpellCheckSystem::LoadSettings = nullptr;
    EXPECT_EQ(loaded.Systems()[0]->LanguageFlags, c.English) << c.WithSettings;
    EXPECT_EQ(loaded.Systems()[1]->LanguageFlags, c.French) << c.WithSettings;
  }
}

TEST(SpellCheckSystems, TheInstalledSystemsAreKeptOnlyOnceTheUserChangedThem) {
  TSpellFixture f;
  auto saved = [&] {
    const std::string path = f.Dir + "/systems.ini";
    // The old file is removed first, so the text returned holds just what this save wrote.
    std::remove(path.c_str());
    TIniFile writer(path, true);
    writer.OpenSection("SpellCheck");
    f.Manager.SaveSettings(writer);
    writer.Close();
    return ReadWholeFile(path);
  };
  EXPECT_EQ(saved().find("Systems="), std::string::npos);
  // Index 0 is the English system. After the removal and the addition the whole list is written,
  // with a semicolon in front of each name.
  f.Manager.RemoveSystem(0);
  f.Manager.AddSystem("/opt/t/Extra.qsc");
  EXPECT_NE(saved().find("Systems=;French.qsc;/opt/t/Extra.qsc"), std::string::npos);
}

TEST(SpellCheckSystems, DamagedOrOversizedCompressedLexiconsAndMissingFilesAreReported) {
  std::string ok;
  // The magic is right but no zlib data follows: the call fails and the output stays empty. The
  // text below lacks the magic and is refused as well.
  EXPECT_FALSE(InflateCompressedLexicon(std::string(kCompressedLexiconMagic, 4) + "not zlib at all", ok));
  EXPECT_TRUE(ok.empty());
  EXPECT_FALSE(InflateCompressedLexicon("plain", ok));
  TSpellFixture f;
  TFakeMessageDialog boxes;
  TMessageBoxes messages(boxes);
  InstallMessageBoxes(&messages);
  // 0x78 0x9C is a valid zlib header, so this file gets past the header and fails in the data
  // behind it.
  Write(f.Dir + "/shipped/bad.zlx", std::string(kCompressedLexiconMagic, 4) + "\x78\x9c garbage");
  // One system with two faults: its fixed lexicon cannot be inflated and its editable one does not
  // exist. Each has a message of its own.
  Write(f.Dir + "/shipped/Bad.qsc", TSpellFixture::System(1031, "bad.zlx", "gone.tlx"));
  TSpellCheckSystem bad("Bad.qsc");
  // The session opens all the same: a lexicon that fails to load is reported and left out, while a
  // missing system file, as below, makes the load itself fail.
  EXPECT_TRUE(bad.OpenSession());
  TSpellCheckSystem missing("Missing.qsc");
  EXPECT_FALSE(missing.Load(true));
  InstallMessageBoxes(nullptr);
  std::string all;
  for (const auto& m : boxes.Requests) all += m.Text + "\n";
  EXPECT_NE(all.find("Error loading Spellcheck lexicon"), std::string::npos) << all;
  EXPECT_NE(all.find("Your personal dictionary"), std::string::npos) << all;
  EXPECT_NE(all.find("Cannot open file"), std::string::npos) << all;
  EXPECT_TRUE(bad.TempFiles.empty());  // nothing inflated was kept
}

}  // namespace
}  // namespace tavelmir

namespace tavelmir {
namespace {

// Painting cannot stop for a dialog, so a system file that does not open may only leave a message
// in the queue. The lookup must still return, and words must still be found for text in a language
// without a system.
TEST(SpellCheckSystems, PaintingAsksNothingAndQueuesTheQuestionOfASystemThatFails) {
  TSpellFixture f;
  // The first file does not exist and the second is English, so no system answers for German 1031.
  f.Manager.SetSystemFiles({"Gone.qsc", "English.qsc"});
  TCheckedDocument d({"word"}, 1031);
  TFakeMessageDialog boxes;
  TMessageBoxes messages(boxes);
  InstallMessageBoxes(&messages);
  TManagerSpellMarkServices marks(f.Manager);
  EXPECT_FALSE(marks.GetSystemForLanguage(1031));
  EXPECT_TRUE(marks.GetWordAt(d.D.Doc.Paragraph(0), 2).Length > 0);
  EXPECT_TRUE(boxes.Requests.empty());
  ASSERT_EQ(messages.Queue().size(), 1u);
  // The failed lookup must not drop the system from the list.
  EXPECT_EQ(f.Manager.Systems().size(), 2u);  // kept for a later attempt
  InstallMessageBoxes(nullptr);
}

}  // namespace
}  // namespace tavelmir
