// The RTF we write read by an independent reader (unrtf, from Debian).

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/model/Paragraph.h"
#include "tests/formats/RtfWriterTestSupport.h"

namespace tavelmir {
namespace {

bool HaveUnrtf() { return std::system("unrtf --version >/dev/null 2>&1") == 0; }

// unrtf's plain text of an RTF file, without its header lines, white space folded.
std::string UnrtfText(const std::string& rtf) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("tavelmir-unrtf-" + std::to_string(::getpid()) + ".rtf");
  { std::ofstream(path, std::ios::binary) << rtf; }
  std::string output;
  if (FILE* pipe = ::popen(("unrtf --text '" + path.string() + "' 2>/dev/null").c_str(), "r")) {
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
    ::pclose(pipe);
  }
  std::filesystem::remove(path);
  const size_t rule = output.find("-----------------\n");
  if (rule != std::string::npos) output.erase(0, rule + 18);
  std::istringstream words(output);
  std::string word, folded;
  while (words >> word) folded += (folded.empty() ? "" : " ") + word;
  return folded;
}

class RtfWriterUnrtfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveUnrtf()) GTEST_SKIP() << "unrtf is not installed (apt-get install unrtf)";
    InitFormatDefaults();
  }

  // Paragraphs with bold, italic and coloured runs, a tab, a line break, a
  // field with its result, a bookmark and special characters.
  void Build(bool accents) {
    TParagraph& first = document.Paragraph(0);
    first.ClearContent();
    first.AppendText("The ");
    first.AppendSlot(csBold, 1);
    first.AppendText("quick");
    first.AppendSlot(csBold, 0);
    first.AppendText(" brown ");
    first.AppendSlot(csItalic, 1);
    first.AppendSlot(csColor, 6);
    first.AppendText(accents ? "f\xF6x" : "fox");
    first.AppendSlot(csItalic, 0);
    first.AppendSlot(csColor, 0);
    first.AppendText(" {jumps} \\ over\x02");
    TParagraph& second = document.AppendParagraph();
    TField& field = document.AddField(std::make_unique<TField>(TFieldKind::Field, 33));
    field.Code = "PAGE";
    TField& mark = document.AddField(std::make_unique<TField>(TFieldKind::Bookmark));
    mark.Code = "place";
    second.AppendText("Page");
    second.AppendText("\x07");
    second.AppendFieldBegin(mark);
    second.AppendFieldBegin(field);
    second.AppendText("7");
    second.AppendFieldEnd(field);
    second.AppendFieldEnd(mark);
    second.AppendText(accents ? " of the caf\xE9\x05lazy dog\x02" : " of the cafe\x05lazy dog\x02");
    document.AppendParagraph().AppendText("Last line.\x02");
  }

  test::TRtfWriterWorld world;
  TDocument document;
};

TEST_F(RtfWriterUnrtfTest, StandardFormReadsAsTheSameText) {
  Build(true);
  const std::string text = UnrtfText(test::WriteRtfText(world, document, test::TRtfForm::Standard));
  // unrtf gives the text in the document's code page (Windows-1252).
  EXPECT_EQ(text, "The quick brown f\xF6x {jumps} \\ over Page 7 of the caf\xE9 lazy dog Last line.");
}

// Raw bytes above 127 are the compact form's own; unrtf drops them, so the
// compact check keeps to ASCII.
TEST_F(RtfWriterUnrtfTest, CompactFormReadsAsTheSameText) {
  Build(false);
  const std::string text = UnrtfText(test::WriteRtfText(world, document, test::TRtfForm::Compact));
  EXPECT_EQ(text, "The quick brown fox {jumps} \\ over Page 7 of the cafe lazy dog Last line.");
}

}  // namespace
}  // namespace tavelmir
