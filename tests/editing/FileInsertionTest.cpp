#include "editing/FileInsertion.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "EditFixture.h"
#include "InsertionTestData.h"
#include "commandbars/core/ScratchDocuments.h"
#include "editing/TextInsertion.h"
#include "formats/FormatTable.h"
#include "foundation/MessageBox.h"
#include "pictures/Metafile.h"
#include "pictures/PictureRegistry.h"
#include "platform/fake/RecordingCanvas.h"
#include "platform/Bitmap.h"
#include "platform/fake/FakeMessageDialog.h"
#include "support/CursorFiles.h"
#include "support/TestPaths.h"
#include "tests/formats/LoadSaveTestSupport.h"

namespace tavelmir {
namespace {

using test::Plain;
using test::TEditDocument;


// The main text saved as RTF: what must come back byte for byte after undo.

class FileInsertion : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTypingWorkers();
    InstallMessageBoxes(&boxes_);
  }
  void TearDown() override {
    InstallMessageBoxes(nullptr);
    RegisterEditWorker(eoTypeText, nullptr);
    RegisterEditWorker(eoInsertObject, nullptr);
  }
  static int32_t Pictures(const TDocument& doc) {
    int32_t n = 0;
    for (int32_t p = 0; p < doc.ParagraphCount(); ++p)
      for (int32_t o = 0; o < doc.Paragraph(p).TextLength(); ++o) n += doc.Paragraph(p).TextAt(o) == tcPicture;
    return n;
  }

  test::TLoadSaveFixture fixture_{"file-insertion"};
  TFakeMessageDialog dialog_;
  TMessageBoxes boxes_{dialog_};
};

TEST_F(FileInsertion, APictureIsScaledToTheColumnNeverEnlarged) {
  // US Letter with 1.25 in margins: a 6 in column.
  const struct {
    int32_t Width, Height, Scale;
  } cases[] = {{14400, 1440, 60}, {1440, 1440, 100}, {8640, 15000, 100 * 12960 / 15000}};
  for (const auto& c : cases) {
    TEditDocument d({"x"});
    TDocObject picture(&d.Doc);
    picture.Width = c.Width;
    picture.Height = c.Height;
    ScalePictureToFit(d.Doc, picture);
    EXPECT_EQ(picture.ScaleX, c.Scale) << c.Width << "x" << c.Height;
    EXPECT_EQ(picture.ScaleY, c.Scale);
  }
}

TEST_F(FileInsertion, PicturesLoadByExtensionOrByTryingEveryReader) {
  const struct {
    const char* Name;
    std::string Bytes;
    bool Inserted;
  } cases[] = {
      {"one.png", test::OnePixelPng(), true},
      {"one.xyz", test::OnePixelPng(), true},   // an unknown extension tries every reader
      {"one.jpeg", test::OnePixelPng(), true},  // a PNG named JPEG: the other readers find it
      {"cut.png", test::OnePixelPng().substr(0, 30), false},
      {"one.gif", "GIF89a", false},
  };
  for (const auto& c : cases) {
    TEditDocument d({"ab"});
    d.Doc.MoveCaretTo(0, 1, 0, 0);
    dialog_.Requests.clear();
    const std::string path = fixture_.Put(c.Name, c.Bytes);
    EXPECT_EQ(InsertPictureFile(d.Doc, path, 13), c.Inserted) << c.Name;
    EXPECT_EQ(Pictures(d.Doc), c.Inserted ? 1 : 0) << c.Name;
    EXPECT_EQ(d.Manager().Count(), c.Inserted ? 1 : 0) << c.Name;
    if (!c.Inserted) {
      ASSERT_EQ(dialog_.Requests.size(), 1u) << c.Name;
      EXPECT_NE(dialog_.Requests[0].Text.find("Error opening picture"), std::string::npos);
    } else {
      EXPECT_EQ(d.Manager().Operation(0).NameIndex, 17);
    }
  }
  TEditDocument d({"ab"});
  EXPECT_FALSE(InsertPictureFile(d.Doc, fixture_.Path("missing.png"), 13));
}

std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

TEST_F(FileInsertion, IconsAndCursorsBecomeBitmapPictures) {
  const std::string icon = Bytes(test::TinyCursor(1));
  const std::string cursor = Bytes(test::TinyCursor(2));
  const std::string animated = Bytes(test::Animated(test::TinyCursor(2)));
  const struct {
    const char* Name;
    std::string Bytes;
    uint8_t Index;      // 13: from the extension
    int32_t Pixels;     // the picture's width and height, 0: not inserted
  } cases[] = {
      {"tiny.ico", icon, 13, 2},          // an icon at its own size
      {"tiny.cur", cursor, 13, 32},       // a cursor at the system cursor size
      {"tiny.ani", animated, 13, 32},     // the first frame
      {"tiny.ico", icon, 10, 2},
      {"tiny.bin", icon, 13, 2},          // found by trying every reader
      {"cut.ico", icon.substr(0, icon.size() - 3), 13, 0},
      {"cut.ani", animated.substr(0, 40), 13, 0},
      {"far.ico", [&] { std::string b = icon; b[18] = static_cast<char>(0xF0); return b; }(), 13, 0},
      // Formats without a reader yet refuse with the same message.
      {"one.tif", "II*\0", 13, 0},
      {"one.pcd", std::string(64, 'x'), 13, 0},
      {"one.pcx", std::string("\x0a\x05\x01\x08", 4), 13, 0},
      {"one.tga", std::string(18, '\0'), 13, 0},
  };
  for (const auto& c : cases) {
    TEditDocument d({"ab"});
    dialog_.Requests.clear();
    const std::string path = fixture_.Put(c.Name, c.Bytes);
    EXPECT_EQ(InsertPictureFile(d.Doc, path, c.Index), c.Pixels > 0) << c.Name;
    EXPECT_EQ(Pictures(d.Doc), c.Pixels > 0 ? 1 : 0) << c.Name;
    if (c.Pixels == 0) {
      EXPECT_EQ(d.Manager().Count(), 0) << c.Name;
      ASSERT_EQ(dialog_.Requests.size(), 1u) << c.Name;
      EXPECT_EQ(dialog_.Requests[0].Text.rfind("Error opening picture \"" + path + "\".", 0), 0u)
          << dialog_.Requests[0].Text;
      continue;
    }
    ASSERT_EQ(d.Doc.Objects().Count(), 1) << c.Name;
    const TDocObject& picture = d.Doc.Objects().Object(0);
    EXPECT_EQ(picture.Width, d.Doc.ScreenPixelsToTwips(c.Pixels)) << c.Name;
    EXPECT_EQ(picture.Height, d.Doc.ScreenPixelsToTwips(c.Pixels)) << c.Name;
  }
}

