/*
 * Checks what a load does to a document once its reader has returned: closing or dropping the last
 * paragraph, aligning sections, completing styles and placing the caret. A scripted reader takes
 * the RTF slot, so a test can leave the document in an exact state and let LoadFrom finish it. The
 * text file tests instead load real files, to see what is taken from a default template before or
 * around the reading. Reader slot and installed templates are global state and are put back after
 * use.
 */
#include "formats/files/LoadFinish.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/formats/LoadSaveTestSupport.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "document/model/Section.h"
#include "formats/files/DocumentFormats.h"
#include "formats/files/LoadDocument.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/settings/Options.h"
#include "foundation/fonts-styles/Styles.h"

namespace tavelmir {
namespace {

// A reader that builds what the test asks, installed in the RTF slot.
std::function<void(TLoadContext&)> gScript;

// Returning true reports a successful read, so the load goes on to its finishing steps.
bool ScriptedReader(TLoadContext& context) {
  gScript(context);
  return true;
}

class LoadFinishTest : public ::testing::Test {
 protected:
  // The slot is read into saved in the initializer list, before the body overwrites it.
  LoadFinishTest() : fixture("finish"), saved(DocumentReaders().Rtf) { DocumentReaders().Rtf = &ScriptedReader; }
  ~LoadFinishTest() override {
    DocumentReaders().Rtf = saved;
    // Scripts capture locals of the test by reference, so none may remain callable after it.
    gScript = nullptr;
  }

  // Runs the script through a memory load read as RTF.
  bool Load(TDocument& document, std::function<void(TLoadContext&)> script, const TLoadSettings& settings = {}) {
    gScript = std::move(script);
    // Static because options keeps a pointer to these bytes after Load returns. The scripted
    // reader ignores their content.
    static const uint8_t kBytes[] = "{\\rtf1}";
    // The options are a member, not a local, so that a test can read the paragraph and character
    // counts after the load. The reset stops counts of an earlier load from adding up.
    options = {};
    options.Source = TDocOpeningOptions::FromMemory;
    options.Format = dfRtf;
    options.Data = kBytes;
    options.DataSize = 7;
    return LoadFrom(document, options, settings);
  }

  static std::string Codes(const TParagraph& p) {
    std::string out;
    // Codes below 32 become visible characters counted from '0', so code 2 prints as '2' and a
    // paragraph "one" with its end mark as "one2".
    for (int32_t i = 0; i < p.TextLength(); ++i) out += p.TextAt(i) < 32 ? char('0' + p.TextAt(i)) : char(p.TextAt(i));
    return out;
  }

  std::string AllCodes(const TDocument& d) {
    std::string out;
    // GetPartEnd names the last paragraph itself, hence the inclusive comparison.
    for (int32_t p = 0; p <= d.GetPartEnd(tpMain); ++p) out += (p ? "|" : "") + Codes(d.Paragraph(p));
    return out;
  }

