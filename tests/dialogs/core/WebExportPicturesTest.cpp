// The pictures of a web-page export: names, renaming, renumbering, the
// format choice, and the command's Cancel and note numbering.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "dialogs/core/WebExportPictures.h"
#include "document/model/objects/DocObject.h"
#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/model/Paragraph.h"
#include "foundation/services/ServiceRegistry.h"
#include "platform/ShellOpener.h"
#include "platform/fake/RecordingShellOpener.h"
#include "tests/support/TestPaths.h"

namespace tavelmir {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) { return test::ReadFileBytes(path.string()); }

class WebExportPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitFormatDefaults();
    dir = test::MakeScratchDir("webpics");
    page = dir + "/page.htm";
  }
  void TearDown() override { fs::remove_all(dir); }

  TDocObject& AddPicture(const std::string& fixture) {
    const std::string bytes = ReadAll(fs::path(test::FixturesDir()) / fixture);
    auto owned = std::make_unique<TDocObject>(&document);
    owned->Width = owned->Height = 1440;
    owned->Image.AssignPictureData(fixture.find(".jpg") != std::string::npos ? TPictureFormat::Jpeg : TPictureFormat::Png,
                                   reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    TDocObject& object = document.Objects().AddObject(std::move(owned));
    TParagraph& p = document.Paragraph(0);
    p.AppendPicture(object);
    return object;
  }
  std::vector<std::string> Names(const TWebExportPictures& pictures) const {
    std::vector<std::string> names;
    for (const auto& info : pictures.Images) names.push_back(fs::path(info->FileName).filename().string());
    return names;
  }

  TDocument document;
  TSaveAsWebOptions options;
  int32_t index = 1;
  std::string dir, page;
};

TEST_F(WebExportPicturesTest, TakenNamesAreSkippedAndTheNumberWraps) {
  options.SepFldr = false;
  std::ofstream(dir + "/Img00001.png") << "x";
  std::ofstream(dir + "/Img00002.gif") << "x";
  TWebExportPictures pictures(options, index, page);
  EXPECT_EQ(pictures.NextPictureFileName(), dir + "/Img00003.");
  index = 99999;
  EXPECT_EQ(pictures.NextPictureFileName(), dir + "/Img99999.");
  EXPECT_EQ(index, 1);
  options.RestartImgNum = true;  // numbered from 1: taken names are not skipped
  EXPECT_EQ(pictures.NextPictureFileName(), dir + "/Img00001.");
}

TEST_F(WebExportPicturesTest, CollectingNumbersFromOneWithASeparateFolder) {
  options.SepFldr = true;
  index = 40;
  AddPicture("png/rgb-8.png");
  AddPicture("png/palette-8.png");
  TWebExportPictures pictures(options, index, page);
  pictures.Collect(document);
  ASSERT_EQ(pictures.Images.size(), 2u);
  EXPECT_EQ(Names(pictures), (std::vector<std::string>{"Img00001.", "Img00002."}));
  EXPECT_EQ(pictures.ImageOf(*pictures.Images[1]->Picture), pictures.Images[1].get());
}

TEST_F(WebExportPicturesTest, RenamingToATakenNameRenamesTheOther) {
  options.SepFldr = false;
  TWebExportPictures pictures(options, index, page);
  for (int i = 0; i < 5; ++i) pictures.Add(nullptr).FileName += "png";
  EXPECT_TRUE(pictures.Rename(1, "Img00005"));
  const auto names = Names(pictures);
  EXPECT_EQ(names[1], "Img00005.png");
  EXPECT_EQ(names[4], "Img00006.png");
  EXPECT_FALSE(pictures.Rename(0, "a/b"));
  EXPECT_FALSE(pictures.Rename(0, std::string(300, 'x')));
  EXPECT_EQ(Names(pictures)[0], "Img00001.png");
}

TEST_F(WebExportPicturesTest, TheSeparateFolderRenumbersAndTheNumberingOptionStaysOff) {
  options.SepFldr = false;
  options.RestartImgNum = false;
  index = 7;
  TWebExportPictures pictures(options, index, page);
  pictures.Add(nullptr);
  pictures.Add(nullptr);
  EXPECT_EQ(Names(pictures), (std::vector<std::string>{"Img00007.", "Img00008."}));
  pictures.SetSeparateFolder(true);
  EXPECT_EQ(Names(pictures), (std::vector<std::string>{"Img00001.", "Img00002."}));
  EXPECT_TRUE(pictures.NumberingChecked());
  EXPECT_FALSE(pictures.NumberingEnabled());
  EXPECT_FALSE(options.RestartImgNum);
  pictures.SetSeparateFolder(false);
  EXPECT_EQ(Names(pictures), (std::vector<std::string>{"Img00001.", "Img00002."}));
  EXPECT_FALSE(pictures.NumberingChecked());
  EXPECT_TRUE(pictures.NumberingEnabled());
}

