/*
 * Reads an RTF byte stream into the paragraphs of a document. Read is the main loop: it keeps a
 * frame per open group and sends plain text to AppendRun, symbols to AppendTextCode, and control
 * words through ScanWord to HandleControlWord or, at the start of a group, to DispatchDestination.
 * Text and format records go to current_, while char_ holds the running character format that
 * PushGroupState and PopGroupState save and restore. ReadGroupText is a second scanner that
 * returns a group's text as a string but shares the same state stack. Both move through the source
 * by Peek and Skip, which refill its window.
 */
#include "formats/RtfReader.h"

#include <algorithm>
#include <cstring>

#include "document/Document.h"
#include "document/Field.h"
#include "document/Paragraph.h"
#include "document/Section.h"
#include "formats/HexText.h"
#include "formats/RtfReaderState.h"
#include "foundation/Errors.h"
#include "foundation/FontManager.h"
#include "foundation/Styles.h"
#include "foundation/TextRoutinesCodePages.h"
#include "foundation/TextRoutinesLocale.h"
#include "platform/CodePages.h"
#include "shell/core/CharacterTables.h"

namespace tavelmir {

namespace {

constexpr int32_t kProgressStep = 65536;
// These two limits size the word buffer of ScanWord and decide how much of the window its fast
// path needs.
constexpr int32_t kMaxWordLetters = 32;
constexpr int32_t kMaxParamChars = 16;

bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The code page a UTF-16 code unit of \u is converted in.
int32_t UnicodeCodePage(uint16_t unit) {
  // 338 and 339 lie inside the range given to 1250 below but are sent to 1252. As an example, 1078
  // falls in 1024 to 1279 and gives 1251; a unit in none of the ranges, such as 600, takes the
  // default code page.
  if ((unit >= 128 && unit <= 255) || unit == 338 || unit == 339) return 1252;
  if ((unit >= 256 && unit <= 337) || (unit >= 340 && unit <= 383)) return 1250;
  if (unit >= 384 && unit <= 591) return 1257;
  if (unit >= 880 && unit <= 1023) return 1253;
  if (unit >= 1024 && unit <= 1279) return 1251;
  if (unit >= 1424 && unit <= 1535) return 1255;
  if (unit >= 1536 && unit <= 1791) return 1256;
  return DefaultCodePage();
}

}  // namespace

// ---------------------------------------------------------------- set-up

TRtfReader::TRtfReader(TDocument& document, TRtfByteSource& source, const TRtfReadServices& services,
                       TRtfReadResult& result)
    : document_(document), source_(source), services_(services), fonts_(*services.Fonts), result_(result) {
  char_ = FormatDefaults().Char;
  defaultLanguage_ = char_[csLanguage];
  groupStack_.reserve(25);
  // The font table starts with an entry for the default font, under the largest 32-bit number, so
  // it has an entry before the file defines a font.
  TDocFontInfo first;
  first.Number = 2147483647;
  first.FontIndex = char_[csFont];
  first.Name = "Times New Roman";
  first.Charset = services.DefaultCharset;
  fontTable_.push_back(first);

  part_ = tpMain;
  // Reading continues in the paragraph that already ends the main part, so the document must have
  // one before the reader is made.
  current_ = &document_.Paragraph(document_.GetPartEnd(tpMain));
  current_->Format = FormatDefaults().Par;
  current_->Format[psWidowControl] = document_.DefaultWidowControlValue;
  current_->SetRunsNormalized(false);
}

TRtfReader::~TRtfReader() = default;

// ---------------------------------------------------------------- cursor

int TRtfReader::Peek(int32_t ahead) {
  // Refills when the window does not reach the wanted byte; -1 then means that the input ends
  // before it.
  if (source_.Unread() <= ahead) source_.Refill();
  return source_.Unread() > ahead ? source_.Current()[ahead] : -1;
}

// Runs across as many refills as the count needs and stops quietly at the end of the input, so
// consumed_ counts just the bytes really passed. Progress is checked after the loop: one long skip
// of 200000 bytes gives a single report.
void TRtfReader::Skip(int32_t count) {
  while (count > 0) {
    if (source_.Unread() == 0) {
      source_.Refill();
      if (source_.Unread() == 0) return;
    }
    const int32_t step = std::min(count, source_.Unread());
    source_.Advance(step);
    consumed_ += step;
    count -= step;
  }
  if (consumed_ - lastProgress_ >= kProgressStep) {
    lastProgress_ = consumed_;
    source_.ReportProgress();
  }
}

bool TRtfReader::AtEnd() { return Peek(0) < 0; }

// Expects the cursor on the first letter, with the backslash already consumed. For "fs24 " the
// name has 2 letters, the whole word has length 4, HasParam is true, and the space is consumed
// with the word. The buffer is not zero-terminated, so the lengths in the raw token delimit it.
void TRtfReader::ScanWord(TRtfWordToken& token) {
  char word[kMaxWordLetters + kMaxParamChars + 1];
  int32_t letters = 0;
  bool overlong = false;
  const TCharacterTables& tables = CharacterTables();
  // Fast path: the whole word lies in the window (it cannot run past its end).
  if (source_.Unread() > kMaxWordLetters + kMaxParamChars + 1) {
    // The index reaches 48 at most, 32 letters and 16 parameter characters, and the test above
    // guarantees at least 50 unread bytes. That is why no end check is needed in these loops.
    const uint8_t* p = source_.Current();
    int32_t i = 0;
    while (i < kMaxWordLetters && tables.LowerLetterMap[p[i]]) {
      word[i] = static_cast<char>(tables.LowerLetterMap[p[i]]);
      ++i;
    }
    if (!tables.LowerLetterMap[p[i]]) {
      letters = i;
      while (i - letters < kMaxParamChars && tables.NumberChars[p[i]]) {
        word[i] = static_cast<char>(p[i]);
        ++i;
      }
      if (!tables.NumberChars[p[i]]) {
        const int32_t length = i;
        // One space after a control word is its delimiter and no text; a second one stays for the
        // caller as text.
        if (p[i] == ' ') ++i;
        Skip(i);
        TRtfToken raw;
        raw.Text = word;
        raw.NameLength = letters;
        raw.Length = length;
        token.HasParam = length > letters;
        token.Param = ControlWordParam(raw);
        const std::string_view name(word, static_cast<size_t>(letters));
        token.Id = FindControlWord(name);
        token.IsBin = name == "bin";
        return;
      }
    }
    // The word exceeded a limit. Nothing has been skipped yet, so the slow path starts again at
    // the first letter.
    letters = 0;
  }
  // Letters past the limit are consumed but not stored. The word then becomes Unknown, as its
  // first 32 letters could otherwise match a shorter word.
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
  token.Id = overlong ? TRtfWord::Unknown : FindControlWord(name);
  token.IsBin = !overlong && name == "bin";
}

void TRtfReader::SkipBinary(int32_t count) {
  if (count > 0) Skip(count);
}

void TRtfReader::SkipGroupRest() {
  // The opening brace is already consumed, so counting starts at 1 and the group's own closing
  // brace is consumed as well. For "a{b}c}" the level goes 1, 2, 1, 0.
  int64_t level = 1;
  while (level > 0) {
    if (source_.Unread() == 0) {
      source_.Refill();
      if (source_.Unread() == 0) return;
    }
    // Scan the window for the next byte that matters.
    const uint8_t* p = source_.Current();
    const int32_t n = source_.Unread();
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
      // Binary data may contain braces and backslashes, so it is passed by its count; scanning it
      // would upset the level.
      if (token.IsBin) SkipBinary(token.Param);
    } else {
      // Passing both bytes keeps an escaped brace from being counted as a group.
      Skip(2);
    }
  }
}

