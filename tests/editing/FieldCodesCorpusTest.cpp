// Every field code of the corpus documents parses, and every hyperlink
// target rebuilds to a code that parses back to the same target.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "document/model/Document.h"
#include "document/model/fields/FieldCodes.h"
#include "formats/files/LoadDocument.h"
#include "foundation/text/CharacterTables.h"
#include "support/TestPaths.h"
#include "tests/formats/LoadSaveTestSupport.h"

namespace tavelmir {
namespace {

// Every parser is run on every field code, whatever the field's type, and hyperlinks are also
// rebuilt and parsed a second time.
TEST(FieldCodesCorpus, EveryFieldParsesAndHyperlinksRebuild) {
  TAVELMIR_REQUIRE_CORPUS();
  test::TLoadSaveFixture fixture("field-codes-corpus");
  int32_t documents = 0, fields = 0, links = 0;
  for (const std::string& file : test::CorpusFiles({"rtf", "doc"})) {
    SCOPED_TRACE(file);
    TDocument doc;
    // Other test processes read the same files at the same time.
    doc.SetSwitch(TDocSwitch::QuietWorkingCopy, true);
    TDocOpeningOptions options;
    if (!fixture.Load(doc, file, kDetectFormat, options)) continue;  // the readers' tests
    ++documents;
    for (int32_t i = 0; i < doc.FieldCount(); ++i) {
      const TField& f = doc.Field(i);
      // The list also holds bookmarks, whose Code is a name and not a field code.
      if (f.Kind != TFieldKind::Field) continue;
      ++fields;
      const std::vector<std::string> tokens = TokenizeFieldCode(f.Code);
      for (const std::string& t : tokens) EXPECT_FALSE(t.empty());
      TTocOptions toc;
      ParseTocFieldCode(f.Code, toc);
      // Must hold for codes that are no table of contents too, so the parser has to leave a usable
      // level from 1 to 9 in any case.
      EXPECT_GE(toc.Levels, 1);
      EXPECT_LE(toc.Levels, 9);
      std::string text;
      ParseSymbolFieldCode(f.Code, text);
      ParseStyleRefFieldCode(f.Code, text);
      (void)ParseDateFormatSwitch(f.Code);
      bool a = false, b = false;
      ParsePageRefFieldCode(f.Code, a, b, text);
      if (f.Type != fieldtype::kHyperlink) continue;
      std::string target, tip;
      ParseHyperlinkFieldCode(f.Code, target, tip);
      // Targets with a quote mark are left out, since quotes delimit the arguments of a field
      // code.
      if (target.empty() || target.find('"') != std::string::npos) continue;
      ++links;
      std::string again, againTip;
      ParseHyperlinkFieldCode(BuildHyperlinkFieldCode(target, tip), again, againTip);
      // Building puts "mailto:" before a target that contains @ but has neither a web prefix nor
      // "mailto:" already. Such a target does not come back unchanged; all others must.
      const bool mailed = !StartsWithWebPrefix(target) && target.find('@') != std::string::npos &&
                          target.find("mailto:") == std::string::npos;
      EXPECT_EQ(again, mailed ? "mailto:" + target : target) << f.Code;
      EXPECT_EQ(againTip, tip);
    }
  }
  std::cout << documents << " documents, " << fields << " fields, " << links << " hyperlinks\n";
  // Without this the test would pass when no document loads.
  EXPECT_GT(documents, 0);
}

}  // namespace
}  // namespace tavelmir
