// Documents saved as RTF and opened again are the same documents.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "document/model/objects/DocPicture.h"
#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/model/Paragraph.h"
#include "document/model/Section.h"
#include "formats/rtf/RtfReader.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/fonts-styles/TabTables.h"
#include "foundation/text/CharacterTables.h"
#include "tests/formats/ModelCompare.h"
#include "tests/formats/RtfWriterTestSupport.h"
#include "tests/support/TestPaths.h"

namespace tavelmir {
namespace {

using test::CompareDocuments;
using test::JoinDifferences;

// ---- The comparison itself

class ModelCompareTest : public ::testing::Test {
 protected:
  void SetUp() override { InitFormatDefaults(); }
  // Puts "ab" in paragraph 0 with a bold slot between the letters. The slot is written for false
  // too, with value 0, so two fillings differ in the slot's value alone. Clearing first lets a
  // test fill the same document again.
  static void Fill(TDocument& d, bool bold) {
    TParagraph& p = d.Paragraph(0);
    p.ClearContent();
    p.AppendText("a");
    p.AppendSlot(csBold, bold ? 1 : 0);
    p.AppendText("b\x02");
  }
  TDocument a, b;
};

TEST_F(ModelCompareTest, FindsWhatDiffers) {
  Fill(a, true);
  Fill(b, true);
  EXPECT_TRUE(CompareDocuments(a, b).empty()) << JoinDifferences(CompareDocuments(a, b));
  Fill(b, false);
  auto differences = CompareDocuments(a, b);
  ASSERT_EQ(differences.size(), 1u);
  // The change covers the b and the paragraph mark after it, yet it is reported once, at position
  // 1 where it starts.
  EXPECT_NE(differences[0].find("character format at 1"), std::string::npos);
  // Bold is made equal again, so the three changes that follow account for all three differences.
  Fill(b, true);
  b.Paragraph(0).Format[psAlignment] = paRight;
  b.Info.Properties.Title = "x";
  b.Section(0).Page.LeftMargin += 1;
  EXPECT_EQ(CompareDocuments(a, b).size(), 3u) << JoinDifferences(CompareDocuments(a, b));
}

TEST_F(ModelCompareTest, FieldsCompareByWhatTheyHold) {
  for (TDocument* d : {&a, &b}) {
    // The document owns the field, and the marks are made from the reference AddField returns, so
    // the field is added before the paragraph is filled.
    TField& f = d->AddField(std::make_unique<TField>(TFieldKind::Field, 33));
    f.Code = d == &a ? "PAGE" : "PAGE \\* roman";
    TParagraph& p = d->Paragraph(0);
    p.ClearContent();
    p.AppendFieldBegin(f);
    p.AppendText("1");
    p.AppendFieldEnd(f);
    p.AppendText("\x02");
  }
  // The text and the marks are equal and only the code differs; that one change gives two lines.
  EXPECT_EQ(CompareDocuments(a, b).size(), 2u) << JoinDifferences(CompareDocuments(a, b));
}

// ---- Round trip of the corpus through the reader and this writer

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Takes the first column of the manifest as the path and the second as the kind, and ignores the
// rest of the line. A manifest that cannot be opened gives an empty list, which the corpus test
// then reports through its count of opened documents.
std::vector<std::string> CorpusRtfFiles() {
  std::vector<std::string> files;
  std::ifstream manifest(test::CorpusDir() + "/MANIFEST.tsv");
  std::string line;
  while (std::getline(manifest, line)) {
    std::istringstream fields(line);
    std::string path, kind;
    std::getline(fields, path, '\t');
    std::getline(fields, kind, '\t');
    if (kind == "rtf") files.push_back(test::CorpusDir() + "/" + path);
  }
  return files;
}

// Joins the kind, the Wmf value and both data blocks into one string that serves only to be
// compared. The blocks are copied by size, so zero bytes within them count.
std::string ImageBytes(const TDocObjectImage& image) {
  auto text = [](const TMemory& m) { return std::string(reinterpret_cast<const char*>(m.Data), static_cast<size_t>(m.Size)); };
  return std::to_string(image.Kind) + "/" + std::to_string(image.Wmf) + "/" + text(image.PackedData) + "/" +
         text(image.JpegData);
}

// Serves as the PictureBytes option of the comparison. Pictures add their aspect ratio lock to the
// image, embedded objects their kind, names and native data. An object of neither type gives an
// empty string, so two of those differ at most in what the comparison checks without this
// function.
std::string PictureBytes(const TDocObject& object) {
  if (const auto* picture = dynamic_cast<const TDocPicture*>(&object))
    return "lock " + std::to_string(picture->LockAspectRatio) + ImageBytes(picture->Image);
  if (const auto* embedded = dynamic_cast<const TDocEmbeddedObject*>(&object))
    return std::to_string(embedded->ObjectKind) + embedded->ClassName + "/" + embedded->Name + "/" +
           std::string(reinterpret_cast<const char*>(embedded->NativeData.Data),
                       static_cast<size_t>(embedded->NativeData.Size)) +
           ImageBytes(embedded->Image);
  return {};
}

class RtfRoundTripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitFormatDefaults();
    // The tables outlive a single test, so only the first test to find them missing sets them up.
    if (!CharacterTablesInitialized()) InitializeCharacterTables(1033);
    // The reader registers a file's fonts in the font manager the writer names them from.
    read.Fonts = &world.fonts;
  }
  // Reads into a new document that the caller owns. All documents read in a test share the font
  // manager in world, so their font numbers refer to the same list. The read result is dropped, as
  // the tests judge the document alone.
  std::unique_ptr<TDocument> Read(const std::string& rtf) {
    auto document = std::make_unique<TDocument>();
    TRtfReadResult result;
    ReadRtfText(*document, rtf, read, result);
    return document;
  }
  test::TRtfWriterWorld world;
  TRtfReadServices read;
};

