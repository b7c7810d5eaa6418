// The spell-check systems page offscreen over the fake engine: systems and
// main dictionaries added and removed act on the live manager at once.
#include "language/ui/SpellCheckSystemsPage.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <fstream>
#include <memory>

#include "foundation/services/MessageBox.h"
#include "language/SpellCheckManager.h"
#include "language/SpellCheckSystem.h"
#include "language/SpellWordCheck.h"
#include "platform/Files.h"
#include "platform/SpellEngine.h"
#include "platform/fake/FakeMessageDialog.h"
#include "platform/fake/FakeSpellEngine.h"
#include "shell/core/startup/ProgramServices.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

// Runs the systems page against a real manager, with a fake spelling engine, recorded message
// boxes and dictionary files in a scratch folder. The fixture writes the files and installs the
// services first and creates the page last, since the page works on what is installed. A click on
// an Add button asks the installed file question, which hands out the next entry of Answers where
// a user would pick a file. The tests then compare the page's lists with the manager's state, the
// verdicts on words and the file saved to disk.
void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Text of a system file with one fixed dictionary and no editable one, so a system made from it
// starts without a user dictionary and the word buttons start disabled.
std::string System(int language, const std::string& dic) {
  return "[General]\nLanguage=" + std::to_string(language) + "\nDescription=test\n[Fixed Lexicons]\nCount=1\nLexicon1=" +
         dic + "\n[Editable Lexicons]\nCount=0\n";
}

// Messages is built over Boxes and so is declared after it. The destructor body runs before the
// members go, so the installed pointers are withdrawn while their objects still exist.
struct TPageFixture {
  std::string Dir = test::MakeScratchDir("spellsystemspage");
  TSpellCheckManager Manager;
  TFakeMessageDialog Boxes;
  TMessageBoxes Messages{Boxes};
  std::vector<std::string> Answers;  // the files the Add... buttons get, in order
  std::unique_ptr<QWidget> Page;
  TPageFixture() {
    InstallHarnessServices();
    InstallMessageBoxes(&Messages);
    InstallSpellEngine(CreateFakeSpellEngine());
    // The first folder holds the systems as delivered, the second receives changed ones. They are
    // set before the manager is given the bare name "English.qsc", which carries no folder of its
    // own.
    SpellCheckFolders() = {Dir + "/shipped/", Dir + "/user/"};
    for (const char* folder : {"/shipped/", "/user/", "/other/"}) FileSystem().MakeFolderIfMissing(Dir + folder, 0700);
    Write(Dir + "/shipped/en.aff", "SET UTF-8\n");
    Write(Dir + "/shipped/en.dic", "1\ncat\n");
    Write(Dir + "/shipped/fr.dic", "1\nchat\n");
    Write(Dir + "/shipped/fr.aff", "SET UTF-8\n");
    Write(Dir + "/shipped/extra.dic", "1\nzorblat\n");
    Write(Dir + "/shipped/extra.aff", "SET UTF-8\n");
    Write(Dir + "/shipped/English.qsc", System(1033, "en.dic"));
    Write(Dir + "/shipped/French.qsc", System(1036, "fr.dic"));
    // Same file name as the shipped system but another folder, for the test that a system is known
    // by its name.
    Write(Dir + "/other/English.qsc", System(1033, "en.dic"));
    Manager.SetSystemFiles({"English.qsc"});
    InstallSpellCheckManager(&Manager);
    // With no answers left the question returns an empty name instead of reading the front of an
    // empty vector. The lambda holds the fixture's address, so the destructor has to clear it.
    SetSystemsPageFileQuestion([this](const std::string&, const std::string&, const std::string&, bool) {
      if (Answers.empty()) return std::string();
      std::string file = Answers.front();
      Answers.erase(Answers.begin());
      return file;
    });
    Page.reset(CreateSpellCheckSystemsPage(nullptr));
  }
  // The page goes first, while the manager and the services it was created over are still
  // installed.
  ~TPageFixture() {
    Page.reset();
    SetSystemsPageFileQuestion(nullptr);
    InstallSpellCheckManager(nullptr);
    InstallSpellEngine(nullptr);
    InstallMessageBoxes(nullptr);
    SpellCheckFolders() = {};
  }
  // findChild matches the object name and the type, and gives null when either differs; Lines uses
  // the result directly, so names must be exact.
  QListWidget* List(const char* name) { return Page->findChild<QListWidget*>(name); }
  QPushButton* Button(const char* name) { return Page->findChild<QPushButton*>(name); }
  std::vector<std::string> Lines(const char* name) {
    std::vector<std::string> out;
    for (int i = 0; i < List(name)->count(); ++i) out.push_back(List(name)->item(i)->text().toStdString());
    return out;
  }
  // Fetches the system from the manager anew on each call, so it sees what the page has just
  // changed. It goes through the cached check, so a verdict left over from before a change would
  // show up here.
  bool Accepts(const std::string& word) {
    TSpellCheckSystem* s = Manager.GetSystemForLanguage(1033, true);
    return s && CheckWordCached(*s, word, 1033, nullptr) == wsAccepted;
  }
};

