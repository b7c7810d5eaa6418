/*
 * Breaks marked-up text into lines and then splits a line into runs of one style. LayoutRichText
 * first cuts the text into tokens, then fills lines while carrying one style through all of them;
 * each line stores the style it starts with, so RichLineRuns can replay that line's codes without
 * reading the text before it. Offsets and lengths count chars of the original text, codes
 * included, and the lines follow each other without gaps.
 */
#include "dialogs/core/RichTextLayout.h"

#include <algorithm>

namespace tavelmir {

namespace {

// The word delimiters that may overhang a line's end alone.
bool IsDelimiter(char c) { return std::string(".,;:!?)]}-\"'").find(c) != std::string::npos; }

}  // namespace

bool ApplyRichCode(TRichStyle& style, char code) {
  switch (code) {
    case 'd': style = TRichStyle{}; return true;
    case 'b': style.Bold = !style.Bold; return true;
    case 'i': style.Italic = !style.Italic; return true;
    case 'u': style.Underline = !style.Underline; return true;
    case 's': style.StrikeOut = !style.StrikeOut; return true;
    case 'r': style.Reverse = !style.Reverse; return true;
    case 'A': style.Color = -1; return true;
    case 'R': style.Color = 0x0000FF; return true;
    case 'B': style.Color = 0xFF0000; return true;
    case 'G': style.Color = 0x008000; return true;
    case 'F': style.Color = 0xFF00FF; return true;
    // Accepted without a change of style; ending the line is left to LayoutRichText.
    case 'p': return true;
    default: return false;
  }
}

std::vector<TRichLine> LayoutRichText(const std::string& text, int32_t width, const TRichMeasure& measure) {
  // Tokens: a code pair, or a word with the blanks after it.
  struct TToken {
    int32_t Offset, Length;
    bool Code;
  };
  std::vector<TToken> tokens;
  const int32_t size = static_cast<int32_t>(text.size());
  for (int32_t at = 0; at < size;) {
    if (text[at] == '^') {
      // A "^" at the very end has no code after it and becomes a token of length 1, which changes
      // no style.
      const int32_t length = at + 1 < size ? 2 : 1;
      tokens.push_back({at, length, true});
      at += length;
      continue;
    }
    // "ab  cd" gives "ab  " and "cd". Blanks at the start or right after a code form a token of
    // their own, and a code inside a word splits it, so a line may break there.
    int32_t end = at;
    while (end < size && text[end] != ' ' && text[end] != '^') ++end;
    while (end < size && text[end] == ' ') ++end;
    tokens.push_back({at, end - at, false});
    at = end;
  }
  std::vector<TRichLine> lines;
  TRichStyle style;
  size_t next = 0;
  while (next < tokens.size()) {
    TRichLine line{style, tokens[next].Offset, 0};
    int32_t pen = 0;
    bool hasWord = false;
    while (next < tokens.size()) {
      const TToken& token = tokens[next];
      if (token.Code) {
        const char code = token.Length == 2 ? text[token.Offset + 1] : '\0';
        ApplyRichCode(style, code);
        // Codes take no width, so those after the last word stay on this line and the next line's
        // Start already includes them.
        line.Length = token.Offset + token.Length - line.Offset;
        ++next;
        if (code == 'p') break;
        continue;
      }
      const std::string word = text.substr(token.Offset, token.Length);
      const int32_t wordWidth = measure(word, style);
      const bool fits = pen + wordWidth <= width;
      // A delimiter stands alone when a code or blank precedes it, as in "^bword^b, next", where
      // ", " is a token.
      const bool lone = IsDelimiter(word[0]) && (word.size() == 1 || (word.size() == 2 && word[1] == ' '));
      // Without hasWord a word wider than the line would be refused again on each new line and the
      // loop would not end. The refused word stays at `next` and opens the following line.
      if (!fits && hasWord && !lone) break;
      pen += wordWidth;
      hasWord = true;
      line.Length = token.Offset + token.Length - line.Offset;
      ++next;
      if (!fits) {
        // Placed although it did not fit: the line ends, with a "^p" that follows at once.
        if (next < tokens.size() && tokens[next].Code && tokens[next].Length == 2 && text[tokens[next].Offset + 1] == 'p') {
          // Left for the next round, this "^p" would make an empty line of its own.
          ApplyRichCode(style, 'p');
          line.Length = tokens[next].Offset + 2 - line.Offset;
          ++next;
        }
        break;
      }
    }
    lines.push_back(line);
  }
  return lines;
}

std::vector<TRichRun> RichLineRuns(const std::string& text, const TRichLine& line) {
  std::vector<TRichRun> runs;
  TRichStyle style = line.Start;
  std::string run;
  const int32_t end = std::min<int32_t>(line.Offset + line.Length, static_cast<int32_t>(text.size()));
  for (int32_t i = line.Offset; i < end; ++i) {
    if (text[i] == '^') {
      // The run is closed before the code applies: "a^bc" gives "a" plain and "c" bold.
      if (!run.empty()) runs.push_back({run, style});
      run.clear();
      if (i + 1 < end) ApplyRichCode(style, text[++i]);
      continue;
    }
    run += text[i];
  }
  if (!run.empty()) runs.push_back({run, style});
  return runs;
}

}  // namespace tavelmir
