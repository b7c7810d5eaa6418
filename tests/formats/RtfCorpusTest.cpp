// Every RTF document of the corpus opens, and its text agrees with the
// reference text that another program exported.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "RtfTestSupport.h"
#include "support/TestPaths.h"

namespace tavelmir::test {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Words: runs of letters and digits, ASCII folded to lower case. Characters
// beyond ASCII count as letters except punctuation, symbols and the private
// area of symbol fonts, which programs render differently (list bullets).
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  auto flush = [&] {
    if (!word.empty()) words.push_back(word);
    word.clear();
  };
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (std::isalnum(c))
        word += static_cast<char>(std::tolower(c));
      else
        flush();
      ++i;
      continue;
    }
    const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    char32_t cp = length == 1 ? c : c & (0x7F >> length);
    for (size_t k = 1; k < length && i + k < text.size(); ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
    const bool separator = cp == 0xFEFF || (cp >= 0xA0 && cp <= 0xBF) || cp == 0xD7 || cp == 0xF7 ||
                           (cp >= 0x2000 && cp <= 0x2BFF) || (cp >= 0xE000 && cp <= 0xF8FF) || cp == 0xFFFD;
    if (separator)
      flush();
    else
      word.append(text, i, length);
    i += length;
  }
  flush();
  return words;
}

// The share of the reference's words that appear in order in ours (longest
// common subsequence).
double InOrderShare(const std::vector<std::string>& reference, const std::vector<std::string>& ours) {
  if (reference.empty()) return 1.0;
  std::vector<int32_t> previous(ours.size() + 1, 0), row(ours.size() + 1, 0);
  for (const std::string& word : reference) {
    for (size_t j = 1; j <= ours.size(); ++j)
      row[j] = word == ours[j - 1] ? previous[j - 1] + 1 : std::max(previous[j], row[j - 1]);
    std::swap(previous, row);
  }
  return static_cast<double>(previous[ours.size()]) / static_cast<double>(reference.size());
}

using RtfCorpusTest = RtfReadFixture;

TEST_F(RtfCorpusTest, EveryDocumentOpensAndNinetyPercentAgreeWithTheirReference) {
  TAVELMIR_REQUIRE_CORPUS();
  const std::string root = CorpusDir() + "/";
  std::istringstream manifest(ReadFile(root + "MANIFEST.tsv"));
  std::string line;
  int withReference = 0;
  int agreeing = 0;
  int opened = 0;
  while (std::getline(manifest, line)) {
    std::istringstream fields(line);
    std::string file, kind, bytes, reference;
    std::getline(fields, file, '\t');
    std::getline(fields, kind, '\t');
    std::getline(fields, bytes, '\t');
    std::getline(fields, reference, '\t');
    if (kind != "rtf") continue;
    const std::string rtf = ReadFile(root + file);
    ASSERT_NO_THROW(Read(rtf)) << file;
    ++opened;
    if (reference.empty() || reference == "-") continue;
    ++withReference;
    const double share = InOrderShare(Words(ReadFile(root + reference)), Words(MainTextUtf8()));
    if (share >= 0.95) ++agreeing;
    // TAVELMIR_RTF_DUMP=1 shows the text read of the documents below the bar.
    if (share < 0.95 && std::getenv("TAVELMIR_RTF_DUMP")) std::printf("%s\n", MainTextUtf8().c_str());
    std::printf("%-60s %5.1f %%\n", file.c_str(), share * 100);
  }
  EXPECT_GT(opened, 0);
  EXPECT_GE(agreeing * 10, withReference * 9) << agreeing << " of " << withReference << " agree";
}

}  // namespace
}  // namespace tavelmir::test
