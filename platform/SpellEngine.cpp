/*
 * Checks words and offers suggestions for numbered sessions, each with its own code page, options
 * and lexicons. Words arrive in the session's code page, are compared as UTF-8 and are converted
 * back on the way out. A lexicon is either a fixed dictionary or an editable list of entries; a
 * check asks the lists first and the dictionaries after them, while suggestions come from
 * dictionaries alone. Edits to a list with a path are written to its file at once, so closing has
 * nothing to save. Until an engine is installed, SpellEngine hands out one whose calls all fail.
 */
#include "platform/SpellEngine.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/CodePages.h"
#include "platform/Files.h"

namespace tavelmir {

namespace {

// Takes the sequence length from the lead byte, then requires that many bytes of the form
// 10xxxxxx. C0 and C1 are refused, as they could only encode ASCII in two bytes.
bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<uint8_t>(s[i]);
    int more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    // The odd bound lets a one-byte character stand last, while a longer sequence must have its
    // final byte inside the text: E2 82 at the end fails, since i + 2 reaches the size.
    if (more < 0 || (more == 1 && c < 0xC2) || i + static_cast<size_t>(more) >= s.size() + (more == 0 ? 1 : 0))
      return false;
    for (int k = 1; k <= more; ++k)
      if ((static_cast<uint8_t>(s[i + static_cast<size_t>(k)]) & 0xC0) != 0x80) return false;
    i += static_cast<size_t>(more) + 1;
  }
  return true;
}

std::u32string ToUtf32(const std::string& utf8) { return Utf8ToUtf32(utf8); }
std::string FromUtf32(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}
std::string MapCase(const std::string& utf8, bool upper) {
  std::u32string t = ToUtf32(utf8);
  // Maps one code point to one code point, so the count never changes; a letter whose other case
  // needs two characters stays as it is.
  for (char32_t& c : t) c = static_cast<char32_t>(upper ? u_toupper(static_cast<UChar32>(c)) : u_tolower(static_cast<UChar32>(c)));
  return FromUtf32(t);
}

// Only `s` is folded, so `ext` must be given in lower case.
bool EndsWithNoCase(const std::string& s, std::string_view ext) {
  if (s.size() < ext.size()) return false;
  for (size_t i = 0; i < ext.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - ext.size() + i])) != ext[i]) return false;
  return true;
}

// A set Dictionary marks a fixed lexicon, whose Entries are not used and which refuses edits and
// listing. Without one, Entries is the whole content.
struct TLexicon {
  std::string Path;  // empty: in memory
  std::unique_ptr<TSpellDictionary> Dictionary;  // a fixed lexicon
  std::vector<TLexiconEntry> Entries;            // a text lexicon, UTF-8
};

struct TSession {
  int32_t CodePage = 1252;
  std::map<int32_t, int32_t> Options;
  std::map<int16_t, TLexicon> Lexicons;
  int16_t NextLexicon = 0;
  // An option never set yields the fallback, so each caller decides its own default; any non-zero
  // value counts as on.
  bool Option(int32_t id, bool fallback) const {
    auto it = Options.find(id);
    return it == Options.end() ? fallback : it->second != 0;
  }
};

// Writes NUL-ended entries and a closing NUL into a caller's buffer; false
// when one did not fit (those before it are kept).
bool WriteEntries(const std::vector<std::string>& entries, char* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return entries.empty();
  if (size == 1) {
    buffer[0] = 0;
    return entries.empty();
  }
  int32_t at = 0;
  bool all = true;
  for (const std::string& e : entries) {
    const auto need = static_cast<int32_t>(e.size()) + 1;
    // Keeps one byte back for the closing NUL. "ab" and "cde" need 3 + 4 bytes and so fit a buffer
    // of 8; with 7, "cde" is left out and the result is false.
    if (at + need > size - 1) {
      all = false;
      break;
    }
    std::memcpy(buffer + at, e.data(), e.size());
    at += need;
    buffer[at - 1] = 0;
  }
  buffer[at] = 0;
  // Gives an empty list two NULs as well, so a reader looking for a double NUL stops there too.
  if (at + 1 < size) buffer[at + 1] = 0;
  return all;
}

class TLexiconSpellEngine final : public TSpellEngine {
 public:
  explicit TLexiconSpellEngine(std::unique_ptr<TSpellDictionaryOpener> opener) : opener_(std::move(opener)) {}

