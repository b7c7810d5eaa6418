/*
 * Turns a stream of RTF bytes into paragraphs of text and format records. Read loops over a window
 * of the byte source: braces open and close frames, control words go to handlers, and stretches of
 * plain bytes go to the current paragraph. Pushing a group saves the formats and popping it brings
 * them back, with a record for each character slot that differs. Peek, Skip and Fill may reload
 * the window, so a pointer into it must not be used after a refill. The source learns how much was
 * read when the window is synchronised.
 */
#include "formats/rtf/RtfReader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/model/Paragraph.h"
#include "document/model/Section.h"
#include "formats/rtf/HexText.h"
#include "formats/rtf/RtfReaderState.h"
#include "foundation/Errors.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/text/TextRoutinesCodePages.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "platform/CodePages.h"
#include "foundation/text/CharacterTables.h"

namespace tavelmir {

namespace {

// A name of exactly 32 letters is still looked up; a longer one is read to its end but counts as
// unknown.
constexpr int32_t kMaxWordLetters = 32;
constexpr int32_t kMaxParamChars = 16;

bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The code page a UTF-16 code unit of \u is converted in.
int32_t UnicodeCodePage(uint16_t unit) {
  // 338 and 339 are in Windows-1252, so they are taken here and the next range leaves them out:
  // 337 gives 1250, 339 gives 1252, 340 gives 1250 again.
  if ((unit >= 128 && unit <= 255) || unit == 338 || unit == 339) return 1252;
  if ((unit >= 256 && unit <= 337) || (unit >= 340 && unit <= 383)) return 1250;
  if (unit >= 384 && unit <= 591) return 1257;
  if (unit >= 880 && unit <= 1023) return 1253;
  if (unit >= 1024 && unit <= 1279) return 1251;
  if (unit >= 1424 && unit <= 1535) return 1255;
  if (unit >= 1536 && unit <= 1791) return 1256;
  // Also reached by units below 128.
  return DefaultCodePage();
}

// The number of leading bytes, in whole steps of eight, that are ASCII 32-127
// other than the backslash and braces.
int32_t PlainAsciiWords(const uint8_t* p, int32_t count) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  // Nonzero when some byte is zero (exact: no false zero for a word without one).
  auto hasZero = [](uint64_t w) { return (w - kOnes) & ~w & kHigh; };
  int32_t run = 0;
  while (count - run >= 8) {
    uint64_t w;
    // Copied because p need not be aligned. Byte order does not matter, as the test just asks
    // whether some byte stops the run.
    std::memcpy(&w, p + run, 8);
    // A byte stops the run if its high bit is set, if it is below 32 (the subtraction borrows), or
    // if the XOR turns it to zero because it equals a backslash or brace. The whole block is then
    // left to the caller, which checks it byte by byte.
    const uint64_t stop = (w & kHigh) | ((w - kOnes * 0x20) & ~w & kHigh) | hasZero(w ^ (kOnes * '\\')) |
                          hasZero(w ^ (kOnes * '{')) | hasZero(w ^ (kOnes * '}'));
    if (stop != 0) break;
    run += 8;
  }
  return run;
}

}  // namespace

// ---------------------------------------------------------------- set-up

TRtfReader::TRtfReader(TDocument& document, TRtfByteSource& source, const TRtfReadServices& services,
                       TRtfReadResult& result)
    : document_(document), source_(source), services_(services), fonts_(*services.Fonts), result_(result) {
  char_ = FormatDefaults().Char;
  defaultLanguage_ = char_[csLanguage];
  groupStack_.reserve(25);
  TDocFontInfo first;
  // This first entry uses the default font and stands in the table before any font of the file, so
  // the table is not empty for a file without fonts.
  first.Number = 2147483647;
  first.FontIndex = char_[csFont];
  first.Name = "Times New Roman";
  first.Charset = services.DefaultCharset;
  fontTable_.push_back(first);

  part_ = tpMain;
  // Reading continues in the last paragraph of the main text and does not add one, so its format
  // is set back to the defaults first.
  current_ = &document_.Paragraph(document_.GetPartEnd(tpMain));
  current_->Format = FormatDefaults().Par;
  current_->Format[psWidowControl] = document_.DefaultWidowControlValue;
  current_->SetRunsNormalized(false);
  LoadWindow();
}

// Tells the source about bytes read since the last synchronisation, so that its owner goes on from
// the right place, also after an exception.
TRtfReader::~TRtfReader() { SyncSource(); }

// ---------------------------------------------------------------- cursor

void TRtfReader::LoadWindow() {
  // Bytes from base_ to cur_ are read but not yet reported to the source; those from cur_ to end_
  // are unread.
  base_ = cur_ = source_.Current();
  end_ = cur_ + source_.Unread();
}

void TRtfReader::SyncSource() {
  if (cur_ == base_) return;
  const int32_t count = static_cast<int32_t>(cur_ - base_);
  source_.Advance(count);
  consumed_ += count;
  LoadWindow();
}

