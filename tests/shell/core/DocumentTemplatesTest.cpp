// Templates folder rules, the built-in templates and the session list.
#include "shell/core/DocumentTemplates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "document/model/Document.h"
#include "formats/files/FormatTable.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "shell/core/startup/ProgramServices.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

TEST(DocumentTemplates, BuiltInTemplatesAreWrittenOnlyWhereMissing) {
  // The trailing slash matters: the names below are joined to the folder by plain concatenation.
  const std::string folder = test::MakeScratchDir("templates") + "/Templates/";
  std::filesystem::create_directories(folder + "Letters");
  std::ofstream(folder + "Plain.rtf") << "{\\rtf1 mine}";
  std::ofstream(folder + "Letters/Offer.rtf") << "{\\rtf1 offer}";
  WriteBuiltInTemplates(folder);
  std::ifstream plain(folder + "Plain.rtf");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(plain), {}), "{\\rtf1 mine}") << "the user's own is kept";
  std::ifstream normal(folder + "Normal.rtf");
  const std::string written(std::istreambuf_iterator<char>(normal), {});
  // Compared by Size rather than as a C string, so a wrong length fails as well as wrong bytes.
  const TResourceData builtIn = BuiltInTemplateData("Normal.rtf");
  ASSERT_FALSE(builtIn.Empty());
  EXPECT_EQ(written, std::string(reinterpret_cast<const char*>(builtIn.Data), builtIn.Size));
  EXPECT_EQ(written.rfind("{\\rtf1", 0), 0u);
  // This lookup ignores both the folder and the case, so "/x/PLAIN.RTF" finds Plain.rtf;
  // IsBuiltInTemplate, tested below, is strict about both.
  EXPECT_FALSE(BuiltInTemplateData("/x/PLAIN.RTF").Empty());
  EXPECT_TRUE(BuiltInTemplateData("Other.rtf").Empty());

  const std::vector<std::string> list = ListTemplates(folder);
  // Letters/Offer.rtf and Plain.rtf from the test plus the Normal.rtf just written make three.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list.front(), folder + "Letters/Offer.rtf") << "subfolders first";
  std::filesystem::remove_all(folder);
  // With the folder gone the two built-in names are still listed, so a caller has something to
  // offer.
  EXPECT_EQ(ListTemplates(folder), (std::vector<std::string>{folder + "Normal.rtf", folder + "Plain.rtf"}));
}

TEST(TemplateLoading, TextFilesTakeTheTextSlotsTemplateExceptAmongTheTemplates) {
  // The readers for this test only: the suites after it install their own.
  struct TServices {
    // Initialised before the constructor body installs the services, so it tells whether this test
    // was the first to do so. Only then does the destructor reset them; services installed by
    // someone else stay.
    bool Here = !ProgramServicesInstalled();
    TServices() { InstallHarnessServices(); }
    ~TServices() {
      if (Here) ResetProgramServicesForTests();
    }
  } services;
  const std::string folder = test::MakeScratchDir("template-loading") + "/";
  // "Plain Body" is the marker style: finding it in a result proves that this file was the
  // template used.
  std::ofstream(folder + "Plain.rtf") << "{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1 Plain Body;}}\\par}";
  // The first callback gives the templates folder, the second looks for a template already open in
  // the program. It finds none here, so Acquire has to load Plain.rtf from disk.
  TTemplateLoading templates([&] { return folder; }, [](const std::string&) -> TDocument* { return nullptr; });
  TDocument* plain = templates.Acquire(dfAnsiText, "/elsewhere/notes.txt");
  ASSERT_NE(plain, nullptr);
  EXPECT_GE(plain->StyleList().IndexOfName("Plain Body"), 0);
  templates.Release(plain);
  EXPECT_EQ(templates.Acquire(dfDosText, folder + "own.txt"), nullptr) << "a file among the templates takes none";
  // The table of contents: an empty name is no template; the format's default is one.
  EXPECT_EQ(templates.LoadTemplateStyles(""), nullptr);
  const std::shared_ptr<const TStyleList> styles = templates.DefaultTemplateStyles(dfAnsiText);
  ASSERT_NE(styles, nullptr);
  EXPECT_GE(styles->IndexOfName("Plain Body"), 0);

  // A text file as the text slot's template, outside the folder, takes no template while it loads.
  const std::string text = test::MakeScratchDir("template-loading-text") + "/plain.txt";
  std::ofstream(text) << "words\n";
  TOptions options;
  // Slot 4 is the one a dfAnsiText request reads. Its template is itself a text file, so if
  // loading it asked for a template in turn, the request would come back to the same slot.
  options.General.Templates.Template[4] = text;
  InstallProgramOptions(&options);
  InstallDefaultTemplates(&templates);
  TDocument* fromText = templates.Acquire(dfAnsiText, "/elsewhere/notes.txt");
  ASSERT_NE(fromText, nullptr);
  // A negative index means the style is absent: the slot's file was used instead of Plain.rtf, and
  // nothing was merged into it.
  EXPECT_LT(fromText->StyleList().IndexOfName("Plain Body"), 0);
  templates.Release(fromText);
  // Both installs were given addresses of locals, so both are withdrawn before those locals go out
  // of scope.
  InstallDefaultTemplates(nullptr);
  InstallProgramOptions(nullptr);

  // An open template is lent, not copied.
  TDocument open;
  TTemplateLoading lending([&] { return folder; },
                           [&](const std::string& name) { return name == folder + "Plain.rtf" ? &open : nullptr; });
  EXPECT_EQ(lending.Acquire(dfAnsiText, "/elsewhere/a.txt"), &open);
  // The document lives on the stack here, so Release must leave a lent template alone and not
  // delete it.
  lending.Release(&open);
  // The shared pointer refers straight into the open document's style list, which is why the
  // addresses are equal; the document has to outlive it.
  EXPECT_EQ(lending.DefaultTemplateStyles(dfAnsiText).get(), &open.StyleList());
}