  int16_t OpenSession() override {
    // Takes the lowest free id from 0 to 63, so the id of a closed session is given out again and
    // must not be used after closing.
    for (int16_t id = 0; id < 64; ++id)
      if (!sessions_.count(id)) {
        sessions_[id];
        return id;
      }
    return spell::kErrTooMany;
  }
  int16_t CloseSession(int16_t session) override { return sessions_.erase(session) ? 0 : spell::kErrNoSession; }
  int16_t SetOption(int16_t session, int32_t option, int32_t value) override {
    TSession* s = Find(session);
    if (!s) return spell::kErrNoSession;
    s->Options[option] = value;
    return 0;
  }
  int16_t SetCodePage(int16_t session, int32_t codePage) override {
    TSession* s = Find(session);
    if (!s) return spell::kErrNoSession;
    // Open lexicons need no conversion, because their entries are held as UTF-8; only words passed
    // in and out from now on are affected.
    s->CodePage = codePage;
    return 0;
  }

  int16_t OpenLex(int16_t session, const std::string& path, int32_t) override {
    TSession* s = Find(session);
    if (!s) return spell::kErrNoSession;
    TLexicon lexicon;
    lexicon.Path = path;
    if (EndsWithNoCase(path, ".dic")) {
      // The two files share a base name: "en.dic" needs "en.aff" beside it. The second extension
      // is always looked for in lower case.
      const std::string aff = path.substr(0, path.size() - 4) + ".aff";
      if (!FileSystem().Stat(aff) || !FileSystem().Stat(path)) return spell::kErrBadLexicon;
      lexicon.Dictionary = opener_->Open(path, aff);
      if (!lexicon.Dictionary) return spell::kErrBadLexicon;
    } else if (EndsWithNoCase(path, ".tlx") || EndsWithNoCase(path, ".txt") || EndsWithNoCase(path, ".tmp")) {
      std::string bytes;
      try {
        bytes = ReadWholeFile(path, int64_t{64} << 20);
      } catch (const EError&) {
        // A file that cannot be read and a file whose content is refused give different codes,
        // here and below.
        return spell::kErrFile;
      }
      if (!ParseTextLexicon(bytes, lexicon.Entries)) return spell::kErrBadLexicon;
    } else {
      return spell::kErrBadLexicon;
    }
    return Add(*s, std::move(lexicon));
  }

  // An empty path makes a lexicon that lives only in memory and ends with the session or with
  // CloseLex.
  int16_t CreateLex(int16_t session, const std::string& path, int32_t) override {
    TSession* s = Find(session);
    if (!s) return spell::kErrNoSession;
    TLexicon lexicon;
    lexicon.Path = path;
    if (!path.empty()) {
      // Refuses an existing file, so creating never wipes a lexicon. The empty file is written
      // right away, which brings out an unwritable path here instead of at the first added word.
      if (FileSystem().Stat(path)) return spell::kErrFile;
      try {
        ReplaceFileContents(path, "");
      } catch (const EError&) {
        return spell::kErrFile;
      }
    }
    return Add(*s, std::move(lexicon));
  }

  int16_t CloseLex(int16_t session, int16_t lexicon) override {
    TSession* s = Find(session);
    if (!s) return spell::kErrNoSession;
    return s->Lexicons.erase(lexicon) ? 0 : spell::kErrBadLexicon;
  }

  // Hands out copies in the session's code page. `entries` is cleared only after the checks, so on
  // an error the caller's list is unchanged.
  int16_t GetLexEntries(int16_t session, int16_t lexicon, std::vector<TLexiconEntry>& entries) override {
    TSession* s = Find(session);
    if (!s) return spell::kErrNoSession;
    TLexicon* l = FindLexicon(*s, lexicon);
    if (!l || l->Dictionary) return spell::kErrBadLexicon;
    entries.clear();
    for (const TLexiconEntry& e : l->Entries)
      entries.push_back({Out(*s, e.Word), e.Action, Out(*s, e.Other)});
    return 0;
  }

  int16_t GetLex(int16_t session, int16_t lexicon, char* buffer, int32_t size) override {
    std::vector<TLexiconEntry> entries;
    const int16_t r = GetLexEntries(session, lexicon, entries);
    // Relies on the error codes being negative; success is 0.
    if (r < 0) return r;
    std::vector<std::string> lines;
    for (const TLexiconEntry& e : entries)
      lines.push_back(e.Action == spell::kReplace ? e.Word + "\tA" + e.Other : e.Word);
    // On kErrBuffer the buffer still holds the entries that fitted.
    return WriteEntries(lines, buffer, size) ? 0 : spell::kErrBuffer;
  }