void TRtfReader::SkipGroup() {
  if (Peek() != '{') return;
  Skip(1);
  SkipGroupRest();
}

// Called just after an opening brace. True means that a "\*" mark or a control word was consumed;
// a mark without a word leaves an empty token. False leaves the cursor on the content, with at
// most line breaks passed, so that something like "\'e9" is still read as text.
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

// Returns the text up to the closing brace of the current group, which stays unread, and flattens
// nested groups into it. With a stop byte the text ends right after that byte and includes it.
// Nested groups push and pop the shared state but open no frames.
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
      // ScanGroupOpening has already passed the start of this group, so the rest is skipped
      // without a push and the level stays as it was.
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
            // The font stays unchanged because the byte goes into a string and not into the runs
            // of a paragraph.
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
        // Without two hex digits the symbol itself is passed; otherwise the loop would meet the
        // same backslash again and not advance.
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
      const uint8_t* p = source_.Current();
      int32_t run = static_cast<int32_t>(PlainTextRunLength(reinterpret_cast<const char*>(p),
                                                            static_cast<size_t>(source_.Unread())));
      if (run == 0) run = 1;  // 150, 151 and 160 are text here too
      if (stop >= 0) {
        const void* found = std::memchr(p, stop, static_cast<size_t>(run));
        if (found) {
          // The stop byte is counted in: with ';' as stop, "Arial;}" gives "Arial;" and leaves the
          // brace unread.
          const int32_t upTo = static_cast<int32_t>(static_cast<const uint8_t*>(found) - p) + 1;
          text.append(reinterpret_cast<const char*>(p), static_cast<size_t>(upTo));
          Skip(upTo);
          // Groups opened inside the text are closed again.
          while (level-- > 0 && !groupStack_.empty()) PopGroupState();
          return text;
        }
      }
      text.append(reinterpret_cast<const char*>(p), static_cast<size_t>(run));
      Skip(run);
      continue;
    }
    // An escape can also produce the stop byte, as "\'3b" does for ';', which the search in the
    // plain run above does not see.
    if (stop >= 0 && !text.empty() && static_cast<uint8_t>(text.back()) == stop) {
      while (level-- > 0 && !groupStack_.empty()) PopGroupState();
      return text;
    }
  }
}

