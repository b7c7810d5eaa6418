// The Word and Write readers over real documents: every file opens or is
// refused with a message, and the text read agrees with the reference text.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "formats/WordReader.h"
#include "formats/WriteReader.h"
#include "support/TestPaths.h"

using namespace tavelmir;

namespace {

struct TManifestRow {
  std::string File, Kind, Reference;
};

std::vector<TManifestRow> ReadManifest() {
  std::vector<TManifestRow> rows;
  std::ifstream in(test::CorpusDir() + "/MANIFEST.tsv");
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream ss(line);
    std::string cell;
    while (std::getline(ss, cell, '\t')) cells.push_back(cell);
    if (cells.size() >= 4) rows.push_back({cells[0], cells[1], cells[3]});
  }
  return rows;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Words: runs of letters and digits. UTF-8 is decoded so that quotes,
// dashes, no-break spaces and the byte-order mark separate words.
bool IsWordChar(char32_t c) {
  if (c < 0x80) return std::isalnum(static_cast<int>(c)) != 0;
  if (c <= 0xBF || c == 0xD7 || c == 0xF7) return false;
  if (c >= 0x2000 && c <= 0x206F) return false;
  if (c == 0xFEFF || c == 0xFFFD || (c >= 0xE000 && c <= 0xF8FF)) return false;
  return true;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string w;
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    const size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    char32_t c = n == 1 ? b : b & (0x3F >> (n - 1));
    for (size_t k = 1; k < n && i + k < text.size(); ++k) c = (c << 6) | (text[i + k] & 0x3F);
    if (IsWordChar(c)) {
      if (c < 0x80) w += static_cast<char>(std::tolower(static_cast<int>(c)));
      else w.append(text, i, n);
    } else if (!w.empty()) {
      words.push_back(w);
      w.clear();
    }
    i += n;
  }
  if (!w.empty()) words.push_back(w);
  return words;
}

// Share of the reference words found in order in ours (greedy, with a
// bounded look-ahead so that one missing word does not end the match).
double ShareInOrder(const std::vector<std::string>& reference, const std::vector<std::string>& ours) {
  if (reference.empty()) return 1.0;
  size_t found = 0;
  size_t j = 0;
  for (const std::string& w : reference) {
    size_t k = j;
    const size_t limit = std::min(ours.size(), j + 4000);
    while (k < limit && ours[k] != w) ++k;
    if (k < limit) {
      ++found;
      j = k + 1;
    }
  }
  return static_cast<double>(found) / static_cast<double>(reference.size());
}

}  // namespace

TEST(WordCorpus, EveryDocumentOpensOrIsRefusedAndTextAgrees) {
  TAVELMIR_REQUIRE_CORPUS();
  int withReference = 0;
  int aboveBar = 0;
  std::ostringstream below;
  for (const TManifestRow& row : ReadManifest()) {
    const bool word = row.Kind == "word97" || row.Kind == "word6-95";
    const bool refused = row.Kind == "word97-encrypted" || row.Kind == "ole-no-worddocument";
    if (!word && !refused && row.Kind != "write") continue;
    const std::string path = test::CorpusDir() + "/" + row.File;
    TWordContent content;
    std::string error;
    try {
      if (row.Kind == "write") ReadWriteFile(path, content);
      else ReadMSWordFile(path, content);
    } catch (const EError& e) {
      error = e.what();
    }
    if (refused) {
      EXPECT_FALSE(error.empty()) << row.File << " should be refused";
      if (row.Kind == "word97-encrypted") {
        EXPECT_NE(error.find("encrypted"), std::string::npos) << error;
      }
      if (row.Kind == "ole-no-worddocument") {
        EXPECT_NE(error.find("WordDocument"), std::string::npos) << error;
      }
      continue;
    }
    if (!error.empty()) {
      EXPECT_GT(error.size(), 10u) << row.File;
    }
    if (row.Reference == "-" || row.Kind == "write") {
      if (row.Kind == "write" && row.Reference != "-") {
        const double share = ShareInOrder(Words(ReadWholeFile(test::CorpusDir() + "/" + row.Reference)),
                                          Words(content.TextUtf8()));
        EXPECT_GE(share, 0.9) << row.File << ": " << error;
      }
      continue;
    }
    ++withReference;
    const double share =
        ShareInOrder(Words(ReadWholeFile(test::CorpusDir() + "/" + row.Reference)), Words(content.TextUtf8()));
    if (share >= 0.9) ++aboveBar;
    else below << "  " << row.File << " " << static_cast<int>(share * 100) << "% " << error << "\n";
  }
  std::cout << aboveBar << " of " << withReference << " Word documents at or above 90 %\n" << below.str();
  EXPECT_GE(aboveBar * 10, withReference * 9) << below.str();
}