void TRtfReader::ReportProgress() {
  SyncSource();
  // Taken after the synchronisation, when consumed_ has caught up with the cursor.
  lastProgress_ = consumed_;
  source_.ReportProgress();
}

// The source must know what has been used before it refills, and the pointers are reloaded
// afterwards because they may no longer be valid. If the window is still empty on return, the
// input has ended; callers test for that.
void TRtfReader::Fill() {
  SyncSource();
  source_.Refill();
  LoadWindow();
  CheckProgress();
}

int TRtfReader::PeekSlow(int32_t ahead) {
  Fill();
  // -1 stands for the end of input, which is why the result is an int: every byte value from 0 to
  // 255 can be data.
  return end_ - cur_ > ahead ? cur_[ahead] : -1;
}

void TRtfReader::SkipSlow(int32_t count) {
  while (count > 0) {
    if (cur_ == end_) {
      Fill();
      // A count that reaches past the end of input stops here without an error.
      if (cur_ == end_) return;
    }
    const int32_t step = std::min(count, WindowSize());
    cur_ += step;
    count -= step;
  }
  CheckProgress();
}

// Entered with the cursor on the first letter, after the backslash. Reads the name, an optional
// number and one space as delimiter, and fills the token. The fast path consumes nothing until it
// succeeds; otherwise the slow path starts from the same place.
void TRtfReader::ScanWord(TRtfWordToken& token) {
  char word[kMaxWordLetters + kMaxParamChars + 1];
  int32_t letters = 0;
  bool overlong = false;
  const TCharacterTables& tables = CharacterTables();
  // Fast path: the whole word lies in the window (it cannot run past its end).
  // Words are looked up where they stand unless they need folding, and the
  // parameter is read as it is scanned.
  if (WindowSize() > kMaxWordLetters + kMaxParamChars + 1) {
    const uint8_t* p = cur_;
    int32_t i = 0;
    bool folded = false;
    // LowerLetterMap gives 0 for a byte that is no letter, which ends the name. If 32 letters pass
    // and another follows, the slow path takes the word.
    while (i < kMaxWordLetters) {
      const uint8_t lower = tables.LowerLetterMap[p[i]];
      if (!lower) break;
      folded |= lower != p[i];
      word[i] = static_cast<char>(lower);
      ++i;
    }
    if (!tables.LowerLetterMap[p[i]]) {
      letters = i;
      // Only the last run of digits counts, negated by a "-" before it;
      // digits past 32 bits wrap (as ControlWordParam reads them).
      uint32_t value = 0;
      bool negative = false;
      while (i - letters < kMaxParamChars && tables.NumberChars[p[i]]) {
        if (p[i] == '-') {
          // A "-" starts the number anew, so "-24" gives -24 and "12-5" gives -5.
          value = 0;
          negative = true;
        } else {
          value = value * 10 + static_cast<uint32_t>(p[i] - '0');
        }
        ++i;
      }
      if (!tables.NumberChars[p[i]]) {
        token.HasParam = i > letters;
        // Negated as unsigned, so that -2147483648 does not overflow.
        token.Param = static_cast<int32_t>(negative ? 0u - value : value);
        const std::string_view name(folded ? word : reinterpret_cast<const char*>(p), static_cast<size_t>(letters));
        token.Id = FindControlWord(name);
        MarkNamedWords(token, name);
        // One space belongs to the word; a second one is text.
        Skip(p[i] == ' ' ? i + 1 : i);
        return;
      }
    }
    letters = 0;
  }
  // Peek refills as needed, so here a word may lie across two windows.
  for (int c = Peek(); c >= 0 && IsLetter(c); c = Peek()) {
    if (letters < kMaxWordLetters)
      word[letters++] = static_cast<char>(tables.LowerLetterMap[c]);
    else
      overlong = true;
    Skip(1);
  }
  int32_t length = letters;
  for (int c = Peek(); c >= 0 && tables.NumberChars[c]; c = Peek()) {
    if (length < kMaxWordLetters + kMaxParamChars) word[length++] = static_cast<char>(c);
    Skip(1);
  }
  if (Peek() == ' ') Skip(1);
  TRtfToken raw;
  raw.Text = word;
  raw.NameLength = letters;
  raw.Length = length;
  token.HasParam = length > letters;
  token.Param = ControlWordParam(raw);
  const std::string_view name(word, static_cast<size_t>(letters));
  // Without this test an overlong name would be matched by its first 32 letters.
  token.Id = overlong ? TRtfWord::Unknown : FindControlWord(name);
  if (!overlong) MarkNamedWords(token, name);
}

// \bin must be recognised wherever groups are walked or skipped, as its data may contain braces.
// The list mark makes Read skip the groups that open with these two words.
void TRtfReader::MarkNamedWords(TRtfWordToken& token, std::string_view name) {
  token.IsBin = name == "bin";
  token.IsListDefinition = name == "list" || name == "listoverride";
}