std::string TRtfReader::ReadDestinationText() {
  std::string text = ReadGroupText();
  // ReadGroupText stops in front of the closing brace; consuming it here means the destination's
  // group is finished when this returns.
  if (Peek() == '}') Skip(1);
  return text;
}

// ---------------------------------------------------------------- group state

void TRtfReader::RegisterPendingTabs(TParFormat& format) {
  // With no tabs collected, the format keeps the table it inherited. Clearing the list afterwards
  // keeps these tabs out of the next table.
  if (pendingTabs_.Count() == 0) return;
  pendingTabs_.Sort();
  format[psTabTable] = document_.TabManager().RegisterTable(pendingTabs_);
  pendingTabs_.Clear();
}

void TRtfReader::PushGroupState() {
  // Tabs collected so far belong to the outer group. Registered after the push, they would go into
  // the inner format and be lost when the saved one returns.
  RegisterPendingTabs(current_->Format);
  groupStack_.push_back(TRtfGroupState{char_, current_->Format, fallbackCount_, deleted_, charStyle_});
}

void TRtfReader::PopGroupState() {
  if (groupStack_.empty()) return;
  const TRtfGroupState saved = groupStack_.back();
  groupStack_.pop_back();
  // Each slot changed inside the group gets a record with its old value, so the text that follows
  // reads in the outer format. After "{\b x}" the bold slot differs from the saved one, and one
  // record turns it back.
  for (int slot = kCharSlotCount - 1; slot >= 0; --slot) {
    if (saved.Char[slot] == char_[slot]) continue;
    current_->AppendSlot(slot, saved.Char[slot]);
    char_[slot] = saved.Char[slot];
  }
  // The bullet set inside the group survives it; the other paragraph slots return to their saved
  // values. They go to the paragraph that is current now, which may be a later one than at the
  // push.
  const int32_t bullet = current_->Format[psBullet];
  current_->Format = saved.Par;
  current_->Format[psBullet] = bullet;
  fallbackCount_ = saved.FallbackCount;
  deleted_ = saved.Deleted;
  charStyle_ = saved.CharStyle;
}

bool TRtfReader::OpenFrame(TRtfFrameKind kind, bool push, int32_t story) {
  if (push) PushGroupState();
  frames_.push_back(TRtfFrame{kind, push, story});
  if (kind == TRtfFrameKind::Ud) ++dropText_;
  return true;
}

// ---------------------------------------------------------------- text

void TRtfReader::AppendRun(const uint8_t* bytes, int32_t count) {
  if (Deleted() || count <= 0) return;
  // The conversion works on a copy in scratch_, so the caller's bytes stay unchanged. A caller
  // must not pass bytes that live in scratch_ themselves.
  if (macFlag_) {
    scratch_.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    uint8_t* converted = reinterpret_cast<uint8_t*>(scratch_.data());
    MacRomanToAnsi(converted, converted, count);
    // The conversion never yields bytes below 32, which would start a record.
    for (int32_t i = 0; i < count; ++i)
      if (converted[i] < 32) converted[i] = '?';
    bytes = converted;
  }
  // The characters go into both Text and Runs, and Runs holds the format records between them as
  // well. The bytes must therefore be 32 or above.
  current_->Text.AppendBytes(bytes, count);
  current_->Runs.AppendBytes(bytes, count);
}