// A document built through the model with what the corpus may lack: groups
// of formatting, styles with tab tables, sections with columns, headers,
// fields, bookmarks, pictures and the document's settings.
TEST_F(RtfRoundTripTest, ModelBuiltDocumentComesBackTheSame) {
  TDocument d;
  // The title is UTF-8, with two bytes for the accented letter, whereas paragraph text holds that
  // letter as the single byte 0xE9, as in the body below.
  d.Info.Properties.Title = "Caf\xC3\xA9 notes";
  d.Info.Properties.Author = "Ann";
  d.Info.LastSavedBy = "Bob";
  d.Info.Created = 45000.25;
  d.Info.Modified = 45001.5;
  d.Footnotes.NumberFormat = 3;
  d.Footnotes.StartNumber = 4;
  d.Hyphenation.Automatic = 1;
  d.Hyphenation.Zone = 200;
  d.TabManager().SetDefaultInterval(567);

  TTabTable tabs;
  tabs.AddTab(PackTabStop(1440, tkCenter, tlDots));
  tabs.AddTab(PackTabStop(4320, tkDecimal, tlNone));
  // The number returned is what psTabTable holds; the heading style and the title paragraph both
  // use it.
  const int32_t tabTable = d.TabManager().RegisterTable(tabs);
  auto normal = std::make_unique<TStyle>(&d.StyleList());
  normal->Name = "Normal";
  normal->CharFormat = FormatDefaults().Char;
  normal->ParFormat = FormatDefaults().Par;
  normal->NextStyle = 0;
  // Styles are referred to by their place in the list: this one is 0, which the heading names as
  // BasedOn and NextStyle, and the heading becomes 1, which the title names as psStyle. Adding
  // them in another order would break these references.
  d.StyleList().Add(std::move(normal));
  auto heading = std::make_unique<TStyle>(&d.StyleList());
  heading->Name = "Heading Plus";
  heading->BasedOn = 0;
  heading->NextStyle = 0;
  heading->CharFormat[csBold] = 1;
  heading->CharFormat[csSize] = 32;
  heading->ParFormat[psSpaceBefore] = 240;
  heading->ParFormat[psKeepNext] = 1;
  heading->ParFormat[psTabTable] = tabTable;
  d.StyleList().Add(std::move(heading));

  const int32_t courier = world.fonts.IndexOfFontName("Courier New");
  TParagraph& title = d.Paragraph(0);
  title.ClearContent();
  // Besides the style number, the title carries the heading's own values directly, the paragraph
  // ones in Format and the bold and size as slots.
  title.Format[psStyle] = 1;
  title.Format[psSpaceBefore] = 240;
  title.Format[psKeepNext] = 1;
  title.Format[psTabTable] = tabTable;
  title.AppendSlot(csBold, 1);
  title.AppendSlot(csSize, 32);
  // The literal is split after the tab code because the digit 1 would otherwise be read as part of
  // the hex escape.
  title.AppendText("Title\x07" "1.5\x02");

  TField& page = d.AddField(std::make_unique<TField>(TFieldKind::Field, 33));
  page.Code = "PAGE";
  TField& mark = d.AddField(std::make_unique<TField>(TFieldKind::Bookmark));
  mark.Code = "start";
  TParagraph& body = d.AppendParagraph();
  body.Format[psAlignment] = paJustify;
  body.Format[psFirstIndent] = -360;
  body.Format[psLeftIndent] = 720;
  // A slot holds from where it stands until another slot of the same kind, so each one switched on
  // below is later set back to 0.
  body.AppendText("Some ");
  body.AppendSlot(csBold, 1);
  body.AppendText("bold");
  body.AppendSlot(csBold, 0);
  body.AppendText(" and ");
  body.AppendSlot(csItalic, 1);
  body.AppendSlot(csColor, 6);
  body.AppendText("red italic");
  // Only the colour ends here. Italic runs on through the Courier word until its own slot further
  // down, so the stretches of formatting overlap instead of nesting.
  body.AppendSlot(csColor, 0);
  body.AppendText(", then ");
  body.AppendSlot(csFont, courier);
  body.AppendSlot(csUnderline, 3);
  body.AppendText("code\xE9");
  body.AppendSlot(csUnderline, 0);
  body.AppendSlot(csFont, 0);
  body.AppendSlot(csItalic, 0);
  body.AppendText(" page ");
  // The page field lies wholly inside the bookmark, with both begin marks at one position. The
  // highlight starts inside the field and ends only after both end marks, so a format change also
  // crosses the field's bounds.
  body.AppendFieldBegin(mark);
  body.AppendFieldBegin(page);
  body.AppendSlot(csHighlight, 7);
  body.AppendText("3");
  body.AppendFieldEnd(page);
  body.AppendFieldEnd(mark);
  body.AppendSlot(csHighlight, 0);
  // Braces and the backslash are RTF's own syntax and must come back as plain text. "end" is a
  // literal of its own because its e would be taken as a hex digit.
  body.AppendText("\x0A{x}\\y\x0C" "z\x05" "end");

  // Two sections: the first ends with this paragraph.
  TSection& first = d.InsertSection(0);
  first.SetDefaults();
  first.Params.BreakKind = bkContinuous;
  // The body has no 0x02 of its own; the section break closes it.
  body.AppendSectionBreak(first);
  // Inserting at 0 moved the section that a new document already has to index 1, so this is that
  // one and not a new section.
  TSection& second = d.Section(1);
  second.Params.ColumnCount = 2;
  second.Params.ColumnSpacing = 360;
  second.Params.LineBetween = 1;
  second.Page.LeftMargin = 1000;
  TParagraph& last = d.AppendParagraph();
  last.Format[psBullet] = 1;
  last.Format[psLeftIndent] = 360;
  auto owned = std::make_unique<TDocPicture>(&d);
  owned->Width = 1440;
  owned->Height = 720;
  owned->ScaleX = 50;
  owned->Image.Kind = TDocObjectImage::ikBitmap;
  const uint8_t png[] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 1, 2, 3, 0xFF};
  // The data holds zero bytes and 0xFF, so a loss at either value shows up in the comparison.
  owned->Image.PackedData.AssignBytes(png, sizeof png);
  TDocObject& picture = d.Objects().AddObject(std::move(owned));
  // And one that keeps its aspect ratio: the lock comes back too.
  auto locked = std::make_unique<TDocPicture>(&d);
  locked->Width = 720;
  locked->Height = 720;
  locked->LockAspectRatio = 1;
  locked->Image.Kind = TDocObjectImage::ikBitmap;
  locked->Image.PackedData.AssignBytes(png, sizeof png);
  TDocObject& lockedPicture = d.Objects().AddObject(std::move(locked));
  last.AppendText("In columns ");
  last.AppendPicture(picture);
  last.AppendPicture(lockedPicture);
  last.AppendText(".\x02");

  // A header for the first section.
  TParagraph& head = d.AppendParagraph(tpHeadersFooters);
  TField& header = d.AddField(std::make_unique<TField>(TFieldKind::HeaderFooter));
  head.AppendFieldBegin(header);
  head.Format[psAlignment] = paRight;
  head.AppendText("Running head\x02");
  // The end mark comes after the paragraph mark, so the header's field encloses the entire
  // paragraph, unlike the fields within the body's line.
  head.AppendFieldEnd(header);
  first.SetHeaderFooter(hfHeader, &header);
  // The sections were put together by hand, so their bounds are flagged as stale before
  // FinishFilling, and both steps come before the document is written or compared.
  d.SetSwitch(TDocSwitch::SectionBoundsStale, true);
  d.FinishFilling();

  test::TModelCompareOptions compare;
  compare.PictureBytes = &PictureBytes;
  // Both forms are written from the same unchanged document, so a difference in only one of them
  // points to that form.
  for (test::TRtfForm form : {test::TRtfForm::Standard, test::TRtfForm::Compact}) {
    int32_t rc = -1;
    const TDocRange range = test::WholeRange(d);
    const std::string rtf = test::WriteRtfText(world, d, form, &range, &rc);
    ASSERT_EQ(rc, kSaveDone);
    std::unique_ptr<TDocument> reread = Read(rtf);
    const auto differences = CompareDocuments(d, *reread, compare);
    EXPECT_TRUE(differences.empty()) << JoinDifferences(differences) << "\n" << rtf;
  }
}