void TRtfReader::SkipBinary(int32_t count) {
  if (count > 0) Skip(count);
}

// Entered inside a group whose opening brace is already consumed; returns behind the matching
// closing brace or at the end of input. The level is counted rather than recursed, so deep nesting
// uses no stack.
void TRtfReader::SkipGroupRest() {
  int64_t level = 1;
  while (level > 0) {
    if (WindowSize() == 0) {
      Fill();
      if (WindowSize() == 0) return;
    }
    // Scan the window for the next byte that matters.
    const uint8_t* p = Window();
    const int32_t n = WindowSize();
    int32_t i = 0;
    while (i < n && p[i] != '{' && p[i] != '}' && p[i] != '\\') ++i;
    Skip(i);
    const int c = Peek();
    if (c < 0) return;
    if (c == '{') {
      ++level;
      Skip(1);
    } else if (c == '}') {
      --level;
      Skip(1);
    } else if (IsLetter(Peek(1))) {
      Skip(1);
      TRtfWordToken token;
      ScanWord(token);
      if (token.IsBin) SkipBinary(token.Param);
    } else {
      // The backslash and its symbol go together, so that an escaped brace does not change the
      // level.
      Skip(2);
    }
  }
}

// Walks one group, entered behind its opening brace, and hands its parts to the visitors. True
// means the closing brace was consumed, false that the input ended. A group visitor starts behind
// the inner opening brace and must consume the closing one; an other visitor must move the cursor,
// or the loop would not advance. An empty visitor means the part is skipped.
bool TRtfReader::WalkGroup(const TWordVisit& word, const TGroupVisit& group, const TOtherVisit& other) {
  for (;;) {
    const int c = Peek();
    if (c < 0) return false;
    if (c == '}') {
      Skip(1);
      return true;
    }
    if (c == '\r' || c == '\n') {
      Skip(1);
    } else if (c == '\\' && IsLetter(Peek(1))) {
      Skip(1);
      TRtfWordToken token;
      ScanWord(token);
      // The binary bytes are skipped here, so a word visitor does not see \bin.
      if (token.IsBin) SkipBinary(token.Param);
      else if (word) word(token);
    } else if (c == '{') {
      Skip(1);
      if (group) group();
      else SkipGroupRest();
    } else if (other) {
      other(c);
    } else {
      Skip(c == '\\' ? 2 : 1);
    }
  }
}

void TRtfReader::SkipGroup() {
  if (Peek() != '{') return;
  Skip(1);
  SkipGroupRest();
}

// Looks at what follows an opening brace. False means the group starts with no control word, and
// apart from line breaks nothing has been consumed. After \* the result is true even when no word
// follows; the token is then blank and ignorable tells the caller to skip the group.
bool TRtfReader::ScanGroupOpening(TRtfWordToken& token, bool& ignorable) {
  ignorable = false;
  while (Peek() == '\r' || Peek() == '\n') Skip(1);
  if (Peek() != '\\') return false;
  if (Peek(1) == '*') {
    Skip(2);
    ignorable = true;
    for (int c = Peek(); c == '\r' || c == '\n' || c == ' '; c = Peek()) Skip(1);
    token = TRtfWordToken{};
    if (Peek() == '\\' && IsLetter(Peek(1))) {
      Skip(1);
      ScanWord(token);
    }
    return true;
  }
  if (!IsLetter(Peek(1))) return false;
  Skip(1);
  ScanWord(token);
  return true;
}

