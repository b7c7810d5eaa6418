// What the Word and Write readers made of a file, moved into the document:
// fonts, tab tables, styles, sections, fields, notes, headers and pictures.

#include <gtest/gtest.h>

#include <vector>

#include "document/model/objects/DocObject.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include <zlib.h>
#include "formats/files/LoadContext.h"
#include "formats/word/WordDocumentFill.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/fonts-styles/TabTables.h"
#include "pictures/Metafile.h"
#include "pictures/PngImage.h"
#include "platform/CodePages.h"
#include "tests/formats/LoadSaveTestSupport.h"
#include "tests/pictures/MetafileBuilder.h"

namespace tavelmir {
namespace {

// Checks how the content a Word reader has collected is turned into a live document, without
// reading any file: the source here is empty and serves only to build the load context.
// SampleContent makes a small but complete TWordContent whose parts refer to each other by index.
// Fill runs it through the same steps as a load, and the tests read the finished document back.
// Others spoil the indexes, swap in real picture data or convert packed dates directly.
class TEmptySource : public TLoadSource {
 public:
  int64_t Size() const override { return 0; }
  int32_t ReadAt(int64_t, void*, int32_t) override { return 0; }
  bool IsFile() const override { return true; }
};

// Each item is a position in the text, a kind and a value, where the value is often an index into
// another list of the content. Items at one position are kept in the order given. The format
// starts from the full defaults, so that a test states only what differs.
TWordParagraph Paragraph(const std::string& text, std::vector<TWordItem> items) {
  TWordParagraph p;
  p.Text = text;
  p.Items = std::move(items);
  p.Format = FormatDefaults().Par;
  return p;
}

// Two sections, a bookmark, a footnote, a header, a picture and a tab table.
TWordContent SampleContent() {
  TWordContent c;
  c.FormatNumber = 2;
  // One face in two character sets. Text that uses entry 1 has to end up with the registration for
  // set 204, which a lookup by name alone could miss.
  c.Fonts = {{"Arial", 0, 0x22}, {"Arial", 204, 0x22}};
  c.TabTables = {{PackWordTabStop(1440, 1, 1)}};
  TWordStyle normal;
  normal.BuiltIn = 0;
  normal.Name = "Normal";
  normal.Par = FormatDefaults().Par;
  normal.Char = FormatDefaults().Char;
  TWordStyle quote;
  // The style's number in the file differs from its place in the list, which is 1. Next below
  // refers to 15 and has to come out as 1 in the document.
  quote.FileNumber = 15;
  quote.Name = "Quote";
  quote.BasedOn = 0;
  quote.Next = 15;
  // Unset slots leave everything to the style it is based on, except for the bold set below.
  quote.Par = MixedParFormat();
  quote.Char = MixedCharFormat();
  quote.Char[csBold] = 129;  // the opposite of Normal's
  c.Styles = {normal, quote};
  c.HasStyleSheet = true;

  TWordSection first;
  first.Props = WordSectionDefaults();
  // The file's value 2 becomes orientation 1 in the document, and the default becomes 0.
  first.Props[wsOrientation] = 2;
  first.Props[wsColumnCount] = 2;
  first.BreakKind = 0;
  // An index into c.Fields below: entry 2 is the header.
  first.HeaderFields[hfHeader] = 2;
  TWordSection second;
  second.Props = WordSectionDefaults();
  c.Sections = {first, second};

  TWordField bookmark;
  bookmark.Kind = wfBookmark;
  bookmark.Text = "mark";
  TWordField reference;
  reference.Kind = wfNoteReference;
  reference.AutoNumber = true;
  // Reference and note name each other by index, 1 and 3, so the order of the list at c.Fields
  // matters.
  reference.Link = 3;
  TWordField header;
  header.Kind = wfHeaderFooter;
  TWordField note;
  note.Kind = wfNoteText;
  note.Link = 1;
  // A removed field keeps its place in the list so that the indexes of the others hold, but
  // neither it nor its marks may reach the document.
  TWordField removed;
  removed.Kind = wfBookmark;
  removed.Removed = true;
  c.Fields = {bookmark, reference, header, note, removed};
  for (TWordField& f : c.Fields) f.Begun = f.Ended = true;

  TWordPicture picture;
  picture.Kind = wpkPng;
  picture.WidthTwips = 720;
  picture.HeightTwips = 360;
  // Not a real PNG. That is enough where the test only compares the stored bytes and does not
  // decode them.
  picture.Data = {1, 2, 3};
  c.Pictures = {picture};

  // The bookmark, field 0, spans positions 0 to 2, that is "Ab". The tab code stands at 2 and the
  // section break at 3 ends the paragraph.
  TWordParagraph p0 = Paragraph("Ab\x07\x03", {{0, csFont, 1},
                                               {0, wiFieldBegin, 0},
                                               {2, wiFieldEnd, 0},
                                               {2, wiCode, tcTab},
                                               {3, wiSectionBreak, 0}});
  // Both are places in the lists above: tab table 0 and style 1, which is Quote and not the style
  // numbered 1 in the file.
  p0.Format[psTabTable] = 0;
  p0.Format[psStyle] = 1;
  // The object code at 0 takes picture 0, and field 1, the note reference, spans the "x". The
  // removed field 4 has its marks at 3, behind the last character.
  TWordParagraph p1 = Paragraph("\x08x\x02", {{0, wiObject, 0},
                                              {1, wiFieldBegin, 1},
                                              {2, wiFieldEnd, 1},
                                              {2, wiCode, tcParagraphEnd},
                                              {3, wiFieldBegin, 4},
                                              {3, wiFieldEnd, 4}});
  // The note's end mark stands at 5, behind the paragraph end at 4, so the field covers the whole
  // paragraph. The header below is built the same way.
  TWordParagraph p2 = Paragraph("note\x02", {{0, wiFieldBegin, 3}, {4, wiCode, tcParagraphEnd}, {5, wiFieldEnd, 3}});
  TWordParagraph p3 = Paragraph("head\x02", {{0, wiFieldBegin, 2}, {4, wiCode, tcParagraphEnd}, {5, wiFieldEnd, 2}});
  c.Paragraphs = {p0, p1, p2, p3};
  // Paragraphs per part, in the order main text, footnotes, endnotes, headers and footers. The sum
  // has to match the four paragraphs, which are listed in that same order.
  c.PartSizes = {2, 1, 0, 1};
  c.CharCount = 12;
  c.Props.Zoom = 150;
  c.Summary.Title = "Title";
  // Minutes take bits 0 to 5, hours 6 to 10, the day 11 to 15, the month 16 to 19, and the years
  // since 1900 start at bit 20.
  c.Props.Created = (5 << 0) | (10 << 6) | (24 << 11) | (12 << 16) | (99u << 20);  // 1999-12-24 10:05
  return c;
}

// Returns the control codes along with the letters, so comparisons also see tabs, objects and
// paragraph ends.
std::string TextOf(const TParagraph& p) {
  return std::string(reinterpret_cast<const char*>(p.Text.Data), static_cast<size_t>(p.TextLength()));
}

// Walks the runs and not the text, because field marks take up no character. Items that are not
// records are passed over before their kind is compared.
int CountRecords(const TParagraph& p, uint8_t kind) {
  int n = 0;
  TRunWalker walker(p.Runs);
  TRunItem item;
  while (walker.Next(item)) n += item.IsRecord && item.Kind == kind;
  return n;
}

class WordDocumentFillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedManagersForTests();
    CreateSharedManagers();
  }
  void TearDown() override { ResetSharedManagersForTests(); }