TEST_F(WebExportPicturesTest, OptimalNeverPicksGifForAPhotographAndTakesTheSmallestOtherwise) {
  TDocObject& photo = AddPicture("jpeg/progressive-blue.jpg");
  TDocObject& palette = AddPicture("png/palette-1.png");
  TImageInfo forPhoto(&photo, dir + "/a.");
  forPhoto.SelectFormat(wfOptimal);
  EXPECT_NE(forPhoto.Format, wfGif);
  EXPECT_NE(forPhoto.Format, wfNone);
  TImageInfo forPalette(&palette, dir + "/b.");
  forPalette.SelectFormat(wfOptimal);
  EXPECT_EQ(forPalette.Colours, TImageInfo::kPaletteColours);
  // A small palette picture is smaller as GIF, which is then written.
  ASSERT_LT(forPalette.TempFileSize(wfGif), forPalette.TempFileSize(wfPng));
  EXPECT_EQ(forPalette.Format, wfGif);
  EXPECT_EQ(forPalette.FileName, dir + "/b.gif");
  EXPECT_EQ(ReadAll(forPalette.ChosenFile()).substr(0, 6), "GIF87a");
  // A JPEG keeps its bytes.
  forPhoto.SelectFormat(wfJpeg);
  EXPECT_EQ(ReadAll(forPhoto.ChosenFile()), ReadAll(fs::path(test::FixturesDir()) / "jpeg/progressive-blue.jpg"));
  const std::string temp = forPhoto.ChosenFile();
  { TImageInfo gone(&photo, dir + "/c."); gone.SelectFormat(wfPng); EXPECT_TRUE(fs::exists(gone.ChosenFile())); }
  EXPECT_TRUE(fs::exists(temp));
}

class TScriptedWebHost : public TSaveAsWebHost {
 public:
  bool AskWebFileName(std::string& fileName) override {
    Asked = fileName;
    return Confirm;
  }
  bool RunDialog(TDocument& document, TWebExportPictures&, std::string&) override {
    FootRestartInDialog = document.Footnotes.Restart;
    if (Change) Change();
    return Save;
  }
  int32_t SaveWebPage(TDocument&, TWebExportPictures&, const std::string& fileName) override {
    Saved = fileName;
    return 0;
  }
  void ReformatAll(TDocument&) override { ++Reformats; }
  bool Confirm = true, Save = false;
  std::function<void()> Change;
  std::string Asked, Saved;
  int FootRestartInDialog = -1, Reformats = 0;
};

TEST_F(WebExportPicturesTest, CancelPutsTheOptionsBackAndNoteNumberingReturns) {
  document.FileName = "/docs/report.rtf";
  document.Footnotes.Restart = 2;
  document.Endnotes.Restart = 1;
  document.AddField(std::make_unique<TField>(TFieldKind::NoteReference));
  options = {"keys", "me", false, kMixed, "", false, 3};
  const TSaveAsWebOptions before = options;
  TScriptedWebHost host;
  host.Change = [&] {
    options.KWrds = "other";
    options.Author = "someone";
    options.BkClr = 0xFF;
    options.DefImgFmt = 0;
    options.SepFldr = true;
  };
  EXPECT_EQ(SaveAsWebPage(document, host, options, index, false, ""), 1);
  EXPECT_EQ(host.Asked, "/docs/report.htm");
  EXPECT_EQ(options, before);
  EXPECT_EQ(host.FootRestartInDialog, 0);  // continuous for the export
  EXPECT_EQ(document.Footnotes.Restart, 2);
  EXPECT_EQ(document.Endnotes.Restart, 1);
  EXPECT_EQ(host.Reformats, 2);

  host.Save = true;
  EXPECT_EQ(SaveAsWebPage(document, host, options, index, true, "/web"), 0);
  EXPECT_EQ(host.Saved, "/web/report.htm");
  EXPECT_EQ(options.KWrds, "other");  // Save keeps what the dialog set
  EXPECT_EQ(document.Footnotes.Restart, 2);
}

TEST_F(WebExportPicturesTest, APreviewGoesIntoAFreshPrivateFolderAndOpens) {
  auto recording = std::make_unique<TRecordingShellOpener>();
  TRecordingShellOpener& opener = *recording;
  InstallShellOpener(std::move(recording));
  std::vector<std::string> written;
  auto save = [&](const std::string& file) {
    written.push_back(file);
    std::ofstream(file) << "<html></html>";
    return 0;
  };
  std::string first;
  {
    TWebPagePreview preview;
    ASSERT_TRUE(preview.Show(page, save));
    first = preview.Folder();
    EXPECT_NE(fs::path(first).parent_path().filename().string().find("~Tavel"), std::string::npos);
    EXPECT_EQ(written.back(), first + "page.htm");
    std::ofstream(first + "left-over") << "x";
    ASSERT_TRUE(preview.Show(page, save));
    EXPECT_FALSE(fs::exists(first + "left-over"));  // the earlier preview is gone
    first = preview.Folder();
    EXPECT_TRUE(fs::exists(first + "page.htm"));
    EXPECT_FALSE(preview.Show(page, [](const std::string&) { return 2; }));
  }
  EXPECT_FALSE(fs::exists(first));
  ASSERT_FALSE(opener.Opened.empty());
  EXPECT_NE(opener.Opened.back().find("page.htm"), std::string::npos);
  ResetAllServices();
}

}  // namespace
}  // namespace tavelmir