// Collects the text of a group and leaves its closing brace unread. Inner groups save and restore
// the format state, since their words still act on it. With a stop byte it returns as soon as that
// byte ends the collected text, and the byte is included.
std::string TRtfReader::ReadGroupText(int stop) {
  std::string text;
  int64_t level = 0;
  for (;;) {
    const int c = Peek();
    if (c < 0) return text;
    if (c == '}') {
      if (level == 0) return text;
      Skip(1);
      --level;
      PopGroupState();
      continue;
    }
    if (c == '{') {
      Skip(1);
      TRtfWordToken token;
      bool ignorable = false;
      const bool hasWord = ScanGroupOpening(token, ignorable);
      // The rest of such a group is skipped before any state is pushed, so there is nothing to pop
      // for it.
      if (ignorable || level >= kMaxGroupDepth) {
        SkipGroupRest();
        continue;
      }
      PushGroupState();
      ++level;
      if (hasWord) HandleControlWord(token);
      continue;
    }
    if (c == '\\') {
      const int c1 = Peek(1);
      if (IsLetter(c1)) {
        Skip(1);
        TRtfWordToken token;
        ScanWord(token);
        switch (token.Id) {
          case TRtfWord::U:
            // The font is not changed, because this text does not go into the paragraph.
            text += static_cast<char>(ReadUnicodeChar(token.Param, false));
            break;
          // Words that stand for text add it here; words that would break the
          // paragraph being read elsewhere add nothing.
          case TRtfWord::Ldblquote: text += '\x93'; break;
          case TRtfWord::Rdblquote: text += '\x94'; break;
          case TRtfWord::Lquote: text += '\x91'; break;
          case TRtfWord::Rquote: text += '\x92'; break;
          case TRtfWord::Emdash: text += '\x97'; break;
          case TRtfWord::Endash: text += '\x96'; break;
          case TRtfWord::Tab: text += ' '; break;
          case TRtfWord::Par: case TRtfWord::Sect: case TRtfWord::Row: case TRtfWord::Cell:
          case TRtfWord::Line: case TRtfWord::Page: case TRtfWord::Column: case TRtfWord::Chftn:
          case TRtfWord::Pnlvlblt:
            break;
          default:
            HandleControlWord(token);
        }
      } else if (c1 == '\'') {
        int32_t ahead = 0;
        while (Peek(0) == '\\' && Peek(1) == '\'' && HexDigitValue(static_cast<char>(Peek(2))) != kNotHexDigit &&
               HexDigitValue(static_cast<char>(Peek(3))) != kNotHexDigit) {
          text += static_cast<char>(HexDigitValue(static_cast<char>(Peek(2))) * 16 +
                                    HexDigitValue(static_cast<char>(Peek(3))));
          Skip(4);
          ++ahead;
        }
        // Without two hex digits just the backslash and apostrophe are passed over, and what
        // follows is read as text.
        if (ahead == 0) Skip(2);
      } else if (c1 == '\\' || c1 == '{' || c1 == '}') {
        text += static_cast<char>(c1);
        Skip(2);
      } else {
        Skip(c1 < 0 ? 1 : 2);
      }
    } else if (c < 32) {
      Skip(1);
      continue;
    } else {
      const uint8_t* p = Window();
      int32_t run = static_cast<int32_t>(PlainTextRunLength(reinterpret_cast<const char*>(p),
                                                            static_cast<size_t>(WindowSize())));
      if (run == 0) run = 1;  // 150, 151 and 160 are text here too
      if (stop >= 0) {
        const void* found = std::memchr(p, stop, static_cast<size_t>(run));
        if (found) {
          const int32_t upTo = static_cast<int32_t>(static_cast<const uint8_t*>(found) - p) + 1;
          text.append(reinterpret_cast<const char*>(p), static_cast<size_t>(upTo));
          Skip(upTo);
          // Groups opened inside the text are closed again.
          while (level-- > 0 && groupDepth_ > 0) PopGroupState();
          return text;
        }
      }
      text.append(reinterpret_cast<const char*>(p), static_cast<size_t>(run));
      Skip(run);
      continue;
    }
    // The search above covers plain runs; this test covers a stop byte written as an escape, such
    // as \'3b for a semicolon.
    if (stop >= 0 && !text.empty() && static_cast<uint8_t>(text.back()) == stop) {
      while (level-- > 0 && groupDepth_ > 0) PopGroupState();
      return text;
    }
  }
}

std::string TRtfReader::ReadDestinationText() {
  std::string text = ReadGroupText();
  // The brace is missing when the input ended inside the group.
  if (Peek() == '}') Skip(1);
  return text;
}

// ---------------------------------------------------------------- group state

void TRtfReader::RegisterPendingTabs(TParFormat& format) {
  // Tab stops gather in pendingTabs_ while their words are read. They are sorted and registered as
  // one table, whose number goes into the format; the list is then empty for the next paragraph or
  // group.
  if (pendingTabs_.Count() == 0) return;
  pendingTabs_.Sort();
  format[psTabTable] = document_.TabManager().RegisterTable(pendingTabs_);
  pendingTabs_.Clear();
}

void TRtfReader::PushGroupState() {
  // Must come before the format is saved, or the outer group's tab stops would be missing from the
  // copy and fall to the inner group.
  RegisterPendingTabs(current_->Format);
  // Records are reused: a group costs no allocation and no clearing.
  if (groupDepth_ == groupStack_.size()) groupStack_.emplace_back();
  TRtfGroupState& saved = groupStack_[groupDepth_++];
  saved.Char = char_;
  saved.Par = current_->Format;
  saved.FallbackCount = fallbackCount_;
  saved.Deleted = deleted_;
  saved.CharStyle = charStyle_;
  saved.CharChanged = charChanged_;
  // The inner group starts with no changed slots; the outer group's set waits in the saved record.
  charChanged_ = 0;
}