  void Fill(TWordContent content) { Fill(std::move(content), document_); }
  // Follows the order of a load: prepare the document, point the context at a paragraph of the
  // prepared document, fill, then finish. StylesReduced is copied out because the context ends
  // with this function.
  void Fill(TWordContent content, TDocument& document) {
    TLoadContext context(options_, document, source_, fixture_.Ui);
    document.PrepareForFilling();
    context.CurrentParagraph = &document.Paragraph(document.GetPartEnd(tpMain));
    FillDocumentFromWordContent(content, context);
    stylesReduced_ = context.StylesReduced;
    document.FinishFilling();
  }

  test::TLoadSaveFixture fixture_{"word-fill"};
  TDocument document_;
  TDocOpeningOptions options_;
  TEmptySource source_;
  // Starts as true, so that a test finding false knows that Fill has set it.
  bool stylesReduced_ = true;
};

TEST_F(WordDocumentFillTest, ParagraphsLandInTheirPartsWithTheirRecords) {
  Fill(SampleContent());
  // Paragraphs are numbered through all the parts, so main text is 0 and 1, the footnote 2 and the
  // header 3. The checks below make no sense if this one fails.
  ASSERT_EQ(document_.PartSize(tpMain), 2);
  EXPECT_EQ(document_.PartSize(tpFootnotes), 1);
  EXPECT_EQ(document_.PartSize(tpEndnotes), 0);
  EXPECT_EQ(document_.PartSize(tpHeadersFooters), 1);
  EXPECT_EQ(TextOf(document_.Paragraph(0)), "Ab\x07\x03");
  EXPECT_EQ(TextOf(document_.Paragraph(1)), "\x08x\x02");
  EXPECT_EQ(TextOf(document_.Paragraph(2)), "note\x02");
  EXPECT_EQ(TextOf(document_.Paragraph(3)), "head\x02");
  EXPECT_EQ(options_.CharCount, 12);

  // The font is the program's registration of the face in its character set.
  TCharFormat format;
  document_.Paragraph(0).GetCharFormatAt(0, format);
  const TFontManager& fonts = FontManager();
  // The slot now holds an index into the program's own font list, so its range is checked before
  // it is used. The file's index 1 need not have the same value here.
  ASSERT_GE(format[csFont], 0);
  ASSERT_LT(format[csFont], static_cast<int32_t>(fonts.RegisteredFonts.size()));
  EXPECT_EQ(fonts.RegisteredFonts[static_cast<size_t>(format[csFont])].Charset, 204);

  // Tab table and style indexes are the document's.
  const TParFormat& par = document_.Paragraph(0).Format;
  ASSERT_TRUE(document_.TabManager().IsValidIndex(par[psTabTable]));
  const TTabTable& tabs = document_.TabManager().Table(par[psTabTable]);
  ASSERT_EQ(tabs.Count(), 1);
  TTabStopInfo stop;
  UnpackTabStop(tabs.Stops[0], stop);
  EXPECT_EQ(stop.Position, 1440);
  EXPECT_EQ(stop.Kind, tkCenter);
  EXPECT_EQ(stop.Leader, tlDots);
  EXPECT_EQ(par[psStyle], 1);

  // Section break, picture and field marks.
  ASSERT_EQ(document_.SectionCount(), 2);
  EXPECT_EQ(document_.Paragraph(0).GetSectionMark(), &document_.Section(0));
  // A picture the document can draw: its bytes in the image, in their format.
  auto* picture = dynamic_cast<TDocPicture*>(document_.Paragraph(1).GetObjectAt(0));
  // The cast also shows that the object is of the picture class, and the test stops here if not,
  // as the next lines follow the pointer.
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Image.Kind, TDocObjectImage::ikBitmap);
  EXPECT_EQ(std::vector<uint8_t>(picture->Image.PackedData.Data, picture->Image.PackedData.Data + picture->Image.PackedData.Size),
            (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(picture->Width, 720);
  EXPECT_EQ(picture->Height, 360);
  EXPECT_EQ(CountRecords(document_.Paragraph(0), rkFieldBegin), 1);
  EXPECT_EQ(CountRecords(document_.Paragraph(0), rkFieldEnd), 1);
  // The removed bookmark leaves no marks.
  EXPECT_EQ(CountRecords(document_.Paragraph(1), rkFieldBegin), 1);
  EXPECT_EQ(CountRecords(document_.Paragraph(1), rkFieldEnd), 1);
}

TEST_F(WordDocumentFillTest, StylesSectionsFieldsAndSettingsAreTheDocuments) {
  Fill(SampleContent());
  const TStyleList& styles = document_.StyleList();
  ASSERT_EQ(styles.Count(), 2);
  EXPECT_EQ(styles[0].Name, "Normal");
  EXPECT_TRUE(styles[0].IsBuiltIn);
  EXPECT_EQ(styles[1].Name, "Quote");
  EXPECT_EQ(styles[1].FileStyleNumber, 15);
  EXPECT_EQ(styles[1].BasedOn, 0);
  EXPECT_EQ(styles[1].NextStyle, 1);
  // 129 means the opposite of the base style, so it is resolved against Normal: drop the top bit
  // and flip the lowest. With Normal at 0 the result is 1.
  EXPECT_EQ(styles[1].CharFormat[csBold], (FormatDefaults().Char[csBold] & 0x7F) ^ 1);
  EXPECT_FALSE(stylesReduced_);

  const TSection& first = document_.Section(0);
  EXPECT_EQ(first.Page.Orientation, 1);
  EXPECT_EQ(first.Params.ColumnCount, 2);
  EXPECT_EQ(first.Params.BreakKind, bkContinuous);
  EXPECT_EQ(document_.Section(1).Page.Orientation, 0);

  // Five fields went in and the removed one is left out. It was the last, so the others keep their
  // indexes.
  ASSERT_EQ(document_.FieldCount(), 4);
  TField* header = first.HeaderFooter(hfHeader);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->Kind, TFieldKind::HeaderFooter);
  EXPECT_EQ(first.HeaderFooter(hfFooter), nullptr);
  const TField& bookmark = document_.Field(0);
  EXPECT_EQ(bookmark.Kind, TFieldKind::Bookmark);
  EXPECT_EQ(bookmark.Code, "mark");
  const TField& reference = document_.Field(1);
  EXPECT_EQ(reference.Kind, TFieldKind::NoteReference);
  EXPECT_EQ(reference.AutoNumbered, 1);
  ASSERT_NE(reference.LinkedNote(), nullptr);
  EXPECT_EQ(reference.LinkedNote()->Kind, TFieldKind::NoteText);
  // Following the link there and back has to lead to the same field object, not to a copy.
  EXPECT_EQ(reference.LinkedNote()->LinkedNote(), &reference);

  EXPECT_EQ(document_.Zoom, 150);
  EXPECT_EQ(document_.Info.Properties.Title, "Title");
  // Days count from 1899-12-30, with the time as a fraction: 10:05 is 605 / 1440 of a day.
  EXPECT_NEAR(document_.Info.Created, 36518 + (10 * 60 + 5) / 1440.0, 1e-9);  // 1999-12-24
}

