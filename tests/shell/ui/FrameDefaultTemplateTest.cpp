// The template of new documents that "&Default..." changes: loaded from the
// templates folder (or from the program), changed and saved there; an open
// template only receives the change.
#include "shell/FrameDefaultTemplate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FrameFixture.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "shell/FrameDocuments.h"

namespace tavelmir {
namespace {

// Points the templates folder at the fixture's Folder, so the tests can create or check template
// files there. Each test passes a change as a callback to Change, then checks the files or the
// bold value of the first character.
class FrameDefaultTemplateTest : public test::TFrameFilesFixture {
 protected:
  FrameDefaultTemplateTest() : TFrameFilesFixture("default-template") {}
  void SetUp() override {
    TFrameFilesFixture::SetUp();
    // Folder carries no trailing separator, as the paths built below show, so one is added here.
    // The base SetUp has to run first because this line goes through Frame.
    Frame->Documents().TemplatesFolderPath = Folder + "/";
  }
  static void MakeBold(TDocument& document) { ApplyCharFormatToTemplate(document, BoldOnly()); }
  static TCharFormat BoldOnly() {
    TCharFormat format;
    // Every slot starts as kMixed and only csBold gets a definite value, so the format asks for
    // bold and nothing else.
    format.Slots.fill(kMixed);
    format[csBold] = 1;
    return format;
  }
  static int32_t BoldAtStart(const TDocument& document) {
    TCharFormat f;
    document.Paragraph(0).GetCharFormatAt(0, f);
    return f[csBold];
  }
};

TEST_F(FrameDefaultTemplateTest, TheBuiltInNormalIsChangedAndWrittenIntoTheTemplatesFolder) {
  TFrameDefaultTemplate target(Frame->Documents());
  EXPECT_EQ(target.FileName(), "Normal.rtf");
  const std::string file = Folder + "/Normal.rtf";
  // Without this check a leftover file would satisfy the existence test after Change, even if
  // nothing had been written.
  ASSERT_FALSE(std::filesystem::exists(file));
  ASSERT_TRUE(target.Change(MakeBold));
  ASSERT_TRUE(std::filesystem::exists(file));
  std::unique_ptr<TDocument> owned;
  TDocument* reread = Frame->Documents().LoadTemplate("", owned);
  ASSERT_NE(reread, nullptr);
  EXPECT_EQ(BoldAtStart(*reread), 1);
  EXPECT_EQ(Frame->Documents().Count(), 0) << "the template had no window";
}

TEST_F(FrameDefaultTemplateTest, AnOpenTemplateOnlyReceivesTheChange) {
  const std::string file = Folder + "/Normal.rtf";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // time and size are read.
  std::ofstream(file) << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Memo\\par}";
  const auto written = std::filesystem::last_write_time(file);
  const auto size = std::filesystem::file_size(file);
  ASSERT_TRUE(Frame->OpenDocumentFile(file));
  TFrameDefaultTemplate target(Frame->Documents());
  ASSERT_TRUE(target.Change(MakeBold));
  TFrameDocument* open = Frame->Documents().Active();
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(BoldAtStart(open->DocumentModel()), 1);
  EXPECT_TRUE(open->HasUndoHistory()) << "an ordinary edit of the open document";
  // A rewrite within the clock's resolution could keep the same time, so the size is compared as
  // well.
  EXPECT_EQ(std::filesystem::last_write_time(file), written);
  EXPECT_EQ(std::filesystem::file_size(file), size);
}

TEST_F(FrameDefaultTemplateTest, AMissingTemplateChangesNothingAndLeavesNormalAlone) {
  TFrameDefaultTemplate target(Frame->Documents(), "Memo.rtf");
  EXPECT_EQ(target.FileName(), "Memo.rtf");
  // Captured by reference to show whether the callback ran at all, which a false result alone
  // would not tell.
  bool changed = false;
  EXPECT_FALSE(target.Change([&changed](TDocument& document) {
    changed = true;
    MakeBold(document);
  }));
  EXPECT_FALSE(changed) << "the stand-in takes no change";
  EXPECT_FALSE(std::filesystem::exists(Folder + "/Normal.rtf")) << "nor is it written";
  EXPECT_FALSE(std::filesystem::exists(Folder + "/Memo.rtf"));
  EXPECT_FALSE(Dialog.Requests.empty()) << "the user was told";
}

}  // namespace
}  // namespace tavelmir