void TRtfReader::PopGroupState() {
  // A closing brace without saved state changes nothing.
  if (groupDepth_ == 0) return;
  const TRtfGroupState& saved = groupStack_[groupDepth_ - 1];
  // Only the slots the group set can differ; their records go out from the
  // highest slot down.
  uint32_t changed = charChanged_;
  while (changed != 0) {
    // Takes the highest set bit: for 0b10100 there are 27 leading zeros, so slot 4 goes first and
    // slot 2 next. The count is undefined for 0, which the loop condition excludes.
    const int slot = 31 - __builtin_clz(changed);
    changed &= ~(1u << slot);
    // A slot the group set back to its old value needs no record.
    if (saved.Char[slot] == char_[slot]) continue;
    AppendSlotRecord(*current_, slot, saved.Char[slot]);
    char_[slot] = saved.Char[slot];
  }
  // Back to the outer group's own changes.
  charChanged_ = saved.CharChanged;
  const int32_t bullet = current_->Format[psBullet];
  // The paragraph format goes back as a whole, except for the bullet: one set inside the group
  // stays with the paragraph. The target is the paragraph current now, which may be a later one
  // than when the group opened.
  current_->Format = saved.Par;
  current_->Format[psBullet] = bullet;
  fallbackCount_ = saved.FallbackCount;
  deleted_ = saved.Deleted;
  charStyle_ = saved.CharStyle;
  --groupDepth_;
}

bool TRtfReader::OpenFrame(TRtfFrameKind kind, bool push, int32_t story) {
  if (push) PushGroupState();
  // The frame keeps whether state was pushed, as not every frame has a saved record of its own.
  frames_.push_back(TRtfFrame{kind, push, story});
  if (kind == TRtfFrameKind::Ud) ++dropText_;
  return true;
}

// ---------------------------------------------------------------- text

void TRtfReader::AppendRun(const uint8_t* bytes, int32_t count) {
  if (Deleted() || count <= 0) return;
  if (macFlag_) {
    // Converted in a copy, since the source's bytes are read-only. This overwrites scratch_, so
    // callers must not pass bytes that lie in it.
    scratch_.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    uint8_t* converted = reinterpret_cast<uint8_t*>(scratch_.data());
    MacRomanToAnsi(converted, converted, count);
    // The conversion never yields bytes below 32, which would start a record.
    for (int32_t i = 0; i < count; ++i)
      if (converted[i] < 32) converted[i] = '?';
    bytes = converted;
  }
  std::memcpy(Extend(current_->Text, count), bytes, static_cast<size_t>(count));
  std::memcpy(Extend(current_->Runs, count), bytes, static_cast<size_t>(count));
  current_->SetRunsNormalized(false);
}

void TRtfReader::AppendTextCode(uint8_t code) {
  if (Deleted()) return;
  // The codes that need an object of their own go through the paragraph, which refuses them.
  if (!IsTextCode(code) || code == tcSectionBreak || code == tcPicture || code == tcObject) {
    current_->AppendCode(code);
    return;
  }
  *Extend(current_->Text, 1) = code;
  uint8_t* record;
  try {
    record = Extend(current_->Runs, kRunRecordSize);
  } catch (...) {
    --current_->Text.Size;  // text and runs stay in step
    throw;
  }
  // A code takes one byte in Text but a whole record in Runs: a zero that marks the start, the
  // kind, a zero, the value in bytes 3 to 6 with the lowest first, and a closing 1.
  // AppendSlotRecord writes the same form with the slot number as the kind.
  record[0] = 0;
  record[1] = rkSpecial;
  record[2] = 0;
  WriteIntegerLE(record + 3, code);
  record[7] = 1;
  current_->SetRunsNormalized(false);
}

void TRtfReader::AppendSlotRecord(TParagraph& paragraph, int slot, int32_t value) {
  if (slot < 0 || slot >= kCharSlotCount) {
    paragraph.AppendSlot(slot, value);  // refused with its message
    return;
  }
  uint8_t* record = Extend(paragraph.Runs, kRunRecordSize);
  record[0] = 0;
  record[1] = static_cast<uint8_t>(slot);
  record[2] = 0;
  WriteIntegerLE(record + 3, value);
  record[7] = 1;
  paragraph.SetRunsNormalized(false);
}

void TRtfReader::Reserve(TMemory& memory, int32_t count) {
  constexpr int64_t kParagraphReserve = 4096;
  const int32_t size = memory.Size;
  const int64_t needed = int64_t{size} + count;
  // At least doubles the block, so that many small appends cost few copies: an empty block gets
  // 4096 bytes, and a full one of 5000 that needs 10 more gets 10000.
  int64_t target = std::max<int64_t>({needed, int64_t{memory.Capacity} * 2, kParagraphReserve});
  // Doubling is cut at the largest 32-bit size; a target above it can come from needed alone.
  if (target > INT32_MAX) target = std::max<int64_t>(needed, INT32_MAX);
  // Sized ahead and cut back: the block keeps the room (setting the size
  // back through SetSize would return a small one to its bucket).
  memory.SetSize(target);
  memory.Size = size;
}