TEST_F(WordDocumentFillTest, BadIndexesFromAReaderAreDroppedNotFollowed) {
  TWordContent c = SampleContent();
  // Each value lies beyond its list: two fonts, five fields, two sections and one picture. The
  // last item also steps back from position 3 to 1, so positions out of order are covered as well.
  c.Paragraphs[0].Items = {{0, csFont, 99}, {0, wiFieldBegin, 77}, {3, wiSectionBreak, 9}, {1, wiObject, 5}};
  c.Paragraphs[0].Format[psTabTable] = 12;
  // The two fall back differently: a bad tab table becomes -1, no table, while a bad style becomes
  // 0, the Normal style.
  c.Paragraphs[0].Format[psStyle] = 40;
  c.Paragraphs[1].Items = {{0, wiObject, -1}};
  c.Sections[0].HeaderFields[hfFooter] = 1000;
  Fill(std::move(c));
  // Codes that need an object they do not have are dropped; the tab stays.
  EXPECT_EQ(TextOf(document_.Paragraph(0)), "Ab\x07\x02");
  // The picture index of -1 names nothing, so the object code goes too and the text closes up.
  EXPECT_EQ(TextOf(document_.Paragraph(1)), "x\x02");
  EXPECT_EQ(document_.Paragraph(0).Format[psTabTable], -1);
  EXPECT_EQ(document_.Paragraph(0).Format[psStyle], 0);
  EXPECT_EQ(document_.Section(0).HeaderFooter(hfFooter), nullptr);
  EXPECT_EQ(CountRecords(document_.Paragraph(0), rkFieldBegin), 0);
}