  int16_t AddToLex(int16_t session, int16_t lexicon, const char* word, int32_t action, const char* other) override {
    TSession* s = Find(session);
    if (!s || !word) return spell::kErrNoSession;
    TLexicon* l = FindLexicon(*s, lexicon);
    if (!l) return spell::kErrBadLexicon;
    if (l->Dictionary) return spell::kErrReadOnly;
    // The length is counted in bytes of the session's code page, before conversion to UTF-8.
    if (std::strlen(word) == 0 || std::strlen(word) > spell::kMaxWordBytes) return spell::kErrBuffer;
    if (action != spell::kAccept && action != spell::kReplace) return spell::kErrBadLexicon;
    // Text given with kAccept is dropped, and a null `other` with kReplace means an empty
    // replacement.
    TLexiconEntry entry{In(*s, word), action, action == spell::kReplace && other ? In(*s, other) : std::string()};
    auto same = std::find_if(l->Entries.begin(), l->Entries.end(), [&](const TLexiconEntry& e) { return e.Word == entry.Word; });
    // The copy undoes the edit when the file cannot be written, so memory and disk keep the same
    // words. The word is matched exactly, so "Word" and "word" are separate entries.
    const std::vector<TLexiconEntry> before = l->Entries;
    if (same != l->Entries.end()) *same = entry;
    else l->Entries.push_back(entry);
    if (!Store(*l)) {
      l->Entries = before;
      return spell::kErrFile;
    }
    return 0;
  }

  int16_t DelFromLex(int16_t session, int16_t lexicon, const char* word) override {
    TSession* s = Find(session);
    if (!s || !word) return spell::kErrNoSession;
    TLexicon* l = FindLexicon(*s, lexicon);
    if (!l) return spell::kErrBadLexicon;
    if (l->Dictionary) return spell::kErrReadOnly;
    const std::string w = In(*s, word);
    const std::vector<TLexiconEntry> before = l->Entries;
    // A word that is not there is no error: the list is stored again unchanged and the result is
    // 0.
    std::erase_if(l->Entries, [&](const TLexiconEntry& e) { return e.Word == w; });
    if (!Store(*l)) {
      l->Entries = before;
      return spell::kErrFile;
    }
    return 0;
  }

  // Returns 0 for an accepted word, kAutoReplace with the text in `replacement`, or kNotFound. The
  // first lexicon that knows the word decides, in order of id and thus of opening.
  int16_t CheckWord(int16_t session, const char* word, char* replacement, int32_t size) override {
    TSession* s = Find(session);
    if (!s || !word) return spell::kErrNoSession;
    // Cleared before any other answer, so a caller reading it after 0 or kNotFound sees an empty
    // string, not old text.
    if (replacement && size > 0) replacement[0] = 0;
    const std::string w = In(*s, word);
    if (w.empty()) return 0;
    if (Ignored(*s, w)) return 0;
    const bool caseSensitive = s->Option(spell::kCaseSensitive, true);
    const std::string lower = MapCase(w, false);
    // Text lexicons first: their replacements win over the dictionaries.
    for (auto& [id, l] : s->Lexicons) {
      if (l.Dictionary) continue;
      for (const TLexiconEntry& e : l.Entries) {
        if (e.Word != w && (caseSensitive || MapCase(e.Word, false) != lower)) continue;
        // An accepting entry ends the search, so it also hides a replacement for the same word in
        // a lexicon opened later.
        if (e.Action != spell::kReplace) return 0;
        const std::string out = Out(*s, e.Other);
        if (replacement && size > 0) {
          // Leaves room for the NUL and cuts what is longer: with a size of 4, "the" fits whole
          // and "them" becomes "the".
          const size_t n = std::min(out.size(), static_cast<size_t>(size - 1));
          std::memcpy(replacement, out.data(), n);
          replacement[n] = 0;
        }
        return spell::kAutoReplace;
      }
    }
    for (auto& [id, l] : s->Lexicons) {
      if (!l.Dictionary) continue;
      if (l.Dictionary->Check(w)) return 0;
      // Without case sensitivity the lower-case form gets a second try, so "HOUSE" passes when the
      // dictionary knows "house".
      if (!caseSensitive && lower != w && l.Dictionary->Check(lower)) return 0;
    }
    return spell::kNotFound;
  }