void TRtfReader::Settle(TMemory& memory, TMemory& spare) {
  // As tight as the growth rule leaves a block: nothing to give back.
  if (memory.Capacity <= 256 || memory.Capacity - memory.Size <= memory.Size / 4) return;
  TMemory fitted;
  if (memory.Size < 256) {
    fitted.AssignBytes(memory.Data, memory.Size);
  } else {
    auto* block = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(memory.Size)));
    if (!block) throw EOutOfMemory();
    std::memcpy(block, memory.Data, static_cast<size_t>(memory.Size));
    fitted.AdoptBlock(block, memory.Size);
  }
  // The roomy block is kept for the next paragraph instead of being freed. This comes after the
  // copy, because the move takes memory's data away.
  if (memory.Capacity > spare.Capacity) {
    spare = std::move(memory);
    spare.Size = 0;
  }
  memory = std::move(fitted);
}

void TRtfReader::Settle(TParagraph& paragraph) {
  Settle(paragraph.Text, spareText_);
  Settle(paragraph.Runs, spareRuns_);
}

void TRtfReader::AppendByte(uint8_t byte) {
  // A byte below 32 would start a record in Runs, so it is dropped.
  if (Deleted() || byte < 32) return;
  current_->AppendChar(byte);
}

// Gathers neighbouring \' escapes and appends their text in runs. At least the two bytes of the
// symbol are consumed, so Read moves on even when no digits follow.
void TRtfReader::ReadHexEscapes() {
  std::string& bytes = scratch_;
  bytes.clear();
  for (;;) {
    if (Peek(0) != '\\' || Peek(1) != '\'') break;
    const uint8_t high = HexDigitValue(static_cast<char>(Peek(2)));
    const uint8_t low = HexDigitValue(static_cast<char>(Peek(3)));
    if (high == kNotHexDigit || low == kNotHexDigit) break;
    bytes += static_cast<char>(high * 16 + low);
    Skip(4);
    // Line breaks between two escapes are no text.
    int32_t ahead = 0;
    while (ahead < TRtfByteSource::kLookahead - 4 && (Peek(ahead) == '\r' || Peek(ahead) == '\n')) ++ahead;
    // The breaks are passed over when another escape follows; otherwise they are left for Read.
    if (ahead > 0 && Peek(ahead) == '\\' && Peek(ahead + 1) == '\'') Skip(ahead);
  }
  // A backslash and apostrophe without two digits: the symbol is passed over.
  if (bytes.empty()) {
    Skip(2);
    return;
  }
  // Tested after the escapes are consumed, so deleted text still moves the cursor.
  if (Deleted()) return;
  std::string decoded;
  // The bytes are moved out of scratch_, because AppendRun uses it for its Mac conversion.
  decoded.swap(bytes);
  const TCharSet& plain = CharacterTables().RtfPlainChars;
  size_t start = 0;
  while (start < decoded.size()) {
    size_t end = start;
    while (end < decoded.size() && plain[static_cast<uint8_t>(decoded[end])]) ++end;
    if (end > start) {
      AppendRun(reinterpret_cast<const uint8_t*>(decoded.data() + start), static_cast<int32_t>(end - start));
      start = end;
      continue;
    }
    switch (static_cast<uint8_t>(decoded[start])) {
      case 150: AppendTextCode(tcEnDash); break;
      case 151: AppendTextCode(tcEmDash); break;
      case 160: AppendTextCode(tcNonBreakingSpace); break;
      default: break;  // control bytes, the backslash and braces
    }
    ++start;
  }
}

uint8_t TRtfReader::ReadUnicodeChar(int32_t param, bool changeFont) {
  // Units above 32767 may be written as negative numbers; the casts keep the low 16 bits, so -3913
  // becomes 61623.
  const auto unit = static_cast<uint16_t>(static_cast<uint32_t>(param));
  const int32_t codePage = UnicodeCodePage(unit);
  const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
  // A surrogate half has no character of its own and gives '?', which lets the fallback below take
  // its place.
  const uint8_t converted = surrogate ? '?' : CodePageTableOrDefault(codePage).FromUnicodeOr(unit, '?');

  // The fallback text that stands for the character in older readers.
  uint8_t remembered = '?';
  int32_t skipped = 0;
  // Counts characters, not bytes: a \' escape or an escaped symbol is one. Control words, inner
  // groups and line breaks are consumed without being counted.
  while (skipped < fallbackCount_) {
    const int c = Peek();
    if (c < 0 || c == '}') break;  // the fallback never reaches past its group
    if (c == '{') {
      SkipGroup();
      continue;
    }
    if (c < 32) {
      Skip(1);
      continue;
    }
    if (c == '\\') {
      const int c1 = Peek(1);
      if (IsLetter(c1)) {
        Skip(1);
        TRtfWordToken token;
        ScanWord(token);
        if (token.IsBin) SkipBinary(token.Param);
        continue;
      }
      if (c1 == '\'') {
        const uint8_t high = HexDigitValue(static_cast<char>(Peek(2)));
        const uint8_t low = HexDigitValue(static_cast<char>(Peek(3)));
        if (high != kNotHexDigit && low != kNotHexDigit) {
          remembered = static_cast<uint8_t>(high * 16 + low);
          Skip(4);
        } else {
          Skip(2);
        }
        ++skipped;
        continue;
      }
      if (c1 >= 32) remembered = static_cast<uint8_t>(c1);
      Skip(c1 < 0 ? 1 : 2);
      ++skipped;
      continue;
    }
    remembered = static_cast<uint8_t>(c);
    Skip(1);
    ++skipped;
  }
  const uint8_t byte = converted < 128 ? remembered : converted;

  // A high byte reads in the code page chosen above: the font follows it.
  if (changeFont && !styleSheet_ && !Deleted() && byte >= 128) {
    const int32_t font = char_[csFont];
    // The font slot may hold a number with no registered font behind it; the font is then left as
    // it is.
    if (font >= 0 && font < static_cast<int32_t>(fonts_.RegisteredFonts.size())) {
      const TRegisteredFont& registered = fonts_.RegisteredFonts[static_cast<size_t>(font)];
      if (CharsetToCodePage(static_cast<uint8_t>(registered.Charset)) != codePage)
        SetCharSlot(csFont, fonts_.GetCharsetVariant(registered.Id, CodePageToCharset(codePage)), false);
    }
  }
  return byte < 32 ? static_cast<uint8_t>('?') : byte;
}