// Each kind of picture a Word file holds becomes an image that decodes.
TEST_F(WordDocumentFillTest, PicturesOfEveryKindDecode) {
  const std::vector<uint8_t> emf = test::TEmfBuilder(2540, 2540, 1).Finish();
  // compressBound gives the worst case, so the buffer cannot be too small. compress reads the
  // capacity from deflatedSize and puts the real length there, and the resize cuts off the unused
  // tail.
  std::vector<uint8_t> deflated(compressBound(static_cast<uLong>(emf.size())));
  uLongf deflatedSize = static_cast<uLongf>(deflated.size());
  ASSERT_EQ(compress(deflated.data(), &deflatedSize, emf.data(), static_cast<uLong>(emf.size())), Z_OK);
  deflated.resize(deflatedSize);
  struct TCase {
    const char* what;
    int32_t kind;
    std::vector<uint8_t> data;
    bool compressed;
    bool metafile;
  };
  const TCase cases[] = {
      {"emf", wpkEmf, emf, false, true},
      {"deflated emf", wpkEmf, deflated, true, true},
      {"dib", wpkDib, test::SmallDib(), false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TWordContent content = SampleContent();
    content.Pictures[0].Kind = c.kind;
    content.Pictures[0].Data = c.data;
    content.Pictures[0].Compressed = c.compressed;
    content.Pictures[0].UncompressedSize = static_cast<int32_t>(emf.size());
    // A new document for each case, since a fill is meant for a document not yet in use.
    TDocument document;
    Fill(std::move(content), document);
    auto* picture = dynamic_cast<TDocPicture*>(document.Paragraph(1).GetObjectAt(0));
    ASSERT_NE(picture, nullptr);
    // Unpacking is what decodes the stored bytes. Until then the image may hold only the data, so
    // the pointers are checked after it.
    picture->Image.SetPacked(false);
    if (c.metafile)
      EXPECT_NE(picture->Image.Metafile, nullptr);
    else
      EXPECT_NE(picture->Image.Bitmap, nullptr);
  }
}

TEST(WordDateTime, ConvertsDttmToDays) {
  // The parts have the bit positions used for the creation date above, with years counted from
  // 1900, so 100 is the year 2000. Zero means no date, and an impossible month or day also gives 0
  // instead of running over into a neighbouring date.
  const struct {
    uint32_t dttm;
    double days;
  } cases[] = {
      {0, 0},
      {(30u << 11) | (12u << 16) | (0u << 20), 365},                 // 1900-12-30: 1900 is no leap year
      {(1u << 11) | (1u << 16) | (100u << 20), 36526},               // 2000-01-01
      {(59u) | (23u << 6) | (31u << 11) | (12u << 16) | (99u << 20), 36525 + (23 * 60 + 59) / 1440.0},
      {(1u << 11) | (13u << 16) | (100u << 20), 0},                  // month 13
      {(0u << 11) | (1u << 16) | (100u << 20), 0},                   // day 0
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(WordDateTimeToDays(c.dttm), c.days, 1e-9) << c.dttm;
  }
}

}  // namespace
}  // namespace tavelmir