  test::TLoadSaveFixture fixture;
  TDocumentReader saved;
  TDocOpeningOptions options;
};

// Paragraph text, then "|" for a paragraph end the reader writes, "#" for a
// section break that opens a new section, "+" for a new paragraph left open.
void Build(TLoadContext& c, const std::string& script) {
  for (char ch : script) {
    // Fetched anew for each character, because StartNewParagraph moves CurrentParagraph on.
    TParagraph& p = *c.CurrentParagraph;
    if (ch == '|') {
      // Counted before the mark is appended, so marks stay out of the total: "one|two|" gives 6.
      // Text left open is not counted here; the finishing step has to add it.
      c.Options.CharCount += p.TextLength();
      p.AppendCode(tcParagraphEnd);
      c.StartNewParagraph();
    } else if (ch == '#') {
      c.Options.CharCount += p.TextLength();
      TDocument& d = c.Document;
      // The break takes the section that it closes, so it is appended while that section is still
      // the last one; the insertion afterwards opens the next.
      p.AppendSectionBreak(d.Section(d.SectionCount() - 1));
      d.InsertSection(d.SectionCount());
      c.StartNewParagraph();
    } else if (ch == '+') {
      c.StartNewParagraph();
    } else {
      p.AppendChar(static_cast<uint8_t>(ch));
    }
  }
}

TEST_F(LoadFinishTest, LastParagraphRules) {
  struct TCase {
    const char* name;
    const char* script;
    bool window;
    const char* codes;  // every paragraph's text, code 2 as '2', code 3 as '3'
    int32_t paragraphCount, charCount, sections;
  } const cases[] = {
      {"reader's unused last paragraph goes", "one|two|", false, "one2|two2", 2, 6, 1},
      {"an empty paragraph after a section break stays", "one#", false, "one3|2", 1, 3, 2},
      {"... and counts in a window", "one#", true, "one3|2", 2, 3, 2},
      {"an open last paragraph is closed and counted", "one|two", false, "one2|two2", 2, 6, 1},
      {"... in a window too", "one|two", true, "one2|two2", 2, 6, 1},
  };
  // The rows differ in how the text stops. After "two|" the reader has opened a paragraph that was
  // never used, and it goes. After "one#" the empty paragraph is the sole content of section 2 and
  // must stay, but it raises the paragraph count from 1 to 2 only when the document has a window.
  for (const TCase& c : cases) {
    TDocument d;
    d.SetSwitch(TDocSwitch::HasWindow, c.window);
    ASSERT_TRUE(Load(d, [&](TLoadContext& context) { Build(context, c.script); })) << c.name;
    EXPECT_EQ(AllCodes(d), c.codes) << c.name;
    EXPECT_EQ(options.ParagraphCount, c.paragraphCount) << c.name;
    EXPECT_EQ(options.CharCount, c.charCount) << c.name;
    EXPECT_EQ(d.SectionCount(), c.sections) << c.name;
  }
}

TEST_F(LoadFinishTest, ClosingSectionBreakBecomesTheMarkInAWindow) {
  // A reader that ends the text with a section break and opens no paragraph after it.
  auto script = [](TLoadContext& c) {
    Build(c, "one#two");
    TDocument& d = c.Document;
    // "one#two" left sections 0 and 1, so this break closes section 1.
    c.CurrentParagraph->AppendSectionBreak(d.Section(1));
    d.InsertSection(2);  // the section the reader opened for text that never came
    // A distinctive value on the closed section, to tell later which of the two last sections
    // survived.
    d.Section(1).Params.BreakKind = bkOddPage;
  };
  for (bool window : {true, false}) {
    TDocument d;
    d.SetSwitch(TDocSwitch::HasWindow, window);
    ASSERT_TRUE(Load(d, script));
    if (window) {
      EXPECT_EQ(AllCodes(d), "one3|two2");
      // The closed section ends the document; the empty one after it is gone.
      ASSERT_EQ(d.SectionCount(), 2);
      EXPECT_EQ(d.Section(1).Params.BreakKind, bkOddPage);
      EXPECT_EQ(d.Paragraph(1).GetSectionMark(), nullptr);
      // Room for one run record: the record of the break was replaced, not followed by a second
      // one.
      EXPECT_EQ(d.Paragraph(1).Runs.Size, 3 + kRunRecordSize);
    } else {
      // The scratch copies of printing keep the break.
      EXPECT_EQ(AllCodes(d), "one3|two3");
      EXPECT_EQ(d.SectionCount(), 3);
    }
    EXPECT_EQ(options.ParagraphCount, 2);
  }
}

TEST_F(LoadFinishTest, ReplacingABreakRewritesItsRecordOnce) {
  TDocument d;
  TParagraph& p = d.Paragraph(0);
  // A new document's paragraph already has content, which would otherwise stand before the 'x'.
  p.ClearContent();
  p.AppendChar('x');
  p.AppendSectionBreak(d.Section(0));
  const int32_t before = p.Runs.Size;
  ASSERT_TRUE(ReplaceClosingSectionBreak(d, p));
  EXPECT_EQ(Codes(p), "x2");
  EXPECT_EQ(p.Runs.Size, before);
  // The paragraph now ends in an ordinary mark, so a repeated call finds nothing to replace and
  // says so.
  EXPECT_FALSE(ReplaceClosingSectionBreak(d, p));
}

TEST_F(LoadFinishTest, SectionsFollowTheFirstInMirroringAndOddEvenHeaders) {
  TDocument d;
  ASSERT_TRUE(Load(d, [](TLoadContext& c) {
    Build(c, "a#b#c|");
    // Set after Build, since sections 1 and 2 do not exist before it. The explicit 0 in section 2
    // shows that the first section wins over a value the reader stored.
    c.Document.Section(0).Page.MirrorMargins = 1;
    c.Document.Section(0).Page.DifferentOddEven = 1;
    c.Document.Section(2).Page.MirrorMargins = 0;
  }));
  ASSERT_EQ(d.SectionCount(), 3);
  for (int32_t s = 1; s < 3; ++s) {
    EXPECT_EQ(d.Section(s).Page.MirrorMargins, 1) << s;
    EXPECT_EQ(d.Section(s).Page.DifferentOddEven, 1) << s;
  }
}

TEST_F(LoadFinishTest, StylesAreCompletedAndReducedWhenTheReaderGaveFullFormats) {
  // With the flag set the finishing step leaves the formats as the reader gave them; without it,
  // the full formats still have to be reduced.
  for (bool reduced : {true, false}) {
    TDocument d;
    ASSERT_TRUE(Load(d, [&](TLoadContext& c) {
      Build(c, "a|");
      TStyleList& list = c.Document.StyleList();
      auto style = std::make_unique<TStyle>(&list);
      style->Name = "Body";
      style->CharFormat = FormatDefaults().Char;  // a full format
      style->CharFormat[csBold] = 1;
      style->CharFormat[csHighlight] = 3;
      style->ParFormat = FormatDefaults().Par;
      style->ParFormat[psBullet] = 1;
      // The style is filled first, as the list takes ownership here and the local pointer is empty
      // afterwards.
      list.Add(std::move(style));
      c.StylesReduced = reduced;
    }));
    const TStyleList& list = d.StyleList();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0].Name, "Body");
    EXPECT_EQ(list[1].Name, "Normal");  // imported: the list had none
    const TStyle& body = list[0];
    EXPECT_EQ(body.CharFormat[csBold], 1);
    // The size was left at its default, so reduction turns it into kMixed. Bold, set by the style
    // itself, stays 1 in both passes.
    EXPECT_EQ(body.CharFormat[csSize] == kMixed, !reduced) << reduced;
    EXPECT_EQ(body.ParFormat[psStyle], 0);
    // These attributes end as kMixed in either pass, even where Body set them: its highlight of 3
    // and bullet of 1 are gone.
    for (int32_t i = 0; i < list.Count(); ++i) {
      EXPECT_EQ(list[i].CharFormat[csHighlight], kMixed);
      EXPECT_EQ(list[i].CharFormat[csLanguage], kMixed);
      EXPECT_EQ(list[i].ParFormat[psBullet], kMixed);
    }
  }
}