TParagraph& TRtfReader::NewParagraph() {
  TParagraph& paragraph = document_.AppendParagraph(part_);
  if (storyList_) storyList_->push_back(&paragraph);
  // The finished paragraph is trimmed before the new one takes the spare blocks, so the room it
  // gives up can be used again at once.
  if (current_) Settle(*current_);
  if (paragraph.Text.Capacity == 0 && spareText_.Capacity > 0) paragraph.Text = std::move(spareText_);
  if (paragraph.Runs.Capacity == 0 && spareRuns_.Capacity > 0) paragraph.Runs = std::move(spareRuns_);
  previous_ = current_;
  current_ = &paragraph;
  return paragraph;
}

void TRtfReader::AppendCurrentFormatRecords(TParagraph& paragraph) {
  const TCharFormat& defaults = FormatDefaults().Char;
  // A new paragraph starts from the default character format, so just the slots that differ need a
  // record.
  for (int slot = kCharSlotCount - 1; slot >= 0; --slot)
    if (char_[slot] != defaults[slot]) AppendSlotRecord(paragraph, slot, char_[slot]);
}

// Ends the current paragraph and starts the next with the same paragraph format and the character
// format in force. Inside deleted text nothing ends, and the text goes on in the same paragraph.
void TRtfReader::ParagraphEnd(bool sectionBreak) {
  if (Deleted()) return;
  result_.CharCount += current_->TextLength();
  // A section break inside a header, footer or note ends only the paragraph.
  if (!sectionBreak || document_.Switch(TDocSwitch::BreakCodesAsText) || part_ != tpMain) {
    current_->AppendCode(tcParagraphEnd);
  } else {
    TSection& last = LastSection();
    current_->AppendSectionBreak(last);
    TSection& added = document_.InsertSection(document_.SectionCount());
    // The new section starts as a copy of the one that ends; its columns are counted from 0 again.
    added.Assign(last);
    currentColumn_ = 0;
  }
  TParagraph& ending = *current_;
  // Pending tab stops belong to the paragraph that ends, so they must be in its format before the
  // next one copies it.
  RegisterPendingTabs(ending.Format);
  TParagraph& paragraph = NewParagraph();
  paragraph.Format = ending.Format;
  paragraph.Format[psWidowControl] = document_.DefaultWidowControlValue;
  AppendCurrentFormatRecords(paragraph);
}

// ---------------------------------------------------------------- the group parser

