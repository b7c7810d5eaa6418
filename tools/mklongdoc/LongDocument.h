#pragma once

// A long RTF document for scrolling, painting and pagination work: chapter
// headings (outline level 1), body paragraphs in three fonts with bold,
// italic, coloured and resized runs, and a small picture every 40 pages or
// so. About 1,800 pages of Letter size at the default count.
// The same text comes out for the same count, so runs compare.

#include <cstdint>
#include <string>

namespace tavelmir::longdoc {

// An 8 x 8 PNG, shades of red.
inline constexpr const char* kPicturePngHex =
    "89504e470d0a1a0a0000000d49484452000000080000000808020000004b6d29dc0000003249444154789c6dc2811000"
    "200004c1c309e22082082288208208e2b112f89d25c39a684da63559d6645b93634dae3579d61fb7775c8196b4ddac00"
    "00000049454e44ae426082";

// Body paragraphs per five pages at 12 pt with these lengths, measured.
inline constexpr int kParagraphsPerFivePages = 37;
inline constexpr int kParagraphsPerChapter = 90;
inline constexpr int kParagraphsPerPicture = 300;

inline std::string MakeLongRtf(int pages = 1800) {
  static const char* const words[] = {"the",    "window", "scrolls", "through", "every",  "page",
                                      "of",     "a",      "long",    "report",  "without", "delay",
                                      "while",  "its",    "text",    "keeps",   "its",    "fonts",
                                      "and",    "runs",   "intact",  "across",  "chapters"};
  constexpr int wordCount = sizeof words / sizeof words[0];
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0"
      "{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}{\\f1\\fswiss\\fcharset0 Arial;}"
      "{\\f2\\fmodern\\fcharset0 Courier New;}}"
      "{\\colortbl;\\red0\\green0\\blue0;\\red192\\green0\\blue0;\\red0\\green0\\blue160;}"
      "{\\stylesheet{\\s0\\f0\\fs24 Normal;}"
      "{\\s1\\sbasedon0\\snext0\\keepn\\sb240\\sa120\\outlinelevel0\\b\\f1\\fs32 heading 1;}}"
      "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\n";
  std::uint32_t seed = 20261219;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  const int paragraphs = pages * kParagraphsPerFivePages / 5;
  for (int p = 0; p < paragraphs; ++p) {
    if (p % kParagraphsPerChapter == 0)
      rtf += "\\pard\\plain\\s1\\keepn\\sb240\\sa120\\outlinelevel0\\b\\f1\\fs32 Chapter " +
             std::to_string(p / kParagraphsPerChapter + 1) + "\\par\n";
    rtf += p % 9 == 4 ? "\\pard\\plain\\li720\\sa120\\f0\\fs24 " : "\\pard\\plain\\qj\\sa120\\f0\\fs24 ";
    if (p % kParagraphsPerPicture == 7) {
      rtf += "{\\pict\\pngblip\\picw8\\pich8\\picwgoal720\\pichgoal720 ";
      rtf += kPicturePngHex;
      rtf += "} ";
    }
    const int length = 70 + static_cast<int>(next() % 30);
    for (int w = 0; w < length; ++w) {
      const char* word = words[next() % wordCount];
      switch (next() % 29) {
        case 1: rtf += "{\\b "; rtf += word; rtf += "}"; break;
        case 2: rtf += "{\\i\\cf2 "; rtf += word; rtf += "}"; break;
        case 3: rtf += "{\\f1\\fs20 "; rtf += word; rtf += "}"; break;
        case 4: rtf += "{\\f2\\fs22\\cf3 "; rtf += word; rtf += "}"; break;
        case 5: rtf += "{\\ul\\fs28 "; rtf += word; rtf += "}"; break;
        default: rtf += word;
      }
      rtf += ' ';
    }
    rtf += "\\par\n";
  }
  rtf += "}";
  return rtf;
}

}  // namespace tavelmir::longdoc