TEST_F(LoadFinishTest, CaretFollowsSaveCaretPos) {
  struct TCase {
    bool save;
    TDocPos stored, expected;
  } const cases[] = {
      {false, {1, 2}, {0, 0}},    // off: the start whatever the file stored
      {true, {1, 2}, {1, 2}},
      {true, {99, 1}, {2, 1}},    // beyond the end: the last paragraph
      {true, {1, 99}, {1, 4}},    // offset: up to the paragraph mark
      {true, {-4, -1}, {0, 0}},
  };
  // The unused paragraph after "xy|" is dropped before the caret is limited, so 99 becomes
  // paragraph 2, not 3. In "four" the letters take offsets 0 to 3, which makes 4, the paragraph
  // mark, the highest offset.
  for (const TCase& c : cases) {
    TDocument d;
    TLoadSettings settings;
    settings.SaveCaretPos = c.save;
    ASSERT_TRUE(Load(
        d,
        [&](TLoadContext& context) {
          Build(context, "one|four|xy|");
          context.SavedCaret = c.stored;
        },
        settings));
    EXPECT_EQ(d.Caret.Paragraph, c.expected.Paragraph) << c.stored.Paragraph << "," << c.stored.Offset;
    EXPECT_EQ(d.Caret.Offset, c.expected.Offset) << c.stored.Paragraph << "," << c.stored.Offset;
    // The selection has to start in the caret's paragraph, not stay where it was before the load.
    EXPECT_EQ(d.Selection.Start.Paragraph, d.Caret.Paragraph);
  }
}

TEST_F(LoadFinishTest, SaveCaretPosComesFromTheOptionsOrDefaultsToOn) {
  EXPECT_TRUE(LoadSettingsFromOptions(nullptr).SaveCaretPos);
  TOptions options;
  options.LoadSave.SaveCaretPos = false;
  EXPECT_FALSE(LoadSettingsFromOptions(&options).SaveCaretPos);
  options.LoadSave.SaveCaretPos = true;
  EXPECT_TRUE(LoadSettingsFromOptions(&options).SaveCaretPos);
}