void TRtfReader::Read() {
  for (;;) {
    const int c = Peek();
    // Bytes before the first brace are passed over; input without a brace is refused.
    if (c < 0) throw EError("The RTF text has no opening brace");
    if (c == '{') break;
    Skip(1);
  }
  Skip(1);
  // The root frame has no saved state. Its closing brace empties frames_ and ends the loop, so
  // bytes behind the outermost group stay unread.
  frames_.push_back(TRtfFrame{TRtfFrameKind::Root, false, -1});

  const TCharSet& plain = CharacterTables().RtfPlainChars;
  // Text is mostly ASCII, which is scanned eight bytes at a step when the
  // table carries all of it as it is.
  bool asciiIsPlain = true;
  for (int c = 32; c < 128; ++c)
    if (c != '\\' && c != '{' && c != '}' && !plain[static_cast<uint8_t>(c)]) asciiIsPlain = false;
  while (!frames_.empty()) {
    CheckProgress();
    // Filling early lets the handlers look several bytes ahead. Near the end of input the window
    // stays short, and the loop goes on until it is empty.
    if (WindowSize() < TRtfByteSource::kLookahead) {
      Fill();
      if (WindowSize() == 0) break;
    }
    const uint8_t* p = Window();
    const int32_t n = WindowSize();
    const uint8_t c = p[0];
    switch (c) {
      case '\r':
      case '\n':
        Skip(1);
        break;
      case 150:
        Skip(1);
        AppendTextCode(tcEnDash);
        break;
      case 151:
        Skip(1);
        AppendTextCode(tcEmDash);
        break;
      case 160:
        Skip(1);
        AppendTextCode(tcNonBreakingSpace);
        break;
      case '{': {
        Skip(1);
        // Groups beyond the limit are skipped whole, which bounds frames_ and the saved states.
        if (frames_.size() >= static_cast<size_t>(kMaxGroupDepth)) {
          SkipGroupRest();
          break;
        }
        const bool inUd = frames_.back().Kind == TRtfFrameKind::Ud;
        TRtfWordToken token;
        bool ignorable = false;
        if (ScanGroupOpening(token, ignorable)) {
          // Known destinations are tested first, so \* in front of one does not make it skipped,
          // and they are read inside a Ud frame too. Other groups in such a frame are skipped.
          if (IsDestination(token.Id)) {
            DispatchDestination(token.Id, nullptr);
          } else if (ignorable || inUd || token.IsListDefinition) {
            SkipGroupRest();
          } else {
            OpenFrame(TRtfFrameKind::Group, true);
            HandleControlWord(token);
          }
        } else if (inUd) {
          SkipGroupRest();
        } else {
          OpenFrame(TRtfFrameKind::Group, true);
        }
        break;
      }
      case '}':
        Skip(1);
        CloseFrame(frames_.back());
        break;
      case '\\': {
        const int c1 = Peek(1);
        if (c1 < 0) {
          Skip(1);
        } else if (IsLetter(c1)) {
          Skip(1);
          TRtfWordToken token;
          ScanWord(token);
          HandleControlWord(token);
        } else {
          switch (c1) {
            case '\r':
            case '\n':
              Skip(2);
              // A backslash before a line break ends the paragraph. Of a CR LF pair the LF remains
              // and is passed over as a plain line break.
              ParagraphEnd(false);
              break;
            case '\'':
              ReadHexEscapes();
              break;
            case '-':
              Skip(2);
              AppendTextCode(tcOptionalHyphen);
              break;
            case '_':
              Skip(2);
              AppendTextCode(tcNonBreakingHyphen);
              break;
            case '~':
              Skip(2);
              AppendTextCode(tcNonBreakingSpace);
              break;
            case '\\':
            case '{':
            case '}':
              Skip(2);
              AppendByte(static_cast<uint8_t>(c1));
              break;
            default:
              Skip(2);
          }
        }
        break;
      }
      default: {
        // Blocks of eight come first and the loop below finishes the run: for "Hello world}" the
        // first step gives 8, and the bytes up to the brace make it 11.
        int32_t run = asciiIsPlain ? PlainAsciiWords(p, n) : 0;
        while (run < n && plain[p[run]]) ++run;
        if (run == 0) {
          Skip(1);  // a control byte RTF does not carry
          break;
        }
        AppendRun(p, run);
        Skip(run);
      }
    }
  }
  // A stream that ends inside groups (cut short) closes them, so that every
  // story is finished and the main text is current again.
  result_.EndedEarly = !frames_.empty();
  while (!frames_.empty()) CloseFrame(frames_.back());
  CloseOpenFields();
  // NewParagraph trims a paragraph when the next one starts; the last has no successor and is
  // trimmed here.
  Settle(*current_);
  result_.CurrentParagraph = current_;
}

// ---------------------------------------------------------------- entries

void ReadRtfStream(TDocument& document, TRtfByteSource& source, const TRtfReadServices& services,
                   TRtfReadResult& result) {
  if (!services.Fonts) throw EError("The RTF reader has no font manager");
  // The reader is destroyed on return, which brings the source's position up to date for the
  // caller.
  TRtfReader reader(document, source, services, result);
  reader.Read();
}

void ReadRtfText(TDocument& document, std::string_view text, const TRtfReadServices& services,
                 TRtfReadResult& result) {
  document.PrepareForFilling();
  TRtfMemorySource source(text);
  ReadRtfStream(document, source, services, result);
  const int32_t last = document.GetPartEnd(tpMain);
  // Text that ends with a paragraph mark leaves an empty paragraph behind it. It is removed unless
  // it is the sole one in the main text.
  if (document.PartSize(tpMain) > 1 && document.Paragraph(last).TextLength() == 0) {
    // Cleared before the paragraph goes, or the result would point at a deleted one.
    if (result.CurrentParagraph == &document.Paragraph(last)) result.CurrentParagraph = nullptr;
    document.DeleteParagraphs(last, 1);
  }
  document.FinishFilling();
}

}  // namespace tavelmir
