// The text forms' lines: one entry a line, "#" comment lines and blank lines
// left out, texts in double quotes with \" \\ \r \n and \xHH escapes.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/Errors.h"

namespace tavelmir {

// A cursor over one line: the methods read at Pos and move it on, so calls must follow the order
// of the entry's parts. File and Number serve the error texts.
struct TLine {
  std::string File;
  int Number;
  std::string Text;
  size_t Pos = 0;

  [[noreturn]] void Fail(const std::string& message) const {
    throw EError(File + ":" + std::to_string(Number) + ": " + message);
  }
  void SkipBlanks() {
    while (Pos < Text.size() && (Text[Pos] == ' ' || Text[Pos] == '\t')) ++Pos;
  }
  bool AtEnd() {
    SkipBlanks();
    return Pos >= Text.size();
  }
  // Leaves the character itself unread; a caller that takes it steps Pos on.
  bool Peek(char c) {
    SkipBlanks();
    return Pos < Text.size() && Text[Pos] == c;
  }
  std::string Quoted() {
    SkipBlanks();
    if (Pos >= Text.size() || Text[Pos] != '"') Fail("a text in double quotes was expected");
    std::string out;
    for (++Pos; Pos < Text.size(); ++Pos) {
      char c = Text[Pos];
      if (c == '"') {
        ++Pos;
        return out;
      }
      if (c == '\\' && Pos + 1 < Text.size()) {
        c = Text[++Pos];
        if (c == 'r') out += '\r';
        else if (c == 'n') out += '\n';
        else if (c == 'x' && Pos + 2 < Text.size()) {
          // \x41 reads "41" in base 16 and adds byte 65; Pos then rests on the last digit, which
          // the loop's ++Pos passes.
          out += static_cast<char>(std::stoi(Text.substr(Pos + 1, 2), nullptr, 16));
          Pos += 2;
        } else out += c;
        continue;
      }
      out += c;
    }
    Fail("a text is not closed");
  }
  int32_t Number32() {
    SkipBlanks();
    size_t used = 0;
    long long value = 0;
    try {
      value = std::stoll(Text.substr(Pos), &used, 10);
    } catch (...) {
      Fail("a number was expected");
    }
    // Signed and unsigned spellings are both taken, so 4294967295 and -1 give the same result, -1.
    if (value < INT32_MIN || value > UINT32_MAX) Fail("the number does not fit 32 bits");
    Pos += used;
    return static_cast<int32_t>(static_cast<uint32_t>(value));
  }
};

inline std::vector<TLine> ReadLines(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw EError("cannot read " + file);
  std::vector<TLine> lines;
  std::string text;
  // n also counts the lines left out, so that errors name the line as an editor shows it.
  for (int n = 1; std::getline(in, text); ++n) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    TLine line{file, n, text};
    // Both tests skip leading blanks, so a kept line starts with Pos on its first character that
    // is not blank.
    if (line.AtEnd() || line.Peek('#')) continue;
    lines.push_back(line);
  }
  return lines;
}

}  // namespace tavelmir