// Lends out its own document and records the calls. The template stays owned here, so Release
// counts and frees nothing.
class TOneTemplate : public TDefaultTemplates {
 public:
  TDocument* Acquire(int32_t format, const std::string&) override {
    Formats.push_back(format);
    return &Template;
  }
  // Adds 1 for this template and 0 for another pointer.
  void Release(TDocument* document) override { Released += document == &Template; }
  TDocument Template;
  std::vector<int32_t> Formats;
  int Released = 0;
};

// Loads a file with these templates installed for the load.
bool LoadWithTemplates(test::TLoadSaveFixture& fixture, TOneTemplate& templates, TDocument& d, const std::string& path) {
  InstallDefaultTemplates(&templates);
  TDocOpeningOptions o;
  const bool loaded = fixture.Load(d, path, kDetectFormat, o);
  // Uninstalled at once, because the templates are a local of the test and later loads must not
  // reach them.
  InstallDefaultTemplates(nullptr);
  return loaded;
}

TEST_F(LoadFinishTest, TextFilesStartFromTheDefaultTemplate) {
  TOneTemplate templates;
  TStyleList& list = templates.Template.StyleList();
  auto normal = std::make_unique<TStyle>(&list);
  normal->Name = "Normal";
  normal->CharFormat[csSize] = 28;
  list.Add(std::move(normal));
  templates.Template.Section(0).Page.MirrorMargins = 1;
  templates.Template.Zoom = 150;
  templates.Template.FitMode = fmPageWidth;
  const std::string path = fixture.Put("a.txt", "text\n");
  {
    TDocument d;
    ASSERT_TRUE(LoadWithTemplates(fixture, templates, d, path));
    // One request, made with the detected format: the load was started with kDetectFormat.
    EXPECT_EQ(templates.Formats, std::vector<int32_t>{dfAnsiText});
    EXPECT_EQ(templates.Released, 1);
    // A count of 1 means that the template's Normal was taken over and no second one was added
    // beside it.
    ASSERT_EQ(d.StyleList().Count(), 1);
    EXPECT_EQ(d.StyleList()[0].CharFormat[csSize], 28);
    EXPECT_EQ(d.Section(0).Page.MirrorMargins, 1);
    EXPECT_EQ(d.Zoom, 150);
    EXPECT_EQ(d.FitMode, fmPageWidth);
  }
  {
    // The null templates copy nothing.
    TDocument d;
    TDocOpeningOptions o;
    ASSERT_TRUE(fixture.Load(d, path, kDetectFormat, o));
    EXPECT_EQ(d.Section(0).Page.MirrorMargins, 0);
    EXPECT_EQ(d.Zoom, 100);
    // Still 1 from the first load, so this one did not touch the earlier templates.
    EXPECT_EQ(templates.Released, 1);
  }
}

TEST_F(LoadFinishTest, TextFilesTakeTheTemplatesFaceInTheDefaultCharset) {
  test::TSharedManagersScope managers;
  TFontManager& fonts = FontManager();
  const int32_t cyrillic = fonts.RegisterFont("Arial", fcRussian, 0, false);
  TOneTemplate templates;
  TParagraph& first = templates.Template.Paragraph(0);
  first.Text.Clear();
  first.Runs.Clear();
  // The font goes in before the paragraph mark, so that it applies to the mark, the paragraph's
  // sole content.
  first.AppendSlot(csFont, cyrillic);
  first.AppendCode(tcParagraphEnd);
  TDocument d;
  ASSERT_TRUE(LoadWithTemplates(fixture, templates, d, fixture.Put("b.txt", "text\n")));
  TCharFormat format;
  d.Paragraph(0).GetCharFormatAtStart(format);
  // Checked with ASSERT because the value indexes RegisteredFonts below, where a negative one
  // would become a huge index.
  ASSERT_GE(format[csFont], 0);
  EXPECT_EQ(fonts.GetFaceName(format[csFont]), "Arial");
  // The face comes from the template but its Russian charset does not, so the load has to use an
  // Arial entry in the default charset.
  EXPECT_EQ(fonts.RegisteredFonts[static_cast<size_t>(format[csFont])].Charset, fonts.DefaultCharset());
}

}  // namespace
}  // namespace tavelmir