void TRtfReader::AppendTextCode(uint8_t code) {
  if (Deleted()) return;
  current_->AppendCode(code);
}

void TRtfReader::AppendByte(uint8_t byte) {
  // A byte below 32 would be taken for the start of a record in the runs.
  if (Deleted() || byte < 32) return;
  current_->AppendChar(byte);
}

void TRtfReader::ReadHexEscapes() {
  std::string& bytes = scratch_;
  bytes.clear();
  for (;;) {
    if (Peek(0) != '\\' || Peek(1) != '\'') break;
    const uint8_t high = HexDigitValue(static_cast<char>(Peek(2)));
    const uint8_t low = HexDigitValue(static_cast<char>(Peek(3)));
    if (high == kNotHexDigit || low == kNotHexDigit) break;
    // For "\'e9" the digits 14 and 9 give 14 * 16 + 9 = 233.
    bytes += static_cast<char>(high * 16 + low);
    Skip(4);
    // Line breaks between two escapes are no text.
    int32_t ahead = 0;
    while (ahead < TRtfByteSource::kLookahead - 4 && (Peek(ahead) == '\r' || Peek(ahead) == '\n')) ++ahead;
    // The breaks are passed here if another escape follows, which keeps both in one run; otherwise
    // they are left for the main loop.
    if (ahead > 0 && Peek(ahead) == '\\' && Peek(ahead + 1) == '\'') Skip(ahead);
  }
  // A backslash and apostrophe without two digits: the symbol is passed over.
  if (bytes.empty()) {
    Skip(2);
    return;
  }
  // Tested after the loop, so that the escapes of deleted text are still consumed.
  if (Deleted()) return;
  std::string decoded;
  // The bytes leave scratch_ because AppendRun may use it for its Mac conversion while these bytes
  // are still being read.
  decoded.swap(bytes);
  const TCharSet& plain = CharacterTables().RtfPlainChars;
  size_t start = 0;
  // Stretches of plain characters are appended whole. The three bytes with text codes of their own
  // are handled one at a time, as in Read.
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
  // RTF writes units above 32767 as negative numbers; the casts bring them back, so -4064 becomes
  // 61472. A surrogate half has no single-byte form and is converted to '?'.
  const auto unit = static_cast<uint16_t>(static_cast<uint32_t>(param));
  const int32_t codePage = UnicodeCodePage(unit);
  const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
  const uint8_t converted = surrogate ? '?' : CodePageTableOrDefault(codePage).FromUnicodeOr(unit, '?');

  // The fallback text that stands for the character in older readers.
  uint8_t remembered = '?';
  int32_t skipped = 0;
  // Counts fallback characters: a plain byte, a hex escape or an escaped symbol is one each.
  // Nested groups, control words and control bytes are passed without counting.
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
  // A converted byte of 128 or more wins. Otherwise the last fallback character is used, which
  // lets the file's own substitute stand in for a unit that the code page lacks.
  const uint8_t byte = converted < 128 ? remembered : converted;

  // A high byte reads in the code page chosen above: the font follows it.
  if (changeFont && !styleSheet_ && !Deleted() && byte >= 128) {
    const int32_t font = char_[csFont];
    // For unit 1078 the byte is 230 in code page 1251. If the current font's charset belongs to
    // another code page, the font changes to its variant for 1251; otherwise the byte would show
    // as a different letter. This happens before the caller receives the byte.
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
  previous_ = current_;
  current_ = &paragraph;
  return paragraph;
}

void TRtfReader::AppendCurrentFormatRecords(TParagraph& paragraph) {
  const TCharFormat& defaults = FormatDefaults().Char;
  // A new paragraph gets records just for the slots that differ from the defaults. Bold that is
  // still on after a paragraph end is thus written again at the start of the next paragraph.
  for (int slot = kCharSlotCount - 1; slot >= 0; --slot)
    if (char_[slot] != defaults[slot]) paragraph.AppendSlot(slot, char_[slot]);
}

void TRtfReader::ParagraphEnd(bool sectionBreak) {
  if (Deleted()) return;
  result_.CharCount += current_->TextLength();
  // A section break inside a header, footer or note ends only the paragraph.
  if (!sectionBreak || document_.Switch(TDocSwitch::BreakCodesAsText) || part_ != tpMain) {
    current_->AppendCode(tcParagraphEnd);
  } else {
    TSection& last = LastSection();
    // The break closes the last section, and the section added after it starts with the same
    // properties. These are copied after the insertion, so the reference to the old section must
    // survive InsertSection.
    current_->AppendSectionBreak(last);
    TSection& added = document_.InsertSection(document_.SectionCount());
    added.Assign(last);
    currentColumn_ = 0;
  }
  TParagraph& ending = *current_;
  // The collected tabs belong to the paragraph that ends here. They are registered before its
  // format is copied, so that the next paragraph inherits them too.
  RegisterPendingTabs(ending.Format);
  TParagraph& paragraph = NewParagraph();
  paragraph.Format = ending.Format;
  // Widow control is the one slot not inherited: it goes back to the document's default.
  paragraph.Format[psWidowControl] = document_.DefaultWidowControlValue;
  AppendCurrentFormatRecords(paragraph);
}

// ---------------------------------------------------------------- the group parser

void TRtfReader::Read() {
  // Bytes before the first opening brace are passed over; input without one raises an error.
  for (;;) {
    const int c = Peek();
    if (c < 0) throw EError("The RTF text has no opening brace");
    if (c == '{') break;
    Skip(1);
  }
  Skip(1);
  // The root frame stands for the outermost group and has no saved state. The loop ends when no
  // frame is left, so bytes after the last closing brace are not read.
  frames_.push_back(TRtfFrame{TRtfFrameKind::Root, false, -1});

  const TCharSet& plain = CharacterTables().RtfPlainChars;
  while (!frames_.empty()) {
    if (source_.Unread() < TRtfByteSource::kLookahead) {
      source_.Refill();
      if (source_.Unread() == 0) break;
    }
    const uint8_t* p = source_.Current();
    const int32_t n = source_.Unread();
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
        // A group nested too deeply is passed together with its closing brace, so the frames still
        // match the braces.
        if (frames_.size() >= static_cast<size_t>(kMaxGroupDepth)) {
          SkipGroupRest();
          break;
        }
        const bool inUd = frames_.back().Kind == TRtfFrameKind::Ud;
        TRtfWordToken token;
        bool ignorable = false;
        if (ScanGroupOpening(token, ignorable)) {
          // Destinations are tested first, so a known one is read even behind "\*". Of the other
          // groups, those marked ignorable or lying directly in a Ud frame are skipped.
          if (IsDestination(token.Id)) {
            DispatchDestination(token.Id, nullptr);
          } else if (ignorable || inUd) {
            SkipGroupRest();
          } else {
            // The state is pushed before the first word is handled; the other way round its effect
            // would outlast the group.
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
              // A backslash before a line break ends the paragraph, just as \par does, while a
              // bare line break is no text.
              Skip(2);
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
        int32_t run = 0;
        while (run < n && plain[p[run]]) ++run;
        if (run == 0) {
          Skip(1);  // a control byte RTF does not carry
          break;
        }
        // The run points into the source's window, so it is appended before Skip moves on.
        AppendRun(p, run);
        Skip(run);
      }
    }
  }
  // A stream that ends inside groups closes them, so that every story is
  // finished and the main text is current again.
  while (!frames_.empty()) CloseFrame(frames_.back());
  CloseOpenFields();
  result_.CurrentParagraph = current_;
}

// ---------------------------------------------------------------- entries

void ReadRtfStream(TDocument& document, TRtfByteSource& source, const TRtfReadServices& services,
                   TRtfReadResult& result) {
  // Checked before the reader is made, because its constructor turns this pointer into a
  // reference.
  if (!services.Fonts) throw EError("The RTF reader has no font manager");
  TRtfReader reader(document, source, services, result);
  reader.Read();
}

void ReadRtfText(TDocument& document, std::string_view text, const TRtfReadServices& services,
                 TRtfReadResult& result) {
  document.PrepareForFilling();
  TRtfMemorySource source(text);
  ReadRtfStream(document, source, services, result);
  // Text that ends with \par leaves an empty last paragraph: "{\rtf1 A\par}" yields "A" and an
  // empty one. It is deleted unless it is the only paragraph, and the result's pointer to it is
  // cleared first so that it does not dangle.
  const int32_t last = document.GetPartEnd(tpMain);
  if (document.PartSize(tpMain) > 1 && document.Paragraph(last).TextLength() == 0) {
    if (result.CurrentParagraph == &document.Paragraph(last)) result.CurrentParagraph = nullptr;
    document.DeleteParagraphs(last, 1);
  }
  document.FinishFilling();
}

}  // namespace tavelmir
