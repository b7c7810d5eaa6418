// Documents saved as RTF and opened again are the same documents.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "document/Document.h"
#include "document/Field.h"
#include "document/Paragraph.h"
#include "formats/LoadDocument.h"
#include "formats/LoadReaders.h"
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
  EXPECT_NE(differences[0].find("character format at 1"), std::string::npos);
  Fill(b, true);
  b.Paragraph(0).Format[psAlignment] = paRight;
  b.Info.Properties.Title = "x";
  b.Section(0).Page.LeftMargin += 1;
  EXPECT_EQ(CompareDocuments(a, b).size(), 3u) << JoinDifferences(CompareDocuments(a, b));
}

TEST_F(ModelCompareTest, FieldsCompareByWhatTheyHold) {
  for (TDocument* d : {&a, &b}) {
    TField& f = d->AddField(std::make_unique<TField>(TFieldKind::Field, 33));
    f.Code = d == &a ? "PAGE" : "PAGE \\* roman";
    TParagraph& p = d->Paragraph(0);
    p.ClearContent();
    p.AppendFieldBegin(f);
    p.AppendText("1");
    p.AppendFieldEnd(f);
    p.AppendText("\x02");
  }
  EXPECT_EQ(CompareDocuments(a, b).size(), 2u) << JoinDifferences(CompareDocuments(a, b));
}

// ---- Round trip of the corpus through the reader and this writer

bool HaveRtfReader() { return DocumentReaders().Rtf && DocumentReaders().Rtf != &NullRtfReader; }

bool LoadBytes(TDocument& document, const std::string& bytes) {
  TDocOpeningOptions options;
  options.Source = TDocOpeningOptions::FromMemory;
  options.Format = dfRtf;
  options.FileName = "round trip";
  options.Data = reinterpret_cast<const uint8_t*>(bytes.data());
  options.DataSize = static_cast<int32_t>(bytes.size());
  TLoadSettings settings;
  settings.SaveCaretPos = false;
  return LoadFrom(document, options, settings);
}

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

class RtfRoundTripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitFormatDefaults();
    if (!HaveRtfReader()) GTEST_SKIP() << "no RTF reader in this build";
    // The reader registers the fonts of a file in the font manager the writer names them from.
    InstallRtfWriter(world.services);
  }
  test::TRtfWriterWorld world;
  TScopedLoadSaveUi ui{world.ui};
};

TEST_F(RtfRoundTripTest, CorpusDocumentsComeBackTheSame) {
  TAVELMIR_REQUIRE_CORPUS();
  int opened = 0;
  for (const std::string& file : CorpusRtfFiles()) {
    TDocument original;
    TDocOpeningOptions options;
    options.FileName = file;
    options.Format = kDetectFormat;
    if (!LoadFrom(original, options, TLoadSettings{})) continue;
    ++opened;
    for (test::TRtfForm form : {test::TRtfForm::Standard, test::TRtfForm::Compact}) {
      const char* name = form == test::TRtfForm::Standard ? "standard" : "compact";
      int32_t rc = -1;
      TDocRange range = test::WholeRange(original);
      const std::string rtf = test::WriteRtfText(world, original, form, &range, &rc);
      ASSERT_EQ(rc, kSaveDone) << file << " " << name;
      TDocument reread;
      ASSERT_TRUE(LoadBytes(reread, rtf)) << file << " " << name;
      const auto differences = CompareDocuments(original, reread);
      EXPECT_TRUE(differences.empty()) << file << " (" << name << "):\n" << JoinDifferences(differences);
    }
  }
  EXPECT_GT(opened, 0);
}

}  // namespace
}  // namespace tavelmir
