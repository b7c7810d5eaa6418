#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "formats/rtf/RtfControlWords.h"
#include "formats/files/SaveContext.h"

namespace tavelmir {

// The output primitives of the RTF writer over the save's write routines:
// control words, escaped text and hexadecimal data, with the delimiter rule
// (a control word needs a space before text that could continue it).
class TRtfOutput {
 public:
  TRtfOutput(TSaveContext& context, bool compact) : context_(context), compact_(compact) {}
  TRtfOutput(const TRtfOutput&) = delete;
  TRtfOutput& operator=(const TRtfOutput&) = delete;

  // Hands the staged bytes to the write routines; before anything else
  // writes to the context, and at the end.
  void Flush() {
    if (fill_ > 0) context_.WriteBytes(stage_, static_cast<int32_t>(fill_));
    fill_ = 0;
  }

  bool Compact() const { return compact_; }
  bool NeedDelimiter() const { return needDelimiter_; }
  void ClearDelimiter() { needDelimiter_ = false; }
  TSaveContext& Context() { return context_; }

  void Raw(std::string_view text) { Put(text.data(), text.size()); }
  void Byte(uint8_t b) {
    if (fill_ == kStageSize) Flush();
    stage_[fill_++] = static_cast<char>(b);
  }
  // Small pieces are gathered here and passed on in large ones.
  void Put(const void* bytes, size_t count) {
    if (count > kStageSize - fill_) {
      Flush();
      if (count >= kStageSize) {
        context_.WriteBytes(bytes, static_cast<int32_t>(count));
        return;
      }
    }
    std::memcpy(stage_ + fill_, bytes, count);
    fill_ += count;
  }
  void Open() {
    Byte('{');
    needDelimiter_ = false;
  }
  void Close() {
    Byte('}');
    needDelimiter_ = false;
  }
  // "{\*"
  void OpenIgnorable() {
    Raw("{\\*");
    needDelimiter_ = false;
  }
  // The space that ends a control word before text.
  void Space() {
    Byte(' ');
    needDelimiter_ = false;
  }
  // A control symbol (\~, \_, \-): needs no delimiter.
  void Symbol(char c) {
    const char s[2] = {'\\', c};
    Put(s, 2);
    needDelimiter_ = false;
  }

  void Word(TRtfWord word);
  void Word(TRtfWord word, int32_t value);
  // The word, followed by "0" when the low byte of the value is 0.
  void Flag(TRtfWord word, int32_t value);
  // Nothing for empty text; else "{", the word, a space, the text, "}".
  void DestinationText(TRtfWord word, std::string_view text, bool ignorable = false);

  // Text whose bytes are written by their class: plain bytes as they are,
  // backslash and braces escaped, bytes 128-255 as hexadecimal escapes in
  // both forms (readers take raw ones in a code page of their own). Control
  // bytes are always escaped: a reader drops raw line breaks.
  void EscapedText(std::string_view text) { EscapedText(reinterpret_cast<const uint8_t*>(text.data()), text.size()); }
  void EscapedText(const uint8_t* text, size_t count);
  // A name of a table entry that ";" ends: a ";" inside it is escaped too.
  void EntryName(std::string_view name);
  // Plain text of the body, which starts with a space after a control word.
  void BodyText(const uint8_t* text, size_t count);

  // Two lower-case digits a byte in one unbroken run; a file destination
  // encodes straight into the write buffer, piece by piece.
  void HexData(const uint8_t* data, size_t count);

 private:
  void HexEscapes(const uint8_t* text, size_t count);

  static constexpr size_t kStageSize = 32768;

  TSaveContext& context_;
  bool compact_;
  size_t fill_ = 0;
  char stage_[kStageSize];
  bool needDelimiter_ = false;
};

}  // namespace tavelmir