TEST(DocumentTemplates, NamesAndPlaces) {
  const std::string folder = "/home/u/.local/share/Tavelmir/Templates/";
  // Built-in needs the exact name directly in the folder: "plain.rtf" and "Sub/Normal.rtf" are
  // only templates. "TemplatesOld" shares the leading text but not the slash after "Templates", so
  // it counts as outside.
  const struct {
    std::string Name;
    bool BuiltIn, Template;
  } cases[] = {
      {folder + "Normal.rtf", true, true},
      {folder + "Plain.rtf", true, true},
      {folder + "plain.rtf", false, true},
      {folder + "Sub/Normal.rtf", false, true},
      {"/home/u/Normal.rtf", false, false},
      {"/home/u/.local/share/Tavelmir/TemplatesOld/a.rtf", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsBuiltInTemplate(folder, c.Name), c.BuiltIn) << c.Name;
    EXPECT_EQ(IsTemplateFile(folder, c.Name), c.Template) << c.Name;
  }
  // An empty name falls back to Normal.rtf, a relative one is joined to the folder, and an
  // absolute one is returned unchanged.
  EXPECT_EQ(TemplatePath(folder, ""), folder + "Normal.rtf");
  EXPECT_EQ(TemplatePath(folder, "Sub/Memo.rtf"), folder + "Sub/Memo.rtf");
  EXPECT_EQ(TemplatePath(folder, "/elsewhere/Memo.rtf"), "/elsewhere/Memo.rtf");
}

TEST(DocumentTemplates, SessionListsSkipEmptyParts) {
  // Splitting ";/a.rtf;;/b c.rtf" at the semicolons gives "", "/a.rtf", "" and "/b c.rtf"; the
  // empty parts are dropped and the blank inside a name is kept.
  const struct {
    std::string List;
    std::vector<std::string> Names;
  } cases[] = {
      {"", {}},
      {";", {}},
      {";/a.rtf;;/b c.rtf", {"/a.rtf", "/b c.rtf"}},
      {"/only.rtf", {"/only.rtf"}},
      {"/a.rtf;", {"/a.rtf"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SessionDocumentNames(c.List), c.Names) << c.List;
}

TEST(ChooseDocumentTemplate, StartsAtTheLastTemplateRefusesFilesOutsideTheFolderAndGivesARelativeName) {
  const std::string folder = test::MakeScratchDir("choose-templates") + "/";
  std::filesystem::create_directories(folder + "Letters");
  std::ofstream(folder + "Letters/Formal.rtf") << "{\\rtf1 x\\par}";
  std::vector<std::pair<std::string, std::string>> asked;
  // One answer is used up per question. The first lies outside the folder, so it is refused with a
  // message and the question is put again; the second is accepted. Hence two questions and one
  // message below.
  std::vector<std::string> answers{"/elsewhere/Mine.rtf", folder + "Letters/Formal.rtf"};
  std::vector<std::string> told;
  const auto ask = [&](const std::string& file, const std::string& start) {
    asked.emplace_back(file, start);
    const std::string answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  };
  // The name goes in as the last template and comes out as the chosen one, relative to the folder
  // both times.
  std::string name = "Letters/Formal.rtf";
  ASSERT_TRUE(ChooseDocumentTemplate(folder, name, ask, [&](const std::string& text) { told.push_back(text); }));
  EXPECT_EQ(name, "Letters/Formal.rtf");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].first, folder + "Letters/Formal.rtf");
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "Document templates should be stored under this folder (or any of its subfolder):\r\r\"" + folder + "\"");

  // A last template that is gone starts in the folder; Cancel chooses nothing.
  name = "Gone.rtf";
  asked.clear();
  EXPECT_FALSE(ChooseDocumentTemplate(folder, name, [&](const std::string& file, const std::string& start) {
    asked.emplace_back(file, start);
    return std::string();
  }, {}));
  ASSERT_EQ(asked.size(), 1u);
  // No file is preselected, only the start folder is given. The name ends up empty too, so the
  // missing template is not carried on after Cancel.
  EXPECT_EQ(asked[0], (std::pair<std::string, std::string>{"", folder}));
  EXPECT_EQ(name, "");
}

}  // namespace
}  // namespace tavelmir