TEST_F(FileInsertion, ADocumentFileGoesInAsOneUndoableStep) {
  const std::string path = fixture_.Put("part.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}Hello {\\b world}\\par Second\\par}");
  TEditDocument d({"ab"});
  d.Doc.MoveCaretTo(0, 1, 0, 0);
  const std::string before = test::SavedMainText(d.Doc);
  ASSERT_TRUE(InsertDocumentFile(d.Doc, path, kDetectFormat));
  EXPECT_NE(Plain(d.Doc).find("Hello world"), std::string::npos) << Plain(d.Doc);
  EXPECT_NE(Plain(d.Doc).find("Second"), std::string::npos);
  ASSERT_EQ(d.Manager().Count(), 1);
  EXPECT_EQ(d.Manager().Operation(0).NameIndex, 18);
  d.Manager().Undo();
  EXPECT_EQ(test::SavedMainText(d.Doc), before);
  EXPECT_FALSE(InsertDocumentFile(d.Doc, fixture_.Path("missing.rtf"), kDetectFormat));
}

TEST_F(FileInsertion, ABitmapBecomesAMetafileOfItsSize) {
  TBitmap bitmap(3, 2, 24);
  bitmap.Fill(0x0000FF);
  bitmap.SetPixel(1, 1, 0x00FF00);
  const TMemory metafile = ConvertBitmapToMetafile(bitmap);
  TMetafile emf;
  emf.Load(metafile.Data, static_cast<size_t>(metafile.Size));
  EXPECT_EQ(emf.Kind(), TMetafileKind::Enhanced);
  EXPECT_EQ(emf.PixelSize(), (TSize{3, 2}));
  // Played, it draws the bitmap whole over its box.
  TRecordingCanvas canvas;
  emf.Play(canvas, {0, 0, 3, 2});
  const auto calls = canvas.DrawingCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Kind, TCanvasCallKind::DrawBitmap);
  EXPECT_EQ(calls[0].BitmapSize, (TSize{3, 2}));
  EXPECT_EQ(calls[0].Rect, (TRect{0, 0, 3, 2}));
  EXPECT_TRUE(emf.PlayProblem().empty());
}

// Words of a text in order, at most `limit` of them.
std::vector<std::string> Words(const std::string& text, size_t limit) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text + " ") {
    if (static_cast<unsigned char>(c) > ' ') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
      if (words.size() == limit) break;
    }
  }
  return words;
}

TEST_F(FileInsertion, CorpusDocumentsBringTheirWordsAndUndoGivesTheTargetBack) {
  TAVELMIR_REQUIRE_CORPUS();
  int32_t inserted = 0;
  for (const std::string& file : test::CorpusFiles({"rtf", "doc"})) {
    SCOPED_TRACE(file);
    TDocument source;
    TDocOpeningOptions options;
    if (!fixture_.Load(source, file, kDetectFormat, options)) continue;
    const std::vector<std::string> words = Words(test::Paragraphs(source), 40);
    std::set<std::string> used;  // the source paragraphs' style names
    for (int32_t p = 0; p < source.ParagraphCount(); ++p) {
      const int32_t style = source.Paragraph(p).Format[psStyle];
      if (source.StyleList().IsValidIndex(style)) used.insert(source.StyleList()[style].Name);
    }
    for (bool empty : {true, false}) {
      TEditDocument d({empty ? "" : "Target text"});
      test::AddBuiltInStyle(d.Doc, 0, "Normal");
      d.Doc.MoveCaretTo(0, d.Doc.Paragraph(0).TextLength() - 1, 0, 0);
      const std::string before = test::SavedMainText(d.Doc);
      const int32_t styles = d.Doc.StyleList().Count();
      if (!InsertDocumentFile(d.Doc, file, kDetectFormat)) break;
      const std::string text = test::Paragraphs(d.Doc);
      size_t at = 0;
      for (const std::string& w : words) {
        const size_t found = text.find(w, at);
        ASSERT_NE(found, std::string::npos) << w;
        at = found + w.size();
      }
      for (const std::string& name : used) EXPECT_GE(d.Doc.StyleList().IndexOfName(name), 0) << name;
      if (d.Manager().CanUndo()) d.Manager().Undo();
      EXPECT_EQ(test::SavedMainText(d.Doc), before);
      EXPECT_EQ(d.Doc.StyleList().Count(), styles);
      ++inserted;
    }
  }
  EXPECT_GT(inserted, 0);
}

}  // namespace
}  // namespace tavelmir