  // Returns how many suggestions stand in the buffer, or how many were found when there is no
  // buffer.
  int16_t Suggest(int16_t session, const char* word, int32_t depth, char* buffer, int32_t size, int16_t* scores,
                  int32_t scoreCount) override {
    TSession* s = Find(session);
    if (!s || !word) return spell::kErrNoSession;
    const std::string w = In(*s, word);
    std::vector<std::string> found;
    const size_t limit = depth <= 25 ? 8 : 16;
    for (auto& [id, l] : s->Lexicons) {
      if (!l.Dictionary || w.empty()) continue;
      for (const std::string& utf8 : l.Dictionary->Suggest(w)) {
        // A word the code page cannot express is left out rather than handed over with altered
        // letters.
        if (!CanEncodeUtf8(utf8, s->CodePage)) continue;
        const std::string bytes = Utf8ToCodePage(utf8, s->CodePage);
        // Empty words must stay out, since an empty string marks the end of the list in the
        // buffer.
        if (!bytes.empty() && std::find(found.begin(), found.end(), bytes) == found.end()) found.push_back(bytes);
        if (found.size() >= limit) break;
      }
    }
    // Scores follow rank alone: with two words found and four slots they are 100, 99, 0, 0.
    for (int32_t i = 0; scores && i < scoreCount; ++i) scores[i] = i < static_cast<int32_t>(found.size()) ? static_cast<int16_t>(100 - i) : 0;
    if (buffer == nullptr || size <= 0) return static_cast<int16_t>(found.size());
    if (size == 1) {
      buffer[0] = 0;
      return 0;
    }
    WriteEntries(found, buffer, size);
    int16_t written = 0;
    // Counts what WriteEntries could fit by stepping from string to string until the closing NUL.
    for (int32_t at = 0; at < size && buffer[at] != 0; at += static_cast<int32_t>(std::strlen(buffer + at)) + 1) ++written;
    return written;
  }

  int16_t Version(char* buffer, int32_t size) override {
    const std::string v = "Tavelmir spelling engine over " + opener_->Name();
    if (!buffer || size <= 0) return spell::kErrBuffer;
    const size_t n = std::min(v.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, v.data(), n);
    buffer[n] = 0;
    return 0;
  }

 private:
  // The pointer stays valid while other sessions open and close, because map nodes do not move;
  // closing this session ends it.
  TSession* Find(int16_t id) {
    auto it = sessions_.find(id);
    return it == sessions_.end() ? nullptr : &it->second;
  }
  static TLexicon* FindLexicon(TSession& s, int16_t id) {
    auto it = s.Lexicons.find(id);
    return it == s.Lexicons.end() ? nullptr : &it->second;
  }
  static int16_t Add(TSession& s, TLexicon lexicon) {
    // Ids are not reused within a session, so a stale one never reaches another lexicon. The limit
    // keeps them at 32765 or below, and the counter cannot overflow 16 bits.
    if (s.NextLexicon >= 0x7FFE) return spell::kErrTooMany;
    const int16_t id = s.NextLexicon++;
    s.Lexicons.emplace(id, std::move(lexicon));
    return id;
  }
  static std::string In(const TSession& s, const char* bytes) { return CodePageToUtf8(bytes, s.CodePage); }
  static std::string Out(const TSession& s, const std::string& utf8) { return Utf8ToCodePage(utf8, s.CodePage); }
  // A file lexicon is written whole; memory lexicons need nothing.
  static bool Store(const TLexicon& l) {
    if (l.Path.empty()) return true;
    try {
      ReplaceFileContents(l.Path, FormatTextLexicon(l.Entries));
      return true;
    } catch (const EError&) {
      return false;
    }
  }
  // Decides whether a word passes without any lookup. Only letters count for the capitals test, so
  // "A4" is all capitals.
  static bool Ignored(const TSession& s, const std::string& w) {
    const std::u32string t = ToUtf32(w);
    bool digit = false, upperFirst = false, allUpper = true, anyLetter = false;
    for (size_t i = 0; i < t.size(); ++i) {
      const auto c = static_cast<UChar32>(t[i]);
      if (u_isdigit(c)) digit = true;
      if (u_isalpha(c)) {
        anyLetter = true;
        if (!u_isupper(c)) allUpper = false;
        else if (i == 0) upperFirst = true;
      }
    }
    // Either option lets any word holding a digit pass, "B2B" as well as "42".
    if (digit && (s.Option(spell::kIgnoreWithNumbers, false) || s.Option(spell::kIgnoreNumbers, false))) return true;
    // A word without letters, such as "--" or "42", passes whatever the options say.
    if (!anyLetter) return true;
    if (allUpper && s.Option(spell::kIgnoreAllCaps, false)) return true;
    // Looks at the first character only, so with this option "NATO" passes as well as "Paris".
    return upperFirst && s.Option(spell::kIgnoreCapitalized, false);
  }

