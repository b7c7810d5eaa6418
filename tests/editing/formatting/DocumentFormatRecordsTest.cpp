/*
 * Runs the workers for picture format, default language and hyphenation through one table of
 * cases. Each case gets a fresh document with a picture in it, and either records one named
 * operation that undo and redo can cross, or records nothing and leaves the values alone. The
 * values are flattened into a string by the state lambda, so a single comparison covers all three
 * workers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/editing/EditFixture.h"
#include "document/model/objects/DocObject.h"
#include "editing/formatting/DocumentFormatRecords.h"

namespace tavelmir::test {
namespace {

// "A", a picture, "B".
TDocObject& WithPicture(TEditDocument& d) {
  TParagraph& p = d.Doc.Paragraph(0);
  p.ClearContent();
  auto owned = std::make_unique<TDocPicture>(&d.Doc);
  owned->Width = 1440;
  owned->Height = 720;
  // The document's object list owns the picture from here on, so the returned reference is good
  // only while that document lives.
  TDocObject& picture = d.Doc.Objects().AddObject(std::move(owned));
  p.AppendText("A");
  // The picture counts as one character between "A" at 0 and "B" at 2. The cases therefore address
  // it as offset 1 and use offset 0 for a place without a picture.
  p.AppendPicture(picture);
  p.AppendText("B");
  p.AppendCode(tcParagraphEnd);
  p.NormalizeRuns();
  return picture;
}

TEST(DocumentFormatWorkers, EachChangeIsOneUndoStepAndTheValueInEffectRecordsNothing) {
  RegisterDocumentFormatWorkers();
  const TObjectFormat bigger{2880, 1440, 50, 50, 1};
  // Matches the size WithPicture gives the picture, at full scale, so applying it changes nothing.
  const TObjectFormat same{1440, 720, 100, 100, 1};
  const TObjectFormat zero{0, 720, 100, 100, 1};
  THyphenationSettings hyphenation;
  hyphenation.Automatic = 1;
  hyphenation.Zone = 720;
  const THyphenationSettings unchanged;
  struct Case {
    const char* name;
    TEditOperationKind kind;
    // The lambdas store pointers to the locals above in Record, so those must outlive the loop.
    std::function<void(TEditArgs&)> args;
    bool records;
    uint8_t caption;
  } cases[] = {
      {"picture format", eoFormatPicture, [&](TEditArgs& a) { a.Start = At(0, 1), a.Record = &bigger; }, true, 39},
      {"picture format in effect", eoFormatPicture, [&](TEditArgs& a) { a.Start = At(0, 1), a.Record = &same; },
       false, 0},
      {"no picture there", eoFormatPicture, [&](TEditArgs& a) { a.Start = At(0, 0), a.Record = &bigger; }, false, 0},
      {"a zero width", eoFormatPicture, [&](TEditArgs& a) { a.Start = At(0, 1), a.Record = &zero; }, false, 0},
      {"default language", eoChangeDefaultLanguage, [](TEditArgs& a) { a.Int1 = 1031; }, true, 42},
      {"default language in effect", eoChangeDefaultLanguage, [](TEditArgs& a) { a.Int1 = 0; }, false, 0},
      {"hyphenation", eoChangeHyphenationOptions, [&](TEditArgs& a) { a.Record = &hyphenation; }, true, 60},
      {"hyphenation in effect", eoChangeHyphenationOptions, [&](TEditArgs& a) { a.Record = &unchanged; }, false, 0},
  };
  auto state = [](TEditDocument& d, const TDocObject& picture) {
    const TObjectFormat f = GetObjectFormat(picture);
    return std::to_string(f.Width) + "x" + std::to_string(f.Height) + "@" + std::to_string(f.ScaleX) + " lang " +
           std::to_string(d.Doc.TypingLanguage) + " hyph " + std::to_string(d.Doc.Hyphenation.Automatic) + "/" +
           std::to_string(d.Doc.Hyphenation.Zone);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEditDocument d({"x"});
    TDocObject& picture = WithPicture(d);
    const std::string before = state(d, picture);
    TEditArgs args;
    c.args(args);
    ExecuteEdit(d.Doc, c.kind, args);
    EXPECT_EQ(d.Doc.Switch(TDocSwitch::EditRecorded), c.records);
    const std::string after = state(d, picture);
    if (!c.records) {
      // Cases that record nothing end here, and their caption of 0 is not compared.
      EXPECT_EQ(after, before);
      continue;
    }
    EXPECT_NE(after, before);
    EXPECT_EQ(d.Manager().LastOperation()->NameIndex, c.caption);
    d.Manager().Undo();
    // After a single undo the history must be empty, which proves the change was not split into
    // several steps.
    EXPECT_FALSE(d.Manager().CanUndo());
    EXPECT_EQ(state(d, picture), before);
    d.Manager().Redo();
    EXPECT_EQ(state(d, picture), after);
  }
}

}  // namespace
}  // namespace tavelmir::test
