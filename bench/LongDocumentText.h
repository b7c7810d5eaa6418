#pragma once

// The words and the deterministic pseudo-random numbers the long-document
// benchmarks build their text from.

#include <cstdint>

#include <string>

#include "document/model/Document.h"
#include "document/model/Paragraph.h"

namespace tavelmir::bench {

inline const char* const kWords[] = {"the",   "layout", "of",      "a",      "long",  "document", "places",
                                     "lines", "on",     "pages",   "quickly", "and",  "without",  "surprises",
                                     "with",  "widows", "orphans", "kept",   "apart", "correctly"};
inline constexpr uint32_t kWordCount = sizeof kWords / sizeof kWords[0];

// Every paragraph's text, marks included, one after the other: what an edit
// and its undo must give back.
inline std::string DocumentText(const TDocument& doc) {
  std::string out;
  for (int32_t p = 0; p < doc.ParagraphCount(); ++p)
    out.append(reinterpret_cast<const char*>(doc.Paragraph(p).Text.Data),
               static_cast<size_t>(doc.Paragraph(p).TextLength()));
  return out;
}

inline uint32_t Next(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

// Appends `words` words separated by spaces, switching among three faces,
// bold and italic every twelve words.
inline void AppendWords(TParagraph& p, int32_t words, const int32_t (&faces)[3], uint32_t& seed) {
  for (int32_t w = 0; w < words; ++w) {
    if (w % 12 == 0) {
      p.AppendSlot(csFont, faces[Next(seed) % 3]);
      p.AppendSlot(csBold, static_cast<int32_t>(Next(seed) % 4 == 0));
      p.AppendSlot(csItalic, static_cast<int32_t>(Next(seed) % 5 == 0));
    }
    p.AppendText(kWords[Next(seed) % kWordCount]);
    if (w + 1 < words) p.AppendChar(' ');
  }
}

}  // namespace tavelmir::bench