  std::unique_ptr<TSpellDictionaryOpener> opener_;
  std::map<int16_t, TSession> sessions_;
};

// No engine: every call fails.
class TMissingSpellEngine final : public TSpellEngine {
 public:
  // Gives the code the real engine uses for an unknown session, so callers can treat both cases
  // alike. Buffers passed to these methods are left untouched.
  int16_t OpenSession() override { return spell::kErrNoSession; }
  int16_t CloseSession(int16_t) override { return spell::kErrNoSession; }
  int16_t SetOption(int16_t, int32_t, int32_t) override { return spell::kErrNoSession; }
  int16_t SetCodePage(int16_t, int32_t) override { return spell::kErrNoSession; }
  int16_t OpenLex(int16_t, const std::string&, int32_t) override { return spell::kErrNoSession; }
  int16_t CreateLex(int16_t, const std::string&, int32_t) override { return spell::kErrNoSession; }
  int16_t CloseLex(int16_t, int16_t) override { return spell::kErrNoSession; }
  int16_t GetLex(int16_t, int16_t, char*, int32_t) override { return spell::kErrNoSession; }
  int16_t GetLexEntries(int16_t, int16_t, std::vector<TLexiconEntry>&) override { return spell::kErrNoSession; }
  int16_t AddToLex(int16_t, int16_t, const char*, int32_t, const char*) override { return spell::kErrNoSession; }
  int16_t DelFromLex(int16_t, int16_t, const char*) override { return spell::kErrNoSession; }
  int16_t CheckWord(int16_t, const char*, char*, int32_t) override { return spell::kErrNoSession; }
  int16_t Suggest(int16_t, const char*, int32_t, char*, int32_t, int16_t*, int32_t) override { return spell::kErrNoSession; }
  int16_t Version(char*, int32_t) override { return spell::kErrNoSession; }
};

// Made at first use, so an engine can be installed even while other static objects are still being
// set up.
std::unique_ptr<TSpellEngine>& Installed() {
  static std::unique_ptr<TSpellEngine> engine;
  return engine;
}

}  // namespace

// Refuses the whole file when it holds control bytes or malformed UTF-8, before any entry is
// added, so `entries` is empty on false. An empty file is a valid lexicon with no words, which is
// what CreateLex writes.
bool ParseTextLexicon(std::string_view bytes, std::vector<TLexiconEntry>& entries) {
  entries.clear();
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  for (char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 32 && b != '\t' && b != '\n' && b != '\r') return false;
  }
  if (!IsValidUtf8(bytes)) return false;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    TLexiconEntry e;
    const size_t tab = line.find('\t');
    e.Word = std::string(line.substr(0, tab));
    // In "teh", tab, "Athe" the tab is at 3, the "A" at 4 and the replacement starts at 5. After a
    // tab without "A" the rest of the line is ignored and the word keeps the default action.
    if (tab != std::string_view::npos && tab + 1 < line.size() && line[tab + 1] == 'A') {
      e.Action = spell::kReplace;
      e.Other = std::string(line.substr(tab + 2));
    }
    if (!e.Word.empty()) entries.push_back(std::move(e));
  }
  return true;
}

// Writes what ParseTextLexicon reads, with LF line ends and no byte order mark; a file that had
// CRLF or a mark loses them at its first edit.
std::string FormatTextLexicon(const std::vector<TLexiconEntry>& entries) {
  std::string out;
  for (const TLexiconEntry& e : entries) {
    out += e.Word;
    if (e.Action == spell::kReplace) out += "\tA" + e.Other;
    out += '\n';
  }
  return out;
}

std::unique_ptr<TSpellEngine> CreateLexiconSpellEngine(std::unique_ptr<TSpellDictionaryOpener> opener) {
  return std::make_unique<TLexiconSpellEngine>(std::move(opener));
}

// The reference lasts only until the next InstallSpellEngine, so fetch it anew rather than keeping
// it.
TSpellEngine& SpellEngine() {
  static TMissingSpellEngine missing;
  return Installed() ? *Installed() : missing;
}

// Destroys the previous engine with all its sessions; session ids from it mean nothing to the new
// one. Passing null brings back the engine that fails every call.
void InstallSpellEngine(std::unique_ptr<TSpellEngine> engine) { Installed() = std::move(engine); }

}  // namespace tavelmir