TEST(SpellCheckSystemsPage, SystemsAreAddedOnceByNameAndRemovedUntilNoneIsLeft) {
  TPageFixture f;
  EXPECT_EQ(f.Lines("SystemsListBox"), std::vector<std::string>{"English (United States)"});
  EXPECT_NE(f.Page->findChild<QPlainTextEdit*>("DescriptionMemo")->toPlainText().indexOf("Spelling-checker Main File:"), -1);
  // One answer for each of the two clicks on Add: French is new, the second English shares its
  // name with the installed one.
  f.Answers = {f.Dir + "/shipped/French.qsc", f.Dir + "/other/English.qsc"};
  f.Button("AddSystemBtn")->click();
  EXPECT_EQ(f.Lines("SystemsListBox"), (std::vector<std::string>{"English (United States)", "French (France)"}));
  EXPECT_EQ(f.List("SystemsListBox")->currentRow(), 1);
  EXPECT_EQ(f.Manager.SystemFiles().size(), 2u);
  // The same file name from another folder shows the installed system.
  f.Button("AddSystemBtn")->click();
  EXPECT_EQ(f.Manager.SystemFiles().size(), 2u);
  EXPECT_EQ(f.List("SystemsListBox")->currentRow(), 0);
  // Row 0 is current, so the first click takes English away; the second works only because the
  // page then selects the system that remains.
  f.Button("RemoveSystemBtn")->click();
  f.Button("RemoveSystemBtn")->click();
  EXPECT_TRUE(f.Manager.Systems().empty());
  EXPECT_EQ(f.List("SystemsListBox")->count(), 0);
  for (const char* name : {"RemoveSystemBtn", "AddMainLexBtn", "RemoveMainLexBtn", "AddUserLexBtn", "NewUserLexBtn",
                           "AddWordBtn", "DelWordBtn"})
    EXPECT_FALSE(f.Button(name)->isEnabled()) << name;
  EXPECT_TRUE(f.Button("AddSystemBtn")->isEnabled());
}

TEST(SpellCheckSystemsPage, AnAddedMainDictionaryChecksAtOnceAndItsRemovalToo) {
  TPageFixture f;
  EXPECT_FALSE(f.Accepts("zorblat"));  // the verdict is cached as misspelt
  f.Answers = {f.Dir + "/shipped/extra.dic"};
  f.Button("AddMainLexBtn")->click();
  EXPECT_EQ(f.Lines("MainLexListBox"), (std::vector<std::string>{"en.dic", "extra.dic"}));
  EXPECT_EQ(f.List("MainLexListBox")->currentRow(), 1);
  // The word stands only in extra.dic and was refused a moment ago, so acceptance shows that the
  // old cached verdict no longer counts. The removal below checks the same in the other direction.
  EXPECT_TRUE(f.Accepts("zorblat"));
  // The changed system is kept where the user's data lives.
  std::ifstream saved(f.Dir + "/user/English.qsc");
  const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("extra.dic"), std::string::npos);
  // The added dictionary is still the current row, so it is the one removed, not en.dic.
  f.Button("RemoveMainLexBtn")->click();
  EXPECT_EQ(f.Lines("MainLexListBox"), std::vector<std::string>{"en.dic"});
  EXPECT_FALSE(f.Accepts("zorblat"));
}

TEST(SpellCheckSystemsPage, AUserDictionaryAddedOrMadeTakesWordsAndAnEmptyWordIsRefused) {
  TPageFixture f;
  EXPECT_FALSE(f.Button("AddWordBtn")->isEnabled());
  // The fixture writes no Mine.tlx; the page is expected to list the dictionary all the same and
  // enable adding words.
  f.Answers = {f.Dir + "/user/Mine.tlx"};
  f.Button("AddUserLexBtn")->click();
  EXPECT_EQ(f.Lines("UserLexListBox"), std::vector<std::string>{"Mine.tlx"});
  ASSERT_TRUE(f.Button("AddWordBtn")->isEnabled());
  // No word has been typed, so the click leads to a message, which the fake dialog records in
  // Requests instead of waiting for a user.
  f.Button("AddWordBtn")->click();
  ASSERT_EQ(f.Boxes.Requests.size(), 1u);
  EXPECT_EQ(f.Boxes.Requests[0].Text, "Please specify the word you want added to the dictionary.");
  f.Button("DelWordBtn")->click();  // nothing to delete: the button is off
  EXPECT_EQ(f.Boxes.Requests.size(), 1u);
}

}  // namespace
}  // namespace tavelmir