// Notes as the reader models them (the corpus has none): footnotes and
// endnotes with automatic and custom marks.
TEST_F(RtfRoundTripTest, NotesComeBackTheSame) {
  const std::string source =
      "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\plain Text\\chftn{\\footnote\\pard\\plain\\chftn A "
      "{\\b note}.\\par Second line.}, more{\\super *}{\\footnote\\ftnalt\\pard\\plain * End note.} and "
      "done.\\par}";
  std::unique_ptr<TDocument> original = Read(source);
  // The original is itself read from RTF. Had the notes been lost in that reading, two documents
  // without notes would compare as equal, so their presence is checked first.
  ASSERT_GT(original->PartSize(tpFootnotes) + original->PartSize(tpEndnotes), 0);
  for (test::TRtfForm form : {test::TRtfForm::Standard, test::TRtfForm::Compact}) {
    const TDocRange range = test::WholeRange(*original);
    const std::string rtf = test::WriteRtfText(world, *original, form, &range);
    std::unique_ptr<TDocument> reread = Read(rtf);
    const auto differences = CompareDocuments(*original, *reread);
    EXPECT_TRUE(differences.empty()) << JoinDifferences(differences) << "\n" << rtf;
  }
}

TEST_F(RtfRoundTripTest, CorpusDocumentsComeBackTheSame) {
  TAVELMIR_REQUIRE_CORPUS();
  test::TModelCompareOptions compare;
  compare.PictureBytes = &PictureBytes;
  int opened = 0;
  for (const std::string& file : CorpusRtfFiles()) {
    std::unique_ptr<TDocument> original;
    try {
      // Only this first reading may throw. The second, of the text just written, stands outside
      // the try block, so an exception there fails the test.
      original = Read(ReadFileBytes(file));
    } catch (const std::exception&) {
      continue;  // only documents that open
    }
    ++opened;
    for (test::TRtfForm form : {test::TRtfForm::Standard, test::TRtfForm::Compact}) {
      const char* name = form == test::TRtfForm::Standard ? "standard" : "compact";
      int32_t rc = -1;
      const TDocRange range = test::WholeRange(*original);
      const std::string rtf = test::WriteRtfText(world, *original, form, &range, &rc);
      ASSERT_EQ(rc, kSaveDone) << file << " " << name;
      // The variable's value is the directory that receives the written text, one file per
      // document and form, such as "a.rtf.compact". RtfCorpusTest only looks at whether the same
      // variable is set.
      if (const char* dump = std::getenv("TAVELMIR_RTF_DUMP")) std::ofstream(std::string(dump) + "/" + std::filesystem::path(file).filename().string() + "." + name, std::ios::binary) << rtf;
      std::unique_ptr<TDocument> reread = Read(rtf);
      const auto differences = CompareDocuments(*original, *reread, compare);
      EXPECT_TRUE(differences.empty()) << file << " (" << name << "):\n" << JoinDifferences(differences);
    }
  }
  // Fails when the manifest lists no RTF file or none of them could be read, since the loop would
  // then have compared nothing.
  EXPECT_GT(opened, 0);
}

}  // namespace
}  // namespace tavelmir
