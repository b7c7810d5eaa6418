#pragma once

// The spelling engine: sessions, lexicons and word checks in the twelve
// calls the language tools make. Session and lexicon ids and results are
// signed 16-bit; a negative result is an error. Words cross this boundary as
// bytes of the session's code page (1252 unless set); inside, and in every
// file the engine reads or writes, they are UTF-8.
//
// A fixed lexicon is a dictionary with its affix file beside it (".dic" and
// ".aff"), read in place and never written. A text lexicon (".tlx", ".txt",
// ".tmp", or one made in memory) holds one entry a line: "word", or
// "word TAB A other" for a word to replace automatically; a file lexicon is
// written back whole after every change. Every other file gets a negative id.
// Words of text lexicons are not handed to the dictionaries: they are
// accepted and replaced here, and suggestions come from the dictionaries alone.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tavelmir {

namespace spell {
// Actions of a lexicon entry.
inline constexpr int32_t kAccept = 105;   // 'i': the word is correct
inline constexpr int32_t kReplace = 65;   // 'A': replace the word by the other word
// CheckWord result bits.
inline constexpr int16_t kNotFound = 1;
inline constexpr int16_t kAutoReplace = 2;
// Option ids.
inline constexpr int32_t kIgnoreCapitalized = 1;
inline constexpr int32_t kIgnoreMixedDigits = 2;
inline constexpr int32_t kIgnoreWithNumbers = 4;
inline constexpr int32_t kIgnoreAllCaps = 8;
inline constexpr int32_t kIgnoreMixedCase = 32;
inline constexpr int32_t kIgnoreNumbers = 64;
inline constexpr int32_t kCaseSensitive = 512;
inline constexpr int32_t kSplitWords = 8192;
// Errors.
inline constexpr int16_t kErrNoSession = -1;
inline constexpr int16_t kErrBadLexicon = -2;
inline constexpr int16_t kErrFile = -3;
inline constexpr int16_t kErrBuffer = -4;
inline constexpr int16_t kErrTooMany = -5;
inline constexpr int16_t kErrReadOnly = -6;
inline constexpr int32_t kMaxWordBytes = 128;
}  // namespace spell

struct TLexiconEntry {
  std::string Word;   // session code page
  int32_t Action = spell::kAccept;
  std::string Other;  // the replacement of action 65
  friend bool operator==(const TLexiconEntry&, const TLexiconEntry&) = default;
};

class TSpellEngine {
 public:
  virtual ~TSpellEngine() = default;
  virtual int16_t OpenSession() = 0;
  virtual int16_t CloseSession(int16_t session) = 0;
  virtual int16_t SetOption(int16_t session, int32_t option, int32_t value) = 0;
  // The code page the session's words are in.
  virtual int16_t SetCodePage(int16_t session, int32_t codePage) = 0;
  virtual int16_t OpenLex(int16_t session, const std::string& path, int32_t flags) = 0;
  // path empty: a lexicon in memory only. A file that exists is refused.
  virtual int16_t CreateLex(int16_t session, const std::string& path, int32_t language) = 0;
  virtual int16_t CloseLex(int16_t session, int16_t lexicon) = 0;
  // Entries each ending with NUL ("word", or word TAB action other), the
  // list ending with an empty entry; kErrBuffer when they do not all fit
  // (the buffer then holds those that do).
  virtual int16_t GetLex(int16_t session, int16_t lexicon, char* buffer, int32_t size) = 0;
  // Every entry, whatever their size.
  virtual int16_t GetLexEntries(int16_t session, int16_t lexicon, std::vector<TLexiconEntry>& entries) = 0;
  virtual int16_t AddToLex(int16_t session, int16_t lexicon, const char* word, int32_t action,
                           const char* other) = 0;
  virtual int16_t DelFromLex(int16_t session, int16_t lexicon, const char* word) = 0;
  // Bit 0: not found; bit 1 with bit 0 clear: replace automatically, the
  // NUL-ended replacement in the buffer (size 0: no buffer).
  virtual int16_t CheckWord(int16_t session, const char* word, char* replacement, int32_t size) = 0;
  // Suggestions best first, each ending with NUL, the list with an empty
  // entry (the buffer always ends with two NULs when size >= 2); the result
  // is their count.
  virtual int16_t Suggest(int16_t session, const char* word, int32_t depth, char* buffer, int32_t size,
                          int16_t* scores, int32_t scoreCount) = 0;
  virtual int16_t Version(char* buffer, int32_t size) = 0;
};

// A fixed dictionary in UTF-8.
class TSpellDictionary {
 public:
  virtual ~TSpellDictionary() = default;
  virtual bool Check(const std::string& utf8) = 0;
  virtual std::vector<std::string> Suggest(const std::string& utf8) = 0;
};

// Opens a ".dic" whose ".aff" lies beside it; null when it cannot be used.
class TSpellDictionaryOpener {
 public:
  virtual ~TSpellDictionaryOpener() = default;
  virtual std::unique_ptr<TSpellDictionary> Open(const std::string& dicPath, const std::string& affPath) = 0;
  virtual std::string Name() const = 0;
};

// The engine over a dictionary opener: the same sessions, text lexicons and
// options whatever reads the dictionaries.
std::unique_ptr<TSpellEngine> CreateLexiconSpellEngine(std::unique_ptr<TSpellDictionaryOpener> opener);
// Over libhunspell.
std::unique_ptr<TSpellEngine> CreateHunspellSpellEngine();

// The installed engine (none until start-up installs one: every call fails).
TSpellEngine& SpellEngine();
void InstallSpellEngine(std::unique_ptr<TSpellEngine> engine);

// Text lexicon file contents: parsing and writing (UTF-8). False when the
// bytes are not a text lexicon (NUL or control bytes, invalid UTF-8).
bool ParseTextLexicon(std::string_view bytes, std::vector<TLexiconEntry>& entries);
std::string FormatTextLexicon(const std::vector<TLexiconEntry>& entries);

}  // namespace tavelmir
