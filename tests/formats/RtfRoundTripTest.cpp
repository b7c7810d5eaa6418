// Documents saved as RTF and opened again are the same documents.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "document/Document.h"
#include "document/Field.h"
#include "document/Paragraph.h"
#include "document/DocPicture.h"
#include "formats/RtfReader.h"
#include "shell/core/CharacterTables.h"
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

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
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

std::string ImageBytes(const TDocObjectImage& image) {
  auto text = [](const TMemory& m) { return std::string(reinterpret_cast<const char*>(m.Data), static_cast<size_t>(m.Size)); };
  return std::to_string(image.Kind) + "/" + std::to_string(image.Wmf) + "/" + text(image.PackedData) + "/" +
         text(image.JpegData);
}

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
    if (!CharacterTablesInitialized()) InitializeCharacterTables(1033);
    // The reader registers a file's fonts in the font manager the writer names them from.
    read.Fonts = &world.fonts;
  }
  std::unique_ptr<TDocument> Read(const std::string& rtf) {
    auto document = std::make_unique<TDocument>();
    TRtfReadResult result;
    ReadRtfText(*document, rtf, read, result);
    return document;
  }
  test::TRtfWriterWorld world;
  TRtfReadServices read;
};

TEST_F(RtfRoundTripTest, CorpusDocumentsComeBackTheSame) {
  TAVELMIR_REQUIRE_CORPUS();
  test::TModelCompareOptions compare;
  compare.PictureBytes = &PictureBytes;
  int opened = 0;
  for (const std::string& file : CorpusRtfFiles()) {
    std::unique_ptr<TDocument> original;
    try {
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
      if (const char* dump = std::getenv("TAVELMIR_RTF_DUMP")) std::ofstream(std::string(dump) + "/" + std::filesystem::path(file).filename().string() + "." + name, std::ios::binary) << rtf;
      std::unique_ptr<TDocument> reread = Read(rtf);
      const auto differences = CompareDocuments(*original, *reread, compare);
      EXPECT_TRUE(differences.empty()) << file << " (" << name << "):\n" << JoinDifferences(differences);
    }
  }
  EXPECT_GT(opened, 0);
}

}  // namespace
}  // namespace tavelmir
