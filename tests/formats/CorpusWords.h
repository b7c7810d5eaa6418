#pragma once

// The corpus measure shared by the tests over real documents: the manifest,
// words with white space folded, and the share of one text's words found in
// order in another.

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "document/model/ParagraphText.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/SharedManagers.h"
#include "platform/Files.h"
#include "support/TestPaths.h"

namespace tavelmir::test {

struct TManifestRow {
  std::string File, Kind, Reference;
};

inline std::vector<TManifestRow> ReadManifest() {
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

// Words: runs of letters and digits. UTF-8 is decoded so that quotes,
// dashes, no-break spaces and the byte-order mark separate words.
inline bool IsWordChar(char32_t c) {
  if (c < 0x80) return std::isalnum(static_cast<int>(c)) != 0;
  if (c <= 0xBF || c == 0xD7 || c == 0xF7) return false;
  if (c >= 0x2000 && c <= 0x206F) return false;
  if (c == 0xFEFF || c == 0xFFFD || (c >= 0xE000 && c <= 0xF8FF)) return false;
  return true;
}

inline std::vector<std::string> Words(const std::string& text) {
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

// List numbers and note numbers are made by layout, not stored as text:
// short numbers and roman numerals are left out on both sides.
inline bool IsGeneratedNumber(const std::string& w) {
  if (w.size() > 4) return false;
  if (std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; })) return true;
  return std::all_of(w.begin(), w.end(), [](char c) { return c == 'i' || c == 'v' || c == 'x'; });
}

inline std::vector<std::string> TextWords(const std::string& text) {
  std::vector<std::string> words = Words(text);
  words.erase(std::remove_if(words.begin(), words.end(), IsGeneratedNumber), words.end());
  return words;
}

// Share of the reference words found in order in ours: the longest common
// subsequence, from the edit distance of Myers' O((n + m) D) algorithm,
// which is quick for texts that mostly agree; past a distance cap the
// reading is far off anyway and the share is taken as what the cap allows.
inline double ShareInOrder(const std::vector<std::string>& reference, const std::vector<std::string>& ours) {
  if (reference.empty()) return 1.0;
  const int64_t n = static_cast<int64_t>(reference.size());
  const int64_t m = static_cast<int64_t>(ours.size());
  const int64_t maxD = std::min<int64_t>(n + m, 6000);
  std::vector<int64_t> v(static_cast<size_t>(2 * maxD + 3), 0);
  const int64_t offset = maxD + 1;
  for (int64_t d = 0; d <= maxD; ++d) {
    for (int64_t k = -d; k <= d; k += 2) {
      int64_t x = (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1])) ? v[offset + k + 1]
                                                                                : v[offset + k - 1] + 1;
      int64_t y = x - k;
      while (x < n && y < m && reference[x] == ours[y]) ++x, ++y;
      v[offset + k] = x;
      if (x >= n && y >= m) return static_cast<double>((n + m - d) / 2) / static_cast<double>(n);
    }
  }
  return static_cast<double>(std::max<int64_t>(0, (n + m - maxD) / 2)) / static_cast<double>(n);
}

// The main text, one line a paragraph, each run converted by the code page
// of its font's character set; Symbol text read as Windows-1252, as the
// exported reference texts have it.
inline std::string MainTextUtf8(const TDocument& document) {
  std::string out;
  const int32_t last = document.GetPartEnd(tpMain);
  for (int32_t p = 0; p <= last; ++p)
    out += ParagraphTextUtf8(document.Paragraph(p), FontManager(), TSymbolText::AsAnsi) + '\n';
  return out;
}

}  // namespace tavelmir::test
