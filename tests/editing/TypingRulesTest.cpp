// Enter's style rules and the language and font variant of typed text.
#include <gtest/gtest.h>

#include <string>

#include "EditFixture.h"
#include "editing/formatting/StyleOperations.h"
#include "editing/TextInsertion.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/text/KeyboardLayouts.h"
#include "foundation/services/SharedManagers.h"
#include "platform/fake/FakeFixedFont.h"
#include "platform/fake/FakeKeyboardLayouts.h"

namespace tavelmir::test {
namespace {

// The bytes go in at the caret, which the caller sets beforehand; "\r" stands for Enter. The
// arguments point at a local buffer, so they are good for this one call.
void Type(TEditDocument& d, const std::string& text) {
  TMemory typed;
  typed.AppendBytes(text.data(), static_cast<int32_t>(text.size()));
  TEditArgs args;
  args.Stream = &typed;
  ExecuteEdit(d.Doc, eoTypeText, args);
}

int32_t AddStyle(TDocument& doc, const char* name, int32_t next) {
  auto style = std::make_unique<TStyle>(&doc.StyleList());
  style->Name = style->DisplayName = name;
  style->CharFormat = MixedCharFormat();
  style->ParFormat = MixedParFormat();
  style->NextStyle = next;
  return doc.StyleList().Add(std::move(style));
}

TEST(Enter, TheNewParagraphTakesTheNextStyleOnlyAtAParagraphsEnd) {
  InitFormatDefaults();
  RegisterTypingWorkers();
  // "Title" has 5 characters, so caret 5 is its end and the new paragraph takes style 0. Caret 2
  // splits it into "Ti" and "tle", and both parts keep the heading style.
  struct Case {
    int32_t caret;
    bool nextStyle;
  } cases[] = {{5, true}, {2, false}};
  for (const Case& c : cases) {
    TEditDocument d({"Title"});
    // Heading names index 0 as its next style, so the list must hold an entry there before Heading
    // is added.
    if (d.Doc.StyleList().Count() == 0) AddStyle(d.Doc, "Normal", -1);
    const int32_t heading = AddStyle(d.Doc, "Heading", 0);
    d.Doc.Paragraph(0).Format[psStyle] = heading;
    d.Doc.Caret.Offset = c.caret;
    Type(d, "\r");
    ASSERT_EQ(d.Doc.ParagraphCount(), 2);
    EXPECT_EQ(d.Doc.Paragraph(0).Format[psStyle], heading) << c.caret;
    EXPECT_EQ(d.Doc.Paragraph(1).Format[psStyle], c.nextStyle ? 0 : heading) << c.caret;
    d.Manager().UndoAll();
    EXPECT_EQ(Plain(d.Doc), "Title");
    EXPECT_EQ(d.Doc.Paragraph(0).Format[psStyle], heading);
  }
}

TEST(Enter, OnAnEmptyBulletedParagraphEndsTheList) {
  InitFormatDefaults();
  RegisterTypingWorkers();
  TEditDocument d({"item", ""});
  for (int32_t k : {0, 1}) d.Doc.Paragraph(k).Format[psBullet] = 1;
  d.Doc.Caret.Paragraph = 1;
  // Enter still adds a paragraph here, but neither the empty one nor the new one keeps the bullet;
  // the item above does.
  Type(d, "\r");
  ASSERT_EQ(d.Doc.ParagraphCount(), 3);
  EXPECT_EQ(d.Doc.Paragraph(0).Format[psBullet], 1);
  EXPECT_EQ(d.Doc.Paragraph(1).Format[psBullet], 0);
  EXPECT_EQ(d.Doc.Paragraph(2).Format[psBullet], 0);
  d.Manager().UndoAll();
  EXPECT_EQ(d.Doc.ParagraphCount(), 2);
  EXPECT_EQ(d.Doc.Paragraph(1).Format[psBullet], 1);
}

TEST(TypingLanguage, TheKeyboardLayoutsLanguageAndTheFontInItsCharacterSet) {
  ResetSharedManagersForTests();
  fake::TFakeFontSystem fontSystem;
  fake::TFakeKeyboardLayouts keyboards;
  class THooks : public TSharedManagerHooks {
   public:
    THooks(IFontSystem& f, IKeyboardLayouts& k) : f_(f), k_(k) {}
    std::unique_ptr<TFontManager> CreateFontManager(int32_t charset) override {
      return std::make_unique<TFontManager>(f_, charset);
    }
    std::unique_ptr<TLayoutManager> CreateLayoutManager() override { return std::make_unique<TLayoutManager>(k_); }
    IFontSystem& f_;
    IKeyboardLayouts& k_;
  } hooks(fontSystem, keyboards);
  CreateSharedManagers(&hooks);
  {
    // This inner block ends before the shared managers are reset, so the documents and the font
    // manager reference are gone by then.
    InitFormatDefaults();
    TFontManager& fonts = FontManager();
    const int32_t arial = fonts.RegisterFont("Arial", fcAnsi, 0, false);
    // The same face in the Russian character set is registered under an index of its own, the one
    // expected for Russian typing.
    const int32_t arialCyrillic = fonts.GetCharsetVariant(fonts.RegisteredFonts[arial].Id, fcRussian);
    // The low word of a keyboard value is its language: 0x0419 is 1049 and 0x0409 is 1033. With
    // keep set, the language comes out as 0 and the font as it went in.
    struct Case {
      uint32_t keyboard;
      int32_t formatLanguage;
      bool keep;
      int32_t language, font;
    } cases[] = {
        {0x04190419, 1033, false, 1049, arialCyrillic},  // a Russian keyboard over English text
        {0x04090409, 1031, false, 1031, arial},          // German text on a US keyboard stays German
        {0x04090409, kMixed, false, 1033, arial},        // no language in the format: the keyboard's
        {0x04190419, 1033, true, 0, arial},              // the typing language is kept
    };
    for (const Case& c : cases) {
      TEditDocument d({""});
      keyboards.Active = c.keyboard;
      d.Doc.ShownFormat[csLanguage] = c.formatLanguage;
      d.Doc.SetSwitch(TDocSwitch::KeepTypingLanguage, c.keep);
      // Both start at -1, which no case expects, so an output that is never written fails the
      // test.
      int32_t language = -1, font = -1;
      GetTypingLanguage(d.Doc, arial, language, font);
      EXPECT_EQ(language, c.language) << c.keyboard << " " << c.formatLanguage;
      EXPECT_EQ(font, c.font) << c.keyboard << " " << c.formatLanguage;
    }
  }
  ResetSharedManagersForTests();
}

}  // namespace
}  // namespace tavelmir::test
